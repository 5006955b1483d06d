// Interpolating B-splines and the Bezier curve tools.
#include "korvane_test.h"

#include "geometry/core/bspline.h"
#include "geometry/core/fits.h"
#include "geometry/core/numeric.h"

#include <gsl/gsl_integration.h>
#include <gsl/gsl_spline.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

bool Near(double a, double b, double tol)
{
    return std::fabs(a - b) <= tol;
}

// Deterministic scattered values.
double Wiggle(int i, double seed)
{
    return std::sin(1.3 * i + seed) * 40.0 + std::cos(0.7 * i * seed) * 15.0 + 3.0 * i;
}

// Cox-de Boor evaluation of one coordinate of the clamped uniform cubic
// B-spline with knots 0,0,0,0,1,...,n-2,n-1,n-1,n-1,n-1 (n + 2 control points).
double BSpline_At(const std::vector<double> &ctrl, double u)
{
    const int count = int(ctrl.size());
    const int n = count - 2;
    std::vector<double> knots;
    for (int i = 0; i < 4; ++i)
        knots.push_back(0);
    for (int i = 1; i <= n - 2; ++i)
        knots.push_back(i);
    for (int i = 0; i < 4; ++i)
        knots.push_back(n - 1);
    // Knot span holding u (the last span for u at the end).
    int span = 3;
    while (span + 1 < count && knots[size_t(span) + 1] <= u)
        ++span;
    // de Boor's recursion over control points span-3..span.
    double d[4];
    for (int j = 0; j < 4; ++j)
        d[j] = ctrl[size_t(span - 3 + j)];
    for (int r = 1; r <= 3; ++r)
        for (int j = 3; j >= r; --j) {
            const int i = span - 3 + j;
            const double a = (u - knots[size_t(i)]) / (knots[size_t(i + 4 - r)] - knots[size_t(i)]);
            d[j] = (1 - a) * d[j - 1] + a * d[j];
        }
    return d[3];
}

struct Gsl1D
{
    gsl_interp_accel *acc;
    gsl_spline *spline;
    Gsl1D(const std::vector<double> &x, const std::vector<double> &y)
    {
        acc = gsl_interp_accel_alloc();
        spline = gsl_spline_alloc(gsl_interp_cspline, x.size());
        gsl_spline_init(spline, x.data(), y.data(), x.size());
    }
    ~Gsl1D()
    {
        gsl_spline_free(spline);
        gsl_interp_accel_free(acc);
    }
    double operator()(double t) const { return gsl_spline_eval(spline, t, acc); }
};

struct Curve
{
    double X[4];
    double Y[4];
};

double Speed_Integrand(double t, void *p)
{
    const Curve *c = static_cast<const Curve *>(p);
    return Bezier_Speed(c->X, c->Y, t);
}

// Arc length from a to b by GSL adaptive quadrature.
double Arc_Length(const Curve &c, double a, double b)
{
    gsl_integration_workspace *w = gsl_integration_workspace_alloc(1000);
    gsl_function f;
    f.function = &Speed_Integrand;
    f.params = const_cast<Curve *>(&c);
    double result = 0, err = 0;
    const int status = gsl_integration_qags(&f, a, b, 1e-12, 1e-12, 1000, w, &result, &err);
    gsl_integration_workspace_free(w);
    return status == GSL_SUCCESS ? result : NAN;
}

// The arc-length search as first written: a fresh trapezoid sum over all
// speeds so far at every step.
double Param_At_Length_Reference(const double X[4], const double Y[4], double L, double t0, double s0)
{
    if (L <= 0)
        return 0;
    const double r = Bezier_Param_Bracket(X, Y, t0, L - s0);
    const double step = (std::min(r, 1.0) - t0) / 500;
    std::vector<double> v(500);
    double prev = t0, u = t0;
    for (int i = 0; i < 500; ++i) {
        v[size_t(i)] = Bezier_Speed(X, Y, u);
        const double S = Trapezoid_Integral(i, t0, u, v.data());
        if (L > S + s0) {
            prev = u;
            u += step;
        } else {
            return (u + prev) * 0.5;
        }
    }
    return prev;
}

