#include "shape/frontviewdialog.h"
#include "shell/globals.h"

#include <QShowEvent>

FrontViewDialog::FrontViewDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrontViewDialog"));
    setWindowTitle(QStringLiteral("Base line"));
}

void FrontViewDialog::showEvent(QShowEvent *event)
{
    // A window system show (restored from an icon) is not a new editing session.
    if (!event->spontaneous()) {
        *backup = *Current_Design();
        hasBackup = true;
    }
    QDialog::showEvent(event);
}

void FrontViewDialog::reject()
{
    if (hasBackup)
        *Current_Design() = *backup;
    QDialog::reject();
}
