/*
 * Connects a bottom rib edge to a top rib edge as a diagonal panel, flattens it and builds its cut
 * outline, tabs, holes and 3D view. Rebuild_Diagonals refreshes the station range and pairs,
 * collects diagonals from both plans, flattens them and prepares the shared hole model.
 * Build_Diagonal_Geometry then works on one diagonal and needs those flat edges and that model. It
 * leaves its flat pieces, row curves and 3D pieces in the design data, where the next diagonal
 * overwrites them. Points at the origin mean "not found" throughout, and such rows get no tab,
 * hole or rounded cut-out.
 */
#include "patterns/diagonals.h"
#include "geometry/bilinear.h"
#include "geometry/designgrid.h"
#include "geometry/geom2d.h"
#include "geometry/core/numeric.h"
#include "patterns/allowances.h"
#include "patterns/crossports.h"
#include "patterns/outlineutils.h"
#include "record/designdata.h"
#include "record/recordhelpers.h"
#include "geometry/ribairfoils.h"
#include "geometry/stations.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

const char DIAGONAL_TAB_WARNING[] =
    "A line row of a diagonal rib has no attachment on its bottom edge: its tab is left out";

namespace {
// Besides the wing's own limits this keeps the rib number usable as an index into the arrays sized
// by MAX_RIBS, so callers test it before they look anything up by rib.
bool Rib_In_Design(const DesignData *d, int rib)
{
    return rib >= qMax(0, d->firstRib) && rib <= d->lastRib && rib < MAX_RIBS;
}

QVector3D To_3D(const StationPoint3D &p)
{
    return QVector3D(p.x, p.y, p.z);
}

// The origin is the marker for a point that was not found. The flat version allows a tiny
// tolerance, while the 3D version below compares exactly.
bool Is_Zero(const QPointF &p)
{
    return std::fabs(p.x()) < 1e-12 && std::fabs(p.y()) < 1e-12;
}

bool Is_Zero(const QVector3D &p)
{
    return p.x() == 0 && p.y() == 0 && p.z() == 0;
}

// The whole text is compared, so a problem met on several tabs or diagonals adds a single line to
// the warnings.
void Warn_Once(DesignData *d, const char *text)
{
    const QString t = QString::fromLatin1(text);
    if (!d->warnings.contains(t))
        d->warnings.append(t);
}

// Keeps the order and number of the edge points, so an index or parameter on the result refers to
// the same place on the edge.
QPolygonF Positions(const QList<DiagonalEdgePoint> &edge)
{
    QPolygonF p;
    p.reserve(edge.size());
    for (const DiagonalEdgePoint &e : edge)
        p << QPointF(e.x, e.y);
    return p;
}

// Takes the list by value, so the caller's list keeps its order.
template <class T>
T Reversed(T list)
{
    std::reverse(list.begin(), list.end());
    return list;
}

// The shifted top stations: the diagonal top stations moved with the top rib's rows.
void Top_Stations(const DesignData *d, int topRib, int st[8])
{
    int in[4][2], out[4][2];
    // The eight stations are handled as four rows of two: station 5, for example, goes to row 2,
    // column 1, and comes back from the same cell.
    for (int k = 0; k < 8; ++k)
        in[k / 2][k % 2] = d->diagonalTabStations[1][k];
    Row_Station_Offsets(d, topRib, in, out);
    for (int k = 0; k < 8; ++k)
        st[k] = out[k / 2][k % 2];
}
}

// ---- Plan and flattening ----------------------------------------------------------------

QList<StationPoint3D> Rib_Edge_Ascending(const DesignData *d, int rib, int from, int to)
{
    // An invalid rib gives an empty list and stations outside the profile are dropped, so the
    // result can be shorter than the range asked for. Each point keeps its station number, which
    // later steps use to find rows and marks.
    QList<StationPoint3D> out;
    if (rib < 0 || rib >= MAX_RIBS)
        return out;
    for (int s = qMax(0, from); s <= to && s < STATIONS; ++s) {
        const QVector3D &p = d->ribProfiles[rib][s];
        out.append({p.x(), p.y(), p.z(), s});
    }
    return out;
}

QList<StationPoint3D> Rib_Edge_Descending(const DesignData *d, int rib, int from, int to)
{
    QList<StationPoint3D> out;
    if (rib < 0 || rib >= MAX_RIBS)
        return out;
    for (int s = qMin(from, STATIONS - 1); s >= to && s >= 0; --s) {
        const QVector3D &p = d->ribProfiles[rib][s];
        out.append({p.x(), p.y(), p.z(), s});
    }
    return out;
}

