/*
 * Resamples, fits, integrates and rescales plain arrays for the airfoil analysis, using GSL for
 * the splines, the FFT and the least-squares solve. The spline and fit routines check their input
 * first, compute into private storage and copy the result out after the last step has succeeded,
 * so a refusal leaves the caller's data as it was. The Fourier routines work in two stages,
 * samples to coefficients and coefficients to values on a grid that includes both 0 and 2 pi.
 * Polynomial fits share a small cache of decompositions for each thread; the other routines keep
 * no state between calls.
 */
#include "veltrane/numerics.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_fft_real.h>
#include <gsl/gsl_interp.h>
#include <gsl/gsl_matrix.h>
#include <gsl/gsl_multifit.h>
#include <gsl/gsl_poly.h>
#include <gsl/gsl_spline.h>
#include <gsl/gsl_vector.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace veltrane {

namespace {

const double kTwoPi = 2.0 * M_PI;

// Strictly increasing, finite knots and finite ordinates: what GSL's natural
// cubic spline needs (at least three knots).
bool Valid_Knots(int m, const double *t, const double *y)
{
    if (m < 3 || !t || !y)
        return false;
    for (int i = 0; i < m; ++i) {
        if (!std::isfinite(t[i]) || !std::isfinite(y[i]))
            return false;
        // Written as a negated comparison so that equal knots fail too. The check has to come
        // before GSL sees the data, because GSL's default error handler aborts the program.
        if (i > 0 && !(t[i] > t[i - 1]))
            return false;
    }
    return true;
}

// Evaluates a natural cubic spline through (t, y) at count angles given by
// angleOf(k); the values go to out only when every step succeeded.
template <typename AngleOf>
bool Spline_Eval(int m, const double *t, const double *y, int count, AngleOf angleOf, double *out)
{
    if (!Valid_Knots(m, t, y) || count < 1 || !out)
        return false;
    gsl_interp_accel *acc = gsl_interp_accel_alloc();
    gsl_spline *spline = gsl_spline_alloc(gsl_interp_cspline, size_t(m));
    bool ok = acc && spline && gsl_spline_init(spline, t, y, size_t(m)) == GSL_SUCCESS;
    // Results are gathered here first, since out may be the ordinate array itself and must stay
    // intact if a later evaluation fails.
    std::vector<double> values;
    if (ok) {
        values.resize(size_t(count));
        const double lo = t[0];
        const double hi = t[m - 1];
        for (int k = 0; k < count && ok; ++k) {
            double a = angleOf(k);
            // Rounding may put the last angle a hair beyond the last knot.
            a = std::min(std::max(a, lo), hi);
            double v = 0.0;
            ok = gsl_spline_eval_e(spline, a, acc, &v) == GSL_SUCCESS;
            values[size_t(k)] = v;
        }
    }
    if (spline)
        gsl_spline_free(spline);
    if (acc)
        gsl_interp_accel_free(acc);
    if (ok)
        std::copy(values.begin(), values.end(), out);
    return ok;
}

bool Is_Power_Of_Two(int n)
{
    // A power of two has a single set bit, which n - 1 clears: 8 & 7 is 0, but 12 & 11 is 8.
    return n >= 2 && (n & (n - 1)) == 0;
}

} // namespace

bool Cspline_Resample(int m, int count, const double *t, double *y)
{
    if (count < 2 || m < 3)
        return false;
    // The new angles start at 0, not at t[0]. With a last knot of 6 and count = 4 they are 0, 2, 4
    // and 6; any that fall below t[0] are clamped up to it.
    const double last = t[m - 1];
    return Spline_Eval(
        m, t, y, count, [&](int k) { return k * last / (count - 1); }, y);
}

bool Cspline_Resample_2Pi(int m, const double *t, const double *y, double *out)
{
    if (m < 3)
        return false;
    return Spline_Eval(
        m, t, y, m, [&](int k) { return kTwoPi * k / (m - 1); }, out);
}

