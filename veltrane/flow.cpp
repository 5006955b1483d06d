#include "veltrane/flow.h"

#include "veltrane/conmap.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace veltrane {

namespace {

const double kTwoPi = 2.0 * M_PI;

// Grid index from which the surface speed is taken as 0 (the last three steps
// before the trailing edge on the second surface).
int First_Silent_Index(int n)
{
    return 2 * n - 1 - 3;
}

Complex Unrotate(const AnalysisData &data, const Complex &z)
{
    return Complex_Mul(Complex_Polar(1.0, -data.chord_rotation), z);
}

// Surface velocity ratio at grid index i, 0 near the trailing edge.
double Grid_Velocity(const AnalysisData &data, int i, double alpha)
{
    if (i >= First_Silent_Index(kSeriesTerms))
        return 0.0;
    return Velocity_Ratio(data, kSeriesTerms, 1.0, kTwoPi * i / (kGridSize - 1), alpha);
}

// Ordinates f_i = cos(phi) (1 - v^2) weight_i (ds / h) along (xr, yr).
double Pressure_Integral(const AnalysisData &data, double alpha, double xRef, bool moment)
{
    const double h = kTwoPi / (kGridSize - 1);
    const double vinf = Far_Field_Velocity(data);
    double f[kGridSize];
    f[0] = 0.0;
    for (int i = 1; i < kGridSize; ++i) {
        const double dx = data.xr[i] - data.xr[i - 1];
        const double dy = data.yr[i] - data.yr[i - 1];
        const double phi = std::atan2(dy, dx);
        const double ds = std::pow(dx * dx + dy * dy, 0.5);
        const double v = Grid_Velocity(data, i, alpha) / vinf;
        const double arm = moment ? data.xr[i] - xRef : 1.0;
        f[i] = std::cos(phi) * (1.0 - v * v) * arm * (ds / h);
    }
    return Simpson_Integral(kGridSize - 1, h, f);
}

} // namespace

QPointF Map_Point(const AnalysisData &data, int n, double r, double t, double x0, double y0, double s,
                  const double *A, const double *B)
{
    const Complex zeta = Complex_Polar(r, t);
    const Complex u = Complex_Inverse(zeta.re, zeta.im);
    Complex w = zeta;
    Complex uk = u; // r^-k e^(-ikt)
    for (int k = 1; k < n; ++k) {
        w = Complex_Add(w, Complex_Mul(Complex_Make(A[k], B[k]), uk));
        uk = Complex_Mul(uk, u);
    }
    const Complex z = Complex_Make(x0 + s * w.re, y0 + s * w.im);
    const Complex back = Unrotate(data, Complex_Make(z.re - 1.0, z.im));
    return QPointF(1.0 + back.re, back.im);
}

QPointF Map_Point_XY(const AnalysisData &data, int n, double X, double Y, double x0, double y0, double s,
                     const double *A, const double *B)
{
    const double r = std::pow(X * X + Y * Y, 0.5);
    const double t = std::atan2(Y, X);
    return Map_Point(data, n, r, t, x0, y0, s, A, B);
}

QPolygonF Mapped_Circle(const AnalysisData &data, int n, double r, double x0, double y0, double s,
                        const double *A, const double *B)
{
    QPolygonF out(kGridSize);
    for (int i = 0; i < kGridSize; ++i)
        out[i] = Map_Point(data, n, r, kTwoPi * i / (kGridSize - 1), x0, y0, s, A, B);
    return out;
}

QPolygonF Rotate_Contour(const QPolygonF &points, double angle)
{
    QPolygonF out(points.size());
    for (int i = 0; i < points.size(); ++i)
        out[i] = Rotate_Point(angle, 1.0, 0.0, points[i].x(), points[i].y());
    return out;
}

Complex Map_Derivative(const AnalysisData &data, int n, double r, double t, double s, const double *A,
                       const double *B)
{
    const Complex zeta = Complex_Polar(r, t);
    const Complex u = Complex_Inverse(zeta.re, zeta.im);
    Complex uk = Complex_Mul(u, u); // zeta^-(k+1)
    Complex sum = Complex_Make(1.0, 0.0);
    for (int k = 1; k < n; ++k) {
        const Complex term = Complex_Mul(Complex_Make(k * A[k], k * B[k]), uk);
        sum = Complex_Sub(sum, term);
        uk = Complex_Mul(uk, u);
    }
    return Unrotate(data, Complex_Make(s * sum.re, s * sum.im));
}

double Map_Derivative_Abs(const AnalysisData &data, int n, double r, double t)
{
    const Complex d = Map_Derivative(data, n, r, t, data.map_scale, data.coef_a, data.coef_b);
    return std::pow(d.re * d.re + d.im * d.im, 0.5);
}

