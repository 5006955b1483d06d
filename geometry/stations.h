#pragma once
// Station rules of the line rows (which profile stations carry a mark or an
// attachment), the 3D point of a row on a rib, and points at a line length.

#include <QVector3D>
#include <QVector>

class DesignData;

bool Is_Marked_Station(const DesignData *d, int station, int rib);
bool Is_Attachment_Station(const DesignData *d, int station, int rib);
bool Is_Extra_Marked_Station(const DesignData *d, int station, int rib);
bool Is_Loaded_Rib(const DesignData *d, int rib);

QVector3D Row_Point_3D(const DesignData *d, int rib, int row);

// The two points at line length `length` from the node `node`: the first on the way
// from point a of the list toward the node, the second on the way from the node
// toward point b. The distance scale is span / 1000 per model unit.
void Points_At_Length(const DesignData *d, const QVector<QVector3D> &points, const QVector3D &node,
                      double length, int a, int b, QVector<QVector3D> &out);
