#pragma once
// The attachment grid: where the canopy attachment points of the bridle stand
// in the line-group editor's frame and on the bridle tables page, and where
// they are on the canopy in 3D. One layout for every window that shows the grid.

#include "bridle/bridlecascade.h"

#include <QVector3D>

// Rows laid out: A..G (0..6) and the brake row (7). Row 8 is never laid out.
constexpr int GRID_LAID_OUT_ROWS = 8;
// The grid spans GRID_HALF_WIDTH editor units to either side of GRID_CENTRE_X.
constexpr double GRID_CENTRE_X = 512;
constexpr double GRID_HALF_WIDTH = 614.4;

struct GridLayout {
    double top;          // y of row 0 before truncation
    double pitch;        // distance of the rows
    bool truncateStep;   // the column offset of a rib is truncated before it is added to the centre
};

// The line-group editor: rows at 93.87 + 17.07 r, column offsets added as they are.
constexpr GridLayout EDITOR_GRID_LAYOUT{93.86666666666667, 17.066666666666663, false};
// The bridle tables page: rows at 93.8 + 17 r, column offsets truncated first
// (so the left half stands one unit further right where the offset has a fraction).
constexpr GridLayout TABLE_GRID_LAYOUT{93.8, 17.0, true};

// The 3D point (model units) of the attachment point at rib, grid row 0..7 and
// side: the rib profile's point at the station of the row (row 7: the spare
// row, the trailing edge); side 1 mirrored. A rib or row out of range gives (0, 0, 0).
QVector3D Attach_Point_3D(const DesignData *d, int rib, int row, int side);

// Lays out rows 0..7 of `grid` over the ribs firstRib..lastRib: editor
// positions (`gridPos`) and 3D points (`pos3D`). Side 0 stands right of the
// centre (x = 512 + m), side 1 left of it (x = 512 - m) with the mirrored 3D
// point; rib 0 has side 0 only. m = (rib - firstRib) x 614.4 / (lastRib - firstRib).
// The `active` flags, row 8 and the ribs outside the range are left as they are.
void Layout_Attach_Grid(const DesignData *d, AttachGrid &grid, const GridLayout &layout = EDITOR_GRID_LAYOUT);
