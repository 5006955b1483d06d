#include "patterns/straps.h"
#include "geometry/core/numeric.h"
#include "patterns/outlineutils.h"
#include "record/designdata.h"
#include "record/recordhelpers.h"
#include "geometry/stations.h"

namespace {
int Station(int s)
{
    return qBound(0, s, STATIONS - 1);
}
}

void Strap_End_Points(const DesignData *d, double w, int r, int s, const QVector3D &c,
                      const QVector<QVector3D> &P, QVector3D out[3], qint32 stations[3], int mode)
{
    const int e = d->leStation[1];
    const int last = int(P.size()) - 1;
    int lo = e + 1;
    for (int i = e + 1; i <= s - 1 && i <= last; ++i)
        if (w > 2 * To_Metres(d, (P[i] - c).length())) {
            lo = i - 1;
            break;
        }
    int hi = 998;
    if (s < 999) {
        hi = s;
        for (int h = s; h < 999 && h <= last; ++h)
            if (2 * To_Metres(d, (P[h] - c).length()) > w) {
                hi = h;
                break;
            }
        hi = qMin(hi, 998);
    }
    lo = qMax(lo, e + 1);

    QVector<QVector3D> ab;
    Points_At_Length(d, P, c, w, qMin(lo, last), qMin(hi, last), ab);
    const QVector3D a = ab.size() == 2 ? ab[0] : c;
    const QVector3D b = ab.size() == 2 ? ab[1] : c;
    out[0] = a;
    out[1] = c;
    out[2] = b;
    if (mode == 2)
        for (int k = 0; k < 3; ++k)
            out[k] = Flip_Y_3D(out[k]);
    // The middle entry holds the end's own station on its rib.
    Q_UNUSED(r);
    stations[0] = -1;
    stations[1] = s;
    stations[2] = -1;
}

void Strap_End(const DesignData *d, int r, int s, double w, const QVector<QVector3D> &P, StrapPiece &strap,
               int mode)
{
    if (r < 0 || r >= MAX_RIBS)
        return;
    const QVector3D c = d->ribProfiles[r][Station(s)];
    switch (mode) {
    case 0:
        Strap_End_Points(d, w, r, s, c, P, strap.end0, strap.stations0, 0);
        break;
    case 1:
        Strap_End_Points(d, w, r, s, c, P, strap.end1, strap.stations1, 0);
        break;
    case 2:
        Strap_End_Points(d, w, r, s, c, P, strap.end1, strap.stations1, 0);
        Strap_End_Points(d, w, r, s, c, P, strap.end0, strap.stations0, 2);
        break;
    default:
        break;
    }
}

QList<StrapPiece> Build_Straps(const DesignData *d)
{
    QList<StrapPiece> straps;
    if (d->lastRib < 1 || d->lastRib >= MAX_RIBS)
        return straps;
    for (int i = 0; i < ROWS * MAX_RIBS; ++i) {
        const int rib = i % MAX_RIBS, row = i / MAX_RIBS;
        if (!d->strapFlags[row][rib])
            continue;
        if (rib < 0 || rib > d->lastRib - 1 || row < 2 || row > 8)
            continue;
        const QVector<QVector3D> P0 = Rib_Profile_Points_3D(d, rib);
        const QVector<QVector3D> P1 = Rib_Profile_Points_3D(d, rib + 1);
        const int s0 = Station(d->rowStations[row][rib]);
        const int s1 = Station(d->rowStations[row][rib + 1]);
        const double w = d->strapWidth[row - 2] * 0.001;
        const bool fixed = d->strapWidthFixed[row];
        StrapPiece strap;
        strap.rib0 = rib;
        strap.rib1 = rib + 1;
        strap.row = row;
        strap.width0 = w * (fixed ? 1.0 : Chord_Ratio(d, rib));
        strap.width1 = w * (fixed ? 1.0 : Chord_Ratio(d, rib + 1));
        strap.centre0 = d->ribProfiles[rib][s0];
        strap.centre1 = d->ribProfiles[rib + 1][s1];
        if (rib == 0 && d->centreCell) {
            Strap_End(d, 1, s1, strap.width1, P1, strap, 2);
        } else {
            Strap_End(d, rib, s0, strap.width0, P0, strap, 0);
            Strap_End(d, rib + 1, s1, strap.width1, P1, strap, 1);
        }
        straps << strap;
    }
    return straps;
}
