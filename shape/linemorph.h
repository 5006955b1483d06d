#pragma once
// The lines-morphing view: the half wing's flat planform with every rib and the
// nine rows (O1, O2, A .. G) at the station each row has on each rib. It edits a
// working copy of those stations: the row morph along the span, dragging a point
// of the active row along its rib, and closing or opening a cell. The record's row
// stations change only when the dialog's OK asks the view to save.

#include "record/designdata.h"

#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <QWidget>

class LineMorph : public QWidget {
    Q_OBJECT
public:
    explicit LineMorph(QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(1024, 600); }

    void Init_View();
    void Set_Current_Row(int r);
    void Apply_Row_Morph(int row, double percent);

    void Update_Row_Points(int row);
    int Pick_Point(double x, double y) const;
    void Move_Point(int index, int dy);
    void Nearest_Station(int row, int rib, double y);
    int Cell_At(const QPoint &pos) const;
    void Reset_View();
    void Run_Menu_Action(int entry);

    DesignData *design;
    QPoint last_pos;
    double zoom = 1;
    QPointF points[ROWS * MAX_RIBS];
    bool point_valid[ROWS * MAX_RIBS]{};
    int point_row[ROWS * MAX_RIBS]{};
    int picked = -1;
    bool dragging = false;
    QPointF offset;
    int point_count = ROWS * MAX_RIBS;
    int active_row = 8;
    int picked_rib = -1;
    int cell = -1;
    int rib_from = 0;
    int rib_to = -1;
    qint32 stations[ROWS][MAX_RIBS]{};
    double morph_percent[ROWS]{};
    QPointF planform[8];
    QPolygonF le_curve, te_curve;

signals:
    void to_close_cell();
    void to_open_cell();

public slots:
    void Open_Cell();
    void Close_Cell();
    void SaveChangesOnExit();
    void ShowContextMenu(const QPoint &pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool view_fitted = false;
    void Paint_Frame(QPainter *painter);
    void Paint_Edges(QPainter *painter);
    void Paint_Points(QPainter *painter);
    void Paint_Rows(QPainter *painter);
};
