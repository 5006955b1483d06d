/*
 * Computes on points, segments, polylines, polygons and rib planes, and reads the design record
 * without changing it. The nearest-vertex lookups share one scan and differ in search limit and in
 * their answer for an empty list; the reversed sub-lists share one template. Positions along a
 * polyline come in two scales, vertex index and arc length, which must not be mixed.
 * PolygonInsideTest keeps state: its constructor sorts the edges into bands that Contains then
 * reads.
 */
#include "geometry/geom2d.h"

#include "geometry/core/constants.h"
#include "geometry/core/fits.h"
#include "geometry/core/numeric.h"
#include "geometry/ribs3d.h"
#include "record/designdata.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

int Clamp_Rib(int rib)
{
    return std::clamp(rib, 0, MAX_RIBS - 1);
}

// Index of the nearest point with ties to the later one; `none` when no point is
// nearer than `start`.
template <typename List, typename Point, typename Dist>
int Nearest_Index(const List &points, const Point &p, double start, int none, Dist dist)
{
    double best = start;
    int index = none;
    for (int i = 0; i < int(points.size()); ++i) {
        const double d = dist(points[i], p);
        if (d <= best) {
            best = d;
            index = i;
        }
    }
    return index;
}

double Dist2(const QPointF &a, const QPointF &b)
{
    return Point_Distance(a, b);
}

double Dist3(const QVector3D &a, const QVector3D &b)
{
    return Point_Distance_3D(a, b);
}

} // namespace

// ---- Nearest points and fractions -------------------------------------------

int Nearest_Vertex(const QPolygonF &polygon, const QPointF &p)
{
    // An empty polygon also gives 0, so the caller must check for emptiness before indexing with
    // the result.
    return Nearest_Index(polygon, p, 1e8, 0, Dist2);
}

int Nearest_Vertex_Or_None(const QPolygonF &polygon, const QPointF &p)
{
    return Nearest_Index(polygon, p, 1e9, -1, Dist2);
}

QPointF Nearest_Vertex_Point(const QPolygonF &polygon, const QPointF &p)
{
    const int k = Nearest_Index(polygon, p, 1e8, -1, Dist2);
    return k < 0 ? p : polygon[k];
}

int Nearest_Vertex_Of_Points(const QVector<QPointF> &points, const QPointF &p)
{
    return Nearest_Index(points, p, 1e12, 0, Dist2);
}

int Nearest_3D_Point(const QVector<QVector3D> &points, const QVector3D &p)
{
    return Nearest_Index(points, p, 1e12, 0, Dist3);
}

// Compares |AP| with |AB| without projecting: for A (0,0) and B (10,0), both P (3,0) and P (-3,0)
// give 0.3.
double Distance_Fraction_Along(const QPointF &a, const QPointF &b, const QPointF &p)
{
    const double len = Point_Distance(a, b);
    if (len == 0)
        return 0;
    return Clamp_Double(0.0, 1.0, Point_Distance(a, p) / len);
}

// The first argument is the divisor: (4, 2) gives 0.5.
double Safe_Ratio(double a, double b)
{
    return a == 0 ? 0 : b / a;
}

// Bisects for the mean x of vertices i and j, which relies on x falling as the index grows. The
// result is the last index probed, close to the target but not always the nearest, or 0 when the
// range is too short for a probe. With 100 vertices and hi = 60 the first probe is (10 + 55) / 2 =
// 32.
int Find_Vertex_At_Mean_X(const QPolygonF &polygon, int hi, int i, int j)
{
    const int n = polygon.size();
    if (i < 0 || j < 0 || i >= n || j >= n)
        return 0;
    const double target = (polygon[i].x() + polygon[j].x()) * 0.5;
    int lo = 10;
    // The search stays inside the polygon whatever hi the caller passes.
    int h = std::min(hi - 5, n - 1);
    int mid = 0;
    for (int round = 0; round < 31 && h - lo > 2; ++round) {
        mid = (lo + h) / 2;
        if (target <= polygon[mid].x())
            lo = mid;
        else
            h = mid;
        if (std::fabs(polygon[mid].x() - target) < 1e-6)
            return mid;
    }
    return mid;
}

// ---- Segments and lines ------------------------------------------------------

