#pragma once
// Stream lines of the potential flow around the analysed airfoil, found in the
// circle plane of the conformal map, where the stream function of the flow
// around the unit circle is
//   psi(r, theta) = (r - 1/r) sin theta - c ln r,
// theta measured from the free-stream direction and c the circulation
// constant (Circulation_Value), and carried into the airfoil plane by the map.

#include "veltrane/analysis.h"

#include <QPointF>
#include <QPolygonF>

#include <vector>

namespace veltrane {

// The radius r in [1, r0] on the ray theta where psi = p, for the circulation
// constant b, by bisection of F(r) = (r^2 - 1) sin theta - b r ln r - p r.
// Returns r0 when 100 halvings do not settle it and 0 when the result falls
// outside (1, r0] (then no point of the line exists on that ray).
double ro_bisek(double r0, double b, double p, double theta);

// sin theta on the level p at radius r: r (c ln r + p) / ((r + 1)(r - 1)).
double Stream_Sine(double c, double p, double r);

// The circle-plane point (r, theta) in the airfoil plane, in page
// orientation: the free stream runs along +x, y points down, chord units,
// the nose near the origin and the trailing edge near (cos a, sin a) for the
// incidence a.
QPointF Stream_Point(const AnalysisData &data, double r, double theta);

// The line of level p >= 0 passing above the body (level 0: the upstream
// branch of the dividing stream line), and the line of level p < 0 below it,
// traced with the radius limit rmax and the steps dtheta and dr.
QPolygonF Trace_Stream_Line_Above(const AnalysisData &data, double c, double rmax, double p, double dtheta,
                                  double dr);
QPolygonF Trace_Stream_Line_Below(const AnalysisData &data, double c, double rmax, double p, double dtheta,
                                  double dr);

// The 19 levels 0 and 0.03 (1.15 + ... + 1.15^k), k = 1 .. 18 (0.0345 ... 2.6164).
std::vector<double> Stream_Levels();

// The 37 lines of the page: level 0 above, then for each positive level the
// line above and the line below. Empty without an airfoil.
std::vector<QPolygonF> Stream_Lines(const AnalysisData &data);

// The airfoil's outline (256 points) in the same orientation as the lines.
QPolygonF Stream_Airfoil(const AnalysisData &data);

} // namespace veltrane
