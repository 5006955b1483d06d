#pragma once
// The cross-ports manager.

#include "shell/ui/backupdialog.h"

class CrossLabDialog : public BackupDialog {
    Q_OBJECT
public:
    explicit CrossLabDialog(QWidget *parent = nullptr);

signals:
    // Asks the main window to rebuild its 3D view.
    void to_glwidget();
};
