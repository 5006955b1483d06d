/*
 * Smooths closed contours with a truncated Fourier series, taking x and y as periodic functions of
 * the station and evaluating them at FOURIER_STATIONS equal angles. The array functions do a
 * single fit, sum or evaluation, while the polygon functions go through Smooth, which forms the
 * same sums from cosine and sine tables kept between calls. Symmetric_Airfoil chains two passes:
 * the first removes the cosine part of y, the second smooths the outcome again. The tables are
 * static and rebuilt without a lock, so the polygon functions must not run in two threads at once.
 */
#include "airfoils/fourier.h"

#include "airfoils/airfoilops.h"
#include "geometry/core/constants.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Clears entries 0..n-1 only, but the coefficient step also writes a[n]: a needs room for n + 1
// values, b for n, and source, t and y for 2n.
void Fourier_Prepare(int n, double *a, double *b, double *t, double *y, const double *source)
{
    if (n < 1)
        return;
    for (int k = 0; k < n; ++k) {
        a[k] = 0.0;
        b[k] = 0.0;
    }
    for (int j = 0; j < 2 * n; ++j) {
        // The samples cover one full turn without repeating its end: n = 4 gives steps of 45
        // degrees from 0 to 315.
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
    // Dividing by n, half the sample count, makes a[0] twice the mean, which is why the evaluation
    // halves it. For y = 3 throughout and n = 4 the sum is 24, a[0] is 6 and the constant term 3.
    for (int k = 0; k <= n; ++k)
        a[k] = Fourier_Cos_Sum(n, t, y, k) / n;
    // k = 0 and k = n are left out because the sine is zero there at every sample angle.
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
    // The derivative of the series term by term; the constant and the closing term do not vary
    // with the angle and drop out. The result is divided by n, so compare only slopes taken with
    // the same n.
    for (int k = 1; k <= n - 2; ++k)
        sum += k * b[k] * std::cos(k * u) - k * a[k] * std::sin(k * u);
    return sum / n;
}

namespace {

// The smoothing passes of one morph share their angles: every pass of n samples fits
// at the same angles k t_j and evaluates at the same station angles k u_m. The cosines
// and sines are taken once, exactly as Fourier_Cos_Sum, Fourier_Sin_Sum and
// Fourier_Value_At_Angle take them, and kept, so the sums come out bit for bit the same.
struct FitTable {
    int n = 0;
    std::vector<double> c, s;   // [k * 2n + j]: cos and sin of k t_j, k = 0..n
};

const FitTable &Fit_Angles(int n)
{
    static FitTable table;
    // One n is held at a time. A call with another n rebuilds the table in place, so a reference
    // obtained earlier then shows the new contents.
    if (table.n != n) {
        const int samples = 2 * n;
        std::vector<double> t(samples);
        for (int j = 0; j < samples; ++j)
            t[j] = j * PI / n;
        // Each table has 2n(n + 1) entries, 501000 for n = 500; the cast forms the product in
        // size_t rather than int.
        table.c.assign(size_t(n + 1) * samples, 0.0);
        table.s.assign(size_t(n + 1) * samples, 0.0);
        for (int k = 0; k <= n; ++k)
            for (int j = 0; j < samples; ++j) {
                table.c[size_t(k) * samples + j] = std::cos(k * t[j]);
                table.s[size_t(k) * samples + j] = std::sin(k * t[j]);
            }
        table.n = n;
    }
    return table;
}

// [m * (terms + 1) + k]: cos and sin of k u_m at the FOURIER_STATIONS stations, k = 0..terms.
struct StationTable {
    int terms = -1;
    std::vector<double> c, s;
};

const StationTable &Station_Angles(int terms)
{
    static StationTable table;
    // The table only grows, and a request for fewer terms gets the wider one. Callers must step
    // through its rows by table.terms + 1, not by their own count.
    if (table.terms < terms) {
        const int w = terms + 1;
        table.c.assign(size_t(FOURIER_STATIONS) * w, 0.0);
        table.s.assign(size_t(FOURIER_STATIONS) * w, 0.0);
        for (int m = 0; m < FOURIER_STATIONS; ++m) {
            const double u = m * 2.0 * PI / FOURIER_STATIONS;
            for (int k = 0; k <= terms; ++k) {
                table.c[size_t(m) * w + k] = std::cos(k * u);
                table.s[size_t(m) * w + k] = std::sin(k * u);
            }
        }
        table.terms = terms;
    }
    return table;
}

// source must hold 2n values and out FOURIER_STATIONS. cosineOnly leaves the sine terms out of the
// evaluation.
void Smooth(int n, const double *source, double *out, bool cosineOnly)
{
    if (n < 1) {
        std::fill(out, out + FOURIER_STATIONS, 0.0);
        return;
    }
    std::vector<double> a(n + 1, 0.0), b(n + 1, 0.0);
    // Fourier_Fit.
    const int samples = 2 * n;
    const FitTable &fit = Fit_Angles(n);
    for (int k = 0; k <= n; ++k) {
        const double *c = fit.c.data() + size_t(k) * samples;
        double sum = 0.0;
        for (int j = 0; j < samples; ++j)
            sum += c[j] * source[j];
        a[k] = sum / n;
    }
    for (int k = 1; k <= n - 1; ++k) {
        const double *sn = fit.s.data() + size_t(k) * samples;
        double sum = 0.0;
        for (int j = 0; j < samples; ++j)
            sum += sn[j] * source[j];
        b[k] = sum / n;
    }
    // Without sines the result is even in the angle: stations m and FOURIER_STATIONS - m get the
    // same value.
    if (cosineOnly)
        std::fill(b.begin(), b.begin() + n, 0.0);
    // Fourier_Value_At at every station.
    const double closing = a[n - 1] * std::cos(n * 2.0 * PI / FOURIER_STATIONS);
    // For n = 1 the count would be negative; 0 still gives a valid table, and the loop over k then
    // adds nothing.
    const int terms = std::max(n - 2, 0);
    const StationTable &at = Station_Angles(terms);
    // After a call with 498 terms, one with 98 still finds rows of 499 entries.
    const int w = at.terms + 1;
    for (int m = 0; m < FOURIER_STATIONS; ++m) {
        const double *c = at.c.data() + size_t(m) * w;
        const double *sn = at.s.data() + size_t(m) * w;
        double sum = 0.0;
        for (int k = 1; k <= n - 2; ++k)
            sum += a[k] * c[k] + b[k] * sn[k];
        out[m] = sum + 0.5 * (a[0] + closing);
    }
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
    // Reducing long contours first limits n, and with it the size of the tables. One point above
    // FOURIER_STATIONS is allowed through.
    const QPolygonF Q = P.size() > FOURIER_STATIONS + 1 ? Resample_Airfoil(FOURIER_STATIONS, P) : P;
    if (Q.size() < FOURIER_MIN_POINTS)
        return P;
    std::vector<double> x, y;
    Coordinates(Q, x, y);
    // Smooth reads 2n samples, so an odd count leaves out the last point: 1001 points give n = 500
    // and samples 0..999. In a contour that ends on its first point this drops the repeat.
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
    // The station buffers hold FOURIER_STATIONS values, and the copying loop below reads count of
    // them.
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
    // Subtracting the cosine part from the full series leaves the sines of y, which are odd in the
    // angle. Up to rounding, y is 0 at station 0 and has opposite signs at stations m and
    // FOURIER_STATIONS - m; x keeps both parts.
    Fourier_Even_Foil(n, y.data(), Yc.data());
    QPolygonF out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.append(QPointF(X[i], Yf[i] - Yc[i]));
    return out;
}

QPolygonF Symmetric_Airfoil(const QPolygonF &P)
{
    // Asking for all stations makes the first pass return a full turn, which the second needs
    // because it treats its input as periodic. A polygon with fewer than FOURIER_MIN_POINTS points
    // passes through both unchanged.
    return Fourier_Resample_Polygon(resampleAirfoil(P, FOURIER_STATIONS));
}
