// The flight view and the main window, driven as a user would.
#include "korvane_test.h"
#include "recordingdevice.h"

#include "plumetta/mainwindow.h"
#include "plumetta/wsuit.h"

#include <QPaintEngine>
#include <QPaintDevice>
#include <QPainterPath>
#include <QLabel>
#include <QTimer>
#include <QToolTip>

#include <cmath>
#include <cstring>

namespace {

// A paint device that draws nothing and notes every coordinate it is given
// that is not finite.
class FiniteCheckEngine : public QPaintEngine
{
public:
    // A count of zero proves something only if numbers were seen, so items counts each number
    // checked and bad the non-finite ones among them.
    int bad = 0;
    int items = 0;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // Points can be finite while the pan or zoom applied to them is not, so the six affine terms
    // of a changed transform are checked as well.
    void updateState(const QPaintEngineState &s) override
    {
        if (s.state() & DirtyTransform) {
            const QTransform t = s.transform();
            for (double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()})
                note(v);
        }
    }
    void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override { rect(r); }
    void drawPolygon(const QPointF *pts, int n, PolygonDrawMode) override { points(pts, n); }
    void drawPoints(const QPointF *pts, int n) override { points(pts, n); }
    void drawLines(const QLineF *lines, int n) override
    {
        for (int i = 0; i < n; ++i) {
            point(lines[i].p1());
            point(lines[i].p2());
        }
    }
    void drawRects(const QRectF *rects, int n) override
    {
        for (int i = 0; i < n; ++i)
            rect(rects[i]);
    }
    void drawEllipse(const QRectF &r) override { rect(r); }
    // Elements include the control points of curves as well as the points the path passes through,
    // so a bad control point is counted too.
    void drawPath(const QPainterPath &path) override
    {
        for (int i = 0; i < path.elementCount(); ++i)
            point(path.elementAt(i));
    }
    // Only the position is noted; the text itself plays no part in the count.
    void drawTextItem(const QPointF &p, const QTextItem &) override { point(p); }

private:
    void note(double v)
    {
        ++items;
        if (!std::isfinite(v))
            ++bad;
    }
    void point(const QPointF &p)
    {
        note(p.x());
        note(p.y());
    }
    void points(const QPointF *pts, int n)
    {
        for (int i = 0; i < n; ++i)
            point(pts[i]);
    }
    // Two opposite corners are enough: the bottom right is computed from the width and height, so
    // a non-finite size shows up there.
    void rect(const QRectF &r)
    {
        point(r.topLeft());
        point(r.bottomRight());
    }
};

// A paint target for QWidget::render() with a chosen size and no pixels. The counts sit in its
// engine and add up over all painting done on the device, so a fresh count needs a fresh device.
class FiniteCheckDevice : public QPaintDevice
{
public:
    explicit FiniteCheckDevice(QSize size)
        : size_(size)
    {
    }
    QPaintEngine *paintEngine() const override { return &engine; }
    // Mutable because paintEngine() is const yet must hand out a pointer through which painting
    // changes the counts.
    mutable FiniteCheckEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return 0x7fffffff;
        case PdmDevicePixelRatio: return 1;
        // Qt divides this metric by its fixed scale to get a fractional ratio, so returning the
        // scale itself means a ratio of exactly 1.
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        // Integer form of 25.4 mm per 96 pixels: a width of 960 gives 254 mm. It has to agree with
        // the 96 dpi above.
        case PdmWidthMM: return size_.width() * 254 / 960;
        case PdmHeightMM: return size_.height() * 254 / 960;
        }
        return 0;
    }

private:
    QSize size_;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        // False passes the event on, so the widget still paints; true would swallow the paint that
        // is being counted.
        return false;
    }
};

// The event goes straight to the widget, without the event queue, so its handler has finished when
// this returns and callers can check the result on the next line. In held goes the button state
// after the event: a press includes its own button, a release no longer does.
void Send_Mouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at)
{
    QMouseEvent ev(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &ev);
}

// A left click on the view runs the whole animation before this returns; the tests read frame
// counts and states directly after it.
void Click(QWidget *w, Qt::MouseButton button, QPoint at)
{
    Send_Mouse(w, QEvent::MouseButtonPress, button, button, at);
    Send_Mouse(w, QEvent::MouseButtonRelease, button, Qt::NoButton, at);
}

