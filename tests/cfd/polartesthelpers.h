#pragma once
// The template design and the thirteen-case result file of the glide polar tests.

#include "cfdtesthelpers.h"

#include "cfd/apameresults.h"
#include "record/designfile.h"

#include <QtTest>

namespace cfdtest {

// Loads the template into *d and recomputes it.
inline bool Load_Template(DesignData *d)
{
    QString why;
    const bool ok = Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"), d, &why)
                    == DesignReadStatus::Loaded;
    if (ok)
        Recalculate_Design(d);
    return ok;
}

// Puts the thirteen-case fixture into a fresh output folder and reads it into *m.
inline bool Read_Thirteen_Cases(const DesignData *d, const QString &folder, AppState *app, ApameModel *m)
{
    const QString dir = Fresh_Folder(folder);
    *app = Output_To(dir);
    if (!Put_File(dir + QStringLiteral("/wings.res"), File_Bytes(Test_Data(QStringLiteral("thirteen_cases.res")))))
        return false;
    QString why;
    const bool ok = Read_Apame_Results(d, app, m, &why);
    if (!ok)
        qWarning("%s", qPrintable(why));
    return ok;
}

} // namespace cfdtest
