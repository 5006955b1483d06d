/*
 * Draws the billow of a rib along a strip of chord stations and lets the user drag five zone
 * markers over it. Stations run from right to left, and the station values in the design are the
 * source from which the marker positions are laid out for the current widget size. Mouse and arrow
 * keys go through one path that stores the new station, limits it and rebuilds the 3D ribs and the
 * nose line; releasing the mouse after a move recomputes the whole design. Holding the right
 * button shows the measures at the cursor instead. Painting lays the view out first, since the
 * drawing steps share its geometry.
 */
#include "airfoils/skintedit.h"

#include "geometry/billow.h"
#include "geometry/core/numeric.h"
#include "geometry/noseline.h"
#include "geometry/ribs3d.h"
#include "record/designdata.h"
#include "record/globals.h"
#include "record/recordhelpers.h"
#include "recompute/recompute.h"
#include "ui/inputhelpers.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWheelEvent>

#include <cmath>

namespace {
QFont View_Font(const QFont &base)
{
    // The same font is used for measuring and for painting, so label offsets and the room kept for
    // labels match the drawn text.
    QFont font = base;
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}

bool Has_Stations(const QPolygonF &airfoil)
{
    // Callers check this before they index an airfoil by station; a shorter polygon is not drawn
    // or labelled.
    return airfoil.size() >= STATIONS;
}

int Rib_Index(int rib)
{
    return qBound(0, rib, MAX_RIBS - 1);
}
}

SkintEdit::SkintEdit(QWidget *parent)
    : QWidget(parent), design(Current_Design())
{
    // Without tracking, move events arrive only while a button is held. Strong focus lets a click
    // give the view the arrow keys.
    setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);
}

// Derives the view's geometry from the widget size and overwrites the marker positions from the
// stored stations. It has to run before a hit test or a key step, otherwise these would work with
// positions from an earlier size or an earlier state of the design.
void SkintEdit::layoutView()
{
    const double w = width() - 1, h = height() - 1;
    e = 0.95 * w;
    f = 0.7 * h;
    const QFontMetricsF metrics(View_Font(font()));
    const QRectF x = metrics.boundingRect(QStringLiteral("X"));
    // The width of one letter, used as the unit by which the strip's labels are moved left.
    xW = x.right() - x.left();
    xLeft = 0.005 * e;
    xRight = e - xLeft;
    for (int a = 1; a <= 5; ++a)
        design->billowZonePoints[a] = QPointF(xOfStation(design->billowZoneValues[a]), a == 3 ? 0.65 * f : 1.05 * f);
    profileWidth = int(0.8 * e);
}

double SkintEdit::xOfStation(double s) const
{
    // Station 0 lies at the right end and station 1000 at the left. With e = 950 the ends are
    // 945.25 and 4.75, so station 500 falls at x = 475.
    return xRight - (xRight - xLeft) * s / 1000;
}

int SkintEdit::stationAtX(double x) const
{
    // Before the first layout or in a very narrow widget there may be no width to divide by;
    // station 0 is returned then. Positions beyond either end are held to 0..999.
    if (!(xRight > xLeft))
        return 0;
    const double s = std::round((xRight - x) * 999 / (xRight - xLeft));
    return std::isfinite(s) ? int(qBound(0.0, s, 999.0)) : 0;
}

// Gives the stations a marker may take, measured on rib 1 whichever rib is shown. With the high
// station at 300 and the leading edge at 500, marker 1 may move over 303..497, marker 3 over
// 300..497 and marker 4 over 3..297. For a number outside 1..5 it returns false and leaves lo and
// hi alone.
bool SkintEdit::markerBounds(int a, int *lo, int *hi) const
{
    const DesignData *d = design;
    const int high = d->highStation[1], le = d->leStation[1], low = d->lowStation[1];
    switch (a) {
    case 1: *lo = high + 3; *hi = le - 3; return true;
    case 2: *lo = d->rowStations[1][1] + 3; *hi = low - 3; return true;
    case 3: *lo = high; *hi = le - 3; return true;
    case 4: *lo = 3; *hi = high - 3; return true;
    case 5: *lo = low + 3; *hi = 997; return true;
    default: return false;
    }
}

