#pragma once
// The straps manager.

#include "shell/ui/backupdialog.h"

class StripesDialog : public BackupDialog {
    Q_OBJECT
public:
    explicit StripesDialog(QWidget *parent = nullptr);

signals:
    // Asks the main window to rebuild its 3D view.
    void toglwidget();
};
