/*
 * Checks the geometry of the holes cut in ribs, from small polygon helpers up to the layout on a
 * computed wing. The simple shapes are built by hand with known corners, so expected insets, point
 * counts and winding can be worked out on paper. The two layout tests instead copy a fixture
 * design into the open design, recalculate it, find the attachment points, build a group of ports,
 * apply it to the working ports and then outline those. That order matters, since each stage reads
 * what the one before left in the record. The tests share the record returned by Current_Design(),
 * so what one test writes there can reach the next.
 */
#include "korvane_test.h"
#include "designfixture.h"
#include "patterns/crossports.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "geometry/ribairfoils.h"

#include <cmath>

using namespace fixture;

namespace {
// Converts the millimetre offset with the span of the open design, so that span has to be set
// before this is called. A test that works on another design must call Update_Model_Offset again
// with that design's span.
CrossPortTriangle Triangle(QPointF a, QPointF b, QPointF c, int divisions, int offsetMm, int rounding)
{
    CrossPortTriangle t;
    t.corners[0] = a;
    t.corners[1] = b;
    t.corners[2] = c;
    t.divisions = divisions;
    t.offsetMm = offsetMm;
    t.rounding = rounding;
    t.Update_Model_Offset(Current_Design()->span);
    return t;
}

// True for an empty polygon, so callers that expect a hole check the count separately.
bool Finite(const QPolygonF &p)
{
    for (const QPointF &q : p)
        if (!std::isfinite(q.x()) || !std::isfinite(q.y()))
            return false;
    return true;
}

// The rib's airfoil at its chord: a stand-in for the working outline.
QPolygonF Scaled_Airfoil(const DesignData *d, int rib)
{
    QPolygonF p;
    // One point comes out for each point in, in the same order, so station indices such as
    // leStation can be used directly on the result.
    for (const QPointF &q : d->ribAirfoils[rib])
        p << q * d->ribChord[rib];
    return p;
}
}

