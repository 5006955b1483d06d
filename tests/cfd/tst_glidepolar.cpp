// The glide polar mathematics: the glide-angle iteration against hand-computed
// values, the helpers' closed forms, and the whole polar of the template from a
// thirteen-case result file whose drag is the induced drag CL² / (pi AR).
#include "korvane_test.h"
#include "polartesthelpers.h"

#include "cfd/glidepolar.h"
#include "recompute/recompute.h"
#include "record/recordhelpers.h"

#include <cmath>

using namespace cfdtest;

// The iteration and the small helpers are checked on numbers worked by hand. The case and polar
// tests load the template into a design of their own, read a thirteen-case file into an ApameModel
// and call Compute_Polar, which fills the design's case tables and returns the rows. The expected
// entries are worked out again here from the same inputs, so a changed formula shows at the case
// where it differs. Each test builds its own record, so none relies on the order of the others.
class TestGlidePolar : public QObject {
    Q_OBJECT
private slots:
    // The iteration repeats gamma = asin(drag / lift * cos gamma - pull / weight), starting from a
    // cosine of 1, so the weight matters only through the pull. Without pull it settles at
    // atan(drag / lift).
    void glideAngleIteration_data()
    {
        QTest::addColumn<double>("drag");
        QTest::addColumn<double>("lift");
        QTest::addColumn<double>("weight");
        QTest::addColumn<double>("pull");
        QTest::addColumn<double>("expected");
        QTest::addColumn<int>("evaluations");
        // gamma_1 = asin(0.1) = 0.1001674, gamma_2 = asin(0.1 cos gamma_1) = 0.0996670, ...
        QTest::newRow("ratio 0.1, converges") << 1.0 << 10.0 << 981.0 << 0.0 << 0.0996687 << 4;
        // The equilibrium is atan 0.9 = 0.7328, but each step overshoots it and keeps roughly 0.81
        // of the error, so the 11th value is still 0.044 too high. The row pins the cap on
        // evaluations, not the equilibrium.
        QTest::newRow("ratio 0.9, stops at the 11th value") << 9.0 << 10.0 << 981.0 << 0.0 << 0.77698 << 11;
        // The pull takes 49.05 / 981 = 0.05 off the sine: asin(0.1 - 0.05) = 0.0500209, then
        // asin(0.1 cos 0.0500209 - 0.05) = 0.0498956, and so on.
        QTest::newRow("ratio 0.1, pull 5 of 100 kg") << 1.0 << 10.0 << 981.0 << 49.05 << 0.0498962 << 3;
        // A lift of 0 must return before the ratio is evaluated, hence the count of 0.
        QTest::newRow("no lift") << 5.0 << 0.0 << 981.0 << 0.0 << 0.0 << 0;
        // A ratio of 2 asks for the arc sine of 2, which is NaN, and the iteration gives up after
        // that one value.
        QTest::newRow("no equilibrium") << 20.0 << 10.0 << 981.0 << 0.0 << std::nan("") << 1;
    }
    void glideAngleIteration()
    {
        QFETCH(double, drag);
        QFETCH(double, lift);
        QFETCH(double, weight);
        QFETCH(double, pull);
        QFETCH(double, expected);
        QFETCH(int, evaluations);
        // No run reports -1, so a counter left untouched fails even the row that expects 0.
        int n = -1;
        const double g = Glide_Angle_Iteration(drag, lift, weight, pull, &n);
        QCOMPARE(n, evaluations);
        // A NaN fails every tolerance comparison, so it needs its own test.
        if (std::isnan(expected))
            QVERIFY(std::isnan(g));
        else
            QVERIFY2(std::fabs(g - expected) < 5e-6, qPrintable(QString::number(g, 'g', 10)));
    }

    void closedForms()
    {
        // sqrt(2 * 30 / 1.225) = 6.99854. Pressures that are zero, negative or not a number give a
        // speed of exactly 0.
        QVERIFY(std::fabs(Airspeed_From_Pressure(30) - 6.99854) < 1e-5);
        QCOMPARE(Airspeed_From_Pressure(0), 0.0);
        QCOMPARE(Airspeed_From_Pressure(-4), 0.0);
        QCOMPARE(Airspeed_From_Pressure(std::nan("")), 0.0);
        DesignPtr d = DesignData::Create();
        d->flatAspectRatio = 6;
        d->oswaldFactor = 1;
        // 1 / (pi * 6 * 1) = 0.0530516.
        QVERIFY(std::fabs(Induced_Drag_Coefficient(d.get(), 1) - 0.0530516) < 1e-7);
        // Interpolation holds the angle to the table's range.
        const double x[4] = {0, 1, 2, 3}, y[4] = {1, 4, 2, 5};
        QCOMPARE(Interpolate_Cases(4, x, y, -1), 1.0);
        QCOMPARE(Interpolate_Cases(4, x, y, 7), 5.0);
        QVERIFY(std::fabs(Interpolate_Cases(4, x, y, 2) - 2) < 1e-12);
    }

