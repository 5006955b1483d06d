// The orbit camera of the four 3D windows, each with its own rules: drags,
// presses, the wheel and the keys against hand-computed turns, scales and pans;
// the GL matrices it sets, read back from a GL context; and what a window's
// signals and repaints make of its changes.
#include "korvane_test.h"

#include "view3d/orbitview.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QSurfaceFormat>

#include <GL/gl.h>

#include <cmath>

namespace {
enum ViewKind { Main, Canopy, Bridle, Pressure };

OrbitControls Rules(int view)
{
    switch (view) {
    case Main: return Main_View_Orbit();
    case Canopy: return Canopy_View_Orbit();
    case Bridle: return Bridle_View_Orbit();
    default: return Pressure_View_Orbit();
    }
}

// Values held in single precision, written out to the last digit.
constexpr double FLOAT_0_45 = 0.449999988079071044921875;
constexpr double FLOAT_0_1 = 0.100000001490116119384765625;
constexpr double FLOAT_0_15 = 0.1500000059604644775390625;
constexpr double FLOAT_TWO_THIRDS = 0.666666686534881591796875;

// A window stand-in: the signals a 3D window declares and a count of its repaints.
class FakeView : public QWidget, public OrbitView<FakeView> {
    Q_OBJECT
public:
    explicit FakeView(const OrbitControls &rules)
        : OrbitView<FakeView>(rules)
    {
        resize(800, 600);
    }
    void update() { ++repaints; }
    int repaints = 0;

    using OrbitView<FakeView>::Orbit_Press;
    using OrbitView<FakeView>::Orbit_Move;
    using OrbitView<FakeView>::Orbit_Wheel;
    using OrbitView<FakeView>::Orbit_Key;
    using OrbitView<FakeView>::Orbit_Home;
    using OrbitView<FakeView>::Orbit_Home_Pan;

signals:
    void ScaleChanged(qreal value);
    void xTranslationChanged(float value);
    void yTranslationChanged(float value);
    void xRotationChanged(int angle);
    void yRotationChanged(int angle);
    void zRotationChanged(int angle);
};

// A camera state: turns, scale and pan.
SceneCamera Pose(int xRot, int yRot, int zRot, double scale, double xPan, double yPan)
{
    return SceneCamera{scale, xPan, yPan, xRot, yRot, zRot};
}

QString Text(const SceneCamera &c)
{
    return QStringLiteral("turns %1 %2 %3, scale %4, pan %5 %6")
        .arg(c.xRot)
        .arg(c.yRot)
        .arg(c.zRot)
        .arg(c.scale, 0, 'g', 17)
        .arg(c.xTrans, 0, 'g', 17)
        .arg(c.yTrans, 0, 'g', 17);
}

bool Same(const SceneCamera &a, const SceneCamera &b, double tolerance = 1e-15)
{
    return a.xRot == b.xRot && a.yRot == b.yRot && a.zRot == b.zRot && std::abs(a.scale - b.scale) <= tolerance
           && std::abs(a.xTrans - b.xTrans) <= tolerance && std::abs(a.yTrans - b.yTrans) <= tolerance;
}

#define COMPARE_POSE(actual, expected)                                                                             \
    QVERIFY2(Same(actual, expected), qPrintable(Text(actual) + QStringLiteral(" instead of ") + Text(expected)))
}

Q_DECLARE_METATYPE(QList<QPoint>)
Q_DECLARE_METATYPE(QList<int>)
Q_DECLARE_METATYPE(SceneCamera)

class TestOrbitCamera : public QObject {
    Q_OBJECT

private slots:
    void start()
    {
        for (int view : {Main, Canopy, Bridle, Pressure}) {
            OrbitCamera c(Rules(view));
            // The front view at 0.45, no pan, nothing to announce.
            COMPARE_POSE(c.State(), Pose(4320, 2880, 1440, view == Pressure ? FLOAT_0_45 : 0.45, 0, 0));
            QCOMPARE(c.Take_Changes(), 0u);
        }
        QCOMPARE(OrbitCamera(Rules(Bridle)).Model_Scale(), 0.0005);
        QCOMPARE(OrbitCamera(Rules(Pressure)).Zoom_Step(), 7);
        QCOMPARE(OrbitCamera(Rules(Pressure)).Model_Scale(), 0.128);
    }

