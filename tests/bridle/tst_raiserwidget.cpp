// The riser editor driven as a designer drives it: reset, joins through the
// context menu and the mouse, drags, removes, segment lengths, zoom; refused
// joins and a riser read from a damaged design.
#include "korvane_test.h"

#include "bridle/bridlecascade.h"
#include "bridle/bridledata.h"
#include "bridle/raiserwidget.h"
#include "geometry/core/numeric.h"
#include "record/designfile.h"
#include "ui/dialogseam.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "record/recordhelpers.h"

#include <QDir>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// Delivers the event synchronously through sendEvent, so the widget's handler has finished when
// this returns and a test can check the result on the next line. `held` follows Qt's convention
// for the state after the event: a press includes its own button, a release leaves it out, and a
// move names no button but lists those still down.
void Send_Mouse(QWidget *w, QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void Click(QWidget *w, const QPoint &at, Qt::MouseButton button = Qt::LeftButton)
{
    Send_Mouse(w, QEvent::MouseButtonPress, at, button, button);
    Send_Mouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

// The stop at the midpoint gives the handler two moves, so a drag that adds up steps and one that
// uses only the last position must both end at `to`.
void Drag(QWidget *w, const QPoint &from, const QPoint &to)
{
    Send_Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Send_Mouse(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    Send_Mouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Send_Mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Turns the wheel vertically with the pointer fixed at (100, 100). `delta` is in Qt's eighths of a
// degree, so 960 is eight notches of 120; negative values zoom out.
void Wheel(QWidget *w, int delta)
{
    QWheelEvent e(QPointF(100, 100), w->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// Counts the pixels that have any colour; the mask drops the alpha byte, which would otherwise
// make opaque black count as non-zero.
int Ones_Not_Black(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != 0)
                ++n;
    return n;
}

} // namespace

// All tests share the one current design, so init() puts its riser back to empty before each test
// function and data row. Dialogs never wait for a person: hooks installed once in initTestCase()
// record them in `boxes` and `numberTitles` and answer from `answerOk` and `numberAnswers`, which
// a test sets before the action that asks.
class TstRaiserWidget : public QObject {
    Q_OBJECT
    DesignData *d = nullptr;
    QStringList boxes;        // texts of every message box, in order
    bool answerOk = true;     // the answer to questions
    QList<double> numberAnswers;   // answers to number boxes; empty = Cancel
    QStringList numberTitles;

    // The node whose line ends at `child`, -1 when none.
    int Parent_Of(const LineGroup &g, int child)
    {
        // A line is stored as (lower node, upper node), so x is the parent and y the child. A node
        // in a valid tree has at most one parent, which makes the first match the answer: with the
        // line (4, 2), node 2 gives 4.
        for (const QPoint &l : g.LineNode_List)
            if (l.y() == child)
                return l.x();
        return -1;
    }

    // Right click on the node's widget position, then the given menu entry.
    void Menu(RaiserWidget &w, const QPoint &at, int entry)
    {
        (void)w.grab();
        // The grab before this forces a paint, so the widget has drawn its present state before it
        // is asked about a position. Entry 0 starts a join, 1 removes the lines going up from the
        // node, 2 removes the line below it, and 3 changes a segment's length.
        const auto enabled = w.Menu_Entries(at);
        QVERIFY(enabled[size_t(entry)]);
        w.Run_Menu_Action(entry, at);
    }

    // A reset riser with two groups, joined into one tree:
    //   top 0 <- node 2 --+
    //                     +-- node 4 <- node 5 (root, at the carabiner)
    //   top 1 <- node 3 --+
    void Build_Tree(RaiserWidget &w)
    {
        w.Reset_Raiser();
        // Refers to the widget's live riser, not a copy, so every check below sees the effect of
        // the join before it.
        const LineGroup &r = w.Riser();
        QCOMPARE(r.PointList.size(), 4);
        // Entry 0 makes the clicked node the pending child, and the next left click supplies its
        // parent. Empty space at (512, 320) creates node 4 there, which adds the line (4, 2).
        Menu(w, w.To_Widget(r.PointList[2]), 0);
        QVERIFY(w.Join_Mode());
        QCOMPARE(w.Pending_Child(), 2);
        Click(&w, QPoint(512, 320));
        QVERIFY(!w.Join_Mode());
        QCOMPARE(r.PointList.size(), 5);
        QCOMPARE(r.LineNode_List.last(), QPoint(4, 2));
        Menu(w, w.To_Widget(r.PointList[3]), 0);
        Click(&w, w.To_Widget(r.PointList[4]));
        QCOMPARE(r.LineNode_List.last(), QPoint(4, 3));
        Menu(w, w.To_Widget(r.PointList[4]), 0);
        Click(&w, QPoint(512, 520));
        QCOMPARE(r.LineNode_List.last(), QPoint(5, 4));
        QCOMPARE(w.Root_Node(), 5);
    }

private slots:
    void initTestCase()
    {
        d = Current_Design();
        QString why;
        QCOMPARE(Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"), d, &why),
                 DesignReadStatus::Loaded);
        Recalculate_Design(d);
        // Half the pilot's weight hangs on the carabiner of this riser, so 90 gives the exact load
        // of 45.0 that the tests expect.
        d->pilotWeight = 90;
        // Only boxes that offer Cancel count as questions and follow `answerOk`; plain messages
        // are closed with Ok. Both kinds are recorded, which lets a test check that exactly the
        // expected boxes appeared.
        Set_Message_Box_Hook([this](QMessageBox &box) {
            boxes << box.text();
            if (box.standardButtons() & QMessageBox::Cancel)
                return int(answerOk ? QMessageBox::Ok : QMessageBox::Cancel);
            return int(QMessageBox::Ok);
        });
        // Returning false stands for Cancel and leaves `value` untouched. Answers are used up in
        // order, so a dialog that opens once too often is cancelled.
        Set_Number_Input_Hook([this](const NumberInputRequest &request, double &value) {
            numberTitles << request.title + QLatin1Char('|') + request.label;
            if (numberAnswers.isEmpty())
                return false;
            value = numberAnswers.takeFirst();
            return true;
        });
    }

    void init()
    {
        boxes.clear();
        numberTitles.clear();
        numberAnswers.clear();
        answerOk = true;
        // Without this a riser stored by the previous test would be loaded by the next widget.
        Empty_Line_Group(d->bridle.riserGroup);
        d->activeLineGroups = 2;
        // Each top gets its own 3D point, for example (500, 300, 20) for k = 2, so a mix-up of
        // tops or coordinates shows in the comparisons.
        for (int k = 0; k < 4; ++k)
            d->riserPoints3D[k] = QVector3D(float(300 + 100 * k), float(200 + 50 * k), float(10 * k));
    }

    void resetLaysOutTheTops_data()
    {
        QTest::addColumn<int>("groups");
        QTest::addColumn<QList<int>>("xs");
        // The expected positions are the centres of equal slots across the middle 60% of a 1024
        // wide frame, cut to whole numbers: two groups give 0.35 * 1024 = 358.4 and 0.65 * 1024 =
        // 665.6, hence 358 and 665. The height of 153 is likewise 0.2 * 768 = 153.6.
        QTest::addRow("two groups") << 2 << QList<int>{358, 665};
        QTest::addRow("three groups") << 3 << QList<int>{307, 512, 716};
        QTest::addRow("four groups") << 4 << QList<int>{281, 435, 588, 742};
    }
    void resetLaysOutTheTops()
    {
        QFETCH(int, groups);
        QFETCH(QList<int>, xs);
        d->activeLineGroups = groups;
        RaiserWidget w;
        w.resize(1024, 768);
        w.Reset_Raiser();
        QCOMPARE(boxes, QStringList{QStringLiteral("Reinitialize raisers shape")});

        const LineGroup &r = w.Riser();
        QCOMPARE(w.Leaf_Count(), groups);
        QCOMPARE(r.PointList.size(), 2 * groups);
        QCOMPARE(r.LineNode_List.size(), groups);
        for (int k = 0; k < groups; ++k) {
            QCOMPARE(w.Tops()[k].gridPos, QPoint(xs[k], 153));
            QCOMPARE(w.Tops()[k].pos3D, d->riserPoints3D[k]);
            QCOMPARE(r.PointList[k], QPoint(xs[k], 153));
            // One segment from a free node 30 below the top up to the top.
            QCOMPARE(r.PointList[groups + k], QPoint(xs[k], 183));
            QCOMPARE(r.LineNode_List[k], QPoint(groups + k, k));
            const LineProp &l = r.LineProp_List[k];
            QCOMPARE(l.length, 0.05);
            QCOMPARE(l.diameter, 0.02);
            QCOMPARE(l.load, 0.0);
            QCOMPARE(l.child3D, d->riserPoints3D[k]);
        }
        for (int k = 0; k < r.id_PointList.size(); ++k)
            QCOMPARE(r.id_PointList[k], k);

        // Stored into the design: counts, arrays and the tops.
        const LineGroup &s = d->bridle.riserGroup;
        // headA and headB both count nodes, headC and headD both count lines. Each pair has to
        // agree, which the test of damaged risers depends on.
        QCOMPARE(s.headA, 2 * groups);
        QCOMPARE(s.headB, 2 * groups);
        QCOMPARE(s.headC, groups);
        QCOMPARE(s.headD, groups);
        QCOMPARE(s.editorPointsB[1], QPoint(groups + 1, 1));
        QCOMPARE(d->bridle.riserPoints[groups - 1].gridPos, QPoint(xs.last(), 153));

        // The cascade computes the tree of the first root only: top 0's segment
        // carries half the pilot weight from the carabiner, the others nothing.
        w.Recalculate_Raiser();
        // After a reset each free node is a root of its own small tree. The first one, node
        // `groups`, is taken as the root that meets the carabiner.
        QCOMPARE(w.Root_Node(), groups);
        const LineGroup &c = w.Riser();
        QCOMPARE(c.LineProp_List[0].load, 45.0);
        QCOMPARE(c.LineProp_List[0].parent3D, Carabiner_Point(d));
        for (int k = 1; k < groups; ++k)
            QCOMPARE(c.LineProp_List[k].load, 0.0);
        QCOMPARE(d->bridle.riserGroup.lines[0].load, 45.0);
    }

    void resetCancelledChangesNothing()
    {
        RaiserWidget w;
        w.Reset_Raiser();
        QCOMPARE(w.Riser().PointList.size(), 4);
        // The first reset was accepted and laid out two groups. If the refused one ran all the
        // same, three groups would give 6 points and put top 1 at x = 512 instead of 665.
        answerOk = false;
        d->activeLineGroups = 3;
        w.Reset_Raiser();
        QCOMPARE(w.Riser().PointList.size(), 4);
        QCOMPARE(w.Riser().PointList[1], QPoint(665, 153));
        QCOMPARE(d->bridle.riserGroup.headA, 4);
        QCOMPARE(d->bridle.riserGroup.editorPointsA[1], QPoint(665, 153));
        QCOMPARE(boxes.size(), 2);
    }

    void corruptRiserIsClearedOnce_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<bool>("resetAnswer");
        QTest::addRow("ids and points differ, reset refused") << 0 << false;
        QTest::addRow("ids and points differ, reset accepted") << 0 << true;
        QTest::addRow("lines and records differ") << 1 << false;
        QTest::addRow("a count beyond the arrays") << 2 << true;
        QTest::addRow("a line names a missing node") << 3 << false;
    }
    void corruptRiserIsClearedOnce()
    {
        QFETCH(int, damage);
        QFETCH(bool, resetAnswer);
        {
            // A first widget stores a sound riser in the design and is destroyed, so the one under
            // test has to load the damaged data from the design itself.
            RaiserWidget builder;
            builder.Reset_Raiser();
        }
        boxes.clear();
        LineGroup &s = d->bridle.riserGroup;
        QCOMPARE(s.headB, 4);
        // Each case breaks one rule of the stored riser. The sound state has 4 nodes and 2 lines,
        // so 3 nodes against 4 or 2 lines against 1 disagree; 5000 lines exceed the storage; and
        // the line (3, 9) names node 9 where only 0 to 3 exist.
        switch (damage) {
        case 0: s.headA = 3; break;
        case 1: s.headD = 1; break;
        case 2: s.headC = 5000; break;
        case 3: s.editorPointsB[1] = QPoint(3, 9); break;
        }
        answerOk = resetAnswer;
        RaiserWidget w;
        w.resize(1024, 768);
        w.Refresh_Riser();   // load, compute, store: what the tab entry runs

        // One message that says what happened, one reset question, no more.
        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes[0].contains(QStringLiteral("cleared")), qPrintable(boxes[0]));
        QCOMPARE(boxes[1], QStringLiteral("Reinitialize raisers shape"));
        const LineGroup &r = w.Riser();
        // A refusal must leave both copies empty, since a damaged one left in the design would
        // bring the message back on the next load. The reset is then accepted here, so the checks
        // after this block hold for both answers.
        if (!resetAnswer) {
            // A usable empty riser, in the editor and in the design.
            QVERIFY(r.PointList.isEmpty() && r.LineNode_List.isEmpty() && r.LineProp_List.isEmpty());
            QCOMPARE(s.headA + s.headB + s.headC + s.headD + s.headE, 0);
            QCOMPARE(s.editorPointsB[1], QPoint());
            answerOk = true;
            w.Reset_Raiser();
        }
        QCOMPARE(r.PointList.size(), 4);
        QCOMPARE(r.PointList[0], QPoint(358, 153));
        QCOMPARE(s.headB, 4);
        // Reloading now finds a riser that holds together.
        boxes.clear();
        // Silence on the second load proves that the repaired riser was written back to the
        // design, not just fixed in the editor.
        w.Refresh_Riser();
        QVERIFY(boxes.isEmpty());
        QCOMPARE(w.Riser().PointList.size(), 4);
    }

    void joinsBuildOneTreeInEquilibrium()
    {
        RaiserWidget w;
        w.resize(1024, 768);
        Build_Tree(w);
        QVERIFY2(boxes.size() == 1, qPrintable(boxes.join('|')));   // the reset question only
        w.Recalculate_Raiser();
        const LineGroup &r = w.Riser();
        // Line lengths are stored as fractions of the hang height. Multiplying by the hang height
        // in design units gives a length comparable with distances between 3D points.
        const double s3 = From_Metres(d, d->hangHeight);
        QCOMPARE(r.LineProp_List[4].load, 45.0);
        QCOMPARE(r.LineProp_List[4].parent3D, Carabiner_Point(d));
        // Lines between free nodes lie at their lengths in 3D.
        for (int k : {2, 3, 4})
            QVERIFY(qAbs(Point_Distance_3D(r.LineProp_List[k].parent3D, r.LineProp_List[k].child3D)
                         - r.LineProp_List[k].length * s3) < 1e-3);
        // Node 4 is in equilibrium: the two upper lines balance the root line.
        auto dir = [](const LineProp &l) { return (l.child3D - l.parent3D).normalized(); };
        const QVector3D sum = float(r.LineProp_List[2].load) * dir(r.LineProp_List[2])
                              + float(r.LineProp_List[3].load) * dir(r.LineProp_List[3])
                              - float(r.LineProp_List[4].load) * dir(r.LineProp_List[4]);
        QVERIFY2(sum.length() < 1e-3, qPrintable(QString::number(sum.length())));
        // Positive loads on both top segments mean that each group takes a share and neither hangs
        // slack.
        QVERIFY(r.LineProp_List[0].load > 0 && r.LineProp_List[1].load > 0);
        // Stored as computed.
        QCOMPARE(d->bridle.riserGroup.headC, 5);
        QCOMPARE(d->bridle.riserGroup.lines[4].load, 45.0);
    }

    void joinsThatBreakTheTreeAreRefused_data()
    {
        QTest::addColumn<int>("child");
        QTest::addColumn<int>("parent");   // -1: empty space
        QTest::addColumn<QString>("message");
        // In the built tree nodes 2 and 3 already hang from node 4, so any further parent is
        // refused, new or existing. Node 5 has no parent yet, but node 2 leads down through 4 to
        // 5, so hanging 5 from 2 would close the ring 5, 2, 4, 5.
        QTest::addRow("second parent onto a new node") << 2 << -1 << QString::fromLatin1(JOIN_SECOND_PARENT_MESSAGE);
        QTest::addRow("second parent onto a node") << 3 << 2 << QString::fromLatin1(JOIN_SECOND_PARENT_MESSAGE);
        QTest::addRow("loop") << 5 << 2 << QString::fromLatin1(JOIN_LOOP_MESSAGE);
    }
    void joinsThatBreakTheTreeAreRefused()
    {
        QFETCH(int, child);
        QFETCH(int, parent);
        QFETCH(QString, message);
        RaiserWidget w;
        w.resize(1024, 768);
        Build_Tree(w);
        boxes.clear();
        const LineGroup &r = w.Riser();
        // These are copies, while `r` follows the widget. Comparing the two afterwards shows that
        // a refused join leaves no stray node, line or record behind.
        const auto points = r.PointList;
        const auto lines = r.LineNode_List;
        Menu(w, w.To_Widget(r.PointList[child]), 0);
        Click(&w, parent < 0 ? QPoint(800, 600) : w.To_Widget(r.PointList[parent]));
        QCOMPARE(boxes, QStringList{message});
        QVERIFY(!w.Join_Mode());
        QCOMPARE(r.PointList, points);
        QCOMPARE(r.LineNode_List, lines);
        QCOMPARE(r.LineProp_List.size(), lines.size());
    }

    void joinInsideTheTopsIsDropped()
    {
        RaiserWidget w;
        w.resize(1024, 768);
        w.Reset_Raiser();
        (void)w.grab();
        // The point lies inside the tops' frame but between the tops at x = 358 and 665, so the
        // click hits no node. Outside the frame such a click would create one; here it only ends
        // join mode.
        QVERIFY(w.Tops_Frame().contains(QPoint(500, 150)));
        Menu(w, w.To_Widget(w.Riser().PointList[2]), 0);
        Click(&w, QPoint(500, 150));
        QVERIFY(!w.Join_Mode());
        QCOMPARE(w.Riser().LineNode_List.size(), 2);
    }

    void dragMovesFreeNodesOnly()
    {
        RaiserWidget w;
        w.resize(1024, 768);
        w.Reset_Raiser();
        const LineGroup &r = w.Riser();
        // Tops keep the place the reset gave them, so this drag must have no effect.
        Drag(&w, r.PointList[0], QPoint(200, 400));
        QCOMPARE(r.PointList[0], QPoint(358, 153));
        // Node 2 is the first root: it stays where it is dropped and is stored there.
        Drag(&w, r.PointList[2], QPoint(400, 500));
        QCOMPARE(r.PointList[2], QPoint(400, 500));
        QCOMPARE(d->bridle.riserGroup.editorPointsA[2], QPoint(400, 500));
        // Zoomed in and panned, the node follows the mouse in frame units.
        for (int k = 0; k < 3; ++k)
            Wheel(&w, 960);
        // Panning follows the mouse pixel for pixel whatever the zoom: from (10, 10) to (-90,
        // -190) gives (-100, -200).
        Send_Mouse(&w, QEvent::MouseButtonPress, QPoint(10, 10), Qt::MiddleButton, Qt::MiddleButton);
        Send_Mouse(&w, QEvent::MouseMove, QPoint(-90, -190), Qt::NoButton, Qt::MiddleButton);
        Send_Mouse(&w, QEvent::MouseButtonRelease, QPoint(-90, -190), Qt::MiddleButton, Qt::NoButton);
        QCOMPARE(w.Pan(), QPointF(-100, -200));
        const QPoint at = w.To_Widget(r.PointList[2]);
        // Mouse distances are divided by the zoom of 1.25 * 1.25 * 1.25. Vertically, -20 px is
        // -10.24 frame units, which ends on -10.
        Drag(&w, at, at + QPoint(39, -20));
        QCOMPARE(r.PointList[2], QPoint(400 + 20, 500 - 10));   // zoom 1.953125: 39 px -> 19.97
    }

    void wheelKeepsTheZoomInRange()
    {
        RaiserWidget w;
        Wheel(&w, 960);
        QCOMPARE(w.Zoom(), 1.25);
        // Fourteen steps of 1.25 already pass 20, as 1.25 to the power 14 is about 22.7. The exact
        // comparison requires the zoom to stop on the limit itself, not on the last step below it,
        // about 18.2.
        for (int k = 0; k < 40; ++k)
            Wheel(&w, 960);
        QCOMPARE(w.Zoom(), 20.0);
        for (int k = 0; k < 80; ++k)
            Wheel(&w, -960);
        QCOMPARE(w.Zoom(), 0.05);
        Wheel(&w, 0);
        QCOMPARE(w.Zoom(), 0.05);
    }

    void menuOverTopsAndSpaceIsDisabled()
    {
        RaiserWidget w;
        w.resize(1024, 768);
        w.Reset_Raiser();
        (void)w.grab();
        const std::array<bool, 4> none{false, false, false, false};
        QCOMPARE(w.Menu_Entries(QPoint(358, 153)), none);
        QCOMPARE(w.Menu_Entries(QPoint(900, 700)), none);
        const std::array<bool, 3> node{true, true, true};
        // The node lies only 30 below its top, so this also checks that the two are told apart.
        // The length entry stays off because it belongs to a segment's marker, not to a node.
        const auto atNode = w.Menu_Entries(QPoint(358, 183));
        QCOMPARE((std::array<bool, 3>{atNode[0], atNode[1], atNode[2]}), node);
        QVERIFY(!atNode[3]);
    }

    void segmentLengthDialog()
    {
        RaiserWidget w;
        w.resize(1024, 768);
        Build_Tree(w);
        (void)w.grab();
        const LineGroup &r = w.Riser();
        const QPoint marker = w.To_Widget((r.PointList[4] + r.PointList[5]) / 2);
        // Menu_Entries() also selects the segment under the position. It is therefore called
        // before each length change, as a real right click would do.
        const auto enabled = w.Menu_Entries(marker);
        QVERIFY(enabled[3]);
        QCOMPARE(w.Selected(), 4);
        const double before = r.LineProp_List[4].length;

        // Cancel keeps the length exactly.
        w.Run_Menu_Action(3, marker);
        // No answer is queued, so the hook cancels. The text must match the dialog's own wording,
        // including its spelling.
        QCOMPARE(numberTitles, QStringList{QStringLiteral("change lenght|length [m]:")});
        QCOMPARE(r.LineProp_List[4].length, before);

        // A length in metres is stored relative to the hang height; 0 becomes 1 mm.
        numberAnswers = {1.5};
        w.Menu_Entries(marker);
        w.Run_Menu_Action(3, marker);
        QVERIFY(qAbs(r.LineProp_List[4].length - 1.5 / d->hangHeight) < 1e-12);
        // Measures the result from the computed 3D ends, so it also proves that the riser was
        // recomputed after the change. The looser tolerance allows for single precision
        // coordinates.
        QVERIFY(qAbs(To_Metres(d, Point_Distance_3D(r.LineProp_List[4].parent3D, r.LineProp_List[4].child3D)) - 1.5)
                < 1e-4);
        QCOMPARE(d->bridle.riserGroup.lines[4].length, r.LineProp_List[4].length);
        numberAnswers = {0};
        (void)w.grab();
        // The marker sits midway between the two nodes and is worked out afresh, because the new
        // length may have moved them.
        const QPoint moved = w.To_Widget((r.PointList[4] + r.PointList[5]) / 2);
        QVERIFY(w.Menu_Entries(moved)[3]);
        w.Run_Menu_Action(3, moved);
        QVERIFY(qAbs(r.LineProp_List[4].length - 0.001 / d->hangHeight) < 1e-12);
    }

    void removals()
    {
        RaiserWidget w;
        w.resize(1024, 768);
        Build_Tree(w);
        const LineGroup &r = w.Riser();
        // Entry 2 on node 2 removes the line below it; the node stays.
        Menu(w, w.To_Widget(r.PointList[2]), 2);
        QCOMPARE(boxes.last(), QStringLiteral(" removing "));
        QCOMPARE(Parent_Of(r, 2), -1);
        QCOMPARE(r.PointList.size(), 6);
        QCOMPARE(r.LineNode_List.size(), 4);
        QCOMPARE(r.LineProp_List.size(), 4);
        QCOMPARE(d->bridle.riserGroup.headC, 4);
        // Entry 1 on node 4 removes every line going up from it (to node 3).
        Menu(w, w.To_Widget(r.PointList[4]), 1);
        QCOMPARE(Parent_Of(r, 3), -1);
        QCOMPARE(r.LineNode_List.size(), 3);
        // Refused question: nothing removed.
        answerOk = false;
        // Accepting would remove the root line (5, 4) and leave two lines.
        Menu(w, w.To_Widget(r.PointList[4]), 2);
        QCOMPARE(r.LineNode_List.size(), 3);
    }

    void paintsWhatItHolds()
    {
        d->riserChanged = true;
        RaiserWidget w;
        w.resize(1024, 768);
        Build_Tree(w);
        w.Recalculate_Raiser();
        const QImage image = w.grab().toImage();
        const QString out = qEnvironmentVariable("KORVANE_WORK_DIR");
        QDir().mkpath(out);
        image.save(out + QStringLiteral("/riser.png"));
        // The checks below use widget positions as pixel positions, which holds only if the image
        // has one pixel per widget unit. On a scaled display this size check would fail first.
        QCOMPARE(image.size(), QSize(1024, 768));
        // Tops frame in blue, nodes in green, the root marker in blue, all on black.
        auto colourAt = [&](const QPoint &p) { return QColor(image.pixel(p)); };
        QCOMPARE(colourAt(QPoint(512, 150)), QColor(Qt::blue));
        int green = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                green += QColor(image.pixel(x, y)) == QColor(Qt::green);
        QVERIFY2(green > 100, qPrintable(QString::number(green)));
        QCOMPARE(colourAt(w.Riser().PointList[5] + QPoint(7, 0)), QColor(Qt::blue));
        QCOMPARE(colourAt(QPoint(1000, 740)), QColor(Qt::black));
        QVERIFY(Ones_Not_Black(image) > 2000);
        d->riserChanged = false;
    }
};

KORVANE_TEST_MAIN(TstRaiserWidget)
#include "tst_raiserwidget.moc"
