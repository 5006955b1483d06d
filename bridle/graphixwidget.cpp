/*
 * Draws and edits one line group of the bridle as a flat graph, in which lines run from a grid of
 * canopy attachment points down through free nodes to a root. Groups go from the design into
 * editorGroups, the chosen one into current, where mouse and menu change it, and back through
 * Update_CurrentGrupLine. An edit emits to_recalc if the geometry changed, then to_updategrupline,
 * which run slots of this class. Nodes and lines are known by list index, attachment nodes first,
 * so an index below attachNodeCount is a canopy point. Stored positions are editor units and mouse
 * positions widget pixels.
 */
#include "bridle/graphixwidget.h"
#include "ui/labelplace.h"

#include "bridle/groupedit.h"
#include "geometry/core/numeric.h"
#include "ui/dialogseam.h"
#include "record/globals.h"
#include "ui/inputhelpers.h"
#include "record/recordhelpers.h"
#include "geometry/stations.h"

#include <QDebug>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

// Reach for line handles and for the tips of Show_Point_Info. Both compare |dx| + |dy| with it, so
// the area that reacts is a diamond and not a circle.
constexpr double HANDLE_TOLERANCE = 8;
constexpr double MIN_VIEW_ZOOM = 0.05;
constexpr double MAX_VIEW_ZOOM = 20;

// Rounds halves toward plus infinity: 2.5 gives 3 and -2.5 gives -2. A plain int cast cuts toward
// zero and would shift negative positions the other way from positive ones.
int Round_Half_Up(double v)
{
    return int(std::floor(v + 0.5));
}

// The position in this array is the entry number. Menu_Entries_Enabled and Run_Menu_Entry use the
// same 0 to 10, so moving or inserting a text means changing both. Entries 4 and 9 are separators
// and stay disabled.
const char *const MENU_TEXTS[11] = {
    " 0-Add new line ? ",          " 1-Remove upgoing lines bucket ? ", " 2-Remove  downgoing line ? ",
    " 3-set rope length",          " 4________________",                " 5-set single parent rope diam.",
    " 6-set all child rope's diam.", " 7-set all 1_st level rope's diam.", " 8-set show point info",
    " 9--------------------",      " 10-set all rope diam.",
};

// A cosmetic pen keeps its width in pixels whatever the painter's scale. The plain pens of width 1
// used elsewhere in the painting grow and shrink with the zoom.
QPen Cosmetic(const QColor &c, Qt::PenStyle style)
{
    QPen pen(c, 0, style);
    pen.setCosmetic(true);
    return pen;
}

} // namespace

GraphixWidget::GraphixWidget(QWidget *parent)
    : QWidget(parent),
      design(Current_Design()),
      editorGroups(new LineGroup[6]),
      clipboard(new LineGroup),
      current(new LineGroup)
{
    setObjectName(QStringLiteral("graphix_widget"));
    // Without tracking, Qt sends move events only while a button is held. The pending line and its
    // hover tips follow the mouse with no button down, so they depend on this.
    setMouseTracking(true);
    // The editor's cursor is always the arrow; set once, never from a paint.
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_MouseNoMask);
    headerFont = QFont();
    headerFont.setWeight(QFont::Bold);
    headerFont.setStyle(QFont::StyleNormal);
    headerFont.setPointSize(10);
    // QRect::right() is left + width - 1, so both measures are one less than the size of the
    // glyph's box. The lower limit of 1 matters because paintEvent divides by charWidth.
    const QRect x = QFontMetrics(headerFont).boundingRect(QStringLiteral("X"));
    charWidth = qMax(1, x.right() - x.left());
    charHeight = qMax(1, x.bottom() - x.top());

    // Sender and receiver are the same object, so these default connections are direct: an emit
    // runs the slot to its end before the next statement. Callers rely on that, as where
    // Select_OneGrupLine emits to_refresh_frame and then places nodes on the new grid.
    connect(this, &GraphixWidget::to_getbridledata, this, &GraphixWidget::Get_All_Bridle_Data);
    connect(this, &GraphixWidget::to_updategrupline, this, &GraphixWidget::Update_CurrentGrupLine);
    connect(this, &GraphixWidget::to_select_onegrupline, this, &GraphixWidget::Select_OneGrupLine);
    connect(this, &GraphixWidget::to_parent, this, &GraphixWidget::assign_ParentNode);
    connect(this, &GraphixWidget::to_child, this, &GraphixWidget::assign_ChildNode);
    connect(this, &GraphixWidget::to_recalc, this, &GraphixWidget::AttachToRiser_2D3D);
    connect(this, &GraphixWidget::to_clear_grup, this, &GraphixWidget::Clear_LineGrup);
    connect(this, &GraphixWidget::to_refresh_frame, this, &GraphixWidget::Refresh_Frame);
    connect(this, &QWidget::customContextMenuRequested, this, &GraphixWidget::ShowContextMenu);
}

GraphixWidget::~GraphixWidget() = default;

// The same mapping the painter gets in paintEvent. With offsetX 100 and scale 0.5, editor x 40
// lands on pixel 120.
QPoint GraphixWidget::To_Widget(const QPoint &e) const
{
    return QPoint(Round_Half_Up(offsetX + scale * e.x()), Round_Half_Up(offsetY + scale * e.y()));
}

// Inverse of To_Widget, rounded to whole editor units. Zoomed out, one pixel covers several units:
// at scale 0.5 neighbouring pixels are 2 units apart, so a click can rarely hit a node exactly and
// picks need a tolerance.
QPoint GraphixWidget::To_Editor(const QPoint &pixel) const
{
    return QPoint(Round_Half_Up((pixel.x() - offsetX) / scale), Round_Half_Up((pixel.y() - offsetY) / scale));
}

// ---- Picks ---------------------------------------------------------------

int GraphixWidget::Node_Under_Cursor()
{
    // Not a silent query: when the cursor is on a grid point, the point's tip pops up as well.
    // Callers read a negative result as no node.
    const QPoint p = To_Editor(mousePos);
    int rib, row, side;
    if (Find_Grid_Cell(design, grid, p, Tolerance(HANDLE_TOLERANCE), rib, row, side))
        Show_Point_Info(p);
    return Node_Near(*current, p, Tolerance(PICK_TOLERANCE));
}

