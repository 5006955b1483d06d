#include "structure/crosslabdialog.h"
#include "shell/globals.h"

#include <QShowEvent>

CrossLabDialog::CrossLabDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CrossLabDialog"));
    setWindowTitle(QStringLiteral("Cross ports manager"));
    // The main window is the parent; its slot rebuilds the 3D view.
    if (parent)
        connect(this, SIGNAL(to_glwidget()), parent, SLOT(SetUpOpenglParam()));
}

void CrossLabDialog::showEvent(QShowEvent *event)
{
    // A window system show (restored from an icon) is not a new editing session.
    if (!event->spontaneous()) {
        *backup = *Current_Design();
        hasBackup = true;
    }
    QDialog::showEvent(event);
}

void CrossLabDialog::reject()
{
    if (hasBackup)
        *Current_Design() = *backup;
    QDialog::reject();
}
