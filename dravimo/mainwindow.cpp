/*
 * Connects the buttons, menu actions and edit fields to the drawing area, the file service and the
 * one shared spline record. Files are chosen through the file service, where an empty path ends
 * the action without a change. An opened spline goes through a scratch block first and then on to
 * the record, the two opening fields and the drawing area, in that order. Background, rotation and
 * symmetry actions end by emitting the repaint signal that the constructor ties to the drawing
 * area.
 */
#include "dravimo/mainwindow.h"

#include "dravimo/background.h"
#include "companion/prompts.h"
#include "dravimo/splinetable.h"

#include <QFileInfo>
#include <QStatusBar>

namespace dravimo {

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    // Has to run first: it creates spline_widget and the edits used below, and it connects the
    // on_..._ slots to their widgets and actions by name.
    setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    file_ = new myOpenFile(this);
    record_ = Spline_Data();
    // QWidget::repaint has several overloads, so qOverload<> picks the one without arguments to
    // match the signal.
    connect(this, &MainWindow::repaint_all, spline_widget, qOverload<>(&QWidget::repaint));
    connect(this, &MainWindow::to_repaint_opened_spline, spline_widget, &EditSpline::repaint_opened_spline);
}

void MainWindow::on_actionExit_triggered()
{
    close();
}

void MainWindow::setupEditO1_O2()
{
    // Two decimals are shown, so 12.346 reads 12.35. Setting text from code does not emit
    // editingFinished, so nothing is written back here; a later edit of either field takes both
    // values from their texts.
    O1Edit->setText(QStringLiteral("%1").arg(record_->o1, 0, 'f', 2));
    O2Edit->setText(QStringLiteral("%1").arg(record_->o2, 0, 'f', 2));
}

void MainWindow::change_O1_O2()
{
    // A decimal point only; a text that is no number gives 0.
    record_->o1 = O1Edit->text().toDouble();
    record_->o2 = O2Edit->text().toDouble();
}

void MainWindow::on_plusButton_pressed()
{
    spline_widget->Scale_Spline(+1);
}

void MainWindow::on_minusButton_pressed()
{
    spline_widget->Scale_Spline(-1);
}

void MainWindow::on_actionOpen_backround_template_triggered()
{
    const QString path = file_->Open_Airfoil_Dialog();
    if (path.isEmpty())
        return;
    const QPolygonF foil = Load_Background_Airfoil(path);
    if (foil.size() < kMinBackgroundPoints) {
        // The background shown so far stays.
        companion::Show_Message(nullptr, QString(),
                                path + QStringLiteral(" warning *** :no usable airfoil in this file "),
                                companion::MessageLook::Plain);
        return;
    }
    record_->background_file = path;
    record_->background = foil;
    // The table receives every background point before the trailing-edge cut, not the thinned
    // selection that the saved spline table uses.
    Show_Template_Table(record_->background);
    emit repaint_all();
}

void MainWindow::on_actionOpen_foil_spline_triggered()
{
    const QString path = file_->Open_Spline_Dialog();
    if (path.isEmpty())
        return;
    if (!path.contains(QStringLiteral(".spl")))
        return;
    SplineData block;
    if (!file_->Load_Spline_File(path, block))
        return;
    // Only a spline that was read and checked replaces the one being edited.
    spline_widget->Reset_Spline_View();
    // Has to follow the reset, which empties the spline and would otherwise wipe the one just
    // loaded. The background airfoil is not part of the block, so this copy leaves it as it was.
    record_->Assign_Spline_Block(block);
    setupEditO1_O2();
    emit to_repaint_opened_spline();
}

void MainWindow::on_actionSave_as_table_triggered()
{
    const QString path = file_->Save_Table_Dialog();
    if (path.isEmpty())
        return;
    if (!spline_widget->Save_Spline_Table(path)) {
        companion::Show_Message(nullptr, QString(),
                                path + QStringLiteral(" warning *** :file could not be written "),
                                companion::MessageLook::Plain);
        return;
    }
    Show_Saved(path);
}

void MainWindow::Show_Saved(const QString &path)
{
    statusBar()->showMessage(QStringLiteral("saved file:  ") + QFileInfo(path).fileName());
}

void MainWindow::on_actionSave_as_spline_file_triggered()
{
    Save_Spline_As(file_->Save_Spline_Dialog());
}

void MainWindow::Save_Spline_As(const QString &path)
{
    if (path.isEmpty())
        return;
    const QString previous = record_->file_name;
    // The name goes into the record before the save because the file stores it as its first field.
    // After a failure the old name returns, since the table dialog builds its proposal from it.
    record_->file_name = path;
    if (!file_->Save_Spline_File(path)) {
        record_->file_name = previous;
        // The file service has already told the user about the failure, so no second message
        // appears.
        return;
    }
    Show_Saved(path);
}

void MainWindow::on_O1Edit_editingFinished()
{
    change_O1_O2();
}

void MainWindow::on_O2Edit_editingFinished()
{
    change_O1_O2();
}

void MainWindow::on_rotplusButton_clicked()
{
    // The angle is in radians, about 0.00436 for each click, so four clicks turn the spline by one
    // degree.
    spline_widget->Rotate_Spline(kRotationStep);
    emit repaint_all();
}

void MainWindow::on_rotminusButton_clicked()
{
    spline_widget->Rotate_Spline(-kRotationStep);
    emit repaint_all();
}

void MainWindow::on_symetriclButton_clicked()
{
    spline_widget->Symmetric_Spline();
    emit repaint_all();
}

void MainWindow::on_actionAbout_program_triggered()
{
    companion::Show_About(this, QStringLiteral(" About Dravimo ver 1.0 -Qt4 "),
                          QStringLiteral("Dravimo ver.1.0 \n")
                              + QStringLiteral("\nAirfoil spline editor of the korvane design suite\n")
                              + QStringLiteral("\nPart of the korvane project\n"));
}

void MainWindow::on_refreshButton_clicked()
{
    // Replaces the knots in the record, including uneven ones read from a file, by the uniform set
    // for the current point count. The control points stay where they are.
    Refresh_Knots(*record_);
    spline_widget->repaint();
}

void MainWindow::Show_Template_Table(const QPolygonF &points)
{
    tableEdit->clear();
    tableEdit->setPlainText(Template_Table_Text(points));
    tableEdit->update();
}

} // namespace dravimo
