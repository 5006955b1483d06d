#include "patterns/allowances.h"

#include "dxf/dxfwriter.h"
#include "geometry/core/constants.h"
#include "geometry/geom2d.h"
#include "shell/record/appstate.h"
#include "shell/record/designdata.h"
#include "shell/record/globals.h"
#include "shell/record/recordhelpers.h"

#include <QLineF>
#include <QRectF>

#include <algorithm>
#include <cmath>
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

QPolygonF Offset_Outline_Step5(double d, const QPolygonF &p)
{
    QPolygonF out = Offset_Polyline_Step5(d, p);
    const int n = p.size();
    if (n < 5 || out.size() < 3)
        return out;
    // The last chord runs into the first point's corner, the first chord out of it.
    const QLineF in(Offset_Start_Point(d, p[n - 3], p[n - 1]), out.last());
    const QLineF next(out[0], out[1]);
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
    if (a.isEmpty() || b.isEmpty())
        return {};
    const QPointF a0 = a.first(), a1 = a.last(), b0 = b.first(), b1 = b.last();
    const QLineF offsetA(Offset_Start_Point(d, a0, a1), Offset_End_Point(d, a0, a1));
    const QLineF offsetB(Offset_Start_Point(d, b0, b1), Offset_End_Point(d, b0, b1));
    const QLineF endA0B1(a0, b1);
    const QLineF endA1B0(a1, b0);
    const QPolygonF out({Line_Intersection(endA0B1, offsetA), Line_Intersection(endA1B0, offsetA),
                         Line_Intersection(endA1B0, offsetB), Line_Intersection(endA0B1, offsetB)});
    for (const QPointF &c : out)
        if (!Finite(c))
            return {};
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
    QPolygonF sideMarks;
    QPolygonF seamMarks;
};

void Offset_Outline_Run(const QList<OutlinePoint> &pts, Run &run, double f, bool fileMarks)
{
    const int s = run.start;
    const int e = run.end;
    QPolygonF line;
    if (e - 2 < 0 || e <= s)
        return;   // a run of a single first point has no segment to offset
    auto file = [&](int source, const QPointF &p) {
        if (!fileMarks || !pts[source].marked)
            return;
        if (run.tag == 'L' || run.tag == 'R')
            run.sideMarks.append(p);
        else if (run.tag == 'S')
            run.seamMarks.append(p);
    };
    for (int i = s; i <= e - 2; ++i) {
        const QPointF p = Offset_Start_Point(f * pts[i].allowance, pts[i].pos, pts[i + 1].pos);
        line.append(p);
        file(i, p);
    }
    const QPointF p = Offset_End_Point(f * pts[e - 1].allowance, pts[e - 2].pos, pts[e - 1].pos);
    line.append(p);
    file(e - 1, p);
    run.line = line;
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

// Nearest vertices to X and Y; the cut line of A between them, the corner points
// in place of its ends.
QPolygonF Trim_Between_Points(const QPolygonF &a, const QPointF &x, const QPointF &y)
{
    const int ix = Nearest_Vertex(a, x);
    const int iy = Nearest_Vertex(a, y);
    const int lo = std::min(ix, iy);
    const int hi = std::max(ix, iy);
    if (hi < 1)
        return a;
    const QPointF first = ix <= iy ? x : y;
    const QPointF other = ix <= iy ? y : x;
    QPolygonF out;
    out.append(first);
    for (int i = lo + 1; i <= hi - 2; ++i)
        out.append(a[i]);
    out.append(other);
    return out;
}

QPolygonF Offset_Strip(int count, double d, const QPointF &first, const QPointF &second)
{
    QPolygonF out;
    out.append(first);
    const QPointF s = Offset_Start_Point(d, first, second);
    const QPointF e = Offset_End_Point(d, first, second);
    for (int i = 0; i < count; ++i)
        out.append(s + (e - s) * (double(i) / (count - 1)));
    out.append(second);
    return out;
}

struct JoinContext {
    DesignData *design = nullptr;
    int index = 0;
    double reach = 0;   // farthest a found corner may lie from the run
};

// A corner is found when it is a finite point near the run it closes: a corner of
// nearly parallel edges far off the part would cut a spike across it.
bool Corner_Found(const JoinContext &ctx, const QPolygonF &a, const QPointF &c)
{
    if (!Finite(c))
        return false;
    const QPointF v = a[Nearest_Vertex(a, c)];
    return std::hypot(v.x() - c.x(), v.y() - c.y()) <= ctx.reach;
}

bool Join_Between(const JoinContext &ctx, const QPolygonF &a, const QPolygonF &p, const QPolygonF &n,
                  QPolygonF *piece)
{
    const int na = a.size(), np = p.size();
    const QPointF x = Line_Intersection(QLineF(p[np - 3], p[np - 6]), QLineF(a[2], a[5]));
    const QPointF y = Line_Intersection(QLineF(a[na - 3], a[na - 6]), QLineF(n[2], n[5]));
    if (!Corner_Found(ctx, a, x) || !Corner_Found(ctx, a, y))
        return false;
    *piece = Trim_Between_Points(a, x, y);
    return true;
}

}  // namespace

