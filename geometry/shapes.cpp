#include "geometry/shapes.h"
#include "geometry/arcfit.h"
#include "geometry/billow.h"
#include "geometry/core/numeric.h"
#include "geometry/ribs3d.h"
#include "record/designdata.h"

#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {
QVector3D Mirror(const QVector3D &p)
{
    return QVector3D(p.x(), -p.y(), p.z());
}

// float(t * b) + float((1 - t) * a) per component, stored as float.
QVector3D Blend(double t, const QVector3D &a, const QVector3D &b)
{
    auto c = [&](float av, float bv) { return float(float(t * bv) + float((1 - t) * av)); };
    return QVector3D(c(a.x(), b.x()), c(a.y(), b.y()), c(a.z(), b.z()));
}

bool Has_Cells(const DesignData *d)
{
    return !d->ribAirfoils[0].isEmpty() && d->lastRib >= 1 && d->lastRib < MAX_RIBS;
}
}

void Build_Smooth_Shape(DesignData *d)
{
    if (!Has_Cells(d))
        return;
    // Section by section, so that each cell's row of points is written in order.
    // Station 999 too: the trailing edge has no stale point left behind.
    for (int s = 0; s < SECTIONS; ++s) {
        const double t = s * 0.125;
        for (int i = 0; i <= d->lastRib - 1; ++i) {
            const QVector3D *left = d->ribProfiles[i];
            const QVector3D *right = d->ribProfiles[i + 1];
            // Without a centre rib the first cell spans the mirror of its right rib.
            const bool mirrored = i == 0 && !d->centreRib;
            QVector3D *out = d->smoothShape[s][i];
            for (int j = 0; j < STATIONS; ++j)
                out[j] = Blend(t, mirrored ? Mirror(right[j]) : left[j], right[j]);
        }
    }
}

double Bulge_Height(double w, double c)
{
    const double d = (w + w + 3 * c) * 0.25;
    // A compensation too negative for any bulge gives a flat section, not NaN.
    return std::sqrt(qMax(0.0, (d - w / 2) * (d + w / 2)));
}

QVector3D Quad_Normal(const QVector3D &p1, const QVector3D &p2, const QVector3D &p3, const QVector3D &p4)
{
    const QVector3D n = QVector3D::crossProduct(p3 - p1, p4 - p1) + QVector3D::crossProduct(p4 - p1, p2 - p1);
    // Normalised by hand: the library's overflow-safe length is several times slower,
    // and these sums of products of model-unit coordinates never come near overflow.
    const float len2 = n.x() * n.x() + n.y() * n.y() + n.z() * n.z();
    if (!(len2 > 0))
        return QVector3D();
    return n / std::sqrt(len2);
}

QVector3D Bulge_Point_Start(const QVector3D &p1, const QVector3D &p2, const QVector3D &p3, const QVector3D &p4,
                            double d)
{
    return (p1 + p2) / 2 + float(d) * Quad_Normal(p1, p2, p3, p4);
}

QVector3D Bulge_Point_End(const QVector3D &p1, const QVector3D &p2, const QVector3D &p3, const QVector3D &p4,
                          double d)
{
    return (p3 + p4) / 2 + float(d) * Quad_Normal(p1, p2, p3, p4);
}

double Nose_Fade(const DesignData *d, int i, int a, int b, int s)
{
    const int L = d->leStation[qBound(0, i, MAX_RIBS - 1)];
    double v = 1;
    if (In_Range(a, L, s) && a != L)
        v = double(s - L) / double(a - L);
    if (In_Range(L, b, s))
        v = L == b ? 0 : double(L - s) / double(L - b);
    return std::pow(v, 3);
}

double Tail_Fade(int n, int m, int s)
{
    if (In_Range(0, n, s))
        return n != 0 ? double(s) / n : 1;
    if (In_Range(m, 1000, s))
        return m != 1000 ? double(1000 - s) / double(1000 - m) : 1;
    return 1;
}

