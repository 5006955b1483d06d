// Times one handled drag step of the planform editor on the shipped template: the
// control point moves and the editor paints (the planform steps, the two edges,
// the ribs, rows and figures) into an image of a maximised window's size.
// Prints the median and the slowest of the timed runs.

#include "shape/flatwing.h"
#include "benchreport.h"
#include "record/designdata.h"
#include "record/designfile.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "geometry/ribairfoils.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <gsl/gsl_errno.h>
#include <vector>

namespace {
double Thread_Ms()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}
}

int main(int argc, char **argv)
{
    gsl_set_error_handler_off();
    QApplication app(argc, argv);
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/template.ini");
    if (Read_Design_File(path, Current_Design()) != DesignReadStatus::Loaded) {
        std::printf("no template at %s\n", qPrintable(path));
        return 1;
    }
    Resample_Rib_Airfoils(Current_Design());
    Recalculate_Design(Current_Design());

    FlatWing editor;
    editor.resize(1900, 950);
    editor.Position_Planform(QPointF(60, 701));
    QImage image(editor.size(), QImage::Format_ARGB32_Premultiplied);

    const double target = 16;   // one frame at 60 Hz
    std::vector<double> cpu, wall;
    for (int k = 0; k < 200; ++k) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = Thread_Ms();
        editor.Move_Point(6, k % 2 ? 1 : -1, k % 2 ? 1 : -1);
        editor.render(&image);
        cpu.push_back(Thread_Ms() - c0);
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    const double median = cpu[cpu.size() / 2];
    char note[96];
    std::snprintf(note, sizeof note, "(cpu median; max %.3f ms, wall median %.3f ms)", cpu.back(), wall[wall.size() / 2]);
    bench::At_Most("planform drag step", median, target, "ms", note);
    return bench::Exit_Code();
}
