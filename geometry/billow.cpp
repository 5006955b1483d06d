#include "geometry/billow.h"
#include "geometry/core/constants.h"
#include "geometry/core/numeric.h"
#include "geometry/ribs3d.h"
#include "record/designdata.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {
int Station(int s)
{
    // Zone markers and stations from a file may lie outside the profile.
    return qBound(0, s, STATIONS - 1);
}

int Rib(int i)
{
    return qBound(0, i, MAX_RIBS - 1);
}
}

BillowMarkers Billow_Zone_Markers(const DesignData *d)
{
    // The ranges the billow editor lets each marker take, all from rib 1.
    const int high = d->highStation[1], le = d->leStation[1], low = d->lowStation[1];
    const int o2 = d->rowStations[1][1];
    BillowMarkers m;
    m.m1 = Clamp_Int(high + 3, le - 3, d->billowZoneValues[1]);
    m.m2 = Clamp_Int(o2 + 3, low - 3, d->billowZoneValues[2]);
    m.m4 = Clamp_Int(3, high - 3, d->billowZoneValues[4]);
    m.m5 = Clamp_Int(low + 3, 997, d->billowZoneValues[5]);
    return m;
}

double Billow_Arc_Excess(const DesignData *d, int i, int s)
{
    const double b = Cell_Width_At(d, i, s);
    const double t = Profile_Thickness_At(d, i, s);
    const double dd = std::sqrt(b * b + t * t);
    if (dd == 0)
        return 0;
    return (2 * std::asin((b / 2) / (dd / 2)) * (dd / 2) - b) * 0.5;
}

double Billow_Bulge_Height(const DesignData *d, int i, int s)
{
    const double w = Cell_Width_At(d, i, s);
    return Arc_Bulge_Height(w, w + 2 * Billow_Arc_Excess(d, i, s));
}

double Compensated_Bulge_Height(const DesignData *d, int i, int s)
{
    const double w = Cell_Width_At(d, i, s);
    return Arc_Bulge_Height(w, w + 2 * d->billowCompensationB[Rib(i)][Station(s)]);
}

namespace {
// The zone of station s on a rib whose rows O1 and O2 lie at o1 and o2.
int Zone_Of(const BillowMarkers &m, int o1, int o2, int s)
{
    const int m1 = m.m1, m2 = m.m2, m4 = m.m4, m5 = m.m5;
    if (In_Range(m1, o1, s))
        return 1;
    if (In_Range(0, m4, s))
        return 4;
    if (In_Range(o2, m2, s))
        return 2;
    if (In_Range(m5, 999, s))
        return 5;
    if (In_Range(o1, o2, s))
        return 0;
    if (In_Range(m1, m4, s))
        return 10;
    if (In_Range(m2, m5, s))
        return 11;
    return 0;
}

// Smooth_Blend_Up from a to b over stations c..d, its coefficients worked out once
// for every station it is asked for.
class BlendUp {
public:
    BlendUp(double a, double b, int c, int d) : a(a), b(b), c(c), d(d)
    {
        if (d != c)
            k = Quintic_Coefficients(b - a);
    }
    double At(int e) const
    {
        if (d == c)   // no span to blend over: a step
            return e < c ? a : b;
        const double f = double(e - c) / double(d - c);
        return a + f * f * f * (k[0] * f * f + k[1] * f + k[2]);
    }

private:
    double a, b;
    int c, d;
    std::array<double, 3> k{};
};

// Smooth_Blend_Down, likewise.
class BlendDown {
public:
    BlendDown(double a, double b, int c, int d) : a(a), b(b), c(c), d(d), flat(!(a - b > 1e-8))
    {
        if (!flat && d != c)
            k = Quintic_Coefficients_Neg(a - b);
    }
    double At(int e) const
    {
        if (flat)
            return a;
        if (d == c)
            return e < c ? a : b;
        const double f = double(e - c) / double(d - c);
        const double r = a + f * f * f * (k[0] * f * f + k[1] * f + k[2]);
        return r > 0 ? r : 0;
    }

private:
    double a, b;
    int c, d;
    bool flat;
    std::array<double, 3> k{};
};

// The parameter at which Quad_Blend_At's bisection stops: it follows the stations
// d, e, f and g alone.
double Quad_Blend_Param(int d, int e, int f, int g)
{
    double lo = 0, hi = 1, t = 0;
    do {
        t = (lo + hi) * 0.5;
        const double m = 1 - t;
        const double p = m * m * d + 2 * t * m * e + t * t * f;
        if (g < p)
            hi = t;
        if (g >= p)
            lo = t;
    } while (std::fabs(hi - lo) > 0.001);
    return t;
}

// The blend of a, b and c at parameter t.
double Quad_Blend_Value(double a, double b, double c, double t)
{
    const double m = 1 - t;
    return t * (c * t + b * m) + m * (b * t + a * m);
}
}

