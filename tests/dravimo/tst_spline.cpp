// Spline record and B-spline evaluation against independent references: GSL's
// B-spline basis on the interior knot spans and the closed form of the uniform
// quadratic basis everywhere.
#include "korvane_test.h"

#include "dravimo/splinedata.h"

#include <gsl/gsl_bspline.h>
#include <gsl/gsl_vector.h>

#include <cmath>

using namespace dravimo;

namespace {

// Closed form of the uniform quadratic B-spline N(i, 2) with knot spacing h and
// first knot 0 (knot i = i h).
double Uniform_Quadratic(int i, double h, double t)
{
    // u counts knot spacings from the function's first knot, and the function is non-zero only for
    // u between 0 and 3. With h = 1/12 and t = 0.25, function 2 has u = 1 and function 1 has u =
    // 2; both give 0.5, which adds up to 1.
    const double u = t / h - i;
    if (u < 0.0 || u >= 3.0)
        return 0.0;
    if (u < 1.0)
        return 0.5 * u * u;
    // The middle piece meets its neighbours at 0.5 for u = 1 and u = 2 and peaks at 0.75 for u =
    // 1.5.
    if (u < 2.0)
        return 0.5 * (-2.0 * u * u + 6.0 * u - 3.0);
    return 0.5 * (3.0 - u) * (3.0 - u);
}

QPointF Closed_Form_Point(const SplineData &r, double t)
{
    // count + 3 uniform knots run from 0 to 1, which makes count + 2 spacings: 1/12 for 10 points.
    const double h = 1.0 / (r.count + 2);
    double sx = 0, sy = 0, sw = 0;
    for (int i = 0; i < r.count; ++i) {
        const double w = Uniform_Quadratic(i, h, t);
        sx += w * r.points[i].x();
        sy += w * r.points[i].y();
        sw += w;
    }
    // Near both ends fewer than three functions are active and the weights add up to less than 1.
    // Dividing by their sum keeps the curve on the points: for t below h only the first weight is
    // non-zero, and the result is exactly point 0.
    return QPointF(sx / sw, sy / sw);
}

// Basis values N(0..n-1, 2)(t) from GSL for the record's knots (t on an interior span).
std::vector<double> Gsl_Basis(const SplineData &r, double t)
{
    const int n = r.count;
    // GSL counts breakpoints, and its number of functions is breakpoints + order - 2. So n - 1
    // breakpoints at order 3 give n functions and n + 3 knots; n must be at least 3.
    gsl_bspline_workspace *w = gsl_bspline_alloc(3, size_t(n - 1));
    // The knots are set directly because GSL's own knot functions repeat the end knots, which
    // would be a different basis from the record's.
    for (int i = 0; i < r.knot_count; ++i)
        gsl_vector_set(w->knots, size_t(i), r.knots[i]);
    gsl_vector *b = gsl_vector_alloc(size_t(n));
    const int status = gsl_bspline_eval(t, b, w);
    std::vector<double> out;
    // When the evaluation fails the result stays empty, and the caller sees that from its size.
    if (status == GSL_SUCCESS)
        for (int i = 0; i < n; ++i)
            out.push_back(gsl_vector_get(b, size_t(i)));
    gsl_vector_free(b);
    gsl_bspline_free(w);
    return out;
}

// Needs n of at least 2 because of the division by n - 1. The sine and cosine terms make the
// points irregular, so a mixed-up index changes the curve.
SplineData Wavy_Spline(int n)
{
    SplineData r;
    r.count = n;
    for (int i = 0; i < n; ++i)
        r.points[i] = QPointF(double(i) / (n - 1) + 0.01 * std::sin(i), 0.08 * std::cos(0.7 * i));
    Refresh_Knots(r);
    return r;
}

} // namespace

class TestSpline : public QObject
{
    Q_OBJECT
private slots:
    void knots_are_uniform_data()
    {
        QTest::addColumn<int>("n");
        // Even without points there are three knots: 0, 0.5 and 1.
        QTest::newRow("empty") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("template") << 10;
        QTest::newRow("full") << 30;
    }
    void knots_are_uniform()
    {
        QFETCH(int, n);
        SplineData r;
        r.count = n;
        // A marker no knot can have. It shows afterwards whether Refresh_Knots wrote beyond the n
        // + 3 knots in use.
        r.knots.fill(-7.0);
        Refresh_Knots(r);
        QCOMPARE(r.degree, 2);
        QCOMPARE(r.order, 3);
        QCOMPARE(r.knot_count, n + 3);
        for (int i = 0; i < n + 3; ++i) {
            QCOMPARE(r.knots[i], double(i) / (n + 2));
            QCOMPARE(r.weights[i], 1);
        }
        QCOMPARE(r.knots[n + 3], -7.0);   // nothing written past the knots in use
    }

