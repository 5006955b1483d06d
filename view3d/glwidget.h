#pragma once
// The 3D view of the main window: the half wing of the design record and its
// mirror image, turned with the mouse and the keys, in smooth, inflated,
// wire-frame or ghost display. What it draws is built once per design change
// (the record's rebuild3D flag or ReInit_GL) and kept as GL display lists.

#include "view3d/orbitview.h"
#include "view3d/scenelists.h"

#include <QColor>
#include <QLabel>
#include <QOpenGLWidget>

class QCheckBox;
class ColorDialog;
struct GLUnurbs;

// A label that reports mouse presses.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(const QString &text = QString(), QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

class glWidget : public QOpenGLWidget, public OrbitView<glWidget> {
    Q_OBJECT
public:
    explicit glWidget(QWidget *parent = nullptr);
    ~glWidget() override;

    QSize sizeHint() const override { return QSize(1024, 768); }
    QSize minimumSizeHint() const override { return QSize(512, 384); }

    // Whether the box of line-group slot r (1..4 L1..L4, 5 brakes) is checked.
    bool Bridle_Group_Checked(int r) const;

    // The prepared lists (for inspection).
    const FacetList &Smooth_Facets() const { return smoothFacets; }
    const FacetList &Inflated_Facets() const { return inflatedFacets; }
    const LineBatch &Opening_Lines() const { return openingLines; }
    const QList<RibPatch> &Rib_Patches() const { return ribPatches; }
    int Rib_Point_Count() const { return int(ribPoints.size() / 3); }
    const BridleData &Bridle_Copy() const { return *bridleCopy; }
    // The bridle lines as last drawn (both halves are drawn from these).
    const LineBatch &Bridle_Lines() const { return bridleLines; }
    // Rebuilds of all lists since construction.
    int Rebuild_Count() const { return rebuildCount; }

    void Build_Smooth_Facets();
    void Build_Inflated_Facets();
    void Build_Diagonal_Lists();
    void Build_Rib_Lists();
    void Build_Mini_Rib_Lists();

public slots:
    void ReInit_GL();
    void Create_All_Lists();
    void main_draw();
    void Paint_All_Lists();
    void Paint_Bridle();
    void Paint_Raiser();
    void Paint_RibList();
    void Paint_MiniRibs();
    void Paint_Straps();
    void Paint_DiagonalList();
    void Paint_Trim_Ribs_Holes();
    void check_InflatedView();
    void check_GoastView();
    void check_Colors();
    // The view a left click (or the R key) brings back: centred, at the first scale.
    void Restore_View();
    // Moves (and if need be shrinks) the picture so that the whole canopy
    // stands in the part of the view below the strip of check boxes.
    void Frame_Canopy();

signals:
    void xRotationChanged(int angle);
    void yRotationChanged(int angle);
    void zRotationChanged(int angle);
    void ScaleChanged(qreal value);
    void xTranslationChanged(qreal value);
    void yTranslationChanged(qreal value);

    void to_reinitGL();
    void to_create_lists();
    void to_main_draw();
    void to_paint_all_lists();
    void to_paint_bridle();
    void to_paint_raiser();
    void to_paint_ribs();
    void to_paint_miniribs();
    void to_paint_straps();
    void to_paint_diagonallist();
    void to_paint_trim_ribs();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // A GL display list compiled on first use after a rebuild.
    struct CachedList {
        unsigned int id = 0;
        bool valid = false;
    };
    enum ListSlot {
        SmoothSurface,
        SmoothWire,
        InflatedSurface,
        InflatedWire,
        Openings,
        RibPoints,
        RibPatches,
        MiniRibs,
        Straps,
        Diagonals,
        ListCount
    };
    template <typename Draw>
    void Call_List(ListSlot slot, Draw draw);
    // The facets of a surface in one GL buffer, uploaded on first use after a rebuild.
    struct SurfaceBuffer {
        unsigned int id = 0;
        unsigned int indices = 0;   // two triangles per facet
        bool valid = false;
        int facets = 0;
        long long vertexBytes = 0;   // bytes of the corner positions, the normals follow
    };
    void Draw_Surface_Buffer(SurfaceBuffer &buffer, const FacetList &list);
    void Release_Lists();
    void Copy_Display_Colors();
    void Copy_Bridle();
    void Set_GL_State();
    void Draw_Facets(const FacetList &list);
    void Draw_Wire(const FacetList &list);
    void Paint_Smooth_Facets();
    void Paint_Inflated_Facets();
    void Mark_Label(QLabel *label, bool on);

    DesignData *design = nullptr;
    GLUnurbs *nurbs_renderer = nullptr;
    double alpha = 1.0;
    QColor canopy_color;
    QColor background_color;
    double model_scale = MODEL_SCALE;
    QWidget *tool_row = nullptr;
    ClickableLabel *colorsLabel = nullptr;
    ClickableLabel *inflateLabel = nullptr;
    ClickableLabel *ghostLabel = nullptr;
    QCheckBox *l1Box = nullptr;
    QCheckBox *l2Box = nullptr;
    QCheckBox *l3Box = nullptr;
    QCheckBox *l4Box = nullptr;
    QCheckBox *brBox = nullptr;
    QCheckBox *diagsBox = nullptr;
    QCheckBox *strapBox = nullptr;
    QCheckBox *frontBox = nullptr;
    QCheckBox *rearBox = nullptr;
    QCheckBox *risersBox = nullptr;
    QCheckBox *topBox = nullptr;
    QCheckBox *bottomBox = nullptr;
    QCheckBox *ribsBox = nullptr;
    ColorDialog *color_dialog = nullptr;

    FacetList smoothFacets;
    FacetList inflatedFacets;
    bool smoothBuilt = false;
    bool inflatedBuilt = false;
    LineBatch openingLines;
    QVector<float> ribPoints;
    QList<RibPatch> ribPatches;
    QList<QList<QVector3D>> frontMiniRibs;
    QList<QList<QVector3D>> rearMiniRibs;
    QList<QVector<QVector3D>> strapPolygons;
    LineBatch diagonalOutlines;
    LineBatch diagonalQuads;
    std::unique_ptr<BridleData> bridleCopy;
    double relaxationCopy[66]{};   // metres per rib, taken with the bridle copy
    LineBatch bridleLines;
    LineBatch riserLines;

    CachedList lists[ListCount];
    SurfaceBuffer smoothBuffer;
    SurfaceBuffer inflatedBuffer;
    bool listsStale = true;
    float listsAlpha = 1.0f;
    bool haveContext = false;
    bool framePending = true;   // the opening view is framed at the first paint with a canopy
    int rebuildCount = 0;
};
