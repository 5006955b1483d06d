#include "geometry/ribairfoils.h"
#include "airfoils/airfoilops.h"
#include "record/designdata.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <vector>

const char NO_AIRFOIL_WARNING[] = "Airfoil not present yet - IMPORT first";

namespace {
// Per-rib tables of 65 entries: the steps that run to lastRib + 1 stop at the last slot.
int Last_Slot(int rib)
{
    return qBound(-1, rib, MAX_RIBS - 1);
}

bool Valid_Rib(int rib)
{
    return rib >= 0 && rib < MAX_RIBS;
}
}

bool Has_All_Stations(const QPolygonF &airfoil)
{
    return airfoil.size() >= STATIONS;
}

int Effective_Transition_Rib1(const DesignData *d)
{
    const int hi = qMax(d->firstRib, d->lastRib - 1);
    return qBound(d->firstRib, d->transitionRib1, hi);
}

int Effective_Transition_Rib2(const DesignData *d)
{
    const int hi = qMax(d->firstRib, d->lastRib - 1);
    return qBound(Effective_Transition_Rib1(d), d->transitionRib2, hi);
}

namespace {
// The station of row `row` on airfoil A (every station present) whose leading
// edge is station c.
int Row_Station_From(const DesignData *d, const QPolygonF &A, int c, int row)
{
    int j = c + 1;
    if (j > 998)
        return 0;
    const double x = A[c].x() + d->rowPercent[row] * 0.01 * (A[0].x() - A[c].x());
    if (x > A[j].x())
        while (j != 998 && x > A[j + 1].x())
            ++j;
    return j;
}
}

int Base_Row_Station(const DesignData *d, int row, int rib)
{
    if (row < 0 || row >= ROWS || !Valid_Rib(rib))
        return -1;
    const QPolygonF &A = d->ribAirfoils[rib];
    if (!Has_All_Stations(A))
        return -1;
    return Row_Station_From(d, A, Find_LE_Station(A), row);
}

void Compute_Row_Stations(DesignData *d)
{
    if (d->masterAirfoils[0].isEmpty())
        return;
    for (int i = qMax(0, d->firstRib); i <= Last_Slot(d->lastRib); ++i)
        d->rowStations[ROWS][i] = NO_STATION;

    // Base_Row_Station of every row, the leading edge of each rib found once.
    for (int i = 0; i <= Last_Slot(d->lastRib); ++i) {
        const QPolygonF &A = d->ribAirfoils[i];
        if (!Has_All_Stations(A))
            continue;
        const int c = Find_LE_Station(A);
        for (int r = 0; r < ROWS; ++r)
            d->baseRowStations[r][i] = Row_Station_From(d, A, c, r);
    }
}

void Reset_Row_Stations(DesignData *d)
{
    Compute_Row_Stations(d);
    for (int r = 0; r < ROWS; ++r)
        for (int i = 0; i <= Last_Slot(d->lastRib); ++i)
            d->rowStations[r][i] = d->baseRowStations[r][i];
}

double Morph_Offset(const DesignData *d, int rib)
{
    if (d->lastRib > 65 || d->lastRib <= 0)
        return 0;
    const double ratio = double(rib) / double(d->lastRib);
    return std::pow(ratio, 3.0) * (d->defaultRowStations[7] - d->defaultRowStations[0]) * 0.3;
}

double Morphed_Row_Station(const DesignData *d, int rib, double base, double percent)
{
    // (1 - a) b + a (offset + b), written as b + a offset: a rib without offset keeps
    // its base station exactly instead of a hair below it, which the cut to a whole
    // station would turn into the station in front.
    const double a = percent * 0.01;
    const double e = std::fabs(base + a * Morph_Offset(d, rib));
    return qMax(qMin(e, 999.0), double(d->leStation[rib] + 1));
}

int Row_Station_Of(double morphed)
{
    return int(std::trunc(morphed));
}

