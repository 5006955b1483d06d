#pragma once
// The textured canopy view of the graphic design dialog: the inflated wing as a
// NURBS surface carrying the design texture image, mirrored to the whole wing,
// with the bridle lines and risers. Every show rebuilds the net from the design
// and reloads the texture file, so the view shows the file as it is then.

#include "view3d/nurbsnet.h"
#include "view3d/orbitview.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QVector>
#include <QOpenGLWidget>

#include <future>
#include <memory>

struct GLUnurbs;
class DriverMemory;

// The texture file as read off the GL thread: the image laid over white in GL's
// row order and, when its sides are powers of two, its smaller levels. Null
// image when the file was not read.
struct TextureFile {
    QImage image;
    QList<QImage> levels;
    bool mipmapped = false;
};

// Triangles as the NURBS renderer hands them out, three corners each.
struct CanopyTriangles {
    QVector<float> vertices;    // 3 floats per corner
    QVector<float> normals;     // 3 floats per corner
    QVector<float> texCoords;   // 2 floats per corner
    int corners() const { return int(vertices.size() / 3); }
    void clear()
    {
        vertices.clear();
        normals.clear();
        texCoords.clear();
    }
};

// What the NURBS renderer reads to sample a surface: the matrices and the viewport.
struct SamplingView {
    float modelview[16] = {};
    float projection[16] = {};
    int viewport[4] = {};
    bool operator==(const SamplingView &other) const;
};

class NurbsWidget : public QOpenGLWidget, public OrbitView<NurbsWidget> {
    Q_OBJECT
public:
    explicit NurbsWidget(QWidget *parent = nullptr);
    ~NurbsWidget() override;

    QSize sizeHint() const override { return QSize(1024, 768); }
    QSize minimumSizeHint() const override { return QSize(512, 384); }

    bool Texture_Ok() const { return texture_ok; }
    // How often the canopy was tessellated, ahead of a paint or in it.
    int Canopy_Tessellations() const { return canopy_tessellations; }
    // An owner that writes the texture and calls reinitialize() each time it
    // shows the view: the view then reads the file only then, not also on show.
    void Texture_From_Owner(bool on) { texture_from_owner = on; }
    const NurbsNet &Net() const { return *net; }
    const LineBatch &Group_Lines() const { return groupLines; }
    const LineBatch &Riser_Lines() const { return riserLines; }

public slots:
    void reinitialize();
    // Writes the design texture image into the output folder.
    void Create_DesignImage();

signals:
    void to_create_design_image();
    void xRotationChanged(int angle);
    void yRotationChanged(int angle);
    void zRotationChanged(int angle);
    void ScaleChanged(qreal value);
    void xTranslationChanged(float value);
    void yTranslationChanged(float value);

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void setVisible(bool visible) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Build_View();
    // Once a show: the net built anew and, unless the owner loads it, the texture file's read started.
    void Begin_Show();
    // Maps ahead the heap memory the driver will take for this show's texture and frame buffers.
    void Reserve_Driver_Memory();
    // Colours, lights, the bridle copy and (once shown) the texture, in the current context.
    void Set_Up_GL();
    bool Upload_Texture();
    // Starts reading the texture file on a worker thread, unless a read is under way.
    void Start_Texture_Read();
    // Waits for a read under way and keeps its memory for the next one, not its pixels.
    void Drop_Texture_Read();
    // Storage for a texture of this size and all its smaller levels, bound; kept when it has that size.
    bool Texture_Storage(QSize size);
    void Set_Texture_Parameters();
    void Release_Texture();
    void Draw_Textured_Canopy();
    void Draw_Canopy_Half();
    void Draw_Line_Groups();
    void Draw_Risers();

    std::unique_ptr<NurbsNet> net;
    DesignData *design = nullptr;
    double bridle_scale = MODEL_SCALE;
    unsigned int texture_id = 0;
    QSize texture_size;   // of the texture's storage, laid out for all its levels at once
    // The texture as last read and its smaller levels: read into again at the next
    // show. While a read runs, the worker holds them, and only it.
    TextureFile textureFile;
    std::future<TextureFile> textureRead;
    std::unique_ptr<DriverMemory> driverMemory;
    bool texture_ok = false;
    bool shown_once = false;
    bool show_begun = false;    // this show's net is built (until hidden)
    bool texture_due = false;   // this show's texture is not in GL yet
    bool resize_due = false;    // the context is new: its first resize is still to come
    bool texture_from_owner = false;
    QColor background;
    std::unique_ptr<BridleData> bridleCopy;
    LineBatch groupLines;
    LineBatch riserLines;
    GLUnurbs *renderer = nullptr;
    // The tessellated half canopy as triangles (position, normal, texture
    // coordinates per corner), kept until the net, the texture or the scale changes.
    bool canopy_list_valid = false;
    int canopy_tessellations = 0;
    double canopy_list_scale = 0;
    CanopyTriangles canopy;
    void Tessellate_Canopy_Half();
    // Tessellates the half canopy as the next paint would, while a texture file is still being read.
    void Tessellate_Ahead();
    bool canopy_ahead = false;   // the list was made before its paint, for this view
    SamplingView canopyView;
    void Draw_Canopy_Triangles();
};
