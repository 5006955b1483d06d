#include "airfoils/editairfoildialog.h"

EditAirFoilDialog::EditAirFoilDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("EditAirFoilDialog"));
    setWindowTitle(QStringLiteral("Morphing airfoil shape"));
}
