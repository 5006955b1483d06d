/*
 * Filters, transforms and measures lists of points, and cleans up polygons and cut lines. Most
 * functions are independent and return a new list, leaving their input alone;
 * Store_Cell_Guide_Lines instead writes its result into the design record. Simple_Cut_Line drives
 * the helpers of the unnamed namespace: it passes the line through Without_Near_Points,
 * Without_Loops and Without_Turn_Backs in repeated passes, handing each the same closed flag.
 * Without_Loops finds crossings with Proper_Crossing and, on long lines, uses SegmentGrid to
 * narrow the search.
 */
#include "patterns/outlineutils.h"

#include <QLineF>
#include <QRectF>


#include "geometry/geom2d.h"
#include "geometry/core/numeric.h"
#include "record/designdata.h"
#include "record/recordhelpers.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <vector>

QList<DiagonalEdgePoint> Edge_Points_In_Station_Range(const QList<DiagonalEdgePoint> &points, int a, int b)
{
    QList<DiagonalEdgePoint> out;
    for (const DiagonalEdgePoint &p : points)
        if (In_Range(a, b, p.station))
            out << p;
    return out;
}

QList<StationPoint3D> Station_Points_In_Range(const QList<StationPoint3D> &points, int a, int b)
{
    QList<StationPoint3D> out;
    for (const StationPoint3D &p : points)
        if (In_Range(a, b, p.station))
            out << p;
    return out;
}

QVector<QVector3D> Rib_Profile_Points_3D(const DesignData *d, int rib)
{
    QVector<QVector3D> out;
    if (rib < 0 || rib >= MAX_RIBS)
        return out;
    out.reserve(STATIONS - 1);
    for (int s = 0; s < STATIONS - 1; ++s)
        out << d->ribProfiles[rib][s];
    return out;
}

QPolygonF Point_List_To_Polygon(const QList<QPointF> &points)
{
    QPolygonF out;
    out.reserve(points.size());
    for (const QPointF &p : points)
        out << p;
    return out;
}

QList<QPointF> Points_Inside_Polygon(const QList<QPointF> &points, const QPolygonF &polygon)
{
    QList<QPointF> out;
    // The two rules differ where the polygon overlaps itself: a spot wound round twice, like the
    // middle of a five-pointed star drawn in one stroke, is outside by odd-even but inside by
    // winding, and so is kept.
    for (const QPointF &p : points)
        if (polygon.containsPoint(p, Qt::OddEvenFill) || polygon.containsPoint(p, Qt::WindingFill))
            out << p;
    return out;
}

QPolygonF Flip_Screen_Y_Polygon(const QPolygonF &polygon)
{
    QPolygonF out;
    out.reserve(polygon.size());
    for (const QPointF &p : polygon)
        out << Flip_Screen_Y(p);
    return out;
}

QPolygon Flip_Int_Polygon_Y(const QPolygon &polygon)
{
    QPolygon out;
    out.reserve(polygon.size());
    for (const QPoint &p : polygon)
        out << QPoint(p.x(), 1000 - p.y());
    return out;
}

QPolygonF Rotate_Polyline(double angle, const QPointF &centre, const QPolygonF &polyline)
{
    QPolygonF out;
    out.reserve(polyline.size());
    for (const QPointF &p : polyline)
        out << Rotate_Point(angle, centre, p);
    return out;
}

QPointF Polyline_Mean_Point(const QPolygonF &polyline)
{
    return Vertex_Mean(polyline);
}

QPointF Leftmost_Point(const QPolygonF &polyline)
{
    if (polyline.isEmpty())
        return QPointF(0, 0);
    double best = 1e6;
    int k = 0;
    for (int i = 0; i < polyline.size(); ++i) {
        if (polyline[i].x() < best) {
            best = polyline[i].x();
            k = i;
        }
    }
    return polyline[k];
}

