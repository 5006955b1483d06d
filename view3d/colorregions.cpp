/*
 * Turns the panel pieces of the cells into two lists of polygons, one placed on a flat drawing and
 * one in surface codes and stations. Build_Color_Regions gathers the pieces cell by cell, and both
 * lists follow that order and pass over pieces without an outline, so that index i can mean the
 * same region in each. The outlines are then published for the texture, while the drawn polygons
 * serve moving and hit tests.
 */
#include "view3d/colorregions.h"

#include "geometry/surfacemap.h"
#include "patterns/outlineutils.h"
#include "patterns/panelpieces.h"
#include "record/appstate.h"
#include "record/designdata.h"

#include <algorithm>

// ---- Building ------------------------------------------------------------------------

int Build_Cell_Regions(const DesignData *d, int c, const QList<PanelPiece> &cellPieces,
                       QList<QPolygonF> &screenRegions)
{
    // k2, one and a half times the gap between ribs 1 and 2, is the column spacing for every cell.
    // The vertical shift grows evenly with c: with 20 cells k1 is 10, and cell 5 moves by 5.1 * 5
    // / 10 = 2.55 times k2.
    const double k1 = d->cellCount * 0.5;
    const double k2 = (d->ribPosition[2] - d->ribPosition[1]) * 1.5;
    const double down = k1 != 0 ? k2 * 5.1 * c / k1 : 0;
    int added = 0;
    for (int j = 0; j < cellPieces.size(); ++j) {
        const QPolygonF outline = Outline_Polygon(cellPieces[j].outline, 1);
        if (outline.isEmpty())
            continue;
        // Pieces of one cell are set 0.1 apart, at -0.1, -0.2 and so on; a skipped piece still
        // uses up its step.
        const double lift = -0.1 * (j + 1);
        screenRegions << Flip_Screen_Y_Polygon(outline).translated(c * k2, down + lift);
        ++added;
    }
    return added;
}

void Export_Region_Outlines(const QList<PanelPiece> &pieces, QList<QPolygonF> &outlines, qint32 &width,
                            qint32 &height)
{
    outlines.clear();
    bool any = false;
    int minCode = 0, maxCode = 0, minStation = 0, maxStation = 0;
    for (const PanelPiece &piece : pieces) {
        if (piece.outline.isEmpty())
            continue;   // no region was made of it
        QPolygonF outline;
        outline.reserve(piece.outline.size());
        for (const SurfacePair &p : Outline_Codes(piece.outline, 1)) {
            outline << QPointF(p.first, p.second);
            // The first point sets all four limits, so the starting zeros do not count: codes from
            // 5 to 12 give a width of 7, not 12.
            if (!any) {
                minCode = maxCode = p.first;
                minStation = maxStation = p.second;
                any = true;
            }
            minCode = std::min(minCode, p.first);
            maxCode = std::max(maxCode, p.first);
            minStation = std::min(minStation, p.second);
            maxStation = std::max(maxStation, p.second);
        }
        outlines << outline;
    }
    width = maxCode - minCode;
    height = maxStation - minStation;
}

void Build_Color_Regions(DesignData *d, const QList<DesignCurve> &curves, ColorRegionSet &set)
{
    set.allPieces.clear();
    d->dxfLineSegments = false;
    d->warnings.clear();
    set.screenRegions.clear();
    // A lastRib of 12 builds cells 0 to 11; 0 or less builds none and leaves the lists empty.
    const int cells = std::clamp(d->lastRib, 0, MAX_RIBS - 1);
    QList<PanelPiece> cellPieces;
    for (int c = 0; c < cells; ++c) {
        cellPieces.clear();
        Build_Cell_Pieces(d, c, curves, cellPieces, true);
        Build_Cell_Regions(d, c, cellPieces, set.screenRegions);
        set.allPieces << cellPieces;
    }
    Export_Region_Outlines(set.allPieces, set.outlines, set.layoutWidth, set.layoutHeight);
}

void Publish_Region_Outlines(AppState *state, const ColorRegionSet &set)
{
    state->regionPolygons = set.outlines;
    state->layoutWidth = set.layoutWidth;
    state->layoutHeight = set.layoutHeight;
}

void Translate_Regions(QList<QPolygonF> &regions, const QPointF &offset)
{
    for (QPolygonF &r : regions)
        r.translate(offset);
}

// The point must be in the coordinates the list has now, including any shift by Translate_Regions.
int Region_At(const QList<QPolygonF> &regions, const QPointF &point)
{
    for (int i = 0; i < regions.size(); ++i)
        if (regions[i].containsPoint(point, Qt::OddEvenFill))
            return i;
    return -1;
}
