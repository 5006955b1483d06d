/*
 * Shows the wing's base line from the front and lets the user shape it by moving four control
 * nodes. A moved node updates its arrows and the curve; the curve then writes all four points into
 * the current design and recomputes its flat shape, so view and record change together. Painting
 * the curve recomputes the areas and draws the figures that Base_Line_Figures returns. On
 * construction the order is nodes, stored positions, arrows, curve, because building the curve
 * already writes to the record.
 */
#include "shape/facewidget.h"
#include "geometry/core/bspline.h"
#include "geometry/core/numeric.h"
#include "shape/baselinefigures.h"
#include "record/designdata.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "record/recordhelpers.h"

#include <QGraphicsScene>
#include <QKeyEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QStyleOptionGraphicsItem>
#include <QWheelEvent>

#include <cmath>

namespace {

// Covers x from -100 to 1000: the right half wing of 1000 units and a margin left of the centre.
const QRectF SCENE_RECT(-100, 0, 1100, 1000);

QPen Pen(const QColor &color, double width, Qt::PenStyle style, Qt::PenCapStyle cap, Qt::PenJoinStyle join)
{
    return QPen(QBrush(color), width, style, cap, join);
}

} // namespace

// --- fNode

fNode::fNode(FaceWidget *view)
    : view(view)
{
    setFlag(ItemIsFocusable);
    setFlag(ItemIsMovable);
    setFlag(ItemIsSelectable);
    // Without this flag Qt does not report position changes to itemChange, and the arrows, the
    // curve and the record would not follow a drag.
    setFlag(ItemSendsGeometryChanges);
    setCacheMode(DeviceCoordinateCache);
    // Nodes lie below the arrows and the curve, which stay at the default 0. Those accept no mouse
    // buttons, so a press still reaches the node.
    setZValue(-1);
}

// Called by the edge's own constructor for both of its ends; the node keeps the pointer so that it
// can update the edge when it moves.
void fNode::Add_Edge(fEdge *edge)
{
    edges << edge;
    edge->Update_Geometry();
}

void fNode::Add_Curve(BezierFace *curve)
{
    curves << curve;
    curve->Update_Curve();
}

QRectF fNode::boundingRect() const
{
    // Ends at -12 + 25 = 13 on the right and below, just where the shadow ellipse ends (-7 + 20).
    return QRectF(-12, -12, 25, 25);
}

// Limits clicks to the disc of radius 10; the shadow and the corners of the bounding rectangle do
// not react.
QPainterPath fNode::shape() const
{
    QPainterPath path;
    path.addEllipse(-10, -10, 20, 20);
    return path;
}

void fNode::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::darkGray);
    painter->drawEllipse(-7, -7, 20, 20);

    QRadialGradient gradient(-3, -3, 10);
    // While the mouse holds the node, the highlight moves to the other side and the colours swap
    // ends, which makes it look pressed in.
    if (option->state & QStyle::State_Sunken) {
        gradient.setCenter(3, 3);
        gradient.setFocalPoint(3, 3);
        gradient.setColorAt(1, QColor(Qt::yellow).lighter(200));
        gradient.setColorAt(0, QColor(Qt::red).lighter(200));
    } else {
        gradient.setColorAt(0, Qt::yellow);
        gradient.setColorAt(1, Qt::red);
    }
    painter->setBrush(gradient);
    painter->setPen(Pen(Qt::black, 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawEllipse(-10, -10, 20, 20);
}

QVariant fNode::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // This change arrives after the move, so the edges and the curve already map the new position.
    if (change == ItemPositionHasChanged) {
        for (fEdge *edge : std::as_const(edges))
            edge->Update_Geometry();
        for (BezierFace *curve : std::as_const(curves))
            curve->Update_Curve();
        // The top of the centre rib does not move: each of these re-enters here and
        // updates the curve once more, so the last update sees it in place.
        if (index == 0) {
            // The recursion ends because setting a coordinate to the value it already has sends no
            // notification.
            setX(0);
            setY(100);
        }
    }
    return QGraphicsItem::itemChange(change, value);
}

void fNode::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // The node is painted from a cached picture, so the pressed look needs an explicit repaint;
    // the release does the same to restore it.
    update();
    QGraphicsItem::mousePressEvent(event);
}

void fNode::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    update();
    QGraphicsItem::mouseReleaseEvent(event);
}

// --- fEdge

fEdge::fEdge(fNode *source, fNode *dest)
    : source(source)
    , dest(dest)
{
    setAcceptedMouseButtons(Qt::NoButton);
    // Registering computes the line at once, which works because the initialiser list has already
    // set both end members.
    source->Add_Edge(this);
    dest->Add_Edge(this);
}

