#pragma once
// The planform as a DXF drawing: one line per rib with its number, the leading
// and trailing edges, the line rows (through each rib's own stations and through
// the default stations) with their names, and the design's figures. Every point
// is turned with Flip_Screen_Y so that the leading edge lies above the trailing
// edge in the drawing.

#include <QFont>
#include <QPointF>
#include <QString>

class DesignData;
class DxfDrawing;
struct AppState;

// The drawing's file name in the design's output folder.
inline const QString FLAT_SHAPE_DXF = QStringLiteral("flatwingshape.dxf");

// Adds every entity of the planform to `drawing`. `size` is the label
// height (figure texts are twice as high) and the spacing of the figure lines.
void Export_Flat_Shape_DXF(DxfDrawing &drawing, DesignData *d, const QFont &font, int size);

// The eight figure texts, the first at `origin`, each following one `size` lower.
void Export_Flat_Shape_Header(DxfDrawing &drawing, DesignData *d, const QPointF &origin, const QFont &font, int size);

// Recomputes the design and writes the whole drawing into the output folder of the
// state, in DXF mode for the run only. False, with a reason, when the file was not
// written or would miss entities (a degenerate design).
bool Write_Flat_Shape_File(DesignData *d, AppState *state, const QFont &font, QString *reason = nullptr);
