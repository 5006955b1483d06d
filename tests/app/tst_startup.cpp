#include "korvane_test.h"

#include <QDir>
#include <QFile>
#include <QProcess>

// The real program in a program folder of the test's own: start-up creates the
// work folders, and a missing template really ends the process.
class TestStartUp : public QObject {
    Q_OBJECT
private:
    QString base;

    // A copy of the program in a folder of its own, with or without a template.
    QString Program_Folder(const QString &name, bool withTemplate)
    {
        const QString folder = base + QStringLiteral("/") + name;
        QDir(folder).removeRecursively();
        if (!QDir().mkpath(folder))
            return QString();
        const QString bin = qEnvironmentVariable("KORVANE_BIN_DIR");
        if (!QFile::copy(bin + QStringLiteral("/korvane"), folder + QStringLiteral("/korvane")))
            return QString();
        if (withTemplate
            && !QFile::copy(bin + QStringLiteral("/template.ini"), folder + QStringLiteral("/template.ini")))
            return QString();
        return folder;
    }

    // The process id the program writes into its ready mark once its window is shown and its
    // events run; 0 while there is none.
    static qint64 Ready_Mark(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
    }

    void Start(QProcess &p, const QString &folder, const QString &work, const QString &mark)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVANE_READY_MARK"), mark);
        env.insert(QStringLiteral("KORVANE_INSTANCE_KEY"),
                   QStringLiteral("korvane-startup-%1-%2").arg(QCoreApplication::applicationPid()).arg(folder.size()));
        env.insert(QStringLiteral("KORVANE_WORK_DIR"), work);
        p.setProcessEnvironment(env);
        // Elsewhere than the program folder: start-up makes that the current folder itself.
        p.setWorkingDirectory(base);
        p.start(folder + QStringLiteral("/korvane"), QStringList());
        QVERIFY2(p.waitForStarted(10000), qPrintable(p.errorString()));
    }

private slots:
    void initTestCase()
    {
        base = qEnvironmentVariable("KORVANE_WORK_DIR");
        QVERIFY(!base.isEmpty());
        QDir(base).removeRecursively();
        QVERIFY(QDir().mkpath(base));
    }

    void withTemplateTheProgramRunsAndMakesItsFolders()
    {
        const QString folder = Program_Folder(QStringLiteral("withtemplate"), true);
        QVERIFY(!folder.isEmpty());
        const QString work = base + QStringLiteral("/fresh/KV5work");   // not there yet, nor its parent
        const QString mark = base + QStringLiteral("/ready-with");
        QProcess p;
        Start(p, folder, work, mark);
        // Up with its window shown: past the template, which would have closed it.
        QTRY_COMPARE_WITH_TIMEOUT(Ready_Mark(mark), p.processId(), 90000);
        QCOMPARE(p.state(), QProcess::Running);
        QVERIFY(QFileInfo(work + QStringLiteral("/Airfoils")).isDir());
        QVERIFY(QFileInfo(work + QStringLiteral("/Paragliders")).isDir());
        p.kill();
        p.waitForFinished(10000);
    }

    void withoutTemplateTheProgramEnds()
    {
        const QString folder = Program_Folder(QStringLiteral("notemplate"), false);
        QVERIFY(!folder.isEmpty());
        const QString mark = base + QStringLiteral("/ready-without");
        QProcess p;
        Start(p, folder, base + QStringLiteral("/work2"), mark);
        QVERIFY2(p.waitForFinished(90000), "the program kept running without its template");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(!QFile::exists(mark));   // it never reported itself up
    }
};

KORVANE_TEST_MAIN_CORE(TestStartUp)
#include "tst_startup.moc"
