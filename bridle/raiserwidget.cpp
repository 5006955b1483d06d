/*
 * Shows the riser as a tree of lines from the riser tops down to a root and lets the mouse and a
 * menu edit it. The work is done on a private copy: Select_Raiser loads it from the design, edits
 * change it, Recalculate_Raiser runs the cascade and Save_raiser_data writes it back, so a change
 * that is not saved is lost at the next load. The signals connected in the constructor call this
 * object's own slots at once, so the order of the emits is the order of the work. Painting also
 * records the line markers and the tops' frame that later picks rely on.
 */
#include "bridle/raiserwidget.h"

#include "bridle/bridledata.h"
#include "bridle/groupedit.h"
#include "bridle/riseredit.h"
#include "geometry/core/numeric.h"
#include "ui/dialogseam.h"
#include "record/globals.h"
#include "ui/inputhelpers.h"
#include "ui/labelplace.h"
#include "record/recordhelpers.h"

#include <QDebug>
#include <QFontMetrics>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Rounds halves upward on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round
// would give -3. The step between pixels thus stays even when a pan makes coordinates negative.
int Round_Half_Up(double x)
{
    return int(std::floor(x + 0.5));
}

// A pick by this distance covers a diamond: an offset of (5, 5) counts as 10 and misses a reach of
// 8, though it is about 7.1 away in a straight line.
int Manhattan(const QPoint &a, const QPoint &b)
{
    return std::abs(a.x() - b.x()) + std::abs(a.y() - b.y());
}

// Both corners belong to the rectangle, so lo 5 and hi 4 give a width of 10, and 10 and 9 give 20.
QRect Square(const QPoint &c, int lo, int hi)
{
    // The square (x - lo, y - lo) to (x + hi, y + hi).
    return QRect(QPoint(c.x() - lo, c.y() - lo), QPoint(c.x() + hi, c.y() + hi));
}

const char *const RISER_CLEARED_MESSAGE =
    "The riser read from the design does not hold together (its lists disagree or name missing nodes).\n"
    "It was cleared: Reset lays the tops out again.";

} // namespace

// The design pointer is taken once and not owned; the widget owns just its working copy of the
// riser.
RaiserWidget::RaiserWidget(QWidget *parent)
    : QWidget(parent), design(Current_Design()), riser(std::make_unique<LineGroup>())
{
    setObjectName(QStringLiteral("raiser_widget"));
    // Without tracking, Qt sends moves only while a button is down, and neither the hover hints
    // nor the pending join line would follow the cursor.
    setMouseTracking(true);
    // The editor's cursor is always the arrow; set once, never from a paint.
    setCursor(Qt::ArrowCursor);
    setContextMenuPolicy(Qt::CustomContextMenu);

    editorFont.setWeight(QFont::Bold);
    editorFont.setStyle(QFont::StyleNormal);
    editorFont.setPointSize(10);
    const QRect x = QFontMetrics(editorFont).boundingRect(QStringLiteral("X"));
    // At least 1, because paintEvent divides by it.
    charWidth = std::max(1, x.right() - x.left());
    charHeight = x.bottom() - x.top();

    connect(this, &QWidget::customContextMenuRequested, this, &RaiserWidget::ShowContextMenu);
    connect(this, &RaiserWidget::do_select_raiser, this, &RaiserWidget::Select_Raiser);
    connect(this, &RaiserWidget::do_recalc, this, &RaiserWidget::Recalculate_Raiser);
    connect(this, &RaiserWidget::do_save_raiser, this, &RaiserWidget::Save_raiser_data);
    connect(this, &RaiserWidget::do_resetgrup, this, &RaiserWidget::Reset_Raiser);
    connect(this, &RaiserWidget::do_child, this, &RaiserWidget::assign_ChildNode);
    connect(this, &RaiserWidget::do_parent, this, &RaiserWidget::assign_ParentNode);
}

RaiserWidget::~RaiserWidget() = default;

