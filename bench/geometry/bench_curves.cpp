// Curve tools on the paths that run while a designer drags a control point:
// the base-line walk (one arc-length search per rib), the planform edge
// polylines and the interpolating B-spline of a design curve.
#include "benchreport.h"
#include "geometry/core/bspline.h"
#include "geometry/core/numeric.h"
#include "geometry/core/planform.h"

#include <QElapsedTimer>
#include <QPointF>

#include <gsl/gsl_errno.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

volatile double g_sink = 0;

// Best CPU time of a few rounds, in microseconds per call.
double Time_Us(int calls, const std::function<void()> &f)
{
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        const double t0 = bench::Thread_Ms();
        for (int i = 0; i < calls; ++i)
            f();
        best = std::min(best, (bench::Thread_Ms() - t0) * 1000.0 / calls);
    }
    return best;
}

// The search as it was first written: a fresh trapezoid sum at every step.
double Param_At_Length_Naive(const double X[4], const double Y[4], double L, double t0, double s0)
{
    if (L <= 0)
        return 0;
    const double r = Bezier_Param_Bracket(X, Y, t0, L - s0);
    const double step = (std::min(r, 1.0) - t0) / 500;
    std::vector<double> v(500);
    double prev = t0, u = t0;
    for (int i = 0; i < 500; ++i) {
        v[size_t(i)] = Bezier_Speed(X, Y, u);
        if (L > Trapezoid_Integral(i, t0, u, v.data()) + s0) {
            prev = u;
            u += step;
        } else {
            return (u + prev) * 0.5;
        }
    }
    return prev;
}

} // namespace

int main()
{
    gsl_set_error_handler_off();

    double X[4], Y[4];
    Bezier_X_Coefficients(QPointF(0, 0), QPointF(400, 0), QPointF(800, -100), QPointF(1000, -450), X);
    Bezier_Y_Coefficients(QPointF(0, 0), QPointF(400, 0), QPointF(800, -100), QPointF(1000, -450), Y);

    // 33 ribs over a half span of about 1100 units of base line.
    auto walk = [&](auto search) {
        double t = 0, s = 0;
        for (int k = 1; k <= 33; ++k) {
            const double L = 33.0 * k;
            t = search(X, Y, L, t, s);
            s = L;
        }
        g_sink = g_sink + t;
    };
    const double fast = Time_Us(200, [&] { walk(Bezier_Param_At_Length); });
    const double naive = Time_Us(20, [&] { walk(Param_At_Length_Naive); });
    // Each of these runs a few times per drag step: well under a millisecond each.
    char note[64];
    std::snprintf(note, sizeof note, "(fresh trapezoid sums: %.1f us)", naive);
    bench::At_Most("base-line walk, 33 ribs", fast, 1000, "us", note);

    // A single long search across the whole curve.
    const double whole = Time_Us(500, [&] { g_sink = g_sink + Bezier_Param_At_Length(X, Y, 1090, 0, 0); });
    bench::At_Most("arc-length search over the whole curve", whole, 1000, "us");

    const double poly = Time_Us(200, [] {
        g_sink = g_sink + Cubic_Bezier_Polyline(QPointF(0, 0), QPointF(450, 0), QPointF(850, 40), QPointF(1000, 180)).size();
    });
    bench::At_Most("Cubic_Bezier_Polyline (4001 points)", poly, 1000, "us");

    const QPointF planform[8] = {QPointF(0, 0), QPointF(450, 0), QPointF(850, 40), QPointF(1000, 180),
                                 QPointF(0, -900), QPointF(500, -880), QPointF(900, -700), QPointF(1000, -420)};
    const double chords = Time_Us(200, [&] {
        for (int k = 0; k <= 32; ++k)
            g_sink = g_sink + Chord_At_Span(planform, planform + 4, k * 31.25);
    });
    bench::At_Most("Chord_At_Span at 33 ribs", chords, 1000, "us");

    auto solver = std::make_unique<BSplineSolver>();
    std::vector<QPointF> in(30), out(32);
    for (int i = 0; i < 30; ++i)
        in[size_t(i)] = QPointF(i * 30.0, (i % 7) * 11.0);
    const double spline = Time_Us(2000, [&] {
        g_sink = g_sink + Spline_Through_Points(solver.get(), 30, in.data(), out.data());
    });
    bench::At_Most("Spline_Through_Points, 30 points", spline, 1000, "us");
    return bench::Exit_Code();
}
