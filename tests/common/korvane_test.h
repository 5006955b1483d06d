#pragma once
// Common entry point of every QtTest executable.
// - GSL's default error handler aborts the process: it is switched off before any test runs.
// - Every test executable works in a temporary folder of its own, whatever the environment
//   holds: KORVANE_WORK_DIR is pointed into it (child processes inherit it) and it is the
//   current folder, so nothing a test writes lands beside the binaries or at a fixed path.
//   KORVANE_KEEP_TEST_WORK=1 keeps the folder after the run and names it on stderr.
// - KORVANE_TEST_MAIN_OWN_PROGRAM_FOLDER runs the test from a copy of itself in that folder,
//   for tests of windows that treat their program folder as theirs (template, companions).
#include <QtTest>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gsl/gsl_errno.h>

#include <cstdio>
#include <memory>
#include <type_traits>

namespace korvane_test {

// Set in the copy a test started of itself: the work folder is its parent's.
constexpr char PROGRAM_COPY_VARIABLE[] = "KORVANE_TEST_PROGRAM_COPY";

// The temporary work folder of this test executable; KORVANE_WORK_DIR names it.
class Work_Folder_Guard {
public:
    Work_Folder_Guard()
    {
        if (qEnvironmentVariableIsSet(PROGRAM_COPY_VARIABLE)) {
            path = qEnvironmentVariable("KORVANE_WORK_DIR");
        } else {
            dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/korvane-")
                                                  + QCoreApplication::applicationName() + QStringLiteral("-XXXXXX"));
            if (dir->isValid()) {
                path = dir->path();
                dir->setAutoRemove(!qEnvironmentVariableIsSet("KORVANE_KEEP_TEST_WORK"));
                if (!dir->autoRemove())
                    std::fprintf(stderr, "test work folder kept: %s\n", qPrintable(path));
            }
        }
        if (!path.isEmpty()) {
            qputenv("KORVANE_WORK_DIR", QFile::encodeName(path));
            QDir::setCurrent(path);
        }
    }
    bool Valid() const { return !path.isEmpty() && QFileInfo(path).isDir(); }
    QString Path() const { return path; }

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
};

// Runs a copy of this executable from "<temporary>/program" with the same arguments,
// its work folder "<temporary>/work", and returns its exit code; its output is this
// process's.
inline int Run_Program_Copy(const Work_Folder_Guard &work, int argc, char **argv)
{
    const QString folder = work.Path() + QStringLiteral("/program");
    const QString copy = folder + QLatin1Char('/') + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString workFolder = work.Path() + QStringLiteral("/work");
    if (!QDir().mkpath(folder) || !QDir().mkpath(workFolder)
        || !QFile::copy(QCoreApplication::applicationFilePath(), copy)) {
        std::fprintf(stderr, "cannot copy the test into %s\n", qPrintable(folder));
        return 1;
    }
    QStringList arguments;
    for (int k = 1; k < argc; ++k)
        arguments << QString::fromLocal8Bit(argv[k]);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(PROGRAM_COPY_VARIABLE), QStringLiteral("1"));
    env.insert(QStringLiteral("KORVANE_WORK_DIR"), workFolder);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.setInputChannelMode(QProcess::ForwardedInputChannel);
    p.setWorkingDirectory(workFolder);
    p.start(copy, arguments);
    if (!p.waitForStarted(60000) || !p.waitForFinished(-1)) {
        std::fprintf(stderr, "the test's copy did not run: %s\n", qPrintable(p.errorString()));
        return 1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : 1;
}

template <class App, class TestClass> int Run(int argc, char **argv, bool ownProgramFolder)
{
    gsl_set_error_handler_off();
    if (ownProgramFolder && !qEnvironmentVariableIsSet(PROGRAM_COPY_VARIABLE)) {
        QCoreApplication app(argc, argv);
        const Work_Folder_Guard work;
        if (!work.Valid())
            return 1;
        return Run_Program_Copy(work, argc, argv);
    }
    App app(argc, argv);
    if constexpr (std::is_same_v<App, QApplication>)
        app.setAttribute(Qt::AA_Use96Dpi, true);
    const Work_Folder_Guard work;
    if (!work.Valid()) {
        std::fprintf(stderr, "no temporary work folder\n");
        return 1;
    }
    TestClass tc;
    return QTest::qExec(&tc, argc, argv);
}

// Several test classes in one executable, run one after the other in one work folder.
template <class App, class... TestClasses> int Run_All(int argc, char **argv)
{
    gsl_set_error_handler_off();
    App app(argc, argv);
    if constexpr (std::is_same_v<App, QApplication>)
        app.setAttribute(Qt::AA_Use96Dpi, true);
    const Work_Folder_Guard work;
    if (!work.Valid()) {
        std::fprintf(stderr, "no temporary work folder\n");
        return 1;
    }
    int status = 0;
    auto one = [&](auto &&tc) { status |= QTest::qExec(&tc, argc, argv); };
    (one(TestClasses()), ...);
    return status;
}

}  // namespace korvane_test

#define KORVANE_TEST_MAIN(TestClass)                                                    \
    int main(int argc, char **argv)                                                     \
    {                                                                                   \
        QTEST_SET_MAIN_SOURCE_PATH                                                      \
        return korvane_test::Run<QApplication, TestClass>(argc, argv, false);           \
    }

#define KORVANE_TEST_MAIN_CORE(TestClass)                                               \
    int main(int argc, char **argv)                                                     \
    {                                                                                   \
        QTEST_SET_MAIN_SOURCE_PATH                                                      \
        return korvane_test::Run<QCoreApplication, TestClass>(argc, argv, false);       \
    }

// The preview draws label glyphs: fonts need the GUI application, no widgets.
#define KORVANE_TEST_MAIN_GUI(TestClass)                                                \
    int main(int argc, char **argv)                                                     \
    {                                                                                   \
        QTEST_SET_MAIN_SOURCE_PATH                                                      \
        return korvane_test::Run<QGuiApplication, TestClass>(argc, argv, false);        \
    }

#define KORVANE_TEST_MAIN_OWN_PROGRAM_FOLDER(TestClass)                                 \
    int main(int argc, char **argv)                                                     \
    {                                                                                   \
        QTEST_SET_MAIN_SOURCE_PATH                                                      \
        return korvane_test::Run<QApplication, TestClass>(argc, argv, true);            \
    }

// Several test classes in one executable.
#define KORVANE_TEST_MAIN_ALL(...)                                                      \
    int main(int argc, char **argv)                                                     \
    {                                                                                   \
        QTEST_SET_MAIN_SOURCE_PATH                                                      \
        return korvane_test::Run_All<QApplication, __VA_ARGS__>(argc, argv);            \
    }
