// Airfoil analysis timings: the whole preparation and conformal-map run of one
// airfoil (target under 50 ms) and the pressure and lift of one incidence
// (target under 1 ms, the incidence slider must feel instant).
#include "test_airfoils.h"
#include "veltrane/analysis.h"
#include "veltrane/flow.h"

#include <gsl/gsl_errno.h>

#include <chrono>
#include <cstdio>
#include <memory>

using namespace veltrane;

namespace {

double Ms(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main()
{
    gsl_set_error_handler_off();
    using clock = std::chrono::steady_clock;
    const QPolygonF foil = testfoils::Naca4(0.04, 0.4, 0.12, 80); // 161 points, as from a file
    auto data = std::make_unique<AnalysisData>();

    auto t0 = clock::now();
    const bool ok = Analyse_Contour(*data, foil, "naca4412");
    const double first = Ms(clock::now() - t0);
    if (!ok) {
        std::printf("analysis failed\n");
        return 1;
    }
    const int runs = 20;
    t0 = clock::now();
    for (int k = 0; k < runs; ++k)
        Analyse_Contour(*data, foil, "naca4412");
    const double analysis = Ms(clock::now() - t0) / runs;

    const int incidences = 400;
    double xu[kGridSize], xl[kGridSize], cu[kGridSize], cl[kGridSize];
    double sink = 0.0;
    t0 = clock::now();
    for (int k = 0; k < incidences; ++k) {
        const double alpha = (-5.0 + 0.05 * (k % 300)) * M_PI / 180.0 - data->zero_lift_angle;
        Cp_Distribution(*data, alpha, xu, xl, cu, cl);
        sink += Lift_Coefficient(*data, alpha * 180.0 / M_PI) + Moment_Coefficient(*data, alpha, 0.25) + cu[40];
    }
    const double incidence = Ms(clock::now() - t0) / incidences;

    std::printf("full analysis of one airfoil (read contour -> map, %d passes): first %.2f ms, then %.2f ms "
                "(target < 50 ms)\n",
                data->pass_count, first, analysis);
    std::printf("one incidence (Cp distribution, lift, moment): %.3f ms (target < 1 ms) [%g]\n", incidence, sink);
    return (analysis < 50.0 && incidence < 1.0) ? 0 : 1;
}
