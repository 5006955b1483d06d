#pragma once
// Trigonometric (Fourier) series of a closed airfoil contour.
//
// One coordinate of the contour is taken as 2n samples y[0..2n-1] around the
// closed curve (sample j at the angle j pi / n, point 0 the trailing edge).
// Its series has cosine coefficients a[0..n] and sine coefficients b[0..n]
// (b[0] = 0, b[n] unused); the caller provides arrays of n + 1 entries for
// them. The series is evaluated at the 1000 stations u_m = 2 pi m / 1000.
// The value of pi used throughout is the program's PI.

#include <QPolygonF>

constexpr int FOURIER_STATIONS = 1000;
// Fewest contour points the polygon operations work on.
constexpr int FOURIER_MIN_POINTS = 4;

// Clears a[0..n-1], b[0..n-1]; t[j] := j pi / n, y[j] := source[j], j < 2n.
void Fourier_Prepare(int n, double *a, double *b, double *t, double *y, const double *source);
// Sum over j < 2n of cos(k t[j]) y[j], resp. sin(k t[j]) y[j].
double Fourier_Cos_Sum(int n, const double *t, const double *y, int k);
double Fourier_Sin_Sum(int n, const double *t, const double *y, int k);
// a[k] := cos sum / n for k = 0..n, b[k] := sin sum / n for k = 1..n-1.
// Nothing for n < 1.
void Fourier_Series_Coefficients(int n, double *a, double *b, const double *t, const double *y);
// Prepare and coefficients on working arrays of its own (source has 2n values).
void Fourier_Fit(int n, const double *source, double *a, double *b);

// Series value at station m: the sum of the harmonics 1..n-2 plus the closing
// term 0.5 (a[0] + a[n-1] cos(2 pi n / 1000)). 0 for n < 1.
double Fourier_Value_At(int n, const double *a, const double *b, int m);
// The same at the angle t (closing term unchanged).
double Fourier_Value_At_Angle(int n, const double *a, const double *b, double t);
// Slope of the series at station m: (1/n) sum k (b[k] cos - a[k] sin), k = 1..n-2.
double Fourier_Slope_At(int n, const double *a, const double *b, int m);

// Fit of the 2n samples of source, evaluated at the 1000 stations into out.
// out is filled with 0 for n < 1.
void Fourier_Smooth_Foil(int n, const double *source, double *out);
// As Fourier_Smooth_Foil with the sine coefficients cleared (cosine part only).
void Fourier_Even_Foil(int n, const double *source, double *out);

// The contour passed through the series of x and of y: 1000 points. Contours
// of more than 1001 points are first resampled to 1000 points; fewer than
// FOURIER_MIN_POINTS points are returned unchanged.
QPolygonF Fourier_Resample_Polygon(const QPolygonF &P);

// The symmetric airfoil of P: x keeps its full series, y its sine part only,
// so y at station count - i is the negative of y at station i. count points
// (at most 1000). Contours of more than count + 1 points are first resampled to
// count points; fewer than FOURIER_MIN_POINTS points are returned unchanged.
QPolygonF resampleAirfoil(const QPolygonF &P, int count);

// The symmetric morph: the symmetric airfoil of P, smoothed once more through
// the series (1000 points).
QPolygonF Symmetric_Airfoil(const QPolygonF &P);
