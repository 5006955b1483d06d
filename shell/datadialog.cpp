#include "shell/datadialog.h"
#include "shell/globals.h"

#include <QShowEvent>

DataDialog::DataDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DataDialog"));
    setWindowTitle(QStringLiteral("General data"));
}

void DataDialog::showEvent(QShowEvent *event)
{
    // A window system show (restored from an icon) is not a new editing session.
    if (!event->spontaneous()) {
        *backup = *Current_Design();
        hasBackup = true;
        App_State()->cellCountChanged = false;
    }
    QDialog::showEvent(event);
}
