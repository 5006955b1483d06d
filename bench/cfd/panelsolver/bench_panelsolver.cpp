// Runs the panelsolver program on canopy meshes of korvane's size: a 40-cell
// wing meshed at its ribs (smooth) and at four sections per cell (inflated),
// 40 chord points per section, 13 cases, each with 1, 2, 4 and 8 of the solver's
// threads (PANELSOLVER_THREADS). Reports the best wall time of three runs (ten of
// runs under half a second) with the processor time it took, the memory peak and the machine's highest load average
// before the runs (on a busy machine the wall times say little); checks the
// targets with 8 threads and that 8 threads are never slower than 4.
#include "meshgen.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gsl/gsl_errno.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

struct Run
{
    const char *name;
    int sections;
    bool inflated;
    double target; // seconds with 8 threads
};

// The one-minute load average.
double Load_Average()
{
    QFile file("/proc/loadavg");
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().split(' ').value(0).toDouble();
}

// User and system time of the ended children so far, in seconds.
double Children_Cpu()
{
    struct rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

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
    std::printf("the solver's threads set by PANELSOLVER_THREADS below; %d processors\n", QThread::idealThreadCount());
    int status = 0;
    for (const Run &run : {Run{"smooth", 41, false, 0.2}, Run{"inflated", 161, true, 1.5}}) {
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
        std::map<int, double> best;
        for (int threads : {1, 2, 4, 8}) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("PANELSOLVER_THREADS", QString::number(threads));
            environment.insert("OPENBLAS_NUM_THREADS", "1"); // as korvane runs it
            double fastest = 1e9, load = 0, cpu = 0;
            bool ok = true;
            // short runs more often: on a shared machine their times scatter by
            // tens of milliseconds
            int repeats = 0;
            for (; (repeats < 3 || (repeats < 10 && fastest < 0.5)) && ok; ++repeats) {
                QProcess process;
                process.setProcessEnvironment(environment);
                load = std::max(load, Load_Average());
                const double cpuBefore = Children_Cpu();
                QElapsedTimer timer;
                timer.start();
                process.start(program, {base});
                process.waitForFinished(-1);
                const double wall = timer.elapsed() / 1000.0;
                if (wall < fastest) {
                    fastest = wall;
                    cpu = Children_Cpu() - cpuBefore;
                }
                ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
                if (!ok)
                    std::printf("%s", process.readAllStandardError().constData());
            }
            struct rusage usage;
            getrusage(RUSAGE_CHILDREN, &usage); // the largest child so far
            best[threads] = fastest;
            std::printf("%-8s %5zu panels, 13 cases, %d thread%s: %6.3f s (best of %d, processor time %.2f s; load "
                        "average %.2f), memory peak %.0f MB%s\n",
                        run.name, input.panels.size(), threads, threads == 1 ? " " : "s", fastest, repeats, cpu, load,
                        usage.ru_maxrss / 1024.0, ok ? "" : " FAILED");
            if (!ok)
                status = 1;
        }
        const bool onTarget = best[8] <= run.target;
        // timer noise of a few milliseconds aside
        const bool notSlower = best[8] <= best[4] * 1.02 + 0.005;
        std::printf("%-8s target %.1f s with 8 threads: %s; 8 threads %s 4\n", run.name, run.target,
                    onTarget ? "ok" : "OVER TARGET", notSlower ? "not slower than" : "SLOWER THAN");
        if (!onTarget || !notSlower)
            status = 1;
    }
    return status;
}
