#include "shape/linemorphdialog.h"

LineMorphDialog::LineMorphDialog(QWidget *parent)
    : BackupDialog(parent)
{
    setObjectName(QStringLiteral("LineMorphDialog"));
    setWindowTitle(QStringLiteral("Lines morphing"));
}
