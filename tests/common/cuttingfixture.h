#pragma once
// The two designs the cutting files are judged on: the shipped template with
// every structure switched on (Everything_On), at its own 34 cells and at 120
// cells laid out as General data lays out a new cell count, and scaled copies.
// For the cutting-file tests and the export benchmark.

#include "structuresfixture.h"

#include "record/designdata.h"
#include "record/designfile.h"
#include "geometry/ribairfoils.h"
#include "recompute/recompute.h"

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

// The template switched to `cells` cells as General data does it.
inline void Set_Cells(DesignData *d, int cells)
{
    d->cellCount = cells;
    Apply_Cell_Count(d);
}

// The design grown by `factor` in every length, as the scaled-model dialog makes
// a scaled copy: span, hang height and diagonal tab width, then recomputed.
inline void Scale_Model(DesignData *d, double factor)
{
    d->span *= factor;
    d->hangHeight *= factor;
    d->diagonalTabWidth *= factor;
    Recalculate_Design(d);
}

}  // namespace fixture