QPointF Rightmost_Point_Inset(const QPolygonF &polyline)
{
    if (polyline.isEmpty())
        return QPointF(0, 0);
    double best = -1e6;
    int k = -1;
    for (int i = 0; i < polyline.size(); ++i) {
        if (polyline[i].x() > best) {
            best = polyline[i].x();
            k = i;
        }
    }
    if (k < 0 || polyline.size() == 1)
        return polyline[0];
    // With x values 3, 40 and 40 the second vertex is chosen and returned at x = 30, so the result
    // is usually not a vertex of the polyline.
    return polyline[k] - QPointF(10, 0);
}

double Parameter_Of_Point(const QPolygonF &polyline, const QPointF &q)
{
    const int n = polyline.size();
    int k = -1;
    // An exact match is looked for first and the search stops at the first one, so on a closed
    // line the shared end point gives the parameter of the start, not of the end.
    for (int i = 0; i < n; ++i) {
        if (std::fabs(polyline[i].x() - q.x()) < 1e-12 && std::fabs(polyline[i].y() - q.y()) < 1e-12) {
            k = i;
            break;
        }
    }
    if (k < 0)
        k = Nearest_Vertex_Of_Points(QVector<QPointF>(polyline.begin(), polyline.end()), q);
    return Index_To_Parameter(polyline, std::min(k, n - 1));
}

bool Point_Within_Half_Width(const DesignData *d, const QPolygonF &polyline, const QPointF &p, double w, double t)
{
    // P must lie in a circle of diameter w about the point at t: a width of 0.02 m reaches points
    // up to 0.01 m away, the limit included. The distance is converted to metres because w already
    // is.
    return w >= 2 * To_Metres(d, Point_Distance(p, Point_At_Parameter(polyline, t)));
}

void Store_Cell_Guide_Lines(DesignData *d, int c, const QList<OutlinePoint> &left, const QList<OutlinePoint> &right)
{
    if (c < 0 || c >= 66)
        return;
    // Points are paired by index, so both edges should run the same way; the surplus points of the
    // longer edge are ignored.
    const int n = std::min(left.size(), right.size());
    QPolygonF mid, tenth;
    mid.reserve(n);
    tenth.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QPointF a = left[i].pos, b = right[i].pos;
        mid << (a + b) / 2;
        tenth << 0.9 * a + 0.1 * b;
    }
    // Cells 0 to 65 use slots 0 to 65 for the mid line and 66 to 131 for the line a tenth of the
    // way from left to right, which is why c must stay below 66.
    d->cellPanelOutlines[c] = mid;
    d->cellPanelOutlines[66 + c] = tenth;
}

QList<QPolygonF> Inside_Outline(const QPolygonF &polygon, const QPolygonF &outline)
{
    if (polygon.size() < 3 || outline.size() < 3)
        return {};
    // Every vertex outside the outline is brought onto the nearest point of it.
    QPolygonF out = polygon;
    const int n = outline.size();
    const PolygonInsideTest inside(outline);
    for (QPointF &p : out) {
        if (inside.Contains(p))
            continue;
        // Every edge of the outline is tried, the modulo adding the one from the last point back
        // to the first. Squared distances are enough to find the nearest.
        double best = 1e300;
        QPointF nearest = p;
        for (int k = 0; k < n; ++k) {
            const QPointF a = outline[k], b = outline[(k + 1) % n];
            const QPointF e = b - a;
            const double ll = QPointF::dotProduct(e, e);
            // The foot of the perpendicular is held to the edge: for a (0, 0), b (10, 0) and p
            // (12, 3), t is 1.2, held to 1, so q is (10, 0). An edge of no length, as when the
            // outline repeats its first point at the end, gives t = 0 instead of a division by
            // zero.
            const double t = ll > 0 ? std::clamp(QPointF::dotProduct(p - a, e) / ll, 0.0, 1.0) : 0.0;
            const QPointF q = a + e * t;
            const double dd = QPointF::dotProduct(p - q, p - q);
            if (dd < best) {
                best = dd;
                nearest = q;
            }
        }
        p = nearest;
    }
    // Points moved onto one spot are kept once; the line never returns to its start
    // before its end.
    QPolygonF kept;
    // The final vertex is exempt from the comparison with the first, so a polygon that repeats its
    // start as its end stays closed.
    for (int k = 0; k < out.size(); ++k) {
        const QPointF &p = out[k];
        const bool again = !kept.isEmpty() && (QLineF(p, kept.last()).length() < 1e-6
                                               || (k + 1 < out.size() && QLineF(p, kept.first()).length() < 1e-6));
        if (!again)
            kept << p;
    }
    // Vertices can fall together when moved, so the result may be empty even though both inputs
    // had three points or more; callers must expect an empty list.
    return kept.size() >= 3 ? QList<QPolygonF>{kept} : QList<QPolygonF>{};
}