void SkintEdit::clampMarker(int a)
{
    int lo = 0, hi = 0;
    // Marker 0 means that none is selected; it ends here, which lets mouseReleaseEvent call this
    // without a check of its own.
    if (!markerBounds(a, &lo, &hi))
        return;
    QPointF &pos = design->billowZonePoints[a];
    pos.setX(Clamp_Double(xOfStation(lo), xOfStation(hi), pos.x()));
    design->billowZoneValues[a] = Clamp_Int(lo, hi, design->billowZoneValues[a]);
}

void SkintEdit::moveMarker(int a, double x)
{
    if (a < 1 || a > 5)
        return;
    // Position and station are set together and limited before the rebuild, so the 3D ribs are not
    // built from a station outside the marker's bounds.
    design->billowZonePoints[a].setX(x);
    design->billowZoneValues[a] = stationAtX(x);
    clampMarker(a);
    markerMoved = true;
    // The 3D ribs and the billow tables follow at drag speed; the nose line
    // follows the cut marker. The whole design is recomputed on release.
    Build_3D_Ribs(design);
    computeNoseLine(design);
}

void SkintEdit::showBillowInfo(const QPoint &pos)
{
    cursorStation = stationAtX(pos.x());
    const int r = Rib_Index(shownRib), s = cursorStation;
    const double W = To_Metres(design, design->cellWidth[r]) * 1000;
    const double T = To_Metres(design, Profile_Thickness_At(design, r, s)) * 1000;
    // The compensation in millimetres, as the label says.
    const double C = To_Metres(design, Billow_Compensation_At(design, r, s)) * 1000;
    // The values are in millimetres by now: a compensation of 0.0123 m is shown as 12.3, a
    // thickness of 0.0123 m as 12.
    infoText = QStringLiteral(" W: %1 [mm] \n  H-Thick:%2 [mm] \n  B.C.: %3 [mm]")
                   .arg(W, 4, 'f', 0)
                   .arg(T, 4, 'f', 0)
                   .arg(C, 3, 'f', 1);
    Show_Tooltip(mapToGlobal(pos), infoText);
}

void SkintEdit::set_curr_rib()
{
    // A rib number of zero or less shows rib 1, and one beyond the array shows the last entry.
    shownRib = design->billowRib > 0 ? qMin(int(design->billowRib), MAX_RIBS - 1) : 1;
    if (cursorStation < 0)
        cursorStation = 200;
    repaint();
}

void SkintEdit::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    mousePos = pos;
    bool repaintNow = false;
    if (event->buttons() & Qt::LeftButton) {
        // The layout is refreshed so that the distances below are measured to the markers where
        // the current size puts them.
        layoutView();
        markerMoved = false;
        selectedMarker = 0;
        // The first marker within 16 pixels is taken, so where markers overlap the lower number
        // wins. If none is near, the selection stays cleared and the arrow keys do nothing.
        for (int a = 1; a <= 5; ++a)
            if (Point_Distance(design->billowZonePoints[a], QPointF(pos)) < 16) {
                selectedMarker = a;
                repaintNow = true;
                break;
            }
    }
    if (event->buttons() & Qt::RightButton) {
        infoMode = true;
        showBillowInfo(pos);
        repaintNow = true;
    }
    if (repaintNow)
        update();
}

void SkintEdit::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    mousePos = pos;
    // The selection outlives the release for the sake of the arrow keys, so a drag also requires
    // the left button to be held.
    if ((event->buttons() & Qt::LeftButton) && selectedMarker > 0) {
        moveMarker(selectedMarker, pos.x());
        update();
    }
    if (event->buttons() & Qt::RightButton) {
        showBillowInfo(pos);
        update();
    }
}

void SkintEdit::mouseReleaseEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    clampMarker(selectedMarker);
    infoMode = false;
    // A click that moved nothing changes nothing to recompute.
    if (markerMoved)
        Recalculate_Design(design);
    markerMoved = false;
    update();
}

void SkintEdit::wheelEvent(QWheelEvent *event)
{
    // Steps up and down differ: from 7 one step up gives 10.5, and one step down from there 5.25.
    // Repeated steps down from 7 give 3.5, 1.75 and then 1, the floor, below which the curves
    // would be drawn smaller than they are.
    if (event->angleDelta().y() > 0)
        exaggeration *= 1.5;
    else
        exaggeration /= 2;
    exaggeration = qMax(exaggeration, 1.0);
    update();
}

