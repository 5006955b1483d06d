// Design-curve seams on hand-built cells and pieces: the four ways a seam splits
// a piece, snapping of seam ends, the centre-cell mirror, and the inside pre-test.
#include "korvane_test.h"

#include "geometry/designseams.h"
#include "geometry/geom2d.h"
#include "record/designdata.h"
#include "record/recordhelpers.h"

#include <QRandomGenerator>

#include <cmath>

namespace {

// Area of the closed polygon (closing edge included), in double precision.
double Area(const QPolygonF &p)
{
    double s = 0;
    for (int i = 0; i < p.size(); ++i) {
        const QPointF &a = p[i], &b = p[(i + 1) % p.size()];
        s += a.x() * b.y() - b.x() * a.y();
    }
    return std::fabs(s) / 2;
}

OutlinePoint Point(double x, double y, char tag)
{
    OutlinePoint p;
    p.pos = QPointF(x, y);
    p.tag = tag;
    return p;
}

// A 10 x 10 piece with unit vertex spacing, laid out like a cell piece: left run up
// (0..10), end seam across (11..21), right run down (22..32), start seam back (33..43).
PanelPiece Square_Piece(double y0 = 0)
{
    PanelPiece piece;
    piece.cell = 3;
    piece.number = 1;
    piece.label = QStringLiteral("VN");
    piece.key = 77;
    for (int i = 0; i <= 10; ++i)
        piece.outline << Point(0, y0 + i, 'L');
    for (int i = 0; i <= 10; ++i)
        piece.outline << Point(i, y0 + 10, 'S');
    for (int i = 10; i >= 0; --i)
        piece.outline << Point(10, y0 + i, 'R');
    for (int i = 10; i >= 0; --i)
        piece.outline << Point(i, y0, 'S');
    return piece;
}

QPolygonF Line_Points(const QPointF &a, const QPointF &b, int n)
{
    QPolygonF out;
    for (int i = 0; i < n; ++i)
        out << a + (b - a) * (double(i) / (n - 1));
    return out;
}

SeamCodes Codes(int n, bool ascending)
{
    SeamCodes w;
    for (int j = 0; j < n; ++j)
        w << SurfacePair(ascending ? 768 + 2 * j : 1000 - 2 * j, 300 + j);
    return w;
}

// The crossing by the plain definition, every seam point tested.
SeamCrossing Reference_Crossing(const QPolygonF &polygon, const QPolygonF &S)
{
    SeamCrossing c;
    if (S.size() <= 1 || polygon.size() <= 1)
        return c;
    for (int i = 0; i < S.size(); ++i)
        if (Contains_Point_Any_Rule(polygon, S[i])) {
            c.i0 = i;
            break;
        }
    if (c.i0 < 0)
        return c;
    c.w0 = Nearest_Vertex_Or_None(polygon, S[c.i0]);
    if (c.w0 < 0)
        return c;
    for (int i = S.size() - 1; i >= 0; --i)
        if (Contains_Point_Any_Rule(polygon, S[i])) {
            c.i1 = i;
            c.w1 = Nearest_Vertex_Or_None(polygon, S[i]);
            break;
        }
    return c;
}

// Straight rib edges of a hand-built cell: x = x0, y = station, one point per station.
QList<OutlinePoint> Edge(double x0, double allowance, char tag)
{
    QList<OutlinePoint> e;
    for (int k = 0; k < STATIONS; ++k) {
        OutlinePoint p = Point(x0, k, tag);
        p.station = k;
        p.allowance = allowance;
        e << p;
    }
    return e;
}

} // namespace

