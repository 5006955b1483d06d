/*
 * Edits three curves laid over the profile of rib 1 and feeds their shape back into the design.
 * Preparing the view scales the outline, places the ports and turns stored (s, t) pairs into
 * control points. Mouse drags and arrow keys move the selected point and recompute its pair; a
 * completed paint writes the pairs back. Curve points are kept in chord units with y pointing
 * down; W turns them into drawing units, which offset and zoom map to the widget. Until the view
 * is prepared the outline is empty, and the paint ends before storing anything.
 */
#include "structure/crossedit.h"

#include "geometry/bilinear.h"
#include "geometry/designgrid.h"
#include "geometry/core/numeric.h"
#include "patterns/crossports.h"
#include "patterns/minirib.h"
#include "patterns/ribpattern.h"
#include "record/globals.h"
#include "geometry/ribairfoils.h"
#include "geometry/designcurve.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Indexed by CurveKind. No count may exceed 5, the array size in Curve, and Store_Curve_Params
// repeats these counts as its loop bounds, so both places change together.
constexpr int CURVE_POINTS[3] = {5, 4, 4};
// A control point's id is its curve's base plus its index, so 12 is the third point of the upper
// rod. The ranges must not overlap, or Point_Of would return the earlier curve.
constexpr int CURVE_IDS[3] = {0, 10, 20};

// The shift is taken off before scaling, so it is in source units: with s = 2 and shift (1, 0),
// the point (3, 1) becomes (4, 2).
QPolygonF Scaled(const QPolygonF &polygon, double s, const QPointF &shift = QPointF())
{
    QPolygonF out;
    out.reserve(polygon.size());
    for (const QPointF &p : polygon)
        out << (p - shift) * s;
    return out;
}

bool Finite(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

} // namespace

CrossEdit::CrossEdit(QWidget *parent)
    : QWidget(parent), design(Current_Design()), inSplineCurve(std::make_unique<DesignCurve>())
{
    setObjectName(QStringLiteral("crossport_widget"));
    // The arrow keys need keyboard focus, which a click on the view gives.
    setFocusPolicy(Qt::ClickFocus);
    for (int k = 0; k < 3; ++k)
        curves[k].count = CURVE_POINTS[k];
}

CrossEdit::~CrossEdit() = default;

QSize CrossEdit::sizeHint() const
{
    return QSize(1024, 768);
}

QSize CrossEdit::minimumSizeHint() const
{
    return QSize(512, 384);
}

// ---- Curves -----------------------------------------------------------------------

double CrossEdit::Half_Height() const
{
    // Truncation puts the chord line on a whole pixel: a height of 601 gives 300. With no height
    // yet, half of H stands in.
    return height() > 0 ? std::trunc(height() * 0.5) : H * 0.5;
}

void CrossEdit::Home_View()
{
    // The whole rib across the view, a margin on either side for the markers and
    // the row names; the chord line at half the view's height.
    homeView = true;
    const double margin = 24;
    xoff = margin;
    yoff = Half_Height();
    // A width of 1024 leaves 976 for the rib, a zoom of about 0.95. The lower limit lies under the
    // wheel's 0.5 so that a narrow view still shows the whole rib: a width of 400 gives about
    // 0.34.
    zoom = width() > 2 * margin + 50 ? std::clamp((width() - 2 * margin) / W, 0.1, 10.0) : 1.0;
}

void CrossEdit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (homeView)
        Home_View();
}

// The leading edge must lie strictly inside the station range, so that there is a station on
// either side of it.
bool CrossEdit::Has_Airfoil() const
{
    const int le = design->leStation[1];
    return design->ribAirfoils[1].size() >= STATIONS && le > 0 && le < STATIONS - 1;
}

// Negates y because widget y grows downward. The station is clamped, and a list that is too short
// yields (0, 0) instead of an invalid access.
QPointF CrossEdit::Airfoil_Point(int station) const
{
    const QPointF p = design->ribAirfoils[1].value(std::clamp(station, 0, STATIONS - 1));
    return QPointF(p.x(), -p.y());
}

