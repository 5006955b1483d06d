#include "geometry/arcfit.h"

#include <algorithm>
#include <array>
#include <cmath>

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

// The stations of an arc of m steps: c at each of the first half, and the step.
struct ArcSteps {
    int half = 0;
    double h = 0;
    double c[kArcMostSteps / 2 + 1] = {};
};

ArcSteps Make_Arc_Steps(int m)
{
    ArcSteps st;
    st.half = m / 2;
    st.h = 1.0 / m;
    for (int k = 0; k <= st.half; ++k)
        st.c[k] = Arc_C(k, m);
    return st;
}

// With s = sqrt(1 + lambda^2 c) the height is lambda c / (1 + s) and its
// derivative c / ((1 + s) s): one division serves both. Each step's excess
// dy^2 / (step + h) and its derivative dy ddy / step share one as well.
void Arc_Evaluate(double lambda, const ArcSteps &st, ArcFit *a)
{
    a->y[0] = a->dy[0] = 0;
    for (int k = 1; k <= st.half; ++k) {
        const double c = st.c[k];
        const double s = std::sqrt(1 + lambda * lambda * c), r = 1 / ((1 + s) * s);
        a->dy[k] = c * r;
        a->y[k] = lambda * s * a->dy[k];
    }
    double excess = 0, slope = 0;
    for (int k = 1; k <= st.half; ++k) {
        const double d = a->y[k] - a->y[k - 1], dd = a->dy[k] - a->dy[k - 1];
        const double step = std::sqrt(st.h * st.h + d * d), r = 1 / (step * (step + st.h));
        excess += d * d * step * r;
        slope += d * dd * (step + st.h) * r;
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
    ArcSteps steps;
    static constexpr double K = 2;  // lambda = K u / (1 - u)
    double most = 0;                // the half circle's excess
    double rootMost = 0;            // its square root
    double perRoot = 0;             // N / rootMost: nodes per unit of q
    double v[N + 1] = {};           // u / q at q = rootMost * j / N
};

double Half_Circle_Excess(const ArcSteps &st)
{
    double excess = 0, y0 = 0;
    for (int k = 1; k <= st.half; ++k) {
        const double y = std::sqrt(st.c[k]), d = y - y0;
        excess += d * d / (std::sqrt(st.h * st.h + d * d) + st.h);
        y0 = y;
    }
    return 2 * excess;
}

ArcInverse Make_Arc_Inverse(int m)
{
    ArcInverse t;
    t.steps = Make_Arc_Steps(m);
    t.most = Half_Circle_Excess(t.steps);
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
            Arc_Evaluate(ArcInverse::K * u / (1 - u), t.steps, &a);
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

// The first guess of lambda for an excess below the half circle's: the cubic
// through the four nodes around it.
double Arc_Start(const ArcInverse &t, double excess)
{
    const double q = std::sqrt(excess), pos = q * t.perRoot;
    const int j = std::clamp(int(pos), 1, ArcInverse::N - 2);   // nodes j - 1 .. j + 2
    const double s = pos - j;
    const double v = -s * (s - 1) * (s - 2) / 6 * t.v[j - 1] + (s + 1) * (s - 1) * (s - 2) / 2 * t.v[j]
                     - (s + 1) * s * (s - 2) / 2 * t.v[j + 1] + (s + 1) * s * (s - 1) / 6 * t.v[j + 2];
    const double u = std::clamp(q * v, 1e-300, 1 - 1e-16);
    return ArcInverse::K * u / (1 - u);
}

}  // namespace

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
            heights[k - 1] = std::sqrt(t.steps.c[std::min(k, m - k)]);
        return;
    }
    double lambda = Arc_Start(t, excess), lo = 0, hi = HUGE_VAL, move = 0;
    for (int k = 0; k < 60; ++k) {
        Arc_Evaluate(lambda, t.steps, &a);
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