    void pilotDisplacement()
    {
        DesignPtr d = DesignData::Create();
        QVERIFY(Load_Template(d.get()));
        // Displacements are stored in metres but entered in percent of this chord, the first
        // rib's.
        const double c1 = To_Metres(d.get(), d->ribChord[d->firstRib]);
        QVERIFY(c1 > 0.5);
        for (double p : {0.0, 12.5, 30.0, 41.37}) {
            Set_Pilot_Displacement(d.get(), p);
            QVERIFY(std::fabs(d->pilotDisplacement - c1 * p / 100) < 1e-12);
            QVERIFY(std::fabs(Pilot_Displacement_Percent(d.get()) - p) < 1e-12);
        }
        d->liftCentre = -7;   // refreshed by the conversion
        // At a trim of 0.25 the mean-chord term drops out, leaving the lift centre as a fraction
        // of the first rib's chord.
        const double m = Trim_To_Pilot_Displacement(d.get(), 0.25);
        QVERIFY(d->liftCentre > 0 && d->liftCentre < 1);
        QVERIFY(std::fabs(m - d->liftCentre) < 1e-12);
        // One mean chord behind 0.25 moves the pilot by one mean chord on the first rib.
        const double c = d->flatArea / d->span;
        QVERIFY(std::fabs((Trim_To_Pilot_Displacement(d.get(), 1.25) - m) * c1 - c) < 1e-12);
    }

