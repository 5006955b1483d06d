// The result pages paint under a real display for a Joukowski airfoil: what
// they drew is finite (the computed polylines, not pixels); zoom, pan and the
// pressure page's kept values.
#include "korvane_test.h"
#include "recordingdevice.h"
#include "test_airfoils.h"
#include "veltrane/analysis.h"
#include "veltrane/flowpages.h"
#include "veltrane/forcepages.h"
#include "veltrane/mappages.h"

#include <QRegularExpression>

#include <cmath>
#include <memory>

using namespace veltrane;

// Runs each page widget off a shared Analysis_Data() and then asks the widget, through its
// getters, what it computed. A test fills that shared state with Analyse_Contour and an incidence,
// sizes a page, makes it paint with grab() or render(), and only then reads curves, points or
// centres. The layout test instead paints into a RecordingDevice, so that texts can be measured
// against the page frame and the airfoil's contour. The zoom test sends wheel and mouse events
// straight to one page and reads its zoom and pan after each group.
Q_DECLARE_METATYPE(QSize)

class TestPages : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again before each data row, so no row sees
    // the airfoil or incidence left by the one before.
    void init()
    {
        Analysis_Data() = AnalysisData();
        // Must follow the assignment above, which replaces the whole structure and would discard a
        // density set earlier.
        Analysis_Data().grid_density = 5;
    }

    // With no contour analysed, a paint must still succeed and leave the getters at zero or empty,
    // not at NaN or values from an earlier page.
    void withoutAirfoilPagesStayEmpty()
    {
        Wpotential pressure;
        pressure.resize(800, 600);
        // grab() renders a widget even though it was never shown, so these tests need no visible
        // window to trigger a paint.
        QVERIFY(!pressure.grab().isNull());
        QCOMPARE(pressure.Flow_Angle(), 0.0);
        QCOMPARE(pressure.Centre_Of_Pressure(), 0.0);
        QCOMPARE(pressure.Aerodynamic_Centre_Value(), 0.0);
        QCOMPARE(pressure.Front_Centre(), 0.0);
        QCOMPARE(pressure.Rear_Centre(), 0.0);
        velocity v;
        v.resize(800, 600);
        v.grab();
        QVERIFY(v.Curves().contour.isEmpty());
        Wstream s;
        s.resize(800, 600);
        s.grab();
        QVERIFY(s.Lines().empty());
        xxtWidget x;
        x.resize(800, 600);
        x.grab();
        QVERIFY(x.Curves().empty());
    }

    void pagesPaintAnAirfoil_data()
    {
        QTest::addColumn<double>("incidence");
        QTest::newRow("0") << 0.0;
        QTest::newRow("8") << 8.0;
        QTest::newRow("-15") << -15.0;
    }

    void pagesPaintAnAirfoil()
    {
        QFETCH(double, incidence);
        // The pages take no data through their constructors; the analysis has to be in the shared
        // state before the first grab() below.
        QVERIFY(Analyse_Contour(Analysis_Data(), testfoils::Joukowski(0.08, 0.04).Contour(201), "j.dat"));
        Analysis_Data().incidence_deg = incidence;
        const QSize size(900, 620);

        fft2Widget map;
        map.resize(size);
        QVERIFY(!map.grab().isNull());
        QCOMPARE(map.Curves().circle.size(), kGridSize);
        QVERIFY(All_Finite(map.Curves().circle) && All_Finite(map.Curves().turnedBack)
                && All_Finite(map.Curves().meanLine));
        QVERIFY(map.Grid().size() > 20000);
        QVERIFY(All_Finite(map.Grid()));

        xxtWidget diag;
        diag.resize(size);
        diag.grab();
        QCOMPARE(int(diag.Curves().size()), 8);
        for (const QPolygonF &c : diag.Curves())
            QVERIFY(All_Finite(c));

        velocity vel;
        vel.resize(size);
        vel.grab();
        QCOMPARE(vel.Curves().upper.size(), 129);
        QVERIFY(All_Finite(vel.Curves().upper) && All_Finite(vel.Curves().lower) && All_Finite(vel.Curves().contour));

        cpCoef cp;
        cp.resize(size);
        cp.grab();
        QVERIFY(!cp.Curves().difference.isEmpty());
        QVERIFY(All_Finite(cp.Curves().upper) && All_Finite(cp.Curves().lower)
                && All_Finite(cp.Curves().difference));

        Wstream stream;
        stream.resize(size);
        stream.grab();
        // There are 19 stream levels: level 0 gives one line and each of the 18 positive levels
        // gives one above and one below the body, so 1 + 2 * 18 = 37.
        QCOMPARE(int(stream.Lines().size()), 37);
        for (const QPolygonF &l : stream.Lines())
            QVERIFY(All_Finite(l));
        QCOMPARE(stream.Airfoil().size(), 256);

        Clift lift;
        Momentum moment;
        // The two polar pages get half the width of the others, 450 of 900 pixels, at the same
        // height.
        lift.resize(450, 620);
        moment.resize(450, 620);
        lift.grab();
        moment.grab();
        QCOMPARE(lift.Points().size(), 21);
        QCOMPARE(moment.Points().size(), 21);
        QVERIFY(All_Finite(lift.Points()) && All_Finite(moment.Points()));

        Wpotential pressure;
        pressure.resize(size);
        pressure.grab();
        QVERIFY(pressure.Page().drawn);
        QVERIFY(All_Finite(pressure.Page().outline));
        // Flow angle in radians, measured from the zero-lift direction: incidence 8 gives 0.1396
        // minus zero_lift_angle, which is already in radians. The tolerance of 1e-15 leaves room
        // for rounding only.
        const double flow = incidence * M_PI / 180.0 - Analysis_Data().zero_lift_angle;
        QVERIFY(std::fabs(pressure.Flow_Angle() - flow) < 1e-15);
        QVERIFY(pressure.Aerodynamic_Centre_Value() >= 0.2 && pressure.Aerodynamic_Centre_Value() < 0.3);
        // A centre is a moment divided by a force, so a chord part that carries no force could
        // yield NaN; both parts of this section must give a real position.
        QVERIFY(std::isfinite(pressure.Front_Centre()) && std::isfinite(pressure.Rear_Centre()));
    }

    // Every page, at the window's opening size and a large one, for a lightly and a
    // strongly cambered section: the texts inside the page and readable, the polar
    // points inside the grid (the upper half), the chord-axis numbers off the
    // airfoil's sketch.
    void pagesKeepInside_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("camber");
        QTest::addColumn<QSize>("size");
        // The order must match the kind values in the switch of pagesKeepInside, since kind is
        // both the index here and the case there.
        const char *const names[] = {"V polar", "Cp polar", "CL polar", "Cm polar"};
        for (int kind = 0; kind < 4; ++kind)
            for (double camber : {0.02, 0.1})
                for (QSize size : {QSize(815, 450), QSize(1860, 700)}) {
                    // Polar pages are tested at half width, so 815 becomes 407 by integer
                    // division. size is a copy made for this pass, so the next kind starts from
                    // the full width again.
                    if (kind >= 2)
                        size.setWidth(size.width() / 2);
                    QTest::addRow("%s, camber %g, %dx%d", names[kind], camber, size.width(), size.height())
                        << kind << camber << size;
                }
    }
    void pagesKeepInside()
    {
        QFETCH(int, kind);
        QFETCH(double, camber);
        QFETCH(QSize, size);
        QVERIFY(Analyse_Contour(Analysis_Data(), testfoils::Joukowski(0.08, camber).Contour(201), "j.dat"));
        Analysis_Data().incidence_deg = 4;
        std::unique_ptr<QWidget> page;
        switch (kind) {
        case 0: page = std::make_unique<velocity>(); break;
        case 1: page = std::make_unique<cpCoef>(); break;
        case 2: page = std::make_unique<Clift>(); break;
        default: page = std::make_unique<Momentum>(); break;
        }
        page->resize(size);
        RecordingDevice device;
        // The empty region means the whole widget, and the empty flags turn off the default
        // drawing of window background and children, so the device records just the page's own
        // painting.
        page->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
        const RecordingEngine &e = device.engine;
        // Without this check a page that drew no text would pass the loop below untested.
        QVERIFY(!e.texts.isEmpty());
        // One pixel of slack on each side: at 815 x 450 a text box may reach from -1 to 816 across
        // and from -1 to 451 down.
        const QRectF frame = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(-1, -1, 1, 1);
        QPolygonF sketch;
        for (const QPolygonF &p : e.polylines)
            if (p.size() > sketch.size() && kind < 2)
                sketch = p;
        // The casts here and below are unchecked and rely on kind having selected the same class
        // in the switch above.
        if (kind == 0)
            sketch = static_cast<velocity *>(page.get())->Curves().contour;
        if (kind == 1)
            sketch = static_cast<cpCoef *>(page.get())->Curves().contour;
        // Matches a lone 0 or 1, a point and one digit, such as "0.5" or "1.0"; "-0.5", "0.25" and
        // "10.0" are not taken for chord numbers.
        static const QRegularExpression chordNumber(QStringLiteral("^[01]\\.\\d$"));
        for (const DrawnText &t : e.texts) {
            const QRectF box = Text_Box(t);
            QVERIFY2(frame.contains(box), qPrintable(t.text + QStringLiteral(" outside")));
            QVERIFY2(Text_Height(t) >= 12, qPrintable(t.text + QStringLiteral(" too small")));
            if (kind < 2 && chordNumber.match(t.text).hasMatch()) {
                // The box is shrunk by a pixel on each side so that a number merely touching the
                // sketch passes. The test uses the sketch's bounding rectangle, which is stricter
                // than its outline.
                const QRectF ink = box.adjusted(1, 1, -1, -1);
                QVERIFY2(!sketch.boundingRect().intersects(ink), qPrintable(t.text + QStringLiteral(" on the sketch")));
            }
        }
        if (kind >= 2) {
            const QPolygonF &points = kind == 2 ? static_cast<Clift *>(page.get())->Points()
                                                : static_cast<Momentum *>(page.get())->Points();
            QCOMPARE(points.size(), 21);
            // Integer division on purpose of whole pixels: a height of 450 gives 449 / 2 = 224,
            // and 700 gives 349. Page y grows downwards, so the upper half is 0 to H2.
            const double H2 = int(size.height() - 1) / 2;
            for (const QPointF &p : points)
                QVERIFY2(p.y() >= 0 && p.y() <= H2, qPrintable(QStringLiteral("%1 below %2").arg(p.y()).arg(H2)));
        }
    }

    void zoomAndPan()
    {
        velocity page;
        page.resize(600, 400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Sends a wheel turn synchronously at a fixed point; a delta of 120 is one notch of a
        // usual mouse wheel.
        auto wheel = [&](int delta) {
            QWheelEvent e(QPointF(100, 100), page.mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&page, &e);
        };
        wheel(120);
        // One notch multiplies the zoom by the eighth root of 2, about 1.0905, so eight notches
        // double it.
        QVERIFY(std::fabs(page.Zoom() - std::pow(2.0, 1.0 / 8)) < 1e-12);
        for (int i = 0; i < 40; ++i)
            wheel(120);
        // 41 notches would give 2^(41/8), about 35, so this reads the upper limit.
        QCOMPARE(page.Zoom(), 8.0);
        for (int i = 0; i < 80; ++i)
            wheel(-120);
        // From 8, 34 notches down already pass 0.45, and the rest must not go lower. This has to
        // be read before grab(), because painting raises the value.
        QCOMPARE(page.Zoom(), 0.45);
        page.grab();
        QCOMPARE(page.Zoom(), 0.5); // painted at 0.5 and kept
        // Middle-button drag by (+40, -20): the pan moves by half.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), page.mapToGlobal(QPointF(100, 100)),
                          Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
        QApplication::sendEvent(&page, &press);
        // A move event names no button of its own; the held middle button is passed in the buttons
        // argument, which marks this as a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(140, 80), page.mapToGlobal(QPointF(140, 80)), Qt::NoButton,
                         Qt::MiddleButton, Qt::NoModifier);
        QApplication::sendEvent(&page, &move);
        QCOMPARE(page.Pan(), QPointF(20, -10));
        // A right click only remembers the position; a left click resets.
        QMouseEvent right(QEvent::MouseButtonPress, QPointF(10, 10), page.mapToGlobal(QPointF(10, 10)),
                          Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(&page, &right);
        QCOMPARE(page.Pan(), QPointF(20, -10));
        QMouseEvent left(QEvent::MouseButtonPress, QPointF(10, 10), page.mapToGlobal(QPointF(10, 10)),
                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // Pan is still (20, -10) and zoom 0.5 when this press arrives, so both checks below see a
        // real change.
        QApplication::sendEvent(&page, &left);
        QCOMPARE(page.Pan(), QPointF(0, 0));
        QCOMPARE(page.Zoom(), 1.0);
    }
};

KORVANE_TEST_MAIN(TestPages)
#include "tst_pages.moc"
