#include "plumetta/natural_spline.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_spline.h>

#include <cmath>
#include <limits>

namespace plumetta {

namespace {

bool Nodes_Make_Spline(int n, const double *x, const double *y)
{
    if (n < 3 || !x || !y)
        return false;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]))
            return false;
        if (i > 0 && !(x[i] > x[i - 1]))
            return false;
    }
    return true;
}

// Owns one GSL natural cubic spline and its accelerator for the length of a call.
class GslSpline
{
public:
    GslSpline(int n, const double *x, const double *y)
    {
        if (!Nodes_Make_Spline(n, x, y))
            return;
        acc_ = gsl_interp_accel_alloc();
        spline_ = gsl_spline_alloc(gsl_interp_cspline, static_cast<size_t>(n));
        if (!acc_ || !spline_ || gsl_spline_init(spline_, x, y, static_cast<size_t>(n)) != GSL_SUCCESS)
            release();
        else {
            lo_ = x[0];
            hi_ = x[n - 1];
        }
    }
    ~GslSpline() { release(); }
    GslSpline(const GslSpline &) = delete;
    GslSpline &operator=(const GslSpline &) = delete;

    bool ok() const { return spline_ != nullptr; }

    double value(double at) const
    {
        if (!ok() || std::isnan(at))
            return std::numeric_limits<double>::quiet_NaN();
        // Rounding may put an abscissa a hair outside the nodes; GSL refuses those.
        if (at < lo_)
            at = lo_;
        if (at > hi_)
            at = hi_;
        double v = 0.0;
        if (gsl_spline_eval_e(spline_, at, acc_, &v) != GSL_SUCCESS)
            return std::numeric_limits<double>::quiet_NaN();
        return v;
    }

private:
    void release()
    {
        if (spline_)
            gsl_spline_free(spline_);
        if (acc_)
            gsl_interp_accel_free(acc_);
        spline_ = nullptr;
        acc_ = nullptr;
    }

    gsl_spline *spline_ = nullptr;
    gsl_interp_accel *acc_ = nullptr;
    double lo_ = 0.0;
    double hi_ = 0.0;
};

} // namespace

double Natural_Spline_Value(int n, const double *x, const double *y, double at)
{
    const GslSpline s(n, x, y);
    return s.value(at);
}

bool Natural_Spline_Samples(int n, const double *x, const double *y, int m, double *out)
{
    if (m < 1 || !out)
        return false;
    const GslSpline s(n, x, y);
    if (!s.ok())
        return false;
    const double h = (x[n - 1] - x[0]) / m;
    double at = x[0];
    for (int k = 0; k < m; ++k) {
        out[k] = s.value(at);
        at += h;
    }
    return true;
}

} // namespace plumetta
