#include "view3d/nurbswidget.h"
#include "view3d/linebatchdraw.h"

#include "record/globals.h"
#include "view3d/displaycolors.h"

#include "ui/dialogseam.h"
#include "view3d/designimage.h"
#include "view3d/pagesahead.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QSurfaceFormat>
#include <QWheelEvent>

#include <system_error>
#include <utility>
#include <vector>

#include <GL/gl.h>
#include <GL/glu.h>

namespace {
// Set while the constructor writes the first texture image.
bool quiet_texture_write = false;

QString Texture_Path()
{
    const QString folder = App_State()->outputFolder;
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/texture_image.png");
}

// Runs on a worker thread: reads the texture file at `path` (none when empty) into
// the memory of `file` where its sizes fit, lays it over white in GL's row order
// and builds its smaller levels. No GL calls.
TextureFile Read_Texture_File(const QString &path, TextureFile file)
{
    file.mipmapped = false;
    QImageReader reader(path);
    // A new image is decoded straight into memory that can be mapped in large
    // pages; the image of the last show is read into again when it fits.
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    if (!path.isEmpty() && size.isValid() && format != QImage::Format_Invalid
        && (file.image.size() != size || file.image.format() != format))
        file.image = Large_Image(size, format);
    // The smaller levels are laid out now, and their memory written over on another
    // thread while the file is decoded: their pages are mapped when they are made.
    std::future<void> mapping;
    if (!path.isEmpty() && Texture_Level_Images(size, file.levels)) {
        try {
            mapping = std::async(std::launch::async, [levels = &file.levels] {
                for (QImage &level : *levels)
                    Touch_Pages(level.bits(), size_t(level.sizeInBytes()));
            });
        } catch (const std::system_error &) {   // no thread to be had: mapped as written
        }
    }
    const bool read = !path.isEmpty() && reader.read(&file.image);
    if (mapping.valid())
        mapping.wait();
    if (!read || file.image.isNull()) {
        file.image = QImage();
        return file;
    }
    // Uncoloured (transparent) areas show white, coloured ones their own colour.
    file.image = Texture_Image(std::move(file.image));
    file.mipmapped = Texture_Mipmaps(file.image, file.levels);
    return file;
}

void Clear_GL_Errors()
{
    for (int k = 0; k < 8 && glGetError() != GL_NO_ERROR; ++k) {
    }
}

SamplingView Current_Sampling_View()
{
    SamplingView v;
    glGetFloatv(GL_MODELVIEW_MATRIX, v.modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, v.projection);
    glGetIntegerv(GL_VIEWPORT, v.viewport);
    return v;
}
}

bool SamplingView::operator==(const SamplingView &other) const
{
    return std::memcmp(modelview, other.modelview, sizeof modelview) == 0
           && std::memcmp(projection, other.projection, sizeof projection) == 0
           && std::memcmp(viewport, other.viewport, sizeof viewport) == 0;
}

#include <algorithm>
#include <chrono>
#include <cstring>

