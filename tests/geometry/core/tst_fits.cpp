// Polynomial fits, natural cubic spline resampling and the Bezier basis.
#include "korvane_test.h"

#include "geometry/core/fits.h"

#include <gsl/gsl_spline.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Serves both as bad input and as the expected failure value. It compares unequal even to itself,
// so results are tested with std::isnan and not with ==.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// The tolerance is absolute, so callers scale it to the size of the values. A NaN on either side
// makes the comparison false, so a NaN result fails the check.
bool Near(double a, double b, double tol)
{
    return std::fabs(a - b) <= tol;
}

// The Bernstein recursion written out plainly.
double Bernstein_Recursive(int i, int n, double t)
{
    // An index above n needs no test of its own: B(1, 0) splits into two terms with n = -1, and
    // both end here as 0.
    if (i < 0 || n < 0)
        return 0.0;
    if (i == 0 && n == 0)
        return 1.0;
    // Bernstein() is compared with this result by ==, so regrouping or reordering the arithmetic
    // may change the last bit and break that test. Example: B(1, 2) at t = 0.25 is 0.75 * 0.25 +
    // 0.25 * 0.75 = 0.375.
    return (1.0 - t) * Bernstein_Recursive(i, n - 1, t) + t * Bernstein_Recursive(i - 1, n - 1, t);
}

double Binomial(int n, int k)
{
    double r = 1;
    // Multiplying before dividing keeps r a whole number after each step, since r is then C(n-k+i,
    // i). Binomial(5, 2) goes 1, 4/1 = 4, 4*5/2 = 10. With k = 0 the loop is skipped and the
    // result is 1.
    for (int i = 1; i <= k; ++i)
        r = r * (n - k + i) / i;
    return r;
}

// Reference natural cubic spline straight from GSL.
double Gsl_Natural(const std::vector<double> &x, const std::vector<double> &y, double t)
{
    // The accelerator and the spline belong to this call and are freed below, so no state passes
    // between evaluations. The x values must be strictly increasing and at least three in number,
    // or GSL's error handler is called.
    gsl_interp_accel *acc = gsl_interp_accel_alloc();
    gsl_spline *s = gsl_spline_alloc(gsl_interp_cspline, x.size());
    gsl_spline_init(s, x.data(), y.data(), x.size());
    // The status of the evaluation is not looked at. Starting from NaN means a value that was
    // never set cannot pass a Near check.
    double v = NaN;
    gsl_spline_eval_e(s, t, acc, &v);
    gsl_spline_free(s);
    gsl_interp_accel_free(acc);
    return v;
}

} // namespace

// Qt Test calls each private slot as a test. A slot ending in _data runs first and supplies the
// rows that the slot of the same name fetches. Q_OBJECT in a .cpp file needs the moc include at
// the end.
class TestFits : public QObject
{
    Q_OBJECT
private slots:
    void polyFitExact_data();
    void polyFitExact();
    void polyFitDegenerate_data();
    void polyFitDegenerate();
    void polyFitSmoothLine();
    void csplineResample();
    void csplineResampleAgainstGsl();
    void csplineRejects_data();
    void csplineRejects();
    void csplineValueAt();
    void bernstein_data();
    void bernstein();
    void bezierValueAndSlope_data();
    void bezierValueAndSlope();
};

void TestFits::polyFitExact_data()
{
    QTest::addColumn<QVector<double>>("coef");
    QTest::addColumn<int>("m");
    // Coefficients go from the constant term upwards, so {-1, 3} is -1 + 3x. Each row has at least
    // as many points m as coefficients, which the fit requires.
    QTest::newRow("constant") << QVector<double>{2.5} << 5;
    QTest::newRow("line") << QVector<double>{-1, 3} << 2;
    QTest::newRow("quadratic") << QVector<double>{0.5, -2, 0.75} << 12;
    QTest::newRow("cubic, as many points as terms") << QVector<double>{1, 0, -4, 2} << 4;
    QTest::newRow("quartic") << QVector<double>{3, -1, 0.5, 0.25, -0.125} << 40;
}

