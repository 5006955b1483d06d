/*
 * Takes a typed pilot percentage into the design and shows the result on the profile. Each text
 * change is parsed, stored, handed to Set_Pilot_Displacement and followed by a recompute; the view
 * then repaints from the same shared design record. While the view is fitted, a paint first works
 * out zoom and pan again from the drawing's extent; the wheel and a middle-button drag end this,
 * and a left click starts it again. The exit button raises the update flags and hides the window.
 */
#include "shape/pilotdialog.h"
#include "ui_pilotdialog.h"

#include "geometry/core/numeric.h"
#include "ui/datapages.h"
#include "ui/labelplace.h"
#include "record/designdata.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "record/recordhelpers.h"
#include "geometry/ribairfoils.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <cmath>

namespace {

// The record's row points use this same frame, so both constants must stay in step with it: a
// quarter of the chord is drawn at 40 + 560 x 0.25 = 180.
constexpr double FRAME = 560.0;
constexpr double FRAME_LE = 40.0;
constexpr double MIN_ZOOM = 0.25;
constexpr double MAX_ZOOM = 8;
constexpr int DRAWN_ROWS = 8;   // O1, O2, A .. F; the row G is not drawn

// The typed percentage: a decimal point only; anything that is not a finite
// number reads as 0 (the pilot at the leading edge).
double Read_Percent(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

} // namespace

// ---- The view ---------------------------------------------------------------------------------

MidLineView::MidLineView(QWidget *parent)
    : QWidget(parent), design(Current_Design())
{
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(QFont::Bold);
    setFont(f);
    const QFontMetrics metrics(f);
    x_box = metrics.boundingRect(QStringLiteral("x"));
    y_box = metrics.boundingRect(QStringLiteral("y"));
    update();
}

void MidLineView::showEvent(QShowEvent *)
{
}

void MidLineView::resizeEvent(QResizeEvent *)
{
    if (fitted)
        Fit_View();
}

void MidLineView::Fit_View()
{
    // The profile and the pilot below it, in one scale, with room for the texts:
    // "LE" on the left, the aerodynamic centre's text above the profile.
    fitted = true;
    const QRectF box = Aerodynamic_Center_Extent(design);
    const QFontMetrics metrics(font());
    const double left = metrics.horizontalAdvance(QStringLiteral("LE")) + 12;
    const double top = metrics.height() + 12;
    const double right = 12, bottom = 12;
    const double w = width() - left - right, h = height() - top - bottom;
    // Written as !(x > 0) so that a NaN extent is caught as well. The fallback equals the view's
    // initial values, and fitted stays true, so a later paint tries again.
    if (!(box.width() > 0) || !(box.height() > 0) || w <= 0 || h <= 0 || !std::isfinite(box.width())
        || !std::isfinite(box.height())) {
        zoom = 0.5;
        pan = QPointF(0, 192);
        return;
    }
    zoom = qBound(MIN_ZOOM, qMin(w / box.width(), h / box.height()), MAX_ZOOM);
    // The pan is in drawing units, hence the division by zoom. With left 32, w 800, a box 1000
    // wide starting at 40 and zoom 0.5, it is (32 + 150) / 0.5 - 40 = 324, which puts the box's
    // edge at pixel 182. Spare height stays below the drawing.
    pan = QPointF((left + (w - zoom * box.width()) / 2) / zoom - box.left(), top / zoom - box.top());
}

void MidLineView::Paint_Rib_Outline(QPainter *painter)
{
    const int rib = qBound(0, int(design->firstRib), MAX_RIBS - 1);
    QPolygonF outline;
    for (const QPointF &p : design->ribAirfoils[rib])
        outline << QPointF(FRAME_LE + FRAME * p.x(), -FRAME * p.y());
    painter->setPen(QPen(Qt::black, 2));
    painter->setBrush(QBrush(Qt::gray, Qt::SolidPattern));
    painter->drawPolygon(outline, Qt::OddEvenFill);
}

void MidLineView::Paint_Row_Points(QPainter *painter)
{
    // The names below and left of their points, in the font's own size; names of
    // points close together stand one under the other.
    QPointF screen[DRAWN_ROWS];
    bool shown[DRAWN_ROWS] = {};
    LabelPlaces places{QRectF(rect())};
    // Two passes: the circles are all registered before the first name is placed, so a name can
    // also take account of the circles of later rows.
    for (int row = 0; row < DRAWN_ROWS; ++row) {
        const QPointF at = design->rowPoints[row];
        const QPointF p = Outline_Point_At_X(design, at.x(), at.y(), 'D', design->ribAirfoils[0], nullptr);
        painter->setPen(QPen(Qt::red, 0));
        painter->drawEllipse(p, 4.0, 4.0);
        screen[row] = painter->worldTransform().map(p);
        shown[row] = std::isfinite(screen[row].x()) && std::isfinite(screen[row].y());
        // The circle's radius of 4 drawing units is 4 x zoom pixels, with one pixel added around
        // it: at zoom 0.5 a square of 6 pixels.
        if (shown[row])
            places.Take(QRectF(screen[row] - QPointF(4 * zoom + 1, 4 * zoom + 1), QSizeF(8 * zoom + 2, 8 * zoom + 2)));
    }
    const QFontMetricsF metrics(painter->font());
    painter->save();
    // The places are in widget pixels, so the names are drawn without the zoom; the restore brings
    // the transform back for the drawing that follows.
    painter->resetTransform();
    painter->setPen(QPen(Qt::black));
    for (int row = 0; row < DRAWN_ROWS; ++row) {
        if (!shown[row])
            continue;
        const QString name = Row_Name(row);
        const QRectF box = places.Place(QRectF(screen[row].x() - metrics.horizontalAdvance(name) / 2,
                                               screen[row].y() + 4 * zoom + 2, metrics.horizontalAdvance(name),
                                               metrics.height()));
        // drawText takes the baseline, not the top, so the ascent is added.
        painter->drawText(QPointF(box.left(), box.top() + metrics.ascent()), name);
    }
    painter->restore();
}

void MidLineView::paintEvent(QPaintEvent *)
{
    if (design->ribAirfoils[0].isEmpty())
        return;
    QPainter painter(this);
    QLinearGradient shade(rect().topLeft(), rect().bottomRight());
    shade.setColorAt(0, Qt::white);
    shade.setColorAt(1, QColor(200, 200, 200, 255));
    painter.fillRect(rect(), shade);

    // A typed displacement moves the pilot: the fitted view follows it.
    if (fitted)
        Fit_View();
    painter.save();
    // Scaling before translating keeps the pan in drawing units, as Fit_View computes it; swapping
    // the two calls would shift the picture at any zoom but 1.
    painter.scale(zoom, zoom);
    painter.translate(pan);
    Paint_Rib_Outline(&painter);
    Paint_Row_Points(&painter);
    Pilot_Point(design);
    Compute_Lift_Center(design, 0.25);
    Paint_Aerodynamic_Center(design, &painter);
    painter.restore();
}

void MidLineView::mousePressEvent(QMouseEvent *event)
{
    last_mouse = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton) {
        Fit_View();
        update();
    }
}

