#include "geometry/shapes.h"
#include "geometry/billow.h"
#include "geometry/core/numeric.h"
#include "geometry/ribs3d.h"
#include "record/designdata.h"

#include <QPolygonF>
#include <cmath>

namespace {
QVector3D Mirror(const QVector3D &p)
{
    return QVector3D(p.x(), -p.y(), p.z());
}

// float(t * b) + float((1 - t) * a) per component, stored as float.
QVector3D Blend(double t, const QVector3D &a, const QVector3D &b)
{
    auto c = [&](float av, float bv) { return float(float(t * bv) + float((1 - t) * av)); };
    return QVector3D(c(a.x(), b.x()), c(a.y(), b.y()), c(a.z(), b.z()));
}

bool Has_Cells(const DesignData *d)
{
    return !d->ribAirfoils[0].isEmpty() && d->lastRib >= 1 && d->lastRib < MAX_RIBS;
}
}

void Build_Smooth_Shape(DesignData *d)
{
    if (!Has_Cells(d))
        return;
    for (int i = 0; i <= d->lastRib - 1; ++i) {
        const bool mirror = i == 0 && !d->centreRib;
        // Station 999 too: the trailing edge has no stale point left behind.
        for (int j = 0; j < STATIONS; ++j) {
            const QVector3D B = d->ribProfiles[i + 1][j];
            const QVector3D A = mirror ? Mirror(B) : d->ribProfiles[i][j];
            for (int s = 0; s < SECTIONS; ++s)
                d->smoothShape[s][i][j] = Blend(s * 0.125, A, B);
        }
    }
}

double Bulge_Height(double w, double c)
{
    const double d = (w + w + 3 * c) * 0.25;
    // A compensation too negative for any bulge gives a flat section, not NaN.
    return std::sqrt(qMax(0.0, (d - w / 2) * (d + w / 2)));
}

QVector3D Quad_Normal(const QVector3D &p1, const QVector3D &p2, const QVector3D &p3, const QVector3D &p4)
{
    const QVector3D n = QVector3D::crossProduct(p3 - p1, p4 - p1) + QVector3D::crossProduct(p4 - p1, p2 - p1);
    // Normalised by hand: the library's overflow-safe length is several times slower,
    // and these sums of products of model-unit coordinates never come near overflow.
    const float len2 = n.x() * n.x() + n.y() * n.y() + n.z() * n.z();
    if (!(len2 > 0))
        return QVector3D();
    return n / std::sqrt(len2);
}

QVector3D Bulge_Point_Start(const QVector3D &p1, const QVector3D &p2, const QVector3D &p3, const QVector3D &p4,
                            double d)
{
    return (p1 + p2) / 2 + float(d) * Quad_Normal(p1, p2, p3, p4);
}

QVector3D Bulge_Point_End(const QVector3D &p1, const QVector3D &p2, const QVector3D &p3, const QVector3D &p4,
                          double d)
{
    return (p3 + p4) / 2 + float(d) * Quad_Normal(p1, p2, p3, p4);
}

double Nose_Fade(const DesignData *d, int i, int a, int b, int s)
{
    const int L = d->leStation[qBound(0, i, MAX_RIBS - 1)];
    double v = 1;
    if (In_Range(a, L, s) && a != L)
        v = double(s - L) / double(a - L);
    if (In_Range(L, b, s))
        v = L == b ? 0 : double(L - s) / double(L - b);
    return std::pow(v, 3);
}

double Tail_Fade(int n, int m, int s)
{
    if (In_Range(0, n, s))
        return n != 0 ? double(s) / n : 1;
    if (In_Range(m, 1000, s))
        return m != 1000 ? double(1000 - s) / double(1000 - m) : 1;
    return 1;
}

bool In_Tail_Zone(int n, int m, int s)
{
    return In_Range(0, n, s) || In_Range(m, 1000, s);
}

int Matching_Upper_Index(const QPolygonF &P, int c, int j)
{
    if (P.isEmpty() || c <= 0 || j < 0 || j >= P.size() || P[j].x() > P[0].x())
        return c;
    const double x = P[j].x();
    int i = 0;
    while (i + 1 <= c - 1 && i + 1 < P.size() && P[i + 1].x() >= x)
        ++i;
    return i;
}

void Rear_Mini_Rib_Range(const DesignData *d, int rib, int *count, int *end)
{
    if (rib < 0 || rib >= MAX_RIBS)
        return;
    const QList<StationPair> &pairs = d->stationPairs[rib];
    if (pairs.isEmpty())
        return;
    const int le = d->leStation[rib];
    const int k = int(std::trunc(0.01 * d->rearMiniRibPercent * le));
    if (k <= 0) {
        *count = 0;
        *end = 999;
        return;
    }
    if (k >= pairs.size())
        return;
    *end = qBound(0, pairs[k].lower - 2, 999);
    *count = Matching_Upper_Index(d->ribAirfoils[rib], le, *end) + 2;
}

