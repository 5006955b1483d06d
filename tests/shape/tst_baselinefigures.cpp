// The figures of the front view against closed forms: a base line laid on a
// circular arc, a straight base line, the reference arc around the pilot, and
// designs whose numbers would divide by zero or never end a loop.

#include "korvane_test.h"
#include "designfixture.h"

#include "shape/baselinefigures.h"
#include "recompute/recompute.h"
#include "record/recordhelpers.h"

#include <cmath>

namespace {

// The cubic Bezier closest to the circular arc of radius R (model units) that
// starts level at (0, 100) and turns down through the angle `theta`.
void Arc_Base_Line(DesignData *d, double R, double theta)
{
    const double k = 4.0 / 3.0 * std::tan(theta / 4) * R;
    const QPointF p0(0, 100);
    const QPointF p3(R * std::sin(theta), 100 + R * (1 - std::cos(theta)));
    d->baseLinePoints[0] = p0;
    d->baseLinePoints[1] = p0 + QPointF(k, 0);
    d->baseLinePoints[2] = p3 - k * QPointF(std::cos(theta), std::sin(theta));
    d->baseLinePoints[3] = p3;
}

// What the editor does on a node move and a repaint.
BaseLineFigures Derive(DesignData *d)
{
    Compute_Flat_Shape(d);
    Compute_Areas(d);
    return Base_Line_Figures(d, d->baseLinePoints[0], d->baseLineLength);
}

bool Finite(const QPolygonF &p)
{
    for (const QPointF &q : p)
        if (!std::isfinite(q.x()) || !std::isfinite(q.y()))
            return false;
    return true;
}

} // namespace

class TestBaseLineFigures : public QObject {
    Q_OBJECT
private slots:
    // Constant chord, ribs laid along an arc whose length is the flat half span:
    // the projected half span is R sin(theta), the projected area chord * 2R sin(theta).
    void circularArc_data()
    {
        QTest::addColumn<double>("degrees");
        QTest::newRow("30 degrees") << 30.0;
        QTest::newRow("60 degrees") << 60.0;
        QTest::newRow("90 degrees") << 90.0;
    }
    void circularArc()
    {
        QFETCH(double, degrees);
        const double theta = degrees * M_PI / 180;
        const double R = 1000 / theta;   // the arc is as long as the flat half span
        const double chord = 250;
        double previousError = 1e9;
        for (int cells : {10, 11, 40, 41, 120, 121}) {
            const DesignPtr d = fixture::Rectangular(cells, chord);
            d->hangHeight = 7;
            Arc_Base_Line(d.get(), R, theta);
            const BaseLineFigures f = Derive(d.get());
            const double s = d->span / 2 / 1000;   // metres per model unit
            const double halfSpan = R * std::sin(theta) * s;
            const double area = chord * s * 2 * R * s * std::sin(theta);
            const QString where = QStringLiteral("%1 cells").arg(cells);

            // The tip rib stands at the end of the arc whatever the cell count.
            QVERIFY2(qAbs(f.projectedSpan - 2 * halfSpan) < 2e-3 * halfSpan, qPrintable(where));
            QCOMPARE(f.outermost.x(), d->baseLineY[d->lastRib]);
            // The tips hang below the start: a negative height.
            QVERIFY2(qAbs(f.arcHeight + R * (1 - std::cos(theta)) * s) < 2e-3 * halfSpan, qPrintable(where));
            QCOMPARE(f.projectedSpanText, QStringLiteral("proj.span:%1").arg(f.projectedSpan, 0, 'f', 2));
            QVERIFY(!f.shortLine);   // the curve is as long as the half span (to its approximation)

            // Flat area exact; projected area by the cells' inner-rib angles, so it
            // converges with the cell count.
            QVERIFY(qAbs(d->flatArea - chord * s * 2000 * s) < 1e-9);
            const double error = qAbs(d->projectedArea - area) / area;
            const double w = 2000.0 / cells;
            const double bound = (w / 2) * (1 - std::cos(theta)) / (R * std::sin(theta)) + 2e-3;
            QVERIFY2(error < bound, qPrintable(QStringLiteral("%1: error %2, bound %3").arg(where).arg(error).arg(bound)));
            if (cells % 2 == 0) {
                QVERIFY2(error < previousError, qPrintable(where));
                previousError = error;
            }
            QCOMPARE(d->flatProjectedPercent, (d->flatArea - d->projectedArea) * 100 / d->flatArea);
        }
    }

