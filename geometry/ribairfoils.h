#pragma once
// The record's airfoil and line-row steps: every rib's airfoil blended along the
// span from the master airfoils, the leading-edge, highest and lowest stations,
// the pairs of stations facing each other across the profile, and the station of
// every line row on every rib, with line morphing.

#include <QPointF>
#include <QString>
#include <functional>

class DesignData;
class QPolygonF;

void Compute_Row_Stations(DesignData *d);
void Reset_Row_Stations(DesignData *d);
double Morph_Offset(const DesignData *d, int rib);
void Morph_All_Rows(DesignData *d);
void Morph_Row(DesignData *d, int row);

// The lower-surface station of a row on a rib from the row's chord percentage, as
// Compute_Row_Stations stores it; -1 when the rib has no full airfoil.
int Base_Row_Station(const DesignData *d, int row, int rib);
// A row's fractional station on a rib, moved from `base` by the line morph of
// `percent`, kept behind the leading-edge station and at most 999: what
// Morph_All_Rows stores. Row_Station_Of gives the whole station Morph_Row stores.
double Morphed_Row_Station(const DesignData *d, int rib, double base, double percent);
int Row_Station_Of(double morphed);

void Interpolate_Rib_Airfoils(DesignData *d);
void Interpolate_Airfoil_Span(DesignData *d, int a, int b, const QPolygonF &A, const QPolygonF &B);

void Update_Foil_Extremes(DesignData *d);
void Find_Foil_Extremes(DesignData *d, int rib);
void Build_Station_Pairs(DesignData *d, int rib);
int Lower_Opposite_Station(const DesignData *d, int rib, int upper);
int Opposite_Station(DesignData *d, int rib, int lower);

// Brings rib airfoils of fewer than 1000 points up to 1000 resampled, normalised and
// ordered points. `warn` is told about each such rib (text, informative text).
using AirfoilWarning = std::function<void(const QString &text, const QString &informative)>;
void Resample_Rib_Airfoils(DesignData *d, const AirfoilWarning &warn = AirfoilWarning());

void Rows_From_Points(DesignData *d);
QPointF Outline_Point_At_X(DesignData *d, double x, double y, char side, const QPolygonF &airfoil,
                           int *index);
int Outline_Index_At_X(DesignData *d, double x, double y, char side, const QPolygonF &airfoil);

// The transition ribs as the steps use them: firstRib <= Tr1 <= Tr2 <= lastRib - 1.
int Effective_Transition_Rib1(const DesignData *d);
int Effective_Transition_Rib2(const DesignData *d);

// True when the airfoil has every station 0..999.
bool Has_All_Stations(const QPolygonF &airfoil);

// The text appended (once) to the record's warnings when stations are paired
// before any airfoil was imported.
extern const char NO_AIRFOIL_WARNING[];
