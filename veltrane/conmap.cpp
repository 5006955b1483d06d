#include "veltrane/conmap.h"

#include "veltrane/numerics.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace veltrane {

namespace {

const double kTwoPi = 2.0 * M_PI;

double Sum_B(int n, const double *b)
{
    double s = 0.0;
    for (int k = 1; k < n; ++k)
        s += b[k];
    return s;
}

bool All_Finite(int n, const double *v)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

} // namespace

double Conjugate_Series(int n, const double *a, const double *b, double t)
{
    // cos kt and sin kt by rotation: one sine and cosine per call.
    const double c1 = std::cos(t), s1 = std::sin(t);
    double ck = c1, sk = s1, h = 0.0;
    for (int k = 1; k < n; ++k) {
        h += a[k] * sk - b[k] * ck;
        const double c = ck * c1 - sk * s1;
        sk = sk * c1 + ck * s1;
        ck = c;
    }
    return h;
}

double Map_X_Of_Angle(int n, const double *a, const double *b, double x0, double s, double t)
{
    return x0 + 2.0 * s * std::cos(t) + Conjugate_Series(n, a, b, t);
}

double Scale_For_Leading_Edge(int n, const double *a, const double *b, double t)
{
    const double sumB = n >= 2 ? Sum_B(n, b) : 0.0;
    return (1.0 + sumB + Conjugate_Series(n, a, b, t)) * 0.5 / (1.0 - std::cos(t));
}

double Scan_Theta(int n, const double *a, const double *b, double s, double x0, double t0)
{
    double best = Map_X_Of_Angle(n, a, b, x0, s, t0);
    double result = t0;
    for (int k = 0; k < 40; ++k) {
        const double t = 0.9 * M_PI + k * (0.2 * M_PI / 40.0);
        const double v = Map_X_Of_Angle(n, a, b, x0, s, t);
        if (v < best) {
            best = v;
            result = t;
        }
    }
    return result;
}

double Solve_Theta(int n, const double *a, const double *b)
{
    const double sumB = Sum_B(n, b);
    double t = M_PI;
    for (int iter = 0; iter < 100; ++iter) {
        const double s = Scale_For_Leading_Edge(n, a, b, t);
        const double x0 = 1.0 - 2.0 * s + sumB;
        t = Scan_Theta(n, a, b, s, x0, t);
        const double s2 = Scale_For_Leading_Edge(n, a, b, t);
        const double x02 = 1.0 - 2.0 * s2 + sumB;
        if (std::fabs(Map_X_Of_Angle(n, a, b, x02, s2, t)) < 1e-10)
            return t;
    }
    qDebug().noquote() << " Strange return *theta :" << t * 180.0 / M_PI << "";
    return t;
}

double Map_X(int n, double r, double t, double s, double x0, const double *A, const double *B)
{
    if (n < 2)
        return x0 + s * r * std::cos(t);
    const double c1 = std::cos(t), s1 = std::sin(t);
    const double rinv = 1.0 / r;
    double sum = (r + A[1] * rinv) * c1 + B[1] * s1 * rinv;
    double ck = c1, sk = s1, rk = rinv;
    for (int k = 2; k < n; ++k) {
        const double c = ck * c1 - sk * s1;
        sk = sk * c1 + ck * s1;
        ck = c;
        rk *= rinv;
        sum += rk * (A[k] * ck + B[k] * sk);
    }
    return x0 + s * sum;
}

double Map_Y(int n, double r, double t, double s, double y0, const double *A, const double *B)
{
    if (n < 2)
        return y0 + s * r * std::sin(t);
    const double c1 = std::cos(t), s1 = std::sin(t);
    const double rinv = 1.0 / r;
    double sum = (r - A[1] * rinv) * s1 + B[1] * c1 * rinv;
    double ck = c1, sk = s1, rk = rinv;
    for (int k = 2; k < n; ++k) {
        const double c = ck * c1 - sk * s1;
        sk = sk * c1 + ck * s1;
        ck = c;
        rk *= rinv;
        sum += rk * (B[k] * ck - A[k] * sk);
    }
    return y0 + s * sum;
}

