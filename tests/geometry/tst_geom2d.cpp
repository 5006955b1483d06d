// The 2D toolbox of the flat patterns: outline points, nearest searches,
// offsets, intersections, triangulation, polylines, polygons, rib plane and
// reinforcement zones.
#include "korvane_test.h"

#include "geometry/core/constants.h"
#include "geometry/geom2d.h"
#include "geometry/outlinepoint.h"
#include "record/designdata.h"

#include <cmath>
#include <random>

namespace {

// The tolerance applies to each coordinate separately, so a point that is off by tol in both x and
// y still passes although its distance is about 1.41 tol. A NaN coordinate makes the comparison
// false and so fails the check.
bool Near(const QPointF &a, const QPointF &b, double tol)
{
    return std::fabs(a.x() - b.x()) <= tol && std::fabs(a.y() - b.y()) <= tol;
}

QPolygonF Poly(std::initializer_list<QPointF> points)
{
    QPolygonF p;
    for (const QPointF &q : points)
        p << q;
    return p;
}

// A circle of radius r about the origin, counter-clockwise unless cw.
QPolygonF Circle(double r, int n, bool cw)
{
    QPolygonF p;
    // The loop runs to i = n inclusive, giving n + 1 points whose last repeats the first up to
    // rounding. Walking consecutive pairs therefore covers all n sides without a wrap-around.
    for (int i = 0; i <= n; ++i) {
        const double a = 2 * M_PI * i / n * (cw ? -1 : 1);
        p << QPointF(r * std::cos(a), r * std::sin(a));
    }
    return p;
}

} // namespace

// Qt Test runs the private slots as tests in the order declared here. A slot whose name ends in
// _data is not a test itself: it fills the table for the slot of the same name, which then runs
// once per row and reads its columns with QFETCH. The column names and types must match on both
// sides.
class TestGeom2D : public QObject
{
    Q_OBJECT
private slots:
    void outlinePointConstructors();
    void quarterAndFifthPoints_data();
    void quarterAndFifthPoints();
    void nearestSearches();
    void fractions();
    void vertexAtMeanX();
    void offsetsOnLeftNormal();
    void offsetCircleLandsOnConcentricCircle_data();
    void offsetCircleLandsOnConcentricCircle();
    void lineIntersections();
    void segmentAngle();
    void triangulate_data();
    void triangulate();
    void triangulateReproducesDistances();
    void triangulatedCollinearStripStaysStraight();
    void pointAtParameter();
    void arcLengthStations();
    void resampleEquallySpaced();
    void resampleZeroLengthSegments();
    void untangle();
    void smoothAgainstLeastSquaresLine();
    void subPolylines();
    void polygonArea_data();
    void polygonArea();
    void containsAnyRule();
    void insideTestMatchesContainsPoint_data();
    void insideTestMatchesContainsPoint();
    void ribPlane();
    void ribPlaneAtRightAngle();
    void reinforcementZones_data();
    void reinforcementZones();
};

void TestGeom2D::outlinePointConstructors()
{
    auto d = DesignData::Create();
    // Row station and leading station differ on rib 3, so the call with 420 can only be marked
    // through the row, and 421 matches neither value.
    d->rowStations[2][3] = 420;
    d->leStation[3] = 500;
    const OutlinePoint a = Init_Outline_Point(d.get(), QPointF(1, 2), 3, 420, 5.5, 'L');
    QCOMPARE(a.label, QStringLiteral("L -1 -1"));
    QCOMPARE(a.rib, 3);
    QCOMPARE(a.surfaceCode, 3 * 256);
    QCOMPARE(a.surfaceStation, 420);
    QVERIFY(a.marked);
    QCOMPARE(a.allowance, 5.5);
    QCOMPARE(a.teFlag, quint8(0));
    QVERIFY(!Init_Outline_Point(d.get(), QPointF(), 3, 421, 0, 'R').marked);

    // The surface code packs the rib and the step as rib * 256 + step, here 4 * 256 + 64 = 1088.
    // The label holds 255, one less than the count of 256 passed in.
    const OutlinePoint s = Init_Seam_Point(4, 300, QPointF(7, 8), 64, 256, 1.0, 1);
    QCOMPARE(s.label, QStringLiteral("S 0 255"));
    QCOMPARE(s.surfaceCode, 4 * 256 + 64);
    QCOMPARE(s.station, 300);
    QCOMPARE(s.surfaceStation, 300);
    QCOMPARE(s.teFlag, quint8(1));
    QCOMPARE(s.rib, 4);
    // Counting and checking the index work together: the inner check allows only 64, 128 and 192,
    // and the count of 3 proves that none of them is missing. Both ends, 0 and 256, are tried and
    // must stay unmarked.
    int marked = 0;
    for (int i = 0; i <= 256; ++i)
        if (Init_Seam_Point(0, 0, QPointF(), i, 256, 0, 0).marked) {
            ++marked;
            QVERIFY(i == 64 || i == 128 || i == 192);
        }
    QCOMPARE(marked, 3);

    // Here the surface code is the 600 passed in, not one built from the rib and step as above.
    // The second call differs only in its flag, which is enough to unmark the same step 40 of 0 to
    // 100.
    const OutlinePoint g = Init_Design_Seam_Point(2, false, QPointF(), 0, 100, 40, 600, 350, 2.0);
    QCOMPARE(g.label, QStringLiteral("S 0 100"));
    QCOMPARE(g.surfaceCode, 600);
    QVERIFY(g.marked);
    QVERIFY(!Init_Design_Seam_Point(2, true, QPointF(), 0, 100, 40, 600, 350, 2.0).marked);
}