QPointF Offset_Start_Point(double d, const QPointF &p, const QPointF &q)
{
    // (-sin a, cos a) is the unit normal to the left of P to Q, so a negative d offsets to the
    // right. Coincident points have angle 0 and move along y.
    const double a = std::atan2(q.y() - p.y(), q.x() - p.x());
    return QPointF(p.x() - d * std::sin(a), p.y() + d * std::cos(a));
}

QPointF Offset_End_Point(double d, const QPointF &p, const QPointF &q)
{
    const double a = std::atan2(q.y() - p.y(), q.x() - p.x());
    const double len = Point_Distance(p, q);
    // The local point (|PQ|, d) turned by the segment's direction.
    return p + QPointF(len * std::cos(a) - d * std::sin(a), len * std::sin(a) + d * std::cos(a));
}

QPointF Line_Intersection(const QLineF &a, const QLineF &b)
{
    QPointF x;
    if (a.intersects(b, &x) == QLineF::NoIntersection)
        return a.p1();
    return x;
}

bool Lines_Meet_Outside(const QLineF &a, const QLineF &b, QPointF *out)
{
    QPointF x;
    const QLineF::IntersectionType type = a.intersects(b, &x);
    // The point is also written for a crossing within both segments, where the result is false;
    // parallel lines leave *out untouched.
    if (type != QLineF::NoIntersection && out)
        *out = x;
    return type == QLineF::UnboundedIntersection;
}

int Segment_Angle_Degrees(const QPointF &p, const QPointF &q)
{
    // The floor comes before the negation: a direction of 30.5 degrees gives -30, one of -30.5
    // gives 31.
    return int(-std::floor(std::atan2(q.y() - p.y(), q.x() - p.x()) * RAD_TO_DEG));
}

// Places C by the law of cosines at distance ac from A, turned left from the direction A to B. A
// (0,0), B (4,0), ab 4, bc 5, ac 3 give cosine 0 and C (0,3). When the lengths cannot close, ac is
// kept and bc gives way.
QPointF Triangulate_Point(const QPointF &a, const QPointF &b, double ab, double bc, double ac)
{
    if (ac == 0)
        return a;
    if (bc == 0)
        return b;
    double v = (ac * ac + ab * ab - bc * bc) / (2 * ab * ac);
    // Collinear points have a cosine of exactly +-1 and a triangle that cannot
    // close has one beyond it: both become the nearest straight triangle. Only a
    // cosine that cannot be formed at all (A and B together) falls back to a
    // right angle.
    if (!std::isfinite(v))
        v = 0;
    v = std::clamp(v, -1.0, 1.0);
    const double alpha = std::acos(v);
    const double theta = std::atan2(b.y() - a.y(), b.x() - a.x());
    return QPointF(a.x() + ac * std::cos(theta + alpha), a.y() + ac * std::sin(theta + alpha));
}

// ---- Polylines -----------------------------------------------------------------

QPointF Point_At_Parameter(const QPolygonF &polyline, double t)
{
    const int n = polyline.size();
    if (n < 2)
        return QPointF(0, 0);
    // The scale is n - 2, as in Index_To_Parameter: 5 points and t = 0.5 give x = 1.5, halfway
    // between vertices 1 and 2. k stays within 0..n - 2 so that k + 1 exists, while a t outside
    // 0..1 extrapolates.
    const double x = t * (n - 2);
    const double fk = std::floor(x);
    int k = 0;
    if (fk > n - 2)
        k = n - 2;
    else if (fk > 0)
        k = int(fk);
    const double f = x - k;
    return polyline[k] * (1 - f) + polyline[k + 1] * f;
}

double Index_To_Parameter(const QPolygonF &polyline, int i)
{
    const int n = polyline.size();
    if (i >= n - 1)
        return 1;
    if (n - 2 <= 0)
        return 0;
    return Clamp_Double(0.0, 1.0, double(i) / (n - 2));
}

QVector<qint32> Arc_Length_Stations(const QPolygonF &polyline)
{
    const int n = polyline.size();
    QVector<qint32> out(n, 0);
    if (n == 0)
        return out;
    std::vector<double> s(n, 0.0);
    for (int i = 1; i < n; ++i)
        s[i] = s[i - 1] + Point_Distance(polyline[i - 1], polyline[i]);
    const double L = s[n - 1];
    if (!(L > 0))
        return out;
    // Segment lengths 1 and 3 give stations 0, 250 and 999. The test above avoids dividing by a
    // zero length; all stations are then 0.
    for (int i = 0; i < n; ++i)
        out[i] = qint32(std::round(999 * s[i] / L));
    return out;
}

