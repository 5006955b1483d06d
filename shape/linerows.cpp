/*
 * Converts between a row's station, which is an index into a rib's airfoil outline, and positions
 * in the planform, and morphs, tests and saves those stations. The functions keep no state of
 * their own and work on the design and arrays passed in. A morph leads from the base station to an
 * unrounded value kept in the design and an integer station for the caller; saving later makes the
 * unrounded value the new base.
 */
#include "shape/linerows.h"
#include "geometry/core/numeric.h"
#include "geometry/ribairfoils.h"

#include <cmath>

namespace {
int First_Rib(const DesignData *d)
{
    return qBound(0, int(d->firstRib), MAX_RIBS - 1);
}
}

QPointF Centre_Frame_Point(const QPointF &p)
{
    // The y axis is flipped because screen y grows downwards: (0.5, -0.1) becomes (320, 56).
    return QPointF(40 + 560 * p.x(), -560 * p.y());
}

QPolygonF Line_Position_Outline(const DesignData *d)
{
    QPolygonF outline;
    const QPolygonF &A = d->ribAirfoils[First_Rib(d)];
    outline.reserve(A.size());
    for (const QPointF &p : A)
        outline << Centre_Frame_Point(p);
    return outline;
}

QPointF Snap_To_Lower_Side(const DesignData *d, const QPolygonF &outline, const QPointF &c)
{
    // Stops early enough for outline[j + 1] to exist; an empty outline gives -2 and the point
    // comes back unchanged.
    const int last = qMin(994, int(outline.size()) - 2);
    for (int j = qMax(0, d->leStation[First_Rib(d)] + 5); j <= last; ++j)
        if (In_Int_Range(outline[j].x(), outline[j + 1].x(), c.x()))
            return QPointF(c.x(), outline[j].y());
    return c;
}

bool Row_Stations_In_Order(const qint32 *stations)
{
    // Equal neighbours count as out of order, so a rib whose O1 and O2 coincide, as in a closed
    // cell, fails.
    for (int i = 0; i + 1 < ROWS; ++i)
        if (stations[i] >= stations[i + 1])
            return false;
    return true;
}

bool Default_Row_Moved(DesignData *d, int row)
{
    if (row < 0 || row >= ROWS)
        return false;
    const QPointF &p = d->rowPoints[row];
    const int s = Outline_Index_At_X(d, p.x(), p.y(), 'D', d->ribAirfoils[0]);
    // The index serves purely as a check, made before any row is recomputed.
    if (s < 0)
        return false;
    // Every row's default station and chord percentage from its point, as the
    // editor keeps them when it stores its points; then the stations of every rib
    // from them.
    Rows_From_Points(d);
    Compute_Row_Stations(d);
    Morph_Row(d, row);
    return true;
}

int Last_Row_Rib(const DesignData *d)
{
    // The result -1 stands for no ribs and leaves loops up to it empty.
    return qBound(-1, int(d->lastRib), MAX_RIBS - 1);
}

bool Row_Point(const DesignData *d, int rib, int station, QPointF *point)
{
    if (rib < 0 || rib >= MAX_RIBS)
        return false;
    const QPolygonF &A = d->ribAirfoils[rib];
    if (station < 0 || station >= A.size())
        return false;
    *point = QPointF(d->ribPosition[rib], d->ribUpperEdge[rib] + d->ribChord[rib] * A[station].x());
    // With upper edge 100, chord 200 and outline x 0.25, y is 150. A non-finite point has already
    // been written when this returns false.
    return std::isfinite(point->x()) && std::isfinite(point->y());
}

int Nearest_Row_Station(const DesignData *d, int rib, double y)
{
    if (rib < 0 || rib >= MAX_RIBS)
        return 999;
    const int le = d->leStation[rib];
    if (le > 998)
        return 999;
    const QPolygonF &A = d->ribAirfoils[rib];
    // An outline passes a chord position on both sides; starting at leStation keeps the search to
    // the part after it. On a tie the lower station wins.
    int best = qMax(0, le);
    double score = 1e6;
    for (int s = qMax(0, le); s <= qMin(998, int(A.size()) - 1); ++s) {
        const double e = std::fabs(d->ribUpperEdge[rib] + d->ribChord[rib] * A[s].x() - y);
        if (e < score) {
            score = e;
            best = s;
        }
    }
    return best;
}