bool In_Tail_Zone(int n, int m, int s)
{
    return In_Range(0, n, s) || In_Range(m, 1000, s);
}

int Matching_Upper_Index(const QPolygonF &P, int c, int j)
{
    if (P.isEmpty() || c <= 0 || j < 0 || j >= P.size() || P[j].x() > P[0].x())
        return c;
    const double x = P[j].x();
    int i = 0;
    while (i + 1 <= c - 1 && i + 1 < P.size() && P[i + 1].x() >= x)
        ++i;
    return i;
}

void Rear_Mini_Rib_Range(const DesignData *d, int rib, int *count, int *end)
{
    if (rib < 0 || rib >= MAX_RIBS)
        return;
    const QList<StationPair> &pairs = d->stationPairs[rib];
    if (pairs.isEmpty())
        return;
    const int le = d->leStation[rib];
    const int k = int(std::trunc(0.01 * d->rearMiniRibPercent * le));
    if (k <= 0) {
        *count = 0;
        *end = 999;
        return;
    }
    if (k >= pairs.size())
        return;
    *end = qBound(0, pairs[k].lower - 2, 999);
    *count = Matching_Upper_Index(d->ribAirfoils[rib], le, *end) + 2;
}

static_assert(SECTIONS - 1 <= kArcMostSteps, "every section of a cell is fitted as one arc");

