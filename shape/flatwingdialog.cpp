#include "shape/flatwingdialog.h"

FlatWingDialog::FlatWingDialog(QWidget *parent)
    : BackupDialog(parent)
{
    setObjectName(QStringLiteral("FlatWingDialog"));
    setWindowTitle(QStringLiteral("Flat shape"));
}
