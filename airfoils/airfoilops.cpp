/*
 * Resamples, scales, orders and reshapes airfoil contours held as point polygons. The free
 * functions share no state and hand back new polygons; several report unusable input with an empty
 * one. Blending and morphing pair points by index, so both contours must first be resampled to the
 * same count. The leading-edge search, the zone scaling and the flap also judge position by index,
 * so they rely on a contour that starts at the trailing edge and returns to it.
 */
#include "airfoils/airfoilops.h"
#include "airfoils/section.h"
#include "geometry/core/fits.h"
#include "geometry/core/numeric.h"


#include <algorithm>
#include <cmath>

#include <gsl/gsl_errno.h>
#include <gsl/gsl_interp.h>
#include <vector>

const char *const AIRFOIL_SIZE_WARNING_TITLE = "Warning !!!    ";

namespace {

// Midpoint of A and B moved by h along the left normal of A -> B.
QPointF Bulged_Mid(double h, const QPointF &A, const QPointF &B)
{
    const QPointF mid = (A + B) / 2.0;
    const double dx = B.x() - A.x();
    const double dy = B.y() - A.y();
    const double len = std::hypot(dx, dy);
    // Coinciding ends have no normal, so the midpoint stays where it is. Otherwise A = (0, 0), B =
    // (1, 0), h = 0.1 gives (0.5, 0.1).
    if (!(len > 0.0))
        return mid;
    return mid + QPointF(-dy / len, dx / len) * h;
}

// Power that keeps the sign of x, because pow of a negative base with a fractional exponent is
// NaN: -0.25 with e = 0.5 gives -0.5. Zero stays zero even for exponents where pow would give 1 or
// infinity.
double Signed_Power(double x, double e)
{
    if (x == 0.0)
        return 0.0;
    const double p = std::pow(std::fabs(x), e);
    return x < 0.0 ? -p : p;
}

} // namespace

int Find_Arc_Segment(double s, const double *L, int n)
{
    if (!L || n <= 1)
        return 0;
    for (int i = 1; i <= n - 2; ++i)
        if (L[i] <= s && s < L[i + 1])
            return i;
    // The loop starts at 1, so a length inside the first interval ends up here and gets 0. A
    // length at or past the end gets n - 1, an index with no following point, which callers must
    // not interpolate from.
    return s > L[n - 2] ? n - 1 : 0;
}

QPolygonF Resample_By_Arc_Length(const QPointF &first, const QPointF &last, const QPolygonF &P)
{
    const int n = P.size();
    if (n == 0)
        return P;

    std::vector<double> L(n, 0.0);
    bool finite = true;
    for (int i = 1; i < n; ++i) {
        L[i] = L[i - 1] + std::hypot(P[i].x() - P[i - 1].x(), P[i].y() - P[i - 1].y());
        if (!std::isfinite(L[i]))
            finite = false;
    }

    // There are m steps but samples only at steps 1 to m - 2; the caller's first and last points
    // take the place of the contour's own ends, so the result has at most m points.
    const int m = std::max(ARC_LENGTH_MIN_SAMPLES, n / 2);
    const double h = L[n - 1] / m;

    QPolygonF out;
    out.reserve(m);
    out.append(first);
    // The samples grow with i, so the interval search walks forward; it gives
    // the interval Find_Arc_Segment gives. Lengths that are not finite use the
    // plain search.
    int walk = 0;   // last index with L[walk] <= s
    for (int i = 1; i <= m - 2; ++i) {
        const double s = i * h;
        int k;
        if (finite) {
            // The <= steps over repeated points, whose cumulative lengths are equal, so the
            // interval found has a positive length.
            while (walk + 1 < n && L[walk + 1] <= s)
                ++walk;
            if (walk >= 1 && walk <= n - 2)
                k = walk;
            else
                k = (n >= 2 && s > L[n - 2]) ? n - 1 : 0;
        } else {
            k = Find_Arc_Segment(s, L.data(), n);
        }
        if (k >= n - 1)
            continue;
        const double d = L[k + 1] - L[k];
        if (!(d > 0.0))
            continue;
        out.append(P[k] + (P[k + 1] - P[k]) * ((s - L[k]) / d));
    }
    out.append(last);
    return out;
}