// Flight_To_Widget() knows nothing of zoom and pan, so both are added here: with zoom 1 and pan_dy
// -120, a state at y 400 shows at y 280. Casting to int drops the fraction, so the point can be
// almost a pixel off, which is why tests that pick a state allow a small time difference.
QPoint Shown_Point(const WSuit &ws, const FlightState &s)
{
    const QPointF p = ws.Flight_To_Widget(s.x, s.y);
    return QPoint(int(p.x() * ws.zoom + ws.pan_dx), int(p.y() * ws.zoom + ws.pan_dy));
}

// A byte comparison without tolerance: even the last bit of a double must match. The sizes are
// compared first, so memcmp never reads past the shorter vector.
bool Same_States(const std::vector<FlightState> &a, const std::vector<FlightState> &b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(FlightState)) == 0;
}

} // namespace

// Qt Test calls init() before and cleanup() after each test and each data row, so every run gets a
// new window and no test depends on what another one left behind.
class TestWSuit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startUp();
    void windowForm();
    void editsSetParameters_data();
    void editsSetParameters();
    void impulseCheckBox();
    void sliderTurnsPilotOnly();
    void middleDragPansAndLeftClickResets();
    void leftClickAnimatesWithEditedValues();
    void stateTipText();
    void rightClickOnTrajectoryShowsState();
    void rightClickAwayShowsNothing();
    void rightClickWithoutStatesShowsNothing();
    void rightClickPicksWhatIsShownWhilePanned();
    void absurdParametersDrawOnlyFiniteCoordinates_data();
    void absurdParametersDrawOnlyFiniteCoordinates();
    void framesReachTheScreen();
    void finishedOnlyAtTheEnd();
    void labelsShowTheirWholeText();
    void aboutBox();
    void aboutBoxHasRoomForItsTitle();
    void exitClosesWindow();

private:
    MainWindow *win = nullptr;
    // Counts calls of the callback set in init(). The animation on show adds to it, so a test that
    // counts its own run sets it to zero first.
    int frames = 0;
    // Texts the window passed to message_box, kept in place of showing a box.
    QStringList messages;
};

void TestWSuit::init()
{
    // The tooltip belongs to the whole application, so one left over from an earlier test would
    // make QToolTip::isVisible() true in this one.
    QToolTip::hideText();
    win = new MainWindow;
    frames = 0;
    // Must be set before show(), since showing the window starts the first animation and its
    // frames are counted too.
    win->ws_widget->frame_callback = [this] {
        ++frames;
        return true;
    };
    win->about_box = [](QWidget *, const QString &, const QString &) {};
    messages.clear();
    // Collecting the text keeps a refused edit from opening a box that waits for a user.
    win->message_box = [this](QWidget *, const QString &text) { messages << text; };
    win->resize(900, 700);
    win->show();
    QVERIFY(QTest::qWaitForWindowExposed(win));
    // Is_Animating() is also false before the first frame, so the frame count is needed to tell a
    // finished animation from one that has not begun.
    QTRY_VERIFY(frames > 0 && !win->ws_widget->Is_Animating());
}

void TestWSuit::cleanup()
{
    QToolTip::hideText();
    delete win;
    win = nullptr;
}

void TestWSuit::startUp()
{
    WSuit *ws = win->ws_widget;
    // The view animated once on show, with the defaults the window pushed:
    // start speed 1 m/s, so the first step takes 0.25 s.
    QVERIFY2(frames > 300 && frames < 400, qPrintable(QString::number(frames)));
    QVERIFY(!ws->states.empty());
    QCOMPARE(ws->states.front().time, 0.25);
    QCOMPARE(ws->states.front().speed, 1.0);
    QCOMPARE(ws->end_reason, FlightEnd::LeftRange);
    QCOMPARE(ws->mass, 90.0);
    QCOMPARE(ws->area, 2.2);
    QCOMPARE(ws->start_speed, 1.0);
    QCOMPARE(ws->trigger_speed, 245.0);
    QCOMPARE(ws->impulse_width, 10.0);
    QCOMPARE(ws->max_increase, 25.0);
    QVERIFY(!ws->impulse_on);
    QVERIFY(!win->imp_checkBox->isChecked());
    QCOMPARE(win->M_Edit->text(), QStringLiteral("90"));
    QCOMPARE(win->S_Edit->text(), QStringLiteral("2.2"));
    QCOMPARE(win->V0_Edit->text(), QStringLiteral("1"));
    QCOMPARE(win->imp_V_Edit->text(), QStringLiteral("245"));
    QCOMPARE(win->imp_tw_Edit->text(), QStringLiteral("10"));
    QCOMPARE(win->imp_maxatt_Edit->text(), QStringLiteral("25"));
    QCOMPARE(win->attEdit->text(), QStringLiteral("0"));
}

