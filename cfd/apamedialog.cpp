#include "cfd/apamedialog.h"

ApameDialog::ApameDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ApameDialog"));
    setWindowTitle(QStringLiteral("CFD analysis"));
}
