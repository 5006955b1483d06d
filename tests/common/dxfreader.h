#pragma once
// Reads a DXF file back with an independent reader (ezdxf under the Debian python)
// and hands the entities to the test.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QtGlobal>

struct DxfReadBack {
    bool ok = false;         // the reader ran and printed its report
    QString message;         // what went wrong when not ok
    int errors = 0;          // audit errors of the reader
    QJsonArray entities;
};

inline DxfReadBack Read_Dxf_Back(const QString &path)
{
    DxfReadBack r;
    const QString python = qEnvironmentVariable("KORVANE_PYTHON", QStringLiteral("/usr/bin/python3"));
    QProcess p;
    p.start(python, {QStringLiteral(KORVANE_DXFREAD_SCRIPT), path});
    if (!p.waitForFinished(300000) || p.exitCode() != 0) {
        r.message = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &err);
    if (err.error != QJsonParseError::NoError) {
        r.message = err.errorString();
        return r;
    }
    r.ok = true;
    r.errors = doc.object().value(QStringLiteral("errors")).toInt();
    r.entities = doc.object().value(QStringLiteral("entities")).toArray();
    return r;
}
