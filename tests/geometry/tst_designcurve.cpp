// Design curves: knots, basis, the line, the quadratic and the interpolating
// B-spline built from the user points, and the mapping of their samples.
#include "korvane_test.h"

#include "layoutfixture.h"
#include "record/designdata.h"
#include "geometry/designcurve.h"

#include <cmath>

namespace {

bool Near(const QPointF &a, const QPointF &b, double tol)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y()) <= tol;
}

DesignCurve Curve(std::initializer_list<QPointF> points, int side = 0)
{
    DesignCurve c;
    Init_Design_Curve(c, side);
    for (const QPointF &p : points)
        c.userPoints[c.userPointCount++] = p;
    return c;
}

double User_Length(const DesignCurve &c)
{
    double L = 0;
    for (int i = 0; i + 1 < c.userPointCount; ++i)
        L += std::hypot(c.userPoints[i + 1].x() - c.userPoints[i].x(), c.userPoints[i + 1].y() - c.userPoints[i].y());
    return L;
}

} // namespace

class TestDesignCurve : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void clampedKnots_data();
    void clampedKnots();
    void basisPartitionOfUnity();
    void samplingStep();
    void lineCurve();
    void quadraticCurve();
    void splineCurve_data();
    void splineCurve();
    void splineEndsOnLastControlPoint();
    void coincidentPointsSampledAtFixedStep();
    void shortCurvesKeepTheirSamples();
    void tooManyPoints();
    void samplesMapOntoSurface();
    void edgeLine();

private:
    DesignPtr d;
};

void TestDesignCurve::init()
{
    d = layout::Design();
}

void TestDesignCurve::clampedKnots_data()
{
    QTest::addColumn<int>("controls");
    QTest::addColumn<QVector<double>>("knots");
    QTest::newRow("4") << 4 << QVector<double>{0, 0, 0, 0, 1, 1, 1, 1};
    QTest::newRow("6") << 6 << QVector<double>{0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1};
    QTest::newRow("7") << 7 << QVector<double>{0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1};
    QTest::newRow("3") << 3 << QVector<double>{};
}

void TestDesignCurve::clampedKnots()
{
    QFETCH(int, controls);
    QFETCH(QVector<double>, knots);
    DesignCurve c;
    c.controlPointCount = controls;
    c.knotCount = 99;
    Clamped_Knots(c);
    QCOMPARE(c.knotCount, int(knots.size()));
    for (int i = 0; i < knots.size(); ++i)
        QVERIFY2(std::fabs(c.knots[i] - knots[i]) < 1e-15, qPrintable(QString::number(i)));
}

void TestDesignCurve::basisPartitionOfUnity()
{
    DesignCurve c;
    c.controlPointCount = 7;
    Clamped_Knots(c);
    for (int k = 0; k < 100; ++k) {
        const double t = k / 100.0;
        double sum = 0;
        for (int i = 0; i < 7; ++i) {
            const double n = BSpline_Basis(i, 3, c.knots, t);
            QVERIFY(n >= -1e-15);
            sum += n;
        }
        QVERIFY2(std::fabs(sum - 1) < 1e-12, qPrintable(QString::number(t)));
    }
}

void TestDesignCurve::samplingStep()
{
    // Span 2 m: one model unit is one millimetre, one step per 2 pi mm.
    DesignCurve c = Curve({QPointF(0, 0), QPointF(300, 400)});
    QVERIFY(std::fabs(Sampling_Step(d.get(), c) - 6.283185306 / 500) < 1e-15);
    c.userPoints[1] = c.userPoints[0];
    QCOMPARE(Sampling_Step(d.get(), c), 0.00390625);
    QCOMPARE(Sampling_Step(d.get(), DesignCurve()), 0.00390625);
    // A record without span has no step from the length.
    d->span = 0;
    QCOMPARE(Sampling_Step(d.get(), Curve({QPointF(0, 0), QPointF(300, 400)})), 0.00390625);
}

