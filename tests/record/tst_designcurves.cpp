// The ".dsg" curve list: sizes, field offsets, reading past the count, and the check.
#include "korvane_test.h"
#include "testfiles.h"
#include "record/designcurves.h"
#include "record/globals.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QtEndian>

namespace {

// The folder comes from KORVANE_WORK_DIR when that is set and not empty, otherwise from the
// system's temporary path. mkpath also succeeds on a folder that already exists, so every test can
// call this. A subfolder inside the name is not created, which missingPaths uses to make a save
// fail.
QString Work_File(const QString &name)
{
    QString dir = qEnvironmentVariable("KORVANE_WORK_DIR");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/tst_designcurves");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// Takes four bytes at a byte offset as a big-endian integer. The offset is not checked here: the
// caller keeps at + 4 within the array.
qint32 Int_At(const QByteArray &b, int at)
{
    return qFromBigEndian<qint32>(b.constData() + at);
}

double Double_At(const QByteArray &b, int at)
{
    // The eight bytes are brought into host order as an integer, then memcpy moves the bit pattern
    // into the double. A plain conversion would turn the integer's value into a number instead.
    const quint64 bits = qFromBigEndian<quint64>(b.constData() + at);
    double v;
    memcpy(&v, &bits, 8);
    return v;
}

// The seed goes into the values, so a record read from the wrong place shows. All 60 knots and all
// 30 slots of both point arrays are filled although the counts say 11, 5 and 7, because the file
// stores the arrays at full length. The steps of 0.125, 0.5 and 0.25 are exact in binary.
DesignCurve Curve(int seed)
{
    DesignCurve c;
    c.reserved = 100 + seed;
    c.side = seed % 2;
    c.userPointCount = 5;
    c.controlPointCount = 7;
    c.knotCount = 11;
    c.degree = 3;
    c.order = 4;
    for (int k = 0; k < 60; ++k)
        c.knots[k] = seed + k * 0.125;
    for (int j = 0; j < 30; ++j) {
        c.userPoints[j] = QPointF(seed * 1000 + j, -j - 0.5);
        c.controlPoints[j] = QPointF(seed * 2000 + j, j + 0.25);
    }
    c.samples << QPointF(1, 2);   // never stored
    c.pairs.append({1, 2});
    return c;
}

} // namespace

class TestDesignCurves : public QObject {
    Q_OBJECT
private slots:
    void emptyListIsFourBytes()
    {
        const QString path = Work_File(QStringLiteral("empty.dsg"));
        QVERIFY(Save_Design_Curves_To(path, {}));
        QCOMPARE(File_Bytes(path), QByteArray(4, '\0'));
        CurvesReadStatus status;
        QVERIFY(Load_Design_Curves_From(path, &status).isEmpty());
        QCOMPARE(status, CurvesReadStatus::Read);
    }

    void recordsHaveTheirOffsets()
    {
        const QString path = Work_File(QStringLiteral("three.dsg"));
        QVERIFY(Save_Design_Curves_To(path, {Curve(1), Curve(2), Curve(3)}));
        const QByteArray b = File_Bytes(path);
        // One record is seven ints (28 bytes), 60 knots (480) and 30 pairs of user and control
        // point (32 each, 960): 28 + 480 + 960 = 1468. With the count in front, three records make
        // 4408 bytes.
        QCOMPARE(b.size(), 4 + 1468 * 3);
        QCOMPARE(Int_At(b, 0), 3);
        const int r = 4 + 1468;   // the second record
        QCOMPARE(Int_At(b, r + 0), 102);
        QCOMPARE(Int_At(b, r + 4), 0);
        QCOMPARE(Int_At(b, r + 8), 5);
        QCOMPARE(Int_At(b, r + 12), 7);
        QCOMPARE(Int_At(b, r + 16), 11);
        QCOMPARE(Int_At(b, r + 20), 3);
        QCOMPARE(Int_At(b, r + 24), 4);
        QCOMPARE(Double_At(b, r + 28), 2.0);
        QCOMPARE(Double_At(b, r + 28 + 59 * 8), 2 + 59 * 0.125);
        QCOMPARE(Double_At(b, r + 508), 2000.0);          // user point 0 x
        QCOMPARE(Double_At(b, r + 516), -0.5);            // user point 0 y
        QCOMPARE(Double_At(b, r + 524), 4000.0);          // control point 0 x
        QCOMPARE(Double_At(b, r + 532), 0.25);            // control point 0 y
        // User and control points alternate, so pair j starts at 508 + 32 j. Pair 29 starts at
        // 1436 with x = 2000 + 29; its control y, 24 bytes further, is the record's last double
        // and ends exactly at 1468.
        QCOMPARE(Double_At(b, r + 508 + 29 * 32), 2029.0);
        QCOMPARE(Double_At(b, r + 508 + 29 * 32 + 24), 29.25);
        QCOMPARE(Int_At(b, 4 + 2 * 1468), 103);
    }

    void roundTrip()
    {
        const QString path = Work_File(QStringLiteral("round.dsg"));
        const QList<DesignCurve> list{Curve(4), Curve(5)};
        QVERIFY(Save_Design_Curves_To(path, list));
        const QList<DesignCurve> back = Load_Design_Curves_From(path);
        QCOMPARE(back.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(back[i].reserved, list[i].reserved);
            QCOMPARE(back[i].side, list[i].side);
            QCOMPARE(back[i].userPointCount, 5);
            QCOMPARE(back[i].controlPointCount, 7);
            QCOMPARE(back[i].knotCount, 11);
            QCOMPARE(back[i].degree, 3);
            QCOMPARE(back[i].order, 4);
            // QCOMPARE lets doubles differ by a small relative amount; memcmp demands the same
            // bits in all 60 knots.
            QVERIFY(memcmp(back[i].knots, list[i].knots, sizeof list[i].knots) == 0);
            for (int j = 0; j < 30; ++j) {
                QCOMPARE(back[i].userPoints[j], list[i].userPoints[j]);
                QCOMPARE(back[i].controlPoints[j], list[i].controlPoints[j]);
            }
            QVERIFY(back[i].samples.isEmpty());
            QVERIFY(back[i].pairs.isEmpty());
        }
    }

