// The base-line editor driven as a designer drives it: dragging control points
// with the mouse and the arrow keys, zooming, and leaving by accept, cancel,
// Escape or the window's close button.

#include "korvane_test.h"
#include "designfixture.h"

#include "shape/facewidget.h"
#include "shape/frontviewdialog.h"
#include "record/designdata.h"
#include "record/designfile.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "record/recordhelpers.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <cstring>

namespace {

// The persistent part of a record, byte for byte as the design file keeps it.
QByteArray Record_Bytes(const DesignData *d)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    Prepare_Design_Stream(s);
    Write_Design(s, d);
    return bytes;
}

// The tables and figures that the live derivation rewrites.
QByteArray Derived_Bytes(const DesignData *d)
{
    QByteArray b;
    auto add = [&b](const void *p, size_t n) { b.append(static_cast<const char *>(p), qsizetype(n)); };
    add(d->ribPosition, sizeof d->ribPosition);
    add(d->cellWidth, sizeof d->cellWidth);
    add(d->ribChord, sizeof d->ribChord);
    add(d->ribUpperEdge, sizeof d->ribUpperEdge);
    add(d->ribLowerEdge, sizeof d->ribLowerEdge);
    add(d->baseLineY, sizeof d->baseLineY);
    add(d->baseLineZ, sizeof d->baseLineZ);
    add(d->baseLineOffset, sizeof d->baseLineOffset);
    add(d->baseLineAngle, sizeof d->baseLineAngle);
    add(d->baseLinePoints, sizeof d->baseLinePoints);
    const double figures[] = {d->baseLineLength, d->flatArea, d->flatAspectRatio, d->projectedArea,
                              d->projectedAspectRatio, d->averageChord, d->arcHeightPercent,
                              d->flatProjectedPercent, d->liftCentre};
    add(figures, sizeof figures);
    const bool flags[] = {d->rebuild3D, d->riserChanged};
    add(flags, sizeof flags);
    return b;
}

// An arched wing whose base line starts at the top of the centre rib, recomputed.
DesignPtr Arched_Design()
{
    DesignPtr d = fixture::Arched(34);
    for (QPointF &p : d->baseLinePoints)
        p += QPointF(0, 100);
    d->hangHeight = 7;
    Recalculate_Design(d.get());
    d->rebuild3D = false;
    d->riserChanged = false;
    return d;
}

} // namespace

class TestFrontViewDialog : public QObject {
    Q_OBJECT

    QTemporaryDir work;
    DesignPtr start;

