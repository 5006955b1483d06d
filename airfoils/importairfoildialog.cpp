#include "airfoils/importairfoildialog.h"

ImportAirFoilDialog::ImportAirFoilDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ImportAirFoilDialog"));
    setWindowTitle(QStringLiteral("Airfoil's  selection dialog"));
}

void ImportAirFoilDialog::Set_Edit_Dialog(EditAirFoilDialog *dialog)
{
    editDialog = dialog;
}