// Derives ends, base and control points from the design's current profile and stored pairs.
// Without a profile the curve keeps what it held before.
void CrossEdit::Build_Curve(CurveKind kind)
{
    Curve &c = curves[kind];
    if (!Has_Airfoil())
        return;
    const int le = design->leStation[1];
    // The end stations are the rib pattern's: what the view shows is what is cut.
    StationSpan span;
    // B is the point the blend starts from: the leading edge for the mylar and the upper rod, the
    // station opposite the reinforcement's centre for the lower rod.
    int base = le;
    switch (kind) {
    case MylarCurve: span = Mylar_Station_Span(design, 1); break;
    case UpperRod: span = Upper_Reinforcement_Span(design, 1); break;
    case LowerRod:
        span = Lower_Reinforcement_Span(design, 1);
        base = Opposite_Station(design, 1, Lower_Reinforcement_Centre(design, 1));
        break;
    }
    c.startStation = span.start;
    c.endStation = span.end;
    c.E1 = Airfoil_Point(span.start);
    c.E2 = Airfoil_Point(span.end);
    c.B = Airfoil_Point(base);
    for (int k = 0; k < c.count; ++k) {
        double s = 0, t = 0;
        switch (kind) {
        case MylarCurve:
            s = std::clamp(design->mylarBlendX[k], 0.001, 0.999);
            // At t = 0 the point would coincide with B and its s could no longer be recovered from
            // its position, hence the floor. The clamped value goes back to the design with the
            // next paint, so a stored 0 becomes 0.1.
            t = std::clamp(design->mylarBlendY[k], 0.1, 3.0);
            break;
        case UpperRod:
            s = std::clamp(design->upperReinforcementPoints[k].x(), 0.001, 0.999);
            t = std::clamp(design->upperReinforcementPoints[k].y(), 0.1, 3.0);
            break;
        case LowerRod:
            s = design->lowerReinforcementPoints[k].x();
            t = design->lowerReinforcementPoints[k].y();
            break;
        }
        c.s[k] = s;
        c.t[k] = t;
        // With s = 0.25 and t = 1 the point lies a quarter of the way from E1 to E2; t = 0.5 puts
        // it halfway between there and B.
        c.points[k] = Blend_Three_Points(c.E1, c.B, c.E2, s, t);
    }
    if (kind == MylarCurve)
        Init_Design_Curve(*inSplineCurve, 0);
}

void CrossEdit::Build_Mylar_Spline()
{
    Build_Curve(MylarCurve);
}

void CrossEdit::Build_Upper_Rod()
{
    Build_Curve(UpperRod);
}

void CrossEdit::Build_Lower_Rod()
{
    Build_Curve(LowerRod);
}

void CrossEdit::Reset_Curve(CurveKind kind)
{
    // The rods fetch their ends and base afresh; the mylar reuses those of its last build, so it
    // must have been built before a reset.
    if (kind != MylarCurve)
        Build_Curve(kind);
    Curve &c = curves[kind];
    for (int k = 0; k < c.count; ++k) {
        // Spreads the points along the straight line from E1 to E2 at 15, 30, 45 and 60 percent,
        // and 75 for the mylar's fifth. On that line s equals the fraction e.
        const double e = 0.15 * (k + 1);
        c.points[k] = (1 - e) * c.E1 + e * c.E2;
        c.s[k] = e;
        c.t[k] = Line_Ratio_Param(c.E1, c.B, c.E2, c.points[k], e);
    }
    update();
}

void CrossEdit::Reset_Mylar_Spline()
{
    Reset_Curve(MylarCurve);
}

void CrossEdit::Reset_Upper_Rod()
{
    Reset_Curve(UpperRod);
}

void CrossEdit::Reset_Lower_Rod()
{
    Reset_Curve(LowerRod);
}

// Stores the pairs, not the positions, so that the next build can fit the same shape to a changed
// profile or span.
void CrossEdit::Store_Curve_Params()
{
    for (int k = 0; k < 5; ++k) {
        design->mylarBlendX[k] = curves[MylarCurve].s[k];
        design->mylarBlendY[k] = curves[MylarCurve].t[k];
    }
    for (int k = 0; k < 4; ++k) {
        design->upperReinforcementPoints[k] = QPointF(curves[UpperRod].s[k], curves[UpperRod].t[k]);
        design->lowerReinforcementPoints[k] = QPointF(curves[LowerRod].s[k], curves[LowerRod].t[k]);
    }
}