int Derived_Base_Station(const DesignData *d, int row, int rib)
{
    // The stored one while no master airfoil lets recompute-all derive any.
    const int base = d->masterAirfoils[0].isEmpty() ? -1 : Base_Row_Station(d, row, rib);
    return base >= 0 ? base : d->baseRowStations[row][rib];
}

double Row_Morph_Station(const DesignData *d, int row, int rib, double percent)
{
    return Morphed_Row_Station(d, rib, Derived_Base_Station(d, row, rib), percent);
}

void Morph_Row_Stations(DesignData *d, int row, double percent, int ribTo, qint32 (*stations)[MAX_RIBS])
{
    if (d->ribAirfoils[0].isEmpty() || row < 0 || row >= ROWS)
        return;
    ribTo = qMin(ribTo, MAX_RIBS - 1);
    for (int i = 0; i <= ribTo; ++i) {
        const double m = Row_Morph_Station(d, row, i, percent);
        // The fraction is kept here for saving. This writes to the design at once, even when
        // stations is a working copy.
        d->morphedRowStations[row][i] = m;
        stations[row][i] = Row_Station_Of(m);
    }
}

int Cell_At_X(const DesignData *d, int ribFrom, int ribTo, int x)
{
    ribTo = qMin(ribTo, MAX_RIBS - 1);
    // Cell i lies between ribs i - 1 and i: with ribs at 100, 140 and 180, x = 150 gives 2.
    for (int i = qMax(0, ribFrom) + 1; i <= ribTo; ++i)
        if (In_Int_Range(d->ribPosition[i - 1], d->ribPosition[i], x))
            return i;
    return -1;
}

bool Cell_Closed(const qint32 (*stations)[MAX_RIBS], int cell)
{
    if (cell < 1 || cell > MAX_RIBS)
        return false;
    return stations[ROW_O1][cell - 1] == stations[ROW_O2][cell - 1];
}

void Save_Row_Stations(DesignData *d, const qint32 (*stations)[MAX_RIBS], const double *morphPercent, int ribTo)
{
    ribTo = qMin(ribTo, MAX_RIBS - 1);
    for (int r = 0; r < ROWS; ++r) {
        d->rowMorphPercent[r] = morphPercent[r];
        for (int i = 0; i <= ribTo; ++i) {
            const double m = d->morphedRowStations[r][i];
            // The new base comes from the last morph, not from dragged stations. Clamping precedes
            // the conversion to int: 412.9 gives 412, 1200 gives 999.
            d->baseRowStations[r][i] = std::isfinite(m) ? int(std::trunc(qBound(0.0, m, 999.0))) : 0;
            d->rowStations[r][i] = stations[r][i];
        }
    }
}

bool Fit_Planform_View(const DesignData *d, int width, int height, double minZoom, double maxZoom, double *zoom,
                       QPointF *offset)
{
    QPolygonF hull;
    for (const QPointF &p : d->planformPoints)
        hull << p;
    const QRectF frame = hull.boundingRect();
    // The margins are 60 left, 30 right, 70 above and 40 below. In a 1024 x 600 window, a 934 x
    // 245 frame gets zoom 1 and its top at 192.5.
    const double w = width - 90, h = height - 110;
    if (!(frame.width() > 0) || !(frame.height() > 0) || w <= 0 || h <= 0 || !std::isfinite(frame.width())
        || !std::isfinite(frame.height()))
        return false;
    *zoom = qBound(minZoom, qMin(w / frame.width(), h / frame.height()), maxZoom);
    *offset = QPointF(60 - *zoom * frame.left(), 70 + (h - *zoom * frame.height()) / 2 - *zoom * frame.top());
    return true;
}

double Row_Position_Percent(const DesignData *d, int row)
{
    const int s = Base_Row_Station(d, row, 0);
    const QPolygonF &A = d->ribAirfoils[0];
    // The range tests come first, so A[0] is not read from an empty outline.
    if (s < 0 || s >= A.size() || A[0].x() == 0)
        return d->rowPercent[row];
    // As the line positions window measures its row points: from x = 0 over the
    // trailing edge's x.
    return 100 * A[s].x() / A[0].x();
}
