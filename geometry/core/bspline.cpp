/*
 * Turns sample points into cubic B-spline control points, and evaluates, samples and measures
 * single Bezier segments. An interpolation validates its input, builds one right-hand side per
 * coordinate in the caller's work record, then refills and solves the same matrix for each. That
 * record is scratch for the whole call, so two builds must not use it at once. The Bezier length
 * search is separate: a chord test first bounds the parameter, then a running arc length is
 * stepped up to that bound.
 */
#include "geometry/core/bspline.h"

#include "geometry/core/fits.h"
#include "geometry/core/gauss_elim.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int N = BSplineSolver::Size;

// Below 4 points the two rows next to the ends would coincide or overlap the end rows; above 49,
// column n would run past the 50-wide row.
bool Valid_Point_Count(int n)
{
    return n >= 4 && n <= BSplineSolver::MaxPoints;
}

// Loads a right-hand side into column n, refilling the matrix first (the
// solve destroys it), and solves into out.
void Solve_For(BSplineSolver *s, int n, const double *rhs, double *out)
{
    Fill_Collocation_Matrix(s, n);
    for (int r = 0; r < n; ++r)
        s->matrix[r * N + n] = rhs[r];
    Solve_Collocation(s, n, out);
}

} // namespace

void Fill_Collocation_Matrix(BSplineSolver *s, int n)
{
    if (!s || !Valid_Point_Count(n))
        return;
    double *m = s->matrix;
    for (int r = 0; r < n; ++r)
        for (int k = 0; k <= n; ++k)
            m[r * N + k] = 0.0;

    const double sixth = 1.0 / 6.0;
    const double sevenTwelfths = 7.0 / 12.0;
    const double twoThirds = 2.0 / 3.0;

    // The first and last rows state zero end curvature: 3*d1 - d2 = 2*P0, where d1 and d2 are the
    // first two unknowns. This is why callers double the end values on the right-hand side. For
    // values 0,1,2,3,4 the control values come out as 0, 1/3, 1, 2, 3, 11/3, 4.
    m[0 * N + 0] = 3.0;
    m[0 * N + 1] = -1.0;
    m[1 * N + 0] = 0.25;
    m[1 * N + 1] = sevenTwelfths;
    m[1 * N + 2] = sixth;
    // Empty for n = 4, where the four end rows fill the matrix.
    for (int r = 2; r <= n - 3; ++r) {
        m[r * N + r - 1] = sixth;
        m[r * N + r] = twoThirds;
        m[r * N + r + 1] = sixth;
    }
    m[(n - 2) * N + n - 3] = sixth;
    m[(n - 2) * N + n - 2] = sevenTwelfths;
    m[(n - 2) * N + n - 1] = 0.25;
    m[(n - 1) * N + n - 2] = -1.0;
    m[(n - 1) * N + n - 1] = 3.0;
}

int Solve_Collocation(BSplineSolver *s, int n, double *out)
{
    if (!s || !out || n < 1 || n > BSplineSolver::MaxPoints)
        return -1;
    // Elimination without row exchanges works on the collocation matrix because each diagonal
    // outweighs the rest of its row: 3 against 1, 7/12 against 5/12, 2/3 against 1/3.
    geometry_detail::Gauss_Solve_No_Pivot(s->matrix, N, n, out);
    return 0;
}

int Spline_Through_Points(BSplineSolver *s, int n, const QPointF *in, QPointF *out)
{
    if (!s || !in || !out || !Valid_Point_Count(n))
        return 0;
    for (int i = 0; i < n; ++i) {
        const double w = (i == 0 || i == n - 1) ? 2.0 : 1.0;
        s->rhsX[i] = w * in[i].x();
        s->rhsY[i] = w * in[i].y();
    }
    Solve_For(s, n, s->rhsX, s->solutionX);
    Solve_For(s, n, s->rhsY, s->solutionY);

    out[0] = in[0];
    for (int i = 0; i < n; ++i)
        out[i + 1] = QPointF(s->solutionX[i], s->solutionY[i]);
    // Reads the input after most of out is written, so in and out must not overlap.
    out[n + 1] = in[n - 1];
    return n + 2;
}

int Spline_Through_Points_3D(BSplineSolver *s, int n, const QVector3D *in, QVector3D *out)
{
    if (!s || !in || !out || !Valid_Point_Count(n))
        return 0;
    for (int i = 0; i < n; ++i) {
        const double w = (i == 0 || i == n - 1) ? 2.0 : 1.0;
        s->rhsX[i] = w * in[i].x();
        s->rhsY[i] = w * in[i].y();
        s->rhsZ[i] = w * in[i].z();
    }
    Solve_For(s, n, s->rhsX, s->solutionX);
    Solve_For(s, n, s->rhsY, s->solutionY);
    Solve_For(s, n, s->rhsZ, s->solutionZ);

    out[0] = in[0];
    // Solved in double and narrowed to float only here; the two end points are copied unchanged.
    for (int i = 0; i < n; ++i)
        out[i + 1] = QVector3D(float(s->solutionX[i]), float(s->solutionY[i]),
                               float(s->solutionZ[i]));
    out[n + 1] = in[n - 1];
    return n + 2;
}

