// Copying one of a design's own files under a new name: a whole copy or none,
// and no file of another design left in its place.
#include "korvane_test.h"
#include "testfiles.h"
#include "record/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

} // namespace

class TestSaveFile : public QObject {
    Q_OBJECT
private slots:
    // source: "file", "none" (no file), "empty" (no name), "folder", "same" (the target itself)
    // target: "none", "old" (a file of another design), "folder", "no folder" (in a missing folder)
    // after: what the target is then: "copy", "old", "none", "folder"
    void copyWholeFile_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("after");
        QTest::newRow("new copy") << "file" << "none" << true << "copy";
        QTest::newRow("replaces another design's file") << "file" << "old" << true << "copy";
        QTest::newRow("no file: another design's goes") << "none" << "old" << true << "none";
        QTest::newRow("no name: another design's goes") << "empty" << "old" << true << "none";
        QTest::newRow("no file, nothing there") << "none" << "none" << true << "none";
        QTest::newRow("the same file") << "same" << "old" << true << "old";
        QTest::newRow("unreadable source") << "folder" << "old" << false << "old";
        QTest::newRow("target in a missing folder") << "file" << "no folder" << false << "none";
        QTest::newRow("target is a folder") << "file" << "folder" << false << "folder";
    }
    void copyWholeFile()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(bool, result);
        QFETCH(QString, after);
        const QString dir = qEnvironmentVariable("KORVANE_WORK_DIR") + QStringLiteral("/copy");
        QDir(dir).removeRecursively();
        QVERIFY(QDir().mkpath(dir));
        // Bytes of every value, a zero among them.
        QByteArray bytes;
        for (int k = 0; k < 3000; ++k)
            bytes.append(char(k * 7 % 256));
        const QByteArray old("another design's colours");

        QString from = dir + QStringLiteral("/wing.cnp");
        QString to = dir + QStringLiteral("/renamed.cnp");
        if (source == QLatin1String("file"))
            QVERIFY(Put_File(from, bytes));
        else if (source == QLatin1String("empty"))
            from.clear();
        else if (source == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(from));
        if (target == QLatin1String("old"))
            QVERIFY(Put_File(to, old));
        else if (target == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(to));
        else if (target == QLatin1String("no folder"))
            to = dir + QStringLiteral("/missing/renamed.cnp");
        if (source == QLatin1String("same"))
            from = dir + QStringLiteral("/./renamed.cnp");

        QString reason;
        QCOMPARE(Copy_Whole_File(from, to, &reason), result);
        QCOMPARE(reason.isEmpty(), result);
        if (after == QLatin1String("copy"))
            QCOMPARE(File_Bytes(to), bytes);
        else if (after == QLatin1String("old"))
            QCOMPARE(File_Bytes(to), old);
        else if (after == QLatin1String("folder"))
            QVERIFY(QFileInfo(to).isDir());
        else
            QVERIFY(!QFileInfo::exists(to));
        // Nothing half written is left beside it.
        const QStringList left = QDir(dir).entryList(QDir::Files | QDir::Hidden);
        for (const QString &name : left)
            QVERIFY2(name == QLatin1String("wing.cnp") || name == QLatin1String("renamed.cnp"), qPrintable(name));
        if (source == QLatin1String("file"))
            QCOMPARE(File_Bytes(dir + QStringLiteral("/wing.cnp")), bytes);
    }
};

KORVANE_TEST_MAIN_CORE(TestSaveFile)
#include "tst_savefile.moc"
