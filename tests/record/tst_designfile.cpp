// The ".prg" design file: layout checked by an independent reader, exact round
// trips, and damaged files that must never reach the record.
#include "korvane_test.h"
#include "record/designdata.h"
#include "record/designfile.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// Every file of these tests goes into this one folder and stays there after the run. A test that
// expects a missing file therefore needs a name that no other test writes.
QString Work_Dir()
{
    QString dir = qEnvironmentVariable("KORVANE_WORK_DIR");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/tst_designfile");
    QDir().mkpath(dir);
    return dir;
}

// An empty record item by item, as the record's table lays it out (prg_reader.py walks
// the table in the same order): each type, its count, and the bytes one item takes in a
// version-12 stream (a QVector3D three doubles; an empty text or polygon only its
// 4-byte length).
struct ItemType {
    // The name must match the key under which the Python reader counts this type, since the layout
    // test looks the count up by it.
    const char *type;
    int count;
    int bytes;
};
constexpr ItemType EMPTY_RECORD_ITEMS[] = {
    {"int", 40023, 4},     {"double", 24958, 8},     {"bool", 8891, 1},   {"QPoint", 31525, 8},
    {"QPointF", 1578, 16}, {"QVector3D", 16291, 24}, {"QString", 46, 4},  {"QPolygonF", 69, 4}};

// Evaluated at compile time for the static_assert in the layout test. The sum is 160092 + 199664 +
// 8891 + 252200 + 25248 + 390984 + 184 + 276 = 1037539 bytes; a text or polygon with content adds
// to it.
constexpr qint64 Empty_Record_Bytes()
{
    qint64 sum = 0;
    for (const ItemType &t : EMPTY_RECORD_ITEMS)
        sum += qint64(t.count) * t.bytes;
    return sum;
}

constexpr int Empty_Record_Items()
{
    int sum = 0;
    for (const ItemType &t : EMPTY_RECORD_ITEMS)
        sum += t.count;
    return sum;
}

QString Work_File(const QString &name)
{
    return Work_Dir() + QLatin1Char('/') + name;
}

// Serialises the record in memory. Tests compare this with the content of a saved file, so the
// file is exactly this stream with no header of its own. It also serves as a fingerprint: two
// records with equal bytes agree in every stored item.
QByteArray Bytes_Of(const DesignData *d)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    Prepare_Design_Stream(s);
    Write_Design(s, d);
    return bytes;
}

// A file that can't be opened gives an empty array, just as an empty file does. The comparisons
// made with it expect content, so such a failure still shows there.
QByteArray File_Bytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// QVERIFY and QCOMPARE return from the function they stand in, so this has to be void and a
// failure here ends only the helper; the calling test is marked as failed but goes on. The QFile
// closes on return, so the bytes are on disk before the next reader opens the path.
void Put_File(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// Runs the Python reader on a file and returns its JSON answer.
QJsonObject Independent_Read(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral(SOURCE_DIR "/prg_reader.py"), path});
    // Also false when python3 could not be started. The empty object returned then lacks
    // "complete", which reads as false, so the caller's first check fails instead of passing over
    // a reader that did not run.
    if (!p.waitForFinished(60000))
        return QJsonObject();
    const QByteArray out = p.readAllStandardOutput();
    // A non-zero exit code is logged but the output is still parsed, because the callers take the
    // reader's own "error" text from the JSON for their failure message.
    if (p.exitCode() != 0)
        qWarning() << p.readAllStandardError();
    return QJsonDocument::fromJson(out).object();
}

// A laid-out 34-cell record, as a design on disk would be.
void Lay_Out(DesignData *d, int cells)
{
    // An odd count has a cell in the middle and starts at rib 1, an even one has a rib there and
    // starts at rib 0. 34 cells give 17 per half, last rib 17 and transition ribs 13 and 14; 35
    // give 17, 18, 14 and 15. The loader checks these fields against one another, so they have to
    // be set together.
    const int odd = cells % 2;
    d->cellCount = cells;
    d->cellsPerHalf = (cells - odd) / 2;
    d->firstRib = odd;
    d->lastRib = d->cellsPerHalf + odd;
    d->lastCellIndex = d->lastRib - 1;
    d->centreCell = odd;
    d->centreRib = !odd;
    d->transitionRib1 = d->lastRib - 4;
    d->transitionRib2 = d->lastRib - 3;
}

