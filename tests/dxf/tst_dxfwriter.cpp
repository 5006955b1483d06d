// The DXF writer: byte-exact drawings, the DXF-or-preview switch, safe writing,
// and every file read back by an independent reader.
#include "korvane_test.h"

#include "dxfreader.h"
#include "dxf/dxfwriter.h"
#include "dxf/outputowner.h"
#include "record/appstate.h"
#include "record/designdata.h"
#include "record/globals.h"

#include <QDir>
#include <QFile>
#include <QFont>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

// The drawing the free writer functions of these tests build.
static DxfDrawing drawing;

// Each test builds a drawing through the writer's calls, then looks at the entity lines in memory,
// at the bytes that reach the output folder, or at what the external reader finds in them. The
// tests share the design, the application state and the file-level drawing, so init() puts mode,
// preview path, scale and drawing back before each test function and each data row. The output
// folder and the design path are not put back there: a test that writes has to set its own folder
// first.
class TestDxfWriter : public QObject {
    Q_OBJECT
    DesignPtr d;
    // Parent of the per-test folders made by Folder(). It comes from KORVANE_WORK_DIR when that is
    // set, otherwise from a folder under the system's temporary path.
    QString work;

    // Gives a test an empty folder of its own. Whatever an earlier run left under that name is
    // deleted first, so a file found afterwards was made by the running test. A second call with
    // the same name wipes what the first one's files held.
    QString Folder(const QString &name)
    {
        const QString f = work + QLatin1Char('/') + name;
        QDir(f).removeRecursively();
        QDir().mkpath(f);
        return f;
    }
    // A file that cannot be opened gives an empty array, the same as an empty file. A test
    // comparing two files therefore also needs a check that one of them has content.
    static QByteArray Read_All(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The entity lines after the four opening lines.
    static QStringList Entities() { return Dxf_Entity_Lines(drawing).mid(4); }
    // The formatter's return value is used as the length of the text in the buffer, so nothing
    // here depends on a terminating zero.
    static QString Number(double v)
    {
        char buffer[Dxf_Number_Chars];
        return QString::fromLatin1(buffer, Dxf_Format_Number(v, buffer));
    }
    // v lies exactly half way between two numbers of four decimals: its exact
    // expansion ends in a 5 at the fifth decimal.
    static bool Exact_Tie(double v)
    {
        // Large enough for any finite double: the greatest has 309 digits before the point, and
        // the sign, the point and 40 decimals bring that to 351 characters.
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, "%.40f", v);
        const QByteArray digits = QByteArray(buffer).split('.').value(1);
        // digits[4] is the fifth decimal and 35 digits follow it. 0.03125 gives "03125" and 35
        // zeros, so it is a tie; 0.00005 has no exact binary form, so nonzero digits follow its 5
        // and it is not.
        return digits.size() == 40 && digits[4] == '5' && digits.mid(5).count('0') == 35;
    }

private slots:
    // Runs once before the tests. The design made here is shared by all of them, which is why
    // init() has to restore its scale.
    void initTestCase()
    {
        d = DesignData::Create();
        d->dxfScale = 6;
        work = qEnvironmentVariable("KORVANE_WORK_DIR", QDir::tempPath() + QStringLiteral("/korvane-dxf"));
        QDir().mkpath(work);
    }
    // The preview path gathers what every preview call adds, and several tests change the scale or
    // turn the DXF mode off. Without this reset a test would depend on those run before it.
    void init()
    {
        App_State()->dxfMode = true;
        App_State()->previewPath = QPainterPath();
        d->dxfScale = 6;
        Dxf_Begin(drawing);
    }
    void cleanupTestCase() { App_State()->dxfMode = false; }

