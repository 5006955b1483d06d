#pragma once
// The billow-compensation dialog.

#include "shell/ui/backupdialog.h"

class SkintDialog : public BackupDialog {
    Q_OBJECT
public:
    explicit SkintDialog(QWidget *parent = nullptr);
};