// Builds n different points with exact binary fractions. Polygon(5, 1.0) runs from (1, −1) to (2,
// 1).
QPolygonF Polygon(int n, double seed)
{
    QPolygonF p;
    for (int k = 0; k < n; ++k)
        p << QPointF(seed + k * 0.25, -seed + k * 0.5);
    return p;
}

// Values placed in the first, middle and last rows of the file layout.
void Fill_Chosen_Values(DesignData *d)
{
    Lay_Out(d, 34);
    d->version = QStringLiteral("7.0.0.0");
    // The ï lies outside ASCII, so a reader that takes the text as single bytes would not return
    // this name. Its eight characters take 16 bytes after the length.
    d->fileName = QStringLiteral("wïng.prg");
    d->span = 11.25;
    d->hangHeight = 6.75;
    d->reservedBlocks[0].value = 0.125;
    d->pilotPoint = QVector3D(0.5f, 0.35f, -6.75f);
    d->transitionRib2 = 14;
    d->cfdWithBridle = false;
    d->masterAirfoilNames[0] = QStringLiteral("root");
    d->masterAirfoils[0] = Polygon(5, 1.0);
    d->masterAirfoils[2] = Polygon(2, 3.0);
    d->ribChord[0] = 812.5;
    d->ribChord[32] = 401.0625;
    d->ribChord[64] = 7.5;
    d->rowStations[0][0] = 512;
    d->rowStations[8][64] = 998;
    d->ribAirfoils[64] = Polygon(3, 9.0);
    d->diagonalPlan1[64].connect = true;
    d->diagonalPlan1[64].stations[7] = 77;
    d->reservedRibInts[7][64] = -7;
    d->reservedRibFlags[64] = true;
    d->reservedTexts[7][4] = QStringLiteral("end");
    d->reservedBlocks[4].values[4][23] = 4.5;
    d->crossPortGroups[4].quads[15].corners[3] = QPointF(-1.5, 2.5);
    d->crossPortGroups[0].triangles[0].valid = true;
    d->diagonalPlan1[10].type = 100;
    d->diagonalTabRangesB[7][64] = 1003;
    LineGroup &g = d->bridle.lineGroups[5];
    g.headC = 12;
    g.lines[599].load = 1.75;
    g.lines[600].diameter = 0.0025;
    g.lines[1169].child3D = QVector3D(1.5f, -2.25f, 3.0f);
    g.drawItems[1169].active = 1;
    g.drawItems[1169].childNode = 33;
    d->bridle.attachGrid[64][5][1].gridPos = QPoint(-3, 4);
    d->bridle.attachGrid[64][7][1].pos3D = QVector3D(0.25f, 0.5f, 0.75f);
    d->bridle.riserGroup.lines[599].length = 2.5;
    d->riserPoints3D[4] = QVector3D(9, 8, 7);
    d->masterAirfoilNames[3] = QStringLiteral("tip");
    d->masterAirfoils[3] = Polygon(4, 2.0);
    d->masterAirfoilIndex[3] = 3;
    d->lineWeights[8] = 9;
    d->reservedInt = 4242;
    d->strapWidthFixed[8] = true;
    d->strapFlags[0][0] = true;
    d->strapFlags[8][64] = true;
}

// The size is compared first, which keeps the index within both lists. The comparison stops at the
// first difference, but as in Put_File only the helper ends.
void Compare_Point_List(const QJsonValue &v, const QPolygonF &p)
{
    const QJsonArray a = v.toArray();
    QCOMPARE(a.size(), int(p.size()));
    for (int k = 0; k < p.size(); ++k) {
        QCOMPARE(a[k].toArray()[0].toDouble(), p[k].x());
        QCOMPARE(a[k].toArray()[1].toDouble(), p[k].y());
    }
}

void Compare_Vec3(const QJsonValue &v, const QVector3D &p)
{
    const QJsonArray a = v.toArray();
    QCOMPARE(a.size(), 3);
    // The components are floats that the stream stores as doubles. Widening is exact, so narrowing
    // the answer again must give the same float, even for 0.35f, which has no exact binary form.
    QCOMPARE(float(a[0].toDouble()), p.x());
    QCOMPARE(float(a[1].toDouble()), p.y());
    QCOMPARE(float(a[2].toDouble()), p.z());
}

} // namespace

