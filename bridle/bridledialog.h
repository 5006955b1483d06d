#pragma once
// The bridle manager.

#include "shell/ui/backupdialog.h"

class BridleDialog : public BackupDialog {
    Q_OBJECT
public:
    explicit BridleDialog(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};
