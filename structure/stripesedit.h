#pragma once
// The strap grid of the straps manager: the half wing's flat planform with every
// rib and row, and on rows A .. G one node per rib. A click on a node switches the
// strap from that rib to the next one on that row in the design at once.

#include "record/designdata.h"

#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <QWidget>

class StripesEdit : public QWidget {
    Q_OBJECT
public:
    explicit StripesEdit(QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(1024, 768); }
    QSize minimumSizeHint() const override { return QSize(512, 384); }

    void Prepare_Strap_Grid();
    void Compute_Strap_Nodes();
    int Toggle_Strap_At(const QPointF &pos);
    void Toggle_Row_Straps(int row);
    void Clear_All_Straps();
    void Reset_View();

    DesignData *design;
    bool dragging = false;
    QPoint lastMouse;
    double zoom = 1;
    double xoff = 0, yoff = 0;
    int selected = -1;
    int currentLine = -1, currentRib = -1;
    int firstRib = 0, lastRib = -1;
    QPointF nodes[ROWS * MAX_RIBS];
    bool nodeValid[ROWS * MAX_RIBS]{};
    QPointF planform[8];
    QPolygonF edgeU, edgeD;
    QPointF labelOffset;
    bool rowToggleState = false;

signals:
    void to_parent();
    void to_close_cell();
    void to_open_cell();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool view_fitted = false;
};
