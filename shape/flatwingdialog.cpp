#include "shape/flatwingdialog.h"
#include "shell/globals.h"

#include <QShowEvent>

FlatWingDialog::FlatWingDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FlatWingDialog"));
    setWindowTitle(QStringLiteral("Flat shape"));
}

void FlatWingDialog::showEvent(QShowEvent *event)
{
    // A window system show (restored from an icon) is not a new editing session.
    if (!event->spontaneous()) {
        *backup = *Current_Design();
        hasBackup = true;
    }
    QDialog::showEvent(event);
}

void FlatWingDialog::reject()
{
    if (hasBackup)
        *Current_Design() = *backup;
    QDialog::reject();
}
