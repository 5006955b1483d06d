/*
 * Builds the polylines that bound the unrolled upper and lower surface and paints them with
 * titles, edges and rib lines. Each rib supplies one point: its position gives x, and its lower
 * edge minus an arc length gives y, so a longer arc lies higher up. The paint functions return the
 * filled area, which the curve editor keeps as the limit for dragged points. The design record is
 * only read.
 */
#include "view3d/designlayout.h"

#include "geometry/surfacemap.h"
#include "record/designdata.h"
#include "geometry/designcurve.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

// The clamp keeps the rib loops inside the per-rib arrays. If the first rib lies after the last,
// those loops do not run and the lines they build stay empty.
int First_Rib(const DesignData *d)
{
    return std::clamp(d->firstRib, 0, MAX_RIBS - 1);
}

int Last_Rib(const DesignData *d)
{
    return std::clamp(d->lastRib, 0, MAX_RIBS - 1);
}

int Clamp_Station(int s)
{
    return std::clamp(s, 0, STATIONS - 1);
}

// Only the station is clamped here; the rib must already be a valid index.
double Arc(const DesignData *d, int station, int rib)
{
    return d->ribArcLengths[Clamp_Station(station)][rib];
}

QPolygonF Reversed(const QPolygonF &p)
{
    QPolygonF out(p);
    std::reverse(out.begin(), out.end());
    return out;
}

QPen Make_Pen(const QColor &color, double width, Qt::PenStyle style)
{
    QPen pen(color);
    pen.setWidthF(width);
    pen.setStyle(style);
    return pen;
}

void Paint_Rib_Lines(QPainter *painter, const QPolygonF &origin, const QPolygonF &te)
{
    // Width 0 gives a cosmetic pen, one pixel wide at any painter scale.
    painter->setPen(Make_Pen(Qt::black, 0, Qt::DotLine));
    for (int k = 0; k < origin.size() && k < te.size(); ++k)
        painter->drawLine(origin[k], te[k]);
}

void Paint_Area(QPainter *painter, const QPolygonF &area)
{
    painter->setBrush(QBrush(Qt::lightGray, Qt::SolidPattern));
    painter->drawPolygon(area, Qt::OddEvenFill);
    painter->setBrush(Qt::NoBrush);
}

QRectF Title_Rect(const DesignData *d)
{
    return QRectF(d->ribPosition[0], d->ribLowerEdge[0], 400, 80);
}

} // namespace

QPolygonF Top_Origin_Line(const DesignData *d)
{
    QPolygonF out;
    // With a lower edge at 500 and an arc of 400 at the origin station, the point lies at y 100.
    for (int i = First_Rib(d); i <= Last_Rib(d); ++i)
        out << QPointF(d->ribPosition[i], d->ribLowerEdge[i] - Arc(d, d->rowStations[0][i], i));
    return out;
}

QPolygonF Bottom_Origin_Line(const DesignData *d)
{
    QPolygonF out;
    // The arc is measured back from the last station: a total of 300, 180 at the origin station
    // and a lower edge at 500 give y = 500 - (300 - 180) = 380.
    for (int i = First_Rib(d); i <= Last_Rib(d); ++i)
        out << QPointF(d->ribPosition[i],
                       d->ribLowerEdge[i] - (Arc(d, STATIONS - 1, i) - Arc(d, d->rowStations[1][i], i)));
    return out;
}

QPolygonF Top_Layout_Area(const DesignData *d)
{
    // The edge line is reversed so that the outline runs round the area instead of crossing
    // itself.
    return Top_Origin_Line(d) + Reversed(Layout_Edge_Line(d, d->ribLowerEdge));
}

QPolygonF Bottom_Layout_Area(const DesignData *d)
{
    return Bottom_Origin_Line(d) + Reversed(Layout_Edge_Line(d, d->ribLowerEdge));
}

QPolygonF Paint_Top_Layout(QPainter *painter, const DesignData *d)
{
    painter->setPen(QPen(Qt::black));
    painter->drawText(Title_Rect(d), QStringLiteral("TOP SIDE DESIGN"), QTextOption());

    const QPolygonF te = Layout_Edge_Line(d, d->ribLowerEdge);
    QPen tePen = Make_Pen(Qt::blue, 3, Qt::SolidLine);
    tePen.setCapStyle(Qt::SquareCap);
    tePen.setJoinStyle(Qt::BevelJoin);
    painter->setPen(tePen);
    painter->drawPolyline(te);

    QPolygonF le;
    for (int i = First_Rib(d); i <= Last_Rib(d); ++i)
        le << QPointF(d->ribPosition[i], d->ribLowerEdge[i] - Arc(d, d->leStation[i], i));
    painter->setPen(Make_Pen(Qt::black, 2, Qt::DotLine));
    painter->drawPolyline(le);

    const QPolygonF origin = Top_Origin_Line(d);
    painter->setPen(Make_Pen(Qt::red, 2, Qt::SolidLine));
    painter->drawPolyline(origin);

    const QPolygonF area = origin + Reversed(te);
    Paint_Area(painter, area);
    // Drawn after the fill, which would otherwise cover the lines.
    Paint_Rib_Lines(painter, origin, te);

    // The front billow line, when it lies well ahead of the leading edge.
    const int station = d->noseLineStation;
    // The station must lie more than 10 before the leading edge of rib 1: if that is 200, a line
    // at 189 is shown and one at 190 is not.
    if (station < d->leStation[1] - 10) {
        QVector<QLineF> segments;
        for (int i = First_Rib(d); i < Last_Rib(d); ++i)
            segments << QLineF(Top_Layout_Point(d, i, station), Top_Layout_Point(d, i + 1, station));
        const QPointF label(d->ribPosition[0], Top_Layout_Point(d, 0, station).y());
        if (d->noseLineOn) {
            painter->setPen(Make_Pen(Qt::blue, 1, Qt::DotLine));
            painter->drawText(label, QStringLiteral("used "));
        } else {
            painter->setPen(Make_Pen(Qt::blue, 0, Qt::DotLine));
            painter->drawText(label, QStringLiteral("  Not used"));
        }
        // Without a bulge only the label appears.
        if (d->noseLineBulge != 0)
            painter->drawLines(segments);
    }
    return area;
}

QPolygonF Paint_Bottom_Layout(QPainter *painter, const DesignData *d)
{
    painter->setPen(QPen(Qt::black));
    painter->drawText(Title_Rect(d), QStringLiteral("BOTTOM SIDE Design"), QTextOption());

    const QPolygonF origin = Bottom_Origin_Line(d);
    painter->setPen(Make_Pen(Qt::red, 0, Qt::SolidLine));
    painter->drawPolyline(origin);

    const QPolygonF te = Layout_Edge_Line(d, d->ribLowerEdge);
    painter->setPen(Make_Pen(Qt::blue, 3, Qt::SolidLine));
    painter->drawPolyline(te);

    const QPolygonF area = origin + Reversed(te);
    Paint_Area(painter, area);
    Paint_Rib_Lines(painter, origin, te);
    return area;
}
