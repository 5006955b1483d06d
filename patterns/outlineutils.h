#pragma once
// Small point-list operations shared by the part builders and the pattern
// drawings: filters by station, inside tests, screen mirroring, rotation,
// extreme and mean points, the parameter of a point on a polyline, and the cell
// guide lines of the panels.

#include "geometry/designgrid.h"
#include "geometry/outlinepoint.h"

#include <QList>
#include <QPointF>
#include <QPolygon>
#include <QPolygonF>
#include <QVector3D>
#include <QVector>

class DesignData;
struct DiagonalEdgePoint;
struct StationPoint3D;

// Points whose station lies between a and b inclusive (either order), in list order.
QList<DiagonalEdgePoint> Edge_Points_In_Station_Range(const QList<DiagonalEdgePoint> &points, int a, int b);
QList<StationPoint3D> Station_Points_In_Range(const QList<StationPoint3D> &points, int a, int b);
// The rib's 3D profile points of stations 0..998; empty for a rib outside the record.
QVector<QVector3D> Rib_Profile_Points_3D(const DesignData *d, int rib);
QPolygonF Point_List_To_Polygon(const QList<QPointF> &points);
// The points inside the polygon by the odd-even rule or else the winding rule.
QList<QPointF> Points_Inside_Polygon(const QList<QPointF> &points, const QPolygonF &polygon);
// (x, 500 - y) for every point.
QPolygonF Flip_Screen_Y_Polygon(const QPolygonF &polygon);
// (x, 1000 - y) for every point.
QPolygon Flip_Int_Polygon_Y(const QPolygon &polygon);
// Every point turned by angle (radians, counter-clockwise) about the centre.
QPolygonF Rotate_Polyline(double angle, const QPointF &centre, const QPolygonF &polyline);
// Mean of the vertices; (0, 0) for an empty polyline.
QPointF Polyline_Mean_Point(const QPolygonF &polyline);
// The vertex of least x (first on ties, only x below 1e6 counts), else the first
// vertex; (0, 0) for an empty polyline.
QPointF Leftmost_Point(const QPolygonF &polyline);
// The vertex of greatest x (first on ties, only x above -1e6 counts) moved 10 units
// toward smaller x; the first vertex unmoved when none counts or for one point.
QPointF Rightmost_Point_Inset(const QPolygonF &polyline);
// Parameter of a point on the polyline: the first vertex equal to it within 1e-12,
// else the nearest vertex, as i / (n - 2) held to [0, 1].
double Parameter_Of_Point(const QPolygonF &polyline, const QPointF &q);
// True when the width w (metres) reaches twice the distance from P to the point of
// the polyline at parameter t.
bool Point_Within_Half_Width(const DesignData *d, const QPolygonF &polyline, const QPointF &p, double w, double t);
// Writes the mid line and the 10 % line between the cell's two edges into slots c
// and 66 + c of the cell guide lines.
void Store_Cell_Guide_Lines(DesignData *d, int c, const QList<OutlinePoint> &left, const QList<OutlinePoint> &right);

// A closed polygon kept within a closed outline: every vertex outside the
// outline moved onto the nearest point of it. Empty when either has fewer than
// three points.
QList<QPolygonF> Inside_Outline(const QPolygonF &polygon, const QPolygonF &outline);

// A cut line the knife can follow without going back on itself: points closer
// than `tolerance` to the point before them dropped, every small loop where the
// line crosses itself cut off at the crossing (the shorter side of a closed
// line), and every point where the line turns back (by more than 175 degrees)
// left out. A closed line (last point = first) stays closed.
QPolygonF Simple_Cut_Line(const QPolygonF &line, double tolerance);
