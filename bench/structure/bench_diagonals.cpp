// Times the drag steps of the diagonal views on the shipped template with fourteen
// diagonals planned: a top point of the attachment zones moved by one step (the
// zones stored, the diagonals rebuilt, the shown diagonal built, both views painted),
// and a model handle moved (the model triangle and its holes, the model view painted).
// Prints the median and the slowest of the timed runs.

#include "geometry/designgrid.h"
#include "benchreport.h"
#include "patterns/diagonals.h"
#include "record/designdata.h"
#include "record/designfile.h"
#include "record/globals.h"
#include "geometry/ribairfoils.h"
#include "recompute/recompute.h"
#include "structure/diagonalplan.h"
#include "structure/diagviews.h"

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <gsl/gsl_errno.h>
#include <vector>

namespace {
double Thread_Ms()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

void Time(const char *name, double target, const std::function<void(int)> &step)
{
    std::vector<double> cpu, wall;
    for (int k = 0; k < 200; ++k) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = Thread_Ms();
        step(k);
        cpu.push_back(Thread_Ms() - c0);
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    const double median = cpu[cpu.size() / 2];
    char note[96];
    std::snprintf(note, sizeof note, "(cpu median; max %.3f ms, wall median %.3f ms)", cpu.back(), wall[wall.size() / 2]);
    bench::At_Most(name, median, target, "ms", note);
}
}

int main(int argc, char **argv)
{
    gsl_set_error_handler_off();
    QApplication app(argc, argv);
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/template.ini");
    DesignData *d = Current_Design();
    if (Read_Design_File(path, d) != DesignReadStatus::Loaded) {
        std::printf("no template at %s\n", qPrintable(path));
        return 1;
    }
    Resample_Rib_Airfoils(d);
    Recalculate_Design(d);
    // A diagonal from every odd rib to the next in the first table, from every even
    // rib to the next in the second.
    Number_Plan_Entries(d);
    for (int i = 1; i <= d->lastRib; ++i) {
        d->diagonalPlan1[i].height = i % 2 ? 0 : 100;
        d->diagonalPlan1[i].connect = i % 2;
        d->diagonalPlan2[i].height = i % 2 ? 0 : 100;
        d->diagonalPlan2[i].connect = !(i % 2);
    }
    d->diagonalTabWidth = 10;
    Default_Diagonal_Model(d);
    Default_Zone_Stations(d);
    Rebuild_Diagonals(d);
    std::printf("%d diagonals\n", int(d->diagonals.size()));

    DiaTopView top;
    DiaCrossPort panel;
    DModelView model;
    top.resize(1900, 350);
    panel.resize(1900, 600);
    model.resize(1900, 900);
    top.Load_Stations();
    model.Load_From_Design();
    model.Set_Port_Params(2, 10, 3);
    QObject::connect(&top, &DiaTopView::back_to_dialog, &panel, &DiaCrossPort::Recreate_diagonals);
    panel.Select_Diagonal(3);
    QImage topImage(top.size(), QImage::Format_ARGB32_Premultiplied);
    QImage panelImage(panel.size(), QImage::Format_ARGB32_Premultiplied);
    QImage modelImage(model.size(), QImage::Format_ARGB32_Premultiplied);

    top.selectedHandle = 2;
    Time("top point drag step", 16, [&](int k) {
        if (top.Move_Top_Handle(QPointF(k % 2 ? 4 : -4, 0)))
            emit top.back_to_dialog();
        top.render(&topImage);
        panel.render(&panelImage);
    });
    Time("  rebuild of the diagonals", 16, [&](int) { Rebuild_Diagonals(d); });
    Time("  shown diagonal built", 16, [&](int) { panel.Refresh_Diagonal(); });
    Time("  both views painted", 16, [&](int) {
        top.render(&topImage);
        panel.render(&panelImage);
    });
    Time("model handle drag step", 16, [&](int k) {
        Move_Diagonal_Model_Handles(d, 6, k % 2 ? 2 : -2);
        model.Set_Port_Params(2, 10, 3);
        model.render(&modelImage);
    });
    Time("bottom width change", 50, [&](int k) {
        d->diagonalTabWidth = k % 2 ? 10 : 12;
        Set_Diagonal_Tab_Widths(d);
        top.Set_Bottom_Width();
        panel.Recreate_diagonals();
        top.render(&topImage);
        panel.render(&panelImage);
    });
    return bench::Exit_Code();
}
