#include "geometry/core/fits.h"

#include <QtGlobal>

#include <gsl/gsl_errno.h>
#include <gsl/gsl_matrix.h>
#include <gsl/gsl_multifit.h>
#include <gsl/gsl_poly.h>
#include <gsl/gsl_spline.h>
#include <gsl/gsl_vector.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

bool All_Finite(int m, const double *v)
{
    for (int i = 0; i < m; ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

// Knots a natural cubic spline accepts: at least three, x strictly
// increasing, every value finite.
bool Spline_Knots_Valid(int m, const double *x, const double *y)
{
    if (m < 3 || !x || !y)
        return false;
    if (!All_Finite(m, x) || !All_Finite(m, y))
        return false;
    for (int i = 1; i < m; ++i)
        if (!(x[i] > x[i - 1]))
            return false;
    return true;
}

// A natural cubic spline and its accelerator, freed on scope exit.
class NaturalSpline
{
public:
    NaturalSpline(int m, const double *x, const double *y)
    {
        m_acc = gsl_interp_accel_alloc();
        m_spline = gsl_spline_alloc(gsl_interp_cspline, size_t(m));
        if (!m_acc || !m_spline)
            return;
        const int status = gsl_spline_init(m_spline, x, y, size_t(m));
        if (status != GSL_SUCCESS) {
            qDebug("Cspline: spline setup failed: %s", gsl_strerror(status));
            return;
        }
        m_lo = x[0];
        m_hi = x[m - 1];
        m_ok = true;
    }
    ~NaturalSpline()
    {
        if (m_spline)
            gsl_spline_free(m_spline);
        if (m_acc)
            gsl_interp_accel_free(m_acc);
    }
    NaturalSpline(const NaturalSpline &) = delete;
    NaturalSpline &operator=(const NaturalSpline &) = delete;

    bool ok() const { return m_ok; }

    // Value at t held to the knot range; false when GSL reports an error.
    bool eval(double t, double *value)
    {
        t = std::clamp(t, m_lo, m_hi);
        const int status = gsl_spline_eval_e(m_spline, t, m_acc, value);
        return status == GSL_SUCCESS;
    }

private:
    gsl_interp_accel *m_acc = nullptr;
    gsl_spline *m_spline = nullptr;
    double m_lo = 0.0;
    double m_hi = 0.0;
    bool m_ok = false;
};

} // namespace

bool Poly_Fit(int m, int n, const double *x, const double *y, double *coef)
{
    if (n < 1 || m < n || !x || !y || !coef)
        return false;
    if (!All_Finite(m, x) || !All_Finite(m, y))
        return false;

    gsl_matrix *X = gsl_matrix_alloc(size_t(m), size_t(n));
    gsl_vector *obs = gsl_vector_alloc(size_t(m));
    gsl_vector *c = gsl_vector_alloc(size_t(n));
    gsl_matrix *cov = gsl_matrix_alloc(size_t(n), size_t(n));
    gsl_multifit_linear_workspace *work = gsl_multifit_linear_alloc(size_t(m), size_t(n));

    bool ok = X && obs && c && cov && work;
    if (ok) {
        for (int i = 0; i < m; ++i) {
            gsl_matrix_set(X, size_t(i), 0, 1.0);
            for (int j = 1; j < n; ++j)
                gsl_matrix_set(X, size_t(i), size_t(j), std::pow(x[i], j));
            gsl_vector_set(obs, size_t(i), y[i]);
        }
        double chisq = 0.0;
        const int status = gsl_multifit_linear(X, obs, c, cov, &chisq, work);
        if (status != GSL_SUCCESS) {
            qDebug("Poly_Fit: least-squares fit failed: %s", gsl_strerror(status));
            ok = false;
        }
        for (int j = 0; ok && j < n; ++j)
            ok = std::isfinite(gsl_vector_get(c, size_t(j)));
        if (ok)
            for (int j = 0; j < n; ++j)
                coef[j] = gsl_vector_get(c, size_t(j));
    }

    if (work)
        gsl_multifit_linear_free(work);
    if (cov)
        gsl_matrix_free(cov);
    if (X)
        gsl_matrix_free(X);
    if (c)
        gsl_vector_free(c);
    if (obs)
        gsl_vector_free(obs);
    return ok;
}

bool Poly_Fit_Smooth(int m, int n, const double *x, double *y)
{
    if (n < 1 || m < n)
        return false;
    std::vector<double> coef(size_t(n), 0.0);
    if (!Poly_Fit(m, n, x, y, coef.data()))
        return false;
    for (int i = 0; i < m; ++i)
        y[i] = gsl_poly_eval(coef.data(), n, x[i]);
    return true;
}

bool Cspline_Resample(int m, int n, const double *x, double *y)
{
    if (n < 1 || !Spline_Knots_Valid(m, x, y))
        return false;
    NaturalSpline spline(m, x, y);
    if (!spline.ok())
        return false;

    // Samples go to a scratch array first so that a failure leaves y as it was.
    const double step = x[m - 1] / n;
    std::vector<double> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        if (!spline.eval(i * step, &out[size_t(i)]))
            return false;
    std::copy(out.begin(), out.end(), y);
    return true;
}

double Cspline_Value_At(int m, const double *x, const double *y, double x0)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (std::isnan(x0) || !Spline_Knots_Valid(m, x, y))
        return nan;
    NaturalSpline spline(m, x, y);
    double v = nan;
    if (!spline.ok() || !spline.eval(x0, &v))
        return nan;
    return v;
}

double Bernstein(int i, int n, double t)
{
    // The recursion B(i, n) = (1 - t) B(i, n-1) + t B(i-1, n-1) with B(0, 0) = 1
    // and 0 outside 0 <= i <= n, evaluated level by level instead of by 2^n
    // calls: every value is formed from the same operands in the same order,
    // so the results are those of the plain recursion.
    if (i < 0 || n < 0 || i > n)
        return 0.0;
    double small[8];
    std::vector<double> large;
    double *row = small;
    if (i >= 8) {
        large.assign(size_t(i) + 1, 0.0);
        row = large.data();
    }
    std::fill(row, row + i + 1, 0.0);
    row[0] = 1.0;
    for (int k = 1; k <= n; ++k) {
        // Only B(j, k) with i - (n - k) <= j <= i feed the result.
        const int lo = std::max(0, i - (n - k));
        const int hi = std::min(i, k);
        for (int j = hi; j >= lo; --j) {
            const double left = j > 0 ? row[j - 1] : 0.0;
            row[j] = (1.0 - t) * row[j] + t * left;
        }
    }
    return row[i];
}

double Bernstein_Slope(int i, int n, double t)
{
    return n * (Bernstein(i - 1, n - 1, t) - Bernstein(i, n - 1, t));
}