QSize RaiserWidget::sizeHint() const
{
    return QSize(1024, 768);
}

QSize RaiserWidget::minimumSizeHint() const
{
    return QSize(600, 400);
}

// ---- Frame coordinates and picking --------------------------------------------

QPoint RaiserWidget::To_Riser_Frame(const QPoint &widgetPos) const
{
    // Inverse of To_Widget up to rounding. With pan 100 and zoom 2, widget x 151 gives 25.5 and so
    // 26, which To_Widget takes back to 152.
    const double px = std::trunc(panX), py = std::trunc(panY);
    return QPoint(Round_Half_Up((widgetPos.x() - px) / zoom), Round_Half_Up((widgetPos.y() - py) / zoom));
}

QPoint RaiserWidget::To_Widget(const QPoint &framePoint) const
{
    return QPoint(Round_Half_Up(framePoint.x() * zoom + std::trunc(panX)),
                  Round_Half_Up(framePoint.y() * zoom + std::trunc(panY)));
}

int RaiserWidget::Node_Id_At(const QPoint &framePoint) const
{
    // Ten widget pixels at whatever zoom: at zoom 2 this is 5 frame units. When several nodes are
    // in reach the lowest index wins.
    const double reach = 10 / zoom;
    const QVector<QPoint> &points = riser->PointList;
    for (int i = 0; i < points.size(); ++i)
        if (Int_Point_Distance(points[i], framePoint) < reach)
            return i;
    return -1;
}

int RaiserWidget::Pick_Line_Marker(const QPoint &framePoint) const
{
    const double reach = 8 / zoom;
    // The markers come from the last paint, and lines ending at a riser top have none, so those
    // cannot be picked here.
    for (const Marker &m : markers)
        if (Manhattan(m.at, framePoint) < reach)
            return m.line;
    return -1;
}

// Gives the exact position of a node rather than its index; the removal handlers hand it to
// First_Node_At to find the node again.
QPoint RaiserWidget::Nearest_Riser_Point(const QPoint &framePoint, const QPoint &widgetPos) const
{
    const QVector<QPoint> &points = riser->PointList;
    if (points.isEmpty())
        return emptyTreePoint.toPoint();
    int best = 10000;
    QPoint nearest = widgetPos;
    for (const QPoint &p : points) {
        const int d = Manhattan(p, framePoint);
        if (d <= best) {   // a later node wins a tie
            best = d;
            nearest = p;
        }
    }
    return nearest;
}

// Both the index and the stored id must lie past the tops. The bounds are tested before the lists
// are read, so a stale index gives false.
bool RaiserWidget::Is_Free_Node(int node) const
{
    return node >= leafCount && node < riser->PointList.size() && node < riser->id_PointList.size()
           && riser->id_PointList[node] >= leafCount;
}

// ---- Load, store, compute ----------------------------------------------------------

bool RaiserWidget::Lists_Consistent() const
{
    const LineGroup &g = *riser;
    if (g.id_PointList.size() != g.PointList.size() || g.LineProp_List.size() != g.LineNode_List.size())
        return false;
    // Every line names two nodes of the list: node ids are indexes into PointList.
    const int n = int(g.PointList.size());
    // A riser without lines passes, so an emptied group counts as consistent.
    return std::all_of(g.LineNode_List.cbegin(), g.LineNode_List.cend(), [n](const QPoint &l) {
        return l.x() >= 0 && l.x() < n && l.y() >= 0 && l.y() < n;
    });
}

void RaiserWidget::Drop_Corrupt_Riser()
{
    // The design's riser is emptied first, so the reset below, which reloads
    // from the design, finds a riser that holds together and asks no more.
    Empty_Line_Group(*riser);
    Empty_Line_Group(design->bridle.riserGroup);
    rootNode = -1;
    // During a reset the caller is about to lay the riser out itself; going on would bring up the
    // message and start a second reset inside the first.
    if (resetting)
        return;
    Show_Message(this, QStringLiteral("Riser"), QString::fromLatin1(RISER_CLEARED_MESSAGE));
    emit do_resetgrup();
}