Curve Make_Curve(QPointF p0, QPointF p1, QPointF p2, QPointF p3)
{
    Curve c;
    Bezier_X_Coefficients(p0, p1, p2, p3, c.X);
    Bezier_Y_Coefficients(p0, p1, p2, p3, c.Y);
    return c;
}

} // namespace

Q_DECLARE_METATYPE(Curve)

class TestBSpline : public QObject
{
    Q_OBJECT
private slots:
    void matchesNaturalSpline_data();
    void matchesNaturalSpline();
    void matchesNaturalSpline3D();
    void collinearPoints();
    void pointCountLimits();
    void bezierPoint_data();
    void bezierPoint();
    void polylines();
    void paramAtLength_data();
    void paramAtLength();
    void paramAtLengthWalk();
};

void TestBSpline::matchesNaturalSpline_data()
{
    QTest::addColumn<int>("n");
    for (int n : {4, 5, 6, 9, 17, 30, 49})
        QTest::addRow("n=%d", n) << n;
}

void TestBSpline::matchesNaturalSpline()
{
    QFETCH(int, n);
    std::vector<QPointF> in(static_cast<size_t>(n));
    std::vector<double> u(static_cast<size_t>(n)), xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        in[size_t(i)] = QPointF(Wiggle(i, 0.3), Wiggle(i, 1.9));
        u[size_t(i)] = i;
        xs[size_t(i)] = in[size_t(i)].x();
        ys[size_t(i)] = in[size_t(i)].y();
    }
    auto solver = std::make_unique<BSplineSolver>();
    std::vector<QPointF> out(size_t(n) + 2);
    QCOMPARE(Spline_Through_Points(solver.get(), n, in.data(), out.data()), n + 2);
    QCOMPARE(out.front(), in.front());
    QCOMPARE(out.back(), in.back());

    std::vector<double> cx, cy;
    for (const QPointF &p : out) {
        cx.push_back(p.x());
        cy.push_back(p.y());
    }
    // The interpolating B-spline is the natural cubic spline through (i, P_i).
    const Gsl1D gx(u, xs), gy(u, ys);
    const int samples = 40 * (n - 1);
    for (int k = 0; k <= samples; ++k) {
        const double t = double(n - 1) * k / samples;
        QVERIFY2(Near(BSpline_At(cx, t), gx(t), 1e-12 * 100) && Near(BSpline_At(cy, t), gy(t), 1e-12 * 100),
                 qPrintable(QString("t=%1: %2 vs %3").arg(t).arg(BSpline_At(cx, t)).arg(gx(t))));
    }
    // And passes through every point.
    for (int i = 0; i < n; ++i) {
        QVERIFY(Near(BSpline_At(cx, i), xs[size_t(i)], 1e-10));
        QVERIFY(Near(BSpline_At(cy, i), ys[size_t(i)], 1e-10));
    }
}

void TestBSpline::matchesNaturalSpline3D()
{
    const int n = 12;
    std::vector<QVector3D> in(n);
    std::vector<double> u(n), zs(n);
    for (int i = 0; i < n; ++i) {
        in[size_t(i)] = QVector3D(float(Wiggle(i, 0.1)), float(Wiggle(i, 2.2)), float(Wiggle(i, 4.4)));
        u[size_t(i)] = i;
        zs[size_t(i)] = in[size_t(i)].z();
    }
    auto solver = std::make_unique<BSplineSolver>();
    std::vector<QVector3D> out(n + 2);
    QCOMPARE(Spline_Through_Points_3D(solver.get(), n, in.data(), out.data()), n + 2);
    QCOMPARE(out.front(), in.front());
    QCOMPARE(out.back(), in.back());

    // The x and y passes agree with the 2D solve (up to float storage).
    std::vector<QPointF> in2(n), out2(n + 2);
    for (int i = 0; i < n; ++i)
        in2[size_t(i)] = QPointF(in[size_t(i)].x(), in[size_t(i)].y());
    QCOMPARE(Spline_Through_Points(solver.get(), n, in2.data(), out2.data()), n + 2);
    for (int i = 0; i < n + 2; ++i) {
        QCOMPARE(out[size_t(i)].x(), float(out2[size_t(i)].x()));
        QCOMPARE(out[size_t(i)].y(), float(out2[size_t(i)].y()));
    }
    std::vector<double> cz;
    for (const QVector3D &p : out)
        cz.push_back(p.z());
    const Gsl1D gz(u, zs);
    for (int k = 0; k <= 200; ++k) {
        const double t = (n - 1) * k / 200.0;
        QVERIFY(Near(BSpline_At(cz, t), gz(t), 1e-4));
    }
}

