#pragma once
// What the result pages draw, computed from the analysis record without any
// widget: curves and points in page pixels for a page of width W and height H
// (the widget's size less one pixel). The pages only paint these.

#include "veltrane/analysis.h"

#include <QPolygonF>
#include <QVector>

#include <vector>

namespace veltrane {

// The first half of the contour's cosine-smoothed form: the mean line from
// the trailing edge to the leading edge. Empty for fewer than four points.
QPolygonF Cosine_Half_Contour(const QPolygonF &points);

// (2 pi i / (count - 1), values_i / scale), i = 0 .. count - 1.
QPolygonF Series_Points(int count, const double *values, double scale);

// Conformal-map page, in airfoil-plane units (the page scales them).
struct MapPageCurves
{
    QPolygonF turnedBack;  // the de-rotated contour turned back into the file's frame
    QPolygonF contour;     // the prepared contour
    QPolygonF meanLine;    // Cosine_Half_Contour of the contour
    QPolygonF circle;      // image of the unit circle
};
MapPageCurves Map_Page_Curves(const AnalysisData &data);

// Images of the circle-plane grid points outside the unit circle, step
// 0.1 / grid_density over [-4, 4) x [-4/3, 4/3). A density that is not
// positive or not finite counts as 1; above 10 as 10.
QPolygonF Map_Page_Grid(const AnalysisData &data);

// Diagnostic page: the eight series of the map iteration in page pixels, in
// drawing order (x, xr, xm, cumulative |dyr|, cumulative |dym|, yr,
// correction, node angles). Empty while work_contour is empty.
std::vector<QPolygonF> Diagnostic_Curves(const AnalysisData &data, double W, double H);

// Velocity page: the contour turned to the incidence, and v/V of both
// surfaces over the chord, in page pixels. All empty without an airfoil.
struct VelocityPageCurves
{
    QPolygonF contour;
    QPolygonF upper;
    QPolygonF lower;
};
VelocityPageCurves Velocity_Page_Curves(const AnalysisData &data, double W, double H);

// Cp page: the contour turned to the incidence, Cp of both surfaces and the
// difference lower minus upper, in page pixels. All empty without an airfoil.
struct CpPageCurves
{
    QPolygonF contour;
    QPolygonF upper;
    QPolygonF lower;
    QPolygonF difference;
};
CpPageCurves Cp_Page_Curves(const AnalysisData &data, double W, double H);

// Lift or moment polar: 21 rows at the incidences -10 .. 10 degrees.
struct PolarRows
{
    QVector<double> incidence; // degrees
    QVector<double> value;     // CL, or Cm about the quarter chord
};
PolarRows Lift_Polar(const AnalysisData &data);
PolarRows Moment_Polar(const AnalysisData &data);

// True while the record holds a prepared airfoil.
bool Has_Airfoil(const AnalysisData &data);

// True when every coordinate of the list is finite.
bool All_Finite(const QPolygonF &points);

} // namespace veltrane
