#include "record/logfile.h"
#include "record/globals.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

void Append_Log_Line(const QString &text)
{
    const QString folder = App_State()->outputFolder;
    // Without a design there is no output folder; never write at the file system's root.
    if (folder.isEmpty())
        return;
    QFile file(QDir(folder).filePath(QStringLiteral("korvane.log")));
    // Not in text mode: the line feed stays a single line feed on every platform.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QTextStream out(&file);
    out.setEncoding(QStringConverter::System);
    out << " \n" << text;
    out.flush();
    file.close();
}
