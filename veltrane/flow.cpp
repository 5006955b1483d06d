#include "veltrane/flow.h"

#include "veltrane/conmap.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

namespace veltrane {

namespace {

const double kTwoPi = 2.0 * M_PI;

// The surface speed is taken as 0 over the last three grid steps before the
// trailing edge, on both surfaces alike: the series cannot follow the flow
// into the trailing-edge corner, and a one-sided cut would give a symmetric
// section lift at zero incidence.
constexpr int kSilentSteps = 3;

bool Silent_Index(int i)
{
    return i <= kSilentSteps || i >= kGridSize - 1 - kSilentSteps;
}

Complex Unrotate(const AnalysisData &data, const Complex &z)
{
    return Complex_Mul(Complex_Polar(1.0, -data.chord_rotation), z);
}

// |dz/dzeta| on the unit circle at the kGridSize grid angles. There
// dz/dzeta = s (1 - sum_k k (A_k + i B_k) e^(-i (k+1) t)): two trigonometric
// series in t, summed for the whole grid at once.
void Grid_Map_Derivative_Abs(const AnalysisData &data, double *out)
{
    // The derivative depends on the map only, not on the incidence: the last
    // map's values are kept (compared bit for bit) for the next call.
    struct Kept
    {
        bool valid = false;
        double scale = 0.0;
        double a[kSeriesTerms], b[kSeriesTerms];
        double dz[kGridSize];
    };
    thread_local Kept kept;
    if (kept.valid && std::memcmp(&kept.scale, &data.map_scale, sizeof(double)) == 0
        && std::memcmp(kept.a, data.coef_a, sizeof(kept.a)) == 0
        && std::memcmp(kept.b, data.coef_b, sizeof(kept.b)) == 0) {
        std::copy(kept.dz, kept.dz + kGridSize, out);
        return;
    }
    const int terms = kSeriesTerms + 1; // harmonics up to k + 1 = 128
    double ca[kSeriesTerms + 1] = {}, cb[kSeriesTerms + 1] = {}, re[kGridSize], im[kGridSize];
    // Real part: 1 - sum k (A_k cos (k+1)t + B_k sin (k+1)t).
    ca[0] = 2.0;
    for (int k = 1; k < kSeriesTerms; ++k) {
        ca[k + 1] = -k * data.coef_a[k];
        cb[k + 1] = -k * data.coef_b[k];
    }
    Fourier_Series_Grid(kGridSize, terms, ca, cb, re);
    // Imaginary part: -sum k (B_k cos (k+1)t - A_k sin (k+1)t).
    ca[0] = 0.0;
    for (int k = 1; k < kSeriesTerms; ++k) {
        ca[k + 1] = -k * data.coef_b[k];
        cb[k + 1] = k * data.coef_a[k];
    }
    Fourier_Series_Grid(kGridSize, terms, ca, cb, im);
    const double s = std::fabs(data.map_scale);
    for (int i = 0; i < kGridSize; ++i)
        out[i] = s * std::sqrt(re[i] * re[i] + im[i] * im[i]);
    kept.scale = data.map_scale;
    std::copy(data.coef_a, data.coef_a + kSeriesTerms, kept.a);
    std::copy(data.coef_b, data.coef_b + kSeriesTerms, kept.b);
    std::copy(out, out + kGridSize, kept.dz);
    kept.valid = true;
}

// Map_X on the unit circle at the grid angles (de-rotated frame).
void Grid_Map_X(const AnalysisData &data, double *x)
{
    double ca[kSeriesTerms] = {}, cb[kSeriesTerms] = {};
    ca[1] = 1.0 + data.coef_a[1];
    cb[1] = data.coef_b[1];
    for (int k = 2; k < kSeriesTerms; ++k) {
        ca[k] = data.coef_a[k];
        cb[k] = data.coef_b[k];
    }
    Fourier_Series_Grid(kGridSize, kSeriesTerms, ca, cb, x);
    for (int i = 0; i < kGridSize; ++i)
        x[i] = data.map_x0 + data.map_scale * x[i];
}

// Surface velocity ratios at the grid angles, 0 near the trailing edge: the
// circle flow's speed over Grid_Map_Derivative_Abs (as Velocity_Ratio).
void Grid_Velocities(const AnalysisData &data, double alpha, double *v)
{
    double dz[kGridSize];
    Grid_Map_Derivative_Abs(data, dz);
    for (int i = 0; i < kGridSize; ++i) {
        if (Silent_Index(i) || !(dz[i] > 0.0)) {
            v[i] = 0.0;
            continue;
        }
        const Complex zeta = Complex_Polar(1.0, kTwoPi * i / (kGridSize - 1));
        const Complex u = Complex_Inverse(zeta.re, zeta.im);
        const Complex first = Complex_Add(Complex_Polar(1.0, -alpha), Complex_Mul(Complex_Polar(1.0, alpha), u));
        const Complex w = Complex_Mul(Complex_Mul(first, u), Complex_Make(zeta.re - 1.0, zeta.im));
        v[i] = Complex_Abs(w.re, w.im) / dz[i];
    }
}

// The target contour (xr, yr) turned back into the file's frame, where the
// chord lies along the x axis from (0, 0) to the trailing edge (1, 0).
void Chord_Frame_Target(const AnalysisData &data, double *x, double *y)
{
    const double c = std::cos(-data.chord_rotation), s = std::sin(-data.chord_rotation);
    for (int i = 0; i < kGridSize; ++i) {
        const double dx = data.xr[i] - 1.0, dy = data.yr[i];
        x[i] = 1.0 + c * dx - s * dy;
        y[i] = s * dx + c * dy;
    }
}

// Slopes dx/dt, dy/dt of a closed grid contour by central differences (nodes
// 0 and 255 are the same trailing-edge point).
void Grid_Slopes(const double *x, const double *y, double *dxdt, double *dydt)
{
    const double h = kTwoPi / (kGridSize - 1);
    const int last = kGridSize - 1;
    for (int i = 0; i < kGridSize; ++i) {
        const int prev = i == 0 ? last - 1 : i - 1;
        const int next = i == last ? 1 : i + 1;
        dxdt[i] = (x[next] - x[prev]) / (2.0 * h);
        dydt[i] = (y[next] - y[prev]) / (2.0 * h);
    }
}

// The integrand is periodic in t: the sum over one period (the trapezoid
// rule) converges faster than any fixed-order rule, and treats both surfaces
// alike. (Simpson's weights over the odd count of 255 steps do not, and gave
// a symmetric section lift at zero incidence.)
double Period_Sum(const double *f)
{
    double sum = 0.0;
    for (int i = 0; i < kGridSize - 1; ++i)
        sum += f[i];
    return sum * kTwoPi / (kGridSize - 1);
}

} // namespace

void Grid_Cp(const AnalysisData &data, double alpha, double *cp)
{
    const double vinf = Far_Field_Velocity(data);
    double v[kGridSize];
    Grid_Velocities(data, alpha, v);
    for (int i = 0; i < kGridSize; ++i)
        cp[i] = Cp_From_Velocity(v[i], vinf);
}

PressureMoments Pressure_Moments(const AnalysisData &data, const double *cp, double lo, double hi)
{
    double x[kGridSize], y[kGridSize], dxdt[kGridSize], dydt[kGridSize];
    Chord_Frame_Target(data, x, y);
    Grid_Slopes(x, y, dxdt, dydt);
    double fn[kGridSize], fm[kGridSize];
    for (int i = 0; i < kGridSize; ++i) {
        const bool inside = x[i] >= lo && x[i] <= hi;
        fn[i] = inside ? cp[i] * dxdt[i] : 0.0;
        fm[i] = inside ? cp[i] * (x[i] * dxdt[i] + y[i] * dydt[i]) : 0.0;
    }
    PressureMoments m;
    m.normal = Period_Sum(fn);
    m.moment = Period_Sum(fm);
    return m;
}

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
    const double dz = Map_Derivative_Abs(data, n, r, t);
    if (!(dz > 0.0))
        return 0.0; // no map yet (scale 0), or a critical point of the map
    return Complex_Abs(w.re, w.im) / dz;
}

