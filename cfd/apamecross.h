#pragma once
// The rib section view of the CFD dialog: the airfoil of the first rib with the
// chord stations of the CFD mesh on it, joined into the polygon the panels follow.
// Middle button pans, the wheel zooms (0.25 to 8), a left click resets.

#include <QPoint>
#include <QPolygonF>
#include <QWidget>

class DesignData;
class QPainter;

class ApameCross : public QWidget {
    Q_OBJECT
public:
    explicit ApameCross(QWidget *parent = nullptr);

    void Apply_Section_Transform(QPainter &painter) const;
    void Draw_Rib_Section(QPainter &painter);

    // The station points of the last paint, in drawing units.
    const QPolygonF &Station_Points() const { return stationPoints; }
    double Zoom() const { return zoom; }
    double Pan_X() const { return pan_x; }
    double Pan_Y() const { return pan_y; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    DesignData *design;
    QPoint last_pos;
    double zoom = 0.5;
    double pan_x = 0;
    double pan_y = 192;
    QPolygonF stationPoints;
};