    void point_matches_closed_form_data()
    {
        QTest::addColumn<int>("n");
        for (int n : {3, 4, 10, 17, 30})
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    void point_matches_closed_form()
    {
        QFETCH(int, n);
        const SplineData r = Wavy_Spline(n);
        const QPolygonF curve = Sample_Spline(r);
        QCOMPARE(curve.size(), 999);
        // Sample 0 lies at t = 0.001 and the last at about 0.999, so the ends 0 and 1 themselves
        // are not sampled.
        double t = 0.001;
        for (int j = 0; j < curve.size(); ++j, t += 0.001) {
            const QPointF ref = Closed_Form_Point(r, t);
            QVERIFY2(std::abs(curve[j].x() - ref.x()) < 1e-12 && std::abs(curve[j].y() - ref.y()) < 1e-12,
                     qPrintable(QString("sample %1").arg(j)));
        }
    }

    // Every basis function against GSL on the interior spans, uniform knots and a hull corner.
    void basis_matches_gsl_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("hull");   // control point with a hull corner, -1 for none
        QTest::newRow("uniform 5") << 5 << -1;
        QTest::newRow("uniform 10") << 10 << -1;
        QTest::newRow("uniform 30") << 30 << -1;
        QTest::newRow("hull at 4 of 10") << 10 << 4;
        QTest::newRow("hull at 2 of 6") << 6 << 2;
    }
    void basis_matches_gsl()
    {
        QFETCH(int, n);
        QFETCH(int, hull);
        SplineData r = Wavy_Spline(n);
        // Point h owns the corner through knots h + 1 and h + 2; for point 4, knots[6] moves to
        // just behind knots[5].
        if (hull >= 0)
            r.knots[hull + 2] = r.knots[hull + 1] + 0.0001;
        // Between knots[2] and knots[n] three functions overlap everywhere and add up to 1.
        // Outside, the end knots are not repeated and the sum drops. For n = 10 the range is 2/12
        // to 10/12.
        const double lo = r.knots[2], hi = r.knots[n];
        int compared = 0;
        for (int j = 0; j <= 400; ++j) {
            // The factor keeps the last t just below hi, 0.8333327 against 0.8333333 for n = 10,
            // so it still belongs to the last interior span.
            const double t = lo + (hi - lo) * j / 400.0 * 0.999999;
            const std::vector<double> ref = Gsl_Basis(r, t);
            // Catches a failed GSL evaluation before ref is indexed.
            QCOMPARE(int(ref.size()), n);
            double sum = 0;
            for (int i = 0; i < n; ++i) {
                const double b = BSpline_Basis(i, 2, r.knots.data(), t);
                QVERIFY2(std::abs(b - ref[i]) < 1e-12, qPrintable(QString("N(%1) at t=%2: %3 vs %4").arg(i).arg(t).arg(b).arg(ref[i])));
                sum += b;
            }
            QVERIFY(std::abs(sum - 1.0) < 1e-12);
            ++compared;
        }
        QCOMPARE(compared, 401);
    }

    void sample_end_cases()
    {
        SplineData r;
        // A record without points gives no samples at all, not 999 points at the origin.
        QVERIFY(Sample_Spline(r).isEmpty());

        r.count = 1;
        r.points[0] = QPointF(12.5, -3.0);
        Refresh_Knots(r);
        for (const QPointF &p : Sample_Spline(r))
            QCOMPARE(p, QPointF(12.5, -3.0));

        // Two points: the samples run along the segment from P0 to P1.
        r.count = 2;
        r.points[0] = QPointF(0, 0);
        r.points[1] = QPointF(100, 50);
        Refresh_Knots(r);
        const QPolygonF c = Sample_Spline(r);
        // Two points give the knots 0, 0.25, 0.5, 0.75 and 1. Below 0.25 only the first function
        // counts and from 0.75 only the second, so the first and last samples are the points
        // themselves.
        QCOMPARE(c.first(), QPointF(0, 0));
        QCOMPARE(c.last(), QPointF(100, 50));
        for (const QPointF &p : c)
            QVERIFY(std::abs(p.y() - 0.5 * p.x()) < 1e-9);

        // The template: the curve runs from the first control point to the last.
        r.count = 10;
        for (int i = 0; i < 10; ++i)
            r.points[i] = 500.0 * Symmetric_Template()[i] + QPointF(60, 300);
        Refresh_Knots(r);
        QCOMPARE(r.knot_count, 13);
        QCOMPARE(r.knots[1], 1.0 / 12.0);
        const QPolygonF t = Sample_Spline(r);
        // The first sample, t = 0.001, is far below 1/12, so only the first point has any weight
        // there; the last sample works the same way with point 9.
        QVERIFY(std::abs(t.first().x() - r.points[0].x()) < 1e-9 && std::abs(t.first().y() - r.points[0].y()) < 1e-9);
        QVERIFY(std::abs(t.last().x() - r.points[9].x()) < 1e-9 && std::abs(t.last().y() - r.points[9].y()) < 1e-9);
        // Mirror image: the template is symmetric about the chord line.
        for (int j = 0; j < t.size(); ++j)
            QVERIFY(std::abs((t[j].y() - 300) + (t[t.size() - 1 - j].y() - 300)) < 1e-6);
    }

