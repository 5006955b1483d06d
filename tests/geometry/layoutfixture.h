#pragma once
// A hand-made design record for the layout tests: five ribs 100 units apart
// (x = 0 .. 400), trailing edge at y = 500, leading edge at y = 100, chord 200,
// arc length A(s) = s, O1 at station 512 and O2 at 487, so that both origin arc
// lengths are 512 and layout fractions come out exact in binary.

#include "record/designdata.h"

#include <QPolygonF>

namespace layout {

inline DesignPtr Design()
{
    DesignPtr d = DesignData::Create();
    d->span = 2;   // one model unit is one millimetre
    d->firstRib = 0;
    d->lastRib = 4;
    for (int i = 0; i < MAX_RIBS; ++i) {
        d->ribPosition[i] = 100.0 * i;
        d->cellWidth[i] = 100;
        d->ribChord[i] = 200;
        d->ribUpperEdge[i] = 100;
        d->ribLowerEdge[i] = 500;
        d->leStation[i] = 500;
        d->rowStations[0][i] = 512;
        d->rowStations[1][i] = 487;
    }
    for (int s = 0; s < STATIONS; ++s)
        for (int i = 0; i < 66; ++i)
            d->ribArcLengths[s][i] = s;
    // A straight "airfoil": the length between stations a < b is (b - a) / 1000.
    QPolygonF line;
    for (int s = 0; s < STATIONS; ++s)
        line << QPointF(s / 1000.0, 0);
    for (int i = 0; i < 67; ++i)
        d->ribAirfoils[i] = line;
    return d;
}

} // namespace layout