void TestFits::polyFitExact()
{
    QFETCH(QVector<double>, coef);
    QFETCH(int, m);
    const int n = coef.size();
    std::vector<double> x(static_cast<size_t>(m)), y(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) {
        // Spreads the points evenly from -1.3 to 1.6. The max keeps the divisor at 1 or more, so a
        // row with a single point would not divide by zero.
        x[size_t(i)] = -1.3 + 2.9 * i / std::max(1, m - 1);
        double v = 0;
        // Horner's scheme, from the highest power down. For {-1, 3} at x = 1.6: v = 3, then 3 *
        // 1.6 - 1 = 3.8.
        for (int j = n - 1; j >= 0; --j)
            v = v * x[size_t(i)] + coef[j];
        y[size_t(i)] = v;
    }
    // The filler 99 is far from each expected coefficient, so one the fit failed to write would
    // show up.
    std::vector<double> got(size_t(n), 99.0);
    QVERIFY(Poly_Fit(m, n, x.data(), y.data(), got.data()));
    for (int j = 0; j < n; ++j)
        QVERIFY2(Near(got[size_t(j)], coef[j], 1e-9), qPrintable(QString("coef %1 = %2").arg(j).arg(got[size_t(j)])));

    // Smoothing exact data leaves it as it was.
    std::vector<double> ys = y;
    QVERIFY(Poly_Fit_Smooth(m, n, x.data(), ys.data()));
    for (int i = 0; i < m; ++i)
        QVERIFY(Near(ys[size_t(i)], y[size_t(i)], 1e-9));
}

void TestFits::polyFitDegenerate_data()
{
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("n");
    QTest::addColumn<QVector<double>>("x");
    QTest::addColumn<QVector<double>>("y");
    // m and n are given apart from the vectors. The rows break the conditions of a fit: at least
    // one term, no fewer points than terms, and finite values in both x and y.
    QTest::newRow("fewer points than terms") << 2 << 3 << QVector<double>{0, 1} << QVector<double>{1, 2};
    QTest::newRow("no terms") << 3 << 0 << QVector<double>{0, 1, 2} << QVector<double>{1, 2, 3};
    QTest::newRow("negative terms") << 3 << -1 << QVector<double>{0, 1, 2} << QVector<double>{1, 2, 3};
    QTest::newRow("no points") << 0 << 2 << QVector<double>{} << QVector<double>{};
    QTest::newRow("NaN in x") << 3 << 2 << QVector<double>{0, NaN, 2} << QVector<double>{1, 2, 3};
    QTest::newRow("infinite y") << 3 << 2 << QVector<double>{0, 1, 2}
                                << QVector<double>{1, std::numeric_limits<double>::infinity(), 3};
}

void TestFits::polyFitDegenerate()
{
    QFETCH(int, m);
    QFETCH(int, n);
    QFETCH(QVector<double>, x);
    QFETCH(QVector<double>, y);
    // Nothing reaches GSL (whose default handler would abort): the outputs
    // stay as they were.
    double coef[4] = {7, 7, 7, 7};
    QVERIFY(!Poly_Fit(m, n, x.data(), y.data(), coef));
    for (double c : coef)
        QCOMPARE(c, 7.0);
    QVector<double> ys = y;
    QVERIFY(!Poly_Fit_Smooth(m, n, x.data(), ys.data()));
    // Infinity equals itself, so the row with the infinite y passes on ==. NaN does not, hence the
    // second test.
    for (int i = 0; i < y.size(); ++i)
        QVERIFY(ys[i] == y[i] || (std::isnan(ys[i]) && std::isnan(y[i])));
}

