#pragma once
// Small operations on the design record shared by every subsystem: units, the pilot
// point, the chord ratio and copies of the planform and base-line points.

#include <QPointF>
#include <QVector3D>

class DesignData;

// Model units: half the span is 1000 units.
double To_Metres(const DesignData *d, double x);
double From_Metres(const DesignData *d, double x);
double Hang_Height_Model(const DesignData *d);
double Chord_Ratio(const DesignData *d, int rib);

void Set_Planform_Points(DesignData *d, const QPointF points[8]);
void Get_Planform_Points(const DesignData *d, QPointF points[8]);
void Set_Base_Line_Points(DesignData *d, const QPointF points[4]);
void Get_Base_Line_Points(const DesignData *d, QPointF points[4]);

QVector3D Pilot_Point(DesignData *d);
void Set_Design_Side(DesignData *d, char side);

// The pilot's displacement from the leading edge in percent of the chord of rib
// firstRib (metres over metres). A zero chord gives an infinite or undefined value;
// a firstRib outside the rib slots gives NaN.
double Pilot_Displacement_Percent(const DesignData *d);
// The pilot's displacement from the leading edge set to `percent` of the chord of
// rib firstRib, in metres. A firstRib outside the rib slots leaves it as it was.
void Set_Pilot_Displacement(DesignData *d, double percent);
