#include "korvane_test.h"
#include "shell/ui/instanceguard.h"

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
    void Start(QProcess &p)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVANE_INSTANCE_KEY"), key);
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
        Start(first);
        QTRY_VERIFY_WITH_TIMEOUT(Segment_Exists(), 20000);
        QCOMPARE(first.state(), QProcess::Running);

        QProcess second;
        Start(second);
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);   // the running instance is not disturbed

        // Once the first instance is gone (here killed, so it cleans nothing up),
        // a new start runs.
        first.kill();
        QVERIFY(first.waitForFinished(10000));
        QProcess third;
        Start(third);
        QVERIFY(!third.waitForFinished(3000));
        QCOMPARE(third.state(), QProcess::Running);
        QVERIFY(Segment_Exists());
        third.kill();
        third.waitForFinished(10000);
    }
};

KORVANE_TEST_MAIN_CORE(TestInstanceGuard)
#include "tst_instanceguard.moc"
