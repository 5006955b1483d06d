#include "structure/stripesdialog.h"

StripesDialog::StripesDialog(QWidget *parent)
    : BackupDialog(parent)
{
    setObjectName(QStringLiteral("StripesDialog"));
    setWindowTitle(QStringLiteral("Stripes manager"));
    // The main window is the parent; its slot rebuilds the 3D view.
    if (parent)
        connect(this, SIGNAL(toglwidget()), parent, SLOT(SetUpOpenglParam()));
}
