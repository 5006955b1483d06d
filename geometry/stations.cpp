/*
 * Tests whether a station on a rib carries a mark or a row, and finds 3D points on the profiles
 * and near a node. The tests read station tables, with Is_Marked_Station adding the leading edge
 * to what Is_Attachment_Station accepts. Row_Point_3D needs the morphed stations and rib profiles
 * filled beforehand. Nothing here changes the record.
 */
#include "geometry/stations.h"
#include "record/designdata.h"

#include <cmath>

bool Is_Attachment_Station(const DesignData *d, int station, int rib)
{
    // Negative stations match nothing, so a row stored as -1 is never taken for a hit.
    if (station < 0 || rib < 0 || rib >= MAX_RIBS)
        return false;
    for (int k = 0; k < 8; ++k)
        if (d->markStations[k] == station)
            return true;
    for (int r = 0; r < ROWS; ++r)
        if (d->rowStations[r][rib] == station)
            return true;
    return false;
}

bool Is_Marked_Station(const DesignData *d, int station, int rib)
{
    if (Is_Attachment_Station(d, station, rib))
        return true;
    if (rib < 0 || rib >= 67)
        return false;
    return station == d->leStation[rib];
}

bool Is_Extra_Marked_Station(const DesignData *, int, int)
{
    return false;
}

bool Is_Loaded_Rib(const DesignData *d, int rib)
{
    if (rib < 0 || rib >= 66)
        return false;
    return d->diagonalPlan1[rib].type == 0;
}

QVector3D Row_Point_3D(const DesignData *d, int rib, int row)
{
    if (rib < 0 || rib >= MAX_RIBS || row < 0 || row >= ROWS)
        return QVector3D();
    const double c = d->morphedRowStations[row][rib];
    const double f = std::floor(c);
    // The negated test also rejects NaN, and the 998 limit keeps e + 1 within the profile.
    if (!(f <= 998 && f >= 0))
        return QVector3D();
    const int e = int(f);
    const QVector3D &p = d->ribProfiles[rib][e];
    const QVector3D &q = d->ribProfiles[rib][e + 1];
    // Station 12.25 gives a quarter of point 13 plus three quarters of point 12.
    const float t = float(c - f);
    const float u = float(1.0 - (c - f));
    // Each product is rounded to a float before the sum.
    return QVector3D(t * q.x() + u * p.x(), t * q.y() + u * p.y(), t * q.z() + u * p.z());
}

void Points_At_Length(const DesignData *d, const QVector<QVector3D> &points, const QVector3D &node,
                      double length, int a, int b, QVector<QVector3D> &out)
{
    out.clear();
    if (a < 0 || b < 0 || a >= points.size() || b >= points.size())
        return;
    const QVector3D v = points[a];
    const QVector3D w = points[b];
    out << v << w;
    const double scale = d->span / 1000.0;

    // Tries hundredths of the way from v to the node; with a scaled distance of 2 and length 0.5,
    // u = 0.75 wins. A length beyond the segment keeps v.
    double best = 1e8;
    double u = 0;
    for (int step = 0; step < 100; ++step, u += 0.01) {
        const float fu = float(u), fv = float(1.0 - u);
        const QVector3D p(fu * node.x() + fv * v.x(), fu * node.y() + fv * v.y(), fu * node.z() + fv * v.z());
        const double e = std::fabs(double((p - node).length()) * scale - length);
        if (e <= best) {
            best = e;
            out[0] = p;
        }
    }
    best = 1e8;
    double s = 0;
    // This search starts at the node and stops at 0.99, so an overlong length ends just short of
    // w.
    for (int step = 0; step < 100; ++step, s += 0.01) {
        const float fs = float(s), fn = float(1.0 - s);
        const QVector3D p(fs * w.x() + fn * node.x(), fs * w.y() + fn * node.y(), fs * w.z() + fn * node.z());
        const double e = std::fabs(double((p - node).length()) * scale - length);
        if (e <= best) {
            best = e;
            out[1] = p;
        }
    }
}