NurbsWidget::NurbsWidget(QWidget *parent)
    : QOpenGLWidget(parent)
    , OrbitView<NurbsWidget>(Canopy_View_Orbit())
    , net(std::make_unique<NurbsNet>())
    , driverMemory(std::make_unique<DriverMemory>())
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
    Drop_Texture_Read();
    if (texture_id && isValid()) {
        makeCurrent();
        Release_Texture();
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

void NurbsWidget::setVisible(bool visible)
{
    // A window about to be shown gets its net and starts reading its texture
    // now: Qt makes its GL context and draws its first frame before the show
    // event, and that frame then shows the texture.
    if (visible && isWindow() && !isVisible())
        Begin_Show();
    QOpenGLWidget::setVisible(visible);
}

void NurbsWidget::Begin_Show()
{
    if (show_begun)
        return;
    show_begun = true;
    shown_once = true;
    Build_View();
    if (!texture_from_owner) {
        Start_Texture_Read();
        texture_due = true;
    }
    Reserve_Driver_Memory();
}

void NurbsWidget::Reserve_Driver_Memory()
{
    // What the driver lays out anew for this show: the texture's storage (all its
    // levels: a third more than the top one) unless one of the file's size is kept,
    // and, before the first paint, the window's colour and depth buffers.
    size_t bytes = 0;
    if (texture_due) {
        const QSize expected = QImageReader(Texture_Path()).size();
        if (Texture_Level_Count(expected) > 0 && !(texture_id && texture_size == expected))
            bytes += size_t(expected.width()) * size_t(expected.height()) * 4 * 4 / 3 + 4;
    }
    if (!isValid()) {
        const qreal ratio = devicePixelRatioF();
        bytes += 2 * size_t(qMax(1.0, width() * ratio)) * size_t(qMax(1.0, height() * ratio)) * 4;
    }
    // And what the first paints take besides (the driver's copies of the canopy's
    // corners, its work lists for the frames): 16 MB covers them at the design's
    // sizes; mapping more costs more than it saves.
    if (bytes)
        driverMemory->Reserve(bytes + (size_t(16) << 20));
}

void NurbsWidget::showEvent(QShowEvent *event)
{
    QOpenGLWidget::showEvent(event);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Begin_Show();
    // Before its first paint the view has no context: initializeGL loads the texture then.
    if (isValid() && texture_due) {
        makeCurrent();
        texture_ok = Upload_Texture();
        doneCurrent();
    }
    QGuiApplication::restoreOverrideCursor();
    update();
}

void NurbsWidget::hideEvent(QHideEvent *event)
{
    // The next show builds the view and reads the file anew; a read this show
    // did not use would show an old file then.
    show_begun = false;
    texture_due = false;
    Drop_Texture_Read();
    driverMemory->Hand_Over();
    QOpenGLWidget::hideEvent(event);
}

void NurbsWidget::Start_Texture_Read()
{
    if (textureRead.valid())
        return;
    // Where no thread can be started, the read runs when its result is asked for.
    textureRead = std::async(std::launch::async | std::launch::deferred, &Read_Texture_File, Texture_Path(),
                             std::move(textureFile));
    textureFile = TextureFile();
}

void NurbsWidget::Drop_Texture_Read()
{
    if (textureRead.valid())
        textureFile = textureRead.get();
}

void NurbsWidget::Release_Texture()
{
    if (texture_id)
        glDeleteTextures(1, &texture_id);
    texture_id = 0;
    texture_size = QSize();
}

bool NurbsWidget::Texture_Storage(QSize size)
{
    if (texture_id && texture_size == size) {
        glBindTexture(GL_TEXTURE_2D, texture_id);
        return true;
    }
    Release_Texture();
    glGenTextures(1, &texture_id);
    glBindTexture(GL_TEXTURE_2D, texture_id);
    Clear_GL_Errors();
    QOpenGLContext::currentContext()->extraFunctions()->glTexStorage2D(
        GL_TEXTURE_2D, GLsizei(Texture_Level_Count(size) + 1), GL_RGBA8, size.width(), size.height());
    if (glGetError() != GL_NO_ERROR)
        return false;
    texture_size = size;
    return true;
}

bool NurbsWidget::Upload_Texture()
{
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    canopy_list_valid = false;
    texture_due = false;
    // Read at this show already, or now.
    Start_Texture_Read();
    // The whole chain is laid out at once where the driver can (given level by level,
    // it would lay the texture out again as the levels come in), and kept for the
    // next show of a texture of the same size.
    QOpenGLContext *gl = QOpenGLContext::currentContext();
    const bool storage = gl && !gl->isOpenGLES()
                         && (gl->format().version() >= qMakePair(4, 2)
                             || gl->hasExtension(QByteArrayLiteral("GL_ARB_texture_storage")));
    // While the file is still being decoded, the canopy is tessellated for the next
    // paint, and the storage is laid out for the size the file's header gives, in
    // the memory mapped for it meanwhile. Should the file have changed in between,
    // the storage is laid out again below.
    if (textureRead.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        Tessellate_Ahead();
    driverMemory->Hand_Over();
    if (storage) {
        const QSize expected = QImageReader(Texture_Path()).size();
        if (Texture_Level_Count(expected) > 0)
            Texture_Storage(expected);
    }
    textureFile = textureRead.get();
    const QImage &image = textureFile.image;
    if (image.isNull()) {
        Release_Texture();
        glGenTextures(1, &texture_id);
        glBindTexture(GL_TEXTURE_2D, texture_id);
        return false;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const QSize size = image.size();
    // Sides that are powers of two (the design image's): the levels were halved as
    // the GL utility library halves them, and are handed over in the driver's own
    // pixel order, which it copies without converting.
    if (!textureFile.mipmapped) {
        Release_Texture();
        glGenTextures(1, &texture_id);
        glBindTexture(GL_TEXTURE_2D, texture_id);
        // Other sizes: the library scales and halves them (rows back in the file's order first).
        const QByteArray bytes = Texture_Bytes(image.mirrored(false, true));
        const GLint built = gluBuild2DMipmaps(GL_TEXTURE_2D, 3, size.width(), size.height(), GL_RGB,
                                              GL_UNSIGNED_BYTE, bytes.constData());
        Set_Texture_Parameters();
        return built == 0;
    }
    if (storage) {
        Texture_Storage(size);   // a failure shows in the uploads' errors
    } else {
        Release_Texture();
        glGenTextures(1, &texture_id);
        glBindTexture(GL_TEXTURE_2D, texture_id);
    }
    Clear_GL_Errors();   // errors of earlier calls are not this upload's
    for (int k = 0; k <= textureFile.levels.size(); ++k) {
        const QImage &level = k ? textureFile.levels[k - 1] : image;
        if (storage)
            glTexSubImage2D(GL_TEXTURE_2D, k, 0, 0, level.width(), level.height(), GL_BGRA, GL_UNSIGNED_BYTE,
                            level.constBits());
        else
            glTexImage2D(GL_TEXTURE_2D, k, GL_RGBA8, level.width(), level.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         level.constBits());
    }
    const bool built = glGetError() == GL_NO_ERROR;
    Set_Texture_Parameters();
    return built;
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
    resize_due = true;
    texture_id = 0;
    texture_size = QSize();
    Set_Up_GL();
}

void NurbsWidget::Set_Up_GL()
{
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
        // The texture is read again; its storage is kept when the size stays.
        makeCurrent();
        Set_Up_GL();
        doneCurrent();
    }
    update();
}

void NurbsWidget::resizeGL(int, int)
{
    resize_due = false;
    // The viewport and the projection are set at every paint.
    Orbit_Home_Pan();
}

void NurbsWidget::paintGL()
{
    driverMemory->Hand_Over();   // given over before already, unless no texture was due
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
    // A list made ahead of its paint holds while the renderer would sample as it did then.
    if (canopy_ahead) {
        canopy_ahead = false;
        if (!(Current_Sampling_View() == canopyView))
            canopy_list_valid = false;
    }
    if (!canopy_list_valid) {
        Tessellate_Canopy_Half();
        canopy_list_valid = true;
        canopy_list_scale = viewScale();
    }
    for (int half = 0; half < 2; ++half) {
        if (half)
            glScaled(1, -1, 1);
        if (canopy.corners())
            Draw_Canopy_Triangles();
        else
            Draw_Canopy_Half();
    }
    glDisable(GL_TEXTURE_2D);
}

namespace {
// What the renderer hands out while it tessellates: the primitive under way, its
// corners, and the normal and texture coordinates that go with the next corner.
struct Tessellation {
    CanopyTriangles *out = nullptr;
    GLenum mode = GL_TRIANGLES;
    CanopyTriangles corners;
    float normal[3] = {0, 0, 1};
    float tex[2] = {0, 0};
};

void Put(QVector<float> &to, const float *from, int n)
{
    for (int k = 0; k < n; ++k)
        to.append(from[k]);
}

void Put_Corner(CanopyTriangles &to, const CanopyTriangles &from, int k)
{
    Put(to.vertices, from.vertices.constData() + 3 * k, 3);
    Put(to.normals, from.normals.constData() + 3 * k, 3);
    Put(to.texCoords, from.texCoords.constData() + 2 * k, 2);
}

void Put_Triangle(CanopyTriangles &to, const CanopyTriangles &from, int a, int b, int c)
{
    Put_Corner(to, from, a);
    Put_Corner(to, from, b);
    Put_Corner(to, from, c);
}

void Tess_Begin(GLenum mode, void *data)
{
    auto *t = static_cast<Tessellation *>(data);
    t->mode = mode;
    t->corners.clear();
}

void Tess_Normal(GLfloat *n, void *data)
{
    auto *t = static_cast<Tessellation *>(data);
    std::copy(n, n + 3, t->normal);
}

void Tess_Tex_Coord(GLfloat *c, void *data)
{
    auto *t = static_cast<Tessellation *>(data);
    std::copy(c, c + 2, t->tex);
}

void Tess_Vertex(GLfloat *v, void *data)
{
    auto *t = static_cast<Tessellation *>(data);
    Put(t->corners.vertices, v, 3);
    Put(t->corners.normals, t->normal, 3);
    Put(t->corners.texCoords, t->tex, 2);
}

// The primitive as triangles, each turning the way GL would have drawn it.
void Tess_End(void *data)
{
    auto *t = static_cast<Tessellation *>(data);
    const CanopyTriangles &c = t->corners;
    CanopyTriangles &out = *t->out;
    const int n = c.corners();
    switch (t->mode) {
    case GL_TRIANGLES:
        for (int k = 0; k + 2 < n; k += 3)
            Put_Triangle(out, c, k, k + 1, k + 2);
        break;
    case GL_TRIANGLE_STRIP:
        for (int k = 2; k < n; ++k) {
            if (k % 2)
                Put_Triangle(out, c, k - 1, k - 2, k);
            else
                Put_Triangle(out, c, k - 2, k - 1, k);
        }
        break;
    case GL_TRIANGLE_FAN:
    case GL_POLYGON:
        for (int k = 2; k < n; ++k)
            Put_Triangle(out, c, 0, k - 1, k);
        break;
    case GL_QUAD_STRIP:
        for (int k = 0; k + 3 < n; k += 2) {
            Put_Triangle(out, c, k, k + 1, k + 3);
            Put_Triangle(out, c, k, k + 3, k + 2);
        }
        break;
    case GL_QUADS:
        for (int k = 0; k + 3 < n; k += 4) {
            Put_Triangle(out, c, k, k + 1, k + 2);
            Put_Triangle(out, c, k, k + 2, k + 3);
        }
        break;
    default:   // points and lines: not part of a filled surface
        break;
    }
    t->corners.clear();
}
}

void NurbsWidget::Tessellate_Canopy_Half()
{
    // The renderer samples the surface as it would draw it now (it reads the current
    // matrices), but hands the triangles here: they are drawn in one call per half
    // instead of being evaluated again, strip by strip, at every frame.
    ++canopy_tessellations;
    canopy.clear();
    Tessellation t;
    t.out = &canopy;
    gluNurbsProperty(renderer, GLU_NURBS_MODE, GLU_NURBS_TESSELLATOR);
    gluNurbsCallbackData(renderer, &t);
    gluNurbsCallback(renderer, GLU_NURBS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&Tess_Begin));
    gluNurbsCallback(renderer, GLU_NURBS_NORMAL_DATA, reinterpret_cast<_GLUfuncptr>(&Tess_Normal));
    gluNurbsCallback(renderer, GLU_NURBS_TEXTURE_COORD_DATA, reinterpret_cast<_GLUfuncptr>(&Tess_Tex_Coord));
    gluNurbsCallback(renderer, GLU_NURBS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&Tess_Vertex));
    gluNurbsCallback(renderer, GLU_NURBS_END_DATA, reinterpret_cast<_GLUfuncptr>(&Tess_End));
    Draw_Canopy_Half();
    gluNurbsCallbackData(renderer, nullptr);
    gluNurbsProperty(renderer, GLU_NURBS_MODE, GLU_NURBS_RENDERER);
}

void NurbsWidget::Tessellate_Ahead()
{
    if (!renderer || !net->valid)
        return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // As the paint sets them; a new context's first paint follows its first resize.
    if (resize_due)
        Orbit_Apply_After_Resize();
    else
        Orbit_Apply();
    canopyView = Current_Sampling_View();
    Tessellate_Canopy_Half();
    glPopMatrix();
    canopy_list_valid = true;
    canopy_list_scale = viewScale();
    canopy_ahead = true;
}

void NurbsWidget::Draw_Canopy_Triangles()
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, canopy.vertices.constData());
    glNormalPointer(GL_FLOAT, 0, canopy.normals.constData());
    glTexCoordPointer(2, GL_FLOAT, 0, canopy.texCoords.constData());
    glDrawArrays(GL_TRIANGLES, 0, canopy.corners());
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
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
