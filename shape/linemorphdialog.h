#pragma once
// The line-morphing editor: line rows along the span, closed cells.

#include "shell/designdata.h"

#include <QDialog>

class LineMorphDialog : public QDialog {
    Q_OBJECT
public:
    explicit LineMorphDialog(QWidget *parent = nullptr);

    // The whole design record as it was when the dialog was last shown.
    const DesignData *Backup() const { return backup.get(); }

public slots:
    // Cancel, Escape and the window's close button put the design back.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    DesignPtr backup = DesignData::Create();
    bool hasBackup = false;
};
