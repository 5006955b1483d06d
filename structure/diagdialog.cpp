#include "structure/diagdialog.h"

DiagDialog::DiagDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DiagDialog"));
    setWindowTitle(QStringLiteral("Diagonals dialog"));
}
