// The spline editor driven as a user drives it: mouse, wheel, keys, context
// menu, tool buttons and menu actions on the real window. Dialogs, message
// boxes and the pop-up menu are answered through the program's prompt seam.
#include "korvane_test.h"
#include "naca4.h"
#include "recordingdevice.h"

#include "dravimo/mainwindow.h"
#include "companion/prompts.h"
#include "dravimo/splinefile.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QStatusBar>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWheelEvent>

#include <cmath>

using namespace companion;
using namespace dravimo;

namespace {

// Sends one wheel turn straight to the widget; the event is handled before the call returns. A
// delta of 120 is one notch, so 360 stands for three notches in a single event.
void Wheel(QWidget *w, QPoint pos, int delta)
{
    QWheelEvent ev(QPointF(pos), QPointF(w->mapToGlobal(pos)), QPoint(), QPoint(0, delta), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &ev);
}

// The tolerance applies to each axis separately and includes the limit itself. Its unit is that of
// the points: chord fractions for curves, pixels for positions on the drawing area.
bool Near(QPointF a, QPointF b, double tol)
{
    return std::abs(a.x() - b.x()) <= tol && std::abs(a.y() - b.y()) <= tol;
}

QString Show(QPointF p)
{
    return QString("(%1, %2)").arg(p.x(), 0, 'f', 6).arg(p.y(), 0, 'f', 6);
}

} // namespace

// Each test acts on the window through events, buttons or actions and then reads the outcome from
// the view and from record_. The handlers set in init stand in for the user at dialogs: an answer
// is queued first, then the action is triggered, and the captions, folders and messages collected
// on the way are checked.
class TestEditor : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;
    // Owned by the test: made in init and deleted in cleanup. view_ points to a widget inside it,
    // so whoever replaces the window has to fetch view_ again.
    MainWindow *window_ = nullptr;
    EditSpline *view_ = nullptr;
    // Not owned: it is the record that Spline_Data() hands out, and the tests both read and change
    // it directly.
    SplineData *record_ = nullptr;
    // Prompt answers and what the prompts saw.
    QStringList file_answers_;
    // One caption per file dialog, in the order of the calls, so last() belongs to the latest
    // action.
    QStringList file_captions_;
    QStringList messages_;
    // Text of the row to pick in the next menu. A text that matches no row dismisses the menu.
    QString menu_choice_;
    // Text and enabled state of the rows in the last menu shown, taken before the chosen row acts.
    QList<QPair<QString, bool>> menu_rows_;
    int menu_calls_ = 0;

    // repaint() paints at once, where update() would only queue it. Painting also fits the spline
    // and renews the curve in the record, so tests call this before they read values that depend
    // on the fit.
    void Paint()
    {
        view_->repaint();
        view_->repaint();
    }
    // Rounded to whole pixels, so up to half a pixel off the true position on each axis. The
    // result holds for the current zoom and pan only and has to be asked for again after either
    // changes.
    QPoint Screen_Of(int i) const { return view_->To_Screen(record_->points[i]).toPoint(); }
    // The choice is stored before the events go out, because the menu handler runs inside
    // sendEvent. The menu event comes between press and release, so the view sees the button go
    // down before the menu and up after it.
    void Right_Click(QPoint pos, const QString &choice)
    {
        menu_choice_ = choice;
        QTest::mousePress(view_, Qt::RightButton, {}, pos);
        QContextMenuEvent ev(QContextMenuEvent::Mouse, pos, view_->mapToGlobal(pos));
        QApplication::sendEvent(view_, &ev);
        QTest::mouseRelease(view_, Qt::RightButton, {}, pos);
    }
    void Left_Click(QPoint pos)
    {
        QTest::mousePress(view_, Qt::LeftButton, {}, pos);
        QTest::mouseRelease(view_, Qt::LeftButton, {}, pos);
    }
    // One move covers the whole distance, with no positions in between. No context menu event is
    // sent, so a right drag opens no menu.
    void Drag(Qt::MouseButton button, QPoint from, QPoint to)
    {
        QTest::mousePress(view_, button, {}, from);
        QTest::mouseMove(view_, to);
        QTest::mouseRelease(view_, button, {}, to);
    }
    // Puts the built-in ten-point spline into the record and paints, so that callers start from
    // fitted points.
    void Template()
    {
        QTest::mouseClick(window_->symetriclButton, Qt::LeftButton);
        Paint();
    }
    // A text that is not in the menu reads as disabled, so the text has to match exactly, trailing
    // spaces included.
    bool Menu_Row_Enabled(const QString &text) const
    {
        for (const auto &row : menu_rows_)
            if (row.first == text)
                return row.second;
        return false;
    }
    // Paints first, because the curve in the record is only as new as the last paint. The caller
    // gets a value of its own that later edits do not touch, which allows before and after
    // comparisons.
    QPolygonF Chord_Curve()
    {
        Paint();
        return record_->chord_curve;
    }

    // What each file dialog was offered as its starting place: a folder or, once the spline has a
    // name, the full path of a proposed file.
    QStringList file_folders_;