// Shortens the line by the node radius at both ends: nodes at x = 0 and x = 100 give an arrow from
// 10 to 90. At a distance of 20 or less the discs touch, both points become one and paint() draws
// nothing.
void fEdge::Update_Geometry()
{
    if (!source || !dest)
        return;
    const QLineF line(mapFromItem(source, 0, 0), mapFromItem(dest, 0, 0));
    const double L = line.length();
    // Must come before the end points change, since boundingRect() is built from them and the
    // scene has to know the old area to clear it.
    prepareGeometryChange();
    if (L > 20) {
        const QPointF offset(line.dx() * 10 / L, line.dy() * 10 / L);
        source_point = line.p1() + offset;
        dest_point = line.p2() - offset;
    } else {
        source_point = dest_point = line.p1();
    }
}

QRectF fEdge::boundingRect() const
{
    if (!source || !dest)
        return QRectF();
    // Room for half the arrow head and half a pen width of 1. normalized() is needed because an
    // arrow running left or up gives a negative size.
    const double extra = (1 + arrow_size) / 2;
    return QRectF(source_point, QSizeF(dest_point.x() - source_point.x(), dest_point.y() - source_point.y()))
        .normalized()
        .adjusted(-extra, -extra, extra, extra);
}

void fEdge::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!source || !dest)
        return;
    const QLineF line(source_point, dest_point);
    // Besides having nothing to show, a zero length would be a divisor below.
    if (line.length() == 0)
        return;
    painter->setPen(Pen(Qt::black, 0, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawLine(line);

    // acos covers only half a turn; since y grows downwards, a line going down or level takes the
    // rest of the full circle. The two corners lie 60 degrees to either side: for an arrow
    // pointing right they are at about (-0.87, 0.5) and (-0.87, -0.5) times arrow_size from the
    // tip.
    double angle = std::acos(line.dx() / line.length());
    if (line.dy() >= 0)
        angle = 6.283185306 - angle;
    const QPointF p1 = dest_point + QPointF(std::sin(angle - 1.047197551) * arrow_size,
                                            std::cos(angle - 1.047197551) * arrow_size);
    const QPointF p2 = dest_point + QPointF(std::sin(angle - 3.141592653 + 1.047197551) * arrow_size,
                                            std::cos(angle - 3.141592653 + 1.047197551) * arrow_size);
    painter->setBrush(QBrush(Qt::black, Qt::SolidPattern));
    painter->drawPolygon(QPolygonF() << dest_point << p1 << p2);
}

// --- BezierFace

BezierFace::BezierFace(fNode *n0, fNode *n1, fNode *n2, fNode *n3)
    : nodes{n0, n1, n2, n3}
{
    setAcceptedMouseButtons(Qt::NoButton);
    // Each of these updates the curve; the length stays as the last one found it,
    // so a view built over a design shows its figures at once.
    for (fNode *node : nodes)
        node->Add_Curve(this);
}

// Carries the node positions into the record and takes the resulting length back for paint(). Runs
// on each node move, so one drag recomputes the flat shape many times.
void BezierFace::Update_Curve()
{
    for (fNode *node : nodes)
        if (!node)
            return;
    prepareGeometryChange();
    for (int i = 0; i < 4; ++i)
        control_points[i] = mapFromItem(nodes[i], 0, 0);
    DesignData *design = Current_Design();
    // The order matters: the points go into the record first, then the flat shape is computed from
    // it, and only then is the length read.
    Set_Base_Line_Points(design, control_points);
    Compute_Flat_Shape(design);
    length = design->baseLineLength;

    // The scene rectangle, its mirror image (the left half of the wing) and the
    // curve wherever its points were dragged.
    QRectF r = SCENE_RECT.united(QRectF(-SCENE_RECT.right(), SCENE_RECT.top(), SCENE_RECT.width(),
                                        SCENE_RECT.height()));
    for (const QPointF &p : control_points) {
        // A point that is not finite would spoil the united rectangle, so it is left out.
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            continue;
        // The size of 1 by 1 matters because united() ignores a rectangle without width and
        // height. A point at x = 1500 widens the bounds to both 1500 and -1500.
        r = r.united(QRectF(p, QSizeF(1, 1))).united(QRectF(QPointF(-p.x(), p.y()), QSizeF(1, 1)));
    }
    bounds = r.adjusted(-20, -20, 20, 20);
}

QRectF BezierFace::boundingRect() const
{
    return bounds.isNull() ? SCENE_RECT : bounds;
}

// Draws from what the last Update_Curve left in control_points, length and the record. Pen, brush
// and font carry over from step to step, so moving a step can change the look of those after it;
// the reference arc, for example, uses the black pen set for the pilot.
void BezierFace::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    DesignData *design = Current_Design();

    // 1. The curve and the other half of the wing.
    painter->setPen(Pen(Qt::red, 0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF curve = Cubic_Bezier_Polyline(control_points[0], control_points[1], control_points[2],
                                            control_points[3]);
    painter->drawPolyline(curve);
    // The centre lies at x = 0, so negating x gives the left half; the polyline is a local copy
    // and the control points stay untouched.
    for (QPointF &p : curve)
        p.setX(-p.x());
    painter->drawPolyline(curve);

    // 2. The area figures for the base line as it stands.
    Compute_Areas(design);
    const BaseLineFigures f = Base_Line_Figures(design, control_points[0], length);
    const QPointF pilot = f.pilot;

    // 3. Hang height, still in red.
    Draw_Text_Vertical(painter, f.hangHeightText,
                       QPointF(0, f.hasPilot ? (100 + pilot.y()) / 2 : 100));

    // 4. The pilot and the hang line.
    painter->setPen(Pen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    if (f.hasPilot) {
        painter->drawEllipse(QRectF(-10, std::trunc(pilot.y() - 10), 20, 20));
        painter->drawLine(pilot, QPointF(0, 100));
    }

    // 5. - 7. The reference arc and curve.
    if (f.hasReference) {
        // With hasReference set, n is at least 1 and the arc has at least three points, so first
        // and last exist.
        painter->drawLine(pilot, f.referenceArc.last());
        painter->drawLine(pilot, f.referenceArc.first());
        painter->drawPolyline(f.referenceArc);
        painter->setPen(Pen(Qt::cyan, 2, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
        painter->drawPolyline(f.referenceCurve);
    }

    // 8. The figures turn red while the base line is shorter than the flat half span.
    QFont font = painter->font();
    font.setBold(true);
    font.setItalic(true);
    font.setPointSize(10);
    painter->setFont(font);
    // Kept in a variable because the dotted line to the tip changes the pen, and the texts after
    // it need this one again.
    const QPen T(QBrush(f.shortLine ? Qt::red : Qt::black), 0, Qt::SolidLine);
    painter->setPen(T);
    painter->setBrush(Qt::NoBrush);

    const QRectF spanRect(0, 218, 400, 25);
    painter->drawRect(spanRect);
    painter->drawText(spanRect, f.flatSpanText);
    painter->drawText(QRectF(0, 350, 600, 40), f.anglesText);
    if (f.hasPilot && f.hasTip) {
        painter->setPen(Pen(Qt::blue, 1, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
        painter->drawLine(pilot, f.tip);
        painter->setPen(T);
    }
    painter->drawText(QRectF(0, 262, 400, 25), f.flatAreaText);
    painter->drawText(QRectF(0, 306, 400, 25), f.projectedAreaText);
    painter->drawText(QRectF(0, 394, 400, 25), f.depthText);
    painter->drawText(QRectF(0, 438, 400, 25), f.flatteningText);

    // 16. The ribs on both halves, numbered on the right.
    font.setPointSize(8);
    painter->setFont(font);
    painter->setPen(Pen(Qt::blue, 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    for (int j = 0; j < f.ribs.size(); ++j) {
        const QPointF p = f.ribs[j];
        painter->drawEllipse(QRectF(p.x() - 5, p.y() - 5, 10, 10));
        painter->drawEllipse(QRectF(-p.x() - 5, p.y() - 5, 10, 10));
        painter->drawText(p, QString::number(j));
        // A second, larger ring marks the tip rib, the last in the list.
        if (j == f.ribs.size() - 1)
            painter->drawEllipse(QRectF(p.x() - 8, p.y() - 8, 16, 16));
    }

    // 17. Projected span and arc height with their dimension lines.
    font.setPointSize(12);
    painter->setFont(font);
    painter->setPen(Pen(Qt::blue, 1, Qt::DashDotLine, Qt::SquareCap, Qt::BevelJoin));
    const QPointF P0 = control_points[0];
    const QPointF m = f.outermost;
    painter->drawText(QRectF((m.x() + P0.x()) / 2, P0.y(), 200, 30), f.projectedSpanText);
    Draw_Text_Vertical(painter, f.arcHeightText, QPointF(m.x(), (P0.y() + m.y()) / 2));
    // The two dimension lines meet at the outermost rib's x on the height of the curve's start;
    // each text sits near the middle of its line.
    painter->drawLine(P0, QPointF(m.x(), P0.y()));
    painter->drawLine(QPointF(m.x(), P0.y()), m);
}

// --- FaceWidget

FaceWidget::FaceWidget(QWidget *parent)
    : QGraphicsView(parent)
    , design(Current_Design())
{
    // The view owns the scene as its child, and the scene takes over the items added to it, so
    // neither needs deleting by hand.
    auto *scene = new QGraphicsScene(this);
    // With seven items that change their bounds during a drag, a plain scan is cheaper than
    // keeping an index up to date.
    scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    scene->setSceneRect(SCENE_RECT);
    setScene(scene);
    // Keeps the drawn background as a picture, so moving a node does not rebuild the grid.
    setCacheMode(CacheBackground);
    setViewportUpdateMode(BoundingRectViewportUpdate);
    setRenderHint(QPainter::Antialiasing);
    setTransformationAnchor(AnchorUnderMouse);
    setResizeAnchor(AnchorViewCenter);

    for (int i = 0; i < 4; ++i) {
        nodes[i] = new fNode(this);
        // Must be set before the nodes are placed: Place_Nodes picks the stored point by it, and
        // itemChange pins node 0 by it.
        nodes[i]->index = i;
        scene->addItem(nodes[i]);
    }
    // Has to run before the curve is built, whose constructor writes the node positions into the
    // record; nodes not yet placed would overwrite the stored points with their initial position.
    Place_Nodes();
    // The arrows point at the two inner control points.
    edges[0] = new fEdge(nodes[0], nodes[1]);
    edges[1] = new fEdge(nodes[3], nodes[2]);
    scene->addItem(edges[0]);
    scene->addItem(edges[1]);
    curve = new BezierFace(nodes[0], nodes[1], nodes[2], nodes[3]);
    scene->addItem(curve);

    scale(0.8, 0.8);
    setMinimumSize(250, 250);
}

// Brings the nodes to the record's points. Node 0 ends at (0, 100) whatever is stored, and a node
// already in place triggers no update.
void FaceWidget::Place_Nodes()
{
    // Each node that moves writes all four positions into the record, so the stored
    // points are read before the first one moves.
    QPointF stored[4];
    Get_Base_Line_Points(design, stored);
    for (fNode *node : nodes)
        if (node->index >= 0 && node->index <= 3)
            node->setPos(stored[node->index]);
}

void FaceWidget::Scale_View(double factor)
{
    // Tries the factor on a unit rectangle, whose mapped width is the zoom that would result. A
    // step outside the limits is dropped, not clamped: at 90, a factor of 1.2 would give 108 and
    // the zoom stays at 90.
    const double width = transform().scale(factor, factor).mapRect(QRectF(0, 0, 1, 1)).width();
    if (width < 0.05 || width > 100)
        return;
    scale(factor, factor);
}

void FaceWidget::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // A purely horizontal turn has no y part and is left for the parent widget.
    if (delta == 0) {
        event->ignore();
        return;
    }
    // A common wheel notch of 120 gives a factor of 2 to the power 0.125, about 1.09, so eight
    // notches double the zoom, and turning back undoes it exactly apart from rounding.
    Scale_View(std::pow(2.0, delta / 960.0));
    event->accept();
}

void FaceWidget::keyPressEvent(QKeyEvent *event)
{
    QPointF step;
    switch (event->key()) {
    case Qt::Key_Plus:
        Scale_View(1.2);
        return;
    case Qt::Key_Minus:
        Scale_View(1 / 1.2);
        return;
    case Qt::Key_Left:
        step = QPointF(-1, 0);
        break;
    case Qt::Key_Right:
        step = QPointF(1, 0);
        break;
    case Qt::Key_Up:
        step = QPointF(0, -1);
        break;
    case Qt::Key_Down:
        step = QPointF(0, 1);
        break;
    // Other keys go to the base class, which hands them on to the scene.
    default:
        QGraphicsView::keyPressEvent(event);
        return;
    }
    // moveBy passes through itemChange just as a drag does, so the record follows each key press
    // and node 0 returns to its place. Several selected nodes move together, one after the other.
    const QList<QGraphicsItem *> selected = scene()->selectedItems();
    for (QGraphicsItem *item : selected)
        if (item->type() == fNode::Type)
            item->moveBy(step.x(), step.y());
}

void FaceWidget::drawBackground(QPainter *painter, const QRectF &)
{
    const QRectF r = sceneRect();
    // A pen of width 0 is cosmetic and stays one pixel wide at each zoom.
    painter->setPen(QPen(Qt::black, 0));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(r);
    painter->drawLine(QPointF(0, 100), QPointF(100, 100));
    painter->drawLine(QPointF(0, 100), QPointF(0, 900));
    Draw_Grid(painter);
}

void FaceWidget::Draw_Grid(QPainter *painter)
{
    // Computed from the span on each call, so the spacing matches the span at the time the
    // background is drawn.
    const QVector<QLineF> lines = Base_Line_Grid(design);
    if (lines.isEmpty())
        return;
    painter->setPen(QPen(Qt::lightGray, 0));
    painter->drawLines(lines);
}
