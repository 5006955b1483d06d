/*
 * Edits the parallel lists of a LineGroup in step: ids and positions share one index per node, and
 * LineNode_List, LineProp_List and graphixList share one index per line. A line is a pair of
 * indexes into PointList, parent in x and child in y. Attachment nodes take the lowest indexes, so
 * a reset lays them down before free nodes are appended. Edits change the caller's group alone;
 * Store_Group_Slot and Erase_Line_Groups are the two that write into the design, and they do so
 * through Store_Line_Group, which can refuse.
 */
#include "bridle/groupedit.h"

#include "geometry/core/numeric.h"
#include "record/recordhelpers.h"

#include <QtGlobal>

const char *const PASTE_ROW_MESSAGE =
    "The copied group cannot be pasted here: its attachments on row %1 would move past the brake row.";

namespace {

// Tests the bounds of the array, not the ribs in use. The -1 cell that Add_Group_Line gives a line
// with a free child fails here, so the resync passes it over.
bool In_Grid(int rib, int row, int side)
{
    return rib >= 0 && rib < MAX_RIBS && row >= 0 && row < ROWS && side >= 0 && side < 2;
}

int Rib_Lo(const DesignData *d) { return qBound(0, int(d->firstRib), MAX_RIBS - 1); }
int Rib_Hi(const DesignData *d) { return qBound(0, int(d->lastRib), MAX_RIBS - 1); }

void Remove_Line(LineGroup &g, int k)
{
    g.LineNode_List.removeAt(k);
    if (k < g.LineProp_List.size())
        g.LineProp_List.removeAt(k);
    if (k < g.graphixList.size())
        g.graphixList.removeAt(k);
}

} // namespace

void Reset_Group_To_Attachments(const DesignData *d, LineGroup &g, const AttachGrid &grid)
{
    Clear_Line_Group(g);
    // The loop order fixes the node indexes. With ribs 0 to 2 a row has 1 + 2 + 2 = 5 nodes, so
    // row 1, rib 1, side 0 becomes node 6.
    for (int r = 0; r < GRID_LAID_OUT_ROWS; ++r)
        for (int j = Rib_Lo(d); j <= Rib_Hi(d); ++j)
            for (int s = 0; s < (j == 0 ? 1 : 2); ++s) {
                g.id_PointList.append(Next_Node_Id(g.id_PointList));
                g.PointList.append(grid[j][r][s].gridPos);
            }
}

bool Resync_Attachment_Ends(const DesignData *d, LineGroup &g, const AttachGrid &grid)
{
    // The loop below indexes both lists with the same k, so differing lengths would pair a line
    // with another line's cell.
    if (g.LineProp_List.size() != g.graphixList.size()) {
        Reset_Group_To_Attachments(d, g, grid);
        return false;
    }
    for (int k = 0; k < g.graphixList.size(); ++k) {
        const GraphixItem &item = g.graphixList[k];
        if (!item.active || !In_Grid(item.rib, item.row, item.side))
            continue;
        const AttachPoint &a = grid[item.rib][item.row][item.side];
        g.LineProp_List[k].childPos = a.gridPos;
        g.LineProp_List[k].child3D = a.pos3D;
        // The node moves together with the line's end, because picks and new lines read the
        // position from PointList.
        if (item.childNode >= 0 && item.childNode < g.PointList.size())
            g.PointList[item.childNode] = a.gridPos;
    }
    return true;
}

bool Find_Grid_Cell(const DesignData *d, const AttachGrid &grid, const QPoint &p, double tolerance,
                    int &rib, int &row, int &side)
{
    for (int j = Rib_Lo(d); j <= Rib_Hi(d); ++j)
        for (int r = 0; r < ROWS; ++r)
            for (int s = 0; s < 2; ++s)
                if (Int_Point_Distance(grid[j][r][s].gridPos, p) < tolerance) {
                    rib = j;
                    row = r;
                    side = s;
                    return true;
                }
    rib = row = side = -1;
    return false;
}

int Node_Near(const LineGroup &g, const QPoint &p, double tolerance, int nodes)
{
    // As attachment nodes come first, passing their count restricts the search to them; a count
    // beyond the list is cut to its size.
    const int n = nodes < 0 ? int(g.PointList.size()) : qMin(nodes, int(g.PointList.size()));
    for (int i = 0; i < n; ++i)
        if (Int_Point_Distance(g.PointList[i], p) < tolerance)
            return i;
    return -1;
}

int Line_Of_Child(const LineGroup &g, int node)
{
    for (int k = 0; k < g.LineNode_List.size(); ++k)
        if (g.LineNode_List[k].y() == node)
            return k;
    return -1;
}