// Replaces the working copy and the tops with what the design holds. leafCount is refreshed with
// them, because it decides which node indexes are tops and which are free nodes.
void RaiserWidget::Select_Raiser()
{
    scale2D = 0.5 * Hang_Height_Model(design);
    scale3D = From_Metres(design, design->hangHeight);
    leafCount = Active_Group_Count(design);

    *riser = design->bridle.riserGroup;
    std::copy(std::begin(design->bridle.riserPoints), std::end(design->bridle.riserPoints), tops);
    Rebuild_Line_Group(*riser);
    rootNode = Root_Line(riser->LineNode_List).node;

    if (!Lists_Consistent()) {
        qDebug() << "....... not consistent QList data ! clear all lists !!" << riser->id_PointList.size()
                 << riser->PointList.size() << riser->LineNode_List.size() << riser->LineProp_List.size();
        Drop_Corrupt_Riser();
    }
}

void RaiserWidget::Save_raiser_data()
{
    QString message;
    // On refusal the design keeps its previous riser, while the edited copy stays in the widget.
    if (!Store_Line_Group(*riser, RISER_ENTRY_LIMIT, &message)) {
        Show_Message(this, QStringLiteral("Riser"), message);
        return;
    }
    design->bridle.riserGroup = *riser;
    std::copy(std::begin(tops), std::end(tops), design->bridle.riserPoints);
}

void RaiserWidget::Recalculate_Raiser()
{
    BridleWarnings warnings;
    rootNode = Run_Riser_Cascade(design, *riser, tops, nodeSets, &warnings);
    // When the cascade reports no root, the one found from the lines alone is used, so that a root
    // can still be painted.
    if (rootNode < 0)
        rootNode = Root_Line(riser->LineNode_List).node;
    // Just the first warning is shown, at its own place in the drawing, and none while the widget
    // is hidden.
    if (!warnings.isEmpty() && isVisible())
        Show_Tooltip(mapToGlobal(To_Widget(warnings.first().at)), warnings.first().text);
    emit do_save_raiser();
}

// Loads, computes and stores, in that order, since the cascade works on the loaded copy. Resizing
// comes here too, so a drag that has not been stored is dropped by a resize.
void RaiserWidget::Refresh_Riser()
{
    frameWidth = 1024;
    frameHeight = 768;
    if (!connected)
        emit do_select_raiser();
    connected = true;
    emit do_select_raiser();
    emit do_recalc();
    emit do_save_raiser();
    update();
}

// ---- Reset ------------------------------------------------------------------------

void RaiserWidget::Place_Riser_Tops()
{
    // The leading :: selects the free function; without it the name would mean this member. The
    // count it returns becomes the new limit between tops and free nodes.
    leafCount = ::Place_Riser_Tops(design, *riser, tops, frameWidth, frameHeight);
}

int RaiserWidget::Append_Node(const QPoint &framePoint)
{
    return Append_Riser_Node(*riser, framePoint);
}

void RaiserWidget::Append_Riser_Line(int parent, int child, const QVector3D &child3D)
{
    ::Append_Riser_Line(*riser, parent, child, child3D);
}

// The free function receives the conversion from widget to frame as a callback, so points passed
// through it depend on the pan and zoom of the moment.
void RaiserWidget::Build_Initial_Risers()
{
    ::Build_Initial_Risers(*riser, tops, leafCount, [this](const QPoint &p) { return To_Riser_Frame(p); });
}

void RaiserWidget::Reset_Raiser()
{
    // Loading a corrupt riser emits do_resetgrup again; this flag stops that from nesting.
    if (resetting)
        return;
    resetting = true;
    // Loads before asking, so a cancelled reset leaves the riser as the design has it and not as
    // last edited.
    emit do_select_raiser();
    if (Confirm_Box(QStringLiteral("Reinitialize raisers shape"), QStringLiteral("OK ?"))) {
        // The tops come first, because the initial lines are built from their positions and from
        // leafCount.
        Place_Riser_Tops();
        Build_Initial_Risers();
        rootNode = Root_Line(riser->LineNode_List).node;
        emit do_save_raiser();
    }
    resetting = false;
    update();
}

