// The design file service: its dialogs, and loads that replace the global
// record only with a whole, checked design.
#include "korvane_test.h"
#include "ui/designfileservice.h"
#include "ui/dialogseam.h"
#include "record/globals.h"

#include <QDataStream>
#include <QDir>
#include <QFile>

namespace {

// Creates the folder on demand and does nothing if it is already there. Files stay behind after a
// test, so a test that needs certain content must write it first.
QString Work_File(const QString &name)
{
    const QString dir = qEnvironmentVariable("KORVANE_WORK_DIR");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// Serialises a design in memory with the same two calls for every design, so two records can be
// compared as byte arrays. The design curves don't affect the result, which is why tests check
// their count separately.
QByteArray Bytes_Of(const DesignData *d)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    Prepare_Design_Stream(s);
    Write_Design(s, d);
    return bytes;
}

// Derives a consistent rib layout from the cell count. 36 cells give 18 per half, ribs 0 to 18,
// last cell 17, a centre rib and transitions at 14 and 15. 35 cells give 17 per half, ribs 1 to 18
// and a centre cell. With fewer than 7 cells the first transition rib would be negative.
void Lay_Out(DesignData *d, int cells)
{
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

// Holds copies of a box's strings, because the hook sees the box only by reference and the tests
// look at the texts later.
struct Box {
    QString text;
    QString informative;
    QString title;
};

} // namespace

// The hooks installed by init() fill boxes and requests and hand back answer, so no real dialog
// opens and a test reads afterwards what the user would have been shown.
class TestDesignFileService : public QObject {
    Q_OBJECT
    QList<Box> boxes;
    QList<FileDialogRequest> requests;
    QString answer;

private slots:
    // QtTest calls this before each test function and each data row. Installing the hooks again
    // also undoes those that a test replaced with its own.
    void init()
    {
        boxes.clear();
        requests.clear();
        Set_Message_Box_Hook([this](QMessageBox &box) {
            boxes << Box{box.text(), box.informativeText(), box.windowTitle()};
            return int(QMessageBox::Ok);
        });
        Set_File_Dialog_Hook([this](const FileDialogRequest &r) {
            requests << r;
            return answer;
        });
        DesignData *d = Current_Design();
        *d = *DesignData::Create();
        Lay_Out(d, 36);
        d->fileName = QStringLiteral("current.prg");
        d->span = 10.5;
        // One curve makes it visible whether a load has touched the list: a successful one empties
        // it, a refused one must leave the count at 1.
        d->designCurves.append(DesignCurve());
    }

    void dialogs()
    {
        myOpenFile service;
        answer = QStringLiteral("/x/wing.prg");
        QCOMPARE(service.Open_Design_Dialog(nullptr, QStringLiteral("/designs")), answer);
        QCOMPARE(service.Save_Design_Dialog(nullptr, QStringLiteral("/designs/w-20")), answer);
        // An empty answer stands for a dialog left without a choice, and it must come back as an
        // empty name.
        answer.clear();
        QCOMPARE(service.New_Design_Dialog(nullptr, QStringLiteral("/designs")), QString());
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests[0].save, false);
        QCOMPARE(requests[0].caption, QStringLiteral("Open File in work directory"));
        QCOMPARE(requests[0].folder, QStringLiteral("/designs"));
        QCOMPARE(requests[1].save, true);
        QCOMPARE(requests[1].caption, QStringLiteral("Save File [as .. select a name]"));
        QCOMPARE(requests[1].folder, QStringLiteral("/designs/w-20"));
        QCOMPARE(requests[2].caption, QStringLiteral("Enter New file [name.prg] and Save "));
        for (const FileDialogRequest &r : requests)
            QCOMPARE(r.filter, QStringLiteral("Files (*.prg)"));
    }

    void saveThenLoad()
    {
        myOpenFile service;
        const QString path = Work_File(QStringLiteral("saved.prg"));
        QVERIFY(service.Save_Design_File(path));
        const QByteArray saved = Bytes_Of(Current_Design());
        // Changes the record after saving, so the 10.5 checked below can only have come from the
        // file.
        Current_Design()->span = 99;
        QVERIFY(service.Load_Design_File(path));
        QVERIFY(boxes.isEmpty());
        QCOMPARE(Current_Design()->span, 10.5);
        QVERIFY(Current_Design()->designCurves.isEmpty());   // the ".dsg" keeps them
        QCOMPARE(Bytes_Of(Current_Design()), saved);
        QVERIFY(!service.Save_Design_File(QString()));
    }

