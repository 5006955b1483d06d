#include "korvane_test.h"
#include "ui/instanceguard.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSharedMemory>

class TestInstanceGuard : public QObject {
    Q_OBJECT
private:
    QString key;

    QString Program() const
    {
        return qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/korvane");
    }
    // Each start has a ready mark of its own, which the program writes, holding its process
    // id, once its window is shown and its events run.
    static QString Mark(const QString &name)
    {
        return qEnvironmentVariable("KORVANE_WORK_DIR") + QStringLiteral("/ready-") + name;
    }
    static qint64 Ready_Mark(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
    }
    void Start(QProcess &p, const QString &mark)
    {
        QFile::remove(mark);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVANE_INSTANCE_KEY"), key);
        env.insert(QStringLiteral("KORVANE_READY_MARK"), mark);
        p.setProcessEnvironment(env);
        p.start(Program(), QStringList());
        QVERIFY2(p.waitForStarted(10000), qPrintable(p.errorString()));
    }
    bool Segment_Exists() const
    {
        QSharedMemory probe(InstanceGuard::Key_Hash(key, QStringLiteral("_sharedmemKey")));
        return probe.attach(QSharedMemory::ReadOnly);
    }

private slots:
    void initTestCase()
    {
        // A key of this run's own, so test runs side by side do not see each other.
        // Process ids come round again; the random part keeps a segment left by an
        // earlier, killed run from looking like a running instance.
        key = QStringLiteral("korvane-test-%1-%2")
                  .arg(QCoreApplication::applicationPid())
                  .arg(QRandomGenerator::global()->generate64(), 0, 16);
    }

    void namesAreSha1OfTheFixedKey()
    {
        // Worked out independently with sha1sum.
        QCOMPARE(QString::fromLatin1(INSTANCE_KEY).size(), 24);
        InstanceGuard guard(QString::fromLatin1(INSTANCE_KEY));
        QCOMPARE(guard.Lock_Key(), QStringLiteral("7e198e9292d7e62a0371ec2f1394fa6785a86a72"));
        QCOMPARE(guard.Segment_Key(), QStringLiteral("c053624cef3cf1d2782282fc662ddf6ebbde006d"));
        QCOMPARE(InstanceGuard::Key_Hash(QString::fromLatin1(INSTANCE_KEY), QStringLiteral("_memLockKey")),
                 guard.Lock_Key());
    }

    void oneGuardPerKeyInOneProcess()
    {
        const QString k = key + QStringLiteral("-inproc");
        InstanceGuard first(k);
        QVERIFY(first.Try_To_Run());
        QVERIFY(!first.Is_Another_Running());   // its own segment does not count
        InstanceGuard second(k);
        QVERIFY(second.Is_Another_Running());
        QVERIFY(!second.Try_To_Run());
        first.Release();
        QVERIFY(second.Try_To_Run());
    }

    void secondProgramEndsAtOnce()
    {
        QVERIFY(!Segment_Exists());
        QProcess first;
        Start(first, Mark(QStringLiteral("first")));
        QTRY_COMPARE_WITH_TIMEOUT(Ready_Mark(Mark(QStringLiteral("first"))), first.processId(), 90000);
        QVERIFY(Segment_Exists());

        QProcess second;
        Start(second, Mark(QStringLiteral("second")));
        QVERIFY(second.waitForFinished(90000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(!QFile::exists(Mark(QStringLiteral("second"))));   // it never came up
        QCOMPARE(first.state(), QProcess::Running);   // the running instance is not disturbed

        // Once the first instance is gone (here killed, so it cleans nothing up),
        // a new start runs.
        first.kill();
        QVERIFY(first.waitForFinished(30000));
        QProcess third;
        Start(third, Mark(QStringLiteral("third")));
        QTRY_COMPARE_WITH_TIMEOUT(Ready_Mark(Mark(QStringLiteral("third"))), third.processId(), 90000);
        QCOMPARE(third.state(), QProcess::Running);
        QVERIFY(Segment_Exists());
        third.kill();
        third.waitForFinished(30000);
    }
};

KORVANE_TEST_MAIN_CORE(TestInstanceGuard)
#include "tst_instanceguard.moc"