// ---- Picking and moving -------------------------------------------------------------

QPointF *CrossEdit::Point_Of(int id, Curve **curve, int *k)
{
    for (int kind = 0; kind < 3; ++kind) {
        // An id of -1 gives -1, -11 and -21 here, so having no selection ends in nullptr.
        const int i = id - CURVE_IDS[kind];
        if (i >= 0 && i < curves[kind].count) {
            *curve = &curves[kind];
            *k = i;
            return &curves[kind].points[i];
        }
    }
    return nullptr;
}

QPointF CrossEdit::Screen_Point(int id) const
{
    Curve *c = nullptr;
    int k = 0;
    // The cast only reaches the non-const lookup; the point is read, not changed.
    const QPointF *p = const_cast<CrossEdit *>(this)->Point_Of(id, &c, &k);
    if (!p)
        return QPointF();
    // Has to agree with the translate and scale in paintEvent, or clicks would miss the drawn
    // dots.
    return QPointF(xoff + zoom * W * p->x(), yoff + zoom * W * p->y());
}

int CrossEdit::Pick_Control_Point(const QPointF &pos) const
{
    for (int kind = 0; kind < 3; ++kind)
        for (int k = 0; k < curves[kind].count; ++k) {
            const int id = CURVE_IDS[kind] + k;
            // Measured in widget pixels, so the grab radius is the same at any zoom. Where dots
            // overlap, the first in curve order wins, not the nearest.
            if (Point_Distance(Screen_Point(id), pos) < 10)
                return id;
        }
    return -1;
}

// Takes a step in widget pixels and converts it to chord units: 10 pixels at zoom 2 are 10 / 1024
// / 2, about 0.0049. Does nothing without a selected point.
void CrossEdit::Move_Control_Point(double dx, double dy)
{
    Curve *c = nullptr;
    int k = 0;
    QPointF *p = Point_Of(selected, &c, &k);
    if (!p)
        return;
    *p += QPointF(dx / W / zoom, dy / W / zoom);
    // s comes first because t is computed from it: s is where the line from B through the point
    // crosses E1-E2, t how far along that line the point lies.
    c->s[k] = Line_Crossing_Param(c->E1, c->E2, QLineF(c->B, *p));
    c->t[k] = Line_Ratio_Param(c->E1, c->B, c->E2, *p, c->s[k]);
}

// ---- Events ------------------------------------------------------------------------

void CrossEdit::Prepare_View()
{
    W = 1024;
    H = 768;
    // An untouched view is fitted to the present size; one the user changed loses its pan but
    // keeps its zoom.
    if (homeView) {
        Home_View();
    } else {
        xoff = 0;
        yoff = Half_Height();
        zoom = std::max(zoom, 0.5);
    }
    holeGroup = 0;
    if (!Has_Airfoil()) {
        // The empty outline makes paintEvent stop after the background.
        ribOutline.clear();
        return;
    }
    ribOutline = Scale_Flip_Y(design->ribAirfoils[1], 1024);
    Port_Attachments_On_Airfoil(design, 1);
    Build_Triangle_Ports(design, ribOutline, holeGroup, false);
    Apply_Triangle_Port_Params_All(design, holeGroup);
    Build_Mylar_Spline();
    Build_Upper_Rod();
    Build_Lower_Rod();
}

void CrossEdit::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (prepareOnShow)
        Prepare_View();
    update();
}

void CrossEdit::mousePressEvent(QMouseEvent *event)
{
    // A second button pressed during a drag must not replace the selection or the drag's reference
    // position.
    if (dragging)
        return;
    lastMouse = event->position();
    dragging = true;
    selected = -1;
    if (event->buttons() & Qt::LeftButton)
        selected = Pick_Control_Point(lastMouse);
    if (event->buttons() & Qt::RightButton)
        Home_View();
    update();
}

void CrossEdit::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging)
        return;
    const QPointF pos = event->position();
    // The step since the last event, not since the press, because the point or offset moved is
    // updated each time.
    const QPointF d = pos - lastMouse;
    lastMouse = pos;
    if (event->buttons() & Qt::LeftButton)
        Move_Control_Point(d.x(), d.y());
    else if (event->buttons() & Qt::MiddleButton) {
        xoff += d.x();
        yoff += d.y();
        homeView = false;
    }
    update();
}

