#pragma once
// The General data dialog: span, hang height, pilot weight, seam allowances and
// the other general values of the open design in one table, the rib orientation
// and the cell count with the rib layout that follows from it.
//
// The dialog edits the global design record as the designer types. Ok recomputes
// the design, Cancel puts back the record as it was when the dialog was shown, and
// closing the window or Escape only hide it, keeping the edits (within the limits).
// A new cell count is a separate, confirmed step: it lays the ribs out again at
// once and erases the line groups built on the old layout; the application state
// tells the bridle manager so.

#include "record/designdata.h"
#include "ui_datadialog.h"

#include <QDialog>

struct AppState;

class DataDialog : public QDialog, private Ui::DataDialog {
    Q_OBJECT
public:
    explicit DataDialog(QWidget *parent = nullptr);

    // The whole design record as it was when the dialog was last shown.
    const DesignData *Backup() const { return backup.get(); }

    // The text a table row shows for a value.
    static QString Format_Row_Value(int row, double value);

signals:
    // The record changed in a way the other windows must show at once: Ok, a
    // new cell count accepted (its line groups erased), or Cancel putting back
    // the layout of the show.
    void designChanged();

public slots:
    // Escape and the window's close button: keep the edits, within the limits, and hide.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_radioOrto_clicked();
    void on_radioSlash_clicked();
    void on_cancelButton_clicked();
    void on_okButton_clicked();
    void on_cellsspinBox_valueChanged(int n);
    void on_acceptButton_pressed();
    void on_tableWidget_cellChanged(int row, int column);

private:
    void Make_Table_Items();
    void Fill_Table();
    void Show_Rib_Layout();
    void Apply_Orientation_And_Limits();
    void Commit_Open_Editor();

    DesignData *design = nullptr;
    DesignPtr backup = DesignData::Create();
    AppState *state = nullptr;
    qint32 newCellCount = 0;

    bool hasBackup = false;
    // The bridle manager's flag as it stood at the show: Cancel puts it back.
    bool cellCountChangedAtShow = false;
    // A new cell count was accepted during this showing.
    bool layoutChangedHere = false;
};