void TestWSuit::windowForm()
{
    QCOMPARE(win->windowTitle(), QStringLiteral("Korvane ver.  7.0"));
    const Qt::WindowFlags f = win->windowFlags();
    QVERIFY(f & Qt::CustomizeWindowHint);
    QVERIFY(f & Qt::WindowMaximizeButtonHint);
    QVERIFY(!(f & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(f & Qt::WindowCloseButtonHint));
    QVERIFY(win->testAttribute(Qt::WA_AlwaysShowToolTips));
    // Looking the view up by object name under the central widget checks its name and its place in
    // the widget tree in one step.
    QCOMPARE(win->centralWidget()->findChild<WSuit *>(QStringLiteral("ws_widget")), win->ws_widget);
    QCOMPARE(win->imp_V_Edit->parentWidget(), win->groupBox);
    QCOMPARE(win->attSlider->maximum(), 90);
    QCOMPARE(win->menuMain_menu->title(), QStringLiteral("main menu"));
    QCOMPARE(win->menuAbout->title(), QStringLiteral("about"));
}

void TestWSuit::editsSetParameters_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("member");
    QTest::addColumn<double>("expected");
    // Refused: the last good value stays, in the edit as in the flight.
    QTest::newRow("area with a comma") << "S_Edit" << "2,5" << "area" << 2.2;
    QTest::newRow("area not a number") << "S_Edit" << "abc" << "area" << 2.2;
    QTest::newRow("area out of range") << "S_Edit" << "1e9" << "area" << 2.2;
    QTest::newRow("area zero") << "S_Edit" << "0" << "area" << 2.2;
    QTest::newRow("mass not a number") << "M_Edit" << "heavy" << "mass" << 90.0;
    QTest::newRow("mass out of range") << "M_Edit" << "1e9" << "mass" << 90.0;
    QTest::newRow("start speed nan") << "V0_Edit" << "nan" << "start_speed" << 1.0;
    QTest::newRow("trigger speed negative") << "imp_V_Edit" << "-5" << "trigger_speed" << 245.0;
    QTest::newRow("area") << "S_Edit" << "3.5" << "area" << 3.5;
    QTest::newRow("area with spaces") << "S_Edit" << " 2.5 " << "area" << 2.5;
    QTest::newRow("mass") << "M_Edit" << "75.5" << "mass" << 75.5;
    QTest::newRow("start speed") << "V0_Edit" << "12" << "start_speed" << 12.0;
    QTest::newRow("trigger speed") << "imp_V_Edit" << "230.5" << "trigger_speed" << 230.5;
    QTest::newRow("impulse width") << "imp_tw_Edit" << "7" << "impulse_width" << 7.0;
    QTest::newRow("peak increase") << "imp_maxatt_Edit" << "15" << "max_increase" << 15.0;
}

void TestWSuit::editsSetParameters()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, member);
    QFETCH(double, expected);
    WSuit *ws = win->ws_widget;
    auto *e = win->findChild<QLineEdit *>(edit);
    QVERIFY(e);
    // A copy, not a reference: comparing the vector with itself would hide a recalculation.
    const std::vector<FlightState> before = ws->states;
    e->setFocus();
    // With everything selected, the first key replaces the old text; otherwise "3.5" would be
    // added to the "2.2" already there. Return then commits the edit.
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
    // Any name not listed falls through to max_increase, so a new parameter in the data needs its
    // own branch here.
    const double got = member == "area" ? ws->area
        : member == "mass" ? ws->mass
        : member == "start_speed" ? ws->start_speed
        : member == "trigger_speed" ? ws->trigger_speed
        : member == "impulse_width" ? ws->impulse_width
        : ws->max_increase;
    QCOMPARE(got, expected);
    bool ok = false;
    const bool refused = !(text.trimmed().toDouble(&ok) == expected && ok);
    if (refused) {
        QCOMPARE(messages.size(), 1);
        // The message must quote the text exactly as typed, before any trimming.
        QVERIFY2(messages[0].contains(QLatin1Char('"') + text + QLatin1Char('"')), qPrintable(messages[0]));
        QCOMPARE(e->text().toDouble(), expected);
    } else {
        QVERIFY(messages.isEmpty());
    }
    // Nothing is recomputed until the next left click.
    QVERIFY(Same_States(before, ws->states));
}