    void countIsIgnored_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("records");
        QTest::newRow("count 5, two records") << 5 << 2;
        QTest::newRow("count 0, three records") << 0 << 3;
    }
    void countIsIgnored()
    {
        QFETCH(int, count);
        QFETCH(int, records);
        const QString path = Work_File(QStringLiteral("count.dsg"));
        QList<DesignCurve> list;
        for (int i = 0; i < records; ++i)
            list << Curve(i);
        QVERIFY(Save_Design_Curves_To(path, list));
        QByteArray b = File_Bytes(path);
        // Only the leading count is falsified; the records behind it stay whole. The list must
        // follow the length of the file: a count of 5 over two records still gives two curves, and
        // a count of 0 over three gives three.
        qToBigEndian<qint32>(count, b.data());
        QVERIFY(Put_File(path, b));
        QCOMPARE(Load_Design_Curves_From(path).size(), records);
    }

    void truncatedLastRecord()
    {
        const QString path = Work_File(QStringLiteral("cut.dsg"));
        QVERIFY(Save_Design_Curves_To(path, {Curve(1), Curve(2)}));
        QByteArray b = File_Bytes(path);
        // The cut leaves ten whole knots and three bytes of the eleventh. The partial record is
        // still returned: knot 9 reads 2 + 9 · 0.125 = 3.125, while the broken knot 10 and the
        // last user point are zero.
        b.truncate(4 + 1468 + 28 + 10 * 8 + 3);   // inside the knots of the second record
        QVERIFY(Put_File(path, b));
        CurvesReadStatus status;
        const QList<DesignCurve> back = Load_Design_Curves_From(path, &status);
        QCOMPARE(status, CurvesReadStatus::Truncated);
        QCOMPARE(back.size(), 2);
        QCOMPARE(back[1].reserved, 102);
        QCOMPARE(back[1].knots[9], 2 + 9 * 0.125);
        QCOMPARE(back[1].knots[10], 0.0);
        QCOMPARE(back[1].userPoints[29], QPointF());
    }

    void missingPaths()
    {
        CurvesReadStatus status;
        // An empty path and an absent file both count as an empty list that was read, not as an
        // error. A file of two bytes is different: it exists but is too short for the count, so it
        // is Truncated.
        QVERIFY(Load_Design_Curves_From(QString(), &status).isEmpty());
        QCOMPARE(status, CurvesReadStatus::Read);
        QVERIFY(Load_Design_Curves_From(Work_File(QStringLiteral("none.dsg")), &status).isEmpty());
        QCOMPARE(status, CurvesReadStatus::Read);
        const QString tiny = Work_File(QStringLiteral("tiny.dsg"));
        QVERIFY(Put_File(tiny, QByteArray(2, '\0')));
        QVERIFY(Load_Design_Curves_From(tiny, &status).isEmpty());
        QCOMPARE(status, CurvesReadStatus::Truncated);

        // The state's path decides where the list goes; an empty path writes nothing.
        App_State()->curvesPath.clear();
        // Saving with no path set reports success, so a caller can't take true as proof that a
        // file exists.
        QVERIFY(Save_Design_Curves({Curve(1)}));
        App_State()->curvesPath = Work_File(QStringLiteral("state.dsg"));
        QVERIFY(Save_Design_Curves({Curve(1)}));
        QCOMPARE(Load_Design_Curves().size(), 1);
        QString reason;
        QVERIFY(!Save_Design_Curves_To(Work_File(QStringLiteral("no-folder/x.dsg")), {}, &reason));
        QVERIFY(!reason.isEmpty());
    }

    void check_data()
    {
        QTest::addColumn<int>("userPoints");
        QTest::addColumn<int>("controlPoints");
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("ok");
        // Both counts must lie in 1 to 29, one less than the 30 slots of the arrays, and the side
        // must be 0 or 1. The rows stand on either side of each limit.
        QTest::newRow("29 user points") << 29 << 29 << 0 << true;
        QTest::newRow("one point, lower side") << 1 << 1 << 1 << true;
        QTest::newRow("30 user points") << 30 << 5 << 0 << false;
        QTest::newRow("no user points") << 0 << 5 << 0 << false;
        QTest::newRow("30 control points") << 5 << 30 << 0 << false;
        QTest::newRow("no control points") << 5 << 0 << 0 << false;
        QTest::newRow("side 2") << 5 << 5 << 2 << false;
        QTest::newRow("side -1") << 5 << 5 << -1 << false;
    }
    void check()
    {
        QFETCH(int, userPoints);
        QFETCH(int, controlPoints);
        QFETCH(int, side);
        QFETCH(bool, ok);
        DesignCurve c = Curve(0);
        c.userPointCount = userPoints;
        c.controlPointCount = controlPoints;
        c.side = side;
        QCOMPARE(Check_Design_Curves({c}), ok);
        // One failing curve fails the whole list, wherever it stands.
        QCOMPARE(Check_Design_Curves({Curve(1), c, Curve(2)}), ok);
        // An empty list holds no curve that could fail, so it passes.
        QVERIFY(Check_Design_Curves({}));
    }
};

KORVANE_TEST_MAIN_CORE(TestDesignCurves)
#include "tst_designcurves.moc"
