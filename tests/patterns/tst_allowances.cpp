// Seam allowances and marks: cut lines at the allowance distance on the side the
// point order gives, the sampling rules of each builder, strap and panel-piece cut
// outlines, and the mark circles in a drawing and in a preview.
#include "korvane_test.h"

#include "dxf/marks.h"
#include "dxf/dxfwriter.h"
#include "geometry/geom2d.h"
#include "patterns/allowances.h"
#include "patterns/outlineutils.h"
#include "record/appstate.h"
#include "record/designdata.h"
#include "record/globals.h"
#include "record/recordhelpers.h"

#include <cmath>

// The drawing the free writer functions of these tests build.
static DxfDrawing drawing;

namespace {

const QRectF BOX(0, 0, 300, 100);

// Distance from p to the boundary of the axis-aligned box, and whether p is inside.
double Box_Distance(const QPointF &p, bool *inside)
{
    const double dx = std::max({BOX.left() - p.x(), 0.0, p.x() - BOX.right()});
    const double dy = std::max({BOX.top() - p.y(), 0.0, p.y() - BOX.bottom()});
    *inside = dx < 1e-9 && dy < 1e-9;   // on the boundary counts as inside
    if (!*inside)
        return std::hypot(dx, dy);
    return std::min({p.x() - BOX.left(), BOX.right() - p.x(), p.y() - BOX.top(), BOX.bottom() - p.y()});
}

// The box boundary with its corners at indexes 0, 200, 500, 700 and 1000 (closed),
// counter-clockwise in a y-up plane, or clockwise.
QPolygonF Dense_Box(bool ccw)
{
    QPolygonF p;
    auto side = [&p](QPointF a, QPointF b, int n) {
        for (int k = 0; k < n; ++k)
            p << a + (b - a) * (double(k) / n);
    };
    if (ccw) {
        side(QPointF(0, 0), QPointF(300, 0), 200);
        side(QPointF(300, 0), QPointF(300, 100), 300);
        side(QPointF(300, 100), QPointF(0, 100), 200);
        side(QPointF(0, 100), QPointF(0, 0), 300);
    } else {
        side(QPointF(0, 0), QPointF(0, 100), 200);
        side(QPointF(0, 100), QPointF(300, 100), 300);
        side(QPointF(300, 100), QPointF(300, 0), 200);
        side(QPointF(300, 0), QPointF(0, 0), 300);
    }
    p << QPointF(0, 0);
    return p;
}

QPolygonF Corner_Box(bool ccw)
{
    QPolygonF p({QPointF(0, 0), QPointF(300, 0), QPointF(300, 100), QPointF(0, 100), QPointF(0, 0)});
    if (!ccw)
        std::reverse(p.begin(), p.end());
    return p;
}

OutlinePoint Point(const QPointF &pos, const QString &label, char tag, double allowance, bool marked = false,
                   int te = 0)
{
    OutlinePoint p;
    p.pos = pos;
    p.label = label;
    p.tag = tag;
    p.allowance = allowance;
    p.marked = marked;
    p.teFlag = quint8(te);
    return p;
}

// The edges of a polygon (given by its corners, counter-clockwise), each of n
// points from its corner toward the next, with its own label and allowance.
QList<OutlinePoint> Piece(const QPolygonF &corners, const QList<double> &allowances, int n, const QList<int> &te = {})
{
    QList<OutlinePoint> pts;
    const int m = corners.size();
    for (int e = 0; e < m; ++e) {
        const QPointF a = corners[e], b = corners[(e + 1) % m];
        for (int k = 0; k < n; ++k)
            pts << Point(a + (b - a) * (double(k) / n), QStringLiteral("S %1 %1").arg(e), e % 2 ? 'L' : 'S',
                         allowances[e], k == n / 2, te.value(e));
    }
    pts << Point(corners[0], QStringLiteral("S 0 0"), 'S', allowances[0]);
    return pts;
}

// Distance from p to the closed polygon's boundary.
double Distance_To_Loop(const QPointF &p, const QPolygonF &loop)
{
    double best = 1e300;
    for (int i = 0; i < loop.size(); ++i) {
        const QPointF a = loop[i], b = loop[(i + 1) % loop.size()];
        const QPointF ab = b - a;
        const double len2 = QPointF::dotProduct(ab, ab);
        const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0;
        const QPointF q = a + t * ab;
        best = std::min(best, std::hypot(p.x() - q.x(), p.y() - q.y()));
    }
    return best;
}

// Distance from p to an open polyline.
double Distance_To_Line(const QPointF &p, const QPolygonF &line)
{
    double best = 1e300;
    for (int i = 0; i + 1 < line.size(); ++i) {
        const QPointF e = line[i + 1] - line[i];
        const double ll = QPointF::dotProduct(e, e);
        const double t = ll > 0 ? std::clamp(QPointF::dotProduct(p - line[i], e) / ll, 0.0, 1.0) : 0.0;
        best = std::min(best, QLineF(p, line[i] + e * t).length());
    }
    return best;
}

}  // namespace