void TestWSuit::impulseCheckBox()
{
    QTest::mouseClick(win->imp_checkBox, Qt::LeftButton);
    QVERIFY(win->ws_widget->impulse_on);
    QTest::mouseClick(win->imp_checkBox, Qt::LeftButton);
    QVERIFY(!win->ws_widget->impulse_on);
}

void TestWSuit::sliderTurnsPilotOnly()
{
    WSuit *ws = win->ws_widget;
    const std::vector<FlightState> before = ws->states;
    PaintCounter counter;
    ws->installEventFilter(&counter);
    const QImage old_look = ws->grab().toImage();
    // Taken after the grab, because grab() paints the widget too and would raise the count by
    // itself.
    const int paints = counter.paints;
    win->attSlider->setValue(37);
    // Repainted at once, before any event is processed.
    QVERIFY(counter.paints > paints);
    // One slider step is half a degree: 37 gives 18.5, and the maximum of 90 gives 45.
    QCOMPARE(win->attEdit->text(), QStringLiteral("18.5"));
    QCOMPARE(ws->attack_angle, 18.5);
    QVERIFY(Same_States(before, ws->states));
    // The states are unchanged but the picture differs, so the turn is purely a matter of drawing.
    QVERIFY(ws->grab().toImage() != old_look);
    ws->removeEventFilter(&counter);
}

void TestWSuit::middleDragPansAndLeftClickResets()
{
    WSuit *ws = win->ws_widget;
    const QPoint a(300, 300), b(300, 360);
    Send_Mouse(ws, QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, a);
    Send_Mouse(ws, QEvent::MouseMove, Qt::NoButton, Qt::MiddleButton, b);
    Send_Mouse(ws, QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton, b);
    // The pan is the distance dragged: 360 - 300 = 60 down, and nothing sideways.
    QCOMPARE(ws->pan_dy, 60.0);
    QCOMPARE(ws->pan_dx, 0.0);
    // Moving without a held button changes nothing.
    Send_Mouse(ws, QEvent::MouseMove, Qt::NoButton, Qt::MiddleButton, a);
    QCOMPARE(ws->pan_dy, 60.0);

    frames = 0;
    Click(ws, Qt::LeftButton, a);
    QCOMPARE(ws->pan_dy, 0.0);
    QVERIFY(frames > 100);
}

void TestWSuit::leftClickAnimatesWithEditedValues()
{
    WSuit *ws = win->ws_widget;
    win->M_Edit->setFocus();
    win->M_Edit->selectAll();
    QTest::keyClicks(win->M_Edit, QStringLiteral("80"));
    QTest::keyClick(win->M_Edit, Qt::Key_Return);
    QTest::mouseClick(win->imp_checkBox, Qt::LeftButton);
    Click(ws, Qt::LeftButton, QPoint(200, 200));
    // An independent run of the model with the values the window should have passed on. The area
    // is not set here, so the model's own default has to match the window's 2.2 for the states to
    // agree.
    FlightModel reference;
    reference.start_speed = 1;
    reference.mass = 80;
    reference.impulse_on = true;
    reference.trigger_speed = 245;
    reference.impulse_width = 10;
    reference.max_increase = 25;
    // anim_time is read from the view after its run, so the reference is given the same time.
    QVERIFY(!reference.calculate_flight(ws->anim_time));
    QVERIFY(Same_States(reference.states, ws->states));
}

