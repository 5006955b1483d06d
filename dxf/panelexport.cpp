/*
 * Turns the panel pieces of each cell into placed, labelled outlines in one drawing.
 * Export_Panels_Dxf recomputes the design, then takes cell after cell through Export_Cell_Panels,
 * which works in two passes: the first builds and places the cut outlines, the second draws them
 * with marks, names and mini-rib lines. The layouts in the work carry what earlier cells occupy,
 * so the order of the cells decides where each column lands. Clipping is done in pattern
 * coordinates; points are flipped and offset only when they are placed or drawn.
 */
#include "dxf/marks.h"
#include "dxf/panelexport.h"

#include "airfoils/airfoilops.h"
#include "dxf/dxfwriter.h"
#include "dxf/familydrawing.h"
#include "dxf/miniribexport.h"
#include "dxf/patternwork.h"
#include "dxf/piecelayout.h"
#include "geometry/designgrid.h"
#include "geometry/geom2d.h"
#include "geometry/core/numeric.h"
#include "patterns/allowances.h"
#include "patterns/minirib.h"
#include "patterns/outlineutils.h"
#include "patterns/panelpieces.h"
#include "record/appstate.h"
#include "view3d/curvecopy/designcurvecopy.h"
#include "record/globals.h"
#include "record/designdata.h"
#include "recompute/recompute.h"
#include "record/recordhelpers.h"
#include "geometry/stations.h"

#include <algorithm>

namespace {

bool Between(int i, int a, int b)
{
    return i >= std::min(a, b) && i <= std::max(a, b);
}

const QPolygonF &Cell_Middle_Line(const DesignData *d, int cell)
{
    static const QPolygonF none;
    return cell >= 0 && cell < 66 ? d->cellPanelOutlines[cell] : none;
}

// The mini-rib pieces and stations of the design and of the work are refreshed
// for this cell; the result is the number of rear stations the rear build
// refreshed (none when it built no piece: the record then holds another cell's).
int Prepare_Mini_Ribs(PatternWork &w, int cell)
{
    // Emptied first, since a rearPiece still empty after the build is the sign that this cell got
    // none.
    w.rearPiece.clear();
    w.rearPieceMarks.clear();
    Prepare_Rear_Mini_Rib(w, cell);
    Prepare_Front_Mini_Rib(w, cell);
    return w.rearPiece.isEmpty() ? 0 : std::min<int>(int(w.rearPieceMarks.size()), 6);
}

}  // namespace

QStringList Cell_Piece_Names(int cell, const QList<PanelPiece> &pieces)
{
    // Each kind counts its own pieces, so a piece of one kind after one of another
    // (a nose strip sorted behind the opening) still gets a name of its own.
    QStringList names;
    // In cell 4 the kinds Up, VN, Up, Lw give Up.4.0, VN.4, Up.4.1 and Lw.4.0.
    int up = 0, vn = 0, lw = 0;
    for (int i = 0; i < pieces.size(); ++i) {
        const QString &kind = pieces[i].label;
        if (kind == QLatin1String("Up")) {
            names << QStringLiteral("Up.%1.%2").arg(cell).arg(up++);
        } else if (kind == QLatin1String("VN")) {
            names << (vn == 0 ? QStringLiteral("VN.%1").arg(cell) : QStringLiteral("VN.%1.%2").arg(cell).arg(vn));
            ++vn;
        } else if (kind == QLatin1String("Lw")) {
            names << QStringLiteral("Lw.%1.%2").arg(cell).arg(lw++);
        } else {
            // No layer may go without a name, nor share one.
            names << QStringLiteral("Panel.%1.%2").arg(cell).arg(i);
        }
    }
    return names;
}

// Keeps the side right of the centre line x0 and appends its mirror image in reverse order, so the
// outline runs on round the other half. With x0 = 0, the ring (3,0) (3,5) (0,5) (0,0) (3,0) gives
// f = 2 and l = 3; the kept part is (0,0) (3,0) (3,5), and the mirror adds (-3,5) (-3,0) (0,0).
QPolygonF Mirror_Centre_Piece(const DesignData *d, const QPolygonF &p)
{
    if (d->cellPanelOutlines[0].isEmpty())
        return p;
    const double x0 = d->cellPanelOutlines[0].first().x();
    int f = -1, l = -1;
    for (int i = 0; i < p.size(); ++i)
        if (p[i].x() <= x0) {
            if (f < 0)
                f = i;
            l = i;
        }
    if (f <= 0)
        return p;
    QPolygonF a;
    // The last vertex is left out because a closed ring repeats its first one there, which the
    // next loop adds.
    for (int i = l; i <= p.size() - 2; ++i)
        a << p[i];
    for (int i = 0; i < f; ++i)
        a << p[i];
    QPolygonF out = a;
    for (int i = a.size() - 1; i >= 0; --i)
        out << QPointF(2 * x0 - a[i].x(), a[i].y());
    return out;
}

