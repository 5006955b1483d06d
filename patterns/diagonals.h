#pragma once
// Diagonal ribs: flat pieces of cloth joining two neighbouring ribs inside the
// canopy, from the lower surface of one rib (the line attachments of rows A to D)
// to the upper surface of the other. The plan tables of the design become the
// record's diagonal list; each diagonal is flattened by triangulation, and on
// demand given its cut outline with tabs, seam allowance and cross-port holes.

#include <QList>
#include <QPolygonF>
#include <QVector3D>
#include <QVector>

class DesignData;
struct DiagonalPlanEntry;
struct DiagonalRib;
struct DiagonalEdgePoint;
struct StationPoint3D;

// ---- Plan and flattening ------------------------------------------------------
void Rebuild_Diagonals(DesignData *d);
void Collect_Diagonals(DesignData *d, const DiagonalPlanEntry *table);
void Fill_Diagonal_Edges(DesignData *d, DiagonalRib &diagonal);
QList<StationPoint3D> Rib_Edge_Ascending(const DesignData *d, int rib, int from, int to);
QList<StationPoint3D> Rib_Edge_Descending(const DesignData *d, int rib, int from, int to);
void Flatten_All_Diagonals(DesignData *d);
void Flatten_Diagonal(const DesignData *d, DiagonalRib &diagonal);
void Build_Diagonal_Port_Model(DesignData *d);

// ---- Outline, tabs and holes -----------------------------------------------------
// The net outline of a diagonal rib, in the order of its cut outline, and the
// seam allowance of the edge each of its points starts: the top span and the
// tabs at the diagonal allowance, the edges between them (the sides and the
// rounded cut-outs) free, at none.
// `closed` is false when the cut outline could not be closed round the net (the
// diagonal's cut outline then holds its cut pieces one after the other).
struct DiagonalNet {
    QPolygonF outline;
    QVector<double> allowance;
    bool closed = false;
};
void Build_Diagonal_Geometry(DesignData *d, DiagonalRib &diagonal, DiagonalNet *net = nullptr);

void Bottom_Tab_Points(DesignData *d, const QList<DiagonalEdgePoint> &edge, int rib, double width, QPointF tab[8],
                       QPointF attach[4]);
void Bottom_Tab_Points_3D(DesignData *d, const QList<StationPoint3D> &edge, int rib, double width,
                          QVector3D tab[8], QVector3D attach[4]);
bool find_seg2D_param(const DesignData *d, const QPolygonF &polyline, double width, const QPointF &c, double *t1,
                      double *t2);
bool find_seg3D_param(const DesignData *d, const QList<QVector3D> &polyline, double width, const QVector3D &c,
                      double *t1, double *t2);
QPolygonF Tab_Samples(const DesignData *d, const DiagonalRib &diagonal, const QList<DiagonalEdgePoint> &edge,
                      const QPointF &c);
QList<QVector3D> Tab_Samples_3D(const DesignData *d, const DiagonalRib &diagonal,
                                const QList<StationPoint3D> &edge, const QVector3D &c);
QList<QPolygonF> Map_Port_Model(const DesignData *d, const QPointF quad[4]);
QList<QList<QVector3D>> Map_Port_Model_3D(const DesignData *d, const QVector3D quad[4]);

QVector3D Point_At_Parameter_3D(const QList<QVector3D> &points, double t);
double Parameter_Of_Point_3D(const QList<QVector3D> &points, const QVector3D &p);
QList<QVector3D> Station_Points_To_3D(const QList<StationPoint3D> &points);

// Appended (once) when a line row's station is not on a diagonal's bottom edge.
extern const char DIAGONAL_TAB_WARNING[];
