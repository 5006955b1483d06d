#pragma once
// The front and rear mini-rib families of the pattern files: one flat piece per
// cell that carries a mini rib, with its net and cut outlines, marks, quad
// cross-port holes and label, written as "frontmini.dxf" and "rearmini.dxf" (or
// previewed). The panel export shares the piece builders.

#include <QList>
#include <QPolygonF>
#include <QString>

struct PatternWork;

// Write the two families. False with a message when the design has no rib
// airfoils (no drawing is begun, an earlier file stays as it was) or the drawing
// could not be written. A flagged rear cell whose piece comes out empty is
// skipped with a warning.
bool Export_Front_Mini_Ribs_Dxf(PatternWork &w, QString *message = nullptr);
bool Export_Rear_Mini_Ribs_Dxf(PatternWork &w, QString *message = nullptr);

// Build the cell's front or rear mini-rib piece and its marks into the work; for a
// design without rib airfoils nothing happens.
void Prepare_Front_Mini_Rib(PatternWork &w, int cell);
void Prepare_Rear_Mini_Rib(PatternWork &w, int cell);

// The quad cross-port holes of the current piece, moved by (x, y), on the layer;
// holes that do not lie wholly inside the piece are left out.
// The quad holes of the current front (rear) piece that lie wholly inside it, as
// they are drawn with the piece at (x, y).
QList<QPolygonF> Front_Mini_Rib_Holes(PatternWork &w, int x, int y);
QList<QPolygonF> Rear_Mini_Rib_Holes(PatternWork &w, int x, int y);
void Export_Front_Mini_Rib_Holes(PatternWork &w, int x, int y, const QString &layer);
void Export_Rear_Mini_Rib_Holes(PatternWork &w, int x, int y, const QString &layer);

// x of b's leading-edge point minus x of a's; 0 when either is empty.
double LE_Offset_X(const QPolygonF &a, const QPolygonF &b);
// x of a's first point minus x of b's; 0 when either is empty.
double First_Point_Offset_X(const QPolygonF &a, const QPolygonF &b);