void TestGeom2D::quarterAndFifthPoints_data()
{
    QTest::addColumn<int>("kind");   // 0 quarter, 1 fifth dir 1, 2 fifth other dir
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("c");
    QTest::addColumn<bool>("expected");
    // A quarter of 0 to 256 is 64, and only its multiples strictly between the ends count.
    QTest::newRow("quarter 64") << 0 << 0 << 256 << 64 << true;
    QTest::newRow("quarter 0 excluded") << 0 << 0 << 256 << 0 << false;
    QTest::newRow("quarter 256 excluded") << 0 << 0 << 256 << 256 << false;
    QTest::newRow("quarter not multiple") << 0 << 0 << 256 << 65 << false;
    // The integer quarter of a range of 3 is 0, which cannot serve as a divisor, so a range this
    // short must have no quarter points. The empty range in the next row has the same problem.
    QTest::newRow("quarter of a short range") << 0 << 0 << 3 << 1 << false;
    QTest::newRow("quarter of an empty range") << 0 << 5 << 5 << 5 << false;
    // A fifth of 0 to 100 is 20. In direction 1 the first of these steps, 20, does not count,
    // while 40 and 80 do, and the end at 100 is excluded.
    QTest::newRow("fifth two fifths in") << 1 << 0 << 100 << 40 << true;
    QTest::newRow("fifth one fifth in") << 1 << 0 << 100 << 20 << false;
    QTest::newRow("fifth last fifth") << 1 << 0 << 100 << 80 << true;
    QTest::newRow("fifth end") << 1 << 0 << 100 << 100 << false;
    QTest::newRow("fifth short range") << 1 << 0 << 4 << 3 << true;
    // With the other direction the skipped fifth moves to the far end: 80 was accepted above and
    // is now refused, while 60 counts.
    QTest::newRow("fifth reversed direction") << 2 << 0 << 100 << 60 << true;
    QTest::newRow("fifth reversed direction near end") << 2 << 0 << 100 << 80 << false;
}

void TestGeom2D::quarterAndFifthPoints()
{
    QFETCH(int, kind);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, c);
    QFETCH(bool, expected);
    const bool r = kind == 0 ? Is_Quarter_Point(a, b, c) : Is_Fifth_Point(a, b, c, kind == 1 ? 1 : 0);
    QCOMPARE(r, expected);
}

void TestGeom2D::nearestSearches()
{
    // The outline is closed, so vertices 0 and 3 coincide. From (1, 0) the vertices 0, 1 and 3 are
    // all at distance 1, which makes the expected index 3 a real test of the tie rule.
    const QPolygonF p = Poly({{0, 0}, {2, 0}, {1, 5}, {0, 0}});
    // Ties go to the later vertex.
    QCOMPARE(Nearest_Vertex(p, QPointF(1, 0)), 3);
    QCOMPARE(Nearest_Vertex_Or_None(p, QPointF(1, 0)), 3);
    QCOMPARE(Nearest_Vertex(p, QPointF(1, 4)), 2);
    QCOMPARE(Nearest_Vertex_Point(p, QPointF(1.9, 0.1)), QPointF(2, 0));
    // Nothing within the start distance.
    const QPolygonF far = Poly({{2e8, 0}, {3e9, 0}});
    // Index 0 doubles as the answer for "nothing found", so a caller of this search cannot tell a
    // miss from a hit on the first vertex. Nearest_Vertex_Or_None exists beside it with -1 for
    // that case.
    QCOMPARE(Nearest_Vertex(far, QPointF(0, 0)), 0);
    // On a miss the point search hands back the query point itself, not a vertex.
    QCOMPARE(Nearest_Vertex_Point(far, QPointF(5, 5)), QPointF(5, 5));
    QCOMPARE(Nearest_Vertex_Or_None(far, QPointF(0, 0)), 0);   // 2e8 is within 1e9
    QCOMPARE(Nearest_Vertex_Or_None(Poly({{3e9, 0}}), QPointF(0, 0)), -1);
    QCOMPARE(Nearest_Vertex(QPolygonF(), QPointF()), 0);
    QCOMPARE(Nearest_Vertex_Or_None(QPolygonF(), QPointF()), -1);
    // Points 0 and 2 are equal, so the later one wins here as well.
    QCOMPARE(Nearest_Vertex_Of_Points({QPointF(1, 1), QPointF(3, 3), QPointF(1, 1)}, QPointF(0, 0)), 2);
    // The distances are 5, 1 and 2, so index 1 is nearest. An empty list gives 0, which is not a
    // valid index into it, and a caller has to check for emptiness first.
    QCOMPARE(Nearest_3D_Point({QVector3D(0, 0, 5), QVector3D(0, 1, 0), QVector3D(0, 0, 2)}, QVector3D(0, 0, 0)), 1);
    QCOMPARE(Nearest_3D_Point({}, QVector3D(0, 0, 0)), 0);
}

void TestGeom2D::fractions()
{
    QCOMPARE(Distance_Fraction_Along(QPointF(0, 0), QPointF(4, 0), QPointF(1, 0)), 0.25);
    // The point lies at 9 / 4 of the segment, and the fraction is capped at 1. In the next line
    // start and end coincide, so there is no length to divide by and the result is 0.
    QCOMPARE(Distance_Fraction_Along(QPointF(0, 0), QPointF(4, 0), QPointF(9, 0)), 1.0);
    QCOMPARE(Distance_Fraction_Along(QPointF(1, 1), QPointF(1, 1), QPointF(9, 0)), 0.0);
    // The first argument is the divisor: Safe_Ratio(4, 2) is 2 / 4 = 0.5, and a divisor of 0 gives
    // 0 instead of infinity.
    QCOMPARE(Safe_Ratio(0, 5), 0.0);
    QCOMPARE(Safe_Ratio(4, 2), 0.5);
}

