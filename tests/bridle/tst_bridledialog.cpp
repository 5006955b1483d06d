// The bridle manager on the template: a whole bridle (four line groups, the
// brakes and the riser) built through its editors and stored by Ok, in
// equilibrium down to the attachment points; the template's own bridle is what
// Ok stores; Cancel and close restore the record bit for bit; the groups are
// emptied after a cell-count change (and again after a Cancel); the loading
// fields and the 3D window.
#include "korvane_test.h"

#include "bridle/bridledialog.h"
#include "bridle/bridleview.h"
#include "bridle/brwidget.h"
#include "bridle/graphixwidget.h"
#include "bridle/groupedit.h"
#include "bridle/raiserwidget.h"
#include "record/appstate.h"
#include "record/designfile.h"
#include "ui/dialogseam.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "record/recordhelpers.h"
#include "geometry/core/numeric.h"
#include "view3d/glwidget.h"

#include <QBuffer>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

QByteArray Record_Bytes(const DesignData *d)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream s(&buffer);
    Prepare_Design_Stream(s);
    Write_Design(s, d);
    return bytes;
}

// One line from the A point of `rib` to a free node below it, as the editor makes it.
void One_Line(DesignData *d, int slot, int rib)
{
    LineGroup &g = d->bridle.lineGroups[slot];
    AttachGrid grid;
    Layout_Attach_Grid(d, grid);
    Reset_Group_To_Attachments(d, g, grid);
    const int leaf = int(Node_Near(g, grid[rib][0][0].gridPos, 1));
    QVERIFY(Add_Group_Line(d, g, grid, -1, QPoint(600, 500), leaf).isEmpty());
    QVERIFY(Store_Line_Group(g));
}

// One cascade of the editor: the upper nodes join the attachment ribs of
// each list, the middle nodes join upper nodes, the root joins the middles.
struct CascadePlan {
    QList<QList<int>> uppers;
    QList<QList<int>> middles;
};

const CascadePlan ROW_PLAN{{{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}, {13, 14}, {15, 16, 17}},
                           {{0, 1}, {2, 3}, {4, 5}, {6, 7}}};
const CascadePlan BRAKE_PLAN{{{2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}, {12, 13}, {14, 15}, {16, 17}},
                             {{0, 1, 2, 3}, {4, 5, 6, 7}}};

// The lines from the node at `parentAt` (a new free node there when none) up
// to each child node, as the designer draws them: "Add new line" on the
// child, then a click where its lower end goes. Returns the parent's index.
int Draw_Fan(GraphixWidget *w, const QPoint &parentAt, const QList<int> &children)
{
    int parent = -1;
    for (int child : children) {
        w->repaint();
        const LineGroup &g = w->Current_Group();
        const int lines = int(g.LineNode_List.size());
        w->Run_Menu_Entry(0, w->To_Widget(g.PointList[child]));
        if (!w->Line_Pending())
            return -1;
        const QPoint at = parent < 0 ? parentAt : g.PointList[parent];
        QTest::mouseClick(w, Qt::LeftButton, {}, w->To_Widget(at));
        if (g.LineNode_List.size() != lines + 1 || g.LineNode_List.last().y() != child)
            return -1;
        parent = g.LineNode_List.last().x();
    }
    return parent;
}

// A three-level cascade on row `row` of side 0 of the current group; the
// number of lines drawn, -1 when the editor refused one.
int Draw_Cascade(GraphixWidget *w, int row, const CascadePlan &plan)
{
    const AttachGrid &grid = w->Grid();
    QList<int> uppers, middles;
    int lines = 0;
    for (const QList<int> &ribs : plan.uppers) {
        QList<int> leaves;
        for (int rib : ribs)
            leaves << Node_Near(w->Current_Group(), grid[rib][row][0].gridPos, 1);
        uppers << Draw_Fan(w, QPoint(grid[ribs.first()][row][0].gridPos.x(), 330), leaves);
        lines += int(ribs.size());
    }
    for (const QList<int> &which : plan.middles) {
        QList<int> children;
        for (int k : which)
            children << uppers.value(k, -1);
        const int x = (w->Current_Group().PointList.value(children.first()).x()
                       + w->Current_Group().PointList.value(children.last()).x()) / 2;
        middles << Draw_Fan(w, QPoint(x, 470), children);
        lines += int(which.size());
    }
    const int root = Draw_Fan(w, QPoint(820, 640), middles);
    lines += int(middles.size());
    return uppers.contains(-1) || middles.contains(-1) || root < 0 ? -1 : lines;
}

// Sum of load x unit direction (parent to child end) over the group's lines
// that end on the canopy.
QVector3D Attachment_Pull(const LineGroup &g, int leafCount, double sum[3])
{
    sum[0] = sum[1] = sum[2] = 0;
    for (int k = 0; k < g.headC; ++k) {
        if (g.editorPointsB[k].y() >= leafCount)
            continue;
        const LineProp &l = g.lines[k];
        const double v[3] = {double(l.child3D.x()) - l.parent3D.x(), double(l.child3D.y()) - l.parent3D.y(),
                             double(l.child3D.z()) - l.parent3D.z()};
        const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int i = 0; i < 3; ++i)
            sum[i] += l.load * v[i] / len;
    }
    return QVector3D(float(sum[0]), float(sum[1]), float(sum[2]));
}

