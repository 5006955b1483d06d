/*
 * Draws the solved panels with fixed-function OpenGL, each flat and in the colour its pressure
 * coefficient picks on the ramp. No part of the result is kept here: a paint reads the shared
 * solver result, the case and the station count afresh, so after a new run the note and a repaint
 * are enough. Panel_Color_Index decides whether a panel shows and in which colour,
 * Draw_Apame_Panels checks ids and scales corners, and Draw_Apame_Panel issues the GL calls.
 * Mouse, wheel and key events go to the OrbitView base, and paintGL calls Orbit_Apply before it
 * draws a panel.
 */
#include "cfd/glapamewidget.h"

#include "cfd/apameresults.h"
#include "cfd/colorramp.h"
#include "record/designdata.h"
#include "record/globals.h"
#include "view3d/scenelists.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSurfaceFormat>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

GLApameWidget::GLApameWidget(QWidget *parent)
    : QOpenGLWidget(parent)
    , OrbitView<GLApameWidget>(Pressure_View_Orbit())
{
    // Fixed-function drawing needs the compatibility profile.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    // The format counts only until the widget's GL context is created, so it has to be set here,
    // before the widget is first shown.
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    setFormat(format);

    // Until a run has given panels, the grey view says how it gets filled.
    emptyNote = new QLabel(QStringLiteral("No CFD result yet: RECALCULATE runs the solver,\n"
                                          "then this view shows the pressure on the wing."),
                           this);
    emptyNote->setObjectName(QStringLiteral("emptyNote"));
    emptyNote->setAlignment(Qt::AlignCenter);
    emptyNote->setStyleSheet(QStringLiteral("color: rgb(40, 40, 40); background: transparent;"));
    QFont font = emptyNote->font();
    font.setPointSize(12);
    emptyNote->setFont(font);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(emptyNote);
    Show_Empty_Note();
}

void GLApameWidget::Show_Empty_Note()
{
    // Draw_Apame_Panels refuses to draw below the same 5 panels. Change both limits together, or
    // the note covers a drawn wing or an empty view stays unexplained.
    emptyNote->setVisible(Apame_Model()->panels.size() < 5);
}

double GLApameWidget::Model_Scale_Of(int zoomStep)
{
    return Zoom_Model_Scale(2, zoomStep);
}

void GLApameWidget::reinitialize()
{
    Show_Empty_Note();
    update();
}

void GLApameWidget::initializeGL()
{
    // Opaque: the widget is composed over the dialog's own background.
    glClearColor(160 / 255.0f, 160 / 255.0f, 160 / 255.0f, 1);
    // A light position is transformed by the modelview matrix current at the glLightfv call. With
    // the identity loaded first, both lights stay fixed relative to the viewer while the model
    // turns. Their fourth component of 0 makes them directional.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    // With lighting on, glColor alone would not show. Colour material feeds it into the diffuse
    // reflection, which is how the ramp colours reach the panels.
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

void GLApameWidget::resizeGL(int, int)
{
    // The vertical offset follows the widget's proportions; it is set, not added, so
    // repeated resizes leave the model where it was.
    Orbit_Home_Pan();
}

void GLApameWidget::paintGL()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Orbit_Apply();
    Draw_Apame_Panels(*Apame_Model());
}

// Panel ids count from 1, hence the p - 1 below; id 1 is not drawn. The marker strip is the block
// of ids whose quotient by h + 1 is 2, without its exact multiple: for h = 20 these are 43 to 62.
// It is tested before the coefficient table, so a marker panel needs no coefficient. A case
// outside the table takes the nearest one.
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
    // Reset ahead of the early return, so that an empty result reports 0 drawn panels.
    drawnPanels = 0;
    if (m.panels.size() < 5)
        return;
    const DesignData *d = Current_Design();
    const int c = d->cfdCaseIndex;
    const int h = d->cfdStationCount;
    const float u = float(modelScale());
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
            // Node ids also count from 1. One bad corner drops the whole panel, so no unset point
            // reaches GL.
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
        // Index 0 is free to mean the marker because Color_Index_Of_Value gives 1 to 30. On the
        // ramp itself index 0 would be red.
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
    // A vertex takes the normal and colour current when it is given: both first,
    // so every corner of the flat panel is lit with the panel's own normal.
    glBegin(cornerCount == 4 ? GL_QUADS : GL_TRIANGLES);
    glNormal3fv(normal);
    glColor3d(color[0], color[1], color[2]);
    for (int k = 0; k < cornerCount; ++k)
        glVertex3fv(corners[k]);
    glEnd();
    // Line width may not change between glBegin and glEnd, so it is set between the two blocks.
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
    if (Orbit_Press(event))
        Orbit_Home();
    // Override cursors form an application-wide stack. The flag keeps it to one push, matched by
    // the one pop on release, even if another button goes down during the drag.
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
    Orbit_Release();
}

void GLApameWidget::mouseMoveEvent(QMouseEvent *event)
{
    Orbit_Move(event);
}

void GLApameWidget::wheelEvent(QWheelEvent *event)
{
    Orbit_Wheel(event);
}

void GLApameWidget::keyPressEvent(QKeyEvent *event)
{
    // + and - zoom the model; every other key is taken without effect.
    Orbit_Key(event->key());
    // An accepted key does not travel on to the parent, so the dialog does not see keys such as
    // Escape while this view has the focus.
    event->accept();
}