namespace {
// The compensation the panel pattern adds to a panel's edge on rib r at station j:
// the rib's billow compensation (its allowance less the side seam allowance); the
// wing tip's edge is cut on the rib line and adds nothing.
double Edge_Cloth(const DesignData *d, int r, int j)
{
    return r < d->lastRib ? d->billowCompensationB[r][j] : 0.0;
}

struct Vec {
    double x, y, z;
};
Vec To_Vec(const QVector3D &p)
{
    return {p.x(), p.y(), p.z()};
}
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(double s, Vec a) { return {s * a.x, s * a.y, s * a.z}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The unit vector of a across b (a less its part along b); 0 where there is none.
Vec Across(Vec a, Vec b)
{
    const double bb = Dot(b, b);
    const Vec c = bb > 0 ? a - (Dot(a, b) / bb) * b : a;
    const double n = std::sqrt(Dot(c, c));
    return n > 0 ? (1 / n) * c : Vec{0, 0, 0};
}

// The width of the cloth the panel pattern cuts between the rib points p and q: the
// pattern lays the cell flat and moves each rib's edge out across itself (the
// ribs run along `leftAlong` and `rightAlong`) by that edge's compensation; the
// cloth spans from the one moved point to the other.
double Pattern_Cloth(Vec p, Vec q, Vec leftAlong, Vec rightAlong, double leftCloth, double rightCloth)
{
    const Vec c = q - p;
    const Vec span = c + rightCloth * Across(c, rightAlong) + leftCloth * Across(c, leftAlong);
    return std::sqrt(Dot(span, span));
}

// A section's chord from p to p + c, w long, and the unit vector v across it
// towards which its arc bulges; excess is the cloth beyond the chord as a part of
// the chord, 0 where the section is straight (no more cloth than the chord, or no
// way across it). The arc's points are p + (k / m) c + w h_k v for the heights h_k
// of the arc over a chord of length 1.
struct Chord {
    Vec p, c, v;
    double w = 0, excess = 0;
};

// The chord from p to q of the circular arc that bulges towards `out` (taken
// across the chord) and whose polyline through the m - 1 points standing at even
// steps along the chord (as the sections of the smooth shape do) is `cloth` long:
// on the straight line where the cloth is no longer than the chord; a half circle
// at most.
Chord Section_Chord(Vec p, Vec q, Vec out, double cloth)
{
    Chord s;
    s.p = p;
    s.c = q - p;
    s.w = std::sqrt(Dot(s.c, s.c));
    s.v = Vec{0, 0, 0};
    if (s.w > 0) {
        const double across = 1 / s.w;
        const Vec u = across * s.c;
        const Vec v = out - Dot(out, u) * u;
        // none where out runs (nearly) along the chord: |v| at most 1e-6 |out|
        const double vv = Dot(v, v);
        s.v = vv > 1e-12 * Dot(out, out) ? (1 / std::sqrt(vv)) * v : Vec{0, 0, 0};
        if (cloth > s.w * (1 + 1e-12) && Dot(s.v, s.v) > 0)
            s.excess = (cloth - s.w) * across;
    }
    return s;
}

// The heights of the arc over a chord: 0 on a straight one.
void Chord_Heights(const Chord &s, int m, double *heights)
{
    if (s.excess > 0)
        Arc_Fit_Heights(s.excess, m, heights);
    else
        std::fill(heights, heights + m - 1, 0.0);
}

// The points 1 .. m - 1 of the arc over a chord with the given heights; put(k, point) takes each.
template <typename Put>
void Chord_Points(const Chord &s, int m, const double *heights, Put put)
{
    for (int k = 1; k < m; ++k) {
        const Vec a = s.p + (double(k) / m) * s.c + (s.w * heights[k - 1]) * s.v;
        put(k, QVector3D(float(a.x), float(a.y), float(a.z)));
    }
}

// The points 1 .. m - 1 of the arc from p to q that holds `cloth` (Section_Chord).
template <typename Put>
void Arc_Points(Vec p, Vec q, Vec out, double cloth, int m, Put put)
{
    const Chord s = Section_Chord(p, q, out, cloth);
    double heights[kArcMostSteps];
    Chord_Heights(s, m, heights);
    Chord_Points(s, m, heights, put);
}

// What the inflated shape keeps of a station between its passes.
struct InflatedStation {
    Chord chord;
    Vec q, out;
    double cloth = 0;
    double heights[kArcMostSteps] = {};
};
}

void Build_Inflated_Shape(DesignData *d)
{
    if (!Has_Cells(d))
        return;
    std::vector<InflatedStation> stations(STATIONS - 1);
    for (int i = 0; i <= d->lastRib - 1; ++i) {
        const bool mirror = i == 0 && !d->centreRib;
        // The ribs whose edges the panel pattern compensates: the mirrored centre
        // cell has rib 1 on both sides.
        const int left = mirror ? 1 : i, right = i + 1;
        const int L = d->leStation[i];
        bool noseFadePossible = false;
        int a = 0, b = 0;
        if (d->frontMiniRibFlags[i]) {
            // Kept on the profile whatever the extents say.
            a = qBound(0, int(std::trunc(float(L - 1000.0f * d->frontMiniRibBefore / 200.0f))), 999);
            b = qBound(0, int(std::trunc(float(L + 1000.0f * d->frontMiniRibAfter / 200.0f))), 999);
            noseFadePossible = a < L;
        }
        int n = 0, m = 1000;
        if (d->rearMiniRibFlags[i])
            Rear_Mini_Rib_Range(d, i, &n, &m);

        // First the chord and cloth of every station, then every arc, then the
        // points: short loops whose stations the processor works on side by side.
        for (int j = 0; j <= 998; ++j) {
            const int j1 = j + 1;
            const QVector3D S8 = d->ribProfiles[i + 1][j], S8n = d->ribProfiles[i + 1][j1];
            const QVector3D S0 = mirror ? Mirror(S8) : d->ribProfiles[i][j];
            const QVector3D S0n = mirror ? Mirror(S8n) : d->ribProfiles[i][j1];
            d->inflatedShape[0][i][j] = S0;
            d->inflatedShape[SECTIONS - 1][i][j] = S8;

            // The section is the circular arc over the rib-to-rib chord, bulging
            // out of the surface, that holds the panel pattern's cloth.
            InflatedStation &st = stations[j];
            const Vec p = To_Vec(S0);
            st.q = To_Vec(S8);
            st.out = To_Vec(Quad_Normal(S0, S8, S0n, S8n));
            const int jb = qMax(j - 1, 0);
            const Vec leftAlong = To_Vec(mirror ? Mirror(d->ribProfiles[i + 1][j1]) - Mirror(d->ribProfiles[i + 1][jb])
                                                : d->ribProfiles[i][j1] - d->ribProfiles[i][jb]);
            const Vec rightAlong = To_Vec(d->ribProfiles[i + 1][j1] - d->ribProfiles[i + 1][jb]);
            st.cloth = Pattern_Cloth(p, st.q, leftAlong, rightAlong, Edge_Cloth(d, left, j), Edge_Cloth(d, right, j));
            st.chord = Section_Chord(p, st.q, st.out, st.cloth);
        }
        for (InflatedStation &st : stations)
            Chord_Heights(st.chord, SECTIONS - 1, st.heights);
        for (int j = 0; j <= 998; ++j) {
            const InflatedStation &st = stations[j];
            const auto into = [d, i, j](int s, const QVector3D &point) { d->inflatedShape[s][i][j] = point; };
            // A mini rib holds the middle of the cloth down towards the chord: the
            // apex fades, and each half of the cloth bulges between it and a rib.
            const bool noseFade = noseFadePossible && L < b && In_Range(a, b, j);
            const bool tailFade = d->rearMiniRibFlags[i] && n > 1 && In_Tail_Zone(n, m, j);
            double h = 1;
            if (noseFade)
                h = Nose_Fade(d, i, a, b, j);
            if (tailFade)
                h = Tail_Fade(n, m, j);
            if (h == 1) {
                Chord_Points(st.chord, SECTIONS - 1, st.heights, into);
                continue;
            }
            QVector3D X;
            Chord_Points(st.chord, SECTIONS - 1, st.heights, [&X](int s, const QVector3D &point) {
                if (s == SECTIONS / 2)
                    X = point;
            });
            const QVector3D M0 =
                mirror ? d->ribProfiles[0][j] : (d->inflatedShape[0][i][j] + d->inflatedShape[SECTIONS - 1][i][j]) * 0.5f;
            const QVector3D S4 = Blend(h, M0, X);
            d->inflatedShape[SECTIONS / 2][i][j] = S4;
            const Vec apex = To_Vec(S4);
            Arc_Points(st.chord.p, apex, st.out, 0.5 * st.cloth, 4, into);
            Arc_Points(apex, st.q, st.out, 0.5 * st.cloth, 4, [&into](int s, const QVector3D &point) { into(s + 4, point); });
        }
        // The trailing edge closes the cell: station 999 lies on the straight line
        // between the ribs' trailing-edge points.
        const QVector3D B = d->ribProfiles[i + 1][999];
        const QVector3D A = mirror ? Mirror(B) : d->ribProfiles[i][999];
        for (int s = 0; s < SECTIONS; ++s)
            d->inflatedShape[s][i][999] = Blend(s * 0.125, A, B);
    }
}

double Surface_Extension_Percent(int s, const DesignData *d)
{
    if (d->firstRib >= d->lastRib || s < 0 || s >= STATIONS)
        return 0;
    double arc = 0, chord = 0;
    for (int i = d->firstRib; i <= d->lastRib - 1 && i < MAX_RIBS; ++i) {
        for (int k = 0; k < SECTIONS - 1; ++k)
            arc += Point_Distance_3D(d->inflatedShape[k][i][s], d->inflatedShape[k + 1][i][s]);
        chord += Point_Distance_3D(d->inflatedShape[0][i][s], d->inflatedShape[SECTIONS - 1][i][s]);
    }
    return chord > 0 ? std::fabs(arc - chord) / chord * 100 : 0;
}

double Max_Surface_Extension_Percent(const DesignData *d)
{
    int best = 0;
    double most = 0;
    for (int j = 0; j < STATIONS; ++j) {
        double sum = 0;
        for (int k = 0; k < SECTIONS - 1; ++k)
            sum += Point_Distance_3D(d->inflatedShape[k][1][j], d->inflatedShape[k + 1][1][j]);
        if (sum > most) {
            most = sum;
            best = j;
        }
    }
    return Surface_Extension_Percent(best, d);
}