void Export_Front_Mini_Rib_Line(PatternWork &w, int cell, const QPointF &offset, const QString &layer,
                                const QPolygonF &line, const QPolygonF &clip)
{
    const DesignData *d = w.design;
    if (cell < 0 || cell >= 66 || !d->frontMiniRibFlags[cell])
        return;
    const int le = d->leStation[cell];
    // Only stations the line has are read.
    const int a = std::max(le - 5 * d->frontMiniRibBefore, 0);
    // With le = 60, 4 before and 2 after, the stations run from 40 to 68, as b itself is not read.
    const int b = std::min(le + 5 * d->frontMiniRibAfter - 1, int(line.size()));
    QPolygonF polyline;
    const PolygonInsideTest inside(clip);
    for (int i = a; i < b; ++i) {
        // Line and clip are both in pattern coordinates, so the test comes before the flip and the
        // offset. A skipped point does not split the polyline: the points on either side become
        // neighbours in it.
        if (!inside.Contains(line[i]))
            continue;
        const QPointF q = Flip_Screen_Y(line[i]) + offset;
        polyline << q;
        if (Is_Marked_Station(d, i, cell))
            Dxf_Mark(w.drawing, d, q, 12, layer);
    }
    w.drawing.Polygon(d, polyline, layer, 3, false);
}

void Export_Rear_Mini_Rib_Line(PatternWork &w, int cell, const QPointF &offset, const QString &layer,
                               const QPolygonF &line, const QPolygonF &clip, int freshRear)
{
    DesignData *d = w.design;
    if (line.isEmpty())
        return;
    const int last = int(line.size()) - 1;
    // Stations the rear build of this cell did not refresh are not read; a
    // missing start of the middle line is the trailing edge.
    int st[6];
    bool fresh[6];
    for (int k = 0; k < 6; ++k) {
        fresh[k] = k < freshRear;
        // Station 0 is held to the first seven points and the others to 0 to 999; the next line
        // then holds each to the points the line has, so the index into it stays in range.
        st[k] = fresh[k] ? std::clamp(d->rearMiniRibMarkStations[k], 0, k == 0 ? 6 : 999) : 0;
        st[k] = std::min(st[k], last);
        w.rearMarkerPoints[k] = line[st[k]];
    }
    int s0 = st[0], s2 = st[2], t0 = fresh[3] ? st[3] : 999;
    const PolygonInsideTest inside(clip);
    const bool rear = cell >= 0 && cell < 66 && d->rearMiniRibFlags[cell] && freshRear > 0;
    if (rear) {
        for (int k = 0; k < 6; ++k)
            if (fresh[k] && inside.Contains(w.rearMarkerPoints[k]))
                Dxf_Mark(w.drawing, d, Flip_Screen_Y(w.rearMarkerPoints[k]) + offset, 12, layer);
        // Two runs go into one polyline: from s0 to s2 near the start of the line and from t0 to
        // station 999.
        QPolygonF polyline;
        for (int i = 0; i <= last; ++i)
            if ((Between(i, s0, s2) || Between(i, t0, 999)) && inside.Contains(line[i]))
                polyline << Flip_Screen_Y(line[i]) + offset;
        w.drawing.Polygon(d, polyline, layer, 3, false);
    } else {
        // Without a rear mini rib there is no rear run to stop short of, so the middle line may go
        // on to station 989.
        t0 = 999;
    }
    // The middle line keeps ten stations clear of both runs: s2 = 40 and t0 = 960 leave 50 to 950.
    QPolygonF middle;
    for (int i = 0; i <= last; ++i)
        if (Between(i, s2 + 10, t0 - 10) && inside.Contains(line[i]))
            middle << Flip_Screen_Y(line[i]) + offset;
    if (middle.size() > 2)
        w.drawing.Polygon(d, Resample_Airfoil(70, middle), layer + QStringLiteral(".midline"), 3, false);
}