namespace {

double De_Casteljau(double p0, double p1, double p2, double p3, double t)
{
    const double m = 1.0 - t;
    // The middle first-level point, used by both second-level points, so it is computed once.
    const double T = t * p2 + m * p1;
    return t * (t * (t * p3 + m * p2) + m * T) + m * (t * T + m * (t * p1 + m * p0));
}

} // namespace

QPointF Cubic_Bezier_Point(const QPointF &p0, const QPointF &p1, const QPointF &p2,
                           const QPointF &p3, double t)
{
    if (t >= 1.0)
        return p3;
    if (t <= 0.0)
        return p0;
    return QPointF(De_Casteljau(p0.x(), p1.x(), p2.x(), p3.x(), t),
                   De_Casteljau(p0.y(), p1.y(), p2.y(), p3.y(), t));
}

QPolygonF Cubic_Bezier_Polyline(const QPointF &p0, const QPointF &p1, const QPointF &p2,
                                const QPointF &p3)
{
    QPolygonF out;
    out.reserve(4001);
    double t = 0.0;
    do {
        out.append(Cubic_Bezier_Point(p0, p1, p2, p3, t));
        t += 0.00025;
    } while (t <= 1.0);
    return out;
}

QPolygonF Quad_Bezier_Polyline(const QPointF &p0, const QPointF &p1, const QPointF &p2, int n)
{
    QPolygonF out;
    // A step count below 1 would never reach t = 1.
    if (n < 1)
        return out;
    const double step = 1.0 / n;
    out.reserve(n + 1);
    double t = 0.0;
    do {
        const QPointF r = p0 + t * (p1 - p0);
        // Second interpolation step: from r toward the point at t on p1-p2.
        out.append(r + t * (t * (p2 - p1) + p1 - r));
        t += step;
    } while (t <= 1.0);
    return out;
}

void Bezier_X_Coefficients(const QPointF &p0, const QPointF &p1, const QPointF &p2,
                           const QPointF &p3, double out[4])
{
    out[0] = p0.x();
    out[1] = p1.x();
    out[2] = p2.x();
    out[3] = p3.x();
}

void Bezier_Y_Coefficients(const QPointF &p0, const QPointF &p1, const QPointF &p2,
                           const QPointF &p3, double out[4])
{
    out[0] = p0.y();
    out[1] = p1.y();
    out[2] = p2.y();
    out[3] = p3.y();
}

double Bezier_Speed(const double X[4], const double Y[4], double t)
{
    double dx, dy;
    Bezier_Slopes(X, Y, t, &dx, &dy);
    return std::pow(dx * dx + dy * dy, 0.5);
}

double Bezier_Chord(const double X[4], const double Y[4], double t0, double t1)
{
    const double dx = Bezier_Value(X, t1) - Bezier_Value(X, t0);
    const double dy = Bezier_Value(Y, t1) - Bezier_Value(Y, t0);
    return std::sqrt(dx * dx + dy * dy);
}

// A chord is never longer than its arc, so where the chord exceeds L the arc has too. That makes
// the result an upper bound for the arc length search.
double Bezier_Param_Bracket(const double X[4], const double Y[4], double t0, double L)
{
    if (L <= 0.0)
        return 0.0;
    // Bezier_Chord from t0, with the start point evaluated once.
    double x0, y0;
    Bezier_Values(X, Y, t0, &x0, &y0);
    double t = t0;
    const double step = (1.0 - t0) / 200.0;
    for (int i = 0; i < 200; ++i) {
        double x, y;
        Bezier_Values(X, Y, t, &x, &y);
        const double dx = x - x0;
        const double dy = y - y0;
        if (std::sqrt(dx * dx + dy * dy) > L)
            return t;
        t += step;
    }
    return t;
}

double Bezier_Param_At_Length(const double X[4], const double Y[4], double L, double t0,
                              double s0)
{
    if (L <= 0.0)
        return 0.0;
    // With L <= s0 the bracket is 0 and the step may be negative, but the first pass then has S =
    // 0 and returns t0 before stepping.
    const double r = Bezier_Param_Bracket(X, Y, t0, L - s0);
    // The bracket's repeated addition can end a hair above 1, hence the cap.
    const double step = (std::min(r, 1.0) - t0) / 500.0;

    // Trapezoid arc length from t0 to u over the speeds met so far. The inner
    // ordinates are kept as a running sum in the order Trapezoid_Integral adds
    // them, so each step costs one speed evaluation and the lengths are the
    // very values a fresh Trapezoid_Integral would give.
    double v0 = 0.0;
    double inner = 0.0;
    double prev = t0;
    double u = t0;
    for (int i = 0; i < 500; ++i) {
        const double v = Bezier_Speed(X, Y, u);
        double S = 0.0;
        if (i == 0)
            v0 = v;
        else
            S = ((v0 + v) / 2.0 + inner) * (u - t0) / i;
        if (L > S + s0) {
            // The first speed is already held in v0 and must not be counted as an inner one.
            if (i > 0)
                inner += v;
            prev = u;
            u += step;
        } else {
            // L lies between prev and u, so the midpoint is within half a step of the crossing.
            return (u + prev) * 0.5;
        }
    }
    // No sample reached L: the result is the last one tried, one step short of the bound, about
    // 0.998 for t0 = 0 and a bound of 1.
    return prev;
}