void Piece_Cut_Outline(DesignData *design, int index, const QList<OutlinePoint> &pts, PieceCutOutline &out)
{
    const int n = pts.size();
    if (n <= 0)
        return;

    // Edges: a new run where the label changes, never among the first six points.
    std::vector<Run> runs(1);
    runs[0].start = 0;
    runs[0].tag = pts[0].tag;
    for (int i = 1; i <= n - 2; ++i) {
        if (int(runs.size()) >= MAX_RUNS)
            break;
        if (i > 6 && pts[i].label != pts[runs.back().start].label) {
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

    for (Run &run : runs) {
        if (run.te) {
            Offset_Outline_Run(pts, run, 1, true);
            Offset_Outline_Run(pts, run, 0, false);
        } else {
            Offset_Outline_Run(pts, run, 1, true);
        }
        run.line = Densify(run.line);
    }

    JoinContext ctx;
    ctx.design = design;
    ctx.index = index;
    ctx.reach = std::max({10 * largest, 10 * std::fabs(d), 0.25 * std::hypot(box.width(), box.height())});

    std::vector<QPolygonF> pieces(count);
    std::vector<bool> lost(count, false);
    auto enough = [](const QPolygonF &l) { return l.size() >= 6; };
    for (int r = 0; r < count; ++r) {
        const QPolygonF &a = runs[r].line;
        if (count == 1)
            break;   // one edge: no cut piece
        const QPolygonF &p = runs[(r + count - 1) % count].line;
        const QPolygonF &nx = runs[(r + 1) % count].line;
        if (!enough(a) || !enough(p) || !enough(nx)) {
            pieces[r] = a;
            continue;
        }
        if (count > 3 && runs[r].te) {
            pieces[r] = Offset_Strip(32, d, p.last(), nx.first());
            continue;
        }
        // Three edges and more join each edge between its two neighbours; two
        // edges join each with the other on both ends.
        if (!Join_Between(ctx, a, p, nx, &pieces[r]))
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

namespace {

double Mark_Radius(const DesignData *design)
{
    const double r = 0.6 * From_Metres(design, design->controlPointDiameter * 0.001);
    return App_State()->dxfMode ? r : 6 * r;
}

}  // namespace

void Dxf_Marks(const DesignData *design, const QPolygonF &points, int n, const QString &layer)
{
    const double r = Mark_Radius(design);
    for (const QPointF &p : points)
        Dxf_Polyline(design, Circle_Polygon(p, r, n), layer, 4);
}

void Dxf_Flagged_Marks(const DesignData *design, const QPolygonF &points, const QPolygon &flags,
                       const QString &layer)
{
    const double r = Mark_Radius(design);
    for (int i = 0; i < points.size(); ++i) {
        const bool lower = i < flags.size() && flags[i].y() != 0;
        Dxf_Polyline(design, Circle_Polygon(points[i], r, lower ? 3 : 16), layer, 4);
    }
}

void Dxf_Mark(const DesignData *design, const QPointF &centre, int n, const QString &layer)
{
    const double r = 0.65 * From_Metres(design, design->controlPointDiameter * 0.001);
    Dxf_Polyline(design, Circle_Polygon(centre, r, n), layer, 4);
}
