#include "plumetta/mainwindow.h"

#include <QMessageBox>

namespace {

// Typed numbers take a point as the decimal separator; anything that is not a
// number reads as 0.
double Edit_Number(const QLineEdit *edit)
{
    bool ok = false;
    const double v = edit->text().toDouble(&ok);
    return ok ? v : 0.0;
}

QString Number_Text(double v)
{
    return QString::number(v, 'g', 6);
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent, Qt::WindowFlags())
{
    setupUi(this);
    Set_Defaults();
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowContextHelpButtonHint);
    setAttribute(Qt::WA_AlwaysShowToolTips, true);
    about_box = [](QWidget *owner, const QString &title, const QString &text) {
        QMessageBox::about(owner, title, text);
    };
}

void MainWindow::Set_Defaults()
{
    def_mass = 90;
    def_area = 2.2;
    def_start_speed = 1;
    def_trigger_speed = 245;
    def_impulse_width = 10;
    def_max_increase = 25;
}

QString MainWindow::About_Title()
{
    return QStringLiteral(" About Plumetta-Qt4 ");
}

QString MainWindow::About_Text()
{
    return QStringLiteral("Plumetta ver. 1.0.0 \n")
        + QStringLiteral("\nWingsuit glide simulator of the korvane design suite\n")
        + QStringLiteral("\nThe korvane project\n");
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    Set_Defaults();
    ws_widget->Set_Impulse_Mode(false);
    ws_widget->Set_Trigger_Speed(def_trigger_speed);
    ws_widget->Set_Impulse_Width(def_impulse_width);
    ws_widget->Set_Max_Increase(def_max_increase);
    ws_widget->Set_Mass(def_mass);
    ws_widget->Set_Area(def_area);
    ws_widget->Set_Start_Speed(def_start_speed);
    imp_checkBox->setChecked(false);
    imp_V_Edit->setText(Number_Text(def_trigger_speed));
    imp_tw_Edit->setText(Number_Text(def_impulse_width));
    imp_maxatt_Edit->setText(Number_Text(def_max_increase));
    M_Edit->setText(Number_Text(def_mass));
    S_Edit->setText(Number_Text(def_area));
    V0_Edit->setText(Number_Text(def_start_speed));
    update();
}

void MainWindow::Quit()
{
    close();
}

void MainWindow::on_actionExit_triggered()
{
    close();
}

void MainWindow::on_actionAbout_triggered()
{
    if (about_box)
        about_box(this, About_Title(), About_Text());
}

void MainWindow::on_attSlider_valueChanged(int value)
{
    const double a = value * 0.5;
    ws_widget->Set_Attack_Angle(a);
    attEdit->setText(Number_Text(a));
}

void MainWindow::on_imp_checkBox_clicked()
{
    ws_widget->Set_Impulse_Mode(imp_checkBox->isChecked());
}

void MainWindow::on_imp_V_Edit_editingFinished()
{
    ws_widget->Set_Trigger_Speed(Edit_Number(imp_V_Edit));
}

void MainWindow::on_imp_tw_Edit_editingFinished()
{
    ws_widget->Set_Impulse_Width(Edit_Number(imp_tw_Edit));
}

void MainWindow::on_imp_maxatt_Edit_editingFinished()
{
    ws_widget->Set_Max_Increase(Edit_Number(imp_maxatt_Edit));
}

void MainWindow::on_M_Edit_editingFinished()
{
    ws_widget->Set_Mass(Edit_Number(M_Edit));
}

void MainWindow::on_S_Edit_editingFinished()
{
    ws_widget->Set_Area(Edit_Number(S_Edit));
}

void MainWindow::on_V0_Edit_editingFinished()
{
    ws_widget->Set_Start_Speed(Edit_Number(V0_Edit));
}