    FrontViewDialog *Open_Dialog()
    {
        *Current_Design() = *start;
        auto *dialog = new FrontViewDialog();
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog))
            return nullptr;
        return dialog;
    }

    static QPoint View_Point(FaceWidget *view, const QPointF &scene)
    {
        return view->mapFromScene(scene);
    }

    // Drags a node with the left mouse button in a few steps.
    static void Drag(FaceWidget *view, fNode *node, const QPointF &to)
    {
        QWidget *vp = view->viewport();
        const QPoint a = View_Point(view, node->pos());
        const QPoint b = View_Point(view, to);
        QTest::mousePress(vp, Qt::LeftButton, {}, a);
        for (int k = 1; k <= 4; ++k)
            QTest::mouseMove(vp, a + (b - a) * k / 4);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, b);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        start = Arched_Design();
    }

    // The dialog as the designer first sees it.
    void showsTheStoredBaseLine()
    {
        std::unique_ptr<FrontViewDialog> dialog(Open_Dialog());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Base line shape"));
        QCOMPARE(dialog->findChild<QPushButton *>("acceptButton")->text(), QStringLiteral("accept"));
        QCOMPARE(dialog->findChild<QPushButton *>("cancelButton")->text(), QStringLiteral("cancel"));
        FaceWidget *view = dialog->View();
        QCOMPARE(view, dialog->findChild<FaceWidget *>("facegraphicsView"));
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(view->Node(i)->pos(), start->baseLinePoints[i]);
            QCOMPARE(view->Curve()->Control_Point(i), start->baseLinePoints[i]);
        }
        QCOMPARE(view->Curve()->Length(), start->baseLineLength);
        QVERIFY(view->Curve()->Length() > 1000);

        // Showing and painting change nothing in a recomputed record.
        QVERIFY(QTest::qWaitFor([&] { return !view->grab().isNull(); }));
        QCOMPARE(Record_Bytes(Current_Design()), Record_Bytes(start.get()));
        QCOMPARE(Derived_Bytes(Current_Design()), Derived_Bytes(start.get()));

        // The picture, at the size of a screen: the curve in red, the ribs in blue.
        dialog->resize(1280, 1000);
        QVERIFY(QTest::qWaitFor([&] { return dialog->View()->viewport()->width() > 1200; }));
        QTest::qWait(100);
        const QImage image = dialog->grab().toImage();
        image.save(work.filePath("baseline.png"));
        if (!qEnvironmentVariableIsEmpty("KORVANE_SHOT"))
            image.save(qEnvironmentVariable("KORVANE_SHOT"));
        int red = 0, blue = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 180 && c.green() < 120 && c.blue() < 120)
                    ++red;
                if (c.blue() > 180 && c.red() < 120 && c.green() < 120)
                    ++blue;
            }
        QVERIFY2(red > 50 && blue > 50, qPrintable(QStringLiteral("red %1 blue %2").arg(red).arg(blue)));
    }

    // A drag writes the record at once and re-derives the flat shape and base line
    // only; the figures follow at the next paint.
    void dragMovesCurveAndFigures()
    {
        std::unique_ptr<FrontViewDialog> dialog(Open_Dialog());
        QVERIFY(dialog);
        FaceWidget *view = dialog->View();
        DesignData *d = Current_Design();
        const double tipBefore = d->baseLineY[d->lastRib];
        const double projectedBefore = d->projectedArea;

        const QPointF to = start->baseLinePoints[3] + QPointF(100, -150);
        Drag(view, view->Node(3), to);
        const QPointF moved = view->Node(3)->pos();
        QVERIFY2(QLineF(moved, to).length() < 3, qPrintable(QStringLiteral("%1 %2").arg(moved.x()).arg(moved.y())));
        QCOMPARE(view->Curve()->Control_Point(3), moved);
        QCOMPARE(d->baseLinePoints[3], moved);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(d->baseLinePoints[i], start->baseLinePoints[i]);

        // The same derivation on a copy of the starting record.
        DesignPtr expected = DesignData::Create();
        *expected = *start;
        expected->baseLinePoints[3] = moved;
        Compute_Flat_Shape(expected.get());
        QCOMPARE(d->baseLineLength, expected->baseLineLength);
        QCOMPARE(view->Curve()->Length(), expected->baseLineLength);
        QVERIFY(std::memcmp(d->baseLineY, expected->baseLineY, sizeof d->baseLineY) == 0);
        QVERIFY(std::memcmp(d->baseLineZ, expected->baseLineZ, sizeof d->baseLineZ) == 0);
        QVERIFY(d->baseLineY[d->lastRib] != tipBefore);
        // Nothing beyond the live derivation ran.
        QVERIFY(std::memcmp(d->ribProfiles, start->ribProfiles, sizeof d->ribProfiles) == 0);
        QVERIFY(!d->rebuild3D && !d->riserChanged);

        // The figures are the areas of the moved line.
        view->grab();
        Compute_Areas(expected.get());
        QCOMPARE(d->projectedArea, expected->projectedArea);
        QVERIFY(d->projectedArea != projectedBefore);

        // The handle from node 3 follows it and still stops short of both nodes.
        const fEdge *handle = view->Edge(1);
        QVERIFY(qAbs(QLineF(handle->Source_Point(), moved).length() - 10) < 1e-9);
        dialog->reject();
    }

    // The top of the centre rib stays where it is, by mouse and by keys.
    void nodeZeroIsPinned()
    {
        std::unique_ptr<FrontViewDialog> dialog(Open_Dialog());
        QVERIFY(dialog);
        FaceWidget *view = dialog->View();
        fNode *node = view->Node(0);
        Drag(view, node, QPointF(200, 300));
        QCOMPARE(node->pos(), QPointF(0, 100));
        QCOMPARE(view->Curve()->Control_Point(0), QPointF(0, 100));
        QCOMPARE(Current_Design()->baseLinePoints[0], QPointF(0, 100));
        QVERIFY(node->isSelected());
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(node->pos(), QPointF(0, 100));
        QCOMPARE(Current_Design()->baseLinePoints[0], QPointF(0, 100));

        // A stored line that does not start there is put there when shown.
        start->baseLinePoints[0] = QPointF(30, 0);
        dialog->reject();
        dialog.reset(Open_Dialog());
        start->baseLinePoints[0] = QPointF(0, 100);
        QCOMPARE(dialog->View()->Node(0)->pos(), QPointF(0, 100));
        QCOMPARE(Current_Design()->baseLinePoints[0], QPointF(0, 100));
        dialog->reject();
    }

    // Arrow keys move every selected node by one unit, and nothing without a selection.
    void arrowKeysMoveSelectedNodes()
    {
        std::unique_ptr<FrontViewDialog> dialog(Open_Dialog());
        QVERIFY(dialog);
        FaceWidget *view = dialog->View();
        view->setFocus();
        const QByteArray before = Derived_Bytes(Current_Design());
        QTest::keyClick(view, Qt::Key_Left);
        QTest::keyClick(view, Qt::Key_Up);
        QCOMPARE(Derived_Bytes(Current_Design()), before);

        view->Node(1)->setSelected(true);
        view->Node(3)->setSelected(true);
        QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Down);
        const QPointF *B = Current_Design()->baseLinePoints;
        QCOMPARE(B[1], start->baseLinePoints[1] + QPointF(1, 2));
        QCOMPARE(B[3], start->baseLinePoints[3] + QPointF(1, 2));
        QCOMPARE(B[2], start->baseLinePoints[2]);
        dialog->reject();
    }

    // Every way out but accept puts the record back bit for bit.
    void leavingRestoresTheRecord_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("cancel") << 0;
        QTest::newRow("escape") << 1;
        QTest::newRow("close button") << 2;
    }
    void leavingRestoresTheRecord()
    {
        QFETCH(int, way);
        std::unique_ptr<FrontViewDialog> dialog(Open_Dialog());
        QVERIFY(dialog);
        FaceWidget *view = dialog->View();
        Drag(view, view->Node(2), start->baseLinePoints[2] + QPointF(-80, 120));
        Drag(view, view->Node(3), start->baseLinePoints[3] + QPointF(150, -200));
        view->grab();
        QVERIFY(Derived_Bytes(Current_Design()) != Derived_Bytes(start.get()));
        switch (way) {
        case 0:
            QTest::mousePress(dialog->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
            break;
        case 1:
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
            break;
        case 2:
            dialog->close();
            break;
        }
        QVERIFY(!dialog->isVisible());
        QCOMPARE(Record_Bytes(Current_Design()), Record_Bytes(start.get()));
        QCOMPARE(Derived_Bytes(Current_Design()), Derived_Bytes(start.get()));
    }

    // Accept (as the mouse button goes down) recomputes the whole design.
    void acceptRecomputes()
    {
        std::unique_ptr<FrontViewDialog> dialog(Open_Dialog());
        QVERIFY(dialog);
        FaceWidget *view = dialog->View();
        Drag(view, view->Node(2), start->baseLinePoints[2] + QPointF(50, 60));
        const QPointF moved = view->Node(2)->pos();
        QTest::mousePress(dialog->findChild<QPushButton *>("acceptButton"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());

        DesignPtr expected = DesignData::Create();
        *expected = *start;
        expected->baseLinePoints[2] = moved;
        Recalculate_Design(expected.get());
        expected->rebuild3D = true;
        expected->riserChanged = true;
        const DesignData *d = Current_Design();
        QCOMPARE(Record_Bytes(d), Record_Bytes(expected.get()));
        QCOMPARE(Derived_Bytes(d), Derived_Bytes(expected.get()));
        QVERIFY(std::memcmp(d->ribProfiles, expected->ribProfiles, sizeof d->ribProfiles) == 0);
        QVERIFY(std::memcmp(d->ribProfiles, start->ribProfiles, sizeof d->ribProfiles) != 0);
    }

    // A handle vanishes while its nodes are 20 units apart or closer.
    void handleVanishesWhenNodesMeet()
    {
        std::unique_ptr<FrontViewDialog> dialog(Open_Dialog());
        QVERIFY(dialog);
        FaceWidget *view = dialog->View();
        fEdge *handle = view->Edge(0);
        view->Node(1)->setPos(15, 110);
        QCOMPARE(handle->Source_Point(), handle->Dest_Point());
        view->Node(1)->setPos(30, 100);
        QCOMPARE(handle->Source_Point(), QPointF(10, 100));
        QCOMPARE(handle->Dest_Point(), QPointF(20, 100));
        dialog->reject();
    }

    // Zoom by wheel and keys, within 0.05 .. 100 pixels per unit.
    void zoom()
    {
        std::unique_ptr<FrontViewDialog> dialog(Open_Dialog());
        QVERIFY(dialog);
        FaceWidget *view = dialog->View();
        QCOMPARE(view->transform().m11(), 0.8);
        QWheelEvent wheel(QPointF(100, 100), view->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
        QVERIFY(qAbs(view->transform().m11() - 0.8 * std::pow(2.0, 1.0 / 8)) < 1e-12);

        view->setFocus();
        for (int k = 0; k < 60; ++k)
            QTest::keyClick(view, Qt::Key_Plus);
        QVERIFY(view->transform().m11() <= 100 && view->transform().m11() > 100 / 1.2);
        for (int k = 0; k < 80; ++k)
            QTest::keyClick(view, Qt::Key_Minus);
        QVERIFY(view->transform().m11() >= 0.05 && view->transform().m11() < 0.05 * 1.2);
        dialog->reject();
    }
};

KORVANE_TEST_MAIN(TestFrontViewDialog)
#include "tst_frontviewdialog.moc"
