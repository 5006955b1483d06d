// The design-curve editor on the template design: the point limit, adding,
// committing, picking, dragging and snapping points with real mouse events, the
// side switch, and the widget as it shows on screen.
#include "korvane_test.h"

#include "designwidgetfixture.h"
#include "geometry/surfacemap.h"
#include "view3d/curveedit.h"
#include "geometry/designcurve.h"
#include "view3d/designlayout.h"
#include "view3d/editsplineup.h"

#include <QMenu>
#include <QSet>

using namespace designwidgets;

namespace {

// A point of the side's design area: at span position x, the fraction f of the
// way from the trailing edge to the origin line of rib `rib`.
QPointF Area_Point(const DesignData *d, int side, double x, int rib, double f)
{
    return QPointF(x, d->ribLowerEdge[rib] - f * Side_Origin_Arc_Length(d, side, rib));
}

DesignCurve Curve(const DesignData *d, int side, const QList<QPointF> &points)
{
    DesignCurve c;
    Init_Design_Curve(c, side);
    c.userPointCount = points.size();
    for (int i = 0; i < points.size(); ++i)
        c.userPoints[i] = points[i];
    Build_Design_Curve(d, c);
    return c;
}

QList<bool> Menu_States(const EditSplineUP &editor, QStringList *tips = nullptr)
{
    QMenu menu;
    editor.Fill_Context_Menu(menu);
    QList<bool> states;
    for (QAction *a : menu.actions()) {
        states << a->isEnabled();
        if (tips)
            *tips << a->toolTip();
    }
    return states;
}

} // namespace

class TestEditSplineUP : public QObject {
    Q_OBJECT

    DesignPtr design;
    EditSplineUP *editor = nullptr;

    // Span position of rib i.
    double Rib_X(int i) const { return design->ribPosition[i]; }
    QPointF Widget(const QPointF &layout) const { return editor->To_Widget(layout); }
    // The layout point a mouse event at the widget position stands for (events carry whole pixels).
    QPointF Mouse_Layout(const QPointF &widget) const { return editor->To_Layout(QPointF(widget.toPoint())); }

    // A fresh editor, shown (which commits once) and painted (which sets its layout area).
    void Fresh_Editor(int side, const QList<DesignCurve> &curves, QSize size = QSize())
    {
        delete editor;
        design->designSide = side;
        design->designCurves = curves;
        editor = new EditSplineUP;
        editor->Set_Design(design.get());
        editor->resize(size.isValid() ? size : editor->sizeHint());
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        editor->grab();
        QVERIFY(!editor->Layout_Polygon().isEmpty());
    }

private slots:
    void initTestCase()
    {
        design = Template_Design();
        QVERIFY(design);
        QVERIFY(design->lastRib >= 10);
    }

    void cleanupTestCase()
    {
        delete editor;
        editor = nullptr;
    }