// s holds m arc lengths in rising order. An x at or past the end gives m - 1, which starts no
// segment, and with m = 2 so does any x above s[0]; Resample_Polyline therefore caps the result at
// m - 2.
int Find_Segment(double x, const double *s, int m)
{
    for (int k = 1; k <= m - 2; ++k)
        if (s[k] <= x && x < s[k + 1])
            return k;
    if (m >= 2 && x > s[m - 2])
        return m - 1;
    return 0;
}

QPolygonF Resample_Polyline(int n, const QPolygonF &polyline)
{
    const int m = polyline.size();
    QPolygonF out;
    if (m == 0)
        return out;
    out << polyline[0];
    if (n <= 1)
        return out;
    if (m == 1) {
        for (int i = 1; i < n; ++i)
            out << polyline[0];
        return out;
    }
    std::vector<double> s(m, 0.0);
    for (int i = 1; i < m; ++i)
        s[i] = s[i - 1] + Point_Distance(polyline[i - 1], polyline[i]);
    // (0,0), (4,0), (4,2) resampled to 4 points has length 6 and step 2: (0,0), (2,0), (4,0),
    // (4,2). A corner survives only where a step falls on it.
    const double step = s[m - 1] / (n - 1);
    for (int i = 1; i < n; ++i) {
        const double x = i * step;
        const int k = std::min(Find_Segment(x, s.data(), m), m - 2);
        const double len = s[k + 1] - s[k];
        // A segment of no length has both ends on one point.
        if (!(len > 0)) {
            out << polyline[k];
            continue;
        }
        out << polyline[k] + (x - s[k]) / len * (polyline[k + 1] - polyline[k]);
    }
    return out;
}

QPolygonF Untangle_Polyline(const QPolygonF &polyline)
{
    QPolygonF p = polyline;
    const int n = p.size();
    // When point i + 2 is nearer to i than i + 1 is, the line doubles back: x values 0, 3, 1, 5
    // become 0, 1.5, 3, 5. Later steps see the moved points. The bounds keep the first four points
    // and the last one fixed.
    for (int i = 3; i < n - 3; ++i) {
        if (Point_Distance(p[i], p[i + 2]) < Point_Distance(p[i], p[i + 1])) {
            p[i + 1] = (p[i] + p[i + 1]) * 0.5;
            p[i + 2] = (p[i + 2] + p[i + 3]) * 0.5;
        }
    }
    return p;
}

QPolygonF Smooth_Polyline(const QPolygonF &polyline, int m)
{
    const int n = polyline.size();
    if (m >= n || m < 1)
        return polyline;
    // x and y are fitted separately against the point index, so the line may turn back in x. If
    // either fit fails, the untouched input is returned.
    std::vector<double> t(n), x(n), y(n);
    for (int i = 0; i < n; ++i) {
        t[i] = i;
        x[i] = polyline[i].x();
        y[i] = polyline[i].y();
    }
    if (!Poly_Fit_Smooth(n, m, t.data(), x.data()) || !Poly_Fit_Smooth(n, m, t.data(), y.data()))
        return polyline;
    QPolygonF out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << QPointF(x[i], y[i]);
    return out;
}

namespace {

// The order of a and b does not matter: 1 and 3 give elements 3, 2, 1. Limits past the end fall to
// the last element; two negative ones give an empty list.
template <typename List>
List Sub_Reversed(const List &list, int a, int b)
{
    const int n = list.size();
    List out;
    const int top = std::min(std::max(a, b), n - 1);
    const int bottom = std::max(std::min(std::min(a, b), n - 1), 0);
    for (int k = top; k >= bottom; --k)
        out.append(list[k]);
    return out;
}

} // namespace

QPolygonF Sub_Polyline_Reversed(const QPolygonF &polyline, int a, int b)
{
    if (polyline.isEmpty())
        return polyline;
    return Sub_Reversed(polyline, a, b);
}