bool Fourier_Coefficients(int N, const double *x, double *a, double *b)
{
    if (!Is_Power_Of_Two(N) || !x || !a || !b)
        return false;
    // The GSL transform overwrites its input, so it runs on a copy and x survives.
    std::vector<double> work(x, x + N);
    if (gsl_fft_real_radix2_transform(work.data(), 1, size_t(N)) != GSL_SUCCESS)
        return false;
    // Half-complex order: work[k] = Re X_k, work[N-k] = Im X_k for 0 < k < N/2.
    const int half = N / 2;
    for (int k = 0; k < half; ++k) {
        const double re = work[size_t(k)];
        const double im = k == 0 ? 0.0 : work[size_t(N - k)];
        a[k] = 2.0 * re / N;
        // The forward transform uses exp(-i...), hence the minus sign. For N = 4 and the sine
        // samples 0, 1, 0, -1, work[3] is -2 and b[1] becomes 1. The term at k = N/2 is not
        // stored.
        b[k] = -2.0 * im / N;
    }
    b[0] = 0.0;
    return true;
}

double Fourier_Sums_Cos(int n, const double *angles, const double *y, int k)
{
    double s = 0.0;
    for (int i = 0; i < 2 * n; ++i)
        s += y[i] * std::cos(k * angles[i]);
    return s;
}

double Fourier_Sums_Sin(int n, const double *angles, const double *y, int k)
{
    double s = 0.0;
    for (int i = 0; i < 2 * n; ++i)
        s += y[i] * std::sin(k * angles[i]);
    return s;
}

void Fourier_Coefficients_Direct(int n, double *a, double *b, const double *angles,
                                 const double *y)
{
    if (n < 1)
        return;
    // Takes 2n samples but divides by n, so a[0] is twice the mean; the series evaluation halves
    // it again. This route costs n passes over the samples but accepts any n from 1 up.
    for (int k = 0; k < n; ++k)
        a[k] = Fourier_Sums_Cos(n, angles, y, k) / n;
    b[0] = 0.0;
    for (int k = 1; k < n; ++k)
        b[k] = Fourier_Sums_Sin(n, angles, y, k) / n;
}

double Fourier_Series_Value(int N, int n, const double *a, const double *b, int j)
{
    if (n < 1)
        return 0.0;
    const double t = N > 1 ? kTwoPi * j / (N - 1) : 0.0;
    // cos kt and sin kt by rotation from cos t and sin t (rounding grows
    // only linearly with k).
    const double c1 = std::cos(t), s1 = std::sin(t);
    double ck = c1, sk = s1;
    double s = a[0] / 2.0;
    for (int k = 1; k < n; ++k) {
        s += a[k] * ck + b[k] * sk;
        // The new cosine waits in c because the sine update on the next line still needs the old
        // ck.
        const double c = ck * c1 - sk * s1;
        sk = sk * c1 + ck * s1;
        ck = c;
    }
    return s;
}

void Fourier_Series_Grid(int N, int n, const double *a, const double *b, double *out)
{
    if (N < 1)
        return;
    // With N = 1 the table length P would be 0 and the remainder below undefined, so the small
    // cases go through the single-value routine.
    if (n < 1 || N < 2) {
        for (int j = 0; j < N; ++j)
            out[j] = Fourier_Series_Value(N, n, a, b, j);
        return;
    }
    // k t_j = 2 pi (k j mod (N - 1)) / (N - 1): one table of N - 1 angles
    // serves every term, and the N sums run side by side.
    const int P = N - 1;
    std::vector<double> c(static_cast<size_t>(P)), sn(static_cast<size_t>(P));
    for (int m = 0; m < P; ++m) {
        c[size_t(m)] = std::cos(kTwoPi * m / P);
        sn[size_t(m)] = std::sin(kTwoPi * m / P);
    }
    for (int j = 0; j < N; ++j)
        out[j] = a[0] / 2.0;
    for (int k = 1; k < n; ++k) {
        const double ak = a[k], bk = b[k];
        const int step = k % P;
        int m = 0; // k j mod P
        for (int j = 0; j < N; ++j) {
            out[j] += ak * c[size_t(m)] + bk * sn[size_t(m)];
            // Both m and step are below P, so one subtraction is enough to wrap, and the product k
            // j is never formed. For P = 4 and k = 3, m runs 0, 3, 2, 1, 0.
            m += step;
            if (m >= P)
                m -= P;
        }
    }
}

