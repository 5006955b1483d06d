/*
 * Draws four views of the design returned by Current_Design() and turns mouse, wheel and key input
 * into changes to it: the rib overview, the cross-port model, the attachment zones on rib 1 and
 * one flat diagonal. The geometry comes from the plan and diagonal functions; the widgets keep
 * view state such as pan, zoom, the picked handle and copies of points or stations. Edits go into
 * the design first, then the derived data is recomputed, then a repaint is requested. In the three
 * pannable views, painting applies the pan and then the zoom, and the two views with handles undo
 * that before looking for one under the mouse.
 */
#include "structure/diagviews.h"

#include "geometry/core/numeric.h"
#include "geometry/designgrid.h"
#include "patterns/diagonals.h"
#include "record/globals.h"
#include "structure/diagonalplan.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
// The widget's style-sheet background (a plain widget does not paint it by itself).
void Paint_Styled_Background(QWidget *w, QPainter *p)
{
    QStyleOption option;
    option.initFrom(w);
    w->style()->drawPrimitive(QStyle::PE_Widget, &option, p, w);
}

// White at the top left runs to the end colour at the bottom right. The callers pass an end colour
// with alpha 200, so what lies beneath still shows through there.
void Paint_Gradient(QWidget *w, QPainter *p, const QColor &end)
{
    QLinearGradient g(0, 0, w->width() - 1, w->height() - 1);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, end);
    p->fillRect(w->rect(), g);
    p->setBrush(Qt::NoBrush);
    // An outline reaches one pixel past its rectangle on the right and bottom, so it is shrunk by
    // one to keep those edges inside the widget.
    p->drawRect(w->rect().adjusted(0, 0, -1, -1));
}

// Zoom changes by factors, so equal turns up and down cancel out unless a limit was hit. A usual
// wheel notch gives 120, a factor of 2^(1/3) or about 1.26, and three notches double the zoom.
double Wheel_Zoom(double zoom, const QWheelEvent *e, double lo, double hi)
{
    const int delta = e->angleDelta().y();
    // A purely sideways scroll has no vertical part and leaves the zoom as it is.
    if (delta == 0)
        return zoom;
    return std::clamp(zoom * std::pow(2.0, delta / 360.0), lo, hi);
}

// Inverse of the painter's translate(pan) and scale(zoom): with pan 40 and zoom 2, widget x 140 is
// view x (140 - 40) / 2 = 50. The zoom must not be 0, which the lower limit of 0.5 at the wheel
// ensures.
QPointF View_Point(const QPointF &pos, double panX, double panY, double zoom)
{
    return QPointF((pos.x() - panX) / zoom, (pos.y() - panY) / zoom);
}

// How far the mouse went since `last`, which then becomes the mouse's point.
QPoint Mouse_Step(const QMouseEvent *e, QPoint &last)
{
    const QPoint pos = e->position().toPoint();
    const QPoint d = pos - last;
    last = pos;
    return d;
}

// A drag with the middle button pans the view; true when it did.
bool Middle_Button_Pan(const QMouseEvent *e, const QPoint &d, double &panX, double &panY)
{
    if (!(e->buttons() & Qt::MiddleButton))
        return false;
    panX += d.x();
    panY += d.y();
    return true;
}

// A cosmetic pen keeps its width on screen whatever the painter's scale, so these lines stay thin
// when the view is zoomed in.
QPen Cosmetic_Pen(const QColor &c, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(c, 0, style, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    return pen;
}

// The exact test against 0 is meant for default-constructed points. A real point lying exactly on
// the origin would count as unset too.
bool Is_Unset(const QPointF &p)
{
    return p.x() == 0 && p.y() == 0;
}
}

// ---- UcWidget -----------------------------------------------------------------------------

UcWidget::UcWidget(QWidget *parent)
    : QWidget(parent)
    , design(Current_Design())
{
}

void UcWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Paint_Styled_Background(this, &p);
    const PlanOverview o = Plan_Overview(design, height());
    if (o.top.isEmpty())
        return;
    // The span positions run to 1000 units and the ribs stand 0.35 x their chord
    // high: a smaller widget draws them smaller, so that every rib and number shows.
    const double base = 0.85 * (height() - 1);
    double maxX = 0, maxH = 0;
    for (int i = 0; i < o.top.size(); ++i) {
        maxX = std::max(maxX, o.bottom[i].x());
        // base is the y of the ribs' bottom points, so base - top.y is the height of a rib in
        // pixels.
        maxH = std::max(maxH, base - o.top[i].y());
    }
    const double left = 12, right = 28, top = 28;
    // Scales only shrink, never enlarge. In a widget 540 wide with ribs reaching x = 1000, sx is
    // (540 - 12 - 28) / 1000 = 0.5; the margins leave room for the rib numbers.
    const double sx = maxX > 0 ? std::min(1.0, (width() - left - right) / maxX) : 1.0;
    const double sy = maxH > base - top ? (base - top) / maxH : 1.0;
    // Heights are scaled about the base line, so bottom points keep their y and only the tops come
    // down. Connection lines go through the same mapping and therefore still meet their ribs.
    auto X = [&](const QPointF &q) { return QPointF(left + sx * q.x(), base - sy * (base - q.y())); };
    auto L = [&](const QLineF &l) { return QLineF(X(l.p1()), X(l.p2())); };

    for (int i = 0; i < o.top.size(); ++i) {
        // Even numbers stand below the ribs and odd ones above, which gives neighbouring numbers
        // twice the room where ribs are close together.
        const QPointF at = i % 2 == 0 ? X(o.bottom[i]) + QPointF(0, 20) : X(o.top[i]) - QPointF(0, 20);
        p.drawText(at, QString::number(i));
    }
    p.setPen(Cosmetic_Pen(Qt::black));
    for (int k = 0; k + 1 < o.top.size(); ++k) {
        p.drawLine(X(o.top[k]), X(o.bottom[k]));
        p.drawLine(X(o.top[k]), X(o.top[k + 1]));
        p.drawLine(X(o.bottom[k]), X(o.bottom[k + 1]));
    }
    QPen pen(Qt::magenta, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    p.setPen(pen);
    for (const QLineF &l : o.table1)
        p.drawLine(L(l));
    pen.setColor(Qt::darkRed);
    p.setPen(pen);
    for (const QLineF &l : o.table2)
        p.drawLine(L(l));
}

// ---- DModelView ---------------------------------------------------------------------------

DModelView::DModelView(QWidget *parent)
    : QWidget(parent)
    , design(Current_Design())
{
    setObjectName(QStringLiteral("model_widget"));
    rounding = design->diagonalPort.rounding;
    divide = design->diagonalPort.divisions;
    offset = design->diagonalPort.offsetMm;
}

// Writes the hole triangle, holes and reference cell into the design, so it must run after any
// change to the points or the three parameters. The corner keeps its previous value when the two
// lines are parallel.
void DModelView::Rebuild_Model()
{
    triangleFound = Update_Diagonal_Model(design, divide, offset, rounding, &corner);
}

void DModelView::Load_From_Design()
{
    const CrossPortTriangle &t = design->diagonalPort;
    rounding = t.rounding;
    divide = t.divisions;
    offset = t.offsetMm;
    // Set before the rebuild, because the rebuild leaves the corner alone for parallel lines and
    // the one from the previously loaded state would otherwise remain.
    corner = t.corners[2];
    Rebuild_Model();
    update();
}

// The offset o arrives as the percentage of the dialog's box and is stored as four times that, so
// 5 becomes 20. Rounding and division count are taken as given.
void DModelView::Set_Port_Params(int r, int o, int n)
{
    rounding = r;
    offset = Stored_Offset(o);
    divide = n;
    Rebuild_Model();
    update();
}

// Replaces the twelve points but keeps the view's current rounding, division and offset, which the
// rebuild then applies to the new shape.
void DModelView::Default_Shape()
{
    Default_Diagonal_Model(design);
    Rebuild_Model();
    update();
}

void DModelView::Set_Line_D(bool flag)
{
    design->diagonalPortFlags[0] = flag;
    update();
}

// With no handle picked, or one other than 6 and 7, nothing moves and the rebuild is skipped. Both
// points move together whichever of them is held.
void DModelView::Move_Handles(double dy)
{
    if (Move_Diagonal_Model_Handles(design, selectedHandle, dy))
        Rebuild_Model();
}

