#include "patterns/allowances.h"

#include "geometry/core/constants.h"
#include "geometry/geom2d.h"
#include "record/designdata.h"
#include "record/recordhelpers.h"

#include <QLineF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

QPolygonF Offset_Segments(double d, const QPolygonF &p)
{
    QPolygonF out;
    for (int i = 0; i + 1 < p.size(); ++i) {
        out.append(Offset_Start_Point(d, p[i], p[i + 1]));
        out.append(Offset_End_Point(d, p[i], p[i + 1]));
    }
    return out;
}

QPolygonF Offset_Polyline(double d, const QPolygonF &p)
{
    if (p.size() < 2)
        return p;
    return Offset_Segments(d, p);
}

namespace {

QPolygonF Step5(double d, const QPolygonF &p, bool skipEqualX)
{
    QPolygonF out;
    const int n = p.size();
    for (int i = 0; i < n - 6; i += 5) {
        if (skipEqualX && p[i].x() == p[i + 4].x())
            continue;
        out.append(Offset_Start_Point(d, p[i], p[i + 4]));
        out.append(Offset_End_Point(d, p[i], p[i + 4]));
    }
    out.append(Offset_End_Point(d, p[n - 3], p[n - 1]));
    return out;
}

}  // namespace

QPolygonF Offset_Polyline_Step5(double d, const QPolygonF &p)
{
    if (p.size() <= 2)
        return {};
    return Step5(d, p, true);
}

QPolygonF Corner_Join(const QLineF &in, const QLineF &out, const QPointF &corner, double d, double limit)
{
    d = std::fabs(d);
    QPointF x;
    if (d <= 0 || in.length() <= 0 || out.length() <= 0 || in.intersects(out, &x) == QLineF::NoIntersection)
        return {};
    // Only a corner the two lines leave open is filled: the crossing lies ahead
    // of the incoming line's end and behind the outgoing line's start.
    const QPointF u = (in.p2() - in.p1()) / in.length();
    const QPointF v = (out.p2() - out.p1()) / out.length();
    const double ahead = QPointF::dotProduct(x - in.p2(), u);
    const double behind = QPointF::dotProduct(out.p1() - x, v);
    if (!(ahead > 0) || !(behind > 0))
        return {};
    const QPointF m = x - corner;
    const double reach = std::hypot(m.x(), m.y());
    if (!std::isfinite(reach))
        return {};
    if (reach <= limit * d)
        return QPolygonF({x});
    // Too sharp for a mitre: bevelled square to the mitre, limit x d out from the corner.
    const QPointF w = m / reach;
    const QPointF b = corner + w * (limit * d);
    const QLineF bevel(b, b + QPointF(-w.y(), w.x()));
    QPointF p, q;
    if (bevel.intersects(in, &p) == QLineF::NoIntersection || bevel.intersects(out, &q) == QLineF::NoIntersection)
        return {};
    return QPolygonF({p, q});
}

