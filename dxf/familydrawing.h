#pragma once
// Shared end of a part-family drawing: writes it in DXF mode and turns the
// writer's answer into the exporter's result and message.

#include <QFont>
#include <QString>

class DxfDrawing;
struct AppState;

// Writes the drawing as the file. In preview mode nothing is written and the
// result is true. In DXF mode false with a message when the file could not be
// written, or when entities were left out because a coordinate was not a finite
// number.
bool Finish_Family_Drawing(DxfDrawing &drawing, const AppState *state, const QString &fileName, QString *message);

// The label font of the part families: the widget's font, family "Times", 5 pixels.
QFont Family_Label_Font(const QFont &widgetFont);
