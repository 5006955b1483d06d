#pragma once
// The 3D model, "Kv5_3D.dxf": the inflated canopy as a mesh of 3D lines on
// "Equilines", the bridle lines on "Bridle" and the risers on "Risers", each once
// for the designed half of the wing and once mirrored (y negated) for the other.

#include <QString>

class DesignData;
class DxfDrawing;
struct AppState;
struct BridleData;
struct PatternWork;

// Rebuilds the 3D ribs and writes the model in DXF mode. False, with the message,
// when the file could not be written. `bridleCopy`, when given, keeps the last
// copy of the bridle. The drawing is built in `drawing` when given, else in one
// of its own.
bool Export_3D_Dxf(DesignData *d, AppState *state, QString *message = nullptr, BridleData *bridleCopy = nullptr,
                   DxfDrawing *drawing = nullptr);
// The same for the pattern area's work; its bridle copy keeps the last copy.
bool Export_3D_Dxf(PatternWork &w, QString *message = nullptr);
