// The pattern area: wheel zoom, middle-button pan, right-click reset, left-click
// fit with its worked values, and the family previews.
#include "korvane_test.h"
#include "structuresfixture.h"

#include "dxf/patternarea.h"
#include "dxf/ribexport.h"
#include "record/appstate.h"
#include "record/designfile.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "geometry/ribairfoils.h"

#include <QDir>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

void Wheel(QWidget *w, const QPointF &at, int delta)
{
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

void Mouse(QWidget *w, QEvent::Type type, const QPointF &at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

QPainterPath Square_Path(const QRectF &r)
{
    QPainterPath p;
    p.addRect(r);
    return p;
}

}  // namespace

class TestPatternArea : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString why;
        QCOMPARE(Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"),
                                  Current_Design(), &why),
                 DesignReadStatus::Loaded);
        Resample_Rib_Airfoils(Current_Design(), [](const QString &, const QString &) {});
        Recalculate_Design(Current_Design());
    }

    // The area draws the current design, over the whole widget whatever its size.
    void layoutSpansTheWidget()
    {
        PatternArea a;
        QCOMPARE(a.design, Current_Design());
        QCOMPARE(a.app_state, App_State());
        for (const QSize &size : {QSize(300, 200), QSize(641, 479)}) {
            a.resize(size);
            a.Update_Layout_Rect();
            QCOMPARE(a.layout_rect, QRect(QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1)));
        }
    }

    // A fresh area at scale 1, fixed point (0, 0): one step up gives 1.5, two give 2;
    // steps down stop at 0.5. A step at the same cursor position as the one before
    // leaves the outlines where they are.
    void wheelZoom()
    {
        PatternArea a;
        a.resize(400, 300);
        a.preview_path = Square_Path(QRectF(10, 10, 50, 50));
        const QRectF before = a.preview_path.controlPointRect();
        Wheel(&a, QPointF(100, 80), 120);
        QCOMPARE(a.scale, 1.5);
        const QRectF after1 = a.preview_path.controlPointRect();
        // From the fixed point (0, 0) of a fresh area to the cursor: moved by (s - 1) / s of it.
        QCOMPARE(after1.topLeft() - before.topLeft(), QPointF(100, 80) * (1.5 - 1) / 1.5);
        Wheel(&a, QPointF(100, 80), 120);
        QCOMPARE(a.scale, 2.0);
        QCOMPARE(a.previous_scale, 1.5);
        QCOMPARE(a.zoom_centre, QPointF(100, 80));
        QCOMPARE(a.preview_path.controlPointRect(), after1);
        for (int k = 0; k < 7; ++k)
            Wheel(&a, QPointF(100, 80), -120);
        QCOMPARE(a.scale, 0.5);

        // Moving the fixed point to a new cursor position moves the paths by the
        // move times (s - 1) / s.
        a.scale = 1;
        a.zoom_centre = QPointF(0, 0);
        const QPointF v = a.preview_path.controlPointRect().topLeft();
        Wheel(&a, QPointF(200, 100), 120);
        QCOMPARE(a.preview_path.controlPointRect().topLeft() - v, QPointF(200, 100) * (1.5 - 1) / 1.5);
    }

    // A middle-button drag of 95 moves applies 9 pan steps, each with the whole
    // delta since the step before, divided by the scale.
    void middlePan()
    {
        PatternArea a;
        a.resize(400, 300);
        a.preview_path = Square_Path(QRectF(0, 0, 10, 10));
        a.scale = 2;
        Mouse(&a, QEvent::MouseButtonPress, QPointF(50, 50), Qt::MiddleButton, Qt::MiddleButton);
        QCOMPARE(a.last_mouse, QPoint(50, 50));
        QCOMPARE(a.move_count, 0);
        for (int k = 1; k <= 95; ++k)
            Mouse(&a, QEvent::MouseMove, QPointF(50 + k, 50), Qt::NoButton, Qt::MiddleButton);
        QCOMPARE(a.move_count, 95);
        QCOMPARE(a.last_mouse, QPoint(50 + 90, 50));
        QCOMPARE(a.preview_path.controlPointRect().topLeft(), QPointF(90 / 2.0, 0));
        // Moves without the middle button only follow the mouse.
        for (int k = 1; k <= 10; ++k)
            Mouse(&a, QEvent::MouseMove, QPointF(300, 50), Qt::NoButton, Qt::NoButton);
        QCOMPARE(a.preview_path.controlPointRect().topLeft(), QPointF(45, 0));
    }

    // A right click brings back scale 1 about (0, 0); the paths keep their offsets.
    void rightReset()
    {
        PatternArea a;
        a.resize(400, 300);
        a.preview_path = Square_Path(QRectF(7, 9, 10, 10));
        Wheel(&a, QPointF(100, 80), 120);
        const QRectF kept = a.preview_path.controlPointRect();
        Mouse(&a, QEvent::MouseButtonPress, QPointF(5, 5), Qt::RightButton, Qt::RightButton);
        QCOMPARE(a.scale, 1.0);
        QCOMPARE(a.previous_scale, 1.0);
        QCOMPARE(a.zoom_centre, QPointF(0, 0));
        QCOMPARE(a.preview_path.controlPointRect(), kept);
    }

    // The fit of an outline whose smaller view ratio r is 2 gives scale 2, with
    // r = 0.3 it gives 0.3: the widened rectangle fills the view in its tighter
    // direction, its corner at the widget's corner, and the wheel can zoom out
    // as far as the fit.
    void fit_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("scale");
        // 401 x 301 pixels: the view spans 400 x 300; height 100 widens by 5 a side.
        QTest::newRow("r = 2") << 190.0 << 2.0;
        QTest::newRow("r = 0.3") << (400 / 0.3 - 10) << 0.3;
    }
    void fit()
    {
        QFETCH(double, width);
        QFETCH(double, scale);
        PatternArea a;
        a.resize(401, 301);
        a.Update_Layout_Rect();
        a.preview_path = Square_Path(QRectF(50, 70, width, 100));
        a.zoom_centre = QPointF(30, 30);
        Mouse(&a, QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton);
        QVERIFY(qAbs(a.scale - scale) < 1e-9);
        QCOMPARE(a.zoom_centre, QPointF(0, 0));
        QCOMPARE(a.fit_rect, QRectF(45, 65, width + 10, 110));
        QCOMPARE(a.preview_path.controlPointRect().topLeft(), QPointF(5, 5));
        // Shown inside the 400 x 300 view, touching it in the tighter direction.
        const QRectF shown(a.preview_path.controlPointRect().topLeft() * a.scale,
                           a.preview_path.controlPointRect().bottomRight() * a.scale);
        QVERIFY(QRectF(0, 0, 400, 300).contains(shown));
        QVERIFY(qAbs((width + 10) * a.scale - 400) < 1e-9 || qAbs(110 * a.scale - 300) < 1e-9);
        Wheel(&a, QPointF(0, 0), -120);
        QVERIFY(qAbs(a.scale - std::max(scale - 0.5, std::min(0.5, scale))) < 1e-9);
    }

    // Painting: a point p shows at zoom_centre + scale (p - zoom_centre); closed
    // outlines are white, holes in them and the rest light grey.
    void painting()
    {
        PatternArea a;
        a.resize(100, 100);
        QPainterPath p;
        p.addRect(QRectF(10, 10, 20, 20));
        p.addRect(QRectF(15, 15, 10, 10));   // a hole
        a.preview_path = p;
        a.scale = 2;
        a.zoom_centre = QPointF(5, 5);
        const QImage image = a.grab().toImage();
        const QColor grey(Qt::lightGray), white(Qt::white);
        QCOMPARE(image.pixelColor(20, 20), white);      // between the two outlines
        QCOMPARE(image.pixelColor(35, 35), grey);       // inside the hole
        QCOMPARE(image.pixelColor(70, 70), grey);       // outside
        QCOMPARE(image.pixelColor(50, 20), white);
        QCOMPARE(image.pixelColor(58, 20), grey);       // beyond the shown right edge at 55
    }

    // Fit with nothing previewed leaves the view as it was.
    void fitEmpty()
    {
        PatternArea a;
        a.resize(401, 301);
        a.Update_Layout_Rect();
        a.scale = 1.5;
        a.zoom_centre = QPointF(12, 13);
        a.Fit_Pattern_View();
        QCOMPARE(a.scale, 1.5);
        QCOMPARE(a.zoom_centre, QPointF(12, 13));
        QVERIFY(std::isfinite(a.scale));
    }

    // Every family previews the template into the area, in preview mode, and
    // writes no file.
    void everyFamilyPreviews()
    {
        PatternArea a;
        a.resize(800, 500);
        const QString dir = qEnvironmentVariable("KORVANE_WORK_DIR", QDir::tempPath()) + QStringLiteral("/families");
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        App_State()->outputFolder = dir;
        for (int family = 0; family <= 5; ++family) {
            QString message;
            QVERIFY2(a.Show_Pattern_Preview(family, &message), qPrintable(message));
            // Every design has panels and ribs; the other parts are the design's choice.
            QVERIFY2(!a.preview_path.isEmpty() || family > 1,
                     qPrintable(QStringLiteral("family %1").arg(family)));
            QVERIFY(App_State()->previewPath.isEmpty());
        }
        QVERIFY(QDir(dir).entryList(QDir::Files).isEmpty());
    }

    // The first look at every family shows all its parts inside the area: the
    // outlines as drawn (zoom centre + scale x point) fall within the widget.
    void previewShowsItsPartsInside_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QSize>("size");
        for (int family : {0, 1, 2, 3, 4, 5})
            for (const QSize &size : {QSize(800, 500), QSize(1200, 420)})
                QTest::addRow("family %d, %dx%d", family, size.width(), size.height()) << family << size;
    }
    void previewShowsItsPartsInside()
    {
        QFETCH(int, family);
        QFETCH(QSize, size);
        DesignData *d = Current_Design();
        const DesignPtr saved = DesignData::Create();
        *saved = *d;
        // Every structure on, so that each family has parts to show.
        fixture::Everything_On(d);
        PatternArea a;
        a.resize(size);
        a.Update_Layout_Rect();
        QString message;
        QVERIFY2(a.Show_Pattern_Preview(family, &message), qPrintable(message));
        const QRectF parts = a.preview_path.controlPointRect().united(a.preview_path_2.controlPointRect());
        *d = *saved;
        if (a.preview_path.isEmpty())
            QSKIP("this design has no parts of the family");
        const auto shown = [&](const QPointF &p) { return a.zoom_centre + a.scale * (p - a.zoom_centre); };
        const QRectF drawn(shown(parts.topLeft()), shown(parts.bottomRight()));
        QVERIFY2(QRectF(0, 0, size.width(), size.height()).contains(drawn),
                 qPrintable(QStringLiteral("drawn %1,%2 .. %3,%4").arg(drawn.left()).arg(drawn.top())
                                .arg(drawn.right()).arg(drawn.bottom())));
        // and not a speck: the parts take most of the area one way or the other.
        QVERIFY(drawn.width() > 0.5 * size.width() || drawn.height() > 0.5 * size.height());
    }

    // Previewing the rear mini ribs and then the ribs shows only the ribs, exactly
    // as the rib exporter previews them; another number clears the preview.
    void familyPreview()
    {
        for (int k = 0; k < 66; ++k)
            Current_Design()->rearMiniRibFlags[k] = true;
        Current_Design()->rearMiniRibPercent = 30;
        Recalculate_Design(Current_Design());
        PatternArea a;
        a.resize(800, 500);
        a.show();
        QVERIFY(QTest::qWaitForWindowExposed(&a));
        App_State()->dxfMode = true;
        QVERIFY(a.Show_Pattern_Preview(3));
        QVERIFY(!App_State()->dxfMode);
        QVERIFY(!a.preview_path.isEmpty());
        QVERIFY(App_State()->previewPath.isEmpty());
        QVERIFY(a.Show_Pattern_Preview(1));
        const QPainterPath ribs = a.preview_path;

        App_State()->previewPath = QPainterPath();
        QVERIFY(::Export_Ribs_Dxf(a.Work()));
        // The preview shows the exporter's outlines, moved as a whole by the fit.
        const QPainterPath &exported = App_State()->previewPath;
        QCOMPARE(ribs.elementCount(), exported.elementCount());
        const QPointF shift = exported.controlPointRect().topLeft() - ribs.controlPointRect().topLeft();
        for (int i = 0; i < ribs.elementCount(); i += 97)
            QVERIFY(QLineF(QPointF(ribs.elementAt(i)) + shift, QPointF(exported.elementAt(i))).length() < 1e-6);
        QCOMPARE(ribs.controlPointRect().size(), exported.controlPointRect().size());
        App_State()->previewPath = QPainterPath();

        a.repaint();   // paints without trouble over real outlines
        a.Show_Pattern_Preview(-1);
        QVERIFY(a.preview_path.isEmpty());
        QVERIFY(a.preview_path_2.isEmpty());
    }
};

KORVANE_TEST_MAIN(TestPatternArea)
#include "tst_patternarea.moc"
