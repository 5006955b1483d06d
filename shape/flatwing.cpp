/*
 * Draws the planform and lets the user reshape it with the mouse and the arrow keys.
 * Position_Planform loads the control points from the record and allows painting; until it has
 * run, paintEvent draws nothing. Moves go through Move_Point into the local points and then
 * through Store_Points into the record, from which the next paint derives ribs, rows and figures.
 * The view offset and zoom affect only the display and are never stored in the design.
 */
#include "shape/flatwing.h"

#include "geometry/core/bspline.h"
#include "geometry/core/numeric.h"
#include "shape/flatshapeexport.h"
#include "ui/datapages.h"
#include "record/designdata.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "record/recordhelpers.h"
#include "geometry/ribairfoils.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

// Picking is measured on the screen, the discs are drawn in model units. At zoom 2 a disc has a
// radius of 20 pixels, yet a click must still fall within 10 pixels of its centre.
constexpr double PICK_RADIUS = 10;     // pixels
constexpr double POINT_RADIUS = 10;    // model units
constexpr double MIN_ZOOM = 0.25;
constexpr double MAX_ZOOM = 2;

int Whole(double x)
{
    return std::isfinite(x) && std::fabs(x) < 2e9 ? int(x) : 0;
}

QString Fixed(double value, int width, int decimals = 2)
{
    return QStringLiteral("%1").arg(value, width, 'f', decimals);
}

} // namespace

FlatWing::FlatWing(QWidget *parent)
    : QWidget(parent), design(Current_Design())
{
    // A click gives the editor the keyboard, so the arrow keys move the selected point.
    setFocusPolicy(Qt::ClickFocus);
}

QSize FlatWing::minimumSizeHint() const
{
    return QSize(400, 200);
}

// The airfoil of rib 0 stands for the whole design here; while it is empty, paintEvent runs none
// of the planform steps.
bool FlatWing::Design_Loaded() const
{
    return !design->ribAirfoils[0].isEmpty();
}

void FlatWing::Reset_View()
{
    view_offset = QPointF(50, 0);
    zoom = 1;
}

// Each change to the local points has to end here. The paint computes ribs and areas from the
// record, so a change left out would show curves that do not match the ribs.
void FlatWing::Store_Points()
{
    Set_Planform_Points(design, points);
}

void FlatWing::showEvent(QShowEvent *event)
{
    // Restored from an icon, the editor goes on where it was.
    if (!event->spontaneous()) {
        // Clearing this stops the painting until the owner calls Position_Planform again, so a new
        // session does not start with the points of the last one.
        positioned = false;
        last_mouse = QPoint(0, 0);
        selected = -1;
        Reset_View();
    }
    QWidget::showEvent(event);
    update();
}

void FlatWing::Position_Planform(const QPointF &position)
{
    // The points are read afresh, as the record may have changed since the last session.
    Get_Planform_Points(design, points);
    // With point 4 at (0, 600) and a target of (60, 500) the shift is (60, -100). All eight points
    // take the same shift, so the shape and its size stay as they are.
    const QPointF shift = position - points[4];
    for (QPointF &p : points)
        p += shift;
    Store_Points();
    pin_position = position;
    positioned = true;
    update();
}

void FlatWing::Move_Point(int i, double dx, double dy)
{
    if (i < 0 || i > 7 || i == 4)
        return;
    points[i].ry() += dy;
    // The ends of both curves keep their place along the span, so dragging cannot change the half
    // span. A move of (5, -3) shifts point 1 in both directions, but point 3 only by -3 in y.
    if (i != 0 && i != 3 && i != 7)
        points[i].rx() += dx;
    Store_Points();
}

QPointF FlatWing::Screen_Point(int i) const
{
    // This must match the translate and scale in paintEvent, or clicks would miss the drawn discs.
    // With offset (50, 0) and zoom 0.5, point (200, 400) appears at (150, 200).
    return view_offset + zoom * Point(i);
}

int FlatWing::Pick_Control_Point(const QPointF &at) const
{
    // Where discs overlap, the lowest index wins. A distance of exactly 10 is already a miss.
    for (int i = 0; i < 8; ++i)
        if (Point_Distance(Screen_Point(i), at) < PICK_RADIUS)
            return i;
    return -1;
}

double FlatWing::Minimum_Cell_Width(const DesignData *d)
{
    double smallest = 1000;
    // Cell i lies between ribs i and i + 1, so starting at 1 leaves out the one between ribs 0 and
    // 1. The second condition keeps the read of rib i + 1 inside the table. Widths of 0.30 and
    // 0.25 m give 25.
    for (int i = 1; i <= d->lastRib - 1 && i + 1 < MAX_RIBS; ++i)
        smallest = qMin(smallest, To_Metres(d, d->ribPosition[i + 1] - d->ribPosition[i]) * 100);
    return smallest;
}

