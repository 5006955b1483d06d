#include "plumetta/mainwindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QMessageBox>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

QString Number_Text(double v)
{
    return QString::number(v, 'g', 6);
}

// Widens the labels of a row of controls to their text and moves the
// controls after a widened label right by as much, so nothing is cut off.
void Fit_Row(std::initializer_list<QWidget *> row)
{
    int right = -1;
    for (QWidget *w : row) {
        QRect g = w->geometry();
        if (qobject_cast<QLabel *>(w))
            g.setWidth(std::max(g.width(), w->sizeHint().width()));
        if (right >= 0 && g.left() < right + 4)
            g.moveLeft(right + 4);
        w->setGeometry(g);
        right = g.right();
    }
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
    Fit_Row({label, attSlider, attEdit});
    Fit_Row({label_2, M_Edit, label_3, S_Edit, label_4, V0_Edit});
    about_box = [](QWidget *owner, const QString &title, const QString &text) {
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, owner);
        // Room for the whole title in the frame: a spacer across the box's grid.
        if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
            QFont bold = box.font();
            bold.setBold(true);
            const int room = QFontMetrics(bold).horizontalAdvance(title) + 160;
            grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                          grid->rowCount(), 0, 1, grid->columnCount());
        }
        box.exec();
    };
    message_box = [](QWidget *owner, const QString &text) {
        QMessageBox::warning(owner, QStringLiteral("Plumetta"), text);
    };
}

bool MainWindow::Take_Number(QLineEdit *edit, const QString &name, double lo, double hi, double current,
                             double *value)
{
    bool ok = false;
    const double v = edit->text().trimmed().toDouble(&ok);
    if (ok && std::isfinite(v) && v >= lo && v <= hi) {
        *value = v;
        return true;
    }
    // The last good value stays, in the edit as in the flight.
    const QString typed = edit->text();
    edit->setText(Number_Text(current));
    if (message_box)
        message_box(this, QStringLiteral("%1: \"%2\" is not a number from %3 to %4 (with a point as the "
                                         "decimal separator); it stays %5.")
                              .arg(name, typed, Number_Text(lo), Number_Text(hi), Number_Text(current)));
    return false;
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
    double v = 0;
    if (Take_Number(imp_V_Edit, QStringLiteral("Trigger velocity [km/h]"), 1, 500, ws_widget->trigger_speed, &v))
        ws_widget->Set_Trigger_Speed(v);
}

void MainWindow::on_imp_tw_Edit_editingFinished()
{
    double v = 0;
    if (Take_Number(imp_tw_Edit, QStringLiteral("Impulse time width [sec]"), 0.1, 120, ws_widget->impulse_width, &v))
        ws_widget->Set_Impulse_Width(v);
}

void MainWindow::on_imp_maxatt_Edit_editingFinished()
{
    double v = 0;
    if (Take_Number(imp_maxatt_Edit, QStringLiteral("Attack angle max. increase [deg]"), 0, 45, ws_widget->max_increase, &v))
        ws_widget->Set_Max_Increase(v);
}

void MainWindow::on_M_Edit_editingFinished()
{
    double v = 0;
    if (Take_Number(M_Edit, QStringLiteral("Mass [kg]"), 20, 300, ws_widget->mass, &v))
        ws_widget->Set_Mass(v);
}

void MainWindow::on_S_Edit_editingFinished()
{
    double v = 0;
    if (Take_Number(S_Edit, QStringLiteral("Square [m2]"), 0.3, 10, ws_widget->area, &v))
        ws_widget->Set_Area(v);
}

void MainWindow::on_V0_Edit_editingFinished()
{
    double v = 0;
    if (Take_Number(V0_Edit, QStringLiteral("V0 [m/sec]"), 0, 100, ws_widget->start_speed, &v))
        ws_widget->Set_Start_Speed(v);
}
