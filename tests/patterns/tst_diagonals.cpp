#include "korvane_test.h"
#include "designfixture.h"
#include "geometry/designgrid.h"
#include "geometry/geom2d.h"
#include "patterns/diagonals.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "record/recordhelpers.h"
#include "geometry/ribairfoils.h"

#include <cmath>

using namespace fixture;

namespace {
struct PlanRow {
    int rib, height;
    bool connect;
};

// A laid-out arched wing with row stations, tab ranges and top stations, and its
// global copy (the hole offsets read the span of the global record).
DesignData *Planned_Wing(int cells = 34)
{
    DesignData *d = Current_Design();
    const DesignPtr design = Arched(cells);
    *d = *design;
    Recalculate_Design(d);
    Reset_Row_Stations(d);
    Compute_Diagonal_Bottom_Widths(d);
    // Top stations: on the upper surface above each tab end of rib 1.
    for (int k = 0; k < 8; ++k) {
        const int lower = d->diagonalTabRangesA[k][1];
        d->diagonalTabStations[1][k] = d->stationPairs[1][lower].upper;
    }
    d->diagonalTabWidth = 10;
    d->diagonalPort.corners[0] = QPointF(10, 10);
    d->diagonalPort.corners[1] = QPointF(90, 10);
    d->diagonalPort.corners[2] = QPointF(50, 80);
    d->diagonalPort.divisions = 1;
    d->diagonalPort.rounding = 3;
    d->diagonalPort.offsetMm = 2;
    d->diagonalPortPoints[0] = QPointF(0, 0);
    d->diagonalPortPoints[1] = QPointF(100, 0);
    d->diagonalPortPoints[2] = QPointF(100, 100);
    d->diagonalPortPoints[5] = QPointF(0, 100);
    return d;
}

void Set_Plan(DiagonalPlanEntry *table, const QList<PlanRow> &rows)
{
    for (const PlanRow &r : rows) {
        table[r.rib].rib = r.rib;
        table[r.rib].height = r.height;
        table[r.rib].connect = r.connect;
    }
}

double Dist(const StationPoint3D &a, const StationPoint3D &b)
{
    return (QVector3D(a.x, a.y, a.z) - QVector3D(b.x, b.y, b.z)).length();
}

double Dist(const DiagonalEdgePoint &a, const DiagonalEdgePoint &b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}
}

class TestDiagonals : public QObject {
    Q_OBJECT
private slots:
    void planPairs_data()
    {
        QTest::addColumn<QList<int>>("ribs");
        QTest::addColumn<QList<int>>("heights");
        QTest::addColumn<QList<int>>("expected");   // first rib, first height, second rib per diagonal
        QTest::newRow("bottom then top") << QList<int>{3, 4} << QList<int>{0, 100} << QList<int>{3, 0, 4};
        QTest::newRow("partner skips same height") << QList<int>{3, 4, 5} << QList<int>{0, 0, 100}
                                                   << QList<int>{3, 0, 5, 4, 0, 5};
        QTest::newRow("chain of three") << QList<int>{3, 4, 5} << QList<int>{0, 100, 0}
                                        << QList<int>{3, 0, 4, 4, 100, 5};
        QTest::newRow("height 50 takes no part") << QList<int>{3, 4} << QList<int>{50, 100} << QList<int>{};
        QTest::newRow("no partner") << QList<int>{3} << QList<int>{0} << QList<int>{};
        // Entries two short of the tip never take part (the tip rib is 17).
        QTest::newRow("start at T - 2") << QList<int>{15, 16} << QList<int>{0, 100} << QList<int>{};
        QTest::newRow("partner at T - 1") << QList<int>{14, 16} << QList<int>{0, 100} << QList<int>{};
    }
    void planPairs()
    {
        QFETCH(QList<int>, ribs);
        QFETCH(QList<int>, heights);
        QFETCH(QList<int>, expected);
        DesignData *d = Planned_Wing();
        QList<PlanRow> rows;
        for (int k = 0; k < ribs.size(); ++k)
            rows.append({ribs[k], heights[k], true});
        Set_Plan(d->diagonalPlan1, rows);
        Rebuild_Diagonals(d);
        QCOMPARE(d->diagonals.size(), expected.size() / 3);
        for (int k = 0; k < d->diagonals.size(); ++k) {
            const DiagonalRib &dr = d->diagonals[k];
            QCOMPARE(dr.first.rib, expected[3 * k]);
            QCOMPARE(dr.first.height, expected[3 * k + 1]);
            QCOMPARE(dr.second.rib, expected[3 * k + 2]);
            // The bottom end's stations are the tab ranges of its rib, the top end's the top stations.
            const DiagonalEnd &bottom = dr.first.height == 0 ? dr.first : dr.second;
            const DiagonalEnd &top = dr.first.height == 0 ? dr.second : dr.first;
            for (int s = 0; s < 8; ++s) {
                QCOMPARE(bottom.stations[s], d->diagonalTabRangesA[s][bottom.rib]);
                QCOMPARE(top.stations[s], d->diagonalTabStations[1][s]);
            }
        }
    }

