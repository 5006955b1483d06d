#include "korvane_test.h"
#include "geometry/arcfit.h"

#include <cmath>

namespace {
// The arc over a chord of length 1 whose half angle is t, straight from the
// circle in long double: radius r, the station at x seen from the centre at the
// angle phi = asin(x / r), its height r (cos phi - cos t) written as a product of
// sines so that a nearly flat arc keeps its digits.
struct CircleArc {
    long double heights[kArcMostSteps] = {};
    long double excess = 0;  // of the polyline through them over the chord
};

CircleArc Circle_Arc(long double t, int m)
{
    CircleArc a;
    const long double r = 0.5L / std::sin(t);
    long double y0 = 0;
    for (int k = 1; k <= m; ++k) {
        long double y = 0;
        if (k < m) {
            const long double phi = std::asin(((long double)k / m - 0.5L) / r);
            y = 2 * r * std::sin((t + phi) / 2) * std::sin((t - phi) / 2);
            a.heights[k - 1] = y;
        }
        // each step's length less its run, without subtracting near-equal lengths
        const long double run = 1.0L / m, rise = y - y0;
        a.excess += rise * rise / (std::sqrt(run * run + rise * rise) + run);
        y0 = y;
    }
    return a;
}
}

class TestArcFit : public QObject {
    Q_OBJECT
private slots:
    // The fitted heights are those of the circle holding the cloth, to rounding,
    // from a nearly straight section to nearly the half circle.
    void heightsOfTheCircle_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<double>("halfAngle");
        for (int m : {8, 4, 2, 3, 5, 7})
            for (double t : {1e-5, 1e-3, 0.02, 0.3, 0.8, 1.2, 1.5, 1.5706})
                QTest::newRow(qPrintable(QStringLiteral("%1 steps, half angle %2").arg(m).arg(t))) << m << t;
    }
    void heightsOfTheCircle()
    {
        QFETCH(int, steps);
        QFETCH(double, halfAngle);
        const CircleArc truth = Circle_Arc(halfAngle, steps);
        double heights[kArcMostSteps];
        Arc_Fit_Heights(double(truth.excess), steps, heights);
        long double top = 0;
        for (int k = 0; k < steps - 1; ++k)
            top = std::max(top, truth.heights[k]);
        for (int k = 0; k < steps - 1; ++k) {
            const double error = double(std::fabs(heights[k] - truth.heights[k]) / top);
            QVERIFY2(error < 1e-12, qPrintable(QStringLiteral("station %1: %2 against %3, %4 of the arc's height")
                                                    .arg(k + 1)
                                                    .arg(heights[k], 0, 'g', 17)
                                                    .arg(double(truth.heights[k]), 0, 'g', 17)
                                                    .arg(error)));
        }
    }

    // No more cloth than the chord: a straight section; more than the half
    // circle holds: the half circle; steps beyond the largest: straight.
    void outsideTheArcs()
    {
        double heights[kArcMostSteps];
        for (double excess : {0.0, -1e-3, std::nan("")}) {
            std::fill(heights, heights + kArcMostSteps, 7.0);
            Arc_Fit_Heights(excess, 8, heights);
            for (int k = 0; k < 7; ++k)
                QCOMPARE(heights[k], 0.0);
        }
        const CircleArc half = Circle_Arc(std::acos(-1.0L) / 2, 8);
        for (double excess : {double(half.excess), 0.6, 5.0}) {
            Arc_Fit_Heights(excess, 8, heights);
            for (int k = 0; k < 7; ++k)
                QVERIFY(std::fabs(heights[k] - double(half.heights[k])) < 1e-15);
        }
        Arc_Fit_Heights(0.01, 1, heights);  // one step: no station to write
    }
};

KORVANE_TEST_MAIN_CORE(TestArcFit)
#include "tst_arcfit.moc"