    // Each row names a way of spoiling the file, the box texts expected and the reason. The older
    // version has no reason, so its box must end without a reason paragraph.
    void rejectedFilesLeaveTheRecord_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("informative");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty file") << "empty" << CORRUPT_TEXT << CORRUPT_INFO << "the file ends early";
        QTest::newRow("truncated") << "truncated" << CORRUPT_TEXT << CORRUPT_INFO << "the file ends early";
        QTest::newRow("garbage after the design") << "longer" << CORRUPT_TEXT << CORRUPT_INFO << "3 bytes after the design";
        QTest::newRow("last rib 65") << "lastRib65" << CORRUPT_TEXT << CORRUPT_INFO << "last rib 65 outside 1..63";
        QTest::newRow("older version") << "old" << OLD_VERSION_TEXT << OLD_VERSION_INFO << "";
    }
    void rejectedFilesLeaveTheRecord()
    {
        QFETCH(QString, content);
        QFETCH(QString, text);
        QFETCH(QString, informative);
        QFETCH(QString, reason);
        // This design differs from the current one in layout and span, so any part of it that
        // reached the global record would show in the byte comparison.
        const DesignPtr other = DesignData::Create();
        Lay_Out(other.get(), 30);
        other->span = 8;
        if (content == QLatin1String("lastRib65"))
            other->lastRib = 65;
        if (content == QLatin1String("old"))
            other->version = QStringLiteral("6.0.0.0");
        // The last rib and the version are changed before writing, giving a complete file with bad
        // content. The other cases alter the finished bytes: all removed, the last 100 cut off, or
        // three added, which is the 3 in the expected reason.
        QByteArray bytes = Bytes_Of(other.get());
        if (content == QLatin1String("empty"))
            bytes.clear();
        else if (content == QLatin1String("truncated"))
            bytes.chop(100);
        else if (content == QLatin1String("longer"))
            bytes.append("xyz");
        const QString path = Work_File(QStringLiteral("rejected.prg"));
        QFile f(path);
        // Opening for writing truncates the file, so nothing of the previous row's content
        // remains.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();

        const QByteArray before = Bytes_Of(Current_Design());
        myOpenFile service;
        QVERIFY(!service.Load_Design_File(path));
        QCOMPARE(Bytes_Of(Current_Design()), before);
        QCOMPARE(Current_Design()->designCurves.size(), 1);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, text);
        // The box says why the file was refused.
        QString expected = informative + QStringLiteral(" (default cancel)");
        if (!reason.isEmpty())
            expected += QStringLiteral("\n\nReason: ") + reason + QLatin1Char('.');
        QCOMPARE(boxes[0].informative, expected);
    }

    void missingAndUnreadable()
    {
        myOpenFile service;
        const QByteArray before = Bytes_Of(Current_Design());
        // A missing file is reported through the status alone, without a box. A folder with a
        // design's name exists but can't be opened as a file, so it takes the other path and shows
        // one box.
        QCOMPARE(service.Load_Design(Work_File(QStringLiteral("absent.prg"))), DesignReadStatus::Missing);
        QVERIFY(boxes.isEmpty());
        const QString folder = Work_File(QStringLiteral("a-folder.prg"));
        QDir().mkpath(folder);
        QCOMPARE(service.Load_Design(folder), DesignReadStatus::Unreadable);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, folder + QStringLiteral(" warning *** :file is missing "));
        QVERIFY(boxes[0].title.isEmpty());
        QCOMPARE(Bytes_Of(Current_Design()), before);
    }

    void finalNameConfirmsReplacing()
    {
        const QString existing = Work_File(QStringLiteral("kept.prg"));
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        // Typed without an ending, so ".prg" is added and the result is the file just written.
        // That is a name the file dialog hasn't asked about, hence the question here.
        const QString typed = Work_File(QStringLiteral("kept"));
        // Declined: no name.
        Set_Message_Box_Hook([this](QMessageBox &box) {
            boxes << Box{box.text(), box.informativeText(), box.windowTitle()};
            return int(QMessageBox::No);
        });
        QCOMPARE(Final_Design_Name(nullptr, typed), QString());
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].text.startsWith(QStringLiteral("kept.prg already exists")));
        Set_Message_Box_Hook([](QMessageBox &) { return int(QMessageBox::Yes); });
        QCOMPARE(Final_Design_Name(nullptr, typed), existing);
        // A name that already ends in ".prg" (any case) was checked by the dialog itself.
        boxes.clear();
        QCOMPARE(Final_Design_Name(nullptr, existing), existing);
        // The upper-case ending is recognised and kept as typed, not doubled to "NEW.PRG.prg".
        // "fresh" gets the ending.
        QCOMPARE(Final_Design_Name(nullptr, Work_File(QStringLiteral("NEW.PRG"))), Work_File(QStringLiteral("NEW.PRG")));
        QCOMPARE(Final_Design_Name(nullptr, Work_File(QStringLiteral("fresh"))), Work_File(QStringLiteral("fresh.prg")));
        QVERIFY(boxes.isEmpty());
    }
};

KORVANE_TEST_MAIN(TestDesignFileService)
#include "tst_designfileservice.moc"
