// The ropes window and the brake relaxation plot: what they draw (recorded
// through a paint engine of the test's own), their zoom and reset, and the
// settings read from a damaged design.
#include "korvane_test.h"
#include "recordingdevice.h"

#include "bridle/bridledata.h"
#include "bridle/relaxbrakes.h"
#include "bridle/ropeswidget.h"
#include "geometry/core/numeric.h"
#include "record/designfile.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "record/recordhelpers.h"

#include <QDir>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <QWheelEvent>

#include <cmath>

namespace {

// Sends one vertical wheel turn. A delta of 120 is one notch of an ordinary mouse wheel, and its
// sign gives the direction. sendEvent delivers the event before it returns, so the zoom can be
// read right after the call.
void Wheel(QWidget *w, int delta)
{
    QWheelEvent e(QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

void Press(QWidget *w, const QPoint &at, Qt::MouseButton button)
{
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Here the moving event itself has no button (NoButton); what makes it a drag is `held`, the set
// of buttons still down. It has to follow a Press with the same button, which gives the drag its
// starting point.
void Move(QWidget *w, const QPoint &at, Qt::MouseButtons held)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Creates the output directory on first use, since saving an image does not create missing
// directories. An existing directory is left as it is.
QString Work_File(const QString &name)
{
    const QString dir = qEnvironmentVariable("KORVANE_WORK_DIR");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

} // namespace

// The slots share one design, loaded once, and no slot restores it. Values written by one test are
// still there for the next, so each test sets the fields it depends on.
class TstBridleWindows : public QObject {
    Q_OBJECT
    DesignData *d = nullptr;

    // Slot 1 with two lines: 1.5 m of 1.8 mm rope and a second line.
    void Put_Group(int slot, double diameter)
    {
        LineGroup &g = d->bridle.lineGroups[slot];
        Clear_Line_Group(g);
        g.id_PointList = {0, 1, 2};
        g.PointList = {QPoint(0, 0), QPoint(10, 10), QPoint(20, 0)};
        g.LineNode_List = {QPoint(1, 0), QPoint(1, 2)};
        // Model units per metre: the points below are given in metres and scaled by this.
        const double u = From_Metres(d, 1.0);
        LineProp l;
        l.parent3D = QVector3D(0, float(0.5 * u), float(5 * u));
        l.child3D = QVector3D(0, float(0.5 * u), float(3.5 * u));
        l.diameter = diameter;
        g.LineProp_List << l;
        // The parent stays as set for the first line, matching node 1 as the shared upper end in
        // LineNode_List. This line runs from (0.5, 5) to (2, 1) in y and z, so it is about 4.27 m
        // long and cannot be mistaken for the 1.50 m one.
        l.child3D = QVector3D(0, float(2 * u), float(1 * u));
        g.LineProp_List << l;
        QVERIFY(Store_Line_Group(g));
    }

private slots:
    void initTestCase()
    {
        d = Current_Design();
        QString why;
        // A failed check here makes Qt Test skip the test functions, so none of them runs on a
        // half-loaded design.
        QCOMPARE(Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"), d, &why),
                 DesignReadStatus::Loaded);
        Recalculate_Design(d);
    }

    void ropesDrawTheCurrentGroup()
    {
        Put_Group(1, 0.0018);
        // currentGroup counts one higher than the slot: 2 selects slot 1, which the title calls
        // L1.
        d->currentGroup = 2;
        RopesWidget w;
        QCOMPARE(w.sizeHint(), QSize(1024, 768));
        QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(qAbs(w.windowOpacity() - 0.99) < 0.01);   // kept in 8 bits
        w.resize(1024, 768);
        w.refreshRopes();
        QCOMPARE(w.Lines().size(), 2);

        RecordingDevice device;
        w.render(&device);
        const QStringList texts = All_Texts(device.engine);
        QVERIFY2(texts.contains(QStringLiteral(" Current line grup: L1")), qPrintable(texts.join('|')));
        // Both lines have the same diameter, 0.0018 m, shown in millimetres.
        QCOMPARE(texts.count(QStringLiteral("<1.8>")), 2);
        QVERIFY2(texts.contains(QStringLiteral("1.50[m]")), qPrintable(texts.join('|')));
        // The diameter stands beside the mirror image (left of the origin), the length on the right.
        const QPointF origin = w.Origin();
        for (const DrawnText &t : device.engine.texts) {
            if (t.text == QStringLiteral("<1.8>"))
                QVERIFY(t.at.x() < origin.x());
            if (t.text.endsWith(QStringLiteral("[m]")))
                QVERIFY(t.at.x() > origin.x() - 20);
        }
        // Four discs a line: white and red, at mirrored places.
        QCOMPARE(device.engine.ellipses.size(), 8);
        const QRectF white = device.engine.ellipses[0], red = device.engine.ellipses[4];
        QCOMPARE(white.width(), 8.0);
        QCOMPARE(red.width(), 6.0);
        // Mirrored places have opposite x offsets from the origin, so the two offsets must cancel.
        QVERIFY(qAbs((white.center().x() - origin.x()) + (red.center().x() - origin.x())) < 1e-6);
        QCOMPARE(white.center().y(), red.center().y());

        // With no group chosen the title says so and the last group stays.
        d->currentGroup = 6;
        w.refreshRopes();
        QCOMPARE(w.Lines().size(), 2);
        RecordingDevice again;
        w.render(&again);
        QVERIFY(All_Texts(again.engine).contains(QStringLiteral(" Current line grup:  ? ")));

        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.grab().save(Work_File(QStringLiteral("ropes.png")));
    }

    void ropesZoomAndReset()
    {
        RopesWidget w;
        // The zoom is 2^exponent / 1000. The starting exponent 8.5 gives 362.04 / 1000.
        QCOMPARE(w.Zoom(), 0.3620386719675124);
        Wheel(&w, 120);
        QVERIFY(qAbs(w.Zoom_Exponent() - 8.6) < 1e-12);
        // One notch adds 0.1 to the exponent, so the zoom grows by the factor 2^0.1, about 1.07,
        // wherever it starts.
        QVERIFY(qAbs(w.Zoom() / 0.3620386719675124 - std::pow(2.0, 0.1)) < 1e-12);
        // Sixty notches down from 8.6 would reach 2.6; the exponent stops at 5, where the zoom is
        // 32 / 1000.
        for (int k = 0; k < 60; ++k)
            Wheel(&w, -120);
        QCOMPARE(w.Zoom_Exponent(), 5.0);
        QCOMPARE(w.Zoom(), 0.032);
        Press(&w, QPoint(300, 300), Qt::MiddleButton);
        Move(&w, QPoint(340, 280), Qt::MiddleButton);
        // The origin moves by the drag, 40 right and 20 up, from its start at (512, 76.8). The
        // wheel turns before it have not shifted it.
        QCOMPARE(w.Origin(), QPointF(512 + 40, 76.8 - 20));
        // A right press alone restores both zoom and origin.
        Press(&w, QPoint(5, 5), Qt::RightButton);
        QCOMPARE(w.Zoom_Exponent(), 8.5);
        QCOMPARE(w.Zoom(), 0.3620386719675124);
        QCOMPARE(w.Origin(), QPointF(512, 76.8));
    }

    void relaxationPlot_data()
    {
        QTest::addColumn<double>("middle");
        QTest::addColumn<double>("edge");
        QTest::addColumn<int>("centre");
        QTest::addColumn<int>("discRib");   // where the red disc stands
        QTest::addRow("ordinary") << 0.2 << 0.1 << 8 << 8;
        QTest::addRow("above the limit") << 0.9 << 0.7 << 5 << 5;
        // The -1 stands for the last rib, whose number comes from the loaded design and is filled
        // in by the test.
        QTest::addRow("centre beyond the tip") << 0.2 << 0.1 << 300 << -1;
        QTest::addRow("negative centre") << 0.2 << 0.1 << -40 << 0;
    }
    void relaxationPlot()
    {
        QFETCH(double, middle);
        QFETCH(double, edge);
        QFETCH(int, centre);
        QFETCH(int, discRib);
        d->middleRelaxation = middle;
        d->edgeRelaxation = edge;
        d->brakeCentreRib = centre;
        RelaxBrakes plot;
        plot.resize(320, 240);
        plot.Update_Relaxation();
        // Both settings are capped at 0.5: the second row's 0.9 and 0.7 both become 0.5, while 0.2
        // and 0.1 pass unchanged.
        QCOMPARE(plot.Middle(), std::min(middle, 0.5));
        QCOMPARE(plot.Edge(), std::min(edge, 0.5));
        QCOMPARE(plot.Rib_Count(), d->lastRib + 1);
        QCOMPARE(plot.Relaxation()[0], std::min(middle, 0.5));
        QCOMPARE(plot.Relaxation()[d->lastRib], std::min(edge, 0.5));

        RecordingDevice device;
        QPainter p(&device);
        plot.PaintRelaxBrakes(&p, 320, 240);
        // Painting is finished before the recorded items are read.
        p.end();
        const RecordingEngine &e = device.engine;
        // Rib numbers in two label rows: even ribs at base + 20, odd ribs at base + 40.
        const double base = 180;
        for (const DrawnText &t : e.texts) {
            bool isNumber = false;
            const int rib = t.text.toInt(&isNumber);
            if (isNumber)
                QCOMPARE(t.at.y(), base + (rib % 2 ? 40 : 20));
        }
        QVERIFY(All_Texts(e).contains(QStringLiteral(" %1").arg(std::min(middle, 0.5), 0, 'f', 2)));
        // The middle line rises 2 px per model unit of relaxation, capped at 0.5 m.
        const double yM = base - 2 * From_Metres(d, std::min(middle, 0.5));
        bool found = false;
        for (const DrawnLine &drawn : e.lines) {
            const QLineF &l = drawn.line;
            found |= l.p1() == QPointF(32, base) && qAbs(l.p2().y() - yM) < 1e-9 && l.p2().x() == 32;
        }
        QVERIFY(found);
        // The red disc: at the stored centre rib, or at the tip when that rib does not exist.
        const int rib = discRib < 0 ? d->lastRib : discRib;
        // Pixels per unit of rib position: the half span is stretched over x = 32 to 288, a tenth
        // of the 320 px width being left free on each side.
        const double k = (288 - 32) / d->ribPosition[d->lastRib];
        // The disc is looked up as the last ellipse, so it has to be painted after any others.
        QCOMPARE(e.ellipseBrushes.last(), QColor(Qt::red));
        QVERIFY(qAbs(e.ellipses.last().center().x() - (32 + k * d->ribPosition[rib])) < 1e-9);
        QCOMPARE(e.ellipses.last().width(), 16.0);
        // A centre at rib 0 or at the tip leaves no width on one side of it. Dividing by that
        // width would give infinite or NaN coordinates, which this loop would catch.
        for (const DrawnLine &drawn : e.lines) {
            const QLineF &l = drawn.line;
            QVERIFY(std::isfinite(l.x1()) && std::isfinite(l.y1()) && std::isfinite(l.x2()) && std::isfinite(l.y2()));
        }

        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        // The row name becomes part of the file name, with spaces turned into hyphens, as in
        // relax-above-the-limit.png, so each row keeps its own picture.
        plot.grab().save(Work_File(QStringLiteral("relax-%1.png").arg(QTest::currentDataTag()).replace(' ', '-')));
    }
};

KORVANE_TEST_MAIN(TstBridleWindows)
#include "tst_bridlewindows.moc"
