// Spline files and airfoil tables of the spline editor: byte layout checked by
// an independent Python reader, round trips, damaged files, table text.
#include "korvane_test.h"
#include "testfiles.h"

#include "dravimo/splinedata.h"
#include "dravimo/splinefile.h"
#include "dravimo/splinetable.h"

#include "airfoils/airfoilfile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

using namespace dravimo;

namespace {

// Gives every section of the record its own recognisable values, so a field that is dropped,
// shifted or swapped on disk shows up in a comparison. Only 10 of the 30 point slots are set here,
// while the second points fill all 30.
SplineData Sample_Record(const QString &name)
{
    SplineData r;
    r.file_name = name;
    r.count = 10;
    for (int i = 0; i < 10; ++i)
        r.points[i] = QPointF(60 + 640 * Symmetric_Template()[i].x(), 300 + 640 * Symmetric_Template()[i].y());
    Refresh_Knots(r);
    // Must follow Refresh_Knots, which would put this knot back to 6/12. With 10 points the knots
    // are i/12, so knots[6] becomes 0.41677 instead of 0.5, just behind knots[5] = 0.41667.
    r.knots[6] = r.knots[5] + 0.0001;   // a hull corner at point 4
    for (int i = 0; i < 30; ++i)
        r.second_points[i] = QPointF(i * 0.5, -i * 0.25);
    // These three values have exact binary forms, so they can be compared as literals after the
    // trip through the file and the JSON text.
    r.o1 = 12.5;
    r.o2 = 47.25;
    r.reserved = -3.0;
    return r;
}

// A failed QVERIFY leaves only this helper: the test is marked as failed, but its caller runs on.
// The file is closed when f goes out of scope, so the bytes are on disk before the caller reads
// them.
void Write_Bytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The chord-unit curve of the template as the widget samples it.
QPolygonF Template_Chord_Curve()
{
    SplineData r;
    r.count = 10;
    for (int i = 0; i < 10; ++i)   // view pixels: margin 80, chord 640, centre 300, y down
        r.points[i] = QPointF(80 + 640 * Symmetric_Template()[i].x(), 300 + 640 * Symmetric_Template()[i].y());
    // The knots depend on count, so this has to come after count is set and before the curve is
    // sampled.
    Refresh_Knots(r);
    // The same margin, chord and centre that placed the points are taken out again, so pixel (720,
    // 300) comes back as (1, 0).
    return Curve_To_Chord_Units(Sample_Spline(r), 80, 640, 300);
}

// Takes the smallest distance from p to the segments of the line. A line with fewer than two
// points gives 1e300, which fails any tolerance check.
double Distance_To_Polyline(const QPointF &p, const QPolygonF &line)
{
    double best = 1e300;
    for (int i = 1; i < line.size(); ++i) {
        const QPointF a = line[i - 1], b = line[i];
        const QPointF ab = b - a;
        const double len2 = QPointF::dotProduct(ab, ab);
        // Neighbouring samples can coincide, as they do at the ends of the template curve. Then
        // len2 is 0, and u = 0 measures to that point instead of dividing by zero.
        double u = len2 > 0 ? QPointF::dotProduct(p - a, ab) / len2 : 0.0;
        // Keeps the foot of the perpendicular on the segment. For a = (0, 0), b = (1, 0) and p =
        // (3, 0), u is 3; clamped to 1 it gives distance 2, where the endless line would give 0.
        u = qBound(0.0, u, 1.0);
        best = std::min(best, QLineF(p, a + u * ab).length());
    }
    return best;
}

} // namespace

// The test methods share one temporary folder that lives as long as the test object. Files of
// earlier tests stay there, so a test must write its own file before reading it.
class TestFiles : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;
    // Only joins the names and creates nothing, so a path through a folder that does not exist
    // makes a write fail, which the tests of failing writes rely on.
    QString Path(const QString &name) const { return dir_.filePath(name); }

