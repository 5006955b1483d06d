#include "airfoils/skintdialog.h"

SkintDialog::SkintDialog(QWidget *parent)
    : BackupDialog(parent)
{
    setObjectName(QStringLiteral("SkintDialog"));
    setWindowTitle(QStringLiteral("Billow compensation"));
}