void TestBSpline::collinearPoints()
{
    const QPointF in[4] = {QPointF(0, 1), QPointF(2, 2), QPointF(4, 3), QPointF(6, 4)};
    QPointF out[6];
    auto solver = std::make_unique<BSplineSolver>();
    QCOMPARE(Spline_Through_Points(solver.get(), 4, in, out), 6);
    QCOMPARE(out[0], in[0]);
    QCOMPARE(out[5], in[3]);
    for (const QPointF &p : out)
        QVERIFY(Near(p.y(), 1 + p.x() / 2, 1e-12));
    // One solver serves any number of builds.
    QPointF again[6];
    QCOMPARE(Spline_Through_Points(solver.get(), 4, in, again), 6);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(again[i], out[i]);
}

void TestBSpline::pointCountLimits()
{
    auto solver = std::make_unique<BSplineSolver>();
    std::vector<QPointF> in(60, QPointF(1, 1));
    for (int i = 0; i < 60; ++i)
        in[size_t(i)] = QPointF(i, i % 3);
    const QPointF mark(-7, -7);
    for (int n : {-1, 0, 1, 2, 3, 50, 51, 60}) {
        std::vector<QPointF> out(70, mark);
        QCOMPARE(Spline_Through_Points(solver.get(), n, in.data(), out.data()), 0);
        for (const QPointF &p : out)
            QCOMPARE(p, mark);
        std::vector<QVector3D> in3(60), out3(70, QVector3D(-7, -7, -7));
        QCOMPARE(Spline_Through_Points_3D(solver.get(), n, in3.data(), out3.data()), 0);
        for (const QVector3D &p : out3)
            QCOMPARE(p, QVector3D(-7, -7, -7));
    }
    QCOMPARE(Spline_Through_Points(nullptr, 5, in.data(), in.data()), 0);
    // Too few rows for the end equations: the matrix is left alone (with
    // n = 2 the end row would reach column -1).
    std::fill(std::begin(solver->matrix), std::end(solver->matrix), 5.0);
    for (int n : {-3, 0, 2, 3, 50})
        Fill_Collocation_Matrix(solver.get(), n);
    QVERIFY(std::all_of(std::begin(solver->matrix), std::end(solver->matrix), [](double v) { return v == 5.0; }));
    double x[50];
    QCOMPARE(Solve_Collocation(solver.get(), 50, x), -1);
}

void TestBSpline::bezierPoint_data()
{
    QTest::addColumn<QPointF>("p0");
    QTest::addColumn<QPointF>("p1");
    QTest::addColumn<QPointF>("p2");
    QTest::addColumn<QPointF>("p3");
    QTest::newRow("arch") << QPointF(0, 0) << QPointF(100, 300) << QPointF(400, 300) << QPointF(500, 0);
    QTest::newRow("s-curve") << QPointF(-1, 2) << QPointF(5, -3) << QPointF(-4, 8) << QPointF(3, 3);
    QTest::newRow("loop") << QPointF(0, 0) << QPointF(10, 10) << QPointF(-10, 10) << QPointF(0, 0);
}

