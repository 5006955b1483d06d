#include "veltrane/conmap.h"

#include "veltrane/contourspline.h"
#include "veltrane/numerics.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_fft_complex.h>
#include <gsl/gsl_interp.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace veltrane {

namespace {

using cplx = std::complex<double>;

const double kTwoPi = 2.0 * M_PI;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Sample points per piece of the contour spline when the near-circle is first
// traced: enough for the unwinding of the transformation's angle near the nose.
constexpr int kTracePerPiece = 4;

cplx Z(const QPointF &p)
{
    return cplx(p.x(), p.y());
}

QPointF P(const cplx &z)
{
    return QPointF(z.real(), z.imag());
}

// In-place discrete Fourier transform of a power-of-two count of values:
// forward X_k = sum_j x_j e^(-2 pi i jk / M), inverse with the factor 1 / M.
bool Fft(std::vector<cplx> &v, bool inverse)
{
    static_assert(sizeof(cplx) == 2 * sizeof(double), "complex layout");
    double *data = reinterpret_cast<double *>(v.data());
    const int status = inverse ? gsl_fft_complex_radix2_inverse(data, 1, v.size())
                               : gsl_fft_complex_radix2_forward(data, 1, v.size());
    return status == GSL_SUCCESS;
}

// The conjugate of the periodic samples f: the imaginary part of the function
// regular outside the circle whose real part is f. In Fourier terms
// cos kt -> -sin kt, sin kt -> cos kt, a multiplication of e^(ikt) by
// i sign(k); the constant term drops. buffer is work space.
bool Conjugate(std::vector<double> &f, std::vector<cplx> &buffer)
{
    const size_t M = f.size();
    buffer.resize(M);
    for (size_t j = 0; j < M; ++j)
        buffer[j] = f[j];
    if (!Fft(buffer, false))
        return false;
    buffer[0] = 0.0;
    for (size_t k = 1; k < M; ++k)
        buffer[k] *= k < M / 2 ? cplx(0.0, 1.0) : cplx(0.0, -1.0);
    if (!Fft(buffer, true))
        return false;
    for (size_t j = 0; j < M; ++j)
        f[j] = buffer[j].real();
    return true;
}

// A periodic cubic spline whose GSL objects are kept for the next data of
// the same size.
class PeriodicSpline
{
public:
    PeriodicSpline() = default;
    ~PeriodicSpline()
    {
        gsl_interp_accel_free(acc);
        gsl_interp_free(interp);
    }
    PeriodicSpline(const PeriodicSpline &) = delete;
    PeriodicSpline &operator=(const PeriodicSpline &) = delete;

    // Knots t (rising, the last one period after the first) and values v
    // (the last equal to the first); the spline keeps pointers to both.
    bool Set(const std::vector<double> &t, const std::vector<double> &v)
    {
        const size_t n = t.size();
        ok = false;
        if (n < 5 || v.size() != n)
            return false;
        if (!interp || interp->size != n) {
            gsl_interp_free(interp);
            interp = gsl_interp_alloc(gsl_interp_cspline_periodic, n);
        }
        if (!acc)
            acc = gsl_interp_accel_alloc();
        else
            gsl_interp_accel_reset(acc);
        knots = t.data();
        values = v.data();
        ok = interp && acc && gsl_interp_init(interp, knots, values, n) == GSL_SUCCESS;
        return ok;
    }
    bool valid() const { return ok; }
    double value(double t) const { return gsl_interp_eval(interp, knots, values, t, acc); }
    double slope(double t) const { return gsl_interp_eval_deriv(interp, knots, values, t, acc); }

private:
    gsl_interp *interp = nullptr;
    gsl_interp_accel *acc = nullptr;
    const double *knots = nullptr;
    const double *values = nullptr;
    bool ok = false;
};

// The near-circle as periodic cubic splines over its arc length.
class NearCircle
{
public:
    bool Set(const MapFit &fit)
    {
        arc = fit.knot_arc;
        xs = fit.knot_x;
        ys = fit.knot_y;
        length = fit.length;
        ok = arc.size() >= 5 && length > 0.0 && sx.Set(arc, xs) && sy.Set(arc, ys);
        return ok;
    }
    bool valid() const { return ok; }
    cplx point(double sigma) const
    {
        sigma = Wrap(sigma);
        return cplx(sx.value(sigma), sy.value(sigma));
    }
    cplx tangent(double sigma) const
    {
        sigma = Wrap(sigma);
        return cplx(sx.slope(sigma), sy.slope(sigma));
    }

private:
    double Wrap(double sigma) const
    {
        sigma -= length * std::floor(sigma / length);
        return std::clamp(sigma, arc.front(), arc.back());
    }

