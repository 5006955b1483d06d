/*
 * Checks byte for byte what Append_Log_Line leaves in korvane.log inside the folder named by
 * App_State()->outputFolder. That folder is shared state, so each test sets it before appending
 * and does not depend on the value an earlier one left. An entry is written as a space, a line
 * feed and then its text, so the separator comes first and the file does not end in a line feed of
 * its own.
 */
#include "korvane_test.h"
#include "record/globals.h"
#include "record/logfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The log's bytes are read back with QFile::readAll, never through the writer.
class TestLogFile : public QObject {
    Q_OBJECT
private:
    // Gives a marker text when the file cannot be opened, so a missing log is not mistaken for an
    // empty one. Opening without the Text flag keeps carriage returns visible.
    static QByteArray Bytes(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray("<missing>");
        return f.readAll();
    }

private slots:
    void entriesAreBlankLineFeedText_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QByteArray>("bytes");
        // The first entry also gets the separator, so two one-letter entries make six bytes.
        QTest::newRow("a, b") << QStringList{"a", "b"} << QByteArray(" \na \nb");
        QTest::newRow("one empty entry") << QStringList{""} << QByteArray(" \n");
        QTest::newRow("text with its own line feeds")
            << QStringList{"rib 3\ncompensation 1.5", "x"} << QByteArray(" \nrib 3\ncompensation 1.5 \nx");
        QTest::newRow("crlf is not translated") << QStringList{"a\r\nb"} << QByteArray(" \na\r\nb");
    }
    void entriesAreBlankLineFeedText()
    {
        QFETCH(QStringList, entries);
        QFETCH(QByteArray, bytes);
        // Each data row needs a fresh folder, since the log is appended to and would otherwise
        // still hold the previous row's entries.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        App_State()->outputFolder = dir.path();
        for (const QString &e : entries)
            Append_Log_Line(e);
        QCOMPARE(Bytes(dir.filePath("korvane.log")), bytes);
    }

    void laterEntriesAreAppendedToAnExistingLog()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("korvane.log"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier run");
        // Closing flushes the buffered text to disk, so the entry appended next lands behind it.
        f.close();
        App_State()->outputFolder = dir.path();
        Append_Log_Line("next");
        QCOMPARE(Bytes(dir.filePath("korvane.log")), QByteArray("earlier run \nnext"));
    }

    void followsTheCurrentOutputFolder()
    {
        QTemporaryDir one, two;
        App_State()->outputFolder = one.path();
        Append_Log_Line("first design");
        App_State()->outputFolder = two.path() + "/";   // a trailing separator gives no double slash trouble
        // The folder is looked up at each call; a path or file kept from the first call would send
        // this entry to the first log.
        Append_Log_Line("second design");
        QCOMPARE(Bytes(one.filePath("korvane.log")), QByteArray(" \nfirst design"));
        QCOMPARE(Bytes(two.filePath("korvane.log")), QByteArray(" \nsecond design"));
    }

    void nothingIsWrittenWithoutAnOutputFolder()
    {
        QTemporaryDir dir;
        // Joining an empty folder with the file name could yield a path in the current directory
        // or one at the root, so both places are watched. The root may already hold such a file,
        // hence the comparison of before and after.
        const QString atRoot = QDir::rootPath() + "korvane.log";
        const bool rootLogBefore = QFile::exists(atRoot);
        const QString old = QDir::currentPath();
        QDir::setCurrent(dir.path());
        App_State()->outputFolder.clear();
        Append_Log_Line("lost");
        // Restored ahead of the checks, because a failing QVERIFY leaves the function at once and
        // later tests would run in the temporary folder.
        QDir::setCurrent(old);
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QCOMPARE(QFile::exists(atRoot), rootLogBefore);
    }

    void aMissingOutputFolderIsNotCreatedAndNothingFails()
    {
        QTemporaryDir dir;
        App_State()->outputFolder = dir.filePath("Dxfgone");
        Append_Log_Line("x");
        QVERIFY(!QFileInfo::exists(dir.filePath("Dxfgone")));
    }
};

KORVANE_TEST_MAIN_CORE(TestLogFile)
#include "tst_logfile.moc"
