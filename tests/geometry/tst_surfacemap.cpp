// The unrolled layouts and their mapping onto the wing surface.
#include "korvane_test.h"

#include "geometry/surfacemap.h"
#include "layoutfixture.h"
#include "record/designdata.h"

#include <cmath>

// Checks the conversions between points on the flat wing layout and pairs of rib-position code and
// outline station, plus the outline and curve-end helpers built around them. Qt Test runs each
// slot ending in _data first, then its partner once per row, with QFETCH reading the columns by
// name. Expected values lean on the record from layout::Design(): ribs 0 to 4 stand 100 apart from
// x = 0, the trailing edge lies at y = 500, and arc length along a rib grows by one per station.
// Tests needing other geometry change that record before calling the function under test.
class TestSurfaceMap : public QObject
{
    Q_OBJECT
private slots:
    void sideOriginArcLength();
    void topLayoutPoint_data();
    void topLayoutPoint();
    void spanToRibPosition_data();
    void spanToRibPosition();
    void codesRoundTrip();
    void snapToRib_data();
    void snapToRib();
    void layoutToAirfoil_data();
    void layoutToAirfoil();
    void layoutToAirfoilInterpolatesBetweenRibs();
    void layoutToAirfoilWithoutArcLengths();
    void mapCurve();
    void cellSurfacePoint();
    void outlines();
    void curveEnds();
};

// Side 0 and side 1 both give 512, although their origin stations differ: the lower length counts
// back from the last station, 999 - 487 = 512. A side that is neither gives 1, while a rib outside
// the tables gives 0.
void TestSurfaceMap::sideOriginArcLength()
{
    auto d = layout::Design();
    QCOMPARE(Side_Origin_Arc_Length(d.get(), 0, 2), 512.0);
    QCOMPARE(Side_Origin_Arc_Length(d.get(), 1, 2), 512.0);
    QCOMPARE(Side_Origin_Arc_Length(d.get(), 2, 2), 1.0);
    QCOMPARE(Side_Origin_Arc_Length(d.get(), -1, 2), 1.0);
    // A rib outside the tables, or a row station outside 0..999, reads nothing beyond them.
    QCOMPARE(Side_Origin_Arc_Length(d.get(), 0, 70), 0.0);
    // The station is clamped to the last one instead of being rejected, so the result is the arc
    // length there, 999.
    d->rowStations[0][2] = 5000;
    QCOMPARE(Side_Origin_Arc_Length(d.get(), 0, 2), 999.0);
}

void TestSurfaceMap::topLayoutPoint_data()
{
    QTest::addColumn<int>("station");
    QTest::addColumn<QPointF>("expected");
    // y = 100 + 200 x (length station..LE + length LE..O1), lengths in 1/1000.
    QTest::newRow("249") << 249 << QPointF(0, 0);
    QTest::newRow("751") << 751 << QPointF(0, 0);
    // Station 250 is the first one accepted and 750 the last; their neighbours 249 and 751 give
    // the null point. Here the way to the leading edge is 250 and from there to O1 another 12, so
    // y = 100 + 200 x 0.262 = 152.4.
    QTest::newRow("250") << 250 << QPointF(300, 100 + 200 * (0.25 + 0.012));
    QTest::newRow("300") << 300 << QPointF(300, 100 + 200 * (0.2 + 0.012));
    // Past the leading edge the first length counts as zero instead of turning negative, which
    // leaves just the 0.012.
    QTest::newRow("750, after the LE") << 750 << QPointF(300, 100 + 200 * 0.012);
}

void TestSurfaceMap::topLayoutPoint()
{
    QFETCH(int, station);
    QFETCH(QPointF, expected);
    auto d = layout::Design();
    const QPointF p = Top_Layout_Point(d.get(), 3, station);
    QVERIFY2(std::fabs(p.x() - expected.x()) < 1e-9 && std::fabs(p.y() - expected.y()) < 1e-9,
             qPrintable(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y())));
    QCOMPARE(Top_Layout_Point(d.get(), -1, 300), QPointF(0, 0));
    QCOMPARE(Top_Layout_Point(d.get(), 65, 300), QPointF(0, 0));
}

