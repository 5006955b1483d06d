/*
 * Checks the outline builders for front and rear mini ribs and the strap builder against arched
 * fixture designs. Each test makes its own design, recalculates it so that the rib profiles and
 * stations exist, then edits the inputs under test and calls a builder. The mini rib builders
 * write their outlines and counts into the design and marked 3D points into a list, while the
 * strap builder returns its pieces. Inputs changed after the recalculation reach the builders
 * directly, so recalculating again would risk overwriting them.
 */
#include "korvane_test.h"
#include "designfixture.h"
#include "geometry/geom2d.h"
#include "patterns/minirib.h"
#include "patterns/straps.h"
#include "recompute/recompute.h"
#include "record/recordhelpers.h"

#include <cmath>

using namespace fixture;

namespace {
// Twice the distance in metres, the scale strap widths are compared on.
double Width_Scale(const DesignData *d, const QVector3D &a, const QVector3D &b)
{
    return 2 * To_Metres(d, (a - b).length());
}
}

class TestMiniRibsStraps : public QObject {
    Q_OBJECT
private slots:
    void frontMiniRib()
    {
        const DesignPtr d = Arched(34);
        Recalculate_Design(d.get());
        QList<QVector3D> pts;
        // With neither extent set yet, the builder must produce no outline and no points.
        Build_Front_Mini_Rib(d.get(), 5, pts);
        QVERIFY(d->miniRibOutlines[0].isEmpty() && pts.isEmpty());

        d->frontMiniRibBefore = 10;
        d->frontMiniRibAfter = 8;
        Build_Front_Mini_Rib(d.get(), 5, pts);
        // Five stations per unit of extent: 10 gives 50 before the leading edge, 8 gives 40 after
        // it.
        QCOMPARE(d->miniRibOutlines[0].size(), 90);   // LE - 50 .. LE + 40, end exclusive
        QCOMPARE(pts.size(), 90);
        // In the middle of the cell, and its leading edge is among the marked points.
        for (const QVector3D &p : pts) {
            QVERIFY(p.y() > d->ribProfiles[5][d->leStation[5]].y());
            QVERIFY(p.y() < d->ribProfiles[6][d->leStation[6]].y());
        }
        const QVector3D R = (d->ribProfiles[5][0] + d->ribProfiles[6][0]) * 0.5f;
        // Both ribs are sampled at rib 5's leading edge station, even if rib 6's own differs,
        // because the mini rib averages equal stations.
        const QVector3D leMid = (d->ribProfiles[5][d->leStation[5]] + d->ribProfiles[6][d->leStation[5]]) * 0.5f;
        QVERIFY(d->miniRibOutlines[2].contains(Rib_Point_To_Plane(leMid, R)));

        // Extents beyond the profile stay on it.
        d->frontMiniRibBefore = 500;
        d->frontMiniRibAfter = 500;
        Build_Front_Mini_Rib(d.get(), 5, pts);
        // 500 would reach 2500 stations each way, so the range is cut to the 1000 stations of the
        // profile.
        QCOMPARE(d->miniRibOutlines[0].size(), 1000);
    }

