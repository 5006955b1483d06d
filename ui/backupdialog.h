#pragma once
// An editing dialog that keeps the whole design record as it was when shown:
// Cancel, Escape and the window's close button put the design back.

#include "record/designdata.h"

#include <QDialog>

class BackupDialog : public QDialog {
    Q_OBJECT
public:
    explicit BackupDialog(QWidget *parent = nullptr);

    // The whole design record as it was when the dialog was last shown.
    const DesignData *Backup() const { return backup.get(); }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    DesignPtr backup = DesignData::Create();
    bool hasBackup = false;
};