namespace {

// The crossing of segments ab and cd strictly inside both; false otherwise.
bool Proper_Crossing(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d, QPointF *x)
{
    // Solves a + r * t = c + s * u by cross products. For (0, 0)-(4, 4) and (0, 4)-(4, 0), den is
    // -32, t and u are both 0.5 and the crossing is (2, 2). Parallel segments give den 0 and no
    // crossing, even when they overlap.
    const QPointF r = b - a, s = d - c;
    const double den = r.x() * s.y() - r.y() * s.x();
    if (den == 0)
        return false;
    const QPointF q = c - a;
    const double t = (q.x() * s.y() - q.y() * s.x()) / den;
    const double u = (q.x() * r.y() - q.y() * r.x()) / den;
    // The margin keeps segments that merely touch at an end from counting as crossing. Testing for
    // what is accepted and negating it also turns away t or u that is not a number.
    const double e = 1e-9;
    if (!(t > e && t < 1 - e && u > e && u < 1 - e))
        return false;
    *x = a + r * t;
    return true;
}

QPolygonF Without_Near_Points(const QPolygonF &line, double tolerance, bool closedLine)
{
    QPolygonF out;
    // The distance is taken from the last point kept, not the last one read, so short steps add
    // up: with tolerance 1, points at x = 0, 0.6 and 1.2 leave 0 and 1.2.
    for (const QPointF &p : line)
        if (out.isEmpty() || std::hypot(p.x() - out.last().x(), p.y() - out.last().y()) >= tolerance)
            out << p;
    // The last point kept may be a near neighbour of the closing point, which was then dropped.
    // Overwriting it with the first point makes the ends equal again, as Without_Turn_Backs
    // expects when it leaves off the last point of a closed line.
    if (closedLine && out.size() > 1) {
        // The closing point is the first one again.
        if (std::hypot(out.last().x() - out.first().x(), out.last().y() - out.first().y()) < tolerance)
            out.last() = out.first();
        else
            out << out.first();
    }
    return out;
}

// Points where the line turns back left out, until none is left.
QPolygonF Without_Turn_Backs(const QPolygonF &line, bool closedLine)
{
    // The cosine of the turn is compared, so a smaller value means a sharper turn. For (0, 0),
    // (10, 0), (2, 0) it is -1, below the limit of about -0.996, and the middle point goes. Steps
    // of no length have no direction and never count.
    const double limit = std::cos(175.0 * 3.14159265358979323846 / 180.0);
    auto turnsBack = [&](const QPointF &a, const QPointF &b, const QPointF &c) {
        const QPointF u = b - a, v = c - b;
        const double l = std::hypot(u.x(), u.y()) * std::hypot(v.x(), v.y());
        return l > 0 && QPointF::dotProduct(u, v) / l < limit;
    };
    QPolygonF out;
    const int n = closedLine ? int(line.size()) - 1 : int(line.size());
    for (int i = 0; i < n; ++i) {
        out << line[i];
        // Taking out a point makes a new corner from its neighbours, which may turn back in its
        // turn, hence a loop and not a single test.
        while (out.size() >= 3 && turnsBack(out[out.size() - 3], out[out.size() - 2], out.last()))
            out.remove(out.size() - 2);
    }
    if (closedLine) {
        // Round the closing point as well.
        bool changed = true;
        // The closing copy is still left off here, so the last and first points are true
        // neighbours. Each change removes one point and three always remain, so the loop ends; the
        // copy is then made from whichever point is first by now.
        while (changed && out.size() > 3) {
            changed = false;
            if (turnsBack(out[out.size() - 2], out.last(), out.first())) {
                out.removeLast();
                changed = true;
            } else if (turnsBack(out.last(), out.first(), out[1])) {
                out.removeFirst();
                changed = true;
            }
        }
        out << out.first();
    } else if (!line.isEmpty() && (out.isEmpty() || out.last() != line.last())) {
        out << line.last();
    }
    return out;
}

// The segments of a line by the cells of a grid over the line's bounds that
// their boxes reach; inactive for short lines and lines with points that are not
// finite.
class SegmentGrid {
public:
    // Any early return leaves the cells empty, which makes the grid inactive; Without_Loops then
    // compares against every earlier segment instead.
    SegmentGrid(const QPolygonF &line, bool wanted)
    {
        if (!wanted || line.isEmpty())
            return;
        double x0 = line[0].x(), x1 = x0, y0 = line[0].y(), y1 = y0;
        for (const QPointF &p : line) {
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                return;
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
            y0 = std::min(y0, p.y());
            y1 = std::max(y1, p.y());
        }
        // The side grows with the square root of the point count: 400 points give 10 by 10 cells,
        // and 64 is the most.
        side = std::clamp(int(std::sqrt(double(line.size())) / 2), 1, 64);
        left = x0;
        top = y0;
        // A line with no extent in one direction gets scale 0 and falls into a single column or
        // row.
        perX = x1 > x0 ? side / (x1 - x0) : 0;
        perY = y1 > y0 ? side / (y1 - y0) : 0;
        if (!std::isfinite(perX) || !std::isfinite(perY))
            return;
        cells.resize(size_t(side) * size_t(side));
    }

