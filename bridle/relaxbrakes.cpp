/*
 * Copies the brake settings and the computed value of each rib out of the design, then plots them
 * upward from a base line. Update_Relaxation must run again after a setting changes, because
 * painting reads the copies. Rib positions and the unit conversion still come from the design at
 * paint time.
 */
#include "bridle/relaxbrakes.h"

#include "geometry/billow.h"
#include "geometry/core/numeric.h"
#include "record/globals.h"
#include "record/recordhelpers.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

RelaxBrakes::RelaxBrakes(QWidget *parent) : QWidget(parent), design(Current_Design())
{
    setObjectName(QStringLiteral("relaxwidget"));
}

QSize RelaxBrakes::sizeHint() const
{
    return QSize(320, 240);
}

QSize RelaxBrakes::minimumSizeHint() const
{
    return QSize(320, 240);
}

void RelaxBrakes::Update_Relaxation()
{
    centreRib = design->brakeCentreRib;
    // The cap of 0.5 applies to the plotted end values; the settings in the design are not
    // overwritten here.
    middle = std::min(design->middleRelaxation, 0.5);
    edge = std::min(design->edgeRelaxation, 0.5);
    Compute_Brake_Relaxation(design);
    std::fill(std::begin(relaxation), std::end(relaxation), 0.0);
    // lastRib is an index, so the count is one more: 20 gives 21 ribs. A negative index gives no
    // ribs, and a large one stops at MAX_RIBS.
    ribCount = design->lastRib < 0 ? 0 : std::min(design->lastRib, MAX_RIBS - 1) + 1;
    std::copy(design->brakeRelaxation, design->brakeRelaxation + ribCount, relaxation);
    // Painted with the window's next paint: a show or a spin box step asks for one,
    // never for a paint of its own before the window is on the screen.
    update();
}

void RelaxBrakes::PaintRelaxBrakes(QPainter *p, int w, int h)
{
    p->setBrush(Qt::NoBrush);
    p->drawRect(QRect(0, 0, w - 1, h - 1));

    const double x0 = w / 10.0, x1 = 9.0 * w / 10.0;
    const double base = 3.0 * h / 4.0;
    // Widget y grows downward, so slack is subtracted to rise from the base line, drawn at double
    // scale.
    const double yM = base - 2 * From_Metres(design, middle);
    const double yE = base - 2 * From_Metres(design, edge);
    p->drawLine(QPointF(x0, base), QPointF(x1, base));
    if (std::isfinite(yM))
        p->drawLine(QPointF(x0, base), QPointF(x0, yM));
    if (std::isfinite(yE))
        p->drawLine(QPointF(x1, base), QPointF(9 * w / 10, yE));
    Draw_Text_Vertical(p, QStringLiteral(" %1").arg(middle, 0, 'f', 2), QPointF(x0, base));
    Draw_Text_Vertical(p, QStringLiteral(" %1").arg(edge, 0, 'f', 2), QPointF(x1, base));

    if (ribCount <= 0)
        return;
    const int last = ribCount - 1;
    const double span = design->ribPosition[last];
    // Written as a negation so that a NaN span is turned away too, before the division below.
    if (!(span > 0))
        return;
    // Pixels per unit of rib position: a width of 320 and a span of 8 give 256 / 8 = 32.
    const double k = (x1 - x0) / span;
    const int yb = 3 * h / 4;
    for (int i = 0; i <= last; ++i) {
        const double xi = x0 + k * design->ribPosition[i];
        const double yi = base - 2 * From_Metres(design, relaxation[i]);
        if (!std::isfinite(xi) || !std::isfinite(yi))
            continue;
        p->drawEllipse(QRectF(xi - 1, yb - 1, 2, 2));
        p->drawEllipse(QRectF(xi - 1, yi - 1, 2, 2));
        p->drawLine(QPointF(xi, yb), QPointF(xi, yi));
        // Odd ribs get their number 20 lower, which keeps neighbouring numbers apart where ribs
        // lie close.
        p->drawText(QPointF(xi - 10, yb + (i % 2 == 0 ? 20 : 40)), QString::number(i));
    }
    // A centre rib read from a file may lie outside the half wing: drawn at its end.
    const int centre = std::clamp(centreRib, 0, last);
    p->setBrush(Qt::red);
    p->setPen(Qt::red);
    p->drawEllipse(QPointF(x0 + k * design->ribPosition[centre], yb), 8.0, 8.0);
}

void RelaxBrakes::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const double s = std::max(zoom, 0.5);
    p.scale(s, s);
    p.translate(xOffset, yOffset);
    PaintRelaxBrakes(&p, width(), height());
}
