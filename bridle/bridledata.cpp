/*
 * Keeps line groups in two forms, editable lists and fixed arrays with one count per list, and
 * answers questions about the tree that their lines form. Rebuild_Line_Group fills the lists from
 * the arrays, and Store_Line_Group writes them back, so list edits reach the arrays only through a
 * store. Group_Has_Room and Join_Refusal change nothing and are meant to be asked before an edit.
 * A line is a pair of node indices, x the parent on the root side and y the child, and the tree
 * searches rely on that order.
 */
#include "bridle/bridledata.h"

#include <QHash>

#include <algorithm>
#include <cmath>

const char *const GROUP_FULL_MESSAGE =
    " A line group holds at most 1170 nodes and 1170 lines: nothing was added ! ";
const char *const RISER_FULL_MESSAGE =
    " The riser holds at most 600 nodes and 600 lines: nothing was added ! ";
const char *const JOIN_LOOP_MESSAGE = " This line would close a loop: not joined ! ";
const char *const JOIN_SECOND_PARENT_MESSAGE =
    " This node already hangs from a line: not joined ! ";
const char *const JOIN_BAD_NODE_MESSAGE = " These nodes cannot be joined ! ";

// Group 6 and other unlisted numbers give -1, so check the result before using it as an array
// index.
int Group_Slot(int group)
{
    switch (group) {
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    case 5: return 4;
    case 7: return 5;
    default: return -1;
    }
}

void Make_Graphix_Item(GraphixItem &item, int rib, int row, int side, int childNode, quint8 active)
{
    item.active = active;
    item.rib = rib;
    item.row = row;
    item.side = side;
    item.childNode = childNode;
}

// Looks only at the last id, so the result is unused only while the list ends with its highest id.
int Next_Node_Id(const QList<qint32> &ids)
{
    return ids.isEmpty() ? 0 : ids.last() + 1;
}

// With 40 cells this gives 8 * 41 = 328.
int Attachment_Node_Count(const DesignData *d)
{
    return 8 * (d->cellCount + 1);
}

RootLine Root_Line(const QVector<QPoint> &lineNodes)
{
    QHash<int, bool> isChild;
    for (const QPoint &l : lineNodes)
        isChild.insert(l.y(), true);
    for (int k = 0; k < lineNodes.size(); ++k)
        if (!isChild.contains(lineNodes[k].x()))
            return {lineNodes[k].x(), k};
    return {};
}

// Parents are matched by position, not by index, so nodes lying on the same point contribute their
// lines together. The child index is passed on unchecked.
QList<ChildLine> Child_Lines_Of_Point(const QPoint &p, const QVector<QPoint> &lineNodes,
                                      const QVector<QPoint> &points)
{
    QList<ChildLine> out;
    for (int k = 0; k < lineNodes.size(); ++k) {
        const int parent = lineNodes[k].x();
        if (parent >= 0 && parent < points.size() && points[parent] == p)
            out.append({lineNodes[k].y(), k});
    }
    return out;
}

QList<QPoint> Child_Points_Of_Point(const QPoint &p, const QVector<QPoint> &points,
                                    const QVector<QPoint> &lineNodes)
{
    QList<QPoint> out;
    // Child indices outside the point list are dropped here, so the result can be shorter than the
    // list of lines.
    for (const ChildLine &c : Child_Lines_Of_Point(p, lineNodes, points))
        if (c.child >= 0 && c.child < points.size())
            out.append(points[c.child]);
    return out;
}

int Nearest_Node(const QPoint &p, const QVector<QPoint> &points)
{
    // Also the search radius: with no node closer than 10000 the result is -1. On a tie the lower
    // index wins.
    double best = 10000;
    int index = -1;
    for (int i = 0; i < points.size(); ++i) {
        // Converted before subtracting, so distant coordinates cannot overflow int.
        const double dx = double(points[i].x()) - p.x();
        const double dy = double(points[i].y()) - p.y();
        const double dist = std::sqrt(dx * dx + dy * dy);
        if (dist < best) {
            best = dist;
            index = i;
        }
    }
    return index;
}

int First_Node_At(const QPoint &p, const QVector<QPoint> &points)
{
    return int(points.indexOf(p));
}

namespace {

// A count outside the array is taken as 0, not clamped, so a damaged count yields an empty list
// instead of a read past the array.
int Valid_Count(qint32 count)
{
    return count < 0 || count > LINE_ENTRIES ? 0 : count;
}

int Longest_List(const LineGroup &g)
{
    return int(std::max({g.id_PointList.size(), g.PointList.size(), g.LineNode_List.size(),
                         qsizetype(g.LineProp_List.size()), qsizetype(g.graphixList.size())}));
}

} // namespace

bool Store_Line_Group(LineGroup &g, int limit, QString *message)
{
    limit = std::min(limit, LINE_ENTRIES);
    // Tested before the first write, so a refused store leaves arrays and counts as they were.
    if (Longest_List(g) > limit) {
        if (message)
            *message = QString::fromLatin1(limit < LINE_ENTRIES ? RISER_FULL_MESSAGE : GROUP_FULL_MESSAGE);
        return false;
    }
    // Entries beyond the new count keep their old contents; the count alone marks where valid data
    // ends.
    g.headA = int(g.id_PointList.size());
    std::copy(g.id_PointList.cbegin(), g.id_PointList.cend(), g.nodeIds);
    g.headB = int(g.PointList.size());
    std::copy(g.PointList.cbegin(), g.PointList.cend(), g.editorPointsA);
    g.headC = int(g.LineNode_List.size());
    std::copy(g.LineNode_List.cbegin(), g.LineNode_List.cend(), g.editorPointsB);
    g.headD = int(g.LineProp_List.size());
    std::copy(g.LineProp_List.cbegin(), g.LineProp_List.cend(), g.lines);
    g.headE = int(g.graphixList.size());
    std::copy(g.graphixList.cbegin(), g.graphixList.cend(), g.drawItems);
    return true;
}