// The bridle's part of the record, as the design file keeps it.
QByteArray Bridle_Bytes(const DesignData *d)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_4_6);
    auto line = [&s](const LineProp &l) {
        s << l.id << l.parentPos << l.childPos << l.parent3D << l.child3D << l.length << l.load << l.diameter;
    };
    auto group = [&](const LineGroup &g) {
        s << g.headA << g.headB << g.headC << g.headD << g.headE;
        for (int k = 0; k < g.headC; ++k) {
            s << g.nodeIds[k] << g.editorPointsA[k] << g.editorPointsB[k];
            line(g.lines[k]);
        }
        for (int k = 0; k < g.headE; ++k)
            s << g.drawItems[k].active << g.drawItems[k].rib << g.drawItems[k].row << g.drawItems[k].side
              << g.drawItems[k].childNode;
    };
    for (const LineGroup &g : d->bridle.lineGroups)
        group(g);
    group(d->bridle.riserGroup);
    for (int k = 0; k < 5; ++k)
        s << d->bridle.riserPoints[k].gridPos << d->bridle.riserPoints[k].pos3D << d->riserPoints3D[k];
    return bytes;
}

} // namespace

class TstBridleDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void formAtShow();
    void cancelRestores();
    void cellCountChanged();
    void okStoresGroups();
    void wholeBridle();
    void templateBridleIsWhatOkStores();
    void loadingFields();
    void window3D();
    void tablesTabOpensByClick();
    void groupBuiltThenTabled();
    void viewsDrawTheSameLines_data();
    void viewsDrawTheSameLines();

private:
    void Click_Tab(int index);
    DesignData *d = nullptr;
    BridleDialog *dlg = nullptr;
    QStringList asked;
    bool answer = true;
};

void TstBridleDialog::initTestCase()
{
    d = Current_Design();
    Set_Message_Box_Hook([this](QMessageBox &box) {
        asked << box.text();
        return int(answer ? QMessageBox::Ok : QMessageBox::Cancel);
    });
}

void TstBridleDialog::init()
{
    QString why;
    QCOMPARE(Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"), d, &why),
             DesignReadStatus::Loaded);
    Recalculate_Design(d);
    App_State()->cellCountChanged = false;
    asked.clear();
    answer = true;
    dlg = new BridleDialog;
}

void TstBridleDialog::cleanup()
{
    delete dlg;
    dlg = nullptr;
}

void TstBridleDialog::formAtShow()
{
    d->activeLineGroups = 9;   // from a damaged file: used as 4
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    QCOMPARE(dlg->Show_Count(), 1);
    QCOMPARE(d->currentGroup, -1);
    QVERIFY(asked.isEmpty());
    QCOMPARE(dlg->numlines_spinBox->value(), 4);
    QCOMPARE(dlg->activelinegrupEdit->text(), QStringLiteral("L1:L2:L3:L4"));
    QVERIFY(dlg->radioL0->isChecked());
    QVERIFY(!dlg->paste_Button->isVisible());
    QCOMPARE(dlg->weightSpin[7]->value(), 1);
    QCOMPARE(dlg->c_Slider_Box->minimum(), int(d->firstRib));
    QCOMPARE(dlg->c_Slider_Box->maximum(), int(d->lastRib));
    QVERIFY(dlg->width() >= 840 && dlg->height() >= 615);
    const QString dir = qEnvironmentVariable("KORVANE_WORK_DIR");
    QDir().mkpath(dir);
    for (int t = 0; t < dlg->tabWidget->count(); ++t) {
        dlg->tabWidget->setCurrentIndex(t);
        QVERIFY(dlg->grab().save(dir + QStringLiteral("/bridledialog_tab%1.png").arg(t)));
    }
    // No group chosen yet: the tables page says which to choose.
    QVERIFY(dlg->Tables_Page()->Note().contains(QStringLiteral("bridle model")));
    // The centre-rib slider stores whatever moves it, keys and clicks too.
    dlg->tabWidget->setCurrentIndex(0);
    dlg->c_Slider_Box->setValue(5);
    QCOMPARE(d->brakeCentreRib, 5);
    dlg->c_Slider_Box->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(d->brakeCentreRib, 6);
}

void TstBridleDialog::cancelRestores()
{
    One_Line(d, 1, 4);
    const QByteArray before = Record_Bytes(d);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    dlg->tabWidget->setCurrentIndex(1);
    dlg->radioL[0]->click();
    QCOMPARE(d->currentGroup, 2);
    dlg->clearbridleButton->click();   // asks, then clears L1
    QCOMPARE(asked.last(), QStringLiteral("  Selected bridle grup L1  will be cleared "));
    QCOMPARE(d->bridle.lineGroups[1].headC, 0);
    dlg->pLEdit[0]->setText(QStringLiteral("0,7"));   // a comma is no number here
    QCOMPARE(d->loadingDistribution[0], 0.0);
    dlg->mrlSpinBox->setValue(0.3);
    dlg->cancelButton->click();
    QVERIFY(!dlg->isVisible());
    QCOMPARE(Record_Bytes(d), before);
    // Escape and the close button restore as well.
    for (int how = 0; how < 2; ++how) {
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        dlg->mrlSpinBox->setValue(0.25);
        dlg->pLEdit[2]->setText(QStringLiteral("0.45"));
        if (how == 0)
            QTest::keyClick(dlg, Qt::Key_Escape);
        else
            dlg->close();
        QVERIFY(!dlg->isVisible());
        QCOMPARE(Record_Bytes(d), before);
    }
}

void TstBridleDialog::cellCountChanged()
{
    One_Line(d, 1, 4);
    One_Line(d, 5, 6);
    App_State()->cellCountChanged = true;
    dlg->show();
    QCOMPARE(d->bridle.lineGroups[1].headC, 0);
    QCOMPARE(d->bridle.lineGroups[5].headC, 0);
    QCOMPARE(d->bridle.lineGroups[1].headA, Attachment_Node_Count(d));
    QVERIFY(!App_State()->cellCountChanged);
    dlg->cancelButton->click();
    // The old groups are back, and with them the request to empty them.
    QCOMPARE(d->bridle.lineGroups[1].headC, 1);
    QVERIFY(App_State()->cellCountChanged);
    dlg->show();
    QCOMPARE(d->bridle.lineGroups[1].headC, 0);
    dlg->okButton->click();
    QVERIFY(!dlg->isVisible());
    QVERIFY(!App_State()->cellCountChanged);
    One_Line(d, 1, 4);
    dlg->show();
    QCOMPARE(d->bridle.lineGroups[1].headC, 1);
    dlg->okButton->click();
}