    void unsetEntriesNeverPair()
    {
        DesignData *d = Planned_Wing();
        // Fresh tables: nothing planned, nothing built.
        Rebuild_Diagonals(d);
        QVERIFY(d->diagonals.isEmpty());
        // A partner entry that was never set (rib -1) is not taken.
        Set_Plan(d->diagonalPlan1, {{3, 0, true}});
        d->diagonalPlan1[4].height = 100;   // rib stays -1
        Rebuild_Diagonals(d);
        QVERIFY(d->diagonals.isEmpty());
        // Both tables: the first table's diagonals come first.
        Set_Plan(d->diagonalPlan1, {{3, 0, true}, {4, 100, false}});
        Set_Plan(d->diagonalPlan2, {{7, 100, true}, {8, 0, false}});
        Rebuild_Diagonals(d);
        QCOMPARE(d->diagonals.size(), 2);
        QCOMPARE(d->diagonals[0].first.rib, 3);
        QCOMPARE(d->diagonals[1].first.rib, 7);
    }

    void flatteningKeepsLengths()
    {
        DesignData *d = Planned_Wing();
        Set_Plan(d->diagonalPlan1, {{3, 0, true}, {4, 100, false}});
        Rebuild_Diagonals(d);
        QCOMPARE(d->diagonals.size(), 1);
        const DiagonalRib &dr = d->diagonals[0];
        const auto &A = dr.firstEdge3D, &B = dr.secondEdge3D;
        const auto &a = dr.firstEdge, &b = dr.secondEdge;
        QCOMPARE(A.size(), B.size());
        QCOMPARE(a.size(), A.size());
        QCOMPARE(a[0].x, 0.0);
        QCOMPARE(a[0].y, 0.0);
        QCOMPARE(b[0].y, 0.0);
        QVERIFY(qAbs(b[0].x - Dist(A[0], B[0])) < 1e-5);
        // Every flattened triangle keeps its three 3D lengths, relative to the triangle's size.
        for (int k = 1; k < A.size(); ++k) {
            const double size = Dist(A[k - 1], B[k - 1]);
            auto kept = [&](double flat, double space) { return std::fabs(flat - space) <= 1e-6 * size; };
            QVERIFY(kept(Dist(a[k], a[k - 1]), Dist(A[k], A[k - 1])));
            QVERIFY(kept(Dist(b[k], a[k - 1]), Dist(B[k], A[k - 1])));
            QVERIFY(kept(Dist(b[k], b[k - 1]), Dist(B[k], B[k - 1])));
            QVERIFY2(kept(Dist(a[k], b[k - 1]), Dist(A[k], B[k - 1])), qPrintable(QStringLiteral("%1 %2 %3 %4").arg(k).arg(Dist(a[k], b[k - 1]), 0, 'g', 12).arg(Dist(A[k], B[k - 1]), 0, 'g', 12).arg(size)));
        }
        // The bottom end is the lower surface, the top end the upper surface.
        QVERIFY(A[0].station > d->leStation[3]);
        QVERIFY(B[0].station < d->leStation[4]);
    }