// Qt Test runs the slots in the order declared here, and calls a slot ending in _data first to
// supply the rows of the test with the same name. The tests share no record, only the work folder.
class TestDesignFile : public QObject {
    Q_OBJECT
private slots:
    void emptyRecordHasTheDocumentedLayout();
    void textsAndPolygonsGrowTheFile();
    void chosenValuesReachTheIndependentReader();
    void roundTripIsExact();
    void versionGate_data();
    void versionGate();
    void damagedFilesNeverReachTheRecord_data();
    void damagedFilesNeverReachTheRecord();
    void hugePolygonCountIsRefused();
    void missingAndUnreadableFiles();
    void failedWriteLeavesTheOldFile();
    void companionPaths_data();
    void companionPaths();
};

void TestDesignFile::emptyRecordHasTheDocumentedLayout()
{
    const DesignPtr d = DesignData::Create();
    // A new record already carries the version text, which would add 14 bytes to the size. Cleared
    // texts still take their 4-byte length.
    d->version.clear();
    for (auto &row : d->reservedTexts)
        for (QString &t : row)
            t.clear();
    const QString path = Work_File(QStringLiteral("empty.prg"));
    QVERIFY(Write_Design_File(path, d.get()));
    // Fixes both totals at compile time, so a change to one row of the table can't pass unnoticed
    // even if the file size changes with it.
    static_assert(Empty_Record_Bytes() == 1037539 && Empty_Record_Items() == 123381);
    QCOMPARE(QFileInfo(path).size(), Empty_Record_Bytes());

    const QJsonObject r = Independent_Read(path);
    QVERIFY2(r.value(QStringLiteral("complete")).toBool(), qPrintable(r.value(QStringLiteral("error")).toString()));
    QCOMPARE(r.value(QStringLiteral("bytes")).toInt(), int(Empty_Record_Bytes()));
    QCOMPARE(r.value(QStringLiteral("size")).toInt(), int(Empty_Record_Bytes()));
    QCOMPARE(r.value(QStringLiteral("items")).toInt(), Empty_Record_Items());
    const QJsonObject counts = r.value(QStringLiteral("counts")).toObject();
    // The reader must report exactly the eight types of the table. The counts are checked one by
    // one because errors can cancel out in the total: two ints in place of one double leave the
    // size unchanged.
    QCOMPARE(counts.size(), int(std::size(EMPTY_RECORD_ITEMS)));
    for (const ItemType &t : EMPTY_RECORD_ITEMS)
        QVERIFY2(counts.value(QLatin1String(t.type)).toInt() == t.count, t.type);

    // The file always ends with the 585 strap flags, row by row.
    const QJsonArray tail = r.value(QStringLiteral("tail")).toArray();
    // The reader lists the last 600 items. The strap flags are 9 rows of 65, 585 in all, so they
    // start at index 600 − 585 = 15, and index 14 is the item just before them.
    QCOMPARE(tail.size(), 600);
    QCOMPARE(tail[15].toString(), QStringLiteral("strapFlags[0][0]"));
    QCOMPARE(tail[599].toString(), QStringLiteral("strapFlags[8][64]"));
    QCOMPARE(tail[14].toString(), QStringLiteral("strapWidthFixed[8]"));
}

void TestDesignFile::textsAndPolygonsGrowTheFile()
{
    const DesignPtr d = DesignData::Create();
    const int base = Bytes_Of(d.get()).size();
    QCOMPARE(qint64(base), Empty_Record_Bytes() + 2 * 7);   // "7.0.0.0"
    d->fileName = QStringLiteral("abc");
    d->masterAirfoils[3] = Polygon(5, 0.5);
    d->ribAirfoils[64] = Polygon(1000, 0.0);
    // The 4-byte lengths are already in the base, so only content adds: 3 characters of 2 bytes,
    // then 5 and 1000 points of 16 bytes, 16086 bytes together.
    QCOMPARE(Bytes_Of(d.get()).size(), base + 2 * 3 + 16 * 5 + 16 * 1000);
}

