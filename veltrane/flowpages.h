#pragma once
// Result pages of the surface flow and the stream lines at the current
// incidence: v/V over the chord (velocity, tab "V polar"), Cp over the chord
// with the difference of the two surfaces (cpCoef, tab "C p polar") and the
// stream lines around the airfoil (Wstream, tab "stream lines").

#include "veltrane/mappages.h"
#include "veltrane/pagedata.h"

#include <QWidget>

#include <vector>

namespace veltrane {

class velocity : public ZoomPage
{
    Q_OBJECT
public:
    using ZoomPage::ZoomPage;
    const VelocityPageCurves &Curves() const { return curves; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VelocityPageCurves curves;
};

class cpCoef : public ZoomPage
{
    Q_OBJECT
public:
    using ZoomPage::ZoomPage;
    const CpPageCurves &Curves() const { return curves; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CpPageCurves curves;
};

class Wstream : public QWidget
{
    Q_OBJECT
public:
    explicit Wstream(QWidget *parent = nullptr);
    // The lines and the airfoil of the latest painting, in page pixels.
    const std::vector<QPolygonF> &Lines() const { return lines; }
    const QPolygonF &Airfoil() const { return airfoil; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<QPolygonF> lines;
    QPolygonF airfoil;
};

} // namespace veltrane
