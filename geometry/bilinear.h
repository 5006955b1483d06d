#pragma once
// Bilinear cells: a point of a flat four-corner cell is expressed by two cell
// parameters and re-evaluated in a second cell, flat or 3D; with a few small
// curve helpers the rib, strap, diagonal-rib and cross-port builders share.
//
// A quad is four corners C0, C1, C2, C3 in this order around the cell: u runs
// along C0 -> C1 (and C3 -> C2), v along C0 -> C3 (and C1 -> C2).

#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QVector3D>

#include <array>

using Quad2D = std::array<QPointF, 4>;
using Quad3D = std::array<QVector3D, 4>;

// u (or v) of a point of the quad, found by bisection on strips of the quad to
// 1e-5; a point on the quad's edge counts as inside. A point outside gives 0.
double Inverse_Bilinear_U(const Quad2D &quad, const QPointF &p);
double Inverse_Bilinear_V(const Quad2D &quad, const QPointF &p);
// The point with the same (u, v) in quad b; a point within 0.0001 of a corner of
// a maps onto that corner of b.
QPointF Map_Quad_Point_2D(const QPointF &p, const Quad2D &a, const Quad2D &b);
QVector3D Map_Quad_Point_3D(const QPointF &p, const Quad2D &a, const Quad3D &b);
// The same in two steps, for many quads b of one quad a: where the point sits in a
// (a corner of it, or its u and v), then that place in b.
struct QuadParam {
    int corner = -1;   // 0..3 for a point within 0.0001 of that corner of a
    double u = 0;
    double v = 0;
};
QuadParam Quad_Point_Param(const QPointF &p, const Quad2D &a);
QPointF Quad_Param_Point_2D(const QuadParam &q, const Quad2D &b);
QVector3D Quad_Param_Point_3D(const QuadParam &q, const Quad3D &b);

// (1 - t) P2 + t ((1 - s) P1 + s P3)
QPointF Blend_Three_Points(const QPointF &p1, const QPointF &p2, const QPointF &p3, double s, double t);
// Where the line through P0 and P1 crosses the line L, as a parameter along
// P0 -> P1 (by x, or by y for a vertical P0 P1); 0 for parallel lines.
double Line_Crossing_Param(const QPointF &p0, const QPointF &p1, const QLineF &line);
// (P3 - P1) / (t P2 + (1 - t) P0 - P1) by x, else by y; 1 when both divisors are 0.
double Line_Ratio_Param(const QPointF &p0, const QPointF &p1, const QPointF &p2, const QPointF &p3, double t);
// The quadratic Bezier from P0 to P2 through M at t = 0.5, sampled with the step
// 1 / (n - 1) while t < 1 (P2 itself is not appended). P0 alone for n <= 1.
QPolygonF Quad_Bezier_Through(const QPointF &p0, const QPointF &m, const QPointF &p2, double n);
// Length of the polygon from vertex a to vertex b (0 when a >= b); the range is
// held to the polygon.
double Polyline_Length(int a, int b, const QPolygonF &polygon);