void CrossEdit::mouseReleaseEvent(QMouseEvent *)
{
    dragging = false;
    update();
}

void CrossEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    // One widget pixel per key press, so zooming in gives finer steps along the chord.
    case Qt::Key_Left: Move_Control_Point(-1, 0); break;
    case Qt::Key_Up: Move_Control_Point(0, -1); break;
    case Qt::Key_Right: Move_Control_Point(1, 0); break;
    case Qt::Key_Down: Move_Control_Point(0, 1); break;
    default: break;
    }
    update();
}

void CrossEdit::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        event->ignore();
        return;
    }
    // A usual wheel notch of 120 multiplies the zoom by 2^(1/8), about 1.09, so eight notches
    // double it. The offset stays, so the profile's origin keeps its place instead of the point
    // under the cursor.
    zoom = std::clamp(zoom * std::pow(2.0, delta / 960.0), 0.5, 10.0);
    homeView = false;
    update();
}

// ---- Painting ------------------------------------------------------------------------

void CrossEdit::Paint_Rib(QPainter &p)
{
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < ribOutline.size(); ++i) {
        // The outline's index serves as the station number; stations without a line row give a
        // negative row and get no mark.
        const int row = Row_Of_Attachment(design, i, 1);
        if (row < 0)
            continue;
        const QPointF c = ribOutline[i];
        p.drawEllipse(c, 5.0, 5.0);
        p.drawText(QPointF(c.x() - 5, c.y() + 20), Row_Name(row));
    }
    p.setPen(QPen(Qt::red, 1));
    p.drawPolygon(ribOutline);
}

void CrossEdit::Paint_Pattern(QPainter &p)
{
    const double chord = design->ribChord[1];
    // Written as a negated comparison so that a NaN chord is turned away as well as zero.
    if (!(chord > 0))
        return;
    QPolygonF outline, marked, mylar, upperLine, upperMarks, lowerLine, lowerMarks;
    QPolygon keys;
    Build_Rib_Pattern(design, 1, outline, marked, keys, mylar, upperLine, upperMarks, lowerLine, lowerMarks);
    if (outline.isEmpty())
        return;
    // The rib's plane starts where the rib stands on the planform: its trailing
    // edge lies one chord behind the leading edge of the profile drawn here.
    const QPointF shift(outline.first().x() - chord, 0);
    // With a trailing edge at 3.5 and a chord of 2.5 the shift is 1, and the trailing edge lands
    // at 2.5 * 1024 / 2.5 = 1024, the end of the drawn profile.
    const double s = W / chord;
    if (!mylar.isEmpty()) {
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(Qt::lightGray);
        p.drawPolygon(Scaled(mylar, s, shift));
    }
    p.setBrush(Qt::NoBrush);
    if (!upperLine.isEmpty()) {
        p.setPen(QPen(Qt::green, 2));
        p.drawPolyline(Scaled(upperLine, s, shift));
    }
    if (!lowerLine.isEmpty()) {
        p.setPen(QPen(Qt::darkGreen, 2));
        p.drawPolyline(Scaled(lowerLine, s, shift));
    }

    QList<QVector3D> points3D;
    Build_Front_Mini_Rib(design, 1, points3D);
    p.setPen(QPen(Qt::blue, 1));
    p.setBrush(QBrush(Qt::black, Qt::Dense4Pattern));
    p.drawPolygon(Scaled(design->miniRibOutlines[0], s, shift));
    Build_Rear_Mini_Rib(design, 1, points3D);
    p.setBrush(Qt::lightGray);
    p.drawPolygon(Scaled(design->miniRibOutlines[3], s, shift));
    p.setBrush(Qt::NoBrush);
}

