#include "bridle/brwidget.h"

#include "bridle/bridledata.h"
#include "patterns/diagonals.h"
#include "record/globals.h"
#include "record/recordhelpers.h"
#include "view3d/displaycolors.h"
#include "view3d/scenecamera.h"
#include "view3d/scenelists.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSurfaceFormat>
#include <QWheelEvent>

#include <GL/gl.h>

#include <cmath>

BrWidget::BrWidget(QWidget *parent)
    : QOpenGLWidget(parent),
      design(Current_Design()),
      bridleCopy(std::make_unique<BridleData>())
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    setFormat(format);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral(" 3D canopy "));
    setFocusPolicy(Qt::StrongFocus);
    xRot = yRot = zRot = 0;
    scale = 0;
    setScale(0.45);
    setXRotation(-1440);
    setZRotation(1440);
    setYRotation(2880);
    yTrans = 0;
    emit yTranslationChanged(0);
    xTrans = 0;
    emit xTranslationChanged(0);
    backgroundColor = QColor(170, 170, 255, 255);
    connect(this, &BrWidget::ReInitialize, this, &BrWidget::reinitialize);
}

BrWidget::~BrWidget() = default;

void BrWidget::View_Colors()
{
    canopyColor = Display_Colors()->canopy;
    backgroundColor = Display_Colors()->background;
}

void BrWidget::Reload_Data()
{
    Rebuild_Diagonals(design);
    Load_Colors();
    View_Colors();
    *bridleCopy = design->bridle;
}

void BrWidget::reinitialize()
{
    Reload_Data();
    update();
}

int BrWidget::Drawn_Line_Count() const
{
    const int slot = Group_Slot(design->currentGroup);
    if (slot < 0)
        return 0;
    LineGroup &g = bridleCopy->lineGroups[slot];
    Reload_Group_Lists(g);
    return int(g.LineProp_List.size());
}

// ---- View state --------------------------------------------------------------

void BrWidget::setXRotation(int a)
{
    a = Wrap_Rotation(a);
    if (a != xRot) {
        xRot = a;
        emit xRotationChanged(a);
        update();
    }
}

void BrWidget::setYRotation(int a)
{
    a = Wrap_Rotation(a);
    if (a != yRot) {
        yRot = a;
        emit yRotationChanged(a);
        update();
    }
}

void BrWidget::setZRotation(int a)
{
    a = Wrap_Rotation(a);
    if (a != zRot) {
        zRot = a;
        emit zRotationChanged(a);
        update();
    }
}

void BrWidget::setXZ_Rotation(QPoint p)
{
    const int x = Wrap_Rotation(p.x()), z = Wrap_Rotation(p.y());
    if (x != xRot) {
        xRot = x;
        emit xRotationChanged(x);
    }
    if (z != zRot) {
        zRot = z;
        emit zRotationChanged(z);
    }
    update();
}

void BrWidget::setScale(qreal s)
{
    if (s != scale) {
        scale = s;
        emit ScaleChanged(s);
        update();
    }
}

void BrWidget::setXTranslation(qreal t)
{
    emit xTranslationChanged(t);
    update();
}

void BrWidget::setYTranslation(qreal t)
{
    emit yTranslationChanged(t);
    update();
}

void BrWidget::setXY_Translation(QPointF p)
{
    emit xTranslationChanged(p.x());
    emit yTranslationChanged(p.y());
    update();
}

// ---- GL ----------------------------------------------------------------------

void BrWidget::showEvent(QShowEvent *event)
{
    QOpenGLWidget::showEvent(event);
    View_Colors();
    emit ReInitialize();
}

void BrWidget::Set_GL_State()
{
    const QColor bg = Drawable_Background_Color(backgroundColor);
    glClearColor(GLfloat(bg.redF()), GLfloat(bg.greenF()), GLfloat(bg.blueF()), 1.0f);
    glMatrixMode(GL_PROJECTION);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_NORMALIZE);
    glEnable(GL_AUTO_NORMAL);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    const GLfloat white[] = {1, 1, 1, 1};
    const GLfloat position0[] = {0, 0, 10, 0};
    const GLfloat position1[] = {-15, -15, -15, 0};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_POSITION, position0);
    glEnable(GL_LIGHT1);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT1, GL_POSITION, position1);
}

void BrWidget::initializeGL()
{
    Reload_Data();
    Set_GL_State();
}

void BrWidget::resizeGL(int, int)
{
    // The viewport and the projection are set at every paint.
    yTrans = 0.5;
    emit yTranslationChanged(0.5);
    xTrans = 0;
    emit xTranslationChanged(0);
    update();
}

void BrWidget::paintGL()
{
    Set_GL_State();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    const qreal ratio = devicePixelRatioF();
    Set_Scene_Camera(SceneCamera{scale, xTrans, yTrans, xRot, yRot, zRot}, int(width() * ratio),
                     int(height() * ratio));
    design->pilotPoint = Pilot_Point(design);
    Paint_Group_Lines();
    Paint_Surface();
    glPopMatrix();
    glFlush();
}

