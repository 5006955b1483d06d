// Airfoil files of the analysis program: layout detection, the three layouts,
// bad files, and the normalisation to unit chord.
#include "korvane_test.h"
#include "veltrane/airfoil_io.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

using namespace veltrane;

class TestImport : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString Write(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        f.write(content);
        return path;
    }

private slots:
    void lineOperations_data();
    void lineOperations();
    void layouts_data();
    void layouts();
    void badFiles_data();
    void badFiles();
    void longFilesAreReadWhole();
    void normaliseContour();
    void thicknessPercent();
};

void TestImport::lineOperations_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("cleaned");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("plain") << "1.00000 0.00126" << "1.00000 0.00126" << QStringList{"1.00000", "0.00126", ""};
    QTest::newRow("tabs commas") << "\t0,5\t-0,25 " << "0.5 -0.25" << QStringList{"0.5", "-0.25", ""};
    QTest::newRow("noise removed") << "(0.3; 0.04)" << "0.3 0.04" << QStringList{"0.3", "0.04", ""};
    QTest::newRow("three columns") << "0.1 0.05 -0.03" << "0.1 0.05 -0.03" << QStringList{"0.1", "0.05", "-0.03"};
    // A fourth run is ignored instead of written past the fields.
    QTest::newRow("fourth run") << "0.1 0.05 -0.03 7 8" << "0.1 0.05 -0.03 7 8" << QStringList{"0.1", "0.05", "-0.03"};
    // A leading run of other characters leaves the first field empty.
    QTest::newRow("leading quote") << "\"0.2 0.1" << "\"0.2 0.1" << QStringList{"", "0.2", "0.1"};
}

void TestImport::lineOperations()
{
    QFETCH(QString, raw);
    QFETCH(QString, cleaned);
    QFETCH(QStringList, fields);
    QCOMPARE(Clean_Airfoil_Line(raw), cleaned);
    QCOMPARE(Split_Number_Fields(Clean_Airfoil_Line(raw)), fields);
    QCOMPARE(Fix_Leading_Point(".5"), QString("0.5"));
    QCOMPARE(Fix_Leading_Point("-.5"), QString("-0.5"));
    QCOMPARE(Fix_Leading_Point("1.5"), QString("1.5"));
    QVERIFY(Has_Letters("NACA 0012"));
    QVERIFY(!Has_Letters("0.1 0.2"));
}

void TestImport::layouts_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QVector<QPointF>>("expected");

    // Half profile: count line, then x y from the leading edge; read from the
    // last line back, then mirrored. (The main program would read this file as
    // an x-y list; this program only sets the offset on negative values.)
    QTest::newRow("half profile") << QByteArray("61\n0.0 0.0\n0.5 0.06\n1.0 0.0\n")
                                  << QVector<QPointF>{{1.0, 0.0}, {0.5, 0.06}, {0.0, 0.0}, {0.5, -0.06}, {1.0, -0.0}};
    QTest::newRow("x-y from trailing edge") << QByteArray("MY FOIL\n\n1.00000 0.00000\n0.99000 0.00150\n0.0 0.0\n0.99 -0.001\n")
                                            << QVector<QPointF>{{1.0, 0.0}, {0.99, 0.0015}, {0.0, 0.0}, {0.99, -0.001}};
    // Points ahead of x = 0 (a nose reaching forward) are points like any other.
    QTest::newRow("x-y negative x kept") << QByteArray("1.0 0.0\n0.5 0.05\n-0.001 0.001\n0.0 0.0\n0.5 -0.04\n1.0 0.0\n")
                                         << QVector<QPointF>{{1.0, 0.0}, {0.5, 0.05}, {-0.001, 0.001}, {0.0, 0.0}, {0.5, -0.04}, {1.0, 0.0}};
    // A count line for two surfaces whose first points lie a little behind
    // x = 0: the counts and the two runs from the leading edge tell the
    // layout, not the x of the first point; the count line is no point.
    QTest::newRow("two surfaces, nose behind x = 0")
        << QByteArray("TWO\n3. 3.\n\n0.0002 0.001\n0.5 0.06\n1.0 0.0\n\n0.0002 0.001\n0.5 -0.04\n1.0 0.0\n")
        << QVector<QPointF>{{1.0, 0.0}, {0.5, 0.06}, {0.0002, 0.001}, {0.5, -0.04}, {1.0, 0.0}};
    QTest::newRow("two surfaces, counts not matching")
        << QByteArray("TWO\n5. 2.\n\n0.0002 0.001\n0.5 0.06\n1.0 0.0\n\n0.0002 0.001\n0.5 -0.04\n1.0 0.0\n")
        << QVector<QPointF>{{1.0, 0.0}, {0.5, 0.06}, {0.0002, 0.001}, {0.5, -0.04}, {1.0, 0.0}};
    QTest::newRow("three columns") << QByteArray("x yu yl\n0.0 0.0 0.0\n0.5 0.06 -0.04\n1.0 0.0 0.0\n")
                                   << QVector<QPointF>{{1.0, 0.0}, {0.5, -0.04}, {0.0, 0.0}, {0.0, 0.0}, {0.5, 0.06}, {1.0, 0.0}};
    // Fewer than three numeric lines: read as an x-y list, not from kept
    // values that no line has set.
    QTest::newRow("two lines") << QByteArray("1.0 0.0\n0.5 0.05\n") << QVector<QPointF>{{1.0, 0.0}, {0.5, 0.05}};
}

