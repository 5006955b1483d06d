/*
 * Converts points of the flat surface layouts into pairs of surface code and station, blends such
 * pairs back into flat positions between two rib edges, and gathers outline points and snap
 * targets. For a curve, each sample is first given a cell by its span position, then
 * Layout_To_Airfoil_Point derives the code from x and the station from y, and pairs off the canopy
 * are dropped. All rib data is read from DesignData, which stays unchanged; the one object written
 * to is the curve being mapped. Failed lookups are reported by values such as -1, (-1, -1) or (0,
 * 0), so callers must test for them.
 */
#include "geometry/surfacemap.h"

#include "geometry/bilinear.h"
#include "record/designdata.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

// Last rib index that the per-rib tables hold.
int Last_Rib(const DesignData *d)
{
    // Held to the table size so that reading entry k + 1 of a cell stays within the arrays.
    return std::clamp(d->lastRib, 0, MAX_RIBS - 1);
}

int Clamp_Station(int s)
{
    return std::clamp(s, 0, STATIONS - 1);
}

// Cell k with span k <= x < span k+1, for the cells between the first and the last
// rib; -1 when x lies in none.
int Cell_Of(const DesignData *d, double x, int last)
{
    // Half-open cells give a point on an inner rib to the cell on its right. The last rib lies in
    // none, so callers handle it themselves.
    for (int k = 0; k < last; ++k)
        if (d->ribPosition[k] <= x && x < d->ribPosition[k + 1])
            return k;
    return -1;
}

} // namespace

// ---- Layout lookups -----------------------------------------------------------------

double Side_Origin_Arc_Length(const DesignData *d, int side, int rib)
{
    // With 1 for both ribs of a cell, the blended divisor in Layout_To_Airfoil_Point is 1 rather
    // than zero.
    if (side != 0 && side != 1)
        return 1.0;
    if (rib < 0 || rib >= MAX_RIBS)
        return 0;
    if (side == 0)
        return d->ribArcLengths[Clamp_Station(d->rowStations[0][rib])][rib];
    // The table accumulates along the profile, so the length from O2 to the trailing edge is the
    // total minus the value at O2.
    return d->ribArcLengths[STATIONS - 1][rib] - d->ribArcLengths[Clamp_Station(d->rowStations[1][rib])][rib];
}

QPointF Top_Layout_Point(const DesignData *d, int rib, int station)
{
    if (station < 250 || station > 750 || rib < 0 || rib >= MAX_RIBS)
        return QPointF(0, 0);
    const QPolygonF &airfoil = d->ribAirfoils[rib];
    const int le = d->leStation[rib];
    const int o1 = d->rowStations[0][rib];
    const double l1 = Polyline_Length(station, le, airfoil);
    const double l2 = Polyline_Length(le, o1, airfoil);
    // Airfoil lengths are scaled by the chord, the edge position is not: lengths 0.1 and 0.02 with
    // chord 2000 and upper edge 500 give y = 740.
    return QPointF(d->ribPosition[rib], d->ribUpperEdge[rib] + d->ribChord[rib] * (l1 + l2));
}

// ---- Surface mapping ------------------------------------------------------------------

int Span_To_Rib_Position(const DesignData *d, double x)
{
    const int last = Last_Rib(d);
    if (last < 1 || !std::isfinite(x))
        return -1;
    int k = Cell_Of(d, x, last);
    if (k < 0) {
        // The record has no cell beyond the tip rib: a position on or past it is
        // the tip rib itself.
        if (x >= d->ribPosition[last])
            return last * 256;
        // Left of the first rib, cell 0 is extended backwards, which makes the code negative. Less
        // than half a step outside still rounds to 0 and counts as on the rib.
        k = 0;
    }
    // One step is 1/256 of the cell: in cell 3 running from 600 to 800, x = 650 gives 3 x 256 + 64
    // = 832.
    const double width = (d->ribPosition[k + 1] - d->ribPosition[k]) * 0.00390625;
    if (width == 0)
        return k * 256;
    const double code = std::round(k * 256 + (x - d->ribPosition[k]) / width);
    // Tested before the cast, since converting a non-finite or hugely negative double to int is
    // undefined.
    if (!std::isfinite(code) || code < -1e9)
        return -1;
    return int(code);
}

QPointF Snap_To_Rib(const DesignData *d, const QPointF &p)
{
    const int last = Last_Rib(d);
    const double x = p.x();
    for (int i = 1; i <= last; ++i) {
        const double a = d->ribPosition[i - 1], b = d->ribPosition[i];
        if (a <= x && x < b)
            return QPointF(b - x > x - a ? a : b, p.y());
    }
    if (x < d->ribPosition[0])
        return QPointF(d->ribPosition[0], p.y());
    if (x > d->ribPosition[last])
        return QPointF(d->ribPosition[last], p.y());
    // Reached when x is exactly on the last rib, which needs no move.
    return p;
}

