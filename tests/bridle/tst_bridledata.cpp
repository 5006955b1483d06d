// The bridle records: slots, node numbering, tree queries, store and rebuild
// of a line group, the checks that keep a group a tree, and the ropes totals.
#include "korvane_test.h"

#include "bridle/bridlecascade.h"
#include "bridle/bridledata.h"
#include "record/designdata.h"
#include "record/recordhelpers.h"

// Checks the bridle functions with small hand-made inputs whose results can be worked out on
// paper. In these lists a line is a QPoint with the parent node in x and the child node in y, and
// the tree, store and join tests all depend on that order. The group tests fill the lists, store
// them into fixed arrays with counts, then rebuild the lists from those arrays. Each test makes
// its own record, so no state passes between them and their order does not matter.
class TstBridleData : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with its _data slot by name and runs the test once for each row, so
    // both must be renamed together.
    void groupSlot_data();
    void groupSlot();
    void nodeNumbering();
    void rootLine_data();
    void rootLine();
    void childrenByPosition();
    void nearestNode();
    void storeAndRebuild();
    void storeRefusesOverfullGroup();
    void rebuildBadCounts();
    void roomLimits();
    void joinRefusal_data();
    void joinRefusal();
    void ropesTotals();
    void foldFractions_data();
    void foldFractions();
};

void TstBridleData::groupSlot_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("slot");
    // Groups 2 to 5 map to the number less one, but 7 maps to 5: the number 6 in between has no
    // slot and gives -1, as does everything outside 2 to 7.
    const int table[][2] = {{2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, -1}, {7, 5},
                            {0, -1}, {1, -1}, {8, -1}, {-3, -1}};
    for (const auto &t : table)
        QTest::addRow("%d", t[0]) << t[0] << t[1];
}

void TstBridleData::groupSlot()
{
    QFETCH(int, group);
    QFETCH(int, slot);
    QCOMPARE(Group_Slot(group), slot);
}

void TstBridleData::nodeNumbering()
{
    QCOMPARE(Next_Node_Id({}), 0);
    QCOMPARE(Next_Node_Id({0, 1, 2}), 3);
    DesignPtr d = DesignData::Create();
    d->cellCount = 34;
    // Both counts equal (cellCount + 1) x 8: 35 x 8 = 280 for 34 cells and 36 x 8 = 288 for 35.
    QCOMPARE(Attachment_Node_Count(d.get()), 280);
    d->cellCount = 35;
    QCOMPARE(Attachment_Node_Count(d.get()), 288);
    GraphixItem g;
    Make_Graphix_Item(g, 3, 2, 1, 17, 1);
    QCOMPARE(g.rib, 3);
    QCOMPARE(g.row, 2);
    QCOMPARE(g.side, 1);
    QCOMPARE(g.childNode, 17);
    QCOMPARE(int(g.active), 1);
}

void TstBridleData::rootLine_data()
{
    QTest::addColumn<QVector<QPoint>>("lines");
    QTest::addColumn<int>("node");
    QTest::addColumn<int>("line");
    QTest::addRow("empty") << QVector<QPoint>{} << -1 << -1;
    QTest::addRow("second line is the root") << QVector<QPoint>{{5, 3}, {7, 5}, {7, 4}} << 7 << 1;
    // Each parent here is also a child, so no node qualifies and both results are -1.
    QTest::addRow("cycle") << QVector<QPoint>{{1, 2}, {2, 1}} << -1 << -1;
    QTest::addRow("single") << QVector<QPoint>{{9, 0}} << 9 << 0;
}

void TstBridleData::rootLine()
{
    QFETCH(QVector<QPoint>, lines);
    QFETCH(int, node);
    QFETCH(int, line);
    const RootLine r = Root_Line(lines);
    QCOMPARE(r.node, node);
    QCOMPARE(r.line, line);
}