void TestFits::polyFitSmoothLine()
{
    // n = 2 replaces y by the least-squares line, from the normal equations.
    const std::vector<double> x = {0, 1, 2, 3, 4.5, 6};
    std::vector<double> y = {1.0, 2.7, 2.9, 5.2, 5.9, 8.4};
    const int m = int(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = 0; i < m; ++i) {
        sx += x[size_t(i)];
        sy += y[size_t(i)];
        sxx += x[size_t(i)] * x[size_t(i)];
        sxy += x[size_t(i)] * y[size_t(i)];
    }
    // Must be worked out before the smoothing call, which overwrites y. Here sx = 16.5, sy = 26.1,
    // sxx = 70.25 and sxy = 101.05, so b = 175.65 / 149.25, about 1.177, and a is about 1.114.
    const double b = (m * sxy - sx * sy) / (m * sxx - sx * sx);
    const double a = (sy - b * sx) / m;
    QVERIFY(Poly_Fit_Smooth(m, 2, x.data(), y.data()));
    for (int i = 0; i < m; ++i)
        QVERIFY(Near(y[size_t(i)], a + b * x[size_t(i)], 1e-12));

    // Coincident abscissae make the fit rank deficient: no abort, a finite
    // answer or none.
    const std::vector<double> same = {2, 2, 2, 2};
    std::vector<double> ys = {1, 2, 3, 4};
    double coef[3] = {0, 0, 0};
    if (Poly_Fit(4, 3, same.data(), ys.data(), coef))
        for (double c : coef)
            QVERIFY(std::isfinite(c));
}

void TestFits::csplineResample()
{
    // A natural cubic spline through points of a line is that line.
    std::vector<double> x = {0, 0.5, 1};
    std::vector<double> y = {1, 2, 3, 99}; // room for n = 4 samples
    // y is both input and output: m knot values go in and n samples come out, so the buffer must
    // hold the larger of the two counts.
    QVERIFY(Cspline_Resample(3, 4, x.data(), y.data()));
    // Samples at 0, 0.25, 0.5, 0.75: the last knot (x = 1) is never produced.
    const double expected[] = {1, 1.5, 2, 2.5};
    for (int i = 0; i < 4; ++i)
        QVERIFY(Near(y[size_t(i)], expected[i], 1e-14));
    QCOMPARE(x, (std::vector<double>{0, 0.5, 1}));

    // Fewer samples than knots overwrites only the first n values.
    std::vector<double> yl = {0, 10, 40, 7};
    std::vector<double> xl = {0, 1, 2, 4};
    // The step is 4 / 2 = 2, so the samples lie at 0 and 2. The second falls on a knot and yl[1]
    // turns from 10 into about 40. The reference below takes the knot values as a literal because
    // yl has been overwritten by then.
    QVERIFY(Cspline_Resample(4, 2, xl.data(), yl.data()));
    QCOMPARE(yl[0], 0.0);
    QVERIFY(Near(yl[1], Gsl_Natural(xl, {0, 10, 40, 7}, 2.0), 1e-12));
    QCOMPARE(yl[2], 40.0);
    QCOMPARE(yl[3], 7.0);
}

void TestFits::csplineResampleAgainstGsl()
{
    const int m = 9, n = 37;
    std::vector<double> x(m), y0(m);
    for (int i = 0; i < m; ++i) {
        // Quadratic spacing gives uneven intervals, 0.1 at the start and 1.5 at the end, so a
        // spline that assumed equal steps would fail. The first knot is 0, where sampling starts.
        x[size_t(i)] = i * i * 0.1;
        y0[size_t(i)] = std::sin(1.7 * i) + 0.2 * i;
    }
    std::vector<double> y(n, 0.0);
    std::copy(y0.begin(), y0.end(), y.begin());
    QVERIFY(Cspline_Resample(m, n, x.data(), y.data()));
    // The divisor is n and not n - 1. The step is 6.4 / 37, about 0.173, and the last sample lies
    // one step before the last knot, so GSL is never asked for a point outside its range.
    const double step = x[m - 1] / n;
    for (int i = 0; i < n; ++i)
        QVERIFY(Near(y[size_t(i)], Gsl_Natural(x, y0, i * step), 1e-12));
    // Values at knots are the knot values.
    for (int i = 0; i < m; ++i)
        QVERIFY(Near(Cspline_Value_At(m, x.data(), y0.data(), x[size_t(i)]), y0[size_t(i)], 1e-12));
}

