#pragma once
// Cross-port holes: triangles laid out as a truss between the line attachments and
// the upper surface of a rib, four-cornered holes in a row along a mini rib, and
// the shaping of every hole into the rounded outlines that are cut.

#include <QList>
#include <QPolygonF>
#include <QVector3D>

class DesignData;
struct CrossPortTriangle;
struct CrossPortQuad;

// ---- Layout ----------------------------------------------------------------
void Port_Attachments_On_Airfoil(DesignData *d, int rib);
void Find_Port_Attachments(DesignData *d, int rib, const QPolygonF &ribOutline, const QPolygonF &working);
void Build_Triangle_Ports(DesignData *d, const QPolygonF &working, int group, bool reset);
void Apply_Triangle_Port_Params(DesignData *d, int group, int k);
void Apply_Triangle_Port_Params_All(DesignData *d, int group);
void Find_Quad_Port_Attachments(DesignData *d, const QPolygonF &miniRib);
void Build_Quad_Ports(DesignData *d, const QPolygonF &miniRib, int group, bool reset);
void Apply_Quad_Port_Params(DesignData *d, int group, int k);
void Apply_Quad_Port_Params_All(DesignData *d, int group);

QPolygonF Trim_Outline_Ends(const QPolygonF &outline);
// The working outline of the triangle holes: the rib outline (model units) moved
// inward by the edge offset (portFactorA, mm), its ends trimmed and resampled to the
// rib outline's number of points. Empty for an outline of fewer than 3 points.
QPolygonF Port_Working_Outline(const DesignData *d, const QPolygonF &ribOutline);
QPolygonF Scale_Flip_Y(const QPolygonF &outline, double s);
bool All_Points_Inside(const QPolygonF &polygon, const QPolygonF &points);
double Polygon_Area(int count, const QPolygonF &polygon);
int Nearest_Point_Index(const QPointF &p, const QPolygonF &outline);
int Nearest_Point_Index_From(const QPointF &p, int start, const QPolygonF &outline);
int Find_Mini_Rib_Row_Index(const QPolygonF &miniRib, int start, int k);

// ---- Shaping ---------------------------------------------------------------
QList<QPolygonF> Triangle_Port_Outlines(DesignData *d, const CrossPortTriangle &t, bool dropSmall);
QList<QPolygonF> Diagonal_Port_Model(DesignData *d, const CrossPortTriangle &t);
QList<QPolygonF> Quad_Port_Outlines(DesignData *d, const CrossPortQuad &q, bool dropSmall);
QList<CrossPortTriangle> Split_Triangle_Port(DesignData *d, const CrossPortTriangle &t);
CrossPortTriangle Inset_Triangle_Port(DesignData *d, const CrossPortTriangle &t);
bool Inset_Triangle_Corners(double h, const CrossPortTriangle &t, QPointF corners[3]);
QList<CrossPortQuad> Split_Quad_Port(const CrossPortQuad &q);
CrossPortQuad Inset_Quad_Port(const CrossPortQuad &q);
QPolygonF Rounded_Port_Outline(int n, const QPointF *corners, double o, bool dropSmall);
QPolygonF Port_Circle(int a, const CrossPortTriangle &t);
QPolygonF Quad_Bezier_Arc(int a, const QPointF &A, const QPointF &C, const QPointF &B);
QList<QVector3D> Bezier_Arc_3D(int a, const QVector3D &A, const QVector3D &C, const QVector3D &B);
QPolygonF Rounded_Corners_Inner(int n, const QPointF *corners, int a, double o);
QPolygonF Rounded_Tab_Outline(const QPointF corners[4]);
QList<QVector3D> Port_Outline_3D(int n, const QVector3D *corners, int a, double o);
QList<QVector3D> Rounded_Tab_Outline_3D(const QVector3D corners[4]);

// 1 / rounding, with a rounding of 0 or less taken as the smallest rounding, 1.
double Rounding_Factor(int rounding);

// The warning appended when a hole cannot be inset and is left out.
extern const char PORT_INSET_WARNING[];
