#include "geometry/shapes.h"
#include "geometry/billow.h"
#include "geometry/core/numeric.h"
#include "geometry/ribs3d.h"
#include "record/designdata.h"

#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    static_assert(sizeof(QVector3D) == 3 * sizeof(float), "a point is its three coordinates");
    for (int s = 0; s < SECTIONS; ++s) {
        const double t = s * 0.125, u = 1 - t;
        for (int i = 0; i <= d->lastRib - 1; ++i) {
            const QVector3D *right = d->ribProfiles[i + 1];
            QVector3D *out = d->smoothShape[s][i];
            if (i == 0 && !d->centreRib) {
                for (int j = 0; j < STATIONS; ++j)
                    out[j] = Blend(t, Mirror(right[j]), right[j]);
                continue;
            }
            // Blend, coordinate by coordinate over the whole row.
            const float *__restrict b = reinterpret_cast<const float *>(right);
            const float *__restrict a = reinterpret_cast<const float *>(d->ribProfiles[i]);
            float *__restrict o = reinterpret_cast<float *>(out);
            int k = 0;
#if defined(__SSE2__)
            // Four coordinates at a time: the same double products, each rounded to
            // float, and the same float sum.
            const __m128d tt = _mm_set1_pd(t), uu = _mm_set1_pd(u);
            auto scaled = [](__m128d f, __m128 v) {
                const __m128 low = _mm_cvtpd_ps(_mm_mul_pd(f, _mm_cvtps_pd(v)));
                const __m128 high = _mm_cvtpd_ps(_mm_mul_pd(f, _mm_cvtps_pd(_mm_movehl_ps(v, v))));
                return _mm_movelh_ps(low, high);
            };
            for (; k + 4 <= 3 * STATIONS; k += 4)
                _mm_storeu_ps(o + k, _mm_add_ps(scaled(tt, _mm_loadu_ps(b + k)), scaled(uu, _mm_loadu_ps(a + k))));
#endif
            for (; k < 3 * STATIONS; ++k)
                o[k] = float(float(t * b[k]) + float(u * a[k]));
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

// sqrt(x^2 + y^2) to within the last bit as std::hypot gives it, without its
// call: the square root of the sum of squares corrected by the rounding error of
// that sum (Borges' hypot). Values outside the plain range (zero, tiny, huge, not
// finite, or one side lost beside the other) go to std::hypot.
inline double Hypot(double x, double y)
{
    const double ax = std::max(std::fabs(x), std::fabs(y)), ay = std::min(std::fabs(x), std::fabs(y));
    if (!(ay > 0x1p-511 && ax < 0x1p511 && ay > ax * 0x1p-54))
        return std::hypot(x, y);
    const double h = std::sqrt(ax * ax + ay * ay);
    double t1, t2;
    if (h <= 2.0 * ay) {
        const double delta = h - ay;
        t1 = ax * (2.0 * delta - ax);
        t2 = (delta - 2.0 * (ax - ay)) * delta;
    } else {
        const double delta = h - ax;
        t1 = 2.0 * delta * (ax - 2.0 * ay);
        t2 = (4.0 * delta - ay) * ay + delta * delta;
    }
    return h - (t1 + t2) / (2.0 * h);
}

// The heights above the chord, at the m - 1 even steps along it, of the arc of
// the circle through the chord's ends whose half angle is t (at most a half
// circle), for a chord of length 1; the length of the polyline through them.
//
// Where m is a power of two the steps x = k / m - 1/2 are exact and the line is
// symmetric about the middle to the last bit (x and -x square alike): the first
// half's heights and steps are computed once and the steps summed in the order
// of the whole line, which gives the same sum.
#if defined(__SSE2__)
// Hypot of the four steps (1/8, dy) two at a time: each lane the same operations
// as Hypot, both of its corrections worked out and the right one kept; a lane
// outside the plain range goes to Hypot itself.
void Eighth_Steps(const double dy[4], double step[4])
{
    const __m128d sign = _mm_set1_pd(-0.0), two = _mm_set1_pd(2.0), four = _mm_set1_pd(4.0);
    for (int k = 0; k < 4; k += 2) {
        const __m128d x = _mm_set1_pd(0.125), y = _mm_andnot_pd(sign, _mm_loadu_pd(dy + k));
        const __m128d ax = _mm_max_pd(x, y), ay = _mm_min_pd(x, y);
        const __m128d plain = _mm_and_pd(_mm_and_pd(_mm_cmpgt_pd(ay, _mm_set1_pd(0x1p-511)),
                                                    _mm_cmplt_pd(ax, _mm_set1_pd(0x1p511))),
                                         _mm_cmpgt_pd(ay, _mm_mul_pd(ax, _mm_set1_pd(0x1p-54))));
        const __m128d h = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(ax, ax), _mm_mul_pd(ay, ay)));
        const __m128d da = _mm_sub_pd(h, ay);
        const __m128d t1a = _mm_mul_pd(ax, _mm_sub_pd(_mm_mul_pd(two, da), ax));
        const __m128d t2a = _mm_mul_pd(_mm_sub_pd(da, _mm_mul_pd(two, _mm_sub_pd(ax, ay))), da);
        const __m128d db = _mm_sub_pd(h, ax);
        const __m128d t1b = _mm_mul_pd(_mm_mul_pd(two, db), _mm_sub_pd(ax, _mm_mul_pd(two, ay)));
        const __m128d t2b = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(_mm_mul_pd(four, db), ay), ay), _mm_mul_pd(db, db));
        const __m128d low = _mm_cmple_pd(h, _mm_mul_pd(two, ay));
        const __m128d t1 = _mm_or_pd(_mm_and_pd(low, t1a), _mm_andnot_pd(low, t1b));
        const __m128d t2 = _mm_or_pd(_mm_and_pd(low, t2a), _mm_andnot_pd(low, t2b));
        _mm_storeu_pd(step + k, _mm_sub_pd(h, _mm_div_pd(_mm_add_pd(t1, t2), _mm_mul_pd(two, h))));
        const int lanes = _mm_movemask_pd(plain);
        for (int l = 0; l < 2; ++l)
            if (!(lanes & (1 << l)))
                step[k + l] = Hypot(0.125, dy[k + l]);
    }
}
#endif