void TestFits::csplineRejects_data()
{
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("n");
    QTest::addColumn<QVector<double>>("x");
    // The spline needs three knots or more, finite and strictly increasing, and at least one
    // sample. Each row breaks one of these.
    QTest::newRow("two knots") << 2 << 4 << QVector<double>{0, 1};
    QTest::newRow("one knot") << 1 << 4 << QVector<double>{0};
    QTest::newRow("repeated x") << 4 << 4 << QVector<double>{0, 1, 1, 2};
    QTest::newRow("decreasing x") << 4 << 4 << QVector<double>{0, 2, 1, 3};
    QTest::newRow("NaN x") << 4 << 4 << QVector<double>{0, NaN, 1, 3};
    QTest::newRow("no samples") << 4 << 0 << QVector<double>{0, 1, 2, 3};
    QTest::newRow("negative samples") << 4 << -2 << QVector<double>{0, 1, 2, 3};
}

void TestFits::csplineRejects()
{
    QFETCH(int, m);
    QFETCH(int, n);
    QFETCH(QVector<double>, x);
    // Six values are more than any m or n in the rows, so the comparison also covers elements past
    // the ones in use.
    const QVector<double> original = {5, 6, 7, 8, 9, 10};
    QVector<double> y = original;
    QVERIFY(!Cspline_Resample(m, n, x.data(), y.data()));
    QCOMPARE(y, original);
    // Cspline_Value_At takes no sample count. The rows rejected only for n have valid knots, so a
    // NaN cannot be expected from them.
    if (n > 0)
        QVERIFY(std::isnan(Cspline_Value_At(m, x.data(), y.data(), 0.5)));
}

void TestFits::csplineValueAt()
{
    std::vector<double> x = {0, 1, 2, 3, 5};
    std::vector<double> y = {0, 1, 0, -2, 4};
    // Covers both end knots, the inside of several intervals and a point just before the end. The
    // last interval is twice as wide as the others.
    for (double t : {0.0, 0.3, 1.7, 2.5, 4.99, 5.0})
        QVERIFY(Near(Cspline_Value_At(5, x.data(), y.data(), t), Gsl_Natural(x, y, t), 1e-13));
    // Outside the knots: the value at the nearer end, not an extrapolation.
    QCOMPARE(Cspline_Value_At(5, x.data(), y.data(), -3.0), 0.0);
    QVERIFY(Near(Cspline_Value_At(5, x.data(), y.data(), 9.0), 4.0, 1e-14));
    QVERIFY(std::isnan(Cspline_Value_At(5, x.data(), y.data(), NaN)));
    // Samples before the first knot likewise (resampling always starts at 0).
    std::vector<double> xs = {1, 2, 3, 4};
    std::vector<double> ys = {5, 6, 8, 11};
    // The step is 4 / 4 = 1, giving samples at 0, 1, 2 and 3. The one at 0 lies before the first
    // knot and takes its value 5; the one at 1 is that knot.
    QVERIFY(Cspline_Resample(4, 4, xs.data(), ys.data()));
    QCOMPARE(ys[0], 5.0);
    QCOMPARE(ys[1], 5.0);
}

void TestFits::bernstein_data()
{
    QTest::addColumn<double>("t");
    // The values 1.5 and -0.5 lie outside the curve's range 0 to 1. The basis is expected to go on
    // as a plain polynomial there, without clamping.
    for (double t : {0.0, 0.1, 0.25, 1.0 / 3.0, 0.5, 0.8, 0.123456789, 1.0, 1.5, -0.5})
        QTest::addRow("t=%g", t) << t;
}

