#include "geometry/noseline.h"
#include "geometry/billow.h"
#include "geometry/core/constants.h"
#include "geometry/core/numeric.h"
#include "record/designdata.h"

#include <cmath>

namespace {
double Offset_Of(const DesignData *d, int rib, char kind, double yScale, int station)
{
    switch (kind) {
    case 'H':
        return Billow_Arc_Excess(d, rib, station) * yScale;
    case 'R':
        return Billow_Compensation_At(d, rib, station);
    case 'D':
        return Compensated_Bulge_Height(d, rib, station);
    default:
        return 0;
    }
}

// The polygon moved along its left normals by `scale` x the billow quantity.
QPolygonF Offset_Curve(const DesignData *d, int rib, char kind, double yScale, double scale, const QPolygonF &in)
{
    if (in.isEmpty())
        return QPolygonF() << QPointF(0, 0);
    const int n = int(in.size());
    QPolygonF out(n);
    for (int i = 0; i + 1 < n; ++i) {
        const QPointF P(in[i].x(), in[i].y() * yScale), Q(in[i + 1].x(), in[i + 1].y() * yScale);
        const double t = std::atan2(Q.y() - P.y(), Q.x() - P.x());
        const double q = Offset_Of(d, rib, kind, yScale, qMin(i, STATIONS - 1));
        out[i] = P + scale * q * QPointF(-std::sin(t), std::cos(t));
    }
    out[n - 1] = QPointF(in[n - 1].x(), in[n - 1].y() * yScale);
    return out;
}
}

QPolygonF exaggeratedOffsetCurve(const DesignData *d, int rib, char kind, double yScale, const QPolygonF &polygon)
{
    return Offset_Curve(d, rib, kind, yScale, 2.5, polygon);
}

void computeNoseLine(DesignData *d)
{
    if (!d->noseLineOn) {
        d->noseLineStation = 0;
        d->noseLineBulge = 0;
        return;
    }
    const QPolygonF &airfoil = d->ribAirfoils[1];
    if (airfoil.isEmpty())
        return;
    // Rib 1 at its own size in model units, so that the bulge heights (model
    // units) move it by what the cloth does; the drawing's exaggeration stays in
    // the drawing. Mirrored as the editor draws it, so the left normals point
    // out of the profile.
    const double chord = d->ribChord[1];
    QPolygonF A(airfoil.size());
    for (int i = 0; i < airfoil.size(); ++i)
        A[i] = QPointF(airfoil[i].x() * chord, -airfoil[i].y() * chord);
    const QPolygonF B = Offset_Curve(d, 1, 'D', 1, 1, A);

    // The walk from the leading edge back over the upper surface to half of it.
    const int first = qBound(0, int(d->firstRib), 66);
    const int L = d->leStation[first];
    const int count = L - L / 2;
    if (L < 1 || L + 1 >= A.size() || L + 1 >= B.size() || count < 1) {
        d->noseLineStation = 0;
        d->noseLineBulge = 0;
        return;
    }
    // The cut marker as the editor allows it (rib 1's highest point .. its leading
    // edge - 3), then within the walked stations L / 2 + 1 .. L.
    const int cut = Clamp_Int(d->highStation[1], d->leStation[1] - 3, d->billowZoneValues[3]);
    const int k3 = qBound(0, L - cut, count - 1);
    double sA = 0, sB = 0;
    for (int k = 0; k <= k3; ++k) {
        const int s = L - k;
        sA += Point_Distance(A[s], A[s + 1]);
        sB += Point_Distance(B[s], B[s + 1]);
    }
    d->noseLineStation = L - k3;
    d->noseLineBulge = std::isfinite(sA - sB) ? 0.5 * std::fabs(sA - sB) : 0;
}

bool noseIsClean(const QPolygonF &outline, int n)
{
    if (outline.isEmpty() || n - 5 < 0 || n >= outline.size())
        return true;
    for (int k = n - 5; k <= n - 2; ++k)
        if (!(outline[k].x() - outline[n].x() >= 0.0001))
            return false;
    return true;
}
