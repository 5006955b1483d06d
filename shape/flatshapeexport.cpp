/*
 * Turns the planform in the design record into DXF entities and writes them as one drawing.
 * Write_Flat_Shape_File drives a run: it recomputes the design, starts a drawing, has
 * Export_Flat_Shape_DXF fill it, and writes the file only if no entity was skipped. The export
 * goes from the ribs to the edges, the figures and the two sets of rows, reading positions, edges,
 * chords and airfoils by rib index. Both edge polygons and both row sets run over the same clamped
 * rib range, so their points belong to the same ribs.
 */
#include "shape/flatshapeexport.h"

#include "dxf/dxfwriter.h"
#include "geometry/designgrid.h"
#include "geometry/core/numeric.h"
#include "record/appstate.h"
#include "record/designdata.h"
#include "recompute/recompute.h"

#include <QPolygonF>

#include <cmath>

namespace {

constexpr int COLOUR_RIBS = 5;
constexpr int COLOUR_EDGES = 4;
constexpr int COLOUR_ROWS = 3;
constexpr int COLOUR_DEFAULT_ROWS = 1;

// With Last_Rib this keeps the rib loops inside the record's tables, whatever numbers the record
// holds. When the last rib lies below the first, the loops do not run and the edges stay empty.
int First_Rib(const DesignData *d)
{
    return qMax(0, int(d->firstRib));
}

int Last_Rib(const DesignData *d)
{
    return qMin(int(d->lastRib), MAX_RIBS - 1);
}

// Keeps the family of the given font but drops bold and italic. QFont accepts only point sizes
// above zero, so 0 or less becomes 1.
QFont Plain_Font(const QFont &font, int pointSize)
{
    QFont f = font;
    f.setWeight(QFont::Normal);
    f.setStyle(QFont::StyleNormal);
    f.setPointSize(qMax(1, pointSize));
    return f;
}

// The flat-layout point of station s on rib i: the station's chord fraction along
// the rib's chord from the leading edge. A station beyond the airfoil (999 on a
// shorter table, or a damaged value) takes the airfoil's nearest end point.
bool Station_Point(const DesignData *d, int i, int station, QPointF *out)
{
    // With the upper edge at 200, a chord of 300 and a station at x = 0.25, the point lies at y =
    // 200 + 300 * 0.25 = 275 before the flip.
    const QPolygonF &airfoil = d->ribAirfoils[i];
    // This test must come first: without points the upper limit below would be -1 and there would
    // be no element to read. The output point is then left untouched, so callers use it only on
    // true.
    if (airfoil.isEmpty())
        return false;
    // On a table of 60 points, station 999 becomes 59 and -5 becomes 0.
    const int s = qBound(0, station, int(airfoil.size()) - 1);
    *out = Flip_Screen_Y(QPointF(d->ribPosition[i], d->ribUpperEdge[i] + d->ribChord[i] * airfoil[s].x()));
    return true;
}

// The width is a minimum, filled with spaces on the left: 3.14159 at width 5 gives " 3.14", while
// a longer number is not cut.
QString Fixed(double value, int width)
{
    return QStringLiteral("%1").arg(value, width, 'f', 2);
}

} // namespace

void Export_Flat_Shape_Header(DxfDrawing &drawing, DesignData *d, const QPointF &origin, const QFont &font, int size)
{
    const QFont f = Plain_Font(font, 2 * size);
    // The areas are computed before the texts because each string is formatted from the record at
    // once and does not follow later changes.
    Compute_Areas(d);
    const QString texts[8] = {
        QStringLiteral("Flat area [m2]: %1 ").arg(Fixed(d->flatArea, 5)),
        QStringLiteral("Flat aspect ratio: %1 ").arg(Fixed(d->flatAspectRatio, 4)),
        QStringLiteral("proj. area [m2]: %1 ").arg(Fixed(d->projectedArea, 5)),
        QStringLiteral("proj.  aspect ratio: %1 ").arg(Fixed(d->projectedAspectRatio, 4)),
        QStringLiteral("Total number of cells: %1 ").arg(d->cellCount),
        QStringLiteral("Total span [m]: %1").arg(Fixed(d->span, 4)),
        QStringLiteral("Span/2 [m]: %1").arg(Fixed(d->span / 2, 4)),
        QStringLiteral("Aver. wing depth [m]: %1").arg(Fixed(d->averageChord, 4)),
    };
    // Lower lines get a smaller y, as y grows upward in the drawing. With a size of 30 the eighth
    // text starts 210 below the origin.
    for (int k = 0; k < 8; ++k)
        Dxf_Text(drawing, d, origin, QPointF(origin.x(), origin.y() - k * size), QStringLiteral("head_text"), 0, texts[k], f);
}