// Gives the two edges matching order, so that the k-th point of one lies across from the k-th
// point of the other. When the range does not fit the station pairs both edges stay as they are,
// which for a newly collected diagonal means empty.
void Fill_Diagonal_Edges(DesignData *d, DiagonalRib &dr)
{
    // The range and rib 1's station pairs are refreshed once per rebuild.
    const int s0 = d->diagonalRange[0], s1 = d->diagonalRange[1];
    const QList<StationPair> &pairs = d->stationPairs[1];
    if (s0 < 0 || s0 >= pairs.size() || s1 < s0)
        return;
    // The top runs up from s0 while the bottom runs down from the station paired with s0, over the
    // same number of steps. With a range of 20 to 60 and station 20 paired with 180, the top takes
    // 20..60 and the bottom 180..140, 41 points each.
    const int b = pairs[s0].lower;
    const int n = s1 - s0;
    // Height decides which end is the bottom, not the order in the plan. The edges are stored back
    // in plan order, so later code has to repeat this test to know which is which.
    const bool bottomFirst = dr.first.height < dr.second.height;
    const int topRib = bottomFirst ? dr.second.rib : dr.first.rib;
    const int bottomRib = bottomFirst ? dr.first.rib : dr.second.rib;
    const QList<StationPoint3D> top = Rib_Edge_Ascending(d, topRib, s0, s1);
    const QList<StationPoint3D> bottom = Rib_Edge_Descending(d, bottomRib, b, b - n);
    dr.firstEdge3D = bottomFirst ? bottom : top;
    dr.secondEdge3D = bottomFirst ? top : bottom;
}

// Joins each connecting entry of height 0 or 100 to the nearest later entry of the opposite
// height. With heights 0, 50, 100 and the first entry connecting, entry 0 is joined to entry 2 and
// the middle one is passed over. Diagonals are appended, so the list has to be cleared before the
// first plan is collected.
void Collect_Diagonals(DesignData *d, const DiagonalPlanEntry *table)
{
    const int F = qMax(0, d->firstRib), T = qMin(d->lastRib, 65);
    // Entries that were never set (or name a rib outside the wing) take no part.
    auto usable = [&](int i) { return Rib_In_Design(d, table[i].rib); };
    for (int i = F; i <= T - 2; ++i) {
        const DiagonalPlanEntry &e = table[i];
        if (!e.connect || (e.height != 0 && e.height != 100) || !usable(i))
            continue;
        const int opposite = e.height == 0 ? 100 : 0;
        int j = -1;
        // The partner's own connect flag is not consulted. It only says whether that entry starts
        // a further diagonal, so one entry can end one diagonal and begin the next.
        for (int k = i + 1; k <= T - 2; ++k)
            if (table[k].height == opposite && usable(k)) {
                j = k;
                break;
            }
        if (j < 0)
            continue;
        DiagonalRib dr;
        dr.first.rib = e.rib;
        dr.first.height = e.height;
        dr.second.rib = table[j].rib;
        dr.second.height = opposite;
        // The end at height 0 takes the tab ranges of its own rib, while the end at height 100
        // takes the one set of top stations shared by all ribs.
        for (int k = 0; k < 8; ++k) {
            if (e.height == 0) {
                dr.first.stations[k] = d->diagonalTabRangesA[k][dr.first.rib];
                dr.second.stations[k] = d->diagonalTabStations[1][k];
            } else {
                dr.first.stations[k] = d->diagonalTabStations[1][k];
                dr.second.stations[k] = d->diagonalTabRangesA[k][dr.second.rib];
            }
        }
        Fill_Diagonal_Edges(d, dr);
        d->diagonals.append(dr);
    }
}

