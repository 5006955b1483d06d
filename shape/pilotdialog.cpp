#include "shape/pilotdialog.h"

PilotDialog::PilotDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PilotDialog"));
    setWindowTitle(QStringLiteral("Pilot position"));
}