void TstBridleData::childrenByPosition()
{
    // Nodes 2 and 3 share a point: the lines of both are children of that point.
    const QVector<QPoint> points{{0, 0}, {10, 0}, {5, 5}, {5, 5}, {20, 20}};
    // The third line starts at node 4, which lies at (20, 20), and the fourth at node 9, which the
    // five-point list does not have. Only the first two match (5, 5).
    const QVector<QPoint> lines{{2, 0}, {3, 1}, {4, 2}, {9, 4}};
    const QList<ChildLine> c = Child_Lines_Of_Point(QPoint(5, 5), lines, points);
    QCOMPARE(c.size(), 2);
    QCOMPARE(c[0].child, 0);
    QCOMPARE(c[0].line, 0);
    QCOMPARE(c[1].child, 1);
    QCOMPARE(c[1].line, 1);
    QCOMPARE(Child_Points_Of_Point(QPoint(5, 5), points, lines), (QList<QPoint>{{0, 0}, {10, 0}}));
    // A parent id outside the node list matches nothing.
    QVERIFY(Child_Lines_Of_Point(QPoint(0, 0), {{-1, 0}, {40, 1}}, points).isEmpty());
}

void TstBridleData::nearestNode()
{
    QCOMPARE(Nearest_Node(QPoint(1, 1), {}), -1);
    // The first two points are both 5 away and the third about 1.41, so index 2 wins.
    QCOMPARE(Nearest_Node(QPoint(0, 0), {{3, 4}, {-4, 3}, {1, 1}}), 2);
    QCOMPARE(Nearest_Node(QPoint(0, 0), {{3, 4}, {-4, 3}}), 0);   // tie: the first
    // A lone point is not enough to get a hit: at 10000 units it is too far to count as near.
    QCOMPARE(Nearest_Node(QPoint(0, 0), {{10000, 0}}), -1);
}

namespace {

// Makes n entries that differ by index, so a shifted or shortened copy shows up in the last one.
// Line i joins parent i + 1 to child i, which makes one long chain.
void Fill_Group(LineGroup &g, int n)
{
    // The lists only: the stored counts and arrays stay as they are.
    g.id_PointList.clear();
    g.PointList.clear();
    g.LineNode_List.clear();
    g.LineProp_List.clear();
    g.graphixList.clear();
    for (int i = 0; i < n; ++i) {
        g.id_PointList.append(i);
        g.PointList.append(QPoint(i, -i));
        g.LineNode_List.append(QPoint(i + 1, i));
        LineProp p;
        p.id = i;
        p.length = 0.001 * i;
        p.load = i;
        g.LineProp_List.append(p);
        GraphixItem item;
        // The remainders hold rib to 0..64, row to 0..8 and side to 0..1 however large n is, while
        // the child node keeps the full index.
        Make_Graphix_Item(item, i % 65, i % 9, i % 2, i, 1);
        g.graphixList.append(item);
    }
}

} // namespace

void TstBridleData::storeAndRebuild()
{
    auto b = std::make_unique<BridleData>();
    LineGroup &g = b->lineGroups[1];
    Fill_Group(g, LINE_ENTRIES);
    QVERIFY(Store_Line_Group(g));
    QCOMPARE(g.headA, LINE_ENTRIES);
    QCOMPARE(g.headE, LINE_ENTRIES);
    Clear_Line_Group(g);
    // The rebuild takes its list lengths from these counts, so they are written back after the
    // clear. The checks below pass only if the clear leaves the stored arrays alone.
    g.headA = g.headB = g.headC = g.headD = g.headE = LINE_ENTRIES;
    Rebuild_Line_Group(g);
    QCOMPARE(g.id_PointList.size(), LINE_ENTRIES);
    QCOMPARE(g.PointList.last(), QPoint(LINE_ENTRIES - 1, 1 - LINE_ENTRIES));
    QCOMPARE(g.LineNode_List.last(), QPoint(LINE_ENTRIES, LINE_ENTRIES - 1));
    QCOMPARE(g.LineProp_List.last().load, double(LINE_ENTRIES - 1));
    QCOMPARE(g.graphixList.last().childNode, LINE_ENTRIES - 1);
}