void TstBridleDialog::okStoresGroups()
{
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    dlg->tabWidget->setCurrentIndex(1);
    GraphixWidget *w = dlg->Graphix();
    // Two lines of L2 drawn in the editor: the B points of ribs 2 and 3 to one node.
    dlg->radioL[1]->click();
    QCOMPARE(w->Current_Slot(), 2);
    dlg->clearbridleButton->click();   // the template's L2 first
    QCOMPARE(w->Current_Group().LineNode_List.size(), 0);
    QTest::qWait(1);
    w->repaint();
    const QPoint b2 = w->Grid()[2][1][0].gridPos, b3 = w->Grid()[3][1][0].gridPos;
    w->Run_Menu_Entry(0, w->To_Widget(b2));
    QTest::mouseClick(w, Qt::LeftButton, {}, w->To_Widget(QPoint(560, 420)));
    const int node = int(w->Current_Group().PointList.size()) - 1;
    w->Run_Menu_Entry(0, w->To_Widget(b3));
    QTest::mouseClick(w, Qt::LeftButton, {}, w->To_Widget(w->Current_Group().PointList[node]));
    QCOMPARE(int(w->Current_Group().LineNode_List.size()), 2);
    // Copy L2, paste into L3: the lines move to row C.
    dlg->copy_Button->click();
    QVERIFY(dlg->paste_Button->isVisible());
    dlg->radioL[2]->click();
    dlg->paste_Button->click();
    QVERIFY(!dlg->paste_Button->isVisible());
    QCOMPARE(w->Current_Group().graphixList[0].row, 2);
    d->rebuild3D = false;
    dlg->okButton->click();
    QVERIFY(!dlg->isVisible());
    QCOMPARE(d->currentGroup, 7);
    QVERIFY(d->rebuild3D && d->riserChanged);
    QCOMPARE(d->bridle.lineGroups[2].headC, 2);
    QCOMPARE(d->bridle.lineGroups[3].headC, 2);
    QCOMPARE(d->bridle.lineGroups[3].drawItems[1].row, 2);
    // The attachment grid reached the record.
    QCOMPARE(d->bridle.attachGrid[17][0][0].gridPos, QPoint(1126, 93));
    QCOMPARE(d->bridle.attachGrid[3][2][1].pos3D, QVector3D(d->bridle.attachGrid[3][2][0].pos3D.x(),
                                                           -d->bridle.attachGrid[3][2][0].pos3D.y(),
                                                           d->bridle.attachGrid[3][2][0].pos3D.z()));
    // The stored lines end at their attachment points in 3D.
    QCOMPARE(d->bridle.lineGroups[2].lines[0].child3D, d->bridle.attachGrid[2][1][0].pos3D);
    QCOMPARE(d->bridle.lineGroups[3].lines[1].child3D, d->bridle.attachGrid[3][2][0].pos3D);
}

