#pragma once
// Geometry of the design curves of the panel colour design: a curve is built
// from the points the user placed (a straight line for two, a quadratic through
// the middle point for three, an interpolating cubic B-spline for four or more),
// sampled in layout coordinates and mapped onto the wing surface.

#include <QPointF>
#include <QPolygonF>

class DesignData;
struct DesignCurve;

// Most user points a B-spline curve can hold: its n + 2 control points fill the
// 30 control slots.
constexpr int MAX_SPLINE_CURVE_POINTS = 28;

// degree 3, order 4, no knots, the given side; the points are left alone.
void Init_Design_Curve(DesignCurve &curve, int side);
// One parameter step per 2 pi mm of the user polyline; 1/256 for a curve without length.
double Sampling_Step(const DesignData *d, const DesignCurve &curve);
// Clamped knots 0,0,0,0,1,..,c-4,(c-3)x4 normalised to 0..1 for c control points;
// no knots for c <= 3.
void Clamped_Knots(DesignCurve &curve);
// Divides knots[0..n-1] by knots[n-4] (the end knot); unchanged when it is 0.
void Normalize_Knots(int n, double *knots);
// Cox-de Boor basis function N(i, k) at t.
double BSpline_Basis(int i, int k, const double *knots, double t);
// The cubic B-spline point at t relative to the first control point. t at or past
// the last knot gives the last control point.
QPointF Design_Curve_Point(int count, const QPointF *controlPoints, const double *knots, double t);
void Sample_BSpline_Curve(const DesignData *d, DesignCurve &curve);
void Sample_Line_Curve(const DesignData *d, DesignCurve &curve);
void Sample_Quadratic_Curve(const DesignData *d, DesignCurve &curve);
// Rebuilds the samples (and for a B-spline the control points and knots) from the
// user points and maps them onto the surface. A curve of fewer than two points is
// left as it is; one of more points than its tables hold is emptied.
void Build_Design_Curve(const DesignData *d, DesignCurve &curve);
// The points (span position of rib i, values[i]) for the first to the last rib.
QPolygonF Layout_Edge_Line(const DesignData *d, const double *values);
