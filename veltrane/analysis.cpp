#include "veltrane/analysis.h"

#include "airfoils/section.h"
#include "veltrane/airfoil_io.h"
#include "veltrane/conmap.h"
#include "veltrane/contourspline.h"
#include "veltrane/flow.h"
#include "veltrane/numerics.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace veltrane {

namespace {

const double kTwoPi = 2.0 * M_PI;

// A map is taken when its image of the unit circle lies this close to the
// section (chords; an ordinary section is followed within some millionths,
// the files of the public collections within 1e-4 but for a few with a
// misprinted point, and a step of a hundredth of the chord, which the
// 128-term series rounds off by about this much, moves the lift by less than
// 1 %; a map farther off has the flow of another section) ...
constexpr double kSettledDeviation = 1e-3;
// ... and the last pass moved the contour nodes' circle angles by less than
// this (sum of squares, radians squared; where a file's corner is sharper than
// the grids resolve, the passes end up moving the nodes beside it to and fro).
constexpr double kSettledChange = 0.01;

// A fit is taken without trying a finer one when its image lies this close
// to the section (chords) and its last pass changed the node angles this
// little.
constexpr double kResolvedDeviation = 1e-4;
constexpr double kResolvedChange = 1e-8;

// Numbers that are no solution are never shown.
bool Map_Is_Finite(const AnalysisData &d, double change)
{
    bool finite = std::isfinite(change) && std::isfinite(d.map_scale) && std::isfinite(d.zero_lift_angle)
                  && std::isfinite(d.fit.deviation);
    for (int i = 0; i < kGridSize && finite; ++i)
        finite = std::isfinite(d.xm[i]) && std::isfinite(d.ym[i]) && std::isfinite(d.xr[i]) && std::isfinite(d.yr[i])
                 && std::isfinite(d.node_angles[i]);
    for (int k = 0; k < kSeriesTerms && finite; ++k)
        finite = std::isfinite(d.coef_a[k]) && std::isfinite(d.coef_b[k]);
    return finite;
}

// Repeated points (common in hand-made files) carry no shape; only the first
// of a run is kept.
QPolygonF Distinct_Points(const QPolygonF &points)
{
    QPolygonF distinct;
    distinct.reserve(points.size());
    for (const QPointF &p : points)
        if (distinct.isEmpty() || p.x() != distinct.last().x() || p.y() != distinct.last().y())
            distinct.append(p);
    return distinct;
}

// How the analysis closes a contour's trailing edge (Close_Trailing_Edge).
struct ClosedEdge
{
    QPolygonF contour;
    QString warning; // the surfaces end apart: closed by a straight line
    QString refusal; // the edge cannot be closed
};

// The trailing edge is closed over the last tenth of the chord ...
constexpr double kClosingLength = 0.1;
// ... when its two ends lie this close along the chord (or closer than across
// it) ...
constexpr double kEndsApart = 0.005;
// ... and no farther apart across it than this (chords).
constexpr double kWidestGap = 0.1;

// An edge of the contour that runs more across the chord than along it.
bool Across_Chord(const QPointF &a, const QPointF &b)
{
    return std::fabs(b.y() - a.y()) > std::fabs(b.x() - a.x());
}

// The contour with its trailing edge closed, from the distinct points of a
// contour that starts at its trailing edge (in any scale).
//
// A base across the chord at the trailing edge (a blunt edge closed by a
// straight line in the file) is left out first: the flow leaves such an edge
// at both its corners, not at a point of the base, so the edge is treated as
// open. An open edge is closed on the midpoint of its two ends by drawing both
// surfaces towards the mean line over the last tenth of the chord, by a smooth
// ramp times the half gap, which reaches the whole half gap at the ends. The
// mean line keeps its course, so the zero-lift angle is that of the section
// as given. Where the tail just ahead of the edge is thinner than the gap (a
// lip), drawing it in by the half gap would make the surfaces cross: from the
// station ahead of the thin part the edge is closed by a straight wedge
// instead. Either way the surfaces never meet or cross ahead of the edge.
//
// Surfaces that end apart along the chord (one stops short of the trailing
// edge) are closed by a straight line and warned of; a gap wider than
// kWidestGap is refused.
ClosedEdge Close_Trailing_Edge(const QPolygonF &points)
{
    ClosedEdge result{points, {}, {}};
    QPolygonF &p = result.contour;
    if (p.size() < 4)
        return result;
    int nose = Leading_Edge_Index(p);
    const double lo = p[nose].x();
    double hi = lo;
    for (const QPointF &q : p)
        hi = std::max(hi, q.x());
    const double chord = hi - lo;
    if (!(chord > 0.0))
        return result;
    auto inTail = [&](const QPointF &q) { return q.x() >= lo + (1.0 - kClosingLength) * chord; };
    auto percent = [&](double x) { return QString::number(100.0 * (x - lo) / chord, 'f', 1); };

    // A base across the chord that closes the contour: edges from its closing
    // point that run across the chord at the trailing edge's station, on
    // either side.
    if (p.first() == p.last()) {
        const double station = p.first().x();
        auto inBase = [&](const QPointF &a, const QPointF &b) {
            return Across_Chord(a, b) && std::fabs(b.x() - station) <= kEndsApart * chord;
        };
        while (p.size() > 4 && nose > 1 && inBase(p[0], p[1])) {
            p.removeFirst();
            --nose;
        }
        while (p.size() > 4 && nose < p.size() - 2 && inBase(p.last(), p[p.size() - 2]))
            p.removeLast();
    }

    const QPointF first = p.first(), last = p.last();
    if (first == last)
        return result;
    const double along = std::fabs(first.x() - last.x()), across = std::fabs(first.y() - last.y());
    if (!inTail(first) || !inTail(last) || along > std::max(across, kEndsApart * chord)) {
        result.warning = QStringLiteral("its surfaces end apart, at %1 % and %2 % of the chord, not at a common "
                                        "trailing edge: the results are those of the section closed by a straight "
                                        "line between their ends")
                             .arg(percent(first.x()), percent(last.x()));
        return result;
    }
    if (across > kWidestGap * chord) {
        result.refusal = QStringLiteral("its trailing edge is open by %1 % of the chord, too wide to be closed")
                             .arg(100.0 * across / chord, 0, 'f', 1);
        return result;
    }
    auto ramp = [&](double x) {
        const double s = std::clamp((x - lo - (1.0 - kClosingLength) * chord) / (kClosingLength * chord), 0.0, 1.0);
        return s * s * (3.0 - 2.0 * s);
    };
    const QPointF mid = (first + last) / 2.0;
    // Ends at different chord stations are first brought to the same one,
    // each surface moved along the chord by the ramp ...
    for (int i = 0; i < p.size(); ++i)
        if (i != nose && inTail(p[i]))
            p[i].rx() += ramp(p[i].x()) * (mid.x() - (i < nose ? first.x() : last.x()));
    // ... then drawn towards each other by the ramp times the half gap.
    const QPolygonF given = p;
    const int end = given.size() - 1;
    const double halfGap = across / 2.0;
    // y of the surface towards the index side at x; the end point's where it
    // does not reach x.
    auto surfaceY = [&](int side, double x) {
        double y = given[side].y();
        Surface_Y(given, nose, side, x, y);
        return y;
    };
    // Half the distance to the other surface at a point's station.
    auto half = [&](int i) { return std::fabs(given[i].y() - surfaceY(i < nose ? end : 0, given[i].x())) / 2.0; };
    // Where the tail is thinner than the gap (a lip), that would make the
    // surfaces cross: from the station just ahead of the thin part the edge is
    // closed by a straight wedge along a straight mean line instead, the same
    // lines for both surfaces.
    double thinFrom = mid.x();
    for (int i = 1; i < end; ++i)
        if (i != nose && inTail(given[i]) && half(i) < (1.0 - 1e-6) * halfGap)
            thinFrom = std::min(thinFrom, given[i].x());
    double wedgeFrom = lo + (1.0 - kClosingLength) * chord;
    for (const QPointF &q : given)
        if (q.x() < thinFrom)
            wedgeFrom = std::max(wedgeFrom, q.x());
    const double y1 = surfaceY(0, wedgeFrom), y2 = surfaceY(end, wedgeFrom);
    const double wedgeMean = (y1 + y2) / 2.0, givenHalf = (y1 - y2) / 2.0;
    const double wedgeHalf =
        std::copysign(std::fabs(givenHalf) - ramp(wedgeFrom) * std::min(std::fabs(givenHalf), halfGap), givenHalf);
    for (int i = 0; i <= end; ++i) {
        if (i == nose || !inTail(given[i]))
            continue;
        const double x = given[i].x();
        if (thinFrom < mid.x() && x > wedgeFrom) {
            const double f = (x - mid.x()) / (wedgeFrom - mid.x());
            p[i].setY(mid.y() + f * (wedgeMean - mid.y()) + (i < nose ? f : -f) * wedgeHalf);
        } else {
            p[i].ry() += ramp(x) * (mid.y() - (i < nose ? first.y() : last.y()));
        }
    }
    p.first() = mid;
    p.last() = mid;
    return result;
}

// Twice the signed area of a closed polygon (positive counter-clockwise).
double Signed_Area(const QPolygonF &points)
{
    double a = 0.0;
    for (int i = 0; i + 1 < points.size(); ++i)
        a += points[i].x() * points[i + 1].y() - points[i + 1].x() * points[i].y();
    return a;
}

// The spline parameters at which it reaches the chord
// positions (1 + cos t) / 2 of the angles t (rising from 0 to 2 pi): t up to
// pi on the surface from the trailing edge to the leading edge (the least x),
// the rest on the surface back. Each search starts where the last one ended,
// so the points follow the contour in its own order.
std::vector<double> Arcs_At_Angles(const ContourSpline &spline, const std::vector<double> &angles)
{
    const double sLE = spline.leastX();
    const double end = spline.length();
    std::vector<double> arcs;
    arcs.reserve(angles.size());
    double previous = 0.0;
    for (double t : angles) {
        const double target = (1.0 + std::cos(t)) / 2.0;
        double s;
        if (std::fabs(t - M_PI) <= 1e-12)
            s = std::max(previous, sLE);
        else if (t < M_PI)
            s = previous < sLE ? spline.firstAtX(target, previous, sLE) : previous;
        else
            s = spline.firstAtX(target, std::max(previous, sLE), end);
        arcs.push_back(s);
        previous = s;
    }
    return arcs;
}

bool All_Finite(const QPolygonF &points)
{
    for (const QPointF &p : points)
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return false;
    return true;
}

// Scaled uniformly to unit x extent (from lo, which may lie below every
// point) with the first point moved to (1, 0).
QPolygonF Normalise_From(const QPolygonF &points, double lo)
{
    if (points.isEmpty())
        return {};
    double hi = points[0].x();
    for (const QPointF &p : points) {
        lo = std::min(lo, p.x());
        hi = std::max(hi, p.x());
    }
    const double range = hi - lo;
    if (!(range > 0.0) || !std::isfinite(range))
        return {};
    const QPointF first = points[0] / range;
    QPolygonF out(points.size());
    for (int i = 0; i < points.size(); ++i)
        out[i] = points[i] / range - first + QPointF(1.0, 0.0);
    return out;
}

// Sides of c relative to the line a-b.
double Side(const QPointF &a, const QPointF &b, const QPointF &c)
{
    return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
}

// The edges (by their first point) that cross another edge of the contour
// (see Contour_Crosses_Itself); with firstOnly, only the first pair found.
std::vector<int> Crossing_Edges(const QPolygonF &contour, bool spareTrailingEdge, bool firstOnly)
{
    std::vector<int> crossing;
    const int n = contour.size();
    if (n < 4)
        return crossing;
    const bool closed = contour.first() == contour.last();
    // Edges sorted by their least x; each is tested against the edges before
    // it that still reach its x range.
    struct Edge
    {
        double lo, hi;
        int i;
    };
    std::vector<Edge> edges;
    edges.reserve(size_t(n));
    for (int i = 0; i + 1 < n; ++i) {
        const QPointF a = contour[i], b = contour[i + 1];
        if (a == b)
            continue;
        edges.push_back({std::min(a.x(), b.x()), std::max(a.x(), b.x()), i});
    }
    std::sort(edges.begin(), edges.end(), [](const Edge &p, const Edge &q) { return p.lo < q.lo; });
    std::vector<Edge> active;
    for (const Edge &e : edges) {
        active.erase(std::remove_if(active.begin(), active.end(), [&](const Edge &f) { return f.hi < e.lo; }),
                     active.end());
        const QPointF a = contour[e.i], b = contour[e.i + 1];
        for (const Edge &f : active) {
            const int i = std::min(e.i, f.i), j = std::max(e.i, f.i);
            if (j - i < 2 || (closed && i == 0 && j == n - 2))
                continue;
            if (spareTrailingEdge && std::min(e.lo, f.lo) > 0.97)
                continue;
            const QPointF c = contour[f.i], d = contour[f.i + 1];
            const double d1 = Side(a, b, c), d2 = Side(a, b, d);
            const double d3 = Side(c, d, a), d4 = Side(c, d, b);
            if (((d1 > 0.0 && d2 < 0.0) || (d1 < 0.0 && d2 > 0.0)) && ((d3 > 0.0 && d4 < 0.0) || (d3 < 0.0 && d4 > 0.0))) {
                crossing.push_back(e.i);
                crossing.push_back(f.i);
                if (firstOnly)
                    return crossing;
            }
        }
        active.push_back(e);
    }
    return crossing;
}


// The contour's points at the spline parameters arcs. Where the spline
// swings across another part of a contour that does not cross itself (a
// corner in the file close to the other surface), the points about the
// crossing are taken on the straight lines between the given points instead,
// which cannot cross; the whole contour so, if need be.
QPolygonF Points_At(const ContourSpline &spline, const std::vector<double> &arcs, const QPolygonF &given)
{
    const int n = int(arcs.size());
    QPolygonF out(n);
    for (int k = 0; k < n; ++k)
        out[k] = spline.point(arcs[size_t(k)]);
    if (!Contour_Crosses_Itself(out, false) || Contour_Crosses_Itself(given, false))
        return out;
    for (int round = 0; round < 8; ++round) {
        const std::vector<int> edges = Crossing_Edges(out, false, false);
        if (edges.empty())
            return out;
        for (int i : edges)
            for (int k = std::max(i - 2, 0); k <= std::min(i + 3, n - 1); ++k)
                out[k] = spline.polylinePoint(arcs[size_t(k)]);
    }
    for (int k = 0; k < n; ++k)
        out[k] = spline.polylinePoint(arcs[size_t(k)]);
    return out;
}

} // namespace

