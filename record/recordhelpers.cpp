/*
 * Converts between model units and metres by the record's span, copies point tables in and out,
 * and derives pilot values. The unit conversions rest on half the span, so dividing by it needs a
 * span other than zero. Both displacement functions use To_Metres on the chord of firstRib and
 * undo each other.
 */
#include "record/recordhelpers.h"
#include "record/designdata.h"

#include <cmath>

double To_Metres(const DesignData *d, double x)
{
    // With a span of 10, x = 500 gives 0.5 * 5 = 2.5 m.
    return x / 1000.0 * (d->span * 0.5);
}

double From_Metres(const DesignData *d, double x)
{
    return x * 1000.0 / (d->span * 0.5);
}

double Hang_Height_Model(const DesignData *d)
{
    return d->hangHeight * 1000.0 / (d->span * 0.5);
}

double Chord_Ratio(const DesignData *d, int rib)
{
    if (rib < 0 || rib >= MAX_RIBS || d->firstRib < 0 || d->firstRib >= MAX_RIBS)
        return 0;
    return d->ribChord[rib] / d->ribChord[d->firstRib];
}

void Set_Planform_Points(DesignData *d, const QPointF points[8])
{
    for (int k = 0; k < 8; ++k)
        d->planformPoints[k] = points[k];
}

void Get_Planform_Points(const DesignData *d, QPointF points[8])
{
    for (int k = 0; k < 8; ++k)
        points[k] = d->planformPoints[k];
}

void Set_Base_Line_Points(DesignData *d, const QPointF points[4])
{
    for (int k = 0; k < 4; ++k)
        d->baseLinePoints[k] = points[k];
}

void Get_Base_Line_Points(const DesignData *d, QPointF points[4])
{
    for (int k = 0; k < 4; ++k)
        points[k] = d->baseLinePoints[k];
}

QVector3D Pilot_Point(DesignData *d)
{
    // Refreshes the record's copy on each call; the negated hang height puts the pilot at negative
    // z.
    d->pilotPoint = QVector3D(float(d->pilotDisplacement), float(d->carabinerDistance * 0.5),
                              float(-d->hangHeight));
    return d->pilotPoint;
}

void Set_Design_Side(DesignData *d, char side)
{
    // Characters other than 'D' and 'U', lower case included, store -1.
    d->designSide = side == 'D' ? 1 : side == 'U' ? 0 : -1;
}

double Pilot_Displacement_Percent(const DesignData *d)
{
    if (d->firstRib < 0 || d->firstRib >= MAX_RIBS)
        return std::nan("");
    return 100.0 * d->pilotDisplacement / To_Metres(d, d->ribChord[d->firstRib]);
}

void Set_Pilot_Displacement(DesignData *d, double percent)
{
    if (d->firstRib < 0 || d->firstRib >= MAX_RIBS)
        return;
    // A chord of 400 units at span 10 is 2 m, so 25 percent stores 0.5.
    d->pilotDisplacement = To_Metres(d, d->ribChord[d->firstRib]) * percent / 100.0;
}
