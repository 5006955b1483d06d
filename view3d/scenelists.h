#pragma once
// Geometry of the main 3D view, built once per design change and drawn as
// prepared arrays: the canopy facets, the cell openings, the ribs with their
// patches, the inner parts, the bridle lines and risers. No widgets and no GL
// calls here; the camera's arithmetic comes with orbitcamera.h.

#include "record/designdata.h"
#include "view3d/orbitcamera.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QVector>
#include <QVector3D>

#include <vector>

// The view hands model units times this to GL: the half span becomes 0.5.
constexpr double MODEL_SCALE = 0.0005;
// Points of a hole loop handed to the NURBS tessellator.
constexpr int HOLE_LOOP_POINTS = 24;

// Colours the view draws for a display colour that was never chosen.
QColor Drawable_Canopy_Color(const QColor &c);
QColor Drawable_Background_Color(const QColor &c);

// Whether chord station j is drawn with the surface boxes in these states;
// le splits the upper (j <= le) from the lower side.
bool Surface_Station_Selected(bool top, bool bottom, int le, int j);

// One quadrilateral of the canopy surface, view units.
struct Facet {
    float normal[3] = {0, 0, 0};
    float v1[3] = {0, 0, 0};
    float v2[3] = {0, 0, 0};
    float v3[3] = {0, 0, 0};
    float v4[3] = {0, 0, 0};
    QColor color;
};

// Facets kept as arrays ready for drawing: 4 vertices per facet with the facet
// normal and colour at each.
//
// The same facets are kept again over shared corners, as drawn: the corners of
// the surface grid (a cell's section and station) each one vertex, two
// triangles per facet, (v1, v2, v3) and (v4, v1, v3). Both end at the facet's
// third corner, which holds the facet's normal and colour and is the last corner
// of no other facet: drawn flat, a triangle takes the colour lit at its last
// vertex, which is the colour every corner of the facet has in the arrays above.
struct FacetList {
    QVector<float> vertices;   // 12 floats per facet
    QVector<float> normals;    // 12 floats per facet
    QVector<quint8> colors;    // 16 bytes per facet (r, g, b, 255 at each vertex)

    QVector<float> cornerVertices;   // 3 floats per corner
    QVector<float> cornerNormals;    // 3 floats per corner
    QVector<quint8> cornerColors;    // 4 bytes per corner
    QVector<quint32> triangles;      // 6 corner indices per facet

    int size() const { return int(vertices.size() / 12); }
    int Corner_Count() const { return int(cornerVertices.size() / 3); }
    void clear();
    // A facet without known corners: four corners of its own.
    void Append(const Facet &f);
    // A facet whose corners are the grid points with these keys (the same key,
    // the same point); keys are whole numbers from 0 to CORNER_KEYS - 1.
    void Append(const Facet &f, const int key[4]);
    void Reserve(int facets);
    // Keys name the corners of this cell from now on.
    void Start_Cell(int cell);
    Facet At(int k) const;

    static constexpr int CORNER_KEYS = SECTIONS * STATIONS;

private:
    void Append_Arrays(const Facet &f);
    quint32 New_Corner(const float v[3], const float n[3], const quint8 c[4]);
    std::vector<qint32> cornerOfKey;   // the corner of each key, -1 when none yet
    int keyCell = -1;
    std::vector<bool> cornerEnds;      // whether a facet ends at the corner
};

// Lines as vertex pairs (3 floats each) with one colour per vertex (4 floats).
struct LineBatch {
    QVector<float> vertices;
    QVector<float> colors;
    int count() const { return int(vertices.size() / 6); }
    void clear();
    void Add(const QVector3D &a, const QVector3D &b, const QColor &c, float alpha = 1.0f);
};

// Smooth or inflated facets of every cell for the chosen sides. When
// `openings` is given it receives the outline of each cell opening.
void Build_Surface_Facets(const DesignData *d, bool inflated, bool top, bool bottom,
                          const QColor &canopy, FacetList &out, LineBatch *openings = nullptr);
// The same surface as the view draws it: where steps of two stations lie so
// nearly in one plane that the picture can hardly tell (within a degree and a half),
// several are drawn as one facet; the same stations in every cell.
void Build_Drawn_Surface_Facets(const DesignData *d, bool inflated, bool top, bool bottom,
                                const QColor &canopy, FacetList &out, LineBatch *openings = nullptr);
