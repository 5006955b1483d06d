#pragma once
// The flat-shape (planform) editor.

#include "shell/ui/backupdialog.h"

class FlatWingDialog : public BackupDialog {
    Q_OBJECT
public:
    explicit FlatWingDialog(QWidget *parent = nullptr);
};
