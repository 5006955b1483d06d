#pragma once
// The diagonal-ribs dialog; it writes its changes straight into the design.

#include <QDialog>

class DiagDialog : public QDialog {
    Q_OBJECT
public:
    explicit DiagDialog(QWidget *parent = nullptr);
};
