// The cross ports manager and its group views, driven on the template design.
#include "korvane_test.h"

#include "geometry/core/numeric.h"
#include "patterns/crossports.h"
#include "patterns/ribpattern.h"
#include "record/designfile.h"
#include "record/globals.h"
#include "record/recordhelpers.h"
#include "geometry/ribairfoils.h"
#include "recompute/recompute.h"
#include "structure/crosslab.h"
#include "structure/crosslabdialog.h"

#include <QBuffer>
#include <QDir>
#include <cmath>

namespace {
// Writes the whole record into memory, so two calls can be compared byte by byte. This covers
// every value Write_Design stores without naming fields, but tells nothing about values it leaves
// out.
QByteArray Design_Bytes(const DesignData *d)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream s(&buffer);
    // The stream is prepared before the first write, so that both snapshots of a comparison are
    // written under the same stream settings.
    Prepare_Design_Stream(s);
    Write_Design(s, d);
    return bytes;
}

// sendEvent delivers at once, so the widget's handlers have run when this returns and a test can
// check the result on the next line. It takes no ownership, so the event can live on the stack.
// `held` is the button state after the event: it includes the button on a press and lacks it on a
// release.
void Send_Mouse(QWidget *w, QEvent::Type type, const QPointF &at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Press and release share one position with no move between them, so the view sees a plain click
// and not a drag.
void Click(QWidget *w, const QPointF &at)
{
    Send_Mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Send_Mouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// The widget position of the centre of triangle k of the view's group.
QPointF Triangle_Centre(const CrossLab *v, int k)
{
    // Corners come from the record, not from the drawn outlines, so this also works for holes that
    // have no values yet. k must be a valid triangle of the group; it is not checked.
    const CrossPortTriangle &t = v->design->crossPortGroups[v->groupIndex].triangles[k];
    const QPointF c = (t.corners[0] + t.corners[1] + t.corners[2]) / 3;
    // QTransform products apply from left to right: design to view units, then zoom, then pan. The
    // pan is therefore not scaled by the zoom: view x = 100 with zoom 2 and pan 30 lands at 230.
    const QTransform T = v->working.toView * QTransform::fromScale(v->zoom, v->zoom)
                         * QTransform::fromTranslate(v->pan.x(), v->pan.y());
    return T.map(c);
}

// Distance from p to the polygon's edges.
double Edge_Distance(const QPolygonF &poly, const QPointF &p)
{
    // Stays at this huge value if the polygon has fewer than two points. Only segments between
    // consecutive stored points are measured; no edge from the last point back to the first is
    // added.
    double best = 1e300;
    for (int i = 0; i + 1 < poly.size(); ++i) {
        const QPointF a = poly[i], b = poly[i + 1], ab = b - a;
        const double len2 = QPointF::dotProduct(ab, ab);
        // Projects p onto the segment and clamps to its ends. For a = (0,0), b = (10,0), p =
        // (13,4), the dot product 130 over 100 gives 1.3, clamped to 1, so the distance is 5,
        // measured from b. A repeated point has len2 = 0 and would divide by zero, so t is 0
        // there.
        const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0;
        best = std::min(best, Point_Distance(p, a + t * ab));
    }
    return best;
}
}

// All tests share one dialog and one current design. `pristine` is filled once and copied over the
// current design before each test, so edits kept by Ok do not leak into the next one; the dialog's
// own state, such as its current tab, does carry over.
class TestCrossLabDialog : public QObject {
    Q_OBJECT

    DesignPtr pristine = DesignData::Create();
    // Has no parent, so cleanupTestCase must delete it.
    CrossLabDialog *dialog = nullptr;

    // A failing QVERIFY in here returns only from Show; the calling test is marked as failed but
    // runs on.
    void Show()
    {
        dialog->resize(1100, 800);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
    }

private slots:
    void initTestCase()
    {
        QString why;
        QCOMPARE(Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"),
                                  pristine.get(), &why),
                 DesignReadStatus::Loaded);
        Resample_Rib_Airfoils(pristine.get(), [](const QString &, const QString &) {});
        // A twist other than 0 is needed: the tests check that the dialog sets it to 0 while open
        // and gives 3.5 back, which could not be told apart if it started at 0.
        pristine->twistAt90 = 3.5;
        Recalculate_Design(pristine.get());
        *Current_Design() = *pristine;
        dialog = new CrossLabDialog();
    }

    void cleanupTestCase()
    {
        delete dialog;
    }

    void init()
    {
        // Hiding comes before the copy, so whatever a dialog left open by a failed test writes to
        // the record while it closes is overwritten.
        dialog->hide();
        *Current_Design() = *pristine;
    }

    // Show, then leave without Ok: the record, twist included, is as before the show,
    // also after hole edits; the twist is 0 while the dialog is open.
    void leavingRestores_data()
    {
        // 0 presses Escape, 1 clicks Cancel, 2 closes the window.
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("edit");
        QTest::newRow("Escape") << 0 << false;
        QTest::newRow("Cancel") << 1 << false;
        QTest::newRow("close") << 2 << false;
        QTest::newRow("Escape after edits") << 0 << true;
        QTest::newRow("Cancel after edits") << 1 << true;
    }
    void leavingRestores()
    {
        QFETCH(int, way);
        QFETCH(bool, edit);
        DesignData *d = Current_Design();
        // Must be taken before Show, which already changes the record by setting the twist to 0.
        const QByteArray before = Design_Bytes(d);
        Show();
        QCOMPARE(d->twistAt90, 0.0);
        if (edit) {
            dialog->tabWidget->setCurrentIndex(0);
            CrossLab *v = dialog->load_lab_widget;
            // The boxes act on the selected hole, so one has to be picked before they are changed.
            Click(v, Triangle_Centre(v, 2));
            QCOMPARE(v->selectedShape, 2);
            dialog->offsetBox->setValue(33);
            dialog->edgeBox->setValue(11);
            // Proves that the edits reached the record; otherwise the comparison after leaving
            // would pass with nothing to restore.
            QVERIFY(Design_Bytes(d) != before);
        }
        if (way == 0)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (way == 1)
            QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
        else
            dialog->close();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(d->twistAt90, 3.5);
        const QByteArray after = Design_Bytes(d);
        // Finds where the two snapshots part, for the failure message only. Both sizes bound the
        // search, so a shorter snapshot is not read past its end.
        int first = 0;
        while (first < after.size() && first < before.size() && after[first] == before[first])
            ++first;
        QVERIFY2(after == before, qPrintable(QStringLiteral("first difference at byte %1 of %2").arg(first).arg(after.size())));
    }

    // Ok keeps the edits, gives the twist back and has the 3D view rebuilt.
    void okKeepsEdits()
    {
        DesignData *d = Current_Design();
        // Cleared first, so that a true value after Ok can only have been set during this test.
        d->rebuild3D = false;
        Show();
        dialog->tabWidget->setCurrentIndex(0);
        CrossLab *v = dialog->load_lab_widget;
        Click(v, Triangle_Centre(v, 4));
        dialog->offsetBox->setValue(27);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(d->twistAt90, 3.5);
        QVERIFY(d->rebuild3D);
        QCOMPARE(d->crossPortGroups[0].triangles[4].offsetMm, 27);
    }

    // A changed box value reaches only the selected hole: its outlines change, every
    // other hole keeps its values and outlines.
    void oneHoleChanges()
    {
        DesignData *d = Current_Design();
        Show();
        dialog->tabWidget->setCurrentIndex(0);
        CrossLab *v = dialog->load_lab_widget;
        QVERIFY(!v->working.outline.isEmpty());
        QList<QList<QPolygonF>> before;
        for (int k = 0; k < 11; ++k)
            before << Triangle_Port_Outlines(d, d->workTriangles[k], false);
        Click(v, Triangle_Centre(v, 5));
        QCOMPARE(v->selectedShape, 5);
        // The new value must differ from the stored one, since a spin box reports no change when
        // set to the value it already has: 2 becomes 1, anything else becomes 2.
        const int divide = d->crossPortGroups[0].triangles[5].divisions;
        dialog->dcornerBox->setValue(3);
        dialog->n_Box->setValue(divide == 2 ? 1 : 2);
        QCOMPARE(d->crossPortGroups[0].triangles[5].divisions, divide == 2 ? 1 : 2);
        for (int k = 0; k < 11; ++k) {
            const QList<QPolygonF> now = Triangle_Port_Outlines(d, d->workTriangles[k], false);
            if (k == 5)
                QVERIFY(now != before[k]);
            else
                QVERIFY2(now == before[k], qPrintable(QString::number(k)));
        }
        // Triangles are cut in at most two pieces; a rounding of 1 allows one.
        dialog->n_Box->setValue(7);
        QCOMPARE(dialog->n_Box->value(), 2);
        QCOMPARE(d->crossPortGroups[0].triangles[5].divisions, 2);
        dialog->dcornerBox->setValue(1);
        QCOMPARE(d->crossPortGroups[0].triangles[5].rounding, 1);
        QCOMPARE(d->crossPortGroups[0].triangles[5].roundingFactor, 1.0);
        dialog->n_Box->setValue(0);
        QCOMPARE(dialog->n_Box->value(), 1);
        QCOMPARE(d->crossPortGroups[0].triangles[5].divisions, 1);
        // "setup  group" gives the box values to every hole of the group.
        dialog->dcornerBox->setValue(4);
        dialog->offsetBox->setValue(15);
        QTest::mouseClick(dialog->setupWholeGrup, Qt::LeftButton);
        for (int k = 0; k < 11; ++k) {
            QCOMPARE(d->crossPortGroups[0].triangles[k].offsetMm, 15);
            QCOMPARE(d->crossPortGroups[0].triangles[k].rounding, 4);
        }
        // Without a selection it changes nothing.
        Send_Mouse(v, QEvent::MouseButtonPress, QPointF(2, 2), Qt::RightButton, Qt::RightButton);
        // The right click drops the selection and resets the zoom, which sets up the case without
        // a selected hole.
        Send_Mouse(v, QEvent::MouseButtonRelease, QPointF(2, 2), Qt::RightButton, Qt::NoButton);
        QCOMPARE(v->selectedShape, -1);
        QCOMPARE(v->zoom, 1.0);
        dialog->offsetBox->setValue(20);
        QTest::mouseClick(dialog->setupWholeGrup, Qt::LeftButton);
        // Still 15 from the group setup above, although the box now holds 20.
        QCOMPARE(d->crossPortGroups[0].triangles[3].offsetMm, 15);
        QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    }

    // The view's working outline is the one the rib export cuts, and it lies the edge
    // offset inside the rib.
    void workingOutline()
    {
        DesignData *d = Current_Design();
        Show();
        dialog->tabWidget->setCurrentIndex(0);
        CrossLab *v = dialog->load_lab_widget;
        QPolygonF outline, marked, mylar, up, upMarks, low, lowMarks;
        QPolygon keys;
        Build_Rib_Pattern(d, d->firstRib, outline, marked, keys, mylar, up, upMarks, low, lowMarks);
        QCOMPARE(v->working.outline, outline);
        QCOMPARE(v->working.inset, Port_Working_Outline(d, outline));
        QCOMPARE(v->working.inset.size(), outline.size());
        // portFactorA is in millimetres: the factor 0.001 makes metres, which From_Metres turns
        // into the design's units. A value of 10 becomes 0.01 m.
        const double e = From_Metres(d, d->portFactorA * 0.001);
        const int le = d->leStation[d->firstRib];
        // Station 0 is the trailing edge and `le` the nose, so these samples lie on both surfaces.
        // They keep away from the two ends, where the surfaces meet and the nearest edge may
        // belong to the other one.
        for (int s : {100, 200, 300, le + 200, le + 300}) {
            const double dist = Edge_Distance(outline, v->working.inset[s]);
            QVERIFY2(std::fabs(dist - e) < 0.05 * e, qPrintable(QStringLiteral("%1: %2 for %3").arg(s).arg(dist).arg(e)));
            // Edge_Distance has no sign, so a point the same distance outside the rib would pass
            // the check above; this one settles the side.
            QVERIFY(outline.containsPoint(v->working.inset[s], Qt::OddEvenFill));
        }
        // On screen the chord runs from x = 0 to 1024 view units.
        const QPointF L = v->working.toView.map(outline[le]);
        const QPointF T = v->working.toView.map(outline[0]);
        QVERIFY(std::fabs(L.x()) < 1e-6 && std::fabs(L.y()) < 1e-6);
        QVERIFY(std::fabs(T.x() - 1024) < 1e-6 && std::fabs(T.y()) < 1e-6);
        // The template's holes have no values yet: the rib is whole. With holes of
        // one piece, 10 mm offset and rounding 2 a part of it is cut away.
        QCOMPARE(v->Solid_Area(), 100.0);
        // Setting up the whole group does nothing without a selection, so any hole is picked
        // first.
        Click(v, Triangle_Centre(v, 3));
        dialog->dcornerBox->setValue(2);
        dialog->offsetBox->setValue(10);
        dialog->n_Box->setValue(1);
        QTest::mouseClick(dialog->setupWholeGrup, Qt::LeftButton);
        // One outline for each of the 11 triangles, as each hole is a single piece.
        QCOMPARE(v->holeOutlines.size(), 11);
        QVERIFY2(v->Solid_Area() > 20 && v->Solid_Area() < 99, qPrintable(QString::number(v->Solid_Area())));
        QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    }

    // Needs no dialog. The square has area 100 and the hole 5 x 5 = 25, which leaves 75 percent.
    void solidArea()
    {
        const QPolygonF square({QPointF(0, 0), QPointF(10, 0), QPointF(10, 10), QPointF(0, 10)});
        const QPolygonF hole({QPointF(1, 1), QPointF(6, 1), QPointF(6, 6), QPointF(1, 6)});
        QCOMPARE(Solid_Area_Percent(square, {}), 100.0);
        QCOMPARE(Solid_Area_Percent(square, {hole}), 75.0);
        // The same hole with its points in the opposite order: a signed area would flip and add 25
        // instead of taking it away.
        QPolygonF reversed(hole.rbegin(), hole.rend());
        QCOMPARE(Solid_Area_Percent(square, {reversed}), 75.0);
        // An outline with all points on one line has no area, so the percentage has nothing to
        // divide by; the result is 0.
        QCOMPARE(Solid_Area_Percent(QPolygonF({QPointF(0, 0), QPointF(1, 1), QPointF(2, 2)}), {hole}), 0.0);
    }

    // The manager opens on the loaded ribs' group, its holes drawn and their values
    // in the boxes, not on the title page.
    void opensOnFirstGroup()
    {
        // Left on the title page ("N", as the form starts), hidden.
        dialog->tabWidget->setCurrentIndex(4);
        QVERIFY(!dialog->Current_View());
        Show();
        QCOMPARE(dialog->tabWidget->currentIndex(), 0);
        QCOMPARE(dialog->Current_View(), dialog->load_lab_widget);
        QVERIFY(dialog->load_lab_widget->isVisible());
        // The working rib is drawn: the view is not one plain colour.
        const QImage view = dialog->load_lab_widget->grab().toImage();
        // The top left pixel serves as the background colour, and every pixel that differs from it
        // counts as drawn.
        int drawn = 0;
        for (int y = 0; y < view.height(); ++y)
            for (int x = 0; x < view.width(); ++x)
                if (view.pixel(x, y) != view.pixel(0, 0))
                    ++drawn;
        QVERIFY2(drawn > 1000, qPrintable(QString::number(drawn)));
        // The picture is optional and its save result is not checked, unlike those in
        // screenshots().
        if (qEnvironmentVariableIsSet("KORVANE_SHOT_DIR"))
            dialog->grab().save(qEnvironmentVariable("KORVANE_SHOT_DIR") + QStringLiteral("/crossports_open.png"));
        QTest::keyClick(dialog, Qt::Key_Escape);
        // Reopened, it shows the group shown last.
        Show();
        dialog->tabWidget->setCurrentIndex(2);
        QTest::keyClick(dialog, Qt::Key_Escape);
        Show();
        QCOMPARE(dialog->tabWidget->currentIndex(), 2);
        QCOMPARE(dialog->Current_View(), dialog->front_lab_widget);
        QTest::keyClick(dialog, Qt::Key_Escape);
        // init() does not reset the tab, so the choice made here would carry over to the next
        // test.
        dialog->tabWidget->setCurrentIndex(0);
    }

    void screenshots()
    {
        Show();
        dialog->tabWidget->setCurrentIndex(0);
        CrossLab *v = dialog->load_lab_widget;
        Click(v, Triangle_Centre(v, 3));
        // Lets pending events, such as repaints after the click, run before the picture is taken.
        QCoreApplication::processEvents();
        const QString dir = qEnvironmentVariable("KORVANE_WORK_DIR", QDir::tempPath());
        QDir().mkpath(dir);
        QVERIFY(dialog->grab().save(dir + QStringLiteral("/crossports_loaded.png")));
        dialog->tabWidget->setCurrentIndex(2);
        QCoreApplication::processEvents();
        QVERIFY(dialog->grab().save(dir + QStringLiteral("/crossports_front.png")));
        dialog->tabWidget->setCurrentIndex(4);
        QVERIFY(dialog->grab().save(dir + QStringLiteral("/crossports_title.png")));
        QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    }
};

KORVANE_TEST_MAIN(TestCrossLabDialog)
#include "tst_crosslabdialog.moc"
