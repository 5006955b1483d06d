#pragma once
// The bridle cascade: places the free nodes of a line group or of the riser in
// the editor's 2D frame and in 3D, splits the load arriving at the root over
// the lines in static equilibrium, and records each group's weighted
// attachment points and centroid. Also the ropes totals of the CFD analysis and
// the folding of the group load shares onto the active groups.
//
// 3D frame: model units, x along the chord, y along the span, z downward from
// the canopy (the airfoil's upper side has the smaller z), so the carabiner
// hangs at z = +hang height below the wing.

#include "record/designdata.h"
#include "bridle/bridledata.h"

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QVector>
#include <QVector3D>
#include <QVector4D>

#include <array>

using AttachGrid = AttachPoint[MAX_RIBS][ROWS][2];
using Vec3 = std::array<double, 3>;

// Leaves below a node: their editor points and their weighted 3D points (x, y, z, weight).
using PointSet2D = QVector<QPoint>;
using PointSet3D = QVector<QVector4D>;

// One entry per node of the tree, rebuilt by every run.
struct NodeSets {
    QVector<PointSet2D> sets2D;
    QVector<PointSet3D> sets3D;
};

// A warning of a run: the text and the editor point it concerns.
struct BridleWarning {
    QPoint at;
    QString text;
};
using BridleWarnings = QList<BridleWarning>;

extern const char *const GROUP_DATA_WARNING;   // a leaf or line of a group does not fit the grid
extern const char *const RISER_DATA_WARNING;   // a riser top does not fit the riser's tops

// Every place where the cascade meets a tree it cannot compute (a leaf off its
// grid point, a loop, a line of zero length, a fan that cannot carry its load)
// adds a warning to `warnings` and, once per text, to the design's warning list.
struct CascadeContext {
    DesignData *design = nullptr;
    BridleWarnings *warnings = nullptr;
    bool riser = false;
    void Warn(const QPoint &at, const char *text) const;
};

// ---- Runs ------------------------------------------------------------------

// The cascade of the line group in `slot` (1..4 L1..L4, 5 the brakes) on the
// group's lists: free nodes placed, line end points and (L1..L4) loads written;
// for L1..L4 the design's weighted points and centroid of the slot are updated.
// Returns the root node, -1 when nothing was computed. The caller stores the group.
int Run_Group_Cascade(DesignData *d, int slot, LineGroup &group, const AttachGrid &grid,
                      NodeSets &sets, BridleWarnings *warnings = nullptr);

// The cascade of the riser from the carabiner up to the group tops, with half
// the pilot weight on its root line. Returns the root node, -1 when nothing was computed.
int Run_Riser_Cascade(DesignData *d, LineGroup &riser, const AttachPoint tops[5], NodeSets &sets,
                      BridleWarnings *warnings = nullptr);

// Total rope length (m) and rope area (m2) of the six group slots, both halves:
// `ropesLength` and `ropesArea`; both 0 when `cfdWithBridle` is clear.
void Compute_Ropes_Totals(DesignData *d);

// The load shares folded onto the active groups: `groupFractions`.
void Fold_Group_Fractions(DesignData *d);

// ---- Building blocks -----------------------------------------------------

// `activeLineGroups` limited to 2..4.
int Active_Group_Count(const DesignData *d);

// The carabiner point in model units.
QVector3D Carabiner_Point(const DesignData *d);

void Gather_Group_Attachments(const DesignData *d, const QPoint &p, int leafCount, PointSet2D &s2,
                              PointSet3D &s3, const QVector<QPoint> &points,
                              const QVector<QPoint> &lineNodes, const AttachGrid &grid,
                              const CascadeContext &ctx);
void Gather_Riser_Tops(const DesignData *d, const QPoint &p, int leafCount, PointSet2D &s2,
                       PointSet3D &s3, const QVector<QPoint> &points,
                       const QVector<QPoint> &lineNodes, const AttachPoint tops[5],
                       const CascadeContext &ctx);

