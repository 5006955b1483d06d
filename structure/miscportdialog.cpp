#include "structure/miscportdialog.h"
#include "shell/globals.h"

#include <QShowEvent>

MiscPortDialog::MiscPortDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MiscPortDialog"));
    setWindowTitle(QStringLiteral("Miniribs and reinforcements"));
    // The main window is the parent; its slot rebuilds the 3D view.
    if (parent)
        connect(this, SIGNAL(toglwidget()), parent, SLOT(SetUpOpenglParam()));
}

void MiscPortDialog::showEvent(QShowEvent *event)
{
    // A window system show (restored from an icon) is not a new editing session.
    if (!event->spontaneous()) {
        *backup = *Current_Design();
        hasBackup = true;
    }
    QDialog::showEvent(event);
}

void MiscPortDialog::reject()
{
    if (hasBackup)
        *Current_Design() = *backup;
    QDialog::reject();
}