// A code is the rib index times 256 plus the fraction of the cell in 256ths: x = 225 is a quarter
// into cell 2, so 2 x 256 + 64 = 576. Left of rib 0 the code goes negative, where the mapping
// tests expect a rejection.
void TestSurfaceMap::spanToRibPosition_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("code");
    QTest::newRow("on rib 0") << 0.0 << 0;
    QTest::newRow("on rib 1") << 100.0 << 256;
    QTest::newRow("middle of cell 1") << 150.0 << 384;
    QTest::newRow("quarter of cell 2") << 225.0 << 576;
    QTest::newRow("left of the first rib") << -50.0 << -128;
    // Shows that the code is rounded, not truncated: 3 x 256 + 0.999 x 256 = 1023.7 becomes 1024,
    // the tip rib's own code.
    QTest::newRow("just before the tip") << 399.9 << 1024;
    // The record has no cell beyond the tip rib.
    QTest::newRow("on the tip rib") << 400.0 << 1024;
    QTest::newRow("beyond the tip rib") << 470.0 << 1024;
}

void TestSurfaceMap::spanToRibPosition()
{
    QFETCH(double, x);
    QFETCH(int, code);
    auto d = layout::Design();
    QCOMPARE(Span_To_Rib_Position(d.get(), x), code);
}

void TestSurfaceMap::codesRoundTrip()
{
    // rib x 256 + fraction: every code of the span decodes to its position.
    auto d = layout::Design();
    for (int code = 0; code <= 1024; ++code) {
        // Code 1024 would select cell 4, which does not exist; capped to cell 3 it has the
        // fraction 256/256 and lands on x = 400.
        const int k = std::min(code / 256, 3);
        const double x = d->ribPosition[k] + (code - k * 256) / 256.0 * 100;
        QCOMPARE(Span_To_Rib_Position(d.get(), x), code);
    }
}

void TestSurfaceMap::snapToRib_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("snapped");
    QTest::newRow("halfway goes to the higher rib") << 150.0 << 200.0;
    QTest::newRow("just below halfway") << 149.0 << 100.0;
    QTest::newRow("just above halfway") << 151.0 << 200.0;
    QTest::newRow("on a rib") << 300.0 << 300.0;
    QTest::newRow("left of the first rib") << -20.0 << 0.0;
    QTest::newRow("beyond the last rib") << 470.0 << 400.0;
    QTest::newRow("on the last rib") << 400.0 << 400.0;
}

void TestSurfaceMap::snapToRib()
{
    QFETCH(double, x);
    QFETCH(double, snapped);
    auto d = layout::Design();
    // Snapping moves x alone; the arbitrary y of 77 must come back unchanged.
    QCOMPARE(Snap_To_Rib(d.get(), QPointF(x, 77)), QPointF(snapped, 77));
}

// The height above the trailing edge is turned into a station through the arc lengths: y = 372 is
// 128 above 500, giving station 128 on the upper side and 999 - 128 = 871 on the lower.
void TestSurfaceMap::layoutToAirfoil_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("rib");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("station");
    QTest::newRow("upper at the origin") << 0 << 1 << QPointF(150, 500) << 384 << 0;
    QTest::newRow("upper a quarter in") << 0 << 1 << QPointF(150, 372) << 384 << 128;
    QTest::newRow("upper at O1") << 0 << 1 << QPointF(150, -12) << 384 << 512;
    QTest::newRow("lower at the origin") << 1 << 1 << QPointF(150, 500) << 384 << 999;
    QTest::newRow("lower a quarter in") << 1 << 1 << QPointF(150, 372) << 384 << 871;
    QTest::newRow("lower at O2") << 1 << 1 << QPointF(150, -12) << 384 << 487;
    // An unknown side still gets a valid code, with station 0; a missing rib or a position left of
    // rib 0 fails both halves with -1.
    QTest::newRow("other side") << 2 << 1 << QPointF(150, 372) << 384 << 0;
    QTest::newRow("rib not found") << 0 << -1 << QPointF(150, 372) << -1 << -1;
    QTest::newRow("left of the first rib") << 0 << 0 << QPointF(-50, 372) << -1 << -1;
    // A curve end on the tip rib reads the tip rib's own tables.
    QTest::newRow("on the tip rib") << 0 << 4 << QPointF(400, 372) << 1024 << 128;
    QTest::newRow("on the tip rib, lower") << 1 << 4 << QPointF(400, 372) << 1024 << 871;
}