// ---- Joining and removing ------------------------------------------------------------

void RaiserWidget::assign_ChildNode()
{
    const int node = Node_Id_At(menuClick);
    if (node < 0)
        return;
    // Starts a join that the next mouse press completes; until then the child node waits here.
    pendingChild = node;
    joinMode = true;
}

void RaiserWidget::Show_Refusal(const QString &text)
{
    Show_Message(this, QStringLiteral("Riser"), text);
}

void RaiserWidget::assign_ParentNode()
{
    const QPoint p = To_Riser_Frame(mousePos);
    // The pending state is copied and cleared before anything can return, so a cancelled or
    // refused join also ends join mode.
    const int child = pendingChild;
    joinMode = false;
    pendingChild = -1;
    // A click inside the frame around the tops abandons the join without a message.
    if (topsFrame.contains(p)) {
        update();
        return;
    }
    // A join must keep the riser a tree: one line down from every node, no loop.
    const QString refusal = Add_Riser_Line(*riser, leafCount, Node_Id_At(p), p, child);
    if (!refusal.isEmpty()) {
        Show_Refusal(refusal);
        update();
        return;
    }
    // The ropes signal goes out last, after the riser has been recomputed and the save has been
    // tried.
    emit do_recalc();
    emit do_save_raiser();
    emit do_refresh_ropes();
    update();
}

void RaiserWidget::remove_graphIndex_Parent(int node)
{
    Remove_Lines_Of_Parent(*riser, node);
}

void RaiserWidget::remove_graphIndex_Child(int node)
{
    Remove_Lines_Of_Child(*riser, node);
}

void RaiserWidget::remove_childindex(int node)
{
    Remove_First_Line_Of_Child(*riser, node);
}

void RaiserWidget::removeNodeBranches()
{
    // The node under the menu click decides whether anything is removed, and the node nearest to
    // the click decides which lines go: those that have it as parent, leading up from it.
    if (Is_Free_Node(Node_Id_At(menuClick))) {
        const int anchor = First_Node_At(menuAnchor, riser->PointList);
        if (anchor >= 0)
            remove_graphIndex_Parent(anchor);
    }
    emit do_recalc();
    emit do_save_raiser();
    emit do_refresh_ropes();
}

void RaiserWidget::removeLineByChild()
{
    const int anchor = First_Node_At(menuAnchor, riser->PointList);
    // The anchor must be free as well, so a line hanging directly from a riser top is not removed
    // here.
    if (Is_Free_Node(Node_Id_At(menuClick)) && Is_Free_Node(anchor))
        remove_graphIndex_Child(anchor);
    emit do_recalc();
    emit do_save_raiser();
    emit do_refresh_ropes();
}

void RaiserWidget::LineLengthChangeAction()
{
    // Written as a negated comparison so that a NaN scale is turned away along with zero and
    // negative ones.
    if (selected < 0 || selected >= riser->LineProp_List.size() || !(scale3D > 0))
        return;
    LineProp &line = riser->LineProp_List[selected];
    double metres = To_Metres(design, scale3D * line.length);
    // Cancel keeps the length as it is.
    if (!Ask_Double(this, QStringLiteral("change lenght"), QStringLiteral("length [m]:"), metres, 0, 100, 2))
        return;
    // The dialog accepts 0, which is stored as the length of 1 mm.
    line.length = Length_From_Metres(design, metres);
}

// ---- Context menu --------------------------------------------------------------------