    // The template with the thirteen-case file: every table entry by its formula.
    void caseTables()
    {
        DesignPtr d = DesignData::Create();
        QVERIFY(Load_Template(d.get()));
        AppState app;
        ApameModel m;
        QVERIFY(Read_Thirteen_Cases(d.get(), QStringLiteral("tables"), &app, &m));
        QCOMPARE(m.case_num, 13);
        d->pilotWeight = 95;
        d->pullingForce = 0;
        d->pilotArea = 0.45;
        d->pilotDrag = 0.78;
        d->ropesDrag = 1;
        d->oswaldFactor = 1.1;
        const QList<PolarRow> rows = Compute_Polar(d.get(), &m);
        const double S = d->flatArea, AR = d->flatAspectRatio;
        QVERIFY(S > 20 && AR > 4);
        // The part of the drag area that is the same in each case: 0.78 * 0.45 = 0.351 for the
        // pilot plus the rope area at a coefficient of 1.
        const double Pd = 0.78 * 0.45 + d->ropesArea * 1;
        auto close = [](double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(b)); };
        for (int i = 0; i < 13; ++i) {
            const double cl = m.clift[i];
            // The file's drag is the induced drag of a wing of aspect ratio 5.2.
            QVERIFY(std::fabs(m.cdrag[i] - cl * cl / (3.141592653589793 * 5.2)) < 1e-8);
            QCOMPARE(d->caseCoefficients[CASE_ANGLE][i], double(i));
            QVERIFY(close(d->caseCoefficients[LIFT_AREA][i], cl * S));
            QVERIFY(close(d->caseCoefficients[WING_DRAG_AREA][i], 0.95 * std::fabs(m.cdrag[i]) * S));
            // The shortened 3.141592653 is needed: it is off from pi by about 2 parts in 1e10, far
            // more than the 1e-12 that close allows. The degree factor 0.017453292516666667 is the
            // same number over 180.
            QVERIFY(close(d->caseCoefficients[DRAG_AREA][i],
                          Pd + cl * cl / 3.141592653 / (AR * 1.1) * S + 0.95 * std::fabs(m.cdrag[i]) * S));
            QVERIFY(close(d->caseCoefficients[MOMENT_VALUE][i], m.cm[i] / d->projectedArea));
            // The equilibrium of the glide angle.
            const double g = d->caseResults[GLIDE_ANGLE][i] * 0.017453292516666667;
            const double ratio = d->caseCoefficients[DRAG_AREA][i] / d->caseCoefficients[LIFT_AREA][i];
            QVERIFY2(std::fabs(std::sin(g) - std::cos(g) * ratio) < 1e-6, qPrintable(QString::number(i)));
            QVERIFY(close(d->caseResults[PITCH_ANGLE][i], i - d->caseResults[GLIDE_ANGLE][i]));
            // Lift balances the weight's component across the path: pressure times lift area = cos
            // g * 931.95 N.
            QVERIFY(close(d->caseResults[DYNAMIC_PRESSURE][i],
                          std::cos(g) * 9.81 * 95 / d->caseCoefficients[LIFT_AREA][i]));
        }
        // Without pull: angles 1 .. 12 in steps of 0.25, none beyond the last case.
        QCOMPARE(rows.size(), 45);
        QCOMPARE(d->polarPointCount, 45);
        QCOMPARE(rows.first().alpha, 1.0);
        QCOMPARE(rows.last().alpha, 12.0);
        for (const PolarRow &r : rows) {
            QVERIFY(r.gamma > 0);
            QVERIFY(std::fabs(r.vx - r.speed * std::cos(r.gamma * 0.017453292516666667)) < 1e-12);
            QVERIFY(std::fabs(r.vy - r.speed * std::sin(r.gamma * 0.017453292516666667)) < 1e-12);
            // Quarter degrees are exact in binary, so this comparison finds the whole angles.
            // There a row falls on a solved case and must reproduce the table, with no
            // interpolation in between.
            if (r.alpha == std::floor(r.alpha)) {
                const int i = int(r.alpha);
                QVERIFY(std::fabs(r.gamma - d->caseResults[GLIDE_ANGLE][i]) < 1e-9);
                const double g = r.gamma * 0.017453292516666667;
                const double ratio = d->caseCoefficients[DRAG_AREA][i] / d->caseCoefficients[LIFT_AREA][i];
                QVERIFY(std::fabs(std::sin(g) - std::cos(g) * ratio) < 1e-6);
                QVERIFY(std::fabs(r.speed - Airspeed_From_Pressure(d->caseResults[DYNAMIC_PRESSURE][i])) < 1e-9);
            }
            // The text is the glide ratio; a tangent of 0.1 reads " 10.00 ".
            QCOMPARE(r.text, QStringLiteral(" %1 ").arg(1 / std::tan(r.gamma * 0.017453292516666667), 0, 'f', 2));
        }
        QCOMPARE(Glide_Angle(d.get(), -1), Glide_Angle(d.get(), 0));
        // The best glide is the smallest angle; the velocity tables take rows 1 .. n - 1.
        const int best = Best_Glide_Row(rows);
        for (const PolarRow &r : rows)
            QVERIFY(r.gamma >= rows[best].gamma);
        // A marker in entry 0 shows that storing the speeds leaves it alone.
        d->polarTables[0][0] = -99;
        Store_Polar_Speeds(d.get(), rows);
        QCOMPARE(d->polarTables[0][0], -99.0);
        QCOMPARE(d->polarTables[0][44], rows[44].vx);
        QCOMPARE(d->polarTables[1][1], rows[1].vy);
    }

    void pulledPolar()
    {
        // A pull of 40 kg on 100 kg takes 0.4 off the sine. Where the drag ratio is small the
        // angle turns negative and the wing climbs, so vy is negative too and the row's text holds
        // vy instead of a glide ratio.
        DesignPtr d = DesignData::Create();
        QVERIFY(Load_Template(d.get()));
        AppState app;
        ApameModel m;
        QVERIFY(Read_Thirteen_Cases(d.get(), QStringLiteral("pulled"), &app, &m));
        d->pilotWeight = 100;
        d->pullingForce = 40;
        const QList<PolarRow> rows = Compute_Polar(d.get(), &m);
        QVERIFY(!rows.isEmpty());
        for (const PolarRow &r : rows) {
            QVERIFY(r.alpha >= 0.5);
            QVERIFY(r.gamma <= 0);
            QVERIFY(r.vy < 0);
            QVERIFY(100 * Trim_To_Pilot_Displacement(d.get(), r.trim) > -90);
            QCOMPARE(r.text, QStringLiteral(" %1").arg(r.vy, 0, 'f', 2));
        }
        for (int i = 0; i < 13; ++i) {
            const double g = d->caseResults[GLIDE_ANGLE][i] * 0.017453292516666667;
            const double ratio = d->caseCoefficients[DRAG_AREA][i] / d->caseCoefficients[LIFT_AREA][i];
            QVERIFY(std::fabs(std::sin(g) - (std::cos(g) * ratio - 40.0 / 100)) < 1e-6);
        }
    }

    // A record of fewer than 13 cases leaves the tables; a negative drag counts by its size.
    void caseCountAndSign()
    {
        DesignPtr d = DesignData::Create();
        QVERIFY(Load_Template(d.get()));
        AppState app;
        ApameModel m;
        QVERIFY(Read_Thirteen_Cases(d.get(), QStringLiteral("count"), &app, &m));
        for (int i = 0; i < 13; ++i)
            d->caseCoefficients[LIFT_AREA][i] = -5;
        // The -5 set above cannot come from the file's positive lift, so finding it again proves
        // that twelve cases write nothing.
        m.case_num = 12;
        Compute_Case_Aerodynamics(d.get(), &m);
        QCOMPARE(d->caseCoefficients[LIFT_AREA][12], -5.0);
        QCOMPARE(d->caseCoefficients[CASE_ANGLE][3], 0.0);
        m.case_num = 13;
        m.cdrag[4] = -m.cdrag[4];
        Compute_Case_Aerodynamics(d.get(), &m);
        QCOMPARE(d->caseCoefficients[CASE_ANGLE][12], 12.0);
        QVERIFY(d->caseCoefficients[WING_DRAG_AREA][4] > 0);
        QCOMPARE(d->caseCoefficients[WING_DRAG_AREA][4], 0.95 * std::fabs(m.cdrag[4]) * d->flatArea);
        // No lift at all: glide angles of 0 and no accepted row.
        for (int i = 0; i < 13; ++i)
            m.clift[i] = 0;
        d->pullingForce = 0;
        const QList<PolarRow> rows = Compute_Polar(d.get(), &m);
        QVERIFY(rows.isEmpty());
        QCOMPARE(d->polarPointCount, 0);
        QCOMPARE(d->caseResults[GLIDE_ANGLE][5], 0.0);
    }
};

KORVANE_TEST_MAIN(TestGlidePolar)
#include "tst_glidepolar.moc"