void TestSurfaceMap::layoutToAirfoil()
{
    QFETCH(int, side);
    QFETCH(int, rib);
    QFETCH(QPointF, point);
    QFETCH(int, code);
    QFETCH(int, station);
    auto d = layout::Design();
    const SurfacePair p = Layout_To_Airfoil_Point(d.get(), side, rib, point);
    QCOMPARE(p.first, code);
    QCOMPARE(p.second, station);
}

void TestSurfaceMap::layoutToAirfoilInterpolatesBetweenRibs()
{
    // Rib 3 has its trailing edge 100 lower and twice the arc length: halfway
    // between ribs 2 and 3 the origin lies at 550 and the O1 line 768 above it.
    auto d = layout::Design();
    d->ribLowerEdge[3] = 600;
    for (int s = 0; s < STATIONS; ++s)
        d->ribArcLengths[s][3] = 2 * s;
    // A point 192 above the interpolated edge is a quarter of 768, so the station is a quarter of
    // 512, which is 128. Using either rib's tables alone would give another station. The code is
    // 2.5 x 256 = 640.
    const SurfacePair p = Layout_To_Airfoil_Point(d.get(), 0, 2, QPointF(250, 550 - 192));
    QCOMPARE(p.first, 640);
    QCOMPARE(p.second, 128);
    // The tip's tables on the far side of the last cell.
    d->ribLowerEdge[4] = 600;
    for (int s = 0; s < STATIONS; ++s)
        d->ribArcLengths[s][4] = 2 * s;
    QCOMPARE(Layout_To_Airfoil_Point(d.get(), 0, 4, QPointF(400, 600 - 256)).second, 128);
}

void TestSurfaceMap::layoutToAirfoilWithoutArcLengths()
{
    // A record whose arc lengths were never computed maps nothing.
    auto d = layout::Design();
    for (int s = 0; s < STATIONS; ++s)
        for (int i = 0; i < 66; ++i)
            d->ribArcLengths[s][i] = 0;
    // The height cannot be turned into a station when every length is zero, so the code is
    // withheld too, although x = 150 is a valid span position.
    QCOMPARE(Layout_To_Airfoil_Point(d.get(), 0, 1, QPointF(150, 372)), SurfacePair(-1, -1));
    QCOMPARE(Layout_To_Airfoil_Point(d.get(), 1, 1, QPointF(150, 372)), SurfacePair(-1, -1));
}

void TestSurfaceMap::mapCurve()
{
    auto d = layout::Design();
    DesignCurve c;
    c.side = 0;
    c.samples << QPointF(-50, 372) << QPointF(150, 372) << QPointF(400, 372) << QPointF(470, 372)
              << QPointF(250, 500);
    // A stale pair, there to prove that mapping replaces the old result instead of appending to
    // it.
    c.pairs << SurfacePair(9, 9);
    Map_Curve_To_Surface(d.get(), c);
    // Five samples leave four pairs: the one at x = -50 is dropped, while x = 470 is held at the
    // tip code 1024. Pairs therefore cannot be matched to samples by index.
    QCOMPARE(c.pairs, (QVector<SurfacePair>{{384, 128}, {1024, 128}, {1024, 128}, {640, 0}}));

    // Lower side: a sample beyond the trailing edge would give a station past 999.
    c.side = 1;
    // The second sample lies 100 below the trailing edge, which would mean station 999 + 100 =
    // 1099, so it is dropped and not clamped.
    c.samples = QPolygonF({QPointF(150, 372), QPointF(150, 600)});
    Map_Curve_To_Surface(d.get(), c);
    QCOMPARE(c.pairs, (QVector<SurfacePair>{{384, 871}}));
}

