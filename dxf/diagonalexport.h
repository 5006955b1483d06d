#pragma once
// The diagonal-rib patterns, "diagon.dxf": every diagonal rib of the design with
// its outline, holes, marks and a label turned along the piece, side by side.

#include <QFont>
#include <QPointF>
#include <QPolygonF>
#include <QSize>
#include <QString>

class DesignData;
class DxfDrawing;
struct AppState;
struct PatternWork;
struct PlacedNet;
template <typename T> class QList;

// Where the label of a piece goes: the middle of its first and last point, 2
// units lower in y, turned along the direction last -> first (whole degrees,
// truncated toward zero). False for an empty outline.
bool Diagonal_Label_Placement(const QPolygonF &outline, QPointF &point, int &rotation);

// Rebuilds the design's diagonal ribs and writes the family (or fills the preview
// path). False, with the message, when the design has no rib airfoils (nothing
// is written) or the file could not be written. `placed`, when given, receives
// every piece written in DXF mode as placed. The drawing is built in `drawing`
// when given, else in one of its own.
bool Export_Diagonals_Dxf(DesignData *d, AppState *state, const QSize &area, const QFont &widgetFont,
                          QString *message = nullptr, QList<PlacedNet> *placed = nullptr,
                          DxfDrawing *drawing = nullptr);
// The same for the pattern area's work: its design, size and font.
bool Export_Diagonals_Dxf(PatternWork &w, QString *message = nullptr);
