#pragma once
// The strap patterns, "straps.dxf": every strap flattened into the plane with its
// net and cut outlines, the marks at the middle of both edges and three labels,
// placed on a grid of rib columns and row lines of the pattern area.

#include "patterns/straps.h"

#include <QFont>
#include <QPolygonF>
#include <QSize>
#include <QString>

class DesignData;
class DxfDrawing;
struct AppState;
struct PatternWork;
struct PlacedNet;
template <typename T> class QList;

// The strap being flattened and its flat polylines.
struct StrapWork {
    StrapPiece strap;       // the strap's 3D ends: P = end0, Q = end1
    QPolygonF outline;      // L0, L1, L2, R2, R1, R0, L0
    QPolygonF sideA;        // L0, L1, L2: the edge on the first rib
    QPolygonF sideB;        // R2, R1, R0: the edge on the second rib
    QPolygonF marks;        // L1, R1
};

// Flattens work.strap into the four polylines by triangulation from the edge
// P0 Q0 laid on the x axis. Always true.
bool Flatten_Strap(StrapWork &work);

// Writes the family (or fills the preview path in preview mode). `area` is the
// pattern area's size in pixels, `widgetFont` its font. False, with the message,
// when the file could not be written. `work`, when given, keeps the last strap;
// `placed`, when given, receives every strap written in DXF mode as placed. The
// drawing is built in `drawing` when given, else in one of its own.
bool Export_Straps_Dxf(DesignData *d, AppState *state, const QSize &area, const QFont &widgetFont,
                       QString *message = nullptr, StrapWork *work = nullptr, QList<PlacedNet> *placed = nullptr,
                       DxfDrawing *drawing = nullptr);
// The same for the pattern area's work: its design, size and font; the last
// strap stays in its strap members.
bool Export_Straps_Dxf(PatternWork &w, QString *message = nullptr);
