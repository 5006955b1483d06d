/*
 * Draws half a wing and its mirror image with fixed-function OpenGL, and turns clicks, keys and
 * wheel steps into display flags and camera moves. Data pass through two stages: the Build_
 * methods turn the design record into plain vertex lists, which needs no GL context, and the
 * Paint_ methods turn those into display lists or buffers, which needs a current one. listsStale
 * links the stages: a full build sets it, and main_draw answers by marking the GL copies invalid
 * before it paints. The to_ signals are connected directly, so an emit is a nested call and the
 * order of emits is the order of drawing.
 */
#include "view3d/glwidget.h"
#include "view3d/linebatchdraw.h"

#include "record/globals.h"
#include "record/recordhelpers.h"
#include "geometry/billow.h"
#include "view3d/colordialog.h"
#include "view3d/displaycolors.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPixmap>
#include <QSurfaceFormat>
#include <QWheelEvent>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <iterator>

// Q_INIT_RESOURCE declares a function, so it must expand outside any namespace. Keep this helper
// at global scope, and call it before the first ":/" image is loaded.
static void Init_View_Resources()
{
    Q_INIT_RESOURCE(view3d);
}

ClickableLabel::ClickableLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    setText(text);
}

void ClickableLabel::mousePressEvent(QMouseEvent *)
{
    emit clicked();
}

namespace {
// The label is made without a parent. The tool row takes ownership when the layout holding it is
// set there.
ClickableLabel *Image_Label(const char *name, const QString &image)
{
    auto *label = new ClickableLabel(QString());
    label->setObjectName(QString::fromLatin1(name));
    label->setScaledContents(true);
    label->setMaximumSize(25, 25);
    label->setPixmap(QPixmap(image));
    return label;
}

// Boxes start checked, so the first build and paint show all the parts of the current display
// mode.
QCheckBox *Tool_Box(const char *name, const QString &text)
{
    auto *box = new QCheckBox(text);
    box->setObjectName(QString::fromLatin1(name));
    box->setCheckable(true);
    box->setChecked(true);
    return box;
}
}