AnalysisData &Analysis_Data()
{
    static AnalysisData *record = new AnalysisData();
    return *record;
}

QPolygonF Resample_Contour_1024(int count, const QPolygonF &points)
{
    if (points.isEmpty() || count < 4)
        return {};
    const ClosedEdge edge = Close_Trailing_Edge(Distinct_Points(points));
    if (!edge.refusal.isEmpty())
        return {};
    QPolygonF closed = edge.contour;
    if (closed.size() < 3)
        return {};
    // Surfaces that end apart are closed by a straight line.
    if (closed.first() != closed.last())
        closed.append(closed.first());
    // From the trailing edge over the upper surface first.
    if (Signed_Area(closed) < 0.0)
        std::reverse(closed.begin(), closed.end());
    const QPolygonF norm = Normalise_Contour(closed);
    if (norm.size() < 4)
        return {};
    const ContourSpline spline(norm);
    if (!spline.valid())
        return {};
    // Angles 2 pi k / (count - 2), k <= count - 2: the leading edge itself (pi)
    // is a point, so that the normalisation after this finds the spline's
    // chord, and a symmetric contour gives symmetric points; the trailing edge
    // that closes the contour is repeated as the last point.
    const int steps = count - 2;
    std::vector<double> angles(size_t(steps) + 1);
    for (int k = 0; k <= steps; ++k)
        angles[size_t(k)] = kTwoPi * double(k) / double(steps);
    std::vector<double> arcs = Arcs_At_Angles(spline, angles);
    arcs.push_back(spline.length());
    const QPolygonF out = Points_At(spline, arcs, norm);
    if (!All_Finite(out))
        return {};
    return out;
}

