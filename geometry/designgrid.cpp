#include "geometry/designgrid.h"

#include "geometry/geom2d.h"
#include "geometry/core/numeric.h"
#include "record/designdata.h"
#include "record/recordhelpers.h"
#include "geometry/ribairfoils.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

bool Valid_Rib(int rib)
{
    return rib >= 0 && rib < MAX_RIBS;
}

// Ribs from the first rib up to, not including, the last, inside the tables.
int First_Of(const DesignData *d)
{
    return std::max(d->firstRib, 0);
}

int End_Of(const DesignData *d)
{
    return std::min(d->lastRib, MAX_RIBS);
}

template <typename List, typename Out, typename Get>
void Match_To_Rows(const List &points, const int stations[8], Out out[8], Get get)
{
    for (const auto &p : points) {
        for (int j = 0; j < 8; ++j) {
            if (In_Range(stations[j] - 1, stations[j] + 1, p.station)) {
                out[j] = get(p);
                break;
            }
        }
    }
}

} // namespace

// ---- Rows and stations ------------------------------------------------------------------

int Row_Of_Attachment(const DesignData *d, int a, int rib)
{
    if (a <= 0 || !Valid_Rib(rib))
        return -1;
    for (int r = 0; r < ROWS; ++r)
        if (d->rowStations[r][rib] == a)
            return r;
    return -1;
}

void Match_Points_To_Rows(const QList<DiagonalEdgePoint> &points, const int stations[8], QPointF out[8])
{
    Match_To_Rows(points, stations, out, [](const DiagonalEdgePoint &p) { return QPointF(p.x, p.y); });
}

void Match_3D_Points_To_Rows(const QList<StationPoint3D> &points, const int stations[8], QVector3D out[8])
{
    Match_To_Rows(points, stations, out, [](const StationPoint3D &p) { return QVector3D(p.x, p.y, p.z); });
}

void Row_Station_Offsets(const DesignData *d, int rib, const int in[4][2], int out[4][2])
{
    const int r = std::clamp(rib, 0, MAX_RIBS - 1);
    for (int k = 0; k < 4; ++k) {
        const int shift = d->rowStations[k + 2][r] - d->defaultRowStations[k + 2];
        out[k][0] = in[k][0] - shift;
        out[k][1] = in[k][1] - shift;
    }
}

// ---- Diagonals ---------------------------------------------------------------------------

void Reset_Diagonal_Range(DesignData *d)
{
    d->diagonalRange[0] = 10;
    d->diagonalRange[1] = d->leStation[1] - 10;
}

namespace {
// How many stations from station s along the rib's profile, toward lower and toward
// higher stations, the straight distance from s takes to reach half (metres): the
// mean of the two sides, interpolated between stations.
double Stations_For_Distance(const DesignData *d, int rib, int s, double half)
{
    const QPolygonF &A = d->ribAirfoils[rib];
    const double scale = To_Metres(d, d->ribChord[rib]);   // metres per airfoil unit
    auto side = [&](int dir) {
        double before = 0;
        for (int j = 1;; ++j) {
            const int t = s + dir * j;
            if (t < 0 || t >= STATIONS)
                return double(j - 1);   // the tab reaches past the end of the profile
            const double dist = scale * Point_Distance(A[s], A[t]);
            if (dist >= half)
                return dist > before ? (j - 1) + (half - before) / (dist - before) : double(j);
            before = dist;
        }
    };
    return 0.5 * (side(-1) + side(+1));
}
}

void Set_Diagonal_Tab_Widths(DesignData *d)
{
    // The tab of a diagonal is W x 0.01 m wide at chord ratio 1 and grows with the
    // rib's chord ratio. Each zone's half of it is counted in stations along the rib
    // around the zone's line row, and stored divided by the chord ratio, because the
    // tab ranges multiply the table by the chord ratio again.
    const double w = d->diagonalTabWidth;
    if (!std::isfinite(w))
        return;
    for (int i = First_Of(d); i < End_Of(d); ++i) {
        const double ratio = Chord_Ratio(d, i);
        if (!Has_All_Stations(d->ribAirfoils[i]) || !(ratio > 0) || !std::isfinite(ratio) || !(d->span > 0))
            continue;
        const double half = 0.5 * std::max(w, 0.0) * 0.01 * ratio;
        for (int row = 0; row < 4; ++row) {
            const int s = d->rowStations[2 + row][i];
            if (s < 0 || s >= STATIONS)
                continue;
            const int stations = half > 0 ? std::max(1, int(std::lround(Stations_For_Distance(d, i, s, half)))) : 0;
            d->diagonalTabHalfWidths[row][i] = int(std::min(std::ceil(stations / ratio - 1e-9), double(STATIONS)));
        }
    }
}