void TstBridleDialog::wholeBridle()
{
    d->pilotWeight = 90;
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    dlg->tabWidget->setCurrentIndex(1);
    dlg->resetBridleButton->click();   // every group emptied
    for (int slot = 1; slot <= 5; ++slot)
        QCOMPARE(d->bridle.lineGroups[slot].headC, 0);
    GraphixWidget *w = dlg->Graphix();
    const int leafCount = Attachment_Node_Count(d);
    int drawn[6] = {};
    for (int slot = 1; slot <= 5; ++slot) {
        if (slot <= 4)
            dlg->radioL[slot - 1]->click();
        else
            dlg->radioKmd->click();
        QCOMPARE(w->Current_Slot(), slot);
        drawn[slot] = Draw_Cascade(w, slot <= 4 ? slot - 1 : 7, slot <= 4 ? ROW_PLAN : BRAKE_PLAN);
        QVERIFY2(drawn[slot] > 0, qPrintable(QString::number(slot)));
    }
    QVERIFY2(asked.isEmpty() || asked.size() == 1, qPrintable(asked.join(QLatin1Char('|'))));   // the reset's question

    // The riser: reset from the new group tops, then A with B, C with D, both
    // pairs to one node and that node to the root at the carabiner.
    dlg->tabWidget->setCurrentIndex(2);
    auto *r = qobject_cast<RaiserWidget *>(dlg->raiser_widget);
    QVERIFY(r);
    dlg->resetButton->click();
    const LineGroup &riser = r->Riser();
    QCOMPARE(riser.PointList.size(), 8);
    auto join = [r, &riser](int child, const QPoint &parentAt) {
        r->repaint();
        const QPoint at = r->To_Widget(riser.PointList[child]);
        QVERIFY(r->Menu_Entries(at)[0]);
        r->Run_Menu_Action(0, at);
        QVERIFY(r->Join_Mode());
        QTest::mouseClick(r, Qt::LeftButton, {}, r->To_Widget(parentAt));
        QCOMPARE(riser.LineNode_List.last().y(), child);
    };
    join(4, QPoint(380, 420));
    join(5, riser.PointList[8]);
    join(6, QPoint(640, 420));
    join(7, riser.PointList[9]);
    join(8, QPoint(512, 560));
    join(9, riser.PointList[10]);
    join(10, QPoint(512, 680));
    QCOMPARE(r->Root_Node(), 11);

    d->warnings.clear();
    dlg->okButton->click();
    QVERIFY(!dlg->isVisible());
    QVERIFY2(d->warnings.isEmpty(), qPrintable(d->warnings.join(QLatin1Char('\n'))));

    // Every group and the riser reached the record, lists and arrays alike.
    for (int slot = 1; slot <= 5; ++slot) {
        const LineGroup &g = d->bridle.lineGroups[slot];
        QCOMPARE(g.headC, drawn[slot]);
        QCOMPARE(g.headD, drawn[slot]);
        QCOMPARE(g.headE, drawn[slot]);
        QCOMPARE(g.headA, leafCount + drawn[slot] - (slot <= 4 ? 17 : 16) + 1);
        for (int k = 0; k < g.headE; ++k)
            if (g.drawItems[k].active) {
                QCOMPARE(g.drawItems[k].row, slot <= 4 ? slot - 1 : 7);
                const GraphixItem &it = g.drawItems[k];
                QCOMPARE(g.lines[k].child3D, d->bridle.attachGrid[it.rib][it.row][it.side].pos3D);
            }
    }
    const LineGroup &stored = d->bridle.riserGroup;
    QCOMPARE(stored.headC, 11);
    QCOMPARE(stored.headA, 12);
    QCOMPARE(stored.lines[10].parent3D, Carabiner_Point(d));
    QCOMPARE(stored.lines[10].load, 45.0);

    // Loads: every group's attachment lines pull, together, what its riser
    // line carries, along that line; the four groups pull half the pilot's
    // weight along the carabiner strap. The brakes carry nothing. The 3D points
    // are single precision (as the design file keeps them): a node rounded off
    // the plane of its two upward lines leaves a few 1e-8 of its load out of
    // balance, so the sums agree to 1e-6 of the load.
    const double tolerance = 1e-6;
    double total[3] = {0, 0, 0};
    for (int slot = 1; slot <= 4; ++slot) {
        const LineGroup &g = d->bridle.lineGroups[slot];
        double pull[3];
        Attachment_Pull(g, leafCount, pull);
        const LineProp &top = stored.lines[slot - 1];
        QCOMPARE(stored.editorPointsB[slot - 1].y(), slot - 1);
        QVERIFY(top.load > 0);
        const double v[3] = {double(top.child3D.x()) - top.parent3D.x(), double(top.child3D.y()) - top.parent3D.y(),
                             double(top.child3D.z()) - top.parent3D.z()};
        const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(std::fabs(pull[i] - top.load * v[i] / len) < tolerance * top.load,
                     qPrintable(QStringLiteral("L%1 axis %2: %3 against %4").arg(slot).arg(i).arg(pull[i], 0, 'g', 17)
                                    .arg(top.load * v[i] / len, 0, 'g', 17)));
            total[i] += pull[i];
        }
        for (int k = 0; k < g.headD; ++k)
            QVERIFY2(g.lines[k].load > 0, qPrintable(QStringLiteral("L%1 line %2").arg(slot).arg(k)));
    }
    const double half = 0.5 * d->pilotWeight;
    const LineProp &strap = stored.lines[10];
    const double v[3] = {double(strap.child3D.x()) - strap.parent3D.x(), double(strap.child3D.y()) - strap.parent3D.y(),
                         double(strap.child3D.z()) - strap.parent3D.z()};
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(std::fabs(total[i] - half * v[i] / len) < tolerance * half, qPrintable(QString::number(i)));
    const double magnitude = std::sqrt(total[0] * total[0] + total[1] * total[1] + total[2] * total[2]);
    QVERIFY2(std::fabs(magnitude - half) < tolerance * half, qPrintable(QString::number(magnitude - half, 'g', 17)));
    for (int k = 0; k < d->bridle.lineGroups[5].headD; ++k)
        QCOMPARE(d->bridle.lineGroups[5].lines[k].load, 0.0);

    // Reopened, changed and cancelled: the record is back bit for bit.
    const QByteArray accepted = Record_Bytes(d);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    dlg->tabWidget->setCurrentIndex(1);
    dlg->radioL[2]->click();
    dlg->clearbridleButton->click();
    dlg->tabWidget->setCurrentIndex(2);
    dlg->resetButton->click();
    dlg->pLEdit[0]->setText(QStringLiteral("0.6"));
    QVERIFY(Record_Bytes(d) != accepted);
    dlg->cancelButton->click();
    QCOMPARE(Record_Bytes(d), accepted);
}

