#include "structure/stripesdialog.h"
#include "shell/globals.h"

#include <QShowEvent>

StripesDialog::StripesDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("StripesDialog"));
    setWindowTitle(QStringLiteral("Stripes manager"));
    // The main window is the parent; its slot rebuilds the 3D view.
    if (parent)
        connect(this, SIGNAL(toglwidget()), parent, SLOT(SetUpOpenglParam()));
}

void StripesDialog::showEvent(QShowEvent *event)
{
    // A window system show (restored from an icon) is not a new editing session.
    if (!event->spontaneous()) {
        *backup = *Current_Design();
        hasBackup = true;
    }
    QDialog::showEvent(event);
}

void StripesDialog::reject()
{
    if (hasBackup)
        *Current_Design() = *backup;
    QDialog::reject();
}