void DModelView::mousePressEvent(QMouseEvent *e)
{
    // A further button pressed during a drag is ignored, so it can neither drop the picked handle
    // nor reset the view.
    if (pressed)
        return;
    pressed = true;
    // Every accepted press clears the pick first, so a click on empty ground deselects. Releasing
    // the button keeps it, which lets the arrow keys go on moving the handle.
    selectedHandle = -1;
    lastMouse = e->position().toPoint();
    if (e->buttons() & Qt::LeftButton)
        selectedHandle = Diagonal_Model_Handle_At(design, View_Point(e->position(), panX, panY, zoom));
    if (e->buttons() & Qt::RightButton) {
        panX = panY = 0;
        zoom = 1;
    }
    update();
}

void DModelView::mouseMoveEvent(QMouseEvent *e)
{
    if (!pressed)
        return;
    // Taken before the buttons are looked at, so the last mouse point stays current and a later
    // pan does not jump.
    const QPoint d = Mouse_Step(e, lastMouse);
    if (e->buttons() & Qt::LeftButton) {
        Move_Handles(d.y());
        update();
    }
    if (Middle_Button_Pan(e, d, panX, panY))
        update();
}

void DModelView::mouseReleaseEvent(QMouseEvent *)
{
    pressed = false;
    update();
}

void DModelView::wheelEvent(QWheelEvent *e)
{
    zoom = Wheel_Zoom(zoom, e, 0.5, 4);
    update();
}

void DModelView::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Up:
        // Widget y grows downward, so up is a negative step.
        Move_Handles(-1);
        break;
    case Qt::Key_Down:
        Move_Handles(1);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        break;   // the handles move up and down only
    default:
        // Other keys go to the base class, which ignores them so that the parent can handle them.
        // Returning here also avoids a needless repaint.
        QWidget::keyPressEvent(e);
        return;
    }
    update();
}

void DModelView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Paint_Styled_Background(this, &p);
    if (!Diagonal_Model_Shaped(design)) {
        // Twelve points on one spot would show as a speck in the corner.
        p.setPen(Qt::black);
        p.drawText(QPointF(20, 30), QString::fromUtf8(NO_MODEL_TEXT));
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    // Translate before scale makes a widget point pan + zoom * point, the mapping that View_Point
    // inverts. Changing the order here alone would make clicks miss the handles.
    p.translate(panX, panY);
    p.scale(zoom, zoom);
    p.save();
    const QPointF *P = design->diagonalPortPoints;
    p.setPen(Cosmetic_Pen(Qt::black, Qt::DotLine));
    for (int i = 0; i < 12; ++i) {
        if (i == selectedHandle)
            p.setBrush(Qt::white);
        else if (i == 6 || i == 7)
            p.setBrush(Qt::blue);
        else
            p.setBrush(Qt::NoBrush);
        // The circle's radius of 9 is just under the 10 units within which a click picks a handle,
        // so what looks like the handle can be grabbed.
        p.drawEllipse(P[i], 9, 9);
        p.drawText(P[i], QStringLiteral(" %1 ").arg(i));
    }
    p.setPen(Cosmetic_Pen(Qt::blue, Qt::DotLine));
    // Pairs of point indices. The last two, 2-7 and 5-6, are the lines whose extensions meet at
    // the triangle's corner.
    const int lines[8][2] = {{0, 1}, {10, 1}, {0, 11}, {0, 4}, {3, 1}, {0, 1}, {2, 7}, {5, 6}};
    for (const auto &l : lines)
        p.drawLine(P[l[0]], P[l[1]]);
    // The corner is only meaningful when the lines meet outside their segments; the last rebuild
    // recorded that in triangleFound.
    if (triangleFound) {
        p.drawLine(P[2], corner);
        p.drawLine(P[5], corner);
        p.setBrush(Qt::darkRed);
        p.drawEllipse(corner, 2, 2);
    }
    p.setPen(Cosmetic_Pen(Qt::black));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(design->diagonalPort.outline);
    if (triangleFound) {
        p.setPen(QPen(Qt::red, 1));
        p.setBrush(Qt::white);
        for (const QPolygonF &hole : design->diagonalPortModel)
            p.drawPolygon(hole);
    }
    p.restore();
}

// ---- DiaTopView ----------------------------------------------------------------------------

DiaTopView::DiaTopView(QWidget *parent)
    : QWidget(parent)
    , design(Current_Design())
{
    setObjectName(QStringLiteral("dia_top_widget"));
}