void TestDesignFile::chosenValuesReachTheIndependentReader()
{
    const DesignPtr d = DesignData::Create();
    Fill_Chosen_Values(d.get());
    const QString path = Work_File(QStringLiteral("chosen.prg"));
    QVERIFY(Write_Design_File(path, d.get()));

    const QJsonObject r = Independent_Read(path);
    QVERIFY2(r.value(QStringLiteral("complete")).toBool(), qPrintable(r.value(QStringLiteral("error")).toString()));
    QCOMPARE(r.value(QStringLiteral("bytes")).toInt(), int(QFileInfo(path).size()));
    const QJsonObject f = r.value(QStringLiteral("fields")).toObject();
    auto num = [&f](const char *label) { return f.value(QLatin1String(label)).toDouble(); };

    QCOMPARE(f.value(QStringLiteral("version")).toString(), d->version);
    QCOMPARE(f.value(QStringLiteral("fileName")).toString(), d->fileName);
    QCOMPARE(num("span"), 11.25);
    QCOMPARE(num("cellCount"), 34.0);
    QCOMPARE(num("hangHeight"), 6.75);
    QCOMPARE(num("reservedBlocks[0].value"), 0.125);
    Compare_Vec3(f.value(QStringLiteral("pilotPoint")), d->pilotPoint);
    QCOMPARE(num("transitionRib2"), 14.0);
    QCOMPARE(num("cfdWithBridle"), 0.0);
    QCOMPARE(num("lastRib"), 17.0);
    QCOMPARE(num("centreRib"), 1.0);
    QCOMPARE(num("centreCell"), 0.0);
    QCOMPARE(f.value(QStringLiteral("masterAirfoilNames[0]")).toString(), QStringLiteral("root"));
    Compare_Point_List(f.value(QStringLiteral("masterAirfoils[0]")), d->masterAirfoils[0]);
    Compare_Point_List(f.value(QStringLiteral("masterAirfoils[1]")), QPolygonF());
    Compare_Point_List(f.value(QStringLiteral("masterAirfoils[2]")), d->masterAirfoils[2]);
    QCOMPARE(num("ribChord[0]"), 812.5);
    QCOMPARE(num("ribChord[32]"), 401.0625);
    QCOMPARE(num("ribChord[64]"), 7.5);
    QCOMPARE(num("rowStations[0][0]"), 512.0);
    QCOMPARE(num("rowStations[8][64]"), 998.0);
    Compare_Point_List(f.value(QStringLiteral("ribAirfoils[64]")), d->ribAirfoils[64]);
    QCOMPARE(num("diagonalPlan1[64].connect"), 1.0);
    QCOMPARE(num("diagonalPlan1[64].stations[7]"), 77.0);
    // Fill_Chosen_Values leaves this field alone, so −1 is the default of a new record. The checks
    // below on reservedPointFlagsB, billowZoneValues, reservedBlocks[3] and diagonalTabWidth see
    // defaults in the same way.
    QCOMPARE(num("diagonalPlan1[0].rib"), -1.0);
    QCOMPARE(num("reservedRibInts[7][64]"), -7.0);
    QCOMPARE(num("reservedRibFlags[64]"), 1.0);
    QCOMPARE(f.value(QStringLiteral("reservedTexts[7][4]")).toString(), QStringLiteral("end"));
    // True only for a JSON null. An absent key would be undefined, and an empty text would be a
    // string, so this shows that the file keeps null and empty texts apart.
    QVERIFY(f.value(QStringLiteral("reservedTexts[0][0]")).isNull());   // a null text
    QCOMPARE(num("reservedPointFlagsB[389]"), 1.0);
    QCOMPARE(num("billowZoneValues[5]"), 2501.0);
    QCOMPARE(num("reservedBlocks[4].values[4][23]"), 4.5);
    QCOMPARE(num("reservedBlocks[3].ints[0]"), 45.0);
    QCOMPARE(num("diagonalPlan1[10].type"), 100.0);
    QCOMPARE(f.value(QStringLiteral("crossPortGroups[4].quads[15].corners[3]")).toArray()[0].toDouble(), -1.5);
    QCOMPARE(f.value(QStringLiteral("crossPortGroups[4].quads[15].corners[3]")).toArray()[1].toDouble(), 2.5);
    QCOMPARE(num("crossPortGroups[0].triangles[0].valid"), 1.0);
    QCOMPARE(num("diagonalTabWidth"), 1.0);
    QCOMPARE(num("diagonalTabRangesB[7][64]"), 1003.0);
    QCOMPARE(num("lineGroups[5].headC"), 12.0);
    QCOMPARE(num("lineGroups[5].lines[599].load"), 1.75);
    QCOMPARE(num("lineGroups[5].lines[600].diameter"), 0.0025);
    Compare_Vec3(f.value(QStringLiteral("lineGroups[5].lines[1169].child3D")), d->bridle.lineGroups[5].lines[1169].child3D);
    QCOMPARE(num("lineGroups[5].drawItems[1169].active"), 1.0);
    QCOMPARE(num("lineGroups[5].drawItems[1169].childNode"), 33.0);
    QCOMPARE(f.value(QStringLiteral("attachGrid[64][5][1].gridPos")).toArray()[0].toInt(), -3);
    QCOMPARE(f.value(QStringLiteral("attachGrid[64][5][1].gridPos")).toArray()[1].toInt(), 4);
    Compare_Vec3(f.value(QStringLiteral("attachGrid[64][7][1].pos3D")), d->bridle.attachGrid[64][7][1].pos3D);
    QCOMPARE(num("riserGroup.lines[599].length"), 2.5);
    Compare_Vec3(f.value(QStringLiteral("riserPoints3D[4]")), d->riserPoints3D[4]);
    QCOMPARE(f.value(QStringLiteral("masterAirfoilNames[3]")).toString(), QStringLiteral("tip"));
    Compare_Point_List(f.value(QStringLiteral("masterAirfoils[3]")), d->masterAirfoils[3]);
    QCOMPARE(num("masterAirfoilIndex[3]"), 3.0);
    QCOMPARE(num("lineWeights[8]"), 9.0);
    QCOMPARE(num("reservedInt"), 4242.0);
    QCOMPARE(num("strapWidthFixed[8]"), 1.0);
    QCOMPARE(num("strapFlags[0][0]"), 1.0);
    QCOMPARE(num("strapFlags[0][1]"), 0.0);
    QCOMPARE(num("strapFlags[8][64]"), 1.0);
}