    // A straight level base line: nothing is projected away.
    void straightBaseLine_data()
    {
        QTest::addColumn<int>("cells");
        QTest::addColumn<double>("reach");
        QTest::newRow("even, as long as the half span") << 34 << 1000.0;
        QTest::newRow("odd, longer than the half span") << 35 << 1300.0;
    }
    void straightBaseLine()
    {
        QFETCH(int, cells);
        QFETCH(double, reach);
        const DesignPtr d = fixture::Rectangular(cells, 200);
        d->hangHeight = 7;
        fixture::Straight_Line(d->baseLinePoints, QPointF(0, 100), QPointF(reach, 100));
        const BaseLineFigures f = Derive(d.get());
        QCOMPARE(d->projectedArea, d->flatArea);
        QCOMPARE(d->flatProjectedPercent, 0.0);
        QCOMPARE(d->arcHeightPercent, 0.0);
        QVERIFY(qAbs(f.projectedSpan - d->span) < 1e-2);
        QCOMPARE(f.arcHeight, 0.0);
        QCOMPARE(f.flatteningText, QStringLiteral(" Flattening [%]: 0.00   Lobe: 0.00"));
        QCOMPARE(f.flatSpanText, QStringLiteral("TOT.FLAT SPAN [m]: 12.00 "));
        QCOMPARE(f.flatAreaText, QStringLiteral("  FLAT Area: 14.40    aspect ratio: 10.00 "));
        QCOMPARE(f.depthText, QStringLiteral(" aver. wing depth [m]: 1.20"));
        QCOMPARE(f.hangHeightText, QStringLiteral(" Hang height [m]: 7"));
        // The tip rib at (1000, 100) seen from the pilot 7 m below: 2 atan(6 / 7).
        QVERIFY2(qAbs(f.openingAngle - 2 * std::atan(6.0 / 7.0)) < 5e-4,
                 qPrintable(QStringLiteral("%1 at (%2, %3)").arg(f.openingAngle, 0, 'g', 12).arg(f.tip.x()).arg(f.tip.y())));
        QCOMPARE(f.ribs.size(), d->lastRib + 1);
        QVERIFY(!f.shortLine);
    }

    // The reference arc lays the flat half span on the circle of the hang height.
    void referenceArc_data()
    {
        QTest::addColumn<double>("hang");
        QTest::newRow("hang height above the half span") << 7.0;
        QTest::newRow("hang height below 0.64 of the half span") << 3.0;
    }
    void referenceArc()
    {
        QFETCH(double, hang);
        const DesignPtr d = fixture::Rectangular(34, 200);
        d->hangHeight = hang;
        const BaseLineFigures f = Derive(d.get());
        const double hs = 6, R = hang * 1000 / hs;
        QVERIFY(f.hasReference);
        QCOMPARE(f.pilot, QPointF(0, 100 + R));
        QCOMPARE(f.referenceArc.size(), 2 * f.lastCell + 1);
        for (const QPointF &p : f.referenceArc)
            QVERIFY(qAbs(std::hypot(p.x(), p.y() - f.pilot.y()) - R) < 1e-9 * R);
        // Each half is as long as the flat half span.
        double arc = 0;
        for (int i = f.lastCell + 1; i < f.referenceArc.size(); ++i)
            arc += QLineF(f.referenceArc[i - 1], f.referenceArc[i]).length();
        QVERIFY(qAbs(arc - 1000) < 1e-3 * 1000);
        const double half = hs / hang;
        const double expected = half <= M_PI / 2 ? 2 * half : 2 * (M_PI - half);
        QVERIFY(qAbs(f.circleAngle - expected) < 1e-8);
        // The reference curve ends at 45 degrees.
        const QPolygonF &c = f.referenceCurve;
        QVERIFY(c.size() >= 100);
        const QPointF a = c[c.size() - 2], b = c.last();
        QVERIFY(qAbs(std::atan2(b.y() - a.y(), b.x() - a.x()) - M_PI / 4) < 0.02);
    }

    // The figures turn red while the base line is shorter than the flat half span.
    void shortLine_data()
    {
        QTest::addColumn<double>("length");
        QTest::addColumn<bool>("red");
        QTest::newRow("just built") << 0.0 << true;
        QTest::newRow("short") << 999.9 << true;
        QTest::newRow("exact") << 1000.0 << false;
        QTest::newRow("long") << 1200.0 << false;
    }
    void shortLine()
    {
        QFETCH(double, length);
        QFETCH(bool, red);
        const DesignPtr d = fixture::Rectangular(34, 200);
        QCOMPARE(Base_Line_Figures(d.get(), QPointF(0, 100), length).shortLine, red);
    }

