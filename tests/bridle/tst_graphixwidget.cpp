// The line-group editor driven by mouse events on the template: a three-level
// fan drawn point by point, a free node dragged, lines removed, copy and paste
// across rows; after every edit the free nodes are in equilibrium and the lines
// to them are as long in 3D as their stored lengths say.
#include "korvane_test.h"

#include "bridle/graphixwidget.h"
#include "bridle/groupedit.h"
#include "record/designfile.h"
#include "ui/dialogseam.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "record/recordhelpers.h"

#include <cmath>

namespace {

// |sum of load x direction over the lines leaving `node` - the pull of the line arriving at it|.
double Node_Imbalance(const LineGroup &g, int node)
{
    double r[3] = {0, 0, 0};
    bool arrives = false;
    for (int k = 0; k < g.LineNode_List.size(); ++k) {
        const LineProp &l = g.LineProp_List[k];
        const double v[3] = {double(l.child3D.x()) - l.parent3D.x(), double(l.child3D.y()) - l.parent3D.y(),
                             double(l.child3D.z()) - l.parent3D.z()};
        const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (!(len > 0))
            continue;
        const double sign = g.LineNode_List[k].x() == node ? 1 : g.LineNode_List[k].y() == node ? -1 : 0;
        arrives = arrives || sign < 0;
        for (int i = 0; i < 3; ++i)
            r[i] += sign * l.load * v[i] / len;
    }
    return arrives ? std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]) : -1;
}

// The riser lines that carry L1..L4, each ending below the canopy at `load` kg.
void Hang_Groups(DesignData *d, double load)
{
    LineGroup &r = d->bridle.riserGroup;
    Clear_Line_Group(r);
    const QVector3D carabiner = Carabiner_Point(d);
    for (int k = 0; k < 4; ++k) {
        r.LineNode_List.append(QPoint(4, k));
        LineProp p;
        p.parent3D = carabiner;
        p.child3D = carabiner + QVector3D(float(40 * k), 0, float(-0.2 * From_Metres(d, d->hangHeight)));
        p.load = load;
        r.LineProp_List.append(p);
    }
}

} // namespace

class TstGraphixWidget : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void emptyGroup();
    void threeLevelFan();
    void refusedJoins();
    void copyAndPaste();
    void lengthCommands();
    void paintsGroup();
    void cleanup();

private:
    // The widget pixel of an editor point.
    QPoint Px(const QPoint &e) const { return w->To_Widget(e); }
    QPoint Leaf(int rib, int row) const { return w->Grid()[rib][row][0].gridPos; }
    // Menu entry 0 at `from`, then a left click at `to`: one new line.
    void Draw_Line(const QPoint &from, const QPoint &to)
    {
        w->Run_Menu_Entry(0, Px(from));
        QVERIFY(w->Line_Pending());
        QTest::mouseClick(w, Qt::LeftButton, {}, Px(to));
        QVERIFY(!w->Line_Pending());
    }
    void Check_Group(int lines);
    void Build_Fan();

    DesignData *d = nullptr;
    GraphixWidget *w = nullptr;
    QStringList messages;
    int nodeM1 = -1, nodeM2 = -1, nodeN = -1, nodeR = -1;
};

void TstGraphixWidget::initTestCase()
{
    d = Current_Design();
    Set_Message_Box_Hook([this](QMessageBox &box) {
        messages << box.text();
        return int(QMessageBox::Ok);
    });
}

void TstGraphixWidget::init()
{
    QString why;
    QCOMPARE(Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"), d, &why),
             DesignReadStatus::Loaded);
    Recalculate_Design(d);
    d->pilotWeight = 90;
    Hang_Groups(d, 20);
    for (LineGroup &g : d->bridle.lineGroups)
        Empty_Line_Group(g);
    d->currentGroup = 2;   // L1
    messages.clear();
    w = new GraphixWidget;
    w->resize(1024, 768);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->Activate_Bridle_Model();
    w->Select_OneGrupLine();
    w->repaint();   // lays out the grid rectangle
}

void TstGraphixWidget::cleanup()
{
    delete w;
    w = nullptr;
}

void TstGraphixWidget::emptyGroup()
{
    const LineGroup &g = w->Current_Group();
    QCOMPARE(w->Current_Slot(), 1);
    QCOMPARE(int(g.PointList.size()), 280);
    QCOMPARE(w->Leaf_Count(), 280);
    QCOMPARE(g.id_PointList.first(), 0);
    QCOMPARE(g.id_PointList.last(), 279);
    QVERIFY(g.LineNode_List.isEmpty());
    QCOMPARE(w->Root_Node(), -1);
    // Node order: row A over ribs 0..17, side 0 then side 1, rib 0 once.
    QCOMPARE(g.PointList[0], Leaf(0, 0));
    QCOMPARE(g.PointList[1], Leaf(1, 0));
    QCOMPARE(g.PointList[2], w->Grid()[1][0][1].gridPos);
    QCOMPARE(g.PointList[35], Leaf(0, 1));
    // The grid reaches the design record with the first store.
    QVERIFY(messages.isEmpty());
}

