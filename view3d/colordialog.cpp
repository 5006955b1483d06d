/*
 * Lets the user pick the canopy and background colours of the views through two clickable swatches
 * in a dialog. Each swatch keeps its own copy of the colour and writes a pick straight into the
 * shared Display_Colors record. The dialog loads the colours each time it is shown and saves them
 * only on OK.
 */
#include "view3d/colordialog.h"

#include "ui_colordialog.h"
#include "record/globals.h"
#include "view3d/colorpicker.h"
#include "view3d/displaycolors.h"
#include "view3d/scenelists.h"

#include <QPainter>

namespace {
// The swatch shows the colour the views draw: with none chosen yet, the views' own.
void Paint_Swatch(QWidget *widget, const QColor &color)
{
    QPainter painter(widget);
    // The area is a fixed 1024 by 768 from the corner; a smaller widget clips it, so its right and
    // bottom border lines fall outside.
    const QRect area(QPoint(0, 0), QPoint(1023, 767));
    painter.fillRect(area, color);
    painter.drawRect(area);
}
}

CanopyColor::CanopyColor(QWidget *parent)
    : QWidget(parent)
{
    initCanopyColor();
}

void CanopyColor::initCanopyColor()
{
    swatch_color = Display_Colors()->canopy;
    update();
}

void CanopyColor::refresh_widget()
{
    const QColor picked = Pick_Color(swatch_color, QStringLiteral("set canopy color"));
    // A cancelled picker answers with an invalid colour: the colour stays as it was.
    if (!picked.isValid())
        return;
    swatch_color = picked;
    Display_Colors()->canopy = picked;
    update();
}

void CanopyColor::paintEvent(QPaintEvent *)
{
    // The substitute for an unset colour is used for painting only, and swatch_color itself stays
    // unset.
    Paint_Swatch(this, Drawable_Canopy_Color(swatch_color));
}

void CanopyColor::mousePressEvent(QMouseEvent *)
{
    refresh_widget();
}

BackgroundColor::BackgroundColor(QWidget *parent)
    : QWidget(parent)
{
    Init_Background_Color();
}

void BackgroundColor::Init_Background_Color()
{
    swatch_color = Display_Colors()->background;
    update();
}

void BackgroundColor::Pick_Background_Color()
{
    const QColor picked = Pick_Color(swatch_color, QStringLiteral("set background color"));
    if (!picked.isValid())
        return;
    swatch_color = picked;
    Display_Colors()->background = picked;
    update();
}

void BackgroundColor::paintEvent(QPaintEvent *)
{
    Paint_Swatch(this, Drawable_Background_Color(swatch_color));
}

void BackgroundColor::mousePressEvent(QMouseEvent *)
{
    Pick_Background_Color();
}

ColorDialog::ColorDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ColorDialog)
    , colors(Display_Colors())
{
    ui->setupUi(this);
}

ColorDialog::~ColorDialog()
{
    delete ui;
}

void ColorDialog::showEvent(QShowEvent *event)
{
    // Loading has to come first, because both swatches then copy their colour from the shared
    // record.
    Load_Colors();
    ui->canopy_widget->initCanopyColor();
    ui->background_widget->Init_Background_Color();
    QDialog::showEvent(event);
}

void ColorDialog::on_okButton_clicked()
{
    Save_Colors();
    hide();
}

void ColorDialog::on_pushButton_clicked()
{
    // Closes without saving, but does not take back a pick that a swatch has already put in the
    // shared record.
    hide();
}
