// Runs the panelsolver program on canopy meshes of korvane's size: a 40-cell
// wing meshed at its ribs (smooth) and at four sections per cell (inflated),
// 40 chord points per section, 13 cases. Reports wall time and memory peak.
#include "meshgen.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gsl/gsl_errno.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>

namespace {

struct Run
{
    const char *name;
    int sections;
    bool inflated;
    double target; // seconds
};

} // namespace

int main(int argc, char **argv)
{
    gsl_set_error_handler_off();
    QCoreApplication app(argc, argv);
    const QString program = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../bin/panelsolver");
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "bench_panelsolver: no temporary folder\n");
        return 1;
    }
    std::printf("OPENBLAS_NUM_THREADS=%s OMP_NUM_THREADS=%s\n", qPrintable(qEnvironmentVariable("OPENBLAS_NUM_THREADS", "(all)")),
                qPrintable(qEnvironmentVariable("OMP_NUM_THREADS", "(all)")));
    int status = 0;
    for (const Run &run : {Run{"smooth", 41, false, 3.0}, Run{"inflated", 161, true, 30.0}}) {
        meshgen::WingSpec spec;
        spec.span = 11.0;
        spec.chord = [](double y) { return 2.6 * (0.3 + 0.7 * std::sqrt(std::max(0.0, 1.0 - std::pow(y / 5.5, 2)))); };
        spec.thickness = 0.14;
        spec.camber = 0.035;
        spec.stations = meshgen::Canopy_Stations();
        spec.sectionCount = run.sections;
        spec.cosineSpan = false;
        spec.arcDegrees = 35.0;
        spec.bulges = run.inflated ? 1 : 0;
        spec.alpha.clear();
        for (int a = 0; a <= 12; ++a)
            spec.alpha.push_back(a);
        const panelsolver::PanelInput input = meshgen::Wing(spec);
        const QString base = dir.filePath(run.name);
        if (!meshgen::Write_Input((base + ".inp").toStdString(), input)) {
            std::fprintf(stderr, "bench_panelsolver: cannot write %s.inp\n", qPrintable(base));
            return 1;
        }
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        process.start(program, {base});
        process.waitForFinished(-1);
        const double seconds = timer.elapsed() / 1000.0;
        struct rusage usage;
        getrusage(RUSAGE_CHILDREN, &usage); // the largest child so far: the inflated run comes last
        const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        std::printf("%-8s %5zu panels (%zu nodes), 13 cases: %6.2f s, memory peak %.0f MB, target %.0f s: %s\n",
                    run.name, input.panels.size(), input.nodes.size(), seconds, usage.ru_maxrss / 1024.0,
                    run.target, !ok ? "FAILED" : seconds <= run.target ? "ok" : "OVER TARGET");
        if (!ok)
            std::printf("%s", process.readAllStandardError().constData());
        if (!ok || seconds > run.target)
            status = 1;
    }
    return status;
}
