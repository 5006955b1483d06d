// Numerical helpers of the airfoil analysis, checked against closed forms, a
// direct DFT and hand-computed values.
#include "korvane_test.h"
#include "veltrane/numerics.h"

#include <gsl/gsl_multifit.h>

#include <cmath>
#include <random>
#include <vector>

using namespace veltrane;

namespace {

// Fills m angles from 0 to 2 pi with both ends included, so the step is 2 pi / (m - 1): m = 9
// gives steps of pi / 4 and t[8] = 2 pi. It needs m of at least 2, because m = 1 would divide zero
// by zero.
std::vector<double> Grid2Pi(int m)
{
    std::vector<double> t(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i)
        t[size_t(i)] = 2.0 * M_PI * i / (m - 1);
    return t;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name, which then runs once per row. The tests build their own arrays and share
// no members, so none depends on another having run.
class TestNumerics : public QObject
{
    Q_OBJECT

private slots:
    void fourierMatchesDirectDft_data();
    void fourierMatchesDirectDft();
    void fourierSimpleSignals();
    void fourierRefusesNonPowerOfTwo();
    void fourierDirectAgreesWithFft();
    void fourierResampleUsesStretchedGrid();
    void cosineResampleOfOddSampleIsZero();

    void simpsonExactForCubics_data();
    void simpsonExactForCubics();
    void simpsonOddStepsAsWritten();

    void splineReproducesLinearData();
    void splineClampsPastLastKnot();
    void splineRefusesBadKnots_data();
    void splineRefusesBadKnots();

    void polyFitRecoversPolynomial();
    void polyFitRefusesTooFewPoints();
    void polyFitMatchesGslFit();

    void arrayHelpers();
    void normaliseToUnitDegenerate_data();
    void normaliseToUnitDegenerate();
    void rotateAndComplex();
};

// The transform against a sum written straight from the definition.
void TestNumerics::fourierMatchesDirectDft_data()
{
    QTest::addColumn<int>("N");
    QTest::newRow("2") << 2;
    QTest::newRow("8") << 8;
    QTest::newRow("64") << 64;
    QTest::newRow("256") << 256;
    QTest::newRow("1024") << 1024;
}

void TestNumerics::fourierMatchesDirectDft()
{
    QFETCH(int, N);
    // The seed depends on N, so each row has its own sample but gets the same one in every run; N
    // = 8 seeds with 57.
    std::mt19937 gen(uint32_t(N) * 7u + 1u);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> x(static_cast<size_t>(N));
    for (double &v : x)
        v = dist(gen);
    // Samples within [-1, 1] cannot give a coefficient beyond 2 in size, so an entry the transform
    // left unwritten would still hold -99 and fail.
    std::vector<double> a(size_t(N / 2), -99.0), b(size_t(N / 2), -99.0);
    QVERIFY(Fourier_Coefficients(N, x.data(), a.data(), b.data()));
    for (int k = 0; k < N / 2; ++k) {
        long double sa = 0, sb = 0;
        for (int j = 0; j < N; ++j) {
            const long double ang = 2.0L * M_PI * (long double)j * k / N;
            sa += x[size_t(j)] * std::cos(ang);
            sb += x[size_t(j)] * std::sin(ang);
        }
        // The scaling is 2 / N for k = 0 as well, so a_0 is twice the mean of the sample; b_0 is
        // zero because its sine is zero throughout.
        const double ea = double(2.0L * sa / N);
        const double eb = k == 0 ? 0.0 : double(2.0L * sb / N);
        QVERIFY2(std::fabs(a[size_t(k)] - ea) < 1e-12, qPrintable(QString("a_%1").arg(k)));
        QVERIFY2(std::fabs(b[size_t(k)] - eb) < 1e-12, qPrintable(QString("b_%1").arg(k)));
    }
}

void TestNumerics::fourierSimpleSignals()
{
    const int N = 16;
    std::vector<double> x(N), a(N / 2), b(N / 2);
    for (int j = 0; j < N; ++j)
        x[size_t(j)] = std::cos(2 * M_PI * j / N) + 0.5 * std::sin(3 * 2 * M_PI * j / N) + 1.0;
    QVERIFY(Fourier_Coefficients(N, x.data(), a.data(), b.data()));
    for (int k = 0; k < N / 2; ++k) {
        // The mean of 1.0 appears doubled as a_0 = 2, the cosine as a_1 = 1 and the third harmonic
        // as b_3 = 0.5; the remaining coefficients must vanish.
        const double ea = k == 0 ? 2.0 : (k == 1 ? 1.0 : 0.0);
        const double eb = k == 3 ? 0.5 : 0.0;
        QVERIFY(std::fabs(a[size_t(k)] - ea) < 1e-13);
        QVERIFY(std::fabs(b[size_t(k)] - eb) < 1e-13);
    }
}

void TestNumerics::fourierRefusesNonPowerOfTwo()
{
    // The 7.0 marks the outputs, so that a refused call can be seen to have written nothing.
    std::vector<double> x(12, 1.0), a(6, 7.0), b(6, 7.0);
    QVERIFY(!Fourier_Coefficients(12, x.data(), a.data(), b.data()));
    QVERIFY(!Fourier_Coefficients(0, x.data(), a.data(), b.data()));
    QCOMPARE(a[0], 7.0); // outputs untouched
    std::vector<double> out(12, 3.0);
    // The second argument is half the source length, so 6 means 12 source samples, which is no
    // power of two. The output length is not bound this way: the stretched grid test gets 40
    // values.
    QVERIFY(!Fourier_Resample(12, 6, x.data(), out.data(), a.data(), b.data()));
    QCOMPARE(out[0], 3.0);
}

// The two routines count differently: the fast one takes the full length 2n = 64, the direct one
// takes the half length n = 32 and is given the angles, here the same even grid i pi / n.
void TestNumerics::fourierDirectAgreesWithFft()
{
    const int n = 32;
    std::vector<double> y(2 * n), ang(2 * n);
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    for (int i = 0; i < 2 * n; ++i) {
        y[size_t(i)] = dist(gen);
        ang[size_t(i)] = i * M_PI / n;
    }
    std::vector<double> a1(n), b1(n), a2(n), b2(n);
    QVERIFY(Fourier_Coefficients(2 * n, y.data(), a1.data(), b1.data()));
    Fourier_Coefficients_Direct(n, a2.data(), b2.data(), ang.data(), y.data());
    for (int k = 0; k < n; ++k) {
        QVERIFY(std::fabs(a1[size_t(k)] - a2[size_t(k)]) < 1e-12);
        QVERIFY(std::fabs(b1[size_t(k)] - b2[size_t(k)]) < 1e-12);
    }
}

// A trigonometric polynomial of degree below n comes back exactly, but on the
// grid 2 pi j / (N - 1).
void TestNumerics::fourierResampleUsesStretchedGrid()
{
    // With n = 16 the source has 32 samples, and cos(15 t) is the highest harmonic still below n.
    // The 40 outputs are 2 pi / 39 apart, so the last one falls on 2 pi and repeats the value at
    // 0.
    const int n = 16, N = 40;
    auto f = [](double t) { return 0.3 + std::cos(t) - 0.25 * std::sin(5 * t) + 0.1 * std::cos(15 * t); };
    std::vector<double> src(2 * n), out(N), a(n), b(n);
    for (int i = 0; i < 2 * n; ++i)
        src[size_t(i)] = f(2 * M_PI * i / (2 * n));
    QVERIFY(Fourier_Resample(N, n, src.data(), out.data(), a.data(), b.data()));
    for (int j = 0; j < N; ++j)
        QVERIFY(std::fabs(out[size_t(j)] - f(2 * M_PI * j / (N - 1))) < 1e-12);
    // The call also hands back the coefficients of the source: 1 for cos(t) and -0.25 for sin(5
    // t).
    QVERIFY(std::fabs(a[1] - 1.0) < 1e-13);
    QVERIFY(std::fabs(b[5] + 0.25) < 1e-13);

    // In place, shorter output.
    std::vector<double> inplace = src;
    // Source and output are the same array of 32 values, yet the values change: the source step is
    // 2 pi / 32 and the output step 2 pi / 31, so index 31 moves from just short of 2 pi onto 2
    // pi.
    QVERIFY(Fourier_Resample(2 * n, n, inplace.data(), inplace.data(), a.data(), b.data()));
    for (int j = 0; j < 2 * n; ++j)
        QVERIFY(std::fabs(inplace[size_t(j)] - f(2 * M_PI * j / (2 * n - 1))) < 1e-12);
}

// An odd function has no cosine terms, so only zeros may come out; the 9.0 put in beforehand shows
// that every output was really written.
void TestNumerics::cosineResampleOfOddSampleIsZero()
{
    const int n = 16, N = 25;
    std::vector<double> src(2 * n), out(N, 9.0);
    for (int i = 0; i < 2 * n; ++i)
        src[size_t(i)] = std::sin(i * M_PI / n) + 0.4 * std::sin(3 * i * M_PI / n);
    Cosine_Resample(N, n, src.data(), out.data());
    for (double v : out)
        QVERIFY(std::fabs(v) < 1e-13);
    // An even sample keeps its cosine part.
    for (int i = 0; i < 2 * n; ++i)
        src[size_t(i)] = 0.5 + std::cos(2 * i * M_PI / n) + std::sin(i * M_PI / n);
    // The sine term is dropped while the mean 0.5 and cos(2 t) survive, now on the output grid of
    // 25 angles with both ends included.
    Cosine_Resample(N, n, src.data(), out.data());
    for (int j = 0; j < N; ++j) {
        const double t = 2 * M_PI * j / (N - 1);
        QVERIFY(std::fabs(out[size_t(j)] - (0.5 + std::cos(2 * t))) < 1e-12);
    }
}

void TestNumerics::simpsonExactForCubics_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::newRow("n2") << 2 << 0.0 << 1.0;
    QTest::newRow("n4") << 4 << -1.0 << 2.0;
    QTest::newRow("n10") << 10 << 0.5 << 3.0;
    QTest::newRow("n256") << 256 << -2.0 << 0.0;
}

// F is the antiderivative of f, so F(b) - F(a) is the true integral. Simpson's rule has no error
// for cubics, so even n = 2 must agree to rounding.
void TestNumerics::simpsonExactForCubics()
{
    QFETCH(int, n);
    QFETCH(double, a);
    QFETCH(double, b);
    auto f = [](double x) { return 2.0 - 3.0 * x + 0.5 * x * x + 1.25 * x * x * x; };
    auto F = [](double x) { return 2.0 * x - 1.5 * x * x + x * x * x / 6.0 + 1.25 * x * x * x * x / 4.0; };
    const double h = (b - a) / n;
    // n steps need n + 1 ordinates, as both ends count.
    std::vector<double> v(static_cast<size_t>(n + 1));
    for (int i = 0; i <= n; ++i)
        v[size_t(i)] = f(a + i * h);
    QVERIFY(std::fabs(Simpson_Integral(n, h, v.data()) - (F(b) - F(a))) < 1e-12);

    const double ones[3] = {1, 1, 1};
    // By hand: 0.5 / 3 * (1 + 4 + 1) = 1.
    QCOMPARE(Simpson_Integral(2, 0.5, ones), 1.0);
    // These are the squares of 0, 0.25, 0.5, 0.75 and 1, and the integral of x squared over [0, 1]
    // is 1/3.
    const double sq[5] = {0, 0.0625, 0.25, 0.5625, 1};
    QVERIFY(std::fabs(Simpson_Integral(4, 0.25, sq) - 1.0 / 3.0) < 1e-15);
}

// Odd n: the weights run 1 4 2 4 ... 2 1 (the rule is not corrected).
void TestNumerics::simpsonOddStepsAsWritten()
{
    // A step of 3 cancels the factor h / 3, and ordinates in powers of ten show each weight as a
    // digit: the sum 1241 reads, from the last ordinate back, as weights 1, 2, 4, 1.
    const double f[4] = {1.0, 10.0, 100.0, 1000.0};
    QCOMPARE(Simpson_Integral(3, 3.0, f), 1.0 + 40.0 + 200.0 + 1000.0);
    std::vector<double> ones(256, 1.0);
    // 255 steps: 1 + 127*4 + 127*2 + 1 = 764 ordinate weights.
    QCOMPARE(Simpson_Integral(255, 3.0, ones.data()), 764.0);
}

// A natural cubic spline reproduces a straight line exactly.
void TestNumerics::splineReproducesLinearData()
{
    const int m = 7;
    const double t[m] = {0.0, 0.3, 0.4, 1.0, 2.0, 2.5, 3.0};
    // The same array is input and output: the first 7 entries hold the knot values, and the call
    // replaces them with 20 values, so it must have room for the larger count.
    std::vector<double> y(20);
    for (int i = 0; i < m; ++i)
        y[size_t(i)] = 1.0 - 2.0 * t[i];
    QVERIFY(Cspline_Resample(m, 20, t, y.data()));
    // The 20 results are evenly spaced from the first knot to the last, 3 / 19 apart, although the
    // knots themselves are uneven.
    for (int k = 0; k < 20; ++k)
        QVERIFY(std::fabs(y[size_t(k)] - (1.0 - 2.0 * k * 3.0 / 19.0)) < 1e-12);

    std::vector<double> t2 = Grid2Pi(9), y2(9), out(9);
    for (int i = 0; i < 9; ++i) {
        // Only inner knots are shifted, by at most 2 %, which keeps them rising. The last must
        // stay at 2 pi, where the output grid ends; the first stays at 0 because it is multiplied.
        if (i < 8)
            t2[size_t(i)] = t2[size_t(i)] * (1.0 + 0.02 * std::sin(double(i)));
        y2[size_t(i)] = 3.0 + 0.5 * t2[size_t(i)];
    }
    QVERIFY(Cspline_Resample_2Pi(9, t2.data(), y2.data(), out.data()));
    for (int k = 0; k < 9; ++k)
        QVERIFY(std::fabs(out[size_t(k)] - (3.0 + 0.5 * 2 * M_PI * k / 8)) < 1e-12);
    // Output over input is allowed.
    QVERIFY(Cspline_Resample_2Pi(9, t2.data(), y2.data(), y2.data()));
    // The comparison is exact: working in place must give the very same numbers as a separate
    // output.
    QCOMPARE(y2, out);
}

// The last knot a hair short of 2 pi: the last grid angle is clamped instead of
// failing (GSL would refuse the evaluation).
void TestNumerics::splineClampsPastLastKnot()
{
    const int m = 16;
    std::vector<double> t = Grid2Pi(m), y(m), out(m);
    // Two steps of nextafter put the last knot two representable numbers below 2 pi.
    t[m - 1] = std::nextafter(2 * M_PI, 0.0);
    t[m - 1] = std::nextafter(t[m - 1], 0.0);
    for (int i = 0; i < m; ++i)
        y[size_t(i)] = std::sin(t[size_t(i)]);
    QVERIFY(Cspline_Resample_2Pi(m, t.data(), y.data(), out.data()));
    for (double v : out)
        QVERIFY(std::isfinite(v));
    // Clamped to the last knot, the spline returns the ordinate stored there.
    QVERIFY(std::fabs(out[m - 1] - y[m - 1]) < 1e-15);
}

void TestNumerics::splineRefusesBadKnots_data()
{
    QTest::addColumn<QVector<double>>("t");
    QTest::addColumn<QVector<double>>("y");
    // Knots must rise strictly, so a repeated, falling or NaN knot is refused; so are a NaN
    // ordinate and a set of two knots.
    QTest::newRow("repeated knot") << QVector<double>{0, 1, 1, 2, 3} << QVector<double>{0, 1, 2, 3, 4};
    QTest::newRow("falling knot") << QVector<double>{0, 1, 0.5, 2, 3} << QVector<double>{0, 1, 2, 3, 4};
    QTest::newRow("nan knot") << QVector<double>{0, 1, qQNaN(), 2, 3} << QVector<double>{0, 1, 2, 3, 4};
    QTest::newRow("nan value") << QVector<double>{0, 1, 1.5, 2, 3} << QVector<double>{0, 1, qQNaN(), 3, 4};
    QTest::newRow("two knots") << QVector<double>{0, 1} << QVector<double>{0, 1};
}

void TestNumerics::splineRefusesBadKnots()
{
    QFETCH(QVector<double>, t);
    QFETCH(QVector<double>, y);
    const int m = t.size();
    QVector<double> y1 = y;
    // The array is enlarged to hold the 10 requested values, so that a call which wrongly went
    // ahead would still write inside it.
    y1.resize(std::max(m, 10));
    const QVector<double> before = y1;
    QVERIFY(!Cspline_Resample(m, 10, t.data(), y1.data()));
    // NaN never equals itself, so an untouched NaN entry needs its own test.
    for (int i = 0; i < m; ++i)
        QVERIFY(y1[i] == before[i] || (std::isnan(y1[i]) && std::isnan(before[i])));
    QVector<double> out(m, 42.0);
    QVERIFY(!Cspline_Resample_2Pi(m, t.data(), y.data(), out.data()));
    for (double v : out)
        QCOMPARE(v, 42.0);
}

void TestNumerics::polyFitRecoversPolynomial()
{
    const int m = 256;
    std::vector<double> x = Grid2Pi(m), y(m), coef(4);
    for (int i = 0; i < m; ++i) {
        const double t = x[size_t(i)];
        y[size_t(i)] = 0.5 - 0.25 * t + 0.125 * t * t - 0.01 * t * t * t;
    }
    // The 4 is the number of coefficients, not the degree: a cubic, with the constant term first.
    QVERIFY(Poly_Fit(m, 4, x.data(), y.data(), coef.data()));
    QVERIFY(std::fabs(coef[0] - 0.5) < 1e-10);
    QVERIFY(std::fabs(coef[1] + 0.25) < 1e-10);
    QVERIFY(std::fabs(coef[2] - 0.125) < 1e-10);
    QVERIFY(std::fabs(coef[3] + 0.01) < 1e-10);

    // The program's fits: 12 and 64 coefficients on 256 angles of [0, 2 pi].
    // A smooth periodic-looking curve is followed closely; the cubic exactly.
    std::vector<double> s = y;
    // Poly_Fit_Smooth replaces the ordinates by the fitted polynomial's values at the same
    // abscissas. Twelve coefficients include the cubic, so y must come back.
    QVERIFY(Poly_Fit_Smooth(m, 12, x.data(), s.data()));
    for (int i = 0; i < m; ++i)
        QVERIFY(std::fabs(s[size_t(i)] - y[size_t(i)]) < 1e-9);
    std::vector<double> c(m), c0(m);
    // The call overwrites c, so c0 keeps the curve to compare with.
    for (int i = 0; i < m; ++i)
        c0[size_t(i)] = c[size_t(i)] = std::cos(x[size_t(i)]) + 0.2 * std::sin(3 * x[size_t(i)]);
    QVERIFY(Poly_Fit_Smooth(m, 64, x.data(), c.data()));
    for (int i = 0; i < m; ++i)
        QVERIFY2(std::fabs(c[size_t(i)] - c0[size_t(i)]) < 1e-6, qPrintable(QString::number(i)));
}

// Three points cannot fix five coefficients, and a NaN ordinate spoils a fit that has enough
// points. Both calls must return false and leave their arrays alone.
void TestNumerics::polyFitRefusesTooFewPoints()
{
    const double x[3] = {0, 1, 2}, y[3] = {1, 2, 3};
    double coef[5] = {7, 7, 7, 7, 7};
    QVERIFY(!Poly_Fit(3, 5, x, y, coef));
    QCOMPARE(coef[0], 7.0);
    double yy[3] = {1, qQNaN(), 3};
    QVERIFY(!Poly_Fit_Smooth(3, 2, x, yy));
    QCOMPARE(yy[0], 1.0);
}

// The badly conditioned degree-63 fit over [0, 2 pi] is whatever GSL's linear
// least-squares fit gives: compared with a direct call, for alternating
// abscissa sets (the decomposition is kept between calls).
void TestNumerics::polyFitMatchesGslFit()
{
    const int m = 256;
    std::vector<double> grid = Grid2Pi(m), other(m), y(m);
    for (int i = 0; i < m; ++i) {
        // The second set has the same length but different abscissas, so a kept decomposition
        // cannot be recognised by its size alone.
        other[size_t(i)] = grid[size_t(i)] * 0.9 + 0.01 * std::sin(double(i));
        // Point 77 is lifted by 0.01, which puts a kink into the otherwise smooth data.
        y[size_t(i)] = std::cos(grid[size_t(i)]) + 0.05 * std::sin(7 * grid[size_t(i)]) + (i == 77 ? 0.01 : 0.0);
    }
    // Each call differs from the one before in its abscissas, and the coefficient count changes
    // too, so reusing the wrong decomposition would show. Later rounds come back to combinations
    // already fitted.
    for (int round = 0; round < 3; ++round) {
        for (int c : {64, 12}) {
            for (const std::vector<double> *x : {&grid, &other}) {
                std::vector<double> coef(static_cast<size_t>(c));
                QVERIFY(Poly_Fit(m, c, x->data(), y.data(), coef.data()));
                gsl_matrix *X = gsl_matrix_alloc(m, size_t(c));
                gsl_vector *Y = gsl_vector_alloc(m), *C = gsl_vector_alloc(size_t(c));
                gsl_matrix *cov = gsl_matrix_alloc(size_t(c), size_t(c));
                gsl_multifit_linear_workspace *w = gsl_multifit_linear_alloc(m, size_t(c));
                for (int i = 0; i < m; ++i) {
                    // Column j of the design matrix holds the j-th power of the abscissa, with the
                    // constant column set to 1 directly.
                    for (int j = 0; j < c; ++j)
                        gsl_matrix_set(X, size_t(i), size_t(j), j == 0 ? 1.0 : std::pow((*x)[size_t(i)], j));
                    gsl_vector_set(Y, size_t(i), y[size_t(i)]);
                }
                double chisq = 0;
                QCOMPARE(gsl_multifit_linear(X, Y, C, cov, &chisq, w), GSL_SUCCESS);
                // QCOMPARE on doubles allows a relative difference of about 1e-12, so this asks
                // for agreement to rounding rather than equal bits.
                for (int j = 0; j < c; ++j)
                    QCOMPARE(coef[size_t(j)], gsl_vector_get(C, size_t(j)));
                gsl_multifit_linear_free(w);
                gsl_matrix_free(cov);
                gsl_vector_free(C);
                gsl_vector_free(Y);
                gsl_matrix_free(X);
            }
        }
    }
}

void TestNumerics::arrayHelpers()
{
    const double v[3] = {1, 0, 0.5};
    double out[3];
    // The running sum starts at 0 and adds the size of each change: |0 - 1| = 1, then 1 + |0.5 -
    // 0| = 1.5.
    Cumulative_Abs_Diff(3, v, out);
    QCOMPARE(out[0], 0.0);
    QCOMPARE(out[1], 1.0);
    QCOMPARE(out[2], 1.5);

    double w[4] = {0, 0.1, 0.5, 1.1};
    // The second value goes to 0 and the last to 1, so the first ends up below zero. Here the span
    // from 0.1 to 1.1 is already 1, and subtracting 0.1 gives the result.
    Normalise_To_Unit(4, w);
    QVERIFY(std::fabs(w[0] + 0.1) < 1e-15);
    QVERIFY(std::fabs(w[1]) < 1e-15);
    QVERIFY(std::fabs(w[2] - 0.4) < 1e-15);
    QVERIFY(std::fabs(w[3] - 1.0) < 1e-15);
}

void TestNumerics::normaliseToUnitDegenerate_data()
{
    QTest::addColumn<QVector<double>>("v");
    // In these rows the span from the second value to the last is zero, not finite or, with a
    // single value, does not exist; the array must then stay as it was.
    QTest::newRow("constant") << QVector<double>{0.3, 0.3, 0.3, 0.3};
    QTest::newRow("nan") << QVector<double>{0.0, qQNaN(), 1.0, 2.0};
    QTest::newRow("one value") << QVector<double>{5.0};
    QTest::newRow("infinite") << QVector<double>{0.0, qInf(), 1.0};
}

void TestNumerics::normaliseToUnitDegenerate()
{
    QFETCH(QVector<double>, v);
    QVector<double> w = v;
    Normalise_To_Unit(w.size(), w.data());
    for (int i = 0; i < v.size(); ++i)
        QVERIFY(w[i] == v[i] || (std::isnan(w[i]) && std::isnan(v[i])));
}

void TestNumerics::rotateAndComplex()
{
    // The arguments are the angle, the centre and then the point. Turning (0, 0) about (1, 0) by a
    // quarter turn counterclockwise takes the offset (-1, 0) to (0, -1), which gives (1, -1).
    const QPointF p = Rotate_Point(M_PI / 2, 1, 0, 0, 0);
    QVERIFY(std::fabs(p.x() - 1.0) < 1e-15);
    QVERIFY(std::fabs(p.y() + 1.0) < 1e-15);
    QCOMPARE(Rotate_Point(0.0, 5, 5, 0.25, -3.0), QPointF(0.25, -3.0));

    // The inverse of zero is defined as zero here, so callers get no infinity or NaN.
    const Complex inv0 = Complex_Inverse(0, 0);
    QCOMPARE(inv0.re, 0.0);
    QCOMPARE(inv0.im, 0.0);
    const Complex z = Complex_Make(3, -4);
    const Complex iz = Complex_Inverse(z.re, z.im);
    const Complex one = Complex_Mul(z, iz);
    QVERIFY(std::fabs(one.re - 1) < 1e-15 && std::fabs(one.im) < 1e-15);
    QCOMPARE(Complex_Abs(3, -4), 5.0);
    // Modulus 2 at 30 degrees is 2 cos 30 = sqrt(3) and 2 sin 30 = 1.
    const Complex p2 = Complex_Polar(2.0, M_PI / 6);
    QVERIFY(std::fabs(p2.re - std::sqrt(3.0)) < 1e-15 && std::fabs(p2.im - 1.0) < 1e-15);
    const Complex s = Complex_Sub(Complex_Add(z, p2), p2);
    QVERIFY(std::fabs(s.re - 3) < 1e-15 && std::fabs(s.im + 4) < 1e-15);
    // By hand: (1 + 2i)(3 + 4i) = (3 - 8) + (4 + 6)i.
    const Complex m = Complex_Mul(Complex_Make(1, 2), Complex_Make(3, 4));
    QCOMPARE(m.re, -5.0);
    QCOMPARE(m.im, 10.0);
}

KORVANE_TEST_MAIN_CORE(TestNumerics)
#include "tst_numerics.moc"
