#pragma once
// The preview and export dialog of the cutting patterns.

#include <QDialog>

class DxfPreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit DxfPreviewDialog(QWidget *parent = nullptr);
};
