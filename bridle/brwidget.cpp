/*
 * Draws the current line group together with the canopy surface in an OpenGL window, with
 * OrbitView handling the camera. Showing the window or resetting the view emits ReInitialize,
 * whose slot reloads the colours, the bridle copy and the brake relaxation and asks for a repaint.
 * Each paint sets the GL state afresh, applies the orbit, then draws the lines unlit and the
 * surface lit.
 */
#include "bridle/brwidget.h"

#include "bridle/bridledata.h"
#include "geometry/billow.h"
#include "patterns/diagonals.h"
#include "record/globals.h"
#include "record/recordhelpers.h"
#include "view3d/displaycolors.h"
#include "view3d/scenelists.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSurfaceFormat>
#include <QWheelEvent>

#include <GL/gl.h>

BrWidget::BrWidget(QWidget *parent)
    : QOpenGLWidget(parent),
      OrbitView<BrWidget>(Bridle_View_Orbit()),
      design(Current_Design()),
      bridleCopy(std::make_unique<BridleData>())
{
    // The format has to be set before the widget is first shown, when its context is made. The
    // compatibility profile is needed because the drawing uses glBegin and the matrix stack, which
    // a core profile lacks.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    setFormat(format);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral(" 3D canopy "));
    setFocusPolicy(Qt::StrongFocus);
    backgroundColor = QColor(170, 170, 255, 255);
    connect(this, &BrWidget::ReInitialize, this, &BrWidget::reinitialize);
}

BrWidget::~BrWidget() = default;

void BrWidget::View_Colors()
{
    canopyColor = Display_Colors()->canopy;
    backgroundColor = Display_Colors()->background;
}

// The bridle copy is a snapshot: later edits of the design's lines show only after the next
// reload.
void BrWidget::Reload_Data()
{
    Rebuild_Diagonals(design);
    Load_Colors();
    View_Colors();
    *bridleCopy = design->bridle;
    Compute_Brake_Relaxation(design);   // the brake lines are drawn with it
}

void BrWidget::reinitialize()
{
    Reload_Data();
    update();
}

int BrWidget::Drawn_Line_Count() const
{
    return int(Drawn_Lines().size());
}

QVector<BridleSegment> BrWidget::Drawn_Lines() const
{
    // The slot is read from the design at every call, so choosing another group takes effect at
    // the next paint without a reload.
    const int slot = Group_Slot(design->currentGroup);
    if (slot < 0)
        return {};
    LineGroup &g = bridleCopy->lineGroups[slot];
    Reload_Group_Lists(g);
    return Group_Line_Segments(design, g, slot);
}

// ---- GL ----------------------------------------------------------------------

void BrWidget::showEvent(QShowEvent *event)
{
    QOpenGLWidget::showEvent(event);
    View_Colors();
    // initializeGL runs once per context, so later shows rely on this signal to pick up changes in
    // the design.
    emit ReInitialize();
}

void BrWidget::Set_GL_State()
{
    const QColor bg = Drawable_Background_Color(backgroundColor);
    glClearColor(GLfloat(bg.redF()), GLfloat(bg.greenF()), GLfloat(bg.blueF()), 1.0f);
    glMatrixMode(GL_PROJECTION);
    glMatrixMode(GL_MODELVIEW);
    // The light positions are transformed by the matrix current when they are set. With the
    // identity here, before Orbit_Apply, the lights stay fixed to the viewer while the model
    // turns.
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Paint_Surface passes normals of arbitrary length; without this the brightness would vary
    // with the size of the quads.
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
    Orbit_Home_Pan();
}

void BrWidget::paintGL()
{
    Set_GL_State();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    Orbit_Apply();
    design->pilotPoint = Pilot_Point(design);
    Paint_Group_Lines();
    Paint_Surface();
    glPopMatrix();
    glFlush();
}

void BrWidget::Paint_Group_Lines()
{
    // The lines have no normals of their own, so lighting would shade them with whatever normal
    // was set last.
    glDisable(GL_LIGHTING);
    glLineWidth(0.1f);
    const float s = float(modelScale());
    glBegin(GL_LINES);
    glColor3f(1.0f, 0.7f, 0.4f);
    for (const BridleSegment &l : Drawn_Lines()) {
        glVertex3f(s * l.parent.x(), s * l.parent.y(), s * l.parent.z());
        glVertex3f(s * l.child.x(), s * l.child.y(), s * l.child.z());
    }
    glEnd();
    glEnable(GL_LIGHTING);
}

void BrWidget::Paint_Surface()
{
    const QColor c = Drawable_Canopy_Color(canopyColor);
    const float s = float(modelScale());
    const int last = qBound(0, int(design->lastRib), MAX_RIBS - 1);
    glBegin(GL_QUADS);
    glColor3f(float(c.redF()), float(c.greenF()), float(c.blueF()));
    for (int i = 0; i < last; ++i) {
        const int o1 = design->rowStations[0][i], o2 = design->rowStations[1][i];
        for (int j = 0; j < STATIONS - 2; ++j) {
            // Only the quads strictly between the two stations are left out: with 10 and 14, quads
            // 11, 12 and 13 are skipped while 10 and 14 are drawn.
            if (j > o1 && j < o2)
                continue;   // the cell opening
            const QVector3D P0 = s * design->smoothShape[0][i][j];
            const QVector3D P1 = s * design->smoothShape[0][i][j + 1];
            const QVector3D P2 = s * design->smoothShape[8][i][j];
            const QVector3D P3 = s * design->smoothShape[8][i][j + 1];
            // The cross product of the two diagonals gives a usable normal even when the four
            // corners do not lie in one plane.
            const QVector3D n = QVector3D::crossProduct(P0 - P3, P1 - P2);
            glNormal3f(n.x(), n.y(), n.z());
            glVertex3f(P0.x(), P0.y(), P0.z());
            glVertex3f(P1.x(), P1.y(), P1.z());
            // P3 comes before P2 so that the corners run around the quad's edge; the other order
            // would cross it into a bow tie.
            glVertex3f(P3.x(), P3.y(), P3.z());
            glVertex3f(P2.x(), P2.y(), P2.z());
        }
    }
    glEnd();
}

// ---- Mouse and keys --------------------------------------------------------------

void BrWidget::mousePressEvent(QMouseEvent *event)
{
    View_Colors();
    if (Orbit_Press(event)) {
        emit ReInitialize();
        Orbit_Home();
    } else if (event->button() == Qt::MiddleButton) {
        QApplication::setOverrideCursor(QCursor(Qt::SizeVerCursor));
    }
}

void BrWidget::mouseMoveEvent(QMouseEvent *event)
{
    Orbit_Move(event);
}

void BrWidget::mouseReleaseEvent(QMouseEvent *)
{
    // The override cursor applies to the whole application, so it must be taken off here or every
    // window would keep it.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    Orbit_Release();
    update();
}

void BrWidget::wheelEvent(QWheelEvent *event)
{
    Orbit_Wheel(event);
}

void BrWidget::keyPressEvent(QKeyEvent *event)
{
    // + and - zoom the model, F, S, B and T turn to a preset view.
    if (!Orbit_Key(event->key()))
        QOpenGLWidget::keyPressEvent(event);
}
