#include "korvane_test.h"

#include "app/mainwindow.h"
#include "ui/dialogseam.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStatusBar>

#include <atomic>
#include <csignal>
#include <thread>

#include <sys/types.h>
#include <unistd.h>

// korvane's Foil analysis action finds the built analysis program in the
// program folder and starts it. This test's program folder is its own; it
// holds copies of the template and of the veltrane the build made.
class TestCompanion : public QObject {
    Q_OBJECT
private:
    QString programFolder;

    // The child processes of this process and their programs.
    static QList<QPair<pid_t, QString>> Children()
    {
        QList<QPair<pid_t, QString>> out;
        const QString self = QString::number(getpid());
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool numeric = false;
            const pid_t pid = entry.toInt(&numeric);
            if (!numeric)
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromLatin1(stat.readAll());
            // pid (comm) state ppid ...: the name may hold spaces, so read after the last ')'.
            const QStringList fields = text.mid(text.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
            if (fields.size() > 1 && fields[1] == self)
                out.append({pid, QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(entry))});
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        programFolder = QCoreApplication::applicationDirPath();
        const QString bin = qEnvironmentVariable("KORVANE_BIN_DIR");
        for (const QString &name : {QStringLiteral("template.ini"), QStringLiteral("veltrane")}) {
            QFile::remove(programFolder + QStringLiteral("/") + name);
            QVERIFY2(QFile::copy(bin + QStringLiteral("/") + name, programFolder + QStringLiteral("/") + name),
                     qPrintable(name));
        }
        QVERIFY(QFile::setPermissions(programFolder + QStringLiteral("/veltrane"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString work = qEnvironmentVariable("KORVANE_WORK_DIR");
        QVERIFY(!work.isEmpty());
        QDir(work).removeRecursively();
        Set_Message_Box_Hook([](QMessageBox &) { return int(QMessageBox::Cancel); });
        Set_File_Dialog_Hook([](const FileDialogRequest &) { return QString(); });
    }

    void foilAnalysisStartsVeltrane()
    {
        MainWindow w;
        w.show();
        const QString expected = QFileInfo(programFolder + QStringLiteral("/veltrane")).canonicalFilePath();
        // The action waits for the program to end: a watcher finds it among our
        // children, lets it run for a second and then ends it.
        std::atomic<bool> found{false}, alive{false};
        std::thread watcher([&] {
            for (int i = 0; i < 1000 && !found; ++i) {
                for (const auto &child : Children())
                    if (child.second == expected) {
                        found = true;
                        usleep(1000 * 1000);
                        alive = kill(child.first, 0) == 0;
                        kill(child.first, SIGTERM);
                        break;
                    }
                if (!found)
                    usleep(10 * 1000);
            }
        });
        // The program inherits our environment: off screen, it takes no focus
        // from the other tests that share the virtual display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        w.actionFoil_analysis->trigger();
        qunsetenv("QT_QPA_PLATFORM");
        watcher.join();
        QVERIFY2(found, "veltrane was not started from the program folder");
        QVERIFY(alive); // it ran, rather than ending at once
        for (QLabel *l : w.statusBar()->findChildren<QLabel *>())
            QVERIFY2(!l->text().contains(QStringLiteral("not found")) && !l->text().contains(QStringLiteral("cannot start")),
                     qPrintable(l->text()));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }
};

KORVANE_TEST_MAIN(TestCompanion)
#include "tst_companion.moc"