std::array<bool, 4> RaiserWidget::Menu_Entries(const QPoint &widgetPos)
{
    std::array<bool, 4> enabled{false, false, false, false};
    const QPoint p = To_Riser_Frame(widgetPos);
    // Kept for the handlers of entries 0 to 2, which look up the node here, so this method has to
    // run before Run_Menu_Action for the same position.
    menuClick = p;
    const int line = Pick_Line_Marker(p);
    // A marker takes precedence over a node in reach: it enables the length entry alone. With
    // neither in reach all four entries stay disabled.
    if (line >= 0) {
        selected = line;
        enabled[3] = true;
    } else if (Is_Free_Node(Node_Id_At(p))) {
        enabled[0] = enabled[1] = enabled[2] = true;
    }
    return enabled;
}

void RaiserWidget::Run_Menu_Action(int entry, const QPoint &widgetPos)
{
    const QPoint p = To_Riser_Frame(widgetPos);
    switch (entry) {
    case 0:
        menuAnchor = Nearest_Riser_Point(p, widgetPos);
        emit do_child();
        break;
    case 1:
        menuAnchor = Nearest_Riser_Point(p, widgetPos);
        if (Confirm_Box(QStringLiteral(" removing "), QStringLiteral("remove node branches: ?")))
            removeNodeBranches();
        break;
    case 2:
        menuAnchor = Nearest_Riser_Point(p, widgetPos);
        if (Confirm_Box(QStringLiteral(" removing "), QStringLiteral("remove line by child node: ?")))
            removeLineByChild();
        break;
    // Works on the line that Menu_Entries put into `selected`. After a cancelled dialog the
    // recalculation still runs, with the old length.
    case 3:
        LineLengthChangeAction();
        emit do_recalc();
        emit do_save_raiser();
        emit do_refresh_ropes();
        break;
    default:
        break;
    }
    update();
}

void RaiserWidget::ShowContextMenu(const QPoint &pos)
{
    const std::array<bool, 4> enabled = Menu_Entries(pos);
    QMenu menu(this);
    const QString texts[4] = {QStringLiteral(" 0-Add new line ? "), QStringLiteral(" 1-Remove upgoing lines bucket ? "),
                              QStringLiteral(" 2-Remove  downgoing line ? "), QStringLiteral(" 3-set segment length")};
    QAction *actions[4];
    for (int k = 0; k < 4; ++k) {
        actions[k] = menu.addAction(texts[k]);
        actions[k]->setEnabled(enabled[size_t(k)]);
    }
    // Blocks until the menu closes and returns null when it is dismissed, in which case nothing
    // runs.
    QAction *chosen = menu.exec(mapToGlobal(pos));
    for (int k = 0; k < 4; ++k)
        if (chosen && chosen == actions[k])
            Run_Menu_Action(k, pos);
}

// ---- Mouse and wheel -----------------------------------------------------------------

void RaiserWidget::mousePressEvent(QMouseEvent *event)
{
    selected = -1;
    // Set before the join is completed, because assign_ParentNode takes the parent's place from
    // it.
    mousePos = event->position().toPoint();
    if (joinMode) {
        emit do_parent();
        joinMode = false;
    }
    if (event->buttons() & Qt::LeftButton)
        selected = Node_Id_At(To_Riser_Frame(mousePos));
}

void RaiserWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QPoint delta = pos - mousePos;
    mousePos = pos;
    if (event->buttons() & Qt::LeftButton) {
        // Tops stay put under a drag, as does an empty selection of -1.
        if (Is_Free_Node(selected)) {
            riser->PointList[selected] = To_Riser_Frame(pos);
            update();
        }
    } else if (event->buttons() & Qt::MiddleButton) {
        // The pan grows by the step since the last event, so it is in widget pixels and does not
        // depend on the zoom.
        panX += delta.x();
        panY += delta.y();
        update();
    } else {
        if (joinMode)
            update();
        Hover_Hints(pos);
    }
}