int GraphixWidget::Attachment_Node_Near(const QPoint &p) const
{
    // The search covers only the first attachNodeCount entries of PointList, the attachment nodes.
    // A count that does not fit the list gives -1 instead of a search past its end.
    if (attachNodeCount <= 0 || attachNodeCount > current->PointList.size())
        return -1;
    return Node_Near(*current, p, Tolerance(PICK_TOLERANCE), attachNodeCount);
}

bool GraphixWidget::Grid_Cell_Near(const QPoint &p)
{
    // The cell that was found is left in hoveredRib, hoveredRow and hoveredSide.
    return Find_Grid_Cell(design, grid, p, Tolerance(PICK_TOLERANCE), hoveredRib, hoveredRow, hoveredSide);
}

// Looks at the upper end stored with each line, not at PointList, so an attachment node without a
// line does not count. That lets mousePressEvent start a drag only where there is a line to move.
bool GraphixWidget::Line_End_Under_Cursor() const
{
    const QPoint p = To_Editor(mousePos);
    for (const LineProp &l : current->LineProp_List)
        if (Int_Point_Distance(l.childPos, p) < Tolerance(PICK_TOLERANCE))
            return true;
    return false;
}

// A hit leaves a line index in selected, which the length and diameter actions use. After
// mousePressEvent or Show_Hover_Tips the same field holds a node index, so check which pick came
// last before reading it.
bool GraphixWidget::Handle_Under_Cursor(const QPoint &pixel)
{
    const QPoint p = To_Editor(pixel);
    selected = -1;
    // The handles as the next paint draws them (the group may have moved since the last one).
    handles.clear();
    const LineGroup &g = *current;
    // With fewer properties than lines no handle is made, just as Paint_Lines then draws none. A
    // picked handle therefore always has its entry in LineProp_List.
    if (g.LineProp_List.size() >= g.LineNode_List.size())
        for (int k = 0; k < g.LineNode_List.size(); ++k) {
            const int pi = g.LineNode_List[k].x(), ci = g.LineNode_List[k].y();
            if (pi < 0 || pi >= g.PointList.size() || ci < 0 || ci >= g.PointList.size())
                continue;
            const QPoint P = g.PointList[pi], C = g.PointList[ci];
            handles.append({Round_Half_Up((P.x() + C.x()) * 0.5), Round_Half_Up((P.y() + C.y()) * 0.5), k});
        }
    // Where handles overlap, the first line in list order wins, not the closest one.
    for (const Handle &h : handles)
        if (std::abs(h.x - p.x()) + std::abs(h.y - p.y()) < Tolerance(HANDLE_TOLERANCE)) {
            selected = h.line;
            break;
        }
    return selected >= 0;
}

// With several nodes equally near, the last one in the list wins because of the <=. The result is
// (0, 0) when the group has no nodes or all of them are more than 10000 units away.
QPoint GraphixWidget::Nearest_Node_Point(const QPoint &pixel) const
{
    const QPoint p = To_Editor(pixel);
    QPoint best(0, 0);
    int bestDistance = 10000;
    for (const QPoint &n : current->PointList) {
        const int m = std::abs(n.x() - p.x()) + std::abs(n.y() - p.y());
        if (m <= bestDistance) {
            bestDistance = m;
            best = n;
        }
    }
    return best;
}

// ---- Loading and storing ------------------------------------------------

void GraphixWidget::Refresh_Frame()
{
    // Lays the grid out again for the design's present rib range but leaves the nodes of current
    // alone. Where they have to follow the grid, Resync must run afterwards.
    lastRib = design->lastRib;
    firstRib = design->firstRib;
    Layout_Attach_Grid(design, grid, EDITOR_GRID_LAYOUT);
}

// The grid is laid out first because the reset takes it as input. attachNodeCount is renewed in
// the same step, since it marks the border between attachment nodes and free nodes in the rebuilt
// list.
void GraphixWidget::Reset_To_Attachments()
{
    lastRib = design->lastRib;
    firstRib = design->firstRib;
    Layout_Attach_Grid(design, grid, EDITOR_GRID_LAYOUT);
    Reset_Group_To_Attachments(design, *current, grid);
    attachNodeCount = Attachment_Node_Count(design);
}

void GraphixWidget::Resync()
{
    Resync_Attachment_Ends(design, *current, grid);
}

// Replaces all six working groups with those of the design, so a change to them lasts only if
// Update_CurrentGrupLine has stored it there. The group in current is not touched until
// Select_OneGrupLine runs.
void GraphixWidget::Get_All_Bridle_Data()
{
    design->riserChanged = true;
    halfHangHeight = 0.5 * Hang_Height_Model(design);
    lengthUnit = From_Metres(design, design->hangHeight);
    for (int s = 0; s < 6; ++s) {
        editorGroups[s] = design->bridle.lineGroups[s];
        Rebuild_Line_Group(editorGroups[s]);
    }
    // The grid is one contiguous block of MAX_RIBS * ROWS * 2 cells, so a flat copy covers it. The
    // emit below then runs Refresh_Frame, which lays the copy out for the editor.
    std::copy(&design->bridle.attachGrid[0][0][0], &design->bridle.attachGrid[0][0][0] + MAX_RIBS * ROWS * 2,
              &grid[0][0][0]);
    attachNodeCount = Attachment_Node_Count(design);
    emit to_refresh_frame();
}

