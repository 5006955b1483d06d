#pragma once
// The "Bridle model" editor: one line group at a time drawn and edited as a
// tree of lines from the canopy attachment grid down to one root. After every
// change the group's cascade runs (free nodes placed, loads split) and the
// group is stored into the design record.

#include "bridle/attachgrid.h"
#include "bridle/bridlecascade.h"
#include "bridle/bridledata.h"
#include "bridle/bridlelines.h"

#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QVector3D>
#include <QWidget>

#include <memory>

class GraphixWidget : public QWidget {
    Q_OBJECT
public:
    explicit GraphixWidget(QWidget *parent = nullptr);
    ~GraphixWidget() override;

    // Reloads every group and connects the editor to the bridle manager above it.
    void Activate_Bridle_Model();

    // The context menu's entries, for the menu and for callers that choose an
    // entry without it: returns which of the eleven entries are enabled at pos
    // (sets `selected` to a line when a handle is there).
    QList<bool> Menu_Entries_Enabled(const QPoint &pos);
    void Run_Menu_Entry(int entry, const QPoint &pos);

    // State for the owner and for checks.
    const LineGroup &Current_Group() const { return *current; }
    // The spread label of each fan that reaches the canopy, as last painted:
    // its node, where the label stands, the angle between the fan's outer
    // lines in degrees and whether it is written along a rib column.
    struct FanLabel {
        int parentNode = -1;
        QPoint at;
        double degrees = 0;
        bool alongColumn = false;
    };
    const QList<FanLabel> &Fan_Labels() const { return fanLabels; }
    int Current_Slot() const { return currentSlot; }
    // The group's lines taken to 3D, line for line, as the 3D views draw them.
    QVector<BridleSegment> Lines_3D() const;
    int Root_Node() const { return rootNode; }
    int Leaf_Count() const { return attachNodeCount; }
    bool Line_Pending() const { return pending; }
    const AttachGrid &Grid() const { return grid; }
    double View_Scale() const { return scale; }
    QPoint View_Offset() const { return QPoint(offsetX, offsetY); }
    // Widget pixel of an editor point, and editor point of a widget pixel.
    QPoint To_Widget(const QPoint &e) const;
    QPoint To_Editor(const QPoint &pixel) const;
    QRect Grid_Rect() const { return gridRect; }
    QSize sizeHint() const override { return QSize(1024, 768); }
    QSize minimumSizeHint() const override { return QSize(640, 400); }

signals:
    void to_getbridledata();
    void to_updategrupline();
    void to_select_onegrupline();
    void to_parent();
    void to_child();
    void to_recalc();
    void to_refresh_ropes();
    void to_clear_grup();
    void to_refresh_frame();
    void to_set_enable_linegrups();

public slots:
    void Recover_origRLS() {}
    void Refresh_Frame();
    void Get_All_Bridle_Data();
    void Select_OneGrupLine();
    void Clear_LineGrup();
    void Update_CurrentGrupLine();
    void assign_ParentNode();
    void assign_ChildNode();
    void AttachToRiser_2D3D();
    void LineLengthChangeAction();
    void SingleLineDiameterChangeAction();
    void AllLineDiameterChangeAction();
    void DefaultLineDiameterChangeAction();
    void FastenRopeDiameterChangeAction();
    void Copy_LineGrup();
    void Paste_LineGrup();
    bool remove_graphIndex_Parent(int i);
    void removeNodeBranches();
    bool remove_graphIndex_Child(int i);
    void remove_childindex(int i);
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
    // Picks (tolerances in pixels, compared as tolerance / scale).
    int Node_Under_Cursor();
    int Attachment_Node_Near(const QPoint &p) const;
    bool Grid_Cell_Near(const QPoint &p);
    bool Line_End_Under_Cursor() const;
    bool Handle_Under_Cursor(const QPoint &pixel);
    QPoint Nearest_Node_Point(const QPoint &pixel) const;
    double Tolerance(double pixels) const { return pixels / scale; }

    void Reset_To_Attachments();
    void Resync();
    void Move_Upper_End();
    void Move_Free_Node(int dy);
    bool Ask_Diameter(const QString &title, double initial, double &metres);
    void Refuse(const QString &why);

    // Display.
    void Paint_Grid(QPainter &p);
    void Paint_Lines(QPainter &p);
    void Paint_Fan_Angles(QPainter &p);
    void Paint_Pending_And_Root(QPainter &p);
    void Show_Point_Info(const QPoint &editorPoint);
    void Show_Hover_Tips();

    DesignData *design;
    std::unique_ptr<LineGroup[]> editorGroups;   // the six slots
    std::unique_ptr<LineGroup> clipboard;
    std::unique_ptr<LineGroup> current;          // the group being edited
    QFont gridFont;
    AttachGrid grid;
    QPoint mousePos;
    double halfHangHeight = 0;
    double lengthUnit = 0;
    int charWidth = 0, charHeight = 0;
    int offsetX = 0, offsetY = 0;
    double scale = 1.0;
    QFont headerFont;
    bool pending = false;
    bool dragging = false;
    QPoint dragStart, dragEnd;
    QPoint childPoint;
    int lastRib = 0, firstRib = 0;
    int currentSlot = 0;
    int hoveredRib = 0, hoveredRow = 0, hoveredSide = 0;
    int childNode = 0;
    int selected = 0;
    QList<int> lineIndexList;
    int rootNode = 0;
    int copySlot = -1, pasteSlot = -1;
    QRect gridRect;
    double gridLeft = 0, gridRight = 0, gridCentre = 0, gridTop = 0, gridBrake = 0;
    QPoint menuAnchor;
    int attachNodeCount = -1;
    NodeSets nodeSets;
    struct Handle {
        int x, y, line;
    };
    QList<Handle> handles;
    bool viewTouched = false;
    QList<FanLabel> fanLabels;
};
