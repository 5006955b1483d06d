#pragma once
// The working copy of the design's curve list that the design views and the
// panel export build from: end points snapped onto ribs, curves rebuilt.

#include <QList>

class DesignData;
struct DesignCurve;

// The destination becomes a copy of the design's curves in which every curve of
// three or more user points has its first and last point moved onto the nearest
// rib and is rebuilt from its points. The design's own list is never changed.
void Copy_Design_Curves(const DesignData *d, QList<DesignCurve> &destination);