void TestGeom2D::vertexAtMeanX()
{
    // x falls as the index rises, vertex i lying at 100 - i. Vertices 40 and 64 have x = 60 and
    // 36, whose mean 48 is the x of vertex 52.
    QPolygonF p;
    for (int i = 0; i < 100; ++i)
        p << QPointF(100 - i, 0);
    // A mean met by the first bisection step is found exactly ...
    QCOMPARE(Find_Vertex_At_Mean_X(p, 99, 40, 64), 52);
    // ... otherwise the search stops within two vertices, on the side of larger x.
    const int k = Find_Vertex_At_Mean_X(p, 99, 20, 40);
    // Vertices 20 and 40 have x = 80 and 60, mean 70, which is vertex 30 exactly. Because x falls
    // with the index, the side of larger x means a smaller index, hence 28 to 30.
    QVERIFY(k >= 28 && k <= 30);
    QVERIFY(p[k].x() >= 70);
    // An index outside the 100 vertices gives 0. The 100 in the next line is just one past the
    // last vertex.
    QCOMPARE(Find_Vertex_At_Mean_X(p, 99, -1, 40), 0);
    QCOMPARE(Find_Vertex_At_Mean_X(p, 99, 20, 100), 0);
    // An upper bound beyond the polygon stays inside it.
    const int far = Find_Vertex_At_Mean_X(p, 5000, 60, 90);
    // Vertices 60 and 90 have x = 40 and 10, mean 25, which is vertex 75.
    QVERIFY(far >= 73 && far <= 75);
}

void TestGeom2D::offsetsOnLeftNormal()
{
    // The offset direction is the travel direction turned a quarter left, (-dy, dx). Going along
    // +x it is +y, so start and end both move up by the distance.
    QCOMPARE(Offset_Start_Point(1, QPointF(0, 0), QPointF(1, 0)), QPointF(0, 1));
    QVERIFY(Near(Offset_End_Point(1, QPointF(0, 0), QPointF(1, 0)), QPointF(1, 1), 1e-12));
    // Running the other way puts the offset on the other side.
    QVERIFY(Near(Offset_Start_Point(2, QPointF(1, 0), QPointF(0, 0)), QPointF(1, -2), 1e-12));
    // From (3, 4) to the origin the unit direction is (-0.6, -0.8), so the left normal is (0.8,
    // -0.6). Twice that, added to the end at the origin, gives (1.6, -1.2).
    QVERIFY(Near(Offset_End_Point(2, QPointF(3, 4), QPointF(0, 0)), QPointF(1.6, -1.2), 1e-12));
    // A segment of no length offsets along +y.
    QCOMPARE(Offset_Start_Point(1, QPointF(2, 2), QPointF(2, 2)), QPointF(2, 3));
}

void TestGeom2D::offsetCircleLandsOnConcentricCircle_data()
{
    QTest::addColumn<bool>("clockwise");
    QTest::addColumn<double>("expected");
    // r = 100, d = 5: counter-clockwise the left normal points inward.
    QTest::newRow("counter-clockwise") << false << 95.0;
    QTest::newRow("clockwise") << true << 105.0;
}

void TestGeom2D::offsetCircleLandsOnConcentricCircle()
{
    QFETCH(bool, clockwise);
    QFETCH(double, expected);
    const QPolygonF c = Circle(100, 3600, clockwise);
    // The offset points lie at r +- d from the centre up to the chord sag
    // (r (1 - cos(pi / n)) < 4e-5).
    for (int i = 0; i + 1 < c.size(); ++i) {
        // Both ends of every side are checked because each side uses its own normal, so two
        // neighbouring sides offset their shared vertex to slightly different points.
        const QPointF a = Offset_Start_Point(5, c[i], c[i + 1]);
        const QPointF b = Offset_End_Point(5, c[i], c[i + 1]);
        QVERIFY2(std::fabs(std::hypot(a.x(), a.y()) - expected) < 1e-3, qPrintable(QString::number(i)));
        QVERIFY2(std::fabs(std::hypot(b.x(), b.y()) - expected) < 1e-3, qPrintable(QString::number(i)));
    }
}

void TestGeom2D::lineIntersections()
{
    // Parallel lines give the first line's start.
    QCOMPARE(Line_Intersection(QLineF(1, 1, 2, 1), QLineF(0, 3, 5, 3)), QPointF(1, 1));
    // Segments meeting only when extended.
    QVERIFY(Near(Line_Intersection(QLineF(0, 0, 1, 1), QLineF(5, 0, 5, 1)), QPointF(5, 5), 1e-12));

    // The start value is one that no intersection below produces, so it shows whether a call has
    // written the output.
    QPointF out(-7, -7);
    // The return value is false when the segments really cross, yet the crossing point is still
    // written.
    QVERIFY(!Lines_Meet_Outside(QLineF(0, 0, 2, 2), QLineF(0, 2, 2, 0), &out));
    QVERIFY(Near(out, QPointF(1, 1), 1e-12));
    QVERIFY(Lines_Meet_Outside(QLineF(0, 0, 1, 1), QLineF(5, 0, 5, 1), &out));
    QVERIFY(Near(out, QPointF(5, 5), 1e-12));
    // The previous call left (5, 5) here, so the value is reset before the parallel case. Parallel
    // lines also return false but leave the output untouched, so the return value alone does not
    // tell them from a true crossing.
    out = QPointF(-7, -7);
    QVERIFY(!Lines_Meet_Outside(QLineF(0, 0, 1, 0), QLineF(0, 1, 1, 1), &out));
    QCOMPARE(out, QPointF(-7, -7));
}

