// Airfoil analysis timings: the whole preparation and conformal-map run of one
// airfoil (target under 50 ms) and the pressure and lift of one incidence
// (target under 1 ms, the incidence slider must feel instant).
#include "test_airfoils.h"
#include "veltrane/airfoil_io.h"
#include "veltrane/analysis.h"
#include "veltrane/flow.h"

#include <QTemporaryDir>

#include <gsl/gsl_errno.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

using namespace veltrane;

namespace {

// The double-based duration keeps the fraction, so 1500 microseconds give 1.5 and not 1; the
// sub-millisecond results below depend on that.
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
    // One record serves the whole program: each analysis writes into it again, and the incidence
    // loops read what the latest one left there.
    auto data = std::make_unique<AnalysisData>();

    auto t0 = clock::now();
    // The first run is timed apart from the repeats, and its result is checked here because the
    // repeat loop ignores the return value.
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
        // Sweeps from -5 to 9.95 degrees in steps of 0.05, then wraps: k = 100 gives 0 degrees, k
        // = 300 starts at -5 again. The zero-lift angle is subtracted in radians, after the
        // conversion.
        const double alpha = (-5.0 + 0.05 * (k % 300)) * M_PI / 180.0 - data->zero_lift_angle;
        Cp_Distribution(*data, alpha, xu, xl, cu, cl);
        // Lift_Coefficient gets the angle in degrees, the other two calls in radians. Summing into
        // sink, which is printed at the end, keeps the results in use so the optimiser can't drop
        // the work.
        sink += Lift_Coefficient(*data, alpha * 180.0 / M_PI) + Moment_Coefficient(*data, alpha, 0.25) + cu[40];
    }
    const double incidence = Ms(clock::now() - t0) / incidences;

    // What a user waits for after choosing a file: read a 161-point airfoil
    // file, analyse it, and compute five incidences.
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("naca4412.dat"));
    if (!testfoils::WriteXY(path, foil, 1.0, "NACA 4412")) {
        std::printf("cannot write the airfoil file\n");
        return 1;
    }
    const int opens = 20;
    double best = 1e9, total = 0.0;
    for (int k = 0; k < opens; ++k) {
        // The clock starts after the file is written, so a round covers reading, analysis and the
        // incidences at 0, 2, 4, 6 and 8 degrees.
        const auto t1 = clock::now();
        const QPolygonF read = Read_Airfoil_File(path);
        if (!Analyse_Contour(*data, read, QStringLiteral("naca4412.dat"))) {
            std::printf("analysis of the file failed\n");
            return 1;
        }
        for (int i = 0; i < 5; ++i) {
            const double alpha = (2.0 * i) * M_PI / 180.0 - data->zero_lift_angle;
            Cp_Distribution(*data, alpha, xu, xl, cu, cl);
            sink += Lift_Coefficient(*data, alpha * 180.0 / M_PI) + Moment_Coefficient(*data, alpha, 0.25) + cu[40];
        }
        const double ms = Ms(clock::now() - t1);
        best = std::min(best, ms);
        total += ms;
    }
    const double open = total / opens;

    std::printf("full analysis of one airfoil (read contour -> map, %d passes): first %.2f ms, then %.2f ms "
                "(target < 50 ms)\n",
                data->pass_count, first, analysis);
    std::printf("one incidence (Cp distribution, lift, moment): %.3f ms (target < 1 ms) [%g]\n", incidence, sink);
    std::printf("open a 161-point file, analyse, five incidences: %.2f ms mean, %.2f ms best (target <= 5 ms)\n",
                open, best);
    // The exit status rests on the three means; the first run and the best opening are only
    // printed. These are elapsed times, so other load on the machine can turn a pass into a 1.
    return (analysis < 50.0 && incidence < 1.0 && open <= 5.0) ? 0 : 1;
}
