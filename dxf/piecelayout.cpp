#include "dxf/piecelayout.h"
#include "geometry/geom2d.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr double NONE = -std::numeric_limits<double>::infinity();
constexpr double DEG = 0.017453292516666667;

// Coordinates across and along u.
struct Frame {
    QPointF u;
    QPointF Map(const QPointF &p) const { return QPointF(p.x() * -u.y() + p.y() * u.x(), p.x() * u.x() + p.y() * u.y()); }
};

std::vector<QPointF> Mapped(const QPolygonF &p, const Frame &f)
{
    std::vector<QPointF> out;
    out.reserve(p.size());
    for (const QPointF &q : p)
        out.push_back(f.Map(q));
    return out;
}

// The edges of a closed polygon (in frame coordinates) that meet the band
// [lo, hi] across u, sorted into buckets along the across-coordinate; an edge is
// listed in every bucket its span reaches, so a point meets all the edges that
// span it in its own bucket.
class EdgeBuckets {
public:
    EdgeBuckets(const std::vector<QPointF> &edges, double lo, double hi) : lo(lo)
    {
        const int n = int(edges.size());
        if (n < 2)
            return;
        buckets = std::clamp(n, 16, 4096);
        perBucket = hi > lo ? buckets / (hi - lo) : 0;
        if (!std::isfinite(perBucket))
            perBucket = 0;
        std::vector<int> count(buckets + 1, 0);
        auto each = [&](auto &&visit) {
            for (int i = 0; i < n; ++i) {
                const QPointF &a = edges[i];
                const QPointF &b = edges[i + 1 < n ? i + 1 : 0];
                const double x0 = std::min(a.x(), b.x()), x1 = std::max(a.x(), b.x());
                if (x1 < lo || x0 > hi || x0 == x1)
                    continue;
                const Edge e{x0, x1, a.x(), a.y(), b.x() - a.x(), b.y() - a.y()};
                for (int k = Index(x0), last = Index(x1); k <= last; ++k)
                    visit(k, e);
            }
        };
        each([&](int k, const Edge &) { ++count[k + 1]; });
        for (int k = 0; k < buckets; ++k)
            count[k + 1] += count[k];
        start = count;
        listed.resize(count[buckets]);
        each([&](int k, const Edge &e) { listed[count[k]++] = e; });
    }

    // The largest (along the edge's height minus the point's) over every point of
    // `points` within [lo, hi] and every edge spanning its across-coordinate; sign
    // flips which of the two moves.
    double Last(const std::vector<QPointF> &points, double lo, double hi, bool pointsMove) const
    {
        if (points.empty() || start.empty())
            return NONE;
        double best = NONE;
        for (const QPointF &p : points) {
            if (p.x() < lo || p.x() > hi)
                continue;
            const int k = Index(p.x());
            for (int j = start[k]; j < start[k + 1]; ++j) {
                const Edge &e = listed[j];
                if (p.x() < e.x0 || p.x() > e.x1)
                    continue;
                const double y = e.ay + e.dy * (p.x() - e.ax) / e.dx;
                best = std::max(best, pointsMove ? y - p.y() : p.y() - y);
            }
        }
        return best;
    }

private:
    // An edge from a to b: its span across u, a, and b less a.
    struct Edge {
        double x0, x1, ax, ay, dx, dy;
    };

    int Index(double x) const
    {
        const double k = (x - lo) * perBucket;
        if (!(k > 0))
            return 0;
        return k >= buckets ? buckets - 1 : int(k);
    }

    double lo;
    double perBucket = 0;
    int buckets = 1;
    std::vector<int> start;
    std::vector<Edge> listed;
};

// The least and greatest coordinates of some points (at least one), as they
// stand: a QRectF's right and bottom are sums that may round.
struct Extent {
    double x0, x1, y0, y1;
};

template <class Points>
Extent Extent_Of(const Points &p)
{
    Extent e{p[0].x(), p[0].x(), p[0].y(), p[0].y()};
    for (const QPointF &q : p) {
        e.x0 = std::min(e.x0, q.x());
        e.x1 = std::max(e.x1, q.x());
        e.y0 = std::min(e.y0, q.y());
        e.y1 = std::max(e.y1, q.y());
    }
    return e;
}

