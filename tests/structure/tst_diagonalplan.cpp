// The diagonal plan's cell values and pattern copy, the overview, the cross-port
// model of the diagonals, the attachment zones on rib 1 and the panel mapping.
#include "korvane_test.h"

#include "designfixture.h"
#include "patterns/diagonals.h"
#include "record/globals.h"
#include "geometry/ribairfoils.h"
#include "recompute/recompute.h"
#include "structure/diagonalplan.h"

#include <cmath>

namespace {
// A laid-out arched wing in the global record (hole offsets read its span).
DesignData *Wing()
{
    DesignData *d = Current_Design();
    const DesignPtr design = fixture::Arched(34);
    *d = *design;
    Recalculate_Design(d);
    Reset_Row_Stations(d);
    return d;
}
}

class TestDiagonalPlan : public QObject {
    Q_OBJECT
private slots:
    void ribTypes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::newRow("L") << "L" << 0;
        QTest::newRow("l") << "l" << 0;
        QTest::newRow("I") << "I" << 1;
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("x") << "x" << 1;
        QTest::newRow("LL") << "LL" << 1;
    }
    void ribTypes()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QCOMPARE(Rib_Type_Code(text), code);
        QCOMPARE(Rib_Type_Text(code), code == 0 ? QStringLiteral("L") : QStringLiteral("I"));
        QCOMPARE(Rib_Type_Code(Rib_Type_Text(code)), code);
    }

    void heights_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("height");
        QTest::newRow("42") << "42" << 42;
        QTest::newRow("150") << "150" << 100;
        QTest::newRow("-5") << "-5" << 0;
        QTest::newRow("abc") << "abc" << 0;
        QTest::newRow("comma") << "5,5" << 0;
        QTest::newRow("point") << "5.5" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("huge") << "99999999999999999999999" << 0;
        QTest::newRow("100") << "100" << 100;
    }
    void heights()
    {
        QFETCH(QString, text);
        QFETCH(int, height);
        QCOMPARE(Plan_Height_From_Text(text), height);
    }

    // Entries start .. start + size - 1 repeat through lastRib - 1; the last rib's
    // entry, the rib fields and the reserved values never change.
    void patternCopy_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("heights");   // entries 0..10 after the copy
        const QList<int> none = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
        QTest::newRow("1,2") << 0 << 1 << 2 << QList<int>{0, 10, 20, 10, 20, 10, 20, 10, 20, 10, 100};
        QTest::newRow("1,2 second table") << 1 << 1 << 2 << QList<int>{0, 10, 20, 10, 20, 10, 20, 10, 20, 10, 100};
        QTest::newRow("3,3") << 0 << 3 << 3 << QList<int>{0, 10, 20, 30, 40, 50, 30, 40, 50, 30, 100};
        QTest::newRow("5,5 copies nothing") << 0 << 5 << 5 << none;
        QTest::newRow("size 0") << 0 << 2 << 0 << none;
        QTest::newRow("start past the wing") << 0 << 12 << 1 << none;
    }
    void patternCopy()
    {
        QFETCH(int, table);
        QFETCH(int, start);
        QFETCH(int, size);
        QFETCH(QList<int>, heights);
        DesignPtr d = DesignData::Create();
        d->lastRib = 10;
        DiagonalPlanEntry *t = Plan_Table(d.get(), table);
        for (int i = 0; i < 66; ++i) {
            t[i].rib = 100 + i;
            t[i].height = 10 * i;
            t[i].connect = i % 3 == 0;
            t[i].type = i % 2;
            t[i].stations[0] = 7 * i;
        }
        Copy_Plan_Pattern(d.get(), table, start, size);
        QCOMPARE(d->diagonalSelection[0], start);
        QCOMPARE(d->diagonalSelection[1], size);
        for (int i = 0; i <= 10; ++i) {
            QCOMPARE(t[i].height, heights[i]);
            const int source = heights[i] / 10;   // the entry whose values it took
            QCOMPARE(t[i].connect, source % 3 == 0);
            QCOMPARE(t[i].type, table == 0 ? source % 2 : i % 2);
            QCOMPARE(t[i].rib, 100 + i);
            QCOMPARE(t[i].stations[0], 7 * i);
        }
        QCOMPARE(t[11].height, 110);
        // The other table is not touched.
        const DiagonalPlanEntry *other = Plan_Table(d.get(), 1 - table);
        for (int i = 0; i < 66; ++i)
            QCOMPARE(other[i].height, 0);
    }

    void numberEntries()
    {
        DesignPtr d = DesignData::Create();   // the defaults leave rib -1 in every entry
        d->lastRib = 17;
        Number_Plan_Entries(d.get());
        for (int i = 0; i <= 17; ++i) {
            QCOMPARE(d->diagonalPlan1[i].rib, i);
            QCOMPARE(d->diagonalPlan2[i].rib, i);
        }
        QCOMPARE(d->diagonalPlan1[18].rib, -1);
    }

    // Rib i stands at its span position from 0.85 (h - 1) up by 0.35 x its chord; a
    // connection goes from its height on rib r to the next entry's height on rib r + 1.
    void overview()
    {
        DesignPtr d = DesignData::Create();
        d->lastRib = 3;
        for (int i = 0; i <= 3; ++i) {
            d->ribPosition[i] = 100.0 * i;
            d->ribChord[i] = 200 - 20 * i;
        }
        Number_Plan_Entries(d.get());
        d->diagonalPlan1[1].connect = true;
        d->diagonalPlan1[1].height = 0;
        d->diagonalPlan1[2].height = 100;
        d->diagonalPlan1[3].connect = true;   // the last rib: nothing to draw to
        d->diagonalPlan2[0].connect = true;
        d->diagonalPlan2[0].height = 50;
        d->diagonalPlan2[1].height = 25;
        const PlanOverview o = Plan_Overview(d.get(), 201);
        QCOMPARE(o.top.size(), 4);
        QCOMPARE(o.bottom[2], QPointF(200, 170));
        QCOMPARE(o.top[2], QPointF(200, 170 - 0.35 * 160));
        QCOMPARE(o.table1.size(), 1);
        QCOMPARE(o.table1[0], QLineF(QPointF(100, 170), QPointF(200, 170 - 56)));
        QCOMPARE(o.table2.size(), 1);
        QCOMPARE(o.table2[0].p1(), QPointF(0, 170 - 0.5 * 70));
        QCOMPARE(o.table2[0].p2(), QPointF(100, 170 - 0.25 * 63));
        // Entries that were never numbered (rib -1) draw nothing.
        d->diagonalPlan2[0].rib = -1;
        QCOMPARE(Plan_Overview(d.get(), 201).table2.size(), 0);
    }

    // The default model: P5-P6 and P2-P7 meet beyond P6 and P7 at (460.8, 362.88),
    // closing the triangle P2, P5, corner; its holes lie inside the triangle.
    void defaultModel()
    {
        DesignData *d = Wing();
        Default_Diagonal_Model(d);
        const QPointF *P = d->diagonalPortPoints;
        QCOMPARE(P[0], QPointF(368.64, 691.2));
        QCOMPARE(P[2], QPointF(737.28, 34.56));
        QCOMPARE(P[5], QPointF(184.32, 34.56));
        QVERIFY(std::fabs(P[6].x() - 368.64) < 1e-9 && std::fabs(P[6].y() - 253.44) < 1e-9);
        QVERIFY(std::fabs(P[7].x() - 552.96) < 1e-9 && std::fabs(P[7].y() - 253.44) < 1e-9);
        QCOMPARE(P[10], QPointF(829.44, 34.56));
        QCOMPARE(P[11], QPointF(92.16, 34.56));
        QVERIFY(d->diagonalPortFlags[0] && d->diagonalPortFlags[1]);

        QPointF corner;
        QVERIFY(Update_Diagonal_Model(d, 3, Stored_Offset(10), 2, &corner));
        QVERIFY(std::fabs(corner.x() - 460.8) < 1e-9);
        QVERIFY(std::fabs(corner.y() - 362.88) < 1e-9);
        const CrossPortTriangle &t = d->diagonalPort;
        QCOMPARE(t.corners[0], P[2]);
        QCOMPARE(t.corners[1], P[5]);
        QCOMPARE(t.corners[2], corner);
        QCOMPARE(t.divisions, 3);
        QCOMPARE(t.offsetMm, 40);
        QCOMPARE(t.rounding, 2);
        QCOMPARE(t.roundingFactor, 0.5);
        QCOMPARE(t.offset, 40 * 0.001 * 1000 / (d->span / 2));
        QCOMPARE(d->diagonalPortModel.size(), 3);
        for (const QPolygonF &hole : d->diagonalPortModel)
            for (const QPointF &v : hole)
                QVERIFY(t.outline.containsPoint(v, Qt::OddEvenFill));
        QCOMPARE(d->diagonalReferenceCell[0], P[0]);
        QCOMPARE(d->diagonalReferenceCell[1], P[1]);
        QCOMPARE(d->diagonalReferenceCell[2], P[2]);
        QCOMPARE(d->diagonalReferenceCell[3], P[5]);
    }

    // Handles 6 and 7 move together, up and down only; level with P2 and P5 the lines
    // are parallel: no holes, the corner stays.
    void modelHandles()
    {
        DesignData *d = Wing();
        Default_Diagonal_Model(d);
        QPointF corner;
        Update_Diagonal_Model(d, 1, 40, 2, &corner);
        const QPointF before = corner;
        QCOMPARE(Diagonal_Model_Handle_At(d, QPointF(370, 255)), 6);
        QCOMPARE(Diagonal_Model_Handle_At(d, QPointF(552.96, 244)), 7);
        QCOMPARE(Diagonal_Model_Handle_At(d, QPointF(184.32, 34.56)), -1);
        QVERIFY(!Move_Diagonal_Model_Handles(d, 5, 10));
        QVERIFY(!Move_Diagonal_Model_Handles(d, -1, 10));
        QVERIFY(Move_Diagonal_Model_Handles(d, 7, 34.56 - 253.44));
        QVERIFY(std::fabs(d->diagonalPortPoints[6].y() - 34.56) < 1e-9);
        QVERIFY(std::fabs(d->diagonalPortPoints[7].y() - 34.56) < 1e-9);
        QCOMPARE(d->diagonalPortPoints[6].x(), 368.64);
        // Exactly level (the sum above may miss by a unit in the last place).
        d->diagonalPortPoints[6].setY(d->diagonalPortPoints[5].y());
        d->diagonalPortPoints[7].setY(d->diagonalPortPoints[2].y());
        QVERIFY(!Update_Diagonal_Model(d, 1, 40, 2, &corner));
        QCOMPARE(corner, before);
        QVERIFY(d->diagonalPortModel.isEmpty());
        QCOMPARE(d->diagonalPort.corners[2], before);
        // Lower handles: the lines meet again, higher up than before.
        Move_Diagonal_Model_Handles(d, 6, 300);
        QVERIFY(Update_Diagonal_Model(d, 1, 40, 2, &corner));
        QVERIFY(std::fabs(corner.x() - 460.8) < 1e-9);
        QVERIFY(corner.y() > before.y());
        QVERIFY(!d->diagonalPortModel.isEmpty());
    }

    void offsetBox()
    {
        QCOMPARE(Stored_Offset(10), 40);
        QCOMPARE(Offset_Box_Value(40), 10);
        QCOMPARE(Offset_Box_Value(42), 10);
        QCOMPARE(Offset_Box_Value(Stored_Offset(37)), 37);
    }

    // The view clamps the stored stations: top into [10, LE - 10], bottom into [LE + 10, 990].
    void zoneStations()
    {
        DesignPtr d = DesignData::Create();
        d->leStation[1] = 500;
        const int bottom[8] = {995, 600, 505, 480, 700, 990, 511, 0};
        const int top[8] = {3, 10, 489, 491, 250, -4, 100, 999};
        for (int k = 0; k < 8; ++k) {
            d->diagonalTabStations[0][k] = bottom[k];
            d->diagonalTabStations[1][k] = top[k];
        }
        int b[8], t[8];
        Load_Zone_Stations(d.get(), b, t);
        const int eb[8] = {990, 600, 510, 510, 700, 990, 511, 510};
        const int et[8] = {10, 10, 489, 490, 250, 10, 100, 490};
        for (int k = 0; k < 8; ++k) {
            QCOMPARE(b[k], eb[k]);
            QCOMPARE(t[k], et[k]);
        }
    }

    // A design whose zones were never set gets the bottom zones around rows A..D and
    // the top zones straight above them; a design with zones keeps them.
    void defaultZones()
    {
        DesignData *d = Wing();
        for (auto &set : d->diagonalTabStations)
            for (qint32 &s : set)
                s = 0;
        d->diagonalTabWidth = 10;
        Default_Zone_Stations(d);
        const int le = d->leStation[1];
        const QPolygonF &A = d->ribAirfoils[1];
        for (int k = 0; k < 8; ++k) {
            const int b = d->diagonalTabStations[0][k];
            const int t = d->diagonalTabStations[1][k];
            QVERIFY(b > le && b < STATIONS);
            QVERIFY(t > 0 && t < le);
            QVERIFY2(std::fabs(A[b].x() - A[t].x()) < 0.01, qPrintable(QString::number(k)));
        }
        for (int k = 0; k < 4; ++k) {
            const int row = d->rowStations[k + 2][1];
            QVERIFY(d->diagonalTabStations[0][2 * k] < row && row < d->diagonalTabStations[0][2 * k + 1]);
        }
        d->diagonalTabStations[1][3] = 123;
        Default_Zone_Stations(d);
        QCOMPARE(d->diagonalTabStations[1][3], 123);
    }

    // A top point moved to the right follows the upper surface toward the trailing
    // edge; a station outside the profile does not move.
    void moveTopStation()
    {
        DesignData *d = Wing();
        const QPolygonF profile = Top_View_Profile(d);
        QCOMPARE(profile.size(), STATIONS);
        const int le = d->leStation[1];
        QCOMPARE(profile[le].x(), TOP_PROFILE_SCALE * d->ribAirfoils[1][le].x());
        QCOMPARE(profile[100].y(), -TOP_PROFILE_SCALE * d->ribAirfoils[1][100].y());
        const int s = 200;
        const int moved = Move_Top_Station(profile, le, s, QPointF(30, 0));
        QVERIFY(moved < s && moved > 0);   // toward the trailing edge: lower stations
        QVERIFY(std::fabs(profile[moved].x() - (profile[s].x() + 30)) < 3);
        // A move of the height only stays at the station (snapped back onto the surface).
        QCOMPARE(Move_Top_Station(profile, le, s, QPointF(0, 40)), s);
        QCOMPARE(Move_Top_Station(profile, le, 1000, QPointF(1, 0)), -1);
        QCOMPARE(Move_Top_Station(QPolygonF(), le, 10, QPointF(1, 0)), -1);
        // Snapping takes the y of the upper-surface station under the point.
        const QPointF c = Snap_To_Upper_Surface(profile, le, QPointF(profile[300].x(), 500));
        QVERIFY(c.y() < 0 && std::fabs(c.y() - profile[300].y()) < 2);
        int top[8] = {50, 100, 150, 200, 250, 300, 350, 400};
        QCOMPARE(Top_Handle_At(profile, top, profile[250] + QPointF(6, -6)), 4);
        QCOMPARE(Top_Handle_At(profile, top, profile[250] + QPointF(9, 9)), -1);
    }

    void panelMapping()
    {
        QCOMPARE(Panel_Point(QPointF(1, 2)), QPointF(510, 49));
        QCOMPARE(Panel_Polygon(QPolygonF({QPointF(0, 0), QPointF(10, -20)})),
                 QPolygonF({QPointF(512, 50), QPointF(532, 40)}));
        DiagonalRib dr;
        QCOMPARE(Diagonal_Header(dr), QStringLiteral("rib: 0  [0%]  -->  rib: 0 [0%] "));
        dr.first.rib = 3;
        dr.second.rib = 4;
        dr.second.height = 100;
        QCOMPARE(Diagonal_Header(dr), QStringLiteral("rib: 3  [0%]  -->  rib: 4 [100%] "));
    }
};

KORVANE_TEST_MAIN_CORE(TestDiagonalPlan)
#include "tst_diagonalplan.moc"
