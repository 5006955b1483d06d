#include "dxf/piecelayout.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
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

// The largest (along the edge's height minus the point's) over every vertex of
// `points` and every edge of `edges` spanning its across-coordinate; sign flips
// which of the two moves.
double Last_Meeting(const std::vector<QPointF> &points, const std::vector<QPointF> &edges, double lo, double hi,
                    bool pointsMove)
{
    const int n = int(edges.size());
    if (n < 2 || points.empty())
        return NONE;
    // Edges sorted into buckets along the across-coordinate.
    const int buckets = 128;
    const double width = (hi - lo) / buckets;
    std::vector<std::vector<int>> bucket(buckets);
    auto index = [&](double x) { return std::clamp(int(width > 0 ? (x - lo) / width : 0), 0, buckets - 1); };
    for (int i = 0; i < n; ++i) {
        const QPointF &a = edges[i];
        const QPointF &b = edges[(i + 1) % n];
        const double x0 = std::min(a.x(), b.x()), x1 = std::max(a.x(), b.x());
        if (x1 < lo || x0 > hi || x0 == x1)
            continue;
        for (int k = index(x0); k <= index(x1); ++k)
            bucket[k].push_back(i);
    }
    double best = NONE;
    for (const QPointF &p : points) {
        if (p.x() < lo || p.x() > hi)
            continue;
        for (int i : bucket[index(p.x())]) {
            const QPointF &a = edges[i];
            const QPointF &b = edges[(i + 1) % n];
            const double x0 = std::min(a.x(), b.x()), x1 = std::max(a.x(), b.x());
            if (p.x() < x0 || p.x() > x1)
                continue;
            const double y = a.y() + (b.y() - a.y()) * (p.x() - a.x()) / (b.x() - a.x());
            best = std::max(best, pointsMove ? y - p.y() : p.y() - y);
        }
    }
    return best;
}

