// Times what the rib billow editor does per mouse move on the shipped template:
// a zone marker moved (the 3D ribs and billow tables rebuilt) and the editor
// painted into an image of a maximised window's size; and, apart, the rebuild,
// the paint and the recompute that runs once on release.

#include "airfoils/skintedit.h"
#include "benchreport.h"
#include "geometry/ribs3d.h"
#include "record/designdata.h"
#include "record/designfile.h"
#include "record/globals.h"
#include "geometry/ribairfoils.h"
#include "recompute/recompute.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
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

void Report(const char *name, int runs, double target, const std::function<void(int)> &step)
{
    std::vector<double> cpu, wall;
    for (int k = 0; k < runs; ++k) {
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
    DesignData *d = Current_Design();
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/template.ini");
    if (Read_Design_File(path, d) != DesignReadStatus::Loaded) {
        std::printf("no template at %s\n", qPrintable(path));
        return 1;
    }
    Resample_Rib_Airfoils(d);
    d->noseLineOn = true;
    Recalculate_Design(d);

    SkintEdit editor;
    editor.resize(1900, 950);
    editor.layoutView();
    QImage image(editor.size(), QImage::Format_ARGB32_Premultiplied);
    const int m2 = d->billowZoneValues[2];
    const double x2 = editor.xOfStation(m2);

    const double frame = 16;   // one frame at 60 Hz
    Report("marker drag step", 200, frame, [&](int k) {
        editor.moveMarker(2, x2 + (k % 2 ? 2 : -2));
        QPainter p(&image);
        editor.paintView(p);
    });
    Report("  3D ribs and tables", 200, frame, [&](int) { Build_3D_Ribs(d); });
    Report("  paint", 200, frame, [&](int) {
        QPainter p(&image);
        editor.paintView(p);
    });
    Report("recompute on release", 20, 250, [&](int) { Recalculate_Design(d); });
    return bench::Exit_Code();
}