// Unrolls the strip between the two 3D edges into the plane, one pair of points at a time. The
// first points lie on the x axis, with the first edge starting at the origin, and each new pair is
// placed by its distances to the previous pair. An empty edge leaves the diagonal without flat
// edges.
void Flatten_Diagonal(const DesignData *d, DiagonalRib &dr)
{
    const double a = From_Metres(d, d->diagonalSeamAllowance * 0.001);
    dr.firstEdge.clear();
    dr.secondEdge.clear();
    const QList<StationPoint3D> &A = dr.firstEdge3D, &B = dr.secondEdge3D;
    if (A.isEmpty() || B.isEmpty())
        return;
    // The edges can differ in length when a station range was cut at the end of a profile; the
    // surplus points have no partner and are dropped.
    const int count = qMin(A.size(), B.size());
    auto dist = [](const StationPoint3D &p, const StationPoint3D &q) { return double((To_3D(p) - To_3D(q)).length()); };
    auto add = [&](QList<DiagonalEdgePoint> &edge, const QPointF &p, const StationPoint3D &src, int rib) {
        DiagonalEdgePoint e;
        e.x = p.x();
        e.y = p.y();
        e.station = src.station;
        e.allowance = a;
        e.rib = rib;
        e.marked = Is_Marked_Station(d, src.station, rib);
        edge.append(e);
        if (e.marked)
            dr.marks << p;
    };
    QPointF pa(0, 0), pb(dist(A[0], B[0]), 0);
    add(dr.firstEdge, pa, A[0], dr.first.rib);
    add(dr.secondEdge, pb, B[0], dr.second.rib);
    for (int k = 1; k < count; ++k) {
        // The triangles are laid on the flat side a-b as it stands (which is the 3D
        // side only up to the previous steps' rounding), so each keeps its 3D lengths.
        const double ab = std::hypot(pb.x() - pa.x(), pb.y() - pa.y());
        // Both new points are measured from the same base a-b, first by the distance to b and then
        // by the distance to a. For a unit square the base is 1 long and the new a point has
        // distances 1.414 and 1, which puts it at x = 0, one unit off the base.
        const QPointF na = Triangulate_Point(pa, pb, ab, dist(B[k - 1], A[k]), dist(A[k - 1], A[k]));
        const QPointF nb = Triangulate_Point(pa, pb, ab, dist(B[k - 1], B[k]), dist(A[k - 1], B[k]));
        add(dr.firstEdge, na, A[k], dr.first.rib);
        add(dr.secondEdge, nb, B[k], dr.second.rib);
        // The base moves on only after both points are placed, since the second one still needs
        // the old pair.
        pa = na;
        pb = nb;
    }
}

void Flatten_All_Diagonals(DesignData *d)
{
    for (DiagonalRib &dr : d->diagonals) {
        DiagonalRib copy = dr;
        Flatten_Diagonal(d, copy);
        dr = copy;
    }
}

// Shapes one triangle port into the model holes that are later mapped into every tab's quad.
void Build_Diagonal_Port_Model(DesignData *d)
{
    d->diagonalPortModel.clear();
    CrossPortTriangle &t = d->diagonalPort;
    // Outline, rounding factor and offset are derived from the port's current corners and
    // settings, and must be up to date before the copy is taken for shaping.
    t.outline = QPolygonF({t.corners[0], t.corners[1], t.corners[2]});
    t.roundingFactor = Rounding_Factor(t.rounding);
    t.Update_Model_Offset(d->span);
    const CrossPortTriangle copy = t;
    d->diagonalPortModel << Diagonal_Port_Model(d, copy);
    // These four corners are the cell in which the model holes are measured. Their order has to
    // agree with the corner order of the quads passed to Map_Port_Model, or the holes come out
    // turned or mirrored.
    d->diagonalReferenceCell[0] = d->diagonalPortPoints[0];
    d->diagonalReferenceCell[1] = d->diagonalPortPoints[1];
    d->diagonalReferenceCell[2] = d->diagonalPortPoints[2];
    d->diagonalReferenceCell[3] = d->diagonalPortPoints[5];
}

// The order matters: collecting reads the range and the pairs of rib 1, and flattening reads the
// 3D edges that collecting stored. Without an airfoil on rib 0 nothing is touched and the earlier
// diagonals remain.
void Rebuild_Diagonals(DesignData *d)
{
    if (d->ribAirfoils[0].isEmpty())
        return;
    d->diagonals.clear();
    Reset_Diagonal_Range(d);
    Build_Station_Pairs(d, 1);
    Collect_Diagonals(d, d->diagonalPlan1);
    Collect_Diagonals(d, d->diagonalPlan2);
    Flatten_All_Diagonals(d);
    Build_Diagonal_Port_Model(d);
}

// ---- Parameters on polylines ----------------------------------------------------------

QVector3D Point_At_Parameter_3D(const QList<QVector3D> &P, double t)
{
    if (P.isEmpty())
        return QVector3D();
    if (t <= 0)
        return P.first();
    const int n = P.size();
    // The parameter counts vertices, not length, on a scale of n - 2. With 12 points, 0.55 gives x
    // = 5.5, the middle between P[5] and P[6]. Parameter_Of_Point_3D divides by the same n - 2,
    // and the two scales must stay equal for a point to be found again.
    const double x = t * (n - 2);
    const int m = qMin(n - 1, int(std::floor(x)));
    if (m >= 0 && m <= n - 2) {
        const float w = float(x - m);
        return (1 - w) * P[m] + w * P[m + 1];
    }
    return P.last();
}