double Surface_Velocity_Ratio(const AnalysisData &data, int n, double r, double t, double alpha)
{
    // The limits are grid angles: a tolerance keeps rounding from letting the
    // grid points themselves through.
    const double step = kTwoPi / (2.0 * n - 1.0);
    if (t >= kTwoPi - kSilentSteps * step - 1e-12 || t <= kSilentSteps * step + 1e-12)
        return 0.0;
    return Velocity_Ratio(data, n, r, t, alpha);
}

double Far_Field_Velocity(const AnalysisData &data)
{
    return Velocity_Ratio(data, kSeriesTerms, 1e8, M_PI / 2.0, 0.0);
}

double Cp_From_Velocity(double v, double vinf)
{
    if (!(vinf > 0.0) || !std::isfinite(vinf))
        return 0.0; // no map yet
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
    double cp[kGridSize], x[kGridSize];
    Grid_Cp(data, alpha, cp);
    Grid_Map_X(data, x);
    const int mid = kSeriesTerms;
    for (int i = 0; i < kGridSize; ++i) {
        if (i <= mid) {
            xUpper[i] = x[i];
            cpUpper[i] = cp[i];
        }
        if (i >= mid) {
            xLower[i] = x[i];
            cpLower[i] = cp[i];
        }
    }
}

