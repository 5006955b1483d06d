#pragma once
// The reinforcement editor view of the mini ribs dialog: rib 1 as a profile
// with its line rows, the rib pattern's mylar piece and mini-rib cut-outs, the
// flattened mini ribs of cell 1, the cross-port holes of the loaded ribs and
// three editable curves: the mylar in-spline and the upper and lower rods.
// Every paint writes the curves' parameters into the design.

#include "record/designdata.h"

#include <QPointF>
#include <QPolygonF>
#include <QWidget>

#include <memory>

class CrossEdit : public QWidget {
    Q_OBJECT
public:
    // One curve: control point k = (1 - t) B + t ((1 - s) E1 + s E2).
    struct Curve {
        int count = 0;
        int startStation = 0;
        int endStation = 0;
        QPointF E1, E2, B;
        QPointF points[5];
        double s[5]{};
        double t[5]{};
    };
    enum CurveKind { MylarCurve = 0, UpperRod = 1, LowerRod = 2 };

    explicit CrossEdit(QWidget *parent = nullptr);
    ~CrossEdit() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Lays the view out afresh from the design: rib 1's outline, the holes of the
    // loaded ribs, the three curves. Run when the view is shown, unless its
    // dialog runs it itself once the design is ready (Prepare_On_Show false).
    void Prepare_View();
    void Set_Prepare_On_Show(bool on) { prepareOnShow = on; }

    void Build_Mylar_Spline();
    void Build_Upper_Rod();
    void Build_Lower_Rod();
    void Reset_Mylar_Spline();
    void Reset_Upper_Rod();
    void Reset_Lower_Rod();
    void Store_Curve_Params();

    // Control point 0..4 (mylar), 10..13 (upper rod), 20..23 (lower rod) under
    // the widget position; -1 when none.
    int Pick_Control_Point(const QPointF &pos) const;
    void Move_Control_Point(double dx, double dy);
    // The widget position of a control point.
    QPointF Screen_Point(int id) const;

    const Curve &Curve_Of(CurveKind kind) const { return curves[kind]; }
    int Selected() const { return selected; }
    double Zoom() const { return zoom; }
    QPointF Offset() const { return QPointF(xoff, yoff); }

signals:
    void to_parent();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool Has_Airfoil() const;
    double Half_Height() const;
    // The view the window opens with and a right click brings back: the whole rib
    // across the view's width.
    void Home_View();
    QPointF Airfoil_Point(int station) const;
    void Build_Curve(CurveKind kind);
    void Reset_Curve(CurveKind kind);
    QPointF *Point_Of(int id, Curve **curve, int *k);
    void Paint_Rib(QPainter &p);
    void Paint_Pattern(QPainter &p);
    void Paint_Control_Points(QPainter &p);
    void Paint_Holes(QPainter &p);

    DesignData *design = nullptr;
    double zoom = 1;
    std::unique_ptr<DesignCurve> inSplineCurve;
    int holeGroup = 0;
    double W = 1024, H = 768, xoff = 0, yoff = 384;
    bool homeView = true;   // until the user zooms or moves the view
    Curve curves[3];
    QPointF lastMouse;
    bool dragging = false;
    int selected = -1;
    QPolygonF ribOutline;
    bool prepareOnShow = true;
};
