#include "cfd/glapamewidget.h"

#include "cfd/apameresults.h"
#include "cfd/colorramp.h"
#include "record/designdata.h"
#include "record/globals.h"
#include "view3d/scenelists.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSurfaceFormat>
#include <QWheelEvent>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

GLApameWidget::GLApameWidget(QWidget *parent)
    : QOpenGLWidget(parent)
{
    // Fixed-function drawing needs the compatibility profile.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    setFormat(format);

    x_rot = y_rot = z_rot = 0;
    setScale(0.45);
    setXRotation(-1440);
    setZRotation(1440);
    setYRotation(2880);
    y_translation = 0;
    model_scale = Model_Scale_Of(7);
    zoom_step = 7;
}

double GLApameWidget::Model_Scale_Of(int zoomStep)
{
    return 0.0005 * std::pow(2.0, zoomStep + 1);
}

void GLApameWidget::setXRotation(int angle)
{
    angle = Wrap_Rotation(angle);
    if (angle != x_rot) {
        x_rot = angle;
        emit xRotationChanged(angle);
        update();
    }
}

void GLApameWidget::setYRotation(int angle)
{
    angle = Wrap_Rotation(angle);
    if (angle != y_rot) {
        y_rot = angle;
        emit yRotationChanged(angle);
        update();
    }
}

void GLApameWidget::setZRotation(int angle)
{
    angle = Wrap_Rotation(angle);
    if (angle != z_rot) {
        z_rot = angle;
        emit zRotationChanged(angle);
        update();
    }
}

void GLApameWidget::setScale(qreal value)
{
    if (float(value) != scale) {
        scale = float(value);
        emit ScaleChanged(value);
        update();
    }
}

void GLApameWidget::setXTranslation(GLfloat value)
{
    emit xTranslationChanged(value);
    update();
}

void GLApameWidget::setYTranslation(GLfloat value)
{
    emit yTranslationChanged(value);
    update();
}

void GLApameWidget::reinitialize()
{
    update();
}

void GLApameWidget::initializeGL()
{
    // Opaque: the widget is composed over the dialog's own background.
    glClearColor(160 / 255.0f, 160 / 255.0f, 160 / 255.0f, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_DIFFUSE);
    const GLfloat white[4] = {1, 1, 1, 1};
    const GLfloat from0[4] = {0, 0, 10, 0};
    const GLfloat white1[4] = {1, 1, 1, 0.9f};
    const GLfloat from1[4] = {-15, -15, -15, 0};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_POSITION, from0);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, white1);
    glLightfv(GL_LIGHT1, GL_POSITION, from1);
}

void GLApameWidget::resizeGL(int, int h)
{
    // The vertical offset follows the widget's proportions; it is set, not added, so
    // repeated resizes leave the model where it was.
    const int w = width();
    h = height();
    const int m = std::min(w, h);
    y_translation = h > 0 ? float(3.0 * m * 0.15 / h) : 0.f;
    setYTranslation(y_translation);
    x_translation = 0;
    setXTranslation(x_translation);
}

void GLApameWidget::paintGL()
{
    const qreal ratio = devicePixelRatioF();
    const int w = int(width() * ratio), h = int(height() * ratio);
    const int m = std::min(w, h);
    glViewport((w - 3 * m) / 2, 2 * (h - 3 * m) / 3, 3 * m, 3 * m);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-0.5, 0.5, -0.5, 0.5, 4, 13);
    glMatrixMode(GL_MODELVIEW);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glScalef(scale, scale, scale);
    glTranslatef(0, y_translation, -9.5f);
    glRotatef(x_rot / 16.0f, 1, 0, 0);
    glRotatef(y_rot / 16.0f, 0, 1, 0);
    glRotatef(z_rot / 16.0f, 0, 0, 1);
    Draw_Apame_Panels(*Apame_Model());
}

int GLApameWidget::Panel_Color_Index(const ApameModel &m, const ApamePanel &panel, int c, int stations)
{
    if ((panel.type != 1 && panel.type != 2) || panel.id < 2)
        return -1;
    const int p = panel.id;
    const int h = stations;
    if (h > 0 && p % (h + 1) != 0 && (p - p % (h + 1)) / (h + 1) == 2)
        return 0;
    // Each surface panel takes its own row of pressure coefficients.
    if (p > m.cp.size())
        return -1;
    return Color_Index_Of_Value(RAMP_COUNT, m.cp[p - 1][std::clamp(c, 0, APAME_CASES - 1)]);
}