SurfacePair Layout_To_Airfoil_Point(const DesignData *d, int side, int b, const QPointF &p)
{
    if (b < 0) {
        qDebug() << " RIB NOT found :" << b;
        return {-1, -1};
    }
    const int code = Span_To_Rib_Position(d, p.x());
    if (code < 0)
        return {-1, -1};
    const int last = Last_Rib(d);
    if (last < 1)
        return {-1, -1};
    double l = 0;
    int stationRib = b;
    if (b > last - 1) {
        // On or beyond the tip rib: the tip rib's own tables, read as the far side
        // of the last cell.
        b = last - 1;
        // The station scale comes from one rib, not a blend: the tip rib here, otherwise the
        // cell's left rib.
        stationRib = last;
        l = 1;
    } else if (d->cellWidth[b] != 0) {
        // A cell of no width keeps l = 0 and so reads rib b alone.
        l = (p.x() - d->ribPosition[b]) / d->cellWidth[b];
    }
    const double g0 = Side_Origin_Arc_Length(d, side, b);
    const double g1 = Side_Origin_Arc_Length(d, side, b + 1);
    const double den = (1 - l) * g0 + l * g1;
    // u is the share of the way from the trailing edge to the origin line. With u = 0.5, an O1
    // station of 300 gives station 150 on side 0, and an O2 station of 700 gives 849 on side 1.
    // Truncation lets a point slightly past the trailing edge still land on station 0 or 999.
    const double u = ((1 - l) * d->ribLowerEdge[b] + l * d->ribLowerEdge[b + 1] - p.y()) / den;
    double station = 0;
    if (side == 0)
        station = std::trunc(u * Clamp_Station(d->rowStations[0][stationRib]));
    else if (side == 1)
        station = std::trunc(999 - u * (999 - Clamp_Station(d->rowStations[1][stationRib])));
    // A point the tables cannot place (no arc length) or far off the surface.
    if (!std::isfinite(station) || std::fabs(station) > 1e6)
        return {-1, -1};
    return {code, int(station)};
}

void Map_Curve_To_Surface(const DesignData *d, DesignCurve &curve)
{
    const int last = Last_Rib(d);
    QVector<SurfacePair> pairs;
    pairs.reserve(curve.samples.size());
    for (const QPointF &p : curve.samples) {
        int b = Cell_Of(d, p.x(), last);
        if (b < 0)
            b = p.x() >= d->ribPosition[last] ? last : 0;
        // Unmappable samples come back with station -1 and fail the same test, so pairs can be
        // fewer than samples and their indexes need not match.
        const SurfacePair pair = Layout_To_Airfoil_Point(d, curve.side, b, p);
        // Only pairs on the canopy: a station past 999 lies beyond the surface.
        if (pair.second >= 0 && pair.second <= STATIONS - 1)
            pairs << pair;
    }
    curve.pairs = pairs;
}

QPointF Cell_Surface_Point(int a, int code, int s, const QList<OutlinePoint> &P, const QList<OutlinePoint> &Q)
{
    if (s < 1 || s > 999 || s >= P.size() || s >= Q.size())
        return QPointF(0, 0);
    // Code 832 in cell 3 gives f = 0.25, a quarter of Q and three quarters of P. The code must
    // belong to cell a or its far rib, otherwise the position is extrapolated.
    const double f = (code - a * 256) * 0.00390625;
    return f * Q[s].pos + (1 - f) * P[s].pos;
}

// ---- Outlines ------------------------------------------------------------------------------

QVector<SurfacePair> Outline_Codes(const QList<OutlinePoint> &outline, int direction)
{
    QVector<SurfacePair> out;
    out.reserve(outline.size());
    for (const OutlinePoint &p : outline)
        out << SurfacePair(p.surfaceCode, p.surfaceStation);
    if (direction <= 0)
        std::reverse(out.begin(), out.end());
    return out;
}

QPolygonF Outline_Polygon(const QList<OutlinePoint> &outline, int direction)
{
    QPolygonF out;
    out.reserve(outline.size());
    for (const OutlinePoint &p : outline)
        out << p.pos;
    if (direction <= 0)
        std::reverse(out.begin(), out.end());
    return out;
}

QPolygonF Piece_Outline_Polygon(const PanelPiece &piece)
{
    return Outline_Polygon(piece.outline, 1);
}

QList<OutlinePoint *> Reverse_Outline(const QList<OutlinePoint *> &outline)
{
    // Copies the list of pointers, not the points: the caller's order is kept, but both lists
    // refer to the same points.
    QList<OutlinePoint *> out = outline;
    std::reverse(out.begin(), out.end());
    return out;
}

QPolygonF Design_Curve_Ends(const DesignData *d, const QList<DesignCurve> &curves, int side)
{
    QPolygonF out;
    for (const DesignCurve &c : curves) {
        if (c.side != side || c.userPointCount < 3)
            continue;
        // The count is capped at 30 before it is used as an index for the last user point.
        out << c.userPoints[0] << c.userPoints[std::min(c.userPointCount, 30) - 1];
    }
    const int first = std::max(d->firstRib, 0);
    const int end = std::min(d->lastRib, MAX_RIBS);
    if (side == 0 && d->noseLineOn)
        for (int i = first; i < end; ++i)
            out << Top_Layout_Point(d, i, d->noseLineStation);
    for (int i = first; i < end; ++i)
        out << QPointF(d->ribPosition[i], d->ribLowerEdge[i] - 1);
    return out;
}
