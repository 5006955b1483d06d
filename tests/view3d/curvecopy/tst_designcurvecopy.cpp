// The snapped working copy of the design curves.
#include "korvane_test.h"
#include "view3d/curvecopy/designcurvecopy.h"
#include "record/designdata.h"
#include "record/designfile.h"
#include "recompute/recompute.h"
#include "geometry/ribairfoils.h"

// Gives a design handmade curves and checks that Copy_Design_Curves fills a separate list, working
// on that list alone. One curve has too few points to be snapped, one has enough, and one claims
// an impossible number of points. The first test loads the template design because snapping needs
// real rib positions and cell widths; the second needs no ribs.
class TestDesignCurveCopy : public QObject {
    Q_OBJECT
private slots:
    void snapsAndRebuildsOnlyTheCopy()
    {
        const DesignPtr d = DesignData::Create();
        QCOMPARE(Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"), d.get()),
                 DesignReadStatus::Loaded);
        Resample_Rib_Airfoils(d.get());
        Recalculate_Design(d.get());

        DesignCurve two;
        two.userPointCount = 2;
        two.controlPointCount = 2;
        two.userPoints[0] = QPointF(100, 600);
        two.userPoints[1] = QPointF(500, 620);
        // The two reserved values differ, 7 here and 9 below, so a copy that drops them or takes
        // them from the wrong curve shows up.
        two.reserved = 7;
        DesignCurve five;
        five.userPointCount = 5;
        // Starts at 1, so the later check for more than 5 in the copy can pass only after a
        // rebuild, and the 1 still found in the design shows that the rebuild stayed out of it.
        five.controlPointCount = 1;
        five.degree = 3;
        five.order = 4;
        five.side = 1;
        five.reserved = 9;
        const QPointF points[5] = {{100, 600}, {300, 580}, {500, 560}, {700, 580}, {903, 600}};
        for (int k = 0; k < 5; ++k)
            five.userPoints[k] = points[k];
        d->designCurves = {two, five};

        // One default curve is already in the list: size 2 afterwards means the old content was
        // replaced, where appending would give 3.
        QList<DesignCurve> copy{DesignCurve()};
        Copy_Design_Curves(d.get(), copy);
        QCOMPARE(copy.size(), 2);

        // Fewer than three points: as it was.
        QCOMPARE(copy[0].userPoints[0], two.userPoints[0]);
        QCOMPARE(copy[0].userPoints[1], two.userPoints[1]);
        QVERIFY(copy[0].samples.isEmpty());
        QCOMPARE(copy[0].reserved, 7);

        // Five points: the ends on the nearest ribs, the middle points kept, rebuilt.
        const DesignCurve &c = copy[1];
        // Compares exactly, without a tolerance: a snapped end has to hold the rib's own position
        // value. Gives -1 for an x that is on no rib.
        auto onRib = [&d](double x) {
            for (int i = 0; i <= d->lastRib; ++i)
                if (x == d->ribPosition[i])
                    return i;
            return -1;
        };
        const int first = onRib(c.userPoints[0].x()), last = onRib(c.userPoints[4].x());
        QVERIFY(first >= 0 && last > first);
        // Half the first cell's width is the farthest a point can lie from its nearest rib between
        // ribs that far apart.
        QVERIFY(std::abs(d->ribPosition[first] - 100) <= d->cellWidth[0] / 2);
        QVERIFY(std::abs(d->ribPosition[last] - 903) <= d->cellWidth[0] / 2);
        // Snapping moves an end in x only.
        QCOMPARE(c.userPoints[0].y(), 600.0);
        for (int k = 1; k < 4; ++k)
            QCOMPARE(c.userPoints[k], points[k]);
        QVERIFY(c.controlPointCount > 5);
        QVERIFY(!c.samples.isEmpty());
        QVERIFY(!c.pairs.isEmpty());
        QCOMPARE(c.side, 1);
        QCOMPARE(c.reserved, 9);

        // The design's own list is untouched.
        QCOMPARE(d->designCurves[1].userPoints[0], points[0]);
        QCOMPARE(d->designCurves[1].controlPointCount, 1);
        QVERIFY(d->designCurves[1].samples.isEmpty());
    }

    void oversizedCountIsLeftAlone()
    {
        const DesignPtr d = DesignData::Create();
        DesignCurve bad;
        bad.userPointCount = 1000;   // no such point slot: never indexed
        d->designCurves = {bad};
        QList<DesignCurve> copy;
        Copy_Design_Curves(d.get(), copy);
        QCOMPARE(copy.size(), 1);
        QCOMPARE(copy[0].userPointCount, 1000);
    }
};

KORVANE_TEST_MAIN_CORE(TestDesignCurveCopy)
#include "tst_designcurvecopy.moc"
