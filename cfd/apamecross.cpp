/*
 * Draws an airfoil outline with the mesh stations joined on it and, where a solver result fits
 * those stations, one pressure line per panel. A paint first refills stationPoints, which the
 * pressure step then reads to refill sectionCp and cpTips, so the two must run in that order; the
 * caption appears only when sectionCp has entries. The mouse handlers change nothing but zoom, pan
 * and the last mouse position, and request a repaint when the view may have moved.
 */
#include "cfd/apamecross.h"

#include "cfd/apamemesh.h"
#include "cfd/apameresults.h"
#include "cfd/colorramp.h"
#include "record/designdata.h"
#include "record/globals.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The chord from 0 to 1 takes 560 units starting at x = 40, and y changes sign because Qt's y axis
// points down: (0.5, 0.1) becomes (320, -56).
QPointF Map_Airfoil_Point(const QPointF &p)
{
    return QPointF(560 * p.x() + 40, -560 * p.y());
}

// The colour the pressure view and its legend give a pressure coefficient.
QColor Cp_Color(double cp)
{
    const int i = Color_Index_Of_Value(RAMP_COUNT, cp);
    return QColor(Ramp_Red(RAMP_COUNT, i), Ramp_Green(RAMP_COUNT, i), Ramp_Blue(RAMP_COUNT, i));
}

} // namespace

ApameCross::ApameCross(QWidget *parent)
    : QWidget(parent)
    , design(Current_Design())
{
    update();
}

// Qt applies the last added step first, so a point is shifted by the pan and then scaled: zoom *
// (p + pan). With zoom 0.5 and pan (0, 192) the chord line y = 0 lies 96 pixels below the top.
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
            // A station outside the outline is left out, which makes the list shorter than n + 2
            // and so keeps Draw_Section_Cp from pairing panels with wrong points.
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
    Draw_Section_Cp(p);
}

void ApameCross::Draw_Section_Cp(QPainter &p)
{
    // Cleared before the checks, so a result that does not fit leaves no old lines and no caption.
    sectionCp.clear();
    cpTips.clear();
    const ApameModel *m = Apame_Model();
    const int n = int(design->cfdStationCount);
    const int cases = std::min(int(m->case_num), APAME_CASES);
    // Only a result of these very stations: one panel per station on every strip,
    // and every station found on the rib.
    if (cases < 1 || n < 1 || stationPoints.size() != n + 2 || m->panel_num_no_wake < n + 1
        || m->panel_num_no_wake % (n + 1) != 0)
        return;
    const int strips = m->panel_num_no_wake / (n + 1);
    const int j = strips / 2;   // the strip at the middle of the span
    const int c = std::clamp(int(design->cfdCaseIndex), 0, cases - 1);
    // Outward is to the right of the station order when it runs anticlockwise.
    double twiceArea = 0;
    for (int k = 0; k + 1 < stationPoints.size(); ++k)
        twiceArea += stationPoints[k].x() * stationPoints[k + 1].y() - stationPoints[k + 1].x() * stationPoints[k].y();
    // With y pointing down, the square (0,0), (1,0), (1,1), (0,1) sums to +2, and (d.y, -d.x) of
    // its first edge is (0, -1), away from the inside; the opposite order flips the sign.
    const double side = twiceArea >= 0 ? 1 : -1;
    QList<QPointF> feet;
    for (int l = 0; l < n; ++l) {   // panel n closes the trailing edge
        // Panel numbers start at 1 and run strip by strip in station order, as
        // Build_Surface_Panels gives them: n = 40, j = 5, l = 0 is panel 206, row 205 of cp.
        const int id = j * (n + 1) + l + 1;
        if (id > m->cp.size())
            return;
        const double cp = m->cp[id - 1][c];
        const QPointF a = stationPoints[l], b = stationPoints[l + 1];
        const QPointF d = b - a;
        const double length = std::hypot(d.x(), d.y());
        // Skipping here keeps feet, sectionCp and cpTips equally long, so one index means the same
        // panel in all three.
        if (!(length > 0) || !std::isfinite(cp))
            continue;
        const QPointF outward = side * QPointF(d.y(), -d.x()) / length;
        const QPointF foot = (a + b) / 2;
        sectionCp << cp;
        feet << foot;
        // Suction outwards, pressure inwards.
        cpTips << foot - CP_DRAWING_SCALE * cp * outward;
    }
    // Each line in the legend's colour of its Cp, as the pressure view paints the panel.
    for (int k = 0; k < cpTips.size(); ++k) {
        p.setPen(QPen(Cp_Color(sectionCp[k]), 0));
        p.drawLine(feet[k], cpTips[k]);
    }
    p.setPen(QPen(QColor(120, 0, 0), 0));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(cpTips);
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
    // The saved state brings back plain widget pixels, so the caption keeps its place and size at
    // any zoom.
    p.save();
    Apply_Section_Transform(p);
    Draw_Rib_Section(p);
    p.restore();
    if (!sectionCp.isEmpty()) {
        const ApameModel *m = Apame_Model();
        const int c = std::clamp(int(design->cfdCaseIndex), 0, std::min(int(m->case_num), APAME_CASES) - 1);
        // Two lines on a light ground, readable over the drawing.
        const QString caption = QStringLiteral("Cp at %1\u00b0, middle of the span, in the legend's colours:\n"
                                               "blue suction outwards, red pressure inwards")
                                    .arg(m->alpha[c], 0, 'g', 4);
        const QRectF box = p.boundingRect(QRectF(6, 4, width() - 12, height() - 8), Qt::AlignLeft | Qt::AlignTop,
                                          caption);
        p.fillRect(box.adjusted(-2, -1, 2, 1), QColor(255, 255, 255, 200));
        p.setPen(Qt::black);
        p.drawText(box, Qt::AlignLeft | Qt::AlignTop, caption);
    }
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
    // A usual wheel notch is 120, a factor of 2^(1/8) or about 1.09, so eight notches double the
    // zoom.
    zoom = std::clamp(zoom * std::pow(2.0, delta / 960.0), 0.25, 8.0);
    update();
}