void TestFits::bernstein()
{
    QFETCH(double, t);
    QCOMPARE(Bernstein(0, 0, t), 1.0);
    QCOMPARE(Bernstein(-1, 3, t), 0.0);
    QCOMPARE(Bernstein(0, -1, t), 0.0);
    QCOMPARE(Bernstein(4, 3, t), 0.0);
    // The very values of the plain recursion, bit for bit.
    for (int n = 0; n <= 12; ++n)
        for (int i = -1; i <= n + 1; ++i)
            QVERIFY2(Bernstein(i, n, t) == Bernstein_Recursive(i, n, t),
                     qPrintable(QString("B(%1, %2)").arg(i).arg(n)));
    for (int n = 1; n <= 5; ++n) {
        double sum = 0, slopeSum = 0;
        for (int i = 0; i <= n; ++i) {
            // std::pow(0, 0) is 1, so the closed form also holds at t = 0 and t = 1.
            const double closed = Binomial(n, i) * std::pow(t, i) * std::pow(1 - t, n - i);
            QVERIFY(Near(Bernstein(i, n, t), closed, 1e-14));
            // d/dt of C(n,i) t^i (1-t)^(n-i)
            double d = 0;
            // The guards drop terms whose factor is zero. Without them t = 0 with i = 0 would give
            // 0 * pow(0, -1), which is NaN; t = 1 with i = n does the same in the second term.
            if (i > 0)
                d += i * std::pow(t, i - 1) * std::pow(1 - t, n - i);
            if (i < n)
                d -= (n - i) * std::pow(t, i) * std::pow(1 - t, n - i - 1);
            QVERIFY(Near(Bernstein_Slope(i, n, t), Binomial(n, i) * d, 1e-12));
            sum += Bernstein(i, n, t);
            slopeSum += Bernstein_Slope(i, n, t);
        }
        // The basis functions of one degree add up to 1 for every t, so their slopes add up to 0.
        QVERIFY(Near(sum, 1.0, 1e-14));
        QVERIFY(Near(slopeSum, 0.0, 1e-12));
    }
}

void TestFits::bezierValueAndSlope_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("c");
    QTest::addColumn<double>("d");
    QTest::newRow("rising") << 0.0 << 1.0 << 3.0 << 4.0;
    QTest::newRow("wave") << 2.0 << -5.0 << 7.0 << 1.0;
    QTest::newRow("model units") << 0.0 << 333.0 << 780.0 << 1000.0;
}

void TestFits::bezierValueAndSlope()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, c);
    QFETCH(double, d);
    const double k[4] = {a, b, c, d};
    QCOMPARE(Bezier_Value(k, 0.0), a);
    QCOMPARE(Bezier_Value(k, 1.0), d);
    // At an end only the two nearest control values set the slope. For "model units" that is 3 *
    // 333 = 999 at the start and 3 * 220 = 660 at the end.
    QVERIFY(Near(Bezier_Slope(k, 0.0), 3 * (b - a), 1e-12));
    QVERIFY(Near(Bezier_Slope(k, 1.0), 3 * (d - c), 1e-12));
    // Power form: a + 3(b-a)t + 3(a-2b+c)t^2 + (d-3c+3b-a)t^3
    for (int i = 0; i <= 20; ++i) {
        const double t = i / 20.0;
        // An independent form of the same cubic. For "rising" at t = 0.5, p = 1.5 + 0.75 - 0.25 =
        // 2 and dp = 3 + 3 - 1.5 = 4.5. The tolerances are wider than for the basis because the
        // values reach 1000.
        const double p = a + 3 * (b - a) * t + 3 * (a - 2 * b + c) * t * t + (d - 3 * c + 3 * b - a) * t * t * t;
        const double dp = 3 * (b - a) + 6 * (a - 2 * b + c) * t + 3 * (d - 3 * c + 3 * b - a) * t * t;
        QVERIFY(Near(Bezier_Value(k, t), p, 1e-11));
        QVERIFY(Near(Bezier_Slope(k, t), dp, 1e-10));
    }
}

KORVANE_TEST_MAIN_CORE(TestFits)
#include "tst_fits.moc"