void SkintEdit::keyPressEvent(QKeyEvent *event)
{
    if (selectedMarker == 0)
        return;
    layoutView();
    // Starts from the position just laid out from the stored station. Stations grow to the left,
    // so the left key raises the station and the right key lowers it.
    const double x = design->billowZonePoints[selectedMarker].x();
    if (event->key() == Qt::Key_Left)
        moveMarker(selectedMarker, x - 2);
    else if (event->key() == Qt::Key_Right)
        moveMarker(selectedMarker, x + 2);
    update();
}

void SkintEdit::showEvent(QShowEvent *event)
{
    // The dialog recomputes the design as it shows, after this (a child shows
    // first) and after taking its backup: nothing is written into the design
    // here; the layout follows at the paint.
    exaggeration = 7;
    QWidget::showEvent(event);
    update();
}

void SkintEdit::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter p(this);
    // The style sheet's background of a plain widget.
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);
    paintView(p);
}

void SkintEdit::paintView(QPainter &p)
{
    // With no airfoil on rib 0 nothing is drawn, and the layout does not touch the design either.
    if (design->ribAirfoils[0].isEmpty())
        return;
    layoutView();
    p.setFont(View_Font(font()));
    p.setRenderHint(QPainter::Antialiasing, true);
    // Later steps paint over earlier ones: the markers cover the curves, and the profile covers
    // the markers' lines where they meet.
    drawFrame(p);
    drawBillowCurves(p);
    if (infoMode) {
        p.setPen(QPen(Qt::cyan, 1));
        drawStationLine(p, mousePos.x(), 0);
    }
    drawMarkers(p);
    // The nose line: computed with the design, only drawn here.
    if (design->noseLineStation > 0) {
        p.setPen(QPen(Qt::red, 2, Qt::DotLine));
        const double x = xOfStation(design->noseLineStation);
        p.drawLine(QPointF(x, 0.75 * f), QPointF(x, 0.95 * f));
    }
    drawProfile(p);
    // The markers' chord positions last, over the profile they would hide under.
    for (int a = 1; a <= 5; ++a)
        drawStationLabel(p, design->billowZonePoints[a].x(), a);
}

void SkintEdit::drawFrame(QPainter &p)
{
    const DesignData *d = design;
    // The strip's edges and its label line. In a widget 401 pixels high f is 280, which puts them
    // at 210, 266 and 238.
    const double top = 0.75 * f, bottom = 0.95 * f, labels = 0.85 * f;
    // O1 and O2 are the first two row stations of rib 1. As a larger station lies further left,
    // the rectangle between them can have a negative width, hence the normalized() below.
    const double xO1 = xOfStation(d->rowStations[0][1]), xO2 = xOfStation(d->rowStations[1][1]);
    const double xLE = xOfStation(d->leStation[1]);
    // The cell opening.
    p.fillRect(QRectF(QPointF(xO1, top), QPointF(xO2, bottom)).normalized(), Qt::green);
    p.setPen(QPen(Qt::blue, 1));
    for (double x : {xOfStation(1000), xOfStation(0), xO1, xLE})
        p.drawLine(QPointF(x, top), QPointF(x, bottom));
    p.drawLine(QPointF(xOfStation(1000), top), QPointF(xOfStation(0), top));
    p.drawLine(QPointF(xOfStation(1000), bottom), QPointF(xOfStation(0), bottom));
    // Kept inside the widget's left edge.
    p.drawText(QPointF(qMax(2.0, xOfStation(1000) - xW), labels), QStringLiteral("TE down"));
    p.drawText(QPointF(xOfStation(0) - 5 * xW, labels), QStringLiteral("TE up"));
    p.drawText(QPointF(xLE - xW, labels), QStringLiteral("LE"));
    p.drawText(QPointF(xO1 - xW, labels), QStringLiteral("O1"));
    p.drawText(QPointF(xO2 - xW, labels), QStringLiteral("O2"));
    p.setPen(QPen(Qt::cyan, 3));
    for (int s : {int(d->highStation[1]), int(d->lowStation[1])})
        p.drawLine(QPointF(xOfStation(s), top), QPointF(xOfStation(s), bottom));
}

