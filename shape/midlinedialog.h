#pragma once
// The editor of the default line-row positions and the cell opening.

#include "shell/ui/backupdialog.h"

class MidLineDialog : public BackupDialog {
    Q_OBJECT
public:
    explicit MidLineDialog(QWidget *parent = nullptr);
};
