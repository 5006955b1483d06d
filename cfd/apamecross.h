#pragma once
// The rib section view of the CFD dialog: the airfoil of the first rib with the
// chord stations of the CFD mesh on it, joined into the polygon the panels follow,
// and, once the result of these stations is read, the pressure coefficients of the
// panels of the strip at the middle of the span for the shown case: one line per
// panel from its middle along the outward normal, CP_DRAWING_SCALE long per unit
// of Cp, outwards for suction and inwards for pressure.
// Middle button pans, the wheel zooms (0.25 to 8), a left click resets.

#include <QList>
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
    void Draw_Section_Cp(QPainter &painter);

    // Drawing units per unit of Cp (the chord is 560).
    static constexpr double CP_DRAWING_SCALE = 100;

    // The station points of the last paint, in drawing units.
    const QPolygonF &Station_Points() const { return stationPoints; }
    // The pressure coefficients and line ends of the last paint, one per panel.
    const QList<double> &Section_Cp() const { return sectionCp; }
    const QPolygonF &Cp_Tips() const { return cpTips; }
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
    QList<double> sectionCp;
    QPolygonF cpTips;
};