// Samples m points at equal steps of length on the straight segments. Both end points are copied,
// so they stay exact.
QPolygonF Resample_Along_Polyline(const QPolygonF &P, int m)
{
    const int n = P.size();
    if (n < 2 || m < 2)
        return {};
    std::vector<double> L(size_t(n), 0.0);
    for (int i = 1; i < n; ++i)
        L[size_t(i)] = L[size_t(i - 1)] + std::hypot(P[i].x() - P[i - 1].x(), P[i].y() - P[i - 1].y());
    const double total = L.back();
    if (!(total > 0.0) || !std::isfinite(total))
        return {};
    QPolygonF out;
    out.reserve(m);
    out.append(P.first());
    int k = 0;
    for (int j = 1; j < m - 1; ++j) {
        // From the nearer end, so a symmetric P gives symmetric points.
        const double s = 2 * j < m - 1 ? total * double(j) / double(m - 1)
                                       : total - total * double(m - 1 - j) / double(m - 1);
        // Stopping at k + 2 < n keeps k + 1 a valid index even if rounding puts s slightly past
        // the total length.
        while (k + 2 < n && L[size_t(k + 1)] < s)
            ++k;
        const double d = L[size_t(k + 1)] - L[size_t(k)];
        const double f = d > 0.0 ? std::clamp((s - L[size_t(k)]) / d, 0.0, 1.0) : 0.0;
        out.append(P[k] + (P[k + 1] - P[k]) * f);
    }
    out.append(P.last());
    return out;
}

// Fits x and y as two separate cubic splines over the cumulative chord length, which lets the
// contour double back in x. The length must increase strictly for GSL, and its cubic spline needs
// at least three distinct points.
QPolygonF Resample_Along_Length(const QPolygonF &P, int m)
{
    if (m < 3)
        return {};
    std::vector<double> S, X, Y;
    S.reserve(size_t(P.size()));
    X.reserve(size_t(P.size()));
    Y.reserve(size_t(P.size()));
    for (const QPointF &q : P) {
        if (!std::isfinite(q.x()) || !std::isfinite(q.y()))
            return {};
        if (!X.empty()) {
            const double d = std::hypot(q.x() - X.back(), q.y() - Y.back());
            if (!(d > 0.0))
                continue;   // a repeated point carries no shape
            S.push_back(S.back() + d);
        } else {
            S.push_back(0.0);
        }
        X.push_back(q.x());
        Y.push_back(q.y());
    }
    const size_t n = S.size();
    if (n < 3 || !std::isfinite(S.back()) || !(S.back() > 0.0))
        return {};

    gsl_interp *ix = gsl_interp_alloc(gsl_interp_cspline, n);
    gsl_interp *iy = gsl_interp_alloc(gsl_interp_cspline, n);
    gsl_interp_accel *acc = gsl_interp_accel_alloc();
    QPolygonF out;
    if (ix && iy && acc && gsl_interp_init(ix, S.data(), X.data(), n) == GSL_SUCCESS
        && gsl_interp_init(iy, S.data(), Y.data(), n) == GSL_SUCCESS) {
        out.reserve(m);
        const double L = S.back();
        out.append(QPointF(X.front(), Y.front()));
        // With m = 5 the samples lie at 1/4, 2/4 and 3/4 of the length. One accelerator serves
        // both splines because they share the table S.
        for (int j = 1; j < m - 1; ++j) {
            // Lengths measured from the nearer end, so a symmetric contour is
            // sampled symmetrically to the last bit.
            const double s = 2 * j < m - 1 ? L * double(j) / double(m - 1)
                                           : L - L * double(m - 1 - j) / double(m - 1);
            out.append(QPointF(gsl_interp_eval(ix, S.data(), X.data(), s, acc),
                               gsl_interp_eval(iy, S.data(), Y.data(), s, acc)));
        }
        out.append(QPointF(X.back(), Y.back()));
    }
    gsl_interp_accel_free(acc);
    gsl_interp_free(iy);
    gsl_interp_free(ix);
    for (const QPointF &q : out)
        if (!std::isfinite(q.x()) || !std::isfinite(q.y()))
            return {};
    return out;
}

// Splines over the point index instead of the length, so regions where P has dense points stay
// dense in the result.
QPolygonF Resample_Airfoil(int m, const QPolygonF &P)
{
    const int n = P.size();
    if (n < 3 || m <= 0)   // a cubic spline needs three points
        return {};
    // The value tables have room for the m samples that replace them.
    std::vector<double> T(n), X(std::max(n, m)), Y(std::max(n, m));
    for (int i = 0; i < n; ++i) {
        T[i] = double(i) / double(n - 1);
        X[i] = P[i].x();
        Y[i] = P[i].y();
    }
    if (!Cspline_Resample(n, m, T.data(), X.data()) || !Cspline_Resample(n, m, T.data(), Y.data()))
        return {};
    QPolygonF out;
    out.reserve(m);
    for (int j = 0; j < m; ++j)
        out.append(QPointF(X[j], Y[j]));
    return out;
}

