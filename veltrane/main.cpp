/*
 * Switches GSL's default aborting error handler off, then shows the main window maximized.
 */
#include "veltrane/mainwindow.h"

#include <QApplication>
#include <gsl/gsl_errno.h>

int main(int argc, char **argv)
{
    gsl_set_error_handler_off();
    QApplication app(argc, argv);
    veltrane::MainWindow window;
    window.showMaximized();
    return app.exec();
}
