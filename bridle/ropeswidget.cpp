/*
 * Shows the current line group in a window as a front view, one half solid with lengths and the
 * other mirrored and dotted. refreshRopes copies the group's lists out of the design, and painting
 * works from those copies until the next refresh. Each paint runs Draw_Pass twice, under a plain
 * and a mirrored transform. The mouse and wheel handlers change only the origin and the zoom, then
 * ask for a repaint.
 */
#include "bridle/ropeswidget.h"

#include "bridle/bridledata.h"
#include "geometry/core/numeric.h"
#include "record/globals.h"
#include "record/recordhelpers.h"
#include "ui/labelplace.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr double START_EXPONENT = 8.5;
constexpr double MIN_EXPONENT = 5;

// One step of the exponent doubles the zoom: 5 gives 0.0005 * 64 = 0.032, and 8.5 gives about
// 0.362.
double Zoom_Of(double exponent)
{
    return 0.0005 * std::pow(2.0, exponent + 1);
}

// The origin of the right-click reset: the drawing centred across, the canopy near the top.
constexpr double HOME_X = 512;
constexpr double HOME_Y = 76.8;

} // namespace

RopesWidget::RopesWidget(QWidget *parent)
    : QDialog(parent), design(Current_Design()), bridle(std::make_unique<BridleData>())
{
    setObjectName(QStringLiteral("RopesWidget"));
    setWindowTitle(QStringLiteral(" 2D"));
    zoom = Zoom_Of(zoomExponent);
    // The window opens showing the whole group: the origin of the right-click reset.
    xTrans = HOME_X;
    yTrans = HOME_Y;
    setWindowOpacity(0.99);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
}

RopesWidget::~RopesWidget() = default;

QSize RopesWidget::sizeHint() const
{
    return QSize(1024, 768);
}

QSize RopesWidget::minimumSizeHint() const
{
    return QSize(400, 400);
}

void RopesWidget::refreshRopes()
{
    const int slot = Group_Slot(design->currentGroup);
    Load_Bridle_Copy(design, *bridle, slot);
    // Without a valid slot the four lists keep what the previous refresh left in them.
    if (slot >= 0) {
        const LineGroup &g = bridle->lineGroups[slot];
        ids = g.id_PointList;
        points = g.PointList;
        lineNodes = g.LineNode_List;
        lines = g.LineProp_List;
    }
    update();
}

void RopesWidget::transformPainter(QPainter &p, double xscale)
{
    // Points are scaled first and moved second, so an xscale of -1 mirrors about the vertical line
    // x = xTrans: the point (10, 20) lands at (xTrans - 10, yTrans + 20).
    QTransform t;
    t.translate(xTrans, yTrans);
    t.scale(xscale, 1);
    p.setTransform(t);
}

