#pragma once
// Operations on airfoils held as point lists (QPolygonF, x along the chord).
//
// The standard airfoil has AIRFOIL_POINTS points, chord 1, its trailing edge at
// (1, 0), and runs from the trailing edge over the upper surface to the leading
// edge and back over the lower surface; station i is point i.
// Every function takes its inputs by value and returns a new polygon; none
// keeps state. No design record and no widgets are involved.

#include <QPointF>
#include <QPolygonF>
#include <QString>

constexpr int AIRFOIL_POINTS = 1000;
constexpr int ARC_LENGTH_MIN_SAMPLES = 256;
constexpr double AIRFOIL_TE_CUT = 0.99999;

// --- resampling and normalisation ------------------------------------------

// Points equally spaced by arc length, max(256, n/2) of them, starting with
// `first` and ending with `last`. An empty P is returned unchanged.
QPolygonF Resample_By_Arc_Length(const QPointF &first, const QPointF &last, const QPolygonF &P);

// m points along the natural cubic splines x(s), y(s) through P, s the running
// length along P, at lengths evenly spaced from the first point to the last
// (both reproduced exactly). Consecutive repeated points are passed over. A
// mirror-symmetric P gives mirror-symmetric points. Empty when fewer than three
// distinct points are left, a length is not finite, or m < 3.
QPolygonF Resample_Along_Length(const QPolygonF &P, int m);

// m points along the straight lines through P at lengths evenly spaced from
// the first point to the last (both included). Empty when P has no length.
QPolygonF Resample_Along_Polyline(const QPolygonF &P, int m);

// Index of the interval of the cumulative length table L[0..n-1] that holds s.
int Find_Arc_Segment(double s, const double *L, int n);

// m points of the natural cubic spline through P (parameter i/(n-1)) taken at
// t = j/m, j = 0..m-1. Needs at least three input points: fewer (or m <= 0)
// give an empty airfoil.
QPolygonF Resample_Airfoil(int m, const QPolygonF &P);
inline QPolygonF Resample_Airfoil(const QPolygonF &P, int m) { return Resample_Airfoil(m, P); }

// P divided by its chord (x extent) and moved so that the midpoint of its
// first and last points lies at (1, 0). Empty for an empty P and for a P
// without a chord (all x equal, or not finite).
QPolygonF Normalize_Airfoil_Chord(const QPolygonF &P);

// Twice the signed area of the open polyline, in single precision (positive
// counter-clockwise).
float Airfoil_Area_Sum(const QPolygonF &P);

// (1, 0), the points of P but the first in counter-clockwise order without
// those at x >= 0.99999, (1, 0).
QPolygonF Order_Airfoil(const QPolygonF &P);

// The first 1000 points of P; P unchanged when it has fewer. In that case
// *warning (when given) receives the informative text of the warning the
// caller shows with the title AIRFOIL_SIZE_WARNING_TITLE; it is emptied
// otherwise.
extern const char *const AIRFOIL_SIZE_WARNING_TITLE;   // "Warning !!!    "
QString Airfoil_Size_Warning(int pointCount);
QPolygonF Check_Airfoil_Size(const QPolygonF &P, QString *warning = nullptr);

// --- blending and scaling ---------------------------------------------------

// (1 - t) A + t B point by point; empty when the point counts differ or are 0.
QPolygonF Blend_Airfoils(double t, const QPolygonF &A, const QPolygonF &B);

// Blend of A (at position a) and B (at b) at position p, a <= p <= b; empty
// otherwise or when the point counts differ. When a = b, A itself.
QPolygonF Morph_Airfoils_At(double a, double b, double p, const QPolygonF &A, const QPolygonF &B);
inline QPolygonF Morph_Airfoils_At(const QPolygonF &A, const QPolygonF &B, double a, double b, double p)
{
    return Morph_Airfoils_At(a, b, p, A, B);
}

// P with every y multiplied by k.
QPolygonF Scale_Airfoil_Thickness(const QPolygonF &P, double k);

// " Thickness = T  at  X %": the largest distance between the surfaces at one
// chord station and that station, in percent of a unit chord; 0.00 and 0.00
// for an empty airfoil.
QString Airfoil_Thickness_Text(const QPolygonF &P);

// P in widget coordinates: (float(k x) + ox, oy - float(k y)).
QPolygonF Airfoil_To_Screen(const QPolygonF &P, double k, int ox, int oy);

// --- shape operations -------------------------------------------------------

// Station of least x among stations n/2 .. 3n/4 - 1 (first of equal minima);
// 0 when that range is empty.
int Find_LE_Station(const QPolygonF &P);

// x -> x^(1 + su) on the upper surface (stations before the leading edge) and
// x^(1 + sd) on the lower surface, y -> f y. A point ahead of the leading edge
// (x < 0) keeps its sign: -|x|^(1 + s).
QPolygonF scaleAirfoilZones(double f, double su, double sd, const QPolygonF &P);

// Flap hinged h percent of the chord ahead of the trailing edge, deflected by
// d / 1000 chord (the trailing edge moves by d / 1000 / sqrt(2)).
QPolygonF flapAirfoil(const QPolygonF &P, int h, int d);

// --- billow arc -------------------------------------------------------------

// Nine points from P1 to P2 along an arc bulging by |h|, to the left of P1->P2
// for h > 0 and to the right for h < 0.
QPolygonF Billow_Arc(double h, const QPointF &P1, const QPointF &P2);
