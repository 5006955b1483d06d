#pragma once
// The unrolled layouts of the upper and lower surface (x along the span through
// the ribs' span positions, y chordwise along the surface from the trailing
// edge) and their mapping onto the wing surface, coded as the pair
// (surface code, surface station): code = rib x 256 + fraction of the cell in
// 1/256, station 0..999 along the rib profile.

#include "geometry/outlinepoint.h"

#include <QList>
#include <QPair>
#include <QPointF>
#include <QPolygonF>
#include <QVector>

class DesignData;
struct DesignCurve;

using SurfacePair = QPair<qint32, qint32>;   // (surface code, surface station)

// ---- Layout lookups -------------------------------------------------------------

// Arc length along the surface from the trailing edge to the origin line of a side
// on the rib: side 0 up to the O1 station, side 1 from the O2 station round to the
// trailing edge; 1 for any other side; 0 for a rib outside the record.
double Side_Origin_Arc_Length(const DesignData *d, int side, int rib);
// The upper-layout point of a station 250..750 of the rib, laid off from the
// planform's leading edge by the airfoil length from the station over the leading
// edge to O1 times the chord; (0, 0) for any other station or rib.
QPointF Top_Layout_Point(const DesignData *d, int rib, int station);

// ---- Surface mapping ------------------------------------------------------------

// Surface code of span position x: negative left of the first rib; a position on
// or beyond the last rib gives the last rib itself (last rib x 256).
int Span_To_Rib_Position(const DesignData *d, double x);
// x moved to the nearer rib span position around it (a tie to the higher rib),
// held to the first and last rib.
QPointF Snap_To_Rib(const DesignData *d, const QPointF &p);
// The surface pair of a layout point in the cell of rib b; (-1, -1) when it cannot
// be mapped.
SurfacePair Layout_To_Airfoil_Point(const DesignData *d, int side, int b, const QPointF &p);
// Replaces the curve's pair vector by the pairs of its samples that lie on the
// canopy (station 0..999).
void Map_Curve_To_Surface(const DesignData *d, DesignCurve &curve);
// Flat position of a surface point inside cell a, between the edge lists P (rib a)
// and Q (rib a + 1), one point per station; (0, 0) outside stations 1..999.
QPointF Cell_Surface_Point(int a, int code, int s, const QList<OutlinePoint> &P, const QList<OutlinePoint> &Q);

// ---- Outlines ------------------------------------------------------------------

// The (surfaceCode, surfaceStation) pairs of the points, in list order for
// direction > 0, else reversed.
QVector<SurfacePair> Outline_Codes(const QList<OutlinePoint> &outline, int direction);
QPolygonF Outline_Polygon(const QList<OutlinePoint> &outline, int direction);
QPolygonF Piece_Outline_Polygon(const PanelPiece &piece);
QList<OutlinePoint *> Reverse_Outline(const QList<OutlinePoint *> &outline);

// Snap targets of the layout editor: the end points of the side's curves of three
// or more points, the front billow points of the upper side when that line is on,
// and the trailing-edge point of every rib moved up by 1.
QPolygonF Design_Curve_Ends(const DesignData *d, const QList<DesignCurve> &curves, int side);
