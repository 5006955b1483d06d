#pragma once
// The line rows as the two row editors work on them: the default row points on the
// centre rib's lower surface, and the station of every row on every rib with the
// row morph, manual moves and closed cells. Computation only; the editors draw.

#include "record/designdata.h"

#include <QPointF>
#include <QPolygonF>

constexpr int ROW_O1 = 0;
constexpr int ROW_O2 = 1;
constexpr int ROW_F = 7;
constexpr int ROW_G = 8;

// Centre-rib frame: chord fraction u and height z are drawn at (40 + 560 u, -560 z).
QPointF Centre_Frame_Point(const QPointF &airfoilPoint);

// The first rib's airfoil in the centre-rib frame, in stored order (trailing edge,
// upper surface, leading edge, lower surface, trailing edge); empty without one.
QPolygonF Line_Position_Outline(const DesignData *d);

// A candidate point moved onto the lower surface: the y of the first lower segment
// (from five stations behind the leading edge up to 994) whose whole-number x range
// holds the candidate's x. The candidate itself when none does.
QPointF Snap_To_Lower_Side(const DesignData *d, const QPolygonF &outline, const QPointF &c);

// Where a row's lines sit on the centre rib, in percent of its chord from the leading
// edge: the position of the row's station, which lies at or just before the row's
// chord percentage. The percentage itself while the rib has no full airfoil.
double Row_Position_Percent(const DesignData *d, int row);

// True when the nine stations grow strictly from O1 to G.
bool Row_Stations_In_Order(const qint32 *stations);

// The end of a move of the default point of `row`: the default stations and chord
// percentages from the row points, then the base stations of every row and the
// stations of `row` on every rib. False (nothing changed) when the row's point
// lies on no lower segment.
bool Default_Row_Moved(DesignData *d, int row);

// The last rib the row tables of the editors reach: lastRib, within 0..64; -1 for none.
int Last_Row_Rib(const DesignData *d);

// The flat-layout point (model units) of a station of a rib: x the rib's span
// position, y its leading-edge y plus the chord times the station's chord fraction.
// False when the rib's airfoil has no such station.
bool Row_Point(const DesignData *d, int rib, int station, QPointF *point);

// The station of a rib, from its leading-edge station to 998, whose layout y lies
// nearest to y (the first one on ties); 999 when the leading edge is beyond 998.
int Nearest_Row_Station(const DesignData *d, int rib, double y);

// The base station of a row on a rib as recompute-all will derive it from the row's
// chord percentage (the stored one while it cannot), and the fractional station the
// morph of `percent` gives from it. Rows and ribs must be in range.
int Derived_Base_Station(const DesignData *d, int row, int rib);
double Row_Morph_Station(const DesignData *d, int row, int rib, double percent);

// The row morph: the station of `row` on ribs 0..ribTo moved from the base station
// that recompute-all derives from the row's chord percentage, by `percent`. Writes
// the fractional stations into the record's morphedRowStations (what recompute-all
// will store for that percentage) and the whole stations into `stations` (what
// Morph_Row stores). Nothing happens without an airfoil on rib 0.
void Morph_Row_Stations(DesignData *d, int row, double percent, int ribTo, qint32 (*stations)[MAX_RIBS]);

// The cell whose column (ribs i-1 .. i, whole-number bounds, ends included) holds
// the layout x, for i = ribFrom + 1 .. ribTo; -1 for none.
int Cell_At_X(const DesignData *d, int ribFrom, int ribTo, int x);

// A cell c (between ribs c-1 and c) is closed when O2 meets O1 on its left rib.
bool Cell_Closed(const qint32 (*stations)[MAX_RIBS], int cell);

// The editor's work into the record: the morph percentages, and for ribs 0..ribTo
// the whole stations and the morphed stations cut to whole numbers as base stations.
void Save_Row_Stations(DesignData *d, const qint32 (*stations)[MAX_RIBS], const double *morphPercent, int ribTo);

// The view of the flat planform that fits a widget of `width` x `height` pixels,
// zoom within [minZoom, maxZoom]: the planform's control points (which hold both
// Bezier edges) with room for row names on the left and rib numbers below.
// False (nothing written) when the planform or the widget has no extent.
bool Fit_Planform_View(const DesignData *d, int width, int height, double minZoom, double maxZoom, double *zoom,
                       QPointF *offset);
