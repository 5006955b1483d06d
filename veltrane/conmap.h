#pragma once
// The conformal map from the unit circle to the prepared contour,
//   z(zeta) = (map_x0 + i map_y0) + map_scale (zeta + sum_k (A_k + i B_k) zeta^-k),
// fitted in passes: the contour's y is taken as a Fourier series in the circle
// angle, x follows from the conjugate series, and the circle angles of the
// nodes are moved until the x distributions of map and contour agree.

#include "veltrane/analysis.h"

namespace veltrane {

// Up to 5 passes; stops early once two successive pass results differ by
// 1e-8 or less. Sets pass_count; returns the change of the last pass.
double Conmap_Run(AnalysisData &data);

// One pass over N = kGridSize nodes with the correction factor relax; returns
// the sum of squares of the node correction (NaN, record unchanged, when the
// node angles cannot carry a spline).
double Conmap_Step(AnalysisData &data, double relax, int N);

// Coefficients, map constants and the image of the unit circle (xm, ym) from
// the target y (replaced by its cut Fourier series).
bool Conmap_Series(AnalysisData &data, int N, double *yr);

double Conjugate_Series(int n, const double *a, const double *b, double t);
double Map_X_Of_Angle(int n, const double *a, const double *b, double x0, double s, double t);
double Scale_For_Leading_Edge(int n, const double *a, const double *b, double t);
double Scan_Theta(int n, const double *a, const double *b, double s, double x0, double t0);
double Solve_Theta(int n, const double *a, const double *b);

// The map at zeta = r e^(it), de-rotated frame.
double Map_X(int n, double r, double t, double s, double x0, const double *A, const double *B);
double Map_Y(int n, double r, double t, double s, double y0, const double *A, const double *B);

// v = (v - smallest) / (largest - smallest); unchanged when that range is zero
// or a value is not finite.
void Normalise_Range(int N, double *v);

void Node_Correction(double relax, int N, const double *xr, const double *xm, double *correction);

// The grid angle (2 pi j / (N - 1) scale) at which v reaches c, searched from
// 20 samples before node i; the node's own grid angle when v never reaches c.
double G_search(int N, int i, double c, const double *v);
double Angle_Offset(int i, const double *xrCumulative, const double *xmCumulative, int N);

// Corrections rise linearly from 0 over the first and last 5 % of the nodes.
void Taper_Ends(int N, double *values);

// node_angles += 0.8 correction (after the taper); the ends stay at 0 and 2 pi
// and the angles stay strictly increasing (the step is halved until they do).
void Relax_Nodes(int N, double *node_angles, double *correction);

} // namespace veltrane
