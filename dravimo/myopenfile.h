#pragma once
// The file service of the spline editor: its file dialogs and the spline
// file with the messages the user sees.
#include "dravimo/splinedata.h"

#include <QObject>
#include <QString>

namespace dravimo {

class myOpenFile : public QObject
{
    Q_OBJECT
public:
    explicit myOpenFile(QObject *parent = nullptr);

    QString Work_Folder() const { return work_folder_; }

    QString Open_Airfoil_Dialog();
    QString Open_Spline_Dialog();
    QString Save_Table_Dialog();
    QString Save_Spline_Dialog();

    // Writes the record's spline block; false (after a message) when the file
    // cannot be written, false without a message for an empty path.
    bool Save_Spline_File(const QString &path);
    // Reads and checks a spline file into block, a scratch record. On any
    // failure the user gets a message and false comes back; the caller's
    // spline is not touched either way.
    bool Load_Spline_File(const QString &path, SplineData &block);

private:
    QString work_folder_;
    SplineData *record_;
};

} // namespace dravimo