void TstBridleDialog::templateBridleIsWhatOkStores()
{
    // The template's bridle was built through the manager's own edits: its Ok
    // (the riser, every group, the riser again) leaves it as it is.
    const QByteArray before = Bridle_Bytes(d);
    for (int slot = 1; slot <= 5; ++slot)
        QVERIFY(d->bridle.lineGroups[slot].headC > 20);
    QVERIFY(d->bridle.riserGroup.headC > 4);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    QVERIFY(dlg->sumropeslengthsEdit->text().toDouble() > 100);
    // Pictures of L1 in the editor and in 3D, of the brakes, and of the riser, to look at.
    const QString dir = qEnvironmentVariable("KORVANE_WORK_DIR");
    QDir().mkpath(dir);
    dlg->tabWidget->setCurrentIndex(1);
    dlg->radioL[0]->click();
    QCOMPARE(dlg->Graphix()->Current_Group().LineNode_List.size(), 29);
    QVERIFY(dlg->grab().save(dir + QStringLiteral("/template_l1.png")));
    // The tables page opens on the group chosen in the model tab.
    dlg->tabWidget->setCurrentIndex(3);
    QCOMPARE(dlg->Tables_Page()->Current_Slot(), 1);
    QCOMPARE(dlg->Tables_Page()->Table().size(), 29);
    QVERIFY(dlg->Tables_Page()->Note().isEmpty());
    QVERIFY(dlg->grab().save(dir + QStringLiteral("/template_l1_table.png")));
    dlg->tabWidget->setCurrentIndex(1);
    dlg->brwindow_checkBox->click();
    BrWidget *v = dlg->Bridle_3D_Window();
    QVERIFY(QTest::qWaitForWindowExposed(v));
    QCOMPARE(v->Drawn_Line_Count(), 29);
    QTest::keyClick(v, Qt::Key_F);
    QVERIFY(v->grabFramebuffer().save(dir + QStringLiteral("/template_l1_3d.png")));
    dlg->radioKmd->click();
    QVERIFY(dlg->grab().save(dir + QStringLiteral("/template_brakes.png")));
    QVERIFY(v->grabFramebuffer().save(dir + QStringLiteral("/template_brakes_3d.png")));
    dlg->brwindow_checkBox->click();
    dlg->tabWidget->setCurrentIndex(2);
    QVERIFY(dlg->grab().save(dir + QStringLiteral("/template_riser.png")));
    d->warnings.clear();
    dlg->okButton->click();
    QVERIFY2(d->warnings.isEmpty(), qPrintable(d->warnings.join(QLatin1Char('\n'))));
    QVERIFY(Bridle_Bytes(d) == before);
}

void TstBridleDialog::loadingFields()
{
    dlg->show();
    answer = false;
    const int before = d->activeLineGroups;
    dlg->numlines_spinBox->setValue(before == 3 ? 2 : 3);
    QCOMPARE(asked.last(), QStringLiteral(" warning: Riser will be cleared !"));
    QCOMPARE(d->activeLineGroups, before);
    answer = true;
    dlg->numlines_spinBox->setValue(2);
    QCOMPARE(d->activeLineGroups, 2);
    dlg->pLEdit[1]->setText(QStringLiteral("0.35"));
    QCOMPARE(d->loadingDistribution[1], 0.35);
    dlg->weightSpin[2]->setValue(40);
    QCOMPARE(d->lineWeights[2], 40);
    dlg->erlSpinBox->setValue(0.8);   // held at 0.5 by the box
    QCOMPARE(d->edgeRelaxation, 0.5);
    dlg->okButton->click();
}

void TstBridleDialog::window3D()
{
    One_Line(d, 1, 4);
    dlg->show();
    dlg->tabWidget->setCurrentIndex(1);
    BrWidget *v = dlg->Bridle_3D_Window();
    QVERIFY(v);
    QVERIFY(!v->isVisible());
    dlg->pLEdit[0]->setText(QStringLiteral("0.6"));   // a refresh while the window is hidden
    dlg->brwindow_checkBox->click();
    QVERIFY(v->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(v));
    dlg->radioL[0]->click();
    QCOMPARE(v->Drawn_Line_Count(), 1);
    // Rotations wrap into 0..5760; + three times gives 1.27^4 x 0.0005.
    v->setXRotation(-1440);
    QCOMPARE(v->xRotation(), 4320);
    v->setXRotation(5761);
    QCOMPARE(v->xRotation(), 1);
    for (int k = 0; k < 3; ++k)
        QTest::keyClick(v, Qt::Key_Plus);
    QVERIFY(std::fabs(v->modelScale() - std::pow(1.27, 4) * 0.0005) < 1e-15);
    QTest::keyClick(v, Qt::Key_F);
    QCOMPARE(v->xRotation(), 4320);
    const QImage shot = v->grabFramebuffer();
    QVERIFY(!shot.isNull());
    shot.save(qEnvironmentVariable("KORVANE_WORK_DIR") + QStringLiteral("/bridle3d.png"));
    // Not all background: the canopy is drawn.
    const QColor bg = shot.pixelColor(2, 2);
    int other = 0;
    for (int y = 0; y < shot.height(); y += 8)
        for (int x = 0; x < shot.width(); x += 8)
            other += shot.pixelColor(x, y) != bg;
    QVERIFY(other > 50);
    dlg->brwindow_checkBox->click();
    QVERIFY(!v->isVisible());
    dlg->cancelButton->click();
}

void TstBridleDialog::Click_Tab(int index)
{
    QTabBar *bar = dlg->tabWidget->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QCOMPARE(dlg->tabWidget->currentIndex(), index);
}

