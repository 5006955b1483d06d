// Planform edges, cell-width distributions and rib shifts.
#include "korvane_test.h"

#include "geometry/core/bspline.h"
#include "geometry/core/fits.h"
#include "geometry/core/planform.h"

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace {

bool Near(double a, double b, double tol)
{
    return std::fabs(a - b) <= tol;
}

// A typical half planform in model units: leading edge U sweeping back
// toward the tip, trailing edge D curving forward to it.
const QPointF kPlanform[8] = {
    QPointF(0, 0), QPointF(450, 0), QPointF(850, 40), QPointF(1000, 180),     // U
    QPointF(0, -900), QPointF(500, -880), QPointF(900, -700), QPointF(1000, -420), // D
};

} // namespace

class TestPlanform : public QObject
{
    Q_OBJECT
private slots:
    void modelUD_data();
    void modelUD();
    void modelUDEdges();
    void cellWidths_data();
    void cellWidths();
    void cellWidthsSpecialShares();
    void cellWidthsDegenerate();
    void ribShifts_data();
    void ribShifts();
};

void TestPlanform::modelUD_data()
{
    QTest::addColumn<char>("side");
    QTest::addColumn<double>("t");
    for (char side : {'U', 'D'})
        for (double t : {0.0, 0.05, 0.3, 0.5, 0.77, 0.95, 1.0})
            QTest::addRow("%c t=%g", side, t) << side << t;
}

void TestPlanform::modelUD()
{
    QFETCH(char, side);
    QFETCH(double, t);
    const QPointF *U = kPlanform, *D = kPlanform + 4;
    const QPointF *c = side == 'U' ? U : D;
    // A point of the curve by de Casteljau: the edge at its span position
    // is its chord position.
    const QPointF p = Cubic_Bezier_Point(c[0], c[1], c[2], c[3], t);
    const double y = Model_UD(U, D, side, p.x());
    // The bisection stops within 1e-7 in x or in the curve parameter: the
    // edge is that close in parameter, so y within 1e-7 of its speed.
    double X[4], Y[4];
    Bezier_X_Coefficients(c[0], c[1], c[2], c[3], X);
    Bezier_Y_Coefficients(c[0], c[1], c[2], c[3], Y);
    const double dydt = std::fabs(Bezier_Slope(Y, t));
    const double tol = 2e-7 * dydt * std::max(1.0, 1.0 / std::fabs(Bezier_Slope(X, t))) + 1e-9;
    QVERIFY2(Near(y, p.y(), tol), qPrintable(QString("%1 vs %2 (%3)").arg(y).arg(p.y()).arg(y - p.y())));

    const double chord = Chord_At_Span(U, D, p.x());
    QVERIFY(Near(chord, std::fabs(Model_UD(U, D, 'U', p.x()) - Model_UD(U, D, 'D', p.x())), 0.0));
}

void TestPlanform::modelUDEdges()
{
    const QPointF *U = kPlanform, *D = kPlanform + 4;
    // Outside the span range: the nearer curve end.
    QVERIFY(Near(Model_UD(U, D, 'U', -50), 0.0, 1e-5));
    QVERIFY(Near(Model_UD(U, D, 'U', 1200), 180.0, 1e-4));
    QVERIFY(Near(Model_UD(U, D, 'D', 5000), -420.0, 1e-4));
    QVERIFY(Near(Chord_At_Span(U, D, 0), 900.0, 1e-4));

    // Unknown side letter.
    QCOMPARE(Model_UD(U, D, 'X', 300), 1.0);

    // A straight edge with evenly spaced x control points: y is linear in x.
    const QPointF line[4] = {QPointF(0, 100), QPointF(1000.0 / 3, 110), QPointF(2000.0 / 3, 120), QPointF(1000, 130)};
    for (double x : {0.0, 123.4, 500.0, 999.0})
        QVERIFY(Near(Model_UD(line, kPlanform + 4, 'U', x), 100 + 0.03 * x, 1e-5));

    // Non-finite input ends (the bisection never stalls) and reports NaN.
    QVERIFY(std::isnan(Model_UD(U, D, 'U', std::numeric_limits<double>::quiet_NaN())));
    const QPointF broken[4] = {QPointF(0, 0), QPointF(std::numeric_limits<double>::quiet_NaN(), 0),
                               QPointF(2, 0), QPointF(3, 0)};
    Model_UD(broken, D, 'U', 1.5);
}

