/*
 * Lets the user slide the row points along the lower side of the centre rib's profile. A left
 * press copies the default stations and picks a row; Move_Point then snaps each step, checks the
 * order and stores the result, and a release or a key step calls End_Move, which carries the row
 * to the ribs. Points are kept in drawing units; the zoom and a pixel offset turn them into widget
 * positions. The picked row outlives the release, so the arrow keys can act on it.
 */
#include "shape/midlinedit.h"
#include "geometry/geom2d.h"
#include "geometry/core/numeric.h"
#include "shape/linerows.h"
#include "ui/datapages.h"
#include "record/globals.h"
#include "geometry/ribairfoils.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

MidLinEdit::MidLinEdit(QWidget *parent)
    : QWidget(parent)
    , design(Current_Design())
{
}

void MidLinEdit::Start_Editing()
{
    Reset_View();
    // Snapping reads the outline, so this comes first. With an empty outline the points are stored
    // back as they were read.
    Build_Outline();
    for (int i = 0; i < ROWS; ++i)
        points[i] = design->rowPoints[i];
    Snap_All_Points();
    Store_Points();
    update();
}

void MidLinEdit::Reset_View()
{
    // Full size when the profile and the table above it (about 800 units wide) fit;
    // a narrower window shows the same picture smaller.
    zoom = width() > 0 ? qBound(0.5, (width() - 20) / 800.0, 1.0) : 1.0;
    // The offset is in pixels and shrinks with the zoom: a width of 420 gives zoom 0.5 and offset
    // (20, 96).
    offset = QPointF(40, 192) * zoom;
    view_fitted = true;
}

void MidLinEdit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A view the user has not zoomed or moved follows the window's size.
    if (view_fitted)
        Reset_View();
}

void MidLinEdit::Build_Outline()
{
    outline = Line_Position_Outline(design);
}

void MidLinEdit::Snap_All_Points()
{
    if (outline.isEmpty())
        return;
    for (int i = 0; i < ROWS; ++i)
        points[i] = outline[Nearest_Vertex(outline, points[i])];
}

void MidLinEdit::Store_Points()
{
    // The default stations and row percentages follow the points.
    for (int i = 0; i < ROWS; ++i)
        design->rowPoints[i] = points[i];
    Rows_From_Points(design);
}

int MidLinEdit::Pick_Point(const QPointF &p) const
{
    if (outline.isEmpty())
        return -1;
    // Undoes the painter's transform: at zoom 0.5 and offset (20, 96) the pixel (220, 96) is the
    // drawing point (400, 0).
    const QPointF m((p.x() - offset.x()) / zoom, (p.y() - offset.y()) / zoom);
    for (int i = 0; i < ROWS; ++i) {
        const QPointF v = outline[Nearest_Vertex(outline, points[i])];
        // The reach is 7 drawing units, so 3.5 pixels at zoom 0.5. Where circles overlap, the
        // first row in order wins.
        if (Point_Distance(m, v) < 7)
            return i;
    }
    return -1;
}

QPointF MidLinEdit::Snap_To_Lower_Side(const QPointF &c) const
{
    // The leading :: is needed because the member of the same name hides the free function.
    return ::Snap_To_Lower_Side(design, outline, c);
}

void MidLinEdit::Move_Point(double dx, double dy)
{
    if (picked < 0 || picked >= ROWS || outline.isEmpty())
        return;
    const int k = picked;
    const QPointF c = Snap_To_Lower_Side(points[k] + QPointF(dx, dy));
    const int v = Nearest_Vertex(outline, c);
    // The last two vertices close the profile at the trailing edge.
    if (v > 997)
        return;
    const QPointF P = outline[v];
    const int s = Outline_Index_At_X(design, P.x(), P.y(), 'D', design->ribAirfoils[0]);
    if (s < 0)
        return;
    const qint32 before = stations[k];
    // Tried in place, since the order check reads the whole array, and put back when it fails; two
    // rows on one station fail too.
    stations[k] = s;
    if (!any_sequence && !Row_Stations_In_Order(stations)) {
        stations[k] = before;
        return;
    }
    points[k] = P;
    Store_Points();
    // Set only once a step has been stored, so a click that moves nothing leaves the ribs alone.
    moved[k] = true;
}

void MidLinEdit::End_Move()
{
    if (picked < 0 || picked >= ROWS || !moved[picked])
        return;
    Default_Row_Moved(design, picked);
    moved[picked] = false;
}

void MidLinEdit::mousePressEvent(QMouseEvent *event)
{
    // A second button during a drag is ignored; it would otherwise clear the picked row.
    if (pressed)
        return;
    pressed = true;
    picked = -1;
    last_pos = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton) {
        picked = Pick_Point(event->position());
        for (int i = 0; i < ROWS; ++i)
            stations[i] = design->defaultRowStations[i];
        update();
    }
    if (event->buttons() & Qt::RightButton) {
        Reset_View();
        update();
    }
}

void MidLinEdit::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressed)
        return;
    const QPoint pos = event->position().toPoint();
    const QPoint delta = pos - last_pos;
    last_pos = pos;
    if (event->buttons() & Qt::LeftButton) {
        // The pixel movement is taken as drawing units whatever the zoom.
        Move_Point(delta.x(), delta.y());
        update();
    }
    if (event->buttons() & Qt::MiddleButton) {
        offset += delta;
        view_fitted = false;
        update();
    }
}

void MidLinEdit::mouseReleaseEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    pressed = false;
    End_Move();
}

void MidLinEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        // Two drawing units are 2/560 of the chord, about 0.36 percent, before snapping to a
        // vertex; the lower side supplies the height.
        Move_Point(event->key() == Qt::Key_Left ? -2 : 2, 0);
        // A key step is a whole move: the rows on every rib follow at once.
        End_Move();
    }
    update();
    event->accept();
}

void MidLinEdit::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    // A usual wheel notch of 120 scales by the cube root of 2, so three notches double the zoom.
    // The offset stays, which keeps the drawing's origin in place.
    zoom = qBound(0.5, zoom * std::pow(2.0, delta / 360.0), 10.0);
    view_fitted = false;
    update();
}

void MidLinEdit::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    const QRect r = rect();
    QLinearGradient gradient(r.topLeft(), r.bottomRight());
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, QColor(0, 0, 80, 200));
    painter.fillRect(r, gradient);
    painter.drawRect(r.adjusted(0, 0, -1, -1));

    // Translating before scaling keeps the offset in pixels, as Pick_Point and the middle-button
    // drag assume.
    painter.translate(offset);
    painter.scale(zoom, zoom);

    QPen outlinePen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(outlinePen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(outline, Qt::OddEvenFill);

    for (int i = 0; i < ROWS; ++i) {
        const QPointF p = design->rowPoints[i];
        painter.setPen(QPen(Qt::blue, 1, Qt::SolidLine));
        painter.drawEllipse(p, 6 / zoom, 6 / zoom);
        if (i == picked) {
            painter.setPen(QPen(Qt::red, 2, Qt::SolidLine));
            painter.drawEllipse(p, 4 / zoom, 4 / zoom);
        }
        painter.drawText(QPointF(p.x(), p.y() + 25), Row_Name(i));
    }

    Paint_Line_Positions(design, &painter);
}
