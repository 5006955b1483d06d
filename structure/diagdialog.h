#pragma once
// "Diagonals dialog": the plan of the diagonal ribs per rib in two tables (main and
// overlapping diagonals) with a pattern copy, the cross-port model of the diagonals,
// the attachment zones on rib 1 and the flat view of each diagonal. It keeps no
// backup: every edit goes into the design at once. OK recomputes the design; Cancel,
// Escape and closing keep the edits and bring the diagonals up to date with them.

#include "record/designdata.h"
#include "ui_diagdialog.h"

#include <QColor>
#include <QDialog>

class DiagDialog : public QDialog, public Ui::DiagDialog {
    Q_OBJECT
public:
    explicit DiagDialog(QWidget *parent = nullptr);

    DesignData *design;
    int tablesBuilt = 0;
    bool ready = false;
    int columns = 0;
    int unitWidth = 0;
    int maskStart = 0;
    int maskSize = 0;
    QColor blueText = Qt::blue;
    QColor blackText = Qt::black;

signals:
    // The diagonals must be rebuilt (the panel view does it).
    void to_cross_port();
    // The bottom width changed.
    void to_dia_top();

public slots:
    void diag_has_changed();
    void on_CancelButton_pressed();
    void on_OkButton_pressed();
    void on_diagTableWidget_cellChanged(int row, int column);
    void on_diagTableWidget_2_cellChanged(int row, int column);
    void on_masksizespinBox_valueChanged(int value);
    void on_maskButton_pressed();
    void on_mask2Button_pressed();
    void on_startribpinBox_valueChanged(int value);
    void on_default_Button_pressed();
    void on_lineBox_D_clicked();
    void on_n_Box_valueChanged(int value);
    void on_offsetBox_valueChanged(int value);
    void on_dcornerBox_valueChanged(int value);
    void on_dia_spinBox_valueChanged(int value);
    void on_spinBottomWidth_valueChanged(int value);
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Setup();
    void Build_Cells();
    void Fill_Table(int table);
    void Read_Tables_Back();
    void Leave_Keeping_Edits();
};
