#include "veltrane/analysis.h"

#include "veltrane/airfoil_io.h"
#include "veltrane/conmap.h"
#include "veltrane/flow.h"
#include "veltrane/numerics.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <memory>

#include <gsl/gsl_errno.h>
#include <gsl/gsl_interp.h>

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

// Natural cubic splines x(s), y(s) of a contour over its running length s, with
// the leading edge (the least x) and the search for the length at which the
// contour reaches a given angle arccos(2x - 1) on the upper (angle <= pi) or
// lower surface.
class ContourSplines
{
public:
    explicit ContourSplines(const QPolygonF &points)
    {
        for (const QPointF &q : points) {
            if (!S.empty()) {
                const double d = std::hypot(q.x() - X.back(), q.y() - Y.back());
                if (!(d > 0.0) || !std::isfinite(d))
                    continue;
                S.push_back(S.back() + d);
            } else {
                S.push_back(0.0);
            }
            X.push_back(q.x());
            Y.push_back(q.y());
        }
        const size_t n = S.size();
        if (n < 3)
            return;
        ix = gsl_interp_alloc(gsl_interp_cspline, n);
        iy = gsl_interp_alloc(gsl_interp_cspline, n);
        acc = gsl_interp_accel_alloc();
        ok = ix && iy && acc && gsl_interp_init(ix, S.data(), X.data(), n) == GSL_SUCCESS
             && gsl_interp_init(iy, S.data(), Y.data(), n) == GSL_SUCCESS;
        if (!ok)
            return;
        // The leading edge: the least x, refined between the knots beside it.
        size_t i0 = 0;
        for (size_t i = 1; i < n; ++i)
            if (X[i] < X[i0])
                i0 = i;
        double a = S[i0 > 0 ? i0 - 1 : 0], b = S[std::min(i0 + 1, n - 1)];
        const double g = (std::sqrt(5.0) - 1.0) / 2.0;
        for (int it = 0; it < 100 && b - a > 1e-14; ++it) {
            const double c = b - g * (b - a), d = a + g * (b - a);
            if (x(c) < x(d))
                b = d;
            else
                a = c;
        }
        sLE = (a + b) / 2.0;
    }
    ~ContourSplines()
    {
        gsl_interp_accel_free(acc);
        gsl_interp_free(iy);
        gsl_interp_free(ix);
    }
    ContourSplines(const ContourSplines &) = delete;
    ContourSplines &operator=(const ContourSplines &) = delete;

    bool valid() const { return ok; }
    double x(double s) const { return gsl_interp_eval(ix, S.data(), X.data(), Clamp(s), acc); }
    double y(double s) const { return gsl_interp_eval(iy, S.data(), Y.data(), Clamp(s), acc); }

    double lengthAtAngle(double t) const
    {
        const double target = (1.0 + std::cos(t)) / 2.0;
        const bool upper = t <= kTwoPi / 2.0;
        // x falls from the trailing edge to the leading edge on the upper
        // surface and rises again on the lower one: halve the interval.
        double a = upper ? 0.0 : sLE;
        double b = upper ? sLE : S.back();
        const double fa = x(a) - target;
        const double fb = x(b) - target;
        if (fa == 0.0)
            return a;
        if (fb == 0.0)
            return b;
        if (fa * fb > 0.0)
            return std::fabs(fa) < std::fabs(fb) ? a : b;
        for (int it = 0; it < 80 && b - a > 1e-15; ++it) {
            const double c = (a + b) / 2.0;
            const double fc = x(c) - target;
            if ((fc > 0.0) == (fa > 0.0))
                a = c;
            else
                b = c;
        }
        return (a + b) / 2.0;
    }

private:
    double Clamp(double s) const { return std::clamp(s, S.front(), S.back()); }