void RaiserWidget::Hover_Hints(const QPoint &widgetPos)
{
    const QPoint p = To_Riser_Frame(widgetPos);
    // Tops are tried first and a hit returns, so close to a top the line name shows in place of
    // the join hint.
    if (topsFrame.contains(p)) {
        const int n = Active_Group_Count(design);
        for (int k = 0; k < n; ++k)
            if (Manhattan(p, tops[k].gridPos) < 8 / zoom) {
                pickedTop = k;
                Show_Tooltip(mapToGlobal(widgetPos), QStringLiteral(" line: %1 ").arg(Row_Name(k + 2)));
                return;
            }
    }
    if (!joinMode)
        return;
    // In join mode `selected` holds the node under the cursor, not one being dragged; the next
    // press clears it.
    selected = Node_Id_At(p);
    if (selected >= 0 && selected != 0)
        Show_Tooltip(mapToGlobal(widgetPos), QStringLiteral(" point  hoovered.. \n Release mouse to join !"));
    else
        Show_Tooltip(mapToGlobal(widgetPos), QStringLiteral(" new free point ?"));
}

void RaiserWidget::mouseReleaseEvent(QMouseEvent *)
{
    // Ends a drag; the moved node goes through the cascade and into the design now, not on each
    // move.
    selected = -1;
    emit do_recalc();
    emit do_save_raiser();
    update();
}

void RaiserWidget::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // A purely horizontal scroll has no vertical part and is passed on to the parent.
    if (delta == 0) {
        event->ignore();
        return;
    }
    // A usual notch of 120 multiplies the zoom by 1.25 to the power 0.125, about 1.028, so eight
    // notches make 1.25. The lower limit keeps the zoom above zero, as the picks divide by it.
    zoom = std::clamp(zoom * std::pow(1.25, delta / 960.0), 0.05, 20.0);
    update();
}

void RaiserWidget::resizeEvent(QResizeEvent *)
{
    Refresh_Riser();
}

// ---- Painting ------------------------------------------------------------------------

void RaiserWidget::Paint_Riser_Tops(QPainter &p)
{
    QFont font = editorFont;
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    font.setPointSize(10);
    p.setFont(font);
    p.setBrush(Qt::blue);
    // Width 0 is a cosmetic pen, one pixel wide at any zoom.
    p.setPen(QPen(Qt::white, 0, Qt::DotLine));

    const int n = Active_Group_Count(design);
    QRect bounds;
    for (int k = 0; k < n; ++k) {
        const QRect r(tops[k].gridPos, QSize(1, 1));
        bounds = k == 0 ? r : bounds.united(r);
    }
    // Stored in frame coordinates with a margin of 10, for the hover hints and for the click that
    // abandons a join.
    topsFrame = bounds.adjusted(-10, -10, 10, 10);
    p.drawRect(topsFrame);
    for (int k = 0; k < n; ++k) {
        const QPoint c = tops[k].gridPos;
        // The name under its knot, clear of the knot's disc and of the frame's edge.
        const QFontMetricsF metrics(font);
        const QString name = QStringLiteral("L-%1").arg(k + 1);
        p.drawText(QPointF(c.x() - metrics.horizontalAdvance(name) / 2, topsFrame.bottom() + 2 + metrics.ascent()), name);
        p.drawEllipse(Square(c, 6, 5));
    }
}

