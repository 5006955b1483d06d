#pragma once
// Airfoil coordinate files as the analysis program reads them, and the
// normalisation of a contour to unit chord with its first point at (1, 0).

#include <QPolygonF>
#include <QString>
#include <QStringList>

namespace veltrane {

// Tabs become spaces, "," becomes ".", punctuation noise is removed and the
// text is trimmed.
QString Clean_Airfoil_Line(const QString &line);

// ".5" -> "0.5" and "-.5" -> "-0.5".
QString Fix_Leading_Point(const QString &text);

// The first three number runs (digits, "." and "-") of a line. A run of other
// characters moves on to the next field, so a leading one leaves the first
// field empty. Runs past the third are ignored. Always three entries.
QStringList Split_Number_Fields(const QString &line);

bool Has_Letters(const QString &text);

// Reads an airfoil file, choosing the layout (half profile with a point count,
// two surfaces after a count line for both, x-y list, or x y1 y2 columns) from
// its first numeric lines; a count line for two surfaces from the counts and
// the points that follow. An empty list when the file cannot be read or no
// layout is recognised.
QPolygonF Read_Airfoil_File(const QString &path);

// The lines of the file that hold coordinates (numbers, no words); 0 when the
// file cannot be read.
int Count_Coordinate_Lines(const QString &path);

// Half profile: first numeric line a point count (not used), then x y from the
// leading edge; mirrored into a closed contour.
QPolygonF Read_Airfoil_Half(const QString &path);

// x y per line in file order, every one of them.
QPolygonF Read_Airfoil_Points(const QString &path);

// x y1 y2 per line: (x, y2) from the last line back, then (x, y1) forwards.
QPolygonF Read_Airfoil_Columns(const QString &path);

// Scales the contour uniformly by its x extent and shifts it so that its first
// point is (1, 0). Empty when the list is empty, has no x extent or holds a
// value that is not finite.
QPolygonF Normalise_Contour(const QPolygonF &points);

// The section's thickness (the largest distance between its surfaces at the
// same chord station, airfoils/section.h) in percent of the chord, as text
// with 2 decimals.
QString Thickness_Percent(const QPolygonF &points);

} // namespace veltrane
