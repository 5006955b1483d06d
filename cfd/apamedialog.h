#pragma once
// The CFD analysis dialog.

#include <QDialog>

class ApameDialog : public QDialog {
    Q_OBJECT
public:
    explicit ApameDialog(QWidget *parent = nullptr);
};
