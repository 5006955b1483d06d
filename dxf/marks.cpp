/*
 * Draws each mark as a polygon around its point, sized from the design's controlPointDiameter, and
 * hands it to the drawing's Polyline, which chooses between entities and preview outlines.
 */
#include "dxf/marks.h"

#include "dxf/dxfwriter.h"
#include "patterns/allowances.h"
#include "record/appstate.h"
#include "record/designdata.h"
#include "record/globals.h"
#include "record/recordhelpers.h"

namespace {

double Mark_Radius(const DesignData *design)
{
    // With controlPointDiameter 1 the radius is 0.6 of the converted 0.001 in DXF mode and 3.6 of
    // it in a preview.
    const double r = 0.6 * From_Metres(design, design->controlPointDiameter * 0.001);
    return App_State()->dxfMode ? r : 6 * r;
}

}  // namespace

void Dxf_Marks(DxfDrawing &drawing, const DesignData *design, const QPolygonF &points, int n, const QString &layer)
{
    const double r = Mark_Radius(design);
    for (const QPointF &p : points)
        drawing.Polyline(design, Circle_Polygon(p, r, n), layer, 4);
}

void Dxf_Flagged_Marks(DxfDrawing &drawing, const DesignData *design, const QPolygonF &points,
                       const QPolygon &flags, const QString &layer)
{
    const double r = Mark_Radius(design);
    for (int i = 0; i < points.size(); ++i) {
        // A point beyond the end of the flags counts as unflagged and gets the circle.
        const bool lower = i < flags.size() && flags[i].y() != 0;
        drawing.Polyline(design, Circle_Polygon(points[i], r, lower ? 3 : 16), layer, 4);
    }
}

void Dxf_Mark(DxfDrawing &drawing, const DesignData *design, const QPointF &centre, int n, const QString &layer)
{
    const double r = 0.65 * From_Metres(design, design->controlPointDiameter * 0.001);
    drawing.Polyline(design, Circle_Polygon(centre, r, n), layer, 4);
}