// Prefers a vertex that equals the point exactly and otherwise takes the nearest one, so the
// result is the parameter of a vertex and not of a spot between two. In a list of 12 points,
// vertex 5 gives 0.5.
double Parameter_Of_Point_3D(const QList<QVector3D> &P, const QVector3D &p)
{
    const int n = P.size();
    int l = -1;
    for (int k = 0; k < n && l < 0; ++k)
        if (P[k] == p)
            l = k;
    if (l < 0)
        l = Nearest_3D_Point(QVector<QVector3D>(P.begin(), P.end()), p);
    if (l >= n - 1)
        return 1;
    return n - 2 > 1 ? double(l) / (n - 2) : 0;
}

QList<QVector3D> Station_Points_To_3D(const QList<StationPoint3D> &points)
{
    QList<QVector3D> out;
    out.reserve(points.size());
    for (const StationPoint3D &p : points)
        out << To_3D(p);
    return out;
}

namespace {
// The two bisections of the tab search, on a distance function of the parameter.
template <class DistanceAt>
void Tab_Bisections(double tc, double w, DistanceAt dist, double *t1, double *t2)
{
    // Searches from the start of the edge up to the centre tc for the place where the distance
    // equals w. Too far away moves the outer limit inward and too near moves the inner limit
    // outward, which relies on the distance growing away from the centre. If the edge ends before
    // w is reached, the search settles at its start.
    double lo = 0, hi = tc, mid = 0;
    bool ran = false;
    while (std::fabs(hi - lo) > 1e-7) {
        mid = (lo + hi) / 2;
        ran = true;
        const double dd = dist(mid);
        if (std::fabs(dd - w) < 0.00001)
            break;
        if (dd > w)
            lo = mid;
        if (dd < w)
            hi = mid;
    }
    *t1 = ran ? mid : 0;
    // The same search on the other side of the centre, with near and far exchanged. If the
    // parameter ran evenly along a straight edge 1 m long, with tc = 0.5 and w = 0.1, the two
    // results would be about 0.45 and 0.55.
    double nearB = tc, farB = 0.999;
    ran = false;
    while (std::fabs(farB - nearB) > 1e-7) {
        mid = (nearB + farB) / 2;
        ran = true;
        const double dd = dist(mid);
        if (std::fabs(dd - w) < 0.00001)
            break;
        if (dd > w)
            farB = mid;
        if (dd < w)
            nearB = mid;
    }
    *t2 = ran ? mid : *t1;
}
}

// Finds the two parameters that bound a tab of width w, in metres, centred on c. A centre at the
// very start of the edge has no room on one side and gives false, with both results 0.
bool find_seg2D_param(const DesignData *d, const QPolygonF &P, double w, const QPointF &c, double *t1, double *t2)
{
    *t1 = *t2 = 0;
    const double tc = Parameter_Of_Point(P, c);
    if (tc <= 0)
        return false;
    // The distance is doubled because w is the full width: each end of the tab lies half of it
    // from the centre, measured straight and not along the edge.
    Tab_Bisections(tc, w, [&](double t) { return 2 * To_Metres(d, Point_Distance(c, Point_At_Parameter(P, t))); },
                   t1, t2);
    if (*t2 > *t1)
        return true;
    qDebug() << QStringLiteral(" find_seg2D_param ...ERROR.t1:%1   t2:%2").arg(*t1, 0, 'f', 4).arg(*t2, 0, 'f', 4);
    return false;
}

bool find_seg3D_param(const DesignData *d, const QList<QVector3D> &P, double w, const QVector3D &c, double *t1,
                      double *t2)
{
    *t1 = *t2 = 0;
    const double tc = Parameter_Of_Point_3D(P, c);
    if (tc <= 0)
        return false;
    Tab_Bisections(tc, w, [&](double t) { return 2 * To_Metres(d, (c - Point_At_Parameter_3D(P, t)).length()); },
                   t1, t2);
    // Equal parameters still count as found here, unlike in the flat version, so a caller that
    // needs a real span has to test for it.
    return *t2 >= *t1;
}

// ---- Tabs ---------------------------------------------------------------------------

namespace {
double Tab_Width(const DesignData *d, const DiagonalRib &dr)
{
    // The tab width follows the chord of the bottom rib, whichever end of the diagonal that is.
    // The factor 0.01 turns centimetres into the metres that the parameter search expects.
    const int bottomRib = dr.first.height < dr.second.height ? dr.first.rib : dr.second.rib;
    return d->diagonalTabWidth * 0.01 * Chord_Ratio(d, bottomRib);
}
}

