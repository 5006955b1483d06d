#include "view3d/nurbswidget.h"
#include "view3d/linebatchdraw.h"

#include "record/globals.h"
#include "view3d/displaycolors.h"

#include "ui/dialogseam.h"
#include "view3d/designimage.h"

#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSurfaceFormat>
#include <QWheelEvent>

#include <GL/gl.h>
#include <GL/glu.h>

namespace {
// Set while the constructor writes the first texture image.
bool quiet_texture_write = false;
}

#include <algorithm>

NurbsWidget::NurbsWidget(QWidget *parent)
    : QOpenGLWidget(parent)
    , net(std::make_unique<NurbsNet>())
    , bridleCopy(std::make_unique<BridleData>())
{
    setObjectName(QStringLiteral("nurbswidget"));
    // Fixed-function drawing and the GLU NURBS renderer need the compatibility profile.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    setFormat(format);
    setFocusPolicy(Qt::StrongFocus);

    x_rotation = y_rotation = z_rotation = 0;
    setXRotation(-1440);
    setZRotation(1440);
    setYRotation(2880);
    scale = 0.45;
    x_translation = y_translation = 0;
    bridle_scale = MODEL_SCALE;
    pressed = false;
    design = Current_Design();

    connect(this, &NurbsWidget::to_create_design_image, this, &NurbsWidget::Create_DesignImage,
            Qt::DirectConnection);
    // At start-up the output folder may not exist yet: the first image is written quietly.
    quiet_texture_write = true;
    emit to_create_design_image();
    quiet_texture_write = false;
}

NurbsWidget::~NurbsWidget()
{
    if ((texture_id || canopy_list) && isValid()) {
        makeCurrent();
        Release_Texture();
        if (canopy_list)
            glDeleteLists(canopy_list, 1);
        doneCurrent();
    }
    if (renderer)
        gluDeleteNurbsRenderer(renderer);
}

void NurbsWidget::Create_DesignImage()
{
    // Without a design there is nothing to paint. Any other failure leaves an older
    // image in place, which this view would show: the user is told.
    if (App_State()->outputFolder.isEmpty())
        return;
    QString why;
    if (!::Create_DesignImage(*App_State(), &why) && !quiet_texture_write)
        Show_Message(this, QStringLiteral("Texture image"), QStringLiteral("The texture image was not written: %1").arg(why));
}

SceneCamera NurbsWidget::Camera() const
{
    return SceneCamera{scale, x_translation, y_translation, x_rotation, y_rotation, z_rotation};
}

// --- Show: net, bridle and texture

void NurbsWidget::Build_View()
{
    Build_Nurbs_Net(design, *net);
    canopy_list_valid = false;
}

void NurbsWidget::showEvent(QShowEvent *event)
{
    QOpenGLWidget::showEvent(event);
    shown_once = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Build_View();
    // Before its first paint the view has no context: initializeGL loads the texture then.
    if (isValid()) {
        makeCurrent();
        texture_ok = Upload_Texture();
        doneCurrent();
    }
    QGuiApplication::restoreOverrideCursor();
    update();
}

void NurbsWidget::Release_Texture()
{
    if (texture_id)
        glDeleteTextures(1, &texture_id);
    texture_id = 0;
}

bool NurbsWidget::Upload_Texture()
{
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    Release_Texture();
    canopy_list_valid = false;
    glGenTextures(1, &texture_id);
    glBindTexture(GL_TEXTURE_2D, texture_id);
    QImage image;
    if (App_State()->outputFolder.isEmpty()
        || !image.load(App_State()->outputFolder + QStringLiteral("/texture_image.png")) || image.isNull())
        return false;
    // Uncoloured (transparent) areas show white, coloured ones their own colour.
    const QByteArray bytes = Texture_Bytes(image);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLint built = gluBuild2DMipmaps(GL_TEXTURE_2D, 3, image.width(), image.height(), GL_RGB,
                                          GL_UNSIGNED_BYTE, bytes.constData());
    Set_Texture_Parameters();
    return built == 0;
}

void NurbsWidget::Set_Texture_Parameters()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamped, not repeated: the texture's far edge (the tip) would otherwise blend into
    // the near edge where the two halves meet in the middle of the wing.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// --- GL