void TstBridleData::storeRefusesOverfullGroup()
{
    // One entry too many would be saved as an empty group: the store is refused
    // and what was stored before stays.
    auto b = std::make_unique<BridleData>();
    LineGroup &g = b->lineGroups[2];
    Fill_Group(g, 5);
    QVERIFY(Store_Line_Group(g));
    Fill_Group(g, LINE_ENTRIES + 1);
    QString message;
    QVERIFY(!Store_Line_Group(g, GROUP_ENTRY_LIMIT, &message));
    QVERIFY(message.contains("1170"));
    QCOMPARE(g.headA, 5);
    QCOMPARE(g.headD, 5);
    // Rebuilding drops the overfull lists and brings back the five entries of the last accepted
    // store.
    Rebuild_Line_Group(g);
    QCOMPARE(g.LineProp_List.size(), 5);

    // The riser keeps 600 entries in the file.
    LineGroup &r = b->riserGroup;
    Fill_Group(r, RISER_ENTRY_LIMIT + 1);
    QVERIFY(!Store_Line_Group(r, RISER_ENTRY_LIMIT, &message));
    QVERIFY(message.contains("600"));
    // Nothing was stored in the riser before the refusal, so its count is still 0.
    QCOMPARE(r.headB, 0);
    Fill_Group(r, RISER_ENTRY_LIMIT);
    QVERIFY(Store_Line_Group(r, RISER_ENTRY_LIMIT));
    QCOMPARE(r.headC, RISER_ENTRY_LIMIT);
}

void TstBridleData::rebuildBadCounts()
{
    auto b = std::make_unique<BridleData>();
    LineGroup &g = b->lineGroups[3];
    Fill_Group(g, 4);
    QVERIFY(Store_Line_Group(g));
    // Each count is judged by itself: the two bad ones are reset to 0 and give empty lists, while
    // the other lists keep their 4 entries.
    g.headA = LINE_ENTRIES + 1;
    g.headB = -7;
    Rebuild_Line_Group(g);
    QVERIFY(g.id_PointList.isEmpty());
    QVERIFY(g.PointList.isEmpty());
    QCOMPARE(g.headA, 0);
    QCOMPARE(g.headB, 0);
    QCOMPARE(g.LineNode_List.size(), 4);
    QCOMPARE(g.LineProp_List.size(), 4);
}

void TstBridleData::roomLimits()
{
    auto b = std::make_unique<BridleData>();
    LineGroup &g = b->lineGroups[1];
    Fill_Group(g, LINE_ENTRIES - 1);
    // One more of each brings the group exactly to LINE_ENTRIES, which is still allowed. Asking
    // for 2 in the last amount goes one past it.
    QVERIFY(Group_Has_Room(g, GROUP_ENTRY_LIMIT, 1, 1));
    QString message;
    QVERIFY(!Group_Has_Room(g, GROUP_ENTRY_LIMIT, 1, 2, &message));
    QVERIFY(!message.isEmpty());
    // Adding nothing is refused too, because the group already holds more than the riser limit.
    QVERIFY(!Group_Has_Room(g, RISER_ENTRY_LIMIT, 0, 0));
}

void TstBridleData::joinRefusal_data()
{
    // Leaves 0..3; free nodes 4..7; lines 4->0, 5->4, 6->5.
    QTest::addColumn<int>("parent");
    QTest::addColumn<int>("child");
    QTest::addColumn<QString>("refusal");
    QTest::addRow("new free branch") << 5 << 7 << QString();
    QTest::addRow("leaf under a free node") << 6 << 1 << QString();
    // Node 6 has no parent yet, so only the walk up from 4 through 5 to 6 finds the loop.
    QTest::addRow("closes a loop") << 4 << 6 << QString::fromLatin1(JOIN_LOOP_MESSAGE);
    // This join would close a loop as well, but node 5 already hangs from 6, and the second parent
    // is the reason reported.
    QTest::addRow("to its own parent") << 4 << 5 << QString::fromLatin1(JOIN_SECOND_PARENT_MESSAGE);
    QTest::addRow("second parent") << 7 << 0 << QString::fromLatin1(JOIN_SECOND_PARENT_MESSAGE);
    QTest::addRow("leaf as parent") << 1 << 7 << QString::fromLatin1(JOIN_BAD_NODE_MESSAGE);
    QTest::addRow("onto itself") << 7 << 7 << QString::fromLatin1(JOIN_BAD_NODE_MESSAGE);
    // With 8 nodes the valid ids are 0 to 7, so 8 is the first one outside.
    QTest::addRow("unknown node") << 7 << 8 << QString::fromLatin1(JOIN_BAD_NODE_MESSAGE);
}

void TstBridleData::joinRefusal()
{
    QFETCH(int, parent);
    QFETCH(int, child);
    QFETCH(QString, refusal);
    // The two numbers after the lines in the call are the node count, 8, and the leaf count, 4:
    // ids below 4 are leaves and may only be children.
    const QVector<QPoint> lines{{4, 0}, {5, 4}, {6, 5}};
    QCOMPARE(Join_Refusal(lines, 8, 4, parent, child), refusal);
    // Lines that already run in a loop refuse every join below them.
    QCOMPARE(Join_Refusal({{4, 5}, {5, 4}}, 8, 4, 4, 7), QString::fromLatin1(JOIN_LOOP_MESSAGE));
}

