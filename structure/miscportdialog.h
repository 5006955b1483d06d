#pragma once
// The mini ribs and reinforcements dialog.

#include "shell/ui/backupdialog.h"

class MiscPortDialog : public BackupDialog {
    Q_OBJECT
public:
    explicit MiscPortDialog(QWidget *parent = nullptr);

signals:
    // Asks the main window to rebuild its 3D view.
    void toglwidget();
};
