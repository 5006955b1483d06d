#pragma once
// The two pages that show the conformal map itself: the circle-plane grid and
// the contour in the physical plane (fft2Widget, tab "C. map"), and the arrays
// of the map iteration over the circle angle (xxtWidget). Both, and the
// velocity and Cp pages, zoom with the wheel, pan while the middle button is
// held and return to the plain view on a left click (ZoomPage).

#include "veltrane/pagedata.h"

#include <QPolygonF>
#include <QWidget>

#include <vector>

class QPainter;

namespace veltrane {

// Pen codes 1..14 (colour and width); 0 and codes above 14 leave the pen.
void Set_Pen_Code(QPainter &painter, int code);

class ZoomPage : public QWidget
{
    Q_OBJECT
public:
    explicit ZoomPage(QWidget *parent = nullptr);
    double Zoom() const { return zoom; }
    QPointF Pan() const { return QPointF(panX, panY); }

public slots:
    void setXTrans();
    void setYTrans();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    // Painter on the page, zoom raised to at least 0.5, scaled and panned.
    void Begin_View(QPainter &painter);

    double zoom = 1.0;
    double panX = 0.0;
    double panY = 0.0;
    int lastX = 0;
    int lastY = 0;
};

class fft2Widget : public ZoomPage
{
    Q_OBJECT
public:
    explicit fft2Widget(QWidget *parent = nullptr);
    // What the latest painting drew (airfoil-plane units).
    const MapPageCurves &Curves() const { return curves; }
    const QPolygonF &Grid() const { return grid; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MapPageCurves curves;
    QPolygonF grid;
    // The grid is evaluated again only when the map or the density changed.
    std::vector<double> gridKey;
};

class xxtWidget : public ZoomPage
{
    Q_OBJECT
public:
    explicit xxtWidget(QWidget *parent = nullptr);
    const std::vector<QPolygonF> &Curves() const { return curves; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<QPolygonF> curves;
};

} // namespace veltrane