void TestPlanform::cellWidths_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("p");
    QTest::addColumn<bool>("odd");
    for (bool odd : {true, false})
        for (int n : {1, 2, 8, 15, 32})
            for (double p : {0.0, 35.0, 100.0})
                QTest::addRow("%s n=%d p=%g", odd ? "odd" : "even", n, p) << n << p << odd;
}

void TestPlanform::cellWidths()
{
    QFETCH(int, n);
    QFETCH(double, p);
    QFETCH(bool, odd);
    const double B = 1000.0;
    std::vector<double> w(size_t(n) + 1), W(size_t(n) + 2, -1.0);
    for (int i = 0; i <= n; ++i)
        w[size_t(i)] = 900 - 400.0 * i * i / (n * n); // chords shrinking to the tip
    double sum = 0;
    if (odd) {
        Cell_Widths_Odd_Count(n, p, B, W.data(), w.data());
        // The centre cell counts half.
        sum = W[0] / 2;
        for (int i = 1; i <= n; ++i)
            sum += W[size_t(i)];
    } else {
        Cell_Widths_Even_Count(n, p, B, W.data(), w.data());
        for (int i = 0; i < n; ++i)
            sum += W[size_t(i)];
    }
    QVERIFY2(Near(sum, B, 1e-9), qPrintable(QString::number(sum, 'g', 17)));
    QCOMPARE(W[size_t(n) + 1], -1.0); // nothing written past n
    // Wider where the chord is larger, unless the share is 0.
    for (int i = 0; i < n; ++i) {
        if (p == 0)
            QVERIFY(Near(W[size_t(i)], W[size_t(i) + 1], 1e-9));
        else
            QVERIFY(W[size_t(i)] > W[size_t(i) + 1]);
    }
}

void TestPlanform::cellWidthsSpecialShares()
{
    const int n = 6;
    const double B = 1000;
    std::vector<double> w = {800, 790, 760, 700, 610, 480, 300};
    std::vector<double> W(n + 1);

    // p = 0: equal widths B / (n + 0.5); p = 100: proportional to the chords.
    Cell_Widths_Odd_Count(n, 0, B, W.data(), w.data());
    for (double x : W)
        QVERIFY(Near(x, B / (n + 0.5), 1e-9));
    Cell_Widths_Odd_Count(n, 100, B, W.data(), w.data());
    const double S = w[0] / 2 + std::accumulate(w.begin() + 1, w.end(), 0.0);
    for (int i = 0; i <= n; ++i)
        QVERIFY(Near(W[size_t(i)], B * w[size_t(i)] / S, 1e-9));

    Cell_Widths_Even_Count(n, 0, B, W.data(), w.data());
    for (double x : W)
        QVERIFY(Near(x, B / n, 1e-9));
    Cell_Widths_Even_Count(n, 100, B, W.data(), w.data());
    const double Se = std::accumulate(w.begin(), w.end() - 1, 0.0);
    for (int i = 0; i <= n; ++i)
        QVERIFY(Near(W[size_t(i)], B * w[size_t(i)] / Se, 1e-9));
}

