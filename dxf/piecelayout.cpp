#include "dxf/piecelayout.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <limits>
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
            if (a1 + gap < b0 || b1 + gap < a0)
                continue;
            const double ahead = alongX ? (u.x() > 0 ? other.right() - box.left() : box.right() - other.left())
                                        : (u.y() > 0 ? other.bottom() - box.top() : box.bottom() - other.top());
            if (ahead + gap < 0)
                continue;
            // Widened across by the gap, so a piece beside another also keeps it.
            const double t = Clearing_Shift(piece, placed[k], u);
            if (t > NONE)
                shift = std::max(shift, t + gap);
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

PlacedLabel LabelLayout::Place(const QString &text, const QPointF &drawPoint, int rotation, int height,
                               const QPolygonF &piece)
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
    QPointF centre = middle(box);

    // Upside down: turned about its middle.
    int r = ((label.rotation % 360) + 360) % 360;
    if (r > 90 && r < 270) {
        label.rotation = label.rotation - 180;
        if (label.rotation <= -180)
            label.rotation += 360;
        label.drawPoint = centred(centre, label.rotation, label.height);
        box = Box_At(label.drawPoint, label.rotation, n, label.height);
    }

    // Larger than its piece: shrunk to fit, centred on the piece when the label's
    // middle lies off it.
    const double a = label.rotation * DEG;
    const QPointF u(std::cos(a), std::sin(a)), v(-std::sin(a), std::cos(a));
    if (piece.size() >= 3) {
        double u0 = 1e300, u1 = -1e300, v0 = 1e300, v1 = -1e300;
        QPointF mean(0, 0);
        for (const QPointF &p : piece) {
            const QPointF q = p * scale;
            u0 = std::min(u0, QPointF::dotProduct(q, u));
            u1 = std::max(u1, QPointF::dotProduct(q, u));
            v0 = std::min(v0, QPointF::dotProduct(q, v));
            v1 = std::max(v1, QPointF::dotProduct(q, v));
            mean += q;
        }
        mean /= piece.size();
        const int fit = int(std::floor(std::min(0.9 * (u1 - u0) / n, 0.75 * (v1 - v0))));
        if (fit < label.height) {
            label.height = std::max(1, fit);
            QPolygonF scaled;
            for (const QPointF &p : piece)
                scaled << p * scale;
            const QPointF m = scaled.containsPoint(centre, Qt::OddEvenFill) ? centre : mean;
            label.drawPoint = centred(m, label.rotation, label.height);
            box = Box_At(label.drawPoint, label.rotation, n, label.height);
            centre = middle(box);
        }
    }

    // Covering another label: the nearest free place along and across the text,
    // then smaller.
    if (!Free(box)) {
        bool found = false;
        for (int h = label.height; h >= 1 && !found; h = h > 1 ? std::max(1, int(h * 0.7)) : 0) {
            const double stepU = 0.5 * n * h, stepV = 1.5 * h;
            for (int ring = 0; ring <= 12 && !found; ++ring)
                for (int i = -ring; i <= ring && !found; ++i)
                    for (int j = -ring; j <= ring && !found; ++j) {
                        if (std::max(std::abs(i), std::abs(j)) != ring)
                            continue;
                        const QPointF m = centre + u * (i * stepU) + v * (j * stepV);
                        const QPointF at = centred(m, label.rotation, h);
                        const LabelBox b = Box_At(at, label.rotation, n, h);
                        if (Free(b)) {
                            label.drawPoint = at;
                            label.height = h;
                            box = b;
                            found = true;
                        }
                    }
            if (h == 1)
                break;
        }
    }
    placed << box;
    return label;
}