void TestDesignCurve::lineCurve()
{
    const QPointF p0(20, 450), p1(380, 300);
    DesignCurve c = Curve({p0, p1});
    Build_Design_Curve(d.get(), c);
    QCOMPARE(c.controlPointCount, 2);
    QCOMPARE(c.samples.first(), p0);
    QCOMPARE(c.samples.last(), p1);   // exactly the second point
    const double L = User_Length(c);
    const double step = Sampling_Step(d.get(), c);
    QVERIFY(c.samples.size() >= int(1 / step) && c.samples.size() <= int(1 / step) + 3);
    for (int i = 0; i + 1 < c.samples.size(); ++i) {
        const QPointF s = c.samples[i];
        // On the line, in order, never farther apart than one step.
        QVERIFY(std::fabs((s.x() - p0.x()) * (p1.y() - p0.y()) - (s.y() - p0.y()) * (p1.x() - p0.x())) < 1e-6);
        QVERIFY(std::hypot(c.samples[i + 1].x() - s.x(), c.samples[i + 1].y() - s.y()) <= step * L + 1e-9);
    }
}

void TestDesignCurve::quadraticCurve()
{
    // Through (0,0), (100,50), (200,0): the parabola y = x (200 - x) / 200.
    const QPointF p0(0, 0), p1(100, 50), p2(200, 0);
    DesignCurve c = Curve({p0, p1, p2});
    Build_Design_Curve(d.get(), c);
    QCOMPARE(c.controlPointCount, 3);
    QCOMPARE(c.samples[0], p0);
    QCOMPARE(c.samples[1], p0);
    QCOMPARE(c.samples.last(), p2);
    double nearest = 1e9;
    for (const QPointF &s : c.samples) {
        QVERIFY(std::fabs(s.y() - s.x() * (200 - s.x()) / 200) < 1e-9);
        nearest = std::min(nearest, std::hypot(s.x() - p1.x(), s.y() - p1.y()));
    }
    QVERIFY(nearest <= Sampling_Step(d.get(), c) * 400);   // a sample close to the middle point
}

void TestDesignCurve::splineCurve_data()
{
    QTest::addColumn<QPolygonF>("points");
    QTest::newRow("4 points") << QPolygonF({QPointF(10, 450), QPointF(120, 380), QPointF(250, 420), QPointF(390, 300)});
    QTest::newRow("5 points") << QPolygonF({QPointF(10, 450), QPointF(90, 300), QPointF(180, 420), QPointF(260, 250),
                                            QPointF(390, 330)});
    QTest::newRow("uneven spacing") << QPolygonF({QPointF(0, 480), QPointF(5, 470), QPointF(200, 200),
                                                  QPointF(210, 190), QPointF(400, 100), QPointF(395, 50)});
}

void TestDesignCurve::splineCurve()
{
    QFETCH(QPolygonF, points);
    DesignCurve c;
    Init_Design_Curve(c, 0);
    c.userPointCount = points.size();
    for (int i = 0; i < points.size(); ++i)
        c.userPoints[i] = points[i];
    Build_Design_Curve(d.get(), c);
    const int n = points.size();
    QCOMPARE(c.controlPointCount, n + 2);
    QCOMPARE(c.knotCount, n + 6);
    QCOMPARE(c.controlPoints[0], points.first());
    QCOMPARE(c.controlPoints[n + 1], points.last());
    // The spline interpolates user point i at the knot i / (n - 1).
    for (int i = 0; i < n; ++i) {
        const QPointF p = Design_Curve_Point(c.controlPointCount, c.controlPoints, c.knots, double(i) / (n - 1))
                          + c.controlPoints[0];
        QVERIFY2(Near(p, points[i], 1e-6), qPrintable(QStringLiteral("point %1: (%2, %3)").arg(i).arg(p.x()).arg(p.y())));
    }
    // The samples run from the first user point to (within one step of) the last.
    QCOMPARE(c.samples.first(), points.first());
    const double step = Sampling_Step(d.get(), c);
    QVERIFY(Near(c.samples.last(), points.last(), 3 * step * User_Length(c)));
}

