#include "veltrane/analysis.h"

#include "veltrane/airfoil_io.h"
#include "veltrane/conmap.h"
#include "veltrane/flow.h"
#include "veltrane/numerics.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <memory>

namespace veltrane {

namespace {

const double kTwoPi = 2.0 * M_PI;

bool Is_Power_Of_Two(int n)
{
    return n >= 2 && (n & (n - 1)) == 0;
}

// The splines need strictly increasing parameters. Points whose parameter does
// not rise (repeated points, or points doubling back along x) are dropped; the
// last point, the end of the contour, always stays.
void Keep_Rising_Knots(std::vector<double> &t, std::vector<double> &x, std::vector<double> &y)
{
    const size_t n = t.size();
    if (n == 0)
        return;
    size_t kept = 1;
    for (size_t i = 1; i < n; ++i) {
        if (!(t[i] > t[kept - 1])) {
            if (i + 1 < n)
                continue;
            // The end point does not rise: it replaces the points it passes.
            while (kept > 1 && !(t[i] > t[kept - 1]))
                --kept;
            if (!(t[i] > t[kept - 1]))
                continue;
        }
        t[kept] = t[i];
        x[kept] = x[i];
        y[kept] = y[i];
        ++kept;
    }
    t.resize(kept);
    x.resize(kept);
    y.resize(kept);
}

// A contour whose two surfaces end apart (a trailing edge of some thickness,
// as most files have) is closed on the midpoint of its two ends: each surface
// is bent towards it over the last tenth of the chord, with a smooth ramp.
// The mean line keeps its course, so the zero-lift angle is unchanged; merely
// overwriting the last point with the first would put a kink into the mean
// line at the trailing edge and throw the zero-lift angle off by degrees.
QPolygonF Close_Trailing_Edge(const QPolygonF &points)
{
    const int n = points.size();
    if (n < 3 || points.first() == points.last())
        return points;
    int nose = 0;
    for (int i = 1; i < n; ++i)
        if (points[i].x() < points[nose].x())
            nose = i;
    double lo = points[nose].x(), hi = lo;
    for (const QPointF &p : points)
        hi = std::max(hi, p.x());
    const double chord = hi - lo;
    if (!(chord > 0.0))
        return points;
    // Only a contour that runs from the trailing edge round to it again, with a
    // modest gap, is closed; anything else is left as it is.
    const double tail = lo + 0.9 * chord;
    if (points.first().x() < tail || points.last().x() < tail
        || QLineF(points.first(), points.last()).length() > 0.1 * chord)
        return points;
    const QPointF mid = (points.first() + points.last()) / 2.0;
    const QPointF firstShift = mid - points.first();
    const QPointF lastShift = mid - points.last();
    QPolygonF out(points);
    for (int i = 0; i < n; ++i) {
        const double s = std::clamp((points[i].x() - lo - 0.9 * chord) / (0.1 * chord), 0.0, 1.0);
        const double w = s * s * (3.0 - 2.0 * s);
        out[i] += (i < nose ? firstShift : (i > nose ? lastShift : QPointF())) * w;
    }
    out.first() = mid;
    out.last() = mid;
    return out;
}

} // namespace

AnalysisData &Analysis_Data()
{
    static AnalysisData *record = new AnalysisData();
    return *record;
}

std::vector<double> Contour_Parameter(int n, const double *x)
{
    std::vector<double> t(static_cast<size_t>(std::max(n, 0)), 0.0);
    if (n <= 0)
        return t;
    t[0] = 0.0;
    for (int i = 1; i < n; ++i) {
        // Points a hair outside the chord (x just above 1 or below 0) count
        // as lying on its end instead of giving no angle at all.
        const double a = std::acos(std::clamp(2.0 * x[i] - 1.0, -1.0, 1.0));
        t[size_t(i)] = a >= t[size_t(i - 1)] ? a : kTwoPi - a;
    }
    if (n > 2)
        for (int i = 0; i <= n - 3; ++i)
            if (t[size_t(i)] >= t[size_t(i + 1)])
                t[size_t(i + 1)] = (t[size_t(i + 1)] + t[size_t(i + 2)]) / 2.0;
    return t;
}

QPolygonF Resample_Contour_1024(int count, const QPolygonF &points)
{
    if (points.isEmpty() || count < 2)
        return {};
    // The parameter arccos(2x - 1) needs x in chord units: a file in percent
    // of the chord would give nothing but NaN.
    // Repeated points (common in hand-made files) carry no shape; they would
    // give the splines a flat step, so only the first of a run is kept.
    QPolygonF distinct;
    distinct.reserve(points.size());
    for (const QPointF &p : points)
        if (distinct.isEmpty() || p.x() != distinct.last().x() || p.y() != distinct.last().y())
            distinct.append(p);
    const QPolygonF norm = Normalise_Contour(Close_Trailing_Edge(distinct));
    const int m = norm.size();
    if (m < 3)
        return {};
    std::vector<double> x(static_cast<size_t>(m)), y(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) {
        x[size_t(i)] = norm[i].x();
        y[size_t(i)] = norm[i].y();
    }
    std::vector<double> t = Contour_Parameter(m, x.data());
    Keep_Rising_Knots(t, x, y);
    const int mk = int(t.size());
    if (mk < 3)
        return {};
    x.resize(size_t(std::max(mk, count)));
    y.resize(size_t(std::max(mk, count)));
    if (!Cspline_Resample(mk, count, t.data(), x.data()) || !Cspline_Resample(mk, count, t.data(), y.data()))
        return {};
    QPolygonF out(count);
    for (int k = 0; k < count; ++k)
        out[k] = QPointF(x[size_t(k)], y[size_t(k)]);
    return out;
}

QPolygonF Resample_Contour(int count, const QPolygonF &points)
{
    if (points.isEmpty() || count < 2)
        return {};
    const int m = points.size();
    const int h = m / 2;
    if (!Is_Power_Of_Two(2 * h) || m < 4)
        return {};
    std::vector<double> x(static_cast<size_t>(m)), y(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) {
        x[size_t(i)] = points[i].x();
        y[size_t(i)] = points[i].y();
    }
    x[size_t(m - 1)] = x[0];
    y[size_t(m - 1)] = y[0];
    std::vector<double> t = Contour_Parameter(m, x.data());
    Keep_Rising_Knots(t, x, y);
    const int mk = int(t.size());
    if (mk < 3 || !(std::fabs(t[size_t(mk - 1)] - kTwoPi) < 1e-9))
        return {};
    // Sample the splines at the m angles 2 pi k / m, k < m: one full period
    // without repeating the closing point, which is what the transform below
    // takes its samples for. (Sampling at 2 pi k / (m - 1) would stretch the
    // series by m / (m - 1) and make a symmetric section come out lopsided.)
    const int evalCount = m + 1;
    std::vector<double> xs(static_cast<size_t>(std::max(evalCount, mk))), ys(static_cast<size_t>(std::max(evalCount, mk)));
    std::copy(x.begin(), x.end(), xs.begin());
    std::copy(y.begin(), y.end(), ys.begin());
    t[size_t(mk - 1)] = kTwoPi;
    if (!Cspline_Resample(mk, evalCount, t.data(), xs.data()) || !Cspline_Resample(mk, evalCount, t.data(), ys.data()))
        return {};
    std::vector<double> xo(static_cast<size_t>(count)), yo(static_cast<size_t>(count)), a(static_cast<size_t>(h)), b(static_cast<size_t>(h));
    if (!Fourier_Resample(count, h, xs.data(), xo.data(), a.data(), b.data())
        || !Fourier_Resample(count, h, ys.data(), yo.data(), a.data(), b.data()))
        return {};
    QPolygonF out(count);
    for (int j = 0; j < count; ++j)
        out[j] = QPointF(xo[size_t(j)], yo[size_t(j)]);
    return Normalise_Contour(out);
}

double Chord_Angle(int n, const double *x, const double *y)
{
    double sy = 0.0, sx = 0.0;
    for (int i = 0; i < n; ++i) {
        sy += y[i];
        sx += 1.0 - x[i];
    }
    return std::atan2(sy, sx);
}

double Derotation_Angle(const QPolygonF &points)
{
    return -Zero_Lift_Angle(points);
}

QPolygonF Derotate_Contour(AnalysisData &data, const QPolygonF &points)
{
    const double phi = Derotation_Angle(points);
    data.chord_rotation += phi;
    QPolygonF out(points.size());
    for (int i = 0; i < points.size(); ++i)
        out[i] = Rotate_Point(phi, 1.0, 0.0, points[i].x(), points[i].y());
    return out;
}

bool Prepare_Contour(AnalysisData &data, const QPolygonF &points)
{
    const int m = points.size();
    if (m != kGridSize)
        return false;
    for (const QPointF &p : points)
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return false;

    double theta[kGridSize], x[kGridSize], y[kGridSize], xr[kGridSize], yr[kGridSize];
    double rotation = 0.0;
    AnalysisData probe; // collects the rotation only
    const QPolygonF derotated = Derotate_Contour(probe, points);
    rotation = probe.chord_rotation;

    theta[0] = 0.0;
    for (int i = 1; i < m - 1; ++i)
        theta[i] = i * (kTwoPi / (m - 1));
    theta[m - 1] = kTwoPi;
    for (int i = 0; i < m; ++i) {
        x[i] = derotated[i].x();
        y[i] = derotated[i].y();
    }
    if (!Poly_Fit_Smooth(m, 64, theta, x) || !Poly_Fit_Smooth(m, 64, theta, y))
        return false;
    std::copy(x, x + m, xr);
    std::copy(y, y + m, yr);
    if (!Cspline_Resample_2Pi(m, theta, xr, xr) || !Cspline_Resample_2Pi(m, theta, yr, yr))
        return false;
    x[0] = x[m - 1];
    y[0] = y[m - 1];
    xr[0] = xr[m - 1];
    yr[0] = yr[m - 1];

    data.chord_rotation = rotation;
    data.derotated_contour = derotated;
    std::copy(theta, theta + m, data.theta);
    std::copy(theta, theta + m, data.node_angles);
    std::copy(x, x + m, data.x);
    std::copy(y, y + m, data.y);
    std::copy(xr, xr + m, data.xr);
    std::copy(yr, yr + m, data.yr);
    return true;
}

bool Analyse_Contour(AnalysisData &data, const QPolygonF &readContour, const QString &fileName)
{
    const QPolygonF fine = Resample_Contour_1024(1024, readContour);
    const QPolygonF normalised = Normalise_Contour(fine);
    const QPolygonF work = Resample_Contour(kGridSize, normalised);
    if (work.size() != kGridSize)
        return false;
    auto next = std::make_unique<AnalysisData>(data);
    next->chord_rotation = 0.0;
    next->work_contour = work;
    next->contour = work;
    next->file_name = fileName;
    if (!Prepare_Contour(*next, next->work_contour))
        return false;
    next->zero_lift_angle = Zero_Lift_Angle(next->work_contour);
    Conmap_Run(*next);
    data = *next;
    return true;
}

} // namespace veltrane
