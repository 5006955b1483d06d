#include "geometry/ribs3d.h"
#include "geometry/billow.h"
#include "geometry/core/constants.h"
#include "geometry/core/numeric.h"
#include "record/designdata.h"
#include "record/recordhelpers.h"

#include <algorithm>
#include <cmath>

double Rib_Tilt_Angle(const DesignData *d, int rib)
{
    if (!(d->ribOrientation > 0) || rib == d->lastRib || rib < 0 || rib >= MAX_RIBS)
        return 0;
    return -std::atan(0.5 * d->baseLineAngle[rib]);
}

double Twist_At_Arc(double twist90, double arc)
{
    const double t = twist90 * DEG_TO_RAD;
    return std::acos(std::sin(t) * std::sin(arc)) - HALF_PI;
}

QPolygonF Twist_Rib_Airfoil(const DesignData *d, double angle, const QPolygonF &airfoil)
{
    const double cx = d->alignmentPercent * 0.01;
    const Rotation rotation(angle);
    QPolygonF out(airfoil.size());
    const QPointF *p = airfoil.constData();
    QPointF *o = out.data();
    for (qsizetype k = 0; k < airfoil.size(); ++k)
        o[k] = rotation.About(cx, 0.0, p[k].x(), p[k].y());
    return out;
}

namespace {
// What Rib_Point_3D needs of a rib, worked out once per rib: the same values in the
// same expressions, so every point is exactly what a call per point would give.
struct RibFrame {
    bool centre = false;
    double sinA = 0, cosA = 0;   // centre rib
    double cosB = 0, sinB = 0, cosO = 1;
    double dx = 0, dy = 0, dz = 0;
    double s = 1;
};

RibFrame Make_Rib_Frame(const DesignData *d, int i, double s, double o, double a)
{
    RibFrame f;
    const int r = qBound(0, i, MAX_RIBS - 1);
    f.centre = i <= 0;
    if (f.centre) {
        f.sinA = std::sin(a);
        f.cosA = std::cos(a);
    } else {
        if (i == d->firstRib)
            o = o / 2;
        const double b = o + HALF_PI - a;
        f.cosB = std::cos(b);
        f.sinB = std::sin(b);
        f.cosO = std::cos(o);
    }
    f.dx = d->ribUpperEdge[r] - d->ribUpperEdge[0];
    f.dy = d->baseLineY[r] - d->baseLineY[0];
    f.dz = d->baseLineZ[r] - d->baseLineZ[0];
    f.s = s;
    return f;
}

QVector3D Frame_Point(const RibFrame &f, double cx, double cy)
{
    const double X = cx + f.dx;
    double Y, Z;
    if (f.centre) {
        Y = cy * f.sinA;
        Z = cy * f.cosA;
    } else {
        Y = cy * f.cosB / f.cosO;
        Z = cy * f.sinB / f.cosO;
    }
    Y += f.dy;
    Z += f.dz;
    return QVector3D(float(f.s * X), float(f.s * Y), float(f.s * Z));
}
}

QVector3D Rib_Point_3D(const DesignData *d, int i, double s, double o, double a, double cx, double cy)
{
    return Frame_Point(Make_Rib_Frame(d, i, s, o, a), cx, cy);
}

void Build_3D_Ribs(DesignData *d)
{
    d->dxfScale = d->span * 500 / 1000;
    if (d->ribAirfoils[0].isEmpty())
        return;
    const int last = d->lastRib;
    if (last < 1 || last >= MAX_RIBS)
        return;

    for (int i = 0; i <= last; ++i) {
        const double o = Rib_Tilt_Angle(d, i);
        const double theta = i == d->firstRib ? 0.0 : d->baseLineAngle[i];
        const double phi = Twist_At_Arc(d->twistAt90, theta);
        const QPolygonF P = Twist_Rib_Airfoil(d, phi, d->ribAirfoils[i]);
        const double c = d->ribChord[i];
        // An airfoil without every station (missing or short) gives a flat zero profile.
        const bool usable = P.size() >= STATIONS;
        const RibFrame frame = Make_Rib_Frame(d, i, 1.0, o, PI - theta);
        for (int j = 0; j < STATIONS; ++j)
            d->ribProfiles[i][j] = usable ? Frame_Point(frame, c * P[j].x(), c * P[j].y()) : QVector3D(0, 0, 0);
    }

    // The spanwise factors follow from the new profiles alone; they come first so
    // that the tables of this run use this run's factors.
    Spanwise_Billow_Factors(d);

    // Every row but the tip's is its own rib's; the tip rib takes the row of the
    // last cell, and its A table no seam allowance.
    const double allowance = From_Metres(d, d->sideSeamAllowance * 0.001);
    Billow_Compensation_Rows(d, last, d->billowCompensationB);
    std::copy_n(d->billowCompensationB[last - 1], STATIONS, d->billowCompensationB[last]);
    for (int r = 0; r <= last; ++r)
        for (int j = 0; j < STATIONS; ++j)
            d->billowCompensationA[r][j] = r == last ? 0.0 : d->billowCompensationB[r][j] + allowance;
}

double Cell_Width_At(const DesignData *d, int i, int j)
{
    const int last = d->lastRib;
    if (i > last || j < 0 || j >= STATIONS || last < 1 || last >= MAX_RIBS)
        return 0;
    int p, q;
    if (i <= d->firstRib) {
        p = d->firstRib;
        q = d->firstRib + 1;
    } else if (i < last) {
        p = i;
        q = i + 1;
    } else {
        p = last;
        q = last - 1;
    }
    const QVector3D a = d->ribProfiles[p][j], b = d->ribProfiles[q][j];
    return Distance_3D(a.x() - b.x(), a.y() - b.y(), a.z() - b.z());
}

double Profile_Thickness_At(const DesignData *d, int i, int j)
{
    i = qMax(i, 1);
    j = qMax(j, 1);
    if (i >= MAX_RIBS || j >= STATIONS)
        return 0;
    const QList<StationPair> &pairs = d->stationPairs[i];
    const QPolygonF &A = d->ribAirfoils[i];
    if (pairs.isEmpty() || A.isEmpty() || j >= pairs.size())
        return 0;
    const int m = pairs[j].upper, n = pairs[j].lower;
    if (m < 0 || n < 0 || m >= A.size() || n >= A.size())
        return 0;
    return d->ribChord[i] * std::fabs(A[m].y() - A[n].y());
}