QRectF Bounds(const std::vector<QPointF> &p)
{
    const Extent e = Extent_Of(p);
    return QRectF(QPointF(e.x0, e.y0), QPointF(e.x1, e.y1));
}

// The largest shift along the frame's u at which a vertex of a comes within r
// of a vertex of b (vertices within r across u only).
double Vertex_Disk_Shift(const std::vector<QPointF> &A, std::vector<QPointF> B, double r)
{
    std::sort(B.begin(), B.end(), [](const QPointF &p, const QPointF &q) { return p.x() < q.x(); });
    double best = NONE;
    for (const QPointF &p : A) {
        auto it = std::lower_bound(B.begin(), B.end(), p.x() - r,
                                   [](const QPointF &q, double x) { return q.x() < x; });
        for (; it != B.end() && it->x() <= p.x() + r; ++it) {
            const double dx = it->x() - p.x();
            best = std::max(best, it->y() - p.y() + std::sqrt(std::max(0.0, r * r - dx * dx)));
        }
    }
    return best;
}

}  // namespace

double PieceLayout::Shift(const QList<QPolygonF> &group, const QPointF &u, double gap) const
{
    double shift = 0;
    const double r = 1.1 * gap;
    for (const QPolygonF &piece : group) {
        if (piece.size() < 2)
            continue;
        const QRectF box = piece.boundingRect();
        // The eight copies of the piece in the frame of u, made at the first outline that needs them.
        std::vector<std::vector<QPointF>> copies;
        std::vector<QRectF> copyBounds;
        std::vector<EdgeBuckets> copyEdges;
        for (int k = 0; k < placed.size(); ++k) {
            const QRectF &other = boxes[k];
            // Only outlines beside the piece across u, and not wholly behind it, can meet it.
            const bool alongX = u.y() == 0;
            const double a0 = alongX ? box.top() : box.left(), a1 = alongX ? box.bottom() : box.right();
            const double b0 = alongX ? other.top() : other.left(), b1 = alongX ? other.bottom() : other.right();
            if (a1 + r < b0 || b1 + r < a0)
                continue;
            const double ahead = alongX ? (u.x() > 0 ? other.right() - box.left() : box.right() - other.left())
                                        : (u.y() > 0 ? other.bottom() - box.top() : box.bottom() - other.top());
            if (ahead + r < 0)
                continue;
            // The piece widened by the gap all round: eight copies moved out by a
            // little more than the gap keep it from every edge of the other, so a
            // piece beside another keeps it as well as one ahead.
            // (Each outline's edges sorted once for all eight copies.)
            const Frame f{u};
            if (copies.empty()) {
                for (int j = 0; j < 8; ++j) {
                    const double a = j * 0.7853981633974483;
                    copies.push_back(Mapped(piece.translated(r * std::cos(a), r * std::sin(a)), f));
                    const QRectF ba = Bounds(copies.back());
                    copyBounds.push_back(ba);
                    copyEdges.emplace_back(copies.back(), ba.left(), ba.right());
                }
            }
            const std::vector<QPointF> B = Mapped(placed[k], f);
            if (B.size() >= 2) {
                const QRectF bb = Bounds(B);
                const EdgeBuckets otherEdges(B, bb.left(), bb.right());
                for (int j = 0; j < 8; ++j) {
                    const QRectF &ba = copyBounds[j];
                    const double lo = std::max(ba.left(), bb.left()), hi = std::min(ba.right(), bb.right());
                    if (lo > hi)
                        continue;
                    const double t = std::max(otherEdges.Last(copies[j], lo, hi, true),
                                              copyEdges[j].Last(B, lo, hi, false));
                    if (t > NONE)
                        shift = std::max(shift, t);
                }
            }
            // Round the corners, where the copies leave notches: every vertex
            // clear of every vertex of the other by the gap.
            shift = std::max(shift, Vertex_Disk_Shift(Mapped(piece, f), B, gap));
        }
    }
    return shift;
}

void PieceLayout::Add(const QPolygonF &outline)
{
    if (outline.size() < 2)
        return;
    placed << outline;
    boxes << outline.boundingRect();
}