void BrWidget::Paint_Group_Lines()
{
    glDisable(GL_LIGHTING);
    glLineWidth(0.1f);
    const int slot = Group_Slot(design->currentGroup);
    if (slot >= 0) {
        LineGroup &g = bridleCopy->lineGroups[slot];
        Reload_Group_Lists(g);
        const float s = float(modelScaleFactor);
        glBegin(GL_LINES);
        for (const LineProp &l : g.LineProp_List) {
            glColor3f(1.0f, 0.7f, 0.4f);
            glVertex3f(s * l.parent3D.x(), s * l.parent3D.y(), s * l.parent3D.z());
            glVertex3f(s * l.child3D.x(), s * l.child3D.y(), s * l.child3D.z());
        }
        glEnd();
    }
    glEnable(GL_LIGHTING);
}

void BrWidget::Paint_Surface()
{
    const QColor c = Drawable_Canopy_Color(canopyColor);
    const float s = float(modelScaleFactor);
    const int last = qBound(0, int(design->lastRib), MAX_RIBS - 1);
    glBegin(GL_QUADS);
    glColor3f(float(c.redF()), float(c.greenF()), float(c.blueF()));
    for (int i = 0; i < last; ++i) {
        const int o1 = design->rowStations[0][i], o2 = design->rowStations[1][i];
        for (int j = 0; j < STATIONS - 2; ++j) {
            if (j > o1 && j < o2)
                continue;   // the cell opening
            const QVector3D P0 = s * design->smoothShape[0][i][j];
            const QVector3D P1 = s * design->smoothShape[0][i][j + 1];
            const QVector3D P2 = s * design->smoothShape[8][i][j];
            const QVector3D P3 = s * design->smoothShape[8][i][j + 1];
            const QVector3D n = QVector3D::crossProduct(P0 - P3, P1 - P2);
            glNormal3f(n.x(), n.y(), n.z());
            glVertex3f(P0.x(), P0.y(), P0.z());
            glVertex3f(P1.x(), P1.y(), P1.z());
            glVertex3f(P3.x(), P3.y(), P3.z());
            glVertex3f(P2.x(), P2.y(), P2.z());
        }
    }
    glEnd();
}

// ---- Mouse and keys --------------------------------------------------------------

void BrWidget::mousePressEvent(QMouseEvent *event)
{
    pressed = true;
    moveCounter = 0;
    View_Colors();
    lastX = int(event->position().x());
    lastY = int(event->position().y());
    if (event->button() == Qt::LeftButton) {
        emit ReInitialize();
        yTrans = 0.5;
        emit yTranslationChanged(0.5);
        xTrans = 0;
        emit xTranslationChanged(0);
        setScale(0.45);
        update();
    } else if (event->button() == Qt::MiddleButton) {
        QApplication::setOverrideCursor(QCursor(Qt::SizeVerCursor));
    }
}

void BrWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressed)
        return;
    ++moveCounter;
    if (moveCounter % 2 != 0)
        return;
    const int x = int(event->position().x()), y = int(event->position().y());
    const int lx = lastX, ly = lastY;
    lastX = x;
    lastY = y;
    if (event->buttons() & Qt::RightButton) {
        setXZ_Rotation(QPoint(xRot + 3 * (y - ly), zRot + 2 * (lx - x)));
    } else if (event->buttons() & Qt::MiddleButton) {
        xTrans += double(x - lx) / width();
        yTrans -= double(y - ly) / height();
        setXY_Translation(QPointF(xTrans, yTrans));
    }
}

void BrWidget::mouseReleaseEvent(QMouseEvent *)
{
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    pressed = false;
    moveCounter = 0;
    update();
}

void BrWidget::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    scale *= delta > 0 ? 1.1 : 1.0 - double(0.1f);
    update();
}

void BrWidget::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
        ++zoomStep;
        modelScaleFactor = std::pow(1.27, zoomStep + 1) * 0.0005;
        break;
    case Qt::Key_Minus:
        --zoomStep;
        modelScaleFactor = std::pow(1.27, zoomStep + 1) * 0.0005;
        break;
    case Qt::Key_F:
        setXRotation(-1440);
        setZRotation(1440);
        setYRotation(2880);
        break;
    case Qt::Key_S:
        setXRotation(-1440);
        setZRotation(2880);
        setYRotation(2880);
        break;
    case Qt::Key_B:
        setXRotation(-2880);
        setZRotation(1440);
        setYRotation(2880);
        break;
    case Qt::Key_T:
        setXRotation(0);
        setZRotation(1440);
        setYRotation(2880);
        break;
    default:
        QOpenGLWidget::keyPressEvent(event);
        return;
    }
    update();
}
