#pragma once
// The " 3D canopy " window of the bridle manager: one half of the canopy
// surface and the lines of the line group chosen in the manager, turned with
// the mouse and the keys. It keeps its own copy of the design's bridle, taken
// again at every show, left click and refresh.

#include "bridle/bridlelines.h"
#include "record/designdata.h"
#include "view3d/orbitview.h"

#include <QColor>
#include <QOpenGLWidget>

#include <memory>

class BrWidget : public QOpenGLWidget, public OrbitView<BrWidget> {
    Q_OBJECT
public:
    explicit BrWidget(QWidget *parent = nullptr);
    ~BrWidget() override;

    QSize sizeHint() const override { return QSize(1024, 768); }
    QSize minimumSizeHint() const override { return QSize(512, 384); }

    const BridleData &Bridle_Copy() const { return *bridleCopy; }
    // Lines of the current group in the copy, as drawn (model units).
    int Drawn_Line_Count() const;
    QVector<BridleSegment> Drawn_Lines() const;

signals:
    void xRotationChanged(int angle);
    void yRotationChanged(int angle);
    void zRotationChanged(int angle);
    void ScaleChanged(qreal scale);
    void xTranslationChanged(qreal t);
    void yTranslationChanged(qreal t);
    void ReInitialize();

public slots:
    // Reloads the bridle copy and the colours and repaints; the GL state is set
    // up in the widget's own context when it paints.
    void reinitialize();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void View_Colors();
    void Reload_Data();
    void Set_GL_State();
    void Paint_Group_Lines();
    void Paint_Surface();

    DesignData *design;
    QColor canopyColor, backgroundColor;
    std::unique_ptr<BridleData> bridleCopy;
};