// Finds the attachments of rows 2 to 5 on the flat bottom edge and the two ends of the tab round
// each. Attachments are reset first, but the tab entries of a row that is skipped keep what the
// caller passed in.
void Bottom_Tab_Points(DesignData *d, const QList<DiagonalEdgePoint> &edge, int rib, double width, QPointF tab[8],
                       QPointF attach[4])
{
    for (int k = 0; k < 4; ++k)
        attach[k] = QPointF(0, 0);
    if (rib < 0 || rib >= MAX_RIBS)
        return;
    for (const DiagonalEdgePoint &e : edge)
        for (int k = 0; k < 4; ++k)
            if (e.station == d->rowStations[2 + k][rib] && Is_Zero(attach[k])) {
                attach[k] = QPointF(e.x, e.y);
                break;
            }
    const QPolygonF P = Positions(edge);
    for (int k = 3; k >= 0; --k) {
        if (Is_Zero(attach[k])) {
            // No attachment of this row on the edge: no tab toward the origin.
            Warn_Once(d, DIAGONAL_TAB_WARNING);
            continue;
        }
        double t1, t2;
        if (find_seg2D_param(d, P, width * 0.01, attach[k], &t1, &t2)) {
            // The odd entry gets the end nearer the start of the edge and the even entry the other
            // end. The quads for holes and cut-outs depend on this numbering.
            tab[2 * k + 1] = Point_At_Parameter(P, t1);
            tab[2 * k] = Point_At_Parameter(P, t2);
        }
    }
}

void Bottom_Tab_Points_3D(DesignData *d, const QList<StationPoint3D> &edge, int rib, double width, QVector3D tab[8],
                          QVector3D attach[4])
{
    for (int k = 0; k < 4; ++k)
        attach[k] = QVector3D();
    if (rib < 0 || rib >= MAX_RIBS)
        return;
    for (const StationPoint3D &e : edge)
        for (int k = 0; k < 4; ++k)
            if (e.station == d->rowStations[2 + k][rib] && Is_Zero(attach[k])) {
                // The edge only confirms that the row lies on it; the position comes from the row
                // point itself. It need not equal an edge vertex, in which case the parameter
                // search falls back to the nearest one.
                attach[k] = Row_Point_3D(d, rib, 2 + k);
                break;
            }
    const QList<QVector3D> P = Station_Points_To_3D(edge);
    for (int k = 3; k >= 0; --k) {
        if (Is_Zero(attach[k]))
            continue;
        double t1, t2;
        if (find_seg3D_param(d, P, width * 0.01, attach[k], &t1, &t2)) {
            tab[2 * k + 1] = Point_At_Parameter_3D(P, t1);
            tab[2 * k] = Point_At_Parameter_3D(P, t2);
        }
    }
}

// Follows the edge across the tab in steps of a twentieth of its parameter span, so that the tab
// keeps the curve of the edge. An attachment that was not found or a failed search gives an empty
// outline.
QPolygonF Tab_Samples(const DesignData *d, const DiagonalRib &dr, const QList<DiagonalEdgePoint> &edge,
                      const QPointF &c)
{
    QPolygonF tab;
    if (Is_Zero(c))
        return tab;
    const double w = Tab_Width(d, dr);
    const QPolygonF P = Positions(edge);
    double t1, t2;
    // The strict t1 < t2 also protects the loop below: with equal parameters the step would be 0
    // and the loop would not end.
    if (!find_seg2D_param(d, P, w, c, &t1, &t2) || !(t1 < t2))
        return tab;
    const double step = (t2 - t1) * 0.05;
    // Samples farther from the attachment than half the width are dropped, since the search ends
    // only close to the exact width. From 0.45 to 0.55 the step is 0.005, about 21 samples.
    for (double t = t1; t <= t2; t += step)
        if (Point_Within_Half_Width(d, P, c, w, t))
            tab << Point_At_Parameter(P, t);
    return tab;
}

QList<QVector3D> Tab_Samples_3D(const DesignData *d, const DiagonalRib &dr, const QList<StationPoint3D> &edge,
                                const QVector3D &c)
{
    QList<QVector3D> tab;
    if (Is_Zero(c))
        return tab;
    const double w = Tab_Width(d, dr);
    const QList<QVector3D> P = Station_Points_To_3D(edge);
    double t1, t2;
    if (!find_seg3D_param(d, P, w, c, &t1, &t2) || !(t1 < t2))
        return tab;
    const double step = (t2 - t1) * 0.05;
    for (double t = t1; t <= t2; t += step) {
        const QVector3D p = Point_At_Parameter_3D(P, t);
        if (w >= 2 * To_Metres(d, (p - c).length()))
            tab << p;
    }
    return tab;
}

