#include "shell/scaledialog.h"
#include "shell/globals.h"

#include <QShowEvent>

ScaleDialog::ScaleDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ScaleDialog"));
    setWindowTitle(QStringLiteral("Generate scaled model"));
}

void ScaleDialog::showEvent(QShowEvent *event)
{
    // A window system show (restored from an icon) is not a new editing session.
    if (!event->spontaneous()) {
        *backup = *Current_Design();
        hasBackup = true;
    }
    QDialog::showEvent(event);
}

void ScaleDialog::reject()
{
    if (hasBackup)
        *Current_Design() = *backup;
    QDialog::reject();
}
