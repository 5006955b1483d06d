#pragma once
// Small stateless helpers shared by the whole program: distances, point
// transforms, range tests and clamps, numerical integration, the rounding rule
// of printed lengths, row and line-group names, rotated text and the quintic
// blend coefficients of the billow model.

#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <QVector3D>

#include <algorithm>
#include <array>

class QPainter;

// ---- Distances and point transforms -------------------------------------

// (a^2 + b^2)^0.5
double Distance_2D(double a, double b);
// (a^2 + b^2 + c^2)^0.5
double Distance_3D(double a, double b, double c);
// Euclidean distance of two points.
double Point_Distance(const QPointF &a, const QPointF &b);
double Point_Distance(double x1, double y1, double x2, double y2);
// Euclidean distance of two integer points.
double Int_Point_Distance(const QPoint &a, const QPoint &b);
double Int_Point_Distance(int x1, int y1, int x2, int y2);
// Length of the difference of two 3D points (single precision).
double Point_Distance_3D(const QVector3D &a, const QVector3D &b);

// Counter-clockwise rotation of (x, y) by angle a (radians) about (cx, cy).
QPointF Rotate_Point(double a, double cx, double cy, double x, double y);
QPointF Rotate_Point(double a, const QPointF &centre, const QPointF &p);
// The same rotation with its cosine and sine taken once, for many points.
struct Rotation {
    explicit Rotation(double a);
    QPointF About(double cx, double cy, double x, double y) const
    {
        return QPointF(cx + c * (x - cx) - s * (y - cy), cy + s * (x - cx) + c * (y - cy));
    }
    double c, s;
};

// (B.x - A.x)(C.y - A.y) - (C.x - A.x)(B.y - A.y): positive when A, B, C
// turn counter-clockwise.
double Cross_2D(const QPointF &a, const QPointF &b, const QPointF &c);

QPointF Centroid_3(const QPointF &a, const QPointF &b, const QPointF &c);
QPointF Centroid_4(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d);
// Mean of the vertices; (0, 0) for an empty polygon.
QPointF Vertex_Mean(const QPolygonF &polygon);

// (x, -y, z): design coordinates to the coordinates of the views.
QVector3D Flip_Y_3D(const QVector3D &p);
// The same for a vertex of a flattened piece.
QVector3D Flip_Y_Vertex(const QVector3D &p);
// (x, y) -> (-y, -x): mirror across the line y = -x.
QPointF Reflect_Point_YX(const QPointF &p);
QPolygonF Reflect_Polygon_YX(const QPolygonF &polygon);

// a * b / c
double Scale_By_Ratio(double a, double b, double c);
// 1 for x >= 0, else -1.
double Sign_Of(double x);

// ---- Ranges and clamps (bounds in either order) --------------------------

// min(a, b) <= c <= max(a, b)
inline bool In_Range(int a, int b, int c)
{
    return std::min(a, b) <= c && c <= std::max(a, b);
}
// trunc(min(a, b)) <= c <= trunc(max(a, b)): the bounds are cut to whole
// numbers toward zero first.
bool In_Int_Range(double a, double b, double c);
int Clamp_Int(int a, int b, int c);
double Clamp_Double(double a, double b, double c);

// ---- Integration over equally spaced ordinates y[0..n] -------------------

// Composite Simpson rule with spacing h. For an odd n the last three
// intervals use the three-eighths rule (still exact for cubics); n = 1 is a
// trapezoid; n < 1 gives 0.
double Simpson_Integral(int n, double h, const double *y);
// Trapezoid rule over [a, b]; 0 when n < 1.
double Trapezoid_Integral(int n, double a, double b, const double *y);

// ---- Text and names ------------------------------------------------------

// Draws text with its origin at point, turned by -90 degrees (reading
// upward); the painter's state is saved and restored.
void Draw_Text_Vertical(QPainter *painter, const QString &text, const QPointF &point);
// The same turned by angle degrees.
void Draw_Text_Rotated(QPainter *painter, const QString &text, const QPointF &point, double angle);
// The same at the midpoint of p1 p2, turned along the direction p1 -> p2.
void Draw_Text_Along(QPainter *painter, const QString &text, const QPointF &p1, const QPointF &p2);

// "O1", "O2", "A" .. "G" for rows 0 .. 8, "br" for any other index.
QString Row_Name(int row);
// "L1" .. "L4" for groups 2 .. 5, "L-brakes" for 7, " ? " otherwise.
QString Group_Name(int group);

// Printed-length rounding to a multiple of 0.005: thousandths 0 to 2 round
// down to the hundredth, 3 to 7 go to the half hundredth, 8 and 9 round up.
double Round_To_Half_Hundredth(double x);

// ---- Arcs ------------------------------------------------------------------

// Height of an arc whose length is the larger and whose chord is the smaller
// of a and b: Huygens' arc length (8 sqrt(h² + c²/4) - c) / 3 solved for h.
double Arc_Bulge_Height(double a, double b);

// ---- Quintic blend -------------------------------------------------------

// (k5, k4, k3) of k5 t^5 + k4 t^4 + k3 t^3 with value v at t = 1 and zero
// first and second derivatives there: (6 v, -15 v, 10 v).
std::array<double, 3> Quintic_Coefficients(double v);
// The same for the value -v, solved with the two derivative rows swapped.
std::array<double, 3> Quintic_Coefficients_Neg(double v);
