#pragma once
// "Cross ports manager": the cross-port holes of loaded and intermediate ribs
// (triangles) and of front and rear mini ribs (four-cornered holes), one tab per
// group. The boxes edit the hole selected in the current tab's view; "setup  group"
// gives their values to every hole of the group. The twist is held at 0 while the
// dialog is open. Ok keeps the edits; Cancel, Escape and closing put back the record
// of the show, twist included.

#include "ui/backupdialog.h"
#include "ui_crosslabdialog.h"

class CrossLab;

class CrossLabDialog : public BackupDialog, public Ui::crosslab_dialog {
    Q_OBJECT
public:
    explicit CrossLabDialog(QWidget *parent = nullptr);

    DesignData *design;
    int currentTab = -1;
    double savedTwist = 0;

    // The view of the current tab; null on the title page and before the first tab change.
    CrossLab *Current_View() const;
    void setVisible(bool visible) override;

signals:
    // Asks the main window to rebuild its 3D view.
    void to_glwidget();

public slots:
    void quit();
    void quit_cancel();
    void setupBoxes();
    void on_tabWidget_currentChanged(int index);
    void on_n_Box_valueChanged(int value);
    void on_offsetBox_valueChanged(int value);
    void on_dcornerBox_valueChanged(int value);
    void on_setupWholeGrup_pressed();
    void on_edgeBox_valueChanged(int value);

protected:
    void showEvent(QShowEvent *event) override;
};
