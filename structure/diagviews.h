#pragma once
// The views of the diagonal-ribs dialog: the plan overview, the cross-port model of
// the diagonals, the attachment zones on rib 1 and one flat diagonal. The views draw;
// what they change in the design goes through structure/diagonalplan.h.
//
// Every view pans with the middle button, resets with a right click and zooms with
// the wheel by 2^(delta / 360); the pan is applied before the scale.

#include "record/designdata.h"

#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <QWidget>

// The overview of the plan under the tables: ribs as vertical lines, the planned
// diagonals between them.
class UcWidget : public QWidget {
public:
    explicit UcWidget(QWidget *parent = nullptr);
    DesignData *design;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The cross-port model of the diagonals: twelve points in a 921.6 x 691.2 frame; the
// lines P5-P6 and P2-P7 meet in the corner that closes the hole triangle. Points 6
// and 7 move up and down together.
class DModelView : public QWidget {
public:
    explicit DModelView(QWidget *parent = nullptr);

    // The hole parameters from the design (divide, stored offset, rounding), and the
    // model triangle and holes from its points.
    void Load_From_Design();
    // From the dialog's boxes: rounding, offset box value (stored four times), divide.
    void Set_Port_Params(int rounding, int offset, int n);
    void Default_Shape();
    void Set_Line_D(bool flag);

    DesignData *design;
    bool pressed = false;
    bool triangleFound = false;
    QPoint lastMouse;
    int selectedHandle = -1;
    double zoom = 0.5;
    double panX = 0;
    double panY = 0;
    QPointF corner;
    int rounding = 0;
    int offset = 0;   // as stored: four times the box value
    int divide = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Rebuild_Model();
    void Move_Handles(double dy);
};

// The attachment zones on rib 1, drawn large: four bottom zones around rows A..D on
// the lower surface and four top zones on the upper surface, whose eight top points
// are dragged along the upper surface.
class DiaTopView : public QWidget {
    Q_OBJECT
public:
    explicit DiaTopView(QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(1024, 768); }
    QSize minimumSizeHint() const override { return QSize(400, 250); }

    // Rib 1's profile and the zone stations from the design (clamped), written back.
    void Load_Stations();
    // Moves the selected top point by a screen delta; false when nothing moved.
    bool Move_Top_Handle(const QPointF &delta);

    DesignData *design;
    bool pressed = false;
    QPoint lastMouse;
    double zoom = 1;
    double panX = 40;
    double panY = 192;
    int profileScale = 921;
    int viewHeight = 768;
    int selectedHandle = -1;
    QPolygonF profile;
    int bottomStations[8]{};
    int topStations[8]{};
    QPointF bottomPoints[8];
    QPointF topPoints[8];

public slots:
    // The bottom zones again from the rows and the tab half-widths; the diagonals rebuilt.
    void Set_Bottom_Width();

signals:
    // A top point moved or a mouse button was released: the diagonals are rebuilt.
    void back_to_dialog();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Take_Points();
    void Store_Stations();
};

// One real diagonal rib, flat: outline, attachment zones with their widths in
// millimetres, cross-port holes and marks.
class DiaCrossPort : public QWidget {
    Q_OBJECT
public:
    explicit DiaCrossPort(QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(1024, 768); }
    QSize minimumSizeHint() const override { return QSize(400, 200); }

    // Shows diagonal index (held to the last one); nothing for a negative index or no diagonals.
    void Select_Diagonal(int index);
    // The shown diagonal taken again from the design's list and built.
    void Refresh_Diagonal();

    DesignData *design;
    bool pressed = false;
    double zoom = 1;
    double frameHeight = 768;
    double panX = 0;
    double panY = 0.17 * 768;
    QPoint lastMouse;
    DiagonalRib diagonal;
    bool hasDiagonal = false;   // the copy is a built diagonal of the current list

public slots:
    void Recreate_diagonals();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
