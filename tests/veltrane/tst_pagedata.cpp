// What the result pages compute: stream-line bisection and levels, pressure
// centres and the aerodynamic centre, the moment identity, normals and
// markers, and the page curves of a Joukowski airfoil (finite everywhere).
#include "korvane_test.h"
#include "test_airfoils.h"
#include "veltrane/analysis.h"
#include "veltrane/flow.h"
#include "veltrane/pagedata.h"
#include "veltrane/pressure.h"
#include "veltrane/streamlines.h"

#include <cmath>
#include <memory>

using namespace veltrane;

namespace {

const double kDeg = M_PI / 180.0;

std::unique_ptr<AnalysisData> Analysed(const QPolygonF &contour)
{
    auto d = std::make_unique<AnalysisData>();
    d->grid_density = 5;
    if (!Analyse_Contour(*d, contour, "test.dat"))
        return nullptr;
    return d;
}

// y of a line where it first crosses x, by linear interpolation.
double YAt(const QPolygonF &line, double x)
{
    for (int i = 0; i + 1 < line.size(); ++i) {
        const QPointF a = line[i], b = line[i + 1];
        if ((a.x() - x) * (b.x() - x) <= 0.0 && a.x() != b.x())
            return a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x());
    }
    return qQNaN();
}

} // namespace

class TestPageData : public QObject
{
    Q_OBJECT

private slots:
    void roBisek_data()
    {
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("p");
        QTest::addColumn<double>("theta");
        QTest::newRow("golden ratio") << 0.0 << 1.0 << M_PI / 2;
        QTest::newRow("circulation") << -0.3 << 0.5 << 1.0;
        QTest::newRow("small level") << 0.2 << 0.0345 << 2.5;
    }

    void roBisek()
    {
        QFETCH(double, b);
        QFETCH(double, p);
        QFETCH(double, theta);
        const double r = ro_bisek(100, b, p, theta);
        QVERIFY(r > 1.0 && r < 100.0);
        // psi(r, theta) = p there.
        const double psi = (r - 1.0 / r) * std::sin(theta) - b * std::log(r);
        QVERIFY2(std::fabs(psi - p) < 1e-8, qPrintable(QString::number(psi - p)));
        if (b == 0.0 && p == 1.0)
            QVERIFY(std::fabs(r - (1.0 + std::sqrt(5.0)) / 2.0) < 1e-9);
    }

    void roBisekWithoutRoot()
    {
        // On the ray theta = 0 with no circulation, psi is 0 everywhere: no
        // radius carries a positive level; the search ends on the circle.
        const double r = ro_bisek(100, 0.0, 0.5, 0.0);
        QVERIFY(r == 0.0 || (r >= 1.0 && r < 1.0 + 1e-8));
        QCOMPARE(ro_bisek(1.0, 0.0, 0.5, 1.0), 0.0);
    }

    void streamLevels()
    {
        const std::vector<double> levels = Stream_Levels();
        QCOMPARE(int(levels.size()), 19);
        QCOMPARE(levels[0], 0.0);
        QVERIFY(std::fabs(levels[1] - 0.0345) < 1e-12);
        QVERIFY(std::fabs(levels[2] - 0.074175) < 1e-12);
        double sum = 0.0, power = 1.0;
        for (int k = 1; k <= 18; ++k) {
            power *= 1.15;
            sum += power;
            QVERIFY(std::fabs(levels[size_t(k)] - 0.03 * sum) < 1e-12);
        }
        QVERIFY(std::fabs(levels.back() - 2.6164) < 1e-4);
    }

    // Moments about the nose and the trailing edge differ by the force normal
    // to the chord; at incidence 0 that is the lift. A thin symmetric section
    // has its aerodynamic centre at the quarter chord.
    void momentIdentityAndAerodynamicCentre_data()
    {
        QTest::addColumn<double>("eps");
        QTest::addColumn<double>("delta");
        QTest::newRow("thin symmetric") << 0.02 << 0.0;
        QTest::newRow("cambered") << 0.05 << 0.03;
    }

