#pragma once
// Annotation layers drawn over the views of other dialogs: the line-row table
// of the centre rib, the aerodynamic centre and pilot point, and the planform
// dimensions. They only draw; the design is read, never changed. Each adds its
// layer in the caller's coordinates and leaves the last pen (brush, font) it set.

class DesignData;
class QPainter;
class QRectF;

#include <QVector>

// Centre-rib frame: chord fraction u and height z are at (40 + 560 u, -560 z).
void Paint_Line_Positions(const DesignData *d, QPainter *painter);
void Paint_Aerodynamic_Center(const DesignData *d, QPainter *painter);
// What Paint_Aerodynamic_Center draws in that frame apart from its texts and endless
// guide lines: the centre profile, its chord and the pilot the hang height below it.
QRectF Aerodynamic_Center_Extent(const DesignData *d);

// Flat layout frame (model units): x is the rib position, y runs from the upper
// (leading) edge to the lower (trailing) edge.
// The rib numbers and dimensions move off the boxes of `clear` (painter coordinates):
// the labels above the ribs upward, those below downward.
void Paint_Planform_Overlay(const DesignData *d, QPainter *painter, bool ribs, bool dimensions, bool rows,
                            const QVector<QRectF> &clear = {});
