#pragma once
// The point of every flattened outline (rib edges, panel edges, seams) and the
// panel piece that is made of such points.

#include <QList>
#include <QPointF>
#include <QString>

class DesignData;

struct OutlinePoint {
    qint32 rib = 0;             // rib index of the point
    QPointF pos;                // position in the flat layout
    qint32 station = 0;         // station 0..999 along the rib profile
    qint32 surfaceCode = 0;     // rib x 256 + fraction of the cell in 1/256
    qint32 surfaceStation = 0;  // chordwise position paired with surfaceCode
    bool marked = false;        // the point carries a mark
    double allowance = 0;       // seam allowance of the edge here, model units
    char tag = 'S';             // 'L' or 'R' for a rib edge, 'S' for a seam
    quint8 teFlag = 0;          // trailing-edge flag of the edge
    qint32 firstId = -1;
    qint32 lastId = -1;
    QString label;              // "<tag> <firstId> <lastId>"
};

// One flat panel piece of a cell.
struct PanelPiece {
    qint32 cell = 0;
    qint16 number = 0;          // position among the cell's chordwise pieces
    QString label;              // "Up", "Lw" or "VN"
    qint32 key = 0;             // sort key
    QList<OutlinePoint> outline;
};

// A point of a rib edge: marked at the rib's marked stations, surface code rib x 256,
// identifiers -1.
OutlinePoint Init_Outline_Point(const DesignData *d, const QPointF &pos, int rib, int station,
                                double allowance, char tag);
// A point i of a seam of n points across a cell (surface code rib x 256 + i): marked
// at the quarter points, identifiers 0 and 255.
OutlinePoint Init_Seam_Point(int rib, int station, const QPointF &pos, int i, int n, double allowance,
                             int teFlag);
// A point of a design-curve seam: marked at the fifth points unless keepUnmarked.
OutlinePoint Init_Design_Seam_Point(int rib, bool keepUnmarked, const QPointF &pos, int firstId, int lastId,
                                    int index, int surfaceCode, int station, double allowance);

// c is a multiple of q = (b - a) / 4 inside [a + q, b - q]; false when q is 0.
bool Is_Quarter_Point(int a, int b, int c);
// With e = (b - a) / 5: true when e is 0; else the tested value (c for dir 1,
// b - c otherwise) is a multiple of e inside [a + 2e, b - e].
bool Is_Fifth_Point(int a, int b, int c, int dir);