void Compute_Diagonal_Bottom_Widths(DesignData *d)
{
    for (int k = 0; k < 4; ++k) {
        for (int i = First_Of(d); i < End_Of(d); ++i) {
            const int w = int(std::trunc(Chord_Ratio(d, i) * d->diagonalTabHalfWidths[k][i]));
            const int s = d->rowStations[2 + k][i];
            d->diagonalTabRangesA[2 * k][i] = s - w;
            d->diagonalTabRangesA[2 * k + 1][i] = s + w;
            d->diagonalTabRangesB[2 * k][i] = s - w;
            d->diagonalTabRangesB[2 * k + 1][i] = s + w;
        }
    }
}

void Compute_Diagonal_Tab_Ranges(DesignData *d, const int bottom[8], const int top[8])
{
    Reset_Diagonal_Range(d);
    Compute_Diagonal_Bottom_Widths(d);
    for (int i = 0; i < 8; ++i) {
        d->diagonalTabStations[0][i] = bottom[i];
        d->diagonalTabStations[1][i] = top[i];
        // The half-width table has the four rows A..D only; the slots of rows E, F,
        // G and the spare row take row D's width (every row holds the same value).
        const int widthRow = std::min(i, 3);
        const int row = i + 2;   // slot 7 reads the spare row (index 9)
        for (int j = First_Of(d); j < End_Of(d); ++j) {
            const int w = int(std::trunc(Chord_Ratio(d, j) * d->diagonalTabHalfWidths[widthRow][j]));
            const int lower = d->rowStations[row][j] - w;
            const int upper = d->rowStations[row][j] + w;
            if (i < 4) {
                d->diagonalTabRangesA[2 * i][j] = lower;
                d->diagonalTabRangesA[2 * i + 1][j] = upper;
            } else {
                d->diagonalTabRangesB[2 * (i - 4)][j] = lower;
                d->diagonalTabRangesB[2 * (i - 4) + 1][j] = upper;
            }
        }
    }
}

// ---- Panel pieces ---------------------------------------------------------------------------

double Piece_Seam_Allowance(const DesignData *d, int n, int k, int key, int key1, int key2)
{
    double mm = d->sideSeamAllowance;
    if (key == key1 || key == key2)
        mm = d->frontSeamAllowance;
    else if (k == 0 || k == n - 1)
        mm = d->trailingEdgeSeamAllowance;
    return From_Metres(d, mm * 0.001);
}

QString Piece_Prefix(int k, int s, bool flag, int c, int dd)
{
    if (s > 0 && flag) {
        if (k <= 1)
            return QStringLiteral("Up");
        if (k == 2 && c != dd)
            return QStringLiteral("VN");
        return QStringLiteral("Lw");
    }
    if (k <= 0)
        return QStringLiteral("Up");
    if (k == 1 && c != dd)
        return QStringLiteral("VN");
    return QStringLiteral("Lw");
}

void Piece_Label_Placement(const DesignData *d, int cell, const QPolygonF &polygon, int &angle, QPointF &point)
{
    QPointF candidate = Vertex_Mean(polygon);
    if (cell >= 0 && cell < 66 && !d->cellPanelOutlines[cell].isEmpty()) {
        const PolygonInsideTest inside(polygon);
        for (const QPointF &p : d->cellPanelOutlines[cell]) {
            if (inside.Contains(p)) {
                candidate = p;
                break;
            }
        }
    }
    const int n = polygon.size();
    if (n == 0)
        return;
    point = Nearest_Vertex_Point(polygon, candidate);
    const int k = Nearest_Vertex_Or_None(polygon, point);
    QPointF a, b;
    if (k >= -2 && k <= 1) {
        a = polygon[n - 1];
        b = polygon[std::max(n - 3, 0)];
    } else {
        a = polygon[k];
        b = polygon[std::max(k - 3, 0)];
    }
    angle = Segment_Angle_Degrees(a, b);
}

// ---- Straps ------------------------------------------------------------------------------------

int Strap_Index(int row, int rib)
{
    return row * 65 + rib;
}

int Strap_Row(int index)
{
    return index < 0 ? -1 : index / 65;
}

int Strap_Rib(int index)
{
    return index < 0 ? -1 : index % 65;
}

// ---- Drawing ------------------------------------------------------------------------------------

QPointF Flip_Screen_Y(const QPointF &p)
{
    return QPointF(p.x(), 500 - p.y());
}

double Fit_Scale(double s, int left, int top, int right, int bottom, const QRectF &extent)
{
    const double w = extent.width(), h = extent.height();
    double c = 0;
    if (w > 0 && h > 0)
        c = std::min((right - left) / w, (bottom - top) / h);
    else if (w > 0)
        c = (right - left) / w;
    else if (h > 0)
        c = (bottom - top) / h;
    else
        return s;
    return 0.9 * (s >= c ? 1.2 * s : c);
}

void Set_Painter_Font(int pointSize, bool bold, QFont::Style style, QPainter *painter)
{
    if (!painter)
        return;
    QFont font = painter->font();
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setStyle(style);
    font.setPointSize(pointSize);
    painter->setFont(font);
}