bool Fourier_Resample(int N, int n, const double *src, double *out, double *a, double *b)
{
    if (N < 1 || n < 1 || !Is_Power_Of_Two(2 * n))
        return false;
    // The length check precedes this clearing, so a bad n leaves a and b untouched. src must not
    // overlap a or b, or its samples would be zeroed before they are read.
    std::fill(a, a + n, 0.0);
    std::fill(b, b + n, 0.0);
    if (!Fourier_Coefficients(2 * n, src, a, b))
        return false;
    Fourier_Series_Grid(N, n, a, b, out);
    return true;
}

void Cosine_Resample(int N, int n, const double *src, double *out)
{
    if (N < 1 || n < 1)
        return;
    std::vector<double> angles(static_cast<size_t>(2 * n));
    for (int i = 0; i < 2 * n; ++i)
        angles[size_t(i)] = i * M_PI / n;
    std::vector<double> a(size_t(n), 0.0), b(size_t(n), 0.0);
    Fourier_Coefficients_Direct(n, a.data(), b.data(), angles.data(), src);
    // Dropping the sine terms leaves the even part of the series. This must follow the coefficient
    // call, which fills b. The samples have been fully read by now, so out may be src.
    std::fill(b.begin(), b.end(), 0.0);
    for (int j = 0; j < N; ++j)
        out[j] = Fourier_Series_Value(N, n, a.data(), b.data(), j);
}

namespace {

// The program fits many ordinates over the same abscissae (the angle grid), so
// the balanced SVD of the design matrix is kept for the last few abscissa
// sets. Solving with a kept decomposition gives exactly what
// gsl_multifit_linear gives (it runs the same decomposition and solve).
struct FitDecomposition
{
    int m = 0;
    int c = 0;
    std::vector<double> x;
    gsl_matrix *X = nullptr;
    gsl_multifit_linear_workspace *work = nullptr;

    FitDecomposition() = default;
    FitDecomposition(const FitDecomposition &) = delete;
    FitDecomposition &operator=(const FitDecomposition &) = delete;
    ~FitDecomposition()
    {
        if (work)
            gsl_multifit_linear_free(work);
        if (X)
            gsl_matrix_free(X);
    }
};

// Returns an entry owned by the cache, which callers must not free and should use before asking
// for another fit. Entries are ordered by latest use: a hit on C in A, B, C, D gives C, A, B, D,
// and a fifth set pushes out the last one. Being thread_local, the GSL workspace is not shared
// between threads.
FitDecomposition *Fit_Decomposition(int m, int c, const double *x)
{
    constexpr size_t kKept = 4;
    thread_local std::vector<std::unique_ptr<FitDecomposition>> kept;
    for (size_t i = 0; i < kept.size(); ++i) {
        FitDecomposition *d = kept[i].get();
        // The sizes are compared first because std::equal reads as many values from x as the entry
        // holds.
        if (d->m == m && d->c == c && std::equal(d->x.begin(), d->x.end(), x)) {
            if (i != 0)
                std::rotate(kept.begin(), kept.begin() + long(i), kept.begin() + long(i) + 1);
            return kept.front().get();
        }
    }
    auto d = std::make_unique<FitDecomposition>();
    d->m = m;
    d->c = c;
    d->x.assign(x, x + m);
    d->X = gsl_matrix_alloc(size_t(m), size_t(c));
    d->work = gsl_multifit_linear_alloc(size_t(m), size_t(c));
    // On failure the unique_ptr releases whichever of the two allocations succeeded, and nothing
    // enters the cache.
    if (!d->X || !d->work)
        return nullptr;
    for (int i = 0; i < m; ++i) {
        gsl_matrix_set(d->X, size_t(i), 0, 1.0);
        // Each row holds the powers of one abscissa: x = 2 with c = 4 gives 1, 2, 4, 8.
        for (int j = 1; j < c; ++j)
            gsl_matrix_set(d->X, size_t(i), size_t(j), std::pow(x[i], j));
    }
    if (gsl_multifit_linear_bsvd(d->X, d->work) != GSL_SUCCESS)
        return nullptr;
    kept.insert(kept.begin(), std::move(d));
    if (kept.size() > kKept)
        kept.pop_back();
    return kept.front().get();
}

} // namespace

