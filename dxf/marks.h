#pragma once
// The control-point marks of the cut parts as DXF entities (or preview outlines):
// the circles and triangles of the flat patterns' mark polygons, colour 4. Each
// is written into the drawing it is given.

#include <QPolygon>
#include <QPolygonF>
#include <QString>

class DesignData;
class DxfDrawing;

// One circle of n segments per point, colour 4.
void Dxf_Marks(DxfDrawing &drawing, const DesignData *design, const QPolygonF &points, int n, const QString &layer);
// Per point a triangle when the second value of its flag is set (lower surface),
// else a 16-segment circle; colour 4.
void Dxf_Flagged_Marks(DxfDrawing &drawing, const DesignData *design, const QPolygonF &points,
                       const QPolygon &flags, const QString &layer);
// One circle of n segments, the same size in a preview and in the drawing; colour 4.
void Dxf_Mark(DxfDrawing &drawing, const DesignData *design, const QPointF &centre, int n, const QString &layer);
