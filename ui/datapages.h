#pragma once
// Annotation layers drawn over the views of other dialogs: the line-row table
// of the centre rib, the aerodynamic centre and pilot point, and the planform
// dimensions. They only draw; the design is read, never changed. Each adds its
// layer in the caller's coordinates and leaves the last pen (brush, font) it set.

class DesignData;
class QPainter;

// Centre-rib frame: chord fraction u and height z are at (40 + 560 u, -560 z).
void Paint_Line_Positions(const DesignData *d, QPainter *painter);
void Paint_Aerodynamic_Center(const DesignData *d, QPainter *painter);

// Flat layout frame (model units): x is the rib position, y runs from the upper
// (leading) edge to the lower (trailing) edge.
void Paint_Planform_Overlay(const DesignData *d, QPainter *painter, bool ribs, bool dimensions, bool rows);
