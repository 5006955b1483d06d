#include "cfd/apamecross.h"

#include "cfd/apamemesh.h"
#include "record/designdata.h"
#include "record/globals.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

QPointF Map_Airfoil_Point(const QPointF &p)
{
    return QPointF(560 * p.x() + 40, -560 * p.y());
}

} // namespace

ApameCross::ApameCross(QWidget *parent)
    : QWidget(parent)
    , design(Current_Design())
{
    update();
}

void ApameCross::Apply_Section_Transform(QPainter &p) const
{
    QTransform t;
    t.scale(zoom, zoom);
    t.translate(pan_x, pan_y);
    p.setWorldTransform(t);
}

void ApameCross::Draw_Rib_Section(QPainter &p)
{
    stationPoints.clear();
    if (design->ribAirfoils[0].isEmpty())
        return;
    const int r = std::clamp(int(design->firstRib), 0, 66);
    const QPolygonF &P = design->ribAirfoils[r];
    QPolygonF outline;
    for (const QPointF &q : P)
        outline << Map_Airfoil_Point(q);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(outline, Qt::OddEvenFill);

    // Entries 0 .. h + 1 of the station list, h + 1 being the closing station 0; a
    // count that does not fit the list is held to it.
    const int h = int(design->cfdStationCount);
    if (h >= -1) {
        const int last = std::min(h + 1, CFD_STATION_SLOTS - 1);
        for (int i = 0; i <= last; ++i) {
            const int s = design->cfdStations[i];
            if (s >= 0 && s < P.size())
                stationPoints << Map_Airfoil_Point(P[s]);
        }
    }
    p.setPen(QPen(Qt::blue, 0));
    p.setBrush(Qt::white);
    for (int k = 0; k + 1 < stationPoints.size(); ++k) {
        p.drawLine(stationPoints[k], stationPoints[k + 1]);
        p.drawEllipse(QRectF(stationPoints[k] - QPointF(2, 2), QSizeF(4, 4)));
    }
    if (!stationPoints.isEmpty())
        p.drawEllipse(QRectF(stationPoints.last() - QPointF(2, 2), QSizeF(4, 4)));
    p.setBrush(QColor(Qt::lightGray));
    p.drawPolygon(stationPoints, Qt::OddEvenFill);
}

void ApameCross::paintEvent(QPaintEvent *)
{
    if (design->ribAirfoils[0].isEmpty())
        return;
    QPainter p(this);
    QLinearGradient g(QPointF(0, 0), QPointF(width() - 1, height() - 1));
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, QColor(200, 100, 100, 255));
    p.fillRect(QRect(0, 0, width(), height()), g);
    p.save();
    Apply_Section_Transform(p);
    Draw_Rib_Section(p);
    p.restore();
}

void ApameCross::showEvent(QShowEvent *)
{
}

void ApameCross::mousePressEvent(QMouseEvent *event)
{
    last_pos = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton) {
        pan_x = 0;
        pan_y = 192;
        zoom = 0.5;
        update();
    }
}

void ApameCross::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->buttons() & Qt::MiddleButton) {
        pan_x += pos.x() - last_pos.x();
        pan_y += pos.y() - last_pos.y();
    }
    last_pos = pos;
    update();
}

void ApameCross::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    zoom = std::clamp(zoom * std::pow(2.0, delta / 960.0), 0.25, 8.0);
    update();
}
