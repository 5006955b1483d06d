#pragma once
// Potentials of constant-strength source and doublet panels.
//
// Conventions: a panel's normal follows its corner order (right-hand rule) and
// points into the flow. With unit densities,
//   source potential  = -1/(4 pi) * integral of 1/r over the panel,
//   doublet potential = +1/(4 pi) * integral of n.(P - Q)/r^3 over the panel,
// so the doublet potential jumps by +1 from the inner to the outer side, and a
// closed body of unit doublet density has potential -1 inside.
#include <cmath>

namespace panelsolver {

constexpr double kPi = 3.14159265358979323846;

struct Vec3
{
    double x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Norm(Vec3 a) { return std::sqrt(Dot(a, a)); }

struct PanelShape
{
    int count = 4;          // corners: 3 or 4
    Vec3 corner[4];         // corners as given
    Vec3 centre;            // mean of the corners: the collocation point
    Vec3 normal, t1, t2;    // unit normal and in-plane axes
    double local[4][2] = {}; // corners projected onto the mean plane, in (t1, t2)
    double area = 0;        // area of the projected panel
    double diameter = 0;    // longest diagonal (quadrilateral) or edge (triangle)
    // Moments of the projected panel about the centre, in (t1, t2): the first
    // (the integrals of x and y; not zero where the mean of the corners is not
    // the centroid) and the second (of x^2, x y and y^2).
    double firstMoment[2] = {};
    double secondMoment[3] = {};
};

// Builds the planar panel through the mean of the corners; normal from the corner order.
PanelShape Make_Panel_Shape(const Vec3 *corners, int count);

// Potentials at P of unit source and unit doublet density on the planar panel.
// Beyond farField panel diameters from the centre the panel acts as a point
// source and a point doublet with the corrections of its first and second
// moments (the error then falls as the fourth power of diameter over distance,
// against the second for the bare points). For P at the panel's own centre the doublet
// potential is the limit from the inner side, -1/2.
void Panel_Potentials(const PanelShape &panel, Vec3 p, double farField, bool self,
                      double &source, double &doublet);

// Potential at P of a doublet density that grows linearly across the planar
// panel, (q - centre) . g at the point q of the panel: the result m gives it
// as m . g (m lies in the panel's plane). Zero for P in that plane outside
// the panel and at the centre itself.
Vec3 Linear_Doublet_Potential(const PanelShape &panel, Vec3 p);

// Potential at P of a unit doublet sheet bounded by the closed corner loop
// (any shape, not necessarily planar): minus the solid angle over 4 pi.
double Loop_Doublet_Potential(const Vec3 *corners, int count, Vec3 p);

} // namespace panelsolver
