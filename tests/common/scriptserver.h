#pragma once
// A reader script run once for a whole test executable, in its "--serve" mode: one
// request line in, one line of JSON out. The script's libraries (ezdxf) are loaded
// once instead of once per file read.

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace scriptserver_detail {
inline QHash<QString, QProcess *> &Servers()
{
    static QHash<QString, QProcess *> servers;
    static bool registered = false;
    if (!registered) {
        registered = true;
        // Ended with the application: their input closed, they finish their loop.
        qAddPostRoutine([] {
            for (QProcess *p : Servers()) {
                p->closeWriteChannel();
                p->waitForFinished(10000);
                delete p;
            }
            Servers().clear();
        });
    }
    return servers;
}
}  // namespace scriptserver_detail

// The answer of the script to one request, or an empty object with *why set.
inline QJsonObject Ask_Script(const QString &script, const QByteArray &request, QString *why)
{
    QProcess *&p = scriptserver_detail::Servers()[script];
    if (!p || p->state() != QProcess::Running) {
        delete p;
        p = new QProcess;
        p->start(qEnvironmentVariable("KORVANE_PYTHON", QStringLiteral("/usr/bin/python3")),
                 {script, QStringLiteral("--serve")});
        if (!p->waitForStarted(60000)) {
            *why = p->errorString();
            return {};
        }
    }
    p->write(request + '\n');
    while (!p->canReadLine()) {
        if (!p->waitForReadyRead(600000)) {
            *why = QStringLiteral("the reader stopped: ") + QString::fromLocal8Bit(p->readAllStandardError());
            return {};
        }
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(p->readLine(), &err);
    if (err.error != QJsonParseError::NoError) {
        *why = err.errorString();
        return {};
    }
    if (doc.object().contains(QStringLiteral("error"))) {
        *why = doc.object().value(QStringLiteral("error")).toString();
        return {};
    }
    return doc.object();
}
