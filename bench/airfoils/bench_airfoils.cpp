// Airfoil paths a designer waits on: importing a coordinate file into the
// standard airfoil (small and very long files), the per-rib resampling and the
// symmetric morph of the morphing dialog (two Fourier passes).
#include "airfoils/airfoilfile.h"
#include "airfoils/airfoilops.h"
#include "airfoils/fourier.h"
#include "benchreport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gsl/gsl_errno.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

volatile double g_sink = 0;

// Best CPU time of a few rounds, in milliseconds per call.
double Time_Ms(int calls, const std::function<void()> &f)
{
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        const double t0 = bench::Thread_Ms();
        for (int i = 0; i < calls; ++i)
            f();
        best = std::min(best, (bench::Thread_Ms() - t0) / calls);
    }
    return best;
}

QPolygonF Section(int points)
{
    QPolygonF p;
    for (int i = 0; i < points; ++i) {
        const double u = 2 * M_PI * i / (points - 1);
        const double x = 0.5 * (1 + std::cos(u));
        const double yt = 0.6 * (0.2969 * std::sqrt(x) - 0.126 * x - 0.3516 * x * x + 0.2843 * x * x * x
                                 - 0.1036 * x * x * x * x);
        p.append(QPointF(x, std::sin(u) >= 0 ? yt : -yt));
    }
    return p;
}

bool Write_Points(const QString &path, const QPolygonF &p)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray text("BENCH SECTION\n");
    for (const QPointF &q : p)
        text += QByteArray::number(q.x(), 'f', 6) + ' ' + QByteArray::number(q.y(), 'f', 6) + '\n';
    return f.write(text) == text.size();
}

} // namespace

int main(int argc, char **argv)
{
    gsl_set_error_handler_off();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small.dat"));
    const QString large = dir.filePath(QStringLiteral("large.dat"));
    if (!Write_Points(small, Section(61)) || !Write_Points(large, Section(200001))) {
        std::fprintf(stderr, "cannot write the bench files\n");
        return 1;
    }

    // A file import or a resample is well under a frame; a very long file under two seconds.
    bench::At_Most("import, 61-point file", Time_Ms(50, [&] { g_sink += Import_Airfoil_File(small).size(); }), 16,
                   "ms");
    bench::At_Most("import, 200001-point file", Time_Ms(3, [&] { g_sink += Import_Airfoil_File(large).size(); }),
                   2000, "ms");

    const QPolygonF rib = Section(700);
    bench::At_Most("rib resample to 1000", Time_Ms(200, [&] {
                       g_sink += Order_Airfoil(Normalize_Airfoil_Chord(Resample_Airfoil(1000, rib))).size();
                   }),
                   16, "ms");

    const QPolygonF work = Check_Airfoil_Size(Import_Airfoil_File(small));
    bench::At_Most("symmetric morph (1000 pts)", Time_Ms(10, [&] { g_sink += Symmetric_Airfoil(work).size(); }), 10,
                   "ms");
    return bench::Exit_Code();
}
