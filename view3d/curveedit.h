#pragma once
// The window-free part of the design-curve editor: picking points and curves,
// adding, inserting and removing user points within the curve's limit, the
// snap to curve ends and the commit of the working list into the design.

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>

class DesignData;
struct DesignCurve;

// Most user points a curve drawn in the editor may hold: the design-curve file
// takes back a curve of at most 29 control points, and a B-spline curve of n user
// points has n + 2 of them.
constexpr int MAX_EDIT_CURVE_POINTS = 27;

// True when the curve holds as many user points as it may.
bool Curve_Point_Limit_Reached(const DesignCurve &curve);

// Empties the curve under edit: no points, samples or surface map, degree 3, the side.
void Reset_Design_Curve(DesignCurve &curve, int side);

// Appends a user point (x snapped onto the nearest rib); false, with the curve
// unchanged, at the point limit.
bool Add_Curve_Point(const DesignData *d, DesignCurve &curve, const QPointF &layoutPoint, int side);
// Inserts after user point `selected` the midpoint of `mouse` and the point that
// followed it; when `selected` is the last point it adds `layoutPoint` as
// Add_Curve_Point does. False, with the curve unchanged, at the point limit or
// without a valid selected point.
bool Insert_Curve_Point(const DesignData *d, DesignCurve &curve, int selected, const QPointF &layoutPoint,
                        const QPointF &mouse, int side);
// Removes user point `selected`; false without a valid selected point.
bool Remove_Curve_Point(DesignCurve &curve, int selected);

// The first user point less than `radius` from the point (both in layout
// coordinates); -1 for none.
int Pick_Curve_Point(const DesignCurve &curve, const QPointF &layoutPoint, double radius = 8);
// The smallest distance from the point to the curve's samples; 1e18 without samples.
double Sample_Distance(const DesignCurve &curve, const QPointF &layoutPoint);
// The curve of the side nearest to the point when less than 10 units away (the
// first one on ties); -1 for none.
int Pick_Design_Curve(const QList<DesignCurve> &curves, int side, const QPointF &layoutPoint);
// Inside by the winding rule, else by the odd-even rule.
bool Inside_Layout(const QPolygonF &polygon, const QPointF &point);
// The first end point (first, else last user point) of any curve lying more than 0
// and less than 20 units from the point; (0, 0) when none does.
QPointF Nearest_Curve_End(const QList<DesignCurve> &curves, const QPointF &point);
// One subpath through the samples of every curve of the side with two or more samples.
QPainterPath Side_Curves_Path(const QList<DesignCurve> &curves, int side);

// The commit: the edited curve is rebuilt and put back in its place (`current`
// a valid index) or, with two or more points, appended; the design's list becomes
// the curves of two or more points, and the working list that same list.
void Commit_Design_Curves(DesignData *d, QList<DesignCurve> &curves, DesignCurve &edit, int current);