namespace {

// Pixels of the page's blue along the widget row y between x0 and x1.
int Blue_Pixels(const QImage &image, int y, int x0, int x1)
{
    int n = 0;
    for (int x = qMax(0, x0); x <= qMin(image.width() - 1, x1); ++x)
        for (int dy = -1; dy <= 1; ++dy) {
            const QColor c = image.pixelColor(x, qBound(0, y + dy, image.height() - 1));
            if (c.blue() > 150 && c.red() < 100 && c.green() < 100) {
                ++n;
                break;
            }
        }
    return n;
}

// The brake relaxation of a rib, metres, worked out here from the three
// settings: the smooth quintic step 10 f^3 - 15 f^4 + 6 f^5 falls from the
// middle value at rib 0 to 0 at the centre rib and rises to the edge value at
// the last rib.
double Hand_Relaxation(const DesignData *d, int rib)
{
    const int n = d->lastRib;
    int c = d->brakeCentreRib;
    if (c < 1 || c > n - 1)
        c = n / 2;
    auto S = [](double f) { return f * f * f * (10 - 15 * f + 6 * f * f); };
    if (rib <= c)
        return std::min(d->middleRelaxation, 0.5) * (1 - S(double(rib) / c));
    return std::min(d->edgeRelaxation, 0.5) * S(double(rib - c) / (n - c));
}

// Where line k of the group ends when drawn: at its attachment point on the
// canopy (its child node's grid point), and for a brake line further along the
// line by its rib's relaxation; between free nodes at its stored points.
BridleSegment Hand_Segment(const DesignData *d, const GraphixWidget *w, int k)
{
    const LineGroup &g = w->Current_Group();
    const LineProp &l = g.LineProp_List[k];
    BridleSegment s{l.parent3D, l.child3D};
    const int child = g.LineNode_List[k].y();
    if (child >= w->Leaf_Count())
        return s;
    int rib = -1;
    for (int j = d->firstRib; j <= d->lastRib; ++j)
        for (int row = 0; row < ROWS; ++row)
            for (int side = 0; side < 2; ++side)
                if (w->Grid()[j][row][side].gridPos == g.PointList[child]) {
                    s.child = w->Grid()[j][row][side].pos3D;
                    rib = j;
                }
    if (w->Current_Slot() == 5 && rib >= 0) {
        const QVector3D dir = (s.child - s.parent).normalized();
        s.child += dir * float(Hand_Relaxation(d, rib) * 1000.0 / (0.5 * d->span));
    }
    return s;
}

// "" when the two lists hold the same lines (within `tolerance` model units).
QString Segments_Differ(const QVector<BridleSegment> &a, const QVector<BridleSegment> &b, float tolerance)
{
    if (a.size() != b.size())
        return QStringLiteral("%1 lines against %2").arg(a.size()).arg(b.size());
    for (int k = 0; k < a.size(); ++k)
        if ((a[k].parent - b[k].parent).length() > tolerance || (a[k].child - b[k].child).length() > tolerance)
            return QStringLiteral("line %1: (%2 %3 %4)-(%5 %6 %7) against (%8 %9 %10)-(%11 %12 %13)")
                .arg(k)
                .arg(a[k].parent.x()).arg(a[k].parent.y()).arg(a[k].parent.z())
                .arg(a[k].child.x()).arg(a[k].child.y()).arg(a[k].child.z())
                .arg(b[k].parent.x()).arg(b[k].parent.y()).arg(b[k].parent.z())
                .arg(b[k].child.x()).arg(b[k].child.y()).arg(b[k].child.z());
    return QString();
}

// The main view's drawn bridle lines back in model units.
QVector<BridleSegment> Main_View_Lines(glWidget &view)
{
    view.grabFramebuffer();   // one paint
    const LineBatch &b = view.Bridle_Lines();
    QVector<BridleSegment> out;
    const float s = float(MODEL_SCALE);
    for (int k = 0; k < b.count(); ++k) {
        const float *v = b.vertices.constData() + 6 * k;
        out.append({QVector3D(v[0], v[1], v[2]) / s, QVector3D(v[3], v[4], v[5]) / s});
    }
    return out;
}

} // namespace

void TstBridleDialog::tablesTabOpensByClick()
{
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    Click_Tab(1);
    dlg->radioL[0]->click();   // the template's L1
    QCOMPARE(d->currentGroup, 2);
    Click_Tab(3);
    BridleView *page = dlg->Tables_Page();
    QVERIFY(page && page->isVisible());
    QCOMPARE(page->Current_Slot(), 1);
    // The grid as the page lays it out: rows 17 apart from y = 93.8, the last
    // rib 614.4 to either side of x = 512, the first rib on the centre line.
    const int first = d->firstRib, last = d->lastRib;
    QVERIFY(last > first);
    QCOMPARE(page->Page_Grid()[last][0][0].gridPos, QPoint(1126, 93));
    QCOMPARE(page->Page_Grid()[last][0][1].gridPos, QPoint(-102, 93));
    QCOMPARE(page->Page_Grid()[first][7][0].gridPos, QPoint(512, 212));
    // Fitted to the page: both wing tips inside the widget.
    const double s = page->View_Scale();
    const QPointF t = page->Translation();
    QVERIFY(s < 1.0);
    QVERIFY(t.x() - 102 * s >= 0);
    QVERIFY(t.x() + 1126 * s <= page->width());
    // The table is the record's L1, line for line.
    QCOMPARE(int(page->Table().size()), int(d->bridle.lineGroups[1].headC));
    QVERIFY(!page->Table().isEmpty());
    QCOMPARE(page->Subtitle(), QStringLiteral("[..dimension..m]  <..loading..kg>"));
    for (const BridleTableLine &line : page->Table()) {
        // Metres, as the header says: a line of a wing is shorter than its hang height.
        QVERIFY(line.length > 0.01 && line.length < d->hangHeight);
        QVERIFY(page->Line_Label(line).startsWith(QStringLiteral("[%1]").arg(Round_To_Half_Hundredth(line.length), 0, 'f', 3)));
    }
    // Drawn: the blue line of row A runs across the grid from tip to tip (rings
    // and the group's nodes and labels cover a few of its pixels).
    const QImage image = page->grab().toImage();
    const int y = int(std::lround(t.y() + 93 * s));
    const int x0 = int(std::ceil(t.x() - 102 * s)) + 2, x1 = int(std::floor(t.x() + 1126 * s)) - 2;
    QVERIFY2(Blue_Pixels(image, y, x0, x1) > (x1 - x0) * 3 / 4,
             qPrintable(QStringLiteral("%1 of %2").arg(Blue_Pixels(image, y, x0, x1)).arg(x1 - x0)));
    const QString dir = qEnvironmentVariable("KORVANE_WORK_DIR");
    QDir().mkpath(dir);
    QVERIFY(dlg->grab().save(dir + QStringLiteral("/bridledialog_tables_clicked.png")));
}