void GLApameWidget::Draw_Apame_Panels(const ApameModel &m)
{
    drawnPanels = 0;
    if (m.panels.size() < 5)
        return;
    const DesignData *d = Current_Design();
    const int c = d->cfdCaseIndex;
    const int h = d->cfdStationCount;
    const float u = float(model_scale);
    for (const ApamePanel &panel : m.panels) {
        const int index = Panel_Color_Index(m, panel, c, h);
        if (index < 0 || panel.id > m.normals.size())
            continue;
        const QVector3D n = m.normals[panel.id - 1];
        const float normal[3] = {n.x(), n.y(), n.z()};
        const int corners = panel.type == 2 ? 3 : 4;
        float points[4][3];
        bool ok = true;
        for (int k = 0; k < corners; ++k) {
            const int id = panel.nodes[k];
            if (id < 1 || id > m.nodes.size()) {
                ok = false;
                break;
            }
            const QVector3D &q = m.nodes[id - 1];
            points[k][0] = u * q.x();
            points[k][1] = u * q.y();
            points[k][2] = -u * q.z();
        }
        if (!ok)
            continue;
        double color[3];
        if (index == 0) {
            color[0] = 0;
            color[1] = 1;
            color[2] = 0;
        } else {
            color[0] = Ramp_Red(RAMP_COUNT, index) / 255.0;
            color[1] = Ramp_Green(RAMP_COUNT, index) / 255.0;
            color[2] = Ramp_Blue(RAMP_COUNT, index) / 255.0;
        }
        Draw_Apame_Panel(normal, points, corners, color);
        ++drawnPanels;
    }
}

void GLApameWidget::Draw_Apame_Panel(const float normal[3], const float corners[4][3], int cornerCount,
                                     const double color[3])
{
    glBegin(cornerCount == 4 ? GL_QUADS : GL_TRIANGLES);
    for (int k = 0; k < cornerCount; ++k) {
        glColor3d(color[0], color[1], color[2]);
        glVertex3fv(corners[k]);
        glNormal3fv(normal);
    }
    glEnd();
    glLineWidth(1);
    glColor4f(0, 0, 0, 1);
    glBegin(GL_LINES);
    glVertex3fv(corners[0]);
    glVertex3fv(corners[1]);
    if (cornerCount == 4) {
        glVertex3fv(corners[2]);
        glVertex3fv(corners[3]);
    }
    glEnd();
}

void GLApameWidget::mousePressEvent(QMouseEvent *event)
{
    last_pos = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton) {
        const int h = height();
        y_translation = h > 0 ? float(3.0 * std::min(width(), h) * 0.15 / h) : 0.f;
        setYTranslation(y_translation);
        setScale(0.45);
    }
    if ((event->buttons() & Qt::MiddleButton) && !ownCursor) {
        QApplication::setOverrideCursor(Qt::SizeVerCursor);
        ownCursor = true;
    }
}

void GLApameWidget::mouseReleaseEvent(QMouseEvent *)
{
    // Only the cursor this view set is taken back.
    if (ownCursor) {
        QApplication::restoreOverrideCursor();
        ownCursor = false;
    }
}

void GLApameWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int dx = pos.x() - last_pos.x();
    const int dy = pos.y() - last_pos.y();
    if (event->buttons() & Qt::RightButton) {
        setXRotation(int(x_rot + 3 * dy));
        setZRotation(int(z_rot - 2 * dx));
    } else if (event->buttons() & Qt::MiddleButton) {
        if (height() > 0)
            y_translation += float(-1.75 * dy / height());
        setYTranslation(y_translation);
    }
    last_pos = pos;
}

void GLApameWidget::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    double s = scale * std::pow(2.0, delta / 960.0);
    s = std::clamp(s, 0.5, 0.6666666666666666);
    setScale(s);
    update();
}

void GLApameWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus) {
        zoom_step += event->key() == Qt::Key_Plus ? 1 : -1;
        model_scale = Model_Scale_Of(zoom_step);
        update();
    }
    event->accept();
}
