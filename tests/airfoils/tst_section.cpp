// The thickness of a section: the largest distance between its surfaces at the
// same chord station, checked against hand-computed contours and the NACA
// thickness formula; never the height, which camber adds to.
#include "korvane_test.h"
#include "airfoils/section.h"
#include "naca4.h"

#include <cmath>

class TestSection : public QObject
{
    Q_OBJECT

private slots:
    void handComputed_data()
    {
        QTest::addColumn<QPolygonF>("contour");
        QTest::addColumn<double>("thickness");
        QTest::addColumn<double>("station");
        QTest::newRow("diamond") << QPolygonF{{1, 0}, {0.5, 0.09}, {0, 0}, {0.5, -0.03}, {1, 0}} << 0.12 << 0.5;
        // The lower surface stops at 30 %: the stations behind it do not count.
        QTest::newRow("lower surface stops short") << QPolygonF{{1, 0}, {0.3, 0.06}, {0, 0}, {0.3, -0.02}} << 0.08
                                                   << 0.3;
        // A bent plate 2 % thick, 6 % high.
        QTest::newRow("cambered, thin") << QPolygonF{{1, 0}, {0.5, 0.06}, {0, 0}, {0.5, 0.04}, {1, 0}} << 0.02 << 0.5;
        // Highest point at 40 %, lowest at 10 %: 10 % thick from 20 % to 40 %,
        // the station nearest the leading edge counts.
        QTest::newRow("flat top") << QPolygonF{{1, 0}, {0.4, 0.05}, {0.2, 0.05}, {0.1, -0.05}, {0.6, -0.05}} << 0.10
                                  << 0.2;
        // At a point of the lower surface, between two of the upper: there the
        // upper line stands at 0.02, the lower point at -0.06.
        QTest::newRow("station of the other surface")
            << QPolygonF{{1, 0}, {0.2, 0.04}, {0, 0}, {0.6, -0.06}, {1, 0}} << 0.08 << 0.6;
        QTest::newRow("nose ahead of x = 0") << QPolygonF{{1, 0}, {0.5, 0.04}, {-0.01, 0.001}, {0.5, -0.04}, {1, 0}}
                                             << 0.08 << 0.5;
        QTest::newRow("two points") << QPolygonF{{1, 0}, {0, 0}} << 0.0 << 0.0;
    }
    void handComputed()
    {
        QFETCH(QPolygonF, contour);
        QFETCH(double, thickness);
        QFETCH(double, station);
        const SectionThickness t = Section_Thickness(contour);
        QVERIFY2(std::fabs(t.thickness - thickness) < 1e-12, qPrintable(QString::number(t.thickness, 'g', 15)));
        QCOMPARE(t.station, station);
        // The same read the other way round (lower surface first).
        QPolygonF reversed(contour.rbegin(), contour.rend());
        QVERIFY(std::fabs(Section_Thickness(reversed).thickness - thickness) < 1e-12);
    }

    // The formula's thickness is 12.00 % at 30 % of the chord, with a little
    // camber or without; the 2412's height is not.
    void naca_data()
    {
        QTest::addColumn<double>("camber");
        QTest::newRow("0012") << 0.0;
        QTest::newRow("2412") << 0.02;
    }
    void naca()
    {
        QFETCH(double, camber);
        const QPolygonF foil = testfoils::Naca4(camber, 0.4, 0.12, 100);
        const SectionThickness t = Section_Thickness(foil);
        QVERIFY2(std::fabs(t.thickness - 0.12) < 2e-4, qPrintable(QString::number(t.thickness, 'f', 6)));
        QCOMPARE(QString::number(100.0 * t.thickness, 'f', 2), QStringLiteral("12.00"));
        QVERIFY2(std::fabs(t.station - 0.30) < 0.02, qPrintable(QString::number(t.station)));
        if (camber > 0.0)
            QVERIFY(foil.boundingRect().height() > t.thickness + 0.001);
    }
};

KORVANE_TEST_MAIN_CORE(TestSection)
#include "tst_section.moc"
