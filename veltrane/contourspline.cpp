/*
 * Fits x and y of a point sequence as two GSL cubic splines over one shared parameter s, and
 * answers queries along the curve. The constructor filters the points, builds the knots S, X, Y
 * and locates the least x; the evaluators then clamp s to the knot range and read the splines.
 * firstAtX scans for a sign change and hands the bracket to Solve_X. GSL keeps no copy of the knot
 * arrays, so they must stay unchanged after construction, and the shared accelerator is updated
 * even by const methods.
 */
#include "veltrane/contourspline.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_interp.h>

#include <algorithm>
#include <cmath>

namespace veltrane {

double ContourSpline::Step(const QPointF &a, const QPointF &b)
{
    // The parameter grows by the square root of the chord, not the chord itself: points 0.04 apart
    // are 0.2 apart in s.
    return std::sqrt(std::hypot(b.x() - a.x(), b.y() - a.y()));
}

ContourSpline::ContourSpline(const QPolygonF &points)
{
    for (const QPointF &q : points) {
        if (!std::isfinite(q.x()) || !std::isfinite(q.y()))
            continue;
        if (!S.empty()) {
            const double d = Step(QPointF(X.back(), Y.back()), q);
            // Dropping repeated points keeps S strictly increasing, which the GSL interpolation
            // requires.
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
    // A GSL cubic spline needs at least three knots; the knots already stored still serve
    // polylinePoint.
    if (n < 3)
        return;
    ix = gsl_interp_alloc(gsl_interp_cspline, n);
    iy = gsl_interp_alloc(gsl_interp_cspline, n);
    acc = gsl_interp_accel_alloc();
    ok = ix && iy && acc && gsl_interp_init(ix, S.data(), X.data(), n) == GSL_SUCCESS
         && gsl_interp_init(iy, S.data(), Y.data(), n) == GSL_SUCCESS;
    if (!ok)
        return;
    // The least x: the least knot, refined between the knots beside it.
    size_t i0 = 0;
    for (size_t i = 1; i < n; ++i)
        if (X[i] < X[i0])
            i0 = i;
    double a = S[i0 > 0 ? i0 - 1 : 0], b = S[std::min(i0 + 1, n - 1)];
    // Golden-section search: each pass keeps about 0.618 of the interval, on the side with the
    // smaller x.
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    for (int it = 0; it < 100 && b - a > 1e-14; ++it) {
        const double c = b - g * (b - a), d = a + g * (b - a);
        if (X_At(c) < X_At(d))
            b = d;
        else
            a = c;
    }
    sLeast = (a + b) / 2.0;
    // The knot wins if the search found nothing lower.
    if (X_At(S[i0]) <= X_At(sLeast))
        sLeast = S[i0];
}

ContourSpline::~ContourSpline()
{
    gsl_interp_accel_free(acc);
    gsl_interp_free(iy);
    gsl_interp_free(ix);
}

double ContourSpline::Clamp(double s) const
{
    // GSL reports a domain error outside the knots. Needs at least one knot.
    return std::clamp(s, S.front(), S.back());
}

QPointF ContourSpline::point(double s) const
{
    s = Clamp(s);
    return QPointF(gsl_interp_eval(ix, S.data(), X.data(), s, acc), gsl_interp_eval(iy, S.data(), Y.data(), s, acc));
}

double ContourSpline::X_At(double s) const
{
    return gsl_interp_eval(ix, S.data(), X.data(), Clamp(s), acc);
}

QPointF ContourSpline::tangent(double s) const
{
    // The derivative is with respect to s, so its length is not 1 in general.
    s = Clamp(s);
    return QPointF(gsl_interp_eval_deriv(ix, S.data(), X.data(), s, acc),
                   gsl_interp_eval_deriv(iy, S.data(), Y.data(), s, acc));
}

QPointF ContourSpline::second(double s) const
{
    s = Clamp(s);
    return QPointF(gsl_interp_eval_deriv2(ix, S.data(), X.data(), s, acc),
                   gsl_interp_eval_deriv2(iy, S.data(), Y.data(), s, acc));
}

QPointF ContourSpline::polylinePoint(double s) const
{
    if (S.empty())
        return {};
    s = Clamp(s);
    // With S = {0, 1, 3} and s = 1.5 this gives 2, so the segment starts at knot 1 and f is 0.25.
    size_t i = size_t(std::upper_bound(S.begin(), S.end(), s) - S.begin());
    if (i >= S.size())
        return knotPoint(S.size() - 1);
    i = i > 0 ? i - 1 : 0;
    const double f = (s - S[i]) / (S[i + 1] - S[i]);
    return QPointF(X[i] + f * (X[i + 1] - X[i]), Y[i] + f * (Y[i + 1] - Y[i]));
}

// x reaches target between a and b (x - target changes sign there): Newton
// steps on the cubic, kept inside the bracket by halving.
double ContourSpline::Solve_X(double target, double a, double b) const
{
    double fa = X_At(a) - target;
    const double fb = X_At(b) - target;
    if (fa == 0.0)
        return a;
    if (fb == 0.0)
        return b;
    // Secant start: fa = 1 and fb = -3 put c a quarter of the way from a to b.
    double c = a + (b - a) * fa / (fa - fb);
    for (int it = 0; it < 80 && b - a > 1e-15; ++it) {
        const double fc = X_At(c) - target;
        if (fc == 0.0)
            return c;
        // Replacing the end whose sign matches keeps the root bracketed.
        if ((fc > 0.0) == (fa > 0.0)) {
            a = c;
            fa = fc;
        } else {
            b = c;
        }
        const double slope = gsl_interp_eval_deriv(ix, S.data(), X.data(), Clamp(c), acc);
        // A zero slope yields a value outside the bracket, which forces the halving below.
        double next = slope != 0.0 ? c - fc / slope : a - 1.0;
        if (!(next > a && next < b))
            next = (a + b) / 2.0;
        if (std::fabs(next - c) <= 1e-15 * std::max(1.0, std::fabs(c)))
            return next;
        c = next;
    }
    return c;
}

// Returns to when no crossing is found, so callers cannot tell that from a crossing exactly at to.
double ContourSpline::firstAtX(double target, double from, double to) const
{
    if (!ok || !(to > from))
        return to;
    const double f0 = X_At(from) - target;
    if (f0 == 0.0)
        return from;
    const bool above = f0 > 0.0;
    // Knot by knot from the one at or before from; each piece looked at in
    // four parts, so that a cubic that crosses and comes back within one
    // piece is not passed over.
    size_t i = size_t(std::upper_bound(S.begin(), S.end(), from) - S.begin());
    i = i > 0 ? i - 1 : 0;
    double a = from;
    for (; i + 1 < S.size() && a < to; ++i) {
        const double end = std::min(S[i + 1], to);
        for (int part = 1; part <= 4; ++part) {
            // Divides what is left by the parts left, as a moves along: 0 to 1 gives 0.25, 0.5,
            // 0.75, then end exactly.
            const double b = part == 4 ? end : a + (end - a) / double(5 - part);
            if (!(b > a))
                continue;
            const double fb = X_At(b) - target;
            if (fb == 0.0 || (fb > 0.0) != above)
                return Solve_X(target, a, b);
            a = b;
        }
        a = end;
    }
    return to;
}

} // namespace veltrane
