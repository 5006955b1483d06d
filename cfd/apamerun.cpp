#include "cfd/apamerun.h"

#include "bridle/bridlecascade.h"
#include "record/globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

const char APAME_SOLVER_VARIABLE[] = "KORVANE_SOLVER";

namespace {

QString Tr(const char *text)
{
    return QCoreApplication::translate("ApameRun", text);
}

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The end of what the solver said on its error channel, for the message.
QString Solver_Says(QProcess &process)
{
    QString text = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    constexpr int MOST = 600;
    if (text.size() > MOST)
        text = QStringLiteral("...") + text.right(MOST);
    return text.isEmpty() ? QString() : QStringLiteral("\n") + text;
}

// The wait cursor, when there is a screen to show it on.
struct WaitCursor {
    const bool shown = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    WaitCursor()
    {
        if (shown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (shown)
            QGuiApplication::restoreOverrideCursor();
    }
};

} // namespace

QString Apame_Solver_Program(QString *message)
{
    QString program;
    const QString configured = qEnvironmentVariable(APAME_SOLVER_VARIABLE).trimmed();
    if (!configured.isEmpty()) {
        if (QFileInfo(configured).isAbsolute())
            program = configured;
        else if (configured.contains(QLatin1Char('/')))
            program = QFileInfo(configured).absoluteFilePath();
        else
            program = QStandardPaths::findExecutable(configured);
        if (program.isEmpty())
            program = configured;
    } else {
        QString folder = App_State()->programFolder;
        if (folder.isEmpty())
            folder = QCoreApplication::applicationDirPath();
        program = QDir(folder).absoluteFilePath(QStringLiteral("panelsolver"));
    }
    const QFileInfo info(program);
    if (!info.exists() || !info.isFile() || !info.isExecutable()) {
        if (message)
            *message = Tr("The CFD solver \"%1\" was not found or cannot be run.").arg(Native(program));
        return QString();
    }
    return info.absoluteFilePath();
}

bool Run_Apame(const QString &basePath, DesignData *d, QString *message)
{
    auto fail = [&](const QString &why) {
        if (message)
            *message = why;
        return false;
    };
    // The lines' totals for the glide polar (0 without bridle data).
    Compute_Ropes_Totals(d);

    const QString program = Apame_Solver_Program(message);
    if (program.isEmpty())
        return false;

    // Whatever "<base>.res" exists now belongs to an earlier run: it must not be taken
    // for this run's results.
    const QString results = basePath + QStringLiteral(".res");
    if (QFileInfo::exists(results) && !QFile::remove(results))
        return fail(Tr("The earlier CFD result file \"%1\" cannot be removed: the solver was not started.")
                        .arg(Native(results)));

    WaitCursor wait;
    QProcess process;
    process.setProgram(program);
    process.setArguments(QStringList{basePath});
    // Our solver's own threads share its work: OpenBLAS is to start none of its own.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OPENBLAS_NUM_THREADS"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    // Its console output is of no use here; its error channel goes into our messages.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(-1))
        return fail(Tr("The CFD solver \"%1\" could not be started: %2").arg(Native(program), process.errorString()));
    // The solver reads nothing from us.
    process.closeWriteChannel();
    process.waitForFinished(-1);

    // A failed run leaves no result behind that could later be taken for a solution.
    auto failed = [&](const QString &why) {
        QFile::remove(results);
        return fail(why);
    };
    if (process.exitStatus() != QProcess::NormalExit)
        return failed(Tr("The CFD solver \"%1\" stopped abnormally.%2").arg(Native(program), Solver_Says(process)));
    if (process.exitCode() != 0)
        return failed(Tr("The CFD solver \"%1\" failed (exit code %2).%3")
                        .arg(Native(program), QString::number(process.exitCode()), Solver_Says(process)));
    if (!QFileInfo::exists(results))
        return fail(Tr("The CFD solver \"%1\" wrote no result file \"%2\".%3")
                        .arg(Native(program), Native(results), Solver_Says(process)));
    return true;
}