// Placement needs every outline of the cell before anything is drawn, because the whole column
// moves by one common shift. The mini ribs are prepared once, before the loops, since each piece
// reads the same stations.
void Export_Cell_Panels(PatternWork &w, int cell, const QList<PanelPiece> &pieces, const QFont &font)
{
    DesignData *d = w.design;
    w.markSegments = 16;
    const bool centre = cell == 0 && d->centreCell;
    // One spacing, between ribs 1 and 2, sets the step for all cells: 0.5 gives 0.65, so cell 3
    // starts at 1.95, or at 3.9 with wide spacing.
    const double step = 1.3 * (d->ribPosition[2] - d->ribPosition[1]);
    const double x0 = d->dxfWideSpacing ? 2 * cell * step : cell * step;
    // Each cell's own middle line: another cell's would lie outside its pieces.
    const QPolygonF line = Cell_Middle_Line(d, cell);
    const int freshRear = Prepare_Mini_Ribs(w, cell);
    const double te = From_Metres(d, d->trailingEdgeSeamAllowance * 0.001);

    // Pieces stand apart: each one clear of the pieces of its cell placed
    // before it (moved along the cell, away from the one before), then the cell
    // column clear of the columns before it (moved on along the span).
    PieceLayout own;
    LabelLayout ownLabels(d->dxfScale);
    PieceLayout &layout = w.pieceLayout ? *w.pieceLayout : own;
    LabelLayout &labels = w.labelLayout ? *w.labelLayout : ownLabels;
    const double gap = From_Metres(d, 0.002);

    struct Item {
        PieceCutOutline cut;
        QPolygonF N, K;
        QPointF mean;
        QPointF offset;
        bool broken = false;
    };
    const QStringList names = Cell_Piece_Names(cell, pieces);
    QVector<Item> items(pieces.size());
    PieceLayout column;
    QList<QPolygonF> placedInCell;
    for (int i = 0; i < pieces.size(); ++i) {
        Item &it = items[i];
        Build_Piece_Cut_Outline(d, i, pieces[i], it.cut);
        it.N = it.cut.outline;
        it.K = it.cut.cutOutline;
        // A piece with lost edges takes no place in the layout; the second pass only reports it by
        // name.
        it.broken = !it.cut.lostEdges.isEmpty();
        if (centre) {
            it.N = Mirror_Centre_Piece(d, it.N);
            it.K = Mirror_Centre_Piece(d, it.K);
        }
        // The cut outline is cut along its whole length: a last point short of the
        // first would leave the corner open.
        if (it.K.size() > 2 && it.K.last() != it.K.first())
            it.K << it.K.first();
        it.K = Simple_Cut_Line(it.K, From_Metres(d, CUT_POINT_TOLERANCE));
        it.mean = Vertex_Mean(it.K);
        it.offset = QPointF(x0, 0);
        // Wide spacing moves a piece further the further its mean lies from the origin: a mean of
        // (0.9, 2) gives x0 + 1.1 and -1.1.
        if (d->dxfWideSpacing)
            it.offset = QPointF(x0 + it.mean.x() * 0.55 / 0.45, -0.55 * it.mean.y());
        if (it.broken || it.K.size() < 3)
            continue;
        const QPolygonF placed = Flip_Screen_Y_Polygon(it.K).translated(it.offset);
        if (!placedInCell.isEmpty()) {
            const QPointF before = Vertex_Mean(placedInCell.last());
            // The piece moves along y, away from the one before; at equal heights it goes towards
            // larger y.
            const QPointF u(0, Vertex_Mean(placed).y() >= before.y() ? 1 : -1);
            const double t = column.Shift({placed}, u, gap);
            it.offset += u * t;
        }
        const QPolygonF moved = Flip_Screen_Y_Polygon(it.K).translated(it.offset);
        column.Add(moved);
        placedInCell << moved;
    }
    // One shift for the whole cell keeps the distances between its pieces. It is added to the
    // pieces skipped above too, although they had no part in finding it.
    const double sx = layout.Shift(placedInCell, QPointF(1, 0), gap);
    for (Item &it : items)
        it.offset += QPointF(sx, 0);
    // The column is entered before any label is placed, as Place is given this layout.
    for (const QPolygonF &p : placedInCell)
        layout.Add(p.translated(sx, 0));

    for (int i = 0; i < pieces.size(); ++i) {
        Item &it = items[i];
        const QString &name = names[i];
        // Set at the first Lw piece and kept for the pieces after it; the next cell starts at 16
        // again.
        if (pieces[i].label == QLatin1String("Lw"))
            w.markSegments = 3;
        const QPointF offset = it.offset;
        if (it.broken) {
            // Never cut from an outline that does not go round the piece.
            w.brokenPieces << QStringLiteral("%1 (cell %2)").arg(name).arg(cell);
            continue;
        }
        const QPolygonF &N = it.N, &K = it.K;
        if (!N.isEmpty()) {
            const QPolygonF Nf = Flip_Screen_Y_Polygon(N).translated(offset);
            const QPolygonF Kf = Flip_Screen_Y_Polygon(K).translated(offset);
            if (!it.cut.sideMarks.isEmpty())
                Dxf_Marks(w.drawing, d, Flip_Screen_Y_Polygon(it.cut.sideMarks).translated(offset), w.markSegments,
                          name);
            if (!it.cut.seamMarks.isEmpty())
                Dxf_Marks(w.drawing, d, Flip_Screen_Y_Polygon(it.cut.seamMarks).translated(offset), 8, name);
            int angle = 0;
            QPointF at = it.mean;
            Piece_Label_Placement(d, cell, K, angle, at);
            const PlacedLabel label =
                labels.Place(name, Flip_Screen_Y(at) + offset, angle, Dxf_Text_Height(d, font), Nf, {}, {}, &layout);
            w.drawing.Text_Sized(d, Flip_Screen_Y(it.mean) + offset, label.drawPoint, name, label.rotation, name, font,
                           label.height);
            if (!App_State()->dxfMode)
                w.drawing.Polyline(d, Nf, name + QStringLiteral(".pure"), 4);
            if (!K.isEmpty())
                w.drawing.Polyline(d, Kf, name, 1);
            // Allowances are paired with the points of Nf by index, so the counts must agree; a
            // mirrored centre piece has vertices that the source outline lacks.
            if (w.placedNets && App_State()->dxfMode && !centre && pieces[i].outline.size() == N.size()) {
                QVector<double> allowance;
                QVector<bool> alongRib;
                allowance.reserve(N.size());
                for (const OutlinePoint &p : pieces[i].outline) {
                    allowance << (p.teFlag ? te : p.allowance);
                    alongRib << (p.tag == 'L' || p.tag == 'R');
                }
                w.placedNets->append(PlacedNet{name, Nf, allowance, alongRib});
            }
        }
        // Clipped to K, so each piece receives only its own part of the cell's line.
        Export_Rear_Mini_Rib_Line(w, cell, offset, name, line, K, freshRear);
        Export_Front_Mini_Rib_Line(w, cell, offset, name, line, K);
    }
}

