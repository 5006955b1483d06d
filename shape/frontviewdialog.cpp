#include "shape/frontviewdialog.h"

FrontViewDialog::FrontViewDialog(QWidget *parent)
    : BackupDialog(parent)
{
    setObjectName(QStringLiteral("FrontViewDialog"));
    setWindowTitle(QStringLiteral("Base line"));
}