double Velocity_Ratio(const AnalysisData &data, int n, double r, double t, double alpha)
{
    const Complex zeta = Complex_Polar(r, t);
    const Complex u = Complex_Inverse(zeta.re, zeta.im);
    const Complex first = Complex_Add(Complex_Polar(1.0, -alpha), Complex_Mul(Complex_Polar(1.0, alpha), u));
    const Complex w = Complex_Mul(Complex_Mul(first, u), Complex_Make(zeta.re - 1.0, zeta.im));
    return Complex_Abs(w.re, w.im) / Map_Derivative_Abs(data, n, r, t);
}

double Surface_Velocity_Ratio(const AnalysisData &data, int n, double r, double t, double alpha)
{
    // The limit is a grid angle: a tolerance keeps rounding from letting the
    // grid point itself through.
    const double limit = (1.0 - 3.0 / (2.0 * n - 1.0)) * kTwoPi;
    if (t >= limit - 1e-12)
        return 0.0;
    return Velocity_Ratio(data, n, r, t, alpha);
}

double Far_Field_Velocity(const AnalysisData &data)
{
    return Velocity_Ratio(data, kSeriesTerms, 1e8, M_PI / 2.0, 0.0);
}

double Cp_From_Velocity(double v, double vinf)
{
    const double q = v / vinf;
    return 1.0 - q * q;
}

void Cp_Distribution(const AnalysisData &data, double alpha, double *xUpper, double *xLower,
                     double *cpUpper, double *cpLower)
{
    std::fill(xUpper, xUpper + kGridSize, 0.0);
    std::fill(xLower, xLower + kGridSize, 0.0);
    std::fill(cpUpper, cpUpper + kGridSize, 0.0);
    std::fill(cpLower, cpLower + kGridSize, 0.0);
    const double vinf = Far_Field_Velocity(data);
    const int mid = kSeriesTerms;
    for (int i = 0; i < kGridSize; ++i) {
        const double t = kTwoPi * i / (kGridSize - 1);
        const double x = Map_X(kSeriesTerms, 1.0, t, data.map_scale, data.map_x0, data.coef_a, data.coef_b);
        const double cp = Cp_From_Velocity(Grid_Velocity(data, i, alpha), vinf);
        if (i <= mid) {
            xUpper[i] = x;
            cpUpper[i] = cp;
        }
        if (i >= mid) {
            xLower[i] = x;
            cpLower[i] = cp;
        }
    }
}

void Cp_Over_Angle(const AnalysisData &data, double alpha, double *angles, double *cp)
{
    const double vinf = Far_Field_Velocity(data);
    for (int i = 0; i < kGridSize; ++i) {
        angles[i] = kTwoPi * i / (kGridSize - 1);
        cp[i] = Cp_From_Velocity(Grid_Velocity(data, i, alpha), vinf);
    }
}

double Lift_Coefficient(const AnalysisData &data, double alphaDeg)
{
    return Pressure_Integral(data, alphaDeg * M_PI / 180.0, 0.0, false);
}

double Moment_Coefficient(const AnalysisData &data, double alpha, double xRef)
{
    return -Pressure_Integral(data, alpha, xRef, true);
}

double Zero_Lift_Angle(const QPolygonF &points)
{
    const int N = points.size();
    const int n = N / 2;
    if (n <= 1 || (N & (N - 1)) != 0)
        return 0.0;
    for (const QPointF &p : points)
        if (!std::isfinite(p.y()))
            return 0.0;
    // The contour's samples lie at 2 pi j / (N - 1), the last one closing the
    // contour on the first. The cosine coefficients of y are taken over the
    // N - 1 distinct samples with those very angles, so a symmetric section
    // has exactly no mean-line camber and a zero-lift angle of 0.
    const bool closed = points.first() == points.last();
    const int M = closed ? N - 1 : N;
    std::vector<double> cosTable(static_cast<size_t>(M));
    for (int j = 0; j < M; ++j)
        cosTable[size_t(j)] = std::cos(2.0 * M_PI * j / M);
    double sum = 0.0;
    for (int k = 1; k < n; ++k) {
        double ak = 0.0;
        for (int j = 0; j < M; ++j)
            ak += points[j].y() * cosTable[size_t((long(j) * k) % M)];
        sum += k * (2.0 * ak / M);
    }
    return 2.0 * sum;
}

double Circulation_Value(const AnalysisData &data)
{
    return -2.0 * std::sin(data.incidence_deg * M_PI / 180.0 - data.zero_lift_angle);
}

} // namespace veltrane