double Arc_Heights(double t, int m, double *heights)
{
    const double r = 0.5 / std::sin(t), below = r * std::cos(t);
#if defined(__SSE2__)
    if (m == 8) {
        // The same as below for eight steps, the first half two lanes at a time.
        const __m128d rr = _mm_set1_pd(r * r), zero = _mm_setzero_pd(), under = _mm_set1_pd(below);
        const __m128d x01 = _mm_set_pd(-0.25, -0.375), x23 = _mm_set_pd(0.0, -0.125);
        double y[4];
        _mm_storeu_pd(y, _mm_sub_pd(_mm_sqrt_pd(_mm_max_pd(_mm_sub_pd(rr, _mm_mul_pd(x01, x01)), zero)), under));
        _mm_storeu_pd(y + 2, _mm_sub_pd(_mm_sqrt_pd(_mm_max_pd(_mm_sub_pd(rr, _mm_mul_pd(x23, x23)), zero)), under));
        const double dy[4] = {y[0] - 0, y[1] - y[0], y[2] - y[1], y[3] - y[2]};
        double step[4];
        Eighth_Steps(dy, step);
        for (int k = 0; k < 4; ++k) {
            heights[k] = y[k];
            heights[6 - k] = y[k];
        }
        double length = 0;
        for (int k = 0; k < 4; ++k)
            length += step[k];
        for (int k = 3; k >= 0; --k)
            length += step[k];
        return length;
    }
#endif
    if (m >= 2 && m <= 2 * SECTIONS && (m & (m - 1)) == 0) {
        const int half = m / 2;
        double step[SECTIONS];
        double x0 = -0.5, y0 = 0;
        for (int k = 1; k <= half; ++k) {
            const double x = double(k) / m - 0.5;
            const double y = std::sqrt(std::max(0.0, r * r - x * x)) - below;
            heights[k - 1] = y;
            heights[m - k - 1] = y;
            step[k - 1] = Hypot(x - x0, y - y0);
            x0 = x;
            y0 = y;
        }
        double length = 0;
        for (int k = 0; k < half; ++k)
            length += step[k];
        for (int k = half - 1; k >= 0; --k)
            length += step[k];
        return length;
    }
    double length = 0, x0 = -0.5, y0 = 0;
    for (int k = 1; k <= m; ++k) {
        const double x = double(k) / m - 0.5;
        const double y = k == m ? 0.0 : std::sqrt(std::max(0.0, r * r - x * x)) - below;
        if (k < m)
            heights[k - 1] = y;
        length += Hypot(x - x0, y - y0);
        x0 = x;
        y0 = y;
    }
    return length;
}

// The half circle over a chord of length 1 split into m steps: the same for every
// section, so worked out once.
struct HalfCircle {
    double length = 0;
    double heights[SECTIONS] = {};
};

const HalfCircle &Half_Circle(int m)
{
    static const std::array<HalfCircle, SECTIONS> table = [] {
        std::array<HalfCircle, SECTIONS> t{};
        for (int k = 1; k < SECTIONS; ++k)
            t[k].length = Arc_Heights(0.5 * 3.14159265358979323846, k, t[k].heights);
        return t;
    }();
    return table[m];
}