void Normalise_Range(int N, double *v)
{
    if (N < 1 || !All_Finite(N, v))
        return;
    const auto [lo, hi] = std::minmax_element(v, v + N);
    const double smallest = *lo;
    const double range = *hi - smallest;
    if (!(range > 0.0) || !std::isfinite(range))
        return;
    for (int i = 0; i < N; ++i)
        v[i] = (v[i] - smallest) / range;
}

double G_search(int N, int i, double c, const double *v)
{
    const double d = kTwoPi / (N - 1);
    int j0 = std::max(i - 20, 0);
    int lastStart = j0;
    for (; j0 + 1 <= N - 1; ++j0) {
        lastStart = j0;
        const double lo = v[j0];
        const double hi = v[j0 + 1];
        const bool hit = (hi > lo && lo <= c && c <= hi) || (hi < lo && hi <= c && c <= lo) || c == lo;
        if (!hit)
            continue;
        if (hi == lo)
            return d * j0;
        return d * (j0 + 1) + (d * (j0 + 1) - d * j0) * (c - hi) / (hi - lo);
    }
    qDebug() << QStringLiteral("G_search strange j1:%1   dt: %2").arg(lastStart).arg(0.0, 0, 'f', 6);
    // No correction for this node.
    return d * i;
}

double Angle_Offset(int i, const double *xrCumulative, const double *xmCumulative, int N)
{
    return G_search(N, i, xrCumulative[i], xmCumulative) - kTwoPi * i / (N - 1);
}

void Node_Correction(double relax, int N, const double *xr, const double *xm, double *correction)
{
    if (N < 2)
        return;
    std::vector<double> cr(static_cast<size_t>(N)), cm(static_cast<size_t>(N));
    Cumulative_Abs_Diff(N, xr, cr.data());
    Cumulative_Abs_Diff(N, xm, cm.data());
    Normalise_To_Unit(N, cr.data());
    Normalise_To_Unit(N, cm.data());
    correction[0] = 0.0;
    correction[N - 1] = 0.0;
    for (int i = 1; i <= N - 2; ++i)
        correction[i] = relax * Angle_Offset(i, cr.data(), cm.data(), N);
}

void Taper_Ends(int N, double *values)
{
    if (N < 2)
        return;
    const int m = N * 5 / 100;
    values[0] = 0.0;
    const double a = values[m];
    values[N - 1] = 0.0;
    const double b = values[N - 1 - m];
    for (int i = 0; i < m; ++i) {
        values[i] = a * i / m;
        values[N - 1 - i] = b * i / m;
    }
}

void Relax_Nodes(int N, double *node_angles, double *correction)
{
    if (N < 2)
        return;
    Taper_Ends(N, correction);
    std::vector<double> next(static_cast<size_t>(N));
    // The splines of the next pass need strictly increasing node angles; a
    // correction that would fold them is applied with a smaller step.
    double factor = 0.8;
    for (int attempt = 0; attempt < 30; ++attempt, factor *= 0.5) {
        for (int i = 0; i < N; ++i)
            next[size_t(i)] = node_angles[i] + (i >= 1 ? factor * correction[i] : 0.0);
        next[0] = 0.0;
        next[size_t(N - 1)] = kTwoPi;
        bool rising = true;
        for (int i = 1; i < N && rising; ++i)
            rising = std::isfinite(next[size_t(i)]) && next[size_t(i)] > next[size_t(i - 1)];
        if (rising) {
            std::copy(next.begin(), next.end(), node_angles);
            return;
        }
    }
    qDebug() << "Relax_Nodes: correction would fold the node angles; nodes kept";
}

