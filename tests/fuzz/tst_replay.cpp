// Every fuzzing seed and every input that once crashed a reader (fuzz/seeds/<reader>/,
// fuzz/regressions/<reader>/) goes through the same feed function the reader's libFuzzer
// harness calls: a fixed crash cannot come back unnoticed, and the seeds keep reaching the
// readers (each seed is a file its reader takes).
#include "korvane_test.h"

#include "fuzz/feed.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace {

const QString kFuzzDir = QStringLiteral(KORVANE_FUZZ_DIR);

QStringList Files_In(const QString &folder)
{
    QStringList paths;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

const fuzz::Reader *Find_Reader(const QString &name)
{
    for (const fuzz::Reader &r : fuzz::Readers())
        if (name == QLatin1String(r.name))
            return &r;
    return nullptr;
}

} // namespace

class TestFuzzReplay : public QObject {
    Q_OBJECT

private slots:
    // A folder that names no reader would never be replayed; a reader without seeds would
    // start its fuzzer from nothing.
    void foldersMatchReaders()
    {
        QSet<QString> names;
        for (const fuzz::Reader &r : fuzz::Readers()) {
            names.insert(QLatin1String(r.name));
            QVERIFY2(!Files_In(kFuzzDir + "/seeds/" + r.name).isEmpty(), r.name);
        }
        QCOMPARE(names.size(), 9);
        for (const char *kind : {"seeds", "regressions"}) {
            const QDir dir(kFuzzDir + '/' + kind);
            for (const QString &folder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                QVERIFY2(names.contains(folder), qPrintable(QString("%1/%2 names no reader").arg(kind, folder)));
        }
        // The inputs that once crashed the panel solver's reader stay here.
        QVERIFY(Files_In(kFuzzDir + "/regressions/panelinput").size() >= 10);
    }

    void replay_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("seed");
        for (const fuzz::Reader &r : fuzz::Readers()) {
            for (const char *kind : {"seeds", "regressions"}) {
                for (const QString &path : Files_In(kFuzzDir + '/' + kind + '/' + r.name)) {
                    const QString row = QString("%1/%2/%3").arg(kind, r.name, QFileInfo(path).fileName());
                    QTest::newRow(qPrintable(row)) << QString(r.name) << path << (QLatin1String(kind) == "seeds");
                }
            }
        }
    }

    void replay()
    {
        QFETCH(QString, reader);
        QFETCH(QString, path);
        QFETCH(bool, seed);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QByteArray bytes = file.readAll();
        const fuzz::Reader *r = Find_Reader(reader);
        QVERIFY(r);
        // An empty input included: the fuzzer starts from one.
        const bool taken = r->feed(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
        if (seed)
            QVERIFY2(taken, qPrintable(path + " is not read by its reader"));
        // Every prefix of a seed is a truncated file the reader must refuse or read safely.
        if (seed && bytes.size() > 1) {
            for (qsizetype cut : {qsizetype(0), qsizetype(1), bytes.size() / 3, bytes.size() / 2, bytes.size() - 1})
                r->feed(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(cut));
        }
    }
};

KORVANE_TEST_MAIN_CORE(TestFuzzReplay)
#include "tst_replay.moc"
