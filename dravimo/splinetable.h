#pragma once
// The airfoil tables of the spline editor: the sampled spline written as a
// table file, and the background airfoil shown as table text.
#include <QPolygonF>
#include <QString>

namespace dravimo {

// The points of the table of a sampled spline in chord units: (1, 0), every
// ninth sample running over the upper side first (samples at x >= 0.99999
// left out), (1, 0).
QPolygonF Spline_Table_Points(const QPolygonF &chordCurve);

// Writes the table of a sampled spline: the path line, the points of
// Spline_Table_Points, then a single space. False for an empty path or a
// file that cannot be written.
bool Write_Spline_Table(const QString &path, const QPolygonF &chordCurve);

// The text of the window's table panel for an airfoil in chord units.
QString Template_Table_Text(const QPolygonF &points);

} // namespace dravimo