void TestDesignFile::roundTripIsExact()
{
    const DesignPtr d = DesignData::Create();
    Fill_Chosen_Values(d.get());
    const QString path = Work_File(QStringLiteral("roundtrip.prg"));
    QVERIFY(Write_Design_File(path, d.get()));

    const DesignPtr back = DesignData::Create();
    back->designCurves.append(DesignCurve());   // not in the file: comes back empty
    QCOMPARE(Read_Design_File(path, back.get()), DesignReadStatus::Loaded);
    QCOMPARE(back->fileName, d->fileName);
    QCOMPARE(back->span, 11.25);
    QCOMPARE(back->pilotPoint, d->pilotPoint);
    QCOMPARE(back->masterAirfoils[0], d->masterAirfoils[0]);
    QCOMPARE(back->masterAirfoils[3], d->masterAirfoils[3]);
    QCOMPARE(back->ribAirfoils[64], d->ribAirfoils[64]);
    QCOMPARE(back->ribChord[32], 401.0625);
    QCOMPARE(back->rowStations[8][64], 998);
    // Left unset by Fill_Chosen_Values. Loading succeeds with it, so the range check on stations
    // lets NO_STATION through, while the damaged-file rows show that −1 is refused.
    QCOMPARE(back->rowStations[9][64], NO_STATION);
    QCOMPARE(back->bridle.lineGroups[5].lines[1169].child3D, d->bridle.lineGroups[5].lines[1169].child3D);
    QCOMPARE(int(back->bridle.lineGroups[5].drawItems[1169].active), 1);
    QCOMPARE(back->crossPortGroups[4].quads[15].corners[3], QPointF(-1.5, 2.5));
    QCOMPARE(back->reservedTexts[7][4], QStringLiteral("end"));
    QVERIFY(back->reservedTexts[0][0].isNull());
    QVERIFY(back->strapFlags[8][64]);
    QVERIFY(back->strapWidthFixed[8]);
    QCOMPARE(back->reservedInt, 4242);
    QVERIFY(back->designCurves.isEmpty());
    // Every stored item: the record written again gives the same bytes.
    QCOMPARE(Bytes_Of(back.get()), File_Bytes(path));
}

