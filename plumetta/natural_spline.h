#pragma once
// Natural cubic spline evaluation for the flight model, done by the spline
// resampler of the airfoil-analysis numerics (veltrane_numerics).

namespace plumetta {

// Value at `at` of the natural cubic spline through the n nodes (x[i], y[i]).
// The abscissae must be strictly increasing and n >= 3; `at` is clamped into
// [x[0], x[n-1]]. Returns NaN when the spline cannot be built or `at` is NaN.
double Natural_Spline_Value(int n, const double *x, const double *y, double at);

// Samples the natural cubic spline through the n nodes at m abscissae
// x[0] + k h, k = 0..m-1, with h = (x[n-1] - x[0]) / m (the last node itself is
// not sampled). Returns false and writes nothing when the nodes do not make a
// spline (fewer than 3, not strictly increasing, not finite) or m < 1.
bool Natural_Spline_Samples(int n, const double *x, const double *y, int m, double *out);

} // namespace plumetta