    void rearMiniRib_data()
    {
        // Qt Test runs this first, then calls rearMiniRib once per row; QFETCH there must use the
        // same column name and type.
        QTest::addColumn<double>("cavity");
        QTest::newRow("straight cavity") << 0.0;
        QTest::newRow("curved cavity") << 0.3;
    }
    void rearMiniRib()
    {
        QFETCH(double, cavity);
        const DesignPtr d = Arched(34);
        d->rearMiniRibPercent = 15;
        d->rearRibCavity = cavity;
        Recalculate_Design(d.get());
        QList<QVector3D> pts;
        Build_Rear_Mini_Rib(d.get(), 7, pts);
        // Both values are results of the build, so they are read only after it.
        const int count = d->rearMiniRibCount, end = d->rearMiniRibEndStation;
        QVERIFY(count > 2 && end > d->leStation[7] && end < 999);
        const QPolygonF &o = d->miniRibOutlines[3];
        // count upper points, the last again, 61 cavity points, the end point, the lower points.
        QCOMPARE(o.size(), count + 1 + 61 + 1 + (999 - end));
        QCOMPARE(d->miniRibOutlines[5].size(), 5);
        QCOMPARE(d->rearMiniRibMarkStations[0], 0);
        QCOMPARE(d->rearMiniRibMarkStations[3], end);
        // Index count repeats Pu and count + 1 to count + 61 hold the cavity, which puts the end
        // point at count + 62.
        const QPointF Pu = o[count - 1], Pe = o[count + 62];
        QCOMPARE(o[count], Pu);
        if (cavity == 0) {
            // A straight cavity: every inner point on the line from Pu to Pe.
            for (int k = count + 1; k < count + 62; ++k) {
                const QPointF v = Pe - Pu, q = o[k] - Pu;
                // The cross product divided by the length of v is the perpendicular distance from
                // the line.
                QVERIFY(std::fabs(v.x() * q.y() - v.y() * q.x()) / std::hypot(v.x(), v.y()) < 1e-6);
            }
        }
        for (const QVector3D &p : pts)
            QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()));

        // At 0 % there is no rear mini rib.
        d->rearMiniRibPercent = 0;
        // The list still holds the previous points, so this also shows that the builder empties
        // it.
        Build_Rear_Mini_Rib(d.get(), 7, pts);
        QVERIFY(d->miniRibOutlines[3].isEmpty() && pts.isEmpty());
        QCOMPARE(d->rearMiniRibEndStation, 999);
    }

    void strapWidths_data()
    {
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<double>("w0");
        QTest::addColumn<double>("w1");
        QTest::newRow("follows the chord") << false << 0.009 << 0.0085;
        QTest::newRow("fixed") << true << 0.01 << 0.01;
    }
    void strapWidths()
    {
        QFETCH(bool, fixed);
        QFETCH(double, w0);
        QFETCH(double, w1);
        const DesignPtr d = Arched(34);
        Recalculate_Design(d.get());
        // Set after the recalculation to give round numbers: 10 mm * 900 / 1000 = 9 mm at rib 3
        // and 10 * 850 / 1000 = 8.5 mm at rib 4. A fixed width stays 10 mm at both ends.
        d->ribChord[d->firstRib] = 1000;
        d->ribChord[3] = 900;
        d->ribChord[4] = 850;
        d->strapWidth[0] = 10;
        d->strapWidthFixed[2] = fixed;
        d->strapFlags[2][3] = true;
        const QList<StrapPiece> straps = Build_Straps(d.get());
        QCOMPARE(straps.size(), 1);
        const StrapPiece &s = straps[0];
        QCOMPARE(s.rib0, 3);
        QCOMPARE(s.rib1, 4);
        QCOMPARE(s.row, 2);
        QVERIFY(qAbs(s.width0 - w0) < 1e-12);
        QVERIFY(qAbs(s.width1 - w1) < 1e-12);
        // Each end sits on its rib at the row's station, its side points about the
        // width apart on the width scale of the line lengths.
        QCOMPARE(s.centre0, d->ribProfiles[3][d->rowStations[2][3]]);
        QCOMPARE(s.end1[1], d->ribProfiles[4][d->rowStations[2][4]]);
        QVERIFY(qAbs(Width_Scale(d.get(), s.end0[0], s.end0[1]) - s.width0) < 0.2 * s.width0);
        QVERIFY(qAbs(Width_Scale(d.get(), s.end0[2], s.end0[1]) - s.width0) < 0.2 * s.width0);
        // The side point lies at no profile station and carries -1; the middle point keeps the
        // row's station.
        QCOMPARE(s.stations0[0], -1);
        QCOMPARE(s.stations0[1], d->rowStations[2][3]);
    }

    void strapFlags()
    {
        const DesignPtr d = Arched(34);
        Recalculate_Design(d.get());
        d->strapFlags[1][3] = true;              // opening row: no strap
        d->strapFlags[0][2] = true;
        d->strapFlags[4][d->lastRib] = true;     // the tip rib has no neighbour
        d->strapFlags[5][2] = true;
        d->strapFlags[3][9] = true;
        d->strapFlags[3][1] = true;
        const QList<StrapPiece> straps = Build_Straps(d.get());
        // Of the six flags, those in rows 0 and 1 and the one on the tip rib give nothing. The
        // rest come out by row, then by rib, whatever order they were set in.
        QCOMPARE(straps.size(), 3);
        QCOMPARE(straps[0].row, 3);
        QCOMPARE(straps[0].rib0, 1);
        QCOMPARE(straps[1].rib0, 9);
        QCOMPARE(straps[2].row, 5);
    }

    void centreCellStrapIsMirrored()
    {
        // An odd cell count gives a centre cell, whose strap is flagged at rib 0.
        const DesignPtr d = Arched(35);
        Recalculate_Design(d.get());
        d->strapFlags[2][0] = true;
        const QList<StrapPiece> straps = Build_Straps(d.get());
        QCOMPARE(straps.size(), 1);
        for (int k = 0; k < 3; ++k) {
            const QVector3D a = straps[0].end0[k], b = straps[0].end1[k];
            // Points pair up by equal index, so mirroring flips the sign of y but keeps the order
            // within an end.
            QCOMPARE(a, QVector3D(b.x(), -b.y(), b.z()));
        }
    }
};

// The moc include has to follow the class, since Q_OBJECT is used in a source file rather than a
// header.
KORVANE_TEST_MAIN_CORE(TestMiniRibsStraps)
#include "tst_miniribs_straps.moc"
