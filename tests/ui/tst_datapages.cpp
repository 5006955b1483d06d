// The annotation painters: what they write and where, read back from a paint
// engine that records every text, line and ellipse with the pen it was drawn in.
#include "korvane_test.h"
#include "recordingdevice.h"

#include "designfixture.h"
#include "ui/datapages.h"
#include "record/designdata.h"
#include "recompute/recompute.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

#include <cmath>

namespace {

// Compares each coordinate on its own, so the tolerance is a square around b and not a distance. A
// NaN coordinate makes the comparison false, so a broken point never counts as near.
bool Near(const QPointF &a, const QPointF &b, double tol = 1e-6)
{
    return qAbs(a.x() - b.x()) <= tol && qAbs(a.y() - b.y()) <= tol;
}

// Span 10 m and a centre chord of 500 units: 2.5 m, so the centre-rib frame has
// 224 units per metre.
DesignPtr Centre_Design(int cells)
{
    // The expected coordinates in the tests below follow from these numbers. At 224 units per
    // metre the 2.5 m chord is drawn 560 units long, the hang height of 7 m becomes 1568 and the
    // pilot displacement of 0.5 m becomes 112.
    DesignPtr d = fixture::Rectangular(cells, 500);
    d->span = 10;
    d->hangHeight = 7;
    d->pilotDisplacement = 0.5;
    Recalculate_Design(d.get());
    // Set after the recalculation, so the painters see exactly these values whatever it computed.
    // The row points all differ, (40, 10), (90, 11), (140, 12) and so on, which lets a test tell
    // from its start point which row a line belongs to.
    d->liftCentre = 0.25;
    for (int r = 0; r < ROWS; ++r)
        d->rowPoints[r] = QPointF(40 + 50 * r, 10 + r);
    return d;
}

} // namespace

// Each test builds a design, paints it inside an inner block so that the painter has ended before
// the records are read, and then searches the device's engine. A slot ending in _data supplies the
// rows for the slot of the same name, which runs once per row.
class TestDataPages : public QObject {
    Q_OBJECT
private slots:
    void linePositionsTable()
    {
        const DesignPtr d = Centre_Design(36);
        // Gives O1 2, O2 12.345 and the rows from A on 20, 30 up to 80 for G. The odd 12.345 shows
        // the rounding to two decimals, as it must be written 12.35%.
        for (int r = 0; r < ROWS; ++r)
            d->rowPercent[r] = r == 0 ? 2 : r == 1 ? 12.345 : 10 * r;
        RecordingDevice device;
        {
            QPainter p(&device);
            Paint_Line_Positions(d.get(), &p);
        }
        const RecordingEngine &e = device.engine;
        QVERIFY2(Find_Text(e, QStringLiteral("INITIAL LINES POSITIONS IN % from LE")), qPrintable(All_Texts(e).join('|')));
        const char *const names[] = {"O1", "O2", "A", "B", "C", "D", "E", "F", "G"};
        for (int r = 0; r < ROWS; ++r) {
            const DrawnText *name = Find_Text(e, QStringLiteral("  ") + QLatin1String(names[r]));
            // A failed QVERIFY2 leaves the test function, so the pointer is not null when the next
            // lines use it.
            QVERIFY2(name, names[r]);
            QCOMPARE(name->pen.color(), QColor(Qt::blue));
            // The table has columns 75 units wide starting at 70. O1 must begin in 70 to 145 and
            // G, with r = 8, in 670 to 745. Names lie in the band from -150 to -120 and the
            // percentages in the one below it, since y grows downwards.
            QVERIFY(name->at.x() >= 70 + 75 * r && name->at.x() < 70 + 75 * (r + 1));
            QVERIFY(name->at.y() > -150 && name->at.y() < -120);
        }
        for (const char *value : {" 2.00%", " 12.35%", " 20.00%", " 80.00%"}) {
            const DrawnText *t = Find_Text(e, QLatin1String(value));
            QVERIFY2(t, value);
            QCOMPARE(t->pen.color(), QColor(Qt::black));
            QVERIFY(t->at.y() > -120 && t->at.y() < -90);
        }

        // Hang height 7 m at 224 per metre; the pilot 0.5 m behind the leading edge.
        const QPointF pilot(40 + 112, 1568);
        // Counts the lines that end at the pilot and also checks their order: the first must start
        // at row point 2, which is A, the sixth at row point 7, which is F. A painter that drew
        // them in another order would fail here.
        int toPilot = 0;
        for (const DrawnLine &l : e.lines)
            if (Near(l.line.p2(), pilot)) {
                ++toPilot;
                QCOMPARE(l.pen.color(), QColor(Qt::red));
                QVERIFY(Near(l.line.p1(), d->rowPoints[2 + (toPilot - 1)]));
            }
        QCOMPARE(toPilot, 6);   // rows A to F, not G
        // The engine holds many lines, so each flag is set when some line matches in position and
        // pen together. A line in the right place with the wrong pen does not count.
        bool hangLine = false, liftLine = false, chordLine = false;
        for (const DrawnLine &l : e.lines) {
            hangLine |= Near(l.line.p1(), QPointF(0, 1568)) && Near(l.line.p2(), QPointF(1000, 1568))
                        && l.pen.style() == Qt::DotLine && l.pen.color() == QColor(Qt::blue);
            // The x of 180 is the row frame's offset of 40 plus the lift centre's share of the
            // drawn chord, 0.25 * 560 = 140.
            liftLine |= Near(l.line.p1(), QPointF(180, -250)) && Near(l.line.p2(), QPointF(180, 3000))
                        && l.pen.color() == QColor(Qt::red) && l.pen.isCosmetic();
            chordLine |= Near(l.line.p1(), QPointF(-260, 0)) && Near(l.line.p2(), QPointF(900, 0))
                         && l.pen.isCosmetic() && l.pen.style() == Qt::DotLine;
        }
        QVERIFY(hangLine);
        QVERIFY(liftLine);
        QVERIFY(chordLine);
    }

