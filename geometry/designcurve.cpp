/*
 * Turns the points a user placed into a dense polyline stored in the curve itself.
 * Build_Design_Curve picks a line, a quadratic or a spline by the point count; the chosen sampler
 * gets its parameter step from Sampling_Step and refills the samples, and the surface mapping is
 * called last, once they are complete. On the spline path the control points must be in place
 * before Sample_BSpline_Curve, which derives the knots from their count and evaluates the basis
 * functions over both.
 */
#include "geometry/designcurve.h"

#include "geometry/core/bspline.h"
#include "geometry/core/numeric.h"
#include "geometry/surfacemap.h"
#include "record/designdata.h"
#include "record/recordhelpers.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int POINT_SLOTS = 30;
// The finest step a build takes: a curve never gets more than 100 000 samples,
// whatever length or span the record states.
constexpr double MIN_STEP = 1e-5;

// Keeps a stated count outside the table from leading to reads past the user points.
int Point_Count(const DesignCurve &c)
{
    return std::clamp(c.userPointCount, 0, POINT_SLOTS);
}

} // namespace

void Init_Design_Curve(DesignCurve &curve, int side)
{
    curve.degree = 3;
    curve.order = 4;
    curve.knotCount = 0;
    curve.side = side;
}

double Sampling_Step(const DesignData *d, const DesignCurve &curve)
{
    const int n = Point_Count(curve);
    double L = 0;
    for (int i = 0; i + 1 < n; ++i)
        L += Point_Distance(curve.userPoints[i], curve.userPoints[i + 1]);
    // Written as a negation so that a NaN length also takes the default step.
    if (n <= 0 || !(L > 0))
        return 0.00390625;
    // A polyline of 1 m gives 6.283 / 1000, about 0.0063, or roughly 160 samples.
    const double step = 6.283185306 / (To_Metres(d, L) * 1000);
    if (!std::isfinite(step) || !(step > 0))
        return 0.00390625;
    return std::max(step, MIN_STEP);
}

void Normalize_Knots(int n, double *knots)
{
    if (n < 4)
        return;
    // Copied first because the loop divides this entry too; the three knots after it still need
    // the undivided value.
    const double end = knots[n - 4];
    if (end == 0)
        return;
    for (int i = 0; i < n; ++i)
        knots[i] /= end;
}

void Clamped_Knots(DesignCurve &curve)
{
    const int c = std::min(curve.controlPointCount, POINT_SLOTS);
    if (c <= 3) {
        curve.knotCount = 0;
        return;
    }
    // Six control points give ten knots 0,0,0,0,1,2,3,3,3,3, which normalise to inner knots at 1/3
    // and 2/3. With four there are no inner knots.
    curve.knotCount = c + 4;
    for (int i = 0; i < 4; ++i)
        curve.knots[i] = 0;
    for (int i = 4; i < c; ++i)
        curve.knots[i] = i - 3;
    for (int i = c; i < c + 4; ++i)
        curve.knots[i] = c - 3;
    Normalize_Knots(c + 4, curve.knots);
}

double BSpline_Basis(int i, int k, const double *knots, double t)
{
    if (k == 0)
        return (knots[i] <= t && t < knots[i + 1] && knots[i] < knots[i + 1]) ? 1.0 : 0.0;
    // Repeated knots make a denominator zero. The basis function multiplied by that ratio then
    // spans an empty interval and is 0, so either substitute leaves the sum unchanged, whereas a
    // plain division would bring in NaN.
    auto ratio = [](double num, double den) {
        if (den == 0)
            return num == 0 ? 1.0 : 0.0;
        return num / den;
    };
    const double a = ratio(t - knots[i], knots[i + k] - knots[i]);
    const double b = ratio(knots[i + k + 1] - t, knots[i + k + 1] - knots[i + 1]);
    return a * BSpline_Basis(i, k - 1, knots, t) + b * BSpline_Basis(i + 1, k - 1, knots, t);
}

