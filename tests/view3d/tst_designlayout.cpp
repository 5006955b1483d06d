// The two unrolled layouts drawn onto a recording device, on a hand-made record
// (five ribs 100 apart, trailing edge at y 500, arc length A(s) = s, O1 at 512,
// O2 at 487): the design areas returned, the rib lines, the ribs an odd cell
// count leaves out, and when the front billow line and its label are drawn.
#include "korvane_test.h"

#include "../geometry/layoutfixture.h"
#include "recordingdevice.h"
#include "view3d/designlayout.h"

#include <QPainter>

namespace {

int Count_Lines(const RecordingEngine &e, const QColor &color, Qt::PenStyle style)
{
    int n = 0;
    for (const DrawnLine &l : e.lines)
        n += l.pen.color() == color && l.pen.style() == style;
    return n;
}

} // namespace

class TestDesignLayout : public QObject {
    Q_OBJECT
private slots:
    void areas_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("firstRib");
        QTest::addColumn<QPolygonF>("expected");
        // Top: the O1 line at 500 - 512; bottom: the O2 line at 500 - (999 - 487).
        QPolygonF even, odd;
        for (int i = 0; i <= 4; ++i)
            even << QPointF(100 * i, -12);
        for (int i = 4; i >= 0; --i)
            even << QPointF(100 * i, 500);
        for (int i = 1; i <= 4; ++i)
            odd << QPointF(100 * i, -12);
        for (int i = 4; i >= 1; --i)
            odd << QPointF(100 * i, 500);
        QTest::newRow("top, even") << 0 << 0 << even;
        QTest::newRow("top, odd") << 0 << 1 << odd;
        QTest::newRow("bottom, even") << 1 << 0 << even;
        QTest::newRow("bottom, odd") << 1 << 1 << odd;
    }

    void areas()
    {
        QFETCH(int, side);
        QFETCH(int, firstRib);
        QFETCH(QPolygonF, expected);
        DesignPtr d = layout::Design();
        d->firstRib = firstRib;
        d->noseLineStation = 900;   // no front billow line
        RecordingDevice device;
        QPolygonF area;
        {
            QPainter p(&device);
            area = side == 0 ? Paint_Top_Layout(&p, d.get()) : Paint_Bottom_Layout(&p, d.get());
        }
        QCOMPARE(area, expected);
        QCOMPARE(side == 0 ? Top_Layout_Area(d.get()) : Bottom_Layout_Area(d.get()), expected);
        const RecordingEngine &e = device.engine;
        // One dotted line per rib from the origin line to the trailing edge.
        QCOMPARE(Count_Lines(e, Qt::black, Qt::DotLine), 5 - firstRib);
        for (const DrawnLine &l : e.lines)
            if (l.pen.color() == QColor(Qt::black))
                QCOMPARE(l.line.p2().y() - l.line.p1().y(), 512.0);
        QVERIFY(Find_Text(e, side == 0 ? QStringLiteral("TOP SIDE DESIGN") : QStringLiteral("BOTTOM SIDE Design")));
    }

    // The front billow line is drawn well ahead of the leading edge only; its label
    // tells whether it is used; its segments need a bulge.
    void frontBillowLine_data()
    {
        QTest::addColumn<int>("station");
        QTest::addColumn<bool>("on");
        QTest::addColumn<double>("bulge");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("segments");
        QTest::newRow("used") << 480 << true << 5.0 << "used " << 4;
        QTest::newRow("not used") << 480 << false << 5.0 << "  Not used" << 4;
        QTest::newRow("no bulge") << 480 << true << 0.0 << "used " << 0;
        QTest::newRow("too near the leading edge") << 490 << true << 5.0 << QString() << 0;
    }

    void frontBillowLine()
    {
        QFETCH(int, station);
        QFETCH(bool, on);
        QFETCH(double, bulge);
        QFETCH(QString, label);
        QFETCH(int, segments);
        DesignPtr d = layout::Design();
        d->noseLineStation = station;
        d->noseLineOn = on;
        d->noseLineBulge = bulge;
        RecordingDevice device;
        {
            QPainter p(&device);
            Paint_Top_Layout(&p, d.get());
        }
        const RecordingEngine &e = device.engine;
        const DrawnText *used = Find_Text(e, QStringLiteral("used "));
        const DrawnText *notUsed = Find_Text(e, QStringLiteral("  Not used"));
        QCOMPARE(used != nullptr, label == QStringLiteral("used "));
        QCOMPARE(notUsed != nullptr, label == QStringLiteral("  Not used"));
        QCOMPARE(Count_Lines(e, Qt::blue, Qt::DotLine), segments);
        if (!label.isEmpty()) {
            // Laid off from the leading edge y (100) by the length from the station
            // over the leading edge to O1, times the chord 200.
            const double y = 100 + 200 * ((500 - station) + (512 - 500)) / 1000.0;
            QCOMPARE((used ? used : notUsed)->at, QPointF(0, y));
        }
    }
};

KORVANE_TEST_MAIN(TestDesignLayout)
#include "tst_designlayout.moc"
