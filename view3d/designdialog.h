#pragma once
// The graphic design dialog: design curves and colour regions of the panels.

#include <QDialog>

class DesignDialog : public QDialog {
    Q_OBJECT
public:
    explicit DesignDialog(QWidget *parent = nullptr);
};
