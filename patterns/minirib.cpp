/*
 * Builds the front and rear mini ribs of a cell as a flat outline, its marked points and a list of
 * 3D points. Both builders empty their outputs first, then walk the stations in order, flattening
 * each 3D point with Rib_Point_To_Plane against one reference point R. The front one fills slots 0
 * and 2 of miniRibOutlines, the rear one slots 3 and 5. The rear one also joins its upper and
 * lower parts by a curve.
 */
#include "patterns/minirib.h"
#include "geometry/core/bspline.h"
#include "geometry/geom2d.h"
#include "geometry/shapes.h"
#include "record/designdata.h"
#include "record/recordhelpers.h"
#include "geometry/stations.h"

#include <QPolygonF>

namespace {
QVector3D Mid(const QVector3D &a, const QVector3D &b)
{
    return (a + b) * 0.5f;
}

// A cell needs both its ribs, i and i + 1, so with lastRib 20 the last valid cell is 19.
bool Valid_Cell(const DesignData *d, int i)
{
    return i >= 0 && i + 1 < MAX_RIBS && i + 1 <= d->lastRib;
}
}

void Build_Front_Mini_Rib(DesignData *d, int i, QList<QVector3D> &points3D)
{
    QPolygonF &outline = d->miniRibOutlines[0];
    QPolygonF &marked = d->miniRibOutlines[2];
    outline.clear();
    marked.clear();
    points3D.clear();
    if (!Valid_Cell(d, i))
        return;

    // The extents are kept on the profile: stations 0..999.
    const int le = d->leStation[i];
    // Each unit of the extents is five stations and s1 is left out: le 480 with 6 before and 4
    // after gives stations 450 to 499.
    const int s0 = qBound(0, le - 5 * d->frontMiniRibBefore, STATIONS);
    const int s1 = qBound(0, le + 5 * d->frontMiniRibAfter, STATIONS);
    const QVector3D R = Mid(d->ribProfiles[i][0], d->ribProfiles[i + 1][0]);
    for (int s = s0; s < s1; ++s) {
        const QVector3D p = Mid(d->ribProfiles[i][s], d->ribProfiles[i + 1][s]);
        points3D << p;
        const QPointF q = Rib_Point_To_Plane(p, R);
        outline << q;
        if (Is_Marked_Station(d, s, i))
            marked << q;
    }
}

void Build_Rear_Mini_Rib(DesignData *d, int i, QList<QVector3D> &points3D)
{
    QPolygonF &outline = d->miniRibOutlines[3];
    QPolygonF &marked = d->miniRibOutlines[5];
    outline.clear();
    marked.clear();
    points3D.clear();
    if (i < 0 || i >= MAX_RIBS)
        return;

    int count = 0, end = 999;
    Rear_Mini_Rib_Range(d, i, &count, &end);
    // Stored before the tests below, so the record holds the range even when no rib is built.
    d->rearMiniRibCount = count;
    d->rearMiniRibEndStation = end;
    if (count < 2 || i >= d->lastRib || !Valid_Cell(d, i))
        return;
    count = qMin(count, STATIONS);

    QVector3D R;
    if (i == 0 && d->centreCell) {
        // The centre cell pairs rib 1 with its own mirror image in y, which puts R at y = 0.
        const QVector3D r1 = d->ribProfiles[1][0];
        R = Mid(r1, QVector3D(r1.x(), -r1.y(), r1.z()));
    } else {
        R = Mid(d->ribProfiles[i][0], d->ribProfiles[i + 1][0]);
    }
    const auto middle = [&](int s) { return d->inflatedShape[4][i][s]; };

    int markIndex = 0;
    auto mark = [&](int s, const QPointF &q) {
        marked << q;
        if (markIndex < 6)
            d->rearMiniRibMarkStations[markIndex++] = s;
    };

    // Upper part, from the trailing edge forward.
    for (int w = 0; w < count; ++w) {
        const QVector3D p = middle(w);
        points3D << p;
        const QPointF q = Rib_Point_To_Plane(p, R);
        outline << q;
        if (w == 0 || w == count / 2 || w == count - 1)
            mark(w, q);
    }

    // The cavity: a quadratic curve from the last upper point to the lower end
    // station, pulled toward the trailing edge by the cavity factor.
    const QPointF Pu = outline.last();
    const QPointF Pe = Rib_Point_To_Plane(middle(end), R);
    outline << Pu;
    const QPointF M = (Pu + Pe) / 2;
    // Factor 0 leaves K on the chord, a straight cut; with 0.5 the curve's middle lies a quarter
    // of the way from M to outline[0].
    const QPointF K = M + d->rearRibCavity * (outline[0] - M);
    const QPolygonF C = Quad_Bezier_Polyline(Pu, K, Pe, 64);
    if (C.size() > 4)
        for (int k = 2; k <= C.size() - 3; ++k) {
            outline << C[k];
            points3D << Rib_Plane_Point_To_3D_At(d, i, C[k], R.y(), R.z());
        }
    // The lower part starts with this point again, so both corners stand twice in the outline but
    // once in points3D; the two lists do not share indices.
    outline << Pe;

    // Lower part, from the end station back to the trailing edge.
    for (int s = end; s <= 998; ++s) {
        const QVector3D p = middle(s);
        points3D << p;
        const QPointF q = Rib_Point_To_Plane(p, R);
        outline << q;
        if (s == end || s == (end + 1000) / 2)
            mark(s, q);
    }
}
