// Times the full DXF export of the shipped template and of a 120-cell design
// (every pattern family and the 3D model), then of the template with every
// structure switched on at 34 and at 120 cells, and measures the growth of the
// peak resident memory during each export.

#include "benchreport.h"
#include "cuttingfixture.h"
#include "designfixture.h"
#include "dxf/diagonalexport.h"
#include "dxf/miniribexport.h"
#include "dxf/modelexport.h"
#include "dxf/patternwork.h"
#include "dxf/ribexport.h"
#include "dxf/panelexport.h"
#include "dxf/strapexport.h"
#include "record/appstate.h"
#include "record/designfile.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "geometry/ribairfoils.h"

#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <functional>
#include <gsl/gsl_errno.h>

namespace {

// Resident memory in kB from /proc/self/status: the current one or the peak.
long Status_Kb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}

// Resets the peak resident size to the current one (Linux).
void Reset_Peak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

void Measure(const char *name, double targetMs, long targetMb, const std::function<bool()> &work)
{
    Reset_Peak();
    const long before = Status_Kb("VmRSS:");
    const double w0 = bench::Wall_Ms();
    const double t0 = bench::Thread_Ms();
    const bool ok = work();
    const double ms = bench::Thread_Ms() - t0;
    const double wall = bench::Wall_Ms() - w0;
    const long peak = Status_Kb("VmHWM:");
    const double growth = (peak - before) / 1024.0;
    if (!ok) {
        bench::Failed(name, "(a file was not written)");
        return;
    }
    char note[64];
    std::snprintf(note, sizeof note, "(cpu; wall %.1f ms)", wall);
    bench::At_Most(name, ms, targetMs, "ms", note);
    bench::At_Most("  peak memory growth", growth, targetMb, "MB");
}

// The pattern area's work for a design: one for every run, as the preview
// dialog's pattern area keeps one, whose drawing keeps the room the drawings
// before it took.
PatternWork &Area_Work(DesignData *d)
{
    static PatternWork w;
    w.design = d;
    w.appState = App_State();
    w.width = 1500;
    w.height = 750;
    w.font = QFont();
    return w;
}

bool Export_All(DesignData *d)
{
    QString why;
    PatternWork &w = Area_Work(d);
    // Every family in the order of "Export all".
    bool ok = Export_Diagonals_Dxf(w, &why);
    ok = Export_Rear_Mini_Ribs_Dxf(w, &why) && ok;
    ok = Export_Front_Mini_Ribs_Dxf(w, &why) && ok;
    ok = Export_Straps_Dxf(w, &why) && ok;
    ok = Export_Ribs_Dxf(w, &why) && ok;
    ok = Export_Panels_Dxf(w, &why) && ok;
    ok = Export_3D_Dxf(w, &why) && ok;
    if (!ok)
        std::printf("  %s\n", qPrintable(why));
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    gsl_set_error_handler_off();
    QGuiApplication app(argc, argv);
    // KORVANE_EXPORT_DIR keeps the files (a folder per design) to compare them
    // between two builds.
    QTemporaryDir temporary;
    const QString kept = qEnvironmentVariable("KORVANE_EXPORT_DIR");
    const QString outPath = kept.isEmpty() ? temporary.path() : kept;
    auto Into = [&](const char *folder) {
        const QString dir = outPath + QLatin1Char('/') + QLatin1String(folder);
        QDir().mkpath(dir);
        App_State()->outputFolder = dir;
    };
    App_State()->dxfMode = true;

    DesignPtr tpl = DesignData::Create();
    QString why;
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/template.ini");
    if (Read_Design_File(path, tpl.get(), &why) != DesignReadStatus::Loaded) {
        std::printf("cannot read %s: %s\n", qPrintable(path), qPrintable(why));
        return 1;
    }
    Resample_Rib_Airfoils(tpl.get(), [](const QString &, const QString &) {});
    Recalculate_Design(tpl.get());
    DesignPtr wing120 = fixture::Arched(120);
    Recalculate_Design(wing120.get());

    Into("template");
    Measure("export all, template", 500, 300, [&] { return Export_All(tpl.get()); });
    Measure("3D model, template", 500, 300, [&] { return Export_3D_Dxf(Area_Work(tpl.get()), &why); });
    Into("cells120");
    Measure("export all, 120 cells", 2000, 300, [&] { return Export_All(wing120.get()); });
    Measure("3D model, 120 cells", 2000, 300, [&] { return Export_3D_Dxf(Area_Work(wing120.get()), &why); });
    std::printf("Kv5_3D.dxf of 120 cells: %lld bytes\n", QFileInfo(App_State()->outputFolder + "/Kv5_3D.dxf").size());

    // The template with every structure on, at 34 and at 120 cells.
    DesignPtr full34 = fixture::Template_From(path, &why);
    DesignPtr full120 = fixture::Template_From(path, &why);
    if (!full34 || !full120) {
        std::printf("cannot read %s: %s\n", qPrintable(path), qPrintable(why));
        return 1;
    }
    fixture::Everything_On(full34.get());
    fixture::Set_Cells(full120.get(), 120);
    fixture::Everything_On(full120.get());
    Into("full34");
    Measure("export all, template, every structure", 2000, 300, [&] { return Export_All(full34.get()); });
    Into("full120");
    Measure("export all, 120 cells, every structure", 8000, 300, [&] { return Export_All(full120.get()); });
    return bench::Exit_Code();
}
