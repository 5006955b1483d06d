#include "geometry/arcfit.h"

#include <algorithm>
#include <array>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// A circular arc over a chord of length 1, split into m even steps along the
// chord, told by lambda, the inverse of its centre's distance below the chord:
// the height at x is lambda c / (1 + sqrt(1 + lambda^2 c)), c = 1/4 - x^2. Lambda
// 0 is the straight chord and the arc grows to the half circle sqrt(c) as lambda
// grows without bound; nearly flat arcs lose no digits this way.
//
// The cloth an arc holds is its polyline's excess over the chord: the sum of
// step - 1/m over the steps, each written dy^2 / (step + 1/m), again without the
// loss of digits of subtracting two nearly equal lengths. The heights of an arc
// are symmetric about the middle, so the first half is worked out and doubled.
struct ArcFit {
    double excess = 0;                // of the polyline over the chord
    double slope = 0;                 // d excess / d lambda
    double y[kArcMostSteps + 1] = {};  // heights at the stations 0 .. m
    double dy[kArcMostSteps + 1] = {}; // their derivatives by lambda
};

// c = 1/4 - x^2 at the stations, as k (m - k) / m^2, symmetric to the last bit.
double Arc_C(int k, int m)
{
    return double(k) * double(m - k) / (double(m) * double(m));
}

void Arc_Evaluate(double lambda, int m, ArcFit *a)
{
    const int half = m / 2;
    for (int k = 1; k <= half; ++k) {
        const double c = Arc_C(k, m);
        const double s = std::sqrt(1 + lambda * lambda * c), inverse = 1 / (1 + s);
        a->y[k] = lambda * c * inverse;
        a->dy[k] = c * inverse / s;
    }
    a->y[0] = a->dy[0] = 0;
    const double h = 1.0 / m;
    double excess = 0, slope = 0;
    for (int k = 1; k <= half; ++k) {
        const double d = a->y[k] - a->y[k - 1], dd = a->dy[k] - a->dy[k - 1];
        const double step = std::sqrt(h * h + d * d);
        excess += d * d / (step + h);
        slope += d * dd / step;
    }
    a->excess = 2 * excess;
    a->slope = 2 * slope;
}

// The excess of the half circle (the most an arc holds) and, for the cloth up
// to it, the arc as a function of q = sqrt(excess) at even steps of q. Kept is
// u / q, u = lambda / (2 + lambda): smooth and finite from the straight chord
// (q = 0, where it tends to the flat arc's value) up to the half circle (u = 1),
// so a cubic through four nodes starts Newton's method within about 1e-7 of
// lambda.
struct ArcInverse {
    static constexpr int N = 128;
    static constexpr double K = 2;  // lambda = K u / (1 - u)
    double most = 0;                // the half circle's excess
    double rootMost = 0;            // its square root
    double perRoot = 0;             // N / rootMost: nodes per unit of q
    double v[N + 1] = {};           // u / q at q = rootMost * j / N
};

double Half_Circle_Excess(int m)
{
    double excess = 0, y0 = 0;
    const double h = 1.0 / m;
    for (int k = 1; k <= m / 2; ++k) {
        const double y = std::sqrt(Arc_C(k, m)), d = y - y0;
        excess += d * d / (std::sqrt(h * h + d * d) + h);
        y0 = y;
    }
    return 2 * excess;
}

ArcInverse Make_Arc_Inverse(int m)
{
    ArcInverse t;
    t.most = Half_Circle_Excess(m);
    t.rootMost = std::sqrt(t.most);
    t.perRoot = ArcInverse::N / t.rootMost;
    // Nearly flat, the heights are lambda c / 2 and each step's excess is
    // dy^2 m / 2: the excess is lambda^2 m / 8 times the sum of the steps of c squared.
    double b = 0;
    for (int k = 1; k <= m; ++k) {
        const double dc = Arc_C(k, m) - Arc_C(k - 1, m);
        b += dc * dc;
    }
    t.v[0] = 1 / (ArcInverse::K * std::sqrt(b * m / 8));
    ArcFit a;
    for (int j = 1; j <= ArcInverse::N; ++j) {
        const double q = t.rootMost * j / ArcInverse::N, target = q * q;
        double lo = 0, hi = 1;
        for (int k = 0; k < 80 && j < ArcInverse::N && hi - lo > 1e-17; ++k) {
            const double u = 0.5 * (lo + hi);
            Arc_Evaluate(ArcInverse::K * u / (1 - u), m, &a);
            (a.excess < target ? lo : hi) = u;
        }
        t.v[j] = 0.5 * (lo + hi) / q;
    }
    return t;
}