QString Add_Group_Line(const DesignData *d, LineGroup &g, const AttachGrid &grid, int parent,
                       const QPoint &freeAt, int child, int *lineIndex)
{
    const int leafCount = Attachment_Node_Count(d);
    // Also the index a new free node will get: with 40 nodes, the join is checked for parent 40
    // among 41.
    const int nodeCount = int(g.PointList.size());
    QString why;
    if (!Group_Has_Room(g, GROUP_ENTRY_LIMIT, parent < 0 ? 1 : 0, 1, &why))
        return why;
    if (g.id_PointList.size() != g.PointList.size() || g.LineProp_List.size() != g.LineNode_List.size()
        || g.graphixList.size() != g.LineNode_List.size())
        return QString::fromLatin1(JOIN_BAD_NODE_MESSAGE);
    // A new free node cannot close a loop; the child rules hold all the same.
    why = Join_Refusal(g.LineNode_List, nodeCount + (parent < 0 ? 1 : 0), leafCount,
                       parent < 0 ? nodeCount : parent, child);
    if (!why.isEmpty())
        return why;

    GraphixItem item;
    // A free child still gets an item, with no cell and inactive, so that graphixList stays as
    // long as LineNode_List.
    Make_Graphix_Item(item, -1, -1, -1, -1, 0);
    QVector3D child3D = d->pilotPoint;
    if (child < leafCount) {
        int rib, row, side;
        if (!Find_Grid_Cell(d, grid, g.PointList[child], PICK_TOLERANCE, rib, row, side))
            return QString::fromLatin1(JOIN_BAD_NODE_MESSAGE);
        Make_Graphix_Item(item, rib, row, side, child, 1);
        child3D = grid[rib][row][side].pos3D;
    }
    // The lists change from here on; each refusal has returned above, so a refused join leaves no
    // stray node behind.
    if (parent < 0) {
        g.id_PointList.append(Next_Node_Id(g.id_PointList));
        g.PointList.append(freeAt);
        parent = int(g.PointList.size()) - 1;
    }
    g.LineNode_List.append(QPoint(parent, child));
    g.graphixList.append(item);
    LineProp p;
    p.id = int(g.LineNode_List.size()) - 1;
    p.parentPos = g.PointList[parent];
    p.childPos = g.PointList[child];
    p.child3D = child3D;
    p.length = NEW_LINE_LENGTH;
    p.load = 0;
    p.diameter = NEW_LINE_DIAMETER;
    g.LineProp_List.append(p);
    if (lineIndex)
        *lineIndex = p.id;
    return QString();
}

int Remove_Lines_Of_Parent(LineGroup &g, int node)
{
    int removed = 0;
    // Runs backwards, since removing line k shifts the later ones down and a forward loop would
    // skip the next line.
    for (int k = int(g.LineNode_List.size()) - 1; k >= 0; --k)
        if (g.LineNode_List[k].x() == node) {
            Remove_Line(g, k);
            ++removed;
        }
    return removed;
}

int Remove_Lines_Of_Child(LineGroup &g, int node)
{
    int removed = 0;
    for (int k = int(g.LineNode_List.size()) - 1; k >= 0; --k)
        if (g.LineNode_List[k].y() == node) {
            Remove_Line(g, k);
            ++removed;
        }
    return removed;
}

int Remove_First_Line_Of_Child(LineGroup &g, int node)
{
    const int k = Line_Of_Child(g, node);
    if (k < 0)
        return 0;
    Remove_Line(g, k);
    return 1;
}

double Length_From_Metres(const DesignData *d, double metres)
{
    // The hang height in the same unit as the line, so the quotient is a plain fraction: 0.7 m
    // under a hang height of 7 m gives 0.1.
    const double unit = From_Metres(d, d->hangHeight);
    return unit > 0 ? From_Metres(d, qMax(metres, 0.001)) / unit : 0.0;
}

double Dragged_Length(double length, int dy)
{
    // Dragging down shortens: 0.1 with dy 48 gives 0.1 - 0.0625 = 0.0375, while dy 96 would give
    // -0.025 and is held at 0.005.
    return qBound(MIN_DRAG_LENGTH, length - dy / DRAG_PIXELS_PER_HANG_HEIGHT, MAX_DRAG_LENGTH);
}

bool Shift_Pasted_Rows(QList<GraphixItem> &items, int copySlot, int pasteSlot, QString *message)
{
    // All rows are checked before the second loop changes one. From slot 1 to slot 3, row 0
    // becomes 2, but row 6 would become 8 and refuses the whole paste. Negative rows belong to
    // lines without a cell and are left alone.
    for (const GraphixItem &item : items) {
        if (item.row < 0)
            continue;
        const int row = pasteSlot == 5 ? 5 : item.row + pasteSlot - copySlot;
        if (row < 0 || row >= GRID_LAID_OUT_ROWS) {
            if (message)
                *message = QString::fromLatin1(PASTE_ROW_MESSAGE).arg(Row_Name(item.row + 2));
            return false;
        }
    }
    for (GraphixItem &item : items)
        if (item.row >= 0)
            item.row = pasteSlot == 5 ? 5 : item.row + pasteSlot - copySlot;
    return true;
}

bool Store_Group_Slot(DesignData *d, int slot, LineGroup &g, const AttachGrid &grid, QString *message)
{
    if (slot < 0 || slot > 5)
        return false;
    // Goes first, so a refused group leaves both the design's grid and its slot as they were.
    if (!Store_Line_Group(g, GROUP_ENTRY_LIMIT, message))
        return false;
    std::copy(&grid[0][0][0], &grid[0][0][0] + MAX_RIBS * ROWS * 2, &d->bridle.attachGrid[0][0][0]);
    d->bridle.lineGroups[slot] = g;
    return true;
}

void Erase_Line_Groups(DesignData *d)
{
    Empty_Line_Group(d->bridle.lineGroups[0]);
    // The editor lays the grid out before it resets a group, and stores it with the group.
    AttachGrid &grid = d->bridle.attachGrid;
    // Must precede the resets, which copy their node positions out of this grid.
    Layout_Attach_Grid(d, grid, EDITOR_GRID_LAYOUT);
    for (int slot = 1; slot <= 5; ++slot) {
        LineGroup &g = d->bridle.lineGroups[slot];
        Reset_Group_To_Attachments(d, g, grid);
        // More attachment nodes than the file keeps: no line of the old group may stay either.
        if (!Store_Line_Group(g))
            Empty_Line_Group(g);
    }
    Compute_Ropes_Totals(d);
}