glWidget::glWidget(QWidget *parent)
    : QOpenGLWidget(parent)
    , OrbitView<glWidget>(Main_View_Orbit())
    , bridleCopy(std::make_unique<BridleData>())
{
    Init_View_Resources();
    // Fixed-function drawing and GLU need the compatibility profile.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    // The format must be set before the widget is first shown, because the GL context is created
    // from it then.
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    setFormat(format);

    model_scale = MODEL_SCALE;

    tool_row = new QWidget(this);
    tool_row->setObjectName(QStringLiteral("tool_row"));
    colorsLabel = Image_Label("colorsLabel", QStringLiteral(":/new/prefix1/images/color_settings.png"));
    inflateLabel = Image_Label("inflateLabel", QStringLiteral(":/new/prefix1/images/inflate.png"));
    ghostLabel = Image_Label("ghostLabel", QStringLiteral(":/new/prefix1/images/Ghost_view.png"));
    l1Box = Tool_Box("l1Box", QStringLiteral("L1  "));
    l2Box = Tool_Box("l2Box", QStringLiteral("L2  "));
    l3Box = Tool_Box("l3Box", QStringLiteral("L3  "));
    l4Box = Tool_Box("l4Box", QStringLiteral("L4  "));
    brBox = Tool_Box("brBox", QStringLiteral("Br  "));
    diagsBox = Tool_Box("diagsBox", QStringLiteral("Diags"));
    strapBox = Tool_Box("strapBox", QStringLiteral("Strap"));
    frontBox = Tool_Box("frontBox", QStringLiteral("Front"));
    rearBox = Tool_Box("rearBox", QStringLiteral("Rear "));
    risersBox = Tool_Box("risersBox", QStringLiteral("Risers"));
    topBox = Tool_Box("topBox", QStringLiteral("Top surf."));
    bottomBox = Tool_Box("bottomBox", QStringLiteral("Bott.surf."));
    ribsBox = Tool_Box("ribsBox", QStringLiteral("Ribs "));
    auto *layout = new QHBoxLayout;
    layout->addWidget(colorsLabel);
    layout->addWidget(inflateLabel);
    layout->addWidget(ghostLabel);
    QCheckBox *const boxes[] = {l1Box, l2Box, l3Box, l4Box, brBox, diagsBox, strapBox,
                                frontBox, rearBox, risersBox, topBox, bottomBox, ribsBox};
    for (QCheckBox *box : boxes)
        layout->addWidget(box);
    tool_row->setLayout(layout);
    tool_row->adjustSize();

    // Direct delivery matters: main_draw puts a glScaled between two emits, and the slots have to
    // finish inside paintGL while the context is current and the matrices are set. Queued slots
    // would run too late.
    const auto direct = Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection);
    // clicked comes from the user's clicks and not from setChecked, so code that changes a box
    // must ask for the rebuild itself. The rebuild is needed because the surface and mini rib
    // boxes are baked into the cached data.
    for (QCheckBox *box : boxes)
        connect(box, &QCheckBox::clicked, this, &glWidget::ReInit_GL, direct);
    connect(inflateLabel, &ClickableLabel::clicked, this, &glWidget::check_InflatedView, direct);
    connect(ghostLabel, &ClickableLabel::clicked, this, &glWidget::check_GoastView, direct);
    connect(colorsLabel, &ClickableLabel::clicked, this, &glWidget::check_Colors, direct);
    connect(this, &glWidget::to_reinitGL, this, &glWidget::ReInit_GL, direct);
    connect(this, &glWidget::to_create_lists, this, &glWidget::Create_All_Lists, direct);
    connect(this, &glWidget::to_main_draw, this, &glWidget::main_draw, direct);
    connect(this, &glWidget::to_paint_all_lists, this, &glWidget::Paint_All_Lists, direct);
    connect(this, &glWidget::to_paint_bridle, this, &glWidget::Paint_Bridle, direct);
    connect(this, &glWidget::to_paint_raiser, this, &glWidget::Paint_Raiser, direct);
    connect(this, &glWidget::to_paint_ribs, this, &glWidget::Paint_RibList, direct);
    connect(this, &glWidget::to_paint_miniribs, this, &glWidget::Paint_MiniRibs, direct);
    connect(this, &glWidget::to_paint_straps, this, &glWidget::Paint_Straps, direct);
    connect(this, &glWidget::to_paint_diagonallist, this, &glWidget::Paint_DiagonalList, direct);
    connect(this, &glWidget::to_paint_trim_ribs, this, &glWidget::Paint_Trim_Ribs_Holes, direct);

    // The first picture uses 0.5.
    setScale(0.5);

    nurbs_renderer = gluNewNurbsRenderer();
    design = Current_Design();
    design->rebuild3D = true;   // the first paint builds every list
    design->diagonals.clear();
    if (nurbs_renderer) {
        // With GLU's default sampling method the tolerance is a length in pixels: edges of the
        // tessellated rib patches come out at most about 15 pixels long. A larger value gives
        // coarser ribs and less work.
        gluNurbsProperty(nurbs_renderer, GLU_SAMPLING_TOLERANCE, 15.0f);
        gluNurbsProperty(nurbs_renderer, GLU_DISPLAY_MODE, GLU_FILL);
    }
    alpha = 1.0;
    design->wireFrame = false;
    // Without a focus policy the widget would get no key events, and keyPressEvent would not run.
    setFocusPolicy(Qt::StrongFocus);
}

// GL names can be deleted only while their context is current, and the base class destroys that
// context after this body. haveContext is false when the widget was never initialized, and then
// there is nothing to delete.
glWidget::~glWidget()
{
    if (haveContext) {
        makeCurrent();
        Release_Lists();
        doneCurrent();
    }
    if (nurbs_renderer)
        gluDeleteNurbsRenderer(nurbs_renderer);
}

// --- Colours, bridle copy and the rebuild protocol

void glWidget::Copy_Display_Colors()
{
    canopy_color = Display_Colors()->canopy;
    background_color = Display_Colors()->background;
}

// The relaxation is computed into the record first and copied from there, so the order of the two
// steps matters. relaxationCopy has 66 entries, so the record's array must not grow beyond that.
void glWidget::Copy_Bridle()
{
    // The brake relaxation goes with the bridle: the lines stay as the record
    // held them until the next rebuild, whatever a window edits meanwhile.
    *bridleCopy = design->bridle;
    Compute_Brake_Relaxation(design);
    std::copy(std::begin(design->brakeRelaxation), std::end(design->brakeRelaxation), std::begin(relaxationCopy));
}

// Rebuilds at once, whatever rebuild3D says, but touches no GL object. The GL copies follow at the
// paint that update() asks for.
void glWidget::ReInit_GL()
{
    // Colours first, so that the lists built now carry the colours just read.
    Load_Colors();
    Copy_Display_Colors();
    emit to_create_lists();
    design->rebuild3D = false;   // everything is rebuilt now
    // Create_All_Lists returns before its own copy when the rib count is over MAX_RIBS. This call
    // refreshes the bridle in that case too.
    Copy_Bridle();
    update();
}

