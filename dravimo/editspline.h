#pragma once
// The drawing area of the spline editor: chord scale and thickness grid, the
// background airfoil, the control polygon and the sampled B-spline, with
// picking, dragging, panning, zooming and the point operations.
#include "dravimo/splinedata.h"

#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QWidget>

class QPainter;

namespace dravimo {

class EditSpline : public QWidget
{
    Q_OBJECT
public:
    // Context-menu row codes.
    enum MenuRow {
        RowSeparatorTop = 0,
        RowNormalize = 1,
        RowAppend = 2,
        RowInsert = 3,
        RowRemove = 4,
        RowSeparatorBottom = 5,
        RowHull = 6
    };

    explicit EditSpline(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

    // Resets the view and empties the spline.
    void Reset_Spline_View();
    // Recomputes the view geometry from the widget size; the spline stays.
    void Update_View_Geometry();
    void Scale_Spline(int step);
    void Rotate_Spline(double angle);
    void Symmetric_Spline();
    // Writes the sampled spline as an airfoil table; false when it cannot be written.
    bool Save_Spline_Table(const QString &path);

    QPolygonF Curve_To_Chord_Units(const QPolygonF &curve) const;
    const QPolygonF &Sampled_Curve() const { return curve_; }

    // View state, read by the window and by tests.
    int Chord() const { return chord_; }
    int Margin() const { return margin_; }
    int Centre() const { return centre_; }
    int View_Height() const { return view_height_; }
    QPointF TE_Reference() const { return te_; }
    double Zoom() const { return zoom_; }
    QPointF Pan() const { return pan_; }
    int Selected_Point() const { return selected_; }
    bool Dragging() const { return dragging_; }
    // Screen position (widget pixels) of a point in view pixels.
    QPointF To_Screen(const QPointF &view) const { return pan_ + zoom_ * view; }
    // View pixels of a screen position.
    QPointF To_View(const QPointF &screen) const { return (screen - pan_) / zoom_; }

public slots:
    void repaint_opened_spline();
    void Action_From_Menu(QPoint pos, int code);
    void ShowContextMenu(QPoint pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Append_Spline_Point(double x, double y);
    void Insert_Spline_Point();
    void Remove_Spline_Point();
    void Set_Hull();
    void Move_Selected_Point(double dx, double dy);
    int Pick_Spline_Point() const;
    void Normalize_Spline();
    void Pin_First_Point();
    void Set_Spline_Transform(QPainter &painter);
    void Draw_Scales(QPainter &painter);
    void Draw_Background_Airfoil(QPainter &painter);
    void Draw_Spline(QPainter &painter);
    void Draw_Control_Point(QPainter &painter, int j);
    void Draw_Foil_Caption(QPainter &painter, const QPolygonF &points, QPoint position, const QString &label);

    SplineData *record_;
    QPolygonF curve_;        // samples in view pixels
    QRect view_rect_;
    QPoint last_mouse_;
    QPointF te_;
    int chord_ = 0;
    int view_height_ = 0;
    int margin_ = 0;
    int centre_ = 0;
    double zoom_ = 1.0;
    QPointF pan_;
    int selected_ = -1;
    bool dragging_ = false;
};

} // namespace dravimo