namespace {
// Where every vertex of the model holes sits in the reference cell: the same for
// every tab of every diagonal, so it is found once per build.
using PortModelParams = QList<QVector<QuadParam>>;

PortModelParams Port_Model_Params(const DesignData *d)
{
    const Quad2D ref = {d->diagonalReferenceCell[0], d->diagonalReferenceCell[1], d->diagonalReferenceCell[2],
                        d->diagonalReferenceCell[3]};
    PortModelParams params;
    params.reserve(d->diagonalPortModel.size());
    for (const QPolygonF &hole : d->diagonalPortModel) {
        QVector<QuadParam> q;
        q.reserve(hole.size());
        for (const QPointF &v : hole)
            q << Quad_Point_Param(v, ref);
        params << q;
    }
    return params;
}

// Places every hole vertex at the same relative position in the given quad as it had in the
// reference cell, so the holes stretch with the tab.
QList<QPolygonF> Map_Port_Params(const PortModelParams &params, const QPointF quad[4])
{
    const Quad2D to = {quad[0], quad[1], quad[2], quad[3]};
    QList<QPolygonF> out;
    for (const QVector<QuadParam> &hole : params) {
        QPolygonF mapped;
        mapped.reserve(hole.size());
        for (const QuadParam &q : hole)
            mapped << Quad_Param_Point_2D(q, to);
        out << mapped;
    }
    return out;
}

QList<QList<QVector3D>> Map_Port_Params_3D(const PortModelParams &params, const QVector3D quad[4])
{
    const Quad3D to = {quad[0], quad[1], quad[2], quad[3]};
    QList<QList<QVector3D>> out;
    for (const QVector<QuadParam> &hole : params) {
        QList<QVector3D> mapped;
        mapped.reserve(2 * hole.size());
        QVector3D first;
        for (int k = 0; k < hole.size(); ++k) {
            const QVector3D p = Quad_Param_Point_3D(hole[k], to);
            if (k == 0)
                first = p;
            // Each vertex is followed by the hole's first vertex, which doubles the list: a hole
            // v0 v1 v2 becomes v0 v0 v1 v0 v2 v0. Code that reads these lists has to expect that
            // pattern.
            mapped << p << first;
        }
        out << mapped;
    }
    return out;
}
}

QList<QPolygonF> Map_Port_Model(const DesignData *d, const QPointF quad[4])
{
    return Map_Port_Params(Port_Model_Params(d), quad);
}

QList<QList<QVector3D>> Map_Port_Model_3D(const DesignData *d, const QVector3D quad[4])
{
    return Map_Port_Params_3D(Port_Model_Params(d), quad);
}

// ---- The whole outline ------------------------------------------------------------

