/*
 * Turns raw bytes into files on disk and runs the suite's readers on them. Each feed function
 * saves its input through Put_File under a fixed name in one folder shared by the whole process,
 * then gives the reader that path or points an application state at the folder. Because the names
 * are fixed, a run overwrites the file of the run before it, so feeds must not run at the same
 * time within a process. Readers() pairs every feed with its name.
 */
#include "fuzz/feed.h"

#include "airfoils/airfoilfile.h"
#include "cfd/apameresults.h"
#include "cfd/panelsolver/panelinput.h"
#include "cfd/panelsolver/panelresult.h"
#include "cfd/panelsolver/panelsolver.h"
#include "dravimo/splinedata.h"
#include "dravimo/splinefile.h"
#include "dravimo/splinetable.h"
#include "record/designcurves.h"
#include "record/designfile.h"
#include "record/globals.h"
#include "veltrane/airfoil_io.h"
#include "veltrane/analysis.h"
#include "view3d/colorregions.h"
#include "view3d/displaycolors.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace fuzz {
namespace {

// The process's own folder for the files the readers open.
const QString &Work_Folder()
{
    // Created on the first call and removed with its contents at normal process exit. Qt replaces
    // the XXXXXX with a unique suffix, so processes running side by side do not overwrite each
    // other's files.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/korvane-fuzz-XXXXXX"));
    static const QString path = dir.path();
    return path;
}

// Writes the bytes to a file of the work folder and returns its path.
QString Put_File(const QString &name, const uint8_t *data, size_t size)
{
    const QString path = Work_Folder() + QLatin1Char('/') + name;
    QFile file(path);
    // Truncation matters because names are reused: without it a short input could keep the tail of
    // a longer earlier one.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    // The QFile destructor flushes and closes the file on return, before the caller's reader opens
    // it.
    return path;
}

// Meshes up to this size are solved too: enough for every degenerate panel and wake
// the fuzzer can make, small enough to keep thousands of runs a second.
constexpr size_t kSolvedPanels = 64;
// Tested together with kSolvedPanels: 64 panels with 4 alpha entries are solved, while 65 panels
// or 5 entries are only read.
constexpr size_t kSolvedCases = 4;

} // namespace

bool Feed_Design(const uint8_t *data, size_t size)
{
    const QString path = Put_File(QStringLiteral("design.prg"), data, size);
    // A new record for each input, so no values carry over from the previous run.
    auto record = DesignData::Create();
    QString reason;
    return Read_Design_File(path, record.get(), &reason) == DesignReadStatus::Loaded;
}

bool Feed_Curves(const uint8_t *data, size_t size)
{
    const QString path = Put_File(QStringLiteral("design.dsg"), data, size);
    CurvesReadStatus status;
    const QList<DesignCurve> curves = Load_Design_Curves_From(path, &status);
    return status == CurvesReadStatus::Read && !curves.isEmpty() && Check_Design_Curves(curves);
}

bool Feed_Colors(const uint8_t *data, size_t size)
{
    // Load_Colors takes no path, so the shared state is pointed at the work folder first. It keeps
    // that folder after the call.
    App_State()->programFolder = Work_Folder();
    Put_File(QStringLiteral("colors.ini"), data, size);
    Load_Colors();
    return Display_Colors()->canopy.isValid() && Display_Colors()->background.isValid();
}

bool Feed_Regions(const uint8_t *data, size_t size)
{
    const QString path = Put_File(QStringLiteral("wing.cnp"), data, size);
    QList<ColorRegion> regions;
    // A file that reads but yields no regions counts as refused.
    return Load_Color_Regions(path, regions) && !regions.isEmpty();
}

bool Feed_Spline(const uint8_t *data, size_t size)
{
    const QString path = Put_File(QStringLiteral("airfoil.spl"), data, size);
    auto block = std::make_unique<dravimo::SplineData>();
    if (dravimo::Read_Spline_File(path, *block) != dravimo::SplineReadResult::Ok)
        return false;
    // What the editor does with a spline it has read: sample it, map it to chord units, table it.
    const QPolygonF curve = dravimo::Sample_Spline(*block);
    const QPolygonF chord = dravimo::Curve_To_Chord_Units(curve, 40.0, 800.0, 300.0);
    dravimo::Spline_Table_Points(chord);
    return true;
}

bool Feed_Airfoil(const uint8_t *data, size_t size)
{
    const QString path = Put_File(QStringLiteral("airfoil.dat"), data, size);
    QString message;
    return !Import_Airfoil_File(path, &message).isEmpty();
}

bool Feed_Veltrane(const uint8_t *data, size_t size)
{
    const QString path = Put_File(QStringLiteral("airfoil.dat"), data, size);
    const QPolygonF contour = veltrane::Read_Airfoil_File(path);
    if (contour.isEmpty())
        return false;
    auto analysis = std::make_unique<veltrane::AnalysisData>();
    QString why;
    // Here the result depends on the analysis too: a contour that reads but cannot be analysed
    // counts as refused.
    return veltrane::Analyse_Contour(*analysis, contour, path, &why);
}

bool Feed_Results(const uint8_t *data, size_t size)
{
    Put_File(QStringLiteral("wings.res"), data, size);
    // A local state carries the folder and design path to the reader, leaving the shared
    // App_State() unchanged.
    AppState app;
    app.outputFolder = Work_Folder();
    app.designPath = Work_Folder() + QStringLiteral("/design.prg");
    auto model = std::make_unique<ApameModel>();
    QString message;
    return Read_Apame_Results(nullptr, &app, model.get(), &message);
}

bool Feed_Panel_Input(const uint8_t *data, size_t size)
{
    const QString path = Put_File(QStringLiteral("wings.inp"), data, size);
    panelsolver::PanelInput input;
    std::string error;
    if (!panelsolver::Read_Panel_Input(path.toStdString(), input, error))
        return false;
    if (input.panels.size() <= kSolvedPanels && input.alpha.size() <= kSolvedCases) {
        panelsolver::PanelSolution solution;
        if (panelsolver::Solve_Panels(input, solution, error))
            panelsolver::Format_Panel_Results(input, solution);
    }
    // Reading alone decides the result, so a mesh over the limits or one the solver rejects still
    // counts as taken.
    return true;
}

const std::vector<Reader> &Readers()
{
    static const std::vector<Reader> readers = {
        {"design", Feed_Design},     {"curves", Feed_Curves},
        {"colors", Feed_Colors},     {"spline", Feed_Spline},
        {"airfoil", Feed_Airfoil},   {"veltrane", Feed_Veltrane},
        {"results", Feed_Results},   {"panelinput", Feed_Panel_Input},
        {"regions", Feed_Regions},
    };
    return readers;
}

} // namespace fuzz