void TestGeom2D::segmentAngle()
{
    QCOMPARE(Segment_Angle_Degrees(QPointF(0, 0), QPointF(1, 1)), -45);
    // The result is the negated floor of the angle, not a rounded value. The angle here is -26.57,
    // whose floor is -27, giving 27, whereas the mirrored slope in the last check gives -26.
    // Opposite slopes therefore need not give opposite numbers.
    QCOMPARE(Segment_Angle_Degrees(QPointF(0, 0), QPointF(1, -0.5)), 27);
    QCOMPARE(Segment_Angle_Degrees(QPointF(0, 0), QPointF(-1, 0.001)), -179);
    QCOMPARE(Segment_Angle_Degrees(QPointF(0, 0), QPointF(1, 0.5)), -26);   // -floor(26.57)
}

void TestGeom2D::triangulate_data()
{
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<double>("ab");
    QTest::addColumn<double>("bc");
    QTest::addColumn<double>("ac");
    QTest::addColumn<QPointF>("expected");
    QTest::newRow("equilateral") << QPointF(0, 0) << QPointF(1, 0) << 1.0 << 1.0 << 1.0
                                 << QPointF(0.5, 0.8660254037844386);
    // The angle at A comes from the law of cosines: (16 + 9 - 25) / (2 * 4 * 3) = 0, a right
    // angle, so C stands 3 straight above A.
    QTest::newRow("right angle 3-4-5") << QPointF(0, 0) << QPointF(4, 0) << 4.0 << 5.0 << 3.0 << QPointF(0, 3);
    QTest::newRow("BC zero gives B") << QPointF(0, 0) << QPointF(1, 0) << 1.0 << 0.0 << 1.0 << QPointF(1, 0);
    // The given length AB of 1 does not match the distance between the two points here. With AC
    // zero this makes no difference, as C can only be A.
    QTest::newRow("AC zero gives A") << QPointF(2, 3) << QPointF(1, 0) << 1.0 << 1.0 << 0.0 << QPointF(2, 3);
    // Collinear points stay on the line instead of turning a right angle.
    QTest::newRow("collinear between") << QPointF(0, 0) << QPointF(2, 0) << 2.0 << 1.0 << 1.0 << QPointF(1, 0);
    // The cosine at A is (1 + 9 - 4) / (2 * 1 * 3) = 1, so C lies 3 along the line. In the next
    // row it is (4 + 1 - 9) / (2 * 2 * 1) = -1, which puts C 1 behind A.
    QTest::newRow("collinear beyond B") << QPointF(0, 0) << QPointF(1, 0) << 1.0 << 2.0 << 3.0 << QPointF(3, 0);
    QTest::newRow("collinear behind A") << QPointF(0, 0) << QPointF(2, 0) << 2.0 << 3.0 << 1.0 << QPointF(-1, 0);
    // A triangle that cannot close by a rounding error flattens onto the line.
    QTest::newRow("slightly impossible") << QPointF(0, 0) << QPointF(2, 0) << 2.0 << 1.0 << 0.9999999
                                         << QPointF(0.9999999, 0);
    // The base points along +y, so its left side is -x. This catches code that assumes a
    // horizontal base.
    QTest::newRow("rotated base") << QPointF(1, 1) << QPointF(1, 2) << 1.0 << 1.0 << 1.0
                                  << QPointF(1 - 0.8660254037844386, 1.5);
}

void TestGeom2D::triangulate()
{
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(double, ab);
    QFETCH(double, bc);
    QFETCH(double, ac);
    QFETCH(QPointF, expected);
    const QPointF c = Triangulate_Point(a, b, ab, bc, ac);
    QVERIFY2(Near(c, expected, 1e-7), qPrintable(QStringLiteral("(%1, %2)").arg(c.x()).arg(c.y())));
}

void TestGeom2D::triangulateReproducesDistances()
{
    // Random valid triangles: C keeps both distances and lies on the left of A -> B.
    srand(7);
    // The third point x only supplies lengths that are sure to form a triangle. It may lie to the
    // right of A -> B, in which case C is its mirror image, so C is compared by distance and side
    // and not with x itself.
    for (int k = 0; k < 200; ++k) {
        auto r = [] { return rand() / double(RAND_MAX) * 20 - 10; };
        const QPointF a(r(), r()), b(r(), r()), x(r(), r());
        const double ab = std::hypot(b.x() - a.x(), b.y() - a.y());
        const double ac = std::hypot(x.x() - a.x(), x.y() - a.y());
        const double bc = std::hypot(x.x() - b.x(), x.y() - b.y());
        const QPointF c = Triangulate_Point(a, b, ab, bc, ac);
        QVERIFY(std::fabs(std::hypot(c.x() - a.x(), c.y() - a.y()) - ac) < 1e-9);
        QVERIFY(std::fabs(std::hypot(c.x() - b.x(), c.y() - b.y()) - bc) < 1e-6);
        // The cross product of B - A and C - A is positive when C is on the left and zero on the
        // line. The small negative bound allows for rounding when the three points are almost
        // collinear.
        QVERIFY((b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x()) >= -1e-9);
    }
}

