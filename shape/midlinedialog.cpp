#include "shape/midlinedialog.h"

MidLineDialog::MidLineDialog(QWidget *parent)
    : BackupDialog(parent)
{
    setObjectName(QStringLiteral("MidLineDialog"));
    setWindowTitle(QStringLiteral("Vent and lines"));
}