    // The first row point is fixed at (100, 20) and only the second moves. Because y grows
    // downwards, a second point higher up gives a negative angle. "Straight above" has no
    // horizontal distance at all, so the angle can't come from a plain division by it; "45 below"
    // is 10 right and 10 down.
    void openingAngle_data()
    {
        QTest::addColumn<QPointF>("o2");
        QTest::addColumn<QString>("text");
        QTest::newRow("level") << QPointF(150, 20) << "opening incidence angle: 0.00 deg";
        QTest::newRow("straight above") << QPointF(100, -30) << "opening incidence angle: -90.00 deg";
        QTest::newRow("45 below") << QPointF(110, 30) << "opening incidence angle: 45.00 deg";
    }
    void openingAngle()
    {
        QFETCH(QPointF, o2);
        QFETCH(QString, text);
        const DesignPtr d = Centre_Design(36);
        // Replaces the points that Centre_Design laid out, so the angle depends on this row's data
        // alone.
        d->rowPoints[0] = QPointF(100, 20);
        d->rowPoints[1] = o2;
        RecordingDevice device;
        {
            QPainter p(&device);
            Paint_Line_Positions(d.get(), &p);
        }
        const DrawnText *t = Find_Text(device.engine, text);
        QVERIFY2(t, qPrintable(All_Texts(device.engine).join('|')));
        QCOMPARE(t->pen.color(), QColor(Qt::red));
    }

    // The aerodynamic centre lies on the first rib's chord in the centre rib's scale.
    void aerodynamicCenter_data()
    {
        QTest::addColumn<int>("cells");
        QTest::addColumn<double>("firstChord");
        QTest::addColumn<int>("lineX");
        QTest::addColumn<QString>("percent");
        // The drawn first chord is 560 units for 500 and 280 for 250, which puts the centre at 40
        // + 140 = 180 or 40 + 70 = 110. The pilot's 0.5 m is 20 % of the 2.5 m chord but 40 % of
        // the 1.25 m one.
        QTest::newRow("even count") << 36 << 500.0 << 180 << "20.00";
        QTest::newRow("odd count") << 35 << 250.0 << 110 << "40.00";
    }
    void aerodynamicCenter()
    {
        QFETCH(int, cells);
        QFETCH(double, firstChord);
        QFETCH(int, lineX);
        QFETCH(QString, percent);
        const DesignPtr d = Centre_Design(cells);
        // Only the first rib's chord changes, after the recalculation, so the scale must still
        // come from the centre rib. If the painter took its scale from the first rib, the odd
        // row's line and hang point would land elsewhere.
        d->ribChord[d->firstRib] = firstChord;
        RecordingDevice device;
        {
            QPainter p(&device);
            Paint_Aerodynamic_Center(d.get(), &p);
        }
        const RecordingEngine &e = device.engine;
        // The percentage is the same in both rows, since it is a share of the first rib's chord
        // and doesn't depend on that chord's length.
        const DrawnText *ac = Find_Text(e, QStringLiteral("Aerodynamic center: 25.00 %"));
        QVERIFY2(ac, qPrintable(All_Texts(e).join('|')));
        // Beside the centre's line, above the profile (12 % thick: 0.06 * 560 above the chord).
        QCOMPARE(ac->at.x(), lineX + 4.0);
        QVERIFY2(ac->at.y() < -0.06 * 560, qPrintable(QString::number(ac->at.y())));
        const DrawnText *pilot = Find_Text(e, QStringLiteral("  Calage-pilot's displacement from LE: %1 [%]").arg(percent));
        QVERIFY2(pilot, qPrintable(All_Texts(e).join('|')));
        QVERIFY(Near(pilot->at, QPointF(0, 1568.0 * 2 / 3)));   // 2/3 of the hang height
        QVERIFY(Find_Text(e, QStringLiteral("LE")));

        bool acLine = false;
        for (const DrawnLine &l : e.lines)
            acLine |= Near(l.line.p1(), QPointF(lineX, -250)) && Near(l.line.p2(), QPointF(lineX, 3000))
                      && l.pen.color() == QColor(Qt::red);
        QVERIFY(acLine);
        // The hang point the hang height below the chord (7 m at 224 per metre): the
        // figure around it, six lines to it.
        const QPointF hang(152, 1568);
        QCOMPARE(e.ellipses.size(), 2);
        // The larger ellipse is centred on the hang point: 137 + 15 = 152 and 1559 + 9 = 1568. The
        // smaller one has the same height centre but sits 5 units to the right, at 157.
        QCOMPARE(e.ellipses[0], QRectF(137, 1559, 30, 18));
        QCOMPARE(e.ellipses[1], QRectF(149, 1564, 16, 8));
        int toPilot = 0;
        for (const DrawnLine &l : e.lines)
            toPilot += Near(l.line.p2(), hang);
        QCOMPARE(toPilot, 6);
    }

