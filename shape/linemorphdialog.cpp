#include "shape/linemorphdialog.h"
#include "shell/globals.h"

#include <QShowEvent>

LineMorphDialog::LineMorphDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("LineMorphDialog"));
    setWindowTitle(QStringLiteral("Lines morphing"));
}

void LineMorphDialog::showEvent(QShowEvent *event)
{
    // A window system show (restored from an icon) is not a new editing session.
    if (!event->spontaneous()) {
        *backup = *Current_Design();
        hasBackup = true;
    }
    QDialog::showEvent(event);
}

void LineMorphDialog::reject()
{
    if (hasBackup)
        *Current_Design() = *backup;
    QDialog::reject();
}