QPolygonF Normalize_Airfoil_Chord(const QPolygonF &P)
{
    const int n = P.size();
    if (n == 0)
        return {};
    double xmax = -10000.0;
    double xmin = 10000.0;
    for (const QPointF &q : P) {
        if (q.x() > xmax)
            xmax = q.x();
        if (q.x() < xmin)
            xmin = q.x();
    }
    const double c = xmax - xmin;
    if (!(c > 0.0) || !std::isfinite(c))
        return {};   // no chord: nothing to scale by
    QPolygonF Q;
    Q.reserve(n);
    for (const QPointF &q : P)
        Q.append(QPointF(q.x() / c, q.y() / c));
    // Scaling leaves the contour's offset in place; this shift puts the midpoint of the first and
    // last points on (1, 0). For x from 10 to 210 with both ends at 210, c is 200, the ends go to
    // 1.05 and then 1, the nose to 0.05 and then 0.
    const QPointF M((Q[0].x() + Q[n - 1].x()) / 2.0, (Q[0].y() + Q[n - 1].y()) / 2.0);
    for (QPointF &q : Q)
        q = QPointF(q.x() - M.x() + 1.0, q.y() - M.y());
    return Q;
}

// Twice the signed area, positive for a counter-clockwise contour. The closing edge from last to
// first point is not added, so the value is exact only when those two coincide.
float Airfoil_Area_Sum(const QPolygonF &P)
{
    float sum = 0.0f;
    for (int i = 0; i + 1 < P.size(); ++i) {
        const float x0 = float(P[i].x()), y0 = float(P[i].y());
        const float x1 = float(P[i + 1].x()), y1 = float(P[i + 1].y());
        sum += x0 * y1 - y0 * x1;
    }
    return sum;
}

// Gives a counter-clockwise contour with (1, 0) at both ends. Point 0 is dropped in either
// direction, as are points at or behind AIRFOIL_TE_CUT, so at most n - 1 points remain between the
// new ends. A zero sum takes the reversing branch.
QPolygonF Order_Airfoil(const QPolygonF &P)
{
    const int n = P.size();
    const float area = Airfoil_Area_Sum(P);
    QPolygonF out;
    out.reserve(n + 1);
    out.append(QPointF(1.0, 0.0));
    if (area > 0.0f) {
        for (int i = 1; i < n; ++i)
            if (P[i].x() < AIRFOIL_TE_CUT)
                out.append(P[i]);
    } else {
        for (int i = n - 1; i >= 1; --i)
            if (P[i].x() < AIRFOIL_TE_CUT)
                out.append(P[i]);
    }
    out.append(QPointF(1.0, 0.0));
    return out;
}

QString Airfoil_Size_Warning(int pointCount)
{
    return QStringLiteral(" Not standard airfoil 1000 points -size:%1").arg(pointCount);
}

// A short contour comes back unchanged with a warning; a longer one is cut to its first
// AIRFOIL_POINTS points without one.
QPolygonF Check_Airfoil_Size(const QPolygonF &P, QString *warning)
{
    if (P.size() < AIRFOIL_POINTS) {
        if (warning)
            *warning = Airfoil_Size_Warning(P.size());
        return P;
    }
    if (warning)
        warning->clear();
    return P.mid(0, AIRFOIL_POINTS);
}

// t = 0 gives A and t = 1 gives B; t is not clamped, so values outside that range extrapolate.
QPolygonF Blend_Airfoils(double t, const QPolygonF &A, const QPolygonF &B)
{
    if (A.size() != B.size() || A.isEmpty())
        return {};
    const double u = 1.0 - t;
    QPolygonF out(A.size());
    const QPointF *a = A.constData(), *b = B.constData();
    QPointF *o = out.data();
    for (qsizetype i = 0; i < A.size(); ++i)
        o[i] = QPointF(t * b[i].x() + u * a[i].x(), t * b[i].y() + u * a[i].y());
    return out;
}

QPolygonF Morph_Airfoils_At(double a, double b, double p, const QPolygonF &A, const QPolygonF &B)
{
    if (A.size() != B.size() || !(a <= p && p <= b))
        return {};
    if (!(b > a))   // both bounds at one position: the start airfoil holds there
        return Blend_Airfoils(0.0, A, B);
    // With a = 2, b = 6 and p = 3 the weight is 0.25: a quarter of B, three quarters of A.
    return Blend_Airfoils((p - a) / (b - a), A, B);
}

QPolygonF Scale_Airfoil_Thickness(const QPolygonF &P, double k)
{
    QPolygonF out;
    out.reserve(P.size());
    for (const QPointF &q : P)
        out.append(QPointF(q.x(), k * q.y()));
    return out;
}

QString Airfoil_Thickness_Text(const QPolygonF &P)
{
    const SectionThickness t = Section_Thickness(P);
    return QStringLiteral(" Thickness = %1  at  %2 %").arg(100 * t.thickness, 0, 'f', 2).arg(100 * t.station, 0, 'f', 2);
}

