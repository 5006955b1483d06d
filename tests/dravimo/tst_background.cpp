// Background airfoil of the spline editor: normalisation, range test,
// thickness texts and reading airfoil files.
#include "korvane_test.h"

#include "dravimo/background.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

using namespace dravimo;

Q_DECLARE_METATYPE(QPolygonF)

namespace {
// The sizes are compared first, which keeps b[i] within bounds; after that the tolerance applies
// to x and y separately.
bool Near(const QPolygonF &a, const QPolygonF &b, double tol)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (std::abs(a[i].x() - b[i].x()) > tol || std::abs(a[i].y() - b[i].y()) > tol)
            return false;
    return true;
}
QString Show(const QPolygonF &p)
{
    QStringList s;
    for (const QPointF &q : p)
        s << QString("(%1, %2)").arg(q.x(), 0, 'g', 10).arg(q.y(), 0, 'g', 10);
    return s.join(' ');
}
} // namespace

// A slot ending in _data fills the rows for the slot named before it, which then runs once per
// row. All tests write into the one temporary folder, which is removed together with the test
// object.
class TestBackground : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void normalize_data()
    {
        QTest::addColumn<QPolygonF>("input");
        QTest::addColumn<int>("factor");
        QTest::addColumn<QPolygonF>("expected");
        // The first point goes to (1, 0) and the rest follow, scaled by the x extent, here 1. So
        // 0.98 becomes 1, 0 becomes 0.02 and 0.5 becomes 0.52, while x = 1 would land on 1.02 and
        // is dropped.
        QTest::newRow("first point not the largest x")
            << QPolygonF{{0.98, 0}, {1, 0.01}, {0, 0}, {0.5, -0.05}} << 1
            << QPolygonF{{1, 0}, {0.02, 0}, {0.52, -0.05}};
        // The extent is 2, so both axes are halved: (1, 0.1) becomes (0.5, 0.05).
        QTest::newRow("from the trailing edge")
            << QPolygonF{{2, 0}, {1, 0.1}, {0, 0}, {1, -0.1}} << 1
            << QPolygonF{{1, 0}, {0.5, 0.05}, {0, 0}, {0.5, -0.05}};
        QTest::newRow("factor flips y")
            << QPolygonF{{2, 0}, {1, 0.1}, {0, 0}} << -1
            << QPolygonF{{1, 0}, {0.5, -0.05}, {0, 0}};
        // With the leading edge moved to x = 1, the other points land at 1.5, 2 and 1.5, all past
        // 1, and only the first remains.
        QTest::newRow("from the leading edge keeps one point")
            << QPolygonF{{0, 0}, {0.5, 0.05}, {1, 0}, {0.5, -0.05}} << 1
            << QPolygonF{{1, 0}};
        // An extent of 0 cannot be a divisor, so the points are moved by the first one's offset
        // and keep their scale: y 0.3 becomes 0.1.
        QTest::newRow("no x extent is only shifted")
            << QPolygonF{{1, 0.2}, {1, 0.3}} << 1
            << QPolygonF{{1, 0}, {1, 0.1}};
        QTest::newRow("empty") << QPolygonF() << 1 << QPolygonF();
    }
    void normalize()
    {
        QFETCH(QPolygonF, input);
        QFETCH(int, factor);
        QFETCH(QPolygonF, expected);
        const QPolygonF out = Normalize_Airfoil(input, factor);
        QVERIFY2(Near(out, expected, 1e-12), qPrintable(Show(out)));
    }

    void normalize_twice()
    {
        const QPolygonF once = Normalize_Airfoil({{0.98, 0}, {1, 0.01}, {0, 0}, {0.5, -0.05}}, 1);
        // The first pass leaves x from 0.02 to 1, so the second divides by 0.98: 0.52 becomes 1 -
        // 0.48 / 0.98 = 0.5102. The expected values are rounded to four decimals, hence the
        // tolerance of 5e-5.
        const QPolygonF twice = Normalize_Airfoil(once, 1);
        QVERIFY2(Near(twice, {{1, 0}, {0, 0}, {0.5102, -0.0510}}, 5e-5), qPrintable(Show(twice)));
        // A single point stays finite through the second pass.
        const QPolygonF single = Normalize_Airfoil(Normalize_Airfoil({{0, 0}, {1, 0.1}}, 1), 1);
        QCOMPARE(single, QPolygonF({{1, 0}}));
    }

    void in_range_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("c");
        QTest::addColumn<bool>("inside");
        QTest::newRow("inside") << 0.0 << 1.0 << 0.5 << true;
        QTest::newRow("bounds swapped") << 1.0 << 0.0 << 0.5 << true;
        QTest::newRow("lower bound") << 0.0 << 1.0 << 0.0 << true;
        QTest::newRow("upper bound") << 1.0 << 0.0 << 1.0 << true;
        // The bounds belong to the range but have no tolerance around them: even 1e-12 outside
        // counts as outside.
        QTest::newRow("above") << 0.0 << 1.0 << 1.0000001 << false;
        QTest::newRow("below") << 0.0 << 1.0 << -1e-12 << false;
        QTest::newRow("not a number") << 0.0 << 1.0 << std::nan("") << false;
    }
    void in_range()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, c);
        QFETCH(bool, inside);
        QCOMPARE(In_Range_Double(a, b, c), inside);
    }

    void thickness_text()
    {
        // At 30 % the upper side is at 0.06 and the lower at -0.02, which gives 8 % of the chord.
        ThicknessTexts t = Thickness_Text({{1, 0}, {0.3, 0.06}, {0, 0}, {0.3, -0.02}});
        QCOMPARE(t.thickness, QString(" Thickness: 8.00  at  30.00 %"));
        QCOMPARE(t.top_bottom, QString(" Top: at 30.00   Bottom: at: 30.00 "));
        // Ties: the first highest and the first lowest point count. The
        // section is 10 % thick from 20 % to 40 % of the chord (not the 25 %
        // halfway between its highest and lowest points); the station nearest
        // the leading edge counts.
        t = Thickness_Text({{1, 0}, {0.4, 0.05}, {0.2, 0.05}, {0.1, -0.05}, {0.6, -0.05}});
        QCOMPARE(t.thickness, QString(" Thickness: 10.00  at  20.00 %"));
        QCOMPARE(t.top_bottom, QString(" Top: at 40.00   Bottom: at: 10.00 "));
        // A bent plate 2 % thick and 6 % high.
        t = Thickness_Text({{1, 0}, {0.5, 0.06}, {0, 0}, {0.5, 0.04}, {1, 0}});
        // At 50 % the sides lie at 0.06 and 0.04, hence 2 %. The lowest y is 0, met first at the
        // trailing edge, so the bottom is at 100 %.
        QCOMPARE(t.thickness, QString(" Thickness: 2.00  at  50.00 %"));
        QCOMPARE(t.top_bottom, QString(" Top: at 50.00   Bottom: at: 100.00 "));
    }

    // Files in the layouts a designer has: read, normalised to (1, 0) first and x in [0, 1].
    void load_files_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("points");
        QTest::addColumn<double>("thickness");   // max y - min y in chord units
        QTest::newRow("points from the trailing edge, title line")
            << QByteArray("TEST FOIL\n1.0 0.0\n0.5 0.06\n0.0 0.0\n0.5 -0.04\n1.0 0.0\n") << 5 << 0.10;
        // Normalising divides by the extent of 100, so 6 and -4 become 0.06 and -0.04.
        QTest::newRow("points in percent of chord")
            << QByteArray("title\n100.0 0.0\n50.0 6.0\n0.0 0.0\n50.0 -4.0\n100.0 0.0\n") << 5 << 0.10;
        // The comma is the decimal sign here and the tab separates the columns; there is no title
        // line.
        QTest::newRow("commas and tabs")
            << QByteArray("1,0\t0,0\n0,5\t0,06\n0,0\t0,0\n0,5\t-0,04\n1,0\t0,0\n") << 5 << 0.10;
    }
    void load_files()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, points);
        QFETCH(double, thickness);
        const QString path = dir_.filePath("foil.dat");
        QFile f(path);
        // The rows share one file name, so Truncate has to clear what the previous row wrote.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        const QPolygonF foil = Load_Background_Airfoil(path);
        QCOMPARE(foil.size(), points);
        QCOMPARE(foil.first(), QPointF(1, 0));
        double ymin = 1e9, ymax = -1e9;
        for (const QPointF &p : foil) {
            QVERIFY(p.x() >= 0 && p.x() <= 1);
            ymin = std::min(ymin, p.y());
            ymax = std::max(ymax, p.y());
        }
        // Coordinates pass through single precision on reading, so the height is not exact to
        // double precision.
        QVERIFY(std::abs((ymax - ymin) - thickness) < 1e-6);
    }

    void load_bad_files()
    {
        QVERIFY(Load_Background_Airfoil(QString()).isEmpty());
        QVERIFY(Load_Background_Airfoil(dir_.filePath("missing.dat")).isEmpty());
        const QString path = dir_.filePath("garbage.dat");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 7919 is odd, so the low byte runs through all 256 values, line ends and digits included,
        // and the content is the same on each run.
        QByteArray junk;
        for (int i = 0; i < 4096; ++i)
            junk.append(char((i * 7919) & 0xff));
        f.write(junk);
        f.close();
        const QPolygonF foil = Load_Background_Airfoil(path);   // no crash; whatever survives is in range
        // An empty result passes too, as the loop then has nothing to check.
        for (const QPointF &p : foil)
            QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()) && p.x() >= 0 && p.x() <= 1);
    }

    // Values come back at single precision.
    void single_precision()
    {
        const QString path = dir_.filePath("precise.dat");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("1.0 0.0\n0.123456789012 0.0312345678901\n0.0 0.0\n0.5 -0.04\n1.0 0.0\n");
        f.close();
        const QPolygonF foil = Load_Background_Airfoil(path);
        QCOMPARE(foil.size(), 5);
        // The chord is already 1 long, so normalising does not rescale and the rounding to float
        // stays visible. QCOMPARE allows doubles a relative difference of about 1e-12, far less
        // than that rounding.
        QCOMPARE(foil[1].y(), double(float(0.0312345678901)));
        QCOMPARE(foil[1].x(), double(float(0.123456789012)));
    }
};

KORVANE_TEST_MAIN_CORE(TestBackground)
#include "tst_background.moc"