    bool Active() const { return !cells.empty(); }

    // A segment is listed in every cell its box reaches and is never taken out, so the lists can
    // hold outdated entries that the caller must weed out.
    void Add(int segment, const QRectF &b)
    {
        if (!Active())
            return;
        const int i1 = Column(b.right()), j0 = Row(b.top()), j1 = Row(b.bottom());
        for (int i = Column(b.left()); i <= i1; ++i)
            for (int j = j0; j <= j1; ++j)
                cells[size_t(i) * side + j].push_back(segment);
    }

    // Every segment listed in a cell the box reaches (some more than once).
    void Collect(const QRectF &b, std::vector<int> &out) const
    {
        const int i1 = Column(b.right()), j0 = Row(b.top()), j1 = Row(b.bottom());
        for (int i = Column(b.left()); i <= i1; ++i)
            for (int j = j0; j <= j1; ++j) {
                const std::vector<int> &c = cells[size_t(i) * side + j];
                out.insert(out.end(), c.begin(), c.end());
            }
    }

private:
    // Never decreasing with the coordinate: boxes that touch share a cell.
    int Column(double x) const
    {
        const double c = (x - left) * perX;
        // The greatest x of the line gives exactly side, which is held to the last column. The
        // limits are tested before the conversion to int, which would be undefined for values too
        // large for it.
        return !(c > 0) ? 0 : c >= side ? side - 1 : int(c);
    }
    int Row(double y) const
    {
        const double c = (y - top) * perY;
        return !(c > 0) ? 0 : c >= side ? side - 1 : int(c);
    }

