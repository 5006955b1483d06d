// The pressure colour ramp and the value-to-index rule, checked against the ramp's
// quadratic Bezier taken in extended precision and against the legend as drawn.
#include "korvane_test.h"

#include "cfd/colorramp.h"
#include "cfd/legendarea.h"
#include "record/designdata.h"
#include "record/globals.h"

#include <algorithm>
#include <cmath>

class TestColorRamp : public QObject {
    Q_OBJECT
private slots:
    // Every colour against trunc(255 (1-t)²), min(255, trunc(1200 t (1-t))), trunc(255 t²)
    // in exact arithmetic (t = n / 30: 255 (30-n)² / 900 and so on); where the exact value
    // is a whole number the ramp may lie one below it, as the rounding of the products fell.
    void rampColours()
    {
        auto check = [](int ramp, long long numerator, long long denominator, int cap) {
            const long long whole = numerator / denominator;
            const int exact = int(std::min<long long>(cap, whole));
            if (numerator % denominator == 0 && whole <= cap)
                return ramp == exact || ramp == exact - 1;
            return ramp == exact;
        };
        for (int n = 0; n <= 30; ++n) {
            QVERIFY(check(Ramp_Red(30, n), 255LL * (30 - n) * (30 - n), 900, 255));
            QVERIFY(check(Ramp_Green(30, n), 1200LL * n * (30 - n), 900, 255));
            QVERIFY(check(Ramp_Blue(30, n), 255LL * n * n, 900, 255));
        }
        QCOMPARE(Ramp_Green(30, 3), 107);
        QCOMPARE(QColor(Ramp_Red(30, 1), Ramp_Green(30, 1), Ramp_Blue(30, 1)), QColor(238, 38, 0));
        QCOMPARE(QColor(Ramp_Red(30, 3), Ramp_Green(30, 3), Ramp_Blue(30, 3)), QColor(206, 107, 2));
        QCOMPARE(Ramp_Green(30, 27), 108);
        // Indexes outside the ramp take its ends.
        QCOMPARE(Ramp_Red(30, -4), 255);
        QCOMPARE(Ramp_Blue(30, 99), 255);
    }

    void indexOfValue_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("index");
        const double step = 2.5 / 29;
        QTest::newRow("-2, below the range") << -2.0 << 30;
        QTest::newRow("5, above the range") << 5.0 << 1;
        QTest::newRow("-1.5") << -1.5 << 30;
        QTest::newRow("1.0") << 1.0 << 1;
        QTest::newRow("0") << 0.0 << 13;   // nearest value -1.5 + 17 step = -0.0345
        QTest::newRow("legend value 10") << -1.5 + 10 * step << 20;
        QTest::newRow("just past halfway 3-4") << -1.5 + 3.5000001 * step << 26;
        QTest::newRow("not a number") << std::nan("") << 30;
    }
    void indexOfValue()
    {
        QFETCH(double, value);
        QFETCH(int, index);
        QCOMPARE(Color_Index_Of_Value(30, value), index);
    }

    void filledTables()
    {
        DesignData *d = Current_Design();
        Fill_Color_Ramp(d, 30, -1.5, 1.0);
        QCOMPARE(d->colorRampValues[0], -1.5);
        QVERIFY(std::fabs(d->colorRampValues[1] + 1.4138) < 1e-4);
        QVERIFY(std::fabs(d->colorRampValues[29] - 1.0) < 1e-12);
        QCOMPARE(d->colorRampControls[1][3], 107);
        QCOMPARE(d->colorRampControls[0][29], 0);
    }

    // The band that carries a value's label has the colour the pressure view gives
    // that value, for legends whose height is and is not a multiple of 30.
    void legendAgreesWithView_data()
    {
        QTest::addColumn<int>("height");
        QTest::newRow("340 (the dialog's)") << 340;
        QTest::newRow("300") << 300;
        QTest::newRow("314") << 314;
    }
    void legendAgreesWithView()
    {
        QFETCH(int, height);
        LegendArea legend;
        legend.resize(40, height);
        const QImage image = legend.grab().toImage();
        const int a = height / 30;
        const double *values = Current_Design()->colorRampValues;
        for (int j = 0; j < 30; ++j) {
            const int n = Color_Index_Of_Value(30, values[j]);
            // A pixel to the right of the label text, a little above its baseline.
            const int y = legend.Label_Baseline(j) - 2;
            QVERIFY(y >= (29 - j) * a && y < (30 - j) * a);
            const QColor c = image.pixelColor(38, y);
            QCOMPARE(c, QColor(Ramp_Red(30, n), Ramp_Green(30, n), Ramp_Blue(30, n)));
        }
        // Every label is readable: dark on a light band, white on a dark one.
        for (int j = 0; j < 30; ++j) {
            const int n = LegendArea::Band_Color_Index(29 - j);
            const QColor band(Ramp_Red(30, n), Ramp_Green(30, n), Ramp_Blue(30, n));
            const double luma = 0.299 * band.red() + 0.587 * band.green() + 0.114 * band.blue();
            // Bands of middling brightness read either way.
            if (luma > 100 && luma < 140)
                continue;
            int text = 0;
            // Inside the band's outline.
            for (int y = (29 - j) * a + 2; y < (30 - j) * a - 1; ++y)
                for (int x = 2; x < 36; ++x) {
                    const QColor c = image.pixelColor(x, y);
                    const double l = 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue();
                    if (luma >= 140 ? l < 70 : l > 190)
                        ++text;
                }
            QVERIFY2(text >= 5, qPrintable(QStringLiteral("band %1: %2").arg(j).arg(text)));
        }
        // Nothing is painted below the last band.
        if (height % 30 != 0) {
            const QColor below = image.pixelColor(20, height - 1);
            const int n30 = 30;
            QVERIFY(below != QColor(Ramp_Red(30, n30), Ramp_Green(30, n30), Ramp_Blue(30, n30)));
        }
    }
};

KORVANE_TEST_MAIN(TestColorRamp)
#include "tst_colorramp.moc"
