#pragma once
// The smooth and the inflated shape: nine spanwise sections in every cell, the
// first straight between the ribs, the second bulged into circular arcs that hold
// the cloth the panel pattern cuts (the straight width and the billow compensation
// of both edges), its middle held towards the chord where a front or rear mini rib
// holds the cloth.

#include <QVector3D>

class DesignData;
class QPolygonF;

void Build_Smooth_Shape(DesignData *d);
void Build_Inflated_Shape(DesignData *d);

double Bulge_Height(double w, double c);
QVector3D Quad_Normal(const QVector3D &p1, const QVector3D &p2, const QVector3D &p3, const QVector3D &p4);
QVector3D Bulge_Point_Start(const QVector3D &p1, const QVector3D &p2, const QVector3D &p3, const QVector3D &p4,
                            double d);
QVector3D Bulge_Point_End(const QVector3D &p1, const QVector3D &p2, const QVector3D &p3, const QVector3D &p4,
                          double d);
double Nose_Fade(const DesignData *d, int rib, int a, int b, int s);
double Tail_Fade(int n, int m, int s);
bool In_Tail_Zone(int n, int m, int s);

double Surface_Extension_Percent(int station, const DesignData *d);
double Max_Surface_Extension_Percent(const DesignData *d);

// The rear mini rib of a cell: its upper point count and its lower start station.
// Leaves count and end as they were when the rib has no station pairs.
void Rear_Mini_Rib_Range(const DesignData *d, int rib, int *count, int *end);
// The index on the first branch of the polygon up to which x stays at or above the
// x of point j.
int Matching_Upper_Index(const QPolygonF &p, int count, int j);