    void emptyDrawingIs44Bytes()
    {
        App_State()->outputFolder = Folder(QStringLiteral("empty"));
        QVERIFY(Dxf_Write(drawing, App_State(), QStringLiteral("empty.dxf")));
        const QByteArray bytes = Read_All(App_State()->outputFolder + QStringLiteral("/empty.dxf"));
        // The first four lines are the opening that Entities() cuts off; the last four close the
        // section and the file. With two bytes for each line end the sum is 3+9+3+10+3+8+3+5 = 44.
        QCOMPARE(bytes, QByteArray("0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n"));
        QCOMPARE(bytes.size(), 44);
        const DxfReadBack r = Read_Dxf_Back(App_State()->outputFolder + QStringLiteral("/empty.dxf"));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.errors, 0);
        QCOMPARE(r.entities.size(), 0);
    }

    // Pins the 22 strings of one text, as pairs of group code and value. Other tests rely on these
    // positions: 5 is the layer, 9 and 11 the insertion point, 15 the height and 17 the text. The
    // y value is 6 x 50 - 1.3 x 30 = 261, so the text sits lower by 1.3 times its height. The
    // height is the point size as it stands, not scaled.
    void textEntityGroups()
    {
        QFont font;
        font.setPointSize(30);
        Dxf_Text(drawing, d.get(), QPointF(1, 2), QPointF(100, 50), QStringLiteral("Ribs"), -90, QStringLiteral("to nose"),
                 font);
        const QStringList expected = {"0",  "TEXT",     "100", "AcDbEntity", "8",  "Ribs",    "100", "AcDbText",
                                      "10", "607.0000", "20",  "261.0000",   "30", "0.0000",  "40",  "30",
                                      "1",  "to nose",  "50",  "-90",        "100", "AcDbText"};
        QCOMPARE(Entities(), expected);
        QVERIFY(App_State()->previewPath.isEmpty());
    }

    // A font sized in pixels has no point size: its height follows the pixel size
    // (one pixel is one model unit) in millimetres.
    void pixelFontTextHeight_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("height");
        QTest::newRow("20 px at 6 mm") << 20 << 6.0 << 120;
        QTest::newRow("12 px at 4.25 mm") << 12 << 4.25 << 51;
        // 1 x 0.01 would round to a height of 0; the writer has to give at least 1.
        QTest::newRow("tiny stays positive") << 1 << 0.01 << 1;
    }
    void pixelFontTextHeight()
    {
        QFETCH(int, pixels);
        QFETCH(double, scale);
        QFETCH(int, height);
        d->dxfScale = scale;
        QFont font;
        font.setPixelSize(pixels);
        // Makes sure the font really takes the pixel branch: Qt reports a point size of -1 once a
        // pixel size is set.
        QCOMPARE(font.pointSize(), -1);
        Dxf_Text(drawing, d.get(), QPointF(), QPointF(10, 20), QStringLiteral("L"), 0, QStringLiteral("ab"), font);
        const QStringList e = Entities();
        QCOMPARE(e.at(14), QStringLiteral("40"));
        QCOMPARE(e.at(15), QString::number(height));
        // An unrotated text starts 2 to the right of its scaled x. Its y is lowered by 1.3 times
        // the height, so for 20 px at scale 6 it is 120 - 156 = -36.
        QCOMPARE(e.at(9), QString::number(scale * 10 + 2, 'f', 4));
        QCOMPARE(e.at(11), QString::number(scale * 20 - 1.3 * height, 'f', 4));
    }

    // A line is 18 strings: layer at 3, colour at 5, start at 7, 9 and 11, end at 13, 15 and 17.
    // The tests below count lines in steps of 18 and index into them with these offsets. Both ends
    // are scaled by 6 with the sign of y kept, so -2.5 becomes -15.
    void lineEntityGroups()
    {
        Dxf_Line(drawing, d.get(), QStringLiteral("Bridle"), QPointF(0, 0), QPointF(10, -2.5), 6);
        const QStringList expected = {"0",  "LINE",   "8",  "Bridle", "62", "6",       "10", "0.0000", "20",
                                      "0.0000", "30", "0.0000", "11", "60.0000", "21", "-15.0000", "31", "0.0000"};
        QCOMPARE(Entities(), expected);
    }

    // A 3D line multiplies in double precision and then rounds the product to float. The large x
    // makes that visible: the product is about 604786, where neighbouring floats lie 0.0625 apart,
    // so the rounding shows within four decimals.
    void line3DSinglePrecision()
    {
        d->dxfScale = 6.123456789;
        const QVector3D a(98765.4321f, -987.6543f, 0.125f);
        const QVector3D b(0, 0, 0);
        Dxf_Line_3D(drawing, d.get(), a, b, QStringLiteral("3D"), 2);
        Dxf_Line(drawing, d.get(), QStringLiteral("2D"), QPointF(a.x(), a.y()), QPointF(), 2);
        const QStringList e = Entities();
        QCOMPARE(e.size(), 36);
        const double x = double(float(6.123456789 * double(a.x())));
        QCOMPARE(e.at(7), QString::number(x, 'f', 4));
        QCOMPARE(e.at(11), QString::number(double(float(6.123456789 * double(a.z()))), 'f', 4));
        // The same x through the 2D line keeps double precision: the fourth decimal differs.
        QVERIFY(e.at(18 + 7) != e.at(7));
        QCOMPARE(e.at(18 + 11), QStringLiteral("0.0000"));
    }

    // The drawing's number formatter writes what the toolkit's fixed-point
    // formatting writes (four decimals, C locale, no sign on a rounded zero), for
    // values of every kind: random coordinates, values half way between two
    // results, their neighbours, binary fractions (among them values exactly half
    // way, which round away from zero) and magnitudes from 1e-6 to 1e20.
    void numberFormatterMatchesToolkit_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("coordinates") << 0;
        QTest::newRow("half way") << 1;
        QTest::newRow("next to half way") << 2;
        QTest::newRow("binary fractions") << 3;
        QTest::newRow("magnitudes") << 4;
        QTest::newRow("any bits") << 5;
    }
    void numberFormatterMatchesToolkit()
    {
        QFETCH(int, kind);
        // The seed is fixed for each kind, so a failing value turns up again on the next run.
        std::mt19937_64 random(20260 + kind);
        auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
        // A whole number from -n to n, both ends included.
        auto whole = [&](qint64 n) { return double(qint64(random() % quint64(2 * n + 1)) - n); };
        int failures = 0, ties = 0;
        for (int i = 0; i < 100000; ++i) {
            double v = 0;
            switch (kind) {
            case 0: v = uniform(-2e4, 2e4); break;
            // Half way in decimal, such as 1.23455, but the division mostly lands on a double
            // slightly above or below it. The right rounding then depends on the binary value and
            // not on the digits one would type.
            case 1: v = (whole(100000000) + 0.5) / 10000.0; break;
            // One representable step up or down from such a value, so a formatter that rounds with
            // a tolerance would be caught.
            case 2: v = std::nextafter((whole(100000000) + 0.5) / 10000.0, (random() & 1) ? 1e300 : -1e300); break;
            // A whole number divided by a power of two from 1 to 2^19. Ties arise where the
            // fraction reduces to an odd number over 32, because 10000/32 is 312.5; about one
            // value in twenty does so.
            case 3: v = std::ldexp(whole(4000000), -int(random() % 20)); break;
            case 4: v = uniform(-1, 1) * std::pow(10.0, int(random() % 27) - 6); break;
            default: {
                const quint64 bits = random();
                std::memcpy(&v, &bits, sizeof v);
                // Random bit patterns include infinities and NaN. They are left out because the
                // comparison is about finite numbers.
                if (!std::isfinite(v))
                    continue;
            }
            }
            QString expected = QString::number(v, 'f', 4);
            ties += Exact_Tie(v);
            // The one intended difference from Qt: a small negative value that rounds to zero is
            // written without its sign.
            if (expected == QLatin1String("-0.0000"))
                expected = QStringLiteral("0.0000");
            if (Number(v) != expected) {
                // Failures are counted rather than ending the test at once, so the log shows up to
                // five bad values of a kind.
                if (++failures <= 5)
                    qWarning("%.17g: %s, written %s", v, qPrintable(expected), qPrintable(Number(v)));
            }
        }
        QCOMPARE(failures, 0);
        // The binary fractions hold exact ties.
        QVERIFY(kind != 3 || ties > 1000);
        for (double v : {0.0, -0.0, 0.00005, -0.00005, 0.00004999, -0.00004999, 0.03125, -0.03125, 1e11, -1e11,
                         99999999999.99995, 1e300})
            QCOMPARE(Number(v), QString::number(v, 'f', 4).replace(QLatin1String("-0.0000"), "0.0000"));
        QCOMPARE(Number(-0.00004), QStringLiteral("0.0000"));
        // 0.03125 is exactly 1/32, a true tie. Rounding half to even would give 0.0312; the writer
        // has to go away from zero, for negative values as well.
        QCOMPARE(Number(0.03125), QStringLiteral("0.0313"));
        QCOMPARE(Number(-0.03125), QStringLiteral("-0.0313"));
        QCOMPARE(Number(-2.03125), QStringLiteral("-2.0313"));
    }

    // Layer names and texts beyond ASCII are written in the local 8-bit
    // encoding, and the entity lines read back as they were given.
    void textBeyondAscii()
    {
        const QString folder = Folder(QStringLiteral("accents"));
        App_State()->outputFolder = folder;
        QFont font;
        font.setPointSize(10);
        const QString layer = QStringLiteral("Côté \u00e9");
        const QString text = QStringLiteral("nervure n\u00b0 3 \u2014 ok");
        Dxf_Text(drawing, d.get(), QPointF(), QPointF(1, 2), layer, 0, text, font);
        Dxf_Line(drawing, d.get(), layer, QPointF(0, 0), QPointF(1, 1), 5);
        const QStringList e = Entities();
        QCOMPARE(e.at(5), layer);
        QCOMPARE(e.at(17), text);
        // The line follows the text's 22 strings, so its layer is at 22 + 3.
        QCOMPARE(e.at(25), layer);
        QVERIFY(Dxf_Write(drawing, App_State(), QStringLiteral("accents.dxf")));
        const QByteArray bytes = Read_All(folder + QStringLiteral("/accents.dxf"));
        QVERIFY(bytes.contains("\r\n8\r\n" + layer.toLocal8Bit() + "\r\n"));
        QVERIFY(bytes.contains("\r\n1\r\n" + text.toLocal8Bit() + "\r\n"));
        // The lines held in memory, joined with CR LF, have to be the file's full content, closing
        // lines included. This is compared after decoding with the local encoding that wrote it.
        QCOMPARE(Dxf_File_Lines(drawing).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), QString::fromLocal8Bit(bytes));
    }

    // What would break the file is kept out of it: line breaks inside a text and
    // coordinates that are not numbers (a design without span).
    void unsafeValuesStayOut()
    {
        QFont font;
        font.setPointSize(10);
        Dxf_Text(drawing, d.get(), QPointF(), QPointF(1, 1), QStringLiteral("T"), 0, QStringLiteral("rib\r\n0\r\nEOF"), font);
        // CR and LF each become a space, hence two spaces per line break. Left in, the text would
        // be read as further groups, and its "0" and "EOF" as the end of the file.
        QCOMPARE(Entities().at(17), QStringLiteral("rib  0  EOF"));
        QCOMPARE(Entities().size(), 22);
        d->dxfScale = std::numeric_limits<double>::infinity();
        // With an infinite scale even a coordinate of 0 fails, since 0 times infinity is NaN.
        // Line, 3D line and text each have to refuse it on their own.
        Dxf_Line(drawing, d.get(), QStringLiteral("L"), QPointF(0, 1), QPointF(1, 1), 1);
        Dxf_Line_3D(drawing, d.get(), QVector3D(0, 1, 0), QVector3D(1, 1, 1), QStringLiteral("L"), 1);
        Dxf_Text(drawing, d.get(), QPointF(), QPointF(1, 1), QStringLiteral("T"), 0, QStringLiteral("x"), font);
        d->dxfScale = 6;
        // The scale is back to 6 here, so this case fails through the coordinate alone. It is the
        // fourth skipped entity; an entity is dropped whole, and the count of 22 shows that no
        // part of it was written.
        Dxf_Line(drawing, d.get(), QStringLiteral("L"), QPointF(qQNaN(), 1), QPointF(1, 1), 1);
        QCOMPARE(Entities().size(), 22);
        QCOMPARE(Dxf_Skipped_Entities(drawing), 4);
        Dxf_Begin(drawing);
        QCOMPARE(Dxf_Skipped_Entities(drawing), 0);
    }

    void polygonAndPolyline()
    {
        const QPolygonF square({QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)});
        Dxf_Polygon(drawing, d.get(), square, QStringLiteral("P"), 1, true);
        QCOMPARE(Entities().size(), 4 * 18);
        // The last line closes the square. From its offset 7 on it runs from (0, 6) to (0, 0), the
        // fourth point back to the first.
        QCOMPARE(Entities().mid(3 * 18 + 7, 11).join(QLatin1Char(' ')),
                 QStringLiteral("0.0000 20 6.0000 30 0.0000 11 0.0000 21 0.0000 31 0.0000"));
        Dxf_Begin(drawing);
        Dxf_Polygon(drawing, d.get(), square, QStringLiteral("P"), 1, false);
        QCOMPARE(Entities().size(), 3 * 18);

        Dxf_Begin(drawing);
        // No line of no length: not from a point to itself, nor between points
        // the drawing's four decimals cannot tell apart; a square whose last
        // point repeats its first is four lines.
        Dxf_Polygon(drawing, d.get(), QPolygonF({QPointF(2, 3)}), QStringLiteral("P"), 1, true);
        QCOMPARE(Entities().size(), 0);
        Dxf_Polygon(drawing, d.get(), QPolygonF(), QStringLiteral("P"), 1, true);
        Dxf_Polyline(drawing, d.get(), QPolygonF({QPointF(2, 3)}), QStringLiteral("P"), 1);
        Dxf_Polyline(drawing, d.get(), QPolygonF({QPointF(2, 3), QPointF(2, 3.00001)}), QStringLiteral("P"), 1);
        QCOMPARE(Entities().size(), 0);
        // Five points with a closing line would give five lines, but the closing one goes from the
        // first point to its own copy and is dropped.
        Dxf_Polygon(drawing, d.get(), QPolygonF(square) << square.first(), QStringLiteral("P"), 1, true);
        QCOMPARE(Entities().size(), 4 * 18);
        Dxf_Begin(drawing);

        // Preview: both give the same open path through the four points.
        App_State()->dxfMode = false;
        Dxf_Begin(drawing);
        Dxf_Polygon(drawing, d.get(), square, QStringLiteral("P"), 1, true);
        const QPainterPath closed = App_State()->previewPath;
        // Preview calls add to the path, so it has to be emptied before the second call or the two
        // shapes would end up in one path.
        App_State()->previewPath = QPainterPath();
        Dxf_Polygon(drawing, d.get(), square, QStringLiteral("P"), 1, false);
        QCOMPARE(App_State()->previewPath, closed);
        // One move and three lines. Unlike the DXF branch, the preview keeps model units: the last
        // point stays (0, 1) although the scale is 6.
        QCOMPARE(closed.elementCount(), 4);
        QCOMPARE(QPointF(closed.elementAt(3)), QPointF(0, 1));
        QCOMPARE(Entities().size(), 0);
    }

    void previewWritesNoFile()
    {
        const QString folder = Folder(QStringLiteral("preview"));
        App_State()->outputFolder = folder;
        // An earlier export lies in the folder, so the test sees both a wrongly created file and a
        // wrongly replaced one.
        QFile f(folder + QStringLiteral("/ribs.dxf"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("previous export");
        f.close();

        App_State()->dxfMode = false;
        Dxf_Begin(drawing);
        Dxf_Polyline(drawing, d.get(), QPolygonF({QPointF(0, 0), QPointF(5, 5), QPointF(9, 0)}), QStringLiteral("R"), 3);
        QFont font;
        font.setPixelSize(20);
        Dxf_Text(drawing, d.get(), QPointF(0, 0), QPointF(0, 0), QStringLiteral("R"), -90, QStringLiteral("rib 1"), font);
        // In preview mode the writer reports false, which a caller cannot tell from a failed write
        // by the result alone.
        QVERIFY(!Dxf_Write(drawing, App_State(), QStringLiteral("ribs.dxf")));
        QCOMPARE(Read_All(folder + QStringLiteral("/ribs.dxf")), QByteArray("previous export"));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
        QCOMPARE(Entities().size(), 0);
        // The polyline and the text are in the preview path, the text unrotated:
        // wider than high, its baseline at the point.
        const QRectF box = App_State()->previewPath.boundingRect();
        QVERIFY(box.contains(QPointF(5, 5)));
        // A reference for the same text, drawn without rotation, although the call above asked for
        // -90. The preview's box has to reach its centre.
        QPainterPath text;
        text.addText(QPointF(0, 0), font, QStringLiteral("rib 1"));
        QVERIFY(text.boundingRect().width() > text.boundingRect().height());
        QVERIFY(text.boundingRect().bottom() <= 6);
        QVERIFY(box.contains(text.boundingRect().center()));
    }

    // The folder records the design file its drawings were written for; a drawing of
    // another design is not written over them (the export asks first and claims the
    // folder), one of the same design is.
    void otherDesignsFolderIsKept()
    {
        const QString folder = Folder(QStringLiteral("owned"));
        App_State()->outputFolder = folder;
        // The test creates neither design file; only the paths matter to the ownership check.
        App_State()->designPath = work + QStringLiteral("/one/wing.ini");
        QVERIFY(Dxf_Write(drawing, App_State(), QStringLiteral("ribs.dxf")));
        // The first write into a folder without an owner claims it for the current design. The
        // path is recorded in cleaned form.
        QCOMPARE(Output_Folder_Owner(folder), QDir::cleanPath(work + QStringLiteral("/one/wing.ini")));
        const QByteArray first = Read_All(folder + QStringLiteral("/ribs.dxf"));

        App_State()->designPath = work + QStringLiteral("/two/wing.ini");
        QVERIFY(Output_Folder_Of_Other_Design(folder, App_State()->designPath));
        // The new drawing has a line while the first was empty, so the two files cannot be equal
        // by chance. That gives meaning to both the unchanged bytes here and the changed bytes
        // after the claim.
        Dxf_Begin(drawing);
        Dxf_Polyline(drawing, d.get(), QPolygonF({QPointF(0, 0), QPointF(5, 5)}), QStringLiteral("R"), 3);
        QVERIFY(!Dxf_Write(drawing, App_State(), QStringLiteral("ribs.dxf")));
        QCOMPARE(Read_All(folder + QStringLiteral("/ribs.dxf")), first);

        QVERIFY(Record_Output_Folder_Owner(folder, App_State()->designPath));
        QVERIFY(!Output_Folder_Of_Other_Design(folder, App_State()->designPath));
        Dxf_Begin(drawing);
        Dxf_Polyline(drawing, d.get(), QPolygonF({QPointF(0, 0), QPointF(5, 5)}), QStringLiteral("R"), 3);
        QVERIFY(Dxf_Write(drawing, App_State(), QStringLiteral("ribs.dxf")));
        QVERIFY(Read_All(folder + QStringLiteral("/ribs.dxf")) != first);
        // init() does not reset this path, so it is cleared here for the tests that follow.
        App_State()->designPath.clear();
    }

    // A failed write says so and never leaves a file anywhere but the output folder.
    void refusedWrites()
    {
        QFont font;
        font.setPointSize(10);
        Dxf_Line(drawing, d.get(), QStringLiteral("L"), QPointF(0, 0), QPointF(1, 1), 1);

        // Joining an empty folder name with "/" and the file name would point at the root of the
        // file system; the check below looks there.
        App_State()->outputFolder.clear();
        QVERIFY(!Dxf_Write(drawing, App_State(), QStringLiteral("korvane-root-test.dxf")));
        QVERIFY(!QFile::exists(QStringLiteral("/korvane-root-test.dxf")));

        App_State()->outputFolder = work + QStringLiteral("/no-such-folder");
        // A folder left by an earlier run would defeat the case. The writer has to fail on a
        // missing folder and not create it.
        QDir(App_State()->outputFolder).removeRecursively();
        QVERIFY(!Dxf_Write(drawing, App_State(), QStringLiteral("a.dxf")));
        QVERIFY(!QDir(App_State()->outputFolder).exists());

        App_State()->outputFolder = QStringLiteral("/");
        QVERIFY(!Dxf_Write(drawing, App_State(), QStringLiteral("korvane-root-test.dxf")));
        QVERIFY(!QFile::exists(QStringLiteral("/korvane-root-test.dxf")));

        const QString folder = Folder(QStringLiteral("refused"));
        App_State()->outputFolder = folder;
        QVERIFY(!Dxf_Write(drawing, App_State(), QString()));
        // A file name that climbs out of the output folder is refused, even though the folder
        // itself is valid.
        QVERIFY(!Dxf_Write(drawing, App_State(), QStringLiteral("../escape.dxf")));
        QVERIFY(!QFile::exists(work + QStringLiteral("/escape.dxf")));

        // A write error (the name is taken by a folder) fails and leaves no file.
        QVERIFY(QDir(folder).mkdir(QStringLiteral("ribs.dxf")));
        QVERIFY(!Dxf_Write(drawing, App_State(), QStringLiteral("ribs.dxf")));
        // Hidden entries are counted too, so a partly written file left under a dot name would
        // show.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 0);
    }

    // Each drawing owns its buffer and layers: two drawings built at the same
    // time, their calls taking turns (and a third one built through the free
    // functions between them), give the files each gives built alone.
    void drawingsBuiltAtOnce()
    {
        QFont font;
        font.setPointSize(10);
        // The calls of drawing k, in order; step i of both runs between step i - 1 and i + 1.
        auto step = [&](DxfDrawing &dr, int k, int i) {
            const QString layer = QStringLiteral("L%1.%2").arg(k).arg(i % 3);
            const double s = k + 1 + i * 0.37;
            switch (i % 5) {
            case 0: dr.Line(d.get(), layer, QPointF(s, -s), QPointF(2 * s, s / 3), 1 + k); break;
            case 1: dr.Polygon(d.get(), QPolygonF({{0, s}, {s, 0}, {s, s}}), layer, 3, true); break;
            case 2:
                dr.Text(d.get(), QPointF(), QPointF(s, s), layer, 90 * k, QStringLiteral("p %1").arg(i), font);
                break;
            case 3: dr.Line_3D(d.get(), QVector3D(s, 1, -s), QVector3D(0, s, 2), layer, 5); break;
            default: dr.Polyline(d.get(), QPolygonF({{s, 0}, {0, s}, {-s, 0}}), QStringLiteral("Shared"), 4); break;
            }
        };
        const int steps = 40;
        const QString together = Folder(QStringLiteral("together")), alone = Folder(QStringLiteral("alone"));
        {
            DxfDrawing a, b;
            a.Begin();
            b.Begin();
            for (int i = 0; i < steps; ++i) {
                step(a, 0, i);
                Dxf_Line(drawing, d.get(), QStringLiteral("free"), QPointF(i, 0), QPointF(0, i), 7);
                step(b, 1, i);
            }
            App_State()->outputFolder = together;
            QVERIFY(a.Write(App_State(), QStringLiteral("a.dxf")));
            // Drawing b goes on after a has been written, so the test also covers that one
            // drawing's write leaves the other open and unchanged.
            b.Line(d.get(), QStringLiteral("late"), QPointF(0, 0), QPointF(1, 2), 2);
            QVERIFY(b.Write(App_State(), QStringLiteral("b.dxf")));
            QCOMPARE(a.File_Lines().join("\r\n") + "\r\n", QString::fromLatin1(Read_All(together + "/a.dxf")));
        }
        // Builds each drawing again with nothing else running between its steps. The late line is
        // repeated for b, since it is part of that file.
        for (int k = 0; k < 2; ++k) {
            DxfDrawing alone1;
            alone1.Begin();
            for (int i = 0; i < steps; ++i)
                step(alone1, k, i);
            if (k == 1)
                alone1.Line(d.get(), QStringLiteral("late"), QPointF(0, 0), QPointF(1, 2), 2);
            App_State()->outputFolder = alone;
            QVERIFY(alone1.Write(App_State(), k == 0 ? QStringLiteral("a.dxf") : QStringLiteral("b.dxf")));
        }
        for (const char *name : {"/a.dxf", "/b.dxf"}) {
            const QByteArray t = Read_All(together + name), s = Read_All(alone + name);
            // Two missing files would both read as empty and compare equal; the size check rules
            // that out.
            QVERIFY(s.size() > 1000);
            QCOMPARE(t, s);
        }
        // Drawing b holds its own lines only, read back as such.
        const DxfReadBack r = Read_Dxf_Back(together + QStringLiteral("/b.dxf"));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.errors, 0);
        for (const QJsonValue &v : r.entities) {
            const QString layer = v.toObject().value("layer").toString();
            QVERIFY2(layer.startsWith(QLatin1String("L1.")) || layer == QLatin1String("Shared")
                         || layer == QLatin1String("late"),
                     qPrintable(layer));
        }
        // The third drawing holds what was written through the free functions.
        QCOMPARE(Dxf_Entity_Lines(drawing).size(), 4 + steps * 18);
    }

    // A drawing with lines on several layers, 3D lines and texts, read back by ezdxf.
    void readBackByIndependentReader()
    {
        // A scale of 4.5 keeps the expected coordinates exact in binary and within four decimals.
        d->dxfScale = 4.5;
        const QString folder = Folder(QStringLiteral("readback"));
        App_State()->outputFolder = folder;
        const QPolygonF tri({QPointF(0, 0), QPointF(100, 0), QPointF(50, 80)});
        Dxf_Polygon(drawing, d.get(), tri, QStringLiteral("Outline"), 1, true);
        Dxf_Polyline(drawing, d.get(), QPolygonF({QPointF(-10, -10), QPointF(-20, -15)}), QStringLiteral("Marks"), 4);
        Dxf_Line_3D(drawing, d.get(), QVector3D(1, 2, 3), QVector3D(-4, 5, -6), QStringLiteral("3D"), 7);
        QFont points;
        points.setPointSize(12);
        QFont pixels;
        pixels.setPixelSize(8);
        Dxf_Text(drawing, d.get(), QPointF(), QPointF(10, 10), QStringLiteral("Text"), -90, QStringLiteral("rib 3"), points);
        Dxf_Text(drawing, d.get(), QPointF(), QPointF(20, 10), QStringLiteral("Text"), 0, QStringLiteral("A"), pixels);
        QVERIFY(Dxf_Write(drawing, App_State(), QStringLiteral("readback.dxf")));

        const DxfReadBack r = Read_Dxf_Back(folder + QStringLiteral("/readback.dxf"));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.errors, 0);
        // Three polygon sides, one polyline segment, one 3D line and two texts. The indices below
        // rely on the entities coming back in the order of the calls.
        QCOMPARE(r.entities.size(), 3 + 1 + 1 + 2);
        QHash<QString, int> perLayer;
        for (const QJsonValue &v : r.entities)
            ++perLayer[v.toObject().value("layer").toString()];
        QCOMPARE(perLayer.value("Outline"), 3);
        QCOMPARE(perLayer.value("Marks"), 1);
        QCOMPARE(perLayer.value("3D"), 1);
        QCOMPARE(perLayer.value("Text"), 2);

        // The triangle's closing side runs from (50, 80) x 4.5 = (225, 360) back to the origin.
        const QJsonObject closing = r.entities.at(2).toObject();
        QCOMPARE(closing.value("color").toInt(), 1);
        QCOMPARE(closing.value("start").toArray().at(0).toDouble(), 225.0);
        QCOMPARE(closing.value("start").toArray().at(1).toDouble(), 360.0);
        QCOMPARE(closing.value("end").toArray().at(0).toDouble(), 0.0);
        const QJsonObject mark = r.entities.at(3).toObject();
        QCOMPARE(mark.value("color").toInt(), 4);
        QCOMPARE(mark.value("end").toArray().at(1).toDouble(), -67.5);
        const QJsonObject line3d = r.entities.at(4).toObject();
        QCOMPARE(line3d.value("color").toInt(), 7);
        QCOMPARE(line3d.value("start").toArray().at(2).toDouble(), 13.5);
        QCOMPARE(line3d.value("end").toArray().at(2).toDouble(), -27.0);
        const QJsonObject t1 = r.entities.at(5).toObject();
        QCOMPARE(t1.value("type").toString(), QStringLiteral("TEXT"));
        QCOMPARE(t1.value("text").toString(), QStringLiteral("rib 3"));
        QCOMPARE(t1.value("height").toDouble(), 12.0);
        QCOMPARE(t1.value("rotation").toDouble(), -90.0);
        // A text turned by -90 starts 5 to the right of its scaled x of 10 x 4.5 = 45, where an
        // unrotated one starts 2 to the right.
        QCOMPARE(t1.value("insert").toArray().at(0).toDouble(), 45.0 + 5);
        const QJsonObject t2 = r.entities.at(6).toObject();
        QCOMPARE(t2.value("height").toDouble(), 36.0);   // 8 px x 4.5 mm
        QVERIFY(t2.value("height").toDouble() > 0);
    }
};

// The .moc include has to follow: the Q_OBJECT class is declared in this source file, so its
// generated meta-object code must be compiled here too.
KORVANE_TEST_MAIN(TestDxfWriter)
#include "tst_dxfwriter.moc"