QPointF Design_Curve_Point(int count, const QPointF *P, const double *knots, double t)
{
    if (count <= 0)
        return QPointF(0, 0);
    // The basis functions are zero at the end knot itself (their intervals are
    // half open); a clamped curve ends on its last control point there.
    if (t >= knots[count + 3])
        return P[count - 1] - P[0];
    // Between the clamped ends the basis functions add up to 1, so weighting P[i] - P[0] gives the
    // curve point less P[0].
    QPointF sum(0, 0);
    for (int i = 0; i < count; ++i)
        sum += BSpline_Basis(i, 3, knots, t) * (P[i] - P[0]);
    return sum;
}

void Sample_BSpline_Curve(const DesignData *d, DesignCurve &curve)
{
    if (curve.controlPointCount <= 3 || curve.controlPointCount > POINT_SLOTS)
        return;
    Clamped_Knots(curve);
    curve.samples.clear();
    const double step = Sampling_Step(d, curve);
    const int c = curve.controlPointCount;
    for (double t = 0; t <= 1; t += step)
        curve.samples << Design_Curve_Point(c, curve.controlPoints, curve.knots, t);
    // Adds back the first control point that Design_Curve_Point subtracts.
    curve.samples.translate(curve.controlPoints[0]);
}

void Sample_Line_Curve(const DesignData *d, DesignCurve &curve)
{
    curve.samples.clear();
    const double step = Sampling_Step(d, curve);
    const QPointF p0 = curve.userPoints[0], p1 = curve.userPoints[1];
    // Stops short of 1 and appends p1 itself, so the line ends exactly there whatever the step.
    for (double t = 0; t < 1; t += step)
        curve.samples << (1 - t) * p0 + t * p1;
    curve.samples << p1;
}

void Sample_Quadratic_Curve(const DesignData *d, DesignCurve &curve)
{
    curve.samples.clear();
    const double step = Sampling_Step(d, curve);
    const QPointF p0 = curve.userPoints[0], p1 = curve.userPoints[1], p2 = curve.userPoints[2];
    // At t = 0.5 the curve is p0 / 4 + c / 2 + p2 / 4; setting that equal to p1 gives c. For
    // (0,0), (1,1), (2,0) it is (1,2), and the curve passes through (1,1).
    const QPointF c = 2 * (p1 - (p0 + p2) / 4);
    curve.samples << p0;
    for (double t = 0; t < 1; t += step)
        curve.samples << (1 - t) * (1 - t) * p0 + 2 * t * (1 - t) * c + t * t * p2;
    curve.samples << p2;
}

void Build_Design_Curve(const DesignData *d, DesignCurve &curve)
{
    const int n = curve.userPointCount;
    if (n <= 1)
        return;
    curve.samples.clear();
    if (n > MAX_SPLINE_CURVE_POINTS) {
        // More points than the control tables hold: nothing that could be drawn.
        curve.pairs.clear();
        return;
    }
    if (n == 2) {
        Sample_Line_Curve(d, curve);
        curve.controlPointCount = n;
    } else if (n == 3) {
        Sample_Quadratic_Curve(d, curve);
        curve.controlPointCount = n;
    } else {
        auto solver = std::make_unique<BSplineSolver>();
        QPointF control[POINT_SLOTS + 2];
        const int count = Spline_Through_Points(solver.get(), n, curve.userPoints, control);
        curve.controlPointCount = count;
        // Copied before sampling, which reads the control points from the curve and not from this
        // local array.
        for (int i = 0; i < count && i < POINT_SLOTS; ++i)
            curve.controlPoints[i] = control[i];
        Sample_BSpline_Curve(d, curve);
    }
    Map_Curve_To_Surface(d, curve);
}

QPolygonF Layout_Edge_Line(const DesignData *d, const double *values)
{
    QPolygonF out;
    const int first = std::max(d->firstRib, 0);
    // The last rib is included here, hence MAX_RIBS - 1. Values are indexed by rib number, not
    // from the first rib, and an empty range yields an empty polygon.
    const int last = std::min(d->lastRib, MAX_RIBS - 1);
    for (int i = first; i <= last; ++i)
        out << QPointF(d->ribPosition[i], values[i]);
    return out;
}