// Makes the design's current group the one being edited. A group without lines starts from the
// bare attachment nodes, while one with lines keeps its nodes and has its attachment ends matched
// to the grid. Both paths use the grid, so it is refreshed before them.
void GraphixWidget::Select_OneGrupLine()
{
    const int slot = Group_Slot(design->currentGroup);
    if (slot < 0)
        return;
    currentSlot = slot;
    const LineGroup &g = editorGroups[slot];
    current->id_PointList = g.id_PointList;
    current->PointList = g.PointList;
    current->LineNode_List = g.LineNode_List;
    current->LineProp_List = g.LineProp_List;
    current->graphixList = g.graphixList;
    emit to_refresh_frame();
    attachNodeCount = Attachment_Node_Count(design);
    if (current->LineNode_List.isEmpty())
        Reset_To_Attachments();
    else
        Resync();
    rootNode = Root_Line(current->LineNode_List).node;

    // One index must fit both lists of a pair: ids with points, and properties with lines. If the
    // lengths differ, the group is emptied and to_clear_grup leads through Clear_LineGrup, which
    // stores the reset group and then calls this slot again.
    if (current->id_PointList.size() == current->PointList.size()
        && current->LineProp_List.size() == current->LineNode_List.size()) {
        update();
        return;
    }
    Confirm_Box(QStringLiteral(" BIP BIP unexpected error - ropes will be cleared for current line-grup"),
                QStringLiteral(" create them again !"));
    Clear_Line_Group(*current);
    emit to_clear_grup();
}

// Storing must come before selecting. Select_OneGrupLine loads current from editorGroups and would
// otherwise bring the old lines back.
void GraphixWidget::Clear_LineGrup()
{
    Reset_To_Attachments();
    rootNode = -1;
    emit to_updategrupline();
    emit to_select_onegrupline();
}

// The slot comes from design->currentGroup and not from currentSlot. Once the design's current
// group changes, Select_OneGrupLine has to run before this slot, or the previous group's lines are
// written over the new one.
void GraphixWidget::Update_CurrentGrupLine()
{
    const int slot = Group_Slot(design->currentGroup);
    if (slot < 0)
        return;
    LineGroup &g = editorGroups[slot];
    g.id_PointList = current->id_PointList;
    g.PointList = current->PointList;
    g.LineNode_List = current->LineNode_List;
    g.LineProp_List = current->LineProp_List;
    g.graphixList = current->graphixList;
    // editorGroups keeps the change even if the design turns it down. The reason is logged and not
    // shown in a dialog, since this slot also runs at every mouse move of a drag.
    QString why;
    if (!Store_Group_Slot(design, slot, g, grid, &why))
        qWarning().noquote() << why;
}

// ---- Adding lines ---------------------------------------------------------

void GraphixWidget::Refuse(const QString &why)
{
    Show_Message(this, QStringLiteral("Bridle model"), why);
}

// First half of adding a line: the node under the cursor becomes the upper end, the child. pending
// then stays set until the next mouse press, which lets assign_ParentNode supply the lower end.
void GraphixWidget::assign_ChildNode()
{
    pending = false;
    const int n = Node_Under_Cursor();
    if (n < 0) {
        childNode = -1;
        return;
    }
    if (Line_Of_Child(*current, n) >= 0)
        return;   // the node already carries a line downward
    childNode = n;
    pending = true;
    childPoint = current->PointList[n];
    // An attachment node is accepted only if it lies on a grid point. Free nodes have no grid cell
    // and skip the test.
    if (n < attachNodeCount && !Grid_Cell_Near(childPoint)) {
        pending = false;
        childNode = -1;
    }
}

// Second half of adding a line, run by mousePressEvent while pending is set. The early returns
// leave pending alone because the press handler clears it straight after, so a press in an
// unsuitable place drops the line.
void GraphixWidget::assign_ParentNode()
{
    emit to_refresh_frame();
    const QPoint p = To_Editor(mousePos);
    if (gridRect.contains(p))
        return;   // an attachment point cannot be a lower end
    if (childNode < 0 || childNode >= current->PointList.size())
        return;
    if (Int_Point_Distance(p, childPoint) < Tolerance(PICK_TOLERANCE))
        return;
    if (childNode < attachNodeCount && !Grid_Cell_Near(current->PointList[childNode])) {
        qDebug() << " V NOT....found !!";
        return;
    }
    // parent is negative when the press hit no node, so the position p is handed over too. An
    // empty text means the line was added; any other text is the reason to show, and the group is
    // then neither recalculated nor stored.
    const int parent = Node_Under_Cursor();
    const QString why = Add_Group_Line(design, *current, grid, parent, p, childNode);
    if (!why.isEmpty()) {
        pending = false;
        Refuse(why);
        return;
    }
    pending = false;
    // AttachToRiser_2D3D stores the group itself, but only when the cascade finds a root. It
    // returns early for fewer than two points or for slot 0, so the separate to_updategrupline is
    // what keeps the new line in those cases.
    emit to_recalc();
    emit to_updategrupline();
    emit to_refresh_ropes();
}

// ---- Cascade ---------------------------------------------------------------

QVector<BridleSegment> GraphixWidget::Lines_3D() const
{
    return Group_Line_Segments(design, *current, currentSlot);
}

void GraphixWidget::AttachToRiser_2D3D()
{
    if (current->id_PointList.size() < 2 || current->PointList.isEmpty())
        return;
    // Slot 0 gets no cascade, just as paintEvent draws no lines for it.
    const int slot = Group_Slot(design->currentGroup);
    if (slot < 1)
        return;
    // Taken again at every run because the hang height may have changed since the bridle was
    // loaded, and LineLengthChangeAction converts with the same lengthUnit.
    halfHangHeight = 0.5 * Hang_Height_Model(design);
    lengthUnit = From_Metres(design, design->hangHeight);
    const int root = Run_Group_Cascade(design, slot, *current, grid, nodeSets);
    // Without a root the previous rootNode stays and nothing is stored from here.
    if (root < 0)
        return;
    rootNode = root;
    emit to_updategrupline();
}

// ---- Moving ----------------------------------------------------------------

void GraphixWidget::Move_Upper_End()
{
    // Both ends of the drag must be attachment nodes; a release anywhere else changes nothing. All
    // lines whose child is a are moved to b, in LineNode_List, in the stored upper end and in the
    // graphix item, because the three must agree.
    const int a = Attachment_Node_Near(dragStart);
    const int b = Attachment_Node_Near(dragEnd);
    if (a < 0 || b < 0)
        return;
    int rib, row, side;
    // rib, row and side hold a cell only when found is true, so the items below get -1 for all
    // three otherwise.
    const bool found = Find_Grid_Cell(design, grid, current->PointList[b], Tolerance(PICK_TOLERANCE), rib, row, side);
    for (int k = 0; k < current->LineNode_List.size(); ++k) {
        if (current->LineNode_List[k].y() != a)
            continue;
        current->LineNode_List[k].setY(b);
        if (k < current->LineProp_List.size())
            current->LineProp_List[k].childPos = current->PointList[b];
        if (k < current->graphixList.size()) {
            GraphixItem &item = current->graphixList[k];
            Make_Graphix_Item(item, found ? rib : -1, found ? row : -1, found ? side : -1, b, item.active);
        }
    }
    Resync();
}

