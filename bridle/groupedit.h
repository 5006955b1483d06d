#pragma once
// Edits of one line group as the line-group editor makes them, without
// widgets: the group reset to its attachment nodes, attachment ends brought
// back onto the grid, new lines checked against the tree rules and the size of
// the file's arrays, removals, the free-node length drag and the row shift of
// a pasted group. The template generator builds its bridle through them too.

#include "bridle/attachgrid.h"
#include "bridle/bridlecascade.h"
#include "bridle/bridledata.h"

#include <QPoint>
#include <QString>
#include <QVector3D>

// Pick tolerance of the editor (pixels, compared as tolerance / scale).
constexpr double PICK_TOLERANCE = 7;
// A new line: a tenth of the hang height long, 0.5 mm thick.
constexpr double NEW_LINE_LENGTH = 0.1;
constexpr double NEW_LINE_DIAMETER = 0.0005;
// Lengths a free-node drag can give, as fractions of the hang height; the
// drag changes a length by the hang height per this many pixels.
constexpr double MIN_DRAG_LENGTH = 0.005;
constexpr double MAX_DRAG_LENGTH = 1.0;
constexpr double DRAG_PIXELS_PER_HANG_HEIGHT = 768;

extern const char *const PASTE_ROW_MESSAGE;

// The group emptied and filled with one node per laid-out grid point (rows
// 0..7, ribs firstRib..lastRib, side 0 then 1, rib 0 side 0 only), ids 0 upward.
void Reset_Group_To_Attachments(const DesignData *d, LineGroup &g, const AttachGrid &grid);

// Attachment ends moved onto their grid points again (after the grid moved).
// Lines whose `GraphixItem` cell lies outside the grid are left where they are.
// Returns false when the line lists differ in length: the group was reset instead.
bool Resync_Attachment_Ends(const DesignData *d, LineGroup &g, const AttachGrid &grid);

// The first grid cell (ribs firstRib..lastRib, rows 0..8, sides 0, 1) whose
// grid point lies closer than `tolerance` to p; false when none.
bool Find_Grid_Cell(const DesignData *d, const AttachGrid &grid, const QPoint &p, double tolerance,
                    int &rib, int &row, int &side);

// The first node of `nodes` entries of the group (all when -1) closer than `tolerance` to p, -1 when none.
int Node_Near(const LineGroup &g, const QPoint &p, double tolerance, int nodes = -1);

// Index of the line whose child is `node`, -1 when none.
int Line_Of_Child(const LineGroup &g, int node);

// A new line from `parent` (an existing free node, or -1 for a new free node
// at `freeAt`) up to `child`. The child is an attachment node (its grid cell
// is looked up; `child3D` is the grid point) or a free node (`child3D` as
// given). The join is checked with Join_Refusal and Group_Has_Room: when it
// is refused nothing changes and the text says why. Returns the empty text
// on success; `lineIndex` gets the new line's index.
QString Add_Group_Line(const DesignData *d, LineGroup &g, const AttachGrid &grid, int parent,
                       const QPoint &freeAt, int child, int *lineIndex = nullptr);

// Removing lines: every line whose parent is `node`, every line whose child is
// `node`, the first line whose child is `node`. Nodes stay. Return the number removed.
int Remove_Lines_Of_Parent(LineGroup &g, int node);
int Remove_Lines_Of_Child(LineGroup &g, int node);
int Remove_First_Line_Of_Child(LineGroup &g, int node);

// The stored length (a fraction of the hang height) of a line `metres` long,
// at least 1 mm; 0 when the design has no hang height.
double Length_From_Metres(const DesignData *d, double metres);

// The first line's length after a free-node drag by dy pixels (downward positive).
double Dragged_Length(double length, int dy);

// Moves the attachment rows of a copied group's lines for a paste from slot
// `copySlot` into `pasteSlot` (the brakes slot 5 takes row 5). When a row
// would leave 0..7 nothing is changed, false is returned and `message` says which.
bool Shift_Pasted_Rows(QList<GraphixItem> &items, int copySlot, int pasteSlot, QString *message = nullptr);

// What a new cell layout leaves of the line groups: every group slot 1..5
// starts again from the attachment nodes of the layout, without a line, the
// unused slot 0 is emptied altogether, the design's attachment grid is laid out
// for the layout, and the rope totals follow. The riser group stays. The same
// as clearing each group in the line-group editor.
void Erase_Line_Groups(DesignData *d);

// Lists of slot `slot` of the design stored from `g` (counts and arrays), the
// design's grid taken from `grid`. False (nothing stored) for a slot outside
// 0..5 or a group over the file's limit (`message` says why).
bool Store_Group_Slot(DesignData *d, int slot, LineGroup &g, const AttachGrid &grid, QString *message = nullptr);