    std::vector<double> arc, xs, ys;
    double length = 0.0;
    PeriodicSpline sx, sy;
    bool ok = false;
};

// The Kármán–Trefftz transformation from the near-circle to the section:
// u = (w - 1) / (w + 1), q = u^n, z = (z_T - z_N q) / (1 - q).
cplx Section_Of(const MapFit &fit, const cplx &w)
{
    const cplx zT(fit.te_x, fit.te_y), zN(fit.nose_x, fit.nose_y);
    const cplx u = (w - 1.0) / (w + 1.0);
    if (std::abs(u) == 0.0)
        return zT;
    const cplx q = std::exp(fit.te_exponent * std::log(u));
    return (zT - zN * q) / (1.0 - q);
}

// Its inverse at the contour points z(s), s inside the contour (not at the
// trailing edge): w = (1 + u) / (1 - u), u = ((z - z_T) / (z - z_N))^(1/n). The
// angle of the ratio is followed continuously along the points and taken as 0
// (not 2 pi) at the point nearest the leading edge, where the ratio is real
// and positive: far from the section, where the ratio tends to 1, u tends to 1
// and w to infinity. Empty when a point is no proper image.
std::vector<cplx> Near_Circle_Of(const ContourSpline &spline, const std::vector<double> &s, const MapFit &fit,
                                 double sLE)
{
    const cplx zT(fit.te_x, fit.te_y), zN(fit.nose_x, fit.nose_y);
    const size_t n = s.size();
    std::vector<cplx> ratio(n);
    std::vector<double> angle(n);
    size_t nearest = 0;
    for (size_t k = 0; k < n; ++k) {
        const cplx z = Z(spline.point(s[k]));
        ratio[k] = (z - zT) / (z - zN);
        if (!(std::abs(ratio[k]) > 0.0) || !std::isfinite(std::abs(ratio[k])))
            return {};
        angle[k] = k == 0 ? std::arg(ratio[k]) : angle[k - 1] + std::arg(ratio[k] / ratio[k - 1]);
        if (std::fabs(s[k] - sLE) < std::fabs(s[nearest] - sLE))
            nearest = k;
    }
    const double shift = kTwoPi * std::round(angle[nearest] / kTwoPi);
    std::vector<cplx> w(n);
    for (size_t k = 0; k < n; ++k) {
        const cplx u = std::exp(cplx(std::log(std::abs(ratio[k])), angle[k] - shift) / fit.te_exponent);
        if (std::abs(1.0 - u) < 1e-12)
            return {};
        w[k] = (1.0 + u) / (1.0 - u);
    }
    return w;
}

// True when p lies inside the closed polygon (crossing number).
bool Inside(const QPolygonF &polygon, const QPointF &p)
{
    bool in = false;
    for (int i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const QPointF a = polygon[i], b = polygon[j];
        if ((a.y() > p.y()) != (b.y() > p.y())
            && p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
            in = !in;
    }
    return in;
}

// g = log(w - c) - i t at the circle angles t_j = 2 pi j / M of the
// correspondence, the angle of w - c followed continuously from the trailing
// edge. The map of the circle onto the near-circle is w = c + zeta e^g(zeta);
// g is regular outside the circle exactly when the correspondence is right.
void Log_Map(const NearCircle &nc, const MapFit &fit, std::vector<cplx> &e, std::vector<cplx> &g)
{
    const size_t M = fit.arc.size();
    const cplx c(fit.centre_x, fit.centre_y);
    e.resize(M);
    g.resize(M);
    double angle = 0.0;
    for (size_t j = 0; j < M; ++j) {
        e[j] = nc.point(fit.arc[j]) - c;
        angle = j == 0 ? std::arg(e[j]) : angle + std::arg(e[j] / e[j - 1]);
        g[j] = cplx(std::log(std::abs(e[j])), angle - kTwoPi * double(j) / double(M));
    }
}

// What the passes of a run share: the near-circle's splines and the work
// arrays. One per thread is kept from one analysis to the next: the arrays
// come to a few hundred kilobytes, and handing them back to the system after
// every analysis costs more than a run on a busy machine.
struct Workspace
{
    bool Set(const MapFit &fit)
    {
        M = fit.arc.size();
        if (M < size_t(2 * kSeriesTerms) || (M & (M - 1)) != 0 || !nc.Set(fit))
            return false;
        angles.resize(M + 1);
        offsets.resize(M + 1);
        for (size_t j = 0; j <= M; ++j)
            angles[j] = kTwoPi * double(j) / double(M);
        return true;
    }

    NearCircle nc;
    size_t M = 0;
    std::vector<cplx> e, g, buffer, z, C, series;
    std::vector<double> beta, modulus, kBeta, vRe, vIm, step, arc, angles, offsets;
    PeriodicSpline correspondence; // arc - length t / 2 pi over the circle angle t
};

// This thread's work space, set up for fit (nullptr when the fit is unusable).
Workspace *Workspace_For(const MapFit &fit)
{
    thread_local Workspace w;
    return w.Set(fit) ? &w : nullptr;
}

// The circle angles of the contour nodes: their spline parameter along the
// contour, through the near-circle knots to the near-circle arc, and back
// through the correspondence to the circle angle. Needs the correspondence
// only, not the map.
void Node_Angles(AnalysisData &data, const Workspace &w)
{
    const MapFit &fit = data.fit;
    const size_t M = w.M;
    const int nodes = std::min<int>(kGridSize, int(fit.contour.size()));
    const std::vector<double> &ks = fit.knot_contour;
    double run = 0.0;
    for (int i = 0; i < nodes; ++i) {
        if (i > 0)
            run += ContourSpline::Step(fit.contour[i - 1], fit.contour[i]);
        double angle = kTwoPi;
        if (i == 0) {
            angle = 0.0;
        } else if (i < nodes - 1) {
            size_t k = size_t(std::upper_bound(ks.begin(), ks.end(), run) - ks.begin());
            k = std::clamp<size_t>(k, 1, ks.size() - 1) - 1;
            const double f = std::clamp((run - ks[k]) / (ks[k + 1] - ks[k]), 0.0, 1.0);
            const double sigma = fit.knot_arc[k] + f * (fit.knot_arc[k + 1] - fit.knot_arc[k]);
            size_t j = size_t(std::upper_bound(fit.arc.begin(), fit.arc.end(), sigma) - fit.arc.begin());
            j = std::clamp<size_t>(j, 1, M) - 1;
            const double next = j + 1 < M ? fit.arc[j + 1] : fit.length;
            const double h = std::clamp((sigma - fit.arc[j]) / (next - fit.arc[j]), 0.0, 1.0);
            angle = kTwoPi * (double(j) + h) / double(M);
        }
        data.node_angles[i] = angle;
    }
}

// The grids of the correspondence, in the frame turned by chord_rotation:
// the section points of the grid angles (xr, yr), the contour nodes (x, y)
// and their circle angles.
bool Grids(AnalysisData &data, Workspace &w)
{
    MapFit &fit = data.fit;
    const size_t M = w.M;
    for (size_t j = 0; j <= M; ++j)
        w.offsets[j] = j < M ? fit.arc[j] - fit.length * double(j) / double(M) : w.offsets[0];
    if (!w.correspondence.Set(w.angles, w.offsets))
        return false;
    const cplx turn = std::polar(1.0, data.chord_rotation);
    for (int i = 0; i < kGridSize; ++i) {
        cplx p(fit.te_x, fit.te_y);
        if (i > 0 && i < kGridSize - 1) {
            const double t = kTwoPi * i / (kGridSize - 1);
            const double sigma = w.correspondence.value(t) + fit.length * t / kTwoPi;
            p = Section_Of(fit, w.nc.point(sigma));
        }
        const cplx r = 1.0 + turn * (p - 1.0);
        data.xr[i] = r.real();
        data.yr[i] = r.imag();
    }
    data.derotated_contour = Derotate_Contour(data, fit.contour);
    for (int i = 0; i < kGridSize && i < data.derotated_contour.size(); ++i) {
        data.x[i] = data.derotated_contour[i].x();
        data.y[i] = data.derotated_contour[i].y();
    }
    Node_Angles(data, w);
    return true;
}

// Conmap_Series with the work space. Nothing in the record changes unless the
// map comes out.
bool Series(AnalysisData &data, Workspace &w)
{
    MapFit &fit = data.fit;
    const size_t M = w.M;
    if (fit.arc.size() != M)
        return false;

    // The section points of the circle angles and their Fourier series.
    w.z.resize(M);
    for (size_t j = 0; j < M; ++j)
        w.z[j] = j == 0 ? cplx(fit.te_x, fit.te_y) : Section_Of(fit, w.nc.point(fit.arc[j]));
    w.C = w.z;
    if (!Fft(w.C, false))
        return false;
    for (cplx &c : w.C)
        c /= double(M);

    // The leading coefficient: w - c behaves as e^g(infinity) zeta far out, and
    // the transformation as z = w (z_T - z_N) / (2n); g(infinity) is the mean of g.
    Log_Map(w.nc, fit, w.e, w.g);
    cplx g0 = 0.0;
    for (const cplx &v : w.g)
        g0 += v;
    g0 /= double(M);
    const cplx zT(fit.te_x, fit.te_y), zN(fit.nose_x, fit.nose_y);
    const cplx c1 = std::exp(g0) * (zT - zN) / (2.0 * fit.te_exponent);
    const double s = std::abs(c1);
    if (!(s > 0.0) || !std::isfinite(s) || !std::isfinite(std::abs(w.C[0])))
        return false;

    // The image of the unit circle under the map of kSeriesTerms terms, against
    // the section points it stands for.
    w.series.assign(M, 0.0);
    w.series[1] = c1;
    w.series[0] = w.C[0];
    for (int k = 1; k < kSeriesTerms; ++k)
        w.series[M - size_t(k)] = w.C[M - size_t(k)];
    if (!Fft(w.series, true))
        return false;
    double deviation = 0.0;
    for (size_t j = 0; j < M; ++j)
        deviation = std::max(deviation, std::abs(w.series[j] * double(M) - w.z[j]));

    // Turned by minus the zero-lift angle about (1, 0): a real leading coefficient.
    const double zeroLift = std::arg(c1);
    const double rotation = -zeroLift;
    const cplx turn = std::polar(1.0, rotation);
    const cplx z0 = 1.0 + turn * (w.C[0] - 1.0);
    data.map_scale = s;
    data.map_x0 = z0.real();
    data.map_y0 = z0.imag();
    data.coef_a[0] = data.coef_b[0] = 0.0;
    for (int k = 1; k < kSeriesTerms; ++k) {
        const cplx a = turn * w.C[M - size_t(k)] / s;
        data.coef_a[k] = a.real();
        data.coef_b[k] = a.imag();
    }
    data.chord_rotation = rotation;
    data.zero_lift_angle = zeroLift;
    fit.deviation = deviation;

    // The image of the unit circle on the theta grid (turned frame): on r = 1
    // the map is a trigonometric series in t, summed for the whole grid at once.
    double ca[kSeriesTerms], cb[kSeriesTerms];
    ca[0] = cb[0] = 0.0;
    ca[1] = 1.0 + data.coef_a[1];
    cb[1] = data.coef_b[1];
    for (int k = 2; k < kSeriesTerms; ++k) {
        ca[k] = data.coef_a[k];
        cb[k] = data.coef_b[k];
    }
    Fourier_Series_Grid(kGridSize, kSeriesTerms, ca, cb, data.xm);
    ca[1] = data.coef_b[1];
    cb[1] = 1.0 - data.coef_a[1];
    for (int k = 2; k < kSeriesTerms; ++k) {
        ca[k] = data.coef_b[k];
        cb[k] = -data.coef_a[k];
    }
    Fourier_Series_Grid(kGridSize, kSeriesTerms, ca, cb, data.ym);
    for (int i = 0; i < kGridSize; ++i) {
        data.xm[i] = data.map_x0 + s * data.xm[i];
        data.ym[i] = data.map_y0 + s * data.ym[i];
    }
    return Grids(data, w);
}

// One Newton pass (Conmap_Step) with the run's work space; with map, the map
// and the grids follow, else only the node angles.
double Pass(AnalysisData &data, double relax, Workspace &w, bool map)
{
    MapFit &fit = data.fit;
    const size_t M = w.M;
    if (fit.arc.size() != M)
        return kNaN;
    Log_Map(w.nc, fit, w.e, w.g);

    // Find the real change dS of the correspondence for which
    // g + (dw/dS / (w - c)) dS is regular outside the circle. With
    // q = dw/dS / (w - c) = |q| e^(i beta) and E = beta + i K[beta] (regular),
    // e^(i beta) = e^(iE) e^(K[beta]); multiplying by e^(-iE) leaves a real
    // unknown rho = |q| e^(K[beta]) dS with V + rho regular, V = e^(-iE) g:
    // rho = -K[Im V] - Re V + const, the constant keeping the trailing edge.
    w.beta.resize(M);
    w.modulus.resize(M);
    double angle = 0.0;
    cplx previous;
    for (size_t j = 0; j < M; ++j) {
        const cplx q = w.nc.tangent(fit.arc[j]) / w.e[j];
        angle = j == 0 ? std::arg(q) : angle + std::arg(q / previous);
        previous = q;
        w.beta[j] = angle;
        w.modulus[j] = std::abs(q);
        if (!(w.modulus[j] > 0.0) || !std::isfinite(w.modulus[j]))
            return kNaN;
    }
    w.kBeta = w.beta;
    if (!Conjugate(w.kBeta, w.buffer))
        return kNaN;
    w.vRe.resize(M);
    w.vIm.resize(M);
    for (size_t j = 0; j < M; ++j) {
        const cplx v = std::exp(cplx(w.kBeta[j], -w.beta[j])) * w.g[j];
        w.vRe[j] = v.real();
        w.vIm[j] = v.imag();
    }
    if (!Conjugate(w.vIm, w.buffer))
        return kNaN;
    w.step.resize(M);
    const double rho0 = -w.vIm[0] - w.vRe[0];
    for (size_t j = 0; j < M; ++j)
        w.step[j] = (-w.vIm[j] - w.vRe[j] - rho0) * std::exp(-w.kBeta[j]) / w.modulus[j];

    // The correspondence must stay rising within one round of the
    // near-circle; a step that would fold it is shortened.
    w.arc.resize(M);
    double factor = relax;
    bool rising = false;
    for (int attempt = 0; attempt < 40 && !rising; ++attempt, factor *= 0.5) {
        for (size_t j = 0; j < M; ++j)
            w.arc[j] = fit.arc[j] + factor * w.step[j];
        w.arc[0] = 0.0;
        rising = w.arc[M - 1] < fit.length;
        for (size_t j = 1; j < M && rising; ++j)
            rising = std::isfinite(w.arc[j]) && w.arc[j] > w.arc[j - 1];
    }
    if (!rising)
        return kNaN;

    double before[kGridSize];
    std::copy(data.node_angles, data.node_angles + kGridSize, before);
    fit.arc.swap(w.arc);
    if (!map)
        Node_Angles(data, w);
    else if (!Series(data, w)) {
        fit.arc.swap(w.arc);
        return kNaN;
    }
    double sum = 0.0;
    for (int i = 0; i < kGridSize; ++i) {
        data.correction[i] = data.node_angles[i] - before[i];
        sum += data.correction[i] * data.correction[i];
    }
    return sum;
}

} // namespace

QPointF Section_Point(const MapFit &fit, double sigma)
{
    NearCircle nc;
    if (!nc.Set(fit))
        return QPointF(qQNaN(), qQNaN());
    return P(Section_Of(fit, nc.point(sigma)));
}

bool Conmap_Prepare(AnalysisData &data, const QPolygonF &contour, QString *why, int points)
{
    auto refuse = [&](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    const ContourSpline spline(contour);
    if (!spline.valid() || contour.size() != kGridSize || points < 2 * kSeriesTerms || (points & (points - 1)) != 0)
        return refuse(QStringLiteral("the contour cannot be prepared for the conformal map"));
    const double L = spline.length();
    MapFit fit;
    fit.contour = contour;
    const cplx zT = Z(spline.point(0.0));
    fit.te_x = zT.real();
    fit.te_y = zT.imag();

    // Trailing-edge angle between the two surfaces as they leave it.
    const cplx t1 = Z(spline.tangent(0.0)), t2 = -Z(spline.tangent(L));
    if (!(std::abs(t1) > 0.0) || !(std::abs(t2) > 0.0))
        return refuse(QStringLiteral("the contour cannot be prepared for the conformal map"));
    const double tau = std::fabs(std::arg(t2 / t1));
    fit.te_exponent = std::clamp(2.0 - tau / M_PI, 1.25, 2.0);

    // Leading edge: the point farthest from the trailing edge.
    const std::vector<double> &S = spline.knots();
    size_t far = 0;
    for (size_t i = 1; i < S.size(); ++i)
        if (std::abs(Z(spline.knotPoint(i)) - zT) > std::abs(Z(spline.knotPoint(far)) - zT))
            far = i;
    double a = S[far > 0 ? far - 1 : 0], b = S[std::min(far + 1, S.size() - 1)];
    const double golden = (std::sqrt(5.0) - 1.0) / 2.0;
    for (int it = 0; it < 100 && b - a > 1e-14; ++it) {
        const double c = b - golden * (b - a), d = a + golden * (b - a);
        if (std::abs(Z(spline.point(c)) - zT) > std::abs(Z(spline.point(d)) - zT))
            b = d;
        else
            a = c;
    }
    const double sLE = (a + b) / 2.0;
    const cplx zLE = Z(spline.point(sLE));
    const double chord = std::abs(zLE - zT);
    // The nose point halfway between the leading edge and its centre of
    // curvature (a Kármán–Trefftz section has its own there).
    const cplx d1 = Z(spline.tangent(sLE)), d2 = Z(spline.second(sLE));
    const double curvature = std::fabs((std::conj(d1) * d2).imag()) / std::pow(std::abs(d1), 3.0);
    double depth = curvature > 0.0 ? 0.5 / curvature : 0.1 * chord;
    depth = std::clamp(depth, 1e-5 * chord, 0.1 * chord);
    const cplx inward = cplx(0.0, 1.0) * d1 / std::abs(d1);
    for (int tries = 0;; ++tries) {
        const cplx zN = zLE + depth * inward;
        if (Inside(contour, P(zN))) {
            fit.nose_x = zN.real();
            fit.nose_y = zN.imag();
            break;
        }
        if (tries == 30 || !std::isfinite(depth))
            return refuse(QStringLiteral("its leading edge cannot be found"));
        depth /= 2.0;
    }

    // The near-circle traced at kTracePerPiece points per spline piece (dense
    // where the contour's points are: at the nose and the trailing edge) ...
    std::vector<double> trace;
    trace.reserve(S.size() * kTracePerPiece);
    for (size_t i = 0; i + 1 < S.size(); ++i)
        for (int m = 0; m < kTracePerPiece; ++m)
            if (i > 0 || m > 0)
                trace.push_back(S[i] + (S[i + 1] - S[i]) * m / kTracePerPiece);
    const std::vector<cplx> traced = Near_Circle_Of(spline, trace, fit, sLE);
    if (traced.size() != trace.size())
        return refuse(QStringLiteral("the contour cannot be mapped onto a circle"));
    std::vector<double> tracedArc(traced.size() + 2, 0.0), tracedS(traced.size() + 2, 0.0);
    {
        cplx last = 1.0;
        for (size_t k = 0; k < traced.size(); ++k) {
            tracedArc[k + 1] = tracedArc[k] + std::abs(traced[k] - last);
            tracedS[k + 1] = trace[k];
            last = traced[k];
        }
        tracedArc.back() = tracedArc[traced.size()] + std::abs(1.0 - last);
        tracedS.back() = L;
    }
    // ... then again at points knots at equal steps along it.
    std::vector<double> knotS(size_t(points) - 1);
    for (int m = 1; m < points; ++m) {
        const double target = tracedArc.back() * m / points;
        const size_t k = size_t(std::upper_bound(tracedArc.begin(), tracedArc.end(), target) - tracedArc.begin());
        const size_t i = std::clamp<size_t>(k, 1, tracedArc.size() - 1) - 1;
        const double f = (target - tracedArc[i]) / (tracedArc[i + 1] - tracedArc[i]);
        knotS[size_t(m - 1)] = tracedS[i] + f * (tracedS[i + 1] - tracedS[i]);
    }
    for (size_t m = 1; m < knotS.size(); ++m)
        if (!(knotS[m] > knotS[m - 1]))
            return refuse(QStringLiteral("the contour cannot be mapped onto a circle"));
    const std::vector<cplx> knots = Near_Circle_Of(spline, knotS, fit, sLE);
    if (knots.size() != knotS.size())
        return refuse(QStringLiteral("the contour cannot be mapped onto a circle"));
    fit.knot_arc.assign(1, 0.0);
    fit.knot_x.assign(1, 1.0);
    fit.knot_y.assign(1, 0.0);
    fit.knot_contour.assign(1, 0.0);
    cplx last = 1.0;
    for (size_t m = 0; m <= knots.size(); ++m) {
        const cplx w = m < knots.size() ? knots[m] : cplx(1.0);
        fit.knot_arc.push_back(fit.knot_arc.back() + std::abs(w - last));
        fit.knot_x.push_back(w.real());
        fit.knot_y.push_back(w.imag());
        fit.knot_contour.push_back(m < knots.size() ? knotS[m] : L);
        last = w;
    }
    fit.length = fit.knot_arc.back();
    for (size_t m = 1; m < fit.knot_arc.size(); ++m)
        if (!(fit.knot_arc[m] > fit.knot_arc[m - 1]))
            return refuse(QStringLiteral("the contour cannot be mapped onto a circle"));

    // Its centre of area; the near-circle runs once round it, counter-clockwise.
    double area = 0.0, cx = 0.0, cy = 0.0;
    for (size_t m = 0; m + 1 < fit.knot_x.size(); ++m) {
        const double cross = fit.knot_x[m] * fit.knot_y[m + 1] - fit.knot_x[m + 1] * fit.knot_y[m];
        area += cross;
        cx += (fit.knot_x[m] + fit.knot_x[m + 1]) * cross;
        cy += (fit.knot_y[m] + fit.knot_y[m + 1]) * cross;
    }
    if (!(area > 0.0))
        return refuse(QStringLiteral("the contour cannot be mapped onto a circle"));
    fit.centre_x = cx / (3.0 * area);
    fit.centre_y = cy / (3.0 * area);
    double turn = 0.0;
    const cplx centre(fit.centre_x, fit.centre_y);
    for (size_t m = 0; m + 1 < fit.knot_x.size(); ++m)
        turn += std::arg((cplx(fit.knot_x[m + 1], fit.knot_y[m + 1]) - centre)
                         / (cplx(fit.knot_x[m], fit.knot_y[m]) - centre));
    if (std::fabs(turn - kTwoPi) > 1e-6)
        return refuse(QStringLiteral("the contour cannot be mapped onto a circle"));

    // The correspondence to start from: equal steps along the near-circle.
    fit.arc.resize(size_t(points));
    for (int j = 0; j < points; ++j)
        fit.arc[size_t(j)] = fit.length * j / points;

    // The grids of that start, in the contour's own frame; the map comes from
    // the passes (Conmap_Run), so the record has none until then.
    Workspace *w = Workspace_For(fit);
    if (!w)
        return refuse(QStringLiteral("the contour cannot be mapped onto a circle"));
    std::swap(data.fit, fit);
    data.chord_rotation = 0.0;
    data.zero_lift_angle = 0.0;
    data.map_scale = data.map_x0 = data.map_y0 = 0.0;
    std::fill(data.coef_a, data.coef_a + kSeriesTerms, 0.0);
    std::fill(data.coef_b, data.coef_b + kSeriesTerms, 0.0);
    std::fill(data.xm, data.xm + kGridSize, 0.0);
    std::fill(data.ym, data.ym + kGridSize, 0.0);
    data.fit.deviation = 0.0;
    if (!Grids(data, *w)) {
        std::swap(data.fit, fit);
        return refuse(QStringLiteral("the contour cannot be mapped onto a circle"));
    }
    data.pass_count = 0;
    std::fill(data.correction, data.correction + kGridSize, 0.0);
    return true;
}

double Conmap_Step(AnalysisData &data, double relax, int N)
{
    if (N != kGridSize)
        return kNaN;
    Workspace *w = Workspace_For(data.fit);
    return w ? Pass(data, relax, *w, true) : kNaN;
}

bool Conmap_Series(AnalysisData &data)
{
    Workspace *w = Workspace_For(data.fit);
    return w && Series(data, *w);
}

double Conmap_Run(AnalysisData &data)
{
    data.pass_count = 0;
    Workspace *space = Workspace_For(data.fit);
    if (!space)
        return kNaN;
    Workspace &w = *space;
    double previous = std::numeric_limits<double>::infinity();
    double r = kNaN;
    int slow = 0;
    while (data.pass_count < kMaxPasses) {
        const double change = Pass(data, 1.0, w, false);
        if (!std::isfinite(change)) {
            // No step keeps the correspondence rising any more: where it
            // is squeezed to rounding, the last pass is as far as it goes.
            if (data.pass_count == 0)
                return kNaN;
            break;
        }
        r = change;
        data.pass_count += 1;
        if (r <= kSettledPass)
            break;
        // Newton passes square the change from one pass to the next; once
        // they no longer shrink it fourfold, the correspondence is as good as
        // the grids can make it (at once when the change is small, after three
        // such passes when a corner of the file keeps it large).
        slow = r > 0.25 * previous ? slow + 1 : 0;
        if (data.pass_count >= 3 && slow > 0 && (r < 1e-6 || slow >= 3))
            break;
        previous = r;
    }
    if (!Series(data, w))
        return kNaN;
    return r;
}

} // namespace veltrane
