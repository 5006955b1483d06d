#pragma once
// The files the analysis program writes, and the small conversions of its
// window, without widgets.

#include "veltrane/analysis.h"

#include <QByteArray>
#include <QPolygonF>
#include <QString>

namespace veltrane {

// File-name part of a path (extension included); empty for an empty path.
QString File_Name_Of(const QString &path);

// One row of an airfoil table: "%1   %2 \t\n", each number fixed-point with
// 5 decimals right-aligned in 7 characters.
QString Airfoil_Table_Row(double x, double y);

// The analysed contour, x and y of the target contour at every second grid
// angle (indices 1, 3, ..., 255) turned back into the file's frame, where
// the chord runs from (0, 0) to the trailing edge (1, 0).
QPolygonF Analysed_Table_Points(const AnalysisData &data);

// The airfoil table of the analysed contour: the path line " \t\n", the row
// (1, 0), then the 128 rows of Analysed_Table_Points; bare line feeds.
QByteArray Airfoil_Table_Text(const QString &path, const AnalysisData &data);

// The five values of the pressure page as "dcppolar.txt" holds them: the
// flow angle (radians), C.P., A.C., C1.P. and C2.P., 3 decimals each.
QByteArray Dcp_Polar_Text(double flowAngle, double cp, double ac, double c1p, double c2p);

// A typed incidence in degrees: a number with a decimal point (a text that is
// no number counts as 0), clamped to [-20, 20], then cut to one decimal
// toward zero (1.25 gives 1.2, 0.7 stays 0.7).
double Typed_Incidence(const QString &text);

} // namespace veltrane