void TestDesignCurve::splineEndsOnLastControlPoint()
{
    // User points of no length give the step 1/256, which lands on t = 1 exactly:
    // that sample is the end of the curve, not its start.
    DesignCurve c = Curve({QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), QPointF(5, 5)});
    c.controlPointCount = 6;
    const QPointF cps[6] = {QPointF(0, 0), QPointF(10, 40), QPointF(50, 60), QPointF(90, 20), QPointF(120, 80),
                            QPointF(150, 10)};
    for (int i = 0; i < 6; ++i)
        c.controlPoints[i] = cps[i];
    Sample_BSpline_Curve(d.get(), c);
    QCOMPARE(c.samples.size(), 257);
    QCOMPARE(c.samples.first(), cps[0]);
    QCOMPARE(c.samples.last(), cps[5]);
    // The sample before it lies on the way there.
    QVERIFY(Near(c.samples[255], cps[5], 5));
    QCOMPARE(Design_Curve_Point(6, cps, c.knots, 1.0), cps[5] - cps[0]);
}

void TestDesignCurve::coincidentPointsSampledAtFixedStep()
{
    DesignCurve c = Curve({QPointF(100, 400), QPointF(100, 400), QPointF(100, 400), QPointF(100, 400)});
    Build_Design_Curve(d.get(), c);
    QCOMPARE(c.samples.size(), 257);
    for (const QPointF &s : c.samples)
        QVERIFY(Near(s, QPointF(100, 400), 1e-9));
}

void TestDesignCurve::shortCurvesKeepTheirSamples()
{
    DesignCurve c = Curve({QPointF(1, 1)});
    c.samples << QPointF(7, 7) << QPointF(8, 8);
    c.pairs << qMakePair(1, 2);
    Build_Design_Curve(d.get(), c);
    QCOMPARE(c.samples, QPolygonF({QPointF(7, 7), QPointF(8, 8)}));
    QCOMPARE(c.pairs.size(), 1);
    DesignCurve empty;
    Build_Design_Curve(d.get(), empty);
    QVERIFY(empty.samples.isEmpty());
}

void TestDesignCurve::tooManyPoints()
{
    // 28 user points fill the 30 control slots; more cannot be held and build
    // nothing, whatever count the curve claims.
    DesignCurve c;
    Init_Design_Curve(c, 0);
    for (int i = 0; i < 28; ++i)
        c.userPoints[i] = QPointF(10 + 13 * i, 450 - 5 * (i % 3));
    c.userPointCount = 28;
    Build_Design_Curve(d.get(), c);
    QCOMPARE(c.controlPointCount, 30);
    QVERIFY(!c.samples.isEmpty());
    for (int count : {29, 30, 1000}) {
        DesignCurve big = c;
        big.userPointCount = count;
        Build_Design_Curve(d.get(), big);
        QVERIFY(big.samples.isEmpty());
        QVERIFY(big.pairs.isEmpty());
    }
    // A stored control count beyond the table samples nothing.
    DesignCurve bad = c;
    bad.controlPointCount = 31;
    bad.samples.clear();
    Sample_BSpline_Curve(d.get(), bad);
    QVERIFY(bad.samples.isEmpty());
}

void TestDesignCurve::samplesMapOntoSurface()
{
    // A curve inside the upper design area: every sample maps, codes run across
    // the span and stations follow the chordwise position.
    DesignCurve c = Curve({QPointF(10, 450), QPointF(120, 380), QPointF(250, 420), QPointF(390, 300)});
    Build_Design_Curve(d.get(), c);
    QCOMPARE(c.pairs.size(), c.samples.size());
    QCOMPARE(c.pairs.first(), qMakePair(qint32(26), qint32(50)));   // x 10 -> 25.6, station 50
    for (int i = 0; i < c.samples.size(); ++i) {
        const QPointF s = c.samples[i];
        QVERIFY(std::abs(c.pairs[i].first - s.x() * 2.56) <= 0.5 + 1e-9);
        QCOMPARE(c.pairs[i].second, int(std::trunc(500 - s.y())));
    }
    // The same points on the lower side.
    c.side = 1;
    Build_Design_Curve(d.get(), c);
    QCOMPARE(c.pairs.size(), c.samples.size());
    QCOMPARE(c.pairs.first().second, 949);
}

void TestDesignCurve::edgeLine()
{
    d->firstRib = 1;
    const QPolygonF line = Layout_Edge_Line(d.get(), d->ribLowerEdge);
    QCOMPARE(line, QPolygonF({QPointF(100, 500), QPointF(200, 500), QPointF(300, 500), QPointF(400, 500)}));
}

KORVANE_TEST_MAIN_CORE(TestDesignCurve)
#include "tst_designcurve.moc"