const ArcInverse &Arc_Inverse(int m)
{
    static const std::array<ArcInverse, kArcMostSteps + 1> tables = [] {
        std::array<ArcInverse, kArcMostSteps + 1> t{};
        for (int k = 2; k <= kArcMostSteps; ++k)
            t[k] = Make_Arc_Inverse(k);
        return t;
    }();
    return tables[m];
}

// Numbers worked on alike: a double, or two doubles side by side (Two) with the
// very same operations lane by lane, so that both give the same bits. The arcs
// of eight steps (every section of the inflated shape) are fitted two sections
// at a time through them.
inline double Sqrt(double a) { return std::sqrt(a); }
inline double Clamp(double a, double lo, double hi) { return std::clamp(a, lo, hi); }
inline double Lane(double a, int) { return a; }
template <typename T> T From_Lanes(const double *a);
template <> inline double From_Lanes<double>(const double *a) { return a[0]; }
template <typename T> constexpr int Lane_Count = 1;
#if defined(__SSE2__)
struct Two {
    __m128d v;
    Two() = default;
    Two(double a) : v(_mm_set1_pd(a)) {}
    Two(__m128d a) : v(a) {}
};
inline Two operator+(Two a, Two b) { return _mm_add_pd(a.v, b.v); }
inline Two operator-(Two a, Two b) { return _mm_sub_pd(a.v, b.v); }
inline Two operator*(Two a, Two b) { return _mm_mul_pd(a.v, b.v); }
inline Two operator/(Two a, Two b) { return _mm_div_pd(a.v, b.v); }
inline Two operator-(Two a) { return _mm_xor_pd(a.v, _mm_set1_pd(-0.0)); }
inline Two Sqrt(Two a) { return _mm_sqrt_pd(a.v); }
// std::clamp for numbers (no NaN here)
inline Two Clamp(Two a, double lo, double hi) { return _mm_max_pd(_mm_set1_pd(lo), _mm_min_pd(a.v, _mm_set1_pd(hi))); }
inline double Lane(Two a, int l)
{
    double x[2];
    _mm_storeu_pd(x, a.v);
    return x[l];
}
template <> inline Two From_Lanes<Two>(const double *a) { return _mm_loadu_pd(a); }
template <> constexpr int Lane_Count<Two> = 2;
#endif

// The arc of eight steps told by lambda: its heights and their derivatives at
// the stations 0 .. 4 of its first half, its excess and the excess's derivative.
// One division a station and one a step, where the dividers are the bottleneck:
// with s = sqrt(1 + lambda^2 c) the height lambda c / (1 + s) and its
// derivative c / (s (1 + s)) share 1 / (s (1 + s)); the step's excess
// dy^2 / (step + h) and its derivative's share dy dy' / step share
// 1 / (step (step + h)).
template <typename T>
void Arc_Evaluate_8(T lambda, T *y, T *dy, T *excess, T *slope)
{
    static constexpr double c[5] = {0, 7.0 / 64, 12.0 / 64, 15.0 / 64, 16.0 / 64};  // Arc_C(k, 8)
    const T one(1.0), h(0.125), ll = lambda * lambda;
    y[0] = dy[0] = T(0.0);
    for (int k = 1; k <= 4; ++k) {
        const T ck(c[k]);
        const T s = Sqrt(one + ll * ck), shared = one / (s * (one + s));
        y[k] = lambda * ck * s * shared;
        dy[k] = ck * shared;
    }
    T e[5] = {T(0.0), T(0.0), T(0.0), T(0.0), T(0.0)}, g[5] = {T(0.0), T(0.0), T(0.0), T(0.0), T(0.0)};
    for (int k = 1; k <= 4; ++k) {
        const T d = y[k] - y[k - 1], dd = dy[k] - dy[k - 1];
        const T step = Sqrt(h * h + d * d), over = step + h, shared = one / (step * over);
        e[k] = d * d * step * shared;
        g[k] = d * dd * over * shared;
    }
    *excess = T(2.0) * ((e[1] + e[3]) + (e[2] + e[4]));
    *slope = T(2.0) * ((g[1] + g[3]) + (g[2] + g[4]));
}

// The arc told by lambda, for m steps.
void Arc_At(double lambda, int m, ArcFit *a)
{
    if (m == 8)
        return Arc_Evaluate_8(lambda, a->y, a->dy, &a->excess, &a->slope);
    Arc_Evaluate(lambda, m, a);
}