void Rebuild_Line_Group(LineGroup &g)
{
    // The corrected counts are written back to the group. Each is checked by itself, so one bad
    // count empties its own list and leaves the others.
    g.headA = Valid_Count(g.headA);
    g.headB = Valid_Count(g.headB);
    g.headC = Valid_Count(g.headC);
    g.headD = Valid_Count(g.headD);
    g.headE = Valid_Count(g.headE);
    g.id_PointList = QList<qint32>(g.nodeIds, g.nodeIds + g.headA);
    g.PointList = QVector<QPoint>(g.editorPointsA, g.editorPointsA + g.headB);
    g.LineNode_List = QVector<QPoint>(g.editorPointsB, g.editorPointsB + g.headC);
    g.LineProp_List = QList<LineProp>(g.lines, g.lines + g.headD);
    g.graphixList = QList<GraphixItem>(g.drawItems, g.drawItems + g.headE);
}

// The fixed arrays keep their contents; Empty_Line_Group resets those too.
void Clear_Line_Group(LineGroup &g)
{
    g.id_PointList.clear();
    g.PointList.clear();
    g.LineNode_List.clear();
    g.LineProp_List.clear();
    g.graphixList.clear();
    g.headA = g.headB = g.headC = g.headD = g.headE = 0;
}

void Empty_Line_Group(LineGroup &g)
{
    Clear_Line_Group(g);
    std::fill(std::begin(g.nodeIds), std::end(g.nodeIds), 0);
    std::fill(std::begin(g.editorPointsA), std::end(g.editorPointsA), QPoint());
    std::fill(std::begin(g.editorPointsB), std::end(g.editorPointsB), QPoint());
    std::fill(std::begin(g.lines), std::end(g.lines), LineProp());
    std::fill(std::begin(g.drawItems), std::end(g.drawItems), GraphixItem());
}

void Load_Bridle_Copy(const DesignData *d, BridleData &copy, int slot)
{
    copy = d->bridle;
    // Only the requested slot and the riser get their lists rebuilt from the arrays. Any other
    // slot number, such as -1, rebuilds the riser alone.
    if (slot >= 0 && slot <= 5)
        Rebuild_Line_Group(copy.lineGroups[slot]);
    Rebuild_Line_Group(copy.riserGroup);
}

// Nodes and lines are tested separately, each from its longest list, and negative additions count
// as 0. With a limit of 600, 598 nodes accept 2 more but not 3.
bool Group_Has_Room(const LineGroup &g, int limit, int newNodes, int newLines, QString *message)
{
    limit = std::min(limit, LINE_ENTRIES);
    const qsizetype nodes = std::max(g.id_PointList.size(), g.PointList.size()) + std::max(newNodes, 0);
    const qsizetype lines = std::max({g.LineNode_List.size(), qsizetype(g.LineProp_List.size()),
                                      qsizetype(g.graphixList.size())})
                            + std::max(newLines, 0);
    if (nodes <= limit && lines <= limit)
        return true;
    if (message)
        *message = QString::fromLatin1(limit < LINE_ENTRIES ? RISER_FULL_MESSAGE : GROUP_FULL_MESSAGE);
    return false;
}

// A null string means the join is allowed. Nodes with an index below leafCount are leaves and
// cannot become a parent.
QString Join_Refusal(const QVector<QPoint> &lineNodes, int nodeCount, int leafCount, int parent, int child)
{
    if (parent < 0 || child < 0 || parent >= nodeCount || child >= nodeCount || parent == child
        || parent < leafCount)
        return QString::fromLatin1(JOIN_BAD_NODE_MESSAGE);
    // Maps each child to its parent. The same pass refuses a child that already has one, which
    // keeps the structure a tree.
    QHash<int, int> parentOf;
    for (const QPoint &l : lineNodes) {
        if (l.y() == child)
            return QString::fromLatin1(JOIN_SECOND_PARENT_MESSAGE);
        parentOf.insert(l.y(), l.x());
    }
    // Walk down from the new parent toward its root; meeting the child means a loop.
    int node = parent;
    // A path without a loop has no more steps than there are lines, so this bound ends the walk
    // even on damaged data. With lines (6,5) and (7,6), hanging 7 below 5 walks 5, 6, 7, meets the
    // child and is refused.
    for (int steps = 0; steps <= lineNodes.size(); ++steps) {
        const auto it = parentOf.constFind(node);
        // A node without a parent is the root: the child was not met on the way, so the join
        // closes no loop.
        if (it == parentOf.constEnd())
            return QString();
        node = it.value();
        if (node == child)
            return QString::fromLatin1(JOIN_LOOP_MESSAGE);
    }
    // The lines below the parent already run in a loop.
    return QString::fromLatin1(JOIN_LOOP_MESSAGE);
}
