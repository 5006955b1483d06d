#pragma once
// The flat-shape (planform) editor.

#include "shell/backupdialog.h"

class FlatWingDialog : public BackupDialog {
    Q_OBJECT
public:
    explicit FlatWingDialog(QWidget *parent = nullptr);
};