bool FlatWing::Write_Flat_Shape_Dxf(QString *reason)
{
    // The export recomputes the whole design, so a repaint follows even if the file was not
    // written.
    const bool written = Write_Flat_Shape_File(design, App_State(), font(), reason);
    update();
    return written;
}

void FlatWing::mousePressEvent(QMouseEvent *event)
{
    pressed = true;
    move_count = 0;
    // Every press drops the selection first, so a click on empty ground deselects.
    selected = -1;
    last_mouse = event->position().toPoint();
    const Qt::MouseButtons held = event->buttons();
    if (held & Qt::LeftButton) {
        selected = Pick_Control_Point(event->position());
        update();
        return;
    }
    if (held & Qt::RightButton) {
        last_mouse = QPoint(0, 0);
        Reset_View();
    }
    // Qt stacks override cursors, and the release pops just one. The flag keeps a second press
    // during a pan from pushing another that would then stay.
    if ((held & Qt::MiddleButton) && !cursor_pushed) {
        QApplication::setOverrideCursor(QCursor(Qt::SizeVerCursor));
        cursor_pushed = true;
    }
}

void FlatWing::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressed)
        return;
    // Only every third move is handled: it thins the repaints of a fast drag.
    if (++move_count % 3 != 0)
        return;
    // The skipped moves return before last_mouse changes, so the step covers all three: moves of
    // 2, 3 and 4 pixels give 9.
    const QPoint at = event->position().toPoint();
    const int dx = at.x() - last_mouse.x();
    const int dy = at.y() - last_mouse.y();
    last_mouse = at;
    const Qt::MouseButtons held = event->buttons();
    if (held & Qt::LeftButton) {
        if (selected < 0)
            return;
        // The pixel step is added to the model unscaled, whatever the zoom.
        if (selected != 4)
            Move_Point(selected, dx, dy);
    }
    // The pan is vertical only; the sideways part of the drag is dropped.
    if (held & Qt::MiddleButton)
        view_offset.ry() += dy;
    update();
}

void FlatWing::mouseReleaseEvent(QMouseEvent *)
{
    if (cursor_pushed) {
        QApplication::restoreOverrideCursor();
        cursor_pushed = false;
    }
    pressed = false;
    move_count = 0;
    update();
}

void FlatWing::wheelEvent(QWheelEvent *event)
{
    const double delta = event->angleDelta().y();
    // A usual wheel notch reports 120, a factor of 2^(1/8) or about 1.09, so eight notches double
    // the zoom. The offset stays, so the view scales about the model's origin and not about the
    // mouse.
    zoom = qBound(MIN_ZOOM, zoom * std::pow(2.0, delta / 960), MAX_ZOOM);
    event->accept();
    update();
}

void FlatWing::keyPressEvent(QKeyEvent *event)
{
    int dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default:
        // Escape, Return and the rest belong to the dialog.
        event->ignore();
        update();
        return;
    }
    // An arrow key moves the point by one model unit at any zoom. It is accepted even when nothing
    // is selected, so it does not travel on to the dialog.
    if (selected >= 0 && selected != 4)
        Move_Point(selected, dx, dy);
    event->accept();
    update();
}

