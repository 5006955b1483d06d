#pragma once
// The base-line (front view) editor: "Base line shape". The control points are
// dragged in the view and written into the design record at once; accept
// recomputes the design, cancel (and Escape, and the window's close button) put
// back the record as it was when the dialog was shown.

#include "ui/backupdialog.h"

class FaceWidget;
class QPushButton;
class QVBoxLayout;

class FrontViewDialog : public BackupDialog {
    Q_OBJECT
public:
    explicit FrontViewDialog(QWidget *parent = nullptr);

    FaceWidget *View() const { return facegraphicsView; }

private slots:
    void on_acceptButton_pressed();
    void on_cancelButton_pressed();

protected:
    void showEvent(QShowEvent *event) override;

private:
    DesignData *design;
    QVBoxLayout *verticalLayout;
    FaceWidget *facegraphicsView;
    QPushButton *acceptButton;
    QPushButton *cancelButton;
};