void Cp_Over_Angle(const AnalysisData &data, double alpha, double *angles, double *cp)
{
    for (int i = 0; i < kGridSize; ++i)
        angles[i] = kTwoPi * i / (kGridSize - 1);
    Grid_Cp(data, alpha, cp);
}

double Lift_Coefficient(const AnalysisData &data, double alphaDeg)
{
    // Kutta-Joukowski: lift = density x speed x circulation, and the
    // circulation of the circle flow with the rear stagnation point at zeta = 1
    // is 4 pi s sin(alpha) for the far-field scale s of the map (chord 1).
    const double s = data.map_scale;
    if (!(s > 0.0) || !std::isfinite(s))
        return 0.0;
    return 8.0 * M_PI * s * std::sin(alphaDeg * M_PI / 180.0);
}

double Moment_Coefficient(const AnalysisData &data, double alpha, double xRef)
{
    // Blasius: the moment about z_ref is Re(-1/2 closed integral of
    // (z - z_ref) (dW/dz)^2 dz) (density and speed 1), i.e. pi Im of the
    // residue at infinity of (z - z_ref) (dW/dzeta)^2 / (dz/dzeta). With
    // z = c0 + s zeta + d1 / zeta + ..., E = e^(-i alpha) and circulation G:
    //   (dW/dzeta)^2 = s^2 E^2 + (i s E G / pi) / zeta + (real) / zeta^2 + ...,
    //   (z - z_ref) / (dz/dzeta) = zeta + (c0 - z_ref) / s + (2 d1 / s) / zeta + ...,
    // so the residue's imaginary part is that of
    //   (c0 - z_ref) / s x i s E G / pi + 2 d1 / s x s^2 E^2.
    // Nose-up positive and per half chord squared: Cm = -2 pi Im(...).
    using cplx = std::complex<double>;
    const double s = data.map_scale;
    if (!(s > 0.0) || !std::isfinite(s))
        return 0.0;
    const cplx E = std::polar(1.0, -alpha);
    const double circulation = 4.0 * M_PI * s * std::sin(alpha);
    const cplx ref = 1.0 + std::polar(1.0, data.chord_rotation) * (xRef - 1.0);
    const cplx p = (cplx(data.map_x0, data.map_y0) - ref) / s;
    const cplx d1 = s * cplx(data.coef_a[1], data.coef_b[1]);
    const cplx residue = p * cplx(0.0, 1.0) * s * E * circulation / M_PI + 2.0 * d1 * s * E * E;
    return -2.0 * M_PI * residue.imag();
}

double Circulation_Value(const AnalysisData &data)
{
    return -2.0 * std::sin(data.incidence_deg * M_PI / 180.0 - data.zero_lift_angle);
}

} // namespace veltrane