    // A curve of 26 points takes one more point, by "Add" or "Insert", and then
    // refuses with a message; both entries are disabled at the limit.
    void pointLimit_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("add") << int(EditSplineUP::MENU_ADD_POINT);
        QTest::newRow("insert") << int(EditSplineUP::MENU_INSERT_POINT);
    }

    void pointLimit()
    {
        QFETCH(int, code);
        QList<QPointF> points;
        const int last = design->lastRib;
        for (int i = 0; i < 26; ++i)
            points << Area_Point(design.get(), 0, Rib_X(0) + (Rib_X(last) - Rib_X(0)) * i / 25.0, 0, 0.3 + 0.01 * (i % 3));
        Fresh_Editor(0, {Curve(design.get(), 0, points)});
        QCOMPARE(editor->Curves().size(), 1);
        editor->Set_Current_Spline(0);
        const QPointF selected = Widget(editor->Edit_Curve().userPoints[5]);
        Click(editor, Qt::LeftButton, selected);
        QCOMPARE(editor->Selected_Point(), 5);
        QCOMPARE(Menu_States(*editor), QList<bool>({false, true, true, false, true, true, true, true, false, true}));

        Message_Log log;
        const QPoint pos = Widget(Area_Point(design.get(), 0, Rib_X(3), 3, 0.6)).toPoint();
        editor->Action_From_Menu(pos, code);
        QCOMPARE(editor->Edit_Curve().userPointCount, 27);
        QVERIFY(log.texts.isEmpty());
        QStringList tips;
        QCOMPARE(Menu_States(*editor, &tips), QList<bool>({false, false, false, false, true, true, true, true, false, true}));
        QVERIFY(tips[1].contains(QStringLiteral("27")) && tips[2].contains(QStringLiteral("27")));

        const DesignCurve before = editor->Edit_Curve();
        editor->Action_From_Menu(pos, code);
        QCOMPARE(editor->Edit_Curve().userPointCount, 27);
        for (int i = 0; i < 27; ++i)
            QCOMPARE(editor->Edit_Curve().userPoints[i], before.userPoints[i]);
        QCOMPARE(log.texts.size(), 1);
        QVERIFY(log.texts[0].contains(QStringLiteral("27")));

        // Committed and read back, the curve keeps its 27 points.
        editor->Update_Spline_list();
        QCOMPARE(design->designCurves.size(), 1);
        QCOMPARE(design->designCurves[0].userPointCount, 27);
        QCOMPARE(design->designCurves[0].controlPointCount, 29);
    }

    // One point is not a curve; two are a straight line, committed by a click on
    // empty layout. Added points have their x on the nearest rib.
    void addAndCommit()
    {
        Fresh_Editor(0, {});
        const QPointF a = Area_Point(design.get(), 0, Rib_X(2) + 0.3 * (Rib_X(3) - Rib_X(2)), 2, 0.4);
        editor->Action_From_Menu(Widget(a).toPoint(), EditSplineUP::MENU_ADD_POINT);
        QCOMPARE(editor->Edit_Curve().userPointCount, 1);
        QCOMPARE(editor->Edit_Curve().userPoints[0].x(), Rib_X(2));
        editor->grab();
        QVERIFY(editor->Edit_Curve().samples.isEmpty());
        const QPointF empty = Widget(Area_Point(design.get(), 0, Rib_X(6), 6, 0.7));
        Click(editor, Qt::LeftButton, empty);
        QVERIFY(design->designCurves.isEmpty());
        QCOMPARE(editor->Edit_Curve().userPointCount, 0);

        const QPointF b = Area_Point(design.get(), 0, Rib_X(5) - 1, 5, 0.5);
        editor->Action_From_Menu(Widget(a).toPoint(), EditSplineUP::MENU_ADD_POINT);
        editor->Action_From_Menu(Widget(b).toPoint(), EditSplineUP::MENU_ADD_POINT);
        editor->grab();
        QVERIFY(editor->Edit_Curve().samples.size() > 2);
        Click(editor, Qt::LeftButton, empty);
        QCOMPARE(design->designCurves.size(), 1);
        const DesignCurve &c = design->designCurves[0];
        QCOMPARE(c.userPointCount, 2);
        QCOMPARE(c.side, 0);
        QCOMPARE(c.samples.last(), QPointF(Rib_X(5), qRound(Widget(b).y()) - editor->Pan()));
        QCOMPARE(editor->Curves().size(), 1);
    }

    // The middle button picks a committed curve; the left button drags its points
    // (end points with x on a rib) within the design area only.
    void dragPoints()
    {
        const QPointF p0 = Area_Point(design.get(), 0, Rib_X(2), 2, 0.3);
        const QPointF p1 = Area_Point(design.get(), 0, Rib_X(4), 4, 0.5);
        const QPointF p2 = Area_Point(design.get(), 0, Rib_X(6), 6, 0.3);
        Fresh_Editor(0, {Curve(design.get(), 0, {p0, p1, p2})});
        const DesignCurve &c = editor->Curves()[0];
        Click(editor, Qt::MiddleButton, Widget(c.samples[c.samples.size() / 3]) + QPointF(0, 4));
        QCOMPARE(editor->Current_Curve(), 0);
        QCOMPARE(editor->Edit_Curve().userPointCount, 3);

        const QPointF middle = editor->Edit_Curve().userPoints[1];
        Drag(editor, Qt::LeftButton, Widget(middle), Widget(middle) + QPointF(15, 25));
        QCOMPARE(editor->Selected_Point(), 1);
        QCOMPARE(editor->Edit_Curve().userPoints[1], Mouse_Layout(Widget(middle) + QPointF(15, 25)));

        const QPointF first = editor->Edit_Curve().userPoints[0];
        const QPointF target = Area_Point(design.get(), 0, Rib_X(1) + 0.2 * (Rib_X(2) - Rib_X(1)), 1, 0.5);
        Drag(editor, Qt::LeftButton, Widget(first), Widget(target));
        QCOMPARE(editor->Edit_Curve().userPoints[0], QPointF(Rib_X(1), Mouse_Layout(Widget(target)).y()));

        // Far beyond the origin line the point stays where it last was inside.
        const QPointF now = editor->Edit_Curve().userPoints[1];
        Send_Mouse(editor, QEvent::MouseButtonPress, Widget(now), Qt::LeftButton, Qt::LeftButton);
        Send_Mouse(editor, QEvent::MouseMove, Widget(now) + QPointF(0, -5), Qt::NoButton, Qt::LeftButton);
        Send_Mouse(editor, QEvent::MouseMove, Widget(QPointF(now.x(), -2000)), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(editor->Edit_Curve().userPoints[1], now + QPointF(0, -5));
        Send_Mouse(editor, QEvent::MouseButtonRelease, Widget(QPointF(now.x(), -2000)), Qt::LeftButton, Qt::NoButton);

        // The arrow keys move the selected point by one unit.
        QTest::keyClick(editor, Qt::Key_Right);
        QTest::keyClick(editor, Qt::Key_Down);
        QCOMPARE(editor->Edit_Curve().userPoints[1], now + QPointF(1, -4));
    }

    // An end point let go within 20 units of another curve's end lands exactly on it
    // and the curve is committed.
    void releaseSnapsToCurveEnd()
    {
        const QPointF a0 = Area_Point(design.get(), 0, Rib_X(2), 2, 0.2);
        const QPointF a1 = Area_Point(design.get(), 0, Rib_X(4), 4, 0.3);
        const QPointF a2 = Area_Point(design.get(), 0, Rib_X(6), 6, 0.2);
        const QPointF b0 = Area_Point(design.get(), 0, Rib_X(2), 2, 0.6);
        const QPointF b1 = Area_Point(design.get(), 0, Rib_X(4), 4, 0.7);
        const QPointF b2 = Area_Point(design.get(), 0, Rib_X(6), 6, 0.6);
        Fresh_Editor(0, {Curve(design.get(), 0, {a0, a1, a2}), Curve(design.get(), 0, {b0, b1, b2})});
        const DesignCurve b = editor->Curves()[1];
        Click(editor, Qt::MiddleButton, Widget(b.samples[b.samples.size() / 2]));
        QCOMPARE(editor->Current_Curve(), 1);

        const QPointF target = editor->Curves()[0].userPoints[0];
        Send_Mouse(editor, QEvent::MouseButtonPress, Widget(b.userPoints[0]), Qt::LeftButton, Qt::LeftButton);
        QVERIFY(!editor->End_Marks().isEmpty());
        QVERIFY(editor->End_Marks().contains(target));
        Send_Mouse(editor, QEvent::MouseMove, Widget(target + QPointF(3, 12)), Qt::NoButton, Qt::LeftButton);
        Send_Mouse(editor, QEvent::MouseButtonRelease, Widget(target + QPointF(3, 12)), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(editor->Current_Curve(), -1);
        QCOMPARE(design->designCurves.size(), 2);
        QCOMPARE(design->designCurves[1].userPoints[0], target);
    }

    // A middle drag on empty layout pans up and down; added points stay under the mouse.
    void panKeepsPointsUnderMouse()
    {
        Fresh_Editor(1, {});
        const QPointF empty = Widget(Area_Point(design.get(), 1, Rib_X(5), 5, 0.5));
        Drag(editor, Qt::MiddleButton, empty, empty + QPointF(7, 40));
        QCOMPARE(editor->Pan(), 40.0);
        QCOMPARE(editor->Current_Curve(), -1);
        const QPoint pos = Widget(Area_Point(design.get(), 1, Rib_X(3), 3, 0.5)).toPoint();
        editor->Action_From_Menu(pos, EditSplineUP::MENU_ADD_POINT);
        const QPointF shown = Widget(editor->Edit_Curve().userPoints[0]);
        QVERIFY(std::abs(shown.x() - pos.x()) <= 0.5);
        QCOMPARE(shown.y(), double(pos.y()));
        QCOMPARE(editor->Edit_Curve().side, 1);
    }

    // Removing a point of a two-point curve takes the curve out of the design;
    // closing a curve of four points puts its last point on its first, of three
    // points only commits it.
    void removeAndClose()
    {
        const QPointF p0 = Area_Point(design.get(), 0, Rib_X(2), 2, 0.3);
        const QPointF p1 = Area_Point(design.get(), 0, Rib_X(5), 5, 0.3);
        const QPointF q0 = Area_Point(design.get(), 0, Rib_X(3), 3, 0.5);
        const QPointF q1 = Area_Point(design.get(), 0, Rib_X(5), 5, 0.7);
        const QPointF q2 = Area_Point(design.get(), 0, Rib_X(7), 7, 0.5);
        const QPointF q3 = Area_Point(design.get(), 0, Rib_X(5), 5, 0.55);
        Fresh_Editor(0, {Curve(design.get(), 0, {p0, p1}), Curve(design.get(), 0, {q0, q1, q2, q3})});
        editor->Set_Current_Spline(0);
        Click(editor, Qt::LeftButton, Widget(p1));
        QCOMPARE(editor->Selected_Point(), 1);
        editor->Action_From_Menu(Widget(p1).toPoint(), EditSplineUP::MENU_REMOVE_POINT);
        QCOMPARE(design->designCurves.size(), 1);
        QCOMPARE(design->designCurves[0].userPointCount, 4);

        editor->Set_Current_Spline(0);
        editor->Action_From_Menu(QPoint(), EditSplineUP::MENU_CLOSE_CURVE);
        QCOMPARE(design->designCurves[0].userPoints[3], design->designCurves[0].userPoints[0]);

        editor->Set_Current_Spline(0);
        editor->Action_From_Menu(QPoint(), EditSplineUP::MENU_REMOVE_CURVE);
        QVERIFY(design->designCurves.isEmpty());

        Fresh_Editor(0, {Curve(design.get(), 0, {q0, q1, q2})});
        editor->Set_Current_Spline(0);
        editor->Action_From_Menu(QPoint(), EditSplineUP::MENU_CLOSE_CURVE);
        QCOMPARE(design->designCurves.size(), 1);
        QCOMPARE(design->designCurves[0].userPoints[2], q2);
        QVERIFY(design->designCurves[0].userPoints[2] != design->designCurves[0].userPoints[0]);
    }

    // Switching the side sets the design's side and reloads the curves; a curve
    // edited but not committed is lost.
    void activateSide()
    {
        const QPointF t0 = Area_Point(design.get(), 0, Rib_X(2), 2, 0.3);
        const QPointF t1 = Area_Point(design.get(), 0, Rib_X(5), 5, 0.3);
        Fresh_Editor(0, {Curve(design.get(), 0, {t0, t1})});
        editor->Action_From_Menu(Widget(t0 + QPointF(0, 30)).toPoint(), EditSplineUP::MENU_ADD_POINT);
        editor->Activate_Side('D');
        QCOMPARE(design->designSide, 1);
        QCOMPARE(editor->Edit_Curve().userPointCount, 0);
        QCOMPARE(editor->Curves().size(), 1);
        editor->Activate_Side('U');
        QCOMPARE(design->designSide, 0);
    }

    // Both sides on screen: the design area lies inside the widget, the picture has
    // content; the grabs are kept in the work folder.
    void onScreen_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QSize>("size");
        QTest::newRow("top") << 0 << QSize(1100, 760);
        QTest::newRow("bottom") << 1 << QSize(1100, 760);
        QTest::newRow("top, small") << 0 << QSize(760, 480);
        QTest::newRow("bottom, small") << 1 << QSize(760, 480);
    }

    void onScreen()
    {
        QFETCH(int, side);
        QFETCH(QSize, size);
        const QPointF p0 = Area_Point(design.get(), side, Rib_X(1), 1, 0.2);
        const QPointF p1 = Area_Point(design.get(), side, Rib_X(5), 5, 0.6);
        const QPointF p2 = Area_Point(design.get(), side, Rib_X(9), 9, 0.4);
        const QPointF p3 = Area_Point(design.get(), side, Rib_X(design->lastRib), design->lastRib, 0.5);
        Fresh_Editor(side, {Curve(design.get(), side, {p0, p1, p2, p3})}, size);
        // At its own scale where it fits, scaled down where it does not.
        QCOMPARE(editor->Zoom() == 1.0, size.width() >= 1100);
        editor->Set_Current_Spline(0);
        Click(editor, Qt::LeftButton, Widget(editor->Edit_Curve().userPoints[2]));
        QCOMPARE(editor->Selected_Point(), 2);
        // A drag still puts the point under the mouse.
        const QPointF from = Widget(editor->Edit_Curve().userPoints[2]);
        Drag(editor, Qt::LeftButton, from, from + QPointF(6, -9));
        QCOMPARE(editor->Edit_Curve().userPoints[2], Mouse_Layout(from + QPointF(6, -9)));
        const QImage image = editor->grab().toImage();
        image.save(qEnvironmentVariable("KORVANE_WORK_DIR")
                   + QStringLiteral("/editsplineup_%1_%2.png").arg(side == 0 ? "top" : "bottom").arg(size.width()));
        const QRectF area = editor->Layout_Polygon().boundingRect();
        QVERIFY2(editor->rect().contains(Widget(area.topLeft()).toPoint())
                     && editor->rect().contains(Widget(area.bottomRight()).toPoint()),
                 qPrintable(QStringLiteral("area %1,%2 .. %3,%4")
                                .arg(area.left()).arg(area.top()).arg(area.right()).arg(area.bottom())));
        QVERIFY(Distinct_Colours(image) > 8);
    }
};

KORVANE_TEST_MAIN(TestEditSplineUP)
#include "tst_editsplineup.moc"