// The points 1 .. m - 1 between p and q of the circular arc from p to q that
// bulges towards `out` (taken across the chord), standing at even steps along the
// chord (as the sections of the smooth shape do), whose polyline through p, the
// points and q is `cloth` long: on the straight line where the cloth is no longer
// than the chord; a half circle at most.
void Arc_Points(Vec p, Vec q, Vec out, double cloth, int m, QVector3D *points)
{
    const double pi = 3.14159265358979323846;
    const Vec c = q - p;
    const double w = std::sqrt(Dot(c, c));
    Vec v{0, 0, 0};
    if (w > 0) {
        const Vec u = (1 / w) * c;
        v = out - Dot(out, u) * u;
        const double n = std::sqrt(Dot(v, v));
        v = n > 1e-6 * std::sqrt(Dot(out, out)) ? (1 / n) * v : Vec{0, 0, 0};
    }
    double heights[SECTIONS] = {};
    if (w > 0 && cloth > w * (1 + 1e-12) && Dot(v, v) > 0) {
        // the half angle whose polyline holds the cloth: regula falsi (Illinois)
        // between the straight chord and the half circle
        const double ratio = cloth / w;
        double lo = 0, flo = 1 - ratio, hi = 0.5 * pi, fhi;
        if (m >= 1 && m < SECTIONS) {
            const HalfCircle &c = Half_Circle(m);
            std::copy(c.heights, c.heights + m - 1, heights);
            fhi = c.length - ratio;
        } else {
            fhi = Arc_Heights(hi, m, heights) - ratio;
        }
        if (fhi > 0) {
            int side = 0;
            for (int k = 0; k < 100; ++k) {
                const double t = (lo * fhi - hi * flo) / (fhi - flo);
                const double f = Arc_Heights(t, m, heights) - ratio;
                if (std::fabs(f) < 1e-12 || hi - lo < 1e-14)
                    break;
                if ((f < 0) == (flo < 0)) {
                    lo = t;
                    flo = f;
                    if (side == -1)
                        fhi *= 0.5;
                    side = -1;
                } else {
                    hi = t;
                    fhi = f;
                    if (side == 1)
                        flo *= 0.5;
                    side = 1;
                }
            }
        }
    }
    for (int k = 1; k < m; ++k) {
        const Vec a = p + (double(k) / m) * c + (w * heights[k - 1]) * v;
        points[k - 1] = QVector3D(float(a.x), float(a.y), float(a.z));
    }
}
}

void Build_Inflated_Shape(DesignData *d)
{
    if (!Has_Cells(d))
        return;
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

        for (int j = 0; j <= 998; ++j) {
            const int j1 = j + 1;
            const bool noseFade = noseFadePossible && L < b && In_Range(a, b, j);
            const bool tailFade = d->rearMiniRibFlags[i] && n > 1 && In_Tail_Zone(n, m, j);

            const QVector3D S8 = d->ribProfiles[i + 1][j], S8n = d->ribProfiles[i + 1][j1];
            const QVector3D S0 = mirror ? Mirror(S8) : d->ribProfiles[i][j];
            const QVector3D S0n = mirror ? Mirror(S8n) : d->ribProfiles[i][j1];
            const QVector3D M0 = mirror ? d->ribProfiles[0][j] : (S0 + S8) * 0.5f;

            // The section is the circular arc over the rib-to-rib chord, bulging
            // out of the surface, that holds the panel pattern's cloth.
            const Vec p = To_Vec(S0), q = To_Vec(S8), out = To_Vec(Quad_Normal(S0, S8, S0n, S8n));
            const int jb = qMax(j - 1, 0);
            const Vec leftAlong = To_Vec(mirror ? Mirror(d->ribProfiles[i + 1][j1]) - Mirror(d->ribProfiles[i + 1][jb])
                                                : d->ribProfiles[i][j1] - d->ribProfiles[i][jb]);
            const Vec rightAlong = To_Vec(d->ribProfiles[i + 1][j1] - d->ribProfiles[i + 1][jb]);
            const double cloth =
                Pattern_Cloth(p, q, leftAlong, rightAlong, Edge_Cloth(d, left, j), Edge_Cloth(d, right, j));
            QVector3D arc[SECTIONS - 2];
            Arc_Points(p, q, out, cloth, SECTIONS - 1, arc);
            const QVector3D X = arc[3];

            // A mini rib holds the middle of the cloth down towards the chord: the
            // apex fades, and each half of the cloth bulges between it and a rib.
            double h = 1;
            if (noseFade)
                h = Nose_Fade(d, i, a, b, j);
            if (tailFade)
                h = Tail_Fade(n, m, j);
            QVector3D sections[SECTIONS];
            sections[0] = S0;
            sections[SECTIONS - 1] = S8;
            if (h == 1) {
                for (int s = 1; s < SECTIONS - 1; ++s)
                    sections[s] = arc[s - 1];
            } else {
                const QVector3D S4 = Blend(h, M0, X);
                sections[4] = S4;
                const Vec apex = To_Vec(S4);
                Arc_Points(p, apex, out, 0.5 * cloth, 4, sections + 1);
                Arc_Points(apex, q, out, 0.5 * cloth, 4, sections + 5);
            }
            for (int s = 0; s < SECTIONS; ++s)
                d->inflatedShape[s][i][j] = sections[s];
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
