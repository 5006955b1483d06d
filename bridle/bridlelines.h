#pragma once
// The 3D lines of a line group as every view of the bridle draws them: the
// line group editor's lines taken to 3D, the bridle manager's 3D window and the
// main 3D view all place their lines from here, so they agree line for line.

#include "record/designdata.h"

#include <QVector>
#include <QVector3D>

struct BridleSegment {
    QVector3D parent;   // model units
    QVector3D child;
};

// Line k of the group's working lists (`LineProp_List`), in order: from its
// parent end to its child end. In the brakes slot (5) only the lines that have
// a drawn item (`graphixList`) are drawn, and a line whose item names a rib
// (0..65) is drawn longer at its child end, along the line, by that
// rib's brake relaxation in metres: `relaxation` (66 entries) when given, else
// the design's `brakeRelaxation` (the caller keeps it current with
// Compute_Brake_Relaxation). A line of zero length stays as it is.
QVector<BridleSegment> Group_Line_Segments(const DesignData *d, const LineGroup &g, int slot,
                                           const double *relaxation = nullptr);