namespace {

// The largest turn an arc of the cut line takes in one step: its chords come no
// nearer the net point than 0.99975 allowances.
const double ARC_STEP = 2 * std::acos(1 - 2.5e-4);
const double ARC_STEP_COS = std::cos(ARC_STEP);

QPointF Left_Normal(const QPointF &a, const QPointF &b)
{
    const QPointF v = b - a;
    const double len = std::sqrt(QPointF::dotProduct(v, v));
    return QPointF(-v.y() / len, v.x() / len);
}

// The cut line round the net vertex c, between the offset n0 x d of the segment
// that ends there and the offset n1 x d of the segment that starts there. Where
// the two offset lines leave a gap (the outside of the turn) the line goes round
// c at the distance d, in steps of at most ARC_STEP, and where the turn is
// smaller than one step through the mitre; where they cross, through the
// crossing when it lies on both segments (of lengths l0 and l1), else through
// both ends, whose loop the cut line cuts off at the crossing further along.
void Join_At_Vertex(QPolygonF &out, const QPointF &c, const QPointF &n0, const QPointF &n1, double d, double l0,
                    double l1)
{
    const double cross = n0.x() * n1.y() - n0.y() * n1.x();   // the sine of the turn, counter-clockwise
    const double dot = std::clamp(QPointF::dotProduct(n0, n1), -1.0, 1.0);
    const bool outside = (d > 0) == (cross < 0);
    if (!outside) {
        // The crossing lies d tan(turn / 2) along both segments from c.
        if (dot > -1 + 1e-12 && std::fabs(d) * std::fabs(cross) / (1 + dot) <= std::min(l0, l1))
            out << c + (n0 + n1) * (d / (1 + dot));
        else
            out << c + n0 * d << c + n1 * d;
        return;
    }
    if (dot >= ARC_STEP_COS) {
        out << c + (n0 + n1) * (d / (1 + dot));
        return;
    }
    const double turn = std::atan2(cross, dot);
    const int steps = int(std::ceil(std::fabs(turn) / ARC_STEP));
    const double a0 = std::atan2(n0.y(), n0.x());
    for (int k = 0; k <= steps; ++k) {
        const double a = a0 + turn * k / steps;
        out << c + QPointF(std::cos(a), std::sin(a)) * d;
    }
}

// The cut line at the distance d[i] beside each vertex i of an open line, as
// Offset_Line makes it; `vertex`, when given, receives for each point made the
// index of the vertex it was made at. Repeated points are left out (the first
// one kept).
QPolygonF Varying_Offset(const QPolygonF &line, const QVector<double> &d, QVector<int> *vertex = nullptr)
{
    QPolygonF p;
    QVector<int> index;
    for (int i = 0; i < line.size() && i < d.size(); ++i)
        if (p.isEmpty() || line[i] != p.last()) {
            p << line[i];
            index << i;
        }
    const int n = p.size();
    QPolygonF out;
    QVector<int> of;
    if (n < 2)
        return out;
    auto made_at = [&](int k) {
        while (of.size() < out.size())
            of << index[k];
    };
    // Each segment's normal and length.
    std::vector<QPointF> normal(size_t(n - 1));
    std::vector<double> length(size_t(n - 1));
    for (int k = 0; k + 1 < n; ++k) {
        normal[size_t(k)] = Left_Normal(p[k], p[k + 1]);
        length[size_t(k)] = QLineF(p[k], p[k + 1]).length();
    }
    out.reserve(n);
    out << p[0] + normal[0] * d[index[0]];
    made_at(0);
    for (int k = 1; k + 1 < n; ++k) {
        Join_At_Vertex(out, p[k], normal[size_t(k - 1)], normal[size_t(k)], d[index[k]], length[size_t(k - 1)],
                       length[size_t(k)]);
        made_at(k);
    }
    out << p[n - 1] + normal[size_t(n - 2)] * d[index[n - 1]];
    made_at(n - 1);
    if (vertex)
        *vertex = of;
    return out;
}

}  // namespace

QPolygonF Offset_Line(double d, const QPolygonF &line)
{
    if (!std::isfinite(d))
        return {};
    return Varying_Offset(line, QVector<double>(line.size(), d));
}

QPolygonF Offset_Outline(double d, const QPolygonF &outline)
{
    QPolygonF p;
    for (const QPointF &q : outline)
        if (p.isEmpty() || q != p.last())
            p << q;
    if (p.size() > 1 && p.last() == p.first())
        p.removeLast();
    const int n = p.size();
    if (n < 3)
        return Offset_Line(d, p);
    // Round to the first point again, joined at every other vertex.
    QPolygonF out = Offset_Line(d, QPolygonF(p) << p[0]);
    // The closing side runs into the first point's corner, the first side out of it.
    const QPointF closing = Left_Normal(p[n - 1], p[0]) * d, opening = Left_Normal(p[0], p[1]) * d;
    const QLineF in(p[n - 1] + closing, p[0] + closing);
    const QLineF next(p[0] + opening, p[1] + opening);
    out += Corner_Join(in, next, p[0], d, MITRE_LIMIT);
    return out;
}

QPolygonF Offset_Polyline_Step5_Untangled(double d, const QPolygonF &p)
{
    if (p.size() < 3)
        return {};
    return Untangle_Polyline(Untangle_Polyline(Step5(d, p, false)));
}

QPolygonF Offset_Polyline_Except_Range(const DesignData *design, double d, const QPolygonF &p)
{
    const int n = p.size();
    if (n == 0)
        return {};
    const int a = design->rearMiniRibCount;
    const int e = design->rearMiniRibEndStation;
    QPolygonF out;
    out.append(p[n - 1]);
    for (int i = 0; i + 1 < n; ++i) {
        if (a - 1 <= i && i <= n + e - 1000) {
            out.append(p[i]);
        } else {
            out.append(Offset_Start_Point(d, p[i], p[i + 1]));
            out.append(Offset_End_Point(d, p[i], p[i + 1]));
        }
    }
    return out;
}

