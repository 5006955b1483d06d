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
#include <QOpenGLContext>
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
    , OrbitView<NurbsWidget>(Canopy_View_Orbit())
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

    bridle_scale = MODEL_SCALE;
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
    // An image whose sides are powers of two (the design image is) takes its
    // mipmaps as GLU would make them, made here at a fraction of the time; GLU
    // scales any other first.
    const QList<QByteArray> levels = Texture_Mipmaps(bytes, image.width(), image.height());
    GLint built = 0;
    if (levels.isEmpty()) {
        built = gluBuild2DMipmaps(GL_TEXTURE_2D, 3, image.width(), image.height(), GL_RGB, GL_UNSIGNED_BYTE,
                                  bytes.constData());
    } else {
        for (int k = 0; k < 16 && glGetError() != GL_NO_ERROR; ++k) {
            // errors of earlier calls are not this upload's
        }
        int w = image.width(), h = image.height();
        // Storage for every level at once where GL has it: levels given one by
        // one make the renderer set up the texture again at each.
        using TexStorage = void (*)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
        const auto storage = reinterpret_cast<TexStorage>(
            context()->hasExtension(QByteArrayLiteral("GL_ARB_texture_storage"))
                ? context()->getProcAddress(QByteArrayLiteral("glTexStorage2D"))
                : nullptr);
        if (storage)
            storage(GL_TEXTURE_2D, GLsizei(levels.size()), GL_RGB8, w, h);
        for (int level = 0; level < levels.size(); ++level) {
            if (storage)
                glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, levels[level].constData());
            else
                glTexImage2D(GL_TEXTURE_2D, level, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, levels[level].constData());
            w = std::max(w / 2, 1);
            h = std::max(h / 2, 1);
        }
        built = glGetError() == GL_NO_ERROR ? 0 : 1;
    }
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
    Orbit_Home_Pan();
}

void NurbsWidget::paintGL()
{
    glClearColor(GLfloat(background.redF()), GLfloat(background.greenF()), GLfloat(background.blueF()), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    Orbit_Apply();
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
    if (canopy_list_scale != viewScale())
        canopy_list_valid = false;
    if (!canopy_list_valid) {
        if (!canopy_list)
            canopy_list = glGenLists(1);
        if (canopy_list) {
            glNewList(canopy_list, GL_COMPILE);
            Draw_Canopy_Half();
            glEndList();
            canopy_list_valid = true;
            canopy_list_scale = viewScale();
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

// --- Mouse, wheel and keys

void NurbsWidget::mousePressEvent(QMouseEvent *event)
{
    if (Orbit_Press(event))
        Orbit_Home();
}

void NurbsWidget::mouseMoveEvent(QMouseEvent *event)
{
    Orbit_Move(event);
}

void NurbsWidget::mouseReleaseEvent(QMouseEvent *)
{
    Orbit_Release();
    update();
}

void NurbsWidget::wheelEvent(QWheelEvent *event)
{
    Orbit_Wheel(event);
}

void NurbsWidget::keyPressEvent(QKeyEvent *event)
{
    // F, S, B and T turn to a preset view, + and - scale, 8, 2 and the arrows pan.
    Orbit_Key(event->key());
}
