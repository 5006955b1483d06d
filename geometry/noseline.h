#pragma once
// The nose billow line: the extra chordwise cut of the panels near the leading
// edge, where the seam bulges by half the extra arc length that the billowed
// nose has over the rib between the leading edge and the cut; and the billow
// offset curves that the billow editor draws.

#include <QPolygonF>

class DesignData;

// The polygon moved along its left normals by 2.5 x a billow quantity of the rib
// at each point (the point index is the station): 'H' the arc excess (times
// yScale), 'R' the compensation, 'D' the bulge height of the compensation. The
// points' y are scaled by yScale first; the last point is not moved. An empty
// polygon gives the single point (0, 0).
QPolygonF exaggeratedOffsetCurve(const DesignData *d, int rib, char kind, double yScale, const QPolygonF &polygon);

// Writes noseLineStation and noseLineBulge from the cut marker (zone marker 3)
// and rib 1. With the nose line switched off both are 0 (no cut).
void computeNoseLine(DesignData *d);

// Whether the billowed outline runs on toward the leading edge at station n: the
// x of points n - 5 .. n - 2 all lie at least 1e-4 beyond the x of point n. An
// empty outline, or one too short to hold those points, counts as clean.
bool noseIsClean(const QPolygonF &outline, int n);