// Here selected is a node index. Attachment nodes stay put, and the same test turns away -1, the
// value for nothing selected.
void GraphixWidget::Move_Free_Node(int dy)
{
    if (selected < attachNodeCount || selected >= current->PointList.size())
        return;
    // value() gives 0 past the end of the list instead of failing, so with attachment nodes
    // present a node without an id is not moved.
    if (current->id_PointList.value(selected) >= attachNodeCount)
        current->PointList[selected] = To_Editor(mousePos);
    // The line that has this node as its child, the one below it, changes length with the drag. dy
    // is the step since the previous mouse event in widget pixels, so the changes add up over the
    // whole drag.
    const int k = Line_Of_Child(*current, selected);
    if (k >= 0 && k < current->LineProp_List.size())
        current->LineProp_List[k].length = Dragged_Length(current->LineProp_List[k].length, dy);
}

// ---- Removing --------------------------------------------------------------

bool GraphixWidget::remove_graphIndex_Parent(int i)
{
    Remove_Lines_Of_Parent(*current, i);
    return false;
}

bool GraphixWidget::remove_graphIndex_Child(int i)
{
    Remove_Lines_Of_Child(*current, i);
    return false;
}

void GraphixWidget::remove_childindex(int i)
{
    Remove_First_Line_Of_Child(*current, i);
}

// menuAnchor is a node's own position, set by Run_Menu_Entry before the question is asked. Both
// the node under the cursor and the node found there must be free nodes, otherwise nothing is
// removed.
void GraphixWidget::removeNodeBranches()
{
    const int n = Node_Under_Cursor();
    if (n >= attachNodeCount) {
        const int k = First_Node_At(menuAnchor, current->PointList);
        if (k >= attachNodeCount)
            remove_graphIndex_Parent(k);
    }
    emit to_recalc();
    emit to_updategrupline();
    emit to_refresh_ropes();
}

void GraphixWidget::removeLineByChild()
{
    // A miss gives -1, which is also below attachNodeCount, so Attachment_Node_Near has to confirm
    // the hit. At an attachment node only the first line found is removed.
    const int n = Node_Under_Cursor();
    if (n < attachNodeCount) {
        const int a = Attachment_Node_Near(To_Editor(mousePos));
        if (a >= 0)
            remove_childindex(a);
    } else {
        const int k = First_Node_At(menuAnchor, current->PointList);
        if (k >= attachNodeCount)
            remove_graphIndex_Child(k);
    }
    emit to_recalc();
    emit to_updategrupline();
    emit to_refresh_ropes();
}

// ---- Lengths and diameters -------------------------------------------------

void GraphixWidget::LineLengthChangeAction()
{
    // Lengths are stored as multiples of lengthUnit, the hang height in model units, and are
    // turned into metres only for the dialog. Without a positive unit there is nothing to convert
    // with, so no question is asked.
    if (selected < 0 || selected >= current->LineProp_List.size() || lengthUnit <= 0)
        return;
    LineProp &l = current->LineProp_List[selected];
    double v = To_Metres(design, lengthUnit * l.length);
    if (!Ask_Double(this, QStringLiteral("change lenght"), QStringLiteral("length [m]:"), v, 0, 100, 2))
        return;
    l.length = Length_From_Metres(design, v);
}

// Asks in millimetres and hands back metres, so 1.2 becomes 0.0012. On cancel metres is not
// written, which is why callers read it only after true.
bool GraphixWidget::Ask_Diameter(const QString &title, double initial, double &metres)
{
    double v = initial;
    if (!Ask_Double(this, title, QStringLiteral("diameter [mm]:"), v, 0, 30, 2))
        return false;
    metres = v > 0 ? v / 1000 : 0;
    return true;
}

void GraphixWidget::SingleLineDiameterChangeAction()
{
    if (selected < 0 || selected >= current->LineProp_List.size())
        return;
    double m;
    if (Ask_Diameter(QStringLiteral("set rope diameter"), current->LineProp_List[selected].diameter * 1000, m))
        current->LineProp_List[selected].diameter = m;
}

void GraphixWidget::AllLineDiameterChangeAction()
{
    if (selected < 0 || selected >= current->LineNode_List.size())
        return;
    // The lines concerned are the picked one and all others that share its lower node.
    const int parent = current->LineNode_List[selected].x();
    for (int k = 0; k < current->LineNode_List.size(); ++k)
        if (current->LineNode_List[k].x() == parent)
            lineIndexList.append(k);
    double m;
    if (Ask_Diameter(QStringLiteral("set rope diameter"), 0, m))
        for (int k : lineIndexList)
            if (k < current->LineProp_List.size())
                current->LineProp_List[k].diameter = m;
    // The list is a member, so it has to be emptied after a cancel as well. Leftover indices would
    // receive the diameter of the next call.
    lineIndexList.clear();
}

void GraphixWidget::FastenRopeDiameterChangeAction()
{
    double m;
    if (!Ask_Diameter(QStringLiteral("set diameter"), 0, m))
        return;
    // A child index below attachNodeCount means the line ends on the canopy; only those lines get
    // the diameter.
    for (int k = 0; k < current->LineNode_List.size() && k < current->LineProp_List.size(); ++k)
        if (current->LineNode_List[k].y() < attachNodeCount)
            current->LineProp_List[k].diameter = m;
}

void GraphixWidget::DefaultLineDiameterChangeAction()
{
    if (selected < 0)
        return;
    double m;
    if (!Ask_Diameter(QStringLiteral("set default diameter for selected group line bridle?"), 0, m))
        return;
    for (LineProp &l : current->LineProp_List)
        l.diameter = m;
}