class TestCrossPorts : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row. It restores the span after
    // the layout tests have overwritten the whole record; other fields, such as the warnings,
    // carry over.
    void init()
    {
        // One model unit is one millimetre at a span of 2 m.
        Current_Design()->span = 2;
    }

    void helpers()
    {
        const QPolygonF square({QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1), QPointF(0, 0)});
        // The result is twice the signed area: the unit square gives 2, and its counter-clockwise
        // order gives the plus sign. The hole tests below rely on that sign to tell clockwise
        // outlines.
        QCOMPARE(Polygon_Area(5, square), 2.0);
        // The first argument limits how many points are used, and two points enclose nothing.
        QCOMPARE(Polygon_Area(2, square), 0.0);
        QVERIFY(All_Points_Inside(square, QPolygonF({QPointF(0.5, 0.5), QPointF(0.1, 0.9)})));
        QVERIFY(!All_Points_Inside(square, QPolygonF({QPointF(0.5, 0.5), QPointF(1.5, 0.5)})));
        QCOMPARE(Scale_Flip_Y(QPolygonF({QPointF(1, 2)}), 3), QPolygonF({QPointF(3, -6)}));
        // The factor is the reciprocal of the rounding, with 0 treated like 1 so that nothing
        // divides by zero.
        QCOMPARE(Rounding_Factor(0), 1.0);
        QCOMPARE(Rounding_Factor(4), 0.25);

        // Two branches that never come within 1000 units keep everything but the last point.
        QPolygonF far;
        // Ten points lie at y = 0 and ten at y = 5000, so the gap is far above the limit and 19 of
        // the 20 points remain.
        for (int k = 0; k < 20; ++k)
            far << QPointF(k, k < 10 ? 0 : 5000);
        const QPolygonF trimmed = Trim_Outline_Ends(far);
        QCOMPARE(trimmed.size(), 19);
        QCOMPARE(trimmed.first(), far.first());
        // Branches that close in are cut where they come nearest.
        QPolygonF loop;
        // The points run out to x = 49 and back over the same x values, with the return branch 0.5
        // higher. Points k and 99 - k are therefore 0.5 apart, well within reach. A result under
        // 99 points shows that more than the last point was cut.
        for (int k = 0; k < 100; ++k)
            loop << QPointF(k < 50 ? k : 99 - k, k < 50 ? 10.0 - 0.1 * k : 10.0 - 0.1 * (99 - k) + 0.5);
        QVERIFY(Trim_Outline_Ends(loop).size() < 99);
    }

    void insetKeepsTheBaseEdge()
    {
        // Right triangle, counter-clockwise; offset 4 mm: the two other edges move in by 2.
        const CrossPortTriangle t = Triangle(QPointF(0, 0), QPointF(100, 0), QPointF(0, 100), 1, 4, 3);
        const CrossPortTriangle r = Inset_Triangle_Port(Current_Design(), t);
        // At a span of 2 m the 4 mm offset is 4 units, and half of it is h. The edge x = 0 moves
        // to x = 2 and the slanted edge x + y = 100 moves to x + y = 100 - 2 * sqrt(2). With the
        // base left at y = 0 the corners are (2, 0), about (97.17, 0) and about (2, 95.17).
        const double h = 2, s = std::sqrt(2.0);
        QVERIFY(r.valid);
        QVERIFY((r.corners[0] - QPointF(h, 0)).manhattanLength() < 1e-9);
        QVERIFY((r.corners[1] - QPointF(100 - h * s, 0)).manhattanLength() < 1e-9);
        QVERIFY((r.corners[2] - QPointF(h, 100 - h * s - h)).manhattanLength() < 1e-9);
    }

    void insetTakesTheSpanOfItsOwnDesign()
    {
        // A design that is not the open one (a scaled copy, a design being
        // exported): at a span of 4 m one model unit is two millimetres, so the
        // 4 mm offset moves the edges in by 1, whatever the open design's span.
        const DesignPtr other = DesignData::Create();
        other->span = 4;
        CrossPortTriangle t = Triangle(QPointF(0, 0), QPointF(100, 0), QPointF(0, 100), 1, 4, 3);
        // Triangle() has already converted the offset with the open design's span of 2, which
        // would give an inset of 2. Converting again with a span of 4 replaces that with 1.
        t.Update_Model_Offset(other->span);
        const CrossPortTriangle r = Inset_Triangle_Port(other.get(), t);
        const double h = 1, s = std::sqrt(2.0);
        QVERIFY(r.valid);
        QVERIFY((r.corners[0] - QPointF(h, 0)).manhattanLength() < 1e-9);
        QVERIFY((r.corners[1] - QPointF(100 - h * s, 0)).manhattanLength() < 1e-9);
        QVERIFY((r.corners[2] - QPointF(h, 100 - h * s - h)).manhattanLength() < 1e-9);
        // Working on another design must leave the open one's span alone.
        QCOMPARE(Current_Design()->span, 2.0);
    }

    void triangleShapes_data()
    {
        QTest::addColumn<int>("divisions");
        QTest::addColumn<int>("rounding");
        QTest::addColumn<int>("parts");
        // Points in each outline: 50 for a circle, 72 for a rounded triangle. With no parts the
        // value is not used.
        QTest::addColumn<int>("points");
        QTest::newRow("circle") << 1 << 1 << 1 << 50;
        QTest::newRow("circles, divisions capped at three") << 5 << 1 << 3 << 50;
        QTest::newRow("rounding 0 is a circle") << 2 << 0 << 2 << 50;
        QTest::newRow("rounded, two parts") << 2 << 3 << 2 << 72;
        QTest::newRow("no division") << 0 << 3 << 0 << 0;
    }
    void triangleShapes()
    {
        QFETCH(int, divisions);
        QFETCH(int, rounding);
        QFETCH(int, parts);
        QFETCH(int, points);
        const CrossPortTriangle t = Triangle(QPointF(0, 0), QPointF(300, 0), QPointF(150, 200), divisions, 6, rounding);
        const QList<QPolygonF> holes = Triangle_Port_Outlines(Current_Design(), t, true);
        QCOMPARE(holes.size(), parts);
        const QPolygonF tri({t.corners[0], t.corners[1], t.corners[2]});
        for (const QPolygonF &h : holes) {
            QCOMPARE(h.size(), points);
            QVERIFY(Finite(h));
            // The corners are given counter-clockwise, yet the outlines must come out clockwise,
            // so the winding does not simply follow the input.
            QVERIFY(Polygon_Area(h.size(), h) <= 0);   // clockwise
            QVERIFY(All_Points_Inside(tri, h));
        }
    }

    void degenerateTriangles()
    {
        QStringList &warnings = Current_Design()->warnings;
        // The count at the end expects exactly one warning, so those left by earlier tests have to
        // go first.
        warnings.clear();
        // Offset far larger than the hole: no circle, no spike, no NaN.
        const CrossPortTriangle small = Triangle(QPointF(0, 0), QPointF(10, 0), QPointF(5, 8), 1, 50, 1);
        // Runs before the test for an empty result, so a hole that does appear is first reported
        // for a NaN or a point at the origin.
        for (const QPolygonF &h : Triangle_Port_Outlines(Current_Design(), small, true)) {
            QVERIFY(Finite(h));
            for (const QPointF &p : h)
                QVERIFY(p.manhattanLength() > 0 || h.size() == 0);
        }
        QVERIFY(Triangle_Port_Outlines(Current_Design(), small, true).isEmpty());
        // Collinear corners: the inset finds no corners, the hole is left out with a warning.
        const CrossPortTriangle flat = Triangle(QPointF(0, 0), QPointF(100, 0), QPointF(200, 0), 1, 2, 3);
        // Small holes are not dropped here (last argument false), so the empty result comes from
        // the failed inset and not from the size filter.
        QVERIFY(Triangle_Port_Outlines(Current_Design(), flat, false).isEmpty());
        QCOMPARE(warnings.count(QString::fromLatin1(PORT_INSET_WARNING)), 1);
    }

    void smallRoundedHolesDroppedOnlyWhenAsked()
    {
        // With a zero offset the inset takes nothing away, so the size of the hole alone decides
        // whether it is dropped.
        const CrossPortTriangle tiny = Triangle(QPointF(0, 0), QPointF(3, 0), QPointF(1.5, 2.5), 1, 0, 2);
        QVERIFY(Triangle_Port_Outlines(Current_Design(), tiny, true).isEmpty());
        QCOMPARE(Triangle_Port_Outlines(Current_Design(), tiny, false).size(), 1);
    }

    void quadShapes()
    {
        CrossPortQuad q;
        q.corners[0] = QPointF(0, 100);
        q.corners[1] = QPointF(200, 100);
        q.corners[2] = QPointF(200, 0);
        q.corners[3] = QPointF(0, 0);
        q.divisions = 2;
        q.offsetMm = 25;
        q.rounding = 2;
        // 25 mm shrinks the quad by 0.75 about its centroid before it is split.
        const QList<CrossPortQuad> parts = Split_Quad_Port(q);
        QCOMPARE(parts.size(), 2);
        double minX = 1e9, maxX = -1e9;
        for (const CrossPortQuad &p : parts)
            for (const QPointF &c : p.corners) {
                minX = qMin(minX, c.x());
                maxX = qMax(maxX, c.x());
            }
        // The centroid is at x = 100 and the half width of 100 shrinks to 75, so the parts must
        // lie between 25 and 175.
        QVERIFY(minX >= 25 - 1e-9 && maxX <= 175 + 1e-9);
        const QList<QPolygonF> holes = Quad_Port_Outlines(Current_Design(), q, true);
        QCOMPARE(holes.size(), 2);
        for (const QPolygonF &h : holes) {
            QCOMPARE(h.size(), 72);
            QVERIFY(Polygon_Area(h.size(), h) <= 0);
            // Compared with the quad before shrinking, whose corners also run clockwise.
            QVERIFY(All_Points_Inside(QPolygonF({q.corners[0], q.corners[1], q.corners[2], q.corners[3]}), h));
        }
        q.divisions = 0;
        QVERIFY(Quad_Port_Outlines(Current_Design(), q, true).isEmpty());
        q.divisions = 1;
        q.rounding = 0;   // no division by zero
        for (const QPolygonF &h : Quad_Port_Outlines(Current_Design(), q, true))
            QVERIFY(Finite(h));
    }

    void ribLayout()
    {
        DesignData *d = Current_Design();
        const DesignPtr design = Arched(34);
        *d = *design;
        Recalculate_Design(d);
        Reset_Row_Stations(d);
        const int rib = 5;
        const QPolygonF W = Scaled_Airfoil(d, rib);
        // Needs the row stations reset above. It fills trianglePortIndices with indices into W,
        // where a negative value means that no station was found.
        Find_Port_Attachments(d, rib, W, W);
        d->portBoxDivisions = 1;
        d->portBoxOffsetMm = 3;
        d->portBoxRounding = 3;
        // The box values must be set before this call, because the last argument asks for a reset
        // that copies them into the triangles of group 0.
        Build_Triangle_Ports(d, W, 0, true);
        const qint32 *T = d->trianglePortIndices;
        for (int k = 0; k < 13; ++k)
            QVERIFY(T[k] >= 0);
        // Points into the record, so the checks after the second build see its current contents.
        const CrossPortTriangle *tri = d->crossPortGroups[0].triangles;
        // Triangle 0: leading edge, row A, the upper point between O1 and O2.
        QCOMPARE(tri[0].corners[0], W[d->leStation[rib]]);
        QCOMPARE(tri[0].corners[1], W[T[1]]);
        QCOMPARE(tri[0].corners[2], W[T[7]]);
        // Entry 1 belongs to row station 2, row A; likewise entries 5 and 6 belong to row stations
        // 6 and 7, rows E and F.
        QVERIFY(qAbs(W[T[1]].x() - W[d->rowStations[2][rib]].x()) < 1e-9);
        // Triangle 10: rows E and F and the upper point between them.
        QCOMPARE(tri[10].corners[0], W[T[5]]);
        QCOMPARE(tri[10].corners[1], W[T[6]]);
        QCOMPARE(tri[10].corners[2], W[T[12]]);
        // The upper points sit on the upper surface above the middle of their rows.
        const double mid = (W[d->rowStations[6][rib]].x() + W[d->rowStations[7][rib]].x()) / 2;
        // Stations count from the upper surface round the leading edge to the lower one, so an
        // index below leStation is on the upper side.
        QVERIFY(T[12] < d->leStation[rib]);
        // The upper point is an existing outline station, not an interpolated one, so it can miss
        // the middle by part of a station spacing; 2 % of the chord allows for that.
        QVERIFY(qAbs(W[T[12]].x() - mid) < 0.02 * d->ribChord[rib]);
        // Reset copies the box values into all twelve.
        for (int k = 0; k < PORT_TRIANGLES; ++k) {
            QCOMPARE(tri[k].divisions, 1);
            QCOMPARE(tri[k].offsetMm, 3);
            QCOMPARE(tri[k].rounding, 3);
        }
        // Brings group 0 into workTriangles, which the loop below outlines, so it has to come
        // first.
        Apply_Triangle_Port_Params_All(d, 0);
        for (int k = 0; k < 11; ++k)
            for (const QPolygonF &h : Triangle_Port_Outlines(d, d->workTriangles[k], true)) {
                QVERIFY(All_Points_Inside(W, h));
                QVERIFY(Polygon_Area(h.size(), h) <= 0);
            }
        // A station that was not found leaves the group's holes as they were.
        const QPointF before = tri[4].corners[2];
        d->trianglePortIndices[3] = -1;
        // The outline has a single point at (1, 1), so a corner recomputed from it could not keep
        // its old value. An unchanged corner shows that the missing index stopped the build.
        Build_Triangle_Ports(d, QPolygonF({QPointF(1, 1)}), 0, true);
        QCOMPARE(tri[4].corners[2], before);
    }

    void miniRibQuads()
    {
        DesignData *d = Current_Design();
        const DesignPtr design = Arched(34);
        *d = *design;
        Recalculate_Design(d);
        const QPolygonF M = Scaled_Airfoil(d, 3);
        Find_Quad_Port_Attachments(d, M);
        d->portBoxDivisions = 2;
        d->portBoxOffsetMm = 2;
        d->portBoxRounding = 2;
        Build_Quad_Ports(d, M, 2, true);
        const CrossPortQuad *q = d->crossPortGroups[2].quads;
        // The first eight quads enclose no area on this rib, which is why the outlines below start
        // at quad 8.
        for (int k = 0; k < 8; ++k) {
            const QPolygonF c({q[k].corners[0], q[k].corners[1], q[k].corners[2], q[k].corners[3]});
            QCOMPARE(Polygon_Area(4, c), 0.0);
        }
        for (int k = 0; k < PORT_QUADS; ++k)
            QCOMPARE(q[k].divisions, 2);
        Apply_Quad_Port_Params_All(d, 2);
        int holes = 0;
        for (int k = 8; k < 16; ++k)
            for (const QPolygonF &h : Quad_Port_Outlines(d, d->workQuads[k], true)) {
                QVERIFY(Finite(h));
                // Counts the holes that lie wholly inside the rib. One is enough to pass, unlike
                // in ribLayout, where each outline tested must be inside.
                holes += All_Points_Inside(M, h) ? 1 : 0;
            }
        QVERIFY(holes > 0);
    }
};

KORVANE_TEST_MAIN_CORE(TestCrossPorts)
#include "tst_crossports.moc"
