#pragma once
// The pilot-position dialog.

#include <QDialog>

class PilotDialog : public QDialog {
    Q_OBJECT
public:
    explicit PilotDialog(QWidget *parent = nullptr);
};
