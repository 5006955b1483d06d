/*
 * Asks for the path of a design file and moves the global design record to and from it. The three
 * dialog methods only return a path; the caller hands it on to saving or loading. A load ends in a
 * status, and a failed one other than a missing file brings up a box before the status is
 * returned. Final_Design_Name stands outside the class and settles the suffix of a path picked for
 * saving.
 */
#include "ui/designfileservice.h"
#include "ui/dialogseam.h"
#include "record/globals.h"
#include "ui/inputhelpers.h"

#include <QFileInfo>
#include <QMessageBox>

const char *const OLD_VERSION_TEXT = "Warning ... this is an old Korvane version ... ";
const char *const OLD_VERSION_INFO = "  open a right version file or a create new one ! ";
const char *const CORRUPT_TEXT = " *** WARNING ***";
const char *const CORRUPT_INFO = "  Corrupted file! Please just remove it ! ";

namespace {
// Shared by the three dialogs, so that opening, saving and creating all offer the same kind of
// file.
const QString Design_Filter()
{
    return QObject::tr("Files (*.prg)");
}
}

myOpenFile::myOpenFile(QObject *parent) : QObject(parent) {}

myOpenFile::~myOpenFile() = default;

QString myOpenFile::Open_Design_Dialog(QWidget *parent, const QString &folder)
{
    return Ask_Open_File_Name(parent, tr("Open File in work directory"), folder, Design_Filter());
}

QString myOpenFile::Save_Design_Dialog(QWidget *parent, const QString &startPath)
{
    return Ask_Save_File_Name(parent, tr("Save File [as .. select a name]"), startPath, Design_Filter());
}

QString myOpenFile::New_Design_Dialog(QWidget *parent, const QString &folder)
{
    return Ask_Save_File_Name(parent, tr("Enter New file [name.prg] and Save "), folder, Design_Filter());
}

bool myOpenFile::Save_Design_File(const QString &path, QString *reason)
{
    return Write_Design_File(path, Current_Design(), reason);
}

DesignReadStatus myOpenFile::Load_Design(const QString &path)
{
    QString reason;
    // The reader works on the global record itself, so its fate is settled before a box below
    // appears. Only the corrupt case shows the reason.
    const DesignReadStatus status = Read_Design_File(path, Current_Design(), &reason);
    switch (status) {
    case DesignReadStatus::Loaded:
    case DesignReadStatus::Missing:
        break;
    case DesignReadStatus::Unreadable: {
        QMessageBox box;
        box.setText(path + QStringLiteral(" warning *** :file is missing "));
        box.setStandardButtons(QMessageBox::Ok);
        Exec_Message_Box(box);
        break;
    }
    case DesignReadStatus::OldVersion:
        Confirm_Box(QString::fromLatin1(OLD_VERSION_TEXT), QString::fromLatin1(OLD_VERSION_INFO));
        break;
    case DesignReadStatus::Corrupt:
        Confirm_Box(QString::fromLatin1(CORRUPT_TEXT), QString::fromLatin1(CORRUPT_INFO), reason);
        break;
    }
    return status;
}

QString Final_Design_Name(QWidget *parent, const QString &chosen)
{
    // A cancelled dialog stays an empty result here, before a suffix could turn it into a name.
    if (chosen.isEmpty())
        return chosen;
    // For example "wing" becomes "wing.prg" and is asked about if that file exists, while
    // "wing.prg" stays the same and is not asked about twice.
    const QString name = With_Design_Suffix(chosen);
    // The dialog has asked about the name as typed; the file written is this one.
    if (name != chosen && QFileInfo::exists(name)) {
        QMessageBox box(parent);
        box.setIcon(QMessageBox::Warning);
        box.setText(QObject::tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(name).fileName()));
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        // Anything but an explicit Yes refuses, and the caller sees the same empty string as for a
        // cancelled dialog.
        if (Exec_Message_Box(box) != QMessageBox::Yes)
            return QString();
    }
    return name;
}