void FlatWing::paintEvent(QPaintEvent *)
{
    if (!positioned || !Design_Loaded())
        return;
    // The design follows the control points: the planform steps only, never the
    // whole recompute. They run before anything is drawn, so the figures and the
    // ribs belong to the curves of this paint.
    Compute_Flat_Shape(design);
    Compute_Row_Stations(design);
    Compute_Lift_Center(design, 0.25);
    Compute_Areas(design);

    QPainter painter(this);
    widget_rect = rect();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(widget_rect.adjusted(0, 0, -1, -1));
    painter.setBrush(Qt::NoBrush);

    painter.drawText(QPointF(10, 25), QStringLiteral("  minimum cell width: %1 [cm]")
                                          .arg(Minimum_Cell_Width(design), 0, 'f', 1));
    painter.setPen(QPen(Qt::black, 2));
    painter.drawText(QPointF(350, 50), QStringLiteral(" file name: %1").arg(design->fileName));

    // From here on coordinates are model units, while the two texts above stay fixed in the
    // widget. Translating before scaling keeps the offset in pixels.
    painter.translate(view_offset);
    painter.scale(zoom, zoom);
    painter.save();
    const QPointF *p = points;

    // The main figures, beside the planform.
    const QFont base = painter.font();
    QFont figures = base;
    figures.setBold(true);
    figures.setItalic(true);
    figures.setPointSize(14);
    painter.setFont(figures);
    painter.setPen(QPen(Qt::darkGray, 1));
    // The mean of the four corners: (60, 100), (1060, 150), (60, 500) and (1060, 400) give (560,
    // 287.5).
    const QPointF at = (p[0] + p[3] + p[4] + p[7]) / 4;
    const QString lines[6] = {
        QStringLiteral("FLAT area [m2]: %1 ").arg(Fixed(design->flatArea, 5)),
        QStringLiteral("Aspect ratio: %1 ").arg(Fixed(design->flatAspectRatio, 4)),
        QStringLiteral("Total number of cells: %1 ").arg(design->cellCount),
        QStringLiteral("Total span [m]: %1").arg(Fixed(design->span, 4)),
        QStringLiteral(" span/2 [m]: %1").arg(Fixed(design->span / 2, 4)),
        QStringLiteral(" aver. wing depth [m]: %1").arg(Fixed(design->averageChord, 4)),
    };
    for (int k = 0; k < 6; ++k)
        painter.drawText(at + QPointF(0, 25 * k), lines[k]);
    painter.setFont(base);
    if (selected >= 0 && selected < 8) {
        painter.setPen(QPen(Qt::red, 1));
        const QPointF s = p[selected];
        painter.drawText(s + QPointF(20, 0), QStringLiteral("[%1,%2]").arg(s.x(), 0, 'f', 1).arg(s.y(), 0, 'f', 1));
    }

    // Control points, then the two edges.
    QFont small = base;
    small.setBold(true);
    small.setItalic(false);
    small.setPointSize(8);
    painter.setFont(small);
    painter.setPen(QPen(Qt::black, 2));
    // Each point's number beside its disc, up and to the right, clear of it.
    for (int i = 0; i < 8; ++i) {
        painter.setBrush(i == selected ? Qt::white : Qt::green);
        painter.drawEllipse(p[i], POINT_RADIUS, POINT_RADIUS);
        painter.drawText(p[i] + QPointF(POINT_RADIUS + 1, -POINT_RADIUS - 1), QString::number(i));
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::red, 2));
    painter.drawPolyline(Cubic_Bezier_Polyline(p[0], p[1], p[2], p[3]));
    painter.drawPolyline(Cubic_Bezier_Polyline(p[4], p[5], p[6], p[7]));

    // Root and tip chords in centimetres, and the root trailing-edge line.
    painter.setPen(QPen(Qt::black, 1));
    // Only the y distance counts, and the absolute value keeps the chord positive if the points
    // were dragged past each other.
    const double root = To_Metres(design, std::fabs(p[4].y() - p[0].y())) * 100;
    const double tip = To_Metres(design, std::fabs(p[7].y() - p[3].y())) * 100;
    Draw_Text_Vertical(&painter, Fixed(root, 4), (p[0] + p[4]) / 2 + QPointF(10, 0));
    Draw_Text_Vertical(&painter, Fixed(tip, 4), (p[3] + p[7]) / 2 + QPointF(20, 0));
    const int rootLine = Whole(p[4].y());
    painter.drawLine(QPoint(0, rootLine), QPoint(1000, rootLine));

    // The rib labels keep clear of the control points' discs.
    QVector<QRectF> discs;
    // Each square leaves 2 units around its disc: point (60, 500) blocks the area from (48, 488)
    // to (72, 512).
    for (int i = 0; i < 8; ++i)
        discs << QRectF(p[i] - QPointF(POINT_RADIUS + 2, POINT_RADIUS + 2),
                        QSizeF(2 * POINT_RADIUS + 4, 2 * POINT_RADIUS + 4));
    Paint_Planform_Overlay(design, &painter, true, true, true, discs);

    // Each rib's chord plotted upward from the root trailing-edge line.
    if (show_depth) {
        painter.setPen(QPen(Qt::blue, 3, Qt::DotLine));
        // As y grows downward, upper minus lower edge is negative and the curve rises from the
        // line. With the line at 500 and edges at 100 and 400, the point lies at 200, a chord of
        // 300 above it.
        QPolygonF depth;
        for (int i = qMax(0, int(design->firstRib)); i <= qMin(int(design->lastRib), MAX_RIBS - 1); ++i)
            depth << QPointF(design->ribPosition[i], p[4].y() + design->ribUpperEdge[i] - design->ribLowerEdge[i]);
        painter.drawPolyline(depth);
        if (!depth.isEmpty())
            painter.drawText(depth.last() + QPointF(POINT_RADIUS, 0), QStringLiteral("  wing depth "));
    }

    // The frame from the root leading edge to the tip at the root trailing-edge line,
    // and the Bezier handles.
    painter.setPen(QPen(Qt::blue, 1));
    painter.drawRect(QRect(QPoint(Whole(p[0].x()), Whole(p[0].y())), QPoint(Whole(p[3].x()), Whole(p[4].y()))));
    painter.setPen(QPen(Qt::red, 1));
    painter.drawLine(p[0], p[1]);
    painter.drawLine(p[3], p[2]);
    painter.drawLine(p[4], p[5]);
    painter.drawLine(p[7], p[6]);
    painter.restore();
}
