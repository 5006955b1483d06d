#pragma once
// The pressure page's figures: pressure lines along the surface normals, the
// centre of pressure of the whole chord and of its parts in front of and
// behind the aerodynamic centre, and the aerodynamic centre itself.

#include "veltrane/analysis.h"

#include <QLineF>
#include <QPolygonF>
#include <QVector>

namespace veltrane {

// Centre of pressure of the part of the contour whose chord position lies in
// [lo, hi]: the chord fraction where the line of action of that part's
// pressure force (both arms, x dx and y dy) crosses the chord, for the flow
// angle alpha (radians, map frame). *force receives the force normal to the
// chord, the integral of Cp dx. NaN when that force is 0 or not finite. For
// the whole chord the force and its moment are the map's closed forms
// (Moment_Coefficient), so that the moment about this centre vanishes.
double Pressure_Centre(const AnalysisData &data, double alpha, double lo, double hi, double *force = nullptr);

// The first of the chord points 0.2, 0.2015, ..., 0.299 about which the
// moment changes least between the incidences x - 0.1 and x + 0.1 degrees.
double Aerodynamic_Centre(const AnalysisData &data, double incidenceDeg);

// Unit normals of a closed outline in page coordinates (y down), pointing
// into a body whose outline runs counter-clockwise on the screen's y-up
// picture: N_k is the segment k -> k+1 turned clockwise by a right angle;
// the last normal repeats the one before it and N_1 = N_0.
QVector<QPointF> Contour_Normals(const QPolygonF &points);

// A plus sign with arms of length a (nine points, drawn as one polygon).
QPolygonF Cross_Marker(double a);
// An arrow of 22 pixels from its foot at the origin, up the page for F > 0,
// down for F <= 0.
QPolygonF Force_Arrow(double F);

// Everything the pressure page draws, for a page of width W and height H
// (pixels; origin (CX, CY) = (trunc(0.1 W), trunc(0.5 H)), 0.765 W pixels per
// chord), and the five values it keeps.
struct PressurePage
{
    bool drawn = false;         // false without an airfoil: nothing but the background
    double flowAngle = 0.0;     // radians, incidence minus zero-lift angle
    double cp = 0.0;            // C.P.
    double ac = 0.0;            // A.C.
    double c1p = 0.0;           // C1.P.
    double c2p = 0.0;           // C2.P.
    double force = 0.0;         // force integral of the whole chord (direction of the C.P. arrow)
    QPolygonF outline;          // 256 points
    QVector<QLineF> lines;      // pressure lines, surface point first
    QVector<bool> suction;      // per line: Cp < 0
    QPointF le, te;             // ends of the drawn chord
    QPointF Chord_Point(double c) const { return (1.0 - c) * le + c * te; }
};
PressurePage Pressure_Page(const AnalysisData &data, double W, double H);

} // namespace veltrane
