#include "view3d/designdialog.h"

DesignDialog::DesignDialog(QWidget *parent)
    : QDialog(parent)
{
}