void Morph_All_Rows(DesignData *d)
{
    if (d->ribAirfoils[0].isEmpty())
        return;
    for (int r = 0; r < ROWS; ++r)
        for (int j = 0; j <= Last_Slot(d->lastRib + 1); ++j)
            d->morphedRowStations[r][j] = Morphed_Row_Station(d, j, d->baseRowStations[r][j], d->rowMorphPercent[r]);
}

void Morph_Row(DesignData *d, int row)
{
    if (d->ribAirfoils[0].isEmpty() || row < 0 || row >= ROWS)
        return;
    for (int i = 0; i <= Last_Slot(d->lastRib + 1); ++i) {
        const int s = Row_Station_Of(Morphed_Row_Station(d, i, d->baseRowStations[row][i], d->rowMorphPercent[row]));
        d->rowStations[row][i] = s;
        d->morphedRowStations[row][i] = s;
    }
}

void Interpolate_Airfoil_Span(DesignData *d, int a, int b, const QPolygonF &A, const QPolygonF &B)
{
    if (!Valid_Rib(a) || !Valid_Rib(b))
        return;
    d->ribAirfoils[a] = A;
    d->ribAirfoils[b] = B;
    for (int k = a; k < b; ++k)
        d->ribAirfoils[k] = Morph_Airfoils_At(A, B, d->ribPosition[a], d->ribPosition[b], d->ribPosition[k]);
}

void Interpolate_Rib_Airfoils(DesignData *d)
{
    if (!Valid_Rib(d->lastRib) || d->lastRib < 1)
        return;
    QPolygonF masters[4];
    for (int k = 0; k < 4; ++k) {
        const int slot = d->masterAirfoilIndex[k];
        if (slot >= 0 && slot < 4)
            masters[k] = d->masterAirfoils[slot];
    }
    d->ribAirfoils[d->lastRib] = Scale_Airfoil_Thickness(masters[3], d->edgeTipFactor);
    const int t1 = Effective_Transition_Rib1(d);
    const int t2 = Effective_Transition_Rib2(d);
    Interpolate_Airfoil_Span(d, d->firstRib, t1, masters[0], masters[1]);
    Interpolate_Airfoil_Span(d, t1, t2, masters[1], masters[2]);
    Interpolate_Airfoil_Span(d, t2, d->lastRib - 1, masters[2], masters[3]);
    Update_Foil_Extremes(d);
}

void Update_Foil_Extremes(DesignData *d)
{
    if (d->lastRib < 1)
        return;
    const int last = Last_Slot(d->lastRib);
    const int t = Effective_Transition_Rib1(d);

    Find_Foil_Extremes(d, 0);
    for (int i = 1; i < t && i <= last; ++i) {
        d->leStation[i] = d->leStation[0];
        d->highStation[i] = d->highStation[0];
        d->lowStation[i] = d->lowStation[0];
        d->stationPairs[i] = d->stationPairs[0];
    }
    Find_Foil_Extremes(d, t);
    for (int i = t + 1; i <= last; ++i) {
        d->leStation[i] = d->leStation[t];
        d->highStation[i] = d->highStation[t];
        d->lowStation[i] = d->lowStation[t];
        d->stationPairs[i] = d->stationPairs[t];
    }

    // The upper-surface station above each of the rows O1..E on rib 1; kept as they
    // were while rib 1 has no station pairs.
    const QList<StationPair> &pairs = d->stationPairs[1];
    for (int k = 0; k <= 6; ++k) {
        const int s = d->rowStations[k][1];
        if (s >= 0 && s < pairs.size())
            d->markStations[k] = pairs[s].upper;
    }
}