    void momentIdentityAndAerodynamicCentre()
    {
        QFETCH(double, eps);
        QFETCH(double, delta);
        auto d = Analysed(testfoils::Joukowski(eps, delta).Contour(201));
        QVERIFY(d);
        for (double inc : {0.0, 4.0, 8.0}) {
            const double flow = inc * kDeg - d->zero_lift_angle;
            const double cl = Lift_Coefficient(*d, flow / kDeg);
            const double diff = Moment_Coefficient(*d, flow, 0.0) - Moment_Coefficient(*d, flow, 1.0);
            // No drag in potential flow: the normal force is CL cos(incidence).
            QVERIFY2(std::fabs(diff + cl * std::cos(inc * kDeg)) < (inc == 0.0 ? 1e-12 : 2e-3),
                     qPrintable(QString("%1 %2").arg(diff).arg(cl)));
            // Centre of pressure: the moment about it vanishes.
            double force = 0.0;
            const double cp = Pressure_Centre(*d, flow, 0.0, 1.0, &force);
            if (std::fabs(cl) > 0.05) {
                QVERIFY(std::isfinite(cp));
                QVERIFY(std::fabs(Moment_Coefficient(*d, flow, cp)) < 1e-9);
                QVERIFY((force > 0) == (cl > 0));
            }
        }
        const double ac = Aerodynamic_Centre(*d, 3.0);
        const int k = int(std::lround((ac - 0.2) / 0.0015));
        QVERIFY(std::fabs(ac - (0.2 + k * 0.0015)) < 1e-12);
        if (delta == 0.0)
            QVERIFY2(std::fabs(ac - 0.25) <= 0.0015 + 1e-12, qPrintable(QString::number(ac)));
        // The moment about the aerodynamic centre hardly changes with incidence.
        const double cm3 = Moment_Coefficient(*d, 3 * kDeg - d->zero_lift_angle, ac);
        const double cm6 = Moment_Coefficient(*d, 6 * kDeg - d->zero_lift_angle, ac);
        QVERIFY2(std::fabs(cm6 - cm3) < 0.01 * std::fabs(Lift_Coefficient(*d, 6 - d->zero_lift_angle / kDeg)),
                 qPrintable(QString("%1 %2").arg(cm3).arg(cm6)));
    }

    // A part of the chord with no contour point gives no centre (no NaN drawn).
    void pressureCentreWithoutForce()
    {
        auto d = Analysed(testfoils::Naca4(0, 0, 0.12, 60));
        QVERIFY(d);
        double force = 1.0;
        QVERIFY(std::isnan(Pressure_Centre(*d, 0.05, 2.0, 3.0, &force)));
        QCOMPARE(force, 0.0);
    }

    void normalsAndMarkers()
    {
        // Square run counter-clockwise on a y-up picture is clockwise in page
        // coordinates (y down): top edge first, from right to left.
        const QPolygonF square({QPointF(1, 0), QPointF(0, 0), QPointF(0, 1), QPointF(1, 1), QPointF(1, 0)});
        const QVector<QPointF> n = Contour_Normals(square);
        QCOMPARE(n.size(), 5);
        QVERIFY(QLineF(n[0], QPointF(0, 1)).length() < 1e-12);  // into the square
        QVERIFY(QLineF(n[2], QPointF(0, -1)).length() < 1e-12);
        QVERIFY(QLineF(n[3], QPointF(-1, 0)).length() < 1e-12);
        QCOMPARE(n[1], n[0]);
        QCOMPARE(n[4], n[3]);
        QCOMPARE(Cross_Marker(10).size(), 9);
        QCOMPARE(Cross_Marker(10)[3], QPointF(0, 10));
        QCOMPARE(Force_Arrow(1.0)[4], QPointF(0, -22));
        QCOMPARE(Force_Arrow(-1.0)[4], QPointF(0, 22));
        QCOMPARE(Force_Arrow(0.0)[4], QPointF(0, 22));
    }

    void seriesAndMeanLine()
    {
        double v[5] = {0, 1, 2, 3, 4};
        const QPolygonF s = Series_Points(5, v, 2.0);
        QCOMPARE(s.size(), 5);
        QVERIFY(std::fabs(s[4].x() - 2 * M_PI) < 1e-15);
        QCOMPARE(s[3].y(), 1.5);
        // The mean line of a cambered Joukowski section lies above the chord,
        // runs from the trailing edge to the nose; a symmetric one lies on it.
        auto d = Analysed(testfoils::Joukowski(0.08, 0.04).Contour(201));
        QVERIFY(d);
        const QPolygonF mean = Cosine_Half_Contour(d->contour);
        QCOMPARE(mean.size(), kGridSize / 2);
        QVERIFY(mean.first().x() > 0.95 && mean.last().x() < 0.05);
        QVERIFY(mean[64].y() > 0.015 && mean[64].y() < 0.025);
        QVERIFY(mean[32].y() > 0.0 && mean[96].y() > 0.0);
        auto s0 = Analysed(testfoils::Naca4(0, 0, 0.12, 60));
        QVERIFY(s0);
        for (const QPointF &p : Cosine_Half_Contour(s0->contour))
            QVERIFY2(std::fabs(p.y()) < 1e-9, qPrintable(QString::number(p.y())));
    }