void PieceLayout::Clear()
{
    placed.clear();
    boxes.clear();
}

bool PieceLayout::Meets(const QPolygonF &area) const
{
    if (area.size() < 3)
        return false;
    const QRectF box = area.boundingRect();
    const Extent e = Extent_Of(area);
    for (int k = 0; k < placed.size(); ++k) {
        if (!boxes[k].intersects(box))
            continue;
        const QPolygonF &other = placed[k];
        if (other.containsPoint(area.first(), Qt::OddEvenFill))
            return true;
        for (int i = 0; i < other.size(); ++i) {
            const QPointF &p = other[i];
            if (box.contains(p) && area.containsPoint(p, Qt::OddEvenFill))
                return true;
            if (i + 1 == other.size())
                break;
            const QPointF &q = other[i + 1];
            // An edge wholly to one side of the area's points meets none of its edges.
            if (std::min(p.x(), q.x()) > e.x1 || std::max(p.x(), q.x()) < e.x0 || std::min(p.y(), q.y()) > e.y1
                || std::max(p.y(), q.y()) < e.y0)
                continue;
            const QLineF edge(p, q);
            for (int j = 0; j < area.size(); ++j)
                if (edge.intersects(QLineF(area[j], area[(j + 1) % area.size()]), nullptr)
                    == QLineF::BoundedIntersection)
                    return true;
        }
    }
    return false;
}

LabelBox Label_Box(const QPointF &insert, int rotation, int characters, double height)
{
    const double r = rotation * DEG;
    const QPointF u(std::cos(r), std::sin(r)), v(-std::sin(r), std::cos(r));
    const double w = characters * height, below = height / 3.0;
    LabelBox box;
    box.corner[0] = insert - v * below;
    box.corner[1] = insert + u * w - v * below;
    box.corner[2] = insert + u * w + v * height;
    box.corner[3] = insert + v * height;
    // The bounds as QPolygonF::boundingRect gives them, without building a polygon.
    double x0 = box.corner[0].x(), x1 = x0, y0 = box.corner[0].y(), y1 = y0;
    for (int k = 1; k < 4; ++k) {
        const QPointF &c = box.corner[k];
        if (c.x() < x0)
            x0 = c.x();
        else if (c.x() > x1)
            x1 = c.x();
        if (c.y() < y0)
            y0 = c.y();
        else if (c.y() > y1)
            y1 = c.y();
    }
    box.bounds = QRectF(x0, y0, x1 - x0, y1 - y0);
    return box;
}

bool Label_Boxes_Overlap(const LabelBox &a, const LabelBox &b)
{
    if (!a.bounds.intersects(b.bounds))
        return false;
    for (const LabelBox *box : {&a, &b})
        for (int i = 0; i < 4; ++i) {
            const QPointF e = box->corner[(i + 1) % 4] - box->corner[i];
            const QPointF n(-e.y(), e.x());
            double a0 = 1e300, a1 = -1e300, b0 = 1e300, b1 = -1e300;
            for (const QPointF &c : a.corner) {
                const double s = QPointF::dotProduct(c, n);
                a0 = std::min(a0, s);
                a1 = std::max(a1, s);
            }
            for (const QPointF &c : b.corner) {
                const double s = QPointF::dotProduct(c, n);
                b0 = std::min(b0, s);
                b1 = std::max(b1, s);
            }
            if (a1 <= b0 || b1 <= a0)
                return false;
        }
    return true;
}

LabelBox LabelLayout::Box_At(const QPointF &drawPoint, int rotation, int characters, double height) const
{
    // The writer moves the text by its character count along x and 1.3 heights down.
    const QPointF insert(scale * drawPoint.x() + characters, scale * drawPoint.y() - 1.3 * height);
    return Label_Box(insert, rotation, characters, height);
}

