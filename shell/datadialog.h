#pragma once
// The General data dialog.

#include "shell/designdata.h"

#include <QDialog>

class DataDialog : public QDialog {
    Q_OBJECT
public:
    explicit DataDialog(QWidget *parent = nullptr);

    // The whole design record as it was when the dialog was last shown.
    const DesignData *Backup() const { return backup.get(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    DesignPtr backup = DesignData::Create();
    bool hasBackup = false;
};