// Must follow any change of the profile or the stations. A station outside the profile gives the
// origin instead of reading past the end.
void DiaTopView::Take_Points()
{
    for (int k = 0; k < 8; ++k) {
        bottomPoints[k] = bottomStations[k] >= 0 && bottomStations[k] < profile.size() ? profile[bottomStations[k]]
                                                                                        : QPointF();
        topPoints[k] = topStations[k] >= 0 && topStations[k] < profile.size() ? profile[topStations[k]] : QPointF();
    }
}

// Without an airfoil the stations point at nothing, so the design's ranges are left untouched.
void DiaTopView::Store_Stations()
{
    if (!profile.isEmpty())
        Compute_Diagonal_Tab_Ranges(design, bottomStations, topStations);
}

// The profile comes first because the points are looked up in it. The loaded stations are already
// clamped, and storing them brings the design in line: with the leading edge at 400, a top station
// of 395 becomes 390.
void DiaTopView::Load_Stations()
{
    profile = Top_View_Profile(design);
    Load_Zone_Stations(design, bottomStations, topStations);
    Take_Points();
    Store_Stations();
}

void DiaTopView::showEvent(QShowEvent *)
{
    profileScale = TOP_PROFILE_SCALE;
    viewHeight = 768;
    selectedHandle = -1;
    zoom = 1;
    panX = 40;
    // The profile has its y negated, so the upper surface lies at negative y; starting 768 / 4 =
    // 192 down leaves room for it.
    panY = viewHeight / 4;
    Load_Stations();
    update();
}

void DiaTopView::Set_Bottom_Width()
{
    profile = Top_View_Profile(design);
    // The top points as the design holds them (the view may not have been shown yet).
    int ignored[8];
    Load_Zone_Stations(design, ignored, topStations);
    // Bottom stations are derived afresh from the row positions and the zone widths, which is why
    // the loaded ones were discarded. The top stations stay as stored.
    Bottom_Zone_Stations(design, bottomStations);
    Compute_Diagonal_Bottom_Widths(design);
    Take_Points();
    Store_Stations();
    // Comes after storing, so the diagonals are rebuilt from a design that already holds the new
    // stations.
    Rebuild_Diagonals(design);
    update();
}

// The handle lands on a profile point rather than between two, so station and point stay in step.
// When no station results, nothing is changed or stored and the caller gets false.
bool DiaTopView::Move_Top_Handle(const QPointF &delta)
{
    if (selectedHandle < 0 || selectedHandle > 7)
        return false;
    const int s = Move_Top_Station(profile, design->leStation[1], topStations[selectedHandle], delta);
    if (s < 0)
        return false;
    topStations[selectedHandle] = s;
    topPoints[selectedHandle] = profile[s];
    Store_Stations();
    return true;
}

void DiaTopView::mousePressEvent(QMouseEvent *e)
{
    if (pressed)
        return;
    pressed = true;
    selectedHandle = -1;
    lastMouse = e->position().toPoint();
    if (e->buttons() & Qt::LeftButton)
        selectedHandle = Top_Handle_At(profile, topStations, View_Point(e->position(), panX, panY, zoom));
    if (e->buttons() & Qt::RightButton) {
        panX = 40;
        panY = viewHeight / 4;
        zoom = 1;
    }
    update();
}

void DiaTopView::mouseMoveEvent(QMouseEvent *e)
{
    if (!pressed)
        return;
    const QPoint d = Mouse_Step(e, lastMouse);
    if ((e->buttons() & Qt::LeftButton) && Move_Top_Handle(d)) {
        update();
        emit back_to_dialog();
    }
    if (Middle_Button_Pan(e, d, panX, panY))
        update();
}

// The signal goes out on every release, even after a plain click or a pan, so a receiver must cope
// with unchanged stations.
void DiaTopView::mouseReleaseEvent(QMouseEvent *)
{
    pressed = false;
    emit back_to_dialog();
    update();
}

void DiaTopView::wheelEvent(QWheelEvent *e)
{
    zoom = Wheel_Zoom(zoom, e, 0.5, 3);
    update();
}

void DiaTopView::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) {
        if (Move_Top_Handle(QPointF(e->key() == Qt::Key_Left ? -1 : 1, 0)))
            update();
        return;
    }
    QWidget::keyPressEvent(e);
}