namespace {
// The side of a grid square in drawing units (millimetres): about a label's length.
constexpr double GRID = 64.0;
// A label reaching over more squares than this along either side is kept apart.
constexpr double MOST_SQUARES = 32;

// The grid squares [i0, i1] x [j0, j1] a box's bounds reach into; false when they
// are not finite or too many.
bool Grid_Span(const QRectF &b, qint64 *i0, qint64 *i1, qint64 *j0, qint64 *j1)
{
    const double x0 = std::floor(b.left() / GRID), x1 = std::floor(b.right() / GRID);
    const double y0 = std::floor(b.top() / GRID), y1 = std::floor(b.bottom() / GRID);
    if (!(x1 - x0 <= MOST_SQUARES && y1 - y0 <= MOST_SQUARES && std::fabs(x0) < 1e9 && std::fabs(x1) < 1e9
          && std::fabs(y0) < 1e9 && std::fabs(y1) < 1e9))
        return false;
    *i0 = qint64(x0);
    *i1 = qint64(x1);
    *j0 = qint64(y0);
    *j1 = qint64(y1);
    return true;
}

quint64 Grid_Key(qint64 i, qint64 j)
{
    return (quint64(quint32(qint32(i))) << 32) | quint32(qint32(j));
}
}  // namespace

bool LabelLayout::Free(const LabelBox &box) const
{
    qint64 i0, i1, j0, j1;
    if (!Grid_Span(box.bounds, &i0, &i1, &j0, &j1)) {
        for (const LabelBox &other : placed)
            if (Label_Boxes_Overlap(box, other))
                return false;
        return true;
    }
    for (int k : everywhere)
        if (Label_Boxes_Overlap(box, placed[k]))
            return false;
    // Two boxes whose bounds meet share a square.
    for (qint64 i = i0; i <= i1; ++i)
        for (qint64 j = j0; j <= j1; ++j) {
            const auto it = grid.find(Grid_Key(i, j));
            if (it == grid.end())
                continue;
            for (int k : it->second)
                if (Label_Boxes_Overlap(box, placed[k]))
                    return false;
        }
    return true;
}

void LabelLayout::Remember(const LabelBox &box)
{
    const int k = int(placed.size());
    placed << box;
    qint64 i0, i1, j0, j1;
    if (!Grid_Span(box.bounds, &i0, &i1, &j0, &j1)) {
        everywhere.push_back(k);
        return;
    }
    for (qint64 i = i0; i <= i1; ++i)
        for (qint64 j = j0; j <= j1; ++j)
            grid[Grid_Key(i, j)].push_back(k);
}

namespace {

// A piece's edges (net outline and holes) seen along a label's direction: u
// along the text, v across it, in drawing units, sorted into columns along u.
class LabelFrame {
public:
    LabelFrame(const QPolygonF &net, const QList<QPolygonF> &holes, const QPointF &u) : u(u)
    {
        const QPointF v(-u.y(), u.x());
        auto map = [&](const QPointF &p) { return QPointF(QPointF::dotProduct(p, u), QPointF::dotProduct(p, v)); };
        for (const QPointF &p : net)
            outline << map(p);
        for (const QPolygonF &h : holes) {
            QPolygonF m;
            for (const QPointF &p : h)
                m << map(p);
            if (m.size() >= 3)
                holeList << m;
        }
        const QRectF box = outline.boundingRect();
        u0 = box.left();
        u1 = box.right();
        v0 = box.top();
        v1 = box.bottom();
        width = (u1 - u0) / CELLS;
        height = (v1 - v0) / CELLS;
        Add_Edges(outline);
        for (const QPolygonF &h : holeList)
            Add_Edges(h);
        Sort_Edges();
        outlineInside.emplace(outline);
        holeInside.reserve(holeList.size());
        for (const QPolygonF &h : holeList)
            holeInside.emplace_back(h);
    }

    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;

    // The rectangle [a, b] x [c, d] (frame coordinates) inside the outline, outside
    // every hole and met by no edge.
    bool Holds(double a, double b, double c, double d) const
    {
        if (a < u0 || b > u1 || c < v0 || d > v1)
            return false;
        const QPointF m((a + b) / 2, (c + d) / 2);
        if (!outlineInside->Contains(m))
            return false;
        for (const PolygonInsideTest &h : holeInside)
            if (h.Contains(m))
                return false;
        // An edge that meets the rectangle has a point in it, and is listed in
        // that point's cell.
        // The cells of one column follow each other in the list.
        const int k1 = Column(b), l0 = Row(c), l1 = Row(d);
        for (int k = Column(a); k <= k1; ++k)
            for (int j = cellStart[k * CELLS + l0], end = cellStart[k * CELLS + l1 + 1]; j < end; ++j) {
                const std::pair<QPointF, QPointF> &e = edges[cellEdges[j]];
                if (Meets(e.first, e.second, a, b, c, d))
                    return false;
            }
        return true;
    }

private:
    // Cells along u and across v of the grid the edges are sorted into.
    static constexpr int CELLS = 64;

