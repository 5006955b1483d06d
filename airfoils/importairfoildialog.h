#pragma once
// The airfoil selection and import dialog.

#include <QDialog>

class EditAirFoilDialog;

class ImportAirFoilDialog : public QDialog {
    Q_OBJECT
public:
    explicit ImportAirFoilDialog(QWidget *parent = nullptr);

    // The morphing dialog this dialog opens itself.
    void Set_Edit_Dialog(EditAirFoilDialog *dialog);
    EditAirFoilDialog *Edit_Dialog() const { return editDialog; }

private:
    EditAirFoilDialog *editDialog = nullptr;
};