QRectF Bounds(const std::vector<QPointF> &p)
{
    double x0 = p[0].x(), x1 = x0, y0 = p[0].y(), y1 = y0;
    for (const QPointF &q : p) {
        x0 = std::min(x0, q.x());
        x1 = std::max(x1, q.x());
        y0 = std::min(y0, q.y());
        y1 = std::max(y1, q.y());
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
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

double Clearing_Shift(const QPolygonF &a, const QPolygonF &b, const QPointF &u)
{
    if (a.size() < 2 || b.size() < 2)
        return NONE;
    const Frame f{u};
    const std::vector<QPointF> A = Mapped(a, f), B = Mapped(b, f);
    const QRectF ba = Bounds(A), bb = Bounds(B);
    const double lo = std::max(ba.left(), bb.left()), hi = std::min(ba.right(), bb.right());
    if (lo > hi)
        return NONE;
    return std::max(Last_Meeting(A, B, lo, hi, true), Last_Meeting(B, A, lo, hi, false));
}

double PieceLayout::Shift(const QList<QPolygonF> &group, const QPointF &u, double gap) const
{
    double shift = 0;
    const double r = 1.1 * gap;
    for (const QPolygonF &piece : group) {
        if (piece.size() < 2)
            continue;
        const QRectF box = piece.boundingRect();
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
            for (int j = 0; j < 8; ++j) {
                const double a = j * 0.7853981633974483;
                const double t = Clearing_Shift(piece.translated(r * std::cos(a), r * std::sin(a)), placed[k], u);
                if (t > NONE)
                    shift = std::max(shift, t);
            }
            // Round the corners, where the copies leave notches: every vertex
            // clear of every vertex of the other by the gap.
            const Frame f{u};
            shift = std::max(shift, Vertex_Disk_Shift(Mapped(piece, f), Mapped(placed[k], f), gap));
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
    QPolygonF p;
    for (const QPointF &c : box.corner)
        p << c;
    box.bounds = p.boundingRect();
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

bool LabelLayout::Free(const LabelBox &box) const
{
    for (const LabelBox &other : placed)
        if (Label_Boxes_Overlap(box, other))
            return false;
    return true;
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
        width = (u1 - u0) / COLUMNS;
        Add_Edges(outline);
        for (const QPolygonF &h : holeList)
            Add_Edges(h);
    }

    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;

    // The rectangle [a, b] x [c, d] (frame coordinates) inside the outline, outside
    // every hole and met by no edge.
    bool Holds(double a, double b, double c, double d) const
    {
        if (a < u0 || b > u1 || c < v0 || d > v1)
            return false;
        for (int k = Column(a); k <= Column(b); ++k)
            for (int i : column[k]) {
                const QPointF &p = edges[i].first, &q = edges[i].second;
                if (Meets(p, q, a, b, c, d))
                    return false;
            }
        const QPointF m((a + b) / 2, (c + d) / 2);
        if (!outline.containsPoint(m, Qt::OddEvenFill))
            return false;
        for (const QPolygonF &h : holeList)
            if (h.containsPoint(m, Qt::OddEvenFill))
                return false;
        return true;
    }

private:
    static constexpr int COLUMNS = 64;

    int Column(double x) const
    {
        return std::clamp(width > 0 ? int((x - u0) / width) : 0, 0, COLUMNS - 1);
    }

    void Add_Edges(const QPolygonF &p)
    {
        for (int i = 0; i < p.size(); ++i) {
            const QPointF &a = p[i], &b = p[(i + 1) % p.size()];
            if (a == b)
                continue;
            edges.push_back({a, b});
            const int index = int(edges.size()) - 1;
            for (int k = Column(std::min(a.x(), b.x())); k <= Column(std::max(a.x(), b.x())); ++k)
                column[k].push_back(index);
        }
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
    std::vector<int> column[COLUMNS];
    double width = 0;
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

PlacedLabel LabelLayout::Place(const QString &text, const QPointF &drawPoint, int rotation, int height,
                               const QPolygonF &piece, const QList<QPolygonF> &holes, const QString &owner)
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
        placed << box;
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
        std::vector<QPointF> candidates;
        candidates.emplace_back(std::clamp(cu, a0, a1), std::clamp(cv, b0, b1));
        for (double x = a0; x <= a1 + 1e-9; x += su)
            for (double y = b0; y <= b1 + 1e-9; y += sv)
                candidates.emplace_back(x, y);
        std::stable_sort(candidates.begin(), candidates.end(), [&](const QPointF &p, const QPointF &q) {
            return std::hypot(p.x() - cu, p.y() - cv) < std::hypot(q.x() - cu, q.y() - cv);
        });
        for (const QPointF &c : candidates) {
            if (!s.Holds(c.x() - w / 2, c.x() + w / 2, c.y() - t / 2, c.y() + t / 2))
                continue;
            const QPointF m = f.u * c.x() + f.v * c.y();
            const LabelBox b = Box_At(centred(m, f.rotation, h), f.rotation, n, h);
            if (!Free(b))
                continue;
            *found = m;
            return true;
        }
        return false;
    };

    // The heights tried: from the given one down to the least readable one, and
    // below it, for a label then named, down to 1.
    const int least = std::min(MIN_LABEL_HEIGHT, label.height);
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
                placed << Box_At(label.drawPoint, label.rotation, n, h);
                if (h < least) {
                    label.fits = false;
                    unfit << (owner.isEmpty() || owner == text ? text : QStringLiteral("%1 of %2").arg(text, owner));
                }
                return label;
            }
        }
    }

    // Nowhere: no larger than the piece, along its longer extent, in the middle
    // of it, and named.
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
    label.fits = false;
    unfit << (owner.isEmpty() || owner == text ? text : QStringLiteral("%1 of %2").arg(text, owner));
    placed << Box_At(label.drawPoint, label.rotation, n, label.height);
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