    void planformOverlay_data()
    {
        QTest::addColumn<int>("cells");
        QTest::newRow("even count") << 36;
        QTest::newRow("odd count") << 35;
    }
    void planformOverlay()
    {
        QFETCH(int, cells);
        DesignPtr d = fixture::Rectangular(cells, 400);
        // The span has to be set before the recalculation here, because the texts are checked
        // against what it derives. The chord of 400 units stands for 2 m, so one unit is 5 mm.
        d->span = 10;
        Recalculate_Design(d.get());
        RecordingDevice device;
        {
            QPainter p(&device);
            // A bold italic 12 point font goes in so that the checks after the call show the
            // overlay choosing its own font and not drawing in the caller's.
            p.setFont(QFont(QStringLiteral("Times New Roman"), 12, QFont::Bold, true));
            Paint_Planform_Overlay(d.get(), &p, true, true, true);
            QCOMPARE(p.font().pointSize(), 10);
            QVERIFY(!p.font().italic() && p.font().weight() == QFont::Normal);
        }
        const RecordingEngine &e = device.engine;
        const QStringList texts = All_Texts(e);
        // Numbers at every rib but rib 0.
        QVERIFY(!texts.contains(QStringLiteral("0")));
        // The list's contains() matches whole strings, so "1" isn't found inside "10". qMax skips
        // rib 0 when the first rib is 0 and changes nothing when the count starts at 1.
        for (int i = qMax(1, int(d->firstRib)); i <= d->lastRib; ++i)
            QVERIFY2(texts.contains(QString::number(i)), qPrintable(QString::number(i)));
        // Chords of 2 m in centimetres, one per rib.
        QCOMPARE(texts.count(QStringLiteral("200.00")), d->lastRib - d->firstRib + 1);
        // The cell widths sit alternately two and four text lines below the lower edge.
        const double W = d->ribLowerEdge[d->firstRib];
        QList<double> evenDrops, oddDrops;
        for (int i = d->firstRib; i < d->lastRib; ++i) {
            // Units to metres is / 1000 * 5, and * 100 gives centimetres. The field is at least
            // five characters wide, so 7.5 would read " 7.50" with a leading space, and the text
            // must match including that padding.
            const QString width = QStringLiteral("%1").arg(
                (d->ribPosition[i + 1] - d->ribPosition[i]) / 1000 * 5 * 100, 5, 'f', 2);
            const double x = std::round(d->ribPosition[i]);
            bool found = false;
            // Cells of equal width share one text, so the match also needs the text to start less
            // than 40 units left of the rib's rounded position.
            for (const DrawnText &t : e.texts)
                if (t.text == width && t.at.x() < x && t.at.x() > x - 40) {
                    (i % 2 ? oddDrops : evenDrops) << t.at.y() - W;
                    found = true;
                }
            QVERIFY2(found, qPrintable(width));
        }
        // Both lists must hold something before their first entries are read below. The last
        // check, that the even drop is above zero, matters too: with a drop of 0, the test for
        // twice the distance would pass for 0.
        QVERIFY(!evenDrops.isEmpty() && !oddDrops.isEmpty());
        for (double drop : evenDrops)
            QCOMPARE(drop, evenDrops[0]);
        for (double drop : oddDrops)
            QCOMPARE(drop, 2 * evenDrops[0]);
        QVERIFY(evenDrops[0] > 0);

        QVERIFY(texts.contains(QStringLiteral("meta lift center: %1").arg(d->liftCentre * 100, 0, 'f', 2)));
        // Quarter-chord circles of diameter 10 at every rib.
        QCOMPARE(e.ellipses.size(), d->lastRib - d->firstRib + 1);
        QCOMPARE(e.ellipses[0].size(), QSizeF(10, 10));
        // A quarter of the 400 unit chord is 100, measured down from the rib's upper edge.
        QCOMPARE(e.ellipses[0].center().y(), d->ribUpperEdge[d->firstRib] + 100);

        // Three sets of nine row lines; the names of the first set left of the first rib.
        QCOMPARE(e.polylines.size(), 27);
        // Entries 0 to 8 are the first set, 9 to 17 the second and 18 to 26 the third. Each line
        // has one point per rib, and its first y is the upper edge plus the airfoil point's x, a
        // share of the chord, times the chord. The station is capped at 999 before it is used as
        // an index.
        for (int k = 0; k < ROWS; ++k) {
            QCOMPARE(e.polylines[k].size(), d->lastRib - d->firstRib + 1);
            const QPointF start = e.polylines[k].first();
            const int station = d->rowStations[k][d->firstRib];
            QCOMPARE(start.y(), d->ribUpperEdge[d->firstRib]
                                    + d->ribAirfoils[d->firstRib][qMin(station, 999)].x() * d->ribChord[d->firstRib]);
        }
        QCOMPARE(e.polylinePens[9].style(), Qt::DotLine);
        QVERIFY(e.polylinePens[18].isCosmetic() && e.polylinePens[18].color() == QColor(Qt::cyan));
        for (const char *name : {"O1", "O2", "A", "G"})
            QVERIFY(texts.contains(QLatin1String(name)));
    }

