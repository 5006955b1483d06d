#pragma once
// Front and rear mini ribs: short part-ribs in the middle of a cell. Each builder
// writes the flat outline (in the plane of the cell's first rib), its marked points
// and the 3D points of the mini rib, and the record's mini-rib working fields.

#include <QList>
#include <QVector3D>

class DesignData;

void Build_Front_Mini_Rib(DesignData *d, int cell, QList<QVector3D> &points3D);
void Build_Rear_Mini_Rib(DesignData *d, int cell, QList<QVector3D> &points3D);
