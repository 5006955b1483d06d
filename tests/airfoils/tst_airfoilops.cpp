// Airfoil operations: resampling, chord normalisation, ordering, size check,
// blending, thickness text, screen mapping, leading-edge search, zone scaling,
// flap and the billow arc.

#include "korvane_test.h"

#include "airfoil_test_util.h"
#include "airfoils/airfoilops.h"

#include <QRandomGenerator>

#include <cmath>

using namespace airfoiltest;

namespace {

// Checks the geometry operations on airfoil contours, held as QPolygonF, against values worked out
// by hand, against the rule written out plainly, or against properties such as symmetry and size.
// Line_Of and the NACA generators supply the contours, and the slots pass them to the library
// functions and compare the results. The class has no members, so the slots share no state and can
// run in any order. Comparisons of computed coordinates mostly go through Near, which allows the
// tolerance on x and y separately and is false as soon as a coordinate is NaN.
bool Near(const QPointF &a, const QPointF &b, double tol = 1e-12)
{
    return std::fabs(a.x() - b.x()) <= tol && std::fabs(a.y() - b.y()) <= tol;
}

// Spaces n points evenly along the x axis, both ends included: Line_Of(3, 1) gives x = 0, 0.5, 1.
// The division by n - 1 means n must not be 1.
QPolygonF Line_Of(int n, double length)
{
    QPolygonF p;
    for (int i = 0; i < n; ++i)
        p.append(QPointF(length * i / (n - 1), 0.0));
    return p;
}

// The arc-length resampling written straight from its rule, with the plain
// interval search, as an independent reference for the library's faster walk.
QPolygonF Reference_Arc_Resample(const QPolygonF &P)
{
    const int n = P.size();
    // L[i] is the length along the polyline from the first point to point i, so it never decreases
    // and repeats its value at a doubled point. At least two points are needed, because the
    // fallback below reads L[n - 2].
    std::vector<double> L(n, 0.0);
    for (int i = 1; i < n; ++i)
        L[i] = L[i - 1] + std::sqrt(std::pow(P[i].x() - P[i - 1].x(), 2) + std::pow(P[i].y() - P[i - 1].y(), 2));
    // The result has m points if no sample is skipped: the first point, m - 2 interior samples and
    // the last point. For 777 points m is 388, and the interior samples lie at h to 386 h, which
    // leaves a gap of 2 h before the end.
    const int m = std::max(256, n / 2);
    const double h = L[n - 1] / m;
    QPolygonF out{P.first()};
    for (int i = 1; i <= m - 2; ++i) {
        const double s = i * h;
        int k = -1;
        // The test is half open, so a length that falls on a knot belongs to the segment after it,
        // and a segment of length 0 can never match. The search starts at 1; a sample in segment 0
        // stays unfound and is assigned by the fallback.
        for (int j = 1; j <= n - 2 && k < 0; ++j)
            if (L[j] <= s && s < L[j + 1])
                k = j;
        if (k < 0)
            k = s > L[n - 2] ? n - 1 : 0;
        // The index test has to come first, since L[k + 1] does not exist for k = n - 1. The
        // second test avoids dividing by a zero length. A skipped sample is not replaced, so the
        // result gets shorter.
        if (k >= n - 1 || L[k + 1] - L[k] <= 0)
            continue;
        out.append(P[k] + (s - L[k]) * (P[k + 1] - P[k]) / (L[k + 1] - L[k]));
    }
    out.append(P.last());
    return out;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name without the suffix, which then runs once per row, so the two names
// must be changed together.
class TestAirfoilOps : public QObject
{
    Q_OBJECT

private slots:
    void arcLengthSampleCounts_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("samples");
        QTest::newRow("61 points") << 61 << 256;
        QTest::newRow("600 points") << 600 << 300;
        QTest::newRow("1025 points") << 1025 << 512;
        QTest::newRow("1100 points") << 1100 << 550;
        // With two points the segment search has no interval to test, and a positive length counts
        // as beyond the last segment. The interior samples are therefore all skipped and the two
        // end points remain.
        QTest::newRow("two points") << 2 << 2;
    }
    void arcLengthSampleCounts()
    {
        // QFETCH looks a column up by the variable's name and checks its type, so both must agree
        // with the addColumn call in the data slot.
        QFETCH(int, points);
        QFETCH(int, samples);
        const QPolygonF line = Line_Of(points, 1.0);
        const QPolygonF r = Resample_By_Arc_Length(line.first(), line.last(), line);
        QCOMPARE(r.size(), samples);
        QCOMPARE(r.first(), line.first());
        QCOMPARE(r.last(), line.last());
    }

    void arcLengthSpacing()
    {
        // 600 points over a unit length: samples at i / 300, the last gap twice as long.
        const QPolygonF line = Line_Of(600, 1.0);
        const QPolygonF r = Resample_By_Arc_Length(QPointF(-1, -1), QPointF(5, 5), line);
        QCOMPARE(r.size(), 300);
        QCOMPARE(r.first(), QPointF(-1, -1));   // the given end points, not P's
        QCOMPARE(r.last(), QPointF(5, 5));
        for (int i = 1; i <= 298; ++i)
            QVERIFY(Near(r[i], QPointF(i / 300.0, 0), 1e-12));

        // A curved random contour: the same points as the rule written plainly.
        QRandomGenerator rng(3);
        QPolygonF wiggle;
        for (int i = 0; i < 777; ++i)
            wiggle.append(QPointF(std::cos(i * 0.01) + 0.001 * rng.generateDouble(), std::sin(i * 0.013)));
        wiggle[100] = wiggle[99];   // a repeated point: an interval of length 0
        const QPolygonF fast = Resample_By_Arc_Length(wiggle.first(), wiggle.last(), wiggle);
        const QPolygonF ref = Reference_Arc_Resample(wiggle);
        QCOMPARE(fast.size(), ref.size());
        for (int i = 0; i < fast.size(); ++i)
            QVERIFY(Near(fast[i], ref[i], 1e-12));

        QVERIFY(Resample_By_Arc_Length(QPointF(), QPointF(), QPolygonF()).isEmpty());
        // One point, or points that all coincide: the two given points.
        QCOMPARE(Resample_By_Arc_Length(QPointF(1, 2), QPointF(3, 4), QPolygonF{QPointF(0, 0)}).size(), 2);
        // The lengths are all 0, so the step is 0 too. By the reference rule each sample then
        // falls into segment 0, whose length is 0, and is dropped.
        const QPolygonF same(5, QPointF(0.5, 0.5));
        QCOMPARE(Resample_By_Arc_Length(same.first(), same.last(), same).size(), 2);
    }

    void findsArcSegments_data()
    {
        QTest::addColumn<QList<double>>("table");
        QTest::addColumn<double>("s");
        QTest::addColumn<int>("segment");
        const QList<double> L{0, 1, 2, 3};
        QTest::newRow("inside first") << L << 0.5 << 0;
        QTest::newRow("inside middle") << L << 1.5 << 1;
        QTest::newRow("on a knot") << L << 2.0 << 2;
        // A length past the end gives the last index, 3, which has no segment after it. The
        // resampling rule skips a sample with that index.
        QTest::newRow("beyond") << L << 3.5 << 3;
        QTest::newRow("below") << L << -1.0 << 0;
        // The smallest table follows the resampling rule and not intuition: 0.3 lies between the
        // two entries, yet the answer is 1, because anything above L[n - 2] = 0 counts as beyond.
        QTest::newRow("two entries above 0") << QList<double>{0, 1} << 0.3 << 1;
        QTest::newRow("two entries at 0") << QList<double>{0, 1} << 0.0 << 0;
        QTest::newRow("one entry") << QList<double>{0} << 5.0 << 0;
        // Entries 1 and 2 are both 1.0. Segment 1 has no length and cannot hold s, so the search
        // must go on to segment 2, from 1 to 2.
        QTest::newRow("repeated length") << QList<double>{0, 1, 1, 2} << 1.0 << 2;
    }
    void findsArcSegments()
    {
        QFETCH(QList<double>, table);
        QFETCH(double, s);
        QFETCH(int, segment);
        QCOMPARE(Find_Arc_Segment(s, table.constData(), int(table.size())), segment);
    }

    void resamplesBySpline()
    {
        // Five points at x = 0..4: four samples at t = 0, 0.25, 0.5, 0.75.
        QPolygonF p;
        for (int i = 0; i < 5; ++i)
            p.append(QPointF(i, 0));
        // The parameter t = j / 4 stops short of 1, so the closing point (4, 0) is not among the
        // samples. A spline through evenly spaced points on a line is that line, hence x = 4 t =
        // j.
        const QPolygonF r = Resample_Airfoil(4, p);
        QCOMPARE(r.size(), 4);
        for (int j = 0; j < 4; ++j)
            QVERIFY(Near(r[j], QPointF(j, 0), 1e-12));
        // Both argument orders.
        QCOMPARE(Resample_Airfoil(p, 4), r);

        // A circle through 200 points resampled to 1000 stays on the circle.
        QPolygonF circle;
        // The loop includes i = 200, which repeats the first point and closes the circle. Without
        // it the parameter would not span the full turn, and sample j would not sit at the angle 2
        // pi j / 1000.
        for (int i = 0; i <= 200; ++i)
            circle.append(QPointF(std::cos(2 * M_PI * i / 200), std::sin(2 * M_PI * i / 200)));
        const QPolygonF c = Resample_Airfoil(AIRFOIL_POINTS, circle);
        QCOMPARE(c.size(), AIRFOIL_POINTS);
        // The natural end conditions bend the first and last few samples a little.
        for (int j = 0; j < c.size(); ++j) {
            const double tol = (j < 50 || j > 950) ? 1e-3 : 1e-6;
            QVERIFY(Near(c[j], QPointF(std::cos(2 * M_PI * j / 1000), std::sin(2 * M_PI * j / 1000)), tol));
        }
    }

    // One or two points cannot carry a cubic spline: an empty airfoil, no abort.
    void resamplesTooFewPoints()
    {
        QVERIFY(Resample_Airfoil(1000, QPolygonF()).isEmpty());
        QVERIFY(Resample_Airfoil(1000, QPolygonF{QPointF(1, 0)}).isEmpty());
        QVERIFY(Resample_Airfoil(1000, QPolygonF{QPointF(1, 0), QPointF(0, 0)}).isEmpty());
        QVERIFY(Resample_Airfoil(0, Line_Of(10, 1)).isEmpty());
        QVERIFY(Resample_Airfoil(-5, Line_Of(10, 1)).isEmpty());
        // Three points are the smallest contour that is resampled, and they still give the full
        // number of samples.
        QCOMPARE(Resample_Airfoil(1000, Line_Of(3, 1)).size(), 1000);
    }

    void normalisesChord()
    {
        // From (2, 0.1) around to (2, -0.1) with x between 0 and 2.
        const QPolygonF p{QPointF(2, 0.1), QPointF(1, 0.2), QPointF(0, 0), QPointF(1, -0.2), QPointF(2, -0.1)};
        // The smallest x is 0 and the midpoint of the two end points is (2, 0), so the chord is 2.
        // Both coordinates are divided by it: (2, 0.1) becomes (1, 0.05).
        const QPolygonF r = Normalize_Airfoil_Chord(p);
        QCOMPARE(r.size(), 5);
        QVERIFY(Near(r[0], QPointF(1, 0.05)));
        QVERIFY(Near(r[1], QPointF(0.5, 0.1)));
        QVERIFY(Near(r[2], QPointF(0, 0)));
        QVERIFY(Near(r[4], QPointF(1, -0.05)));

        // Shifted and scaled: the end midpoint goes to (1, 0).
        const QPolygonF q{QPointF(12, 3), QPointF(2, 4), QPointF(12, 1)};
        // The smallest x is 2 and the end midpoint is (12, 2), so the chord is 10. The first point
        // becomes ((12 - 2) / 10, (3 - 2) / 10) = (1, 0.1); y is measured from the midpoint's
        // height, not from the nose.
        const QPolygonF s = Normalize_Airfoil_Chord(q);
        QVERIFY(Near(s[0], QPointF(1, 0.1)));
        QVERIFY(Near(s[1], QPointF(0, 0.2)));
        QVERIFY(Near(s[2], QPointF(1, -0.1)));
    }

    // No chord: an empty airfoil instead of infinities.
    void normalisesNoChord()
    {
        QVERIFY(Normalize_Airfoil_Chord(QPolygonF()).isEmpty());
        QVERIFY(Normalize_Airfoil_Chord(QPolygonF{QPointF(0.5, 0.1)}).isEmpty());
        // The points differ in height but share one x, so the distance from the smallest x to the
        // end midpoint is 0 and there is nothing to divide by.
        QVERIFY(Normalize_Airfoil_Chord(QPolygonF{QPointF(0.5, 0.1), QPointF(0.5, -0.1), QPointF(0.5, 0)}).isEmpty());
        const double inf = std::numeric_limits<double>::infinity();
        QVERIFY(Normalize_Airfoil_Chord(QPolygonF{QPointF(0, 0), QPointF(inf, 0), QPointF(1, 0)}).isEmpty());
    }

    void ordersAirfoils()
    {
        // Counter-clockwise from the trailing edge: kept, first point dropped.
        const QPolygonF ccw{QPointF(1, 0), QPointF(0.999995, 0.0001), QPointF(0.5, 0.06), QPointF(0, 0),
                            QPointF(0.5, -0.04), QPointF(1, 0)};
        QVERIFY(Airfoil_Area_Sum(ccw) > 0);
        const QPolygonF a = Order_Airfoil(ccw);
        // The point at x = 0.999995, almost on the trailing edge, is missing from the expected
        // contour, while an exact (1, 0) stands at both ends.
        const QPolygonF expectA{QPointF(1, 0), QPointF(0.5, 0.06), QPointF(0, 0), QPointF(0.5, -0.04), QPointF(1, 0)};
        QCOMPARE(a, expectA);

        QPolygonF cw;
        for (int i = ccw.size() - 1; i >= 0; --i)
            cw.append(ccw[i]);
        cw[0] = QPointF(0.99, 0);   // the first point is never taken, in either order
        QVERIFY(Airfoil_Area_Sum(cw) < 0);
        const QPolygonF b = Order_Airfoil(cw);
        // The same contour as expectA: a clockwise input is turned round, so the result runs
        // counter-clockwise whichever way the input went.
        const QPolygonF expectB{QPointF(1, 0), QPointF(0.5, 0.06), QPointF(0, 0), QPointF(0.5, -0.04), QPointF(1, 0)};
        QCOMPARE(b, expectB);

        // With no usable point left, just the two trailing edge points remain. They come from the
        // function itself, since neither input below contains (1, 0).
        const QPolygonF te{QPointF(1, 0), QPointF(1, 0)};
        QCOMPARE(Order_Airfoil(QPolygonF()), te);
        QCOMPARE(Order_Airfoil(QPolygonF{QPointF(0.3, 0.3)}), te);
    }

    void areaSum()
    {
        // Twice the area of the open polyline, no closing term.
        const QPolygonF square{QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1), QPointF(0, 0)};
        QCOMPARE(Airfoil_Area_Sum(square), 2.0f);
        // The terms x[i] * y[i + 1] - x[i + 1] * y[i] are 1 * 1 - 0 * 0 = 1 and 0 * 0 - (-1) * 1 =
        // 1, which add up to 2 for a triangle of area 1.
        const QPolygonF open{QPointF(1, 0), QPointF(0, 1), QPointF(-1, 0)};
        QCOMPARE(Airfoil_Area_Sum(open), 2.0f);
        QCOMPARE(Airfoil_Area_Sum(QPolygonF{QPointF(1, 1)}), 0.0f);
    }