class TestAllowances : public QObject {
    Q_OBJECT
    DesignPtr d;

private slots:
    void initTestCase()
    {
        d = DesignData::Create();
        d->span = 10;   // 5 mm per model unit
        d->dxfScale = 5;
        d->controlPointDiameter = 6;
        d->trailingEdgeSeamAllowance = 20;
    }
    void init()
    {
        d->warnings.clear();
        App_State()->dxfMode = true;
        App_State()->previewPath = QPainterPath();
        Dxf_Begin(drawing);
    }
    void cleanupTestCase() { App_State()->dxfMode = false; }

    // Every vertex of the cut line lies on the side the point order gives: a
    // positive allowance is on the left, inside a counter-clockwise outline and
    // outside a clockwise one. Outside, every vertex is at the allowance from the
    // outline (a box grown by d); inside, none is farther.
    void allowanceDistanceAndSide_data()
    {
        QTest::addColumn<int>("builder");
        QTest::addColumn<bool>("ccw");
        QTest::addColumn<double>("d");
        for (double dist : {7.0, 0.5}) {
            const QString s = QString::number(dist);
            for (int b = 0; b < 5; ++b) {
                const char *names[] = {"polyline", "segments", "step5", "untangled", "except range"};
                QTest::newRow(qPrintable(QStringLiteral("%1 cw +%2").arg(names[b], s))) << b << false << dist;
                QTest::newRow(qPrintable(QStringLiteral("%1 ccw -%2").arg(names[b], s))) << b << true << -dist;
                if (b != 3)   // the untangled builder is for lines offset outward
                    QTest::newRow(qPrintable(QStringLiteral("%1 ccw +%2").arg(names[b], s))) << b << true << dist;
            }
        }
    }
    void allowanceDistanceAndSide()
    {
        QFETCH(int, builder);
        QFETCH(bool, ccw);
        QFETCH(double, d);
        QPolygonF cut;
        switch (builder) {
        case 0: cut = Offset_Polyline(d, Corner_Box(ccw)); break;
        case 1: cut = Offset_Segments(d, Corner_Box(ccw)); break;
        case 2: cut = Offset_Polyline_Step5(d, Dense_Box(ccw)); break;
        case 3: cut = Offset_Polyline_Step5_Untangled(d, Dense_Box(ccw)); break;
        case 4: {
            this->d->rearMiniRibCount = 5000;   // no range: every segment offset
            this->d->rearMiniRibEndStation = -5000;
            cut = Offset_Polyline_Except_Range(this->d.get(), d, Dense_Box(ccw));
            QCOMPARE(cut.first(), Dense_Box(ccw).last());
            cut.removeFirst();
            break;
        }
        }
        QVERIFY(cut.size() >= 8);
        const bool outside = (d > 0) != ccw;
        for (const QPointF &p : cut) {
            bool inside = false;
            const double dist = Box_Distance(p, &inside);
            QCOMPARE(inside, !outside);
            if (outside)
                QVERIFY2(std::abs(dist - std::abs(d)) < 1e-9,
                         qPrintable(QStringLiteral("(%1, %2) at %3").arg(p.x()).arg(p.y()).arg(dist)));
            else
                QVERIFY(dist <= std::abs(d) + 1e-9);
        }
    }