int Billow_Zone_Of(const DesignData *d, int i, int s)
{
    const int r = Rib(i);
    return Zone_Of(Billow_Zone_Markers(d), d->rowStations[0][r], d->rowStations[1][r], s);
}

double Smooth_Blend_Up(double a, double b, int c, int d, int e)
{
    return BlendUp(a, b, c, d).At(e);
}

double Smooth_Blend_Down(double a, double b, int c, int d, int e)
{
    return BlendDown(a, b, c, d).At(e);
}

double Quad_Blend_At(double a, double b, double c, int d, int e, int f, int g)
{
    return Quad_Blend_Value(a, b, c, Quad_Blend_Param(d, e, f, g));
}

double Billow_Fade_At(const DesignData *d, int i, int s)
{
    const int r = Rib(i);
    const double up = d->billowFactorA, lo = d->billowFactorB;
    const int hi = d->highStation[r], low = d->lowStation[r];
    if (s < hi)
        return Smooth_Blend_Up(1 - up * 0.01, 1, 0, hi, s);
    if (s > low)
        return Smooth_Blend_Down(1, 1 - lo * 0.01, low, 999, s);
    return 1;
}

namespace {
// The most compensation the lower surface takes over a cell width w: the amount
// whose arc bulges a fifth of w (Arc_Bulge_Height(w, w + 2c) = w / 5, solved for c).
// Without it the lower surface of a cell that is wide for its thickness, the
// swept tip cells above all, would take most of the near half circle of the
// cell's circumscribed circle at its lowest point; a lower surface cut like
// that hangs far below the ribs. Smaller amounts are kept as they are.
constexpr double kLowerBulgeLimit = 0.2;

double Lower_Surface_Cap(double w)
{
    return w * (2.0 / 3.0) * (std::sqrt(1 + 4 * kLowerBulgeLimit * kLowerBulgeLimit) - 1);
}

// What the rows of one design share: the zone markers, and the parameters of
// the quadratic blends of zones 4 and 5, whose bisection follows the markers and
// the station alone. Each parameter is found once, when a row first asks for it.
class CompensationShared {
public:
    explicit CompensationShared(const DesignData *d)
        : markers(Billow_Zone_Markers(d)), q4(3 * markers.m4 / 4), f5(markers.m5 + (999 - markers.m5) / 4)
    {
    }

    double Front_Param(int s) { return Param(front, 0, q4, markers.m4, s); }
    double Back_Param(int s) { return Param(back, markers.m5, f5, 999, s); }

    const BillowMarkers markers;
    const int q4;   // the middle station of zone 4's blend
    const int f5;   // the middle station of zone 5's blend

private:
    struct Params {
        double t[STATIONS];
        bool known[STATIONS] = {};
    };
    static double Param(Params &p, int d, int e, int f, int s)
    {
        if (s < 0 || s >= STATIONS)
            return Quad_Blend_Param(d, e, f, s);
        if (!p.known[s]) {
            p.t[s] = Quad_Blend_Param(d, e, f, s);
            p.known[s] = true;
        }
        return p.t[s];
    }
    Params front, back;
};

// The compensation of one rib. The arc excess at the stations the zones refer to
// is the same for every station of a rib, and so are the blends' coefficients:
// each is worked out once.
class CompensationRow {
public:
    CompensationRow(const DesignData *d, int i, CompensationShared &shared)
        : d(d), i(i), r(Rib(i)), shared(shared), le(d->leStation[r]), hi(d->highStation[r]),
          lo(d->lowStation[r]), o1(d->rowStations[0][r]), o2(d->rowStations[1][r]),
          fadeUp(1 - d->billowFactorA * 0.01, 1, 0, hi), fadeDown(1, 1 - d->billowFactorB * 0.01, lo, 999)
    {
    }

    double At(int s)
    {
        const BillowMarkers &m = shared.markers;
        double c = 0;
        switch (Zone_Of(m, o1, o2, s)) {
        case 1:
            if (s <= le) {
                if (!nose)
                    nose.emplace(Fixed(hi), 0, m.m1, le);
                c = nose->At(s);
            }
            break;
        case 2:
            if (!upperRear)
                upperRear.emplace(0, Fixed(d->lowStation[1]), o2, m.m2);
            c = upperRear->At(s);
            break;
        case 4:
            c = Quad_Blend_Value(0, Fixed(shared.q4), Fixed(m.m4), shared.Front_Param(s));
            break;
        case 5:
            c = Quad_Blend_Value(Fixed(m.m5), Fixed(shared.f5), 0, shared.Back_Param(s));
            break;
        case 10:
            c = s < hi ? E(s) : qMin(Fixed(hi), E(s));
            break;
        case 11:
            c = s > lo ? E(s) : qMin(Fixed(lo), E(s));
            break;
        default:
            c = 0;
        }
        c = c * Fade(s) * d->spanwiseBillowFactors[r];
        if (s > le && c > 0)
            c = std::min(c, Lower_Surface_Cap(Cell_Width_At(d, i, s)));
        return c;
    }

private:
    // Billow_Fade_At of this rib.
    double Fade(int s) const
    {
        if (s < hi)
            return fadeUp.At(s);
        if (s > lo)
            return fadeDown.At(s);
        return 1;
    }
    double E(int x) const { return Billow_Arc_Excess(d, i, Station(x)); }
    double Fixed(int x)
    {
        const int st = Station(x);
        if (!known[st]) {
            values[st] = E(st);
            known[st] = true;
        }
        return values[st];
    }