void DiaTopView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Paint_Gradient(this, &p, QColor(0, 0, 80, 200));
    if (profile.isEmpty())
        return;
    p.translate(panX, panY);
    p.scale(zoom, zoom);
    p.save();
    const int n = profile.size();
    // Row marks of the first rib's attachments.
    p.setPen(Cosmetic_Pen(Qt::black));
    for (int i = 0; i < n; ++i) {
        // A negative row means that station i carries no attachment of the first rib.
        const int r = Row_Of_Attachment(design, i, design->firstRib);
        if (r < 0)
            continue;
        p.drawEllipse(profile[i], 2, 4);
        p.drawText(profile[i] + QPointF(-5, 20), Row_Name(r));
    }
    p.setPen(QPen(Qt::red, 1));
    p.drawPolygon(profile);
    p.setBrush(Qt::black);
    for (int k = 0; k < 8; ++k)
        if (bottomStations[k] >= 0 && bottomStations[k] < n)
            p.drawEllipse(bottomPoints[k], 4, 4);
    for (int k = 0; k < 8; ++k) {
        if (topStations[k] < 0 || topStations[k] >= n)
            continue;
        p.setBrush(k == selectedHandle ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
        p.drawEllipse(topPoints[k], 8, 8);
    }
    p.setBrush(Qt::black);
    const int le = design->leStation[1];
    // S and E mark the limits to which loaded top stations are clamped: with the leading edge at
    // 400 they stand at stations 10 and 390.
    const int marks[2] = {10, le - 10};
    const QString names[2] = {QStringLiteral("S"), QStringLiteral("E")};
    for (int m = 0; m < 2; ++m) {
        if (marks[m] < 0 || marks[m] >= n)
            continue;
        p.drawEllipse(profile[marks[m]], 3, 6);
        p.drawText(profile[marks[m]], names[m]);
    }
    for (int k = 0; k < 8; ++k)
        p.drawLine(bottomPoints[k], topPoints[k]);
    p.setPen(Cosmetic_Pen(Qt::red));
    p.setBrush(QColor(Qt::lightGray));
    // The top pair is listed in reverse so that the corners run around the zone. For k = 1 they
    // are bottom 2, bottom 3, top 3, top 2; the other order would draw a crossed bow tie.
    for (int k = 0; k < 4; ++k)
        p.drawPolygon(QPolygonF({bottomPoints[2 * k], bottomPoints[2 * k + 1], topPoints[2 * k + 1], topPoints[2 * k]}));
    p.restore();
}

// ---- DiaCrossPort --------------------------------------------------------------------------

DiaCrossPort::DiaCrossPort(QWidget *parent)
    : QWidget(parent)
    , design(Current_Design())
{
    setObjectName(QStringLiteral("dia_crossport_widget"));
    // Opening the view resets the design's selected diagonal to the first one. The rebuild must
    // precede the refresh, which copies from the rebuilt list.
    design->diagonalPortRib = 0;
    Rebuild_Diagonals(design);
    Refresh_Diagonal();
}

// The geometry is built on the view's own copy, so it goes stale when the design's list changes
// and must be refreshed after each rebuild. If the list has shrunk below the selected index, no
// diagonal is shown.
void DiaCrossPort::Refresh_Diagonal()
{
    const int i = design->diagonalPortRib;
    hasDiagonal = !design->ribAirfoils[0].isEmpty() && i >= 0 && i < design->diagonals.size();
    if (!hasDiagonal) {
        diagonal = DiagonalRib();   // the header names no diagonal that is not drawn
        return;
    }
    diagonal = design->diagonals[i];
    Build_Diagonal_Geometry(design, diagonal);
}

void DiaCrossPort::Recreate_diagonals()
{
    Rebuild_Diagonals(design);
    Refresh_Diagonal();
    update();
}

void DiaCrossPort::Select_Diagonal(int index)
{
    const int n = design->diagonals.size();
    // An index past the end selects the last diagonal: of 12 diagonals, 20 gives 11. With an empty
    // list this yields -1, which the next test rejects along with negative requests.
    index = std::min(index, n - 1);
    if (index < 0 || n == 0)
        return;
    design->diagonalPortRib = index;
    Refresh_Diagonal();
    update();
}

void DiaCrossPort::showEvent(QShowEvent *)
{
    // The plan, the model or the zones may have changed on another page.
    Recreate_diagonals();
}