// A positive pass draws the solid half and writes all the labels; the other pass draws the dotted
// half without text, which its transform would turn into mirror writing.
void RopesWidget::Draw_Pass(QPainter &p, int pass)
{
    // The diameters stand on the mirrored half, each beside its line's middle; where
    // lines meet they would cover each other and the knots: they keep clear of both.
    LabelPlaces places{QRectF(pageRect)};
    const QTransform toDevice = p.transform();
    QTransform mirrored = toDevice;
    // Flipping the first pass's transform gives the one the second pass will use, so labels can
    // avoid knots that are not drawn yet.
    mirrored.scale(-1, 1);
    if (pass > 0) {
        // The knots of every line are reserved on both halves before the first label is placed;
        // otherwise an early label could cover a knot of a later line.
        for (const LineProp &line : lines) {
            const QVector3D &P = line.parent3D, &C = line.child3D;
            for (const QVector3D &V : {P, C}) {
                const QPointF v(zoom * V.y(), zoom * V.z());
                if (!std::isfinite(v.x()) || !std::isfinite(v.y()))
                    continue;
                places.Take(QRectF(toDevice.map(v) - QPointF(5, 5), QSizeF(10, 10)));
                places.Take(QRectF(mirrored.map(v) - QPointF(5, 5), QSizeF(10, 10)));
            }
        }
    }
    const QFontMetricsF metrics(p.font());
    for (const LineProp &line : lines) {
        const QVector3D &P = line.parent3D, &C = line.child3D;
        const QPointF a(zoom * P.y(), zoom * P.z()), c(zoom * C.y(), zoom * C.z());
        if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(c.x()) || !std::isfinite(c.y()))
            continue;
        if (pass > 0) {
            p.setPen(QPen(Qt::blue, 0, Qt::SolidLine));
            p.setBrush(Qt::NoBrush);
            p.drawLine(a, c);
            p.setBrush(Qt::white);
            p.drawEllipse(a, 4.0, 4.0);
            p.drawEllipse(c, 4.0, 4.0);
            p.setPen(QPen(Qt::black, 0));
            // Measured between the 3D ends, x included, so a line leaning out of the picture reads
            // longer than it looks.
            const double metres = To_Metres(design, Point_Distance_3D(P, C));
            Draw_Text_Along_Between(&p, QStringLiteral("%1[m]").arg(metres, 0, 'f', 2), a, c, 5, 5);
            // The line's middle on the other half: ends at x 20 and 40 give -30.
            const QPointF mirrorMid((-a.x() - c.x()) / 2, (a.y() + c.y()) / 2);
            const QString diameter = QStringLiteral("<%1>").arg(line.diameter * 1000, 0, 'f', 1);
            const QPointF at = toDevice.map(mirrorMid);
            // Text is drawn from its baseline but placed by its box, so the ascent is subtracted
            // here and added back when drawing.
            const QRectF box = places.Place(QRectF(at.x(), at.y() - metrics.ascent(), metrics.horizontalAdvance(diameter),
                                                   metrics.height()));
            p.save();
            // The box is already in device pixels, so the view transform must be off while the
            // text is drawn; restore brings it back for the next line.
            p.resetTransform();
            p.drawText(QPointF(box.left(), box.top() + metrics.ascent()), diameter);
            p.restore();
        } else {
            p.setPen(QPen(Qt::black, 0, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawLine(a, c);
            p.setPen(QPen(Qt::red, 0));
            p.setBrush(Qt::red);
            p.drawEllipse(a, 3.0, 3.0);
            p.drawEllipse(c, 3.0, 3.0);
        }
    }
}

void RopesWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Draw_Pass keeps its labels within this rectangle, so it is set before the passes run.
    pageRect = QRect(0, 0, width(), height());
    p.setBrush(Qt::lightGray);
    p.drawRect(pageRect);

    const QFont plain = p.font();
    QFont bold = plain;
    bold.setWeight(QFont::Bold);
    bold.setPointSize(12);
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(QPointF(250, 20), QStringLiteral(" Current line grup: ") + Group_Name(design->currentGroup));
    p.setFont(plain);

    // Each pass replaces the transform and changes pens and brushes, hence a save and restore
    // around both.
    p.save();
    transformPainter(p, 1);
    Draw_Pass(p, 1);
    p.restore();
    p.save();
    transformPainter(p, -1);
    Draw_Pass(p, -1);
    p.restore();
}

void RopesWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        zoomExponent = START_EXPONENT;
        zoom = Zoom_Of(START_EXPONENT);
        xTrans = HOME_X;
        yTrans = HOME_Y;
        update();
    } else if (event->button() == Qt::MiddleButton) {
        // Starts the drag here, so the first move shifts the drawing by the distance from the
        // press and not from an older position.
        lastMouse = event->position().toPoint();
        update();
    }
}

void RopesWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QPoint delta = pos - lastMouse;
    // Updated on each move, so the deltas add up to the whole drag.
    lastMouse = pos;
    if (event->buttons() & Qt::LeftButton) {
        update();
    } else if (event->buttons() & Qt::MiddleButton) {
        xTrans += delta.x();
        yTrans += delta.y();
        update();
    }
}

void RopesWidget::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // A purely sideways scroll has no vertical part and is left to the parent widget.
    if (delta == 0) {
        event->ignore();
        return;
    }
    // Only the direction counts, not the size of the turn. Each event changes the zoom by a factor
    // of about 1.07, with a floor at MIN_EXPONENT and no ceiling.
    const double x = delta > 0 ? zoomExponent + 0.1 : zoomExponent - 0.1;
    if (x < MIN_EXPONENT) {
        zoomExponent = MIN_EXPONENT;
        zoom = Zoom_Of(MIN_EXPONENT);
    } else {
        zoomExponent = x;
        zoom = Zoom_Of(x);
    }
    update();
}