bool Poly_Fit(int m, int c, const double *x, const double *y, double *coef)
{
    if (c < 1 || m < c || !x || !y || !coef)
        return false;
    // Besides spoiling the decomposition, a NaN abscissa never compares equal to itself, so its
    // cache entry could not be found again.
    for (int i = 0; i < m; ++i)
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]))
            return false;
    FitDecomposition *d = Fit_Decomposition(m, c, x);
    if (!d)
        return false;
    gsl_vector *Y = gsl_vector_alloc(size_t(m));
    gsl_vector *C = gsl_vector_alloc(size_t(c));
    bool ok = Y && C;
    if (ok) {
        for (int i = 0; i < m; ++i)
            gsl_vector_set(Y, size_t(i), y[i]);
        double rnorm = 0.0, snorm = 0.0;
        // The first argument is the regularisation parameter; 0 makes this an ordinary
        // least-squares solve.
        ok = gsl_multifit_linear_solve(0.0, d->X, Y, C, &rnorm, &snorm, d->work) == GSL_SUCCESS;
        for (int j = 0; ok && j < c; ++j)
            ok = std::isfinite(gsl_vector_get(C, size_t(j)));
        if (ok)
            for (int j = 0; j < c; ++j)
                coef[j] = gsl_vector_get(C, size_t(j));
    }
    if (C)
        gsl_vector_free(C);
    if (Y)
        gsl_vector_free(Y);
    return ok;
}

bool Poly_Fit_Smooth(int m, int c, const double *x, double *y)
{
    // The lower bound of 1 keeps a zero or negative c from becoming a huge unsigned size; Poly_Fit
    // then refuses such a c.
    std::vector<double> coef(size_t(std::max(c, 1)), 0.0);
    if (!Poly_Fit(m, c, x, y, coef.data()))
        return false;
    for (int i = 0; i < m; ++i)
        y[i] = gsl_poly_eval(coef.data(), c, x[i]);
    return true;
}

double Simpson_Integral(int n, double h, const double *f)
{
    if (n < 1)
        return 0.0;
    // f must hold n + 1 values. For h = 1 and f = 0, 1, 4 the sum is 0 + 4 + 4 and the result 8/3,
    // the exact integral of x squared from 0 to 2.
    double s = f[0];
    for (int i = 1; i < n; ++i)
        s += (i % 2 == 1 ? 4.0 : 2.0) * f[i];
    s += f[n];
    return h * s / 3.0;
}

void Cumulative_Abs_Diff(int n, const double *v, double *out)
{
    if (n < 1)
        return;
    out[0] = 0.0;
    // The values 0, 2, 1 give 0, 2, 3, so the output never falls for finite input. out must not be
    // v, because v[i - 1] is read after out[i - 1] has been written.
    for (int i = 1; i < n; ++i)
        out[i] = out[i - 1] + std::fabs(v[i] - v[i - 1]);
}

void Normalise_To_Unit(int n, double *v)
{
    double lo = 1e12;
    double hi = 0.0;
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i]))
            return;
    for (int i = 1; i < n; ++i) {
        hi = std::max(hi, v[i]);
        lo = std::min(lo, v[i]);
    }
    const double range = hi - lo;
    // This also covers n = 1, where the search loop never runs and the starting bounds give a
    // negative range. v[0] is rescaled without taking part in the search, so it can land outside 0
    // to 1: 5, 1, 3 becomes 2, 0, 1.
    if (!(range > 0.0) || !std::isfinite(range))
        return;
    for (int i = 0; i < n; ++i)
        v[i] = (v[i] - lo) / range;
}

QPointF Rotate_Point(double angle, double cx, double cy, double px, double py)
{
    // The negated test also catches a NaN angle, and the early return hands back the exact
    // coordinates without rounding. A quarter turn of (2, 0) about (1, 0) gives (1, 1).
    if (!(std::fabs(angle) > 0.0))
        return QPointF(px, py);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return QPointF(cx + c * (px - cx) - s * (py - cy), cy + s * (px - cx) + c * (py - cy));
}

} // namespace veltrane