private slots:
    // Runs before each test and again before each data row, so no row sees the answers or messages
    // of another. The handlers are set before the window is made, so prompts raised during its
    // construction are caught as well.
    void init()
    {
        file_answers_.clear();
        file_captions_.clear();
        messages_.clear();
        menu_rows_.clear();
        menu_calls_ = 0;
        file_folders_.clear();
        Prompts::file_handler = [this](FileDialogKind, const QString &caption, const QString &folder,
                                       const QString &) {
            file_captions_ << caption;
            file_folders_ << folder;
            // Without a queued answer the dialog counts as cancelled, which an empty name stands
            // for.
            return file_answers_.isEmpty() ? QString() : file_answers_.takeFirst();
        };
        Prompts::message_handler = [this](const QString &, const QString &text) { messages_ << text; };
        Prompts::menu_handler = [this](QMenu *menu) -> QAction * {
            ++menu_calls_;
            menu_rows_.clear();
            QAction *chosen = nullptr;
            for (QAction *a : menu->actions()) {
                menu_rows_ << qMakePair(a->text(), a->isEnabled());
                // The first match wins, as the separator text appears twice in the menu. The
                // enabled state is recorded but not obeyed: a disabled row can be returned too,
                // and the program then has to ignore it by itself.
                if (a->text() == menu_choice_ && !chosen)
                    chosen = a;
            }
            return chosen;
        };
        window_ = new MainWindow;
        window_->resize(1200, 800);
        window_->show();
        // Clicks and sizes depend on a window that is really on screen, so the tests wait for its
        // exposure.
        QVERIFY(QTest::qWaitForWindowExposed(window_));
        view_ = window_->spline_widget;
        record_ = Spline_Data();
        view_->Reset_Spline_View();
        // The file name and the background are cleared by hand, so that a test starts without
        // those of an earlier one.
        record_->file_name.clear();
        record_->background.clear();
        record_->background_file.clear();
        Paint();
    }
    void cleanup()
    {
        // The handlers capture this object and stay in place until the window is gone; only then
        // are they reset.
        delete window_;
        window_ = nullptr;
        Prompts::Reset();
    }

    void template_is_pinned_and_fitted()
    {
        Template();
        QCOMPARE(record_->count, 10);
        // The knots number three more than the points wherever these tests count both: 10 and 13,
        // 11 and 14, 30 and 33.
        QCOMPARE(record_->knot_count, 13);
        QVERIFY(Near(record_->points[0], view_->TE_Reference(), 1e-6));
        double xmin = 1e9, xmax = -1e9;
        for (const QPointF &p : view_->Sampled_Curve()) {
            xmin = std::min(xmin, p.x());
            xmax = std::max(xmax, p.x());
        }
        // The width is measured on the sampled curve, not on the control points: the curve itself
        // has to fill the chord and begin at the margin.
        QVERIFY(std::abs((xmax - xmin) - view_->Chord()) < 1e-6);
        QVERIFY(std::abs(xmin - view_->Margin()) < 1e-6);
    }

    // Drag a point, zoom, append, remove, save, reopen: the same spline.
    void edit_save_reopen()
    {
        Template();
        // Drag point 2 (upper... lower side at 30 % chord) 25 pixels down.
        const QPoint from = Screen_Of(2), to = from + QPoint(0, 25);
        // Zoom is 1 and pan is 0 here, so screen and view coordinates agree and the point can be
        // compared with the mouse position directly. As from is rounded to pixels, the tight
        // tolerance also shows that the point goes to the mouse, not merely along by the same
        // distance.
        Drag(Qt::LeftButton, from, to);
        QCOMPARE(view_->Selected_Point(), 2);
        QVERIFY(!view_->Dragging());
        Paint();
        QVERIFY2(Near(record_->points[2], QPointF(to), 1e-6), qPrintable(Show(record_->points[2])));

        // Zoom in by one notch.
        Wheel(view_, QPoint(300, 300), 120);
        // One notch is a factor of the cube root of 2, about 1.26, so three notches double the
        // view.
        QVERIFY(std::abs(view_->Zoom() - std::pow(2.0, 1.0 / 3.0)) < 1e-12);
        Paint();

        // Append a point near the trailing edge with nothing selected.
        Left_Click(QPoint(5, 790));   // clears the selection
        QCOMPARE(view_->Selected_Point(), -1);
        // The target lies at 90 % of the chord and 3 % of the chord below the centre line, as y
        // grows downwards. It is laid out in view units and then turned into the pixel to click.
        const QPointF target_view(view_->Margin() + 0.9 * view_->Chord(), view_->Centre() + 0.03 * view_->Chord());
        const QPoint target = view_->To_Screen(target_view).toPoint();
        Right_Click(target, "Append point to spline");
        QCOMPARE(menu_calls_, 1);
        QCOMPARE(record_->count, 11);
        QCOMPARE(record_->knot_count, 14);
        Paint();
        // The new point sits under the mouse although the view is zoomed.
        QVERIFY2(Near(view_->To_Screen(record_->points[10]), QPointF(target), 0.01),
                 qPrintable(Show(view_->To_Screen(record_->points[10]))));

        // Select point 5 and remove it with Delete.
        Left_Click(Screen_Of(5));
        // The screen position was worked out with the zoomed view, so the pick has to undo the
        // zoom to find point 5.
        QCOMPARE(view_->Selected_Point(), 5);
        // Kept before the removal, since the point then moves down to index 5.
        const QPointF sixth = record_->points[6];
        QTest::keyClick(view_, Qt::Key_Delete);
        QCOMPARE(record_->count, 10);
        // The selection has to go with the point: index 5 now belongs to the next one, and a
        // second Delete would remove that.
        QCOMPARE(view_->Selected_Point(), -1);
        // The repaint after the removal fits the spline again: point 6 moved to 5, nearly in place.
        QVERIFY2(QLineF(record_->points[5], sixth).length() < 8, qPrintable(Show(record_->points[5])));
        Paint();

        // Save, change the spline, reopen.
        const QPolygonF saved_curve = Chord_Curve();
        // A copy, because the record itself is overwritten by the template and by the reopening
        // below.
        const SplineData saved = *record_;
        const QString path = dir_.filePath("edited.spl");
        // The answer is queued before the trigger, as the dialog is answered while trigger() is
        // still running.
        file_answers_ << path;
        window_->actionSave_as_spline_file->trigger();
        QCOMPARE(file_captions_.last(), QString("Save Spline (.spl) (as...)"));
        QCOMPARE(record_->file_name, path);
        QVERIFY(messages_.isEmpty());
        QCOMPARE(window_->statusBar()->currentMessage(), QString("saved file:  edited.spl"));

        // Overwrites the edited spline, so the values compared below can only come from the file.
        // The edited spline has 10 points as well, so it is the coordinates and not the count that
        // tell the two apart.
        Template();
        QCOMPARE(record_->count, 10);
        file_answers_ << path;
        window_->actionOpen_foil_spline->trigger();
        QCOMPARE(file_captions_.last(), QString("Open airfoil spline (*.spl)"));
        QVERIFY(messages_.isEmpty());
        // The view was still zoomed by one notch; opening a spline brings it back to 1.
        QCOMPARE(view_->Zoom(), 1.0);
        QCOMPARE(record_->count, saved.count);
        QCOMPARE(record_->file_name, path);
        for (int i = 0; i < saved.count; ++i)
            QVERIFY(Near(record_->points[i], saved.points[i], 1e-9));
        const QPolygonF reopened = Chord_Curve();
        // The sizes have to agree first, as the loop indexes both curves.
        QCOMPARE(reopened.size(), saved_curve.size());
        for (int i = 0; i < reopened.size(); ++i)
            QVERIFY(Near(reopened[i], saved_curve[i], 1e-9));
    }

    // A resize recomputes the view and keeps the spline, its shape and the openings.
    void resize_keeps_spline()
    {
        Template();
        record_->o1 = 10;
        record_->o2 = 30;
        const QPolygonF before = Chord_Curve();
        window_->resize(1500, 950);
        // The window system may apply the new size later, so the width is polled instead of read
        // once.
        QTRY_VERIFY(view_->width() > 1200);
        const QPolygonF after = Chord_Curve();
        QCOMPARE(record_->count, 10);
        QCOMPARE(record_->o1, 10.0);
        QCOMPARE(record_->o2, 30.0);
        // The reference point is asked for again after the resize: the control points follow the
        // view, while the curve in chord units has to stay the same to 1e-9.
        QVERIFY(Near(record_->points[0], view_->TE_Reference(), 1e-6));
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i)
            QVERIFY2(Near(after[i], before[i], 1e-9), qPrintable(Show(after[i]) + " " + Show(before[i])));
    }

    void opening_a_spline_keeps_work_on_failure_data()
    {
        QTest::addColumn<QByteArray>("content");   // empty: no file at all
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("message");
        // An empty name leaves the path empty, which is the answer of a cancelled dialog and so
        // brings no message.
        QTest::newRow("cancelled") << QByteArray() << QString() << false;
        QTest::newRow("missing") << QByteArray() << QString("missing.spl") << true;
        QTest::newRow("truncated") << QByteArray(100, '\0') << QString("short.spl") << true;
        // The same bytes as in the row before, but the ending is not .spl, so the file is passed
        // over silently.
        QTest::newRow("not a spline name") << QByteArray(100, '\0') << QString("short.txt") << false;
        QByteArray huge(3404, '\0');
        // Numbers take four bytes with the highest first, so the last byte of each holds the small
        // value. 43 is 40 + 3, which keeps the usual ratio of knots to points; the count itself
        // exceeds the 30 that the record holds.
        huge[4 + 3] = 40;   // 40 control points
        huge[8 + 3] = 43;
        huge[12 + 3] = 2;
        QTest::newRow("40 points") << huge << QString("forty.spl") << true;
    }
    void opening_a_spline_keeps_work_on_failure()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QFETCH(bool, message);
        Template();
        // A value set by hand, so that a failed opening that touched the openings would show.
        record_->o1 = 15;
        const QPolygonF before = Chord_Curve();
        QString path;
        if (!name.isEmpty()) {
            path = dir_.filePath(name);
            // Removes a file that an earlier row may have left under this name, since a row
            // without content needs the file to be absent.
            QFile::remove(path);
            if (!content.isEmpty()) {
                // The file is closed at the end of this block, so its content is on disk before
                // the program opens it.
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(content);
            }
        }
        file_answers_ << path;
        window_->actionOpen_foil_spline->trigger();
        QCOMPARE(messages_.size(), message ? 1 : 0);
        if (message)
            QVERIFY(messages_.first().startsWith(path + " warning ***"));
        if (name == "missing.spl")
            QCOMPARE(messages_.first(), path + " warning *** :file is missing ");
        QCOMPARE(record_->count, 10);
        QCOMPARE(record_->o1, 15.0);
        const QPolygonF after = Chord_Curve();
        for (int i = 0; i < after.size(); ++i)
            QVERIFY(Near(after[i], before[i], 1e-12));
    }

    // Zoom limits, panning with the middle button, a right drag moves nothing.
    void zoom_and_pan()
    {
        Template();
        // Twenty notches would give a factor of about 100, so the zoom has to stop at its limit of
        // 4.
        for (int i = 0; i < 20; ++i)
            Wheel(view_, QPoint(100, 100), 120);
        QCOMPARE(view_->Zoom(), 4.0);
        // Nine notches lead from 4 down to 0.5; the remaining ones must change nothing.
        for (int i = 0; i < 40; ++i)
            Wheel(view_, QPoint(100, 100), -120);
        QCOMPARE(view_->Zoom(), 0.5);
        // One event of three notches doubles the zoom, from 0.5 to 1, so the size of the delta
        // counts and not the number of events.
        Wheel(view_, QPoint(100, 100), 360);
        QCOMPARE(view_->Zoom(), 1.0);

        Drag(Qt::MiddleButton, QPoint(400, 400), QPoint(430, 380));
        // The pan is the mouse movement: 430 - 400 = 30 and 380 - 400 = -20.
        QCOMPARE(view_->Pan(), QPointF(30, -20));

        const QPointF p2 = record_->points[2];
        Left_Click(Screen_Of(2));
        QCOMPARE(view_->Selected_Point(), 2);
        // The point is selected and lies under the mouse, so only the choice of button keeps it
        // from moving.
        Drag(Qt::RightButton, Screen_Of(2), Screen_Of(2) + QPoint(40, 40));
        Paint();
        QVERIFY(Near(record_->points[2], p2, 1e-6));

        // A zoomed and panned drag puts the point under the mouse.
        Wheel(view_, QPoint(100, 100), 240);
        Paint();
        const QPoint from = Screen_Of(2), to = from + QPoint(0, 30);
        Drag(Qt::LeftButton, from, to);
        Paint();
        // Compared on the screen, because with zoom and pan the view coordinates of the point
        // differ from the mouse position.
        QVERIFY2(Near(view_->To_Screen(record_->points[2]), QPointF(to), 1e-6),
                 qPrintable(Show(view_->To_Screen(record_->points[2]))));

        // Double click brings the view back.
        QTest::mouseDClick(view_, Qt::LeftButton, {}, QPoint(200, 200));
        QCOMPARE(view_->Zoom(), 1.0);
        QCOMPARE(view_->Pan(), QPointF(0, 0));
    }

    // Picking: the end points never; the lower index of two candidates.
    void picking()
    {
        Template();
        Left_Click(Screen_Of(0));
        QCOMPARE(view_->Selected_Point(), -1);
        // Three pixels beside the last point is well within reach of a click, so it is the rule
        // for end points that refuses it and not the distance.
        Left_Click(Screen_Of(9) + QPoint(3, 0));
        QCOMPARE(view_->Selected_Point(), -1);
        // Zoomed out, points 4 and 5 (the leading edge) lie 9 pixels apart:
        // a click between them reaches both and the lower index wins.
        for (int i = 0; i < 10; ++i)
            Wheel(view_, QPoint(100, 100), -120);
        QCOMPARE(view_->Zoom(), 0.5);
        const QPointF between = 0.5 * (view_->To_Screen(record_->points[4]) + view_->To_Screen(record_->points[5]));
        // Makes sure that the click reaches both points; with only one in reach the choice of the
        // lower index would prove nothing.
        QVERIFY(QLineF(between, view_->To_Screen(record_->points[5])).length() < 7);
        Left_Click(between.toPoint());
        QCOMPARE(view_->Selected_Point(), 4);
    }

    void keys()
    {
        Template();
        // Three notches in one event double the zoom, which tells steps in view units from steps
        // in screen pixels.
        Wheel(view_, QPoint(100, 100), 360);   // zoom 2
        Left_Click(Screen_Of(3));
        QCOMPARE(view_->Selected_Point(), 3);
        const QPointF p = record_->points[3];
        QTest::keyClick(view_, Qt::Key_Right);
        QTest::keyClick(view_, Qt::Key_Up);
        QTest::keyClick(view_, Qt::Key_Up);
        // A key press moves the point by one view unit at any zoom. One key to the right and two
        // up give (1, -2); steps of one screen pixel would give (0.5, -1) at zoom 2.
        QVERIFY(Near(record_->points[3], p + QPointF(1, -2), 1e-3));
        // Escape leaves the drawing area where it is.
        QTest::keyClick(view_, Qt::Key_Escape);
        QVERIFY(view_->isVisible());
        QVERIFY(window_->O1Edit->isVisible());
        // The button is pressed and not released, so the drag is still open when Return arrives.
        // Return ends the drag but keeps the selection, and the late release at the end only
        // restores the button state.
        QTest::mousePress(view_, Qt::LeftButton, {}, Screen_Of(3));
        QVERIFY(view_->Dragging());
        QTest::keyClick(view_, Qt::Key_Return);
        QVERIFY(!view_->Dragging());
        QCOMPARE(view_->Selected_Point(), 3);
        QTest::mouseRelease(view_, Qt::LeftButton, {}, Screen_Of(3));
    }

    // The record holds 30 points: appending and inserting stop there and the rows are disabled.
    void thirty_points_at_most()
    {
        for (int i = 0; i < 30; ++i) {
            // The points run from x = 150 to 875 and alternate between y = 300 and 340, so no two
            // coincide.
            const QPoint pos(150 + 25 * i, 300 + (i % 2) * 40);
            Right_Click(pos, "Append point to spline");
            // The rows are recorded before the choice takes effect, so the last round still finds
            // the row enabled, with 29 points in the record.
            QVERIFY(Menu_Row_Enabled("Append point to spline"));
            QCOMPARE(record_->count, i + 1);
        }
        Paint();
        Right_Click(QPoint(600, 600), "Append point to spline");
        QVERIFY(!Menu_Row_Enabled("Append point to spline"));
        QCOMPARE(record_->count, 30);
        // Calls the action without the menu: the limit has to hold in the action too and not only
        // through the disabled row.
        view_->Action_From_Menu(QPoint(600, 600), EditSpline::RowAppend);
        QCOMPARE(record_->count, 30);
        QCOMPARE(record_->knot_count, 33);

        // Inserting needs a selected point, so one is selected first. The enabled removal row
        // below confirms it, which leaves the full record as the reason for the disabled
        // insertion.
        Left_Click(Screen_Of(10));
        QCOMPARE(view_->Selected_Point(), 10);
        Right_Click(QPoint(600, 600), "Insert point after selected point");
        QVERIFY(!Menu_Row_Enabled("Insert point after selected point"));
        QVERIFY(Menu_Row_Enabled("Remove selected point"));
        QCOMPARE(record_->count, 30);
        view_->Action_From_Menu(QPoint(600, 600), EditSpline::RowInsert);
        QCOMPARE(record_->count, 30);
        // A full record still has to give a curve with finite coordinates.
        for (const QPointF &p : view_->Sampled_Curve())
            QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
    }

    void context_menu_rows()
    {
        // No row has an empty text, so the menu is dismissed without a choice.
        Right_Click(QPoint(400, 300), QString());
        QCOMPARE(menu_rows_.size(), 7);
        // The separators are ordinary rows made of underscores, and the last row ends in spaces;
        // other tests choose rows by exactly these texts.
        const QStringList texts = {"________________", "Normalize spline", "Append point to spline",
                                   "Insert point after selected point", "Remove selected point",
                                   "________________", "set hull        "};
        for (int i = 0; i < 7; ++i)
            QCOMPARE(menu_rows_[i].first, texts[i]);
        QVERIFY(!menu_rows_[1].second);   // nothing to normalise
        // Inserting and removing both need a selected point, and there is none.
        QVERIFY(!menu_rows_[3].second && !menu_rows_[4].second);
        QCOMPARE(record_->count, 0);       // dismissed: nothing happened
        QVERIFY(!view_->Dragging());       // the next click is not swallowed

        // Shown again (restored from minimised): still one menu per right click.
        view_->hide();
        view_->show();
        view_->hide();
        view_->show();
        // The count starts again after the menu above, so two calls for one click would show here.
        menu_calls_ = 0;
        Right_Click(QPoint(400, 300), QString());
        QCOMPARE(menu_calls_, 1);
    }

    void insert_and_hull()
    {
        Template();
        Wheel(view_, QPoint(100, 100), 120);
        Left_Click(Screen_Of(4));
        QCOMPARE(view_->Selected_Point(), 4);
        // Five pixels left of and 60 below point 4, so the mouse position clearly differs from the
        // point itself.
        const QPoint mouse = Screen_Of(4) + QPoint(-5, 60);
        const QPointF next = record_->points[5];
        QTest::mousePress(view_, Qt::RightButton, {}, mouse);
        QTest::mouseRelease(view_, Qt::RightButton, {}, mouse);
        // The action is called with the mouse position directly, after a right click that opened
        // no menu.
        view_->Action_From_Menu(mouse, EditSpline::RowInsert);
        QCOMPARE(record_->count, 11);
        QCOMPARE(record_->points[6], next);
        // The new point lies halfway between the mouse, in view units, and the old next point,
        // which moves from index 5 to 6. The check comes before Paint, since painting fits the
        // spline and may shift its points.
        QVERIFY(Near(record_->points[5], 0.5 * (view_->To_View(QPointF(mouse)) + next), 1e-9));
        Paint();

        // Hull at point 4: knot 6 := knot 5 + 0.0001; at point 1 nothing changes.
        Left_Click(Screen_Of(4));
        QCOMPARE(view_->Selected_Point(), 4);
        Right_Click(Screen_Of(4), "set hull        ");
        // For a spline of second degree, which has three knots more than points, two equal knots
        // at 5 and 6 draw the curve onto control point 4. The gap of 0.0001 brings it very near
        // while the knots stay strictly ascending.
        QCOMPARE(record_->knots[6], record_->knots[5] + 0.0001);
        QTest::mouseClick(window_->refreshButton, Qt::LeftButton);
        // Refresh spreads the knots evenly again: 11 points have 14 knots, numbered 0 to 13, so
        // knot 6 is 6 / 13.
        QCOMPARE(record_->knots[6], 6.0 / 13.0);
        Left_Click(Screen_Of(1));
        QCOMPARE(view_->Selected_Point(), 1);
        // A copy of all the knots, as a change to any of them would break the comparison below.
        const auto knots = record_->knots;
        Right_Click(Screen_Of(1), "set hull        ");
        QVERIFY(knots == record_->knots);
    }

    void normalize_without_width()
    {
        // A single point: no x extent. The spline stays finite.
        Right_Click(QPoint(400, 300), "Append point to spline");
        QCOMPARE(record_->count, 1);
        Right_Click(QPoint(400, 300), "Normalize spline");
        Paint();
        // With no width to divide by, the point is only moved to the trailing edge reference.
        QVERIFY2(Near(record_->points[0], view_->TE_Reference(), 1e-9), qPrintable(Show(record_->points[0]) + Show(view_->TE_Reference())));
        // Two points on one vertical line.
        Right_Click(QPoint(400, 500), "Append point to spline");
        Paint();
        Right_Click(QPoint(400, 300), "Normalize spline");
        Paint();
        // The shape is left open here; the coordinates only have to stay finite.
        for (int i = 0; i < record_->count; ++i)
            QVERIFY(std::isfinite(record_->points[i].x()) && std::isfinite(record_->points[i].y()));
    }

    void tool_buttons()
    {
        Template();
        const double c = view_->Centre();
        const QPointF p = record_->points[2];
        QTest::mousePress(window_->plusButton, Qt::LeftButton);
        QTest::mouseRelease(window_->plusButton, Qt::LeftButton);
        Paint();
        // Plus stretches the heights about the centre line by 2 % and leaves x alone: a point 50
        // units above the centre goes to 51.
        QVERIFY(Near(record_->points[2], QPointF(p.x(), c - 1.02 * (c - p.y())), 1e-6));
        QTest::mouseClick(window_->minusButton, Qt::LeftButton);
        Paint();
        // Minus multiplies by 0.98, so it does not quite undo plus: 0.98 * 1.02 = 0.9996 of the
        // first height remains.
        QVERIFY(Near(record_->points[2], QPointF(p.x(), c - 0.98 * 1.02 * (c - p.y())), 1e-6));

        // R+ turns clockwise on screen: the leading edge moves up (smaller y).
        const double le = record_->points[4].y();
        QTest::mouseClick(window_->rotplusButton, Qt::LeftButton);
        QVERIFY(record_->points[4].y() < le);
        QTest::mouseClick(window_->rotminusButton, Qt::LeftButton);
        // The first turn back only cancels R+; the second takes the leading edge past its starting
        // height.
        QTest::mouseClick(window_->rotminusButton, Qt::LeftButton);
        QVERIFY(record_->points[4].y() > le);
    }

    void opening_edits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::newRow("number") << "12.5" << 12.5;
        // The decimal sign is a point. A text that is not a number as a whole is stored as 0, so
        // "1,5" gives neither 1.5 nor 1.
        QTest::newRow("comma") << "1,5" << 0.0;
        QTest::newRow("text") << "abc" << 0.0;
    }
    void opening_edits()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        window_->O2Edit->setText("40");
        window_->O1Edit->setFocus();
        // The old text is selected so that the typed keys replace it instead of adding to it.
        window_->O1Edit->selectAll();
        QTest::keyClicks(window_->O1Edit, typed);
        QTest::keyClick(window_->O1Edit, Qt::Key_Return);
        QCOMPARE(record_->o1, stored);
        // Return in the first edit must leave the value of the second in the record.
        QCOMPARE(record_->o2, 40.0);
    }

    // Loading a spline shows its openings in the edits, so editing one keeps the other.
    void loaded_openings_reach_the_edits()
    {
        Template();
        record_->o1 = 11.25;
        record_->o2 = 33.5;
        const QString path = dir_.filePath("openings.spl");
        window_->Save_Spline_As(path);
        view_->Reset_Spline_View();
        file_answers_ << path;
        window_->actionOpen_foil_spline->trigger();
        // The edits show two decimals, so 33.5 reads "33.50".
        QCOMPARE(window_->O1Edit->text(), QString("11.25"));
        QCOMPARE(window_->O2Edit->text(), QString("33.50"));
        window_->O1Edit->setFocus();
        window_->O1Edit->selectAll();
        QTest::keyClicks(window_->O1Edit, "12");
        QTest::keyClick(window_->O1Edit, Qt::Key_Return);
        QCOMPARE(record_->o1, 12.0);
        // Had the second edit kept an old text, committing the first could have carried that into
        // the record.
        QCOMPARE(record_->o2, 33.5);
    }

    void background_and_table()
    {
        const QString foil = dir_.filePath("bg.dat");
        {
            // The block closes the file, so its content is written out before the program reads
            // it.
            QFile f(foil);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("TEST\n2.0 0.0\n1.0 0.1\n0.0 0.0\n1.0 -0.1\n2.0 0.0\n");
        }
        file_answers_ << foil;
        window_->actionOpen_backround_template->trigger();
        QCOMPARE(file_captions_.last(), QString("Open airfoil"));
        QCOMPARE(record_->background_file, foil);
        QCOMPARE(record_->background.size(), 5);
        // The chord of 2 is scaled to 1, which halves both columns: (1.0, 0.1) becomes (0.5,
        // 0.05). The comparison is exact, down to the blank before each tab.
        QCOMPARE(window_->tableEdit->toPlainText(),
                 QString(" airfoil table \t\n \t\n"
                         "1.00000   0.00000 \t\n"
                         "0.50000   0.05000 \t\n"
                         "0.00000   0.00000 \t\n"
                         "0.50000   -0.05000 \t\n"
                         "1.00000   0.00000 \t\n"));
        Paint();

        Template();
        const QString table = dir_.filePath("spline table.txt");
        file_answers_ << table;
        window_->actionSave_as_table->trigger();
        QCOMPARE(file_captions_.last(), QString("Save File (...as)"));
        QFile f(table);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        // The table begins with its own path as a heading. The first and the last point are both
        // the trailing edge at (1, 0), and a single blank follows the last line end.
        QVERIFY(text.startsWith((table + " \t\n1.00000   0.00000 \t\n").toUtf8()));
        QVERIFY(text.endsWith("1.00000   0.00000 \t\n "));
        QVERIFY(messages_.isEmpty());

        // A table that cannot be written is reported.
        file_answers_ << dir_.filePath("no folder/t.txt");
        window_->actionSave_as_table->trigger();
        // The earlier saving left no message, so the one counted here belongs to the missing
        // folder.
        QCOMPARE(messages_.size(), 1);
    }

    // The caption over the drawing gives the background airfoil's thickness:
    // a NACA 2412 is 12.00 % thick at 30 % of the chord (its height, 12.1 %,
    // is not its thickness).
    void background_caption_shows_thickness()
    {
        const QString foil = dir_.filePath("naca2412.dat");
        {
            QFile f(foil);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QTextStream out(&f);
            out << "NACA 2412\n";
            // The arguments are 2 % camber at 40 % of the chord and 12 % thickness, as the digits
            // 2412 say. With 80 the outline has 2 * 80 + 1 = 161 points.
            for (const QPointF &p : testfoils::Naca4(0.02, 0.4, 0.12, 80))
                out << QString::number(p.x(), 'f', 6) << "  " << QString::number(p.y(), 'f', 6) << "\n";
        }
        file_answers_ << foil;
        window_->actionOpen_backround_template->trigger();
        QCOMPARE(record_->background.size(), 161);
        RecordingDevice device;
        // Renders the view into a device that records the drawing, so the caption can be read as
        // text instead of being compared as pixels.
        view_->render(&device);
        QString caption;
        for (const QString &t : All_Texts(device.engine))
            if (t.startsWith(QStringLiteral("Background foil: naca2412: ")))
                caption = t;
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral(" Thickness: ([0-9.]+)  at  ([0-9.]+) %")).match(caption);
        QVERIFY2(m.hasMatch(), qPrintable(caption));
        QCOMPARE(m.captured(1), QStringLiteral("12.00"));
        // Thickness changes very little around its maximum, so the place found depends on the
        // sampled stations and gets 2 % of play, while the thickness itself has to match to two
        // decimals.
        QVERIFY2(std::fabs(m.captured(2).toDouble() - 30.0) < 2.0, qPrintable(caption));
    }

    // A name typed without an extension is saved as the type the command writes, and the
    // table is proposed beside the spline under its own extension, never as the spline file.
    void saved_names_carry_their_extension()
    {
        Template();
        file_answers_ << dir_.filePath("walkfoil");
        window_->actionSave_as_spline_file->trigger();
        QVERIFY(QFileInfo::exists(dir_.filePath("walkfoil.spl")));
        // The extension has to replace the bare name, not come as a second file beside it.
        QVERIFY(!QFileInfo::exists(dir_.filePath("walkfoil")));
        QCOMPARE(record_->file_name, dir_.filePath("walkfoil.spl"));

        // The dialog is cancelled, yet its proposal was recorded before the answer was given.
        file_answers_ << QString();
        window_->actionSave_as_table->trigger();
        QCOMPARE(file_folders_.last(), dir_.filePath("walkfoil.txt"));

        file_answers_ << dir_.filePath("walkfoil");
        window_->actionSave_as_table->trigger();
        QVERIFY(QFileInfo::exists(dir_.filePath("walkfoil.txt")));
        // The spline is still the spline: it opens again.
        SplineData block;
        // Reads into a block of its own, so the record shown in the window stays untouched.
        QCOMPARE(Read_Spline_File(dir_.filePath("walkfoil.spl"), block), SplineReadResult::Ok);
        // A name with an extension of its own is kept as typed.
        file_answers_ << dir_.filePath("walkfoil.dat");
        window_->actionSave_as_table->trigger();
        QVERIFY(QFileInfo::exists(dir_.filePath("walkfoil.dat")));
        QVERIFY(messages_.isEmpty());
    }

    // A file without a usable airfoil is reported and the shown background stays.
    void bad_background_keeps_the_old_one_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("text only") << QByteArray("no numbers here\njust words\n");
        // A single point has no chord and so makes no airfoil.
        QTest::newRow("one point") << QByteArray("0.5 0.1\n");
        QByteArray junk;
        // Deterministic bytes that run through all 256 values, as 7919 is odd.
        for (int i = 0; i < 3000; ++i)
            junk.append(char((i * 7919 + 13) & 0xff));
        QTest::newRow("binary") << junk;
    }
    void bad_background_keeps_the_old_one()
    {
        QFETCH(QByteArray, content);
        const QString good = dir_.filePath("good.dat");
        {
            QFile f(good);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("1.0 0.0\n0.5 0.06\n0.0 0.0\n0.5 -0.04\n1.0 0.0\n");
        }
        file_answers_ << good;
        window_->actionOpen_backround_template->trigger();
        QCOMPARE(record_->background.size(), 5);
        // The table text is kept as well, since a refused file must not replace it either.
        const QString table = window_->tableEdit->toPlainText();
        const QString bad = dir_.filePath("bad.dat");
        // The rows share this name, so the file of the previous row has to go before the one that
        // needs it missing.
        QFile::remove(bad);
        if (!content.isEmpty()) {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        }
        file_answers_ << bad;
        window_->actionOpen_backround_template->trigger();
        // Messages are counted from the start of the row, so this also shows that the good file
        // loaded without one.
        QCOMPARE(messages_.size(), 1);
        QVERIFY(messages_.first().startsWith(bad + " warning ***"));
        QCOMPARE(record_->background_file, good);
        QCOMPARE(record_->background.size(), 5);
        QCOMPARE(window_->tableEdit->toPlainText(), table);
        Paint();
    }

    void failed_spline_save_is_reported()
    {
        Template();
        // Compared with what was there before: a name is taken over only after a successful save.
        const QString before = record_->file_name;
        file_answers_ << dir_.filePath("no folder/x.spl");
        window_->actionSave_as_spline_file->trigger();
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(record_->file_name, before);
        QVERIFY(!window_->statusBar()->currentMessage().startsWith("saved"));
    }

    // Every file dialog starts in the work folder's "Airfoils", made when missing.
    void dialogs_start_in_the_work_folder()
    {
        // Both sides go through cleanPath, because the folders are compared as text and a doubled
        // or trailing slash would count as a difference.
        const QString airfoils = QDir::cleanPath(qEnvironmentVariable("KORVANE_WORK_DIR") + "/Airfoils");
        QVERIFY(QFileInfo(airfoils).isDir());
        QDir(airfoils).removeRecursively();
        delete window_;
        window_ = new MainWindow;   // a fresh start on a machine without the folder
        // Checked before the window is shown or any dialog opened, so constructing the window is
        // what makes the folder.
        QVERIFY(QFileInfo(airfoils).isDir());
        // No answers are queued, so each of the four dialogs is cancelled after its folder is
        // recorded. The record has no file name here; with one, the table would be proposed beside
        // the spline instead.
        window_->actionOpen_backround_template->trigger();
        window_->actionOpen_foil_spline->trigger();
        window_->actionSave_as_table->trigger();
        window_->actionSave_as_spline_file->trigger();
        QCOMPARE(file_folders_.size(), 4);
        for (const QString &folder : file_folders_)
            QCOMPARE(QDir::cleanPath(folder), airfoils);
        QVERIFY(messages_.isEmpty());
        window_->show();
        // The old pointer went with the deleted window, so it is fetched again from the new one.
        view_ = window_->spline_widget;
    }

    void about_box()
    {
        // The message handler takes the text and returns, so the trigger does not wait for a box
        // to be closed.
        window_->actionAbout_program->trigger();
        QCOMPARE(messages_.size(), 1);
        QVERIFY(messages_.first().startsWith("Dravimo ver.1.0 \n"));
    }
};

KORVANE_TEST_MAIN(TestEditor)
#include "tst_editor.moc"
