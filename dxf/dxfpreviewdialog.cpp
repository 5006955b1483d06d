#include "dxf/dxfpreviewdialog.h"

DxfPreviewDialog::DxfPreviewDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DxfPreviewDialog"));
    setWindowTitle(QStringLiteral("DXF preview and export"));
}
