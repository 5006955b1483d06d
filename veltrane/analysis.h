#pragma once
// The analysis record of one airfoil and the preparation of its contour for the
// conformal map: resampling along a cosine-like parameter, resampling through a
// trigonometric series, de-rotation about the trailing edge and smoothing.

#include <QPolygonF>
#include <QString>

#include <vector>

namespace veltrane {

constexpr int kGridSize = 256;   // contour nodes and circle-plane grid angles
constexpr int kSeriesTerms = 128; // terms of the map's Laurent series

struct AnalysisData
{
    QString file_name;
    QPolygonF contour;           // prepared 256-point contour (file frame)
    QPolygonF work_contour;      // the same contour, input of the preparation
    QPolygonF derotated_contour; // after de-rotation
    double chord_rotation = 0.0; // counter-clockwise turn about (1, 0), radians
    double theta[kGridSize] = {};
    double x[kGridSize] = {};
    double y[kGridSize] = {};
    double node_angles[kGridSize] = {};
    double xr[kGridSize] = {};
    double yr[kGridSize] = {};
    double correction[kGridSize] = {};
    double xm[kGridSize] = {};
    double ym[kGridSize] = {};
    double map_scale = 0.0;
    double map_x0 = 0.0;
    double map_y0 = 0.0;
    double coef_a[kSeriesTerms] = {};
    double coef_b[kSeriesTerms] = {};
    double incidence_deg = 0.0;
    double zero_lift_angle = 0.0; // radians
    qint32 pass_count = 0;
    double grid_density = 0.0;
};

// The one record of the program, zero-filled on first use.
AnalysisData &Analysis_Data();

// Parameter of a contour that starts at its trailing edge (x = 1): 0 there, pi
// at x = 0, towards 2 pi along the second surface.
std::vector<double> Contour_Parameter(int n, const double *x);

// The contour normalised to unit chord, then resampled by natural cubic splines
// to count points equally spaced in the contour parameter. Repeated points are
// dropped; empty when nothing usable is left.
QPolygonF Resample_Contour_1024(int count, const QPolygonF &points);

// The contour closed, resampled onto the parameter grid over [0, 2 pi], cut to
// a trigonometric series of half as many terms as points, evaluated at count
// angles and normalised. The point count must be a power of two.
QPolygonF Resample_Contour(int count, const QPolygonF &points);

// atan2(sum y, sum (1 - x)): direction from the trailing edge to the centroid.
double Chord_Angle(int n, const double *x, const double *y);

// The angle by which a contour is turned about its trailing edge before the
// map is fitted: minus its zero-lift angle, so that the x axis of the turned
// frame is the section's zero-lift direction. The map has its own zero lift
// along that axis (the rear stagnation point sits at zeta = 1 and the map's
// leading coefficient is real), so the flow computed at "incidence minus
// zero-lift angle" is the flow at that incidence. For a symmetric section
// this is the direction from the trailing edge to the centroid (Chord_Angle).
double Derotation_Angle(const QPolygonF &points);

// The contour turned counter-clockwise by Derotation_Angle about (1, 0); the
// angle is added to data.chord_rotation.
QPolygonF Derotate_Contour(AnalysisData &data, const QPolygonF &points);

// Fills chord_rotation, derotated_contour, theta, x, y, node_angles, xr and yr
// from a contour of kGridSize points. Returns false (record unchanged) for any
// other size or when a fit fails.
bool Prepare_Contour(AnalysisData &data, const QPolygonF &points);

// The zero-lift angle of thin-airfoil theory from the camber line of a
// contour that runs from its trailing edge over one surface to the leading
// edge (least x) and back (radians, negative for positive camber).
double Thin_Airfoil_Zero_Lift_Angle(const QPolygonF &contour);

// True when two edges of the closed contour cross (edges that share a point
// do not count).
bool Contour_Crosses_Itself(const QPolygonF &contour);

// The whole preparation of a contour as read from a file: resampling,
// normalisation, preparation, zero-lift angle and the conformal-map run.
// Returns false, leaving the record as it was, when no contour comes out or
// the result is no solution: a contour that crosses itself, a map that does
// not settle, values that are not finite, a zero-lift angle beyond 20 degrees,
// or a lift at zero incidence far from the thin-airfoil estimate of its
// camber line. Then *why (when given) says why.
bool Analyse_Contour(AnalysisData &data, const QPolygonF &readContour, const QString &fileName,
                     QString *why = nullptr);

} // namespace veltrane