QList<StationPoint3D> Sub_List_3D_Reversed(const QList<StationPoint3D> &list, int a, int b)
{
    if (list.isEmpty())
        return list;
    return Sub_Reversed(list, a, b);
}

QVector<QPair<qint32, qint32>> Sub_Codes_Reversed(const QVector<QPair<qint32, qint32>> &codes, int a, int b)
{
    // Unlike the point lists, equal limits return the whole vector in its own order, not one
    // element.
    if (codes.isEmpty() || a == b)
        return codes;
    return Sub_Reversed(codes, a, b);
}

// ---- Polygons --------------------------------------------------------------------

double Twice_Polygon_Area(const QPolygonF &polygon)
{
    const int n = polygon.size();
    if (n < 2)
        return 0;
    QVector3D sum(0, 0, 0);
    // The edge from the last point back to the first is not added, so the polygon must repeat its
    // first point; a unit square closed that way gives 2. length() drops the sign of the direction
    // of travel.
    for (int i = 0; i + 1 < n; ++i) {
        const QVector3D p(float(polygon[i].x()), float(polygon[i].y()), 0.0f);
        const QVector3D q(float(polygon[i + 1].x()), float(polygon[i + 1].y()), 0.0f);
        sum += QVector3D::crossProduct(p, q);
    }
    return sum.length();
}

bool Contains_Point_Any_Rule(const QPolygonF &polygon, const QPointF &p)
{
    return polygon.containsPoint(p, Qt::WindingFill) || polygon.containsPoint(p, Qt::OddEvenFill);
}

// ---- Rib plane -----------------------------------------------------------------------

double Rib_Plane_Angle(const DesignData *d, int rib)
{
    if (rib == 0)
        return HALF_PI;
    const int r = Clamp_Rib(rib);
    const double tiltDegrees = Rib_Tilt_Angle(d, r) * RAD_TO_DEG;
    return HALF_PI - d->baseLineAngle[r] - tiltDegrees * DEG_TO_RAD;
}

QPointF Rib_Point_To_Plane(const QVector3D &p, const QVector3D &r)
{
    // The second coordinate is the distance from r in the y-z plane, signed by height: with r at
    // the origin, (1,3,4) gives (1,5) and (1,3,-4) gives (1,-5).
    const double dy = double(p.y()) - double(r.y());
    const double dz = double(p.z()) - double(r.z());
    const double s = dz >= 0 ? 1.0 : -1.0;
    return QPointF(p.x(), s * std::sqrt(dy * dy + dz * dz));
}

QVector3D Rib_Plane_Point_To_3D(const DesignData *d, int rib, const QPointF &uv)
{
    const QVector3D &r = d->ribProfiles[Clamp_Rib(rib)][0];
    return Rib_Plane_Point_To_3D_At(d, rib, uv, r.y(), r.z());
}

QVector3D Rib_Plane_Point_To_3D_At(const DesignData *d, int rib, const QPointF &uv, double y0, double z0)
{
    const double a = Rib_Plane_Angle(d, rib);
    const double z = z0 + std::sin(a) * uv.y();
    // (z - z0) / tan(a) written as v cos(a): the same value, and defined for a
    // rib standing at 90 degrees of arc (a = 0).
    const double y = y0 - uv.y() * std::cos(a);
    return QVector3D(float(uv.x()), float(y), float(z));
}

// ---- Nose reinforcement zones ---------------------------------------------------------

bool Has_Upper_Reinforcement(const DesignData *d)
{
    return d->upperReinforcementExtent[0] > 0 || d->upperReinforcementExtent[1] > 0;
}

bool Has_Lower_Reinforcement(const DesignData *d)
{
    return d->lowerReinforcementExtent[0] > 0 || d->lowerReinforcementExtent[1] > 0;
}

bool In_Upper_Reinforcement_Zone(const DesignData *d, int s, int rib)
{
    if (!Has_Upper_Reinforcement(d) || rib < 0 || rib >= MAX_RIBS)
        return false;
    const int le = d->leStation[rib];
    const int a = std::max(le - d->upperReinforcementExtent[0], 1);
    const int b = std::max(le + d->upperReinforcementExtent[1], le);
    // Both bounds are exclusive: leading edge 500 with extents 30 and 50 accepts 471..549. Station
    // 999 is never in the zone.
    return std::min(le, a) < s && s < std::min(b, 999);
}