void DiaCrossPort::mousePressEvent(QMouseEvent *e)
{
    if (pressed)
        return;
    pressed = true;
    lastMouse = e->position().toPoint();
    if (e->buttons() & Qt::RightButton) {
        panX = 0;
        panY = 0.17 * frameHeight;
        zoom = 1;
    }
    update();
}

void DiaCrossPort::mouseMoveEvent(QMouseEvent *e)
{
    // Mouse_Step is an argument, so it updates the last mouse point on every move during a press,
    // whether or not the middle button is down.
    if (pressed && Middle_Button_Pan(e, Mouse_Step(e, lastMouse), panX, panY))
        update();
}

void DiaCrossPort::mouseReleaseEvent(QMouseEvent *)
{
    pressed = false;
    update();
}

void DiaCrossPort::wheelEvent(QWheelEvent *e)
{
    zoom = Wheel_Zoom(zoom, e, 0.5, 3);
    update();
}

void DiaCrossPort::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Set_Painter_Font(10, false, QFont::StyleNormal, &p);
    Paint_Gradient(this, &p, QColor(100, 0, 0, 200));
    // Drawn before the painter is moved and scaled, so the header stays in place while the
    // diagonal is panned and zoomed.
    p.drawText(QPointF(200, 25), Diagonal_Header(diagonal));
    if (!hasDiagonal) {
        // The hint appears only when the design has no diagonals at all; in the other cases
        // without a drawing the header stands alone.
        if (design->diagonals.isEmpty())
            p.drawText(QPointF(200, 50), QString::fromUtf8(NO_DIAGONAL_TEXT));
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(panX, panY);
    p.scale(zoom, zoom);
    p.save();
    const DiagonalRib &dr = diagonal;
    p.setPen(Cosmetic_Pen(Qt::black));
    p.setBrush(Qt::white);
    for (const QPolygonF &hole : dr.holes)
        p.drawPolygon(Panel_Polygon(hole), Qt::OddEvenFill);

    QFont small = p.font();
    small.setWeight(QFont::Normal);
    small.setPointSize(6);
    p.setFont(small);
    const QPointF *S = dr.first.tabPoints, *E = dr.second.tabPoints;
    for (int s = 0; s < 8; ++s) {
        // The test has to be made on the raw point, since an unset one would be mapped to (512,
        // 50) and look like a real position. The small circles are the first rib's zone points,
        // the larger ones the second's.
        if (!Is_Unset(S[s]))
            p.drawEllipse(Panel_Point(S[s]), 1, 1);
        if (!Is_Unset(E[s]))
            p.drawEllipse(Panel_Point(E[s]), 2, 2);
        // Zone k lies between points 2k and 2k + 1, so its width is written once, at the even
        // point: s = 4 labels zone 2, from point 4 to point 5.
        if (s % 2 == 0 && !Is_Unset(S[s]) && !Is_Unset(S[s + 1]))
            p.drawText(Panel_Point(S[s]), QString::number(Zone_Width_Mm(design, dr, s / 2), 'f', 0));
    }

    p.setPen(QPen(Qt::green, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(Panel_Polygon(dr.cutOutline));

    p.setPen(Cosmetic_Pen(Qt::darkRed, Qt::DotLine));
    auto quad = [&](const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d) {
        if (Is_Unset(a) || Is_Unset(b) || Is_Unset(c) || Is_Unset(d))
            return;   // a zone that was not found on this diagonal
        // A polyline does not close itself, so the first point is repeated at the end.
        p.drawPolyline(Panel_Polygon(QPolygonF({a, b, c, d, a})));
    };
    // Outlines the four zones from rib to rib; k = 3 joins S6, S7, E7 and E6.
    for (int k = 3; k >= 0; --k)
        quad(S[2 * k], S[2 * k + 1], E[2 * k + 1], E[2 * k]);
    // Outlines the three gaps between neighbouring zones; k = 1 joins S2, E2, E1 and S1. A gap is
    // left out when either zone beside it lacks a point it needs.
    for (int k = 1; k <= 3; ++k)
        quad(S[2 * k], E[2 * k], E[2 * k - 1], S[2 * k - 1]);

    p.setPen(QPen(Qt::blue, 1));
    for (const QPointF &m : dr.marks)
        p.drawEllipse(Panel_Point(m), 2, 2);
    p.restore();
}
