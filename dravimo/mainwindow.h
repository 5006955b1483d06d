#pragma once
// The main window of the spline editor: menus, tool buttons and the opening
// edits over the drawing area.
#include "dravimo/editspline.h"
#include "dravimo/myopenfile.h"
#include "dravimo/splinedata.h"
#include "ui_mainwindow.h"

#include <QMainWindow>

namespace dravimo {

// Rotation step of the R+ and R- buttons: a quarter degree.
constexpr double kRotationStep = 0.25 * 0.017453292516666667;
// A background airfoil needs a leading edge and both sides.
constexpr int kMinBackgroundPoints = 3;

class MainWindow : public QMainWindow, public Ui::main_window
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    void Save_Spline_As(const QString &path);
    // The status line names the file a save has just written.
    void Show_Saved(const QString &path);
    void Show_Template_Table(const QPolygonF &points);
    myOpenFile *File_Service() const { return file_; }

signals:
    void repaint_all();
    void to_repaint_opened_spline();

public slots:
    void on_actionExit_triggered();
    void setupEditO1_O2();
    void change_O1_O2();
    void on_plusButton_pressed();
    void on_minusButton_pressed();
    void on_actionOpen_backround_template_triggered();
    void on_actionOpen_foil_spline_triggered();
    void on_actionSave_as_table_triggered();
    void on_actionSave_as_spline_file_triggered();
    void on_O1Edit_editingFinished();
    void on_O2Edit_editingFinished();
    void on_rotplusButton_clicked();
    void on_rotminusButton_clicked();
    void on_symetriclButton_clicked();
    void on_actionAbout_program_triggered();
    void on_refreshButton_clicked();

private:
    SplineData *record_;
    myOpenFile *file_;
};

} // namespace dravimo