// With more than MAX_RIBS ribs nothing changes: the previous lists stay and rebuildCount does not
// rise. Otherwise the diagonal geometry in the record is renewed before Build_Diagonal_Lists reads
// it.
void glWidget::Create_All_Lists()
{
    if (design->lastRib > MAX_RIBS)
        return;
    ++rebuildCount;
    Copy_Bridle();
    Rebuild_Diagonal_Geometry(design);
    // Only the surface on show is built now; the other one follows when it is shown.
    smoothBuilt = inflatedBuilt = false;
    // Both surfaces are emptied even though at most one is refilled, so no facets of the old
    // design remain. In ghost view neither is built, and paintGL uses the empty lists to tell that
    // there is no canopy to frame yet.
    smoothFacets.clear();
    inflatedFacets.clear();
    openingLines.clear();
    if (!design->ghostView) {
        if (design->inflatedView)
            Build_Inflated_Facets();
        else
            Build_Smooth_Facets();
    }
    Build_Diagonal_Lists();
    Build_Rib_Lists();
    Build_Mini_Rib_Lists();
    strapPolygons = Strap_Polygons(design);
    // This can run from a click, with no current context, so it leaves a mark for main_draw
    // instead of recompiling here.
    listsStale = true;
}

// The top and bottom boxes and the canopy colour are read now and baked into the facets. A later
// change of any of them shows after the next build, not at the next repaint.
void glWidget::Build_Smooth_Facets()
{
    Build_Drawn_Surface_Facets(design, false, topBox->isChecked(), bottomBox->isChecked(),
                         Drawable_Canopy_Color(canopy_color), smoothFacets, &openingLines);
    smoothBuilt = true;
    listsStale = true;
}

void glWidget::Build_Inflated_Facets()
{
    Build_Drawn_Surface_Facets(design, true, topBox->isChecked(), bottomBox->isChecked(),
                         Drawable_Canopy_Color(canopy_color), inflatedFacets, &openingLines);
    inflatedBuilt = true;
    listsStale = true;
}

// The opacity is worked out from ghostView again instead of read from alpha, because alpha is not
// updated until main_draw. A build started by the ghost button would otherwise use the value of
// the previous mode.
void glWidget::Build_Diagonal_Lists()
{
    if (design->lastRib > MAX_RIBS)
        return;
    Build_Diagonal_Lines(design, float(design->ghostView ? 0.5 : 1.0), diagonalOutlines, diagonalQuads);
}

void glWidget::Build_Rib_Lists()
{
    if (design->lastRib > MAX_RIBS)
        return;
    ribPoints = Rib_Point_Cloud(design);
    ribPatches = Build_Rib_Patches(design);
}

// Over the rib limit this leaves both lists empty, unlike Build_Rib_Lists, which keeps its old
// contents.
void glWidget::Build_Mini_Rib_Lists()
{
    frontMiniRibs.clear();
    rearMiniRibs.clear();
    if (design->lastRib > MAX_RIBS)
        return;
    frontMiniRibs = Front_Mini_Rib_Outlines(design);
    rearMiniRibs = Rear_Mini_Rib_Outlines(design);
}

// --- GL

void glWidget::initializeGL()
{
    // A new context holds none of the old lists.
    for (CachedList &l : lists)
        l = CachedList();
    // Fresh structs also drop the valid marks, so the first paint in this context uploads again
    // from the facet lists, which outlive a change of context. The old names must not be deleted
    // here, as they belong to another context.
    smoothBuffer = SurfaceBuffer();
    inflatedBuffer = SurfaceBuffer();
    haveContext = true;
    Load_Colors();
    Copy_Display_Colors();
    // On the first call the constructor's flag leads to a full build. If Qt calls this again for a
    // new context, the prepared lists are reused unless the design has changed.
    if (design->rebuild3D) {
        emit to_create_lists();
        design->rebuild3D = false;
    }
    Copy_Bridle();
}

// The caller must have made the context current. Ids go back to 0, so a second call finds nothing
// to delete and the next paint would create new objects.
void glWidget::Release_Lists()
{
    for (CachedList &l : lists) {
        if (l.id)
            glDeleteLists(l.id, 1);
        l = CachedList();
    }
    QOpenGLFunctions *f = context() ? context()->functions() : nullptr;
    for (SurfaceBuffer *b : {&smoothBuffer, &inflatedBuffer}) {
        if (b->id && f)
            f->glDeleteBuffers(1, &b->id);
        if (b->indices && f)
            f->glDeleteBuffers(1, &b->indices);
        *b = SurfaceBuffer();
    }
}

