#pragma once
// Straps: bands of cloth joining two neighbouring ribs at a line row's attachment.

#include <QList>
#include <QVector3D>
#include <QVector>

class DesignData;

struct StrapPiece {
    qint32 rib0 = 0;
    qint32 rib1 = 0;
    qint32 row = 0;             // 2..8, line rows A..G
    double width0 = 0;          // metres, at rib0
    double width1 = 0;          // metres, at rib1
    QVector3D centre0;
    QVector3D centre1;
    qint32 stations0[3] = {-1, 0, -1};
    qint32 stations1[3] = {-1, 0, -1};
    QVector3D end0[3];          // side point, centre point, side point on rib0
    QVector3D end1[3];          // the same on rib1
};

// Every strap the design's flags switch on, row by row from A, ribs in order.
QList<StrapPiece> Build_Straps(const DesignData *d);
// Fills one end: mode 0 the first, 1 the second, 2 both ends of the centre-cell strap.
void Strap_End(const DesignData *d, int rib, int station, double width, const QVector<QVector3D> &points,
               StrapPiece &strap, int mode);
void Strap_End_Points(const DesignData *d, double width, int rib, int station, const QVector3D &centre,
                      const QVector<QVector3D> &points, QVector3D out[3], qint32 stations[3], int mode);