void TestImport::layouts()
{
    QFETCH(QByteArray, content);
    QFETCH(QVector<QPointF>, expected);
    const QString path = Write(QString("%1.dat").arg(QTest::currentDataTag()).replace(' ', '_'), content);
    const QPolygonF got = Read_Airfoil_File(path);
    QCOMPARE(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i) {
        QVERIFY2(std::fabs(got[i].x() - expected[i].x()) < 1e-6 && std::fabs(got[i].y() - expected[i].y()) < 1e-6,
                 qPrintable(QString("point %1: %2 %3").arg(i).arg(got[i].x()).arg(got[i].y())));
    }
}

void TestImport::badFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("only header lines") << QByteArray("NACA 0012\nsome text\n");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("no separators") << QByteArray("1 0\n0 0\n1 0\n");
    QTest::newRow("binary junk") << QByteArray("\x01\x02\xff\xfe....\x00\x00\x00", 11);
}

void TestImport::badFiles()
{
    QFETCH(QByteArray, content);
    const QString path = Write("bad.dat", content);
    QVERIFY(Read_Airfoil_File(path).isEmpty());
    QVERIFY(Read_Airfoil_File(dir.filePath("missing.dat")).isEmpty());
    QVERIFY(Read_Airfoil_File(QString()).isEmpty());
}

// The layouts once read through fixed tables of 1000 lines.
void TestImport::longFilesAreReadWhole()
{
    QByteArray xy, cols;
    const int n = 1500;
    for (int i = 0; i < n; ++i) {
        const double x = 1.0 - double(i) / (n - 1);
        xy += QByteArray::number(x, 'f', 6) + " " + QByteArray::number(0.05 * std::sin(M_PI * x), 'f', 6) + "\n";
        cols += QByteArray::number(1.0 - x, 'f', 6) + " 0.04 -0.03\n";
    }
    QCOMPARE(Read_Airfoil_File(Write("long_xy.dat", xy)).size(), n);
    const QPolygonF c = Read_Airfoil_File(Write("long_cols.dat", cols));
    QCOMPARE(c.size(), 2 * n);
    QCOMPARE(c[0].y(), double(-0.03f));
    QCOMPARE(c[2 * n - 1].y(), double(0.04f));
}

void TestImport::normaliseContour()
{
    const QPolygonF in{{2, 0}, {1, 0.1}, {0, 0}, {1, -0.1}};
    const QPolygonF out = Normalise_Contour(in);
    const QPolygonF expected{{1, 0}, {0.5, 0.05}, {0, 0}, {0.5, -0.05}};
    QCOMPARE(out.size(), 4);
    for (int i = 0; i < 4; ++i)
        QVERIFY(std::fabs(out[i].x() - expected[i].x()) < 1e-15 && std::fabs(out[i].y() - expected[i].y()) < 1e-15);
    // A file in percent of the chord and one in millimetres beyond 1000.
    QPolygonF pct, mm;
    for (const QPointF &p : expected) {
        pct.append(p * 100.0);
        mm.append(p * 1500.0 + QPointF(2000.0, 0.0));
    }
    QCOMPARE(Normalise_Contour(pct), out);
    QCOMPARE(Normalise_Contour(mm), out);
    // No extent, or a value that is not a number: refused.
    QVERIFY(Normalise_Contour(QPolygonF{{0.5, 0}, {0.5, 0.1}, {0.5, -0.1}}).isEmpty());
    QVERIFY(Normalise_Contour(QPolygonF{{1, 0}, {qQNaN(), 0.1}, {0, 0}}).isEmpty());
    QVERIFY(Normalise_Contour(QPolygonF()).isEmpty());
}

void TestImport::thicknessPercent()
{
    QCOMPARE(Thickness_Percent(QPolygonF{{1, 0}, {0.5, 0.09}, {0, 0}, {0.5, -0.03}}), QString("12.00"));
    QCOMPARE(Thickness_Percent(QPolygonF()), QString("0.00"));
}

KORVANE_TEST_MAIN_CORE(TestImport)
#include "tst_import.moc"
