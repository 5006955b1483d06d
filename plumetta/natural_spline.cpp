#include "plumetta/natural_spline.h"

#include "veltrane/numerics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace plumetta {

// The resampler evaluates its spline from abscissa 0 to the last knot in equal
// steps. A spline is unchanged by moving all its knots together, so the nodes
// are shifted to put the wanted first abscissa at 0.

double Natural_Spline_Value(int n, const double *x, const double *y, double at)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (n < 3 || !x || !y || std::isnan(at))
        return nan;
    at = std::min(std::max(at, x[0]), x[n - 1]);
    std::vector<double> t(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        t[static_cast<size_t>(i)] = x[i] - at;
    std::vector<double> v(y, y + n);
    // Two samples: at 0, which is `at`, and at the last knot.
    if (!veltrane::Cspline_Resample(n, 2, t.data(), v.data()))
        return nan;
    return v[0];
}

bool Natural_Spline_Samples(int n, const double *x, const double *y, int m, double *out)
{
    if (n < 3 || m < 1 || !x || !y || !out)
        return false;
    std::vector<double> t(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        t[static_cast<size_t>(i)] = x[i] - x[0];
    // m + 1 samples from the first node to the last; the last one is dropped.
    std::vector<double> v(static_cast<size_t>(std::max(n, m + 1)));
    std::copy(y, y + n, v.begin());
    if (!veltrane::Cspline_Resample(n, m + 1, t.data(), v.data()))
        return false;
    std::copy(v.begin(), v.begin() + m, out);
    return true;
}

} // namespace plumetta