    void geometryWithTabsAndHoles()
    {
        DesignData *d = Planned_Wing();
        Set_Plan(d->diagonalPlan1, {{5, 0, true}, {6, 100, false}});
        Recalculate_Design(d);
        QCOMPARE(d->diagonals.size(), 1);
        QCOMPARE(d->diagonalPortModel.size(), 1);
        // A chord ratio of 0.8 at the bottom rib: tabs of 0.08 m, 0.04 m each side.
        d->ribChord[d->firstRib] = d->ribChord[5] / 0.8;
        DiagonalRib dr = d->diagonals[0];
        d->diagonalPortFlags[0] = true;
        Build_Diagonal_Geometry(d, dr);
        for (int k = 0; k < 4; ++k) {
            const QPointF c = dr.first.attachPoints[k];
            QVERIFY(c.manhattanLength() > 0);
            for (int e : {2 * k, 2 * k + 1}) {
                const double side = To_Metres(d, std::hypot(dr.first.tabPoints[e].x() - c.x(),
                                                            dr.first.tabPoints[e].y() - c.y()));
                QVERIFY2(qAbs(side - 0.04) < 1e-4, qPrintable(QString::number(side)));
            }
        }
        QCOMPARE(dr.holes.size(), 4);
        QVERIFY(dr.cutOutline.size() > 100);
        for (const QPointF &p : dr.cutOutline)
            QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()) && p.manhattanLength() > 0);
        QCOMPARE(dr.holes3D.size(), 4);
        QVERIFY(!dr.outline3D.isEmpty() && !dr.bottomSpan3D.isEmpty() && !dr.topSpan3D.isEmpty());
        // Without the row-D tab the outline is shorter.
        DiagonalRib three = d->diagonals[0];
        d->diagonalPortFlags[0] = false;
        Build_Diagonal_Geometry(d, three);
        QVERIFY(three.cutOutline.size() < dr.cutOutline.size());
    }

    void unsetTopStationsDrawNothingToTheOrigin()
    {
        // A plan whose top stations were never set (all zero, as in a design that
        // never had its diagonal view opened): no tab, no hole, nothing at the origin.
        DesignData *d = Planned_Wing();
        for (int k = 0; k < 8; ++k)
            d->diagonalTabStations[1][k] = 0;
        Set_Plan(d->diagonalPlan1, {{5, 0, true}, {6, 100, false}});
        Recalculate_Design(d);
        DiagonalRib dr = d->diagonals[0];
        Build_Diagonal_Geometry(d, dr);
        QVERIFY(dr.holes.isEmpty());
        for (const QPointF &p : dr.cutOutline)
            QVERIFY(p.manhattanLength() > 0);
        for (const QVector3D &p : dr.outline3D)
            QVERIFY(p.lengthSquared() > 0);
    }

    void rowWithoutAttachmentLeavesItsTabOut()
    {
        DesignData *d = Planned_Wing();
        Set_Plan(d->diagonalPlan1, {{5, 0, true}, {6, 100, false}});
        Recalculate_Design(d);
        d->warnings.clear();
        d->rowStations[4][5] = 2;   // row C moved onto the upper surface of the bottom rib
        DiagonalRib dr = d->diagonals[0];
        Build_Diagonal_Geometry(d, dr);
        QCOMPARE(d->warnings.count(QString::fromLatin1(DIAGONAL_TAB_WARNING)), 1);
        QCOMPARE(dr.holes.size(), 3);
        for (const QPointF &p : dr.cutOutline)
            QVERIFY(p.manhattanLength() > 0);   // nothing drawn to the origin
    }
};

KORVANE_TEST_MAIN_CORE(TestDiagonals)
#include "tst_diagonals.moc"