namespace {

bool Finite(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

}  // namespace

QPolygonF Strap_Cut_Outline(double d, const QPolygonF &a, const QPolygonF &b)
{
    if (a.isEmpty() || b.isEmpty() || !std::isfinite(d))
        return {};
    const QPointF a0 = a.first(), a1 = a.last(), b0 = b.first(), b1 = b.last();
    const QLineF offsetA(Offset_Start_Point(d, a0, a1), Offset_End_Point(d, a0, a1));
    const QLineF offsetB(Offset_Start_Point(d, b0, b1), Offset_End_Point(d, b0, b1));
    const QLineF endA0B1(a0, b1);
    const QLineF endA1B0(a1, b0);
    // An end line that never meets an allowance line (a strap of no width or
    // length) leaves its corner unfound.
    QPolygonF out;
    for (const auto &[end, side] : {std::pair{endA0B1, offsetA}, std::pair{endA1B0, offsetA},
                                    std::pair{endA1B0, offsetB}, std::pair{endA0B1, offsetB}}) {
        QPointF c;
        if (end.intersects(side, &c) == QLineF::NoIntersection || !Finite(c))
            return {};
        out << c;
    }
    return out;
}

// ---- Panel piece cut outline ----------------------------------------------------

namespace {

constexpr int MAX_RUNS = 25;

struct Run {
    int start = 0;
    int end = 0;       // one past the last point
    char tag = 'S';
    bool te = false;
    QPolygonF line;
    // The points whose offsets open and close the line: before and after them
    // the edge's offsets were left out (a hook tighter than the allowance).
    int firstKept = 0;
    int lastKept = 0;
    QPolygonF sideMarks;
    QPolygonF seamMarks;
};

// The run's line: every point's offset at f times its allowance, along the
// segment from it to the next (the last point's along the segment to it).
void Offset_Outline_Run(const QList<OutlinePoint> &pts, Run &run, double f)
{
    const int s = run.start;
    const int e = run.end;
    QPolygonF line;
    if (e - 2 < 0 || e <= s)
        return;   // a run of a single first point has no segment to offset
    for (int i = s; i <= e - 2; ++i)
        line.append(Offset_Start_Point(f * pts[i].allowance, pts[i].pos, pts[i + 1].pos));
    line.append(Offset_End_Point(f * pts[e - 1].allowance, pts[e - 2].pos, pts[e - 1].pos));
    run.line = line;
}

// The run's marks: the offsets at their full allowance of its marked points, as
// Offset_Outline_Run places them, filed as side marks on a side edge and as seam
// marks on a seam edge.
void Offset_Outline_Marks(const QList<OutlinePoint> &pts, Run &run)
{
    const int s = run.start;
    const int e = run.end;
    if (e - 2 < 0 || e <= s)
        return;
    QPolygonF *marks = run.tag == 'L' || run.tag == 'R' ? &run.sideMarks : run.tag == 'S' ? &run.seamMarks : nullptr;
    if (!marks)
        return;
    for (int i = s; i <= e - 2; ++i)
        if (pts[i].marked)
            marks->append(Offset_Start_Point(pts[i].allowance, pts[i].pos, pts[i + 1].pos));
    if (pts[e - 1].marked)
        marks->append(Offset_End_Point(pts[e - 1].allowance, pts[e - 2].pos, pts[e - 1].pos));
}

// The segments of a piece's net outline sorted into the squares of a grid over
// the outline's bounding box, for the distance of a point to the nearest of
// them. Each segment is listed in every square its bounds reach.
class NetSegments {
public:
    NetSegments(const QList<OutlinePoint> &pts, double side)
    {
        double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
        for (int i = 0; i + 1 < pts.size(); ++i) {
            const QPointF a = pts[i].pos, b = pts[i + 1].pos;
            if (!Finite(a) || !Finite(b))
                continue;
            segments.push_back({a, b});
            left = std::min({left, a.x(), b.x()});
            right = std::max({right, a.x(), b.x()});
            top = std::min({top, a.y(), b.y()});
            bottom = std::max({bottom, a.y(), b.y()});
        }
        if (segments.empty())
            return;
        const QRectF box(QPointF(left, top), QPointF(right, bottom));
        x0 = box.left();
        y0 = box.top();
        // At most 64 squares a side.
        this->side = std::max({side, box.width() / 64, box.height() / 64, 1e-9});
        if (!std::isfinite(this->side))
            this->side = std::max(box.width(), box.height()) + 1;
        columns = int(std::floor(box.width() / this->side)) + 1;
        rows = int(std::floor(box.height() / this->side)) + 1;
        std::vector<int> count(size_t(columns * rows) + 1, 0);
        auto each = [&](auto &&visit) {
            for (int k = 0; k < int(segments.size()); ++k) {
                const QPointF &a = segments[k].first, &b = segments[k].second;
                for (int x = Column(std::min(a.x(), b.x())); x <= Column(std::max(a.x(), b.x())); ++x)
                    for (int y = Row(std::min(a.y(), b.y())); y <= Row(std::max(a.y(), b.y())); ++y)
                        visit(x * rows + y, k);
            }
        };
        each([&](int cell, int) { ++count[size_t(cell) + 1]; });
        for (size_t c = 1; c < count.size(); ++c)
            count[c] += count[c - 1];
        start = count;
        listed.resize(size_t(count.back()));
        each([&](int cell, int k) { listed[size_t(count[size_t(cell)]++)] = k; });
    }