// ---- Copy and paste --------------------------------------------------------

void GraphixWidget::Copy_LineGrup()
{
    const int slot = Group_Slot(design->currentGroup);
    if (slot < 0)
        return;
    // The source slot is kept with the copy because Paste_LineGrup has to shift the rows from this
    // group to the target one.
    copySlot = slot;
    clipboard->id_PointList = current->id_PointList;
    clipboard->PointList = current->PointList;
    clipboard->LineNode_List = current->LineNode_List;
    clipboard->LineProp_List = current->LineProp_List;
    clipboard->graphixList = current->graphixList;
}

void GraphixWidget::Paste_LineGrup()
{
    if (copySlot >= 0) {
        pasteSlot = Group_Slot(design->currentGroup);
        if (pasteSlot >= 0) {
            // The rows are shifted in a copy of the items. A refusal therefore leaves current as
            // it was, and the clipboard stays as copied for pasting into further groups.
            QList<GraphixItem> items = clipboard->graphixList;
            QString why;
            if (Shift_Pasted_Rows(items, copySlot, pasteSlot, &why)) {
                current->id_PointList = clipboard->id_PointList;
                current->PointList = clipboard->PointList;
                current->LineNode_List = clipboard->LineNode_List;
                current->LineProp_List = clipboard->LineProp_List;
                current->graphixList = items;
                // Only the graphix items have been shifted so far; points and line properties
                // still come from the source group. Resync must match the attachment ends to the
                // grid before the group is stored.
                Resync();
                rootNode = Root_Line(current->LineNode_List).node;
                emit to_updategrupline();
            } else {
                Refuse(why);
            }
        }
        pasteSlot = -1;
    }
    update();
}

// ---- Mouse, wheel, menu ----------------------------------------------------

void GraphixWidget::mousePressEvent(QMouseEvent *event)
{
    selected = -1;
    mousePos = event->position().toPoint();
    const QPoint p = To_Editor(mousePos);
    // A press of any button ends a pending line: assign_ParentNode tries to finish it, and pending
    // is cleared whatever comes of that. mousePos has to be set before the emit because the slot
    // reads it.
    if (pending)
        emit to_parent();
    pending = false;
    dragging = false;
    if (event->buttons() & Qt::LeftButton) {
        // Outside the grid a press picks a node, which the following moves drag. Inside it a drag
        // starts only on a grid point where a line ends.
        if (!gridRect.contains(p)) {
            selected = Node_Under_Cursor();
        } else if (!current->PointList.isEmpty() && Line_End_Under_Cursor() && Grid_Cell_Near(p)) {
            dragging = true;
            dragStart = p;
            dragEnd = p;
        }
    }
}

void GraphixWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Must be worked out before mousePos is overwritten, as it still holds the previous position
    // here.
    const int dx = pos.x() - mousePos.x();
    const int dy = pos.y() - mousePos.y();
    mousePos = pos;
    if (event->buttons() & Qt::LeftButton) {
        // While an upper end is dragged the lines stay where they are and only dragEnd follows the
        // mouse; Move_Upper_End moves them on release. The tip appears over a grid point where no
        // line ends yet.
        if (dragging) {
            dragEnd = To_Editor(mousePos);
            if ((current->PointList.isEmpty() || !Line_End_Under_Cursor()) && Grid_Cell_Near(dragEnd))
                Show_Tooltip(mapToGlobal(mousePos), QStringLiteral("..target point hovered..!"));
        } else {
            Move_Free_Node(dy);
        }
        emit to_recalc();
        emit to_updategrupline();
        update();
    }
    if (event->buttons() & Qt::MiddleButton) {
        // Offsets are in widget pixels, so the mouse step is added without scaling. Setting
        // viewTouched keeps resizeEvent from fitting the view again.
        viewTouched = true;
        offsetX += dx;
        offsetY += dy;
        update();
        return;
    }
    if (pending) {
        // update() only queues the paint, so the node that Show_Hover_Tips then puts in selected
        // is already in place when Paint_Lines highlights it.
        update();
        Show_Hover_Tips();
    }
}

void GraphixWidget::mouseReleaseEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    selected = -1;
    if (pending)
        return;
    // The lines must be moved before the signals below, so that the cascade and the store work on
    // the new ends.
    if (dragging)
        Move_Upper_End();
    dragging = false;
    emit to_refresh_frame();
    emit to_recalc();
    emit to_updategrupline();
    emit to_refresh_ropes();
    update();
}

void GraphixWidget::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    viewTouched = true;
    // A usual wheel notch reports 120, giving 1.25^(120/960), about 1.028; eight notches make
    // 1.25. The offsets do not change, so the zoom is centred on the editor's origin and not on
    // the cursor.
    scale = qBound(MIN_VIEW_ZOOM, scale * std::pow(1.25, delta / 960.0), MAX_VIEW_ZOOM);
    update();
}

void GraphixWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Until the designer pans or zooms, the whole attachment grid is in view.
    if (!viewTouched) {
        // The scale only ever shrinks the view to fit: a widget half as wide as span gets 0.5, and
        // one wider than span stays at 1. offsetX then puts GRID_CENTRE_X in the middle of the
        // widget.
        const double span = 2 * GRID_HALF_WIDTH + 40;
        scale = qMin(1.0, width() / span);
        offsetX = Round_Half_Up(width() * 0.5 - GRID_CENTRE_X * scale);
        offsetY = 0;
    }
    // Each resize also loads the working groups from the design again, through
    // Get_All_Bridle_Data.
    Activate_Bridle_Model();
    emit to_set_enable_linegrups();
}

void GraphixWidget::Activate_Bridle_Model()
{
    emit to_getbridledata();
    emit to_set_enable_linegrups();
}

// More than a query: Handle_Under_Cursor sets selected, which entries 3, 5 and 6 act on
// afterwards. A handle wins over a node when both are within reach, so the line entries and the
// node entries are never enabled together.
QList<bool> GraphixWidget::Menu_Entries_Enabled(const QPoint &pos)
{
    QList<bool> on(11, false);
    on[8] = on[10] = true;
    mousePos = pos;
    if (Handle_Under_Cursor(pos)) {
        on[3] = on[5] = on[6] = on[7] = true;
    } else if (Node_Under_Cursor() >= 0) {
        on[0] = on[1] = on[2] = true;
    }
    return on;
}