void TestBSpline::bezierPoint()
{
    QFETCH(QPointF, p0);
    QFETCH(QPointF, p1);
    QFETCH(QPointF, p2);
    QFETCH(QPointF, p3);
    QCOMPARE(Cubic_Bezier_Point(p0, p1, p2, p3, 0.0), p0);
    QCOMPARE(Cubic_Bezier_Point(p0, p1, p2, p3, 1.0), p3);
    QCOMPARE(Cubic_Bezier_Point(p0, p1, p2, p3, -0.2), p0);
    QCOMPARE(Cubic_Bezier_Point(p0, p1, p2, p3, 1.2), p3);

    // de Casteljau against the Bernstein form.
    double X[4], Y[4];
    Bezier_X_Coefficients(p0, p1, p2, p3, X);
    Bezier_Y_Coefficients(p0, p1, p2, p3, Y);
    QCOMPARE(X[0], p0.x());
    QCOMPARE(Y[3], p3.y());
    for (int i = 1; i < 1000; ++i) {
        const double t = i / 1000.0;
        const QPointF q = Cubic_Bezier_Point(p0, p1, p2, p3, t);
        QVERIFY(Near(q.x(), Bezier_Value(X, t), 1e-11));
        QVERIFY(Near(q.y(), Bezier_Value(Y, t), 1e-11));
    }
    QVERIFY(Near(Bezier_Slope(X, 0), 3 * (p1.x() - p0.x()), 1e-12));
    QVERIFY(Near(Bezier_Slope(Y, 0), 3 * (p1.y() - p0.y()), 1e-12));
}

void TestBSpline::polylines()
{
    const QPointF p0(0, 0), p1(100, 300), p2(400, 300), p3(500, 0);
    const QPolygonF cubic = Cubic_Bezier_Polyline(p0, p1, p2, p3);
    // Callers rely on this count of the running-sum sampling.
    QCOMPARE(cubic.size(), 4001);
    QCOMPARE(cubic.first(), p0);
    QVERIFY(Point_Distance(cubic.last(), p3) < 1e-9);
    double t = 0;
    for (int i = 0; i < cubic.size(); i += 397) {
        QCOMPARE(cubic[i], Cubic_Bezier_Point(p0, p1, p2, p3, t));
        for (int k = 0; k < 397; ++k)
            t += 0.00025;
    }

    // Quadratic: n = 4 gives t = 0, 0.25, 0.5, 0.75, 1.
    const QPointF a(0, 0), b(2, 4), c(6, 0);
    const QPolygonF quad = Quad_Bezier_Polyline(a, b, c, 4);
    QCOMPARE(quad.size(), 5);
    for (int i = 0; i < 5; ++i) {
        const double s = i / 4.0;
        const QPointF expected = (1 - s) * (1 - s) * a + 2 * s * (1 - s) * b + s * s * c;
        QVERIFY(Point_Distance(quad[i], expected) < 1e-12);
    }
    QCOMPARE(Quad_Bezier_Polyline(a, b, c, 64).size(), 65);
    QCOMPARE(Quad_Bezier_Polyline(a, b, c, 1).size(), 2);
    // A step count below 1 would never reach t = 1: nothing is sampled.
    QVERIFY(Quad_Bezier_Polyline(a, b, c, 0).isEmpty());
    QVERIFY(Quad_Bezier_Polyline(a, b, c, -4).isEmpty());
}

void TestBSpline::paramAtLength_data()
{
    QTest::addColumn<Curve>("curve");
    QTest::addColumn<double>("t0");
    QTest::addColumn<double>("s0");
    QTest::addColumn<double>("L");
    // A base line in model units: starts flat, bends down at the tip.
    const Curve base = Make_Curve(QPointF(0, 0), QPointF(400, 0), QPointF(800, -100), QPointF(1000, -450));
    const Curve straight = Make_Curve(QPointF(0, 0), QPointF(1, 0), QPointF(2, 0), QPointF(3, 0));
    const Curve uneven = Make_Curve(QPointF(0, 0), QPointF(0, 50), QPointF(950, 0), QPointF(1000, 300));
    QTest::newRow("base from start") << base << 0.0 << 0.0 << 300.0;
    QTest::newRow("base from inside") << base << 0.3 << 310.0 << 700.0;
    QTest::newRow("base short step") << base << 0.5 << 520.0 << 540.0;
    QTest::newRow("straight") << straight << 0.0 << 0.0 << 1.2;
    QTest::newRow("straight from inside") << straight << 0.4 << 1.2 << 2.5;
    QTest::newRow("uneven speed") << uneven << 0.0 << 0.0 << 600.0;
    QTest::newRow("uneven from inside") << uneven << 0.2 << 200.0 << 1000.0;
}