    // Designs the figures cannot be drawn for in full: no division by zero reaches
    // a point, no loop runs away, the grid is skipped or bounded.
    void unusableDesigns_data()
    {
        QTest::addColumn<double>("span");
        QTest::addColumn<double>("hang");
        QTest::addColumn<int>("cells");
        QTest::addColumn<bool>("pilot");
        QTest::addColumn<bool>("reference");
        QTest::addColumn<bool>("grid");
        QTest::newRow("template-like") << 12.0 << 7.0 << 34 << true << true << true;
        QTest::newRow("span 0") << 0.0 << 7.0 << 34 << false << false << false;
        QTest::newRow("negative span") << -12.0 << 7.0 << 34 << false << false << false;
        QTest::newRow("span NaN") << qQNaN() << 7.0 << 34 << false << false << false;
        QTest::newRow("huge span") << 1e7 << 7.0 << 34 << true << true << false;
        QTest::newRow("tiny span") << 1e-9 << 7.0 << 34 << true << true << false;
        QTest::newRow("hang height 0") << 12.0 << 0.0 << 34 << true << false << true;
        QTest::newRow("negative hang height") << 12.0 << -3.0 << 34 << true << false << true;
        QTest::newRow("one cell") << 12.0 << 7.0 << 1 << true << false << true;
        QTest::newRow("two cells") << 12.0 << 7.0 << 2 << true << false << true;
        QTest::newRow("three cells") << 12.0 << 7.0 << 3 << true << true << true;
    }
    void unusableDesigns()
    {
        QFETCH(double, span);
        QFETCH(double, hang);
        QFETCH(int, cells);
        QFETCH(bool, pilot);
        QFETCH(bool, reference);
        QFETCH(bool, grid);
        const DesignPtr d = fixture::Rectangular(cells, 200);
        d->span = span;
        d->hangHeight = hang;
        const BaseLineFigures f = Derive(d.get());
        QCOMPARE(f.hasPilot, pilot);
        QCOMPARE(f.hasReference, reference);
        QVERIFY(Finite(f.referenceArc) && Finite(f.referenceCurve));
        if (pilot)
            QVERIFY(std::isfinite(f.pilot.y()));
        if (!reference)
            QVERIFY(f.referenceArc.isEmpty() && f.referenceCurve.isEmpty());
        QVERIFY(f.anglesText.endsWith(reference ? QStringLiteral("  ") : QStringLiteral("Circ.angle [deg]: -  ")));
        QCOMPARE(f.ribs.size(), d->lastRib + 1);

        const QVector<QLineF> lines = Base_Line_Grid(d.get());
        QCOMPARE(!lines.isEmpty(), grid);
        QVERIFY(lines.size() <= BASE_LINE_GRID_MAX_LINES);
    }

    // The grid lines lie 0.1 m apart over the half wing.
    void grid()
    {
        const DesignPtr d = fixture::Rectangular(34, 200);   // span 12 m: 0.1 m = 16.67 units
        const QVector<QLineF> lines = Base_Line_Grid(d.get());
        const double g = 200.0 / 12;
        int vertical = 0, horizontal = 0;
        for (const QLineF &l : lines) {
            if (l.x1() == l.x2()) {
                QCOMPARE(l.x1(), std::trunc(vertical * g));
                QCOMPARE(l.y1(), std::trunc(100 - 2 * g));
                QCOMPARE(l.y2(), 900.0);
                ++vertical;
            } else {
                QCOMPARE(l.y1(), std::trunc(900 - horizontal * g));
                QCOMPARE(l.x1(), 0.0);
                QCOMPARE(l.x2(), 1000.0);
                ++horizontal;
            }
        }
        QCOMPARE(vertical, 60);      // x = 0 .. 983
        QCOMPARE(horizontal, 51);    // y = 900 .. 66
    }

    // A design whose cell layout does not fit the rib tables draws no rib marks.
    void ribCountOutOfRange()
    {
        const DesignPtr d = fixture::Rectangular(34, 200);
        for (int n : {-5, -2, MAX_RIBS - 1, 100000}) {
            d->lastCellIndex = n;
            const BaseLineFigures f = Base_Line_Figures(d.get(), QPointF(0, 100), 1000);
            QVERIFY(f.ribs.isEmpty());
            QVERIFY(!f.hasTip);
            QCOMPARE(f.outermost, QPointF(0, 0));
        }
    }
};

KORVANE_TEST_MAIN(TestBaseLineFigures)
#include "tst_baselinefigures.moc"