void GraphixWidget::Run_Menu_Entry(int entry, const QPoint &pos)
{
    // Choosing an entry moves the pointer away from the spot that was clicked. The actions pick by
    // mousePos, so it is set back to where the menu was opened.
    mousePos = pos;
    switch (entry) {
    case 0:
        menuAnchor = Nearest_Node_Point(pos);
        emit to_child();
        break;
    case 1:
        menuAnchor = Nearest_Node_Point(pos);
        if (Confirm_Box(QStringLiteral(" removing "), QStringLiteral("remove node branches: ?")))
            removeNodeBranches();
        break;
    case 2:
        menuAnchor = Nearest_Node_Point(pos);
        if (Confirm_Box(QStringLiteral(" removing "), QStringLiteral("remove line by child node: ?")))
            removeLineByChild();
        break;
    case 3:
        // A new length changes the shape of the cascade, hence the to_recalc. The diameter entries
        // below only store the group and announce the change.
        LineLengthChangeAction();
        emit to_recalc();
        emit to_updategrupline();
        emit to_refresh_ropes();
        break;
    case 5:
        SingleLineDiameterChangeAction();
        emit to_updategrupline();
        emit to_refresh_ropes();
        break;
    case 6:
        AllLineDiameterChangeAction();
        emit to_updategrupline();
        emit to_refresh_ropes();
        break;
    case 7:
        FastenRopeDiameterChangeAction();
        emit to_updategrupline();
        emit to_refresh_ropes();
        break;
    case 8:
        Show_Point_Info(To_Editor(pos));
        break;
    case 10:
        DefaultLineDiameterChangeAction();
        emit to_updategrupline();
        emit to_refresh_ropes();
        break;
    default:
        break;
    }
    update();
}

void GraphixWidget::ShowContextMenu(const QPoint &pos)
{
    // While a line is pending, a menu request only cancels it.
    if (pending) {
        pending = false;
        return;
    }
    const QList<bool> on = Menu_Entries_Enabled(pos);
    QMenu menu(this);
    QList<QAction *> actions;
    for (int k = 0; k < 11; ++k) {
        QAction *a = menu.addAction(QString::fromLatin1(MENU_TEXTS[k]));
        a->setEnabled(on[k]);
        actions << a;
    }
    QAction *chosen = menu.exec(mapToGlobal(pos));
    // exec() returns null when the menu is dismissed; indexOf then gives -1 and nothing runs.
    const int entry = int(actions.indexOf(chosen));
    if (entry >= 0)
        Run_Menu_Entry(entry, pos);
}

// ---- Display ---------------------------------------------------------------

void GraphixWidget::paintEvent(QPaintEvent *)
{
    // The wider an X measured in the constructor, the smaller the point size: a charWidth of 8
    // gives 12, while 20 gives 5, which is raised to 6.
    int size = int(102.4 / charWidth);
    if (size <= 5)
        size = 6;
    headerFont.setPointSize(size);
    QPainter p(this);
    p.setFont(headerFont);
    p.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    p.drawRect(QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1)));
    p.setPen(QPen(Qt::white, 1, Qt::SolidLine));
    // The group's title, then the scale beside it (nearer where the view is
    // narrow), or under it where the view is too narrow for both on one line.
    const QString title = currentSlot < 1 ? QStringLiteral("Current grup line is not selected yet ***")
                                          : QStringLiteral("Current grup line: %1").arg(currentSlot);
    const QString scaleText = QStringLiteral("scale[%1]").arg(scale, 0, 'f', 3);
    const QFontMetrics header(headerFont);
    // With a title 250 wide and a scale text 90 wide, a width of 1000 puts them at 300 and 700. At
    // 700 the scale text moves left to 570. At 500 the title starts at 240, the scale text would
    // end at 600, and so it goes on the line below.
    const int titleX = qMax(10, qMin(300, width() - header.horizontalAdvance(title) - 10));
    p.drawText(titleX, 30, title);
    const int titleEnd = titleX + header.horizontalAdvance(title) + 20;
    int scaleX = qMax(700, titleEnd);
    int scaleY = 30;
    if (scaleX + header.horizontalAdvance(scaleText) > width() - 10)
        scaleX = titleEnd;
    if (scaleX + header.horizontalAdvance(scaleText) > width() - 10) {
        scaleX = titleX;
        scaleY = 30 + header.lineSpacing();
    }
    p.drawText(scaleX, scaleY, scaleText);
    // Translating before scaling gives offset + scale * point, as To_Widget does; in the other
    // order the drawing and the picks would no longer match. The title is drawn before this and so
    // stays in plain pixels.
    p.translate(offsetX, offsetY);
    p.scale(scale, scale);
    p.save();
    if (currentSlot > 0) {
        Paint_Grid(p);
        Paint_Lines(p);
        Paint_Pending_And_Root(p);
    }
    p.restore();
}