    // The exact offset of a line: every vertex of the cut line lies at the
    // allowance from the net line, whatever the size of the curve or how densely
    // it is sampled, to 0.025 % of the allowance; so does every net vertex from the
    // cut line on the outside of a turn, and on the inside no nearer and no
    // farther than the mitre (a / cos of half the turn). Net: n + 1 points on a
    // half circle of radius r about the origin, from (r, 0) counter-clockwise,
    // with straight legs of length 3r at both ends; the allowance d on its left,
    // inside the circle, or (-d) outside.
    void exactOffset_data()
    {
        QTest::addColumn<double>("r");
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("d");
        QTest::newRow("dense, outside") << 100.0 << 1000 << -10.0;
        QTest::newRow("dense, inside") << 100.0 << 1000 << 10.0;
        QTest::newRow("sparse, outside (arcs)") << 100.0 << 6 << -10.0;
        QTest::newRow("sparse, inside (mitres)") << 100.0 << 6 << 10.0;
        QTest::newRow("small nose, outside") << 2.0 << 300 << -10.0;
        QTest::newRow("large nose, outside") << 2000.0 << 300 << -10.0;
    }
    void exactOffset()
    {
        QFETCH(double, r);
        QFETCH(int, n);
        QFETCH(double, d);
        QPolygonF net;
        net << QPointF(r, -3 * r);
        for (int k = 0; k <= n; ++k)
            net << r * QPointF(std::cos(M_PI * k / n), std::sin(M_PI * k / n));
        net << QPointF(-r, -3 * r);
        const QPolygonF cut = Offset_Line(d, net);
        const double a = std::abs(d), tol = 2.5e-4 * a + 1e-9;
        QVERIFY(std::abs(QLineF(cut.first(), net.first()).length() - a) < tol);
        QVERIFY(std::abs(QLineF(cut.last(), net.last()).length() - a) < tol);
        for (const QPointF &p : cut)
            QVERIFY2(std::abs(Distance_To_Line(p, net) - a) < tol,
                     qPrintable(QStringLiteral("cut (%1, %2)").arg(p.x()).arg(p.y())));
        const double mitre = a / std::cos(M_PI / (2 * n));
        for (int i = 1; i + 1 < net.size(); ++i) {
            const double got = Distance_To_Line(net[i], cut);
            QVERIFY2(got > a - tol && got < (d > 0 ? mitre : a) + tol,
                     qPrintable(QStringLiteral("net %1: %2").arg(i).arg(got)));
        }
        // On the side the sign gives: outside the circle for a negative allowance.
        const QPointF middle = cut[cut.size() / 2];
        QCOMPARE(std::hypot(middle.x(), middle.y()) > r, d < 0);
    }

