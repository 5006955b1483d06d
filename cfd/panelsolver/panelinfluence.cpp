#include "cfd/panelsolver/panelinfluence.h"

#include <algorithm>

namespace panelsolver {

namespace {

constexpr double kFourPi = 4.0 * kPi;

// Signed solid angle of the triangle (a, b, c) seen from the field point (the
// vectors point from the field point to the corners): positive when the field
// point lies on the side opposite to the corners' right-hand normal.
double Triangle_Solid_Angle(Vec3 a, Vec3 b, Vec3 c)
{
    const double la = Norm(a), lb = Norm(b), lc = Norm(c);
    const double num = Dot(a, Cross(b, c));
    const double den = la * lb * lc + Dot(a, b) * lc + Dot(a, c) * lb + Dot(b, c) * la;
    return 2.0 * std::atan2(num, den);
}

// The panel's corners seen from the field point (x, y, z) in the panel's own
// axes: their distances and, when asked for, the solid angle of the panel
// (signed by the corner order).
struct Corner_View
{
    double r[4]{};
    double omega = 0.0;

    Corner_View(const PanelShape &panel, double x, double y, double z, bool solidAngle)
    {
        Vec3 v[4]; // from the field point to the projected corners
        for (int k = 0; k < panel.count; ++k) {
            const double dx = panel.local[k][0] - x, dy = panel.local[k][1] - y;
            v[k] = {dx, dy, -z};
            r[k] = std::sqrt(dx * dx + dy * dy + z * z);
        }
        if (solidAngle)
            for (int k = 1; k + 1 < panel.count; ++k)
                omega += Triangle_Solid_Angle(v[0], v[k], v[k + 1]);
    }
};

} // namespace

PanelShape Make_Panel_Shape(const Vec3 *corners, int count)
{
    PanelShape s;
    s.count = count;
    for (int k = 0; k < count; ++k)
        s.corner[k] = corners[k];
    Vec3 sum;
    for (int k = 0; k < count; ++k)
        sum = sum + corners[k];
    s.centre = (1.0 / count) * sum;

    Vec3 n;
    if (count == 4) {
        n = Cross(corners[2] - corners[0], corners[3] - corners[1]);
        s.diameter = std::max(Norm(corners[2] - corners[0]), Norm(corners[3] - corners[1]));
    } else {
        n = Cross(corners[1] - corners[0], corners[2] - corners[0]);
        s.diameter = std::max({Norm(corners[1] - corners[0]), Norm(corners[2] - corners[1]),
                               Norm(corners[0] - corners[2])});
    }
    const double twiceArea = Norm(n);
    s.area = 0.5 * twiceArea;
    if (twiceArea > 0)
        s.normal = (1.0 / twiceArea) * n;
    // In-plane axes: t1 along the first corner's direction from the centre.
    Vec3 t = corners[0] - s.centre;
    t = t - Dot(t, s.normal) * s.normal;
    const double lt = Norm(t);
    if (lt > 0)
        s.t1 = (1.0 / lt) * t;
    s.t2 = Cross(s.normal, s.t1);
    for (int k = 0; k < count; ++k) {
        const Vec3 d = corners[k] - s.centre;
        s.local[k][0] = Dot(d, s.t1);
        s.local[k][1] = Dot(d, s.t2);
    }
    // polygon moments from the edges (the corners run anticlockwise in (t1, t2))
    for (int k = 0; k < count; ++k) {
        const double x0 = s.local[k][0], y0 = s.local[k][1];
        const double x1 = s.local[(k + 1) % count][0], y1 = s.local[(k + 1) % count][1];
        const double c = x0 * y1 - x1 * y0;
        s.firstMoment[0] += (x0 + x1) * c / 6.0;
        s.firstMoment[1] += (y0 + y1) * c / 6.0;
        s.secondMoment[0] += (x0 * x0 + x0 * x1 + x1 * x1) * c / 12.0;
        s.secondMoment[1] += (x0 * y1 + 2.0 * x0 * y0 + 2.0 * x1 * y1 + x1 * y0) * c / 24.0;
        s.secondMoment[2] += (y0 * y0 + y0 * y1 + y1 * y1) * c / 12.0;
    }
    return s;
}

void Panel_Potentials(const PanelShape &panel, Vec3 p, double farField, bool self,
                      double &source, double &doublet)
{
    const Vec3 d = p - panel.centre;
    const double dist2 = Dot(d, d);
    const double far = farField * panel.diameter;
    if (!self && dist2 > far * far) {
        // 1/|d - q| and 1/|d - q|^3 expanded about the centre (q in the panel's
        // plane) to second order, integrated with the panel's moments
        const double r = std::sqrt(dist2), r2 = dist2;
        const double dx = Dot(d, panel.t1), dy = Dot(d, panel.t2), dz = Dot(d, panel.normal);
        const double *m = panel.firstMoment, *i = panel.secondMoment;
        const double first = dx * m[0] + dy * m[1];
        const double quad = i[0] * dx * dx + 2.0 * i[1] * dx * dy + i[2] * dy * dy; // I : d d
        const double trace = i[0] + i[2];
        const double inv = 1.0 / r, inv3 = inv / r2, inv5 = inv3 / r2, inv7 = inv5 / r2;
        source = -(panel.area * inv + first * inv3 + 0.5 * (3.0 * quad * inv5 - trace * inv3)) / kFourPi;
        doublet = dz * (panel.area * inv3 + 3.0 * first * inv5 + 0.5 * (15.0 * quad * inv7 - 3.0 * trace * inv5)) /
                  kFourPi;
        return;
    }
    const double x = Dot(d, panel.t1);
    const double y = Dot(d, panel.t2);
    const double z = self ? 0.0 : Dot(d, panel.normal);
    const int n = panel.count;
    const Corner_View view(panel, x, y, z, !self);
    const double *r = view.r;
    const double omega = view.omega;

    // Integral of 1/r: sum over the edges of (distance of the field point's foot
    // to the edge line, positive on the panel side) times the edge logarithm,
    // plus z times the signed solid angle.
    double integral = 0.0;
    for (int k = 0; k < n; ++k) {
        const int k1 = (k + 1) % n;
        const double ex = panel.local[k1][0] - panel.local[k][0];
        const double ey = panel.local[k1][1] - panel.local[k][1];
        const double len = std::sqrt(ex * ex + ey * ey);
        if (len <= 0.0)
            continue;
        const double s = ((y - panel.local[k][1]) * ex - (x - panel.local[k][0]) * ey) / len;
        const double sum = r[k] + r[k1];
        const double den = sum - len;
        if (den <= 1e-14 * sum || s == 0.0)
            continue; // the field point lies on the edge line: the term vanishes
        integral += s * std::log((sum + len) / den);
    }
    integral += z * omega;

    source = -integral / kFourPi;
    doublet = self ? -0.5 : -omega / kFourPi;
}

Vec3 Linear_Doublet_Potential(const PanelShape &panel, Vec3 p)
{
    // With the doublet kernel z / (4 pi r^3) and (xi, eta) the panel point
    // about its centre, xi = x + (xi - x), and (xi - x) / r^3 = -d(1/r)/dxi,
    // whose integral over the panel is the edge integral of 1/r times the
    // edge's outward normal: the same logarithms as the source potential.
    const Vec3 d = p - panel.centre;
    const double x = Dot(d, panel.t1), y = Dot(d, panel.t2), z = Dot(d, panel.normal);
    const int n = panel.count;
    const Corner_View view(panel, x, y, z, true);
    const double *r = view.r;
    const double constant = -view.omega / kFourPi; // the unit doublet's potential
    double ex = 0, ey = 0; // edge integrals of 1/r times the outward normal
    for (int k = 0; k < n; ++k) {
        const int k1 = (k + 1) % n;
        const double lx = panel.local[k1][0] - panel.local[k][0];
        const double ly = panel.local[k1][1] - panel.local[k][1];
        const double len = std::sqrt(lx * lx + ly * ly);
        if (len <= 0.0)
            continue;
        const double sum = r[k] + r[k1];
        const double den = sum - len;
        if (den <= 1e-14 * sum)
            continue; // the field point lies on the edge: z is zero there
        const double edge = std::log((sum + len) / den);
        ex += ly / len * edge;
        ey += -lx / len * edge;
    }
    const double gx = x * constant - z * ex / kFourPi;
    const double gy = y * constant - z * ey / kFourPi;
    return gx * panel.t1 + gy * panel.t2;
}

double Loop_Doublet_Potential(const Vec3 *corners, int count, Vec3 p)
{
    double omega = 0.0;
    const Vec3 a = corners[0] - p;
    for (int k = 1; k + 1 < count; ++k)
        omega += Triangle_Solid_Angle(a, corners[k] - p, corners[k + 1] - p);
    return -omega / kFourPi;
}

} // namespace panelsolver