// Every free node in equilibrium; every line to a free node as long in 3D as stored.
void TstGraphixWidget::Check_Group(int lines)
{
    const LineGroup &g = w->Current_Group();
    QCOMPARE(int(g.LineNode_List.size()), lines);
    QCOMPARE(int(g.LineProp_List.size()), lines);
    const double unit = From_Metres(d, d->hangHeight);
    for (int k = 0; k < lines; ++k) {
        const LineProp &l = g.LineProp_List[k];
        const int child = g.LineNode_List[k].y();
        if (child >= w->Leaf_Count())
            QVERIFY2(std::fabs((l.child3D - l.parent3D).length() - l.length * unit) < 1e-3 * unit,
                     qPrintable(QString("line %1: %2 against %3").arg(k).arg((l.child3D - l.parent3D).length()).arg(l.length * unit)));
        else
            QCOMPARE(l.child3D, w->Grid()[g.graphixList[k].rib][g.graphixList[k].row][g.graphixList[k].side].pos3D);
    }
    for (int n = w->Leaf_Count(); n < g.PointList.size(); ++n) {
        if (n == w->Root_Node())
            continue;
        const double imbalance = Node_Imbalance(g, n);
        if (imbalance >= 0)
            QVERIFY2(imbalance < 1e-6 * 20, qPrintable(QString("node %1: %2").arg(n).arg(imbalance)));
    }
    // What the editor shows is what the design holds.
    const LineGroup &stored = d->bridle.lineGroups[1];
    QCOMPARE(stored.headC, lines);
    for (int k = 0; k < lines; ++k) {
        QCOMPARE(stored.lines[k].length, g.LineProp_List[k].length);
        QCOMPARE(stored.lines[k].load, g.LineProp_List[k].load);
        QCOMPARE(stored.editorPointsB[k], g.LineNode_List[k]);
    }
}

void TstGraphixWidget::Build_Fan()
{
    // Four A-row points over ribs 3..6, two middle nodes, a node under them and the root.
    Draw_Line(Leaf(3, 0), QPoint(600, 400));
    nodeM1 = 280;
    QCOMPARE(int(w->Current_Group().PointList.size()), 281);
    Draw_Line(Leaf(4, 0), w->Current_Group().PointList[nodeM1]);
    Draw_Line(Leaf(5, 0), QPoint(760, 400));
    nodeM2 = 281;
    Draw_Line(Leaf(6, 0), w->Current_Group().PointList[nodeM2]);
    Draw_Line(w->Current_Group().PointList[nodeM1], QPoint(680, 550));
    nodeN = 282;
    Draw_Line(w->Current_Group().PointList[nodeM2], w->Current_Group().PointList[nodeN]);
    Draw_Line(w->Current_Group().PointList[nodeN], QPoint(680, 700));
    nodeR = 283;
    QVERIFY(messages.isEmpty());
}

