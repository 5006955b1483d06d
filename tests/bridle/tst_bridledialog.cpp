// The bridle manager on the template: groups built through its editor and
// stored by Ok, Cancel and close restoring the record bit for bit, the groups
// emptied after a cell-count change (and again after a Cancel), the loading
// fields and the 3D window.
#include "korvane_test.h"

#include "bridle/bridledialog.h"
#include "bridle/brwidget.h"
#include "bridle/graphixwidget.h"
#include "bridle/groupedit.h"
#include "shell/record/appstate.h"
#include "shell/record/designfile.h"
#include "shell/ui/dialogseam.h"
#include "shell/record/globals.h"
#include "shell/recompute/recompute.h"
#include "shell/record/recordhelpers.h"

#include <QBuffer>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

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
    void loadingFields();
    void window3D();

private:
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

KORVANE_TEST_MAIN(TstBridleDialog)
#include "tst_bridledialog.moc"
