#include "shape/midlinedialog.h"
#include "shell/globals.h"

#include <QShowEvent>

MidLineDialog::MidLineDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MidLineDialog"));
    setWindowTitle(QStringLiteral("Vent and lines"));
}

void MidLineDialog::showEvent(QShowEvent *event)
{
    // A window system show (restored from an icon) is not a new editing session.
    if (!event->spontaneous()) {
        *backup = *Current_Design();
        hasBackup = true;
    }
    QDialog::showEvent(event);
}

void MidLineDialog::reject()
{
    if (hasBackup)
        *Current_Design() = *backup;
    QDialog::reject();
}
