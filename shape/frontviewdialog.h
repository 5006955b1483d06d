#pragma once
// The base-line (front view) editor.

#include "shell/ui/backupdialog.h"

class FrontViewDialog : public BackupDialog {
    Q_OBJECT
public:
    explicit FrontViewDialog(QWidget *parent = nullptr);
};
