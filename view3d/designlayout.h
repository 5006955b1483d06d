#pragma once
// Drawing of the two unrolled surface layouts on which the design curves live:
// the upper side from the trailing edge over the leading edge to the O1 line,
// the lower side from the trailing edge to the O2 line. Everything is drawn in
// layout coordinates with the painter as the caller set it up.

#include <QPolygonF>

class DesignData;
class QPainter;

// The upper line of the O1 stations and the lower line of the O2 stations.
QPolygonF Top_Origin_Line(const DesignData *d);
QPolygonF Bottom_Origin_Line(const DesignData *d);
// The design area of a side: its origin line followed by the trailing-edge line
// from the last rib back to the first.
QPolygonF Top_Layout_Area(const DesignData *d);
QPolygonF Bottom_Layout_Area(const DesignData *d);

// Draws the layout of the upper (lower) side and returns its design area.
QPolygonF Paint_Top_Layout(QPainter *painter, const DesignData *d);
QPolygonF Paint_Bottom_Layout(QPainter *painter, const DesignData *d);