    int Column(double x) const
    {
        return std::clamp(width > 0 ? int((x - u0) / width) : 0, 0, CELLS - 1);
    }

    int Row(double y) const
    {
        return std::clamp(height > 0 ? int((y - v0) / height) : 0, 0, CELLS - 1);
    }

    void Add_Edges(const QPolygonF &p)
    {
        for (int i = 0; i < p.size(); ++i) {
            const QPointF &a = p[i], &b = p[(i + 1) % p.size()];
            if (a == b)
                continue;
            edges.push_back({a, b});
        }
    }

    // Each edge listed in every cell its bounds reach.
    void Sort_Edges()
    {
        std::vector<int> count(CELLS * CELLS + 1, 0);
        auto each = [&](auto &&visit) {
            for (int i = 0; i < int(edges.size()); ++i) {
                const QPointF &a = edges[i].first, &b = edges[i].second;
                const int k1 = Column(std::max(a.x(), b.x())), l0 = Row(std::min(a.y(), b.y())),
                          l1 = Row(std::max(a.y(), b.y()));
                for (int k = Column(std::min(a.x(), b.x())); k <= k1; ++k)
                    for (int l = l0; l <= l1; ++l)
                        visit(k * CELLS + l, i);
            }
        };
        each([&](int cell, int) { ++count[cell + 1]; });
        for (int k = 0; k < CELLS * CELLS; ++k)
            count[k + 1] += count[k];
        cellStart = count;
        cellEdges.resize(count[CELLS * CELLS]);
        each([&](int cell, int i) { cellEdges[count[cell]++] = i; });
    }

    // Whether the segment pq meets the rectangle (Liang-Barsky clipping).
    static bool Meets(const QPointF &p, const QPointF &q, double a, double b, double c, double d)
    {
        if (std::max(p.x(), q.x()) < a || std::min(p.x(), q.x()) > b || std::max(p.y(), q.y()) < c
            || std::min(p.y(), q.y()) > d)
            return false;
        const double dx = q.x() - p.x(), dy = q.y() - p.y();
        double t0 = 0, t1 = 1;
        const double P[4] = {-dx, dx, -dy, dy};
        const double Q[4] = {p.x() - a, b - p.x(), p.y() - c, d - p.y()};
        for (int k = 0; k < 4; ++k) {
            if (P[k] == 0) {
                if (Q[k] < 0)
                    return false;
                continue;
            }
            const double r = Q[k] / P[k];
            if (P[k] < 0)
                t0 = std::max(t0, r);
            else
                t1 = std::min(t1, r);
        }
        return t0 <= t1;
    }

    QPointF u;
    QPolygonF outline;
    QList<QPolygonF> holeList;
    std::vector<std::pair<QPointF, QPointF>> edges;
    std::vector<int> cellStart;   // edges of cell c: cellEdges[cellStart[c] .. cellStart[c + 1])
    std::vector<int> cellEdges;
    double width = 0, height = 0;
    // The odd-even inside tests of the outline and of the holes.
    std::optional<PolygonInsideTest> outlineInside;
    std::vector<PolygonInsideTest> holeInside;
};

// A rotation that reads from left to right, in [-90, 90]: one turned more than a
// right angle from reading left to right is turned by 180 degrees.
int Readable(int rotation)
{
    int r = ((rotation % 360) + 360) % 360;
    if (r > 90 && r < 270)
        r -= 180;
    if (r > 180)
        r -= 360;
    return r;
}

// Room left between a label and the edges of its piece, in drawing units.
constexpr double LABEL_MARGIN = 0.2;

}  // namespace