void TestGeom2D::triangulatedCollinearStripStaysStraight()
{
    // Flattening a strip whose two 3D edges lie on one line (edge 1 at 2k, edge 2 at
    // 2k + 1 along x): every triangle is degenerate with a cosine of exactly +-1,
    // and the flat strip must stay on that line instead of kinking at right angles.
    auto e1 = [](int k) { return QVector3D(2 * k, 0, 0); };
    auto e2 = [](int k) { return QVector3D(2 * k + 1, 0, 0); };
    // p and q carry the flat positions of the two edges at step k. Each step builds on the last,
    // so a single wrong turn would spread through the rest of the strip.
    QPointF p(0, 0), q(1, 0);
    for (int k = 0; k < 10; ++k) {
        // The lengths are AB = 1, BC = 1 and AC = 2, so the cosine is (1 + 4 - 1) / 4 = 1 and p
        // advances by 2.
        const QPointF np = Triangulate_Point(p, q, (e1(k) - e2(k)).length(), (e2(k) - e1(k + 1)).length(),
                                             (e1(k) - e1(k + 1)).length());
        // This triangle needs the np just found as its first point. Its base runs backwards, from
        // 2k + 2 to 2k + 1, and the lengths 1, 2 and 1 give a cosine of -1, so nq lands on the
        // side away from q, at 2k + 3.
        const QPointF nq = Triangulate_Point(np, q, (e1(k + 1) - e2(k)).length(), (e2(k) - e2(k + 1)).length(),
                                             (e1(k + 1) - e2(k + 1)).length());
        QVERIFY2(Near(np, QPointF(2 * (k + 1), 0), 1e-9), qPrintable(QString::number(k)));
        QVERIFY2(Near(nq, QPointF(2 * (k + 1) + 1, 0), 1e-9), qPrintable(QString::number(k)));
        p = np;
        q = nq;
    }
}

void TestGeom2D::pointAtParameter()
{
    const QPolygonF p = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // The parameter is scaled by size - 2, here 2, so 0.25 is position 0.5, halfway along the
    // first side. Values outside 0 to 1 are not capped: -0.5 is position -1, which extends the
    // first side backwards, and 1.25 is position 2.5, within the last side.
    QCOMPARE(Point_At_Parameter(p, 1), QPointF(10, 10));   // the second-last vertex
    QCOMPARE(Point_At_Parameter(p, 0), QPointF(0, 0));
    QCOMPARE(Point_At_Parameter(p, 0.25), QPointF(5, 0));
    QCOMPARE(Point_At_Parameter(p, -0.5), QPointF(-10, 0));
    QCOMPARE(Point_At_Parameter(p, 1.25), QPointF(5, 10));
    // A single vertex yields the origin and not that vertex.
    QCOMPARE(Point_At_Parameter(Poly({{3, 3}}), 0.5), QPointF(0, 0));
    // Unlike the reverse mapping, this one is capped: 3 / 2 would be 1.5 but 1 is expected. With
    // two vertices the divisor size - 2 is 0, and the last check expects 0.
    QCOMPARE(Index_To_Parameter(p, 3), 1.0);
    QCOMPARE(Index_To_Parameter(p, 1), 0.5);
    QCOMPARE(Index_To_Parameter(Poly({{0, 0}, {1, 1}}), 0), 0.0);
}

void TestGeom2D::arcLengthStations()
{
    const QPolygonF p = Poly({{0, 0}, {1, 0}, {1, 3}, {5, 6}});   // lengths 1, 3, 5
    const QVector<qint32> s = Arc_Length_Stations(p);
    QCOMPARE(s, (QVector<qint32>{0, 111, 444, 999}));   // 999 x 1/9 = 111, 999 x 4/9 = 444
    // The two sides have irrational lengths, yet the last station must still be exactly 999.
    QCOMPARE(Arc_Length_Stations(Poly({{0, 0}, {2, 3}, {0, 0}})).last(), 999);
    QVERIFY(Arc_Length_Stations(QPolygonF()).isEmpty());
    // With a total length of 0 there is nothing to scale by, so each vertex gets station 0.
    QCOMPARE(Arc_Length_Stations(Poly({{1, 1}, {1, 1}})), (QVector<qint32>{0, 0}));
}

void TestGeom2D::resampleEquallySpaced()
{
    const QPolygonF p = Poly({{0, 0}, {3, 0}, {3, 1}, {3, 6}});   // total length 9
    // Ten points make nine gaps over a length of 9, so the spacing is exactly 1 and the corners at
    // lengths 3 and 4 coincide with samples.
    const QPolygonF r = Resample_Polyline(10, p);
    QCOMPARE(r.size(), 10);
    const QPolygonF expected = Poly({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}});
    for (int i = 0; i < 10; ++i)
        QVERIFY2(Near(r[i], expected[i], 1e-12), qPrintable(QString::number(i)));
    // One point leaves no gap to divide the length by, and the start vertex is returned. A lone
    // vertex, in the last check, is repeated up to the requested count.
    QCOMPARE(Resample_Polyline(1, p), Poly({{0, 0}}));
    QVERIFY(Resample_Polyline(5, QPolygonF()).isEmpty());
    QCOMPARE(Resample_Polyline(3, Poly({{2, 2}})), Poly({{2, 2}, {2, 2}, {2, 2}}));
}

void TestGeom2D::resampleZeroLengthSegments()
{
    // A repeated last vertex (a closed outline that ends on its start twice) and a
    // repeated middle vertex.
    const QPolygonF p = Poly({{0, 0}, {2, 0}, {2, 0}, {4, 0}, {4, 0}});
    // The length is 4 and the spacing 1, so sample 2 falls on the repeated middle vertex and
    // sample 4 on the repeated end. Interpolating within a side of length 0 there would give NaN.
    const QPolygonF r = Resample_Polyline(5, p);
    QCOMPARE(r.size(), 5);
    for (int i = 0; i < 5; ++i) {
        QVERIFY(std::isfinite(r[i].x()) && std::isfinite(r[i].y()));
        QVERIFY2(Near(r[i], QPointF(i, 0), 1e-12), qPrintable(QString::number(i)));
    }
    // Nothing but one point repeated.
    for (const QPointF &q : Resample_Polyline(4, Poly({{1, 2}, {1, 2}, {1, 2}})))
        QCOMPARE(q, QPointF(1, 2));
}

