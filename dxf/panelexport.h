#pragma once
// The panel patterns, "longpatt.dxf": every piece of every cell (upper surface
// "Up", cell opening "VN", lower surface "Lw") with its cut outline, marks and
// name, the lines where the mini ribs meet it and the cell's middle line.

#include "geometry/outlinepoint.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QSize>
#include <QString>

class DesignData;
struct AppState;
struct PatternWork;

// Recomputes the design, empties its warnings and writes every cell's pieces (or
// fills the preview path). False, with the message, when the file could not be
// written.
bool Export_Panels_Dxf(PatternWork &w, QString *message = nullptr);
// The same on a work of its own for the design, laid out for an area of that size.
bool Export_Panels_Dxf(DesignData *d, AppState *state, const QSize &area, const QFont &widgetFont,
                       QString *message = nullptr);
// The pieces of one cell into the work's open drawing.
void Export_Cell_Panels(PatternWork &w, int cell, const QList<PanelPiece> &pieces, const QFont &font);
// The names the pieces of one cell get, in list order: "Up.c.k", "VN.c", "Lw.c.k",
// k counting the pieces of that kind; a second opening piece is "VN.c.1", and a
// piece of another kind is called "Panel.c.i" (i the index in the list). No two
// pieces of a cell share a name.
QStringList Cell_Piece_Names(int cell, const QList<PanelPiece> &pieces);
// The centre cell's piece made symmetric about the centre line of the layout.
QPolygonF Mirror_Centre_Piece(const DesignData *d, const QPolygonF &p);
// The mini-rib lines of one piece; the rear one reads only the rear stations that
// the cell's own rear build refreshed (`freshRear` of them).
void Export_Front_Mini_Rib_Line(PatternWork &w, int cell, const QPointF &offset, const QString &layer,
                                const QPolygonF &line, const QPolygonF &clip);
void Export_Rear_Mini_Rib_Line(PatternWork &w, int cell, const QPointF &offset, const QString &layer,
                               const QPolygonF &line, const QPolygonF &clip, int freshRear);
