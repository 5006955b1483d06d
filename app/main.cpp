#include "ui/instanceguard.h"
#include "app/mainwindow.h"

#include <QApplication>
#include <QSaveFile>
#include <gsl/gsl_errno.h>

int main(int argc, char *argv[])
{
    // GSL's default handler aborts the process, and an unsaved design would go with it.
    gsl_set_error_handler_off();

    // Tests run side by side under a key of their own; a user's program always uses the fixed key.
    const QByteArray testKey = qgetenv("KORVANE_INSTANCE_KEY");
    const QString key = testKey.isEmpty() ? QString::fromLatin1(INSTANCE_KEY) : QString::fromLatin1(testKey);

    InstanceGuard guard(key);
    if (!guard.Try_To_Run())
        return 0;

    int result = 0;
    {
        QApplication app(argc, argv);
        MainWindow window;
        window.showMaximized();
        // Programs that start this one (the tests) learn that it is up, its window shown and its
        // events running, from a file named by KORVANE_READY_MARK: it holds the process id.
        const QString mark = qEnvironmentVariable("KORVANE_READY_MARK");
        if (!mark.isEmpty()) {
            QMetaObject::invokeMethod(
                &window,
                [&window, mark] {
                    if (!window.isVisible())
                        return;   // closing already: no template
                    QSaveFile file(mark);
                    if (file.open(QIODevice::WriteOnly)) {
                        file.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
                        file.commit();
                    }
                },
                Qt::QueuedConnection);
        }
        result = app.exec();
    }
    return result;
}