void GraphixWidget::Paint_Grid(QPainter &p)
{
    // The rib range comes from the design and indexes grid below, so it is first held within the
    // array.
    const int first = qBound(0, firstRib, MAX_RIBS - 1);
    const int last = qBound(0, lastRib, MAX_RIBS - 1);
    gridFont = p.font();
    gridFont.setPointSize(11);
    gridFont.setWeight(QFont::Bold);
    p.setFont(gridFont);
    // The last rib marks both edges of the grid: its side 1 column is the left one and its side 0
    // column the right.
    gridLeft = grid[last][0][1].gridPos.x();
    gridRight = grid[last][0][0].gridPos.x();
    gridCentre = (gridLeft + gridRight) * 0.5;
    gridTop = grid[last][0][0].gridPos.y();
    gridBrake = grid[last][7][0].gridPos.y();
    // Presses, hover tips and assign_ParentNode test against this rectangle, so they follow the
    // grid as last painted. Row 7 is the lowest row used for it, with extra room below for the rib
    // numbers.
    gridRect = QRect(QPoint(int(gridLeft) - 10, int(gridTop) - 10),
                     QPoint(grid[last][7][0].gridPos.x() + 9, int(gridBrake) + 19));
    p.setPen(QPen(Qt::white, 1, Qt::DotLine));
    p.drawRect(gridRect);
    for (int r = 0; r < GRID_LAID_OUT_ROWS; ++r) {
        const int y = grid[last][r][0].gridPos.y();
        p.setPen(Cosmetic(Qt::cyan, Qt::DotLine));
        // Left of the centre rib's column, clear of its points.
        const QString name = Row_Name(r + 2);
        p.drawText(int(gridCentre) - 6 - QFontMetrics(gridFont).horizontalAdvance(name), y + charHeight / 3, name);
        if (r < 4)
            p.setPen(QPen(Qt::red, 1, Qt::SolidLine));
        else
            p.setPen(Cosmetic(Qt::white, Qt::DotLine));
        p.drawLine(int(gridLeft), y, int(gridRight), y);
    }
    p.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    p.setPen(Cosmetic(Qt::white, Qt::DashDotLine));
    p.drawLine(int(gridCentre), 0, int(gridCentre), 768);
    gridFont.setPointSize(8);
    gridFont.setWeight(QFont::Normal);
    p.setFont(gridFont);
    // The rib numbers stand upward from below the brake row's points.
    const int numberY = int(grid[qMin(1, last)][7][0].gridPos.y() + 6
                            + QFontMetrics(gridFont).horizontalAdvance(QStringLiteral("00")));
    for (int s = 0; s < 2; ++s)
        for (int r = 0; r < GRID_LAID_OUT_ROWS; ++r)
            for (int j = first; j <= last; ++j) {
                // Rib 0 stands in the centre with a single column, drawn with side 0; side 1 would
                // draw it twice.
                if (s == 1 && j == 0)
                    continue;
                const QPoint g = grid[j][r][s].gridPos;
                p.setBrush(QBrush(Qt::white, Qt::SolidPattern));
                if (s == 0) {
                    if (Is_Loaded_Rib(design, j))
                        p.setPen(QPen(Qt::red, 1, Qt::SolidLine));
                    else
                        p.setPen(Cosmetic(Qt::white, Qt::DotLine));
                    p.drawLine(g.x(), int(gridTop), g.x(), int(gridBrake));
                }
                p.setPen(QPen(Qt::cyan));
                Draw_Text_Vertical(&p, QString::number(j), QPointF(g.x() + charWidth / 3, numberY));
                p.setPen(QPen(Qt::lightGray, 1, Qt::SolidLine));
                p.setBrush(Qt::NoBrush);
                // A QRect made from two corners includes both, so -4 to +3 is 8 units wide and
                // centred on the point. The other dots follow the same pattern.
                p.drawEllipse(QRect(QPoint(g.x() - 4, g.y() - 4), QPoint(g.x() + 3, g.y() + 3)));
                p.setPen(Cosmetic(Qt::white, Qt::SolidLine));
                p.setBrush(QBrush(Qt::white, Qt::SolidPattern));
                p.drawEllipse(QRect(QPoint(g.x() - 2, g.y() - 2), QPoint(g.x() + 1, g.y() + 1)));
            }
}

void GraphixWidget::Paint_Lines(QPainter &p)
{
    // The midpoints and the skipped lines must match those in Handle_Under_Cursor, or clicks would
    // miss the red dots. Paint_Fan_Angles uses this list too, so it has to be filled first.
    handles.clear();
    p.setPen(QPen(Qt::white, 1, Qt::SolidLine));
    const LineGroup &g = *current;
    if (g.LineProp_List.size() < g.LineNode_List.size()) {
        qDebug() << " ERROR LineProp_List.size() < len !!!! ";
        return;
    }
    if (g.PointList.isEmpty()) {
        qDebug() << " ERROR PointList.isEmpty !!!! ";
        return;
    }
    const int n = int(g.PointList.size());
    for (int k = 0; k < g.LineNode_List.size(); ++k) {
        const int pi = g.LineNode_List[k].x(), ci = g.LineNode_List[k].y();
        if (pi < 0 || pi >= n || ci < 0 || ci >= n)
            continue;
        const QPoint P = g.PointList[pi], C = g.PointList[ci];
        const QPoint M(Round_Half_Up((P.x() + C.x()) * 0.5), Round_Half_Up((P.y() + C.y()) * 0.5));
        handles.append({M.x(), M.y(), k});
        p.setBrush(QBrush(Qt::red, Qt::SolidPattern));
        p.drawEllipse(QRect(QPoint(M.x() - 3, M.y() - 3), QPoint(M.x() + 2, M.y() + 2)));
        p.drawLine(P, C);
        p.setBrush(QBrush(Qt::green, Qt::SolidPattern));
        p.drawEllipse(QRect(QPoint(P.x() - 4, P.y() - 4), QPoint(P.x() + 3, P.y() + 3)));
        p.drawEllipse(QRect(QPoint(C.x() - 4, C.y() - 4), QPoint(C.x() + 3, C.y() + 3)));
        // selected is read as a node index here, which marks the node being dragged or hovered if
        // it is the lower end of a line.
        if (pi == selected) {
            p.setBrush(QBrush(Qt::darkGreen, Qt::SolidPattern));
            p.drawEllipse(QRect(QPoint(P.x() - 6, P.y() - 6), QPoint(P.x() + 5, P.y() + 5)));
            p.setBrush(QBrush(Qt::green, Qt::SolidPattern));
            p.drawEllipse(QRect(QPoint(P.x() - 4, P.y() - 4), QPoint(P.x() + 3, P.y() + 3)));
        }
    }
    Paint_Fan_Angles(p);
}

