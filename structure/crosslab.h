#pragma once
// One cross-port group of the cross ports manager: the working rib (the first rib)
// drawn large with its working outline and the group's holes; a left click selects
// a hole, and the manager's boxes then edit it. Pans with the middle button, resets
// with a right click, zooms with the wheel.

#include "record/designdata.h"
#include "structure/crossportplan.h"

#include <QPoint>
#include <QWidget>

class CrossLab : public QWidget {
    Q_OBJECT
public:
    explicit CrossLab(QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(1024, 768); }
    QSize minimumSizeHint() const override { return QSize(512, 384); }

    void Set_Group(int group);
    void Set_Divide(int n);
    void Set_Offset(int mm);
    void Set_Rounding(int r);
    void Reset_Pan();
    void Rebuild_Group_Reset();
    void Build_Group(bool reset);
    void Load_First_Shape_Params();
    // Selects the hole under a widget position (none when there is none).
    void Select_Shape_At(const QPointF &pos);
    double Solid_Area() const { return Solid_Area_Percent(working.outline, holeOutlines); }

    DesignData *design;
    int groupIndex = -1;
    double zoom = 1;
    bool mousePressed = false;
    int workingRib = 0;
    double viewHeight = 768;
    QPointF pan;
    QPoint lastMousePos;
    int selectedShape = -1;
    int shownParams[3]{};   // divide, offset (mm), rounding of the hole last selected
    WorkingRib working;
    QList<QPolygonF> holeOutlines;   // model units
    bool holdOnShow = false;   // the manager is opening: it builds the groups itself

public slots:
    void Reset_Whole_Group();

signals:
    // A hole was selected or the view was shown: the manager's boxes take shownParams.
    void to_setupboxes();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Apply_To_Selected_Shape();
    void Build_Working_Rib_Outline();
    QTransform View_Transform() const;
};