// The grid point of the leaf at c (cell out, rib -1 when none) and its weight.
QVector3D Pick_Attach_Point(const DesignData *d, const QPoint &c, int leafCount,
                            const QVector<QPoint> &points, const AttachGrid &grid, int cell[3],
                            const CascadeContext &ctx);
QVector4D Attach_Point_Weight(const DesignData *d, const QPoint &c, int leafCount,
                              const QVector<QPoint> &points, const QVector3D &q, const int cell[3],
                              const CascadeContext &ctx);
QVector3D Pick_Riser_Top(const DesignData *d, const QPoint &c, int leafCount,
                         const QVector<QPoint> &points, const AttachPoint tops[5], int *top,
                         const CascadeContext &ctx);
QVector4D Riser_Top_Weight(const DesignData *d, const QPoint &c, int leafCount,
                           const QVector<QPoint> &points, const QVector3D &q, int top,
                           const CascadeContext &ctx);

// The lower end and the load of the riser line that ends at the top of `slot`.
QVector3D Riser_Point_For_Group(int slot, const LineGroup &riser);
double Riser_Load_For_Group(int slot, const LineGroup &riser);
// The direction of that riser line (zero when there is none).
QVector3D Riser_Direction_For_Group(int slot, const LineGroup &riser);

QPoint Centroid_2D(const PointSet2D &set);
QVector3D Weighted_Centroid(const PointSet3D &set);
// The point at distance d from P toward T (from T onward when d < 0).
QVector3D Point_Toward(double d, const QVector3D &P, const QVector3D &T);
QPointF Point_Toward_2D(double d, const QPoint &P, const QPointF &T);

// Places every free node above the point P2 / P3, each line at its length
// (length x s2 in 2D, x s3 in 3D; the riser editor's 2D frame is five times larger).
void Place_Group_Nodes(const QPoint &P2, const QVector3D &P3, int leafCount, double s2, double s3,
                       QList<LineProp> &props, const QVector<QPoint> &lineNodes, QVector<QPoint> &points,
                       const NodeSets &sets, const CascadeContext &ctx);
void Place_Riser_Nodes(const QPoint &P2, const QVector3D &P3, int leafCount, double s2, double s3,
                       QList<LineProp> &props, const QVector<QPoint> &lineNodes, QVector<QPoint> &points,
                       const NodeSets &sets, const CascadeContext &ctx);

// Mode 2: `line` carries F and the lines leaving its upper end share it.
// Mode 1 (a group root): the lines leaving the lower end of `line` share F,
// which arrives along `incoming` (any length; when zero: along `line`).
void Propagate_Line_Loads(int line, double F, QList<LineProp> &props, const QVector<QPoint> &lineNodes,
                          const QVector<QPoint> &points, int mode, const Vec3 &incoming,
                          const CascadeContext &ctx);

// Tensions loads[0..m-1] >= 0 of m lines along the unit directions d that
// balance the load F arriving along the unit direction n: sum loads_j d_j = F n,
// the least-squares solution of least norm where no exact one exists or where
// many do. A line of zero direction carries 0. Returns the remaining imbalance
// |sum loads_j d_j - F n| (0 for a fan in equilibrium).
double Split_Load(int m, const QVector3D &n, double F, const QVector3D *d, double *loads);

// `groupCentroids` of slot s (the design's riserPoints3D[s - 1]) := the
// weighted centroid of the slot's weighted points.
void Store_Group_Centroid(DesignData *d, int slot);

// The spread of a fan of lines that leave one node: the angle in degrees,
// 0..180, between its two outer lines, that is the largest angle between any
// two of its lines, each line taken from its own parent end to its child end.
// `outerA` and `outerB` receive the indices of those two lines (the lower
// index first), -1 when the fan has fewer than two lines of non-zero length.
double Fan_Outer_Angle(const QList<LineProp> &fan, int *outerA = nullptr, int *outerB = nullptr);
