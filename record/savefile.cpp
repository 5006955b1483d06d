/*
 * Saves bytes through QSaveFile, which holds them in a temporary file until commit() renames it
 * over the target. Save_Stream_File takes the bytes from a callback, Copy_Whole_File from another
 * file. A failed step returns false and fills the reason only when the caller passed a pointer for
 * it.
 */
#include "record/savefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool Save_Stream_File(const QString &path, const std::function<void(QDataStream &)> &write, QString *reason)
{
    if (path.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("no file name");
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    QDataStream s(&file);
    write(s);
    // The stream keeps its first error, so one check here covers the callback's writes unless it
    // resets the status itself.
    if (s.status() != QDataStream::Ok) {
        file.cancelWriting();
        if (reason)
            *reason = file.errorString().isEmpty() ? QStringLiteral("write error") : file.errorString();
        return false;
    }
    if (!file.commit()) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    return true;
}

bool Copy_Whole_File(const QString &from, const QString &to, QString *reason)
{
    if (to.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("no file name");
        return false;
    }
    const QFileInfo source(from);
    const QFileInfo target(to);
    // Must come before the target is touched. Canonical paths resolve links but are empty for
    // missing files, hence both exists() tests.
    if (!from.isEmpty() && source.exists() && target.exists()
        && source.canonicalFilePath() == target.canonicalFilePath())
        return true;
    if (from.isEmpty() || !source.exists()) {
        // exists() follows links and is false for a dangling one; isSymLink() still finds it, so
        // the link gets removed.
        if (!target.exists() && !target.isSymLink())
            return true;
        QFile old(to);
        if (!old.remove()) {
            if (reason)
                *reason = QStringLiteral("\"%1\" of another design is in the way and cannot be removed: %2")
                              .arg(to, old.errorString());
            return false;
        }
        return true;
    }
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = QStringLiteral("\"%1\" cannot be read: %2").arg(from, in.errorString());
        return false;
    }
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        if (reason)
            *reason = QStringLiteral("\"%1\" cannot be read: %2").arg(from, in.errorString());
        return false;
    }
    QSaveFile out(to);
    // The chain stops at the first failure, so commit() runs only after all bytes were accepted; a
    // short write counts as a failure.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        if (reason)
            *reason = QStringLiteral("\"%1\" was not written: %2").arg(to, out.errorString());
        out.cancelWriting();
        return false;
    }
    return true;
}