class TestDesignSeams : public QObject {
    Q_OBJECT
private slots:
    void splitFourCases_data()
    {
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<int>("w0");
        QTest::addColumn<int>("w1");
        QTest::addColumn<double>("highToLowArea");
        QTest::addColumn<double>("lowToHighArea");
        // Across the piece at y = 4, entering by the left run: codes rise along it.
        QTest::newRow("rising codes, w1 after w0") << QPointF(-0.75, 4) << QPointF(10.75, 4) << 24 << true << 4
                                                   << 28 << 40.0 << 60.0;
        QTest::newRow("falling codes, w1 before w0") << QPointF(10.75, 4) << QPointF(-0.75, 4) << 24 << false
                                                     << 28 << 4 << 40.0 << 60.0;
        // Across the corner between the start seam and the right run, on y = x - 8.
        QTest::newRow("rising codes, w1 before w0") << QPointF(7, -1) << QPointF(11, 3) << 17 << true << 35 << 30
                                                    << 2.0 << 98.0;
        QTest::newRow("falling codes, w1 after w0") << QPointF(11, 3) << QPointF(7, -1) << 17 << false << 30 << 35
                                                    << 2.0 << 98.0;
    }
    void splitFourCases()
    {
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        QFETCH(int, count);
        QFETCH(bool, ascending);
        QFETCH(int, w0);
        QFETCH(int, w1);
        QFETCH(double, highToLowArea);
        QFETCH(double, lowToHighArea);

        const DesignPtr d = DesignData::Create();
        const QPolygonF S = Line_Points(from, to, count);
        const SeamCodes W = Codes(count, ascending);
        const PanelPiece square = Square_Piece();
        const SeamCrossing C = Find_Seam_Crossing(Piece_Outline_Polygon(square), S);
        QCOMPARE(C.w0, w0);
        QCOMPARE(C.w1, w1);
        QVERIFY(C.i0 < C.i1);

        QList<PanelPiece> pieces{square};
        Split_Pieces_By_Seam(d.get(), S, W, pieces);
        QCOMPARE(pieces.size(), 2);
        QCOMPARE(Area(Piece_Outline_Polygon(pieces[0])), highToLowArea);
        QCOMPARE(Area(Piece_Outline_Polygon(pieces[1])), lowToHighArea);

        const double allowance = From_Metres(d.get(), d->sideSeamAllowance * 0.001);
        for (const PanelPiece &p : pieces) {
            QCOMPARE(p.cell, 3);
            QCOMPARE(p.number, qint16(1));
            QCOMPARE(p.label, QStringLiteral("VN"));
            QCOMPARE(p.key, 77);
            // Every inside seam point is on the new outline once, with its own code.
            int seamPoints = 0, marks = 0;
            for (const OutlinePoint &o : p.outline) {
                if (o.firstId != C.i0)
                    continue;
                ++seamPoints;
                QCOMPARE(o.tag, 'S');
                QCOMPARE(o.lastId, C.i1);
                QCOMPARE(o.rib, 3);
                QCOMPARE(o.allowance, allowance);
                const int j = S.indexOf(o.pos);
                QVERIFY(j >= C.i0 && j <= C.i1);
                QCOMPARE(o.surfaceCode, W[j].first);
                QCOMPARE(o.surfaceStation, W[j].second);
                const OutlinePoint made = Init_Design_Seam_Point(3, false, S[j], C.i0, C.i1, j, W[j].first,
                                                                 W[j].second, allowance);
                QCOMPARE(o.label, made.label);
                QCOMPARE(o.marked, made.marked);
                QCOMPARE(o.station, made.station);
                marks += o.marked;
            }
            QCOMPARE(seamPoints, C.i1 - C.i0 + 1);
            QVERIFY(marks > 0);
        }
    }

    void seamThatDoesNotCut_data()
    {
        QTest::addColumn<QPolygonF>("seam");
        QTest::newRow("outside the piece") << Line_Points(QPointF(-5, 4), QPointF(-1, 6), 9);
        QTest::newRow("one point inside") << Line_Points(QPointF(-1, 4), QPointF(0.5, 4), 3);
        QTest::newRow("single point") << Line_Points(QPointF(5, 5), QPointF(5, 5), 1);
    }
    void seamThatDoesNotCut()
    {
        QFETCH(QPolygonF, seam);
        const DesignPtr d = DesignData::Create();
        const QList<PanelPiece> before{Square_Piece(), Square_Piece(20)};
        QList<PanelPiece> pieces = before;
        Split_Pieces_By_Seam(d.get(), seam, Codes(seam.size(), true), pieces);
        QCOMPARE(pieces.size(), 2);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(Piece_Outline_Polygon(pieces[i]), Piece_Outline_Polygon(before[i]));
    }

    void splitKeepsListOrder()
    {
        // Only the first of two pieces is crossed: its parts take its place.
        const DesignPtr d = DesignData::Create();
        QList<PanelPiece> pieces{Square_Piece(), Square_Piece(20)};
        const QPolygonF S = Line_Points(QPointF(-0.75, 4), QPointF(10.75, 4), 24);
        Split_Pieces_By_Seam(d.get(), S, Codes(24, true), pieces);
        QCOMPARE(pieces.size(), 3);
        QCOMPARE(Area(Piece_Outline_Polygon(pieces[0])), 40.0);
        QCOMPARE(Area(Piece_Outline_Polygon(pieces[1])), 60.0);
        QCOMPARE(Piece_Outline_Polygon(pieces[2]), Piece_Outline_Polygon(Square_Piece(20)));
    }