    // Whether a segment of the net comes nearer to p than r.
    bool Nearer_Than(const QPointF &p, double r) const
    {
        if (segments.empty() || !Finite(p) || !(r > 0))
            return false;
        const int xa = Column(p.x() - r), xb = Column(p.x() + r);
        const int ya = Row(p.y() - r), yb = Row(p.y() + r);
        for (int x = xa; x <= xb; ++x)
            for (int y = ya; y <= yb; ++y)
                for (int j = start[size_t(x * rows + y)]; j < start[size_t(x * rows + y) + 1]; ++j) {
                    const auto &[a, b] = segments[size_t(listed[size_t(j)])];
                    if (Squared_Distance(p, a, b) < r * r)
                        return true;
                }
        return false;
    }

private:
    // The column and the row of a coordinate, held to the grid.
    static int Held(double v, double origin, double side, int count)
    {
        const double c = std::floor((v - origin) / side);
        if (!(c > 0))
            return 0;
        return c >= count - 1 ? count - 1 : int(c);
    }
    int Column(double x) const { return Held(x, x0, side, columns); }
    int Row(double y) const { return Held(y, y0, side, rows); }
    static double Squared_Distance(const QPointF &p, const QPointF &a, const QPointF &b)
    {
        const QPointF e = b - a;
        const double ll = QPointF::dotProduct(e, e);
        const double t = ll > 0 ? std::clamp(QPointF::dotProduct(p - a, e) / ll, 0.0, 1.0) : 0.0;
        const QPointF q = a + e * t - p;
        return QPointF::dotProduct(q, q);
    }