void MidLineView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const QPoint step = at - last_mouse;
    last_mouse = at;
    if (event->buttons() & Qt::MiddleButton) {
        pan += QPointF(step);
        // Without this the next paint would fit the view again and undo the move.
        fitted = false;
    }
    update();
}

void MidLineView::wheelEvent(QWheelEvent *event)
{
    // A usual notch of 120 scales by 2 to the power 1/8, about 1.09, so eight notches double the
    // zoom. With the pan unchanged, the widget's top left corner is the fixed point.
    zoom = qBound(MIN_ZOOM, zoom * std::pow(2.0, event->angleDelta().y() / 960.0), MAX_ZOOM);
    fitted = false;
    event->accept();
    update();
}

// ---- The dialog -------------------------------------------------------------------------------

PilotDialog::PilotDialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::PilotDialog>())
{
    // setupUi also connects the on_... slots by object name, so renaming a widget or its slot
    // breaks the link without a compile error.
    ui->setupUi(this);
    move(0, 0);
    design = Current_Design();
}

// Defined here because the unique_ptr needs the complete Ui::PilotDialog, which the header only
// declares.
PilotDialog::~PilotDialog() = default;

QString PilotDialog::Percent_Text(const DesignData *d)
{
    const double percent = Pilot_Displacement_Percent(d);
    return std::isfinite(percent) ? QStringLiteral("%1").arg(percent, 4, 'f', 2) : QString();
}

void PilotDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Showing the value is not typing it: the design keeps its unrounded value.
    const QSignalBlocker block(ui->pilotdisplacementEdit);
    ui->pilotdisplacementEdit->setText(Percent_Text(design));
}

void PilotDialog::on_pilotdisplacementEdit_textChanged(const QString &text)
{
    // Runs at each keystroke: typing 25 into an empty edit recomputes for 2 and then for 25, and
    // clearing the edit sets 0.
    const double value = Read_Percent(text);
    design->calagePercent = value;
    Set_Pilot_Displacement(design, value);
    Recalculate_Design(design);
    ui->pilotwidget->update();
}

void PilotDialog::on_exitButton_pressed()
{
    design->rebuild3D = true;
    design->riserChanged = true;
    hide();
}
