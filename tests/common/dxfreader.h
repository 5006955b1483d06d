#pragma once
// Reads a DXF file back with an independent reader (ezdxf under the Debian python)
// and hands the entities to the test. One reader process serves the whole test
// executable.

#include "scriptserver.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

struct DxfReadBack {
    bool ok = false;         // the reader ran and printed its report
    QString message;         // what went wrong when not ok
    int errors = 0;          // audit errors of the reader
    QJsonArray entities;
};

inline DxfReadBack Read_Dxf_Back(const QString &path)
{
    DxfReadBack r;
    const QJsonObject o = Ask_Script(QStringLiteral(KORVANE_DXFREAD_SCRIPT), path.toUtf8(), &r.message);
    if (o.isEmpty())
        return r;
    r.ok = true;
    r.errors = o.value(QStringLiteral("errors")).toInt();
    r.entities = o.value(QStringLiteral("entities")).toArray();
    return r;
}
