#pragma once
// The bridle records' own operations: group slots, node numbering, the tree
// queries the editors and the cascade share, the store and rebuild of a line
// group between its working lists and its fixed arrays, and the checks that
// keep a group a tree within the limits of the design file.

#include "record/designdata.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QVector>

// Entries of every list of a line group that the design file keeps.
constexpr int GROUP_ENTRY_LIMIT = LINE_ENTRIES;   // 1170
// The design file keeps the riser's first 600 entries only.
constexpr int RISER_ENTRY_LIMIT = 600;

// The slot of a line group: 2..5 (L1..L4) -> 1..4, 7 (brakes) -> 5, else -1.
int Group_Slot(int group);

void Make_Graphix_Item(GraphixItem &item, int rib, int row, int side, int childNode, quint8 active);

// The last id plus one, 0 for an empty list.
int Next_Node_Id(const QList<qint32> &ids);

// Canopy attachment nodes at the start of a line group: 8 x (cellCount + 1).
int Attachment_Node_Count(const DesignData *d);

// The root of a line tree: the parent node of the first line whose parent is
// no line's child, and that line. (-1, -1) when there is none.
struct RootLine {
    int node = -1;
    int line = -1;
};
RootLine Root_Line(const QVector<QPoint> &lineNodes);

// Lines whose parent node sits at p (matched by position), in line order.
struct ChildLine {
    int child = -1;
    int line = -1;
};
QList<ChildLine> Child_Lines_Of_Point(const QPoint &p, const QVector<QPoint> &lineNodes,
                                      const QVector<QPoint> &points);
// The editor positions of the children of those lines, in line order.
QList<QPoint> Child_Points_Of_Point(const QPoint &p, const QVector<QPoint> &points,
                                    const QVector<QPoint> &lineNodes);

// Index of the node nearest to p (ties: the first); -1 for an empty list or
// when no node is nearer than 10000.
int Nearest_Node(const QPoint &p, const QVector<QPoint> &points);

// Index of the first node at p, -1 when none.
int First_Node_At(const QPoint &p, const QVector<QPoint> &points);

// Lists to fixed arrays. A list longer than `limit` is not stored: the counts
// and arrays keep what they held, false is returned and `message` says why.
bool Store_Line_Group(LineGroup &g, int limit = GROUP_ENTRY_LIMIT, QString *message = nullptr);
// Fixed arrays to lists; a count outside 0..1170 reads as 0 (that list comes back empty).
void Rebuild_Line_Group(LineGroup &g);
// Empty lists and zero counts (the arrays keep their old entries, as after any store).
void Clear_Line_Group(LineGroup &g);
// Lists, counts and the stored arrays all emptied: nothing of the group reaches the file.
void Empty_Line_Group(LineGroup &g);

// Copies the design's whole bridle into `copy` and rebuilds the working lists of
// the riser group and of line group slot `slot` from their fixed arrays (a
// stored count outside 0..1170 gives an empty list); a slot outside 0..5
// rebuilds no line group. Every window that shows the bridle copies it this way.
void Load_Bridle_Copy(const DesignData *d, BridleData &copy, int slot);

// Whether the group can take `newNodes` more nodes and `newLines` more lines
// within `limit`; otherwise `message` gets the text to show and nothing is to be added.
bool Group_Has_Room(const LineGroup &g, int limit, int newNodes, int newLines, QString *message = nullptr);

// Whether the line parent -> child may join the group and keep it a tree: both
// nodes exist, they differ, the parent is not a leaf (below `leafCount`), the
// child hangs from no line yet, and the child is not one of the nodes the
// parent hangs from (which would close a loop).
// An empty text means the join is fine, otherwise the reason to show.
QString Join_Refusal(const QVector<QPoint> &lineNodes, int nodeCount, int leafCount, int parent, int child);

// Texts shown when an edit is refused.
extern const char *const GROUP_FULL_MESSAGE;
extern const char *const RISER_FULL_MESSAGE;
extern const char *const JOIN_LOOP_MESSAGE;
extern const char *const JOIN_SECOND_PARENT_MESSAGE;
extern const char *const JOIN_BAD_NODE_MESSAGE;