void Export_Flat_Shape_DXF(DxfDrawing &drawing, DesignData *d, const QFont &font, int size)
{
    const QFont label = Plain_Font(font, size);
    const int first = First_Rib(d);
    const int last = Last_Rib(d);
    const QString ribLayer = QStringLiteral("Flatwing");

    // Rib lines at whole-number positions, labelled at their trailing-edge end.
    for (int i = first; i <= last; ++i) {
        // Only the rib lines are rounded. The edges and rows keep the exact position, so a rib at
        // 124.6 is drawn at 125 while its edge points stay at 124.6.
        const double x = std::round(d->ribPosition[i]);
        const QPointF a = Flip_Screen_Y(QPointF(x, d->ribLowerEdge[i]));
        const QPointF b = Flip_Screen_Y(QPointF(x, d->ribUpperEdge[i]));
        Dxf_Line(drawing, d, ribLayer, a, b, COLOUR_RIBS);
        // Rib 0 gets its line but no number.
        if (i > 0)
            Dxf_Text(drawing, d, QPointF(0, 0), a, ribLayer, 0, QStringLiteral("r:%1").arg(i), label);
    }

    QPolygonF leading, trailing;
    for (int i = first; i <= last; ++i) {
        // Each edge is a chain of straight pieces with one point per rib. The points must stay in
        // rib order, since the origin of the figures is taken from the first and last of them.
        leading << Flip_Screen_Y(QPointF(d->ribPosition[i], d->ribUpperEdge[i]));
        trailing << Flip_Screen_Y(QPointF(d->ribPosition[i], d->ribLowerEdge[i]));
    }
    Dxf_Polygon(drawing, d, leading, QStringLiteral("Uy"), COLOUR_EDGES, false);
    // The figures start at the tip's x, level with the root's leading edge.
    const QPointF origin = leading.isEmpty() ? QPointF(0, 0) : QPointF(leading.last().x(), leading.first().y());
    Dxf_Polygon(drawing, d, trailing, QStringLiteral("Dy"), COLOUR_EDGES, false);
    Export_Flat_Shape_Header(drawing, d, origin, font, size);

    // A rib without an airfoil adds no point, so the row runs straight on to the next rib that has
    // one. The name sits at the first point found, and a row without points gets none.
    for (int r = 0; r < ROWS; ++r) {
        QPolygonF line;
        QPointF p;
        for (int i = first; i <= last; ++i)
            if (Station_Point(d, i, d->rowStations[r][i], &p))
                line << p;
        Dxf_Polyline(drawing, d, line, QStringLiteral("dyn-line-%1").arg(r), COLOUR_ROWS);
        if (!line.isEmpty())
            Dxf_Text(drawing, d, line.first(), line.first(), ribLayer, 0, Row_Name(r), label);
    }
    // Here one station number per row serves all ribs, in contrast to the rows above, which look
    // it up rib by rib.
    for (int r = 0; r < ROWS; ++r) {
        QPolygonF line;
        QPointF p;
        for (int i = first; i <= last; ++i)
            if (Station_Point(d, i, d->defaultRowStations[r], &p))
                line << p;
        Dxf_Polyline(drawing, d, line, QStringLiteral("line-%1").arg(r), COLOUR_DEFAULT_ROWS);
    }
}

bool Write_Flat_Shape_File(DesignData *d, AppState *state, const QFont &font, QString *reason)
{
    Recalculate_Design(d);
    DxfDrawing drawing;
    Dxf_Begin(drawing);
    // The flag belongs to the shared state and must be cleared again on every path. There is no
    // return between here and the reset; one added in between would leave the mode switched on.
    state->dxfMode = true;
    Export_Flat_Shape_DXF(drawing, d, font, 30);
    // The count is taken after the last entity was added. If it is not zero, the condition below
    // stops before Dxf_Write is called.
    const int skipped = Dxf_Skipped_Entities(drawing);
    // A drawing that misses entities is not a true picture of the planform.
    const bool written = skipped == 0 && Dxf_Write(drawing, state, FLAT_SHAPE_DXF);
    state->dxfMode = false;
    // The count also selects the message: above zero it names the number of bad entities, at zero
    // the write itself failed and the folder is named.
    if (!written && reason) {
        const QString folder = state->outputFolder.isEmpty() ? QStringLiteral("(no output folder)") : state->outputFolder;
        *reason = skipped > 0
                      ? QStringLiteral("\"%1\" was not written: %2 of its entities are not finite numbers.")
                            .arg(FLAT_SHAPE_DXF)
                            .arg(skipped)
                      : QStringLiteral("\"%1\" could not be written to %2.").arg(FLAT_SHAPE_DXF, folder);
    }
    return written;
}
