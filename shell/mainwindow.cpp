/*
 * Makes the 3D view the central widget and connects refresh_GL directly to its ReInit_GL, after
 * calling App_State and Current_Design.
 */
#include "shell/mainwindow.h"
#include "shell/globals.h"
#include "view3d/glwidget.h"

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    App_State();
    Current_Design();
    openglwidget = new glWidget(this);
    openglwidget->setObjectName(QStringLiteral("openglwidget"));
    setCentralWidget(openglwidget);
    connect(this, &MainWindow::refresh_GL, openglwidget, &glWidget::ReInit_GL, Qt::DirectConnection);
}