void TestDesignFile::versionGate_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("current");
    QTest::newRow("current") << QStringLiteral("7.0.0.0") << true;
    // Text after the current version number does not make the file an old one.
    QTest::newRow("current with suffix") << QStringLiteral("7.0.0.0 beta") << true;
    QTest::newRow("older") << QStringLiteral("6.3.0.0") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestDesignFile::versionGate()
{
    QFETCH(QString, version);
    QFETCH(bool, current);
    const DesignPtr d = DesignData::Create();
    Fill_Chosen_Values(d.get());
    d->version = version;
    QByteArray bytes = Bytes_Of(d.get());

    // The gate is tested at two levels. Read_Design works directly on the record given to it and
    // so leaves the older version text in it; Read_Design_File further down must not change its
    // record at all.
    const DesignPtr back = DesignData::Create();
    QDataStream s(&bytes, QIODevice::ReadOnly);
    Prepare_Design_Stream(s);
    Read_Design(s, back.get());
    QCOMPARE(back->version, version);
    // After an older version text nothing more is read: the rest keeps the defaults.
    QCOMPARE(back->span, current ? 11.25 : 12.0);
    QCOMPARE(back->strapFlags[8][64], current);
    // With an older version the stream stops right behind the version text, leaving unread bytes.
    // This is no stream error, which is why the file reader can report OldVersion rather than
    // Corrupt.
    QCOMPARE(s.atEnd(), current);

    const QString path = Work_File(QStringLiteral("version.prg"));
    Put_File(path, bytes);
    const DesignPtr into = DesignData::Create();
    // 3.5 is neither the stored 11.25 nor the default 12.0, so the last check can tell an
    // untouched record from a loaded one and from one reset to defaults.
    into->span = 3.5;
    QCOMPARE(Read_Design_File(path, into.get()),
             current ? DesignReadStatus::Loaded : DesignReadStatus::OldVersion);
    QCOMPARE(into->span, current ? 11.25 : 3.5);
}

void TestDesignFile::damagedFilesNeverReachTheRecord_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("empty file") << QStringLiteral("truncate:0");
    // Nine bytes are the 4-byte length and two and a half characters of the version.
    QTest::newRow("inside the version") << QStringLiteral("truncate:9");
    QTest::newRow("inside the rib tables") << QStringLiteral("truncate:20000");
    QTest::newRow("half") << QStringLiteral("truncate:half");
    QTest::newRow("last strap flag missing") << QStringLiteral("truncate:-1");
    QTest::newRow("bytes left over") << QStringLiteral("append");
    QTest::newRow("odd text length") << QStringLiteral("oddtext");
    // Rib 64 exists in the tables, but 34 cells lead to last rib 17. The row is refused for
    // disagreeing with the cell count, not for leaving the arrays; the same goes for last rib 0.
    QTest::newRow("last rib 64") << QStringLiteral("lastRib:64");
    QTest::newRow("last rib 0") << QStringLiteral("lastRib:0");
    QTest::newRow("layout inconsistent") << QStringLiteral("cellsPerHalf:16");
    QTest::newRow("cell count inconsistent") << QStringLiteral("cellCount:35");
    QTest::newRow("row station 1000") << QStringLiteral("rowStation:1000");
    QTest::newRow("row station -1") << QStringLiteral("rowStation:-1");
    QTest::newRow("leading-edge station") << QStringLiteral("leStation:5000");
    // There are four airfoil slots, 0 to 3. Fill_Chosen_Values uses slot 3 and loads, so this row
    // and the next stand just outside the range.
    QTest::newRow("airfoil slot 4") << QStringLiteral("slot:4");
    QTest::newRow("airfoil slot -1") << QStringLiteral("slot:-1");
    QTest::newRow("transition rib 70") << QStringLiteral("transition:70");
    QTest::newRow("diagonal plan rib 65") << QStringLiteral("plan:65");
    QTest::newRow("mark station 1000") << QStringLiteral("mark:1000");
}