// Keeps positions, normals and colours in one buffer, block after block, and the triangle corners
// in a second. The upload happens when valid is false; other paints just bind and draw.
void glWidget::Draw_Surface_Buffer(SurfaceBuffer &buffer, const FacetList &list)
{
    QOpenGLFunctions *f = context()->functions();
    if (!buffer.id)
        f->glGenBuffers(1, &buffer.id);
    if (!buffer.indices)
        f->glGenBuffers(1, &buffer.indices);
    if (!buffer.id || !buffer.indices) {   // no buffer to be had: draw from memory
        Draw_Facets(list);
        return;
    }
    // The facets over their shared corners (see FacetList): a third of the
    // vertices to light, the same colour on every facet when drawn flat.
    const qsizetype corners = list.Corner_Count();
    // For 1000 corners vertexBytes is 12000 and colorBytes 4000. The buffer is then 28000 bytes,
    // with positions at 0, normals at 12000 and colours at 24000.
    const qsizetype vertexBytes = corners * 3 * qsizetype(sizeof(float));
    const qsizetype colorBytes = corners * 4;
    f->glBindBuffer(GL_ARRAY_BUFFER, buffer.id);
    if (!buffer.valid) {
        f->glBufferData(GL_ARRAY_BUFFER, 2 * vertexBytes + colorBytes, nullptr, GL_STATIC_DRAW);
        f->glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, list.cornerVertices.constData());
        f->glBufferSubData(GL_ARRAY_BUFFER, vertexBytes, vertexBytes, list.cornerNormals.constData());
        f->glBufferSubData(GL_ARRAY_BUFFER, 2 * vertexBytes, colorBytes, list.cornerColors.constData());
        f->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer.indices);
        f->glBufferData(GL_ELEMENT_ARRAY_BUFFER, list.triangles.size() * qsizetype(sizeof(quint32)),
                        list.triangles.constData(), GL_STATIC_DRAW);
        buffer.valid = true;
        // Two triangles per facet make 6 indices, so 6000 indices are 1000 facets. The count and
        // vertexBytes are stored with the buffer, so that drawing matches what was uploaded.
        buffer.facets = int(list.triangles.size() / 6);
        buffer.vertexBytes = vertexBytes;
    }
    if (buffer.facets) {
        glLineWidth(1.0f);
        // In flat shading a triangle takes the colour lit at its last vertex. The index order in
        // list.triangles therefore decides which corner colours a facet.
        glShadeModel(GL_FLAT);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        // While a buffer is bound to GL_ARRAY_BUFFER these pointers are byte offsets into it, so
        // nullptr means its start and not "no data".
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glNormalPointer(GL_FLOAT, 0, reinterpret_cast<const void *>(buffer.vertexBytes));
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, reinterpret_cast<const void *>(2 * buffer.vertexBytes));
        // Needed although the upload binds it too, since most paints skip the upload. With it
        // bound, the last argument of glDrawElements is an offset.
        f->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer.indices);
        glDrawElements(GL_TRIANGLES, 6 * buffer.facets, GL_UNSIGNED_INT, nullptr);
        f->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glShadeModel(GL_SMOOTH);
    }
    // Draw_Facets and Paint_RibList pass pointers to ordinary memory. With a buffer still bound,
    // GL would read those as offsets.
    f->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Compiles the drawing on first use and replays it until the slot is marked invalid. Values that
// draw reads, such as colours, box states and alpha, are frozen at compile time, so a change in
// them must invalidate the slot. The id is kept, and recompiling replaces the old contents.
template <typename Draw>
void glWidget::Call_List(ListSlot slot, Draw draw)
{
    CachedList &l = lists[slot];
    if (!l.valid) {
        if (!l.id)
            l.id = glGenLists(1);
        if (!l.id) {   // no list to be had: draw directly
            draw();
            return;
        }
        // GL_COMPILE records without drawing, which is why glCallList below runs on the first use
        // as well.
        glNewList(l.id, GL_COMPILE);
        draw();
        glEndList();
        l.valid = true;
    }
    glCallList(l.id);
}

void glWidget::Set_GL_State()
{
    const QColor bg = Drawable_Background_Color(background_color);
    glClearColor(GLfloat(bg.redF()), GLfloat(bg.greenF()), GLfloat(bg.blueF()), 1.0f);
    // GL transforms a light position by the modelview matrix in force when it is set. Loading the
    // identity first keeps both lights fixed to the viewer while the model turns. The fourth
    // coordinate 0 makes them directions, not points.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The view scale and the mirroring change the length of normals. Without this the brightness
    // would vary with the zoom.
    glEnable(GL_NORMALIZE);
    glEnable(GL_AUTO_NORMAL);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glEnable(GL_COLOR_MATERIAL);
    const GLfloat white[] = {1, 1, 1, 1};
    const GLfloat position0[] = {0, 0, 15, 0};
    const GLfloat position1[] = {-15, -15, -15, 0};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_POSITION, position0);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT1, GL_POSITION, position1);
    // From here glColor calls set the front diffuse colour, so lit parts such as mini ribs and
    // straps show the colour given just before their vertices.
    glColorMaterial(GL_FRONT, GL_DIFFUSE);
    const GLfloat diffuse[] = {0.7f, 0.7f, 0.7f, 1};
    const GLfloat specular[] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, 0);
    glShadeModel(GL_SMOOTH);
    // Ghost mode is see-through.
    if (design->ghostView) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        // The context keeps its state between paints, so blending has to be switched off
        // explicitly after ghost view.
        glDisable(GL_BLEND);
    }
}

