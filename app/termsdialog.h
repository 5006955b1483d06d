#pragma once
// The terms of use, shown at every start and from the Help menu. The answer is
// kept in the application state; Open refuses to work without it.

#include "ui_termsdialog.h"

#include <QDialog>

class TermsDialog : public QDialog, public Ui::termsdialog {
    Q_OBJECT
public:
    explicit TermsDialog(QWidget *parent = nullptr);

private slots:
    void on_korvaneButton_clicked();
    void on_cancelButton_clicked();
};