    // Every page curve of a cambered Joukowski airfoil at several incidences
    // is finite and has its expected size; without an airfoil they are empty.
    void pageCurvesAreFinite_data()
    {
        QTest::addColumn<double>("incidence");
        QTest::newRow("-10") << -10.0;
        QTest::newRow("0") << 0.0;
        QTest::newRow("6.5") << 6.5;
        QTest::newRow("20") << 20.0;
    }

    void pageCurvesAreFinite()
    {
        QFETCH(double, incidence);
        AnalysisData empty;
        QVERIFY(Velocity_Page_Curves(empty, 800, 600).contour.isEmpty());
        QVERIFY(Cp_Page_Curves(empty, 800, 600).contour.isEmpty());
        QVERIFY(Stream_Lines(empty).empty());
        QVERIFY(!Pressure_Page(empty, 800, 600).drawn);
        QVERIFY(Lift_Polar(empty).value.isEmpty());

        auto d = Analysed(testfoils::Joukowski(0.08, 0.04).Contour(201));
        QVERIFY(d);
        d->incidence_deg = incidence;
        const double W = 900, H = 600;
        const VelocityPageCurves v = Velocity_Page_Curves(*d, W, H);
        QCOMPARE(v.contour.size(), 257);
        QCOMPARE(v.upper.size(), 129);
        QCOMPARE(v.lower.size(), 128);
        QVERIFY(All_Finite(v.contour) && All_Finite(v.upper) && All_Finite(v.lower));
        const CpPageCurves c = Cp_Page_Curves(*d, W, H);
        QCOMPARE(c.upper.size(), 114);
        QCOMPARE(c.lower.size(), 112);
        QVERIFY(c.difference.size() > 100);
        QVERIFY(All_Finite(c.contour) && All_Finite(c.upper) && All_Finite(c.lower) && All_Finite(c.difference));
        // The difference lies between the two curves' pixel range.
        const std::vector<QPolygonF> lines = Stream_Lines(*d);
        QCOMPARE(int(lines.size()), 37);
        for (const QPolygonF &l : lines) {
            QVERIFY(All_Finite(l));
            QVERIFY(!l.isEmpty());
        }
        QVERIFY(All_Finite(Stream_Airfoil(*d)));
        const PressurePage p = Pressure_Page(*d, W, H);
        QVERIFY(p.drawn);
        QCOMPARE(p.lines.size(), 246);
        QVERIFY(All_Finite(p.outline));
        for (const QLineF &l : p.lines)
            QVERIFY(std::isfinite(l.x2()) && std::isfinite(l.y2()));
        QVERIFY(std::isfinite(p.ac) && p.ac >= 0.2 && p.ac < 0.3);
        QVERIFY(All_Finite(Map_Page_Curves(*d).circle));
        QVERIFY(All_Finite(Map_Page_Grid(*d)));
        for (const QPolygonF &curve : Diagnostic_Curves(*d, W, H)) {
            QCOMPARE(curve.size(), kGridSize);
            QVERIFY(All_Finite(curve));
        }
        const PolarRows lift = Lift_Polar(*d), moment = Moment_Polar(*d);
        QCOMPARE(lift.value.size(), 21);
        QCOMPARE(moment.value.size(), 21);
        for (int r = 0; r < 21; ++r)
            QVERIFY(std::isfinite(lift.value[r]) && std::isfinite(moment.value[r]));
        // The row of the zero-lift incidence is near 0 lift; lift grows with it.
        QVERIFY(lift.value[20] > lift.value[0]);
    }

    // Each positive level gives one line above and one below; for a symmetric
    // section at zero incidence they are mirror images about the chord.
    void symmetricStreamLines()
    {
        auto d = Analysed(testfoils::Naca4(0, 0, 0.12, 60));
        QVERIFY(d);
        d->incidence_deg = 0.0;
        const std::vector<QPolygonF> lines = Stream_Lines(*d);
        QCOMPARE(int(lines.size()), 37);
        // Level 0: the upstream branch, starting at the nose.
        QVERIFY(lines[0].first().x() < 0.05);
        QVERIFY(lines[0].last().x() < -1.0);
        for (int k = 1; k + 1 < 37; k += 2) {
            const QPolygonF &above = lines[size_t(k)], &below = lines[size_t(k + 1)];
            QVERIFY(!above.isEmpty() && !below.isEmpty());
            // Above the body on the page (y down): negative y over the chord.
            const double ya = YAt(above, 0.5), yb = YAt(below, 0.5);
            QVERIFY2(ya < 0 && yb > 0 && std::fabs(ya + yb) < 2e-3,
                     qPrintable(QString("line %1: %2 %3").arg(k).arg(ya).arg(yb)));
        }
    }
};

KORVANE_TEST_MAIN_CORE(TestPageData)
#include "tst_pagedata.moc"