void glWidget::resizeGL(int, int)
{
    // The viewport and the projection are set at every paint.
    Orbit_Home_Pan();
}

// main_draw leaves its mirror scaling on the matrix, and the pop here removes it. Framing comes
// after drawing because it measures lists that this paint may have built, and the second update()
// shows the result.
void glWidget::paintGL()
{
    Set_GL_State();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    Orbit_Apply();
    emit to_main_draw();
    glPopMatrix();
    glFlush();
    // The view opens with the canopy, its lines and the risers inside the widget:
    // framed once the first picture has built them, unless the user moved it first.
    if (framePending && (smoothFacets.size() > 0 || inflatedFacets.size() > 0)) {
        // Cleared first, so framing is tried once even if Frame_Canopy gives up, for example
        // because there is no room under the tool row.
        framePending = false;
        Frame_Canopy();
        update();
    }
}

// Brings the data up to date, then paints the half wing twice. The order is fixed: rebuild if the
// record asks for it, invalidate the GL copies if anything changed, then draw.
void glWidget::main_draw()
{
    alpha = design->ghostView ? 0.5 : 1.0;
    if (design->rebuild3D) {
        design->rebuild3D = false;
        emit to_create_lists();
    }
    // Alpha is baked into the compiled rib patches, so a change of mode invalidates the caches
    // even if no list was rebuilt.
    if (listsStale || float(alpha) != listsAlpha) {
        for (CachedList &l : lists)
            l.valid = false;
        smoothBuffer.valid = inflatedBuffer.valid = false;
        listsStale = false;
        listsAlpha = float(alpha);
    }
    // Refreshed at each paint, ahead of the two passes that hand the record to the bridle and
    // riser builders.
    design->pilotPoint = Pilot_Point(design);
    emit to_paint_all_lists();
    // Negating y gives the other half: a point at (1, 2, 3) appears at (1, -2, 3), drawn from the
    // same lists. This also reverses the winding, so face culling would drop opposite sides of the
    // two halves.
    glScaled(1, -1, 1);
    emit to_paint_all_lists();
}

// Bridle and risers show in both modes. Ghost view adds the inner parts and leaves out the canopy
// surface; the normal view does the opposite.
void glWidget::Paint_All_Lists()
{
    emit to_paint_bridle();
    emit to_paint_raiser();
    if (design->ghostView) {
        emit to_paint_trim_ribs();
        emit to_paint_ribs();
        emit to_paint_miniribs();
        emit to_paint_straps();
        emit to_paint_diagonallist();
        return;
    }
    // The surface goes before the openings, because painting it may build it on the spot, and that
    // build also fills openingLines.
    if (design->inflatedView)
        Paint_Inflated_Facets();
    else
        Paint_Smooth_Facets();
    // The outline of the cell openings.
    if (openingLines.count()) {
        Call_List(Openings, [this] {
            glDisable(GL_LIGHTING);
            glLineWidth(0.5f);
            Draw_Line_Batch(openingLines);
            glEnable(GL_LIGHTING);
        });
    }
}

// The fallback when no buffer can be created. It draws four unshared corners per facet from
// memory, so no array buffer may be bound when it is called.
void glWidget::Draw_Facets(const FacetList &list)
{
    if (!list.size())
        return;
    glLineWidth(1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, list.vertices.constData());
    glNormalPointer(GL_FLOAT, 0, list.normals.constData());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, list.colors.constData());
    glDrawArrays(GL_QUADS, 0, 4 * list.size());
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void glWidget::Draw_Wire(const FacetList &list)
{
    // Each facet shows as its edge on its first section: one thin blue line.
    glDisable(GL_LIGHTING);
    glLineWidth(0.1f);
    glColor4f(0, 0, 1, 1);
    glBegin(GL_LINES);
    const float *v = list.vertices.constData();
    // A facet has 4 corners of 3 floats, hence the step of 12: facet 2 starts at float 24, and its
    // line joins the points at 24 and 27.
    for (int k = 0; k < list.size(); ++k, v += 12) {
        glVertex3fv(v);
        glVertex3fv(v + 3);
    }
    glEnd();
}