void TestSurfaceMap::cellSurfacePoint()
{
    QList<OutlinePoint> P, Q;
    for (int s = 0; s < STATIONS; ++s) {
        OutlinePoint a, b;
        a.pos = QPointF(0, s);
        b.pos = QPointF(10, 2 * s);
        P << a;
        Q << b;
    }
    // The fraction 64/256 blends the two outlines at station 100: a quarter of the way from (0,
    // 100) to (10, 200) is (2.5, 125).
    QCOMPARE(Cell_Surface_Point(2, 2 * 256 + 64, 100, P, Q), QPointF(2.5, 125));
    QCOMPARE(Cell_Surface_Point(2, 2 * 256, 999, P, Q), QPointF(0, 999));
    // The fraction is taken relative to the cell passed in, so the next rib's code counts as
    // 256/256 and gives the point of Q.
    QCOMPARE(Cell_Surface_Point(2, 3 * 256, 1, P, Q), QPointF(10, 2));
    // A rejection, not an interpolated point: blending at station 0 would give x = 10 x 88/256,
    // not 0. Stations 0 and 1000 are both refused, as is an outline too short for the station.
    QCOMPARE(Cell_Surface_Point(2, 600, 0, P, Q), QPointF(0, 0));
    QCOMPARE(Cell_Surface_Point(2, 600, 1000, P, Q), QPointF(0, 0));
    QCOMPARE(Cell_Surface_Point(2, 600, 500, P.mid(0, 400), Q), QPointF(0, 0));
}

void TestSurfaceMap::outlines()
{
    QList<OutlinePoint> o;
    for (int i = 0; i < 3; ++i) {
        OutlinePoint p;
        p.pos = QPointF(i, 10 * i);
        p.surfaceCode = 100 + i;
        p.surfaceStation = 200 + i;
        o << p;
    }
    QCOMPARE(Outline_Codes(o, 1), (QVector<SurfacePair>{{100, 200}, {101, 201}, {102, 202}}));
    QCOMPARE(Outline_Codes(o, -1), (QVector<SurfacePair>{{102, 202}, {101, 201}, {100, 200}}));
    // Direction 0 reverses the order just as -1 does; 1 keeps it.
    QCOMPARE(Outline_Polygon(o, 0), QPolygonF({QPointF(2, 20), QPointF(1, 10), QPointF(0, 0)}));
    PanelPiece piece;
    piece.outline = o;
    QCOMPARE(Piece_Outline_Polygon(piece), QPolygonF({QPointF(0, 0), QPointF(1, 10), QPointF(2, 20)}));
    // These pointers refer to the elements of o, so o must not be resized or reassigned before the
    // comparison below. That comparison is by address: the same points in reverse order, not equal
    // copies.
    QList<OutlinePoint *> ptrs{&o[0], &o[1], &o[2]};
    QCOMPARE(Reverse_Outline(ptrs), (QList<OutlinePoint *>{&o[2], &o[1], &o[0]}));
    QVERIFY(Reverse_Outline({}).isEmpty());
}

void TestSurfaceMap::curveEnds()
{
    auto d = layout::Design();
    d->noseLineOn = true;
    d->noseLineStation = 300;
    QList<DesignCurve> curves(3);
    curves[0].side = 0;
    curves[0].userPointCount = 3;
    curves[0].userPoints[0] = QPointF(1, 2);
    curves[0].userPoints[2] = QPointF(3, 4);
    curves[1].side = 0;
    curves[1].userPointCount = 2;   // two points: no ends
    curves[2].side = 1;
    curves[2].userPointCount = 4;
    curves[2].userPoints[0] = QPointF(5, 6);
    curves[2].userPoints[3] = QPointF(7, 8);

    const QPolygonF top = Design_Curve_Ends(d.get(), curves, 0);
    // Two ends from curve 0, then four nose line points and four trailing edge points, for ribs 0
    // to 3; the tip rib adds none. Curve 2 is on the other side and is skipped.
    QCOMPARE(top.size(), 2 + 4 + 4);
    QCOMPARE(top[0], QPointF(1, 2));
    QCOMPARE(top[1], QPointF(3, 4));
    QVERIFY(std::fabs(top[2].y() - (100 + 200 * 0.212)) < 1e-9);   // billow point of rib 0
    QCOMPARE(top[6], QPointF(0, 499));                          // trailing edge of rib 0, up by 1
    QCOMPARE(top[9], QPointF(300, 499));

    const QPolygonF bottom = Design_Curve_Ends(d.get(), curves, 1);
    // The nose line is still on here, yet the lower side gets no points from it: just the two
    // curve ends and the four trailing edge points.
    QCOMPARE(bottom.size(), 2 + 4);
    QCOMPARE(bottom[1], QPointF(7, 8));

    d->noseLineOn = false;
    QCOMPARE(Design_Curve_Ends(d.get(), curves, 0).size(), 2 + 4);
}

KORVANE_TEST_MAIN_CORE(TestSurfaceMap)
#include "tst_surfacemap.moc"
