/*
 * Keeps a one-line UTF-8 record in an output folder, naming the design file whose drawings it
 * holds. Recording and checking both bring paths to one absolute form before comparing them. A
 * folder without a readable record counts as having no owner.
 */
#include "dxf/outputowner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Works on the text of the path only: /a/x/../b and /a/b compare equal, but links are not
// followed.
QString Same_Path_Form(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

QString Output_Owner_File_Name()
{
    return QStringLiteral("design path.txt");
}

QString Output_Folder_Owner(const QString &folder)
{
    QFile file(folder + QLatin1Char('/') + Output_Owner_File_Name());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // One line; a longer file is no record of ours.
    const QByteArray bytes = file.read(64 * 1024);
    return QString::fromUtf8(bytes).section(QLatin1Char('\n'), 0, 0).trimmed();
}

bool Output_Folder_Of_Other_Design(const QString &folder, const QString &designPath)
{
    if (folder.isEmpty() || designPath.isEmpty())
        return false;
    const QString owner = Output_Folder_Owner(folder);
    if (owner.isEmpty() || Same_Path_Form(owner) == Same_Path_Form(designPath))
        return false;
    // The record itself is skipped below, so a folder holding nothing else may be taken over;
    // subfolders are not looked at.
    const QStringList files = QDir(folder).entryList(QDir::Files);
    for (const QString &f : files)
        if (f != Output_Owner_File_Name())
            return true;
    return false;
}

bool Record_Output_Folder_Owner(const QString &folder, const QString &designPath)
{
    if (folder.isEmpty() || designPath.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    const QString path = Same_Path_Form(designPath);
    if (Output_Folder_Owner(folder) == path)
        return true;
    // The old record stays in place until the commit succeeds.
    QSaveFile file(folder + QLatin1Char('/') + Output_Owner_File_Name());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray line = path.toUtf8() + '\n';
    if (file.write(line) != line.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
