#include "korvane_test.h"
#include "recordsnapshot.h"

#include "geometry/core/numeric.h"
#include "shape/linerows.h"
#include "shape/midlinedialog.h"
#include "record/designfile.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "geometry/ribairfoils.h"

#include <cstring>
#include <memory>

// The default line positions on the centre rib, on the template design.
class TestLinePositions : public QObject {
    Q_OBJECT

    DesignPtr pristine = DesignData::Create();

    static void Send_Mouse(QWidget *w, QEvent::Type type, QPointF pos, Qt::MouseButton button,
                           Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    // A left drag of the row point by (dx, dy) pixels, in steps of at most 3 pixels.
    static void Drag_Row(MidLinEdit *e, int row, int dx, int dy)
    {
        QPointF at = e->offset + e->zoom * e->points[row];
        Send_Mouse(e, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        const int steps = qMax(1, (qMax(qAbs(dx), qAbs(dy)) + 2) / 3);
        const QPointF step(double(dx) / steps, double(dy) / steps);
        for (int k = 0; k < steps; ++k) {
            at += step;
            Send_Mouse(e, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        }
        Send_Mouse(e, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }

private slots:
    void initTestCase()
    {
        QString why;
        QCOMPARE(Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"),
                                  pristine.get(), &why),
                 DesignReadStatus::Loaded);
        Resample_Rib_Airfoils(pristine.get(), [](const QString &, const QString &) {});
        Recalculate_Design(pristine.get());
    }

    void init()
    {
        *Current_Design() = *pristine;
    }

    // Dragging row B towards the trailing edge moves its default point along the
    // lower surface; its default station and chord percentage follow the point, and
    // after accept every rib carries row B at that chord percentage.
    void dragRowBMovesItsStationsOnEveryRib()
    {
        DesignData *d = Current_Design();
        MidLineDialog dialog;
        dialog.resize(1200, 900);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        MidLinEdit *e = dialog.abcdpos_widget;
        const int B = 3;
        const QPointF before = d->rowPoints[B];
        const int defaultBefore = d->defaultRowStations[B];
        qint32 ribBefore[MAX_RIBS];
        std::copy(d->rowStations[B], d->rowStations[B] + MAX_RIBS, ribBefore);

        Drag_Row(e, B, 30, 0);
        QCOMPARE(e->picked, B);
        const QPointF after = d->rowPoints[B];
        // The point lands on a vertex of the lower surface about 30 units further aft.
        QVERIFY2(qAbs(after.x() - before.x() - 30) < 6, qPrintable(QString::number(after.x() - before.x())));
        QVERIFY(e->outline.contains(after));
        QVERIFY(after.y() > 0);   // lower surface: y grows downward in the drawing
        QVERIFY(d->defaultRowStations[B] > defaultBefore);
        // The default station is the lower segment holding the point's x.
        const QPolygonF &A = d->ribAirfoils[0];
        const int s = d->defaultRowStations[B];
        QVERIFY(40 + 560 * A[s].x() <= after.x() && after.x() <= 40 + 560 * A[s + 1].x());
        // The chord percentage is the point's distance from the leading edge.
        QCOMPARE(d->rowPercent[B], (after.x() - 40) * 100 / (560 * A[0].x()));

        QTest::mousePress(dialog.acceptButton, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QVERIFY(d->rebuild3D);
        QVERIFY(d->riserChanged);
        // Every rib: row B's station lies at the new chord percentage (within one
        // station, plus the morph of row B), and has moved aft.
        int movedRibs = 0;
        for (int i = 0; i <= d->lastRib; ++i) {
            const QPolygonF &R = d->ribAirfoils[i];
            const int le = d->leStation[i];
            const double target = R[le].x() + d->rowPercent[B] * 0.01 * (R[0].x() - R[le].x());
            const int base = d->baseRowStations[B][i];
            QVERIFY2(R[base - 1].x() < target && target <= R[base + 1].x(), qPrintable(QString::number(i)));
            const double offset = d->rowMorphPercent[B] * 0.01 * Morph_Offset(d, i);
            QCOMPARE(d->rowStations[B][i], int(std::trunc(base + offset)));
            if (d->rowStations[B][i] > ribBefore[i])
                ++movedRibs;
        }
        QCOMPARE(movedRibs, d->lastRib + 1);
        e->picked = -1;
    }

    // The row figures follow the points as soon as the window shows them and as
    // each move is made; painting the window, however often, changes nothing.
    void paintingLeavesTheRecordAlone()
    {
        DesignData *d = Current_Design();
        MidLineDialog dialog;
        dialog.resize(1200, 900);
        dialog.show();   // no paint yet: the figures are already the snapped points'
        const QPolygonF &A = d->ribAirfoils[0];
        for (int r = 0; r < ROWS; ++r)
            QCOMPARE(d->rowPercent[r], (d->rowPoints[r].x() - 40) * 100 / (560 * A[0].x()));
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const DesignPtr shown = DesignData::Create();
        *shown = *d;
        for (int k = 0; k < 3; ++k)
            dialog.abcdpos_widget->grab();
        QVERIFY(std::memcmp(shown->rowPercent, d->rowPercent, sizeof d->rowPercent) == 0);
        QVERIFY(std::memcmp(shown->defaultRowStations, d->defaultRowStations, sizeof d->defaultRowStations) == 0);
        QVERIFY(std::memcmp(shown->rowPoints, d->rowPoints, sizeof d->rowPoints) == 0);
        // A key step moves the picked row and its figures without waiting for a paint.
        MidLinEdit *e = dialog.abcdpos_widget;
        const QPointF at = e->offset + e->zoom * e->points[3];
        Send_Mouse(e, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        Send_Mouse(e, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(e->picked, 3);
        for (int k = 0; k < 3; ++k) {
            QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
            QApplication::sendEvent(e, &right);
        }
        QVERIFY(d->rowPoints[3] != shown->rowPoints[3]);
        QCOMPARE(d->rowPercent[3], (d->rowPoints[3].x() - 40) * 100 / (560 * A[0].x()));
        e->picked = -1;
        dialog.reject();
    }

    // Cancel, Escape and the close button bring back the record as it was before
    // the show, although the show snaps the row points and every move stores them.
    void cancelRestoresTheRecordOfBeforeTheShow_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("cancel button") << 0;
        QTest::newRow("Escape on a button") << 1;
        QTest::newRow("close button") << 2;
    }
    void cancelRestoresTheRecordOfBeforeTheShow()
    {
        QFETCH(int, how);
        DesignData *d = Current_Design();
        // Points off the outline, so the show's snapping changes the record.
        d->rowPoints[2] += QPointF(0.4, 3.0);
        d->rowPoints[6] += QPointF(-0.3, -2.0);
        const Snapshot start(d);

        MidLineDialog dialog;
        dialog.resize(1200, 900);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(d->rowPoints[2] != start.rowPoints[2]);   // snapped onto the outline
        Drag_Row(dialog.abcdpos_widget, 3, 25, 0);
        QVERIFY(d->defaultRowStations[3] != start.defaultRowStations[3]);

        if (how == 0) {
            QTest::mousePress(dialog.exitButton, Qt::LeftButton);
        } else if (how == 1) {
            dialog.acceptButton->setFocus();
            QTest::keyClick(dialog.acceptButton, Qt::Key_Escape);
        } else {
            dialog.close();
        }
        QVERIFY(!dialog.isVisible());
        QVERIFY(start.Same_As(d));
    }

    // Rows keep their order from the leading edge unless any order is allowed; the
    // last two outline vertices are never taken.
    void rowOrderAndTrailingEdge()
    {
        DesignData *d = Current_Design();
        MidLineDialog dialog;
        dialog.resize(1200, 900);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        MidLinEdit *e = dialog.abcdpos_widget;

        // F dragged in front of E stops behind E.
        const int E = 6, F = 7;
        const double e6 = e->points[E].x();
        Drag_Row(e, F, -int(e->points[F].x() - e6) - 20, 0);
        QVERIFY(e->points[F].x() > e6);
        QVERIFY(Row_Stations_In_Order(d->defaultRowStations));

        // Allowed: C passes B.
        const int B = 3, C = 4;
        QTest::mouseClick(dialog.lineseq_checkBox, Qt::LeftButton, {}, QPoint(8, dialog.lineseq_checkBox->height() / 2));
        QVERIFY(e->any_sequence);
        const double b = e->points[B].x();
        Drag_Row(e, C, -int(e->points[C].x() - b) - 20, 0);
        QVERIFY(e->points[C].x() < b);
        QVERIFY(d->defaultRowStations[C] < d->defaultRowStations[B]);

        // Row G dragged far beyond the trailing edge stays off the closing vertices.
        Drag_Row(e, ROW_G, 400, 0);
        QVERIFY(Nearest_Vertex_Index(e->outline, e->points[ROW_G]) <= 997);

        // A new show checks the box off and refuses out-of-order moves again.
        dialog.reject();
        *d = *pristine;
        dialog.show();
        QVERIFY(!dialog.lineseq_checkBox->isChecked());
        QVERIFY(!e->any_sequence);
        e->picked = -1;
    }

    // The arrow keys move the picked row by two drawing units before it snaps, and each step is a
    // whole move: the row's stations on every rib follow at once.
    void keysMoveThePickedRow()
    {
        DesignData *d = Current_Design();
        MidLineDialog dialog;
        dialog.resize(1200, 900);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        MidLinEdit *e = dialog.abcdpos_widget;
        const int D = 5;
        const QPointF at = e->offset + e->zoom * e->points[D];
        Send_Mouse(e, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        Send_Mouse(e, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(e->picked, D);
        const double x0 = e->points[D].x();
        const int tip = d->rowStations[D][d->lastRib];
        for (int k = 0; k < 10; ++k)
            QTest::keyClick(e, Qt::Key_Right);
        QVERIFY(dialog.isVisible());
        // Each step lands on the outline vertex nearest two units aft (vertices lie
        // about 1.5 units apart there): ten steps, ten vertices.
        QVERIFY(e->points[D].x() - x0 > 10 && e->points[D].x() - x0 < 22);
        QVERIFY(d->rowStations[D][d->lastRib] > tip);
        // The stations on every rib are those of a fresh derivation from the new point.
        const std::unique_ptr<DesignData> check = DesignData::Create();
        *check = *d;
        QVERIFY(Default_Row_Moved(check.get(), D));
        for (int i = 0; i <= d->lastRib; ++i)
            QCOMPARE(d->rowStations[D][i], check->rowStations[D][i]);
        // Escape inside the editor does not close the dialog.
        QTest::keyClick(e, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        dialog.reject();
        e->picked = -1;
    }

    // Without an airfoil on the centre rib nothing can be picked or snapped.
    void emptyCentreRib()
    {
        DesignData *d = Current_Design();
        d->ribAirfoils[0] = QPolygonF();
        d->ribAirfoils[d->firstRib] = QPolygonF();
        const QPointF p = d->rowPoints[4] + QPointF(1.5, 1.5);
        d->rowPoints[4] = p;
        MidLineDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(d->rowPoints[4], p);
        QCOMPARE(dialog.abcdpos_widget->Pick_Point(QPointF(100, 100)), -1);
        dialog.reject();
    }

private:
    static int Nearest_Vertex_Index(const QPolygonF &outline, const QPointF &p)
    {
        int best = 0;
        for (int k = 1; k < outline.size(); ++k)
            if (QLineF(outline[k], p).length() <= QLineF(outline[best], p).length())
                best = k;
        return best;
    }
};

KORVANE_TEST_MAIN(TestLinePositions)
#include "tst_linepositions.moc"
