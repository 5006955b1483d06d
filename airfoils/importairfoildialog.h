#pragma once
// The airfoil selection dialog: the four master airfoils P0..P3, the working
// airfoil (imported from a file or taken from a slot), its assignment to a
// slot, the transition ribs and the master used at each station. Every change
// is written into the design record at once; "apply  ok" recomputes the design.

#include <QDialog>
#include <QPolygonF>
#include <QString>

#include "ui_importairfoildialog.h"

class DesignData;
class EditAirFoilDialog;

class ImportAirFoilDialog : public QDialog, public Ui::importairfoildialog {
    Q_OBJECT
public:
    explicit ImportAirFoilDialog(QWidget *parent = nullptr);

    // The morphing dialog this dialog opens itself.
    void Set_Edit_Dialog(EditAirFoilDialog *dialog);
    EditAirFoilDialog *Edit_Dialog() const { return editDialog; }

    const QPolygonF &Work_Airfoil() const { return workAirfoil; }
    QString Work_Name() const { return workName; }

public slots:
    void SelectFoil();
    void Save_airfoil_table();

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_importButton_pressed();
    void on_as_p0_clicked();
    void on_as_p1_clicked();
    void on_as_p2_clicked();
    void on_as_p3_clicked();
    void on_editfoilButton_clicked();
    void on_saveButton_clicked();
    void on_okButton_pressed();
    void on_transrib1_spinBox_valueChanged(int value);
    void on_transrib2_spinBox_valueChanged(int value);
    void on_index0_spinBox_valueChanged(int value);
    void on_index1_spinBox_valueChanged(int value);
    void on_index2_spinBox_valueChanged(int value);
    void on_index3_spinBox_valueChanged(int value);

private:
    void Assign_To_Slot(int slot);
    void Set_Station_Master(int station, int slot);
    void Constrain_Transition_Ribs();
    void Refresh_Airfoil_Views();
    void Update_Default_Row_Stations();

    QString workName = QStringLiteral("*");
    QPolygonF workAirfoil;
    DesignData *design;
    EditAirFoilDialog *editDialog = nullptr;
};