    // A press with `press` (none: no press) at the first point, then moves to
    // the others with `held`, in a widget of 800 x 600.
    void drag_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("held");
        QTest::addColumn<QList<QPoint>>("moves");
        QTest::addColumn<SceneCamera>("expected");
        const int R = Qt::RightButton, M = Qt::MiddleButton, none = Qt::NoButton;
        const SceneCamera front = Pose(4320, 2880, 1440, 0.45, 0, 0);
        // 10 pixels down and 4 to the right: x + 30, z - 8.
        const QList<QPoint> turn{{100, 100}, {104, 110}};
        const SceneCamera turned = Pose(4350, 2880, 1432, 0.45, 0, 0);
        QTest::newRow("main: right turns") << int(Main) << R << R << turn << turned;
        QTest::newRow("canopy: right turns") << int(Canopy) << R << R << turn << turned;
        QTest::newRow("pressure: right turns") << int(Pressure) << R << R << turn
                                               << Pose(4350, 2880, 1432, FLOAT_0_45, 0, 0);
        // Only every second move counts, measured from the last one that counted.
        QTest::newRow("bridle: one move is not used") << int(Bridle) << R << R << turn << front;
        QTest::newRow("bridle: the second move turns") << int(Bridle) << R << R
                                                       << QList<QPoint>{{100, 100}, {104, 110}, {110, 130}}
                                                       << Pose(4410, 2880, 1420, 0.45, 0, 0);
        QTest::newRow("main: no press, no turn") << int(Main) << none << R << turn << front;
        // The pressure view turns at every move with the button held, from where
        // the mouse last was (0, 0 at first).
        QTest::newRow("pressure: turns without a press") << int(Pressure) << none << R
                                                         << QList<QPoint>{{0, 0}, {104, 110}}
                                                         << Pose(4650, 2880, 1232, FLOAT_0_45, 0, 0);
        QTest::newRow("main: a turn wraps") << int(Main) << R << R << QList<QPoint>{{0, 0}, {0, 600}}
                                            << Pose(360, 2880, 1440, 0.45, 0, 0);
        // The whole width across pans by 1, a quarter of the height down by -0.25.
        const QList<QPoint> pan{{0, 300}, {800, 450}};
        const SceneCamera panned = Pose(4320, 2880, 1440, 0.45, 1, -0.25);
        QTest::newRow("main: middle pans") << int(Main) << M << M << pan << panned;
        QTest::newRow("canopy: middle pans") << int(Canopy) << M << M << pan << panned;
        QTest::newRow("bridle: middle pans at the second move")
            << int(Bridle) << M << M << QList<QPoint>{{0, 300}, {300, 300}, {800, 450}} << panned;
        // Up and down only, 1.75 x the height per drag over it, in single precision.
        QTest::newRow("pressure: middle pans up and down only")
            << int(Pressure) << M << M << QList<QPoint>{{0, 300}, {800, 400}}
            << Pose(4320, 2880, 1440, FLOAT_0_45, 0, -0.2916666567325592041015625);
        // With both buttons held the main view turns and pans; the others only turn.
        QTest::newRow("main: both buttons turn and pan") << int(Main) << R << (R | M) << turn
                                                         << Pose(4350, 2880, 1432, 0.45, 0.005, -10.0 / 600);
        QTest::newRow("canopy: both buttons only turn") << int(Canopy) << R << (R | M) << turn << turned;
    }

    void drag()
    {
        QFETCH(int, view);
        QFETCH(int, press);
        QFETCH(int, held);
        QFETCH(QList<QPoint>, moves);
        QFETCH(SceneCamera, expected);
        const QSize size(800, 600);
        OrbitCamera c(Rules(view));
        if (press != Qt::NoButton)
            QVERIFY(!c.Press(moves.first(), Qt::MouseButton(press), Qt::MouseButtons(held)));
        else
            c.Move(moves.first(), Qt::MouseButtons(held), size);
        for (int k = 1; k < moves.size(); ++k)
            c.Move(moves[k], Qt::MouseButtons(held), size);
        COMPARE_POSE(c.State(), expected);
        // After the release the next drag needs its own press (not in the pressure view).
        c.Release();
        const bool moved = c.Move(moves.last() + QPoint(50, 50), Qt::MouseButtons(held), size);
        QCOMPARE(moved, view == Pressure);
    }

    // Which presses reset the view.
    void press_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<bool>("resets");
        const int L = Qt::LeftButton, R = Qt::RightButton, M = Qt::MiddleButton;
        QTest::newRow("main: left") << int(Main) << L << L << true;
        QTest::newRow("main: right with the left held") << int(Main) << R << (L | R) << true;
        QTest::newRow("main: middle") << int(Main) << M << M << false;
        QTest::newRow("canopy: left") << int(Canopy) << L << L << true;
        QTest::newRow("bridle: left") << int(Bridle) << L << L << true;
        QTest::newRow("bridle: right with the left held") << int(Bridle) << R << (L | R) << false;
        QTest::newRow("pressure: left") << int(Pressure) << L << L << true;
        QTest::newRow("pressure: right") << int(Pressure) << R << R << false;
    }

    void press()
    {
        QFETCH(int, view);
        QFETCH(int, button);
        QFETCH(int, buttons);
        QFETCH(bool, resets);
        OrbitCamera c(Rules(view));
        QCOMPARE(c.Press(QPoint(10, 10), Qt::MouseButton(button), Qt::MouseButtons(buttons)), resets);
    }

    // The home view of a widget: the pan up by the lift, scale 0.45, the turns kept.
    void home_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("lift");
        QTest::newRow("main") << int(Main) << QSize(800, 600) << 0.5;
        QTest::newRow("canopy") << int(Canopy) << QSize(300, 900) << 0.5;
        QTest::newRow("bridle") << int(Bridle) << QSize(1024, 768) << 0.5;
        // 3 x 0.15 of the smaller side over the height, in single precision.
        QTest::newRow("pressure, wide") << int(Pressure) << QSize(920, 340) << FLOAT_0_45;
        QTest::newRow("pressure, tall") << int(Pressure) << QSize(340, 920) << 0.16630434989929199;
        QTest::newRow("pressure, no height") << int(Pressure) << QSize(920, 0) << 0.0;
    }

    void home()
    {
        QFETCH(int, view);
        QFETCH(QSize, size);
        QFETCH(double, lift);
        OrbitCamera c(Rules(view));
        c.Set_Scale(0.8);
        c.Set_Pan(0.25, 0.75);
        c.Set_Rotation(OrbitCamera::X, 100);
        c.Home_Pan(size);
        COMPARE_POSE(c.State(), Pose(100, 2880, 1440, view == Pressure ? 0.800000011920928955078125 : 0.8, 0, lift));
        c.Set_Pan(0.25, 0.75);
        c.Home(size);
        COMPARE_POSE(c.State(), Pose(100, 2880, 1440, view == Pressure ? FLOAT_0_45 : 0.45, 0, lift));
    }

    void wheel_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("tolerance");
        auto steps = [](int n, int delta) { return QList<int>(n, delta); };
        QTest::newRow("main: 22 steps in") << int(Main) << steps(22, 120) << 9.7401 << 1e-4;
        QTest::newRow("main: the 23rd reaches the limit") << int(Main) << steps(23, 120) << 10.0 << 0.0;
        QTest::newRow("canopy: 10 steps out reach the limit") << int(Canopy) << steps(10, -120) << 0.1 << 0.0;
        QTest::newRow("canopy: further steps stay") << int(Canopy) << steps(14, -120) << 0.1 << 0.0;
        QTest::newRow("main: a sideways scroll does nothing") << int(Main) << QList<int>{0} << 0.45 << 0.0;
        // 10 % a step, the step out with the single-precision 0.1, and no bounds.
        QTest::newRow("bridle: 40 steps in") << int(Bridle) << steps(40, 120) << 0.45 * std::pow(1.1, 40) << 1e-12;
        QTest::newRow("bridle: one step out") << int(Bridle) << QList<int>{-120} << 0.45 * (1 - FLOAT_0_1) << 1e-16;
        QTest::newRow("bridle: 60 steps out") << int(Bridle) << steps(60, -120)
                                              << 0.45 * std::pow(1 - FLOAT_0_1, 60) << 1e-15;
        // 2^(1/8) a notch, within 0.5 .. 2/3 (single precision).
        QTest::newRow("pressure: one notch from 0.45 gives 0.5") << int(Pressure) << steps(1, 120) << 0.5 << 0.0;
        QTest::newRow("pressure: at most 2/3") << int(Pressure) << steps(11, 120) << FLOAT_TWO_THIRDS << 0.0;
        QTest::newRow("pressure: one notch down from 2/3")
            << int(Pressure) << (steps(11, 120) << -120) << 0.6113 << 1e-4;
        QTest::newRow("pressure: down from 0.5 stays") << int(Pressure) << (steps(1, 120) << -120 << -240) << 0.5
                                                       << 0.0;
        QTest::newRow("pressure: half a notch from 0.45 gives 0.5") << int(Pressure) << QList<int>{60} << 0.5 << 0.0;
    }

    void wheel()
    {
        QFETCH(int, view);
        QFETCH(QList<int>, deltas);
        QFETCH(double, scale);
        QFETCH(double, tolerance);
        OrbitCamera c(Rules(view));
        for (int d : deltas)
            QCOMPARE(c.Wheel(d), d != 0);
        QVERIFY2(std::abs(c.State().scale - scale) <= tolerance, qPrintable(QString::number(c.State().scale, 'g', 17)));
    }

    // Keys in a widget of 800 x 600; `handled` is the answer to the last key.
    void keys_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<SceneCamera>("expected");
        auto facing = [](int xRot, int zRot) { return Pose(xRot, 2880, zRot, 0.45, 0, 0); };
        for (int view : {Main, Canopy, Bridle}) {
            const char *name = view == Main ? "main" : view == Canopy ? "canopy" : "bridle";
            QTest::addRow("%s: S", name) << view << QList<int>{Qt::Key_S} << true << facing(4320, 2880);
            QTest::addRow("%s: B", name) << view << QList<int>{Qt::Key_B} << true << facing(2880, 1440);
            QTest::addRow("%s: T", name) << view << QList<int>{Qt::Key_T} << true << facing(0, 1440);
            QTest::addRow("%s: S, F", name) << view << QList<int>{Qt::Key_S, Qt::Key_F} << true << facing(4320, 1440);
            QTest::addRow("%s: Q", name) << view << QList<int>{Qt::Key_Q} << false << facing(4320, 1440);
        }
        // + and - as one wheel step.
        QTest::newRow("main: +") << int(Main) << QList<int>{Qt::Key_Plus} << true
                                 << Pose(4320, 2880, 1440, 0.45 + 0.45 * FLOAT_0_15, 0, 0);
        QTest::newRow("main: up") << int(Main) << QList<int>{Qt::Key_Up} << false << Pose(4320, 2880, 1440, 0.45, 0, 0);
        // + and - scale by a quarter; 8, 2 and the arrows pan by 0.1 x width / height.
        QTest::newRow("canopy: +") << int(Canopy) << QList<int>{Qt::Key_Plus} << true
                                   << Pose(4320, 2880, 1440, 0.5625, 0, 0);
        QTest::newRow("canopy: +, -") << int(Canopy) << QList<int>{Qt::Key_Plus, Qt::Key_Minus} << true
                                      << Pose(4320, 2880, 1440, 0.421875, 0, 0);
        QTest::newRow("canopy: up, 8, left") << int(Canopy) << QList<int>{Qt::Key_Up, Qt::Key_8, Qt::Key_Left} << true
                                             << Pose(4320, 2880, 1440, 0.45, -0.8 / 6, 1.6 / 6);
        QTest::newRow("canopy: 2, down, right") << int(Canopy) << QList<int>{Qt::Key_2, Qt::Key_Down, Qt::Key_Right}
                                                << true << Pose(4320, 2880, 1440, 0.45, 0.8 / 6, -1.6 / 6);
        // No preset or pan key, + and - zoom the model (below).
        QTest::newRow("pressure: S") << int(Pressure) << QList<int>{Qt::Key_S} << false
                                     << Pose(4320, 2880, 1440, FLOAT_0_45, 0, 0);
        QTest::newRow("pressure: up") << int(Pressure) << QList<int>{Qt::Key_Up} << false
                                      << Pose(4320, 2880, 1440, FLOAT_0_45, 0, 0);
        QTest::newRow("pressure: +") << int(Pressure) << QList<int>{Qt::Key_Plus} << true
                                     << Pose(4320, 2880, 1440, FLOAT_0_45, 0, 0);
    }

    void keys()
    {
        QFETCH(int, view);
        OrbitCamera c(Rules(view));
        QFETCH(QList<int>, keys);
        QFETCH(bool, handled);
        QFETCH(SceneCamera, expected);
        bool last = false;
        for (int key : keys)
            last = c.Key(key, QSize(800, 600));
        QCOMPARE(last, handled);
        COMPARE_POSE(c.State(), expected);
    }

    // + and - of the views that zoom the model with them.
    void modelZoom()
    {
        auto keys = [](OrbitCamera &c, int key, int times) {
            for (int k = 0; k < times; ++k)
                QVERIFY(c.Key(key, QSize(800, 600)));
        };
        auto near = [](double a, double b) { return std::abs(a - b) < 1e-15; };
        // The bridle window: 1.27^(step + 1) x 0.0005, from 0.0005 at step 0.
        OrbitCamera bridle(Bridle_View_Orbit());
        keys(bridle, Qt::Key_Plus, 3);
        QCOMPARE(bridle.Zoom_Step(), 3);
        QVERIFY(near(bridle.Model_Scale(), 0.0005 * std::pow(1.27, 4)));
        keys(bridle, Qt::Key_Minus, 3);
        QCOMPARE(bridle.Zoom_Step(), 0);
        QVERIFY(near(bridle.Model_Scale(), 0.0005 * 1.27));
        keys(bridle, Qt::Key_Minus, 1);
        QVERIFY(near(bridle.Model_Scale(), 0.0005));
        // The pressure view: 2^(step + 1) x 0.0005, from step 7.
        OrbitCamera pressure(Pressure_View_Orbit());
        keys(pressure, Qt::Key_Plus, 1);
        QCOMPARE(pressure.Zoom_Step(), 8);
        QCOMPARE(pressure.Model_Scale(), 0.256);
        keys(pressure, Qt::Key_Minus, 3);
        QCOMPARE(pressure.Model_Scale(), 0.032);
        // The main view scales the view with them, not the model.
        OrbitCamera main(Main_View_Orbit());
        keys(main, Qt::Key_Plus, 2);
        QCOMPARE(main.Zoom_Step(), 0);
        QCOMPARE(main.Model_Scale(), 0.0005);
    }

    // Set values are wrapped or rounded as the rules say, and only changes are reported.
    void changes()
    {
        OrbitCamera c(Rules(Pressure));
        QVERIFY(!c.Set_Rotation(OrbitCamera::X, -1440));   // stored as 4320 already
        QVERIFY(c.Set_Rotation(OrbitCamera::Y, 5761));
        QCOMPARE(c.State().yRot, 1);
        QVERIFY(c.Set_Rotation(OrbitCamera::Z, 5760));
        QCOMPARE(c.State().zRot, 5760);
        QCOMPARE(c.Take_Changes(), unsigned(OrbitCamera::YRotation | OrbitCamera::ZRotation));
        QVERIFY(!c.Set_Scale(0.45));   // the same float
        QVERIFY(c.Set_Pan(0, 0.1));
        QCOMPARE(c.State().yTrans, 0.100000001490116119384765625);
        QCOMPARE(c.Take_Changes(), unsigned(OrbitCamera::YPan));
        QCOMPARE(c.Take_Changes(), 0u);
        OrbitCamera m(Rules(Main));
        QVERIFY(m.Set_Scale(0.45 + 1e-12));   // kept to the last digit
        m.Show(OrbitCamera::Front);
        QCOMPARE(m.Take_Changes(), unsigned(OrbitCamera::Scale));
        m.Key(Qt::Key_T, QSize(800, 600));
        QCOMPARE(m.Take_Changes(), unsigned(OrbitCamera::XRotation));
    }

    // Viewport, projection and model view the camera leaves in GL.
    void matrices_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("viewport");
        QTest::addColumn<double>("zNear");
        QTest::addColumn<double>("zFar");
        // The side is 3 x the smaller extent; the main views reach 0.7 of the
        // overhang below the widget, the pressure view 2/3 of it.
        QTest::newRow("main, 800 x 600") << int(Main) << QSize(800, 600) << QRect(-500, -840, 1800, 1800) << 0.4
                                         << 130.0;
        // -1300 x 0.7 comes out as -909.99999999999989, cut toward zero.
        QTest::newRow("main, 700 x 650") << int(Main) << QSize(700, 650) << QRect(-625, -909, 1950, 1950) << 0.4
                                         << 130.0;
        QTest::newRow("canopy, 300 x 900") << int(Canopy) << QSize(300, 900) << QRect(-300, 0, 900, 900) << 0.4
                                           << 130.0;
        QTest::newRow("bridle, 1024 x 768") << int(Bridle) << QSize(1024, 768) << QRect(-640, -1075, 2304, 2304)
                                            << 0.4 << 130.0;
        QTest::newRow("pressure, 920 x 340") << int(Pressure) << QSize(920, 340) << QRect(-50, -453, 1020, 1020)
                                             << 4.0 << 13.0;
    }

    void matrices()
    {
        QFETCH(int, view);
        QFETCH(QSize, size);
        QFETCH(QRect, viewport);
        QFETCH(double, zNear);
        QFETCH(double, zFar);
        QSurfaceFormat format;
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        QOffscreenSurface surface;
        surface.setFormat(format);
        surface.create();
        QOpenGLContext context;
        context.setFormat(format);
        QVERIFY(context.create());
        QVERIFY(context.makeCurrent(&surface));

        OrbitCamera c(Rules(view));
        c.Set_Rotation(OrbitCamera::X, 4350);
        c.Set_Rotation(OrbitCamera::Z, 1232);
        c.Set_Scale(0.6);
        c.Set_Pan(view == Pressure ? 0.0 : 0.125, 0.375);
        c.Apply(size.width(), size.height());

        GLint v[4];
        glGetIntegerv(GL_VIEWPORT, v);
        QCOMPARE(QRect(v[0], v[1], v[2], v[3]), viewport);
        GLdouble p[16], mv[16];
        glGetDoublev(GL_PROJECTION_MATRIX, p);
        glGetDoublev(GL_MODELVIEW_MATRIX, mv);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        QCOMPARE(mode, GL_MODELVIEW);
        // The box -0.5 .. 0.5 across and up (column-major).
        const double ortho[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -2 / (zFar - zNear), 0, 0, 0,
                                  -(zFar + zNear) / (zFar - zNear), 1};
        for (int k = 0; k < 16; ++k)
            QVERIFY2(std::abs(p[k] - ortho[k]) < 1e-6, qPrintable(QString::number(k)));
        // Scale, pan, 9.5 back, then the turns about x, y and z.
        QMatrix4x4 expected;
        expected.scale(0.6f);
        expected.translate(view == Pressure ? 0.0f : 0.125f, 0.375f, -9.5f);
        expected.rotate(4350 / 16.0f, 1, 0, 0);
        expected.rotate(2880 / 16.0f, 0, 1, 0);
        expected.rotate(1232 / 16.0f, 0, 0, 1);
        for (int k = 0; k < 16; ++k)
            QVERIFY2(std::abs(mv[k] - expected.constData()[k]) < 1e-5, qPrintable(QString::number(k)));
        context.doneCurrent();
    }

    // The window's signals announce the changes, once each; repaints follow the rules.
    void announcements()
    {
        FakeView canopy(Canopy_View_Orbit());
        QSignalSpy x(&canopy, &FakeView::xRotationChanged);
        QSignalSpy z(&canopy, &FakeView::zRotationChanged);
        QSignalSpy scale(&canopy, &FakeView::ScaleChanged);
        QSignalSpy yPan(&canopy, &FakeView::yTranslationChanged);
        canopy.setXRotation(-1);
        QCOMPARE(x.count(), 1);
        QCOMPARE(x.last().at(0).toInt(), 5759);
        QCOMPARE(canopy.repaints, 1);
        canopy.setXRotation(5759);   // no change: no signal, no repaint
        QCOMPARE(x.count(), 1);
        QCOMPARE(canopy.repaints, 1);
        canopy.setXZ_Rotation(QPoint(5759, 1440));   // repaints all the same
        QCOMPARE(x.count() + z.count(), 1);
        QCOMPARE(canopy.repaints, 2);
        canopy.setYTranslation(0.25);   // announced, not stored
        QCOMPARE(yPan.count(), 1);
        QCOMPARE(canopy.yTranslation(), 0.0);
        QCOMPARE(canopy.repaints, 3);

        QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), QPointF(100, 100), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QVERIFY(!canopy.Orbit_Press(&press));
        QMouseEvent move(QEvent::MouseMove, QPointF(96, 110), QPointF(96, 110), Qt::NoButton, Qt::RightButton,
                         Qt::NoModifier);
        canopy.Orbit_Move(&move);
        QCOMPARE(x.last().at(0).toInt(), 29);
        QCOMPARE(z.last().at(0).toInt(), 1448);
        QCOMPARE(canopy.repaints, 4);
        QWheelEvent sideways(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 0), Qt::NoButton, Qt::NoModifier,
                             Qt::NoScrollPhase, false);
        canopy.Orbit_Wheel(&sideways);
        QCOMPARE(canopy.repaints, 4);
        QWheelEvent up(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        canopy.Orbit_Wheel(&up);
        QCOMPARE(scale.count(), 1);
        QCOMPARE(canopy.repaints, 5);
        QVERIFY(!canopy.Orbit_Key(Qt::Key_Q));
        QCOMPARE(canopy.repaints, 5);
        canopy.Orbit_Home();
        QCOMPARE(scale.last().at(0).toDouble(), 0.45);
        QCOMPARE(yPan.last().at(0).toFloat(), 0.5f);
        QCOMPARE(canopy.repaints, 6);
        // A resize paints anyway: its pan reset asks for no second paint.
        canopy.Orbit_Home_Pan();
        QCOMPARE(canopy.repaints, 6);

        // The main view's setters and the pan reset of a resize do not repaint.
        FakeView main(Main_View_Orbit());
        QSignalSpy mainScale(&main, &FakeView::ScaleChanged);
        main.setScale(0.5);
        main.setXZ_Rotation(QPoint(0, 0));
        main.Orbit_Home_Pan();
        QCOMPARE(mainScale.count(), 1);
        QCOMPARE(main.yTranslation(), 0.5);
        QCOMPARE(main.repaints, 0);
        QVERIFY(main.Orbit_Key(Qt::Key_Plus));
        QCOMPARE(main.repaints, 1);
    }
};

KORVANE_TEST_MAIN(TestOrbitCamera)
#include "tst_orbitcamera.moc"
