#pragma once
// The straps manager.

#include "shell/designdata.h"

#include <QDialog>

class StripesDialog : public QDialog {
    Q_OBJECT
public:
    explicit StripesDialog(QWidget *parent = nullptr);

    // The whole design record as it was when the dialog was last shown.
    const DesignData *Backup() const { return backup.get(); }

signals:
    // Asks the main window to rebuild its 3D view.
    void toglwidget();

public slots:
    // Cancel, Escape and the window's close button put the design back.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    DesignPtr backup = DesignData::Create();
    bool hasBackup = false;
};
