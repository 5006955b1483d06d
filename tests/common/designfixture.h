#pragma once
// Analytic designs for the recompute tests and benchmark: symmetric four-digit
// sections, straight or elliptic planforms and flat or arched base lines.

#include "record/designdata.h"
#include "record/designdefaults.h"
#include "geometry/ribairfoils.h"

#include <QPolygonF>
#include <cmath>

namespace fixture {

inline double Half_Thickness(double t, double x)
{
    return 5 * t * (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x
                    - 0.1036 * x * x * x * x);
}

// 1000 points from the trailing edge over the upper surface (500 points), the
// leading edge at index 500, back over the lower surface (499 points).
inline QPolygonF Symmetric_Section(double t)
{
    QPolygonF p;
    for (int i = 0; i < 500; ++i) {
        const double x = (1 + std::cos(M_PI * i / 500.0)) / 2;
        p << QPointF(x, Half_Thickness(t, x));
    }
    p << QPointF(0, 0);
    for (int j = 1; j <= 499; ++j) {
        const double x = (1 - std::cos(M_PI * j / 499.0)) / 2;
        p << QPointF(x, -Half_Thickness(t, x));
    }
    return p;
}

inline void Straight_Line(QPointF *out, QPointF a, QPointF b)
{
    for (int k = 0; k < 4; ++k)
        out[k] = a + (b - a) * (k / 3.0);
}

// A rectangular wing: leading edge y = 100, trailing edge y = 100 + chord, flat base line.
inline DesignPtr Rectangular(int cells, double chord)
{
    DesignPtr d = DesignData::Create();
    d->cellCount = cells;
    Set_Cell_Count_Layout(d.get());
    Reset_Row_Stations(d.get());
    Default_Transition_Ribs(d.get());
    for (int k = 0; k < 4; ++k) {
        d->masterAirfoils[k] = Symmetric_Section(0.12);
        d->masterAirfoilIndex[k] = k;
    }
    d->ribAirfoils[0] = d->masterAirfoils[0];
    Straight_Line(d->planformPoints, QPointF(0, 100), QPointF(1000, 100));
    Straight_Line(d->planformPoints + 4, QPointF(0, 100 + chord), QPointF(1000, 100 + chord));
    Straight_Line(d->baseLinePoints, QPointF(0, 0), QPointF(1000, 0));
    for (int r = 0; r < ROWS; ++r)
        d->rowPercent[r] = r == 0 ? 2 : r == 1 ? 12 : 10 * r;
    return d;
}

// A typical arched, tapered wing.
inline DesignPtr Arched(int cells)
{
    DesignPtr d = Rectangular(cells, 250);
    d->planformPoints[0] = QPointF(0, 100);
    d->planformPoints[1] = QPointF(500, 100);
    d->planformPoints[2] = QPointF(900, 120);
    d->planformPoints[3] = QPointF(1000, 250);
    d->planformPoints[4] = QPointF(0, 400);
    d->planformPoints[5] = QPointF(500, 400);
    d->planformPoints[6] = QPointF(900, 380);
    d->planformPoints[7] = QPointF(1000, 280);
    d->baseLinePoints[0] = QPointF(0, 0);
    d->baseLinePoints[1] = QPointF(450, 0);
    d->baseLinePoints[2] = QPointF(750, 150);
    d->baseLinePoints[3] = QPointF(850, 450);
    d->masterAirfoils[3] = Symmetric_Section(0.10);
    d->billowFactorA = 20;
    d->billowFactorB = 30;
    d->billowZoneValues[1] = 200;
    d->billowZoneValues[2] = 700;
    d->billowZoneValues[4] = 80;
    d->billowZoneValues[5] = 900;
    d->pilotWeight = 90;
    d->twistAt90 = 3;
    return d;
}

// The lower-surface station of a 1000-point rib airfoil where a line row at
// percent of the chord is passed, found by walking the airfoil from its nose:
// what the record's row stations must hold for that rib.
inline int Expected_Row_Station(const QPolygonF &a, double percent)
{
    int le = 300;
    for (int k = 300; k < 600; ++k)
        if (a[k].x() < a[le].x())
            le = k;
    const double x = a[le].x() + percent * 0.01 * (a[0].x() - a[le].x());
    int j = le + 1;
    while (j < 998 && x > a[j + 1].x())
        ++j;
    return j;
}

} // namespace fixture