bool Export_Panels_Dxf(PatternWork &w, QString *message)
{
    if (!Pattern_Work_Ready(w, message))
        return false;
    DesignData *d = w.design;
    w.drawing.Begin();
    QFont font(w.font);
    font.setWeight(QFont::Bold);
    font.setPixelSize(7);
    Recalculate_Design(d);
    d->warnings.clear();
    QList<DesignCurve> curves;
    Copy_Design_Curves(d, curves);
    // These pointers lead to locals while w may live on, so they are set back to null before the
    // return.
    w.workingCurves = &curves;
    PieceLayout layout;
    LabelLayout labels(d->dxfScale);
    w.pieceLayout = &layout;
    w.labelLayout = &labels;
    w.brokenPieces.clear();
    // A lastRib of 30 gives cells 0 to 29; 65 cells are the most.
    const int cells = std::min(d->lastRib, 65);
    QList<PanelPiece> pieces;
    for (int c = 0; c < cells; ++c) {
        Build_Cell_Pieces(d, c, curves, pieces, false);
        Export_Cell_Panels(w, c, pieces, font);
    }
    w.workingCurves = nullptr;
    w.pieceLayout = nullptr;
    w.labelLayout = nullptr;
    const QString file = QStringLiteral("longpatt.dxf");
    return With_Label_Note(w.appState, Finish_Drawing_Of_Pieces(w, file, message), file, labels, message);
}

bool Export_Panels_Dxf(DesignData *d, AppState *state, const QSize &area, const QFont &widgetFont,
                       QString *message)
{
    PatternWork w;
    w.design = d;
    w.appState = state;
    w.width = area.width();
    w.height = area.height();
    w.font = widgetFont;
    return Export_Panels_Dxf(w, message);
}
