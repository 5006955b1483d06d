#pragma once
// The "Generate scaled model" dialog: the designer types a new flat area, the
// dialog shows the span and hang length that give it, and OK writes a scaled
// copy of the open design as a new ".prg" file. The open design itself is
// never changed.

#include "ui/backupdialog.h"
#include "record/designdata.h"
#include "ui_scaledialog.h"

// Ok is the default button: Enter in the new-area field saves the scaled copy
// under the typed area. Cancel, Escape and the window's close button put back
// the design of the show (the dialog itself never changes it).
class ScaleDialog : public BackupDialog, public Ui::ScaleDialog {
    Q_OBJECT
public:
    explicit ScaleDialog(QWidget *parent = nullptr);

    // The factor every length grows by: the square root of new area / flat area.
    double Scale_Factor() const { return scaleFactor; }

    // Writes the scaled span, hang height and diagonal tab width into the
    // record and recomputes it. The record is a copy of the design as shown.
    void applyScale(DesignData *target);

private slots:
    void on_cancelButton_clicked();
    void Accept_Changes();
    void on_squareEdit_textChanged(const QString &text);
    void on_tabWidget_currentChanged(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    int shownCount = 0;
    DesignData *design = nullptr;
    double scaleFactor = 1;
    double flatArea = 0;
    double newArea = 0;
    double currentSpan = 0;
    double newSpan = 0;
    double currentHangLength = 0;
    double newHangLength = 0;
    double currentTabWidth = 0;
    double newTabWidth = 0;
};
