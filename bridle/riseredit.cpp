/*
 * Builds and extends the riser held in a LineGroup, where nodes and segments sit in parallel
 * lists. Place_Riser_Tops comes first, because it empties the group and gives the tops the lowest
 * indexes; free nodes and segments are then appended. Segments name their ends by index into
 * PointList, not by node id.
 */
#include "bridle/riseredit.h"

#include "bridle/bridlecascade.h"

#include <QtGlobal>

int Place_Riser_Tops(const DesignData *d, LineGroup &riser, AttachPoint tops[5], double frameWidth,
                     double frameHeight)
{
    Clear_Line_Group(riser);
    const int n = Active_Group_Count(d);
    const double x0 = 0.2 * frameWidth, x1 = 0.8 * frameWidth, y = 0.2 * frameHeight;
    // With two tops in a 1024 wide frame dx is 307.2, and the tops land at x 358 and 665 after
    // truncation. With no tops the loop below never uses dx.
    const double dx = (x1 - x0) / n;
    for (int k = 0; k < n; ++k) {
        tops[k].gridPos = QPoint(int(x0 + dx / 2 + k * dx), int(y));
        tops[k].pos3D = d->riserPoints3D[k];
        riser.id_PointList.append(k);
        riser.PointList.append(tops[k].gridPos);
    }
    return n;
}

int Append_Riser_Node(LineGroup &riser, const QPoint &framePoint)
{
    riser.id_PointList.append(Next_Node_Id(riser.id_PointList));
    riser.PointList.append(framePoint);
    return int(riser.PointList.size()) - 1;
}

void Append_Riser_Line(LineGroup &riser, int parent, int child, const QVector3D &child3D)
{
    LineProp line;
    line.id = int(riser.LineNode_List.size());
    // value() yields the point (0, 0) for an index outside the list instead of failing.
    line.parentPos = riser.PointList.value(parent);
    line.childPos = riser.PointList.value(child);
    line.parent3D = QVector3D(0, 0, 0);
    line.child3D = child3D;
    line.length = NEW_RISER_LENGTH;
    line.load = 0;
    line.diameter = NEW_RISER_DIAMETER;
    riser.LineNode_List.append(QPoint(parent, child));
    riser.LineProp_List.append(line);
}

void Build_Initial_Risers(LineGroup &riser, const AttachPoint tops[5], int leafCount,
                          const std::function<QPoint(const QPoint &)> &toFrame)
{
    for (int k = 0; k < qMin(leafCount, 5); ++k) {
        const QPoint below(tops[k].gridPos.x(), tops[k].gridPos.y() + 30);
        // On a riser holding just three tops, the new nodes become 3, 4 and 5, each the parent of
        // one top.
        const int node = Append_Riser_Node(riser, toFrame ? toFrame(below) : below);
        Append_Riser_Line(riser, node, k, tops[k].pos3D);
    }
}

QString Add_Riser_Line(LineGroup &riser, int leafCount, int parent, const QPoint &freeAt, int child,
                       int *parentIndex)
{
    const bool newNode = parent < 0;
    const int nodeCount = int(riser.PointList.size());
    // The index the new node would get. Nothing is appended until both checks pass, so a refusal
    // leaves the riser untouched.
    if (newNode)
        parent = nodeCount;
    QString refusal = Join_Refusal(riser.LineNode_List, nodeCount + (newNode ? 1 : 0), leafCount, parent, child);
    if (refusal.isEmpty())
        Group_Has_Room(riser, RISER_ENTRY_LIMIT, newNode ? 1 : 0, 1, &refusal);
    if (!refusal.isEmpty())
        return refusal;
    // The node has to exist before the segment, which copies its end positions from PointList.
    if (newNode)
        Append_Riser_Node(riser, freeAt);
    Append_Riser_Line(riser, parent, child, QVector3D(0, 0, 0));
    if (parentIndex)
        *parentIndex = parent;
    return QString();
}