void TestWSuit::stateTipText()
{
    FlightState s;
    s.time = 12.34;
    s.speed = 50;          // 180 km/h
    s.path_angle = 0.5;    // 28.6 degrees
    s.vx = 40;
    s.vy = 30;
    s.x = 812.6;
    s.y = 301.2;
    s.attack_angle = 7.24;
    s.acceleration = 19.62; // 2 g
    // Speeds turn from m/s into km/h by 3.6: 50 gives 180.0, 40 gives 144.0 and 30 gives 108.0.
    // The angle goes from radians to degrees, the acceleration is divided by 9.81, and distances
    // are rounded to whole metres, 812.6 to 813.
    QCOMPARE(WSuit::State_Tip_Text(s),
             QStringLiteral("time:12.3 sec \n U:180.0 km/h \n angle:28.6 \n U-x:144.0 \n U-y:108.0 \n "
                            "[dX:813; dY:301] \n Att[deg]:7.2 \n Acc:2.00[g]"));
    s.time = 1;
    // A one-digit distance is padded with spaces to three characters, as the last check expects.
    s.x = 5;
    QVERIFY(WSuit::State_Tip_Text(s).startsWith(QStringLiteral("time:1.0 sec")));
    QVERIFY(WSuit::State_Tip_Text(s).contains(QStringLiteral("[dX:  5;")));
}

void TestWSuit::rightClickOnTrajectoryShowsState()
{
    WSuit *ws = win->ws_widget;
    auto it = std::find_if(ws->states.begin(), ws->states.end(),
                           [](const FlightState &s) { return s.time >= 12.3; });
    // Dereferencing end() would be undefined, so a flight shorter than 12.3 s has to stop the test
    // here.
    QVERIFY(it != ws->states.end());
    // The tip shows while the button is held; the toolkit hides it on release.
    const QPoint at = Shown_Point(*ws, *it);
    Send_Mouse(ws, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, at);
    QVERIFY(QToolTip::isVisible());
    // Read before the release is sent, as the text is gone once the tip is hidden.
    const QString tip = QToolTip::text();
    Send_Mouse(ws, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, at);
    QVERIFY2(tip.startsWith(QStringLiteral("time:12.")), qPrintable(tip));
    // The picked state is the one the tip describes, and lies on that spot.
    QCOMPARE(tip, WSuit::State_Tip_Text(ws->current));
    // Neighbouring states can lie within a pixel of each other, so the pick may be a near
    // neighbour of the one aimed at.
    QVERIFY(std::abs(ws->current.time - it->time) < 0.2);
}

void TestWSuit::rightClickAwayShowsNothing()
{
    WSuit *ws = win->ws_widget;
    // Three pixels inside the top right corner, away from the drawn trajectory.
    Send_Mouse(ws, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(ws->width() - 3, 3));
    // The first state is picked, and it is too early to show.
    QCOMPARE(ws->current.time, ws->states.front().time);
    QVERIFY(!QToolTip::isVisible());
    Send_Mouse(ws, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(ws->width() - 3, 3));
}

void TestWSuit::rightClickWithoutStatesShowsNothing()
{
    WSuit *ws = win->ws_widget;
    ws->states.clear();
    // A marker that differs from the first state's 0.25: if it is still 3.0 after the click,
    // nothing was picked from the empty list.
    ws->current.time = 3.0;
    Send_Mouse(ws, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(100, 100));
    QVERIFY(!QToolTip::isVisible());
    QCOMPARE(ws->current.time, 3.0);
    Send_Mouse(ws, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(100, 100));
    ws->repaint(); // draws the pilot alone
}

void TestWSuit::rightClickPicksWhatIsShownWhilePanned()
{
    WSuit *ws = win->ws_widget;
    // Pan the picture 120 px up, then right-click where a state now shows.
    Send_Mouse(ws, QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, QPoint(400, 400));
    Send_Mouse(ws, QEvent::MouseMove, Qt::NoButton, Qt::MiddleButton, QPoint(400, 280));
    Send_Mouse(ws, QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton, QPoint(400, 280));
    // Upward is negative: 280 - 400 = -120. The pan has to be in place before Shown_Point() is
    // called, since that adds it.
    QCOMPARE(ws->pan_dy, -120.0);
    auto it = std::find_if(ws->states.begin(), ws->states.end(),
                           [](const FlightState &s) { return s.time >= 15.0; });
    QVERIFY(it != ws->states.end());
    Send_Mouse(ws, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, Shown_Point(*ws, *it));
    QVERIFY(QToolTip::isVisible());
    QVERIFY2(std::abs(ws->current.time - it->time) < 0.2, qPrintable(QToolTip::text()));
    Send_Mouse(ws, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(0, 0));
    // The right click has put the picture back to its unpanned place by the time the button is
    // released.
    QCOMPARE(ws->pan_dy, 0.0);
}