void CrossEdit::Paint_Control_Points(QPainter &p)
{
    // Cancels the painter's zoom, so the radii below are screen pixels: at zoom 2 a radius of 4 is
    // drawn as 2 units, again 4 pixels.
    const double r = 1 / zoom;
    auto dot = [&](const QPointF &c, double radius, const QPen &pen, const QBrush &brush) {
        p.setPen(pen);
        p.setBrush(brush);
        p.drawEllipse(c * W, radius * r, radius * r);
    };
    const QPen plain(Qt::black, 0);
    for (int kind = 0; kind < 3; ++kind) {
        const Curve &c = curves[kind];
        if (kind == UpperRod) {
            dot(c.E1, 9, QPen(Qt::red, 0), Qt::lightGray);
            dot(c.E2, 9, QPen(Qt::red, 0), Qt::lightGray);
        } else if (kind == LowerRod) {
            dot(c.E1, 9, QPen(Qt::red, 0), Qt::darkGray);
            dot(c.E2, 9, QPen(Qt::red, 0), Qt::darkGray);
        }
        for (int k = 0; k < c.count; ++k) {
            // A point that is not finite has no place to be drawn; the others still appear.
            if (!Finite(c.points[k]))
                continue;
            if (CURVE_IDS[kind] + k == selected)
                dot(c.points[k], 8, plain, Qt::blue);
            else if (kind == MylarCurve)
                dot(c.points[k], 4, plain, Qt::lightGray);
            else if (kind == UpperRod)
                dot(c.points[k], 4, plain, Qt::green);
            else
                dot(c.points[k], 5, plain, Qt::magenta);
        }
    }
    p.setBrush(Qt::NoBrush);
}

void CrossEdit::Paint_Holes(QPainter &p)
{
    const QPointF *a = design->portAttachmentPoints;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::blue, 0));
    for (int k = 0; k < 13; ++k)
        p.drawEllipse(a[k], 3.0, 3.0);
    p.setPen(QPen(Qt::red, 0));
    // Points 7 to 12 get a second, larger ring around the blue one.
    for (int k = 7; k < 13; ++k)
        p.drawEllipse(a[k], 5.0, 5.0);
    p.setPen(QPen(Qt::white, 0, Qt::DotLine));
    // Index pairs into the attachment points, joining 7 to 12 with 1 to 5 in a zigzag that begins
    // at 0.
    const int web[11][2] = {{0, 1}, {7, 1}, {8, 1}, {8, 2}, {9, 2}, {9, 3}, {10, 3}, {10, 4}, {11, 4}, {11, 5}, {12, 5}};
    for (const auto &w : web)
        p.drawLine(a[w[0]], a[w[1]]);

    QList<QPolygonF> outlines;
    p.setPen(QPen(Qt::black, 0, Qt::DotLine));
    for (int k = 0; k <= 10 && k < PORT_TRIANGLES; ++k) {
        const CrossPortTriangle &t = design->crossPortGroups[holeGroup].triangles[k];
        p.drawPolygon(QPolygonF({t.corners[0], t.corners[1], t.corners[2]}));
        const CrossPortTriangle work = design->workTriangles[k];
        outlines += Triangle_Port_Outlines(design, work, false);
    }
    p.setPen(QPen(Qt::blue, 1, Qt::DotLine));
    for (const QPolygonF &o : outlines)
        p.drawPolygon(o);
}

void CrossEdit::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!Has_Airfoil() || ribOutline.isEmpty())
        return;

    const Curve &m = curves[MylarCurve];
    // Both ends plus the five mylar points, scaled by W to match the outline's units.
    inSplineCurve->userPointCount = 7;
    inSplineCurve->userPoints[0] = W * m.E1;
    for (int k = 0; k < 5; ++k)
        inSplineCurve->userPoints[k + 1] = W * m.points[k];
    inSplineCurve->userPoints[6] = W * m.E2;
    inSplineCurve->samples.clear();

    // Translate before scale, so that a drawing point q lands at offset + zoom * q and panning is
    // not magnified.
    p.translate(xoff, yoff);
    p.scale(zoom, zoom);
    p.save();
    Paint_Rib(p);
    Paint_Pattern(p);
    Build_Design_Curve(design, *inSplineCurve);
    p.setPen(QPen(Qt::red, 1));
    p.drawPolyline(inSplineCurve->samples);
    Paint_Holes(p);
    Paint_Control_Points(p);
    p.restore();
    // Moves and resets reach the design here, which is why they need no store of their own beyond
    // requesting a repaint.
    Store_Curve_Params();
}