bool In_Lower_Reinforcement_Zone(const DesignData *d, int s, int rib)
{
    if (rib < 0 || rib >= MAX_RIBS)
        return false;
    const int le = d->leStation[rib];
    // The zone lies around the middle of rows 1 and 2: stations 600 and 701 give 650, and extents
    // 20 and 30 accept 631..679 when the leading edge is lower. Zero extents accept nothing.
    const int c = int(std::trunc((d->rowStations[1][rib] + d->rowStations[2][rib]) * 0.5));
    return std::max(c - d->lowerReinforcementExtent[0], le - 1) < s
           && s < std::min(c + d->lowerReinforcementExtent[1], 999);
}

PolygonInsideTest::PolygonInsideTest(const QPolygonF &polygon)
{
    if (polygon.isEmpty())
        return;
    // The edges as containsPoint walks them, the closing one included when the
    // polygon is open; horizontal edges never cross.
    auto add = [this](const QPointF &p1, const QPointF &p2) {
        double x1 = p1.x(), y1 = p1.y(), x2 = p2.x(), y2 = p2.y();
        if (qFuzzyCompare(y1, y2))
            return;
        // Edges are stored low end first, which the y tests in Contains rely on; dir remembers the
        // original direction.
        int dir = 1;
        if (y2 < y1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            dir = -1;
        }
        edges.append(Edge{x1, y1, y2, (x2 - x1) / (y2 - y1), dir});
    };
    for (int i = 1; i < polygon.size(); ++i)
        add(polygon[i - 1], polygon[i]);
    if (polygon.last() != polygon.first())
        add(polygon.last(), polygon.first());
    if (edges.isEmpty())
        return;
    double lo = edges[0].y1, hi = edges[0].y2;
    for (const Edge &e : edges) {
        lo = std::min(lo, e.y1);
        hi = std::max(hi, e.y2);
    }
    // One band per edge, up to 4096. A perBand of 0 puts everything into band 0, which costs speed
    // but not correctness.
    bands = std::max(1, int(std::min<qsizetype>(edges.size(), 4096)));
    y0 = lo;
    perBand = hi > lo ? bands / (hi - lo) : 0;
    if (!std::isfinite(perBand))
        perBand = 0;
    // Band() never decreases with y, so an edge listed in every band from that of
    // its low end to that of its high end is found for every y it spans.
    QVector<int> count(bands + 1, 0);
    for (const Edge &e : edges)
        for (int k = Band(e.y1); k <= Band(e.y2); ++k)
            ++count[k + 1];
    // Running sums turn counts into start positions: bands with 2, 0 and 3 edges give 0, 2, 2, 5.
    // bandStart must copy them before the fill below advances count.
    for (int k = 0; k < bands; ++k)
        count[k + 1] += count[k];
    bandStart = count;
    bandEdges.resize(count[bands]);
    for (int i = 0; i < edges.size(); ++i)
        for (int k = Band(edges[i].y1); k <= Band(edges[i].y2); ++k)
            bandEdges[count[k]++] = i;
}

int PolygonInsideTest::Band(double y) const
{
    const double b = (y - y0) * perBand;
    // Values outside the bands go to the first or last one, where the y test in Contains rejects
    // them.
    if (!(b > 0))
        return 0;
    return b >= bands ? bands - 1 : int(b);
}

bool PolygonInsideTest::Contains(const QPointF &p) const
{
    if (edges.isEmpty())
        return false;
    const double y = p.y();
    const int k = Band(y);
    int winding = 0;
    for (int i = bandStart[k]; i < bandStart[k + 1]; ++i) {
        const Edge &e = edges[bandEdges[i]];
        // The half-open range keeps a vertex passed from one edge to the next from counting twice.
        // Each crossing at or left of p adds +1 or -1, so the parity gives the odd-even rule: in a
        // square 0..10, (0,5) has one crossing and is inside, (10,5) has two and is outside.
        if (y >= e.y1 && y < e.y2) {
            const double x = e.x1 + e.slope * (y - e.y1);
            if (x <= p.x())
                winding += e.dir;
        }
    }
    return winding % 2 != 0;
}
