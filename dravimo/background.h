#pragma once
// The background airfoil of the spline editor: reading and normalising an
// airfoil coordinate file, and the thickness texts of an airfoil.
#include <QPolygonF>
#include <QString>

namespace dravimo {

// Reads an airfoil coordinate file with the suite's airfoil reader (values at
// single precision) and normalises it twice. Empty when the file cannot be read.
QPolygonF Load_Background_Airfoil(const QString &path);

// Scales x to the x extent (y times factor as well), moves the first point to
// (1, 0) and drops the points whose shifted x leaves [0, 1]. A list without x
// extent is only shifted.
QPolygonF Normalize_Airfoil(const QPolygonF &points, int factor);

// True when c lies between a and b, both included; a and b in either order.
bool In_Range_Double(double a, double b, double c);

struct ThicknessTexts {
    QString thickness;   // " Thickness: %1  at  %2 %"
    QString top_bottom;  // " Top: at %1   Bottom: at: %2 "
};

// The two thickness texts of an airfoil in chord units (at least one point):
// its thickness (airfoils/section.h) and the chord station where it is, and
// the stations of its highest and its lowest point.
ThicknessTexts Thickness_Text(const QPolygonF &points);

} // namespace dravimo