    void planformSwitches()
    {
        DesignPtr d = fixture::Rectangular(36, 400);
        Recalculate_Design(d.get());
        RecordingDevice device;
        {
            QPainter p(&device);
            Paint_Planform_Overlay(d.get(), &p, false, false, false);
        }
        QVERIFY(device.engine.texts.isEmpty());
        QVERIFY(device.engine.lines.isEmpty());
        QVERIFY(device.engine.polylines.isEmpty());
        QVERIFY(device.engine.ellipses.isEmpty());
    }

    // Designs with nothing to measure by draw what they can and never read past a table.
    void unusableDesigns_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("zero span") << 0;
        QTest::newRow("empty airfoils") << 1;
        QTest::newRow("first rib past the slots") << 2;
        QTest::newRow("zero chord") << 3;
    }
    void unusableDesigns()
    {
        QFETCH(int, kind);
        DesignPtr d = fixture::Rectangular(36, 400);
        Recalculate_Design(d.get());
        // The damage is done after the recalculation, so the painters meet it directly and can't
        // rely on the recalculation to have caught it.
        switch (kind) {
        case 0: d->span = 0; break;
        case 1: for (QPolygonF &a : d->ribAirfoils) a.clear(); break;
        case 2: d->firstRib = 1000; d->lastRib = 2000; break;
        case 3: d->ribChord[0] = 0; d->ribChord[d->firstRib] = 0; break;
        }
        // The first pass draws with all three painters on a real image, so Qt's raster engine
        // handles their output too. The translation brings the drawing's negative coordinates
        // partly into view.
        QImage image(1200, 800, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.translate(100, 300);
        Paint_Line_Positions(d.get(), &p);
        Paint_Aerodynamic_Center(d.get(), &p);
        Paint_Planform_Overlay(d.get(), &p, true, true, true);
        p.end();

        RecordingDevice device;
        {
            QPainter q(&device);
            Paint_Aerodynamic_Center(d.get(), &q);
        }
        // The sum of the four coordinates stops being finite as soon as one is NaN or infinite, so
        // a single test covers the whole line.
        for (const DrawnLine &l : device.engine.lines)
            QVERIFY(std::isfinite(l.line.x1() + l.line.y1() + l.line.x2() + l.line.y2()));
        QVERIFY(!All_Texts(device.engine).filter(QStringLiteral("Aerodynamic center:")).isEmpty());
    }
};

// The .moc include that follows supplies the meta-object of a Q_OBJECT class declared in a source
// file; QtTest finds the test slots through it.
KORVANE_TEST_MAIN(TestDataPages)
#include "tst_datapages.moc"