void Build_Inflated_Shape(DesignData *d)
{
    if (!Has_Cells(d))
        return;
    for (int i = 0; i <= d->lastRib - 1; ++i) {
        const bool mirror = i == 0 && !d->centreRib;
        const int L = d->leStation[i];
        bool noseFadePossible = false;
        int a = 0, b = 0;
        if (d->frontMiniRibFlags[i]) {
            // Kept on the profile whatever the extents say.
            a = qBound(0, int(std::trunc(float(L - 1000.0f * d->frontMiniRibBefore / 200.0f))), 999);
            b = qBound(0, int(std::trunc(float(L + 1000.0f * d->frontMiniRibAfter / 200.0f))), 999);
            noseFadePossible = a < L;
        }
        int n = 0, m = 1000;
        if (d->rearMiniRibFlags[i])
            Rear_Mini_Rib_Range(d, i, &n, &m);

        // Width and heights at station j + 1 are those of station j in the next step.
        double w0 = Cell_Width_At(d, i, 0);
        double D = Bulge_Height(w0, d->billowCompensationB[i][0]);
        double Dh = Bulge_Height(w0 * 0.5, d->billowCompensationB[i][0] * 0.25);
        for (int j = 0; j <= 998; ++j) {
            const int j1 = j + 1;
            const bool noseFade = noseFadePossible && L < b && In_Range(a, b, j);
            const bool tailFade = d->rearMiniRibFlags[i] && n > 1 && In_Tail_Zone(n, m, j);
            const double w1 = Cell_Width_At(d, i, j1);
            // The compensation stored with the 3D ribs is the billow model of this cell.
            const double c0 = d->billowCompensationB[i][j], c1 = d->billowCompensationB[i][j1];
            const double Dq = Bulge_Height(w0 * 0.25, c0 * 0.0125);
            const double E = Bulge_Height(w1, c1), Eh = Bulge_Height(w1 * 0.5, c1 * 0.25);

            const QVector3D S8 = d->ribProfiles[i + 1][j], S8n = d->ribProfiles[i + 1][j1];
            const QVector3D S0 = mirror ? Mirror(S8) : d->ribProfiles[i][j];
            const QVector3D S0n = mirror ? Mirror(S8n) : d->ribProfiles[i][j1];

            // A start and an end point on the same sub-quad share its normal.
            QVector3D N = Quad_Normal(S0, S8, S0n, S8n);
            const QVector3D X = (S0 + S8) / 2 + float(D) * N;
            const QVector3D Xn = (S0n + S8n) / 2 + float(E) * N;
            const QVector3D M0 = mirror ? d->ribProfiles[0][j] : (S0 + S8) * 0.5f;
            const QVector3D M0n = mirror ? d->ribProfiles[0][j1] : (S0n + S8n) * 0.5f;

            double h = 1;
            if (noseFade)
                h = Nose_Fade(d, i, a, b, j);
            if (tailFade)
                h = Tail_Fade(n, m, j);

            const QVector3D S4 = Blend(h, M0, X);
            const QVector3D S4n = Blend(h, M0n, Xn);
            N = Quad_Normal(S0, S4, S0n, S4n);
            const QVector3D S2 = (S0 + S4) / 2 + float(Dh) * N;
            const QVector3D S2n = (S0n + S4n) / 2 + float(Eh) * N;
            const QVector3D S1 = Bulge_Point_Start(S0, S2, S0n, S2n, Dq);
            const QVector3D S3 = Bulge_Point_Start(S2, S4, S2n, S4n, Dq);
            N = Quad_Normal(S4, S8, S4n, S8n);
            const QVector3D S6 = (S4 + S8) / 2 + float(Dh) * N;
            const QVector3D S6n = (S4n + S8n) / 2 + float(Eh) * N;
            const QVector3D S5 = Bulge_Point_Start(S4, S6, S4n, S6n, Dq);
            const QVector3D S7 = Bulge_Point_Start(S6, S8, S6n, S8n, Dq);

            const QVector3D sections[SECTIONS] = {S0, S1, S2, S3, S4, S5, S6, S7, S8};
            for (int s = 0; s < SECTIONS; ++s)
                d->inflatedShape[s][i][j] = sections[s];
            w0 = w1;
            D = E;
            Dh = Eh;
        }
        // The trailing edge closes the cell: station 999 lies on the straight line
        // between the ribs' trailing-edge points.
        const QVector3D B = d->ribProfiles[i + 1][999];
        const QVector3D A = mirror ? Mirror(B) : d->ribProfiles[i][999];
        for (int s = 0; s < SECTIONS; ++s)
            d->inflatedShape[s][i][999] = Blend(s * 0.125, A, B);
    }
}

double Surface_Extension_Percent(int s, const DesignData *d)
{
    if (d->firstRib >= d->lastRib || s < 0 || s >= STATIONS)
        return 0;
    double arc = 0, chord = 0;
    for (int i = d->firstRib; i <= d->lastRib - 1 && i < MAX_RIBS; ++i) {
        for (int k = 0; k < SECTIONS - 1; ++k)
            arc += Point_Distance_3D(d->inflatedShape[k][i][s], d->inflatedShape[k + 1][i][s]);
        chord += Point_Distance_3D(d->inflatedShape[0][i][s], d->inflatedShape[SECTIONS - 1][i][s]);
    }
    return chord > 0 ? std::fabs(arc - chord) / chord * 100 : 0;
}

double Max_Surface_Extension_Percent(const DesignData *d)
{
    int best = 0;
    double most = 0;
    for (int j = 0; j < STATIONS; ++j) {
        double sum = 0;
        for (int k = 0; k < SECTIONS - 1; ++k)
            sum += Point_Distance_3D(d->inflatedShape[k][1][j], d->inflatedShape[k + 1][1][j]);
        if (sum > most) {
            most = sum;
            best = j;
        }
    }
    return Surface_Extension_Percent(best, d);
}