void glWidget::Paint_Smooth_Facets()
{
    if (!smoothBuilt) {
        Build_Smooth_Facets();
        // main_draw has already done its invalidation for this frame, so the copies that depend on
        // the new facets are marked here. Otherwise old contents would be replayed.
        lists[SmoothWire].valid = lists[Openings].valid = smoothBuffer.valid = false;
    }
    // Wire and filled display have separate caches made from the same facets, so switching between
    // them needs no rebuild.
    if (design->wireFrame)
        Call_List(SmoothWire, [this] { Draw_Wire(smoothFacets); });
    else
        Draw_Surface_Buffer(smoothBuffer, smoothFacets);
}

void glWidget::Paint_Inflated_Facets()
{
    // check_InflatedView rebuilds before the paint. This branch serves a change of the record's
    // inflatedView flag that came without a rebuild.
    if (!inflatedBuilt) {
        Build_Inflated_Facets();
        lists[InflatedWire].valid = lists[Openings].valid = inflatedBuffer.valid = false;
    }
    if (design->wireFrame)
        Call_List(InflatedWire, [this] { Draw_Wire(inflatedFacets); });
    else
        Draw_Surface_Buffer(inflatedBuffer, inflatedFacets);
}

bool glWidget::Bridle_Group_Checked(int r) const
{
    switch (r) {
    case 1: return l1Box->isChecked();
    case 2: return l2Box->isChecked();
    case 3: return l3Box->isChecked();
    case 4: return l4Box->isChecked();
    case 5: return brBox->isChecked();
    default: return false;
    }
}

// The lines are built anew in each pass and not cached, so the box states count at once. Positions
// come from the bridle and relaxation copies, and the result stays in bridleLines, where
// Frame_Canopy measures it.
void glWidget::Paint_Bridle()
{
    Compute_Brake_Relaxation(design);
    bool checked[6];
    // Slot 0 has no box and comes back false. It is there so that the index equals the group
    // number 1 to 5.
    for (int r = 0; r < 6; ++r)
        checked[r] = Bridle_Group_Checked(r);
    Build_Bridle_Lines(*bridleCopy, design, checked, bridleLines, relaxationCopy);
    glDisable(GL_LIGHTING);
    glLineWidth(0.5f);
    Draw_Line_Batch(bridleLines);
    glEnable(GL_LIGHTING);
}

void glWidget::Paint_Raiser()
{
    if (!risersBox->isChecked())
        return;
    glDisable(GL_LIGHTING);
    Build_Riser_Lines(*bridleCopy, design, riserLines);
    glLineWidth(2.0f);
    Draw_Line_Batch(riserLines);
    glEnable(GL_LIGHTING);
}

// Draws each rib as one flat NURBS patch cut to shape: the outer loop trims the outline and the
// hole loops cut the openings. GLU keeps the area to the left of a trim curve, so outline and
// holes must run in opposite directions.
void glWidget::Paint_Trim_Ribs_Holes()
{
    glDisable(GL_LIGHTING);
    if (ribsBox->isChecked() && design->lastRib <= MAX_RIBS && nurbs_renderer && !ribPatches.isEmpty()) {
        Call_List(RibPatches, [this] {
            // Four zeros and four ones are the knots of a single cubic Bezier span: 4 control
            // points plus order 4 make 8.
            static const GLfloat knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
            glColor4f(0.25f, 1, 1, GLfloat(alpha));
            for (RibPatch &patch : ribPatches) {
                gluBeginSurface(nurbs_renderer);
                // The strides 12 and 3 describe a 4 by 4 net of points with 3 floats each. Control
                // point (2, 1) starts at float 2 * 12 + 1 * 3 = 27.
                gluNurbsSurface(nurbs_renderer, 8, const_cast<GLfloat *>(knots), 8,
                                const_cast<GLfloat *>(knots), 12, 3, patch.net, 4, 4, GL_MAP2_VERTEX_3);
                // 8 floats are 4 points of (u, v), the fewest for a closed triangle that repeats
                // its first point at the end.
                if (patch.outerLoop.size() >= 8) {
                    gluBeginTrim(nurbs_renderer);
                    gluPwlCurve(nurbs_renderer, GLint(patch.outerLoop.size() / 2), patch.outerLoop.data(), 2,
                                GLU_MAP1_TRIM_2);
                    gluEndTrim(nurbs_renderer);
                }
                // The point count is a constant and the loop's size is not checked, so a hole loop
                // must hold at least 2 * HOLE_LOOP_POINTS floats.
                for (QVector<float> &loop : patch.holeLoops) {
                    gluBeginTrim(nurbs_renderer);
                    gluPwlCurve(nurbs_renderer, HOLE_LOOP_POINTS, loop.data(), 2, GLU_MAP1_TRIM_2);
                    gluEndTrim(nurbs_renderer);
                }
                gluEndSurface(nurbs_renderer);
            }
        });
    }
    glEnable(GL_LIGHTING);
}