    void shortCodeVector()
    {
        // A seam longer than its code vector (the centre cell's 2n points with
        // 2n - 1 codes) takes the last code for the points past it.
        const DesignPtr d = DesignData::Create();
        const QPolygonF S = Line_Points(QPointF(-0.75, 4), QPointF(10.75, 4), 24);
        SeamCodes W = Codes(24, true);
        W.resize(20);
        QList<PanelPiece> pieces{Square_Piece()};
        Split_Pieces_By_Seam(d.get(), S, W, pieces);
        QCOMPARE(pieces.size(), 2);
        for (const OutlinePoint &o : pieces[1].outline)
            if (o.firstId == 2)
                QVERIFY(o.surfaceCode <= W.last().first);
        QCOMPARE(Area(Piece_Outline_Polygon(pieces[0])) + Area(Piece_Outline_Polygon(pieces[1])), 100.0);
    }

    void crossingPretestIsExact()
    {
        // Random (also self-crossing) outlines and seams, some seam points on the
        // outline's vertices: the bounds pre-test never changes the answer.
        QRandomGenerator rng(12345);
        for (int round = 0; round < 400; ++round) {
            QPolygonF polygon;
            const int m = 3 + rng.bounded(30);
            const QPointF centre(rng.bounded(20.0), rng.bounded(20.0));
            for (int i = 0; i < m; ++i) {
                const double r = 1 + rng.bounded(8.0);
                const double t = (round % 3 == 0 ? rng.bounded(6.3) : 6.283185307 * i / m);
                polygon << centre + QPointF(r * std::cos(t), r * std::sin(t));
            }
            QPolygonF S;
            const int n = rng.bounded(40);
            for (int i = 0; i < n; ++i)
                S << (rng.bounded(5) == 0 ? polygon[rng.bounded(m)] : QPointF(rng.bounded(30.0), rng.bounded(30.0)));
            const SeamCrossing a = Find_Seam_Crossing(polygon, S);
            const SeamCrossing b = Reference_Crossing(polygon, S);
            QCOMPARE(a.i0, b.i0);
            QCOMPARE(a.w0, b.w0);
            QCOMPARE(a.i1, b.i1);
            QCOMPARE(a.w1, b.w1);
        }
    }

    void closeSeamSegment_data()
    {
        QTest::addColumn<bool>("straight");
        QTest::addColumn<int>("firstCode");
        QTest::addColumn<int>("lastCode");
        QTest::addColumn<double>("startX");   // the offset edge the seam starts on
        QTest::addColumn<double>("endX");     // the offset edge its end runs to
        QTest::newRow("crossing, straight") << true << 3 * 256 + 10 << 3 * 256 + 240 << -1.0 << 11.0;
        QTest::newRow("crossing back, straight") << true << 3 * 256 + 240 << 3 * 256 + 10 << 11.0 << -1.0;
        QTest::newRow("crossing, curved") << false << 3 * 256 + 10 << 3 * 256 + 240 << -1.0 << 11.0;
        QTest::newRow("back to the low rib") << true << 3 * 256 + 10 << 3 * 256 + 60 << -1.0 << -1.0;
        QTest::newRow("back to the high rib") << true << 3 * 256 + 250 << 3 * 256 + 200 << 11.0 << 11.0;
    }
    void closeSeamSegment()
    {
        QFETCH(bool, straight);
        QFETCH(int, firstCode);
        QFETCH(int, lastCode);
        QFETCH(double, startX);
        QFETCH(double, endX);
        QPolygonF A, B;
        for (int k = 0; k <= 1000; ++k) {
            A << QPointF(-1, k * 0.01);
            B << QPointF(11, k * 0.01);
        }
        // A bent seam of 41 points from (0.5, 2) to (9.5, 6).
        QPolygonF S;
        SeamCodes W;
        for (int i = 0; i <= 40; ++i) {
            const double t = i / 40.0;
            S << QPointF(0.5 + 9 * t, 2 + 4 * t + 2 * std::sin(M_PI * t));
            W << SurfacePair(firstCode + int(std::lround((lastCode - firstCode) * t)), 100);
        }
        const QPointF M = S[20];
        if (startX > 5)
            std::reverse(S.begin(), S.end());
        const QPointF F = S.first(), L = S.last();
        Close_Seam_Segment(straight, 3, A, B, S, W);
        QVERIFY(S.size() == 40 || S.size() == 41);
        // Starts on its edge at the vertex nearest to the old start.
        QCOMPARE(S.first(), QPointF(startX, std::round(F.y() * 100) / 100));
        const QPointF end(endX, std::round(L.y() * 100) / 100);
        // The samples stop one step short of the end: t = 39/40 on the curve.
        const QPointF &last = S[39];
        if (straight && startX != endX) {
            for (const QPointF &p : S) {
                const double cross = (end.x() - S.first().x()) * (p.y() - S.first().y())
                                     - (end.y() - S.first().y()) * (p.x() - S.first().x());
                QVERIFY(std::fabs(cross) < 1e-9);
            }
            QVERIFY(std::fabs(last.x() - (S.first().x() + (end.x() - S.first().x()) * 39 / 40)) < 1e-9);
        } else {
            // Through the old middle point at t = 1/2.
            QVERIFY(QLineF(S[20], M).length() < 1e-9);
            QVERIFY(std::fabs(last.x() - end.x()) < std::fabs(M.x() - end.x()) / 5);
        }
    }