    // A hull corner pulls the curve onto its control point.
    void hull_passes_near_point()
    {
        SplineData r = Wavy_Spline(10);
        const int s = 4;
        r.knots[s + 2] = r.knots[s + 1] + 0.0001;
        // Evaluated at the moved knot, function 4 weighs about 0.9994 and function 5 only 0.0001 /
        // (2/12) = 0.0006. The curve misses the point by that small share of the distance to the
        // next one.
        const QPointF corner = BSpline_Point(r.count, 2, r.points.data(), r.knots.data(), r.knots[s + 2]);
        QVERIFY2(QLineF(corner, r.points[s]).length() < 1e-3, qPrintable(QString::number(QLineF(corner, r.points[s]).length())));
        // Refreshing brings back uniform knots and so removes the corner.
        Refresh_Knots(r);
        QCOMPARE(r.knots[s + 2], double(s + 2) / 12.0);
    }

    // Equal neighbouring knots (a file can bring them) give finite points, not NaN.
    void equal_knots_stay_finite()
    {
        SplineData r = Wavy_Spline(8);
        // Knots 3, 4 and 5 now coincide, so the recursive basis formula meets spans of zero width,
        // where it would divide 0 by 0.
        r.knots[4] = r.knots[3];
        r.knots[5] = r.knots[3];
        for (const QPointF &p : Sample_Spline(r))
            QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
        // Evaluates right on the triple knot, a value the regular samples need not hit.
        for (int i = 0; i < 8; ++i)
            QVERIFY(std::isfinite(BSpline_Basis(i, 2, r.knots.data(), r.knots[3])));
    }

    void check_spline_block_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("knotCount");
        QTest::addColumn<int>("degree");
        QTest::addColumn<bool>("usable");
        // An untouched record has knot count and degree 0, against the usual count + 3 and 2, and
        // must still pass.
        QTest::newRow("fresh record") << 0 << 0 << 0 << true;
        QTest::newRow("emptied after refresh") << 0 << 3 << 2 << true;
        QTest::newRow("template") << 10 << 13 << 2 << true;
        QTest::newRow("full") << 30 << 33 << 2 << true;
        // 34 fits 31 points, so the limit of 30 is the only rule broken here.
        QTest::newRow("31 points") << 31 << 34 << 2 << false;
        QTest::newRow("negative count") << -1 << 2 << 2 << false;
        QTest::newRow("knot count off") << 10 << 14 << 2 << false;
        QTest::newRow("degree 3") << 10 << 13 << 3 << false;
        QTest::newRow("huge knot count") << 0 << 100000 << 2 << false;
    }
    void check_spline_block()
    {
        QFETCH(int, count);
        QFETCH(int, knotCount);
        QFETCH(int, degree);
        QFETCH(bool, usable);
        SplineData r;
        // Rising knots from 0 to 1 fill all slots, so the knot values give no reason for refusal
        // and only the counts and degree of the row decide.
        for (int i = 0; i < kMaxKnots; ++i)
            r.knots[i] = i / 299.0;
        r.count = count;
        r.knot_count = knotCount;
        r.degree = degree;
        // The check returns its complaint as text; an empty text means the block can be used.
        QCOMPARE(Check_Spline_Block(r).isEmpty(), usable);
    }
    void check_spline_block_numbers()
    {
        SplineData r = Wavy_Spline(5);
        QVERIFY(Check_Spline_Block(r).isEmpty());
        // Each copy starts from the record that just passed and gets one defect, so each refusal
        // has a single cause.
        SplineData a = r;
        // Makes the knots fall: knots[2] is 2/7 = 0.2857 and knots[3] becomes 0.2757.
        a.knots[3] = a.knots[2] - 0.01;
        QVERIFY(!Check_Spline_Block(a).isEmpty());
        SplineData b = r;
        // Point 4 is the last of the five in use, so the check has to reach the end of the used
        // range.
        b.points[4].setX(std::nan(""));
        QVERIFY(!Check_Spline_Block(b).isEmpty());
        SplineData c = r;
        c.o2 = HUGE_VAL;
        QVERIFY(!Check_Spline_Block(c).isEmpty());
        SplineData d = r;
        // Equal knots never fall, yet all of them at 0.5 leave no span on which a curve could run.
        d.knots.fill(0.5);
        QVERIFY(!Check_Spline_Block(d).isEmpty());
    }
};

KORVANE_TEST_MAIN_CORE(TestSpline)
#include "tst_spline.moc"