void glWidget::Paint_RibList()
{
    if (ribPoints.isEmpty())
        return;
    Call_List(RibPoints, [this] {
        glDisable(GL_LIGHTING);
        glColor4f(1, 1, 1, 0.5f);
        glEnableClientState(GL_VERTEX_ARRAY);
        // GL copies the points while the list is compiled, so ribPoints may change afterwards
        // without disturbing the compiled list.
        glVertexPointer(3, GL_FLOAT, 0, ribPoints.constData());
        glDrawArrays(GL_POINTS, 0, GLsizei(ribPoints.size() / 3));
        glDisableClientState(GL_VERTEX_ARRAY);
        glEnable(GL_LIGHTING);
    });
}

void glWidget::Paint_MiniRibs()
{
    const bool front = frontBox->isChecked() && !frontMiniRibs.isEmpty();
    const bool rear = rearBox->isChecked() && !rearMiniRibs.isEmpty();
    if (!front && !rear)
        return;
    // Front and rear share one slot, and the captured flags are frozen in it. Clicking either box
    // works because it goes through ReInit_GL, which makes the list compile again.
    Call_List(MiniRibs, [this, front, rear] {
        const float s = float(model_scale);
        auto draw = [s](const QList<QList<QVector3D>> &outlines) {
            for (const QList<QVector3D> &outline : outlines) {
                // GL_POLYGON fills correctly only for convex outlines with their points in order.
                glBegin(GL_POLYGON);
                for (const QVector3D &p : outline)
                    glVertex3f(p.x() * s, p.y() * s, p.z() * s);
                glEnd();
            }
        };
        if (front) {
            glColor3f(0.5f, 0.1f, 0.5f);
            draw(frontMiniRibs);
        }
        if (rear) {
            glColor3f(0.5f, 0.1f, 0.9f);
            draw(rearMiniRibs);
        }
    });
}

void glWidget::Paint_Straps()
{
    if (!strapBox->isChecked() || strapPolygons.isEmpty())
        return;
    Call_List(Straps, [this] {
        const float s = float(model_scale);
        // Alpha 1 keeps the straps opaque although blending is on in ghost view.
        glColor4f(0.9f, 0.9f, 0.5f, 1);
        for (const QVector<QVector3D> &strap : strapPolygons) {
            glBegin(GL_POLYGON);
            for (const QVector3D &p : strap)
                glVertex3f(p.x() * s, p.y() * s, p.z() * s);
            glEnd();
        }
    });
}

void glWidget::Paint_DiagonalList()
{
    if (diagsBox->isChecked() && (diagonalOutlines.count() || diagonalQuads.count())) {
        Call_List(Diagonals, [this] {
            glDisable(GL_LIGHTING);
            glLineWidth(2.0f);
            Draw_Line_Batch(diagonalOutlines);
            glLineWidth(1.0f);
            Draw_Line_Batch(diagonalQuads);
        });
    }
    // Stands outside the list, so lighting is on afterwards whether or not the diagonals were
    // drawn.
    glEnable(GL_LIGHTING);
}

// --- Tool row

void glWidget::Mark_Label(QLabel *label, bool on)
{
    // The size limits mark the state along with the frame: 30 when on, 20 when off. Until its
    // first click a label keeps the 25 set by Image_Label.
    if (on) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setMaximumSize(30, 30);
    } else {
        label->setFrameStyle(QFrame::Panel | QFrame::Raised);
        label->setMaximumSize(20, 20);
    }
}

void glWidget::check_InflatedView()
{
    // The flag must flip before the rebuild, because Create_All_Lists reads it to choose which
    // surface to build.
    design->inflatedView = !design->inflatedView;
    Mark_Label(inflateLabel, design->inflatedView);
    emit to_reinitGL();
}

void glWidget::check_GoastView()
{
    design->ghostView = !design->ghostView;
    Mark_Label(ghostLabel, design->ghostView);
    emit to_reinitGL();
}

void glWidget::check_Colors()
{
    // Created on first use and then reused. The widget is its parent and deletes it.
    if (!color_dialog)
        color_dialog = new ColorDialog(this);
    color_dialog->show();
}

// --- Show, mouse, wheel and keys

void glWidget::showEvent(QShowEvent *event)
{
    QOpenGLWidget::showEvent(event);
    // A show (the first one, or the window restored from its icon) paints anyway:
    // the lists are rebuilt at that paint only when the design changed meanwhile.
    if (design->lastRib <= MAX_RIBS)
        Copy_Display_Colors();
}

void glWidget::mousePressEvent(QMouseEvent *event)
{
    // Once the user has touched the view, the automatic framing must not move it again. The wheel
    // and the keys do the same.
    framePending = false;
    if (Orbit_Press(event))
        Restore_View();
}

