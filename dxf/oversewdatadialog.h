#pragma once
// The "Seam allowance data" window: the four seam allowances, the diameter of the
// control-point marks, the edge-tip airfoil factor and the rear-rib foil cavity of
// the open design in one table.
//
// The dialog edits the global design record as the designer types. Ok brings the
// three bounded values within their bounds and tells the 3D view to rebuild;
// Cancel and Escape put back the record as it was when the dialog was shown; the
// window's close button keeps the edits, within the bounds, and only hides.

#include "ui/backupdialog.h"

#include <memory>

class DesignData;
class QCloseEvent;
class QShowEvent;

namespace Ui {
class OverSewDataDialog;
}

class OverSewDataDialog : public BackupDialog {
    Q_OBJECT
public:
    explicit OverSewDataDialog(QWidget *parent = nullptr);
    ~OverSewDataDialog() override;

    // The text a table row shows for a value.
    static QString Format_Row_Value(int row, double value);
    // The bounds of the control-point diameter and the two airfoil factors; the
    // allowances keep whatever the designer typed.
    static void Clamp_Values(DesignData *d);

public slots:
    // Escape and Cancel: the design as it was at the show.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_okButton_clicked();
    void on_cancelButton_clicked();
    void on_tableWidget_cellChanged(int row, int column);

private:
    void Make_Table_Items();
    void Fill_Table();
    void Commit_Open_Editor();
    void Discard_Open_Editor();

    std::unique_ptr<Ui::OverSewDataDialog> ui;
    DesignData *design = nullptr;
};