    // A bend tighter than the allowance, on its inside: the legs' offsets cross
    // at (10, 10) and the cut line (its loop cut off) keeps the allowance from
    // every part of the net; the bend's own vertices lie farther.
    void exactOffsetOfTightBend()
    {
        // Along y = 0 from x = 200 to 4, a quarter circle of radius 4 about (4, 4)
        // to (0, 4), up x = 0 to y = 200 (in other steps: the legs' offsets cross
        // between their points); the allowance 10 on the right, inside.
        QPolygonF net;
        for (int k = 0; k < 217; ++k)
            net << QPointF(200 - 0.9 * k, 0);
        net << QPointF(4, 0);
        for (int k = 1; k <= 40; ++k)
            net << QPointF(4, 4) + 4 * QPointF(-std::sin(M_PI / 2 * k / 40), -std::cos(M_PI / 2 * k / 40));
        for (int k = 1; k <= 280; ++k)
            net << QPointF(0, 4 + 0.7 * k);
        const QPolygonF cut = Simple_Cut_Line(Offset_Line(-10, net), 1e-9);
        bool crossing = false;
        for (const QPointF &p : cut) {
            QVERIFY2(std::abs(Distance_To_Line(p, net) - 10) < 2.5e-3,
                     qPrintable(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y())));
            crossing |= QLineF(p, QPointF(10, 10)).length() < 1e-9;
        }
        QVERIFY(crossing);
        for (const QPointF &p : net) {
            const double got = Distance_To_Line(p, cut);
            QVERIFY(got > 10 - 2.5e-3);
            if (p.x() > 20 || p.y() > 20)
                QVERIFY(std::abs(got - 10) < 2.5e-3);
        }
    }

    // The closed outline of a rib: its first point's corner (the trailing edge) is
    // cut square one allowance behind the point; every other vertex as the line's.
    void exactOffsetOfOutline()
    {
        // A lens: two arcs of radius 100 about (0, -80) and (0, 80) between (60, 0)
        // and (-60, 0), from the trailing edge (60, 0) counter-clockwise; the
        // allowance 4 outside.
        QPolygonF lens;
        const double c = std::asin(0.6);   // half the angle of each arc about its centre
        for (int k = 0; k < 400; ++k)
            lens << QPointF(0, -80) + 100 * QPointF(std::cos(M_PI / 2 - c + 2 * c * k / 400),
                                                   std::sin(M_PI / 2 - c + 2 * c * k / 400));
        for (int k = 0; k < 400; ++k)
            lens << QPointF(0, 80) + 100 * QPointF(std::cos(-M_PI / 2 - c + 2 * c * k / 400),
                                                  std::sin(-M_PI / 2 - c + 2 * c * k / 400));
        QCOMPARE(lens.first(), QPointF(60, 0));
        const QPolygonF cut = Offset_Outline(-4, lens);
        QVERIFY(cut.size() > 800);
        int nearCorner = 0;
        for (const QPointF &p : cut) {
            const double dist = Distance_To_Loop(p, lens);
            if (QLineF(p, lens.first()).length() < 8) {
                ++nearCorner;
                QVERIFY(dist >= 4 - 1e-6);
            } else {
                QVERIFY2(std::abs(dist - 4) < 1e-3, qPrintable(QString::number(dist)));
            }
        }
        QVERIFY(nearCorner >= 2);
        QPolygonF closedCut = cut;
        closedCut << cut.first();
        QVERIFY(std::abs(Distance_To_Loop(lens.first(), closedCut) - 4) < 1e-9);
        // Cut square one allowance behind the trailing edge.
        double farthest = 0;
        for (const QPointF &p : cut)
            farthest = std::max(farthest, p.x());
        QVERIFY(std::abs(farthest - 64) < 1e-9);
    }

    void step5Sampling()
    {
        // Six points: one point, the end offset of P[3] -> P[5].
        QPolygonF six;
        for (int k = 0; k < 6; ++k)
            six << QPointF(k, k * k);
        const QPolygonF one = Offset_Polyline_Step5(2, six);
        QCOMPARE(one.size(), 1);
        QCOMPARE(one[0], Offset_End_Point(2, six[3], six[5]));
        QVERIFY(Offset_Polyline_Step5(2, QPolygonF({QPointF(0, 0), QPointF(1, 1)})).isEmpty());
        QVERIFY(Offset_Polyline_Step5_Untangled(2, QPolygonF({QPointF(0, 0), QPointF(1, 1)})).isEmpty());

        // A rib of 1000 points gives at most 399 points.
        QPolygonF rib;
        for (int k = 0; k < 1000; ++k)
            rib << QPointF(std::cos(k * 0.0062), 0.1 * std::sin(k * 0.0062));
        QVERIFY(Offset_Polyline_Step5(0.01, rib).size() <= 399);
        QCOMPARE(Offset_Polyline_Step5(0.01, rib).size(), 399);

        // A chord with equal x at both ends is left out by the plain builder only.
        const QPolygonF box = Dense_Box(true);
        const QPolygonF plain = Offset_Polyline_Step5(3, box);
        const QPolygonF all = Offset_Polyline_Step5_Untangled(3, box);
        QCOMPARE(all.size(), 2 * 199 + 1);
        QCOMPARE(plain.size(), 2 * (40 + 40) + 1);   // only the horizontal sides' chords
    }

    void exceptRangeKeepsCavity()
    {
        QPolygonF p;
        for (int k = 0; k < 1000; ++k)
            p << QPointF(k, std::sin(k * 0.01));
        d->rearMiniRibCount = 1;
        d->rearMiniRibEndStation = 600;
        const QPolygonF out = Offset_Polyline_Except_Range(d.get(), 2, p);
        QCOMPARE(out.size(), 1 + 601 + 2 * (999 - 601));
        QCOMPARE(out[0], p[999]);
        for (int i = 0; i <= 600; ++i)
            QCOMPARE(out[1 + i], p[i]);
        QCOMPARE(out[602], Offset_Start_Point(2, p[601], p[602]));
        QVERIFY(Offset_Polyline_Except_Range(d.get(), 2, QPolygonF()).isEmpty());
    }

    // Mini ribs: the sewn edges at the allowance outside the piece (point for
    // point the builders' own offsets), the free edge (the front piece's back,
    // the rear piece's cavity) cut on its net line out to the allowance lines,
    // the rear trailing edge cut square one allowance behind its point.
    void miniRibCutOutlines_data()
    {
        QTest::addColumn<bool>("front");
        QTest::addColumn<bool>("reversed");   // the other way round: the allowance still outside
        QTest::newRow("front") << true << false;
        QTest::newRow("front, reversed") << true << true;
        QTest::newRow("rear") << false << false;
    }
    void miniRibCutOutlines()
    {
        QFETCH(bool, front);
        QFETCH(bool, reversed);
        const double a = 4;
        auto line = [](QPolygonF &p, QPointF from, QPointF to, int n) {
            for (int k = 0; k < n; ++k)
                p << from + (to - from) * (double(k) / n);
        };
        QPolygonF p, own;
        QPolygonF corners;   // closed forms of the points that close the corners
        QPolygonF cut;
        if (front) {
            // Back at x = 0: from (0, 60) forward to a round nose of radius 60 about
            // (-200, 0) and back to (0, -60); the corners are square.
            line(p, QPointF(0, 60), QPointF(-200, 60), 200);
            for (int k = 0; k < 300; ++k)
                p << QPointF(-200, 0) + 60 * QPointF(-std::sin(M_PI * k / 300), std::cos(M_PI * k / 300));
            line(p, QPointF(-200, -60), QPointF(0, -60), 200);
            p << QPointF(0, -60);
            if (reversed)
                std::reverse(p.begin(), p.end());
            cut = Front_Mini_Rib_Cut_Outline(a, p);
            own = Offset_Line(reversed ? a : -a, p);
            corners << QPointF(0, 60 + a) << QPointF(0, -60 - a);
        } else {
            // Trailing edge (300, 0), upper edge to (0, 60), a straight cavity down to
            // (0, -60), lower edge back to the trailing edge.
            line(p, QPointF(300, 0), QPointF(0, 60), 99);
            p << QPointF(0, 60) << QPointF(0, 60);   // the last upper point (99) twice
            line(p, QPointF(0, 60), QPointF(0, -60), 60);
            p.removeAt(101);
            p << QPointF(0, -60);                     // the cavity's end (160), then again
            line(p, QPointF(0, -60), QPointF(300, 0), 100);
            d->rearMiniRibCount = 100;                // points 99 .. 160 pass unshifted
            d->rearMiniRibEndStation = 1000 + 160 - int(p.size());
            cut = Rear_Mini_Rib_Cut_Outline(d.get(), a, p);
            own = Offset_Polyline_Except_Range(d.get(), -a, p);
            const double up = a * std::sqrt(1.04);   // the slanted edges' allowance lines cross x = 0 there
            corners << QPointF(0, 60 + up) << QPointF(0, -60 - up) << QPointF(300 + a, up - 0.2 * a)
                    << QPointF(300 + a, -(up - 0.2 * a));
        }
        QVERIFY(cut.size() > 20);
        QCOMPARE(cut.first(), cut.last());
        for (const QPointF &c : corners) {
            bool found = false;
            for (const QPointF &q : cut)
                found |= QLineF(q, c).length() < 1e-9;
            QVERIFY2(found, qPrintable(QStringLiteral("corner (%1, %2)").arg(c.x()).arg(c.y())));
        }
        // Every other point is the builder's own or a net point of the free edge.
        const double freeX = 0;
        for (const QPointF &q : cut) {
            bool corner = false;
            for (const QPointF &c : corners)
                corner |= QLineF(q, c).length() < 1e-9;
            QVERIFY2(corner || own.contains(q) || (q.x() == freeX && std::abs(q.y()) <= 60),
                     qPrintable(QStringLiteral("(%1, %2)").arg(q.x()).arg(q.y())));
        }
        // Nothing of the piece is cut off.
        for (const QPointF &q : p)
            QVERIFY(QPolygonF(cut).containsPoint(q, Qt::OddEvenFill) || Distance_To_Loop(q, cut) < 1e-9);
        // No allowance: cut on the net outline. An allowance that is not a number,
        // or a rear piece without its cavity: no cut outline.
        const QPolygonF bare = front ? Front_Mini_Rib_Cut_Outline(0, p) : Rear_Mini_Rib_Cut_Outline(d.get(), 0, p);
        QCOMPARE(bare, QPolygonF(p) << p.first());
        QVERIFY(Front_Mini_Rib_Cut_Outline(std::nan(""), p).isEmpty());
        d->rearMiniRibCount = 0;
        QVERIFY(Rear_Mini_Rib_Cut_Outline(d.get(), a, p).isEmpty());
    }

    void strapCutOutline()
    {
        const QPolygonF a({QPointF(0, 0), QPointF(50, 0), QPointF(100, 0)});
        const QPolygonF b({QPointF(100, 20), QPointF(0, 20)});
        const QPolygonF out = Strap_Cut_Outline(-5, a, b);
        QCOMPARE(out, QPolygonF({QPointF(0, -5), QPointF(100, -5), QPointF(100, 25), QPointF(0, 25)}));
        QVERIFY(Strap_Cut_Outline(5, QPolygonF(), b).isEmpty());
        // No allowance to draw, or a strap of no length: no corners, no outline.
        QVERIFY(Strap_Cut_Outline(std::nan(""), a, b).isEmpty());
        QVERIFY(Strap_Cut_Outline(5, QPolygonF({QPointF(0, 0), QPointF(100, 0)}),
                                  QPolygonF({QPointF(100, 0), QPointF(0, 0)}))
                    .isEmpty());
    }

    // Panel pieces: each edge's cut line at its own allowance, trimmed against its
    // neighbours around the loop.
    void pieceCutOutline_data()
    {
        QTest::addColumn<QPolygonF>("corners");
        QTest::addColumn<QList<double>>("allowances");
        QTest::newRow("four edges") << QPolygonF({QPointF(0, 0), QPointF(0, 100), QPointF(300, 100), QPointF(300, 0)})
                                    << QList<double>{2, 4, 2, 4};
        QTest::newRow("three edges") << QPolygonF({QPointF(0, 0), QPointF(150, 200), QPointF(300, 0)})
                                     << QList<double>{3, 3, 5};
        QTest::newRow("two edges") << QPolygonF({QPointF(0, 0), QPointF(300, 0)}) << QList<double>{3, 3};
    }
    void pieceCutOutline()
    {
        QFETCH(QPolygonF, corners);
        QFETCH(QList<double>, allowances);
        // Clockwise corners: the left normal points out of the piece.
        const QList<OutlinePoint> pts = Piece(corners, allowances, 40);
        PieceCutOutline out;
        Piece_Cut_Outline(d.get(), 0, pts, out);
        QVERIFY(d->warnings.isEmpty());
        QVERIFY(out.cutOutline.size() > 20);
        const int m = corners.size();
        if (m == 2) {
            // Two edges there and back on one line: both cut lines beside it.
            for (const QPointF &p : out.cutOutline)
                QVERIFY(std::abs(std::abs(p.y()) - 3) < 1e-9);
        } else {
            // Every cut point lies outside the piece on the cut line of an edge: at
            // that edge's allowance from the edge's line, on its outer side.
            const QPolygonF net = corners;
            for (const QPointF &p : out.cutOutline) {
                QVERIFY(!net.containsPoint(p, Qt::OddEvenFill));
                bool onCutLine = false;
                for (int e = 0; e < m; ++e) {
                    const QPointF a = net[e], b = net[(e + 1) % m];
                    const QPointF u = (b - a) / QLineF(a, b).length();
                    const double left = -(p - a).x() * u.y() + (p - a).y() * u.x();   // signed, left positive
                    onCutLine |= std::abs(left - allowances[e]) < 1e-9;
                }
                QVERIFY2(onCutLine, qPrintable(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y())));
            }
        }
        // The marked middle point of each edge: seam marks on 'S' edges, side marks on 'L'.
        QCOMPARE(out.seamMarks.size() + out.sideMarks.size(), m);
        QCOMPARE(out.sideMarks.size(), m / 2);
    }

    void pieceSingleEdgeAndTrailingEdge()
    {
        // One label: no cut piece, its marks still filed.
        QList<OutlinePoint> one;
        for (int k = 0; k < 30; ++k)
            one << Point(QPointF(k, 0), QStringLiteral("S 1 1"), 'S', 2, k == 10);
        PieceCutOutline out;
        Piece_Cut_Outline(d.get(), 0, one, out);
        QVERIFY(out.cutOutline.isEmpty());
        QCOMPARE(out.seamMarks.size(), 1);

        // Four edges, the third a trailing edge: its cut line is the net edge
        // moved out by the trailing-edge allowance (not by the edge's own), from
        // the mitre with the top edge's cut line to the mitre with the bottom's.
        const QPolygonF corners({QPointF(0, 0), QPointF(0, 100), QPointF(300, 100), QPointF(300, 0)});
        PieceCutOutline te;
        Piece_Cut_Outline(d.get(), 0, Piece(corners, {2, 2, 2, 2}, 40, {0, 0, 1, 0}), te);
        QVERIFY(d->warnings.isEmpty());
        const double dte = From_Metres(d.get(), 0.020);
        QVERIFY(std::abs(dte - 4) < 1e-12);
        double low = 1e9, high = -1e9;
        int strip = 0;
        for (const QPointF &p : te.cutOutline) {
            // Nothing between the net edge and its cut line.
            QVERIFY(!(p.x() > 300 + 1e-9 && p.x() < 300 + dte - 1e-9));
            if (std::abs(p.x() - (300 + dte)) < 1e-9) {
                ++strip;
                low = std::min(low, p.y());
                high = std::max(high, p.y());
            }
            // The trailing edge's own net points are not used.
            QVERIFY(!(std::abs(p.x() - 300) < 1e-9 && p.y() > 1 && p.y() < 99));
        }
        QVERIFY(strip >= 32);
        QVERIFY(std::abs(low - -2) < 1e-9 && std::abs(high - 102) < 1e-9);
    }

    // Every corner of a piece keeps the allowances of both its edges: mitred up to
    // twice the larger allowance, bevelled beyond; where a line continued to the
    // mitre would pass through the other edge's allowance, the lines step across
    // square to that edge at the net corner. No other point of an edge's cut line
    // moves, and no corner is lost.
    void pieceCornersKeepAllowance_data()
    {
        QTest::addColumn<QPolygonF>("corners");   // clockwise: the left normal points out
        QTest::addColumn<QList<double>>("allowances");
        QTest::addColumn<QList<int>>("te");
        QTest::newRow("square, unequal") << QPolygonF({{0, 0}, {0, 100}, {300, 100}, {300, 0}})
                                         << QList<double>{2, 4, 2, 4} << QList<int>{};
        QTest::newRow("slanted trailing edge, bare rib")
            << QPolygonF({{0, 0}, {40, 100}, {260, 100}, {300, 0}}) << QList<double>{2, 2, 2, 0}
            << QList<int>{0, 0, 1, 0};
        QTest::newRow("sharp corners") << QPolygonF({{0, 0}, {150, 30}, {300, 0}}) << QList<double>{3, 3, 5}
                                       << QList<int>{};
        QTest::newRow("straight on, allowance steps")
            << QPolygonF({{0, 0}, {0, 100}, {300, 100}, {600, 100.000001}, {600, 0}}) << QList<double>{2, 2, 6, 2, 2}
            << QList<int>{};
        QTest::newRow("bare edge meets a seam at a shallow angle")
            << QPolygonF({{0, 0}, {0, 100}, {150, 130}, {300, 100}, {300, 0}}) << QList<double>{2, 0, 4, 2, 2}
            << QList<int>{};
    }
    void pieceCornersKeepAllowance()
    {
        QFETCH(QPolygonF, corners);
        QFETCH(QList<double>, allowances);
        QFETCH(QList<int>, te);
        const double dte = From_Metres(d.get(), 0.020);
        const QList<OutlinePoint> pts = Piece(corners, allowances, 40, te);
        PieceCutOutline out;
        Piece_Cut_Outline(d.get(), 0, pts, out);
        QVERIFY2(d->warnings.isEmpty(), qPrintable(d->warnings.join(QString())));
        QVERIFY(out.lostEdges.isEmpty());
        const QPolygonF &cut = out.cutOutline;
        QVERIFY(cut.size() > 20);
        double largest = 0;
        for (int e = 0; e < corners.size(); ++e)
            largest = std::max(largest, te.value(e) ? dte : allowances[e]);
        // Each net vertex at its allowance at least, unless another edge comes
        // nearer: then as far as that edge's allowance reaches beyond it.
        const int m = corners.size();
        for (int i = 0; i < pts.size(); ++i) {
            const int e = std::min(i / 40, m - 1);
            double want = te.value(e) ? dte : allowances[e];
            for (int f = 0; f < m; ++f)
                if (f != e)
                    want = std::min(want, Distance_To_Loop(pts[i].pos, QPolygonF({corners[f], corners[(f + 1) % m]}))
                                              + (te.value(f) ? dte : allowances[f]));
            const double dist = Distance_To_Loop(pts[i].pos, cut);
            QVERIFY2(dist >= want - 1e-9, qPrintable(QStringLiteral("net point %1 (%2, %3): %4 < %5")
                                                          .arg(i)
                                                          .arg(pts[i].pos.x())
                                                          .arg(pts[i].pos.y())
                                                          .arg(dist)
                                                          .arg(want)));
        }
        // No cut point inside the piece, none much farther out than the mitre
        // limit (a bevel's ends lie a little beyond it).
        for (const QPointF &p : cut) {
            const double dist = Distance_To_Loop(p, corners);
            QVERIFY(dist < 1e-9 || !corners.containsPoint(p, Qt::OddEvenFill));
            QVERIFY2(dist <= std::hypot(PANEL_MITRE_LIMIT * largest, largest) + 1e-9,
                     qPrintable(QStringLiteral("(%1, %2) at %3").arg(p.x()).arg(p.y()).arg(dist)));
        }
        // Away from the corners the cut line is the edges' own offset, point for point.
        for (int i = 0; i + 1 < pts.size(); ++i) {
            const int e = i / 40, k = i % 40;
            if (te.value(e) || k < 15 || k > 25)
                continue;
            const QPointF p = Offset_Start_Point(allowances[e], pts[i].pos, pts[i + 1].pos);
            QVERIFY2(cut.contains(p), qPrintable(QStringLiteral("edge %1 point %2").arg(e).arg(k)));
        }
    }

    // The cell opening of a wing tip whose two opening rows lie five stations
    // apart: a sliver of four edges, the rib edges six points each (the tip rib's
    // at no allowance), the seams 257 points each at the front allowance, every
    // edge starting on the point where the one before it ends. Every edge is
    // found and the cut outline holds every edge's allowance strip (the band
    // beside the edge as wide as its allowance, square at its ends).
    void thinOpeningPieceCloses()
    {
        const QPointF A(46.298108593037156, 43.059200476442683), B(46.698094543994742, 42.619635890971779),
            C(43.668760189769607, 20.471196171627085), D(43.479590324612438, 20.683934668487467);
        const struct {
            QPointF from, to;
            int count;
            char tag;
            double allowance;
        } edges[4] = {{A, B, 6, 'L', 5.0 / 3}, {B, C, 257, 'S', 10.0 / 3}, {C, D, 6, 'R', 0},
                      {D, A, 257, 'S', 10.0 / 3}};
        QList<OutlinePoint> pts;
        for (int e = 0; e < 4; ++e)
            for (int k = 0; k < edges[e].count; ++k) {
                const double t = double(k) / (edges[e].count - 1);   // both ends: the corners twice
                pts << Point(edges[e].from + (edges[e].to - edges[e].from) * t,
                             QStringLiteral("%1 %2").arg(edges[e].tag).arg(e), edges[e].tag, edges[e].allowance);
            }
        PieceCutOutline out;
        Piece_Cut_Outline(d.get(), 0, pts, out);
        QVERIFY2(d->warnings.isEmpty(), qPrintable(d->warnings.join(QString())));
        QVERIFY(out.lostEdges.isEmpty());
        const QPolygonF net({A, B, C, D});
        const QPolygonF cut = out.cutOutline;
        for (const auto &e : edges)
            for (int k = 0; k <= 100; ++k)
                for (double across : {0.0, 0.5, 1.0}) {
                    const QPointF along = e.to - e.from;
                    const QPointF outward = QPointF(-along.y(), along.x()) / QLineF(e.from, e.to).length();
                    const QPointF p = e.from + along * (k / 100.0) + outward * (across * e.allowance);
                    QVERIFY2(cut.containsPoint(p, Qt::OddEvenFill) || Distance_To_Loop(p, cut) < 1e-9,
                             qPrintable(QStringLiteral("%1 edge at %2, %3 across").arg(e.tag).arg(k).arg(across)));
                }
        for (const QPointF &p : out.cutOutline)
            QVERIFY(Distance_To_Loop(p, net) <= std::hypot(PANEL_MITRE_LIMIT * 10.0 / 3, 10.0 / 3) + 1e-9);
    }

    // An edge whose corners cannot be found (an allowance that is not a number) is
    // left out with a warning naming the piece: no point of it is drawn.
    void unfoundCornerDropsEdge()
    {
        const QPolygonF corners({{0, 0}, {0, 100}, {300, 100}, {300, 0}});
        PieceCutOutline out;
        Piece_Cut_Outline(d.get(), 7, Piece(corners, {2, std::nan(""), 2, 2}, 40), out);
        QVERIFY(!d->warnings.isEmpty());
        QVERIFY(d->warnings[0].contains(QLatin1String("Panel piece 7")));
        QVERIFY(out.lostEdges.contains(2));
        for (const QPointF &p : out.cutOutline)
            QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
    }

    void circlePolygon()
    {
        const QPolygonF t = Circle_Polygon(QPointF(1, 2), 3, 3);
        QCOMPARE(t.size(), 5);
        QCOMPARE(t[0], QPointF(4, 2));
        QVERIFY(QLineF(t[3], t[0]).length() < 1e-8);
        QCOMPARE(t[4], t[0]);
        QVERIFY(std::abs(t[1].x() - (1 + 3 * std::cos(2 * 3.141592653 / 3))) < 1e-15);
        QVERIFY(Circle_Polygon(QPointF(), 1, 0).isEmpty());
    }

    void marksInDrawingAndPreview()
    {
        const QPolygonF pts({QPointF(10, 10), QPointF(50, 20)});
        const QPolygon flags({QPoint(100, 0), QPoint(600, 1)});
        Dxf_Flagged_Marks(drawing, d.get(), pts, flags, QStringLiteral("M"));
        QStringList e = Dxf_Entity_Lines(drawing).mid(4);
        // A 16-segment circle and a triangle; the circles' last point repeats
        // their first, which starts no line of no length.
        QCOMPARE(e.size(), (16 + 3) * 18);
        for (int k = 0; k < e.size(); k += 18)
            QCOMPARE(e[k + 5], QStringLiteral("4"));
        // Radius 0.6 x 6 mm = 3.6 mm: the first circle starts at x = (10 + 0.72) units.
        const double r = 0.6 * From_Metres(d.get(), 0.006);
        QCOMPARE(e[7], QString::number(5 * (10 + r), 'f', 4));

        Dxf_Begin(drawing);
        Dxf_Mark(drawing, d.get(), QPointF(0, 0), 8, QStringLiteral("M"));
        e = Dxf_Entity_Lines(drawing).mid(4);
        QCOMPARE(e.size(), 8 * 18);
        QCOMPARE(e[7], QString::number(5 * 0.65 * From_Metres(d.get(), 0.006), 'f', 4));

        // In a preview the marks are six times larger; the single mark keeps its size.
        App_State()->dxfMode = false;
        Dxf_Begin(drawing);
        Dxf_Marks(drawing, d.get(), QPolygonF({QPointF(0, 0)}), 16, QStringLiteral("M"));
        QVERIFY(Dxf_Entity_Lines(drawing).size() == 4);
        QVERIFY(std::abs(App_State()->previewPath.boundingRect().width() - 2 * 6 * r) < 1e-9);
        App_State()->previewPath = QPainterPath();
        Dxf_Mark(drawing, d.get(), QPointF(0, 0), 16, QStringLiteral("M"));
        QVERIFY(std::abs(App_State()->previewPath.boundingRect().width() - 2 * 0.65 * From_Metres(d.get(), 0.006)) < 1e-9);
    }
};

KORVANE_TEST_MAIN(TestAllowances)
#include "tst_allowances.moc"
