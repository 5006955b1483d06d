#include "dxf/marks.h"
#include "dxf/diagonalexport.h"

#include "dxf/dxfwriter.h"
#include "dxf/familydrawing.h"
#include "dxf/patternwork.h"
#include "dxf/piecelayout.h"
#include "geometry/core/constants.h"
#include "patterns/allowances.h"
#include "patterns/diagonals.h"
#include "patterns/outlineutils.h"
#include "record/appstate.h"
#include "record/designdata.h"
#include "record/recordhelpers.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace {

// A closed outline without its closing point and without the points that lie on
// its closing side (between the last point left and the first).
QPolygonF Without_Closing_Points(QPolygonF p)
{
    if (p.size() > 3 && p.first() == p.last())
        p.removeLast();
    while (p.size() > 3) {
        const QPointF a = p[p.size() - 2], b = p.last(), c = p.first();
        const QLineF side(a, c);
        const double len = side.length();
        const QPointF u = (c - a) / (len > 0 ? len : 1);
        const double across = std::fabs(-(b - a).x() * u.y() + (b - a).y() * u.x());
        const double along = QPointF::dotProduct(b - a, u);
        if (!(len > 0) || across > 1e-9 * std::max(1.0, len) || along <= 0 || along >= len)
            break;
        p.removeLast();
    }
    return p;
}

}  // namespace

bool Diagonal_Label_Placement(const QPolygonF &outline, QPointF &point, int &rotation)
{
    if (outline.isEmpty())
        return false;
    const QPointF a = outline.first();
    const QPointF b = outline.last();
    point = QPointF((a.x() + b.x()) / 2, (a.y() + b.y()) / 2 + 2);
    const double deg = std::atan2(a.y() - b.y(), a.x() - b.x()) * RAD_TO_DEG;
    rotation = std::isfinite(deg) ? int(std::trunc(deg)) : 0;
    return true;
}

bool Export_Diagonals_Dxf(DesignData *d, AppState *state, const QSize &area, const QFont &widgetFont,
                          QString *message, QList<PlacedNet> *placed, DxfDrawing *drawing)
{
    const QFont font = Family_Label_Font(widgetFont);
    if (d->ribAirfoils[0].isEmpty()) {
        if (message)
            *message = QStringLiteral("The design has no rib airfoils: \"diagon.dxf\" was not written.");
        return false;
    }
    DxfDrawing own;
    DxfDrawing &dr = drawing ? *drawing : own;
    dr.Begin();
    Rebuild_Diagonals(d);

    int x = 0;
    const int step = int(area.width() / 5.0);
    // A piece that would run into one placed before it moves on to the right.
    PieceLayout layout;
    LabelLayout labels(d->dxfScale);
    const double gap = From_Metres(d, 0.002);
    const double tolerance = From_Metres(d, CUT_POINT_TOLERANCE);
    const int height = Dxf_Text_Height(d, font);
    // The list is copied: building a piece's geometry must not touch the record's list.
    const QList<DiagonalRib> diagonals = d->diagonals;
    QStringList broken;
    for (const DiagonalRib &record : diagonals) {
        x += step;
        DiagonalRib piece = record;
        DiagonalNet net;
        Build_Diagonal_Geometry(d, piece, &net);
        const QString label = QStringLiteral("Dia.%1.%2").arg(piece.first.rib).arg(piece.second.rib);
        if (!net.closed) {
            // Never cut from an outline that does not go round the piece.
            broken << QStringLiteral("%1 (ribs %2 and %3)").arg(label).arg(piece.first.rib).arg(piece.second.rib);
            continue;
        }
        QPointF shift(x, 0);
        const double t = layout.Shift({piece.cutOutline.translated(shift)}, QPointF(1, 0), gap);
        shift += QPointF(t, 0);
        // Written closed from its first point round to its last, which end the
        // side from the last tab to the top span: the label runs along that side.
        QPolygonF outline =
            Simple_Cut_Line(Without_Closing_Points(piece.cutOutline.translated(shift)), tolerance);
        layout.Add(outline);
        QList<QPolygonF> holes;
        for (const QPolygonF &hole : piece.holes)
            holes << hole.translated(shift);
        QPointF at;
        int rotation = 0;
        if (Diagonal_Label_Placement(outline, at, rotation)) {
            const PlacedLabel placed =
                labels.Place(label, at, rotation, height, net.outline.translated(shift), holes, QString(), &layout);
            dr.Text_Sized(d, at, placed.drawPoint, label, placed.rotation, label, font, placed.height);
        }
        dr.Polygon(d, outline, label, 2, true);
        if (placed && state->dxfMode)
            placed->append(PlacedNet{label, net.outline.translated(shift), net.allowance, {}});
        for (const QPolygonF &hole : holes)
            dr.Polygon(d, hole, label, 3, true);
        const QList<QPointF> inside = Points_Inside_Polygon(QList<QPointF>(piece.marks.begin(), piece.marks.end()),
                                                            piece.cutOutline);
        Dxf_Marks(dr, d, Point_List_To_Polygon(inside).translated(shift), 12, label);
    }
    const QString file = QStringLiteral("diagon.dxf");
    return With_Label_Note(state, Finish_Drawing_Of_Pieces(dr, state, file, broken, message), file, labels, message);
}

bool Export_Diagonals_Dxf(PatternWork &w, QString *message)
{
    if (!Pattern_Work_Ready(w, message))
        return false;
    return Export_Diagonals_Dxf(w.design, w.appState, QSize(w.width, w.height), w.font, message, w.placedNets,
                                &w.drawing);
}