// Projects the points of both halves to widget pixels, shrinks the picture if their box is larger
// than the free area, then pans the box's centre onto the area's centre. It does not enlarge a
// small picture.
void glWidget::Frame_Canopy()
{
    const FacetList &facets = design->inflatedView ? inflatedFacets : smoothFacets;
    if (facets.size() == 0 || width() <= 0 || height() <= 0)
        return;
    const int w = width(), h = height();
    // Computed once for both measurements, since scale and pan change here but the rotation does
    // not.
    const QMatrix4x4 turn = Scene_Turn(Camera());
    // Widget coordinates (y down) of the canopy's box at the given scale and translation.
    auto bounds = [&](double s, double tx, double ty) {
        SceneCamera c = Camera();
        c.scale = s;
        c.xTrans = tx;
        c.yTrans = ty;
        // The limits start reversed, so with no points the width is negative and the check after
        // the measurement rejects it.
        double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
        // The canopy, and the lines and risers below it as they were last drawn.
        const QVector<float> *sets[] = {&facets.vertices, &bridleLines.vertices, &riserLines.vertices};
        for (const QVector<float> *v : sets)
            for (int i = 0; i + 2 < v->size(); i += 3)
                for (float mirror : {1.0f, -1.0f}) {
                    const QPointF p = Scene_Project_Turned(
                        c, w, h, turn.map(QVector3D((*v)[i], mirror * (*v)[i + 1], (*v)[i + 2])));
                    left = std::min(left, p.x());
                    right = std::max(right, p.x());
                    top = std::min(top, p.y());
                    bottom = std::max(bottom, p.y());
                }
        return QRectF(QPointF(left, top), QPointF(right, bottom));
    };
    const double margin = 8;
    const double areaTop = (tool_row ? tool_row->geometry().bottom() : 0) + margin;
    const QRectF area(QPointF(margin, areaTop), QPointF(w - margin, h - margin));
    if (area.height() <= 0 || area.width() <= 0)
        return;
    const SceneCamera c = Camera();
    QRectF box = bounds(c.scale, c.xTrans, c.yTrans);
    // Written as a negated comparison so that a NaN width is rejected too.
    if (!(box.width() > 0) || !std::isfinite(box.width()) || !std::isfinite(box.height()))
        return;
    // Too big for the area: shrink about the model's origin.
    const double fit = std::min(area.width() / box.width(), area.height() / std::max(box.height(), 1e-9));
    // A box of 1200 by 500 in an area of 900 by 600 gives the smaller of 0.75 and 1.2, so the
    // scale is multiplied by 0.75. The box is then measured again, because shrinking about the
    // model's origin also moves its centre.
    if (fit < 1) {
        Orbit().Set_Scale(c.scale * fit);
        box = bounds(viewScale(), c.xTrans, c.yTrans);
    }
    // A pixel is 1 / (side x scale) model units at this scale; widget y runs down.
    const double side = Scene_Viewport(w, h).width();
    // With side 800 and scale 0.5 a model unit is 400 pixels. A box centre 100 pixels left of the
    // area's centre adds 0.25 to xTrans; one 100 pixels above it takes 0.25 from yTrans.
    Orbit().Set_Pan(c.xTrans + (area.center().x() - box.center().x()) / (side * viewScale()),
                    c.yTrans - (area.center().y() - box.center().y()) / (side * viewScale()));
    Announce();
}

// Rebuilds as well as resetting the view, so it also picks up edits in the record that did not set
// rebuild3D.
void glWidget::Restore_View()
{
    emit to_reinitGL();
    Orbit_Home();
}

void glWidget::mouseMoveEvent(QMouseEvent *event)
{
    Orbit_Move(event);
}

void glWidget::mouseReleaseEvent(QMouseEvent *)
{
    Orbit_Release();
}

void glWidget::wheelEvent(QWheelEvent *event)
{
    framePending = false;
    Orbit_Wheel(event);
}

void glWidget::keyPressEvent(QKeyEvent *event)
{
    framePending = false;
    switch (event->key()) {
    case Qt::Key_W:
        design->wireFrame = !design->wireFrame;
        // Switching the wire frame also goes to the preset view of the F key.
        Orbit_Key(Qt::Key_F);
        break;
    case Qt::Key_R:   // what the left click does
        Restore_View();
        // Returns without update() because ReInit_GL has already requested the repaint.
        return;
    default:
        // F, S, T and B turn to a preset view; + and - zoom as one wheel step does.
        Orbit_Key(event->key());
        // From above the canopy would reach up under the check boxes.
        if (event->key() == Qt::Key_T)
            Frame_Canopy();
        break;
    }
    update();
}