void GraphixWidget::Paint_Fan_Angles(QPainter &p)
{
    const QFont saved = p.font();
    QFont f = saved;
    f.setWeight(QFont::Normal);
    f.setPointSize(8);
    p.setFont(f);
    fanLabels.clear();
    const LineGroup &g = *current;
    const int lines = int(qMin(g.LineNode_List.size(), g.LineProp_List.size()));
    // The knots and the lines' middle handles, which the labels keep clear of.
    LabelPlaces places{p.transform().inverted().mapRect(QRectF(rect()))};
    // Knots and handles have to be reserved before the first label is placed, because a label
    // already drawn cannot give way to them.
    for (const QPoint &k : g.PointList)
        places.Take(QRectF(k.x() - 6, k.y() - 6, 12, 12));
    for (const Handle &h : handles)
        places.Take(QRectF(h.x - 4, h.y - 4, 8, 8));
    QList<int> done;
    for (int k = 0; k < lines; ++k) {
        const int parent = g.LineNode_List[k].x();
        // A parent is reached through its first line that ends on the canopy, and done keeps its
        // other lines from labelling it again. The fan below then gathers all its lines, including
        // those to free nodes.
        if (g.LineNode_List[k].y() >= attachNodeCount || done.contains(parent))
            continue;
        // One label per fan: the lines that leave the parent of a line to the canopy.
        done.append(parent);
        QList<LineProp> fan;
        for (int i = 0; i < lines; ++i)
            if (g.LineNode_List[i].x() == parent)
                fan.append(g.LineProp_List[i]);
        int outerA = -1, outerB = -1;
        const double degrees = Fan_Outer_Angle(fan, &outerA, &outerB);
        // outerA stays -1 when the fan has no outer pair, and such a fan gets no label.
        if (outerA < 0)
            continue;
        FanLabel label;
        label.parentNode = parent;
        label.degrees = degrees;
        // A fan whose outer lines end in one rib column is labelled along the
        // column, beside the first of them; any other beside its node.
        label.alongColumn = fan[outerA].childPos.x() == fan[outerB].childPos.x();
        if (label.alongColumn) {
            label.at = QPoint(Round_Half_Up((fan[outerA].parentPos.x() + fan[outerA].childPos.x()) * 0.5),
                              Round_Half_Up((fan[outerA].parentPos.y() + fan[outerA].childPos.y()) * 0.5));
            p.setPen(Cosmetic(Qt::yellow, Qt::SolidLine));
            Draw_Text_Rotated(&p, QStringLiteral("  %1").arg(degrees, 0, 'f', 1), QPointF(label.at), -90);
        } else {
            // Beside its node, moved up or down off the other knots and labels.
            label.at = fan[outerA].parentPos;
            p.setPen(Cosmetic(Qt::green, Qt::SolidLine));
            const QString text = QStringLiteral("   %1").arg(degrees, 0, 'f', 1);
            const QFontMetricsF metrics(f);
            // The wanted box puts the baseline half an ascent below the node, so the text is
            // roughly level with it. Place can return another position, so the text is drawn from
            // box while label.at keeps the node.
            const QRectF box = places.Place(QRectF(label.at.x(), label.at.y() - metrics.ascent() / 2,
                                                   metrics.horizontalAdvance(text), metrics.height()));
            p.drawText(QPointF(box.left(), box.top() + metrics.ascent()), text);
        }
        fanLabels.append(label);
    }
    p.setFont(saved);
}

void GraphixWidget::Paint_Pending_And_Root(QPainter &p)
{
    const LineGroup &g = *current;
    if (pending && childNode >= 0 && childNode < g.PointList.size()) {
        p.setPen(QPen(Qt::red, 1, Qt::SolidLine));
        p.drawLine(g.PointList[childNode], To_Editor(mousePos));
    }
    // rootNode is -1 after Clear_LineGrup and is not adjusted when nodes go, so it is checked
    // against the list at every paint.
    if (rootNode >= 0 && rootNode < g.PointList.size()) {
        const QPoint R = g.PointList[rootNode];
        p.setBrush(QBrush(Qt::blue, Qt::SolidPattern));
        p.drawEllipse(QRect(QPoint(R.x() - 6, R.y() - 6), QPoint(R.x() + 5, R.y() + 5)));
        p.setBrush(QBrush(Qt::green, Qt::SolidPattern));
        p.drawEllipse(QRect(QPoint(R.x() - 2, R.y() - 2), QPoint(R.x() + 1, R.y() + 1)));
    }
}

// Stops at the first grid point within reach, in order of rib, row and side, and shows nothing if
// there is none. The tip opens at mousePos and not at e, so mousePos must already be at the same
// spot.
void GraphixWidget::Show_Point_Info(const QPoint &e)
{
    const int first = qBound(0, int(design->firstRib), MAX_RIBS - 1);
    const int last = qBound(0, int(design->lastRib), MAX_RIBS - 1);
    for (int j = first; j <= last; ++j)
        for (int r = 0; r < ROWS; ++r)
            for (int s = 0; s < 2; ++s) {
                const QPoint g = grid[j][r][s].gridPos;
                if (std::abs(g.x() - e.x()) + std::abs(g.y() - e.y()) >= Tolerance(HANDLE_TOLERANCE))
                    continue;
                // The same r + 2 as in Paint_Grid, so the tip and the label beside the row give
                // the same name.
                const QString text = QStringLiteral(" rib: %1 line: %2   side: %3 \t\n")
                                         .arg(j, 3)
                                         .arg(Row_Name(r + 2), 3)
                                         .arg(s == 0 ? QStringLiteral("side-->") : QStringLiteral("<--side"), 8)
                                     + (grid[j][r][s].active ? QStringLiteral(" node is active=true")
                                                             : QStringLiteral(" node is active=false"));
                Show_Tooltip(mapToGlobal(mousePos), text);
                return;
            }
}

void GraphixWidget::Show_Hover_Tips()
{
    const QPoint p = To_Editor(mousePos);
    // A line cannot end on the grid, so the tip there describes the point instead of offering a
    // join, and selected keeps its last value.
    if (gridRect.contains(p)) {
        Show_Point_Info(p);
        return;
    }
    const int n = Node_Under_Cursor();
    // Lets Paint_Lines highlight the node a click would join to.
    selected = n;
    // Over empty space n is -1, which is also below attachNodeCount, so this one test covers it.
    if (n < attachNodeCount)
        Show_Tooltip(mapToGlobal(mousePos), QStringLiteral(" new free point.."));
    else
        Show_Tooltip(mapToGlobal(mousePos), QStringLiteral("point  hovered.. \n Click to join !"));
}