void Build_Diagonal_Geometry(DesignData *d, DiagonalRib &dr, DiagonalNet *net)
{
    if (net)
        *net = DiagonalNet();
    const double a = From_Metres(d, d->diagonalSeamAllowance * 0.001);
    const bool bottomFirst = dr.first.height < dr.second.height;
    const int bottomRib = bottomFirst ? dr.first.rib : dr.second.rib;
    const int topRib = bottomFirst ? dr.second.rib : dr.first.rib;
    if (!Rib_In_Design(d, bottomRib) || !Rib_In_Design(d, topRib))
        return;
    const QList<DiagonalEdgePoint> &bottom = bottomFirst ? dr.firstEdge : dr.secondEdge;
    const QList<DiagonalEdgePoint> &top = bottomFirst ? dr.secondEdge : dr.firstEdge;
    const QList<StationPoint3D> &bottom3D = bottomFirst ? dr.firstEdge3D : dr.secondEdge3D;
    const QList<StationPoint3D> &top3D = bottomFirst ? dr.secondEdge3D : dr.firstEdge3D;

    // Flat end points: P on the bottom end (first block), Q on the top end (second block).
    const double width = d->diagonalTabWidth * Chord_Ratio(d, bottomRib);
    // These slots hold bottom and top points even when the diagonal was collected from the top
    // end, so first and second here do not follow the plan order as the edges do.
    QPointF *P = dr.first.tabPoints, *Q = dr.second.tabPoints;
    Bottom_Tab_Points(d, bottom, bottomRib, width, P, dr.first.attachPoints);
    int st[8];
    Top_Stations(d, topRib, st);
    Match_Points_To_Rows(top, st, Q);

    // Pieces: the top span and the four tabs, each offset by the allowance.
    const double s = bottomFirst ? a : -a;
    d->diagonalFlatPieces.clear();
    QList<QPolygonF> netPieces;
    netPieces << Positions(Edge_Points_In_Station_Range(top, st[7], st[0]));
    d->diagonalFlatPieces << Offset_Polyline(-s, netPieces[0]);
    for (int k = 0; k < 4; ++k) {
        const bool topFound = !Is_Zero(Q[2 * k]) && !Is_Zero(Q[2 * k + 1]);
        // A tab without top points is stored as an empty piece and not skipped, so that tab k
        // stays at index k + 1 in both piece lists.
        const QPolygonF tab = topFound ? Tab_Samples(d, dr, bottom, dr.first.attachPoints[k]) : QPolygonF();
        // The two edges run in the same direction along the panel. Turning the tabs round makes
        // the outline go out along the top and back along the bottom, with the allowance on the
        // same side of travel.
        netPieces << Reversed(tab);
        d->diagonalFlatPieces << (tab.isEmpty() ? QPolygonF() : Offset_Polyline(-s, Reversed(tab)));
    }

    // A tab whose attachment or whose top points were not found has no quad: no
    // holes, no curves toward it (they would run to the origin).
    auto rowFound = [&](int k) {
        return !Is_Zero(dr.first.attachPoints[k]) && !Is_Zero(Q[2 * k]) && !Is_Zero(Q[2 * k + 1])
               && !Is_Zero(P[2 * k]) && !Is_Zero(P[2 * k + 1]);
    };
    for (int k = 0; k < 4; ++k)
        if (!Is_Zero(dr.first.attachPoints[k]) && !rowFound(k))
            Warn_Once(d, DIAGONAL_TAB_WARNING);
    const PortModelParams model = Port_Model_Params(d);
    dr.holes.clear();
    for (int k = 0; k < 4; ++k) {
        if (!rowFound(k))
            continue;
        const QPointF quad[4] = {P[2 * k], P[2 * k + 1], Q[2 * k + 1], Q[2 * k]};
        dr.holes << Map_Port_Params(model, quad);
    }
    d->diagonalRowCurves.clear();
    // Cut-out k lies between tabs k and k + 1 and needs both. An empty curve keeps the numbering,
    // and the outline then takes a straight side in its place.
    for (int k = 0; k < 3; ++k) {
        if (!rowFound(k) || !rowFound(k + 1)) {
            d->diagonalRowCurves << QPolygonF();
            continue;
        }
        const QPointF quad[4] = {P[2 * k + 2], Q[2 * k + 2], Q[2 * k + 1], P[2 * k + 1]};
        d->diagonalRowCurves << Rounded_Tab_Outline(quad);
    }

    const QList<QPolygonF> &fp = d->diagonalFlatPieces;
    const QList<QPolygonF> &rc = d->diagonalRowCurves;
    // The cut outline round the net pieces in order: the top span, the sides and
    // the tabs with the rounded cut-outs between them. The top span and the tabs
    // are sewn, at the allowance; the sides and the cut-outs are free edges, cut
    // on their net lines out to the allowance lines of their neighbours.
    QPolygonF netOutline;
    QVector<double> netAllowance;
    QList<CutEdge> edges;
    bool lastFree = false;   // the last edge is a free one, still open at its end
    // Adds a sewn piece. Two sewn edges may not follow each other directly, so a free side is put
    // between them when none is open, and any open free edge is ended at the first point of this
    // piece. Pieces of fewer than two points are left out.
    auto sewn = [&](const QPolygonF &own, const QPolygonF &offset) {
        if (own.size() < 2 || offset.size() < 2)
            return;
        if (!edges.isEmpty() && !lastFree)   // a side between two sewn pieces
            edges << CutEdge{QPolygonF({edges.last().corner}), 0, QPointF()};
        if (!edges.isEmpty()) {
            edges.last().line << own.first();   // the free edge runs to its first point
            edges.last().corner = own.first();
        }
        edges << CutEdge{offset, a, own.last()};
        lastFree = false;
        for (int i = 0; i < own.size(); ++i) {
            netOutline << own[i];
            // A point's allowance belongs to the segment that starts there. The last point gets 0
            // because a free edge follows: a span of three points gives a, a, 0.
            netAllowance << (i + 1 < own.size() ? a : 0.0);
        }
    };
    // Adds a free edge. Consecutive free pieces are joined into one edge, and a new one starts
    // from the last net point so that no gap is left after a sewn piece.
    auto freeEdge = [&](const QPolygonF &own) {
        if (own.isEmpty())
            return;
        if (!lastFree)
            edges << CutEdge{QPolygonF({netOutline.isEmpty() ? own.first() : netOutline.last()}), 0, QPointF()};
        edges.last().line << own;
        edges.last().corner = own.last();
        lastFree = true;
        for (const QPointF &p : own) {
            netOutline << p;
            netAllowance << 0.0;
        }
    };
    sewn(netPieces[0], fp[0]);
    sewn(netPieces[1], fp[1]);
    // The flag decides whether the fourth tab belongs to the outline. Without it, and with all
    // rows found, there are four sewn and four free edges: the top span, three tabs, two cut-outs
    // and two sides.
    for (int k = 0; k < (d->diagonalPortFlags[0] ? 3 : 2); ++k) {
        freeEdge(Reversed(rc[k]));
        sewn(netPieces[k + 2], fp[k + 2]);
    }
    // The side from the last tab back to the top span.
    if (!edges.isEmpty() && !netPieces[0].isEmpty())
        freeEdge(QPolygonF({netPieces[0].first()}));
    QPolygonF pieces;
    pieces << fp[0] << fp[1] << Reversed(rc[0]) << fp[2] << Reversed(rc[1]) << fp[3];
    if (d->diagonalPortFlags[0])
        pieces << Reversed(rc[2]) << fp[4];
    // An empty result means that no closed line could be formed. The loose pieces then stand in
    // for it, and the net's closed flag tells the two cases apart.
    dr.cutOutline = Closed_Cut_Line(edges, netOutline);
    const bool closed = !dr.cutOutline.isEmpty();
    if (!closed)
        dr.cutOutline = pieces;   // for the views; a drawing leaves it out
    if (net) {
        net->outline = netOutline;
        net->allowance = netAllowance;
        net->closed = closed;
    }

    // The same in 3D.
    QVector3D *b = dr.first.tabPoints3D, *t = dr.second.tabPoints3D;
    // The 3D points are searched on the 3D edges and not mapped from the flat ones, so a row is
    // tested again below before its quad is used.
    Bottom_Tab_Points_3D(d, bottom3D, bottomRib, width, b, dr.first.attachPoints3D);
    Match_3D_Points_To_Rows(top3D, st, t);
    d->diagonalPieces3D.clear();
    // The 3D pieces carry no allowance: they show the net shape. As in the flat list, index 0 is
    // the top span and tab k is at k + 1, empty if not found.
    d->diagonalPieces3D << Station_Points_To_3D(Station_Points_In_Range(top3D, st[7], st[0]));
    for (int k = 0; k < 4; ++k) {
        const bool topFound = !Is_Zero(t[2 * k]) && !Is_Zero(t[2 * k + 1]);
        d->diagonalPieces3D << (topFound ? Reversed(Tab_Samples_3D(d, dr, bottom3D, dr.first.attachPoints3D[k]))
                                         : QList<QVector3D>());
    }

    dr.bottomSpan3D = Station_Points_To_3D(Station_Points_In_Range(
        bottom3D, d->diagonalTabRangesA[0][bottomRib], d->diagonalTabRangesA[7][bottomRib]));
    dr.topSpan3D = Station_Points_To_3D(Station_Points_In_Range(top3D, st[7], st[0]));

    auto rowFound3D = [&](int k) {
        return !Is_Zero(dr.first.attachPoints3D[k]) && !Is_Zero(t[2 * k]) && !Is_Zero(t[2 * k + 1])
               && !Is_Zero(b[2 * k]) && !Is_Zero(b[2 * k + 1]);
    };
    dr.holes3D.clear();
    for (int k = 0; k < 4; ++k) {
        if (!rowFound3D(k))
            continue;
        const QVector3D quad[4] = {b[2 * k], b[2 * k + 1], t[2 * k + 1], t[2 * k]};
        dr.holes3D << Map_Port_Params_3D(model, quad);
    }
    const QList<QList<QVector3D>> &p3 = d->diagonalPieces3D;
    dr.outline3D.clear();
    // Runs over the top span, the tabs and the cut-outs between them, then over the top span again
    // to close the loop. A missing row simply joins its neighbours by a straight line.
    dr.outline3D << p3[0] << p3[1];
    for (int k = 0; k < 3; ++k) {
        if (rowFound3D(k) && rowFound3D(k + 1)) {
            const QVector3D quad[4] = {b[2 * k + 2], t[2 * k + 2], t[2 * k + 1], b[2 * k + 1]};
            dr.outline3D << Reversed(Rounded_Tab_Outline_3D(quad));
        }
        dr.outline3D << p3[k + 2];
    }
    dr.outline3D << p3[0];
}