void NurbsWidget::initializeGL()
{
    // A new context holds no texture and no list of the old one.
    texture_id = 0;
    canopy_list = 0;
    canopy_list_valid = false;
    texture_ok = false;
    Load_Colors();
    background = Drawable_Background_Color(Display_Colors()->background);
    glClearColor(GLfloat(background.redF()), GLfloat(background.greenF()), GLfloat(background.blueF()), 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_AUTO_NORMAL);
    glEnable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LIGHTING);
    const GLfloat diffuse0[] = {0.95f, 0.95f, 0.95f, 5.0f};
    const GLfloat position0[] = {0, -10, 10, 10};
    const GLfloat diffuse1[] = {0.85f, 0.5f, 0.85f, 1.0f};
    const GLfloat position1[] = {0, 10, -10, 5};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse0);
    glLightfv(GL_LIGHT0, GL_POSITION, position0);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse1);
    glLightfv(GL_LIGHT1, GL_POSITION, position1);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);

    if (!renderer) {
        renderer = gluNewNurbsRenderer();
        if (renderer) {
            gluNurbsProperty(renderer, GLU_SAMPLING_TOLERANCE, 25.0f);
            gluNurbsProperty(renderer, GLU_DISPLAY_MODE, GLU_FILL);
        }
    }

    // The bridle as it stands now, until the next initialisation.
    *bridleCopy = design->bridle;
    Build_Textured_View_Lines(*bridleCopy, design->activeLineGroups, groupLines, riserLines);

    if (shown_once)
        texture_ok = Upload_Texture();
}

void NurbsWidget::reinitialize()
{
    if (isValid()) {
        makeCurrent();
        Release_Texture();
        if (canopy_list)
            glDeleteLists(canopy_list, 1);
        initializeGL();
        doneCurrent();
    }
    update();
}

void NurbsWidget::resizeGL(int, int)
{
    // The viewport and the projection are set at every paint.
    Reset_Pan();
}

void NurbsWidget::Reset_Pan()
{
    y_translation = 0.5;
    emit yTranslationChanged(0.5f);
    x_translation = 0;
    emit xTranslationChanged(0.0f);
    update();
}

void NurbsWidget::paintGL()
{
    glClearColor(GLfloat(background.redF()), GLfloat(background.greenF()), GLfloat(background.blueF()), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    const qreal ratio = devicePixelRatioF();
    Set_Scene_Camera(Camera(), int(width() * ratio), int(height() * ratio));
    Draw_Textured_Canopy();   // leaves the mirror of the second half in the matrix
    Draw_Risers();
    Draw_Line_Groups();
    glScaled(1, -1, 1);
    Draw_Risers();
    Draw_Line_Groups();
    glPopMatrix();
    glFlush();
}

void NurbsWidget::Draw_Textured_Canopy()
{
    if (!texture_ok || !renderer || !net->valid)
        return;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture_id);
    glColor4f(1, 1, 1, 1);
    // The renderer samples the surface by its size on screen: a new scale tessellates anew.
    if (canopy_list_scale != scale)
        canopy_list_valid = false;
    if (!canopy_list_valid) {
        if (!canopy_list)
            canopy_list = glGenLists(1);
        if (canopy_list) {
            glNewList(canopy_list, GL_COMPILE);
            Draw_Canopy_Half();
            glEndList();
            canopy_list_valid = true;
            canopy_list_scale = scale;
        }
    }
    for (int half = 0; half < 2; ++half) {
        if (half)
            glScaled(1, -1, 1);
        if (canopy_list_valid)
            glCallList(canopy_list);
        else
            Draw_Canopy_Half();
    }
    glDisable(GL_TEXTURE_2D);
}

