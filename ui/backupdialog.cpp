#include "ui/backupdialog.h"
#include "record/globals.h"

#include <QShowEvent>

BackupDialog::BackupDialog(QWidget *parent)
    : QDialog(parent)
{
}

void BackupDialog::showEvent(QShowEvent *event)
{
    // A window system show (restored from an icon) is not a new editing session.
    if (!event->spontaneous()) {
        *backup = *Current_Design();
        hasBackup = true;
    }
    QDialog::showEvent(event);
}

void BackupDialog::reject()
{
    // A dialog never shown has no backup: Escape then changes nothing.
    if (hasBackup)
        *Current_Design() = *backup;
    QDialog::reject();
}
