#include "structure/crosslabdialog.h"

CrossLabDialog::CrossLabDialog(QWidget *parent)
    : BackupDialog(parent)
{
    setObjectName(QStringLiteral("CrossLabDialog"));
    setWindowTitle(QStringLiteral("Cross ports manager"));
    // The main window is the parent; its slot rebuilds the 3D view.
    if (parent)
        connect(this, SIGNAL(to_glwidget()), parent, SLOT(SetUpOpenglParam()));
}