    void cellDesignSeams()
    {
        // A curve that enters cell 2, leaves through rib 3, comes back and leaves
        // through rib 2 makes two seams, each snapped to the offset rib edges.
        DesignPtr d = DesignData::Create();
        d->dxfLineSegments = true;
        const QList<OutlinePoint> P = Edge(0, 0.5, 'L'), Q = Edge(10, 0.5, 'R');
        DesignCurve curve;
        const int codes[] = {400, 520, 600, 700, 800, 700, 600, 520, 400};
        for (int i = 0; i < 9; ++i)
            curve.pairs << SurfacePair(codes[i], 100 + 10 * i);
        curve.pairs.insert(2, SurfacePair(600, 0));   // off the canopy: skipped
        QList<QPolygonF> seams{QPolygonF()};
        QList<SeamCodes> pairs{SeamCodes(), SeamCodes()};
        Cell_Design_Seams(d.get(), 2, {curve}, P, Q, seams, pairs);
        QCOMPARE(seams.size(), 2);
        QCOMPARE(pairs.size(), 2);
        QCOMPARE(pairs[0], (SeamCodes{{520, 110}, {600, 120}, {700, 130}}));
        QCOMPARE(pairs[1], (SeamCodes{{700, 150}, {600, 160}, {520, 170}}));
        // Three points re-sampled: the start on its edge and the middle of the straight line.
        QCOMPARE(seams[0].first(), QPointF(-0.5, 110));
        QCOMPARE(seams[0][1], QPointF(5, 120));
        QCOMPARE(seams[1].first(), QPointF(10.5, 150));
        QCOMPARE(seams[1][1], QPointF(5, 160));

        // A curve that never reaches the cell gives no seam.
        DesignCurve away;
        away.pairs << SurfacePair(100, 200) << SurfacePair(200, 300);
        Cell_Design_Seams(d.get(), 2, {away}, P, Q, seams, pairs);
        QVERIFY(seams.isEmpty() && pairs.isEmpty());
    }

    void centreCellMirror()
    {
        // The centre cell of an odd cell count: the seam, built across the whole
        // cell from codes of the half cell, becomes symmetric about the cell's middle.
        DesignPtr d = DesignData::Create();
        d->centreCell = true;
        d->dxfLineSegments = false;
        d->ribPosition[1] = 5;
        d->cellPanelOutlines[0] = QPolygonF{QPointF(5, 0), QPointF(5, 999)};
        const QList<OutlinePoint> P = Edge(0, 0.5, 'L'), Q = Edge(10, 0.5, 'R');
        DesignCurve curve;
        for (int i = 0; i <= 40; ++i)
            curve.pairs << SurfacePair(8 + 6 * i, 300 + int(std::lround(40 * std::sin(M_PI * i / 40))));
        QList<QPolygonF> seams;
        QList<SeamCodes> codes;
        Cell_Design_Seams(d.get(), 0, {curve}, P, Q, seams, codes);
        QCOMPARE(seams.size(), 1);
        const QPolygonF &S = seams[0];
        const SeamCodes &V = codes[0];
        QCOMPARE(V.size(), 2 * 41 - 1);
        QVERIFY(S.size() == 2 * 40 || S.size() == 2 * 41);
        const int n = S.size();
        for (int i = 0; i < n; ++i) {
            QVERIFY(std::fabs(S[i].x() + S[n - 1 - i].x() - 10) < 1e-6);
            QVERIFY(std::fabs(S[i].y() - S[n - 1 - i].y()) < 1e-6);
        }
        QVERIFY(S.first().x() < 0 && S.last().x() > 10);   // reaches both offset edges
        // The first pair is kept only in its mirrored form, in the middle.
        for (int i = 0; i < V.size(); ++i) {
            if (i != 40)
                QCOMPARE(V[i].first + V[V.size() - 1 - i].first, 256);
            QCOMPARE(V[i].second, V[V.size() - 1 - i].second);
        }
        QCOMPARE(V[40].first, 256 - (8 / 2 + 128));
        QCOMPARE(V[41].first, 14 / 2 + 128);
    }
};

KORVANE_TEST_MAIN_CORE(TestDesignSeams)
#include "tst_designseams.moc"
