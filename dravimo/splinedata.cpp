/*
 * Holds the shared spline record and computes the quadratic B-spline from it. Refresh_Knots lays
 * out the knots for the current point count, and Sample_Spline then walks the parameter from 0.001
 * to about 0.999, asking BSpline_Point for a weighted mean of the control points at each step. The
 * samples stay in view pixels until Curve_To_Chord_Units maps them. Check_Spline_Block guards the
 * array bounds and knot order that the evaluation relies on.
 */
#include "dravimo/splinedata.h"

#include <cmath>

namespace dravimo {

// Copies field by field rather than by plain assignment, so that the background airfoil and the
// chord curve of this record survive. A new stored field has to be added here too.
void SplineData::Assign_Spline_Block(const SplineData &other)
{
    file_name = other.file_name;
    count = other.count;
    knot_count = other.knot_count;
    degree = other.degree;
    order = other.order;
    knots = other.knots;
    weights = other.weights;
    points = other.points;
    second_points = other.second_points;
    o1 = other.o1;
    o2 = other.o2;
    reserved = other.reserved;
}

SplineData *Spline_Data()
{
    // Created once and kept, so the pointers that the window and the file service take in their
    // constructors all refer to the same object.
    static SplineData *record = new SplineData();
    return record;
}

void Refresh_Knots(SplineData &record)
{
    // Only the local n is bounded; count itself stays as it is. Ten points give 13 knots from 0 to
    // 1 in steps of 1/12, and no points give 0, 0.5 and 1.
    const int n = qBound(0, int(record.count), kMaxControlPoints);
    record.degree = kDegree;
    record.order = kDegree + 1;
    record.knot_count = n + 3;
    for (int i = 0; i <= n + 2; ++i) {
        record.knots[i] = double(i) / double(n + 2);
        record.weights[i] = 1;
    }
}

double BSpline_Basis(int i, int k, const double *knots, double t)
{
    if (k == 0) {
        // Each span includes its left knot but not its right one, so a t lying on a knot belongs
        // to one span only. At the very last knot every basis function is therefore 0.
        return (knots[i] <= t && t < knots[i + 1] && knots[i] < knots[i + 1]) ? 1.0 : 0.0;
    }
    double value = 0.0;
    const double d1 = knots[i + k] - knots[i];
    if (d1 != 0.0)
        value += (t - knots[i]) / d1 * BSpline_Basis(i, k - 1, knots, t);
    const double d2 = knots[i + k + 1] - knots[i + 1];
    if (d2 != 0.0)
        value += (knots[i + k + 1] - t) / d2 * BSpline_Basis(i + 1, k - 1, knots, t);
    return value;
}

QPointF BSpline_Point(int n, int k, const QPointF *points, const double *knots, double t)
{
    double sx = 0.0, sy = 0.0, sw = 0.0;
    for (int i = 0; i < n; ++i) {
        // The recursion reads knots up to index i + k + 1, so n points need n + k + 1 knots, which
        // is n + 3 for degree 2.
        const double w = BSpline_Basis(i, k, knots, t);
        sx += w * points[i].x();
        sy += w * points[i].y();
        sw += w;
    }
    // Near both ends the basis values sum to less than 1, and the division makes up for it. With
    // ten uniform points and t = 0.001, only the first function is non-zero, at 0.000072, so the
    // result is the first control point itself.
    if (sw != 0.0)
        return QPointF(sx / sw, sy / sw);
    // Outside every knot span (only a knot vector from a file can leave t
    // there): the curve stays at the nearer end point.
    if (n <= 0)
        return QPointF();
    const double middle = 0.5 * (knots[0] + knots[n + k]);
    return t < middle ? points[0] : points[n - 1];
}

QPolygonF Sample_Spline(const SplineData &record)
{
    QPolygonF curve;
    const int n = record.count;
    if (n <= 0)
        return curve;
    curve.reserve(kSampleCount);
    double t = 0.001;
    for (int j = 0; j < kSampleCount; ++j) {
        curve.append(BSpline_Point(n, record.degree, record.points.data(), record.knots.data(), t));
        t += 0.001;
    }
    return curve;
}

const std::array<QPointF, 10> &Symmetric_Template()
{
    static const std::array<QPointF, 10> points = {
        QPointF(1.0, 0.0),   QPointF(0.7, 0.025), QPointF(0.3, 0.07),   QPointF(0.05, 0.08),
        QPointF(0.0, 0.01),  QPointF(0.0, -0.01), QPointF(0.05, -0.08), QPointF(0.3, -0.07),
        QPointF(0.7, -0.025), QPointF(1.0, 0.0)};
    return points;
}

QPolygonF Curve_To_Chord_Units(const QPolygonF &curve, double margin, double chord, double centre)
{
    QPolygonF out;
    out.reserve(curve.size());
    // With margin 50, chord 800 and centre 300, the pixel (450, 100) becomes (0.5, 0.25). The
    // chord must not be zero.
    for (const QPointF &p : curve)
        out.append(QPointF((p.x() - margin) / chord, (centre - p.y()) / chord));
    return out;
}

QString Check_Spline_Block(const SplineData &r)
{
    // Comes first because the loops below use the counts as array bounds; 30 points at most mean
    // 33 knots at most.
    if (r.count < 0 || r.count > kMaxControlPoints)
        return QStringLiteral("control point count %1 outside 0..%2").arg(r.count).arg(kMaxControlPoints);
    if (r.count == 0) {
        // An emptied spline keeps knot count 0 (or 3 after a refresh) and any degree it had.
        if (r.knot_count != 0 && r.knot_count != 3)
            return QStringLiteral("knot count %1 does not fit an empty spline").arg(r.knot_count);
        if (r.degree != 0 && r.degree != kDegree)
            return QStringLiteral("degree %1 is not %2").arg(r.degree).arg(kDegree);
    } else {
        if (r.knot_count != r.count + 3)
            return QStringLiteral("knot count %1 does not fit %2 control points").arg(r.knot_count).arg(r.count);
        if (r.degree != kDegree)
            return QStringLiteral("degree %1 is not %2").arg(r.degree).arg(kDegree);
    }
    for (int i = 0; i < r.knot_count; ++i) {
        // Tested before the order, since a comparison with NaN is false and would let it through.
        if (!std::isfinite(r.knots[i]))
            return QStringLiteral("knot %1 is not a number").arg(i);
        if (i > 0 && r.knots[i] < r.knots[i - 1])
            return QStringLiteral("knot %1 is smaller than knot %2").arg(i).arg(i - 1);
    }
    // Equal neighbours are allowed, but if all knots were equal every basis function would be 0.
    if (r.count > 0 && !(r.knots[0] < r.knots[r.knot_count - 1]))
        return QStringLiteral("the knots span no interval");
    for (int i = 0; i < r.count; ++i) {
        if (!std::isfinite(r.points[i].x()) || !std::isfinite(r.points[i].y()))
            return QStringLiteral("control point %1 is not a number").arg(i);
    }
    if (!std::isfinite(r.o1) || !std::isfinite(r.o2))
        return QStringLiteral("the opening positions are not numbers");
    return QString();
}

} // namespace dravimo