// The first guess of lambda for an excess below the half circle's.
template <typename T>
T Arc_Start(const ArcInverse &t, T excess)
{
    const T q = Sqrt(excess), pos = q * T(t.perRoot);
    // nodes j - 1 .. j + 2, at -1 .. 2 from j
    double at[2], v0[2], v1[2], v2[2], v3[2];
    for (int l = 0; l < Lane_Count<T>; ++l) {
        const int j = std::clamp(int(Lane(pos, l)), 1, ArcInverse::N - 2);
        at[l] = j;
        v0[l] = t.v[j - 1];
        v1[l] = t.v[j];
        v2[l] = t.v[j + 1];
        v3[l] = t.v[j + 2];
    }
    const T s = pos - From_Lanes<T>(at), one(1.0), two(2.0), half(0.5), sixth(1.0 / 6);
    const T v = -s * (s - one) * (s - two) * sixth * From_Lanes<T>(v0)
                + (s + one) * (s - one) * (s - two) * half * From_Lanes<T>(v1)
                - (s + one) * s * (s - two) * half * From_Lanes<T>(v2)
                + (s + one) * s * (s - one) * sixth * From_Lanes<T>(v3);
    const T u = Clamp(q * v, 1e-300, 1 - 1e-16);
    return T(ArcInverse::K) * u / (one - u);
}

}  // namespace

double Arc_Most_Excess(int m)
{
    return m >= 2 && m <= kArcMostSteps ? Arc_Inverse(m).most : 0.0;
}

// Newton's method on lambda from the tabulated first guess, kept within the
// bracket the evaluations give. Once a Newton step is below 1e-7 of lambda (the
// next would be below about 1e-14) the heights are moved along their
// derivatives by it.
void Arc_Fit_Heights(double excess, int m, double *heights)
{
    if (m < 2)
        return;
    if (!(excess > 0) || m > kArcMostSteps) {
        std::fill(heights, heights + m - 1, 0.0);
        return;
    }
    const ArcInverse &t = Arc_Inverse(m);
    ArcFit a;
    if (excess >= t.most) {
        for (int k = 1; k < m; ++k)
            heights[k - 1] = std::sqrt(Arc_C(std::min(k, m - k), m));
        return;
    }
    double lambda = Arc_Start(t, excess), lo = 0, hi = HUGE_VAL, move = 0;
    for (int k = 0; k < 60; ++k) {
        Arc_At(lambda, m, &a);
        const double f = a.excess - excess;
        move = 0;
        if (f == 0)
            break;
        (f < 0 ? lo : hi) = lambda;
        double next = a.slope > 0 ? lambda - f / a.slope : HUGE_VAL;
        const bool newton = next > lo && next < hi;
        if (!newton)
            next = hi < HUGE_VAL ? 0.5 * (lo + hi) : 2 * lambda;
        move = next - lambda;
        if (newton && std::fabs(move) <= 1e-7 * lambda)
            break;
        lambda = next;
        move = 0;
    }
    for (int k = 1; k < m; ++k) {
        const int i = std::min(k, m - k);
        heights[k - 1] = a.y[i] + a.dy[i] * move;
    }
}

// The first step two at a time; a section whose first step does not settle is
// fitted alone.
void Arc_Fit_Heights_8(const double excess[2], double *heights[2])
{
#if defined(__SSE2__)
    using T = Two;
#else
    using T = double;
#endif
    constexpr int lanes = Lane_Count<T>;
    const ArcInverse &t = Arc_Inverse(8);
    for (int l = 0; l < 2; ++l) {
        if (!(excess[l] > 0 && excess[l] < t.most)) {
            Arc_Fit_Heights(excess[0], 8, heights[0]);
            Arc_Fit_Heights(excess[1], 8, heights[1]);
            return;
        }
    }
    for (int first = 0; first < 2; first += lanes) {
        const T e = From_Lanes<T>(excess + first);
        const T lambda = Arc_Start(t, e);
        T y[5], dy[5], ex, sl;
        Arc_Evaluate_8(lambda, y, dy, &ex, &sl);
        const T f = ex - e, next = lambda - f / sl, move = next - lambda;
        for (int l = 0; l < lanes; ++l) {
            // as the first round of Arc_Fit_Heights
            const double fl = Lane(f, l), lam = Lane(lambda, l), nl = Lane(next, l);
            const bool newton = Lane(sl, l) > 0 && (fl < 0 ? nl > lam && nl < HUGE_VAL : nl > 0 && nl < lam);
            const double ml = fl == 0 ? 0.0 : Lane(move, l);
            double *out = heights[first + l];
            if (!(fl == 0 || (newton && std::fabs(ml) <= 1e-7 * lam))) {
                Arc_Fit_Heights(excess[first + l], 8, out);
                continue;
            }
            for (int k = 1; k < 8; ++k) {
                const int i = std::min(k, 8 - k);
                out[k - 1] = Lane(y[i], l) + Lane(dy[i], l) * ml;
            }
        }
    }
}