    const DesignData *d;
    const int i, r;
    CompensationShared &shared;
    const int le, hi, lo, o1, o2;
    const BlendUp fadeUp;
    const BlendDown fadeDown;
    std::optional<BlendUp> nose, upperRear;   // zones 1 and 2, made when first met
    // The arc excess at the stations the zones refer to, by station.
    double values[STATIONS];
    bool known[STATIONS] = {};
};
}

double Billow_Compensation_At(const DesignData *d, int i, int s)
{
    CompensationShared shared(d);
    return CompensationRow(d, i, shared).At(s);
}

void Billow_Compensation_Row(const DesignData *d, int i, double out[1000])
{
    CompensationShared shared(d);
    CompensationRow row(d, i, shared);
    for (int s = 0; s < STATIONS; ++s)
        out[s] = row.At(s);
}

void Billow_Compensation_Rows(const DesignData *d, int count, double (*out)[1000])
{
    CompensationShared shared(d);
    for (int i = 0; i < count; ++i) {
        CompensationRow row(d, i, shared);
        for (int s = 0; s < STATIONS; ++s)
            out[i][s] = row.At(s);
    }
}

void Spanwise_Billow_Factors(DesignData *d)
{
    const int n = d->lastRib;
    if (n < 1 || n >= MAX_RIBS)
        return;
    QVector3D S(0, 0, 0);
    QVector3D N[MAX_RIBS], U[MAX_RIBS];
    double A[MAX_RIBS];
    for (int i = 0; i <= n; ++i) {
        const QVector3D P = d->ribProfiles[i][Station(d->highStation[i])];
        const QVector3D v = P - d->pilotPoint;
        const float len = v.length();
        N[i] = len > 0 ? v / len : QVector3D();
        const double th = d->baseLineAngle[i];
        U[i] = QVector3D(0, float(std::sin(th)), float(std::cos(th)));
        A[i] = d->cellWidth[i] * d->ribChord[i];
        S += float(A[i]) * U[i];
    }
    const double k = S.length() > 0 ? 0.5 * d->pilotWeight / S.length() : 0;
    double F[MAX_RIBS];
    for (int i = 0; i <= n; ++i) {
        const double dot = qBound(-1.0, double(QVector3D::dotProduct(U[i], N[i])), 1.0);
        F[i] = std::sin(std::acos(dot)) * k * A[i];
    }
    double factor[MAX_RIBS];
    double tail = 0;
    for (int l = n; l >= 0; --l) {
        tail += F[l];
        factor[l] = 1 - std::atan(tail) * 0.5 / PI;
    }
    const double last = factor[n];
    for (int l = 0; l <= n; ++l)
        d->spanwiseBillowFactors[l] = last != 0 ? factor[l] / last : factor[l];
    d->spanwiseBillowFactors[n - 1] = 0.25 * d->spanwiseBillowFactors[0];
    d->spanwiseBillowFactors[n] = 0;
}

double Billow_Extension_Percent(int s, const DesignData *d)
{
    double sum = 0, total = 0;
    for (int i = d->firstRib; i <= d->lastRib - 1 && i < MAX_RIBS; ++i) {
        const double c = Billow_Bulge_Height(d, i, s);
        const double w = Cell_Width_At(d, i, s);
        const double e = std::sqrt((w / 2) * (w / 2) + c * c);
        sum += (8 * e - w) / 2.95;
        total += w;
    }
    return total > 0 ? (sum - total) * 100 / total : 0;
}

void Compute_Brake_Relaxation(DesignData *d)
{
    const int n = d->lastRib;
    if (n > 65)
        return;
    int k = d->brakeCentreRib;
    if (k >= n)
        k = n / 2;
    if (k <= 0)
        k = n / 2;
    const double m = qMin(d->middleRelaxation, 0.5);
    const double g = qMin(d->edgeRelaxation, 0.5);
    for (double &v : d->brakeRelaxation)
        v = 0;
    if (n < 0)
        return;
    for (int i = 0; i <= n && i < 66; ++i) {
        if (i <= k)
            // A centre at rib 0 (a two-cell wing) has no span to fall over.
            d->brakeRelaxation[i] = k > 0 ? Smooth_Blend_Down(m, 0, 0, k, i) : m;
        else
            d->brakeRelaxation[i] = Smooth_Blend_Up(0, g, k, n, i);
    }
}
