#pragma once
// The spline record of the airfoil spline editor and the evaluation of its
// quadratic B-spline. No widgets here: the editing widget and the file service
// work on the one record that Spline_Data returns.
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <QtGlobal>
#include <array>

namespace dravimo {

// Room of the record.
constexpr int kMaxControlPoints = 30;
constexpr int kMaxKnots = 300;
// Number of curve samples Sample_Spline produces.
constexpr int kSampleCount = 999;
// Degree of the editor's spline.
constexpr int kDegree = 2;

struct SplineData {
    // The spline block (what a ".spl" file holds, weights excepted).
    QString file_name;                          // path of the last save or the name read from a file
    qint32 count = 0;                           // control points in use, 0..30
    qint32 knot_count = 0;                      // count + 3 after Refresh_Knots
    qint32 degree = 0;                          // 2 after Refresh_Knots
    qint32 order = 0;                           // degree + 1, stored only
    std::array<double, kMaxKnots> knots{};      // first knot_count entries in use
    std::array<qint32, kMaxKnots> weights{};    // 1 for every knot in use; never stored
    std::array<QPointF, kMaxControlPoints> points{};        // view pixels, y down
    std::array<QPointF, kMaxControlPoints> second_points{}; // carried through files untouched
    double o1 = 0.0;                            // opening start, % of chord from the LE
    double o2 = 0.0;                            // opening end, % of chord from the LE
    double reserved = 0.0;                      // carried through files untouched

    // Working state, not stored.
    QString background_file;                    // path of the background airfoil
    QPolygonF background;                       // background airfoil, chord units, y up
    QPolygonF chord_curve;                      // sampled spline, chord units, y up

    // Copies the spline block (fields stored in a file, plus the weights) of other.
    void Assign_Spline_Block(const SplineData &other);
};

// The one record of the program, created on first call.
SplineData *Spline_Data();

// Uniform knots i / (n + 2), degree 2, order 3, unit weights.
void Refresh_Knots(SplineData &record);

// Basis function N(i, k) at t by the Cox-de Boor recursion. A term whose
// denominator is zero (two equal knots) counts as 0.
double BSpline_Basis(int i, int k, const double *knots, double t);

// Curve point at t: sum N_i P_i / sum N_i over the n control points.
QPointF BSpline_Point(int n, int k, const QPointF *points, const double *knots, double t);

// 999 samples at t = 0.001, 0.002, ... (view pixels); empty for no control points.
QPolygonF Sample_Spline(const SplineData &record);

// The ten template points of the symmetric spline, chord units, y downwards.
const std::array<QPointF, 10> &Symmetric_Template();

// Maps view pixels to chord units (y up) for a view of the given margin, chord and centre.
QPolygonF Curve_To_Chord_Units(const QPolygonF &curve, double margin, double chord, double centre);

// Checks a spline block read from a file: counts within the record's room,
// knot count and degree as the editor writes them, finite numbers, knots in
// order. Returns an empty text when the block is usable, otherwise the reason.
QString Check_Spline_Block(const SplineData &record);

} // namespace dravimo
