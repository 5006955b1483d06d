#pragma once
// The pressure view of the CFD dialog: the surface panels of the last solver result,
// each filled with the ramp colour of its own pressure coefficient in the case the
// dialog's slider shows. Right button turns, middle button shifts vertically, the
// wheel and the keys + and - scale, a left click resets.

#include "cfd/apamemesh.h"
#include "view3d/orbitview.h"

#include <QOpenGLWidget>

struct ApameModel;
class QLabel;
class DesignData;

class GLApameWidget : public QOpenGLWidget, public OrbitView<GLApameWidget> {
    Q_OBJECT
public:
    explicit GLApameWidget(QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(1024, 768); }
    QSize minimumSizeHint() const override { return QSize(512, 384); }

    // Metres to view units at a zoom step: 0.0005 x 2^(step + 1).
    static double Model_Scale_Of(int zoomStep);
    // The ramp index a surface panel is drawn with for case c; -1 for a panel that
    // is not drawn; 0 stands for the plain green marker strip.
    static int Panel_Color_Index(const ApameModel &m, const ApamePanel &panel, int c, int stations);

    // Panels drawn by the last paint.
    int Drawn_Panels() const { return drawnPanels; }
    // The note on the empty view, shown while there is no result to draw.
    const QLabel *Empty_Note() const { return emptyNote; }

    // One flat panel in the current GL context: filled in the colour, lit with its
    // normal, with its first edge (and for a quad its third) drawn as a black line.
    static void Draw_Apame_Panel(const float normal[3], const float corners[4][3], int cornerCount,
                                 const double color[3]);

public slots:
    // The result changed (a run, a case): repaint, with the note when there is none.
    void reinitialize();

signals:
    void xRotationChanged(int angle);
    void yRotationChanged(int angle);
    void zRotationChanged(int angle);
    void ScaleChanged(qreal value);
    void xTranslationChanged(GLfloat value);
    void yTranslationChanged(GLfloat value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void Draw_Apame_Panels(const ApameModel &m);

    void Show_Empty_Note();

    bool ownCursor = false;
    int drawnPanels = 0;
    QLabel *emptyNote = nullptr;
};
