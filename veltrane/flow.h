#pragma once
// Potential flow around the airfoil from the flow around the unit circle and
// the conformal map: map points and derivative, surface speed with the Kutta
// condition at the trailing edge, pressure coefficient, lift and moment
// coefficients and circulation. The zero-lift angle is the map's own
// (conmap.h): the direction of its leading coefficient.
//
// alpha is the free-stream angle in the circle plane, measured from the x axis
// of the de-rotated frame; callers pass the incidence minus the zero-lift angle.

#include "veltrane/analysis.h"
#include "veltrane/numerics.h"

#include <QPointF>
#include <QPolygonF>

namespace veltrane {

// z(r e^(it)) turned back into the file's frame (about (1, 0) by -chord_rotation).
QPointF Map_Point(const AnalysisData &data, int n, double r, double t, double x0, double y0, double s,
                  const double *A, const double *B);
QPointF Map_Point_XY(const AnalysisData &data, int n, double X, double Y, double x0, double y0, double s,
                     const double *A, const double *B);
// The kGridSize image points of the circle of radius r on the grid angles.
QPolygonF Mapped_Circle(const AnalysisData &data, int n, double r, double x0, double y0, double s,
                        const double *A, const double *B);
// Every point turned counter-clockwise by angle about (1, 0).
QPolygonF Rotate_Contour(const QPolygonF &points, double angle);

// dz/dzeta in the file's frame.
Complex Map_Derivative(const AnalysisData &data, int n, double r, double t, double s, const double *A,
                       const double *B);
double Map_Derivative_Abs(const AnalysisData &data, int n, double r, double t);

// |dW/dzeta| / |dz/dzeta| for the circle flow with the rear stagnation point at
// zeta = 1; raw ratio (the far-field value is about 1 / map_scale).
double Velocity_Ratio(const AnalysisData &data, int n, double r, double t, double alpha);
// 0 over the last three grid steps before the trailing edge (on both
// surfaces), else Velocity_Ratio.
double Surface_Velocity_Ratio(const AnalysisData &data, int n, double r, double t, double alpha);
// Velocity_Ratio far from the airfoil, the reference of every ratio.
double Far_Field_Velocity(const AnalysisData &data);

double Cp_From_Velocity(double v, double vinf);

// Upper values at grid indices 0..128, lower at 128..255; the other entries
// are 0. Arrays of kGridSize values; x in the de-rotated frame. Cp is 1 over
// the last three grid steps before the trailing edge on both surfaces.
void Cp_Distribution(const AnalysisData &data, double alpha, double *xUpper, double *xLower,
                     double *cpUpper, double *cpLower);
// angles_i = grid angle, cp_i = pressure coefficient, i < kGridSize.
void Cp_Over_Angle(const AnalysisData &data, double alpha, double *angles, double *cp);

// Lift coefficient of the flow about the map's body (alpha in degrees), from
// the circulation: 8 pi map_scale sin(alpha) for the unit chord. The same as
// the pressure force across the free stream integrated along the contour, but
// exact where the grid resolves a suction peak poorly.
double Lift_Coefficient(const AnalysisData &data, double alphaDeg);
// Pitching moment of the whole pressure force about the chord point xRef
// (chord fraction from the nose; the chord is the file frame's x axis, from
// (0, 0) to the trailing edge (1, 0)), positive nose-up (alpha in radians):
//   Cm = -integral of Cp ((x - xRef) dx + y dy) along the contour,
// taken in closed form from the map's first coefficients (Blasius' theorem).
double Moment_Coefficient(const AnalysisData &data, double alpha, double xRef);

// Pressure coefficient at the kGridSize grid angles (1 where the surface
// speed is cut off near the trailing edge).
void Grid_Cp(const AnalysisData &data, double alpha, double *cp);

// Pressure force on the part of the target contour whose chord-frame x lies
// in [lo, hi], for the grid Cp values cp:
//   normal = integral of Cp dx (the force normal to the chord),
//   moment = integral of Cp (x dx + y dy) (its moment about the nose,
//            nose-down positive: Cm about xRef is -(moment - xRef normal)).
struct PressureMoments
{
    double normal = 0.0;
    double moment = 0.0;
};
PressureMoments Pressure_Moments(const AnalysisData &data, const double *cp, double lo, double hi);

// -2 sin(incidence - zero-lift angle).
double Circulation_Value(const AnalysisData &data);

} // namespace veltrane