void TstGraphixWidget::threeLevelFan()
{
    Build_Fan();
    QCOMPARE(w->Root_Node(), nodeR);
    Check_Group(7);
    const LineGroup &g = w->Current_Group();
    // The root line carries the riser's load; every line carries some.
    QVERIFY(std::fabs(g.LineProp_List[6].load - 20) < 1e-9);
    for (const LineProp &l : g.LineProp_List)
        QVERIFY(l.load > 0);
    // The four top lines carry the root load's vertical part between them.
    double up = 0;
    for (int k : {0, 1, 2, 3}) {
        const LineProp &l = g.LineProp_List[k];
        up += l.load * (l.parent3D.z() - l.child3D.z()) / (l.child3D - l.parent3D).length();
    }
    const LineProp &root = g.LineProp_List[6];
    QVERIFY(std::fabs(up - root.load * (root.parent3D.z() - root.child3D.z()) / (root.child3D - root.parent3D).length()) < 1e-4);

    // Drag the middle node M1 by 48 pixels down: its line is a sixteenth of the hang height shorter.
    const double before = g.LineProp_List[4].length;
    const QPoint start = Px(g.PointList[nodeM1]);
    QTest::mouseMove(w, start);
    QTest::mousePress(w, Qt::LeftButton, {}, start);
    QTest::mouseMove(w, start + QPoint(0, 48));
    QTest::mouseRelease(w, Qt::LeftButton, {}, start + QPoint(0, 48));
    QVERIFY2(std::fabs(w->Current_Group().LineProp_List[4].length - (before - 48 / 768.0)) < 1e-12,
             qPrintable(QString("%1 from %2").arg(w->Current_Group().LineProp_List[4].length).arg(before)));
    Check_Group(7);
    // Far upward: held at the whole hang height.
    const QPoint at = Px(w->Current_Group().PointList[nodeM1]);
    QTest::mouseMove(w, at);
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    for (int k = 1; k <= 4; ++k)
        QTest::mouseMove(w, at - QPoint(0, 250 * k));
    QTest::mouseRelease(w, Qt::LeftButton, {}, at - QPoint(0, 1000));
    QCOMPARE(w->Current_Group().LineProp_List[4].length, 1.0);
    // (A line that long puts the node above the canopy, where no fan can hold it.)
    // Back down by 740 pixels: 1 - 740 / 768.
    const QPoint high = Px(w->Current_Group().PointList[nodeM1]);
    QTest::mouseMove(w, high);
    QTest::mousePress(w, Qt::LeftButton, {}, high);
    QTest::mouseMove(w, high + QPoint(0, 370));
    QTest::mouseMove(w, high + QPoint(0, 740));
    QTest::mouseRelease(w, Qt::LeftButton, {}, high + QPoint(0, 740));
    QVERIFY(std::fabs(w->Current_Group().LineProp_List[4].length - (1 - 740 / 768.0)) < 1e-12);
    Check_Group(7);

    // Remove the line down from the A point of rib 6: the fan keeps three tops.
    w->Run_Menu_Entry(2, Px(Leaf(6, 0)));
    Check_Group(6);
    QVERIFY(Line_Of_Child(w->Current_Group(), 0 + 1 + 2 * 5) < 0);   // rib 6 side 0 of row A
    // Remove the branches above M2: the rib-5 line goes too.
    w->Run_Menu_Entry(1, Px(w->Current_Group().PointList[nodeM2]));
    Check_Group(5);
    QCOMPARE(Line_Of_Child(w->Current_Group(), 1 + 2 * 4), -1);   // rib 5 side 0
    QCOMPARE(w->Root_Node(), nodeR);
}

void TstGraphixWidget::refusedJoins()
{
    Build_Fan();
    // A line from M1 down to a node above it (a loop): refused with the reason, nothing added.
    w->Run_Menu_Entry(0, Px(w->Current_Group().PointList[nodeR]));
    QTest::mouseClick(w, Qt::LeftButton, {}, Px(w->Current_Group().PointList[nodeM1]));
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first(), QString::fromLatin1(JOIN_LOOP_MESSAGE));
    Check_Group(7);
    // A node that already hangs from a line starts no second one.
    w->Run_Menu_Entry(0, Px(w->Current_Group().PointList[nodeM1]));
    QVERIFY(!w->Line_Pending());
    // A press inside the grid while a line is pending adds nothing.
    Draw_Line(Leaf(8, 0), Leaf(9, 1));
    Check_Group(7);
}

void TstGraphixWidget::copyAndPaste()
{
    Build_Fan();
    const LineGroup l1 = w->Current_Group();
    w->Copy_LineGrup();
    d->currentGroup = 3;   // L2
    w->Select_OneGrupLine();
    QVERIFY(w->Current_Group().LineNode_List.isEmpty());
    w->Paste_LineGrup();
    const LineGroup &l2 = w->Current_Group();
    QCOMPARE(l2.LineNode_List, l1.LineNode_List);
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(l2.graphixList[k].row, 1);   // row A became row B
        QCOMPARE(l2.LineProp_List[k].childPos, w->Grid()[3 + k][1][0].gridPos);
        QCOMPARE(l2.PointList[l2.graphixList[k].childNode], w->Grid()[3 + k][1][0].gridPos);
    }
    QCOMPARE(d->bridle.lineGroups[2].headC, 7);
    // A group on row G copied from L1 cannot go into L4: refused, L4 unchanged.
    d->currentGroup = 2;
    w->Select_OneGrupLine();
    w->Run_Menu_Entry(0, Px(Leaf(10, 6)));
    QTest::mouseClick(w, Qt::LeftButton, {}, Px(w->Current_Group().PointList[nodeN]));
    QVERIFY(messages.isEmpty());
    w->Copy_LineGrup();
    d->currentGroup = 5;   // L4
    w->Select_OneGrupLine();
    w->Paste_LineGrup();
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages.first().contains(QStringLiteral("row G")));
    QVERIFY(w->Current_Group().LineNode_List.isEmpty());
    QCOMPARE(d->bridle.lineGroups[4].headC, 0);
    // Into the brakes group every attachment goes on row F.
    d->currentGroup = 7;
    w->Select_OneGrupLine();
    w->Paste_LineGrup();
    for (const GraphixItem &item : w->Current_Group().graphixList)
        if (item.active)
            QCOMPARE(item.row, 5);
}

