#pragma once
// The riser editor: the group tops in a row at the top of a 1024 x 768 frame,
// free nodes joined by riser segments below them down to the root that hangs
// at the carabiner. Every change runs the riser cascade and stores the riser
// into the design.

#include "bridle/bridlecascade.h"
#include "record/designdata.h"

#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <array>
#include <memory>

class RaiserWidget : public QWidget {
    Q_OBJECT
public:
    explicit RaiserWidget(QWidget *parent = nullptr);
    ~RaiserWidget() override;

    // Load, compute and store the riser; repaint. Run by the bridle manager
    // when the riser tab is entered and on its Ok, and on every resize.
    void Refresh_Riser();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The riser being edited (its lists are the current lists) and the group tops.
    const LineGroup &Riser() const { return *riser; }
    const AttachPoint *Tops() const { return tops; }
    int Leaf_Count() const { return leafCount; }
    int Root_Node() const { return rootNode; }
    bool Join_Mode() const { return joinMode; }
    int Pending_Child() const { return pendingChild; }
    int Selected() const { return selected; }
    double Zoom() const { return zoom; }
    QPointF Pan() const { return QPointF(panX, panY); }
    QRect Tops_Frame() const { return topsFrame; }

    // Widget pixel -> frame point, each coordinate rounded half up.
    QPoint To_Riser_Frame(const QPoint &widgetPos) const;
    // Frame point -> widget pixel (the inverse, for callers that aim at a node).
    QPoint To_Widget(const QPoint &framePoint) const;
    // The first node within 10 / zoom of the frame point; -1 when none.
    int Node_Id_At(const QPoint &framePoint) const;

    // The entries the context menu enables at the widget position (it also
    // selects the segment whose marker lies there), and the action of an entry.
    std::array<bool, 4> Menu_Entries(const QPoint &widgetPos);
    void Run_Menu_Action(int entry, const QPoint &widgetPos);

signals:
    void do_save_raiser();
    void do_select_raiser();
    void do_parent();
    void do_child();
    void do_recalc();
    void do_resetgrup();
    void do_refresh_ropes();

public slots:
    void Select_Raiser();
    void Reset_Raiser();
    void Save_raiser_data();
    void assign_ParentNode();
    void assign_ChildNode();
    void Recalculate_Raiser();
    void LineLengthChangeAction();
    void remove_graphIndex_Parent(int node);
    void removeNodeBranches();
    void remove_graphIndex_Child(int node);
    void remove_childindex(int node);
    void removeLineByChild();
    void ShowContextMenu(const QPoint &pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Marker {
        QPoint at;
        int line = -1;
    };

    void Place_Riser_Tops();
    void Build_Initial_Risers();
    void Append_Riser_Line(int parent, int child, const QVector3D &child3D);
    int Append_Node(const QPoint &framePoint);
    bool Lists_Consistent() const;
    void Drop_Corrupt_Riser();
    int Pick_Line_Marker(const QPoint &framePoint) const;
    QPoint Nearest_Riser_Point(const QPoint &framePoint, const QPoint &widgetPos) const;
    bool Is_Free_Node(int node) const;
    void Hover_Hints(const QPoint &widgetPos);
    void Paint_Riser_Tops(QPainter &p);
    void Paint_Riser_Lines(QPainter &p);
    void Paint_Join_And_Root(QPainter &p);
    void Show_Refusal(const QString &text);

    DesignData *design = nullptr;
    std::unique_ptr<LineGroup> riser;   // the riser copy; its lists are the current lists
    AttachPoint tops[5];
    QPoint mousePos;
    double scale2D = 0;
    double scale3D = 0;
    int charWidth = 0;
    int charHeight = 0;
    double panX = 0;
    double panY = 0;
    double zoom = 1.0;
    QFont editorFont;
    bool joinMode = false;
    bool connected = false;
    QPointF emptyTreePoint;
    int pickedTop = -1;
    int pendingChild = -1;
    int selected = -1;
    int rootNode = -1;
    QRect widgetRect;
    QRect topsFrame;
    double frameWidth = 1024;
    double frameHeight = 768;
    QPoint menuAnchor;
    QPoint menuClick;   // frame point of the last right click
    int leafCount = -1;
    NodeSets nodeSets;
    QList<Marker> markers;
    bool resetting = false;   // a reset runs: a load must not start another one
};
