#pragma once
// Numerical helpers of the airfoil analysis: cubic-spline resampling, Fourier
// series of periodic samples, least-squares polynomial fits, Simpson
// integration, running sums, rescalings, a point rotation and complex numbers.
//
// Arrays are plain arrays of doubles passed with their length; the caller owns
// them. Angles are in radians. An "angle grid over [0, 2 pi] with m points" is
// 2 pi k / (m - 1), k = 0 .. m-1 (both ends included).
//
// Fourier convention: x(t) = a_0 / 2 + sum_{k>=1} (a_k cos kt + b_k sin kt),
// a_k = (2/N) sum_j x_j cos(2 pi j k / N), b_k = (2/N) sum_j x_j sin(2 pi j k / N),
// b_0 = 0. Series are evaluated on the grid 2 pi j / (N - 1).
//
// Operations that can meet bad input (unsorted spline knots, an FFT length that
// is not a power of two, fewer fit points than coefficients, a GSL failure)
// return false and leave their outputs unchanged, so callers can refuse the
// input instead of computing on garbage.

#include <QPointF>

#include <cmath>

namespace veltrane {

// Natural cubic spline through (t_i, y_i), i < m, evaluated at the count angles
// k t_(m-1) / (count - 1), k = 0 .. count-1, written over y (which holds
// max(m, count) values). Evaluation angles are clamped into [t_0, t_(m-1)].
// Needs m >= 3, count >= 2 and strictly increasing finite knots.
bool Cspline_Resample(int m, int count, const double *t, double *y);

// Natural cubic spline through (t_i, y_i), i < m, evaluated on the angle grid
// 2 pi k / (m - 1), k = 0 .. m-1 (clamped into the knot range). out may be y.
bool Cspline_Resample_2Pi(int m, const double *t, const double *y, double *out);

// a_k, b_k for k = 0 .. N/2-1 by a real radix-2 FFT. N must be a power of two (>= 2).
bool Fourier_Coefficients(int N, const double *x, double *a, double *b);

// sum over i < 2n of y_i cos(k angle_i), and the same with sin.
double Fourier_Sums_Cos(int n, const double *angles, const double *y, int k);
double Fourier_Sums_Sin(int n, const double *angles, const double *y, int k);

// a_k = Fourier_Sums_Cos(k) / n for k < n; b_0 = 0, b_k = Fourier_Sums_Sin(k) / n.
void Fourier_Coefficients_Direct(int n, double *a, double *b, const double *angles,
                                 const double *y);

// a_0 / 2 + sum_{k=1}^{n-1} (a_k cos kt + b_k sin kt) at t = 2 pi j / (N - 1).
double Fourier_Series_Value(int N, int n, const double *a, const double *b, int j);
// Fourier_Series_Value for every j = 0 .. N - 1 into out (the same sums, with
// cos k t and sin k t from one table of the grid angles).
void Fourier_Series_Grid(int N, int n, const double *a, const double *b, double *out);

// Fourier series of the 2n samples src (n terms) evaluated at 2 pi j / (N - 1),
// j = 0 .. N-1, into out (which may be src). a and b (n values) receive the
// coefficients. 2n must be a power of two.
bool Fourier_Resample(int N, int n, const double *src, double *out, double *a, double *b);

// The even (cosine) part of the series of the 2n samples src, n terms,
// evaluated at 2 pi j / (N - 1) into out (which may be src).
void Cosine_Resample(int N, int n, const double *src, double *out);

// Least-squares polynomial coef_0 + coef_1 x + ... + coef_(c-1) x^(c-1) through
// m points (GSL's multi-parameter linear fit). Needs m >= c >= 1.
bool Poly_Fit(int m, int c, const double *x, const double *y, double *coef);

// y_i replaced by the least-squares polynomial with c coefficients at x_i.
bool Poly_Fit_Smooth(int m, int c, const double *x, double *y);

// Composite Simpson rule over n steps of width h over f_0 .. f_n. Applied as
// written also for odd n (the last weights are then 2 and 1).
double Simpson_Integral(int n, double h, const double *f);

// out_0 = 0, out_i = out_(i-1) + |v_i - v_(i-1)|.
void Cumulative_Abs_Diff(int n, const double *v, double *out);

// lo, hi = smallest and largest of v_1 .. v_(n-1); every v_i becomes
// (v_i - lo) / (hi - lo). A zero range or a value that is not finite leaves v
// unchanged.
void Normalise_To_Unit(int n, double *v);

// The point (px, py) turned counter-clockwise by angle about (cx, cy); an
// angle of 0 returns the point unchanged.
QPointF Rotate_Point(double angle, double cx, double cy, double px, double py);

struct Complex
{
    double re = 0.0;
    double im = 0.0;
};

// Small enough to be inlined where the flow is evaluated.
inline Complex Complex_Make(double re, double im)
{
    return Complex{re, im};
}

inline Complex Complex_Polar(double r, double phi)
{
    return Complex{r * std::cos(phi), r * std::sin(phi)};
}

inline double Complex_Abs(double re, double im)
{
    return std::pow(re * re + im * im, 0.5);
}

inline Complex Complex_Add(const Complex &a, const Complex &b)
{
    return Complex{a.re + b.re, a.im + b.im};
}

inline Complex Complex_Sub(const Complex &a, const Complex &b)
{
    return Complex{a.re - b.re, a.im - b.im};
}

inline Complex Complex_Mul(const Complex &a, const Complex &b)
{
    return Complex{a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// 1 / (re + i im); a squared modulus of 0 or less is replaced by 1e12.
inline Complex Complex_Inverse(double re, double im)
{
    double e = re * re + im * im;
    if (e <= 0.0)
        e = 1e12;
    return Complex{re / e, -im / e};
}

} // namespace veltrane
