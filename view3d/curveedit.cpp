/*
 * Edits design curves on plain coordinates, without a window. User points live in numbered slots,
 * of which the first userPointCount are in use; adding and inserting change the slots and the
 * count and then call Init_Design_Curve, while removing leaves the samples for a later rebuild.
 * Curves are picked by their samples, points by their slots. Commit_Design_Curves ends an edit by
 * rebuilding the curve, merging it into the working list and copying the list to the design.
 */
#include "view3d/curveedit.h"

#include "geometry/core/numeric.h"
#include "geometry/surfacemap.h"
#include "record/designdata.h"
#include "geometry/designcurve.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int POINT_SLOTS = 30;

// Brings a count from outside into the slot range, so loops stay within the slots: 45 is read as
// 30, -1 as 0.
int Point_Count(const DesignCurve &c)
{
    return std::clamp(c.userPointCount, 0, POINT_SLOTS);
}

double Distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace

bool Curve_Point_Limit_Reached(const DesignCurve &curve)
{
    return curve.userPointCount >= MAX_EDIT_CURVE_POINTS;
}

void Reset_Design_Curve(DesignCurve &curve, int side)
{
    curve.samples.clear();
    curve.pairs.clear();
    // The old coordinates stay in their slots; it is the zero count that empties the curve.
    curve.userPointCount = 0;
    curve.controlPointCount = 0;
    curve.degree = 3;
    curve.side = side;
}

bool Add_Curve_Point(const DesignData *d, DesignCurve &curve, const QPointF &layoutPoint, int side)
{
    // A negative count is refused as well, because it would index before the first slot.
    if (Curve_Point_Limit_Reached(curve) || curve.userPointCount < 0)
        return false;
    curve.userPoints[curve.userPointCount] = Snap_To_Rib(d, layoutPoint);
    curve.userPointCount += 1;
    Init_Design_Curve(curve, side);
    return true;
}

bool Insert_Curve_Point(const DesignData *d, DesignCurve &curve, int selected, const QPointF &layoutPoint,
                        const QPointF &mouse, int side)
{
    const int n = Point_Count(curve);
    if (selected < 0 || selected >= n)
        return false;
    // The last point has no follower to form a midpoint with, so the new point is appended.
    if (selected == n - 1)
        return Add_Curve_Point(d, curve, layoutPoint, side);
    if (Curve_Point_Limit_Reached(curve))
        return false;
    // Moving from the top down keeps a point from being overwritten before it is copied. With n =
    // 4 and selected = 1, slot 3 goes to 4 and slot 2 to 3, which frees slot 2.
    for (int k = n; k > selected + 1; --k)
        curve.userPoints[k] = curve.userPoints[k - 1];
    // The former follower now sits at selected + 2. Unlike an appended point, this one is not
    // snapped to a rib.
    curve.userPoints[selected + 1] = (mouse + curve.userPoints[selected + 2]) / 2;
    curve.userPointCount = n + 1;
    Init_Design_Curve(curve, side);
    return true;
}

bool Remove_Curve_Point(DesignCurve &curve, int selected)
{
    const int n = Point_Count(curve);
    if (selected < 0 || selected >= n)
        return false;
    // With n = 4 and selected = 1, slots 2 and 3 move down to 1 and 2; removing the last point
    // moves nothing.
    for (int k = selected; k + 1 < n; ++k)
        curve.userPoints[k] = curve.userPoints[k + 1];
    curve.userPointCount = n - 1;
    return true;
}

int Pick_Curve_Point(const DesignCurve &curve, const QPointF &layoutPoint, double radius)
{
    const int n = Point_Count(curve);
    for (int i = 0; i < n; ++i)
        if (Distance(curve.userPoints[i], layoutPoint) < radius)
            return i;
    return -1;
}

double Sample_Distance(const DesignCurve &curve, const QPointF &layoutPoint)
{
    double best = 1e18;
    for (const QPointF &p : curve.samples)
        best = std::min(best, Distance(p, layoutPoint));
    return best;
}

int Pick_Design_Curve(const QList<DesignCurve> &curves, int side, const QPointF &layoutPoint)
{
    int best = -1;
    double bestDistance = 1e18;
    for (int i = 0; i < curves.size(); ++i) {
        if (curves[i].side != side)
            continue;
        const double dist = Sample_Distance(curves[i], layoutPoint);
        // A curve without samples reports 1e18, which is not below the starting value, so it is
        // never chosen.
        if (dist < bestDistance) {
            bestDistance = dist;
            best = i;
        }
    }
    return bestDistance < 10 ? best : -1;
}

bool Inside_Layout(const QPolygonF &polygon, const QPointF &point)
{
    return polygon.containsPoint(point, Qt::WindingFill) || polygon.containsPoint(point, Qt::OddEvenFill);
}

QPointF Nearest_Curve_End(const QList<DesignCurve> &curves, const QPointF &point)
{
    for (const DesignCurve &c : curves) {
        const int n = Point_Count(c);
        if (n < 1)
            continue;
        const double first = Distance(point, c.userPoints[0]);
        // Distance 0 is left out, so a point already lying on this end does not match itself. List
        // order decides, not closeness: an end 15 units away wins over a later one 3 units away.
        if (first > 0 && first < 20)
            return c.userPoints[0];
        const double last = Distance(point, c.userPoints[n - 1]);
        if (last > 0 && last < 20)
            return c.userPoints[n - 1];
    }
    return QPointF(0, 0);
}

QPainterPath Side_Curves_Path(const QList<DesignCurve> &curves, int side)
{
    QPainterPath path;
    for (const DesignCurve &c : curves) {
        if (c.side != side || c.samples.size() < 2)
            continue;
        path.moveTo(c.samples[0]);
        for (int k = 1; k < c.samples.size(); ++k)
            path.lineTo(c.samples[k]);
    }
    return path;
}

void Commit_Design_Curves(DesignData *d, QList<DesignCurve> &curves, DesignCurve &edit, int current)
{
    Build_Design_Curve(d, edit);
    // An index outside the list means a new curve. A replaced curve is not checked for length
    // here, since the filter below drops it if it has fewer than two points.
    if (current >= 0 && current < curves.size())
        curves[current] = edit;
    else if (edit.userPointCount > 1)
        curves.append(edit);
    QList<DesignCurve> kept;
    for (const DesignCurve &c : curves)
        if (c.userPointCount > 1)
            kept.append(c);
    // Dropped curves shift those behind them, so an index held from before the commit may no
    // longer fit: if curve 1 of three is dropped, curve 2 becomes 1.
    d->designCurves = kept;
    curves = kept;
}
