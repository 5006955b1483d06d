#pragma once
// The analysis record of one airfoil and the preparation of its contour for the
// conformal map: resampling along the contour, normalisation and the set-up of
// the map fit.

#include <QPolygonF>
#include <QString>

#include <vector>

namespace veltrane {

constexpr int kGridSize = 256;   // contour nodes and circle-plane grid angles
// The fewest distinct points a contour needs: the cubic spline that resamples it
// takes four.
constexpr int kMinContourPoints = 4;
constexpr int kSeriesTerms = 128; // terms of the map's Laurent series
// Circle angles of the map fit (conmap.h), and the most they are doubled to
// for a section whose nose or a corner the first fit does not resolve.
constexpr int kFitPoints = 512;
constexpr int kFitPointsMost = 2048;

// What the conformal map is fitted to and how far the fit has come (see
// conmap.h): the Kármán–Trefftz transformation that opens the trailing-edge
// corner, the near-circle it makes of the contour, and the boundary
// correspondence. File frame throughout.
struct MapFit
{
    double te_exponent = 2.0; // n = 2 - trailing-edge angle / pi
    double te_x = 1.0, te_y = 0.0;         // trailing edge
    double nose_x = 0.0, nose_y = 0.0;     // the transformation's point inside the nose
    double centre_x = 0.0, centre_y = 0.0; // inside the near-circle
    double length = 0.0;                   // arc length of the near-circle
    QPolygonF contour; // the contour fitted (file frame), whose nodes get node_angles
    // Knots of the near-circle (closed: the last repeats the first, the
    // trailing edge): its arc length, position, and the parameter of the
    // contour spline (contourspline.h) of the section point it is the image of.
    std::vector<double> knot_arc, knot_x, knot_y, knot_contour;
    // Near-circle arc length of the image of the circle angle 2 pi j / count,
    // j < count; the first is 0 (the trailing edge).
    std::vector<double> arc;
    double deviation = 0.0; // largest distance of the map's image from the section (chords)
};

struct AnalysisData
{
    QString file_name;
    QPolygonF contour;           // prepared 256-point contour (file frame)
    QPolygonF work_contour;      // the same contour, input of the preparation
    QPolygonF derotated_contour; // turned by chord_rotation
    double chord_rotation = 0.0; // counter-clockwise turn about (1, 0), radians
    double theta[kGridSize] = {};
    double x[kGridSize] = {};    // the turned contour's nodes
    double y[kGridSize] = {};
    double node_angles[kGridSize] = {}; // circle angle of each contour node
    double xr[kGridSize] = {};   // the section at the grid angles (turned frame)
    double yr[kGridSize] = {};
    double correction[kGridSize] = {}; // change of the node angles in the last pass
    double xm[kGridSize] = {};   // image of the unit circle at the grid angles
    double ym[kGridSize] = {};
    double map_scale = 0.0;
    double map_x0 = 0.0;
    double map_y0 = 0.0;
    double coef_a[kSeriesTerms] = {};
    double coef_b[kSeriesTerms] = {};
    double incidence_deg = 0.0;
    double zero_lift_angle = 0.0; // radians, the map's: minus chord_rotation
    qint32 pass_count = 0;
    double grid_density = 0.0;
    MapFit fit;
};

// The one record of the program, zero-filled on first use.
AnalysisData &Analysis_Data();

// The contour as the analysis takes it: repeated points dropped, a base
// across the chord at the trailing edge left out, an open trailing edge closed
// on the midpoint of its ends by drawing both surfaces towards the mean line
// over the last tenth of the chord (never across each other; surfaces that end
// apart along the chord are joined by a straight line instead), turned counter-clockwise (upper surface first) when
// the file lists the lower surface first, normalised, then resampled by cubic
// splines along it (contourspline.h) at count points, at equal steps of the
// angle arccos(2x - 1) along the chord on each surface (the leading edge, the
// least x, is one of them; the trailing edge is repeated as the last point).
// The points are found in the order of the contour, so they keep it whatever
// x does between the file's points. Empty when nothing usable is left or the
// trailing edge is open by more than a tenth of the chord.
QPolygonF Resample_Contour_1024(int count, const QPolygonF &points);

// A normalised contour resampled the same way at count points, at the angles
// 2 pi j / (count - 1), and normalised to the chord of the spline through its
// points (leading edge x = 0). A contour that does not cross itself never
// crosses after this: where the spline would make it cross, the points are
// taken on the straight lines between the given points instead.
QPolygonF Resample_Contour(int count, const QPolygonF &points);

// The contour turned counter-clockwise about (1, 0) by data.chord_rotation.
QPolygonF Derotate_Contour(const AnalysisData &data, const QPolygonF &points);

// Sets up the record for a new contour of kGridSize points: theta grid, the
// start of the conformal-map fit at fitPoints circle angles and the grids of
// that start (Conmap_Prepare; the map follows from Conmap_Run). Returns false
// (record unchanged, *why saying why) for any other size or a contour that
// cannot be mapped.
bool Prepare_Contour(AnalysisData &data, const QPolygonF &points, QString *why = nullptr, int fitPoints = kFitPoints);

// True when two edges of the contour cross (edges that share a point do not
// count, nor do edges of the closing point). With spareTrailingEdge, edges
// that lie wholly beyond x = 0.97 of a normalised contour do not count either:
// the trailing edge is closed by bending both surfaces together there.
bool Contour_Crosses_Itself(const QPolygonF &contour, bool spareTrailingEdge = true);

// The whole preparation of a contour as read from a file: resampling,
// normalisation, preparation and the conformal-map run. Returns false,
// leaving the record as it was, when no contour comes out or the result is no
// solution: a contour that does not start at its trailing edge or crosses
// itself, a trailing edge open too wide to be closed, a map that does not
// settle or whose image lies more than a thousandth of the chord off the
// section, values that are not finite, or a zero-lift angle beyond 20
// degrees. Then *why (when given) says why. On success *lastChange (when
// given) receives the change of the last conformal-map pass, and *warning
// (when given) what the user must know of the result: that the contour's
// surfaces end apart and were closed by a straight line; empty otherwise.
bool Analyse_Contour(AnalysisData &data, const QPolygonF &readContour, const QString &fileName,
                     QString *why = nullptr, double *lastChange = nullptr, QString *warning = nullptr);

} // namespace veltrane
