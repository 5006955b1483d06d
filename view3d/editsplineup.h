#pragma once
// The design-curve editor: shows the unrolled layout of the current design side
// with its committed curves and one curve under edit. Points are added and
// inserted from the context menu (right button), picked and dragged with the
// left button, moved with the arrow keys; the middle button picks a committed
// curve or pans the view up and down. Every commit replaces the design's curves.

#include "record/designdata.h"

#include <QPainterPath>
#include <QPoint>
#include <QPolygonF>
#include <QWidget>

class QMenu;

class EditSplineUP : public QWidget {
    Q_OBJECT
public:
    // Menu entries; the index of an entry is its action code.
    enum MenuCode {
        MENU_ADD_POINT = 1,
        MENU_INSERT_POINT = 2,
        MENU_REMOVE_POINT = 4,
        MENU_REMOVE_CURVE = 5,
        MENU_RESET_CURVE = 6,
        MENU_CLOSE_CURVE = 7,
        MENU_SNAP_TO_ENDS = 9,
    };

    explicit EditSplineUP(QWidget *parent = nullptr);

    // The design record edited (the program's current design by default).
    void Set_Design(DesignData *d);
    DesignData *Design() const { return design; }

    // Called when this editor's tab becomes current: 'U' the upper side, 'D' the lower.
    void Activate_Side(char side);

    // The ten menu entries with their enabled states, in code order.
    void Fill_Context_Menu(QMenu &menu) const;

    // For the holder and tests.
    const QList<DesignCurve> &Curves() const { return curves; }
    const DesignCurve &Edit_Curve() const { return edit_curve; }
    int Current_Curve() const { return current_curve; }
    int Selected_Point() const { return selected_point; }
    double Pan() const { return pan; }
    double Zoom() const { return zoom; }
    const QPolygonF &Layout_Polygon() const { return layout_polygon; }
    const QPolygonF &End_Marks() const { return end_marks; }
    // Widget position of a layout point and layout point of a widget position.
    QPointF To_Widget(const QPointF &layoutPoint) const;
    QPointF To_Layout(const QPointF &widgetPoint) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void Update_Spline_list();
    void Set_Current_Spline(int i);
    void Action_From_Menu(QPoint pos, int code);
    void ShowContextMenu(QPoint pos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Reset_Edit_Curve();
    void Fit_Layout_View();
    // The edit reset, the view fitted and the curves copied afresh from the design.
    void Reload_View();
    void Refresh_Side_Path();
    void Update_End_Marks();
    void Snap_Point_To_Ends();
    void Move_Point_By(double dx, double dy);
    void Move_Selected_Point(const QPointF &candidate);
    bool Valid_Current() const;
    bool Refuse_At_Limit();
    void Paint_Curve_Info(QPainter &p);
    void Paint_Edit_Curve(QPainter &p);
    void Paint_End_Marks(QPainter &p);

    DesignData *design = nullptr;
    int text_step = 10;
    QPoint last_mouse;
    int view_width = 0;
    int view_height = 0;
    int axis_x = 0;
    int axis_y = 0;
    double zoom = 1.0;
    double pan = 0;
    QPainterPath side_path;
    int current_curve = -1;
    int selected_point = -1;
    bool pressed = false;
    DesignCurve edit_curve;
    QList<DesignCurve> curves;
    QPolygonF layout_polygon;
    QPolygonF end_marks;
};
