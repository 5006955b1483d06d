// Times recompute-all on a 34-cell and a 120-cell design, and the path the shape
// editors run on every drag (flat shape, row stations, lift centre, areas).
// Prints the median and the slowest of the timed runs.

#include "designfixture.h"
#include "benchreport.h"
#include "record/designfile.h"
#include "recompute/recompute.h"
#include "geometry/ribairfoils.h"
#include "geometry/ribs3d.h"
#include "geometry/noseline.h"
#include "geometry/shapes.h"
#include "patterns/diagonals.h"
#include "record/designdefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <functional>
#include <gsl/gsl_errno.h>
#include <vector>

namespace {
// CPU time of this thread: what the work costs, whatever else the machine runs.
double Thread_Ms()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

void Time(const char *name, int runs, double targetMs, const std::function<void()> &work)
{
    work();   // warm up
    std::vector<double> wall, cpu;
    for (int k = 0; k < runs; ++k) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = Thread_Ms();
        work();
        cpu.push_back(Thread_Ms() - c0);
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    const double median = cpu[cpu.size() / 2];
    char note[96];
    std::snprintf(note, sizeof note, "(cpu median; max %.3f ms, wall median %.3f ms)", cpu.back(), wall[wall.size() / 2]);
    bench::At_Most(name, median, targetMs, "ms", note);
}
}

int main(int argc, char **argv)
{
    gsl_set_error_handler_off();
    QCoreApplication app(argc, argv);

    // The shipped template from the program folder, else the analytic 34-cell wing.
    DesignPtr wing34 = DesignData::Create();
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/template.ini");
    if (QFile::exists(program) && Read_Design_File(program, wing34.get()) == DesignReadStatus::Loaded) {
        Resample_Rib_Airfoils(wing34.get());
        std::printf("design: the shipped template\n");
    } else {
        wing34 = fixture::Arched(34);
        std::printf("design: the analytic 34-cell wing (no template found)\n");
    }
    // The 120-cell design: the template's shape laid out again with 120 cells.
    DesignPtr wing120 = DesignData::Create();
    *wing120 = *wing34;
    wing120->cellCount = 120;
    Set_Cell_Count_Layout(wing120.get());
    Reset_Row_Stations(wing120.get());
    Default_Transition_Ribs(wing120.get());
    Recalculate_Design(wing34.get());
    Recalculate_Design(wing120.get());

    Time("recompute-all, 34 cells", 60, 4, [&] { Recalculate_Design(wing34.get()); });
    Time("recompute-all, 120 cells", 30, 12, [&] { Recalculate_Design(wing120.get()); });
    Time("drag path, 34 cells", 400, 0.4, [&] {
        Compute_Flat_Shape(wing34.get());
        Compute_Row_Stations(wing34.get());
        Compute_Lift_Center(wing34.get(), 0.25);
        Compute_Areas(wing34.get());
    });

    // Where recompute-all spends its time, stage by stage (the 34- and 120-cell designs).
    for (DesignData *d : {wing34.get(), wing120.get()}) {
        std::printf("stages, %d cells:\n", d->cellCount);
        const std::pair<const char *, std::function<void()>> parts[] = {
            {"flat shape", [d] { Compute_Flat_Shape(d); }},
            {"row stations", [d] { Compute_Row_Stations(d); }},
            {"morph rows", [d] { Morph_All_Rows(d); }},
            {"foil extremes", [d] { Update_Foil_Extremes(d); }},
            {"lift centre, areas", [d] { Compute_Lift_Center(d, 0.25); Compute_Areas(d); }},
            {"rib airfoils", [d] { Interpolate_Rib_Airfoils(d); }},
            {"3D ribs", [d] { Build_3D_Ribs(d); }},
            {"nose line", [d] { computeNoseLine(d); }},
            {"smooth shape", [d] { Build_Smooth_Shape(d); }},
            {"inflated shape", [d] { Build_Inflated_Shape(d); }},
            {"diagonals", [d] { Rebuild_Diagonals(d); }},
            {"rib arc lengths", [d] { All_Rib_Arc_Lengths(d); }},
        };
        for (const auto &part : parts) {
            std::vector<double> cpu;
            for (int k = 0; k < 21; ++k) {
                const double c0 = Thread_Ms();
                part.second();
                cpu.push_back(Thread_Ms() - c0);
            }
            std::sort(cpu.begin(), cpu.end());
            std::printf("  %-20s %8.3f ms\n", part.first, cpu[cpu.size() / 2]);
        }
    }
    return bench::Exit_Code();
}
