#include "dxf/marks.h"
#include "dxf/strapexport.h"

#include "dxf/dxfwriter.h"
#include "dxf/familydrawing.h"
#include "dxf/patternwork.h"
#include "dxf/piecelayout.h"
#include "geometry/geom2d.h"
#include "geometry/core/numeric.h"
#include "patterns/allowances.h"
#include "patterns/outlineutils.h"
#include "record/appstate.h"
#include "record/designdata.h"
#include "record/recordhelpers.h"

#include <algorithm>
#include <cmath>

bool Flatten_Strap(StrapWork &w)
{
    w.outline.clear();
    w.sideA.clear();
    w.sideB.clear();
    w.marks.clear();
    const QVector3D *P = w.strap.end0;
    const QVector3D *Q = w.strap.end1;
    QPointF L[3], R[3];
    L[0] = QPointF(0, 0);
    R[0] = QPointF(Point_Distance_3D(Q[0], P[0]), 0);
    for (int k = 0; k < 2; ++k) {
        const double b = Point_Distance_3D(Q[k], P[k]);
        // Both new points are placed from the same pair Lk, Rk.
        L[k + 1] = Triangulate_Point(L[k], R[k], b, Point_Distance_3D(Q[k], P[k + 1]),
                                     Point_Distance_3D(P[k], P[k + 1]));
        R[k + 1] = Triangulate_Point(L[k], R[k], b, Point_Distance_3D(Q[k], Q[k + 1]),
                                     Point_Distance_3D(P[k], Q[k + 1]));
    }
    w.outline << L[0] << L[1] << L[2] << R[2] << R[1] << R[0] << L[0];
    w.sideA << L[0] << L[1] << L[2];
    w.sideB << R[2] << R[1] << R[0];
    w.marks << L[1] << R[1];
    return true;
}

bool Export_Straps_Dxf(DesignData *d, AppState *state, const QSize &area, const QFont &widgetFont,
                       QString *message, StrapWork *work, QList<PlacedNet> *placed, DxfDrawing *drawing)
{
    const QFont font = Family_Label_Font(widgetFont);
    DxfDrawing own;
    DxfDrawing &dr = drawing ? *drawing : own;
    dr.Begin();
    const double allowance = From_Metres(d, d->sideSeamAllowance * 0.001);
    const int cx = int(area.width() / 15.0);
    const int cy = int(area.height() / 25.0);

    StrapWork local;
    StrapWork &w = work ? *work : local;
    // A strap that would run into one placed before it moves on along its row.
    PieceLayout layout;
    LabelLayout labels(d->dxfScale);
    const double gap = From_Metres(d, 0.002);
    const int height = Dxf_Text_Height(d, font);
    const QList<StrapPiece> straps = Build_Straps(d);
    QStringList broken;
    for (const StrapPiece &strap : straps) {
        w.strap = strap;
        Flatten_Strap(w);
        const QString label = QStringLiteral("Strap.%1.%2").arg(strap.rib0).arg(Row_Name(strap.row));
        QPointF offset(strap.rib0 * cx, (strap.row - 1) * cy);
        QPolygonF cut = Strap_Cut_Outline(allowance, w.sideA.translated(offset), w.sideB.translated(offset));
        if (cut.size() < 3) {
            // Never cut from an outline that does not go round the strap.
            broken << QStringLiteral("%1 (cell %2)").arg(label).arg(strap.rib0);
            continue;
        }
        cut << cut.first();   // cut round
        const double t = layout.Shift({cut}, QPointF(1, 0), gap);
        offset += QPointF(t, 0);
        cut.translate(t, 0);
        layout.Add(cut);
        const QPolygonF outline = w.outline.translated(offset);
        dr.Polyline(d, outline, label, 3);
        Dxf_Marks(dr, d, w.marks.translated(offset), 12, label);
        dr.Polyline(d, cut, label, 1);
        if (placed && state->dxfMode) {
            // Sewn to the ribs at its two ends, its long edges free.
            const QPolygonF net = outline.mid(0, 6);
            placed->append(PlacedNet{label, net, {allowance, allowance, 0, allowance, allowance, 0}, {}});
        }
        const QPointF m = Polyline_Mean_Point(outline);
        const double width = X_Extent(w.outline);
        // Every text inside the strap itself: its allowance goes into the seams.
        const QPolygonF &piece = outline;
        // Each text looked for first where its middle is at its point, so the
        // name takes the middle of the strap and the two others its sides; all
        // three at the largest height at which they all fit, so the name does
        // not take the room of the others.
        const struct {
            QString text;
            QPointF at;
        } texts[3] = {{label, m},
                      {QStringLiteral("to center"), QPointF(m.x() - 0.25 * width, m.y())},
                      {QStringLiteral("to nose"), QPointF(m.x(), m.y() - 0.05 * width)}};
        PlacedLabel placed[3];
        bool together = false;
        const int least = std::min(MIN_LABEL_HEIGHT, height);
        for (int h = height; h >= least && !together; h = std::min(h - 1, int(std::floor(h * 0.85)))) {
            LabelLayout trial = labels;
            together = true;
            for (int k = 0; k < 3 && together; ++k) {
                const QPointF at = trial.Draw_Point_Centred(texts[k].at, texts[k].text, 0, h);
                placed[k] = trial.Place(texts[k].text, at, 0, h, piece, QList<QPolygonF>(), label);
                together = placed[k].fits && placed[k].height == h;
            }
            if (together)
                labels = trial;
        }
        for (int k = 0; k < 3 && !together; ++k) {
            const QPointF at = labels.Draw_Point_Centred(texts[k].at, texts[k].text, 0, height);
            placed[k] = labels.Place(texts[k].text, at, 0, height, piece, QList<QPolygonF>(), label, &layout);
        }
        for (int k = 0; k < 3; ++k)
            dr.Text_Sized(d, m, placed[k].drawPoint, label, placed[k].rotation, texts[k].text, font,
                           placed[k].height);
    }
    const QString file = QStringLiteral("straps.dxf");
    return With_Label_Note(state, Finish_Drawing_Of_Pieces(dr, state, file, broken, message), file, labels, message);
}

bool Export_Straps_Dxf(PatternWork &w, QString *message)
{
    if (!Pattern_Work_Ready(w, message))
        return false;
    StrapWork sw;
    const bool ok =
        Export_Straps_Dxf(w.design, w.appState, QSize(w.width, w.height), w.font, message, &sw, w.placedNets,
                          &w.drawing);
    w.strapWork = sw.strap;
    w.strapOutline = sw.outline;
    w.strapSideA = sw.sideA;
    w.strapSideB = sw.sideB;
    w.strapMarks = sw.marks;
    return ok;
}