private slots:
    void layout_read_by_python_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("null");
        // The é checks that the name is stored as 16-bit units and not as plain ASCII.
        QTest::newRow("named") << QString("/home/pilot/Desktop/KV5work/Airfoils/wing é.spl") << false;
        QTest::newRow("empty name") << QString("") << false;
        QTest::newRow("null name") << QString() << true;
    }
    void layout_read_by_python()
    {
        QFETCH(QString, name);
        QFETCH(bool, null);
        // QString() and QString("") compare equal, so nullness is checked by itself; otherwise the
        // null row could turn into a second empty-name row unnoticed.
        QCOMPARE(name.isNull(), null);
        const SplineData r = Sample_Record(name);
        const QString path = Path("layout.spl");
        QVERIFY(Save_Spline_File(path, r));
        // Two bytes for each UTF-16 unit. Null and empty names both add 0 bytes, so the size
        // cannot tell them apart; the "null" value from the Python reader does.
        const qint64 nameBytes = null ? 0 : name.size() * 2;
        QCOMPARE(QFileInfo(path).size(), kSplineFileFixedBytes + nameBytes);

        QProcess py;
        py.start("python3", {QFINDTESTDATA("read_spl.py"), path});
        // Also returns false when python3 could not be started, so the exit code is looked at only
        // after a real run.
        QVERIFY(py.waitForFinished(30000));
        QCOMPARE(py.exitCode(), 0);
        const QJsonObject o = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
        QCOMPARE(o["null"].toBool(), null);
        QCOMPARE(o["name"].toString(), null ? QString("") : name);
        QCOMPARE(o["count"].toInt(), 10);
        QCOMPARE(o["knot_count"].toInt(), 13);
        QCOMPARE(o["degree"].toInt(), 2);
        QCOMPARE(o["order"].toInt(), 3);
        const QJsonArray knots = o["knots"].toArray();
        // The file holds all 300 knot slots, not just the 13 in use, and the unused ones have to
        // come back as well. The same goes for the 30 slots of both point arrays.
        QCOMPARE(knots.size(), 300);
        for (int i = 0; i < 300; ++i)
            QCOMPARE(knots[i].toDouble(), r.knots[i]);
        const QJsonArray pts = o["points"].toArray(), second = o["second"].toArray();
        for (int i = 0; i < 30; ++i) {
            QCOMPARE(pts[i].toArray()[0].toDouble(), r.points[i].x());
            QCOMPARE(pts[i].toArray()[1].toDouble(), r.points[i].y());
            QCOMPARE(second[i].toArray()[0].toDouble(), r.second_points[i].x());
            QCOMPARE(second[i].toArray()[1].toDouble(), r.second_points[i].y());
        }
        QCOMPARE(o["o1"].toDouble(), 12.5);
        QCOMPARE(o["o2"].toDouble(), 47.25);
        QCOMPARE(o["reserved"].toDouble(), -3.0);
    }

    // Save, read back and save again: the same bytes; the hull knot survives.
    void round_trip_is_byte_exact()
    {
        const QString a = Path("a.spl"), b = Path("b.spl");
        // The stored name is path a, and it is read back into the record. The second save goes to
        // b but still writes the name a, which is why the two files can be equal byte for byte.
        SplineData r = Sample_Record(a);
        QVERIFY(Save_Spline_File(a, r));
        SplineData back;
        QString reason;
        QCOMPARE(Read_Spline_File(a, back, &reason), SplineReadResult::Ok);
        QVERIFY(reason.isEmpty());
        QCOMPARE(back.file_name, a);
        // The knot must be read as stored: a reader that rebuilt the knots from the count would
        // return 0.5 here.
        QCOMPARE(back.knots[6], r.knots[5] + 0.0001);
        QCOMPARE(back.o2, 47.25);
        QVERIFY(Save_Spline_File(b, back));
        // Comparing bytes is stricter than QCOMPARE on doubles, which allows a small relative
        // difference.
        QCOMPARE(File_Bytes(b), File_Bytes(a));
    }

    void unusable_files_are_refused_data()
    {
        QTest::addColumn<int>("cut");        // bytes kept, -1 for all
        QTest::addColumn<int>("countField"); // value patched into the count, or 0 for none
        QTest::addColumn<int>("knotField");  // value patched into the knot count, or 0 for none
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<int>("expected");
        const int ok = int(SplineReadResult::Ok), bad = int(SplineReadResult::Invalid);
        // The control row: it shows that the save, copy and read steps alone do not cause a
        // refusal.
        QTest::newRow("whole file") << -1 << 0 << 0 << QByteArray() << ok;
        QTest::newRow("empty file") << 0 << 0 << 0 << QByteArray() << bad;
        QTest::newRow("cut in the length") << 2 << 0 << 0 << QByteArray() << bad;
        QTest::newRow("cut in the name") << 9 << 0 << 0 << QByteArray() << bad;
        QTest::newRow("cut in the knots") << 1000 << 0 << 0 << QByteArray() << bad;
        // -2 is a special value of this column: the test then drops the last byte, leaving 3407 of
        // 3408.
        QTest::newRow("one byte short") << -2 << 0 << 0 << QByteArray() << bad;
        // The knot count is patched to 31 + 3 so that the two counts agree and only the limit of
        // 30 points is broken. The row with a million points follows the same idea.
        QTest::newRow("31 points") << -1 << 31 << 34 << QByteArray() << bad;
        QTest::newRow("a million points") << -1 << 1000000 << 1000003 << QByteArray() << bad;
        QTest::newRow("negative count") << -1 << -4 << 0 << QByteArray() << bad;
        // 200 would fit into the 300 slots; it is refused because 10 points need 13 knots.
        QTest::newRow("knot count off") << -1 << 0 << 200 << QByteArray() << bad;
        // This row carries no numbers. The test recognises it by its tag and patches the length,
        // so the tag must be changed in both places together.
        QTest::newRow("name longer than the file") << -1 << 0 << 0 << QByteArray() << bad;
        QTest::newRow("data after the end") << -1 << 0 << 0 << QByteArray("xyz") << bad;
    }
    void unusable_files_are_refused()
    {
        QFETCH(int, cut);
        QFETCH(int, countField);
        QFETCH(int, knotField);
        QFETCH(QByteArray, tail);
        QFETCH(int, expected);
        const QString good = Path("good.spl"), damaged = Path("damaged.spl");
        const QString name = "ab";   // L = 4: the count sits at offset 8
        QVERIFY(Save_Spline_File(good, Sample_Record(name)));
        QByteArray bytes = File_Bytes(good);
        // Guards the offsets used below: the 4-byte length and the 4 bytes of "ab" put the count
        // at 8 and the knot count at 12.
        QCOMPARE(bytes.size(), 3408);
        auto patch = [&bytes](int offset, qint32 v) {
            // Writes the value big-endian, highest byte first: 31 becomes 00 00 00 1f. The cast to
            // quint32 gives negative values their two's complement bytes, so -4 becomes ff ff ff
            // fc.
            for (int i = 0; i < 4; ++i)
                bytes[offset + i] = char((quint32(v) >> (24 - 8 * i)) & 0xff);
        };
        if (QByteArray(QTest::currentDataTag()) == "name longer than the file")
            patch(0, 0x10000000);
        // 0 means "leave as it is", so a count of zero cannot be tested through this table.
        if (countField)
            patch(8, countField);
        if (knotField)
            patch(12, knotField);
        // Cutting comes after patching because the patches need the full length. A cut of -1
        // passes both branches and keeps every byte.
        if (cut == -2)
            bytes.chop(1);
        else if (cut >= 0)
            bytes.truncate(cut);
        bytes += tail;
        Write_Bytes(damaged, bytes);

        SplineData block;
        QString reason;
        const SplineReadResult result = Read_Spline_File(damaged, block, &reason);
        QCOMPARE(int(result), expected);
        if (expected != int(SplineReadResult::Ok)) {
            // The message has to begin with the path that was read, not with the name "ab" stored
            // inside the file.
            QVERIFY(reason.startsWith(damaged));
            QVERIFY(reason.contains("warning ***"));
        }
    }

    void missing_file_is_reported()
    {
        SplineData block;
        QString reason;
        const QString path = Path("nothing here.spl");
        QCOMPARE(Read_Spline_File(path, block, &reason), SplineReadResult::Missing);
        QCOMPARE(reason, path + " warning *** :file is missing ");
        // An empty path has its own result, separate from a path at which no file is found.
        QCOMPARE(Read_Spline_File(QString(), block, &reason), SplineReadResult::EmptyPath);
        QCOMPARE(Read_Spline_File(dir_.path(), block, &reason), SplineReadResult::Missing);   // a folder
    }

    void unwritable_spline_file_fails()
    {
        QVERIFY(!Save_Spline_File(QString(), Sample_Record("x")));
        // Saving must report failure here and not create the folder on the way.
        QVERIFY(!Save_Spline_File(Path("no such folder/x.spl"), Sample_Record("x")));
    }

    // The template's table: (1, 0) first and last, upper side first, a shape
    // symmetric about the chord, the exact row layout, the closing space.
    void template_table()
    {
        const QPolygonF curve = Template_Chord_Curve();
        // One sample for each step of 0.001 from t = 0.001 to 0.999; sample i belongs to t = (i +
        // 1) / 1000.
        QCOMPARE(curve.size(), 999);
        const QString path = Path("template.txt");
        QVERIFY(Write_Spline_Table(path, curve));
        const QString text = QString::fromUtf8(File_Bytes(path));
        QVERIFY(text.startsWith(path + " \t\n1.00000   0.00000 \t\n"));
        QVERIFY(text.endsWith("\n1.00000   0.00000 \t\n "));
        // The lines must end in a bare \n on every platform, so no text-mode translation may take
        // place.
        QVERIFY(!text.contains('\r'));

        const QPolygonF rows = Spline_Table_Points(curve);
        QCOMPARE(rows.first(), QPointF(1, 0));
        QCOMPARE(rows.last(), QPointF(1, 0));
        // Below t = 1/12 and above 11/12 the curve sits on its end points at
        // (1, 0): of the 111 candidates 998, 989, ..., 8 those rows are left out.
        QList<QPointF> expected;
        for (int i = 998; i > 0; i -= 9)
            if (curve[i].x() < 0.99999)
                expected.append(curve[i]);
        // Of the 111 candidates, 8 to 80 (9 samples, t up to 0.081) and 917 to 998 (10 samples, t
        // from 0.918) lie on the end points, which leaves 111 - 19 = 92.
        QCOMPARE(expected.size(), 92);
        QCOMPARE(rows.size(), 92 + 2);
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(rows[i + 1], expected[i]);
        QVERIFY(rows[1].y() > 0);           // upper side first
        QVERIFY(rows[rows.size() - 2].y() < 0);
        // Every row mirrored about the chord lies on the curve.
        for (const QPointF &p : rows)
            QVERIFY2(Distance_To_Polyline(QPointF(p.x(), -p.y()), curve) < 2e-5,
                     qPrintable(QString("(%1, %2)").arg(p.x()).arg(p.y())));

        const QStringList lines = text.split('\n');
        // The title line, 94 rows and the single space that follows the last line break.
        QCOMPARE(lines.size(), 1 + 94 + 1);
        for (int i = 1; i <= 94; ++i) {
            // Three spaces separate the columns. The second part still carries the closing " \t",
            // which is trimmed before it is converted.
            const QStringList f = lines[i].split("   ");
            QCOMPARE(f.size(), 2);
            QVERIFY(lines[i].endsWith(" \t"));
            QCOMPARE(f[0].toDouble(), std::round(rows[i - 1].x() * 1e5) / 1e5);
            // Adding 0.0 turns a negative zero left by the rounding into plain zero.
            QCOMPARE(f[1].trimmed().toDouble(), std::round(rows[i - 1].y() * 1e5) / 1e5 + 0.0);
        }
    }

    // The main program's airfoil reader and import take the table back.
    void table_reads_back_through_korvane()
    {
        const QPolygonF curve = Template_Chord_Curve();
        const QString path = Path("for korvane.dat");
        QVERIFY(Write_Spline_Table(path, curve));
        QCOMPARE(Detect_Airfoil_Layout(path), AirfoilLayout::PointList);
        const QPolygonF read = Read_Airfoil_File(path);
        const QPolygonF rows = Spline_Table_Points(curve);
        QCOMPARE(read.size(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            // Five decimals put a value off by at most half a unit, 5e-6; the small extra allows
            // for floating-point error.
            QVERIFY(std::abs(read[i].x() - rows[i].x()) <= 5.000001e-6);
            QVERIFY(std::abs(read[i].y() - rows[i].y()) <= 5.000001e-6);
        }
        QString message;
        const QPolygonF imported = Import_Airfoil_File(path, &message);
        QVERIFY2(!imported.isEmpty(), qPrintable(message));
        QCOMPARE(imported.first(), QPointF(1, 0));
        QCOMPARE(imported.last(), QPointF(1, 0));
        // The imported airfoil keeps the template's thickness (0.08 + 0.08 of
        // the control polygon, less on the curve) and its symmetry.
        double ymin = 1, ymax = -1;
        for (const QPointF &p : imported) {
            ymin = std::min(ymin, p.y());
            ymax = std::max(ymax, p.y());
        }
        // The curve stays inside its control polygon, so the half thickness has to remain below
        // 0.08.
        QVERIFY(ymax > 0.05 && ymax < 0.08);
        QVERIFY(std::abs(ymax + ymin) < 1e-3);
    }

    // The same spline drawn in the other direction gives the forward order, still upper side first.
    void table_order_follows_orientation()
    {
        QPolygonF curve = Template_Chord_Curve();
        std::reverse(curve.begin(), curve.end());
        const QPolygonF rows = Spline_Table_Points(curve);
        // In forward order the candidates are 1, 10, 19 and so on. Those up to 82 still sit on the
        // end point after the reversal, so the loop steps over them as the table does.
        int first = 1;
        while (curve[first].x() >= 0.99999)
            first += 9;
        QCOMPARE(rows[1], curve[first]);
        QCOMPARE(rows[2], curve[first + 9]);
        QVERIFY(rows[1].y() > 0);
    }

    void empty_spline_table()
    {
        const QString path = Path("empty.txt");
        // With no curve the table still gets its opening and closing (1, 0) rows, and the write
        // counts as a success.
        QVERIFY(Write_Spline_Table(path, QPolygonF()));
        QCOMPARE(QString::fromUtf8(File_Bytes(path)),
                 path + " \t\n1.00000   0.00000 \t\n1.00000   0.00000 \t\n ");
        QVERIFY(!Write_Spline_Table(QString(), QPolygonF()));
        QVERIFY(!Write_Spline_Table(Path("no such folder/t.txt"), QPolygonF()));
    }

    void template_table_text()
    {
        // Counter-clockwise (upper side first): in order, point 0 never, x >= 0.99999 left out.
        const QPolygonF ccw = {QPointF(1, 0), QPointF(0.5, 0.06), QPointF(0, 0), QPointF(0.5, -0.01234),
                               QPointF(0.999995, -0.001)};
        // The last point has x = 0.999995, above the limit, so its y of -0.001 must not appear;
        // the closing row is the fixed (1, 0).
        QCOMPARE(Template_Table_Text(ccw),
                 QString(" airfoil table \t\n \t\n"
                         "1.00000   0.00000 \t\n"
                         "0.50000   0.06000 \t\n"
                         "0.00000   0.00000 \t\n"
                         "0.50000   -0.01234 \t\n"
                         "1.00000   0.00000 \t\n"));
        // Clockwise: backwards down to point 1.
        const QPolygonF cw = {QPointF(1, 0), QPointF(0.5, -0.05), QPointF(0, 0), QPointF(0.5, 0.05)};
        // The points are taken as 3, 2, 1, which again puts the upper side first. Point 0 is
        // replaced by the fixed first row.
        QCOMPARE(Template_Table_Text(cw),
                 QString(" airfoil table \t\n \t\n"
                         "1.00000   0.00000 \t\n"
                         "0.50000   0.05000 \t\n"
                         "0.00000   0.00000 \t\n"
                         "0.50000   -0.05000 \t\n"
                         "1.00000   0.00000 \t\n"));
        // An empty outline has no direction to test and must still give the heading and both fixed
        // rows.
        QCOMPARE(Template_Table_Text(QPolygonF()),
                 QString(" airfoil table \t\n \t\n1.00000   0.00000 \t\n1.00000   0.00000 \t\n"));
    }
};

KORVANE_TEST_MAIN_CORE(TestFiles)
#include "tst_files.moc"
