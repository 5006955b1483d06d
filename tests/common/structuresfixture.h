#pragma once
// A design with every structure switched on, for tests of the parts those
// structures add (mini ribs, straps, cross-ports, diagonal ribs).

#include "geometry/designgrid.h"
#include "record/designdata.h"
#include "recompute/recompute.h"

namespace fixture {

// Every structure on: both mini ribs in every cell, straps on rows A to D of every
// cell, cross-port holes in the ribs and mini ribs, and diagonal ribs from every
// odd rib's bottom to the next rib's top (up to 14 of them).
inline void Everything_On(DesignData *d)
{
    Recalculate_Design(d);
    for (int k = 0; k < 66; ++k)
        d->frontMiniRibFlags[k] = d->rearMiniRibFlags[k] = true;
    d->rearMiniRibPercent = 30;
    d->frontMiniRibBefore = 12;
    d->frontMiniRibAfter = 12;
    for (int row = 2; row <= 5; ++row)
        for (int rib = 0; rib < d->lastRib; ++rib)
            d->strapFlags[row][rib] = true;
    for (int g = 0; g < 4; ++g) {
        for (CrossPortTriangle &t : d->crossPortGroups[g].triangles) {
            t.divisions = 1;
            t.offsetMm = 3;
            t.rounding = 3;
        }
        for (CrossPortQuad &q : d->crossPortGroups[g].quads) {
            q.divisions = 1;
            q.offsetMm = 3;
            q.rounding = 3;
        }
    }
    Compute_Diagonal_Bottom_Widths(d);
    for (int k = 0; k < 8; ++k)
        d->diagonalTabStations[1][k] = d->stationPairs[1][d->diagonalTabRangesA[k][1]].upper;
    d->diagonalTabWidth = 10;
    for (int rib = 1, n = 0; rib + 1 <= d->lastRib - 2 && n < 14; rib += 2, ++n)
        for (int r : {rib, rib + 1}) {
            d->diagonalPlan1[r].rib = r;
            d->diagonalPlan1[r].height = r % 2 ? 0 : 100;
            d->diagonalPlan1[r].connect = true;
        }
    Recalculate_Design(d);
}

} // namespace fixture
