#pragma once
// The centre rib's profile with the nine default row points (O1, O2, A .. G): a
// point is picked and slid along the lower surface with the mouse or the arrow
// keys. It writes the design's row points while the user drags and re-derives
// the rows' stations on every rib when a move ends.

#include "record/designdata.h"

#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <QWidget>

class MidLinEdit : public QWidget {
    Q_OBJECT
public:
    explicit MidLinEdit(QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(1024, 768); }
    QSize minimumSizeHint() const override { return QSize(1024, 768); }

    // A new editing session: view reset, the centre rib's outline rebuilt and the
    // design's row points snapped onto it. The dialog calls it at each show, after
    // it has taken its backup.
    void Start_Editing();

    void Reset_View();
    void Build_Outline();
    void Snap_All_Points();
    // Writes the points into the design, with the rows' stations and percentages that follow from them.
    void Store_Points();
    int Pick_Point(const QPointF &pixel) const;
    QPointF Snap_To_Lower_Side(const QPointF &c) const;
    void Move_Point(double dx, double dy);

    DesignData *design;
    QPointF points[ROWS];
    qint32 stations[ROWS]{};
    QPoint last_pos;
    bool pressed = false;
    bool moved[ROWS]{};
    int picked = -1;
    double zoom = 1;
    QPointF offset;
    QPolygonF outline;
    bool any_sequence = false;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool view_fitted = false;
    // The end of a move of the picked row: stations on every rib follow it.
    void End_Move();
};
