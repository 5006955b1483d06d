#include "patterns/outlineutils.h"

#include <QLineF>


#include "geometry/geom2d.h"
#include "geometry/core/numeric.h"
#include "record/designdata.h"
#include "record/recordhelpers.h"

#include <algorithm>
#include <cmath>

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
    return polyline[k] - QPointF(10, 0);
}

double Parameter_Of_Point(const QPolygonF &polyline, const QPointF &q)
{
    const int n = polyline.size();
    int k = -1;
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
    return w >= 2 * To_Metres(d, Point_Distance(p, Point_At_Parameter(polyline, t)));
}

void Store_Cell_Guide_Lines(DesignData *d, int c, const QList<OutlinePoint> &left, const QList<OutlinePoint> &right)
{
    if (c < 0 || c >= 66)
        return;
    const int n = std::min(left.size(), right.size());
    QPolygonF mid, tenth;
    mid.reserve(n);
    tenth.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QPointF a = left[i].pos, b = right[i].pos;
        mid << (a + b) / 2;
        tenth << 0.9 * a + 0.1 * b;
    }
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
    for (QPointF &p : out) {
        if (outline.containsPoint(p, Qt::OddEvenFill))
            continue;
        double best = 1e300;
        QPointF nearest = p;
        for (int k = 0; k < n; ++k) {
            const QPointF a = outline[k], b = outline[(k + 1) % n];
            const QPointF e = b - a;
            const double ll = QPointF::dotProduct(e, e);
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
    for (int k = 0; k < out.size(); ++k) {
        const QPointF &p = out[k];
        const bool again = !kept.isEmpty() && (QLineF(p, kept.last()).length() < 1e-6
                                               || (k + 1 < out.size() && QLineF(p, kept.first()).length() < 1e-6));
        if (!again)
            kept << p;
    }
    return kept.size() >= 3 ? QList<QPolygonF>{kept} : QList<QPolygonF>{};
}