void TestWSuit::absurdParametersDrawOnlyFiniteCoordinates_data()
{
    QTest::addColumn<QString>("mass");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("speed");
    QTest::newRow("1 kg, 10 m2") << "1" << "10" << "1";
    QTest::newRow("zero area") << "90" << "0" << "1";
    QTest::newRow("zero mass") << "0" << "2.2" << "1";
    QTest::newRow("negative area") << "90" << "-2.2" << "1";
    QTest::newRow("nan speed") << "90" << "2.2" << "nan";
    // 1e300 is itself finite, but its square exceeds the range of a double and becomes infinite.
    QTest::newRow("huge speed") << "90" << "2.2" << "1e300";
}

void TestWSuit::absurdParametersDrawOnlyFiniteCoordinates()
{
    QFETCH(QString, mass);
    QFETCH(QString, area);
    QFETCH(QString, speed);
    WSuit *ws = win->ws_widget;
    // The edits refuse such values; the view must still cope with them.
    ws->Set_Mass(mass.toDouble());
    ws->Set_Area(area.toDouble());
    ws->Set_Start_Speed(speed.toDouble());
    frames = 0;
    Click(ws, Qt::LeftButton, QPoint(200, 200));
    // Whatever the parameters, the animation has to end, and within a bounded number of frames and
    // steps.
    QVERIFY(frames <= 800);
    QVERIFY(ws->states.size() <= size_t(Flight_Max_Steps));

    FiniteCheckDevice dev(ws->size());
    ws->render(&dev);
    // Shows that the view really drew something; an empty picture would pass the check for bad
    // numbers without testing anything.
    QVERIFY(dev.engine.items > 100);
    QCOMPARE(dev.engine.bad, 0);

    // A right click on the last drawn point picks a finite state.
    if (!ws->states.empty()) {
        // Some rows may give no states at all, and back() on an empty vector is undefined. Coming
        // after the check for bad numbers also matters, as turning a non-finite coordinate into an
        // int is undefined too.
        Click(ws, Qt::RightButton, Shown_Point(*ws, ws->states.back()));
        QVERIFY(std::isfinite(ws->current.time) && std::isfinite(ws->current.acceleration));
    }
}

void TestWSuit::framesReachTheScreen()
{
    // The whole program as it starts, with the view's own frame step: a
    // synchronous paint per frame, events let through between frames.
    MainWindow window;
    window.about_box = [](QWidget *, const QString &, const QString &) {};
    PaintCounter counter;
    window.ws_widget->installEventFilter(&counter);
    window.resize(640, 480);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // No frame counter exists here, so a non-empty list of states is the sign that the animation
    // has started.
    QTRY_VERIFY(!window.ws_widget->states.empty() && !window.ws_widget->Is_Animating());
    QCOMPARE(window.ws_widget->end_reason, FlightEnd::LeftRange);

    counter.paints = 0;
    Click(window.ws_widget, Qt::LeftButton, QPoint(10, 10));
    QCOMPARE(window.ws_widget->end_reason, FlightEnd::LeftRange);
    // lround() keeps a quotient such as 349.9999 from being cut to 349; it becomes 350, and taking
    // one off leaves 349 paints as the least accepted.
    const int frames_shown = int(std::lround(window.ws_widget->anim_time / Animation_Frame_Step)) - 1;
    // At least, not exactly: the window system can ask for further paints while events are let
    // through.
    QVERIFY2(counter.paints >= frames_shown,
             qPrintable(QStringLiteral("%1 paints, %2 frames").arg(counter.paints).arg(frames_shown)));
}

