#pragma once
// The lift and moment polars (Clift, Momentum, tab "CL,Cm polars") and the
// pressure page with the centres of pressure (Wpotential, tab "Pressure").

#include "veltrane/pagedata.h"
#include "veltrane/pressure.h"

#include <QWidget>

namespace veltrane {

class Clift : public QWidget
{
    Q_OBJECT
public:
    explicit Clift(QWidget *parent = nullptr);
    const PolarRows &Rows() const { return rows; }
    const QPolygonF &Points() const { return points; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PolarRows rows;
    QPolygonF points;
};

class Momentum : public QWidget
{
    Q_OBJECT
public:
    explicit Momentum(QWidget *parent = nullptr);
    const PolarRows &Rows() const { return rows; }
    const QPolygonF &Points() const { return points; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PolarRows rows;
    QPolygonF points;
};

class Wpotential : public QWidget
{
    Q_OBJECT
public:
    explicit Wpotential(QWidget *parent = nullptr);
    // The five kept values of the latest painting with an airfoil, 0 before.
    double Flow_Angle() const { return flowAngle; }
    double Centre_Of_Pressure() const { return cp; }
    double Aerodynamic_Centre_Value() const { return ac; }
    double Front_Centre() const { return c1p; }
    double Rear_Centre() const { return c2p; }
    const PressurePage &Page() const { return page; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double flowAngle = 0.0;
    double cp = 0.0;
    double ac = 0.0;
    double c1p = 0.0;
    double c2p = 0.0;
    PressurePage page;
};

} // namespace veltrane