void TestGeom2D::untangle()
{
    // Vertex 5 lies beyond vertex 6 as seen from vertex 4.
    QPolygonF p;
    for (int i = 0; i < 10; ++i)
        p << QPointF(i, 0);
    // From vertex 4 on, x now runs 4, 7, 5.5, 7, so the line doubles back. The repaired run 4,
    // 5.5, 6.25, 7 rises again.
    p[5] = QPointF(7, 0);
    p[6] = QPointF(5.5, 0);
    const QPolygonF u = Untangle_Polyline(p);
    QCOMPARE(u[5], QPointF(5.5, 0));        // mid of 4 and 7
    QCOMPARE(u[6], QPointF(6.25, 0));       // mid of 5.5 and 7
    for (int i : {0, 1, 2, 7, 8, 9})
        QCOMPARE(u[i], p[i]);
    // Ordered vertices stay.
    QPolygonF q;
    // The curve bends and its spacing grows, but it never turns back, so neither property may
    // trigger a correction.
    for (int i = 0; i < 10; ++i)
        q << QPointF(i, i * i);
    QCOMPARE(Untangle_Polyline(q), q);
}

void TestGeom2D::smoothAgainstLeastSquaresLine()
{
    // y = i^2 fitted by a straight line in i: the regression line of the closed form.
    const int n = 7;
    QPolygonF p;
    for (int i = 0; i < n; ++i)
        p << QPointF(2 * i + 1, i * i);
    // x and y are each fitted against the vertex index, not y against x. With 2 as the second
    // argument the fit is a straight line.
    const QPolygonF s = Smooth_Polyline(p, 2);
    double mi = 0, my = 0;
    for (int i = 0; i < n; ++i)
        mi += i, my += i * i;
    mi /= n;
    my /= n;
    double sxy = 0, sxx = 0;
    for (int i = 0; i < n; ++i)
        sxy += (i - mi) * (i * i - my), sxx += (i - mi) * (i - mi);
    // For n = 7 the means are 3 and 13 and the slope is 168 / 28 = 6, so the line is 6i - 5. The
    // smoothed y goes from -5 at the first vertex to 31 at the last, well away from the input
    // values 0 and 36.
    const double slope = sxy / sxx, icpt = my - slope * mi;
    for (int i = 0; i < n; ++i) {
        QVERIFY(std::fabs(s[i].x() - (2 * i + 1)) < 1e-9);   // a line is kept
        QVERIFY(std::fabs(s[i].y() - (icpt + slope * i)) < 1e-9);
    }
    // Asking for as many terms as there are vertices, or for none, returns the polyline unchanged.
    QCOMPARE(Smooth_Polyline(p, n), p);
    QCOMPARE(Smooth_Polyline(p, 0), p);
}

void TestGeom2D::subPolylines()
{
    const QPolygonF p = Poly({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}});
    QPolygonF rev = p;
    std::reverse(rev.begin(), rev.end());
    // The result runs from the higher index to the lower whichever way round the two indices are
    // given. Indices beyond the ends are pulled in: 50 becomes 6 and -3 becomes 0.
    QCOMPARE(Sub_Polyline_Reversed(p, 0, 6), rev);
    QCOMPARE(Sub_Polyline_Reversed(p, 5, 2), Poly({{5, 0}, {4, 0}, {3, 0}, {2, 0}}));
    QCOMPARE(Sub_Polyline_Reversed(p, 2, 50), Poly({{6, 0}, {5, 0}, {4, 0}, {3, 0}, {2, 0}}));
    QCOMPARE(Sub_Polyline_Reversed(p, -3, 1), Poly({{1, 0}, {0, 0}}));
    QVERIFY(Sub_Polyline_Reversed(QPolygonF(), 0, 3).isEmpty());

    QList<StationPoint3D> l;
    for (int i = 0; i < 4; ++i)
        l << StationPoint3D{float(i), 0, 0, i * 10};
    const QList<StationPoint3D> r = Sub_List_3D_Reversed(l, 1, 3);
    QCOMPARE(r.size(), 3);
    QCOMPARE(r[0].station, 30);
    QCOMPARE(r[2].station, 10);

    const QVector<QPair<qint32, qint32>> codes{{1, 1}, {2, 2}, {3, 3}};
    QCOMPARE(Sub_Codes_Reversed(codes, 2, 0), (QVector<QPair<qint32, qint32>>{{3, 3}, {2, 2}, {1, 1}}));
    // Equal indices return the whole list in its original order, not the single entry at that
    // index.
    QCOMPARE(Sub_Codes_Reversed(codes, 1, 1), codes);
}

void TestGeom2D::polygonArea_data()
{
    QTest::addColumn<QPolygonF>("polygon");
    QTest::addColumn<double>("expected");
    QTest::newRow("closed unit square") << Poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}) << 2.0;
    QTest::newRow("clockwise unit square") << Poly({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}) << 2.0;
    // The cross products of consecutive vertices are -2, 11 and, for the closing pair, -3, which
    // sum to 6. Left open, the triangle lacks the -3 and gives 9. It is placed away from the
    // origin because a first vertex at (0, 0) would make the closing term zero and hide the
    // difference.
    QTest::newRow("closed offset triangle") << Poly({{1, 1}, {3, 1}, {1, 4}, {1, 1}}) << 6.0;
    // The closing pair is not added.
    QTest::newRow("open offset triangle") << Poly({{1, 1}, {3, 1}, {1, 4}}) << 9.0;
    QTest::newRow("degenerate") << Poly({{0, 0}, {1, 1}, {2, 2}, {0, 0}}) << 0.0;
    QTest::newRow("one vertex") << Poly({{5, 5}}) << 0.0;
}