void SkintEdit::drawBillowCurves(QPainter &p)
{
    const int r = Rib_Index(shownRib);
    // A flat base line at y = 0 lets the curves be scaled and mirrored about zero before they are
    // moved to the strip.
    QPolygonF axis(STATIONS);
    for (int i = 0; i < STATIONS; ++i)
        axis[i] = QPointF(xOfStation(i), 0);
    // The arc excess, rising above the upper baseline.
    const QPolygonF excess = exaggeratedOffsetCurve(design, r, 'H', exaggeration, axis).translated(0, 0.75 * f);
    p.setPen(QPen(Qt::cyan, 1, Qt::DotLine));
    p.drawPolyline(excess);
    // The compensation, rising from the upper and hanging from the lower baseline.
    QPolygonF comp = exaggeratedOffsetCurve(design, r, 'R', 1, axis);
    // Scaled while the base line is still at zero; after the move the base line's own height would
    // be multiplied too. An offset of -2 at scale 7 becomes -14 here and 14 in the mirrored copy,
    // so with f = 280 the curves pass through 196 and 280.
    for (QPointF &q : comp)
        q.setY(q.y() * exaggeration);
    QPolygonF mirrored = comp;
    for (QPointF &q : mirrored)
        q.setY(-q.y());
    p.setPen(QPen(Qt::red, 1));
    p.drawPolyline(comp.translated(0, 0.75 * f));
    p.drawPolyline(mirrored.translated(0, 0.95 * f));
}

void SkintEdit::drawMarkers(QPainter &p)
{
    for (int a = 1; a <= 5; ++a) {
        const QPointF h = design->billowZonePoints[a];
        p.setPen(QPen(Qt::black, 0));
        // The cut marker is a triangle pointing down, set higher than the four round ones; the
        // selected round marker is magenta.
        if (a != 3) {
            p.setBrush(Qt::lightGray);
            p.drawEllipse(h, 13.0, 13.0);
            p.setBrush(a == selectedMarker ? Qt::magenta : Qt::cyan);
            p.drawEllipse(h, 10.0, 10.0);
            p.drawText(QPointF(h.x(), h.y() + 25), QString::number(a));
        } else {
            p.setBrush(Qt::red);
            p.drawPolygon(QPolygonF({QPointF(h.x() - 13, h.y() - 13), QPointF(h.x() + 13, h.y() - 13),
                                     QPointF(h.x(), h.y() + 13)}));
            p.drawText(QPointF(h.x() - 12, h.y() - 1), QStringLiteral("Cut"));
        }
        // The brush is cleared so that the next shapes drawn with this painter are not filled by
        // accident.
        p.setBrush(Qt::NoBrush);
        drawStationLine(p, h.x(), a);
    }
    // The exaggeration of the billow curves, over rib 1's leading-edge line.
    p.setPen(QPen(Qt::cyan, 1));
    p.drawText(QPointF(std::round(xOfStation(design->leStation[1])), std::round(0.05 * f)),
               QStringLiteral("scale factor (wheel): %1[%]").arg(exaggeration * 100, 0, 'f', 0));
}

double SkintEdit::stationLineTop(int marker) const
{
    // Shared by the lines, their labels and profileRoom, which must agree on where the labels
    // stand. With f = 280 it gives 182, and 162 for the cut marker.
    return std::round(0.65 * f) - (marker == 3 ? 20 : 0);
}

void SkintEdit::drawStationLine(QPainter &p, double x, int marker)
{
    const double lx = std::round(x);
    p.drawLine(QPointF(lx, stationLineTop(marker)), QPointF(lx, std::round(1.05 * f)));
}

void SkintEdit::drawStationLabel(QPainter &p, double x, int marker)
{
    const int s = stationAtX(x);
    const double top = stationLineTop(marker), lx = std::round(x);
    const int r = Rib_Index(shownRib);
    const QPolygonF &a = design->ribAirfoils[r];
    const int le = design->leStation[r];
    if (!Has_Stations(a) || le < 0 || le >= a.size())
        return;
    const double chord = a[0].x() - a[le].x();
    if (chord == 0)
        return;
    // Position along the chord, from the leading edge to point 0. With the leading edge at x = 0
    // and point 0 at x = 1, a station at x = 0.35 reads 35.0 %. It uses the shown rib, so the same
    // marker can read differently from rib to rib.
    const double percent = (a[s].x() - a[le].x()) * 100 / chord;
    const QString text = QStringLiteral("%1 %").arg(percent, 0, 'f', 1);
    const QFontMetricsF metrics(p.font());
    // The text's rectangle is relative to its base line origin; moved to the point where the text
    // is drawn, it backs the text exactly, with a small margin.
    const QRectF box = metrics.boundingRect(text).translated(lx, top).adjusted(-2, -1, 2, 1);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRect(box);
    p.restore();
    p.setPen(QPen(Qt::black, 0));
    p.drawText(QPointF(lx, top), text);
}