// " < painting finished >" is drawn only once the flight is drawn to its end.
void TestWSuit::finishedOnlyAtTheEnd()
{
    WSuit *ws = win->ws_widget;
    const QString finished = QStringLiteral(" < painting finished >");
    int framesWithText = 0, framesSeen = 0;
    // Takes the place of the callback from init(), so the member frames stands still here. It
    // refers to local variables, so no frame may run once this test has returned.
    ws->frame_callback = [&] {
        // A new device per frame, so that the texts found belong to that frame alone.
        RecordingDevice device;
        ws->render(&device);
        ++framesSeen;
        // The bool adds 1 for a frame that contains the text and 0 otherwise.
        framesWithText += All_Texts(device.engine).contains(finished);
        return true;
    };
    Click(ws, Qt::LeftButton, QPoint(200, 200));
    // Without frames, the zero count checked next would mean nothing.
    QVERIFY(framesSeen > 10);
    QCOMPARE(framesWithText, 0);
    RecordingDevice after;
    ws->render(&after);
    QVERIFY(All_Texts(after.engine).contains(finished));
}

// Every label of the window has room for its text.
void TestWSuit::labelsShowTheirWholeText()
{
    for (QLabel *l : win->findChildren<QLabel *>()) {
        if (!l->isVisible() || l->text().isEmpty())
            continue;
        const QRect room = l->contentsRect();
        if (l->wordWrap()) {
            // Wrapped text must fit by height at the given width, but a single word wider than the
            // line cannot be wrapped, so each word is measured on its own as well.
            QVERIFY2(l->heightForWidth(room.width()) <= room.height(), qPrintable(l->text()));
            for (const QString &word : l->text().split(QLatin1Char(' ')))
                QVERIFY2(l->fontMetrics().horizontalAdvance(word) <= room.width(), qPrintable(word));
        } else {
            QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= room.width(), qPrintable(l->text()));
        }
    }
    // and the controls of a row do not overlap.
    const QList<QList<QWidget *>> rows = {{win->label, win->attSlider, win->attEdit},
                                          {win->label_2, win->M_Edit, win->label_3, win->S_Edit, win->label_4,
                                           win->V0_Edit}};
    for (const QList<QWidget *> &row : rows)
        for (int i = 1; i < row.size(); ++i)
            QVERIFY2(row[i - 1]->geometry().right() < row[i]->geometry().left(), qPrintable(row[i]->objectName()));
    // The result of save() is not checked, so a picture that cannot be written does not fail the
    // test.
    win->grab().save(qEnvironmentVariable("KORVANE_WORK_DIR") + QStringLiteral("/plumetta.png"));
}

void TestWSuit::aboutBox()
{
    QString title, text;
    QWidget *owner = nullptr;
    win->about_box = [&](QWidget *o, const QString &t, const QString &x) {
        owner = o;
        title = t;
        text = x;
    };
    win->actionAbout->trigger();
    // QCOMPARE needs both sides to have the same type, hence the cast to the base class.
    QCOMPARE(owner, static_cast<QWidget *>(win));
    QCOMPARE(title, QStringLiteral(" About Plumetta-Qt4 "));
    QVERIFY(text.startsWith(QStringLiteral("Plumetta ver. 1.0.0 \n")));
    QVERIFY(text.contains(QStringLiteral("korvane")));
}

// The About box as the program shows it: wide enough for its whole title
// (the window frame draws the title within the box's width).
void TestWSuit::aboutBoxHasRoomForItsTitle()
{
    MainWindow window;   // with its own About box
    int width = 0, needed = 0;
    // Must be queued before the action is triggered: the modal box holds trigger() until it is
    // closed, and the timer fires inside the box's own event loop.
    QTimer::singleShot(0, this, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        // Measured while the box is open; the pointer is not used after close().
        width = box->width();
        QFont title = box->font();
        title.setBold(true);
        needed = QFontMetrics(title).horizontalAdvance(MainWindow::About_Title()) + 100;
        box->grab().save(qEnvironmentVariable("KORVANE_WORK_DIR") + QStringLiteral("/about.png"));
        // Ends the modal loop. Without it trigger() would not return and the test would hang.
        box->close();
    });
    window.actionAbout->trigger();
    QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
}

void TestWSuit::exitClosesWindow()
{
    win->actionExit->trigger();
    // The closed window must still exist: it is read here and deleted later by cleanup(), so
    // closing may hide it but not delete it.
    QVERIFY(!win->isVisible());
}

// The test class has Q_OBJECT inside a .cpp file, so its moc output is included below, after the
// class definition it depends on.
KORVANE_TEST_MAIN(TestWSuit)
#include "tst_wsuit.moc"
