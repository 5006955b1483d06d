/*
 * Finds the shared work folder from the environment or the desktop location and creates folders on
 * demand, reporting failure through an empty path or false.
 */
#include "airfoils/workfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString Work_Folder()
{
    const QString overrideFolder = qEnvironmentVariable("KORVANE_WORK_DIR");
    // An absolute path is kept and a relative one starts at the program folder, whatever the
    // current directory is.
    if (!overrideFolder.isEmpty())
        return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(overrideFolder));
    QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty())
        desktop = QDir::homePath() + QStringLiteral("/Desktop");
    return desktop + QStringLiteral("/KV5work");
}

bool Make_Work_Folder(const QString &path)
{
    return !path.isEmpty() && (QFileInfo(path).isDir() || QDir().mkpath(path));
}

QString Airfoils_Folder()
{
    const QString folder = Work_Folder() + QStringLiteral("/Airfoils");
    return Make_Work_Folder(folder) ? folder : QString();
}