void Find_Foil_Extremes(DesignData *d, int rib)
{
    if (!Valid_Rib(rib))
        return;
    const QPolygonF &A = d->ribAirfoils[rib];
    if (!Has_All_Stations(A))
        return;

    int le = 500;
    double least = 1e6;
    for (int k = 300; k <= 599; ++k)
        if (A[k].x() < least) {
            least = A[k].x();
            le = k;
        }
    d->leStation[rib] = le;

    double highest = -100;
    for (int k = 0; k < le; ++k)
        if (A[k].y() > highest) {
            highest = A[k].y();
            d->highStation[rib] = k;
        }
    double lowest = 100;
    for (int k = le; k <= 999; ++k)
        if (A[k].y() < lowest) {
            lowest = A[k].y();
            d->lowStation[rib] = k;
        }
    Build_Station_Pairs(d, rib);
}

namespace {
// The opposite-station searches of a whole rib at once. Each search scans from a
// fixed start for the first station at or beyond a chord position; a running
// minimum (maximum) of x along the scanned surface turns the scan into a binary
// search with the very same answer.
class OppositeSearch {
public:
    explicit OppositeSearch(const QPolygonF &A, int le) : A(A), le(le)
    {
        // Upper surface, scanned from station 1 toward the leading edge.
        for (int m = 1; m <= le - 1; ++m)
            upperMin.push_back(m == 1 ? A[1].x() : qMin(upperMin.back(), A[m].x()));
        // Lower surface, scanned from station le + 2 toward the trailing edge.
        for (int m = le + 2; m <= 999; ++m)
            lowerMax.push_back(m == le + 2 ? A[m].x() : qMax(lowerMax.back(), A[m].x()));
    }

    // As Opposite_Station for a lower-surface station k.
    int Upper(int k) const
    {
        const double x = A[k].x();
        if (le <= 0 || x >= A[0].x())
            return 0;
        // First m in 1..le-1 with A[m].x <= x; the station before it.
        const auto it = std::lower_bound(upperMin.begin(), upperMin.end(), x,
                                         [](double v, double target) { return v > target; });
        return it == upperMin.end() ? le - 1 : int(it - upperMin.begin());
    }

    // As Lower_Opposite_Station for an upper-surface station k.
    int Lower(int k) const
    {
        if (k == le)
            return k;
        if (le + 1 >= 1000)
            return 0;
        const double x = A[k].x();
        if (x <= A[le + 1].x())
            return 0;
        // First m in le+2..999 with A[m].x >= x; the station before it.
        const auto it = std::lower_bound(lowerMax.begin(), lowerMax.end(), x,
                                         [](double v, double target) { return v < target; });
        return it == lowerMax.end() ? 999 : le + 1 + int(it - lowerMax.begin());
    }

private:
    const QPolygonF &A;
    int le;
    std::vector<double> upperMin, lowerMax;
};
}

void Build_Station_Pairs(DesignData *d, int rib)
{
    if (!Valid_Rib(rib))
        return;
    const QPolygonF &A = d->ribAirfoils[rib];
    QList<StationPair> &list = d->stationPairs[rib];
    list.clear();
    if (!Has_All_Stations(A))
        return;
    const int le = d->leStation[rib];
    if (d->masterAirfoils[0].isEmpty()) {
        // Without an imported airfoil every opposite station is 0, and the user is told once.
        Opposite_Station(d, rib, le + 1);
    }
    const bool present = !d->masterAirfoils[0].isEmpty();
    const bool leOk = le > 0 && le <= 999;
    const OppositeSearch search(A, leOk ? le : 0);
    list.reserve(STATIONS);
    list.append({0, 1000, 0});
    for (int k = 1; k < le; ++k) {
        const int o = present && leOk ? search.Lower(k) : (present && k == le ? k : 0);
        list.append({k, o, std::fabs(A[k].y() - A[o].y())});
    }
    list.append({le, le, 0});
    for (int k = le + 1; k <= 999; ++k) {
        const int o = present && leOk ? search.Upper(k) : 0;
        list.append({o, k, std::fabs(A[o].y() - A[k].y())});
    }
}

