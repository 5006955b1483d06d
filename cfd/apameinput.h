#pragma once
// The solver input file "wings.inp": the panel mesh of the design with a fixed
// block of flow, reference and solver settings, in the solver's keyword layout.

#include <QString>

class DesignData;
struct AppState;
struct ApameMesh;

// Builds the mesh (smooth when modelKind is non-zero, else inflated) and writes
// "wings.inp" into the design's output folder, replacing any earlier file. Returns
// false with the reason in *message when the mesh cannot be made or the file cannot
// be written; the run must then stop.
bool Write_Apame_Input(DesignData *d, const AppState *app, int velocityOrder, int modelKind, int n,
                       const qint32 *stations, QString *message = nullptr);

// The text of the input file for a mesh: LF line ends, none after the last line.
QByteArray Apame_Input_Text(const DesignData *d, int velocityOrder, const ApameMesh &mesh);
