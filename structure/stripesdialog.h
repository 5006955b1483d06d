#pragma once
// "Stripes manager": straps per line row (A .. G) and rib, their width in
// millimetres and whether it is fixed or follows the rib chord. Every change goes
// into the design at once; Cancel, Escape and closing put back the record of the show.

#include "ui/backupdialog.h"
#include "ui_stripesdialog.h"

class StripesDialog : public BackupDialog, public Ui::stripes_dialog {
    Q_OBJECT
public:
    explicit StripesDialog(QWidget *parent = nullptr);

    DesignData *design;
    int editRow = 2;

signals:
    void toshowEditBox();
    void toshowInfoBox();
    // Asks the main window to rebuild its 3D view.
    void toglwidget();

public slots:
    void quit();
    void quit_cancel();
    void showStrapInfo();
    void showStrapsEditBox();
    void on_fixButton_clicked();
    void on_varButton_clicked();
    void on_stripewSpinBox_valueChanged(int value);
    void on_radioButtonA_clicked() { Select_Row(2); }
    void on_radioButtonB_clicked() { Select_Row(3); }
    void on_radioButtonC_clicked() { Select_Row(4); }
    void on_radioButtonD_clicked() { Select_Row(5); }
    void on_radioButtonE_clicked() { Select_Row(6); }
    void on_radioButtonF_clicked() { Select_Row(7); }
    void on_radioButtonG_clicked() { Select_Row(8); }
    void on_selectLineStripsButton_pressed();
    void on_clearLineStripsButton_pressed();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Select_Row(int row);
};

// " width [mm]: <width>     Fixed " or "... Proport." for a row 2..8.
QString Strap_Info_Text(const DesignData *d, int row);