void TstGraphixWidget::lengthCommands()
{
    Build_Fan();
    double asked = -1;
    bool answer = true;
    double typed = 0;
    Set_Number_Input_Hook([&](const NumberInputRequest &, double &value) {
        asked = value;
        value = typed;
        return answer;
    });
    QPoint handle = (w->Current_Group().PointList[nodeN] + w->Current_Group().PointList[nodeR]) / 2;
    QVERIFY(w->Menu_Entries_Enabled(Px(handle))[3]);
    typed = 0;   // a zero length is stored as 1 mm
    w->Run_Menu_Entry(3, Px(handle));
    // The dialog starts at the line's length in metres.
    QVERIFY(std::fabs(asked - 0.1 * d->hangHeight) < 1e-9);
    QVERIFY(std::fabs(To_Metres(d, w->Current_Group().LineProp_List[6].length * From_Metres(d, d->hangHeight)) - 0.001) < 1e-9);
    typed = 2.5;
    handle = (w->Current_Group().PointList[nodeN] + w->Current_Group().PointList[nodeR]) / 2;
    QVERIFY(w->Menu_Entries_Enabled(Px(handle))[3]);
    w->Run_Menu_Entry(3, Px(handle));
    QVERIFY(std::fabs(To_Metres(d, w->Current_Group().LineProp_List[6].length * From_Metres(d, d->hangHeight)) - 2.5) < 1e-9);
    Check_Group(7);
    // Cancel changes nothing.
    answer = false;
    const LineGroup before = w->Current_Group();
    handle = (w->Current_Group().PointList[nodeN] + w->Current_Group().PointList[nodeR]) / 2;
    w->Menu_Entries_Enabled(Px(handle));
    w->Run_Menu_Entry(3, Px(handle));
    w->Run_Menu_Entry(5, Px(handle));
    w->Run_Menu_Entry(7, Px(handle));
    for (int k = 0; k < 7; ++k) {
        QCOMPARE(w->Current_Group().LineProp_List[k].length, before.LineProp_List[k].length);
        QCOMPARE(w->Current_Group().LineProp_List[k].diameter, before.LineProp_List[k].diameter);
    }
    // The top lines' diameter: 1.2 mm.
    answer = true;
    typed = 1.2;
    w->Run_Menu_Entry(7, Px(QPoint(0, 0)));
    for (int k = 0; k < 7; ++k)
        QCOMPARE(w->Current_Group().LineProp_List[k].diameter, k < 4 ? 0.0012 : 0.0005);
    QCOMPARE(d->bridle.lineGroups[1].lines[0].diameter, 0.0012);
    Set_Number_Input_Hook(nullptr);
}

void TstGraphixWidget::paintsGroup()
{
    Build_Fan();
    // Two lines of one fan end in one rib column's rows? No: four tops on one row
    // give one row angle; the picture shows the grid, the lines and the root.
    const QImage shot = w->grab().toImage();
    QVERIFY(!shot.isNull());
    const QString dir = qEnvironmentVariable("KORVANE_WORK_DIR");
    QDir().mkpath(dir);
    shot.save(dir + QStringLiteral("/graphixwidget.png"));
    // The root marker is blue, the A row red.
    const QPoint r = Px(w->Current_Group().PointList[nodeR]);
    QCOMPARE(shot.pixelColor(r + QPoint(-3, 0)), QColor(Qt::blue));
    const QPoint a = Px((Leaf(10, 0) + Leaf(11, 0)) / 2);
    bool red = false;
    for (int dy = -2; dy <= 2; ++dy) {
        const QColor c = shot.pixelColor(a + QPoint(0, dy));
        red = red || (c.red() > 150 && c.green() < 60 && c.blue() < 60);
    }
    QVERIFY(red);
    // The whole grid is in view at the start: both tips.
    QVERIFY(Px(w->Grid()[17][0][1].gridPos).x() >= 0);
    QVERIFY(Px(w->Grid()[17][0][0].gridPos).x() < w->width());
    QCOMPARE(shot.pixelColor(5, 700), QColor(Qt::black));
}

KORVANE_TEST_MAIN(TstGraphixWidget)
#include "tst_graphixwidget.moc"
