#pragma once
// Interpolating cubic B-splines and Bezier curve tools.
//
// The interpolation finds the control points of the clamped uniform cubic
// B-spline with knots 0,0,0,0,1,2,...,n-2,n-1,n-1,n-1,n-1 that passes
// through n given points P0..Pn-1 (P_i at parameter i) with zero second
// derivative at both ends: out[0] = P0, out[n+1] = Pn-1 and the n control
// points between them solved from the collocation system.

#include <QPointF>
#include <QPolygonF>
#include <QVector3D>

// Work record of the interpolation, allocated by the caller (it is about
// 22 KB: keep it on the heap) and reusable for any number of builds.
struct BSplineSolver
{
    static constexpr int Size = 50;
    // Most points one solve takes: the right-hand side sits in column n.
    static constexpr int MaxPoints = Size - 1;

    double matrix[Size * Size]; // row-major, element (r, k) at r * Size + k
    double rhsX[Size];
    double rhsY[Size];
    double rhsZ[Size];
    double solutionX[Size];
    double solutionY[Size];
    double solutionZ[Size];
};

// Fills rows 0..n-1 of the collocation matrix (columns 0..n of these rows are
// zeroed first). Does nothing unless 4 <= n <= 49.
void Fill_Collocation_Matrix(BSplineSolver *solver, int n);

// Solves the n x n system whose right-hand side is in column n by Gaussian
// elimination without row exchanges; writes the n unknowns to out. The matrix
// is destroyed. Returns 0, or -1 (writing nothing) unless 1 <= n <= 49.
int Solve_Collocation(BSplineSolver *solver, int n, double *out);

// Control points of the interpolating spline through in[0..n-1] into
// out[0..n+1]. Returns n + 2, or 0 (writing nothing) unless 4 <= n <= 49.
int Spline_Through_Points(BSplineSolver *solver, int n, const QPointF *in, QPointF *out);
int Spline_Through_Points_3D(BSplineSolver *solver, int n, const QVector3D *in, QVector3D *out);

// Point of the cubic Bezier P0..P3 at t by de Casteljau; P0 for t <= 0 and
// P3 for t >= 1 exactly.
QPointF Cubic_Bezier_Point(const QPointF &p0, const QPointF &p1, const QPointF &p2,
                           const QPointF &p3, double t);

// The cubic Bezier sampled at t = 0, 0.00025, 0.0005, ... while t <= 1, t
// accumulated by repeated addition (4001 points).
QPolygonF Cubic_Bezier_Polyline(const QPointF &p0, const QPointF &p1, const QPointF &p2,
                                const QPointF &p3);

// The quadratic Bezier sampled at t = 0, 1/n, 2/n, ... while t <= 1, t
// accumulated by repeated addition. Empty for n < 1.
QPolygonF Quad_Bezier_Polyline(const QPointF &p0, const QPointF &p1, const QPointF &p2, int n);

// The x values, or the y values, of four control points into out[0..3]:
// the coefficient sets that Bezier_Value and Bezier_Slope evaluate.
void Bezier_X_Coefficients(const QPointF &p0, const QPointF &p1, const QPointF &p2,
                           const QPointF &p3, double out[4]);
void Bezier_Y_Coefficients(const QPointF &p0, const QPointF &p1, const QPointF &p2,
                           const QPointF &p3, double out[4]);

// For one cubic Bezier given by its coefficient sets X and Y:
// the speed |C'(t)|,
double Bezier_Speed(const double X[4], const double Y[4], double t);
// the straight distance |C(t1) - C(t0)|,
double Bezier_Chord(const double X[4], const double Y[4], double t0, double t1);
// the first of 200 equal parameter steps from t0 toward 1 whose chord from
// C(t0) exceeds L (about 1 when none does; 0 for L <= 0),
double Bezier_Param_Bracket(const double X[4], const double Y[4], double t0, double L);
// and the parameter at which the arc length measured from t0, plus the
// length s0 already covered, reaches L (0 for L <= 0; t0 when L <= s0).
double Bezier_Param_At_Length(const double X[4], const double Y[4], double L, double t0,
                              double s0);