// Screen y grows downwards, hence the subtraction. With k = 500, ox = 50, oy = 300 the point (1,
// 0.1) lands on (550, 250).
QPolygonF Airfoil_To_Screen(const QPolygonF &P, double k, int ox, int oy)
{
    QPolygonF out;
    out.reserve(P.size());
    for (const QPointF &q : P)
        out.append(QPointF(double(float(k * q.x())) + ox, oy - double(float(k * q.y()))));
    return out;
}

int Find_LE_Station(const QPolygonF &P)
{
    const int n = P.size();
    int station = 0;
    double xmin = 10000.0;
    // Only the third quarter of the indices is searched, 500 to 749 for 1000 points. Of equal x
    // the first wins; fewer than three points leave the station at 0.
    for (int i = n / 2; i <= 3 * n / 4 - 1; ++i) {
        if (P[i].x() < xmin) {
            xmin = P[i].x();
            station = i;
        }
    }
    return station;
}

QPolygonF scaleAirfoilZones(double f, double su, double sd, const QPolygonF &P)
{
    const int L = Find_LE_Station(P);
    QPolygonF out;
    out.reserve(P.size());
    for (int j = 0; j < P.size(); ++j) {
        // For x between 0 and 1 the ends stay fixed and a positive su or sd pulls points towards
        // 0: with su = 1, x = 0.5 becomes 0.25.
        const double e = 1.0 + (j < L ? su : sd);
        out.append(QPointF(Signed_Power(P[j].x(), e), P[j].y() * f));
    }
    return out;
}

QPolygonF flapAirfoil(const QPolygonF &P, int h, int d)
{
    if (d == 0)
        return P;
    const int n = P.size();
    // d counts thousandths of the unit chord and h percent of it from the trailing edge: h = 25
    // puts the hinge at x = 0.75.
    const double delta = d / 1000.0;
    const double hinge = 1.0 - h / 100.0;

    int k = 0;
    for (int i = 0; i <= n / 2 - 1 && i + 1 < n; ++i) {
        if (P[i].x() >= hinge && hinge >= P[i + 1].x()) {
            k = i;
            break;
        }
    }
    // The second surface is hinged at the mirrored index, not by its own x: n = 1000 and k = 200
    // give m = 800. If no hinge was found, k is 0 and m is n, so no point moves.
    const int m = n - k;

    QPolygonF out = P;
    for (int i = 0; i < n; ++i) {
        double t = 0.0;
        if (i < k)
            t = double(k - i) / double(k);
        else if (i > m && n - 1 - m > 0)
            t = double(i - m) / double(n - 1 - m);
        else
            continue;
        // t runs from 0 at the hinge to 1 at the trailing edge, where the shift is delta /
        // sqrt(2): about 0.035 for d = 50.
        out[i].setY(P[i].y() + delta * t / std::sqrt(t * t + 1.0));
    }
    return out;
}

QPolygonF Billow_Arc(double h, const QPointF &P1, const QPointF &P2)
{
    const double H = std::fabs(h);
    const bool reversed = h < 0.0;
    QPointF A[9];
    // Bulged_Mid moves points to the left of its direction, so a negative h swaps the ends to
    // bulge the other way. The output loop undoes the swap, and the result runs from P1 to P2
    // either way.
    A[0] = reversed ? P2 : P1;
    A[8] = reversed ? P1 : P2;

    A[4] = Bulged_Mid(H, A[0], A[8]);
    const double c = std::hypot(A[8].x() - A[0].x(), A[8].y() - A[0].y());
    const double l1 = std::sqrt(c * c / 4.0 + H * H);
    // Huygens' estimate of the arc length from the chord c and the half-arc chord l1. For c = 1
    // and H = 0.5, a semicircle, it gives about 1.552 against the true 1.571.
    const double S = 2.0 * l1 + (2.0 * l1 - c) / 3.0;

    const double h2 = Arc_Bulge_Height(l1, S / 2.0);
    A[2] = Bulged_Mid(h2, A[0], A[4]);
    A[6] = Bulged_Mid(h2, A[4], A[8]);

    // Each halving needs the points of the one before: A[4], then A[2] and A[6], then the odd
    // ones. l2 is the chord of a quarter of the arc, paired with a quarter of S.
    const double l2 = std::sqrt(l1 * l1 / 4.0 + h2 * h2);
    const double h3 = Arc_Bulge_Height(l2, S / 4.0);
    A[1] = Bulged_Mid(h3, A[0], A[2]);
    A[3] = Bulged_Mid(h3, A[2], A[4]);
    A[5] = Bulged_Mid(h3, A[4], A[6]);
    A[7] = Bulged_Mid(h3, A[6], A[8]);

    QPolygonF out;
    out.reserve(9);
    if (reversed)
        for (int i = 8; i >= 0; --i)
            out.append(A[i]);
    else
        for (int i = 0; i <= 8; ++i)
            out.append(A[i]);
    return out;
}
