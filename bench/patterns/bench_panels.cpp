// Times the panel pieces of a whole wing, plain and with a colour design of
// twelve curves over both surfaces (the panel export and the colour design run
// this for every cell), and the seam crossing test on its own.
// Prints the median and the slowest of the timed runs, in CPU time of the
// process, so that other work on the machine does not count.

#include "designfixture.h"
#include "benchreport.h"
#include "geometry/designseams.h"
#include "geometry/surfacemap.h"
#include "patterns/panelpieces.h"
#include "recompute/recompute.h"
#include "geometry/designcurve.h"

#include <QCoreApplication>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <gsl/gsl_errno.h>
#include <vector>

namespace {
double Cpu_Ms()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

void Time(const char *name, int runs, double targetMs, const std::function<void()> &work)
{
    work();   // warm up
    std::vector<double> ms;
    for (int k = 0; k < runs; ++k) {
        const double t0 = Cpu_Ms();
        work();
        ms.push_back(Cpu_Ms() - t0);
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    char note[64];
    std::snprintf(note, sizeof note, "(cpu median; max %.3f ms)", ms.back());
    bench::At_Most(name, median, targetMs, "ms", note);
}

// The layout point of a side at span position x and station s.
QPointF Layout_Point(const DesignData *d, int side, double x, double s)
{
    int b = 0;
    while (b + 1 < d->lastRib && x >= d->ribPosition[b + 1])
        ++b;
    const double l = (x - d->ribPosition[b]) / d->cellWidth[b];
    const double den = (1 - l) * Side_Origin_Arc_Length(d, side, b) + l * Side_Origin_Arc_Length(d, side, b + 1);
    const double u = side == 0 ? (s + 0.5) / d->rowStations[0][b] : (999 - s - 0.5) / (999 - d->rowStations[1][b]);
    return QPointF(x, (1 - l) * d->ribLowerEdge[b] + l * d->ribLowerEdge[b + 1] - u * den);
}
}

int main(int argc, char **argv)
{
    gsl_set_error_handler_off();
    QCoreApplication app(argc, argv);

    DesignPtr d = fixture::Arched(34);
    Recalculate_Design(d.get());
    const double tip = d->ribPosition[d->lastRib];
    // Twelve wavy curves across the half wing, six on each surface.
    QList<DesignCurve> curves;
    for (int k = 0; k < 12; ++k) {
        const int side = k % 2;
        DesignCurve c;
        Init_Design_Curve(c, side);
        c.userPointCount = 6;
        for (int i = 0; i < 6; ++i) {
            const double s = side == 0 ? 60 + 70 * (k / 2) + 30 * (i % 2) : 940 - 50 * (k / 2) - 20 * (i % 2);
            c.userPoints[i] = Layout_Point(d.get(), side, tip * (i / 5.0), s);
        }
        Build_Design_Curve(d.get(), c);
        curves << c;
    }

    QList<QList<PanelPiece>> all;
    Time("all pieces, 34-cell wing, no curves", 20, 30, [&] { Build_All_Cell_Pieces(d.get(), {}, all, false); });
    Time("all pieces, 34-cell wing, 12 curves", 20, 120, [&] { Build_All_Cell_Pieces(d.get(), curves, all, true); });
    int pieces = 0;
    for (const auto &cell : all)
        pieces += cell.size();
    std::printf("    %d pieces\n", pieces);

    // One long seam against every piece of the design (the split's inner loop).
    QPolygonF seam;
    for (int i = 0; i < 2000; ++i)
        seam << QPointF(i * 0.1, 100 + 50 * std::sin(i * 0.01));
    Time("crossing test, 2000-point seam", 20, 15, [&] {
        int hits = 0;
        for (const auto &cell : all)
            for (const PanelPiece &p : cell)
                hits += Find_Seam_Crossing(Piece_Outline_Polygon(p), seam).i0 >= 0;
        if (hits < 0)
            std::printf("%d\n", hits);
    });
    return bench::Exit_Code();
}