void TestGeom2D::polygonArea()
{
    QFETCH(QPolygonF, polygon);
    QFETCH(double, expected);
    QCOMPARE(Twice_Polygon_Area(polygon), expected);
}

void TestGeom2D::containsAnyRule()
{
    // A pentagram: its centre is outside by the odd-even rule, inside by winding.
    QPolygonF star;
    for (int k = 0; k < 5; ++k) {
        // Each step turns by 144 degrees, so five vertices go round the centre twice. A winding
        // number of 2 is even but not zero, which is why the two fill rules disagree there.
        const double a = M_PI / 2 + k * 4 * M_PI / 5;
        star << QPointF(std::cos(a), std::sin(a));
    }
    QVERIFY(!star.containsPoint(QPointF(0, 0), Qt::OddEvenFill));
    QVERIFY(Contains_Point_Any_Rule(star, QPointF(0, 0)));
    QVERIFY(!Contains_Point_Any_Rule(star, QPointF(2, 0)));
}

void TestGeom2D::ribPlane()
{
    auto d = DesignData::Create();
    d->ribOrientation = 0;   // no tilt
    d->baseLineAngle[3] = 30 * M_PI / 180;
    d->ribProfiles[3][0] = QVector3D(0, 200, 50);
    QCOMPARE(Rib_Plane_Angle(d.get(), 0), HALF_PI);
    const double a = Rib_Plane_Angle(d.get(), 3);
    // The plane angle is a right angle less the base line angle, here 60 degrees.
    QVERIFY(std::fabs(a - (HALF_PI - 30 * M_PI / 180)) < 1e-12);
    // The plane form against the tangent form where both are defined.
    const QVector3D p = Rib_Plane_Point_To_3D(d.get(), 3, QPointF(12, 40));
    // A height v of 40 in the plane rises by 40 sin 60 = 34.64 and moves y by -40 cos 60 = -20, so
    // the point is near y = 180, z = 84.64.
    const double z = 50 + std::sin(a) * 40;
    // QVector3D stores floats, so the tolerance has to be far wider than the 1e-12 used for the
    // angle in double precision.
    QVERIFY(std::fabs(p.x() - 12) < 1e-4);
    QVERIFY(std::fabs(p.z() - z) < 1e-4);
    QVERIFY(std::fabs(p.y() - (200 - (z - 50) / std::tan(a))) < 1e-4);
    // And back into the plane: the distance from the reference is v.
    const QPointF back = Rib_Point_To_Plane(p, d->ribProfiles[3][0]);
    QVERIFY(std::fabs(back.x() - 12) < 1e-4 && std::fabs(back.y() - 40) < 1e-4);
    // The distance carries a sign: offsets of 3 in y and -4 in z have length 5 and give -5, while
    // the point above, with y lower and z higher than its reference, gave +40.
    QCOMPARE(Rib_Point_To_Plane(QVector3D(1, 3, -4), QVector3D(0, 0, 0)), QPointF(1, -5));
}

void TestGeom2D::ribPlaneAtRightAngle()
{
    // A rib at 90 degrees of arc stands flat: its plane angle is 0 and the old
    // tangent form divided by zero.
    auto d = DesignData::Create();
    d->ribOrientation = 0;
    d->baseLineAngle[5] = HALF_PI;
    d->ribProfiles[5][0] = QVector3D(0, 900, 300);
    QVERIFY(std::fabs(Rib_Plane_Angle(d.get(), 5)) < 1e-12);
    const QVector3D p = Rib_Plane_Point_To_3D(d.get(), 5, QPointF(10, 20));
    QVERIFY(std::isfinite(p.y()) && std::isfinite(p.z()));
    // At plane angle 0 the whole height of 20 goes into y, 900 - 20 = 880, and z stays at the
    // reference.
    QVERIFY(std::fabs(p.y() - 880) < 1e-3);
    QVERIFY(std::fabs(p.z() - 300) < 1e-3);
    // A rib index outside the record reads the nearest rib.
    const QVector3D q = Rib_Plane_Point_To_3D(d.get(), 500, QPointF(1, 1));
    QVERIFY(std::isfinite(q.y()));
}

void TestGeom2D::reinforcementZones_data()
{
    QTest::addColumn<int>("upperBefore");
    QTest::addColumn<int>("upperAfter");
    QTest::addColumn<int>("lowerLeft");
    QTest::addColumn<int>("lowerRight");
    QTest::addColumn<int>("station");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<bool>("lower");
    // LE 500, O2 540, A 560: the lower zone centres on 550.
    QTest::newRow("none set") << 0 << 0 << 0 << 0 << 500 << false << false;
    // The upper zone runs from 500 - 50 = 450 to 500 + 20 = 520 with both ends excluded, as this
    // row and the next two show.
    QTest::newRow("upper inside") << 50 << 20 << 0 << 0 << 510 << true << false;
    QTest::newRow("upper at LE excluded") << 50 << 20 << 0 << 0 << 450 << false << false;
    QTest::newRow("upper beyond") << 50 << 20 << 0 << 0 << 520 << false << false;
    // With 30 on either side the lower zone runs from 520 to 580, and its upper end is excluded.
    QTest::newRow("lower inside") << 0 << 0 << 30 << 30 << 575 << false << true;
    // Reaching back 100 from 550 would start the zone at 450, but it is cut off at the LE station
    // 500. That station itself is included, unlike the ends of the upper zone.
    QTest::newRow("lower bounded by LE") << 0 << 0 << 100 << 30 << 499 << false << false;
    QTest::newRow("lower just after LE") << 0 << 0 << 100 << 30 << 500 << false << true;
    QTest::newRow("lower end excluded") << 0 << 0 << 30 << 30 << 580 << false << false;
}