void TstBridleDialog::groupBuiltThenTabled()
{
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    Click_Tab(1);
    GraphixWidget *w = dlg->Graphix();
    dlg->radioL[1]->click();
    dlg->clearbridleButton->click();   // the template's L2 first
    QCOMPARE(w->Current_Group().LineNode_List.size(), 0);
    QTest::qWait(1);
    w->repaint();
    // Two lines from the B points of ribs 2 and 3 down to one node.
    const QPoint b2 = w->Grid()[2][1][0].gridPos, b3 = w->Grid()[3][1][0].gridPos;
    w->Run_Menu_Entry(0, w->To_Widget(b2));
    QTest::mouseClick(w, Qt::LeftButton, {}, w->To_Widget(QPoint(560, 420)));
    const int node = int(w->Current_Group().PointList.size()) - 1;
    w->Run_Menu_Entry(0, w->To_Widget(b3));
    QTest::mouseClick(w, Qt::LeftButton, {}, w->To_Widget(w->Current_Group().PointList[node]));
    QCOMPARE(int(w->Current_Group().LineNode_List.size()), 2);

    // The fan's spread, from the two canopy points and the node in 3D.
    auto handAngle = [&] {
        const LineGroup &g = w->Current_Group();
        QVector3D node3D;
        QList<QVector3D> tops;
        for (int i = 0; i < g.LineNode_List.size(); ++i)
            if (g.LineNode_List[i].x() == node) {
                node3D = g.LineProp_List[i].parent3D;
                const GraphixItem &item = g.graphixList[i];
                tops << d->bridle.attachGrid[item.rib][item.row][item.side].pos3D;
            }
        if (tops.size() != 2)
            return -1.0;
        double u[3], v[3];
        for (int k = 0; k < 3; ++k) {
            u[k] = double(tops[0][k]) - node3D[k];
            v[k] = double(tops[1][k]) - node3D[k];
        }
        const double dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
        const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        const double lv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        return std::acos(dot / (lu * lv)) * 180.0 / M_PI;
    };
    auto labelAt = [&](int parent) {
        w->repaint();
        for (const GraphixWidget::FanLabel &l : w->Fan_Labels())
            if (l.parentNode == parent)
                return l.degrees;
        return -1.0;
    };
    const double spread = handAngle();
    QVERIFY(spread > 0 && spread < 180);
    QVERIFY2(std::fabs(labelAt(node) - spread) < 0.05, qPrintable(QString::number(labelAt(node))));
    QCOMPARE(int(w->Fan_Labels().size()), 1);
    // A root line below the node leaves the fan's spread as it is.
    w->Run_Menu_Entry(0, w->To_Widget(w->Current_Group().PointList[node]));
    QTest::mouseClick(w, Qt::LeftButton, {}, w->To_Widget(QPoint(600, 600)));
    QCOMPARE(int(w->Current_Group().LineNode_List.size()), 3);
    QVERIFY2(std::fabs(labelAt(node) - handAngle()) < 0.05,
             qPrintable(QStringLiteral("%1 against %2").arg(labelAt(node)).arg(handAngle())));
    QCOMPARE(int(w->Fan_Labels().size()), 1);

    // The tables page shows the group just drawn.
    Click_Tab(3);
    BridleView *page = dlg->Tables_Page();
    QCOMPARE(page->Current_Slot(), 2);
    QCOMPARE(int(page->Table().size()), 3);
    const QList<LineProp> &lines = w->Current_Group().LineProp_List;
    for (int i = 0; i < 3; ++i) {
        const double metres = To_Metres(d, Point_Distance_3D(lines[i].parent3D, lines[i].child3D));
        QVERIFY(std::fabs(page->Table()[i].length - metres) < 1e-9);
    }
    const QImage image = page->grab().toImage();
    QVERIFY(!image.isNull());
    const QString dir = qEnvironmentVariable("KORVANE_WORK_DIR");
    QVERIFY(image.save(dir + QStringLiteral("/bridledialog_tables_built.png")));
}

void TstBridleDialog::viewsDrawTheSameLines_data()
{
    QTest::addColumn<int>("slot");
    QTest::newRow("L2") << 2;
    QTest::newRow("brakes") << 5;
}