    std::vector<double> S, X, Y;
    gsl_interp *ix = nullptr;
    gsl_interp *iy = nullptr;
    gsl_interp_accel *acc = nullptr;
    bool ok = false;
    double sLE = 0.0;
};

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
    // The leading edge is the point of least x; of two points straddling it
    // at the same x (to rounding), as a symmetric contour sampled symmetrically
    // has them, the earlier one. Points after it lie on the lower surface:
    // deciding that from the angle alone puts the second of such a pair on the
    // upper surface, a hair from the first, and the splines through the two
    // swing far off the contour.
    int le = 0;
    for (int i = 1; i < n; ++i)
        if (x[i] < x[le])
            le = i;
    if (le > 0 && std::fabs(x[le - 1] - x[le]) <= 1e-12)
        --le;
    for (int i = 1; i < n; ++i) {
        // Points a hair outside the chord (x just above 1 or below 0) count
        // as lying on its end instead of giving no angle at all.
        const double a = std::acos(std::clamp(2.0 * x[i] - 1.0, -1.0, 1.0));
        t[size_t(i)] = i <= le ? (a >= t[size_t(i - 1)] ? a : kTwoPi - a) : kTwoPi - a;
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
    // The contour is followed by splines over its running length, not over the
    // angle arccos(2x - 1): two points of nearly the same x but different y (a
    // steep step, or a misprinted point) would be knots a hair apart in angle,
    // and the spline between them swings far off the contour. The output
    // points still lie at equal steps of that angle along the chord.
    const ContourSplines splines(norm);
    if (!splines.valid())
        return {};
    // Angles 2 pi k / (count - 2), k <= count - 2: the leading edge itself (pi)
    // is a point, so the contour's least x is its true leading edge and the
    // normalisation after this leaves it in place, and a symmetric contour
    // gives symmetric points; the trailing edge that closes the contour is
    // repeated as the last point.
    const double T = kTwoPi - std::acos(std::clamp(2.0 * norm[m - 1].x() - 1.0, -1.0, 1.0));
    const int steps = std::max(count - 2, 1);
    QPolygonF out(count);
    for (int k = 0; k < count; ++k) {
        const double t = k >= steps ? T : kTwoPi * double(k) / double(steps);
        const double s = splines.lengthAtAngle(t);
        out[k] = QPointF(splines.x(s), splines.y(s));
    }
    for (const QPointF &q : out)
        if (!std::isfinite(q.x()) || !std::isfinite(q.y()))
            return {};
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

double Thin_Airfoil_Zero_Lift_Angle(const QPolygonF &contour)
{
    const int n = contour.size();
    if (n < 4)
        return 0.0;
    int le = 0;
    for (int i = 1; i < n; ++i)
        if (contour[i].x() < contour[le].x())
            le = i;
    const double x0 = contour[le].x();
    double x1 = x0;
    for (const QPointF &p : contour)
        x1 = std::max(x1, p.x());
    const double c = x1 - x0;
    if (!(c > 0.0))
        return 0.0;
    // y of one surface at x, by straight lines between its points.
    auto surfaceY = [&](int from, int to, double x) {
        const int step = from <= to ? 1 : -1;
        for (int i = from; i != to; i += step) {
            const double xa = contour[i].x(), xb = contour[i + step].x();
            if ((x - xa) * (x - xb) <= 0.0 && xa != xb)
                return contour[i].y() + (contour[i + step].y() - contour[i].y()) * (x - xa) / (xb - xa);
        }
        return contour[to].y();
    };
    auto camber = [&](double xr) {
        const double x = x0 + xr * c;
        return (surfaceY(le, 0, x) + surfaceY(le, n - 1, x)) / 2.0 / c;
    };
    // alpha_0 = -(1/pi) int_0^pi dz/dx (cos th - 1) d th, x = (1 - cos th) / 2.
    const int steps = 400;
    double sum = 0.0;
    for (int k = 0; k < steps; ++k) {
        const double th = (k + 0.5) * M_PI / steps;
        const double h = 0.5 * M_PI / steps;
        const double xa = (1.0 - std::cos(th - h)) / 2.0, xb = (1.0 - std::cos(th + h)) / 2.0;
        const double slope = (camber(xb) - camber(xa)) / (xb - xa);
        sum += slope * (std::cos(th) - 1.0) * (M_PI / steps);
    }
    return -sum / M_PI;
}

bool Contour_Crosses_Itself(const QPolygonF &contour)
{
    const int n = contour.size();
    auto cross = [](const QPointF &a, const QPointF &b, const QPointF &c) {
        return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
    };
    for (int i = 0; i + 1 < n; ++i) {
        const QPointF a = contour[i], b = contour[i + 1];
        for (int j = i + 2; j + 1 < n; ++j) {
            if (i == 0 && j + 2 == n)
                continue;   // the closing point is shared
            if (std::min({a.x(), b.x(), contour[j].x(), contour[j + 1].x()}) > 0.97)
                continue;   // the trailing edge is closed by bending both surfaces together there
            const QPointF c = contour[j], d = contour[j + 1];
            const double d1 = cross(a, b, c), d2 = cross(a, b, d);
            const double d3 = cross(c, d, a), d4 = cross(c, d, b);
            if (((d1 > 0.0 && d2 < 0.0) || (d1 < 0.0 && d2 > 0.0))
                && ((d3 > 0.0 && d4 < 0.0) || (d3 < 0.0 && d4 > 0.0)))
                return true;
        }
    }
    return false;
}

bool Analyse_Contour(AnalysisData &data, const QPolygonF &readContour, const QString &fileName, QString *why)
{
    auto refuse = [&](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (why)
        why->clear();
    const QPolygonF fine = Resample_Contour_1024(1024, readContour);
    const QPolygonF normalised = Normalise_Contour(fine);
    const QPolygonF work = Resample_Contour(kGridSize, normalised);
    if (work.size() != kGridSize)
        return refuse(QStringLiteral("no usable airfoil contour was found"));
    if (Contour_Crosses_Itself(Normalise_Contour(readContour)) || Contour_Crosses_Itself(work))
        return refuse(QStringLiteral("the contour crosses itself"));
    auto next = std::make_unique<AnalysisData>(data);
    next->chord_rotation = 0.0;
    next->work_contour = work;
    next->contour = work;
    next->file_name = fileName;
    if (!Prepare_Contour(*next, next->work_contour))
        return refuse(QStringLiteral("the contour cannot be prepared for the conformal map"));
    next->zero_lift_angle = Zero_Lift_Angle(next->work_contour);
    const double change = Conmap_Run(*next);

    // Plausibility: numbers that are no solution are never shown.
    bool finite = std::isfinite(change) && std::isfinite(next->map_scale) && std::isfinite(next->zero_lift_angle);
    for (int i = 0; i < kGridSize && finite; ++i)
        finite = std::isfinite(next->xm[i]) && std::isfinite(next->ym[i]) && std::isfinite(next->node_angles[i]);
    for (int k = 0; k < kSeriesTerms && finite; ++k)
        finite = std::isfinite(next->coef_a[k]) && std::isfinite(next->coef_b[k]);
    if (!finite)
        return refuse(QStringLiteral("the conformal map gives values that are not numbers"));
    if (!(change < 0.05))
        return refuse(QStringLiteral("the conformal map does not settle (last change %1)").arg(change, 0, 'g', 3));
    const double deg = 180.0 / M_PI;
    const double zeroLift = next->zero_lift_angle * deg;
    if (std::fabs(zeroLift) > 20.0)
        return refuse(QStringLiteral("its zero-lift angle of %1 degrees is not plausible").arg(zeroLift, 0, 'f', 2));
    const double thinZeroLift = Thin_Airfoil_Zero_Lift_Angle(normalised);
    const double thinLift = -2.0 * M_PI * thinZeroLift;
    const double lift = Lift_Coefficient(*next, -zeroLift);
    if (!std::isfinite(lift) || std::fabs(lift - thinLift) > 0.3 + 0.5 * std::fabs(thinLift))
        return refuse(QStringLiteral("its lift at zero incidence (%1) is far from the %2 its camber line gives")
                          .arg(lift, 0, 'f', 3)
                          .arg(thinLift, 0, 'f', 3));
    data = *next;
    return true;
}

} // namespace veltrane