void TstBridleData::ropesTotals()
{
    DesignPtr d = DesignData::Create();
    d->span = 10;   // 1000 units = 5 m
    d->cfdWithBridle = true;
    LineGroup &g = d->bridle.lineGroups[1];
    g.headD = 2;
    g.lines[0].parent3D = QVector3D(0, 0, 0);
    g.lines[0].child3D = QVector3D(300, 400, 0);   // 500 units = 2.5 m
    g.lines[0].diameter = 0.002;
    g.lines[1].parent3D = QVector3D(0, 0, 100);
    g.lines[1].child3D = QVector3D(0, 0, 300);     // 1 m
    g.lines[1].diameter = 0.001;
    g.lines[2].child3D = QVector3D(9999, 0, 0);    // beyond the count: not counted
    LineGroup &brakes = d->bridle.lineGroups[5];
    brakes.headD = 1;
    brakes.lines[0].child3D = QVector3D(0, 200, 0); // 1 m
    brakes.lines[0].diameter = 0.003;
    d->bridle.lineGroups[2].headD = LINE_ENTRIES + 5;   // a corrupt count reads as none
    d->bridle.lineGroups[2].lines[0].child3D = QVector3D(5000, 0, 0);
    d->bridle.riserGroup.headD = 1;                     // the riser is not counted
    d->bridle.riserGroup.lines[0].child3D = QVector3D(5000, 0, 0);

    Compute_Ropes_Totals(d.get());
    // The lines add up to 4.5 m and are doubled, giving 9 m.
    QVERIFY(qAbs(d->ropesLength - 2 * (2.5 + 1 + 1)) < 1e-9);
    // Area is length times diameter, not the round surface: 2 x (0.005 + 0.001 + 0.003) = 0.018.
    QVERIFY(qAbs(d->ropesArea - 2 * (2.5 * 0.002 + 1 * 0.001 + 1 * 0.003)) < 1e-12);

    // With the flag off the totals must be written as 0, not left at the values of the first call.
    d->cfdWithBridle = false;
    Compute_Ropes_Totals(d.get());
    QCOMPARE(d->ropesLength, 0.0);
    QCOMPARE(d->ropesArea, 0.0);
}

void TstBridleData::foldFractions_data()
{
    QTest::addColumn<int>("active");
    QTest::addColumn<QVector<double>>("fractions");
    // The last active group takes the shares of those after it, so the sum stays 1: 0.3 + 0.1 +
    // 0.1 = 0.5 for two groups, and 0.1 + 0.1 = 0.2 for three.
    QTest::addRow("two") << 2 << QVector<double>{0.5, 0.5, 0, 0};
    QTest::addRow("three") << 3 << QVector<double>{0.5, 0.3, 0.2, 0};
    QTest::addRow("four") << 4 << QVector<double>{0.5, 0.3, 0.1, 0.1};
    // A count out of range in a file is taken as the nearest valid one.
    QTest::addRow("nine") << 9 << QVector<double>{0.5, 0.3, 0.1, 0.1};
    // The smallest valid count is 2, so zero gives the same fractions as two.
    QTest::addRow("zero") << 0 << QVector<double>{0.5, 0.5, 0, 0};
}

void TstBridleData::foldFractions()
{
    QFETCH(int, active);
    QFETCH(QVector<double>, fractions);
    DesignPtr d = DesignData::Create();
    const double shares[4] = {0.5, 0.3, 0.1, 0.1};
    // All four shares are set whatever the active count, since the fold needs the inactive ones
    // too.
    std::copy(shares, shares + 4, d->loadingDistribution);
    d->activeLineGroups = active;
    Fold_Group_Fractions(d.get());
    for (int k = 0; k < 4; ++k)
        QVERIFY2(qAbs(d->groupFractions[k] - fractions[k]) < 1e-12, qPrintable(QString::number(k)));
}

// The moc include after this line must stay, because the Q_OBJECT class is declared in this source
// file and not in a header.
KORVANE_TEST_MAIN_CORE(TstBridleData)
#include "tst_bridledata.moc"
