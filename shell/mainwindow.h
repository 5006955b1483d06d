#pragma once
// The program's main window: the 3D view of the wing in the centre, menus and tool bar around it.

#include <QMainWindow>

class glWidget;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

signals:
    void refresh_GL();

private:
    glWidget *openglwidget = nullptr;
};