QRectF SkintEdit::profileRoom() const
{
    // Below the controls laid over the view, above the station labels of the zone
    // markers (the highest of them, the cut's, stands 20 above the others).
    double top = 8;
    for (const QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isHidden())
            top = qMax(top, child->geometry().bottom() + 12.0);
    const QFontMetricsF metrics(View_Font(font()));
    const double bottom = stationLineTop(3) - metrics.height() - 8;
    const double left = 12;
    // The room is at least one unit wide and high even when the controls leave no space, which
    // keeps the scale in drawProfile above zero.
    return QRectF(QPointF(left, top), QPointF(qMax(left + 1, qMin(double(profileWidth), width() - 12.0)),
                                             qMax(top + 1, bottom)));
}

void SkintEdit::drawProfile(QPainter &p)
{
    const DesignData *d = design;
    const int first = Rib_Index(d->firstRib);
    const QPolygonF &a = d->ribAirfoils[first];
    const int le = d->leStation[first];
    if (!Has_Stations(a) || le < 0 || le >= a.size())
        return;
    // A zero chord would make the starting scale infinite.
    const double chord = a[0].x() - a[le].x();
    if (chord == 0)
        return;
    // The rib with its billowed outline between the control panel and the zone
    // markers, clear of the left edge: at most profileWidth wide, smaller when the
    // room is less. The outline's bulge is in model units, whatever the rib's size.
    const QRectF room = profileRoom();
    double k = profileWidth / chord;
    QPolygonF profile(STATIONS);
    QPolygonF outline;
    QRectF box;
    // The bulge does not shrink with the rib, so one scaling may not be enough and up to four
    // passes are made. With a room 400 wide, a rib of 500 and 20 of bulge, the box is 520 wide;
    // the next pass gives about 381 + 20 = 401, and the one after about 376 + 20 = 396, which
    // fits. The factor 0.99 leaves a little slack.
    for (int pass = 0; pass < 4; ++pass) {
        for (int i = 0; i < STATIONS; ++i)
            profile[i] = QPointF(k * a[i].x(), -k * a[i].y());
        outline = exaggeratedOffsetCurve(d, 1, 'D', 1, profile);
        box = profile.boundingRect() | outline.boundingRect();
        // Written as not greater than zero so that a box size that is not a number also ends the
        // drawing.
        if (!(box.width() > 0) || !(box.height() > 0) || !std::isfinite(box.width()) || !std::isfinite(box.height()))
            return;
        const double fit = qMin(room.width() / box.width(), room.height() / box.height());
        if (fit >= 1)
            break;
        k *= 0.99 * fit;
    }
    // Sets the box at the left of the room and centres it vertically; a box taller than the room
    // starts at its top. Rib and outline take the same shift, so they stay aligned with each
    // other.
    const QPointF shift(room.left() - box.left(), room.top() + qMax(0.0, (room.height() - box.height()) / 2) - box.top());
    profile.translate(shift);
    outline.translate(shift);
    p.setPen(QPen(Qt::blue, 0));
    // The fill reports noseIsClean for the outline: cyan when it returns true, red otherwise. The
    // rib is painted over the outline afterwards, leaving the colour visible where the outline
    // reaches beyond it.
    p.setBrush(noseIsClean(outline, le) ? Qt::cyan : Qt::red);
    p.drawPolygon(outline);
    p.setBrush(Qt::lightGray);
    p.drawPolygon(profile);
    p.setBrush(Qt::NoBrush);
    auto circle = [&](int station, double diameter, const QColor &colour) {
        // The station indexes profile, which has exactly STATIONS points; a station outside them
        // gets no circle.
        if (station < 0 || station >= STATIONS)
            return;
        p.setPen(QPen(colour, 1));
        p.drawEllipse(profile[station], diameter / 2, diameter / 2);
    };
    circle(d->highStation[first], 10, Qt::green);
    circle(d->lowStation[first], 10, Qt::green);
    circle(d->rowStations[0][first], 12, Qt::cyan);
    circle(d->rowStations[1][first], 12, Qt::cyan);
    if (d->noseLineStation > 0 && d->noseLineStation < STATIONS) {
        p.setPen(QPen(Qt::black, 1));
        p.drawEllipse(profile[d->noseLineStation], 2.0, 9.0);
    }
    p.setPen(QPen(Qt::black, 1));
    p.drawText(Vertex_Mean(profile), QStringLiteral(" 2.5 x exaggerated"));
}