QPolygonF Resample_Contour(int count, const QPolygonF &points)
{
    if (points.isEmpty() || count < 4)
        return {};
    const ContourSpline spline(points);
    if (!spline.valid())
        return {};
    std::vector<double> angles(static_cast<size_t>(count));
    for (int j = 0; j < count; ++j)
        angles[size_t(j)] = kTwoPi * double(j) / double(count - 1);
    std::vector<double> arcs = Arcs_At_Angles(spline, angles);
    arcs.back() = spline.length();
    const QPolygonF out = Points_At(spline, arcs, points);
    // The chord is the spline's, whose leading edge may lie between points.
    const QPolygonF result = Normalise_From(out, spline.point(spline.leastX()).x());
    if (result.size() != count || !All_Finite(result))
        return {};
    return result;
}

QPolygonF Derotate_Contour(const AnalysisData &data, const QPolygonF &points)
{
    QPolygonF out(points.size());
    for (int i = 0; i < points.size(); ++i)
        out[i] = Rotate_Point(data.chord_rotation, 1.0, 0.0, points[i].x(), points[i].y());
    return out;
}

bool Prepare_Contour(AnalysisData &data, const QPolygonF &points, QString *why, int fitPoints)
{
    auto refuse = [&](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (points.size() != kGridSize || !All_Finite(points))
        return refuse(QStringLiteral("the contour cannot be prepared for the conformal map"));
    if (!Conmap_Prepare(data, points, why, fitPoints))
        return false;
    data.theta[0] = 0.0;
    for (int i = 1; i < kGridSize - 1; ++i)
        data.theta[i] = i * (kTwoPi / (kGridSize - 1));
    data.theta[kGridSize - 1] = kTwoPi;
    return true;
}

bool Contour_Crosses_Itself(const QPolygonF &contour, bool spareTrailingEdge)
{
    return !Crossing_Edges(contour, spareTrailingEdge, true).empty();
}

bool Analyse_Contour(AnalysisData &data, const QPolygonF &readContour, const QString &fileName, QString *why,
                     double *lastChange, QString *warning)
{
    auto refuse = [&](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (why)
        why->clear();
    if (warning)
        warning->clear();
    const QPolygonF distinct = Distinct_Points(readContour);
    if (distinct.size() < kMinContourPoints)
        return refuse(QStringLiteral("it holds %1 distinct point(s), too few for an analysis, which needs at least %2")
                          .arg(distinct.size())
                          .arg(kMinContourPoints));
    const QPolygonF raw = Normalise_Contour(distinct);
    if (raw.size() < 3)
        return refuse(QStringLiteral("no usable airfoil contour was found"));
    // The first point (x = 1 after the normalisation) is the trailing edge, in
    // the last tenth of the chord.
    double least = raw[0].x();
    for (const QPointF &p : raw)
        least = std::min(least, p.x());
    if (least > 0.1)
        return refuse(QStringLiteral("its first point is not at its trailing edge"));
    if (Contour_Crosses_Itself(raw))
        return refuse(QStringLiteral("the contour crosses itself"));
    const ClosedEdge edge = Close_Trailing_Edge(raw);
    if (!edge.refusal.isEmpty())
        return refuse(edge.refusal);
    const QPolygonF fine = Resample_Contour_1024(1024, readContour);
    const QPolygonF normalised = Normalise_Contour(fine);
    const QPolygonF work = Resample_Contour(kGridSize, normalised);
    if (work.size() != kGridSize)
        return refuse(QStringLiteral("no usable airfoil contour was found"));
    if (Contour_Crosses_Itself(work))
        return refuse(QStringLiteral("the contour crosses itself"));
    // The fit at kFitPoints circle angles serves an ordinary section; a nose
    // or a corner that it does not resolve (its image strays from the section)
    // is fitted again at twice as many, up to kFitPointsMost, and the closest
    // of the fits is kept.
    std::unique_ptr<AnalysisData> best;
    double bestChange = 0.0;
    QString reason;
    for (int points = kFitPoints; points <= kFitPointsMost; points *= 2) {
        auto next = std::make_unique<AnalysisData>(data);
        next->chord_rotation = 0.0;
        next->work_contour = work;
        next->contour = work;
        next->file_name = fileName;
        if (!Prepare_Contour(*next, next->work_contour, &reason, points)) {
            if (best)
                break;
            return refuse(reason);
        }
        const double change = Conmap_Run(*next);
        if (!Map_Is_Finite(*next, change))
            continue;
        if (!best || next->fit.deviation < best->fit.deviation) {
            best = std::move(next);
            bestChange = change;
        }
        if (best->fit.deviation <= kResolvedDeviation && bestChange <= kResolvedChange)
            break;
    }
    if (!best)
        return refuse(QStringLiteral("the conformal map gives values that are not numbers"));
    if (!(best->fit.deviation <= kSettledDeviation))
        return refuse(QStringLiteral("the conformal map does not follow its contour (the image of the circle lies "
                                     "%1 % of the chord off it, more than the %2 % an analysis allows)")
                          .arg(100.0 * best->fit.deviation, 0, 'g', 2)
                          .arg(100.0 * kSettledDeviation, 0, 'g', 2));
    if (!(bestChange <= kSettledChange))
        return refuse(QStringLiteral("the conformal map does not settle (its last pass still moved the circle "
                                     "angles by %1)")
                          .arg(bestChange, 0, 'g', 3));
    const double change = bestChange;
    auto &next = best;
    const double zeroLift = next->zero_lift_angle * 180.0 / M_PI;
    if (std::fabs(zeroLift) > 20.0)
        return refuse(QStringLiteral("its zero-lift angle of %1 degrees is not plausible").arg(zeroLift, 0, 'f', 2));
    data = std::move(*next);
    if (lastChange)
        *lastChange = change;
    if (warning)
        *warning = edge.warning;
    return true;
}

} // namespace veltrane
