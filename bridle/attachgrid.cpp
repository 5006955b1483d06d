/*
 * Places the bridle's attachment points: Layout_Attach_Grid walks rows and ribs, computes the
 * editor position from the layout and asks Attach_Point_3D for the matching canopy point of each
 * side.
 */
#include "bridle/attachgrid.h"
#include "geometry/core/numeric.h"

#include <QtGlobal>

#include <cmath>

QVector3D Attach_Point_3D(const DesignData *d, int rib, int row, int side)
{
    if (rib < 0 || rib >= MAX_RIBS || row < 0 || row >= GRID_LAID_OUT_ROWS)
        return QVector3D();
    // Grid row r reads station row r + 2, so row 0 uses entry 2 and row 7 entry 9. The clamp keeps
    // a bad station inside the profile.
    const int station = qBound(0, int(d->rowStations[row + 2][rib]), STATIONS - 1);
    const QVector3D p = d->ribProfiles[rib][station];
    return side == 0 ? p : Flip_Y_3D(p);
}

void Layout_Attach_Grid(const DesignData *d, AttachGrid &grid, const GridLayout &layout)
{
    const int first = qBound(0, int(d->firstRib), MAX_RIBS - 1);
    const int last = qBound(0, int(d->lastRib), MAX_RIBS - 1);
    // With a single rib the step is 0, which avoids a division by zero and puts that rib on the
    // centre line.
    const double step = last > first ? GRID_HALF_WIDTH / (last - first) : 0.0;
    for (int r = 0; r < GRID_LAID_OUT_ROWS; ++r) {
        const int y = int(layout.top + r * layout.pitch);
        for (int j = first; j <= last; ++j) {
            double m = (j - first) * step;
            if (layout.truncateStep)
                m = std::trunc(m);
            AttachPoint &right = grid[j][r][0];
            right.gridPos = QPoint(int(GRID_CENTRE_X + m), y);
            right.pos3D = Attach_Point_3D(d, j, r, 0);
            if (j == 0)
                continue;
            AttachPoint &left = grid[j][r][1];
            left.gridPos = QPoint(int(GRID_CENTRE_X - m), y);
            left.pos3D = Attach_Point_3D(d, j, r, 1);
        }
    }
}