void TestGeom2D::reinforcementZones()
{
    QFETCH(int, upperBefore);
    QFETCH(int, upperAfter);
    QFETCH(int, lowerLeft);
    QFETCH(int, lowerRight);
    QFETCH(int, station);
    QFETCH(bool, upper);
    QFETCH(bool, lower);
    auto d = DesignData::Create();
    d->upperReinforcementExtent[0] = upperBefore;
    d->upperReinforcementExtent[1] = upperAfter;
    d->lowerReinforcementExtent[0] = lowerLeft;
    d->lowerReinforcementExtent[1] = lowerRight;
    d->leStation[4] = 500;
    d->rowStations[1][4] = 540;
    d->rowStations[2][4] = 560;
    // One extent above zero is enough to count as reinforced, and the expectation is worked out
    // from the row's inputs so it holds for every row.
    QCOMPARE(Has_Upper_Reinforcement(d.get()), upperBefore > 0 || upperAfter > 0);
    QCOMPARE(Has_Lower_Reinforcement(d.get()), lowerLeft > 0 || lowerRight > 0);
    QCOMPARE(In_Upper_Reinforcement_Zone(d.get(), station, 4), upper);
    QCOMPARE(In_Lower_Reinforcement_Zone(d.get(), station, 4), lower);
    // Rib numbers -1 and 65 must give false whatever the extents in the row are.
    QVERIFY(!In_Upper_Reinforcement_Zone(d.get(), station, -1));
    QVERIFY(!In_Lower_Reinforcement_Zone(d.get(), station, 65));
}

// The banded inside test answers as containsPoint (odd-even) for points inside,
// outside, on vertices, on edges and on the level of horizontal edges, of open,
// closed, self-crossing and degenerate polygons.
void TestGeom2D::insideTestMatchesContainsPoint_data()
{
    QTest::addColumn<QPolygonF>("polygon");
    QPolygonF star;
    for (int k = 0; k < 5; ++k)
        star << QPointF(100 * std::cos(k * 4 * M_PI / 5), 100 * std::sin(k * 4 * M_PI / 5));
    QPolygonF wavy;   // a long piece outline: a wavy strip of 2000 points, closed
    for (int i = 0; i < 1000; ++i)
        wavy << QPointF(i * 0.7, 30 + 8 * std::sin(i * 0.05));
    // The lower edge is added from right to left so that the two edges form one loop. Its y stays
    // between -35 and -25 and the upper edge between 22 and 38, so they never cross.
    for (int i = 999; i >= 0; --i)
        wavy << QPointF(i * 0.7, -30 + 5 * std::cos(i * 0.07));
    QPolygonF closedWavy = wavy;
    closedWavy << wavy.first();
    QTest::newRow("square, open") << QPolygonF({QPointF(0, 0), QPointF(10, 0), QPointF(10, 10), QPointF(0, 10)});
    QTest::newRow("square, closed")
        << QPolygonF({QPointF(0, 0), QPointF(10, 0), QPointF(10, 10), QPointF(0, 10), QPointF(0, 0)});
    QTest::newRow("self-crossing star") << star;
    QTest::newRow("wavy strip, open") << wavy;
    QTest::newRow("wavy strip, closed") << closedWavy;
    // The flat and one-point polygons have no height to split into bands, and the empty one has no
    // vertices at all.
    QTest::newRow("flat") << QPolygonF({QPointF(0, 1), QPointF(5, 1), QPointF(9, 1)});
    QTest::newRow("one point") << QPolygonF({QPointF(2, 3)});
    QTest::newRow("empty") << QPolygonF();
}

void TestGeom2D::insideTestMatchesContainsPoint()
{
    QFETCH(QPolygonF, polygon);
    const PolygonInsideTest inside(polygon);
    // The margin of 5 gives sample points outside the polygon too, and keeps the box from
    // collapsing to nothing for the flat, one-point and empty polygons.
    const QRectF box = polygon.boundingRect().adjusted(-5, -5, 5, 5);
    std::mt19937_64 random(7);
    QList<QPointF> points;
    for (int i = 0; i < 20000; ++i)
        points << QPointF(std::uniform_real_distribution<double>(box.left(), box.right())(random),
                          std::uniform_real_distribution<double>(box.top(), box.bottom())(random));
    // Random points almost never hit a boundary, so each side adds the delicate cases: its start
    // vertex, its midpoint, and points to the left and right at exactly the height of a vertex,
    // where a scan can count a crossing twice or not at all.
    for (int i = 0; i + 1 < polygon.size(); ++i) {
        const QPointF a = polygon[i], b = polygon[i + 1];
        points << a << (a + b) / 2 << QPointF(a.x() - 1, a.y()) << QPointF(a.x() + 1, a.y())
               << QPointF((a.x() + b.x()) / 2 + 0.25, a.y());
    }
    // Mismatches are counted instead of stopping at the first, so a failure shows how many points
    // disagree.
    int differ = 0;
    for (const QPointF &p : points)
        if (inside.Contains(p) != polygon.containsPoint(p, Qt::OddEvenFill))
            ++differ;
    QCOMPARE(differ, 0);
}

// The moc output is included below because the Q_OBJECT class is defined in a source file and not
// in a header. Without it the class would lack its meta-object code.
KORVANE_TEST_MAIN_CORE(TestGeom2D)
#include "tst_geom2d.moc"
