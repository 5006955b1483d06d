#include "record/savefile.h"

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
