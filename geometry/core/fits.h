#pragma once
// Curve fitting and resampling over GSL, and the cubic Bezier basis.
// Arrays are owned by the caller. Every GSL object is allocated and freed
// inside one call; GSL return codes are checked, and input GSL cannot take
// (too few points, x not strictly increasing, non-finite values) leaves the
// outputs untouched.

// Least-squares polynomial y = coef[0] + coef[1] x + ... + coef[n-1] x^(n-1)
// through the m points (x, y). Needs 1 <= n <= m and finite data; returns
// false and leaves coef unchanged otherwise or when GSL reports a failure.
bool Poly_Fit(int m, int n, const double *x, const double *y, double *coef);

// Replaces y[0..m-1] by the least-squares polynomial of n terms evaluated at
// x[i]. Returns false and leaves y unchanged when the fit cannot be made.
bool Poly_Fit_Smooth(int m, int n, const double *x, double *y);

// Natural cubic spline through the m knots (x, y), sampled at
// x = i * (x[m-1] / n) for i = 0 .. n-1: the samples start at 0 and stop one
// step short of the last knot, which is never reproduced. The samples
// overwrite y (room for n values). A sample outside the knot range takes the
// value at the nearer end knot. Needs m >= 3, n >= 1, strictly increasing
// finite x and finite y; returns false and leaves y unchanged otherwise.
bool Cspline_Resample(int m, int n, const double *x, double *y);

// Value at x0 of the natural cubic spline through the m knots (x, y); x0 is
// held to the knot range. NaN when the spline cannot be built (the same
// conditions as Cspline_Resample) or x0 is NaN.
double Cspline_Value_At(int m, const double *x, const double *y, double x0);

// Bernstein polynomial B(i, n, t) by its recursion; 0 for i < 0 or n < 0.
double Bernstein(int i, int n, double t);
// dB(i, n, t) / dt = n (B(i-1, n-1, t) - B(i, n-1, t)).
double Bernstein_Slope(int i, int n, double t);

namespace bezier_detail {
// All Bernstein polynomials of degree n <= 3 at t in one pass of the same
// recursion Bernstein() runs: every value is formed from the same operands in
// the same order, so each equals Bernstein(i, n, t) exactly.
inline void Bernstein_Row(int n, double t, double row[4])
{
    row[0] = 1.0;
    row[1] = row[2] = row[3] = 0.0;
    for (int k = 1; k <= n; ++k)
        for (int j = k; j >= 0; --j) {
            const double left = j > 0 ? row[j - 1] : 0.0;
            row[j] = (1.0 - t) * row[j] + t * left;
        }
}

inline double Value_Sum(const double b[4], const double c[4])
{
    double s = 0.0;
    for (int i = 0; i < 4; ++i)
        s += b[i] * c[i];
    return s;
}

inline double Slope_Sum(const double b[4], const double c[4])
{
    double s = 0.0;
    for (int i = 0; i < 4; ++i) {
        const double lower = i > 0 ? b[i - 1] : 0.0;
        const double upper = i < 3 ? b[i] : 0.0;
        s += 3 * (lower - upper) * c[i];
    }
    return s;
}
}

// Value and derivative at t of the cubic Bezier with coefficients c[0..3]
// (one coordinate of its four control points).
inline double Bezier_Value(const double c[4], double t)
{
    double b[4];
    bezier_detail::Bernstein_Row(3, t, b);
    return bezier_detail::Value_Sum(b, c);
}

inline double Bezier_Slope(const double c[4], double t)
{
    double b[4];
    bezier_detail::Bernstein_Row(2, t, b);
    return bezier_detail::Slope_Sum(b, c);
}

// Both coordinates at once, from one Bernstein row: the values Bezier_Value,
// or Bezier_Slope, gives for X and for Y.
inline void Bezier_Values(const double X[4], const double Y[4], double t, double *x, double *y)
{
    double b[4];
    bezier_detail::Bernstein_Row(3, t, b);
    *x = bezier_detail::Value_Sum(b, X);
    *y = bezier_detail::Value_Sum(b, Y);
}

inline void Bezier_Slopes(const double X[4], const double Y[4], double t, double *dx, double *dy)
{
    double b[4];
    bezier_detail::Bernstein_Row(2, t, b);
    *dx = bezier_detail::Slope_Sum(b, X);
    *dy = bezier_detail::Slope_Sum(b, Y);
}