void RaiserWidget::Paint_Riser_Lines(QPainter &p)
{
    // Rebuilt on each paint, so the markers that can be picked are those on the screen.
    markers.clear();
    const QVector<QPoint> &lines = riser->LineNode_List;
    const QVector<QPoint> &points = riser->PointList;
    // More lines than property entries would read past the end of LineProp_List when the length is
    // written.
    if (lines.isEmpty() || lines.size() > riser->LineProp_List.size())
        return;
    for (int k = 0; k < lines.size(); ++k) {
        const int parent = lines[k].x(), child = lines[k].y();
        if (parent < 0 || parent >= points.size() || child < 0 || child >= points.size())
            continue;
        const QPoint P = points[parent], C = points[child];
        // The line to a top is drawn dash-dotted, without a marker or a length, so its length is
        // not offered for editing.
        if (child < leafCount) {
            p.setPen(QPen(Qt::white, 0, Qt::DashDotLine));
            p.setBrush(Qt::NoBrush);
            p.drawLine(P, C);
            p.setPen(Qt::green);
            p.setBrush(Qt::green);
            p.drawEllipse(Square(P, 5, 4));
            p.drawEllipse(Square(C, 5, 4));
            continue;
        }
        // Dividing by 2.0 keeps the half: 3 and 4 give 3.5, which rounds to 4.
        const QPoint M(Round_Half_Up((P.x() + C.x()) / 2.0), Round_Half_Up((P.y() + C.y()) / 2.0));
        markers.append({M, k});
        const QPen line(Qt::white, 2, Qt::SolidLine);
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawLine(P, C);
        p.setPen(Qt::green);
        p.setBrush(Qt::green);
        p.drawEllipse(Square(P, 5, 4));
        p.drawEllipse(Square(C, 5, 4));
        p.setPen(line);
        // Drawn a second time to run over the green discs; the smaller blue discs then cover its
        // ends.
        p.drawLine(P, C);
        p.setPen(Qt::blue);
        p.setBrush(Qt::blue);
        p.drawEllipse(Square(P, 3, 2));
        p.drawEllipse(Square(C, 3, 2));
        p.setPen(Qt::red);
        p.setBrush(Qt::red);
        p.drawEllipse(Square(M, 3, 2));
        p.setPen(QPen(Qt::white, 1));
        const double metres = To_Metres(design, scale3D * riser->LineProp_List[k].length);
        // The length along the line between the knots' discs (the root's is wider),
        // clear of them and of the middle's marker.
        const QString length = QStringLiteral("%1[m]").arg(metres, 0, 'f', 2);
        Draw_Text_Along_Between(&p, length, QPointF(P), QPointF(C), parent == rootNode ? 11 : 6,
                                child == rootNode ? 11 : 6);
    }
}

void RaiserWidget::Paint_Join_And_Root(QPainter &p)
{
    const QVector<QPoint> &points = riser->PointList;
    // pendingChild is an index kept across events, so it is checked against the list as it is now.
    if (joinMode && pendingChild >= 0 && pendingChild < points.size()) {
        p.setPen(QPen(Qt::red, 1));
        p.drawLine(points[pendingChild], To_Riser_Frame(mousePos));
    }
    if (rootNode >= 0 && rootNode < points.size()) {
        p.setPen(Qt::blue);
        p.setBrush(Qt::blue);
        p.drawEllipse(Square(points[rootNode], 10, 9));
    }
}

void RaiserWidget::paintEvent(QPaintEvent *)
{
    frameWidth = 1024;
    frameHeight = 768;
    // charWidth was measured once in the constructor, so changing the size here does not feed back
    // into it. A width of 7 gives 102.4 / 7, cut to 14 points.
    editorFont.setPointSize(std::max(6, int(0.1 * frameWidth / charWidth)));

    QPainter p(this);
    widgetRect = QRect(0, 0, width() - 1, height() - 1);
    p.fillRect(rect(), Qt::black);
    p.setPen(QPen(Qt::white, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.setFont(editorFont);
    p.drawText(QPointF(400, 30), QStringLiteral("scale: %1  .RAISER MODEL. %2")
                                     .arg(zoom, 0, 'f', 3)
                                     .arg(QStringLiteral("edit mode ON \n ")));
    if (design->riserChanged)
        p.drawText(QPointF(400, 60), QStringLiteral(" exit with OK = just update risers !!!"));

    // Translating before scaling maps a frame point to point * zoom + pan, the form To_Widget
    // uses; the other order would multiply the pan by the zoom. The texts above are drawn earlier
    // and so stay in place.
    p.translate(panX, panY);
    p.scale(zoom, zoom);
    p.save();
    Paint_Riser_Tops(p);
    Paint_Riser_Lines(p);
    Paint_Join_And_Root(p);
    p.restore();
}