bool LabelLayout::Place_Beside(PlacedLabel &label, int characters, const QPolygonF &net, PieceLayout &pieces)
{
    const double h = label.height, a = label.rotation * DEG;
    const QPointF u(std::cos(a), std::sin(a)), v(-std::sin(a), std::cos(a));
    // The label's box with its margin, and the net's extent, across and along the text.
    const double w = characters * h + 2 * LABEL_MARGIN, t = 4.0 * h / 3 + 2 * LABEL_MARGIN;
    double u0 = 1e300, u1 = -1e300, v0 = 1e300, v1 = -1e300;
    for (const QPointF &p : net) {
        u0 = std::min(u0, QPointF::dotProduct(p, u));
        u1 = std::max(u1, QPointF::dotProduct(p, u));
        v0 = std::min(v0, QPointF::dotProduct(p, v));
        v1 = std::max(v1, QPointF::dotProduct(p, v));
    }
    if (!std::isfinite(u0) || !std::isfinite(v0) || !(scale > 0))
        return false;
    const LabelBox origin = Box_At(QPointF(0, 0), label.rotation, characters, h);
    const QPointF originMiddle = (origin.corner[0] + origin.corner[2]) / 2;
    // Ring after ring about the net's extent, each ring's places nearest the
    // middle of its side first: below and above the text's line, then before and
    // after it. Every ring has the same places in the same order, each at its
    // ring's gap from the net: they are put in order once.
    struct Place {
        double distance;
        double at;   // along the text below and above the line, across it before and after
        int side;    // 0 below, 1 above, 2 before, 3 after
    };
    std::vector<Place> places;
    const double cu = (u0 + u1) / 2, cv = (v0 + v1) / 2;
    for (double x = u0 - w / 2; x <= u1 + w / 2 + 1e-9; x += h) {
        places.push_back({std::fabs(x - cu), x, 0});
        places.push_back({std::fabs(x - cu), x, 1});
    }
    for (double y = v0; y <= v1 + 1e-9; y += h / 2) {
        places.push_back({std::fabs(y - cv), y, 2});
        places.push_back({std::fabs(y - cv), y, 3});
    }
    std::stable_sort(places.begin(), places.end(),
                     [](const Place &p, const Place &q) { return p.distance < q.distance; });
    for (int ring = 0; ring < 40; ++ring) {
        const double g = 1 + ring * h;
        for (const Place &p : places) {
            // Across and along the text.
            const QPointF across = p.side == 0   ? QPointF(p.at, v0 - g - t / 2)
                                   : p.side == 1 ? QPointF(p.at, v1 + g + t / 2)
                                   : p.side == 2 ? QPointF(u0 - g - w / 2, p.at)
                                                 : QPointF(u1 + g + w / 2, p.at);
            const QPointF centre = u * across.x() + v * across.y();
            QPolygonF area;
            for (const QPointF &c : {QPointF(-w / 2, -t / 2), QPointF(w / 2, -t / 2), QPointF(w / 2, t / 2),
                                     QPointF(-w / 2, t / 2)})
                area << (centre + u * c.x() + v * c.y()) / scale;
            if (pieces.Meets(area))
                continue;
            const QPointF drawPoint = (centre - originMiddle) / scale;
            const LabelBox box = Box_At(drawPoint, label.rotation, characters, h);
            if (!Free(box))
                continue;
            label.drawPoint = drawPoint;
            Remember(box);
            pieces.Add(area << area.first());
            return true;
        }
    }
    return false;
}

