#pragma once
// Folders, files and the analytic designs of the CFD tests.

#include "designfixture.h"
#include "testfiles.h"

#include "cfd/apamemesh.h"
#include "record/appstate.h"
#include "recompute/recompute.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace cfdtest {

// A fresh, empty folder below the test's work folder.
inline QString Fresh_Folder(const QString &name)
{
    QString base = qEnvironmentVariable("KORVANE_WORK_DIR");
    if (base.isEmpty())
        base = QDir::tempPath() + QStringLiteral("/korvane-cfd-tests");
    const QString dir = base + QLatin1Char('/') + name;
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

inline QString Test_Data(const QString &name)
{
    return qEnvironmentVariable("KORVANE_TEST_DATA") + QStringLiteral("/cfd/") + name;
}

using ::File_Bytes;
using ::Put_File;

// The arched analytic wing, recomputed, with its CFD chord stations.
inline DesignPtr Small_Design(int cells, double span = 11)
{
    DesignPtr d = fixture::Arched(cells);
    d->span = span;
    Recalculate_Design(d.get());
    d->cfdStationCount = Apame_Chord_Stations(d.get(), d->cfdStations);
    return d;
}

inline AppState Output_To(const QString &folder)
{
    AppState app;
    app.outputFolder = folder;
    app.designPath = folder + QStringLiteral("/wing.prg");
    return app;
}

} // namespace cfdtest