    int side = 1;
    double left = 0, top = 0, perX = 0, perY = 0;
    std::vector<std::vector<int>> cells;
};

// Loops cut off where the line crosses itself: the shorter side of each crossing.
QPolygonF Without_Loops(const QPolygonF &line, bool closedLine)
{
    QPolygonF out;
    const int n = line.size();
    // The bounds of every segment of out, kept with it.
    std::vector<QRectF> boxes;
    auto box = [](const QPointF &a, const QPointF &b) {
        return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                      QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    };
    auto meet = [](const QRectF &a, const QRectF &b) {
        return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
    };
    // A long line finds the segments a new one may meet in the cells of a grid
    // over its bounds (a crossing lies on both, so it meets no box outside them);
    // a cell may still list a segment cut off since, so each is checked again
    // against the box it has now.
    SegmentGrid grid(line, n >= 64);
    std::vector<int> candidates;
    auto keep = [&](const QRectF &b) {
        grid.Add(int(boxes.size()), b);
        boxes.push_back(b);
    };
    // Between rounds boxes[k] bounds the segment from out[k] to out[k + 1], so there is one box
    // fewer than points. Every change to out has to keep the two in step.
    for (int i = 0; i < n; ++i) {
        const QPointF p = line[i];
        if (out.size() >= 2) {
            const QPointF a = out.last();
            const QRectF bp = box(a, p);
            // The last box belongs to the segment that ends at a, where the new one starts; they
            // share that point, so the search begins one segment earlier.
            const int latest = int(boxes.size()) - 2;
            candidates.clear();
            if (grid.Active()) {
                grid.Collect(bp, candidates);
                // Descending order gives the same latest-first search as the plain scan below.
                // Duplicates come from segments spanning several cells and from numbers used again
                // after a cut.
                std::sort(candidates.begin(), candidates.end(), std::greater<int>());
                candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
            } else {
                for (int k = latest; k >= 0; --k)
                    candidates.push_back(k);
            }
            // The latest crossing with an earlier segment, not the one before.
            for (int k : candidates) {
                if (k > latest)
                    continue;
                if (!meet(boxes[k], bp))
                    continue;
                QPointF x;
                if (!Proper_Crossing(out[k], out[k + 1], a, p, &x))
                    continue;
                // A closed line keeps its longer side: the loop is what lies between.
                const int loop = int(out.size()) - 1 - k;
                if (closedLine && 2 * loop > n)
                    break;
                // With out holding 8 points and a crossing on segment 3, points 4 to 7 go and x
                // takes their place. The boxes are cut to 3 and the one from out[3] to x is added,
                // leaving 5 points and 4 boxes.
                out.resize(k + 1);
                boxes.resize(k);
                out << x;
                keep(box(out[k], x));
                break;
            }
        }
        // After a cut out.last() is the crossing, so this box covers just the rest of the new
        // segment, from x to p.
        if (!out.isEmpty())
            keep(box(out.last(), p));
        out << p;
    }
    return out;
}

}  // namespace

// Lines of fewer than three points come back unchanged.
QPolygonF Simple_Cut_Line(const QPolygonF &line, double tolerance)
{
    if (line.size() < 3)
        return line;
    const bool closedLine = line.first() == line.last();
    QPolygonF out = Without_Near_Points(line, tolerance, closedLine);
    // Each new segment is cut at one crossing at most, and a cut or a removed point brings new
    // neighbours together, so the steps are repeated, up to three times.
    for (int pass = 0; pass < 3; ++pass) {
        const int before = out.size();
        out = Without_Loops(out, closedLine);
        out = Without_Turn_Backs(out, closedLine);
        out = Without_Near_Points(out, tolerance, closedLine);
        // A cut puts one point in place of at least two and the other steps drop points, so with a
        // positive tolerance an equal count means that this pass changed nothing more.
        if (out.size() == before)
            break;
    }
    return out;
}