// One group drawn in the editor: its lines taken to 3D, the 3D window's lines
// and, after Ok, the main view's lines are the same, each ending where the
// grid puts its attachment point (brakes: further by the relaxation). Before
// Ok and after a Cancel the main view keeps the record's lines.
void TstBridleDialog::viewsDrawTheSameLines()
{
    QFETCH(int, slot);
    d->middleRelaxation = 0.2;
    d->edgeRelaxation = 0.3;
    glWidget main;
    main.resize(800, 600);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const QString boxText = slot <= 4 ? QStringLiteral("L%1  ").arg(slot) : QStringLiteral("Br  ");
    for (QCheckBox *box : main.findChildren<QCheckBox *>())
        box->setChecked(box->text() == boxText);
    main.ReInit_GL();
    const QVector<BridleSegment> recordLines = Main_View_Lines(main);

    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    Click_Tab(1);
    dlg->brwindow_checkBox->click();
    BrWidget *v = dlg->Bridle_3D_Window();
    QVERIFY(QTest::qWaitForWindowExposed(v));
    if (slot <= 4)
        dlg->radioL[slot - 1]->click();
    else
        dlg->radioKmd->click();
    QCOMPARE(d->currentGroup, slot <= 4 ? slot + 1 : 7);
    dlg->clearbridleButton->click();
    GraphixWidget *w = dlg->Graphix();
    QCOMPARE(w->Current_Slot(), slot);
    const int drawn = Draw_Cascade(w, slot <= 4 ? slot - 1 : 7, slot <= 4 ? ROW_PLAN : BRAKE_PLAN);
    QVERIFY(drawn > 0);
    dlg->mrlSpinBox->setValue(0.25);   // a relaxation edited in the window reaches its drawings
    QCOMPARE(d->middleRelaxation, 0.25);

    QVector<BridleSegment> hand;
    for (int k = 0; k < drawn; ++k)
        hand << Hand_Segment(d, w, k);
    const QVector<BridleSegment> mapped = w->Lines_3D();
    // The group hangs from the stored riser line that ends at its top (the
    // brakes from the carabiner), and carries load.
    QVector3D rootAt = Carabiner_Point(d);
    if (slot <= 4) {
        const LineGroup &r = d->bridle.riserGroup;
        int found = 0;
        for (int k = 0; k < r.headC; ++k)
            if (r.editorPointsB[k].y() == slot - 1) {
                rootAt = r.lines[k].parent3D;
                ++found;
            }
        QCOMPARE(found, 1);
    }
    double load = 0;
    int atRoot = 0;
    for (int k = 0; k < drawn; ++k) {
        load += w->Current_Group().LineProp_List[k].load;
        if (w->Current_Group().LineNode_List[k].x() == w->Root_Node()) {
            ++atRoot;
            QVERIFY2((mapped[k].parent - rootAt).length() < 0.01f, qPrintable(Segments_Differ({mapped[k]}, {{rootAt, rootAt}}, 0)));
        }
    }
    QVERIFY(atRoot >= 2);
    if (slot <= 4)
        QVERIFY2(load > 1, qPrintable(QString::number(load)));
    QVERIFY2(Segments_Differ(mapped, hand, 0.01f).isEmpty(), qPrintable(Segments_Differ(mapped, hand, 0.01f)));
    QVERIFY2(Segments_Differ(v->Drawn_Lines(), mapped, 1e-4f).isEmpty(),
             qPrintable(Segments_Differ(v->Drawn_Lines(), mapped, 1e-4f)));
    if (slot == 5) {
        // The relaxation shows: the lines to the canopy away from the centre rib
        // are drawn longer than between their nodes.
        int longer = 0;
        for (int k = 0; k < drawn; ++k)
            longer += (mapped[k].child - mapped[k].parent).length()
                      > (w->Current_Group().LineProp_List[k].child3D - mapped[k].parent).length() + 1;
        QVERIFY2(longer >= 12, qPrintable(QString::number(longer)));
    }
    const QString dir = qEnvironmentVariable("KORVANE_WORK_DIR");
    QVERIFY(v->grabFramebuffer().save(dir + QStringLiteral("/bridle3d_slot%1.png").arg(slot)));
    QVERIFY(dlg->grab().save(dir + QStringLiteral("/bridledialog_model_slot%1.png").arg(slot)));
    // Not yet in the record's view.
    QVERIFY(Segments_Differ(Main_View_Lines(main), recordLines, 0).isEmpty());

    dlg->okButton->click();
    QVERIFY(!dlg->isVisible());
    // Ok stores the group after the riser has followed it, so the lines may
    // move; the main view and the 3D window draw them as stored.
    const QVector<BridleSegment> afterOk = Main_View_Lines(main);
    QCOMPARE(int(afterOk.size()), drawn);
    QVERIFY(main.grabFramebuffer().save(dir + QStringLiteral("/mainview_slot%1.png").arg(slot)));
    d->currentGroup = slot <= 4 ? slot + 1 : 7;
    v->reinitialize();
    QVERIFY2(Segments_Differ(v->Drawn_Lines(), afterOk, 1e-3f).isEmpty(),
             qPrintable(Segments_Differ(v->Drawn_Lines(), afterOk, 1e-3f)));

    // Open again: the editor's lines are the stored ones, still ending at the
    // grid; then cleared and relaxed differently and cancelled: the main view
    // and the 3D window keep the lines of the Ok.
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    Click_Tab(0);
    Click_Tab(1);
    if (slot <= 4)
        dlg->radioL[slot - 1]->click();
    else
        dlg->radioKmd->click();
    QCOMPARE(d->currentGroup, slot <= 4 ? slot + 1 : 7);
    hand.clear();
    for (int k = 0; k < drawn; ++k)
        hand << Hand_Segment(d, w, k);
    QVERIFY2(Segments_Differ(w->Lines_3D(), afterOk, 1e-3f).isEmpty(),
             qPrintable(Segments_Differ(w->Lines_3D(), afterOk, 1e-3f)));
    QVERIFY2(Segments_Differ(hand, afterOk, 0.01f).isEmpty(), qPrintable(Segments_Differ(hand, afterOk, 0.01f)));
    QVERIFY2(Segments_Differ(v->Drawn_Lines(), afterOk, 1e-3f).isEmpty(),
             qPrintable(Segments_Differ(v->Drawn_Lines(), afterOk, 1e-3f)));
    dlg->mrlSpinBox->setValue(0.4);
    dlg->clearbridleButton->click();
    QVERIFY(w->Lines_3D().isEmpty());
    QVERIFY(v->Drawn_Lines().isEmpty());
    QVERIFY(Segments_Differ(Main_View_Lines(main), afterOk, 0).isEmpty());
    dlg->cancelButton->click();
    main.ReInit_GL();
    QVERIFY(Segments_Differ(Main_View_Lines(main), afterOk, 0).isEmpty());
    d->currentGroup = slot <= 4 ? slot + 1 : 7;
    v->reinitialize();
    QVERIFY(Segments_Differ(v->Drawn_Lines(), afterOk, 1e-3f).isEmpty());
    dlg->brwindow_checkBox->click();
}

KORVANE_TEST_MAIN(TstBridleDialog)
#include "tst_bridledialog.moc"
