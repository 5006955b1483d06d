#pragma once
// The conformal map from the outside of the unit circle onto the outside of
// the section,
//   z(zeta) = (map_x0 + i map_y0) + map_scale (zeta + sum_k (A_k + i B_k) zeta^-k),
// with the trailing edge the image of zeta = 1, found in two steps:
//
// 1. A Kármán–Trefftz transformation,
//      (z - z_T) / (z - z_N) = ((w - 1) / (w + 1))^n,   n = 2 - tau / pi,
//    with z_T the trailing edge, tau its angle and z_N a point just inside the
//    nose, opens the trailing-edge corner and turns the section into a smooth
//    near-circle in the w plane. Its inverse is known in closed form, so every
//    point of the near-circle is a point of the section itself.
// 2. The map of the circle onto the near-circle, w = c + zeta e^g(zeta) with
//    g regular outside the circle, is found by Newton passes on the boundary
//    correspondence: the arc length along the near-circle of the image of each
//    of kFitPoints equally spaced circle angles. Each pass solves the
//    linearised problem (a Riemann-Hilbert problem of index 0) in closed form
//    by Fourier series.
//
// The Laurent coefficients follow from the section points of the circle
// angles by a Fourier transform. The map's own zero-lift direction is the
// direction of its leading coefficient: the record turns the map (and the
// contour) by minus that angle about (1, 0), so that the record's map_scale
// is real and the flow computed at "incidence minus zero-lift angle" is the
// flow at that incidence.

#include "veltrane/analysis.h"

#include <QString>

namespace veltrane {

// Sets up the fit for a closed contour of kGridSize points (first and last
// point the trailing edge, counter-clockwise, chord along x): the trailing-edge
// angle, the nose point, the near-circle (points knots) and the
// correspondence to start from (at points circle angles, a power of two of at
// least 2 kSeriesTerms), with the record's grids of that start in the
// contour's own frame. The map itself (coefficients, zero-lift angle, turn)
// comes from the passes; until then the record holds none. False, with the
// record unchanged and *why (when given) saying why, when the contour cannot
// be mapped.
bool Conmap_Prepare(AnalysisData &data, const QPolygonF &contour, QString *why = nullptr, int points = kFitPoints);

// Passes until the correspondence settles: a change of kSettledPass or less,
// or a pass from the third on that no longer shrinks the change fourfold
// (what the grids can resolve is reached); at most kMaxPasses. Sets
// pass_count; returns the change of the last pass (NaN when a pass failed).
constexpr int kMaxPasses = 30;
constexpr double kSettledPass = 1e-16;
double Conmap_Run(AnalysisData &data);

// One pass over the N = kGridSize contour nodes, the Newton step taken with
// the factor relax (1 in the run; a smaller step when the full one would fold
// the correspondence). Returns the sum of squares of the change of the circle
// angles of the contour nodes (NaN, record unchanged, when the pass fails).
double Conmap_Step(AnalysisData &data, double relax, int N);

// The map from the current correspondence: the Laurent coefficients, the
// zero-lift angle and chord_rotation, the turned contour, the target (xr, yr)
// and the image of the unit circle (xm, ym) on the theta grid, the node angles
// of the contour nodes and the largest distance of the image from the section
// (fit.deviation).
bool Conmap_Series(AnalysisData &data);

// The section point whose near-circle arc length is sigma (file frame).
QPointF Section_Point(const MapFit &fit, double sigma);

} // namespace veltrane