bool Conmap_Series(AnalysisData &data, int N, double *yr)
{
    const int n = N / 2;
    if (N != kGridSize || n != kSeriesTerms)
        return false;
    // The N samples lie at 2 pi j / (N - 1), the last one closing on the
    // first: the series is taken over the N - 1 distinct samples at those
    // very angles. (A length-N transform would place them at 2 pi j / N and
    // leave a kink at the trailing edge of the second surface, a lopsided map
    // and a symmetric section with lift at zero incidence.)
    double a[kSeriesTerms], b[kSeriesTerms];
    if (!Fourier_Coefficients_Mixed(N - 1, yr, n, a, b))
        return false;
    Fourier_Series_Grid(N, n, a, b, yr);
    const double tLE = Solve_Theta(n, a, b);
    const double s = Scale_For_Leading_Edge(n, a, b, tLE);
    const double x0 = 1.0 - 2.0 * s + Sum_B(n, b);
    const double y0 = a[0] / 2.0;
    double A[kSeriesTerms], B[kSeriesTerms];
    A[0] = B[0] = 0.0;
    A[1] = 1.0 - b[1] / s;
    B[1] = a[1] / s;
    for (int k = 2; k < n; ++k) {
        A[k] = -b[k] / s;
        B[k] = a[k] / s;
    }
    std::copy(A, A + n, data.coef_a);
    std::copy(B, B + n, data.coef_b);
    data.map_scale = s;
    data.map_x0 = x0;
    data.map_y0 = y0;
    // The image of the unit circle on the grid: on r = 1, Map_X and Map_Y are
    // trigonometric series in t, summed for the whole grid at once.
    double ca[kSeriesTerms], cb[kSeriesTerms];
    ca[0] = cb[0] = 0.0;
    ca[1] = 1.0 + A[1];
    cb[1] = B[1];
    for (int k = 2; k < n; ++k) {
        ca[k] = A[k];
        cb[k] = B[k];
    }
    Fourier_Series_Grid(N, n, ca, cb, data.xm);
    ca[1] = B[1];
    cb[1] = 1.0 - A[1];
    for (int k = 2; k < n; ++k) {
        ca[k] = B[k];
        cb[k] = -A[k];
    }
    Fourier_Series_Grid(N, n, ca, cb, data.ym);
    for (int i = 0; i < N; ++i) {
        data.xm[i] = x0 + s * data.xm[i];
        data.ym[i] = y0 + s * data.ym[i];
    }
    Normalise_Range(N, data.xm);
    const bool okX = Poly_Fit_Smooth(N, 64, data.theta, data.xm);
    const bool okY = Poly_Fit_Smooth(N, 64, data.theta, data.ym);
    return okX && okY && std::isfinite(s) && s > 0.0;
}

double Conmap_Step(AnalysisData &data, double relax, int N)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (N != kGridSize)
        return nan;
    auto next = std::make_unique<AnalysisData>(data);
    AnalysisData &w = *next;
    if (!Cspline_Resample_2Pi(N, w.node_angles, w.y, w.yr) || !Cspline_Resample_2Pi(N, w.node_angles, w.x, w.xr))
        return nan;
    Normalise_Range(N, w.xr);
    if (!Conmap_Series(w, N, w.yr))
        return nan;
    Node_Correction(relax, N, w.xr, w.xm, w.correction);
    if (!Poly_Fit_Smooth(N, 12, w.theta, w.correction))
        return nan;
    Relax_Nodes(N, w.node_angles, w.correction);
    double sum = 0.0;
    for (int i = 0; i < N; ++i)
        sum += w.correction[i] * w.correction[i];
    if (!std::isfinite(sum))
        return nan;
    data = w;
    return sum;
}

double Conmap_Run(AnalysisData &data)
{
    data.pass_count = 0;
    double previous = 100.0;
    double d = 0.0;
    do {
        const double r = Conmap_Step(data, 1.0, kGridSize);
        data.pass_count += 1;
        d = std::fabs(r - previous);
        previous = r;
    } while (d > 1e-8 && data.pass_count < 5);
    return d;
}

} // namespace veltrane
