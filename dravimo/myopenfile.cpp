/*
 * Asks for the file names of the editor and moves the spline block between a file and a record,
 * turning failures into messages. Saving reads the shared record directly, while loading fills
 * only the block the caller passes in, so the caller decides when the edited spline is replaced.
 * The dialogs only return a path and open no file themselves.
 */
#include "dravimo/myopenfile.h"

#include "companion/prompts.h"
#include "dravimo/splinefile.h"
#include "airfoils/workfolders.h"

#include <QDir>
#include <QFileInfo>

namespace dravimo {

myOpenFile::myOpenFile(QObject *parent)
    : QObject(parent),
      work_folder_(Airfoils_Folder()),
      record_(Spline_Data())
{
}

QString myOpenFile::Open_Airfoil_Dialog()
{
    return companion::Ask_File_Name(nullptr, companion::FileDialogKind::Open, QStringLiteral("Open airfoil"),
                                    work_folder_, tr("Files(*.txt *.dat)"));
}

QString myOpenFile::Open_Spline_Dialog()
{
    return companion::Ask_File_Name(nullptr, companion::FileDialogKind::Open,
                                    QStringLiteral("Open airfoil spline (*.spl)"), work_folder_, tr("Files (*.spl)"));
}

QString myOpenFile::Save_Table_Dialog()
{
    // The proposed table is named after the spline being edited, never the spline file itself.
    QString start = work_folder_;
    if (!record_->file_name.isEmpty()) {
        // The name is the one the spline was last saved under; its folder may be gone.
        const QFileInfo spline(record_->file_name);
        // A spline last saved as /a/b/wing.v2.spl leads to the proposal /a/b/wing.v2.txt, because
        // completeBaseName drops only the last extension. If /a/b is gone, the work folder takes
        // its place.
        const QString folder = QFileInfo(spline.absolutePath()).isDir() ? spline.absolutePath() : work_folder_;
        start = folder + QLatin1Char('/') + spline.completeBaseName() + QStringLiteral(".txt");
    }
    return companion::Ask_File_Name(nullptr, companion::FileDialogKind::Save, QStringLiteral("Save File (...as)"),
                                    start, tr("Files (*.txt *.dat)"), QStringLiteral("txt"));
}

QString myOpenFile::Save_Spline_Dialog()
{
    return companion::Ask_File_Name(nullptr, companion::FileDialogKind::Save,
                                    QStringLiteral("Save Spline (.spl) (as...)"), work_folder_, tr("Files (*.spl)"),
                                    QStringLiteral("spl"));
}

bool myOpenFile::Save_Spline_File(const QString &path)
{
    if (path.isEmpty())
        return false;
    // The qualifier is needed: inside this class the plain name finds the member function, which
    // hides the free one that writes the file.
    if (dravimo::Save_Spline_File(path, *record_))
        return true;
    companion::Show_Message(nullptr, QString(), path + QStringLiteral(" warning *** :file could not be written "),
                            companion::MessageLook::Plain);
    return false;
}

bool myOpenFile::Load_Spline_File(const QString &path, SplineData &block)
{
    QString reason;
    const SplineReadResult result = Read_Spline_File(path, block, &reason);
    if (result == SplineReadResult::Ok)
        return true;
    // An empty path is the one failure that comes back without a reason, so it passes without a
    // message.
    if (!reason.isEmpty())
        companion::Show_Message(nullptr, QString(), reason, companion::MessageLook::Plain);
    return false;
}

} // namespace dravimo
