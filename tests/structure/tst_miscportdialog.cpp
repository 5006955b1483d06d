// The mini ribs and reinforcements dialog and its rib view: a dragged rod point
// reaches the rib pattern, Cancel, Escape and closing give back the design as
// it was (twist included), and showing without edits changes no curve.
#include "korvane_test.h"

#include "geometry/bilinear.h"
#include "geometry/core/numeric.h"
#include "patterns/ribpattern.h"
#include "record/designfile.h"
#include "ui/dialogseam.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "structure/crossedit.h"
#include "structure/miscportdialog.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>

namespace {

// Two states of the design are compared through this serialised form, so the comparison covers
// what Write_Design writes and nothing else of the record.
QByteArray Design_Bytes(const DesignData *d)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream s(&buffer);
    Prepare_Design_Stream(s);
    Write_Design(s, d);
    return bytes;
}

// Sends the event synchronously, so the widget's handlers have run when this returns. In Qt
// `button` is the one that caused the event and `held` is the state after it: a press lists its
// own button in `held`, a release no longer does, and a move has no causing button.
void Send_Mouse(QWidget *w, QEvent::Type type, const QPointF &at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The pointer jumps to its target in a single move, and the release happens at that same point, so
// it adds no further displacement.
void Drag(QWidget *w, const QPointF &from, const QPointF &to)
{
    Send_Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Send_Mouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Send_Mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Projects p on each segment and clamps the foot to the segment's ends. For the segment
// (0,0)-(10,0) and p = (12,0), u is 1.2, clamped to 1, and the distance is 2. A line of fewer than
// two points gives 1e300, which fails whatever bound the caller sets.
double Distance_To_Polyline(const QPointF &p, const QPolygonF &line)
{
    double best = 1e300;
    for (int k = 0; k + 1 < line.size(); ++k) {
        const QPointF a = line[k], b = line[k + 1];
        const QPointF ab = b - a;
        const double len2 = QPointF::dotProduct(ab, ab);
        // Two equal neighbouring points give a segment of length 0. Taking u = 0 then measures to
        // that point instead of dividing by zero.
        const double u = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
        best = std::min(best, Point_Distance(p, a + u * ab));
    }
    return best;
}

QString Work_File(const QString &name)
{
    const QString dir = qEnvironmentVariable("KORVANE_WORK_DIR");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

} // namespace

// The tests work on the one global design; d points to it and does not own it. init reloads the
// template before each test function and data row, so edits kept by one test do not reach the
// next.
class TstMiscPortDialog : public QObject {
    Q_OBJECT
    DesignData *d = nullptr;
    // Texts of the message boxes answered by the hook. init does not empty the list, so a test
    // that compares it has to clear it first.
    QStringList boxes;

private slots:
    void init()
    {
        d = Current_Design();
        QString why;
        QCOMPARE(Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"), d, &why),
                 DesignReadStatus::Loaded);
        // The dialog holds the twist at 0 while it is open. A value other than 0 here is what lets
        // the tests see both that change and the return to 5 on leaving.
        d->twistAt90 = 5;
        Recalculate_Design(d);
        // Answers message boxes with Ok in place of a user; a box that waited for a click would
        // stop the test run.
        Set_Message_Box_Hook([this](QMessageBox &box) {
            boxes << box.text();
            return int(QMessageBox::Ok);
        });
    }

    void draggedRodReachesThePattern()
    {
        MiscPortDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(d->twistAt90, 0.0);
        CrossEdit *view = dialog.View();
        (void)view->grab();
        // Index 10 is the first point of the upper rod, as the checks on Selected and on element 0
        // of the curve show. Its position comes from the view itself, so the press lands on the
        // point.
        const QPointF at = view->Screen_Point(10);
        const QPolygonF before = Upper_Reinforcement_Line(d, 1, {});
        const QPointF startParams = d->upperReinforcementPoints[0];
        Drag(view, at, at + QPointF(9, -6));
        QCOMPARE(view->Selected(), 10);
        (void)view->grab();   // every paint stores the curves
        const CrossEdit::Curve &rod = view->Curve_Of(CrossEdit::UpperRod);
        QCOMPARE(d->upperReinforcementPoints[0], QPointF(rod.s[0], rod.t[0]));
        // The lower limits are the ones showingTwiceChangesNoCurve sees applied. Values strictly
        // inside show that the drag was not stopped at a limit, so the position checks below test
        // a freely moved point.
        QVERIFY(rod.s[0] > 0.001 && rod.s[0] < 0.999 && rod.t[0] > 0.1 && rod.t[0] < 3);
        QVERIFY(d->upperReinforcementPoints[0] != startParams);

        // The pattern's line now bends through the dragged point, in the rib's plane.
        const StationSpan span = Upper_Reinforcement_Span(d, 1);
        // The ends of the reinforcement and the leading edge are the three points the rod's
        // parameters refer to. Blending them with s and t gives b0, the place in the rib's plane
        // the pattern has to pass through.
        const QPointF ps = Rib_Plane_Station_Point(d, 1, span.start);
        const QPointF pe = Rib_Plane_Station_Point(d, 1, span.end);
        const QPointF pl = Rib_Plane_Station_Point(d, 1, d->leStation[1]);
        const QPointF b0 = Blend_Three_Points(ps, pl, pe, rod.s[0], rod.t[0]);
        const QPolygonF after = Upper_Reinforcement_Line(d, 1, {});
        const double chord = d->ribChord[1];
        // The pattern is a polyline whose vertices need not fall on b0, so the distance to its
        // segments counts, with a tolerance of 0.2 % of the chord: 0.004 for a chord of 2.
        QVERIFY2(Distance_To_Polyline(b0, after) < 0.002 * chord,
                 qPrintable(QString::number(Distance_To_Polyline(b0, after) / chord)));
        QVERIFY(after != before);
        // ... and stands where the view shows it: the profile scaled by the chord.
        const QPointF te = Rib_Plane_Station_Point(d, 1, 0);
        // The trailing edge x less the chord is the x where the profile starts. With a chord of 2
        // and the trailing edge at x = 5, the start is 3, and a point at x = 4 shows at 0.5 in the
        // view.
        const QPointF inView = (b0 - QPointF(te.x() - chord, 0)) / chord;
        QVERIFY2(Point_Distance(inView, rod.points[0]) < 0.01,
                 qPrintable(QStringLiteral("%1 %2 / %3 %4").arg(inView.x()).arg(inView.y())
                                .arg(rod.points[0].x()).arg(rod.points[0].y())));
        dialog.grab().save(Work_File(QStringLiteral("miniribs.png")));
        dialog.quit();
        QCOMPARE(d->twistAt90, 5.0);
        QVERIFY(!dialog.isVisible());
    }

    // Extents that reach past the trailing edge (the record's defaults) come back
    // from a show as far as the profile of every rib reaches, and the sliders go
    // no farther.
    void extentsStayInsideTheProfile_data()
    {
        QTest::addColumn<int>("upperBefore");
        QTest::addColumn<int>("upperAfter");
        QTest::addColumn<int>("lowerLeft");
        QTest::addColumn<int>("lowerRight");
        // 600 stations after the leading edge stay within the limit of 998 only on ribs whose
        // leading edge station is 398 or less.
        QTest::addRow("new design's upper extents") << 100 << 600 << 0 << 0;
        QTest::addRow("all at their largest") << 1000 << 1000 << 1000 << 1000;
        QTest::addRow("inside already") << 120 << 80 << 20 << 30;
    }
    void extentsStayInsideTheProfile()
    {
        QFETCH(int, upperBefore);
        QFETCH(int, upperAfter);
        QFETCH(int, lowerLeft);
        QFETCH(int, lowerRight);
        // Element 0 reaches back from the reference station and element 1 forward. The upper pair
        // is measured from the leading edge, the lower pair from Lower_Reinforcement_Centre. One
        // pair serves all ribs, so the rib with the least room decides.
        d->upperReinforcementExtent[0] = upperBefore;
        d->upperReinforcementExtent[1] = upperAfter;
        d->lowerReinforcementExtent[0] = lowerLeft;
        d->lowerReinforcementExtent[1] = lowerRight;
        MiscPortDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (int rib = d->firstRib; rib <= d->lastRib; ++rib) {
            const int le = d->leStation[rib];
            const int c = Lower_Reinforcement_Centre(d, rib);
            QVERIFY2(le - d->upperReinforcementExtent[0] >= 1, qPrintable(QString::number(rib)));
            QVERIFY2(le + d->upperReinforcementExtent[1] <= 998, qPrintable(QString::number(rib)));
            // The lower reinforcement may reach back to the leading edge station but not past it,
            // where the upper surface lies.
            QVERIFY2(c - d->lowerReinforcementExtent[0] >= le, qPrintable(QString::number(rib)));
            QVERIFY2(c + d->lowerReinforcementExtent[1] <= 998, qPrintable(QString::number(rib)));
        }
        // Extents inside the profile are kept as they were.
        if (upperAfter <= 200) {
            QCOMPARE(d->upperReinforcementExtent[0], upperBefore);
            QCOMPARE(d->upperReinforcementExtent[1], upperAfter);
            QCOMPARE(d->lowerReinforcementExtent[0], lowerLeft);
            QCOMPARE(d->lowerReinforcementExtent[1], lowerRight);
        }
        auto *dw = dialog.findChild<QSlider *>(QStringLiteral("dwSlider"));
        // QSlider cuts a value above its maximum down to the maximum, so this asks for the
        // farthest extent the slider can give.
        dw->setValue(dw->maximum() + 50);
        for (int rib = d->firstRib; rib <= d->lastRib; ++rib)
            QVERIFY(d->leStation[rib] + d->upperReinforcementExtent[1] <= 998);
        dialog.quit_cancel();
    }

    void leavingWithoutOkRestores_data()
    {
        QTest::addColumn<int>("way");
        QTest::addRow("cancel") << 0;
        QTest::addRow("escape") << 1;
        QTest::addRow("close") << 2;
    }
    void leavingWithoutOkRestores()
    {
        QFETCH(int, way);
        // Taken before the dialog opens, because the show already changes the record by setting
        // the twist to 0.
        const QByteArray before = Design_Bytes(d);
        MiscPortDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        CrossEdit *view = dialog.View();
        (void)view->grab();
        Drag(view, view->Screen_Point(20), view->Screen_Point(20) + QPointF(10, 30));
        (void)view->grab();
        dialog.findChild<QSlider *>(QStringLiteral("upSlider"))->setValue(123);
        // The text is a list and not a range: ribs 2 and 4 are switched on and rib 3 stays off.
        // The edits reach the record at once, without Ok.
        dialog.findChild<QLineEdit *>(QStringLiteral("frontribsEdit"))->setText(QStringLiteral("( 2,4)"));
        QVERIFY(d->frontMiniRibFlags[2] && d->frontMiniRibFlags[4] && !d->frontMiniRibFlags[3]);
        QCOMPARE(d->upperReinforcementExtent[0], 123);
        // Shows that there is something to undo. Without it the final comparison would also pass
        // for a dialog whose controls did nothing.
        QVERIFY(Design_Bytes(d) != before);
        switch (way) {
        case 0: QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton); break;
        case 1: QTest::keyClick(&dialog, Qt::Key_Escape); break;
        case 2: dialog.close(); break;
        }
        QVERIFY(!dialog.isVisible());
        QCOMPARE(d->twistAt90, 5.0);
        QVERIFY(Design_Bytes(d) == before);
    }

    void showingTwiceChangesNoCurve()
    {
        // Rod parameters outside their ranges: the first show brings them in, and
        // from then on a show changes nothing.
        d->upperReinforcementPoints[0] = QPointF(0, 0);
        MiscPortDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        (void)dialog.grab();
        dialog.quit();
        // The lower limits are 0.001 for s and 0.1 for t. quit keeps the values brought into
        // range, so the loop below starts from a settled record.
        QCOMPARE(d->upperReinforcementPoints[0], QPointF(0.001, 0.1));
        // The second round catches a drift that builds up from one show to the next.
        for (int k = 0; k < 2; ++k) {
            const QByteArray before = Design_Bytes(d);
            QPointF upper[4], lower[4];
            double x[5], y[5];
            std::copy(d->upperReinforcementPoints, d->upperReinforcementPoints + 4, upper);
            std::copy(d->lowerReinforcementPoints, d->lowerReinforcementPoints + 4, lower);
            std::copy(d->mylarBlendX, d->mylarBlendX + 5, x);
            std::copy(d->mylarBlendY, d->mylarBlendY + 5, y);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            (void)dialog.grab();
            dialog.quit();
            for (int i = 0; i < 4; ++i) {
                QCOMPARE(d->upperReinforcementPoints[i], upper[i]);
                QCOMPARE(d->lowerReinforcementPoints[i], lower[i]);
            }
            for (int i = 0; i < 5; ++i) {
                QCOMPARE(d->mylarBlendX[i], x[i]);
                QCOMPARE(d->mylarBlendY[i], y[i]);
            }
            Q_UNUSED(before);
        }
    }

    void resetsAndRibLists()
    {
        MiscPortDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        boxes.clear();
        auto *rear = dialog.findChild<QLineEdit *>(QStringLiteral("rearribsEdit"));
        // A value other than 0 makes the reset to 0 visible.
        d->rearMiniRibPercent = 20;
        dialog.on_resetrearButton_pressed();
        QCOMPARE(boxes, QStringList{QStringLiteral("resetting value")});
        // The reset switches on the ribs from 0 up to the one before the last; the last rib itself
        // is left off.
        for (int i = 0; i < d->lastRib; ++i)
            QVERIFY(d->rearMiniRibFlags[i]);
        QVERIFY(!d->rearMiniRibFlags[d->lastRib]);
        QVERIFY(rear->text().startsWith(QStringLiteral("( 0,1,2")));
        QCOMPARE(d->rearMiniRibPercent, 0.0);
        auto *front = dialog.findChild<QLineEdit *>(QStringLiteral("frontribsEdit"));
        // The closing bracket is missing, so the 2 is still open at the end of the text and is not
        // taken. Rib 1 counts because a comma ends it.
        front->setText(QStringLiteral("( 1,2"));
        QVERIFY(d->frontMiniRibFlags[1] && !d->frontMiniRibFlags[2]);
        front->setText(QString());
        for (int i = 0; i <= d->lastRib; ++i)
            QVERIFY(!d->frontMiniRibFlags[i]);

        // Mylar reset: five points at 15 .. 75 % of the chord between its ends, factor 1.
        dialog.on_resetmilarButton_clicked();
        const CrossEdit::Curve &m = dialog.View()->Curve_Of(CrossEdit::MylarCurve);
        for (int k = 0; k < 5; ++k) {
            QVERIFY(qAbs(m.s[k] - 0.15 * (k + 1)) < 1e-12);
            QVERIFY(qAbs(m.t[k] - 1) < 1e-9);
        }
        dialog.quit_cancel();
    }

    void viewZoomAndKeys()
    {
        MiscPortDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        CrossEdit *view = dialog.View();
        // It opens with the whole rib across its width, a margin of 24 on each side.
        const double home = view->Zoom();
        // The rib is 1024 units wide at zoom 1, so a view 1072 pixels wide would open at exactly
        // 1.
        QVERIFY(qAbs(home * 1024 - (view->width() - 48)) < 1e-9);
        QCOMPARE(view->Offset(), QPointF(24, std::trunc(view->height() * 0.5)));
        // Held by value: a reference would follow the view's own curve and the comparison after
        // the key press would prove nothing.
        const auto before = view->Curve_Of(CrossEdit::UpperRod);
        // Arrow keys with nothing selected change nothing.
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Left);
        QCOMPARE(view->Curve_Of(CrossEdit::UpperRod).points[0], before.points[0]);
        // One wheel notch is a delta of 120 and multiplies the zoom by 2 to the power 1/8. Ten
        // notches give 2 to the power 1.25, about 2.38, with the result held between 0.5 and 10.
        for (int k = 0; k < 10; ++k) {
            QWheelEvent e(QPointF(5, 5), view->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view, &e);
        }
        QVERIFY(qAbs(view->Zoom() - qBound(0.5, home * std::pow(2.0, 1.25), 10.0)) < 1e-12);
        // The right button brings back the view it opened with.
        Send_Mouse(view, QEvent::MouseButtonPress, QPointF(3, 3), Qt::RightButton, Qt::RightButton);
        Send_Mouse(view, QEvent::MouseButtonRelease, QPointF(3, 3), Qt::RightButton, Qt::NoButton);
        QCOMPARE(view->Zoom(), home);
        QCOMPARE(view->Offset(), QPointF(24, std::trunc(view->height() * 0.5)));
        dialog.quit_cancel();
    }
};

KORVANE_TEST_MAIN(TstMiscPortDialog)
#include "tst_miscportdialog.moc"
