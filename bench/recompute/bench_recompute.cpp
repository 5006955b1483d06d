// Times recompute-all on a 34-cell and a 120-cell design, and the path the shape
// editors run on every drag (flat shape, row stations, lift centre, areas).
// Prints the median and the slowest of the timed runs.

#include "designfixture.h"
#include "shell/recompute.h"
#include "shell/ribairfoils.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <gsl/gsl_errno.h>
#include <vector>

namespace {
void Time(const char *name, int runs, double targetMs, const std::function<void()> &work)
{
    work();   // warm up
    std::vector<double> ms;
    for (int k = 0; k < runs; ++k) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf("%-34s median %8.3f ms   max %8.3f ms   target %6.1f ms   %s\n", name, median, ms.back(), targetMs,
                median <= targetMs ? "ok" : "SLOW");
}
}

int main(int argc, char **argv)
{
    gsl_set_error_handler_off();
    QCoreApplication app(argc, argv);

    DesignPtr wing34 = fixture::Arched(34);
    DesignPtr wing120 = fixture::Arched(120);
    Recalculate_Design(wing34.get());
    Recalculate_Design(wing120.get());

    Time("recompute-all, 34 cells", 60, 10, [&] { Recalculate_Design(wing34.get()); });
    Time("recompute-all, 120 cells", 30, 30, [&] { Recalculate_Design(wing120.get()); });
    Time("drag path, 34 cells", 400, 1, [&] {
        Compute_Flat_Shape(wing34.get());
        Compute_Row_Stations(wing34.get());
        Compute_Lift_Center(wing34.get(), 0.25);
        Compute_Areas(wing34.get());
    });
    return 0;
}