    void checksSize()
    {
        // The text set beforehand shows that the function replaces the content of the string and
        // does not append to it.
        QString warning = QStringLiteral("old");
        const QPolygonF small = Line_Of(999, 1);
        QCOMPARE(Check_Airfoil_Size(small, &warning), small);
        QCOMPARE(warning, QStringLiteral(" Not standard airfoil 1000 points -size:999"));
        QCOMPARE(QString::fromLatin1(AIRFOIL_SIZE_WARNING_TITLE), QStringLiteral("Warning !!!    "));

        const QPolygonF big = Line_Of(1001, 1);
        // The string still holds the message for 999 points here, so the check that follows proves
        // that a contour which is too long clears it. Such a contour is cut after its first 1000
        // points without a warning.
        const QPolygonF r = Check_Airfoil_Size(big, &warning);
        QVERIFY(warning.isEmpty());
        QCOMPARE(r.size(), 1000);
        QCOMPARE(r, big.mid(0, 1000));

        QVERIFY(Check_Airfoil_Size(QPolygonF(), &warning).isEmpty());
        QCOMPARE(warning, QStringLiteral(" Not standard airfoil 1000 points -size:0"));
    }

    void morphs_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("p");
        QTest::addColumn<double>("weight");   // of B; -1: empty result
        QTest::newRow("at the start") << 0.0 << 10.0 << 0.0 << 0.0;
        QTest::newRow("at the end") << 0.0 << 10.0 << 10.0 << 1.0;
        // The weight of B is (p - a) / (b - a) = (3 - 2) / (6 - 2) = 0.25.
        QTest::newRow("a quarter") << 2.0 << 6.0 << 3.0 << 0.25;
        QTest::newRow("beyond the end") << 0.0 << 10.0 << 11.0 << -1.0;
        QTest::newRow("before the start") << 0.0 << 10.0 << -0.5 << -1.0;
        // Equal bounds would make the weight 0 / 0; the expected result is A unchanged, not an
        // empty airfoil.
        QTest::newRow("equal bounds") << 4.0 << 4.0 << 4.0 << 0.0;
        QTest::newRow("reversed bounds") << 10.0 << 0.0 << 5.0 << -1.0;
        QTest::newRow("not a number") << 0.0 << 10.0 << std::nan("") << -1.0;
    }
    void morphs()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, p);
        QFETCH(double, weight);
        const QPolygonF A{QPointF(1, 0), QPointF(0, 0.1), QPointF(1, 0)};
        const QPolygonF B{QPointF(1, 0), QPointF(0.2, 0.3), QPointF(1, -0.2)};
        const QPolygonF r = Morph_Airfoils_At(a, b, p, A, B);
        // This stands before the branch on the weight so that both argument orders are also
        // compared for the rejected positions, where both must be empty.
        QCOMPARE(Morph_Airfoils_At(A, B, a, b, p), r);   // the other argument order
        if (weight < 0) {
            QVERIFY(r.isEmpty());
            return;
        }
        QCOMPARE(r.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(std::isfinite(r[i].x()) && std::isfinite(r[i].y()));
            QVERIFY(Near(r[i], (1 - weight) * A[i] + weight * B[i], 1e-15));
        }
    }

    void blendsOnlyMatchingAirfoils()
    {
        const QPolygonF A = Line_Of(1000, 1), B = Line_Of(1001, 1);
        QVERIFY(Morph_Airfoils_At(0, 10, 5, A, B).isEmpty());
        QVERIFY(Blend_Airfoils(0.5, A, B).isEmpty());
        QVERIFY(Blend_Airfoils(0.5, QPolygonF(), QPolygonF()).isEmpty());
        QCOMPARE(Blend_Airfoils(0.5, A, A).size(), 1000);
    }

    void scalesThickness()
    {
        const QPolygonF p{QPointF(1, 0), QPointF(0.3, 0.06), QPointF(0, 0), QPointF(0.3, -0.04)};
        // Only y is multiplied: 0.06 * 1.5 = 0.09 and -0.04 * 1.5 = -0.06, while x stays as it is.
        const QPolygonF r = Scale_Airfoil_Thickness(p, 1.5);
        const QPolygonF expected{QPointF(1, 0), QPointF(0.3, 0.09), QPointF(0, 0), QPointF(0.3, -0.06)};
        for (int i = 0; i < 4; ++i)
            QVERIFY(Near(r[i], expected[i], 1e-15));
        QVERIFY(Scale_Airfoil_Thickness(QPolygonF(), 2).isEmpty());
    }

    void thicknessText_data()
    {
        QTest::addColumn<QList<QPointF>>("airfoil");
        QTest::addColumn<QString>("text");
        // The surfaces at x = 0.3: 0.08 above, -0.04 + 0.05 / 0.75 * 0.04 below; the
        // height (0.12) is not the thickness.
        QTest::newRow("standard") << QList<QPointF>{QPointF(1, 0), QPointF(0.3, 0.08), QPointF(0, 0),
                                                    QPointF(0.25, -0.04), QPointF(1, 0)}
                                  << " Thickness = 11.73  at  30.00 %";
        // 0.10 from x = 0.2 to 0.4 (the lower surface stops at 0.6): the first station.
        QTest::newRow("first of equal distances")
            << QList<QPointF>{QPointF(1, 0), QPointF(0.4, 0.05), QPointF(0.2, 0.05), QPointF(0.1, -0.05),
                              QPointF(0.6, -0.05)}
            << " Thickness = 10.00  at  20.00 %";
        QTest::newRow("empty") << QList<QPointF>() << " Thickness = 0.00  at  0.00 %";
    }
    void thicknessText()
    {
        QFETCH(QList<QPointF>, airfoil);
        QFETCH(QString, text);
        QCOMPARE(Airfoil_Thickness_Text(QPolygonF(airfoil)), text);
    }

    void mapsToScreen()
    {
        const QPolygonF r = Airfoil_To_Screen(QPolygonF{QPointF(1, 0.1), QPointF(0, -0.5)}, 100, 10, 50);
        QCOMPARE(r.size(), 2);
        // Screen y grows downwards, so the height is subtracted from the origin: x = 10 + 1 * 100
        // = 110 and y = 50 - 0.1 * 100 = 40. The second point, below the chord, lands further down
        // at 50 + 50 = 100.
        QVERIFY(Near(r[0], QPointF(110, 40), 1e-5));
        QVERIFY(Near(r[1], QPointF(10, 100), 1e-5));
        // The products are single precision.
        const QPolygonF s = Airfoil_To_Screen(QPolygonF{QPointF(0.1, 0)}, 3, 0, 0);
        // float(0.3) is about 1.2e-8 above 0.3, far more than QCOMPARE tolerates for doubles, so a
        // product kept in double precision would fail here.
        QCOMPARE(s[0].x(), double(float(0.3)));
        QVERIFY(Airfoil_To_Screen(QPolygonF(), 1, 2, 3).isEmpty());
    }

    void findsLeadingEdge()
    {
        QPolygonF p = Naca_Symmetric(0.12, 500);   // leading edge at 500
        QCOMPARE(Find_LE_Station(p), 500);
        // This x is lower than the one given to point 501 next, so the search would return 499 if
        // its range reached that far.
        p[499].setX(-0.01);   // outside the search range
        p[501].setX(-0.0005);
        QCOMPARE(Find_LE_Station(p), 501);
        p[620].setX(-0.0005);   // equal minimum later on: the first one counts
        QCOMPARE(Find_LE_Station(p), 501);
        QCOMPARE(Find_LE_Station(QPolygonF()), 0);
        QCOMPARE(Find_LE_Station(QPolygonF{QPointF(0, 0)}), 0);
        // The second point has the smaller x, yet the expected station is 0. From three points on,
        // the index of the minimum is returned, as the next two checks show.
        QCOMPARE(Find_LE_Station(QPolygonF{QPointF(1, 0), QPointF(0, 0)}), 0);
        QCOMPARE(Find_LE_Station(QPolygonF{QPointF(1, 0), QPointF(0, 0), QPointF(1, 0)}), 1);
        QCOMPARE(Find_LE_Station(QPolygonF{QPointF(1, 0), QPointF(0.5, 0), QPointF(0, 0), QPointF(0.5, 0)}), 2);
    }

    void scalesZones()
    {
        const QPolygonF p = Naca_Cambered(0.02, 0.4, 0.12, 500);
        QCOMPARE(scaleAirfoilZones(1, 0, 0, p), p);   // identity

        const QPolygonF mirrored = scaleAirfoilZones(-1, 0, 0, p);
        for (int i = 0; i < p.size(); ++i)
            QCOMPARE(mirrored[i], QPointF(p[i].x(), -p[i].y()));

        // x^(1 + su) before the leading edge, x^(1 + sd) from it on.
        const QPolygonF s = scaleAirfoilZones(2, 0.5, -0.25, p);
        const int le = Find_LE_Station(p);
        for (int i = 0; i < p.size(); ++i) {
            // The exponents are 1 + 0.5 = 1.5 before the leading edge and 1 - 0.25 = 0.75 from it
            // on.
            const double e = i < le ? 1.5 : 0.75;
            const double x = p[i].x();
            // std::pow returns NaN for a negative base with a fractional exponent, so the power is
            // taken of the absolute value and the sign is put back afterwards.
            const double px = x < 0 ? -std::pow(-x, e) : std::pow(x, e);
            QVERIFY(Near(s[i], QPointF(px, 2 * p[i].y()), 1e-14));
        }
    }

    // A point ahead of the leading edge (x < 0) keeps a real, signed value.
    void scalesZonesAheadOfTheNose()
    {
        QPolygonF p = Naca_Symmetric(0.12, 500);
        // Point 500 gets the smallest x and stays the leading edge, so points 500 and 501 both
        // take the exponent 1 + 0.5 of the second zone.
        p[500].setX(-0.001);
        p[501].setX(-0.0004);
        const QPolygonF s = scaleAirfoilZones(1, 0.3, 0.5, p);
        for (const QPointF &q : s)
            QVERIFY(std::isfinite(q.x()) && std::isfinite(q.y()));
        // The expected value is negative, -(0.001^1.5) or about -3.16e-5, so adding the positive
        // power must leave almost nothing.
        QVERIFY(std::fabs(s[500].x() + std::pow(0.001, 1.5)) < 1e-15);
        QVERIFY(std::fabs(s[501].x() + std::pow(0.0004, 1.5)) < 1e-15);
    }

    void flaps()
    {
        const QPolygonF p = Naca_Symmetric(0.12, 500);
        QCOMPARE(flapAirfoil(p, 25, 0), p);
        QCOMPARE(flapAirfoil(p, 0, 50), p);   // hinge at the trailing edge

        const int d = 70;
        const QPolygonF f = flapAirfoil(p, 25, d);
        QCOMPARE(f.size(), p.size());
        // Hinge: the upper surface crosses x = 0.75.
        int k = 0;
        // Finds the first segment, counted from the trailing edge, that crosses x = 0.75, which is
        // 25 % of the chord ahead of the trailing edge. The loop has no end test and relies on the
        // contour running from the trailing edge forward past that x.
        while (!(p[k].x() >= 0.75 && p[k + 1].x() <= 0.75))
            ++k;
        // Point i on the upper surface has its partner at size - i on the lower one, so m is the
        // hinge on the lower surface.
        const int m = p.size() - k;
        // At the trailing edge t = 1, and the shift d / 1000 * t / sqrt(t * t + 1) becomes 0.07 /
        // sqrt(2), about 0.0495. Both ends of the contour move by the same amount, so the trailing
        // edge does not open.
        QVERIFY(std::fabs(f[0].y() - p[0].y() - d / 1000.0 / std::sqrt(2.0)) < 1e-15);
        QVERIFY(std::fabs(f[999].y() - p[999].y() - d / 1000.0 / std::sqrt(2.0)) < 1e-15);
        for (int i = 0; i < p.size(); ++i) {
            QCOMPARE(f[i].x(), p[i].x());
            if (i >= k && i <= m)
                QCOMPARE(f[i].y(), p[i].y());   // from the hinge over the nose: unmoved
            else
                QVERIFY(f[i].y() > p[i].y());
        }
        // Half way from the hinge to the trailing edge: t = 0.5.
        const int half = k / 2;
        // t is the fraction of point indices between the hinge and the trailing edge, not of x.
        // Computing it from k keeps the check exact for an odd k, where the integer half makes t
        // slightly more than 0.5.
        const double t = double(k - half) / k;
        QVERIFY(std::fabs(f[half].y() - p[half].y() - d / 1000.0 * t / std::sqrt(t * t + 1)) < 1e-15);

        // Tiny inputs do not break it.
        QCOMPARE(flapAirfoil(QPolygonF(), 25, 10).size(), 0);
        QCOMPARE(flapAirfoil(QPolygonF{QPointF(1, 0)}, 25, 10).size(), 1);
        QCOMPARE(flapAirfoil(QPolygonF{QPointF(1, 0), QPointF(0.5, 0), QPointF(0, 0)}, 45, 10).size(), 3);
    }

    void billowArc_data()
    {
        QTest::addColumn<double>("h");
        QTest::addColumn<QPointF>("a");
        QTest::addColumn<QPointF>("b");
        QTest::newRow("left bulge") << 5.0 << QPointF(0, 0) << QPointF(100, 0);
        QTest::newRow("right bulge") << -5.0 << QPointF(0, 0) << QPointF(100, 0);
        QTest::newRow("slanted") << 12.0 << QPointF(10, 20) << QPointF(-30, 90);
        QTest::newRow("flat") << 0.0 << QPointF(0, 0) << QPointF(80, 0);
    }
    void billowArc()
    {
        QFETCH(double, h);
        QFETCH(QPointF, a);
        QFETCH(QPointF, b);
        const QPolygonF arc = Billow_Arc(h, a, b);
        QCOMPARE(arc.size(), 9);
        QVERIFY(Near(arc.first(), a));
        QVERIFY(Near(arc.last(), b));
        const QPointF d = b - a;
        const double c = std::hypot(d.x(), d.y());
        // For a = (0, 0) and b = (100, 0) the normal is (0, 1), so h = 5 puts the middle point at
        // (50, 5). Dividing by c needs two distinct end points; the coincident case has its own
        // test.
        const QPointF normal(-d.y() / c, d.x() / c);   // left of a -> b
        // The middle point sits at the height h over the chord's midpoint.
        QVERIFY(Near(arc[4], (a + b) / 2 + h * normal, 1e-12));
        // Every point lies on h's side, mirror points at equal heights, and the
        // polyline is about as long as Huygens' arc length.
        double length = 0;
        for (int i = 0; i < 9; ++i) {
            const QPointF r = arc[i] - a;
            const double height = r.x() * normal.x() + r.y() * normal.y();
            // The mirror point is measured from a as well, not from b. This is valid because b
            // itself has height 0 along the normal.
            const QPointF s = arc[8 - i] - a;
            QVERIFY(std::fabs(height - (s.x() * normal.x() + s.y() * normal.y())) < 1e-9);
            QVERIFY(h >= 0 ? height >= -1e-12 : height <= 1e-12);
            if (i > 0)
                length += std::hypot(arc[i].x() - arc[i - 1].x(), arc[i].y() - arc[i - 1].y());
        }
        // l1 is the chord from one end to the top of the arc. For c = 100 and h = 5 it is 50.249,
        // and the arc length is 100.499 + 0.499 / 3 = 100.665. The 1 % allowance covers the eight
        // straight pieces being a little shorter than the arc.
        const double l1 = std::sqrt(c * c / 4 + h * h);
        const double huygens = 2 * l1 + (2 * l1 - c) / 3;
        QVERIFY2(std::fabs(length - huygens) < 0.01 * huygens, qPrintable(QString::number(length - huygens)));
        // Without a bulge the nine points must divide the chord into equal eighths, 10 units apart
        // for the chord of 80.
        if (h == 0)
            for (int i = 0; i < 9; ++i)
                QVERIFY(Near(arc[i], a + d * (i / 8.0), 1e-12));
    }

    void billowArcOfOnePoint()
    {
        // Two equal end points give no direction and no normal, so the checks of the other test
        // cannot be applied. What must hold is the fixed count of nine points and finite
        // coordinates, even with a height other than 0.
        const QPolygonF arc = Billow_Arc(3, QPointF(1, 1), QPointF(1, 1));
        QCOMPARE(arc.size(), 9);
        for (const QPointF &q : arc)
            QVERIFY(std::isfinite(q.x()) && std::isfinite(q.y()));
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it; without that include its meta-object code would be missing at link time.
KORVANE_TEST_MAIN_CORE(TestAirfoilOps)
#include "tst_airfoilops.moc"