int Lower_Opposite_Station(const DesignData *d, int rib, int k)
{
    if (d->masterAirfoils[0].isEmpty() || !Valid_Rib(rib))
        return 0;
    const QPolygonF &A = d->ribAirfoils[rib];
    const int b = d->leStation[rib];
    if (k == b)
        return k;
    if (!Has_All_Stations(A) || k < 0 || k > 999 || b < 0 || b + 1 >= 1000)
        return 0;
    if (A[k].x() <= A[b + 1].x())
        return 0;
    int j = b + 1;
    while (j != 999 && A[k].x() > A[j + 1].x())
        ++j;
    return j;
}

int Opposite_Station(DesignData *d, int rib, int k)
{
    if (d->masterAirfoils[0].isEmpty()) {
        // Said once, not once per station.
        const QString text = QString::fromLatin1(NO_AIRFOIL_WARNING);
        if (!d->warnings.contains(text))
            d->warnings.append(text);
        return 0;
    }
    if (!Valid_Rib(rib))
        return 0;
    const QPolygonF &A = d->ribAirfoils[rib];
    const int a = d->leStation[rib];
    if (!Has_All_Stations(A) || k < 0 || k > 999 || a <= 0 || a > 999)
        return 0;
    const double x = A[k].x();
    if (x >= A[0].x())
        return 0;
    int j = 0;
    while (j + 1 != a && x < A[j + 1].x())
        ++j;
    return j;
}

void Resample_Rib_Airfoils(DesignData *d, const AirfoilWarning &warn)
{
    for (int i = 0; i <= Last_Slot(d->lastRib); ++i) {
        const int n = d->ribAirfoils[i].size();
        // An empty airfoil has nothing to resample: it stays missing.
        if (n == 0 || n >= STATIONS)
            continue;
        if (warn)
            warn(QStringLiteral("warning-airfoil rib:%1- has < 1000 points: %2").arg(i).arg(n),
                 QStringLiteral("  any key to continue ..."));
        d->ribAirfoils[i] = Order_Airfoil(Normalize_Airfoil_Chord(Resample_Airfoil(d->ribAirfoils[i], STATIONS)));
    }
}

QPointF Outline_Point_At_X(DesignData *d, double x, double y, char side, const QPolygonF &A, int *index)
{
    Q_UNUSED(y);
    if (std::fabs(x) > 1000)
        x = 0;
    for (int i = 0; i + 1 < A.size(); ++i) {
        const double x0 = 40 + 560 * A[i].x();
        const double x1 = 40 + 560 * A[i + 1].x();
        const double lo = side == 'D' ? x0 : x1;
        const double hi = side == 'D' ? x1 : x0;
        if (x >= lo && x <= hi) {
            double yy = -560 * A[i].y();
            if (std::fabs(yy) > 500)
                yy = 0;
            if (index)
                *index = i;
            return QPointF(x, yy);
        }
    }
    if (!A.isEmpty())
        for (int i = qMax(0, d->firstRib); i <= Last_Slot(d->lastRib); ++i)
            d->rowStations[ROWS][i] = NO_STATION;
    if (index)
        *index = -1;
    return QPointF(0, 0);
}

int Outline_Index_At_X(DesignData *d, double x, double y, char side, const QPolygonF &airfoil)
{
    int index = -1;
    Outline_Point_At_X(d, x, y, side, airfoil, &index);
    return index;
}

void Rows_From_Points(DesignData *d)
{
    const QPolygonF A = d->ribAirfoils[0];
    if (A.isEmpty())
        return;
    const double w = 560 * A[0].x();
    for (int r = 0; r < ROWS; ++r) {
        // A point beyond the lower surface names no station: the row keeps its last one.
        const int s = Outline_Index_At_X(d, d->rowPoints[r].x(), d->rowPoints[r].y(), 'D', A);
        if (s < 0)
            continue;
        d->defaultRowStations[r] = s;
        if (w != 0)
            d->rowPercent[r] = (d->rowPoints[r].x() - 40) * 100 / w;
    }
}