void TestDesignFile::damagedFilesNeverReachTheRecord()
{
    QFETCH(QString, damage);
    const QString kind = damage.section(QLatin1Char(':'), 0, 0);
    const QString arg = damage.section(QLatin1Char(':'), 1);

    const DesignPtr d = DesignData::Create();
    Fill_Chosen_Values(d.get());
    // These kinds change a value before the record is serialised. The stream stays well formed and
    // has its full length, so only the check of the values can refuse it. The kinds further down
    // damage the finished bytes instead.
    if (kind == QLatin1String("lastRib"))
        d->lastRib = arg.toInt();
    else if (kind == QLatin1String("cellsPerHalf"))
        d->cellsPerHalf = arg.toInt();
    else if (kind == QLatin1String("cellCount"))
        d->cellCount = arg.toInt();
    else if (kind == QLatin1String("rowStation"))
        d->rowStations[4][60] = arg.toInt();
    else if (kind == QLatin1String("leStation"))
        d->leStation[3] = arg.toInt();
    else if (kind == QLatin1String("slot"))
        d->masterAirfoilIndex[1] = arg.toInt();
    else if (kind == QLatin1String("transition"))
        d->transitionRib1 = arg.toInt();
    else if (kind == QLatin1String("plan"))
        d->diagonalPlan2[3].rib = arg.toInt();
    else if (kind == QLatin1String("mark"))
        d->markStations[2] = arg.toInt();
    QByteArray bytes = Bytes_Of(d.get());
    if (kind == QLatin1String("truncate")) {
        // A negative number counts from the end: −1 drops one byte, which is exactly the last
        // strap flag, since a flag takes one byte.
        const int n = arg == QLatin1String("half") ? bytes.size() / 2
                      : arg.toInt() < 0            ? bytes.size() + arg.toInt()
                                                   : arg.toInt();
        bytes.truncate(n);
    } else if (kind == QLatin1String("append")) {
        bytes.append('\0');
    } else if (kind == QLatin1String("oddtext")) {
        // The file name's byte length (right after the version text) made odd.
        const int at = 4 + 2 * 7;
        // The version takes 4 + 14 bytes, so the name's length starts at 18, and its lowest byte
        // comes last in big-endian order. Setting bit 0 turns 16 into 17, which can't be a whole
        // number of 2-byte characters.
        bytes[at + 3] = char(bytes[at + 3] | 1);
    }
    const QString path = Work_File(QStringLiteral("damaged.prg"));
    Put_File(path, bytes);

    // The destination is a different, complete design: it must stay byte for byte.
    const DesignPtr into = DesignData::Create();
    // Consistent in itself and different from the file in cell count, name and airfoil, so even a
    // partly copied record would change the bytes compared below.
    Lay_Out(into.get(), 40);
    into->fileName = QStringLiteral("previous.prg");
    into->masterAirfoils[0] = Polygon(7, 5.0);
    const QByteArray before = Bytes_Of(into.get());
    QString reason;
    QCOMPARE(Read_Design_File(path, into.get(), &reason), DesignReadStatus::Corrupt);
    QVERIFY(!reason.isEmpty());
    QCOMPARE(Bytes_Of(into.get()), before);
    QCOMPARE(File_Bytes(path), bytes);   // the damaged file itself is left alone
}

void TestDesignFile::hugePolygonCountIsRefused()
{
    const DesignPtr d = DesignData::Create();
    Fill_Chosen_Values(d.get());
    // The x of the first point occurs nowhere else in the record, which lets its eight bytes serve
    // as a marker for finding this polygon in the stream.
    d->masterAirfoils[1] = QPolygonF({QPointF(12345.678, 0), QPointF(1, 1)});
    QByteArray bytes = Bytes_Of(d.get());
    QByteArray marker;
    {
        QDataStream s(&marker, QIODevice::WriteOnly);
        s << 12345.678;
    }
    const int at = bytes.indexOf(marker);
    // indexOf gives −1 when the marker is missing; the check also keeps the four bytes before it
    // inside the array.
    QVERIFY(at > 4);
    // The point count in front of the first point: ask for 4 billion points.
    bytes[at - 4] = char(0xFF);
    bytes[at - 3] = char(0xFF);
    bytes[at - 2] = char(0xFF);
    // The count becomes 0xFFFFFFF0 = 4294967280, or −16 when taken as a signed int. At 16 bytes a
    // point that asks for about 68.7 GB, so the reader has to refuse the count before it reserves
    // memory for it.
    bytes[at - 1] = char(0xF0);
    const QString path = Work_File(QStringLiteral("hugecount.prg"));
    Put_File(path, bytes);
    const DesignPtr into = DesignData::Create();
    const QByteArray before = Bytes_Of(into.get());
    QCOMPARE(Read_Design_File(path, into.get()), DesignReadStatus::Corrupt);
    QCOMPARE(Bytes_Of(into.get()), before);
}

