#pragma once
// Main window of plumetta: the flight view as central widget with the
// parameter controls floating over it, the menus and the About box.

#include "ui_mainwindow.h"

#include <QMainWindow>

#include <functional>

class MainWindow : public QMainWindow, public Ui::MainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);

    // Shows the About box (title, text). Tests replace it so that no modal box
    // waits for a click.
    std::function<void(QWidget *, const QString &, const QString &)> about_box;
    // Tells the user why a typed value was refused; tests replace it.
    std::function<void(QWidget *, const QString &)> message_box;

    static QString About_Title();
    static QString About_Text();

    // Defaults pushed into the view at every show.
    double def_mass = 90;
    double def_area = 2.2;
    double def_start_speed = 1;
    double def_trigger_speed = 245;
    double def_impulse_width = 10;
    double def_max_increase = 25;

public slots:
    void Quit();
    void on_actionExit_triggered();
    void on_actionAbout_triggered();
    void on_attSlider_valueChanged(int value);
    void on_imp_checkBox_clicked();
    void on_imp_V_Edit_editingFinished();
    void on_imp_tw_Edit_editingFinished();
    void on_imp_maxatt_Edit_editingFinished();
    void on_M_Edit_editingFinished();
    void on_S_Edit_editingFinished();
    void on_V0_Edit_editingFinished();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Set_Defaults();
    // The edit's number when it is one within lo..hi; otherwise the edit shows
    // `current` again, the user is told why, and false.
    bool Take_Number(QLineEdit *edit, const QString &name, double lo, double hi, double current, double *value);
};
