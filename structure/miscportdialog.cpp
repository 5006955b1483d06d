#include "structure/miscportdialog.h"

MiscPortDialog::MiscPortDialog(QWidget *parent)
    : BackupDialog(parent)
{
    setObjectName(QStringLiteral("MiscPortDialog"));
    setWindowTitle(QStringLiteral("Miniribs and reinforcements"));
    // The main window is the parent; its slot rebuilds the 3D view.
    if (parent)
        connect(this, SIGNAL(toglwidget()), parent, SLOT(SetUpOpenglParam()));
}
