#pragma once
// The 3D view of the main window.

#include <QWidget>

class glWidget : public QWidget {
    Q_OBJECT
public:
    explicit glWidget(QWidget *parent = nullptr);

public slots:
    // Rebuilds the drawing from the design record and repaints.
    void ReInit_GL();
};