void TestPlanform::cellWidthsDegenerate()
{
    std::vector<double> w(8, 0.0), W(8, -1.0);
    // Counts that leave no cell write nothing (no division by zero).
    Cell_Widths_Odd_Count(-1, 50, 1000, W.data(), w.data());
    Cell_Widths_Even_Count(0, 50, 1000, W.data(), w.data());
    Cell_Widths_Even_Count(-3, 50, 1000, W.data(), w.data());
    for (double x : W)
        QCOMPARE(x, -1.0);

    // Zero chords (a collapsed planform): equal widths, never NaN.
    Cell_Widths_Odd_Count(5, 40, 1000, W.data(), w.data());
    for (int i = 0; i <= 5; ++i)
        QVERIFY(Near(W[size_t(i)], 1000 / 5.5, 1e-9));
    Cell_Widths_Even_Count(6, 40, 1000, W.data(), w.data());
    for (int i = 0; i <= 6; ++i)
        QVERIFY(Near(W[size_t(i)], 1000 / 6.0, 1e-9));
}

void TestPlanform::ribShifts_data()
{
    QTest::addColumn<QVector<double>>("shift");     // per rib 0..n (entry 0 unused)
    QTest::addColumn<QVector<double>>("expected");  // positions 0..n+1 after the shifts
    const QVector<double> P = {0, 100, 200, 300, 400, 500};
    QTest::newRow("no shifts") << QVector<double>{0, 0, 0, 0, 0} << P;
    QTest::newRow("+50 halfway to next") << QVector<double>{0, 0, 50, 0, 0}
                                         << QVector<double>{0, 100, 250, 300, 400, 500};
    QTest::newRow("-50 halfway to previous") << QVector<double>{0, 0, -50, 0, 0}
                                             << QVector<double>{0, 100, 150, 300, 400, 500};
    QTest::newRow("+25 on the tip rib") << QVector<double>{0, 0, 0, 0, 25}
                                        << QVector<double>{0, 100, 200, 300, 425, 500};
    // Moves onto a neighbour are refused.
    QTest::newRow("+100 refused") << QVector<double>{0, 0, 100, 0, 0} << P;
    QTest::newRow("-100 refused") << QVector<double>{0, -100, 0, 0, 0} << P;
    // Rib 1 moves to 150, so rib 2's move toward it is measured from there.
    QTest::newRow("chained") << QVector<double>{0, 50, -50, 0, 0}
                             << QVector<double>{0, 150, 175, 300, 400, 500};
    QTest::newRow("refused then accepted") << QVector<double>{0, 0, 100, 40, 0}
                                           << QVector<double>{0, 100, 200, 340, 400, 500};
}

void TestPlanform::ribShifts()
{
    QFETCH(QVector<double>, shift);
    QFETCH(QVector<double>, expected);
    const int n = 4;
    QVector<double> P = {0, 100, 200, 300, 400, 500};
    QVector<double> W = {-9, -9, -9, -9, -9, -9};
    Apply_Rib_Shifts(n, shift.data(), P.data(), W.data());
    for (int k = 0; k <= n + 1; ++k)
        QVERIFY2(Near(P[k], expected[k], 1e-9), qPrintable(QString("P[%1] = %2").arg(k).arg(P[k])));
    // Widths always follow the final rib positions, refused moves included.
    QCOMPARE(W[0], -9.0);
    double sum = 0;
    for (int k = 1; k <= n; ++k) {
        QVERIFY2(Near(W[k], P[k + 1] - P[k], 1e-12), qPrintable(QString("W[%1] = %2").arg(k).arg(W[k])));
        QVERIFY(W[k] > 0);
        sum += W[k];
    }
    QVERIFY(Near(sum, P[n + 1] - P[1], 1e-9));
    QCOMPARE(W[n + 1], -9.0);

    // n < 1 changes nothing.
    QVector<double> P0 = {0, 100, 200};
    QVector<double> W0 = {1, 2, 3};
    Apply_Rib_Shifts(0, shift.data(), P0.data(), W0.data());
    QCOMPARE(P0, (QVector<double>{0, 100, 200}));
    QCOMPARE(W0, (QVector<double>{1, 2, 3}));
}

KORVANE_TEST_MAIN_CORE(TestPlanform)
#include "tst_planform.moc"
