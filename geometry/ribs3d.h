#pragma once
// The 3D rib profiles: every rib's airfoil scaled to its chord, twisted about the
// alignment point, set into the rib's plane and placed along the base line; the
// billow compensation tables of the panels.

#include <QPolygonF>
#include <QVector3D>

class DesignData;

void Build_3D_Ribs(DesignData *d);
double Rib_Tilt_Angle(const DesignData *d, int rib);
QVector3D Rib_Point_3D(const DesignData *d, int rib, double scale, double tilt, double angle, double cx,
                       double cy);
double Twist_At_Arc(double twist90, double arc);
QPolygonF Twist_Rib_Airfoil(const DesignData *d, double angle, const QPolygonF &airfoil);
double Cell_Width_At(const DesignData *d, int cell, int station);
double Profile_Thickness_At(const DesignData *d, int rib, int station);