void NurbsWidget::Draw_Canopy_Half()
{
    // Texture coordinates equal to the surface parameters: s along the chord, t along the span.
    static GLfloat unitKnots[4] = {0, 0, 1, 1};
    static GLfloat unitSquare[2][2][2] = {{{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}};
    gluBeginSurface(renderer);
    gluNurbsSurface(renderer, 4, unitKnots, 4, unitKnots, 4, 2, &unitSquare[0][0][0], 2, 2,
                    GL_MAP2_TEXTURE_COORD_2);
    gluNurbsSurface(renderer, net->chordKnotCount, net->chordKnots, net->spanKnotCount, net->spanKnots,
                    NET_COLUMNS * 3, 3, &net->controlNet[0][0][0], net->chordOrder, net->spanOrder,
                    GL_MAP2_VERTEX_3);
    gluEndSurface(renderer);
}

void NurbsWidget::Draw_Line_Groups()
{
    glDisable(GL_LIGHTING);
    glLineWidth(1.0f);
    Draw_Line_Batch(groupLines);
    glEnable(GL_LIGHTING);
}

void NurbsWidget::Draw_Risers()
{
    glDisable(GL_LIGHTING);
    glLineWidth(3.0f);
    Draw_Line_Batch(riserLines);
    glEnable(GL_LIGHTING);
}

void NurbsWidget::closeEvent(QCloseEvent *)
{
}

// --- Camera

void NurbsWidget::setScale(qreal value)
{
    if (value != scale) {
        scale = value;
        emit ScaleChanged(value);
        update();
    }
}

void NurbsWidget::setXRotation(int angle)
{
    angle = Wrap_Rotation(angle);
    if (angle != x_rotation) {
        x_rotation = angle;
        emit xRotationChanged(angle);
        update();
    }
}

void NurbsWidget::setYRotation(int angle)
{
    angle = Wrap_Rotation(angle);
    if (angle != y_rotation) {
        y_rotation = angle;
        emit yRotationChanged(angle);
        update();
    }
}

void NurbsWidget::setZRotation(int angle)
{
    angle = Wrap_Rotation(angle);
    if (angle != z_rotation) {
        z_rotation = angle;
        emit zRotationChanged(angle);
        update();
    }
}

void NurbsWidget::setXZ_Rotation(QPoint angles)
{
    setXRotation(angles.x());
    setZRotation(angles.y());
    update();
}

void NurbsWidget::setXTranslation(qreal value)
{
    emit xTranslationChanged(float(value));
    update();
}

void NurbsWidget::setYTranslation(qreal value)
{
    emit yTranslationChanged(float(value));
    update();
}

void NurbsWidget::setXY_Translation(QPointF value)
{
    emit xTranslationChanged(float(value.x()));
    emit yTranslationChanged(float(value.y()));
    update();
}

void NurbsWidget::Set_View_Preset(int x, int z)
{
    setXRotation(x);
    setZRotation(z);
    setYRotation(2880);
}

// --- Mouse, wheel and keys

void NurbsWidget::mousePressEvent(QMouseEvent *event)
{
    pressed = true;
    last_mouse = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton) {
        Reset_Pan();
        setScale(0.45);
    }
}

void NurbsWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressed)
        return;
    const QPoint pos = event->position().toPoint();
    const int dx = pos.x() - last_mouse.x();
    const int dy = pos.y() - last_mouse.y();
    last_mouse = pos;
    if (event->buttons() & Qt::RightButton) {
        setXZ_Rotation(QPoint(x_rotation + 3 * dy, z_rotation - 2 * dx));
    } else if (event->buttons() & Qt::MiddleButton) {
        x_translation += double(dx) / std::max(width(), 1);
        y_translation -= double(dy) / std::max(height(), 1);
        emit xTranslationChanged(float(x_translation));
        emit yTranslationChanged(float(y_translation));
        update();
    }
}

void NurbsWidget::mouseReleaseEvent(QMouseEvent *)
{
    pressed = false;
    update();
}

void NurbsWidget::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0)   // a sideways scroll
        return;
    scale = Wheel_Scale(scale, delta);
    emit ScaleChanged(scale);
    update();
}

void NurbsWidget::keyPressEvent(QKeyEvent *event)
{
    const double pan = 0.1 * width() / std::max(height(), 1);
    switch (event->key()) {
    case Qt::Key_F: Set_View_Preset(-1440, 1440); break;
    case Qt::Key_S: Set_View_Preset(-1440, 2880); break;
    case Qt::Key_B: Set_View_Preset(-2880, 1440); break;
    case Qt::Key_T: Set_View_Preset(0, 1440); break;
    case Qt::Key_Plus: setScale(std::clamp(scale * 1.25, MIN_VIEW_SCALE, MAX_VIEW_SCALE)); break;
    case Qt::Key_Minus: setScale(std::clamp(scale * 0.75, MIN_VIEW_SCALE, MAX_VIEW_SCALE)); break;
    case Qt::Key_8:
    case Qt::Key_Up: y_translation += pan; break;
    case Qt::Key_2:
    case Qt::Key_Down: y_translation -= pan; break;
    case Qt::Key_Right: x_translation += pan; break;
    case Qt::Key_Left: x_translation -= pan; break;
    default: return;
    }
    update();
}