void TestDesignFile::missingAndUnreadableFiles()
{
    const DesignPtr into = DesignData::Create();
    QCOMPARE(Read_Design_File(QString(), into.get()), DesignReadStatus::Missing);
    QCOMPARE(Read_Design_File(Work_File(QStringLiteral("no-such.prg")), into.get()), DesignReadStatus::Missing);
    const QString folder = Work_File(QStringLiteral("folder.prg"));
    QDir().mkpath(folder);
    // A folder exists under this path but can't be opened as a file. That separates Unreadable
    // from Missing, which the empty path and the absent file give.
    QCOMPARE(Read_Design_File(folder, into.get()), DesignReadStatus::Unreadable);
}

void TestDesignFile::failedWriteLeavesTheOldFile()
{
    const DesignPtr d = DesignData::Create();
    Fill_Chosen_Values(d.get());
    QString reason;
    QVERIFY(!Write_Design_File(QString(), d.get(), &reason));
    // Work_File creates only the work folder, so no-folder does not exist and the write must fail
    // with a reason and without creating the folder and file itself.
    QVERIFY(!Write_Design_File(Work_File(QStringLiteral("no-folder/x.prg")), d.get(), &reason));
    QVERIFY(!reason.isEmpty());
    QVERIFY(!QFile::exists(Work_File(QStringLiteral("no-folder/x.prg"))));

    // Saving over an existing file replaces its whole content.
    const QString path = Work_File(QStringLiteral("replace.prg"));
    // The old content of 2 MiB is longer than the design's roughly 1 MB. If it were overwritten in
    // place, its tail would remain, and the reader refuses a file with bytes left over.
    Put_File(path, QByteArray(2 * 1024 * 1024, 'x'));
    QVERIFY(Write_Design_File(path, d.get()));
    QCOMPARE(File_Bytes(path), Bytes_Of(d.get()));
}

void TestDesignFile::companionPaths_data()
{
    QTest::addColumn<QString>("design");
    QTest::addColumn<QString>("curves");
    QTest::addColumn<QString>("regions");
    QTest::newRow("plain") << "/w/Paragliders/wing.prg" << "/w/Paragliders/wing.dsg" << "/w/Paragliders/wing.cnp";
    // The suffix is recognised in either case and replaced by the lower-case one; the rest of the
    // name keeps its case.
    QTest::newRow("upper case") << "/w/WING.PRG" << "/w/WING.dsg" << "/w/WING.cnp";
    QTest::newRow("no suffix") << "/w/wing" << "/w/wing.dsg" << "/w/wing.cnp";
    QTest::newRow("folder with prg") << "/w/prg.designs/prgwing.prg" << "/w/prg.designs/prgwing.dsg"
                                     << "/w/prg.designs/prgwing.cnp";
    // Only the end of the file name counts. A .prg in a folder's name stays, and a design without
    // the suffix gets the new one appended. In the last row .prgx is not taken for .prg either.
    QTest::newRow("folder with prg, no suffix") << "/w/my.prg/wing" << "/w/my.prg/wing.dsg" << "/w/my.prg/wing.cnp";
    QTest::newRow("two points") << "/w/wing.old.prg" << "/w/wing.old.dsg" << "/w/wing.old.cnp";
    QTest::newRow("prg inside the name") << "/w/wing.prgx" << "/w/wing.prgx.dsg" << "/w/wing.prgx.cnp";
}

void TestDesignFile::companionPaths()
{
    QFETCH(QString, design);
    QFETCH(QString, curves);
    QFETCH(QString, regions);
    QCOMPARE(Design_Companion_Path(design, QStringLiteral(".dsg")), curves);
    QCOMPARE(Design_Companion_Path(design, QStringLiteral(".cnp")), regions);
    // Checks the rows themselves: the three paths of a design must differ, or saving one file
    // would overwrite another.
    QVERIFY(curves != design && regions != design && curves != regions);
    QCOMPARE(Design_Companion_Path(With_Design_Suffix(design), QStringLiteral(".dsg")).endsWith(QLatin1String(".dsg")), true);
    // Case is ignored because a name such as WING.PRG already has its suffix and may keep it as
    // written.
    QVERIFY(With_Design_Suffix(design).endsWith(QLatin1String(".prg"), Qt::CaseInsensitive));
}

KORVANE_TEST_MAIN_CORE(TestDesignFile)
#include "tst_designfile.moc"
