// Airfoil coordinate files: layout detection, the three readers, the line
// operations, the airfoil table writer and the import into the standard airfoil.

#include "korvane_test.h"

#include "airfoil_test_util.h"
#include "airfoils/airfoilfile.h"
#include "airfoils/airfoilops.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>

using namespace airfoiltest;

// The enum travels through QTest data columns as a variant, which needs this metatype declaration
// before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(AirfoilLayout)

class TestAirfoilFile : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Parallel lists: entry i of both comes from the same manifest line. initTestCase fills them
    // before QTest calls the _data functions that build rows from them.
    QStringList fixtureNames;
    QStringList fixtureLayouts;

    QString Path(const QString &name) const { return dir.filePath(name); }
    // Stops the whole run with qFatal on failure, because QVERIFY returns without a value and so
    // cannot be used in a function that returns a string. An existing file of that name is
    // overwritten.
    QString Write(const QString &name, const QByteArray &bytes)
    {
        const QString p = Path(name);
        if (!Write_File(p, bytes))
            qFatal("cannot write %s", qPrintable(p));
        return p;
    }

private slots:
    // QTest runs this once before the other slots and skips them if it fails, so the later tests
    // may rely on the generated files being present.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QString error;
        const QByteArray out = Run_Script(QStringLiteral("naca_fixtures.py"), {dir.path()}, &error);
        // The test is for null, not empty: Run_Script returns a null array only on failure, and a
        // script that succeeds without printing gives an empty, non-null one.
        QVERIFY2(!out.isNull(), qPrintable(error));
        QFile manifest(Path(QStringLiteral("manifest.txt")));
        QVERIFY(manifest.open(QIODevice::ReadOnly));
        for (const QByteArray &line : manifest.readAll().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            // A manifest line is "name layout" with one space. The empty piece after the last line
            // feed splits into a single field and is dropped here.
            if (f.size() == 2) {
                fixtureNames << QString::fromUtf8(f[0]);
                fixtureLayouts << QString::fromUtf8(f[1]);
            }
        }
        // A short manifest fails here, since otherwise the data-driven tests would just run with
        // fewer rows and still pass.
        QVERIFY(fixtureNames.size() >= 10);
    }

    // NACA sections written by the fixture script in every layout read back to
    // the points the script generated, and the detection picks the layout.
    void readsGeneratedSections_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("layout");
        for (int i = 0; i < fixtureNames.size(); ++i)
            QTest::newRow(qPrintable(fixtureNames[i])) << fixtureNames[i] << fixtureLayouts[i];
    }
    void readsGeneratedSections()
    {
        QFETCH(QString, file);
        QFETCH(QString, layout);
        // Only "points" and "half" are matched by name; any other layout word in the manifest is
        // expected to be detected as three columns.
        const AirfoilLayout expectedLayout = layout == QLatin1String("points") ? AirfoilLayout::PointList
                                             : layout == QLatin1String("half")  ? AirfoilLayout::HalfProfile
                                                                                : AirfoilLayout::ThreeColumns;
        QCOMPARE(Detect_Airfoil_Layout(Path(file)), expectedLayout);

        QFile ef(Path(file + QStringLiteral(".expected")));
        QVERIFY(ef.open(QIODevice::ReadOnly));
        const QPolygonF expected = Parse_Points(ef.readAll());
        const QPolygonF got = Read_Airfoil_File(Path(file));
        // Must come before the loop, which indexes both contours with the same i.
        QCOMPARE(got.size(), expected.size());
        for (int i = 0; i < got.size(); ++i) {
            // The half-profile and three-column readers hold single precision.
            const double tolX = 1e-7 * std::max(1.0, std::fabs(expected[i].x()));
            // The tolerance is absolute up to 1 and relative above it. A percent value of 50 is
            // allowed 5e-6, where single precision rounds by up to about 1.9e-6; a value of 0.5 is
            // allowed 1e-7 against a rounding of about 3e-8.
            const double tolY = 1e-7 * std::max(1.0, std::fabs(expected[i].y()));
            if (std::fabs(got[i].x() - expected[i].x()) > tolX || std::fabs(got[i].y() - expected[i].y()) > tolY)
                QFAIL(qPrintable(QStringLiteral("point %1: (%2, %3), expected (%4, %5)")
                                     .arg(i)
                                     .arg(got[i].x(), 0, 'g', 10)
                                     .arg(got[i].y(), 0, 'g', 10)
                                     .arg(expected[i].x(), 0, 'g', 10)
                                     .arg(expected[i].y(), 0, 'g', 10)));
        }
    }

    // Every generated file imports into the standard airfoil; the symmetric
    // sections lie on their closed form, the cambered ones agree with the
    // import of the plain point list.
    void importsGeneratedSections_data()
    {
        QTest::addColumn<QString>("file");
        for (const QString &f : fixtureNames)
            QTest::newRow(qPrintable(f)) << f;
    }
    void importsGeneratedSections()
    {
        QFETCH(QString, file);
        QString message;
        const QPolygonF a = Import_Airfoil_File(Path(file), &message);
        // An empty message is the sign of success; the message text is shown when the import
        // refuses a file.
        QVERIFY2(message.isEmpty(), qPrintable(message));
        // Exactly the standard point count, from the file's trailing edge to it.
        QCOMPARE(a.size(), AIRFOIL_POINTS);
        QVERIFY(std::hypot(a.first().x() - 1, a.first().y()) < 1e-12);
        QVERIFY(std::hypot(a.last().x() - 1, a.last().y()) < 1e-12);
        double xmin = 1e9, xmax = -1e9;
        for (const QPointF &p : a) {
            xmin = std::min(xmin, p.x());
            xmax = std::max(xmax, p.x());
        }
        // Leading edge on x = 0, chord 1.
        QVERIFY2(std::fabs(xmin) < 1e-12, qPrintable(QString::number(xmin)));
        QVERIFY(std::fabs(xmax - 1.0) < 1e-12);
        QVERIFY(Airfoil_Area_Sum(a) > 0);           // counter-clockwise
        // With the leading edge near index 500, these two indices fall about halfway along each
        // surface, so swapped surfaces fail here even if the end points are right.
        QVERIFY(a[250].y() > 0 && a[750].y() < 0);   // upper surface first
        // The leading edge may lie up to five stations from the middle, 495 to 505, because it
        // need not fall on the same index for every section.
        const int le = Find_LE_Station(Check_Airfoil_Size(a));
        QVERIFY2(std::abs(le - 500) <= 5, qPrintable(QString::number(le)));

        // The section stands where the file has it: leading edge at the origin.
        int leIndex = 0;
        // Finds the point of smallest x; the strict comparison keeps the first one when several
        // are equal. The index later decides which points count as upper surface.
        for (int i = 0; i < a.size(); ++i)
            if (a[i].x() < a[leIndex].x())
                leIndex = i;
        const QPointF origin(0.0, 0.0);
        // The file name carries both facts the test needs: its start tells the section, and
        // "columns" in it tells the layout. A new fixture must keep to this naming, or it is
        // compared with the wrong curve.
        const bool cambered = file.startsWith(QLatin1String("naca2412"));
        if (!cambered || file.contains(QLatin1String("columns"))) {
            // On the closed form: thickness added vertically to the camber line
            // (exactly so for the symmetric sections and the column files).
            const double t = file.startsWith(QLatin1String("naca0015")) ? 0.15 : 0.12;
            // Camber 2 % at 40 % chord, or none. Both camber formulas below meet at x = 0.4: 0.02
            // / 0.16 * 0.16 = 0.02 and 0.02 / 0.36 * 0.36 = 0.02.
            const double m = cambered ? 0.02 : 0.0, pc = 0.4;
            double worst = 0;
            for (int i = 0; i < a.size(); ++i) {
                const double x = a[i].x() - origin.x();
                // The ends are left out. Near the nose the thickness grows with the square root of
                // x, so a tiny shift in x would show up as a large difference in y.
                if (x < 0.02 || x > 0.98)
                    continue;
                const double yc = m == 0 ? 0
                                  : x < pc ? m / (pc * pc) * (2 * pc * x - x * x)
                                           : m / ((1 - pc) * (1 - pc)) * ((1 - 2 * pc) + 2 * pc * x - x * x);
                const double yt = Naca_Half_Thickness(t, x);
                // Points before the leading edge are upper surface and add the half thickness to
                // the camber line; the rest subtract it.
                const double expected = i < leIndex ? yc + yt : yc - yt;
                // Keeping the largest deviation rather than stopping at the first lets the failure
                // text show how far off the section is.
                worst = std::max(worst, std::fabs(a[i].y() - origin.y() - expected));
            }
            // The files hold 31 points a surface: the straight pieces between
            // them sag up to about 5e-4 chord near the nose.
            QVERIFY2(worst < 8e-4, qPrintable(QString::number(worst)));
        } else {
            // The same section from every layout imports to the same airfoil.
            const QPolygonF ref = Import_Airfoil_File(Path(QStringLiteral("naca2412_selig.dat")));
            // Equal sizes let the two airfoils be compared index by index, so the points must
            // agree in position along the contour and not only lie on the same curve.
            QCOMPARE(ref.size(), a.size());
            double worst = 0;
            for (int i = 0; i < a.size(); ++i)
                worst = std::max(worst, std::hypot(a[i].x() - ref[i].x(), a[i].y() - ref[i].y()));
            QVERIFY2(worst < 2e-5, qPrintable(QString::number(worst)));
        }
    }

    void cleansLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("cleaned");
        // A decimal comma becomes a point, a tab between numbers becomes a space, and blanks at
        // the ends go.
        QTest::newRow("tabs and commas") << "\t0,5\t0,02 " << "0.5 0.02";
        // The semicolon is removed without leaving a space, so two numbers run together. Such a
        // field has the value 0, as the "run together" row of convertsFields shows.
        QTest::newRow("semicolon joins") << "0,5;0,02" << "0.50.02";
        // Punctuation vanishes but letters stay, so words in a title line can still be told from
        // numbers after cleaning.
        QTest::newRow("punctuation") << "#(1.0)[0.5]{x}|;:/<>~=+*&^%$@!?'`_" << "1.00.5x";
        QTest::newRow("guillemets") << QStringLiteral("\u00ab1.0 2.0\u00bb") << "1.0 2.0";
        QTest::newRow("point and minus stay") << " -.5 . -" << "-.5 . -";
        // The quote survives cleaning and is then treated as a separator by Split_Number_Fields.
        QTest::newRow("double quote stays") << "\"0.5 0.1" << "\"0.5 0.1";
    }
    void cleansLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, cleaned);
        QCOMPARE(Clean_Airfoil_Line(line), cleaned);
    }

    void splitsFields_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        // The result has three fields whatever the line holds; those without a number are empty
        // strings.
        QTest::newRow("two") << "0.5   0.02" << QStringList{"0.5", "0.02", ""};
        QTest::newRow("three") << "1 -2 .3" << QStringList{"1", "-2", ".3"};
        // A separator at the start yields an empty first field and moves the numbers one place on,
        // unlike separators between numbers, where a whole run counts as one.
        QTest::newRow("leading separator") << "\"0.5 0.1" << QStringList{"", "0.5", "0.1"};
        // A minus does not start a new field, so "0.5-0.1" stays one piece.
        QTest::newRow("minus inside") << "0.5-0.1 2" << QStringList{"0.5-0.1", "2", ""};
        QTest::newRow("fourth and fifth runs ignored") << "1 2 3 4 5" << QStringList{"1", "2", "3"};
        QTest::newRow("many separators") << "1 \"\" 2" << QStringList{"1", "2", ""};
        QTest::newRow("empty") << "" << QStringList{"", "", ""};
    }
    void splitsFields()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        const auto f = Split_Number_Fields(line);
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // macro arguments.
        QCOMPARE((QStringList{f[0], f[1], f[2]}), fields);
    }

    void convertsFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<double>("value");
        QTest::newRow("leading point") << ".5" << "0.5" << 0.5;
        QTest::newRow("negative leading point") << "-.5" << "-0.5" << -0.5;
        QTest::newRow("plain") << "1.25" << "1.25" << 1.25;
        // When the text starts with a point, the later point gets a zero too: ".5.3" becomes
        // "0.50.3". That is no number, so its value is 0. "0.50.02" in the next row starts with a
        // digit and stays as it is.
        QTest::newRow("two points") << ".5.3" << "0.50.3" << 0.0;
        QTest::newRow("run together") << "0.50.02" << "0.50.02" << 0.0;
        QTest::newRow("lone minus") << "-" << "-" << 0.0;
        QTest::newRow("empty") << "" << "" << 0.0;
        // 400 nines exceed the largest double, about 1.8e308. The value must be 0 and not
        // infinity, which would spread through later geometry.
        QTest::newRow("overflow") << QString(400, QLatin1Char('9')) << QString(400, QLatin1Char('9')) << 0.0;
    }
    void convertsFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, fixed);
        QFETCH(double, value);
        QCOMPARE(Fix_Leading_Point(field), fixed);
        // The value is taken from the raw field, not from the fixed text, so the conversion has to
        // handle a leading point by itself.
        QCOMPARE(Airfoil_Field_Value(field), value);
    }

    // Each row gives a file's content, the layout it must be detected as, and the size and end
    // points of the contour read from it. The end points reveal the order in which the surfaces
    // are joined.
    void detectsLayouts_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<AirfoilLayout>("layout");
        QTest::addColumn<int>("count");
        QTest::addColumn<QPointF>("first");
        QTest::addColumn<QPointF>("last");

        QTest::newRow("title and point list")
            << QByteArray("MY FOIL 12%\n1.00000 0.00126\n0.5 0.06\n0.0 0.0\n0.5 -0.04\n1.0 -0.00126\n")
            << AirfoilLayout::PointList << 5 << QPointF(1.0, 0.00126) << QPointF(1.0, -0.00126);
        // A line of nothing but numbers is a coordinate line, exponents included.
        QTest::newRow("exponent line read")
            << QByteArray("1.0 0.0\n0.5 0.06\n1.0e-3 0.5\n0.0 0.0\n0.5 -0.04\n")
            << AirfoilLayout::PointList << 5 << QPointF(1, 0) << QPointF(0.5, -0.04);
        // The title holds digits, a minus and an E but also other letters, so it is skipped and
        // five points remain.
        QTest::newRow("exponent header skipped")
            << QByteArray("NACA 64A-010 E-SERIES\n  1.0000000      0.0000000E+00\n  0.5 5.4040002E-02\n"
                          "  0.0 0.0\n 0.5 -5.4040002E-02\n 1.0 -0.0000000E+00\n")
            << AirfoilLayout::PointList << 5 << QPointF(1, 0) << QPointF(1, 0);
        // The last line cleans to "0.50.02", one field worth 0 with the second one empty, so it
        // still counts as a point, at (0, 0).
        QTest::newRow("semicolon reads as zero")
            << QByteArray("1.0 0.0\n0.5 0.06\n0,5;0,02\n") << AirfoilLayout::PointList << 3 << QPointF(1, 0)
            << QPointF(0, 0);
        QTest::newRow("decimal commas")
            << QByteArray("1,0 0,0\n0,5 0,06\n0,5 0,02\n") << AirfoilLayout::PointList << 3 << QPointF(1, 0)
            << QPointF(0.5, 0.02);
        // Each row gives two points. The contour runs from the last row along the third column to
        // the first row, then back along the second column, so three rows give six points from
        // (0.5, -0.04) to (0.5, 0.06).
        QTest::newRow("three columns")
            << QByteArray("0.0 0.0 0.0\n0.25 0.05 -0.03\n0.5 0.06 -0.04\n")
            << AirfoilLayout::ThreeColumns << 6 << QPointF(0.5, -0.04) << QPointF(0.5, 0.06);
        QTest::newRow("one point before the last char")
            << QByteArray("1.0 0.0\n0.5 0.06\n0.0125 0\n") << AirfoilLayout::HalfProfile << 3
            << QPointF(0.0125, 0) << QPointF(0.0125, 0);
        // The count line is no point. Three stations are mirrored about the chord with the nose
        // kept once, 2 * 3 - 1 = 5 points, starting at the last station on the upper side.
        QTest::newRow("half profile in percent")
            << QByteArray("25\n0 0\n1.25 1.8\n2.5 2.5\n") << AirfoilLayout::HalfProfile << 5 << QPointF(2.5, 2.5)
            << QPointF(2.5, -2.5);
        // A unit-chord half profile at the top of the file is a half profile,
        // like the same file lower down or in percent.
        QTest::newRow("unit half profile at the top")
            << QByteArray("25\n0.0 0.0\n0.0125 0.0189\n0.025 0.026\n") << AirfoilLayout::HalfProfile << 5
            << QPointF(0.025, 0.026) << QPointF(0.025, -0.026);
        QTest::newRow("unit half profile below titles")
            << QByteArray("A\nB\nC\n25\n0.0 0.0\n0.0125 0.0189\n0.025 0.026\n") << AirfoilLayout::HalfProfile
            << 5 << QPointF(0.025, 0.026) << QPointF(0.025, -0.026);
        // The nose shared by both surfaces is kept once: 3 + 3 - 1 = 5 points, from the upper
        // trailing edge to the lower one.
        QTest::newRow("two-surface half profile")
            << QByteArray("FOIL\n3. 3.\n\n0.0 0.0\n0.5 0.06\n1.0 0.0\n\n0.0 0.0\n0.5 -0.04\n1.0 0.0\n")
            << AirfoilLayout::HalfProfile << 5 << QPointF(1, 0) << QPointF(1, 0);
        // The count line and the two runs from the leading edge tell the layout,
        // whether or not the surfaces start exactly at x = 0.
        QTest::newRow("two surfaces from just behind x = 0")
            << QByteArray("FOIL\n3. 3.\n\n0.0002 0.001\n0.5 0.06\n1.0 0.0\n\n0.0002 0.001\n0.5 -0.04\n1.0 0.0\n")
            << AirfoilLayout::HalfProfile << 5 << QPointF(1, 0) << QPointF(1, 0);
        // The count line claims 5 and 2 while each run holds 3 points. The result is still five
        // points, so the runs decide and not the counts.
        QTest::newRow("two surfaces, counts not adding up")
            << QByteArray("FOIL\n5. 2.\n\n0.0002 0.001\n0.5 0.06\n1.0 0.0\n\n0.0002 0.001\n0.5 -0.04\n1.0 0.0\n")
            << AirfoilLayout::HalfProfile << 5 << QPointF(1, 0) << QPointF(1, 0);
        QTest::newRow("integers only") << QByteArray("1 0\n0 0\n1 0\n") << AirfoilLayout::None << 0 << QPointF()
                                       << QPointF();
        // A lone carriage return also ends a line; the title is skipped and four points remain.
        QTest::newRow("carriage returns only")
            << QByteArray("FOIL\r1.0 0.0\r0.5 0.06\r0.0 0.0\r0.5 -0.04\r") << AirfoilLayout::PointList << 4
            << QPointF(1, 0) << QPointF(0.5, -0.04);
        // The literal is split after the mark because a hex escape takes in every hex digit that
        // follows, so "\xBF1" would be read as one escape.
        QTest::newRow("utf-8 byte order mark")
            << QByteArray("\xEF\xBB\xBF" "1.0 0.0\n0.5 0.06\n0.0 0.0\n") << AirfoilLayout::PointList << 3
            << QPointF(1, 0) << QPointF(0, 0);
        QTest::newRow("fewer than three lines")
            << QByteArray("1.0 0.0\n0.5 0.06\n") << AirfoilLayout::PointList << 2 << QPointF(1, 0)
            << QPointF(0.5, 0.06);
        QTest::newRow("no numbers") << QByteArray("just words\n") << AirfoilLayout::None << 0 << QPointF()
                                    << QPointF();
    }
    void detectsLayouts()
    {
        QFETCH(QByteArray, content);
        QFETCH(AirfoilLayout, layout);
        QFETCH(int, count);
        QFETCH(QPointF, first);
        QFETCH(QPointF, last);
        const QString p = Write(QStringLiteral("detect.dat"), content);
        QCOMPARE(Detect_Airfoil_Layout(p), layout);
        const QPolygonF a = Read_Airfoil_File(p);
        QCOMPARE(a.size(), count);
        // An empty contour has no first or last point to ask for, so rows with count 0 stop here.
        if (count > 0) {
            QVERIFY(std::fabs(a.first().x() - first.x()) < 1e-6 && std::fabs(a.first().y() - first.y()) < 1e-6);
            QVERIFY(std::fabs(a.last().x() - last.x()) < 1e-6 && std::fabs(a.last().y() - last.y()) < 1e-6);
        }
    }

    void threeColumnsHoldTheFirstXTwice()
    {
        const QString p = Write(QStringLiteral("cols.dat"), "0.0 0.0 0.0\n0.25 0.05 -0.03\n0.5 0.06 -0.04\n");
        const QPolygonF a = Read_Airfoil_Columns(p);
        QCOMPARE(a.size(), 6);
        // With three rows, indices 0 to 2 are the lower surface in reverse and 3 to 5 the upper
        // one, so the nose row fills both 2 and 3. Index 1 is then (0.25, -0.03) and index 4 is
        // (0.25, 0.05).
        QCOMPARE(a[2], QPointF(0, 0));
        QCOMPARE(a[3], QPointF(0, 0));
        QVERIFY(std::fabs(a[1].y() + 0.03) < 1e-7 && std::fabs(a[4].y() - 0.05) < 1e-7);
    }

    // Tables of any length or shape are read whole, never past a fixed table.
    void readsLongFiles()
    {
        // Three files are built in one go: three columns, a half profile headed by its count, and
        // rows with six numbers each.
        QByteArray cols, half = "5000\n", wide;
        for (int i = 0; i < 5000; ++i) {
            const double x = i / 4999.0;
            const double y = Naca_Half_Thickness(0.12, x);
            cols += QByteArray::number(x, 'f', 6) + ' ' + QByteArray::number(y, 'f', 6) + ' '
                    + QByteArray::number(-y, 'f', 6) + '\n';
            half += QByteArray::number(x, 'f', 6) + ' ' + QByteArray::number(y, 'f', 6) + '\n';
        }
        for (int i = 0; i < 50; ++i) {
            const double x = 1.0 - i / 50.0;
            wide += QByteArray::number(x, 'f', 4) + " 0.0100 7.0 8 9 10\n";
        }
        QCOMPARE(Read_Airfoil_File(Write(QStringLiteral("long_cols.dat"), cols)).size(), 10000);
        // The file has 5001 lines, one of them the count. The other 5000 stations mirrored with a
        // single nose give 2 * 5000 - 1 = 9999 points, which is what 2 * 5001 - 3 comes to.
        QCOMPARE(Read_Airfoil_File(Write(QStringLiteral("long_half.dat"), half)).size(), 2 * 5001 - 3);
        const QPolygonF w = Read_Airfoil_File(Write(QStringLiteral("wide.dat"), wide));
        QCOMPARE(w.size(), 100);   // three columns; the fourth and later numbers are ignored
        // The contour starts at the last row, x = 1 - 49 / 50 = 0.02, with the third number as y.
        // The expected values pass through float because the column reader does; a plain 0.02
        // would differ by about 4e-10 and fail the comparison.
        QCOMPARE(w.first(), QPointF(double(0.02f), double(7.0f)));

        QString message;
        const QPolygonF imported = Import_Airfoil_File(Path(QStringLiteral("long_cols.dat")), &message);
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QCOMPARE(imported.size(), AIRFOIL_POINTS);
    }

    // Garbled or unusable files: no crash, an empty airfoil and a clear message.
    void rejectsUnusableFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QByteArray binary;
        // The fixed seed gives the same bytes on every run, so a failure can be repeated.
        QRandomGenerator rng(7);
        for (int i = 0; i < 20000; ++i)
            binary += char(rng.bounded(256));
        // Makes sure there is a zero byte near the start, whatever the generator produced.
        binary[100] = '\0';
        QByteArray words;
        for (int i = 0; i < 5000; ++i)
            words += "station " + QByteArray::number(i) + " upper lower\n";
        QTest::newRow("empty") << QByteArray() << "no airfoil coordinates";
        QTest::newRow("binary") << binary << "no airfoil coordinates";
        QTest::newRow("one point") << QByteArray("0.5 0.1\n") << "1 point";
        QTest::newRow("two points") << QByteArray("1.0 0.0\n0.0 0.0\n") << "2 point";
        QTest::newRow("5000 lines of words") << words << "no airfoil coordinates";
        // The reason column is only a piece of the expected message. Here the smallest and largest
        // x are equal, so there is no length to scale to 1.
        QTest::newRow("one x only") << QByteArray("0.5 0.1\n0.5 0.0\n0.5 -0.1\n0.5 0.0\n") << "no chord";
        QTest::newRow("a straight line") << QByteArray("1.0 0.0\n0.5 0.0\n0.0 0.0\n0.5 0.0\n") << "no thickness";
        QTest::newRow("all points equal") << QByteArray("0.5 0.1\n0.5 0.1\n0.5 0.1\n0.5 0.1\n") << "contour";
        // Contours no real section has: a point far off the others (a count
        // line read as a point, a misprint by a power of ten), a camber of
        // 30 % of the chord, a thickness of 80 %.
        QTest::newRow("a point far off the others")
            << QByteArray("1.0 0.0\n0.5 0.06\n0.25 5.0\n0.0 0.0\n0.5 -0.04\n1.0 0.0\n") << "far off";
        QByteArray crescent, blob;
        for (int i = 0; i <= 40; ++i) {
            // 41 points from x = 1 to the nose at i = 20 and back; sign is +1 on the way there and
            // -1 on the return.
            const double x = 0.5 * (1 + std::cos(M_PI * i / 20.0)), sign = i <= 20 ? 1.0 : -1.0;
            crescent += QByteArray::number(x, 'f', 5) + " " + QByteArray::number(1.2 * x * (1 - x) + 0.01 * sign, 'f', 5) + "\n";
            // An ellipse: at x = 0.5 each surface is 0.8 * 0.5 = 0.4 from the chord, so the
            // thickness is 80.0 % with no camber.
            blob += QByteArray::number(x, 'f', 5) + " " + QByteArray::number(0.8 * sign * std::sqrt(x * (1 - x)), 'f', 5) + "\n";
        }
        QTest::newRow("cambered beyond any section") << crescent << "camber of 30.0 %";
        QTest::newRow("thicker than any section") << blob << "thickness of 80.0 %";
    }
    void rejectsUnusableFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const QString p = Write(QStringLiteral("bad.dat"), content);
        QString message;
        const QPolygonF a = Import_Airfoil_File(p, &message);
        QVERIFY(a.isEmpty());
        QVERIFY2(message.contains(QLatin1String("no usable airfoil"), Qt::CaseInsensitive), qPrintable(message));
        // The message names the file, so a user who picked one of many knows which was refused.
        QVERIFY2(message.contains(QLatin1String("bad.dat")), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
    }

    void rejectsMissingFiles()
    {
        QString message;
        QVERIFY(Import_Airfoil_File(Path(QStringLiteral("does-not-exist.dat")), &message).isEmpty());
        QVERIFY(message.contains(QLatin1String("cannot be read")));
        QVERIFY(Import_Airfoil_File(QString(), &message).isEmpty());
        QVERIFY(!message.isEmpty());
        QVERIFY(Read_Airfoil_File(QString()).isEmpty());
        // A folder's path exists but cannot be read as a file, so it has to give an empty contour
        // like a missing file does.
        QVERIFY(Read_Airfoil_File(dir.path()).isEmpty());   // a folder
    }

    // Random bytes without any structure never crash the reader or the import.
    void survivesRandomBytes()
    {
        QRandomGenerator rng(11);
        const QByteArray alphabet("0123456789.,- \t\n\r;:e\"#");
        for (int round = 0; round < 200; ++round) {
            QByteArray bytes;
            // The length runs from 0 to 1999, so an empty file can occur too.
            const int n = rng.bounded(2000);
            // Odd rounds use any byte except zero. Even rounds draw from digits, signs and
            // separators, which come much closer to real coordinate lines and so get further into
            // the parser.
            for (int i = 0; i < n; ++i)
                bytes += round % 2 ? char(1 + rng.bounded(255)) : alphabet[rng.bounded(alphabet.size())];
            const QString p = Write(QStringLiteral("random.dat"), bytes);
            QString message;
            const QPolygonF a = Import_Airfoil_File(p, &message);
            // On two bools this means exactly one is true: either an airfoil comes back with no
            // message, or a message with no airfoil.
            QVERIFY(a.isEmpty() != message.isEmpty());
            for (const QPointF &q : a)
                QVERIFY(std::isfinite(q.x()) && std::isfinite(q.y()));
        }
    }

    void writesTable()
    {
        QPolygonF a;
        // Indices 11 and 21 get values that occur nowhere else, so a table that samples the wrong
        // points shows up at once. The others follow i % 7, such as 991 % 7 = 4, which gives
        // 0.004.
        for (int i = 0; i < 1001; ++i)
            a.append(QPointF(1.0 - i / 1000.0, i == 11 ? -0.05 : (i == 21 ? 0.5 : 0.001 * (i % 7))));
        const QString p = Path(QStringLiteral("table.txt"));
        QVERIFY(Write_Airfoil_Table(p, a));

        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Lines must end in a bare line feed on every platform, so the file is checked as raw
        // bytes.
        QVERIFY(!bytes.contains('\r'));
        QVERIFY(bytes.endsWith("1.00000   0.00000 \t\n"));
        const QList<QByteArray> lines = bytes.split('\n');
        // The path line, a trailing edge row, 100 sampled rows and a closing trailing edge row
        // make 103 lines.
        QCOMPARE(lines.size(), 103 + 1);   // the last line feed leaves an empty tail
        QVERIFY(lines.last().isEmpty());
        QCOMPARE(lines[0], p.toUtf8() + " \t");
        QCOMPARE(lines[1], QByteArray("1.00000   0.00000 \t"));
        // The rows take every tenth point starting at index 1, not 0: indices 1, 11, 21 up to 991.
        QCOMPARE(lines[2], QByteArray("0.99900   0.00100 \t"));      // index 1
        // The gap between the columns is always three spaces; a minus sign makes the row longer
        // instead of using up a space.
        QCOMPARE(lines[3], QByteArray("0.98900   -0.05000 \t"));      // index 11
        QCOMPARE(lines[4], QByteArray("0.97900   0.50000 \t"));      // index 21
        QCOMPARE(lines[101], QByteArray("0.00900   0.00400 \t"));    // index 991
        QCOMPARE(lines[102], QByteArray("1.00000   0.00000 \t"));

        // An independent reader sees the same numbers.
        QString error;
        const QByteArray out = Run_Script(QStringLiteral("read_table.py"), {p}, &error);
        QVERIFY2(!out.isNull(), qPrintable(error));
        const QPolygonF back = Parse_Points(out);
        // The path line carries no point, so 100 samples and the two trailing edge rows remain.
        QCOMPARE(back.size(), 102);
        QCOMPARE(back[0], QPointF(1, 0));
        for (int k = 1; k <= 100; ++k) {
            const QPointF &q = a[1 + 10 * (k - 1)];
            // Five decimals round by at most half a unit in the last place, 5e-6.
            QVERIFY(std::fabs(back[k].x() - q.x()) <= 5e-6 && std::fabs(back[k].y() - q.y()) <= 5e-6);
        }
        QCOMPARE(back[101], QPointF(1, 0));

        // This program reads its own tables back as a point list.
        QCOMPARE(Detect_Airfoil_Layout(p), AirfoilLayout::PointList);
        QCOMPARE(Read_Airfoil_File(p).size(), 102);
    }

    void writesTablesOfTinyAirfoils_data()
    {
        QTest::addColumn<QList<QPointF>>("airfoil");
        QTest::addColumn<QByteArray>("rows");
        const QByteArray te("1.00000   0.00000 \t\n");
        QTest::newRow("empty") << QList<QPointF>() << te + te;
        // Sampling starts at index 1, so a single point, at index 0, is never written and the
        // table equals that of an empty airfoil.
        QTest::newRow("one point") << QList<QPointF>{QPointF(0.5, 0.1)} << te + te;
        // Index 1 is the only sample. Its values are written as they are, without scaling to the
        // chord or padding to a fixed width.
        QTest::newRow("two points") << QList<QPointF>{QPointF(1, 0), QPointF(12.5, -3.25)}
                                    << te + "12.50000   -3.25000 \t\n" + te;
    }
    void writesTablesOfTinyAirfoils()
    {
        QFETCH(QList<QPointF>, airfoil);
        QFETCH(QByteArray, rows);
        const QString p = Path(QStringLiteral("tiny.txt"));
        QVERIFY(Write_Airfoil_Table(p, QPolygonF(airfoil)));
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compares the file byte for byte, so the path line and the trailing blank and tab of each
        // row are checked as well.
        QCOMPARE(f.readAll(), p.toUtf8() + " \t\n" + rows);
    }

    void reportsTablesThatCannotBeWritten()
    {
        QPolygonF a({QPointF(1, 0), QPointF(0, 0), QPointF(1, 0)});
        // The writer does not create missing folders; it reports failure by returning false, as it
        // does for an empty path and for a folder.
        QVERIFY(!Write_Airfoil_Table(Path(QStringLiteral("no/such/folder/table.txt")), a));
        QVERIFY(!Write_Airfoil_Table(QString(), a));
        QVERIFY(!Write_Airfoil_Table(dir.path(), a));   // a folder
    }
};

// The moc output is included after this because the Q_OBJECT class is declared in a source file
// and not in a header.
KORVANE_TEST_MAIN_CORE(TestAirfoilFile)
#include "tst_airfoilfile.moc"
