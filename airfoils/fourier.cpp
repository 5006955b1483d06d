#include "airfoils/fourier.h"

#include "airfoils/airfoilops.h"
#include "geometry/core/constants.h"

#include <algorithm>
#include <cmath>
#include <vector>

void Fourier_Prepare(int n, double *a, double *b, double *t, double *y, const double *source)
{
    if (n < 1)
        return;
    for (int k = 0; k < n; ++k) {
        a[k] = 0.0;
        b[k] = 0.0;
    }
    for (int j = 0; j < 2 * n; ++j) {
        t[j] = j * PI / n;
        y[j] = source[j];
    }
}

double Fourier_Cos_Sum(int n, const double *t, const double *y, int k)
{
    double sum = 0.0;
    for (int j = 0; j < 2 * n; ++j)
        sum += std::cos(k * t[j]) * y[j];
    return sum;
}

double Fourier_Sin_Sum(int n, const double *t, const double *y, int k)
{
    double sum = 0.0;
    for (int j = 0; j < 2 * n; ++j)
        sum += std::sin(k * t[j]) * y[j];
    return sum;
}

void Fourier_Series_Coefficients(int n, double *a, double *b, const double *t, const double *y)
{
    if (n < 1)
        return;
    for (int k = 0; k <= n; ++k)
        a[k] = Fourier_Cos_Sum(n, t, y, k) / n;
    for (int k = 1; k <= n - 1; ++k)
        b[k] = Fourier_Sin_Sum(n, t, y, k) / n;
}

void Fourier_Fit(int n, const double *source, double *a, double *b)
{
    if (n < 1)
        return;
    std::vector<double> t(2 * n), y(2 * n);
    Fourier_Prepare(n, a, b, t.data(), y.data(), source);
    Fourier_Series_Coefficients(n, a, b, t.data(), y.data());
}

double Fourier_Value_At_Angle(int n, const double *a, const double *b, double t)
{
    if (n < 1)
        return 0.0;
    double sum = 0.0;
    for (int k = 1; k <= n - 2; ++k)
        sum += a[k] * std::cos(k * t) + b[k] * std::sin(k * t);
    // The closing term keeps a fixed angle, the same at every station.
    return sum + 0.5 * (a[0] + a[n - 1] * std::cos(n * 2.0 * PI / FOURIER_STATIONS));
}

double Fourier_Value_At(int n, const double *a, const double *b, int m)
{
    return Fourier_Value_At_Angle(n, a, b, m * 2.0 * PI / FOURIER_STATIONS);
}

double Fourier_Slope_At(int n, const double *a, const double *b, int m)
{
    if (n < 1)
        return 0.0;
    const double u = m * 2.0 * PI / FOURIER_STATIONS;
    double sum = 0.0;
    for (int k = 1; k <= n - 2; ++k)
        sum += k * b[k] * std::cos(k * u) - k * a[k] * std::sin(k * u);
    return sum / n;
}

namespace {

void Smooth(int n, const double *source, double *out, bool cosineOnly)
{
    if (n < 1) {
        std::fill(out, out + FOURIER_STATIONS, 0.0);
        return;
    }
    std::vector<double> a(n + 1, 0.0), b(n + 1, 0.0);
    Fourier_Fit(n, source, a.data(), b.data());
    if (cosineOnly)
        std::fill(b.begin(), b.begin() + n, 0.0);
    for (int m = 0; m < FOURIER_STATIONS; ++m)
        out[m] = Fourier_Value_At(n, a.data(), b.data(), m);
}

// The x and y samples of P; the series closes the contour by its periodicity.
void Coordinates(const QPolygonF &P, std::vector<double> &x, std::vector<double> &y)
{
    x.resize(P.size());
    y.resize(P.size());
    for (int i = 0; i < P.size(); ++i) {
        x[i] = P[i].x();
        y[i] = P[i].y();
    }
}

} // namespace

void Fourier_Smooth_Foil(int n, const double *source, double *out)
{
    Smooth(n, source, out, false);
}

void Fourier_Even_Foil(int n, const double *source, double *out)
{
    Smooth(n, source, out, true);
}

QPolygonF Fourier_Resample_Polygon(const QPolygonF &P)
{
    if (P.size() < FOURIER_MIN_POINTS)
        return P;
    const QPolygonF Q = P.size() > FOURIER_STATIONS + 1 ? Resample_Airfoil(FOURIER_STATIONS, P) : P;
    if (Q.size() < FOURIER_MIN_POINTS)
        return P;
    std::vector<double> x, y;
    Coordinates(Q, x, y);
    const int n = Q.size() / 2;
    std::vector<double> X(FOURIER_STATIONS), Y(FOURIER_STATIONS);
    Fourier_Smooth_Foil(n, x.data(), X.data());
    Fourier_Smooth_Foil(n, y.data(), Y.data());
    QPolygonF out;
    out.reserve(FOURIER_STATIONS);
    for (int i = 0; i < FOURIER_STATIONS; ++i)
        out.append(QPointF(X[i], Y[i]));
    return out;
}

QPolygonF resampleAirfoil(const QPolygonF &P, int count)
{
    if (P.size() < FOURIER_MIN_POINTS || count < 1)
        return P;
    count = std::min(count, FOURIER_STATIONS);
    const QPolygonF Q = P.size() > count + 1 ? Resample_Airfoil(count, P) : P;
    if (Q.size() < FOURIER_MIN_POINTS)
        return P;
    std::vector<double> x, y;
    Coordinates(Q, x, y);
    const int n = Q.size() / 2;
    std::vector<double> X(FOURIER_STATIONS), Yf(FOURIER_STATIONS), Yc(FOURIER_STATIONS);
    Fourier_Smooth_Foil(n, x.data(), X.data());
    Fourier_Smooth_Foil(n, y.data(), Yf.data());
    Fourier_Even_Foil(n, y.data(), Yc.data());
    QPolygonF out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.append(QPointF(X[i], Yf[i] - Yc[i]));
    return out;
}

QPolygonF Symmetric_Airfoil(const QPolygonF &P)
{
    return Fourier_Resample_Polygon(resampleAirfoil(P, FOURIER_STATIONS));
}
