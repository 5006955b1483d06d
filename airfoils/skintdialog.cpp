#include "airfoils/skintdialog.h"
#include "shell/globals.h"

#include <QShowEvent>

SkintDialog::SkintDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SkintDialog"));
    setWindowTitle(QStringLiteral("Billow compensation"));
}

void SkintDialog::showEvent(QShowEvent *event)
{
    // A window system show (restored from an icon) is not a new editing session.
    if (!event->spontaneous()) {
        *backup = *Current_Design();
        hasBackup = true;
    }
    QDialog::showEvent(event);
}

void SkintDialog::reject()
{
    if (hasBackup)
        *Current_Design() = *backup;
    QDialog::reject();
}
