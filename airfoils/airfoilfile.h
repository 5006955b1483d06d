#pragma once
// Airfoil coordinate files and airfoil tables.
//
// The readers turn a text file into a raw point list; they never close, scale
// or reorder it (see airfoilops.h for that). Three layouts are understood:
//   - point list:   one "x y" pair per line, the contour in file order;
//   - half profile: a count line, then one surface from the leading edge,
//                   mirrored into a symmetric airfoil; a count line with two
//                   counts ("61. 61.") followed by that many lines, or by two
//                   runs that each start at the leading edge, is read as two
//                   surfaces, upper then lower, both from the leading edge
//                   (whether or not the leading edge lies exactly at x = 0);
//   - three columns: "x y1 y2" per line.
// Every failure gives an empty airfoil; nothing here talks to the user.
//
// This header and its sources depend on QtCore/QtGui only (no design record,
// no widgets), so companion programs can link them.

#include <QPolygonF>
#include <QString>
#include <QStringList>
#include <array>

enum class AirfoilLayout { None, PointList, HalfProfile, ThreeColumns };

// Reads the file, detects its layout and returns the raw airfoil (or empty).
QPolygonF Read_Airfoil_File(const QString &path);

// The layout the detection of Read_Airfoil_File chooses for a file.
AirfoilLayout Detect_Airfoil_Layout(const QString &path);

// True when the file's first numeric line counts the points of its two
// surfaces (see the half-profile layout above).
bool Has_Surface_Counts(const QString &path);

// The three layout readers; each reads the whole file.
QPolygonF Read_Airfoil_Points(const QString &path);
QPolygonF Read_Airfoil_Half(const QString &path);
QPolygonF Read_Airfoil_Columns(const QString &path);

// Line operations shared by the readers and the detection.
QString Clean_Airfoil_Line(const QString &line);
bool Has_Letters(const QString &text);
// A cleaned line that holds nothing but numbers ("0.95 5.404E-03"), exponents
// included: a coordinate line even though its exponents are letters.
bool Is_Number_Line(const QString &cleaned);
// The fields of a coordinate line: Split_Number_Fields for a line without
// letters, the first three blank-separated numbers of a number line with exponents.
std::array<QString, 3> Coordinate_Fields(const QString &cleaned);
std::array<QString, 3> Split_Number_Fields(const QString &line);
QString Fix_Leading_Point(const QString &text);
// A field as a number: leading point completed, "." as decimal point; text that
// is no (finite) number gives 0.
double Airfoil_Field_Value(const QString &field);

// Lines of the airfoil table of an airfoil, as written by Write_Airfoil_Table:
// the path line " \t\n"-terminated, (1, 0), every tenth point from index 1,
// (1, 0). Each line keeps its terminator.
QStringList Airfoil_Table_Lines(const QString &path, const QPolygonF &airfoil);

// Writes the airfoil table to path (truncating it; lines end in LF only).
// Returns false when the file cannot be opened or written.
bool Write_Airfoil_Table(const QString &path, const QPolygonF &airfoil);

// Import of an airfoil file into the standard airfoil: read, resample to
// AIRFOIL_POINTS points evenly spaced along the contour, the first and the last
// being the file's trailing edge; scale so that the leading edge lies on x = 0
// and the chord is 1, with the trailing edge's midpoint on y = 0; run from the
// trailing edge over the upper surface. Returns an empty polygon when the file
// holds no usable airfoil; then *message (when given) says why.
QPolygonF Import_Airfoil_File(const QString &path, QString *message = nullptr);