    std::vector<std::pair<QPointF, QPointF>> segments;
    double x0 = 0, y0 = 0, side = 1;
    int columns = 1, rows = 1;
    std::vector<int> start;    // segments of square c: listed[start[c] .. start[c + 1])
    std::vector<int> listed;
};

// The cut line of a run: each vertex's offset at its own allowance, joined as
// Offset_Line joins them, without the points that lie nearer the net than their
// allowance. Where an edge bends inward more tightly than its allowance is wide,
// its offsets fold back on themselves, and where two edges meet in an inner
// corner they overlap: the knife keeps to the allowance of every edge. The
// offsets as they are when fewer than two points would be left.
QPolygonF Run_Cut_Line(const QList<OutlinePoint> &pts, Run &run, const NetSegments &net)
{
    QPolygonF line;
    QVector<double> allowance;
    for (int i = run.start; i < run.end; ++i) {
        line << pts[i].pos;
        allowance << pts[i].allowance;
    }
    QVector<int> vertex;
    const QPolygonF offsets = Varying_Offset(line, allowance, &vertex);
    const int n = offsets.size();
    auto allowanceOf = [&](int k) { return std::fabs(allowance[vertex[k]]); };
    QPolygonF out;
    run.firstKept = run.start;
    run.lastKept = run.end - 1;
    int previous = -1;
    for (int k = 0; k < n; ++k) {
        const double a = allowanceOf(k);
        if (std::isfinite(a) && net.Nearer_Than(offsets[k], 0.99 * a))
            continue;
        if (previous >= 0 && k > previous + 1 && previous > 0 && k + 1 < n) {
            // Across a fold the two sides of the offset meet where they cross.
            QPointF x;
            const QLineF before(offsets[previous - 1], offsets[previous]), after(offsets[k], offsets[k + 1]);
            const double gap = QLineF(offsets[k], offsets[previous]).length();
            if (before.intersects(after, &x) != QLineF::NoIntersection && Finite(x)
                && QLineF(x, offsets[previous]).length() + QLineF(x, offsets[k]).length() <= 2 * gap
                && !net.Nearer_Than(x, 0.99 * std::min(allowanceOf(previous), a)))
                out << x;
        }
        if (out.isEmpty())
            run.firstKept = run.start + vertex[k];
        run.lastKept = run.start + vertex[k];
        out << offsets[k];
        previous = k;
    }
    if (out.size() >= 2)
        return out;
    run.firstKept = run.start;
    run.lastKept = run.end - 1;
    return offsets;
}

QPolygonF Densify(const QPolygonF &line)
{
    if (line.isEmpty() || line.size() > 7)
        return line;
    QPolygonF out;
    const QPointF a = line.first();
    const QPointF b = line.last();
    for (int k = 0; k < 20; ++k)
        out.append(a + (b - a) * (k * 0.05));
    return out;
}

// The cut line of a trailing edge: the net edge's chord from a to b, moved out by
// d on its left, as count points.
QPolygonF Trailing_Edge_Line(int count, double d, const QPointF &a, const QPointF &b)
{
    const QPointF s = Offset_Start_Point(d, a, b);
    const QPointF e = Offset_End_Point(d, a, b);
    QPolygonF out;
    for (int i = 0; i < count; ++i)
        out.append(s + (e - s) * (double(i) / (count - 1)));
    return out;
}

double Length(const QPointF &v)
{
    return std::hypot(v.x(), v.y());
}

// The direction in which a line ends (starts, with `atStart`): along the chord
// from its end to the nearest point at least `span` away (or its other end). An
// offset line can fold back over its first stations where they lie closer than
// the allowance is wide, so its single end segment may point anywhere.
QPointF Line_Direction(const QPolygonF &line, bool atStart, double span)
{
    const int n = line.size();
    QPointF v;
    for (int k = 1; k < n; ++k) {
        v = atStart ? line[k] - line[0] : line[n - 1] - line[n - 1 - k];
        if (Length(v) >= span)
            break;
    }
    const double len = Length(v);
    return len > 1e-12 ? v / len : QPointF();
}

// How two neighbouring cut lines meet round their net corner: the points between
// the kept end of the incoming line and the kept start of the outgoing one, and
// where each line is cut back.
struct Corner {
    bool found = false;
    QPolygonF inEnd;      // closes the incoming line
    QPolygonF outStart;   // opens the outgoing line
    bool trim = false;    // cut the lines back at the points below
    QPointF inCut, outCut;
    QPointF inDir, outDir;
};

struct JoinContext {
    double reach = 0;   // farthest a found corner may lie from its net corner
    double limit = PANEL_MITRE_LIMIT;
};

// The two cut lines continued along their end segments meet at the mitre point.
// Where the allowances differ, one line continued towards the mitre can run into
// the other edge's allowance (it passes the corner on the other edge's side):
// that line then stops square to the other edge at the net corner and steps out
// to the other cut line there, as the two edges' allowance strips meet. Else,
// when the mitre lies farther than limit x (the larger allowance) from the net
// corner, the corner is bevelled square to the mitre at that distance. Lines
// that already cross (an inner corner) are cut back to the crossing. Parallel
// lines are joined end to end.
Corner Join_Corner(const JoinContext &ctx, const QPolygonF &in, const QPolygonF &out, const QPointF &net,
                   double dIn, double dOut)
{
    Corner c;
    const double dmax = std::max(std::fabs(dIn), std::fabs(dOut));
    const QPointF u = Line_Direction(in, false, 0.25 * dmax);
    const QPointF v = Line_Direction(out, true, 0.25 * dmax);
    if (Length(u) == 0 || Length(v) == 0 || !Finite(in.last()) || !Finite(out.first()) || !Finite(net))
        return c;
    const QLineF lineIn(in.last() - u, in.last());
    const QLineF lineOut(out.first(), out.first() + v);
    QPointF x;
    if (lineIn.intersects(lineOut, &x) == QLineF::NoIntersection || !Finite(x)) {
        // Parallel: end to end, when the ends are near each other.
        c.found = Length(out.first() - in.last()) <= ctx.reach;
        return c;
    }
    const QPointF m = x - net;
    const double reach = Length(m);
    const bool drawnOn = QPointF::dotProduct(x - in.last(), u) > 0 || QPointF::dotProduct(out.first() - x, v) > 0;
    c.trim = true;
    c.inDir = u;
    c.outDir = v;
    auto join = [&](const QLineF &cross) {
        QPointF p, q;
        if (cross.intersects(lineIn, &p) == QLineF::NoIntersection
            || cross.intersects(lineOut, &q) == QLineF::NoIntersection || !Finite(p) || !Finite(q)
            || Length(p - net) > ctx.reach || Length(q - net) > ctx.reach)
            return;
        c.inEnd = QPolygonF({p});
        c.outStart = QPolygonF({q});
        c.inCut = p;
        c.outCut = q;
        c.found = true;
    };
    if (drawnOn && dmax > 0) {
        if (QPointF::dotProduct(m, v) > 0) {
            join(QLineF(net, net + QPointF(-v.y(), v.x())));   // square to the outgoing edge
            return c;
        }
        if (QPointF::dotProduct(m, u) < 0) {
            join(QLineF(net, net + QPointF(-u.y(), u.x())));   // square to the incoming edge
            return c;
        }
    }
    if (reach <= ctx.limit * dmax || !drawnOn || !(dmax > 0)) {
        if (reach > ctx.reach)
            return c;   // a crossing far off the part: not found
        c.inEnd = c.outStart = QPolygonF({x});
        c.inCut = c.outCut = x;
        c.found = true;
        return c;
    }
    const QPointF w = m / reach;
    const QPointF b = net + w * (ctx.limit * dmax);
    join(QLineF(b, b + QPointF(-w.y(), w.x())));
    return c;
}

// Where a corner that opens a line cuts it back: the first index from `from` on
// (at most `to`) of a point past the corner's outgoing cut.
int Cut_Back_Start(const QPolygonF &a, int from, int to, const Corner &c)
{
    while (from < to && QPointF::dotProduct(a[from] - c.outCut, c.outDir) <= 0)
        ++from;
    return from;
}

// Where a corner that closes a line cuts it back: one past the last index below
// `to` (at least `from`) of a point before the corner's incoming cut.
int Cut_Back_End(const QPolygonF &a, int from, int to, const Corner &c)
{
    while (to > from && QPointF::dotProduct(a[to - 1] - c.inCut, c.inDir) >= 0)
        --to;
    return to;
}

// Whether the cut line round a panel corner, as the join makes it (the two
// lines cut back to it and its own points between them), keeps at least `least`
// from the net corner.
bool Join_Keeps_Clear(const Corner &c, const QPolygonF &in, const QPolygonF &out, const QPointF &net, double least)
{
    int e = in.size(), s = 0;
    if (c.trim) {
        e = Cut_Back_End(in, 0, e, c);
        s = Cut_Back_Start(out, s, out.size(), c);
    }
    QPolygonF path;
    if (e > 0)
        path << in[e - 1];
    path << c.inEnd << c.outStart;
    if (s < out.size())
        path << out[s];
    for (int k = 0; k + 1 < path.size(); ++k) {
        const QPointF a = path[k] - net, v = path[k + 1] - path[k];
        const double ll = QPointF::dotProduct(v, v);
        const double t = ll > 0 ? std::clamp(-QPointF::dotProduct(a, v) / ll, 0.0, 1.0) : 0.0;
        if (Length(a + v * t) < least)
            return false;
    }
    return true;
}

// A net point with the allowance it keeps.
struct Kept {
    QPointF at;
    double allowance;
};

// The cut line round a net corner from the end of the incoming cut line to the
// start of the outgoing one, on the side outside the piece: in every direction
// from the corner, the farthest reach of the allowance circles of the net points
// there (the corner and the points of a hook whose own offsets were left out).
// For a corner whose mitre or step would cut into the allowance: an edge that
// leaves it on a hook tighter than its allowance, so that its cut line starts
// away from the corner.
Corner Join_Round(const QPolygonF &in, const QPolygonF &out, const QPointF &net, const QList<Kept> &points,
                  const PolygonInsideTest &piece)
{
    Corner c;
    const QPointF e = in.last() - net, s = out.first() - net;
    const double r0 = Length(e), r1 = Length(s);
    if (!(r0 > 0) || !(r1 > 0))
        return c;
    const double a0 = std::atan2(e.y(), e.x());
    double turn = std::atan2(s.y(), s.x()) - a0;
    turn -= 2 * PI * std::floor(turn / (2 * PI));   // counter-clockwise, 0 .. 2 pi
    // The way round whose middle lies outside the piece.
    const double middle = a0 + turn / 2;
    if (piece.Contains(net + QPointF(std::cos(middle), std::sin(middle)) * (0.5 * (r0 + r1))))
        turn -= 2 * PI;
    const int steps = std::max(1, int(std::ceil(std::fabs(turn) / ARC_STEP)));
    for (int k = 0; k <= steps; ++k) {
        const QPointF u(std::cos(a0 + turn * k / steps), std::sin(a0 + turn * k / steps));
        double reach = -1;
        for (const Kept &p : points) {
            // Where the ray from the corner along u leaves the point's circle.
            const QPointF w = p.at - net;
            const double along = QPointF::dotProduct(w, u);
            const double across = w.x() * u.y() - w.y() * u.x();
            const double q = p.allowance * p.allowance - across * across;
            if (q >= 0)
                reach = std::max(reach, along + std::sqrt(q));
        }
        if (reach > 0)
            c.inEnd << net + u * reach;
    }
    c.found = true;
    return c;
}

// Line a cut between the corner that opens it and the one that closes it:
// points at or before the opening corner's cut and at or past the closing
// corner's cut are dropped, the corners' own points put in their place. False
// when a short line lies wholly within its corners and they do not follow each
// other along it.
bool Line_Between_Corners(const QPolygonF &a, const Corner &start, const Corner &end, QPolygonF *piece)
{
    int s = 0, e = a.size();
    if (start.trim)
        s = Cut_Back_Start(a, s, e, start);
    if (end.trim)
        e = Cut_Back_End(a, s, e, end);
    if (e <= s && QPointF::dotProduct(end.inCut - start.outCut, a.last() - a.first()) < 0)
        return false;
    QPolygonF out = start.outStart;
    for (int i = s; i < e; ++i)
        out.append(a[i]);
    out += end.inEnd;
    *piece = out;
    return true;
}

}  // namespace

QPolygonF Closed_Cut_Line(const QList<CutEdge> &edges, const QPolygonF &net)
{
    const int count = edges.size();
    if (count < 2)
        return {};
    double largest = 0;
    for (const CutEdge &e : edges) {
        if (e.line.size() < 2 || !std::isfinite(e.allowance))
            return {};
        largest = std::max(largest, std::fabs(e.allowance));
    }
    const QRectF box = net.boundingRect();
    std::vector<Corner> corners(count);
    for (int k = 0; k < count; ++k) {
        const CutEdge &a = edges[k];
        const CutEdge &b = edges[(k + 1) % count];
        JoinContext ctx;
        ctx.reach = std::max(10 * largest, 0.25 * std::hypot(box.width(), box.height()));
        ctx.limit = a.limit;
        corners[k] = Join_Corner(ctx, a.line, b.line, a.corner, a.allowance, b.allowance);
        if (!corners[k].found)
            return {};
    }
    QPolygonF out;
    for (int r = 0; r < count; ++r) {
        QPolygonF piece;
        if (!Line_Between_Corners(edges[r].line, corners[(r + count - 1) % count], corners[r], &piece))
            return {};
        // A mitre closes one line and opens the next: cut once.
        for (const QPointF &p : piece)
            if (out.isEmpty() || p != out.last())
                out << p;
    }
    for (const QPointF &p : out)
        if (!Finite(p))
            return {};
    if (out.size() < 3)
        return {};
    if (out.last() != out.first())
        out << out.first();
    return out;
}

namespace {

// The allowance d turned to the outside of the closed outline p (a positive
// distance lies on the left of the direction of travel).
double Outward(double d, const QPolygonF &p)
{
    double area = 0;
    for (int i = 0, n = p.size(); i < n; ++i) {
        const QPointF &a = p[i], &b = p[(i + 1) % n];
        area += a.x() * b.y() - b.x() * a.y();
    }
    return area > 0 ? -std::fabs(d) : std::fabs(d);
}

}  // namespace

namespace {

// A piece cut on its net outline: closed.
QPolygonF Closed_Net(QPolygonF p)
{
    if (p.size() > 2 && p.last() != p.first())
        p << p.first();
    return p.size() > 2 ? p : QPolygonF();
}

}  // namespace

QPolygonF Front_Mini_Rib_Cut_Outline(double d, const QPolygonF &p)
{
    const int n = p.size();
    if (n < 7 || !std::isfinite(d))
        return {};
    if (d == 0)
        return Closed_Net(p);
    const double s = Outward(d, p);
    QList<CutEdge> edges(2);
    edges[0].line = Offset_Line(s, p);
    edges[0].allowance = s;
    edges[0].corner = p[n - 1];
    edges[1].line = QPolygonF({p[n - 1], p[0]});
    edges[1].allowance = 0;
    edges[1].corner = p[0];
    return Closed_Cut_Line(edges, p);
}

QPolygonF Rear_Mini_Rib_Cut_Outline(const DesignData *design, double d, const QPolygonF &p)
{
    const int n = p.size();
    // Offset_Polyline_Except_Range's split: segments before `first` and after
    // `last` are offset, the points first .. last (the cavity) pass unshifted.
    const int first = design->rearMiniRibCount - 1;
    const int last = n + design->rearMiniRibEndStation - 1000;
    if (!std::isfinite(d))
        return {};
    if (d == 0)
        return Closed_Net(p);
    if (first < 1 || last <= first || last > n - 3)
        return {};
    const double s = Outward(d, p);
    QList<CutEdge> edges(3);
    edges[0].line = Offset_Line(s, p.mid(0, first + 1));
    edges[0].allowance = s;
    edges[0].corner = p[first];
    for (int i = first; i <= last; ++i)
        edges[1].line.append(p[i]);
    edges[1].allowance = 0;
    edges[1].corner = p[last];
    edges[2].line = Offset_Line(s, p.mid(last + 1));
    edges[2].allowance = s;
    // The trailing edge, cut as a rib's is.
    edges[2].corner = p[0];
    edges[2].limit = MITRE_LIMIT;
    return Closed_Cut_Line(edges, p);
}

namespace {

// The net points about the corner where run a meets run b whose offsets were
// left out, and the corner itself, with their allowances.
QList<Kept> Hook_Points(const QList<OutlinePoint> &pts, const Run &a, const Run &b)
{
    QList<Kept> out;
    for (int i = a.lastKept + 1; i < a.end; ++i)
        out.append({pts[i].pos, std::fabs(pts[i].allowance)});
    for (int i = b.start; i < std::max(b.firstKept, b.start + 1); ++i)
        out.append({pts[i].pos, std::fabs(pts[i].allowance)});
    return out;
}

}  // namespace

void Piece_Cut_Outline(DesignData *design, int index, const QList<OutlinePoint> &pts, PieceCutOutline &out)
{
    const int n = pts.size();
    if (n <= 0)
        return;

    // Edges: a new run wherever the label changes. (A first edge of a few points
    // must not take in the next edge's first point: where two edges meet, the
    // point is there twice, and the offset of that segment of no length would
    // point anywhere.)
    std::vector<Run> runs(1);
    runs[0].start = 0;
    runs[0].tag = pts[0].tag;
    for (int i = 1; i <= n - 2; ++i) {
        if (int(runs.size()) >= MAX_RUNS)
            break;
        if (pts[i].label != pts[runs.back().start].label) {
            Run r;
            r.start = i;
            r.tag = pts[i].tag;
            runs.push_back(r);
        }
    }
    const int count = int(runs.size());
    for (int r = 0; r < count; ++r) {
        runs[r].end = r + 1 < count ? runs[r + 1].start : n - 1;
        runs[r].te = pts[runs[r].start].teFlag != 0;
    }

    double largest = 0;
    QRectF box;
    for (const OutlinePoint &p : pts) {
        largest = std::max(largest, std::fabs(p.allowance));
        box |= QRectF(p.pos, QSizeF(0, 0));
    }
    const double d = From_Metres(design, design->trailingEdgeSeamAllowance * 0.001);
    // A trailing edge between other edges is cut on a strip at the trailing-edge
    // allowance from its net chord.
    auto strip = [&](const Run &run) { return count > 3 && run.te && run.end - run.start >= 2; };

    const NetSegments net(pts, 0.5 * largest);
    // How far a corner's cut line may come nearer its net corner than the
    // smaller allowance of its two edges: 0.04 mm.
    const double tolerance = From_Metres(design, 4e-5);
    // The inside test of the net, made when a corner is joined round.
    std::optional<PolygonInsideTest> inside;
    auto piece = [&]() -> const PolygonInsideTest & {
        if (!inside) {
            QPolygonF polygon;
            for (const OutlinePoint &p : pts)
                polygon << p.pos;
            inside.emplace(polygon);
        }
        return *inside;
    };
    for (Run &run : runs) {
        Offset_Outline_Marks(pts, run);
        if (run.te)
            Offset_Outline_Run(pts, run, 0);
        else
            run.line = Run_Cut_Line(pts, run, net);
        run.line = Densify(run.line);
        if (strip(run))
            run.line = Trailing_Edge_Line(32, d, pts[run.start].pos, pts[run.end - 1].pos);
    }

    JoinContext ctx;
    ctx.reach = std::max({10 * largest, 10 * std::fabs(d), 0.25 * std::hypot(box.width(), box.height())});

    auto enough = [](const QPolygonF &l) { return l.size() >= 6; };
    // Corner k joins run k to the run after it.
    std::vector<Corner> corners(count);
    if (count > 1) {
        for (int k = 0; k < count; ++k) {
            const Run &a = runs[k];
            const Run &b = runs[(k + 1) % count];
            if (!enough(a.line) || !enough(b.line))
                continue;
            const double dIn = strip(a) ? d : pts[a.end - 1].allowance;
            const double dOut = strip(b) ? d : pts[b.start].allowance;
            const QPointF corner = pts[b.start].pos;
            corners[k] = Join_Corner(ctx, a.line, b.line, corner, dIn, dOut);
            const double least = std::min(std::fabs(dIn), std::fabs(dOut)) - tolerance;
            if (corners[k].found && corners[k].trim && least > 0
                && !Join_Keeps_Clear(corners[k], a.line, b.line, corner, least))
                corners[k] = Join_Round(a.line, b.line, corner, Hook_Points(pts, a, b), piece());
        }
    }

    std::vector<QPolygonF> pieces(count);
    std::vector<bool> lost(count, false);
    for (int r = 0; r < count; ++r) {
        const QPolygonF &a = runs[r].line;
        if (count == 1)
            break;   // one edge: no cut piece
        const int before = (r + count - 1) % count;
        const QPolygonF &p = runs[before].line;
        const QPolygonF &nx = runs[(r + 1) % count].line;
        if (!enough(a) || !enough(p) || !enough(nx)) {
            pieces[r] = a;
            continue;
        }
        const Corner &start = corners[before];
        const Corner &end = corners[r];
        if (!start.found || !end.found) {
            lost[r] = true;
            continue;
        }
        // A short edge may lie wholly within its corners: then the two corners
        // must still follow each other along it.
        if (!Line_Between_Corners(a, start, end, &pieces[r]))
            lost[r] = true;
    }

    for (int r = 0; r < count; ++r) {
        if (lost[r]) {
            const QString text = QStringLiteral(" Panel piece %1: a corner of edge %2 of the cut outline was not "
                                                "found, that edge is left out \n")
                                     .arg(index)
                                     .arg(r + 1);
            if (!design->warnings.contains(text))
                design->warnings.append(text);
            out.lostEdges << r + 1;
        } else {
            out.cutOutline += pieces[r];
        }
        out.sideMarks += runs[r].sideMarks;
        out.seamMarks += runs[r].seamMarks;
    }
}

// ---- Marks ------------------------------------------------------------------------

QPolygonF Circle_Polygon(const QPointF &c, double r, int n)
{
    QPolygonF out;
    if (n <= 0)
        return out;
    for (int i = 0; i <= n; ++i) {
        const double t = 2 * i * PI / n;
        out.append(c + QPointF(r * std::cos(t), r * std::sin(t)));
    }
    out.append(out.first());
    return out;
}
