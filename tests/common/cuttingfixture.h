#pragma once
// The two designs the cutting files are judged on: the shipped template with
// every structure switched on (mini ribs, straps, cross-ports, diagonal ribs), at
// its own 34 cells and at 120 cells laid out as General data lays out a new cell
// count. For the cutting-file tests and the export benchmark.

#include "geometry/designgrid.h"
#include "shell/record/designdata.h"
#include "shell/record/designfile.h"
#include "shell/record/ribairfoils.h"
#include "shell/recompute/recompute.h"

#include <QString>

namespace fixture {

// The shipped template from `path`, its rib airfoils resampled; null when it
// cannot be read (the reason in `why`).
inline DesignPtr Template_From(const QString &path, QString *why)
{
    DesignPtr d = DesignData::Create();
    if (Read_Design_File(path, d.get(), why) != DesignReadStatus::Loaded)
        return nullptr;
    Resample_Rib_Airfoils(d.get(), [](const QString &, const QString &) {});
    return d;
}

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

// The template switched to `cells` cells as General data does it.
inline void Set_Cells(DesignData *d, int cells)
{
    d->cellCount = cells;
    Apply_Cell_Count(d);
}

}  // namespace fixture