void TestBSpline::paramAtLength()
{
    QFETCH(Curve, curve);
    QFETCH(double, t0);
    QFETCH(double, s0);
    QFETCH(double, L);
    const double t = Bezier_Param_At_Length(curve.X, curve.Y, L, t0, s0);
    QVERIFY(t > t0 && t <= 1.0);

    // The running sum gives the very values of a fresh trapezoid sum.
    QVERIFY(t == Param_At_Length_Reference(curve.X, curve.Y, L, t0, s0));

    // The arc length from t0 to t, by adaptive quadrature, is L - s0 within
    // one search step (the length the curve covers in one parameter step).
    const double r = Bezier_Param_Bracket(curve.X, curve.Y, t0, L - s0);
    const double step = (std::min(r, 1.0) - t0) / 500;
    double vmax = 0;
    for (int i = 0; i <= 100; ++i)
        vmax = std::max(vmax, Bezier_Speed(curve.X, curve.Y, t0 + i * (1 - t0) / 100));
    const double arc = Arc_Length(curve, t0, t);
    QVERIFY2(Near(arc, L - s0, vmax * step),
             qPrintable(QString("arc %1, wanted %2, step length %3").arg(arc).arg(L - s0).arg(vmax * step)));

    // The bracket is the first of 200 equal steps whose chord exceeds the
    // wanted length, an upper bound of the answer.
    QVERIFY(r > t);
    QVERIFY(Bezier_Chord(curve.X, curve.Y, t0, r) > L - s0);
    QVERIFY(Bezier_Chord(curve.X, curve.Y, t0, r - (1 - t0) / 200) <= L - s0);
    // Degenerate requests.
    QCOMPARE(Bezier_Param_At_Length(curve.X, curve.Y, 0.0, t0, s0), 0.0);
    QCOMPARE(Bezier_Param_At_Length(curve.X, curve.Y, -5.0, t0, s0), 0.0);
    QCOMPARE(Bezier_Param_Bracket(curve.X, curve.Y, t0, 0.0), 0.0);
}

void TestBSpline::paramAtLengthWalk()
{
    // Rib by rib along a base line, each search starting from the last one,
    // as the front view is built; L = s0 stays put.
    const Curve base = Make_Curve(QPointF(0, 0), QPointF(400, 0), QPointF(800, -100), QPointF(1000, -450));
    QCOMPARE(Bezier_Param_At_Length(base.X, base.Y, 250.0, 0.4, 250.0), 0.4);
    // Chord and speed: |C(1) - C(0)| and 3 |P1 - P0|, 3 |P3 - P2| at the ends.
    const Curve hook = Make_Curve(QPointF(0, 0), QPointF(1, 0), QPointF(2, 0), QPointF(3, 4));
    QVERIFY(Near(Bezier_Chord(hook.X, hook.Y, 0.0, 1.0), 5.0, 1e-14));
    QVERIFY(Near(Bezier_Speed(hook.X, hook.Y, 0.0), 3.0, 1e-14));
    QVERIFY(Near(Bezier_Speed(hook.X, hook.Y, 1.0), 3.0 * std::sqrt(17.0), 1e-12));
    double t = 0, s = 0;
    for (int k = 1; k <= 20; ++k) {
        const double L = 55.0 * k;
        const double next = Bezier_Param_At_Length(base.X, base.Y, L, t, s);
        QVERIFY(next > t);
        QVERIFY(Near(Arc_Length(base, 0, next), L, 2.0));
        t = next;
        s = L;
    }
    // A length beyond the curve's end ends near t = 1, not beyond.
    const double end = Bezier_Param_At_Length(base.X, base.Y, 1e6, 0.0, 0.0);
    QVERIFY(end > 0.99 && end <= 1.0);
}

KORVANE_TEST_MAIN_CORE(TestBSpline)
#include "tst_bspline.moc"
