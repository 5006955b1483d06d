#pragma once
// The textured canopy view of the graphic design dialog: the inflated wing as a
// NURBS surface carrying the design texture image, mirrored to the whole wing,
// with the bridle lines and risers. Every show rebuilds the net from the design
// and reloads the texture file, so the view shows the file as it is then.

#include "view3d/nurbsnet.h"
#include "view3d/orbitview.h"

#include <QColor>
#include <QSize>
#include <QVector>
#include <QOpenGLWidget>

#include <memory>

struct GLUnurbs;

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

class NurbsWidget : public QOpenGLWidget, public OrbitView<NurbsWidget> {
    Q_OBJECT
public:
    explicit NurbsWidget(QWidget *parent = nullptr);
    ~NurbsWidget() override;

    QSize sizeHint() const override { return QSize(1024, 768); }
    QSize minimumSizeHint() const override { return QSize(512, 384); }

    bool Texture_Ok() const { return texture_ok; }
    // How often the canopy was tessellated.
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
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Build_View();
    // Colours, lights, the bridle copy and (once shown) the texture, in the current context.
    void Set_Up_GL();
    // Reads the texture file and hands it to GL, which makes its smaller levels.
    bool Upload_Texture();
    // Releases the texture, with the view's context current.
    void Release_GL();
    void Release_Texture();
    void Draw_Textured_Canopy();
    void Draw_Canopy_Half();
    void Draw_Line_Groups();
    void Draw_Risers();

    std::unique_ptr<NurbsNet> net;
    DesignData *design = nullptr;
    double bridle_scale = MODEL_SCALE;
    unsigned int texture_id = 0;
    QSize texture_size;   // of the texture held
    bool texture_ok = false;
    bool shown_once = false;
    bool texture_from_owner = false;
    QColor background;
    std::unique_ptr<BridleData> bridleCopy;
    LineBatch groupLines;
    LineBatch riserLines;
    GLUnurbs *renderer = nullptr;
    // The tessellated half canopy as triangles (position, normal, texture
    // coordinates per corner), kept until the net, the scale or the window's size changes.
    bool canopy_list_valid = false;
    int canopy_tessellations = 0;
    double canopy_list_scale = 0;
    CanopyTriangles canopy;
    void Tessellate_Canopy_Half();
    void Draw_Canopy_Triangles();
};
