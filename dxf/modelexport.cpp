#include "dxf/modelexport.h"

#include "bridle/bridledata.h"
#include "dxf/dxfwriter.h"
#include "dxf/familydrawing.h"
#include "dxf/patternwork.h"
#include "geometry/core/numeric.h"
#include "geometry/ribs3d.h"
#include "record/appstate.h"
#include "record/designdata.h"

#include <algorithm>
#include <memory>

namespace {

void Line_Both_Halves(DxfDrawing &dr, const DesignData *d, const QVector3D &a, const QVector3D &b,
                      const QString &layer, int colour)
{
    dr.Line_3D(d, a, b, layer, colour);
    dr.Line_3D(d, Flip_Y_3D(a), Flip_Y_3D(b), layer, colour);
}

void Write_Cell_Mesh(DxfDrawing &dr, const DesignData *d, int cell, int firstSection, const QString &layer)
{
    for (int c = firstSection; c < 8; ++c) {
        for (int s = 0; s <= 980; s += 10) {
            const QVector3D A = d->inflatedShape[c][cell][s];
            const QVector3D B = d->inflatedShape[c][cell][s + 10];
            const QVector3D C = d->inflatedShape[c + 1][cell][s];
            const QVector3D D = d->inflatedShape[c + 1][cell][s + 10];
            dr.Line_3D(d, A, B, layer, 5);
            dr.Line_3D(d, B, C, layer, 5);
            dr.Line_3D(d, C, D, layer, 5);
            dr.Line_3D(d, D, A, layer, 5);
            const QVector3D a = Flip_Y_3D(A), b = Flip_Y_3D(B), cc = Flip_Y_3D(C), dd = Flip_Y_3D(D);
            dr.Line_3D(d, a, b, layer, 5);
            dr.Line_3D(d, b, cc, layer, 5);
            dr.Line_3D(d, cc, dd, layer, 5);
            dr.Line_3D(d, dd, a, layer, 5);
        }
    }
}

}  // namespace

// The model is written in the design's own 3D frame, as the 3D view and the
// bridle hold it: x along the chord from the leading edge, y along the span, z
// growing downward as in the front view (the base line's y), so the canopy lies
// near z = 0 and the risers at the hang height below it, at positive z. A viewer
// whose z points up shows it upside down; turning it is the viewer's part.
bool Export_3D_Dxf(DesignData *d, AppState *state, QString *message, BridleData *bridleCopy, DxfDrawing *drawing)
{
    DxfDrawing own;
    DxfDrawing &dr = drawing ? *drawing : own;
    dr.Begin();
    Build_3D_Ribs(d);

    // Canopy mesh: the chordwise edges of every quad on both of its sections and
    // its two diagonals. With an odd cell count the centre cell straddles the
    // symmetry plane: its half from section 4 outward is written, and its mirror
    // makes the other half.
    const QString equilines = QStringLiteral("Equilines");
    const int lastCell = std::min(d->lastRib, MAX_RIBS) - 1;
    // Eight lines for each of the 99 quads of each of the 8 sections of each cell.
    const qsizetype meshLines = qsizetype(std::max(lastCell + 2 - std::max(d->firstRib, 0), 0)) * 8 * 99 * 8;
    dr.Reserve(meshLines * (DXF_LINE_3D_BYTES + equilines.size()));
    if (d->centreCell && d->firstRib > 0 && lastCell >= 0)
        Write_Cell_Mesh(dr, d, 0, 4, equilines);
    for (int j = std::max(d->firstRib, 0); j <= lastCell; ++j)
        Write_Cell_Mesh(dr, d, j, 0, equilines);

    std::unique_ptr<BridleData> local;
    BridleData *copy = bridleCopy;
    if (!copy) {
        local = std::make_unique<BridleData>();
        copy = local.get();
    }
    const QString bridle = QStringLiteral("Bridle");
    for (int g = 1; g <= 5; ++g) {
        Load_Bridle_Copy(d, *copy, g);
        for (const LineProp &line : copy->lineGroups[g].LineProp_List)
            Line_Both_Halves(dr, d, line.parent3D, line.child3D, bridle, 6);
    }

    // A riser line hanging from one of the groups in use is not written; the node
    // pairs and the lines of a group read from a file may differ in number.
    const LineGroup &risers = copy->riserGroup;
    const qsizetype n = std::min<qsizetype>(risers.LineProp_List.size(), risers.LineNode_List.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (d->activeLineGroups > risers.LineNode_List[i].y())
            continue;
        Line_Both_Halves(dr, d, risers.LineProp_List[i].parent3D, risers.LineProp_List[i].child3D,
                         QStringLiteral("Risers"), 7);
    }
    return Finish_Family_Drawing(dr, state, QStringLiteral("Kv5_3D.dxf"), message);
}

bool Export_3D_Dxf(PatternWork &w, QString *message)
{
    if (!Pattern_Work_Ready(w, message))
        return false;
    return Export_3D_Dxf(w.design, w.appState, message, w.bridleCopy.get(), &w.drawing);
}