// The facets of one step of w stations from station b of cell i (two, or fewer
// at an opening's edge; more where the view draws several steps as one). The
// corners of cell i are shared with the facets added before since the list was
// last cleared or a facet of another cell was added.
void Add_Surface_Facets(const DesignData *d, bool inflated, const QColor &canopy, int i, int b, int w,
                        FacetList &out);

// --- Ribs and inner parts (ghost mode)

// The profile points of ribs firstRib..lastRib-1, view units, 1000 per rib.
QVector<float> Rib_Point_Cloud(const DesignData *d);

// The planar bicubic patch of a rib: a square of the rib's chord in the rib's
// plane (tilted by its base-line angle), from its leading edge back along the
// chord and centred across on it; 16 control points (chord direction outer).
// a, b: the ends of its transverse edge at the leading edge, in the y-z plane.
void Rib_Control_Net(const DesignData *d, int rib, float net[48], QPointF *a, QPointF *b);

// (u, v) in the patch of a rib for a point in view units: u along the chord
// from the leading edge, v across from a to b, both held to 0..1.
QPointF Rib_Patch_Parameter(const DesignData *d, int rib, const QPointF &a, const QPointF &b,
                            const QVector3D &q);

// The rib's own outline as the outer trimming loop of its patch: every 20th
// profile station from 980 down to 0, closed, counter-clockwise in (u, v).
QVector<float> Rib_Outline_Trim_Loop(const DesignData *d, int rib, const QPointF &a, const QPointF &b);

// A copy of the loop whose first point is replaced by its last.
QList<QVector3D> Close_Point_Loop(const QList<QVector3D> &loop);

// 3D hole outlines of a rib from its hole polygons in the rib plane: every
// third point of each polygon of more than 24 points, mapped to 3D, view
// units, in reverse order.
QList<QList<QVector3D>> Hole_Outlines_3D(const DesignData *d, int rib, const QList<QPolygonF> &polygons);

// The hole polygons of a rib in its own plane for its diagonal-plan type
// (0 loaded, 1 intermediate, other: none).
QList<QPolygonF> Rib_Hole_Polygons(DesignData *d, int rib);

// The trimming loop of a hole in the rib patch's (u, v) plane; false unless the
// closed outline has exactly HOLE_LOOP_POINTS points.
// The loop runs clockwise, as the tessellator wants holes.
bool Hole_Trim_Loop(const DesignData *d, int rib, const QList<QVector3D> &outline, const QPointF &a,
                    const QPointF &b, float uv[2 * HOLE_LOOP_POINTS]);

// One rib patch ready for the NURBS renderer.
struct RibPatch {
    int rib = 0;
    float net[48];
    QVector<float> outerLoop;            // (u, v) pairs
    QVector<QVector<float>> holeLoops;   // 2 * HOLE_LOOP_POINTS floats each
};
// Patches of ribs firstRib..lastRib-1 with their hole loops.
QList<RibPatch> Build_Rib_Patches(DesignData *d);

// Front and rear mini-rib outlines (model units), one per flagged cell.
QList<QList<QVector3D>> Front_Mini_Rib_Outlines(DesignData *d);
QList<QList<QVector3D>> Rear_Mini_Rib_Outlines(DesignData *d);

// Strap polygons (model units): three points across the strap at its first
// rib, then the three at its second rib in reverse order.
QList<QVector<QVector3D>> Strap_Polygons(DesignData *d);

// Rebuilds the design's diagonal ribs with their 3D geometry.
void Rebuild_Diagonal_Geometry(DesignData *d);
// The diagonal ribs' 3D outlines (white, open) and 3D quadrilaterals (green).
void Build_Diagonal_Lines(const DesignData *d, float alpha, LineBatch &outlines, LineBatch &quads);

// --- Bridle and risers

// Rebuilds the working lists of a line group in the view's copy from its fixed
// arrays; a count outside 0..1170 reads as 0 (that list stays empty).
void Reload_Group_Lists(LineGroup &g);
// Lines of slots 1..5 (L1..L4, brakes) whose box is checked (checked[1..5]);
// brake lines are drawn longer by their rib's brake relaxation (`relaxation`,
// 66 entries in metres, when given; else the design's).
void Build_Bridle_Lines(BridleData &copy, const DesignData *d, const bool checked[6], LineBatch &out,
                        const double *relaxation = nullptr);
// Riser lines, except those whose child node is below the active line-group count.
void Build_Riser_Lines(BridleData &copy, const DesignData *d, LineBatch &out);