PlacedLabel LabelLayout::Place(const QString &text, const QPointF &drawPoint, int rotation, int height,
                               const QPolygonF &piece, const QList<QPolygonF> &holes, const QString &owner,
                               PieceLayout *pieces)
{
    PlacedLabel label{drawPoint, rotation, std::max(height, 1)};
    const int n = std::max<int>(1, text.size());
    if (!(scale > 0) || !std::isfinite(drawPoint.x()) || !std::isfinite(drawPoint.y())) {
        return label;
    }
    auto middle = [&](const LabelBox &b) { return (b.corner[0] + b.corner[2]) / 2; };
    // The draw point that puts the middle of a label of this rotation and height at m.
    auto centred = [&](const QPointF &m, int rot, int h) {
        const LabelBox b = Box_At(QPointF(0, 0), rot, n, h);
        return (m - middle(b)) / scale;
    };

    LabelBox box = Box_At(label.drawPoint, label.rotation, n, label.height);
    const QPointF centre = middle(box);

    // Upside down: turned about its middle.
    const int r = ((label.rotation % 360) + 360) % 360;
    if (r > 90 && r < 270) {
        label.rotation = Readable(label.rotation);
        label.drawPoint = centred(centre, label.rotation, label.height);
        box = Box_At(label.drawPoint, label.rotation, n, label.height);
    }
    if (piece.size() < 3) {
        Remember(box);
        return label;
    }

    QPolygonF net;
    for (const QPointF &p : piece)
        net << p * scale;
    QList<QPolygonF> cut;
    for (const QPolygonF &h : holes) {
        QPolygonF m;
        for (const QPointF &p : h)
            m << p * scale;
        cut << m;
    }

    // The rotations tried: the given one, then square to it.
    const int first = Readable(label.rotation);
    const int second = Readable(first + 90);
    struct Frame {
        int rotation;
        QPointF u, v;
        std::unique_ptr<LabelFrame> shape;
    };
    Frame frames[2];
    for (int k = 0; k < 2; ++k) {
        const int r = k == 0 ? first : second;
        const double a = r * DEG;
        frames[k].rotation = r;
        frames[k].u = QPointF(std::cos(a), std::sin(a));
        frames[k].v = QPointF(-std::sin(a), std::cos(a));
        frames[k].shape = std::make_unique<LabelFrame>(net, cut, frames[k].u);
    }

    // The place nearest to where the label stands at which a label of height h
    // along the frame fits.
    auto search = [&](const Frame &f, int h, QPointF *found) {
        const LabelFrame &s = *f.shape;
        const double w = n * h + 2 * LABEL_MARGIN, t = 4.0 * h / 3 + 2 * LABEL_MARGIN;
        if (w > s.u1 - s.u0 || t > s.v1 - s.v0)
            return false;
        const double cu = QPointF::dotProduct(centre, f.u), cv = QPointF::dotProduct(centre, f.v);
        const double a0 = s.u0 + w / 2, a1 = s.u1 - w / 2, b0 = s.v0 + t / 2, b1 = s.v1 - t / 2;
        const double su = std::max((a1 - a0) / 48, h / 4.0), sv = std::max((b1 - b0) / 24, h / 16.0);
        // The candidates by their distance from where the label stands, the first
        // made first among equals.
        struct Candidate {
            double distance;
            int order;
            QPointF c;
        };
        std::vector<Candidate> candidates;
        auto add = [&](double x, double y) {
            candidates.push_back({std::hypot(x - cu, y - cv), int(candidates.size()), QPointF(x, y)});
        };
        add(std::clamp(cu, a0, a1), std::clamp(cv, b0, b1));
        for (double x = a0; x <= a1 + 1e-9; x += su)
            for (double y = b0; y <= b1 + 1e-9; y += sv)
                add(x, y);
        auto fits = [&](const QPointF &c) {
            if (!s.Holds(c.x() - w / 2, c.x() + w / 2, c.y() - t / 2, c.y() + t / 2))
                return false;
            const QPointF m = f.u * c.x() + f.v * c.y();
            const LabelBox b = Box_At(centred(m, f.rotation, h), f.rotation, n, h);
            if (!Free(b))
                return false;
            *found = m;
            return true;
        };
        // Most labels fit where they stand: the nearest place is tried before
        // the others are put in order.
        const auto nearest = std::min_element(candidates.begin(), candidates.end(),
                                              [](const Candidate &p, const Candidate &q) {
                                                  return p.distance < q.distance;
                                              });
        if (fits(nearest->c))
            return true;
        const int tried = nearest->order;
        std::sort(candidates.begin(), candidates.end(), [](const Candidate &p, const Candidate &q) {
            return p.distance < q.distance || (p.distance == q.distance && p.order < q.order);
        });
        for (const Candidate &c : candidates)
            if (c.order != tried && fits(c.c))
                return true;
        return false;
    };

    // The heights tried: from the given one down to the least readable one, and
    // below it, for a label then named, down to 1.
    const int least = std::min(MIN_LABEL_HEIGHT, label.height);
    // The name a label that does not fit is listed by (made only for one).
    auto name = [&] { return owner.isEmpty() || owner == text ? text : QStringLiteral("%1 of %2").arg(text, owner); };
    std::vector<int> heights;
    for (int h = label.height; h > least; h = std::min(h - 1, int(std::floor(h * 0.85))))
        heights.push_back(h);
    for (int h = least; h >= 1; --h)
        heights.push_back(h);
    for (int h : heights) {
        for (int k = 0; k < 2; ++k) {
            const Frame &f = frames[k];
            if (k == 1 && f.rotation == first)
                break;
            QPointF m;
            if (search(f, h, &m)) {
                label.rotation = f.rotation;
                label.height = h;
                label.drawPoint = centred(m, f.rotation, h);
                Remember(Box_At(label.drawPoint, label.rotation, n, h));
                if (h < least) {
                    label.fits = false;
                    unfit << name();
                }
                return label;
            }
        }
    }

    // Nowhere inside: beside the piece, clear of every cut line, and named.
    if (pieces) {
        PlacedLabel beside = label;
        beside.rotation = first;
        beside.height = least;
        beside.fits = false;
        if (Place_Beside(beside, n, net, *pieces)) {
            unfit << name();
            return beside;
        }
    }
    // No place beside it either: no larger than the piece, along its longer
    // extent, in the middle of it, and named.
    int best = 0;
    QPointF middleOf;
    for (int k = 0; k < 2; ++k) {
        const LabelFrame &shape = *frames[k].shape;
        const int h = std::max(1, int(std::floor(std::min((shape.u1 - shape.u0) / n, 0.75 * (shape.v1 - shape.v0)))));
        if (h > best || k == 0) {
            best = h;
            label.rotation = frames[k].rotation;
            middleOf = frames[k].u * ((shape.u0 + shape.u1) / 2) + frames[k].v * ((shape.v0 + shape.v1) / 2);
        }
        if (frames[1].rotation == first)
            break;
    }
    label.height = std::clamp(best, 1, least);
    label.drawPoint = centred(middleOf, label.rotation, label.height);
    // Off the labels placed before where the piece's length allows.
    for (int k = 0; k < 2; ++k) {
        if (frames[k].rotation != label.rotation)
            continue;
        const LabelFrame &shape = *frames[k].shape;
        const double w = n * label.height, along = QPointF::dotProduct(middleOf, frames[k].u);
        std::vector<double> offsets;
        for (double x = shape.u0 + w / 2; x <= shape.u1 - w / 2 + 1e-9; x += std::max(0.25 * label.height, 0.1))
            offsets.push_back(x - along);
        std::stable_sort(offsets.begin(), offsets.end(),
                         [](double a, double b) { return std::fabs(a) < std::fabs(b); });
        for (double o : offsets) {
            const QPointF at = centred(middleOf + frames[k].u * o, label.rotation, label.height);
            if (Free(Box_At(at, label.rotation, n, label.height))) {
                label.drawPoint = at;
                break;
            }
        }
    }
    label.fits = false;
    unfit << name();
    Remember(Box_At(label.drawPoint, label.rotation, n, label.height));
    return label;
}

QPointF LabelLayout::Draw_Point_Centred(const QPointF &centre, const QString &text, int rotation, int height) const
{
    const LabelBox b = Box_At(QPointF(0, 0), rotation, std::max<int>(1, text.size()), std::max(height, 1));
    return centre - (b.corner[0] + b.corner[2]) / 2 / scale;
}

QString Unfit_Labels_Note(const QString &fileName, const QStringList &unfit)
{
    if (unfit.isEmpty())
        return {};
    return QStringLiteral("\"%1\": %2 no room inside %3 piece even at %4 mm: %5.")
        .arg(fileName, unfit.size() == 1 ? QStringLiteral("the label has") : QStringLiteral("%1 labels have").arg(unfit.size()),
             unfit.size() == 1 ? QStringLiteral("its") : QStringLiteral("their"))
        .arg(MIN_LABEL_HEIGHT)
        .arg(unfit.join(QStringLiteral(", ")));
}
