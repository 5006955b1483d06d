#pragma once
// Design-curve seams: the curves of the panel colour design, already mapped to
// (surface code, surface station) pairs, become seam polylines inside one
// cell's flat panel layout; the seams of the centre cell are mirrored about the
// cell's middle; and a cell's panel pieces are split along a seam into two new
// pieces whose outlines carry the seam points.
//
// A seam's point list and its code vector come from the same samples but need
// not have the same length (the seam is re-sampled, the centre cell's seam is
// mirrored): readers of the codes clamp the index to the code vector.

#include "geometry/outlinepoint.h"
#include "geometry/surfacemap.h"

#include <QList>
#include <QPolygonF>
#include <QVector>

class DesignData;
struct DesignCurve;

using SeamCodes = QVector<SurfacePair>;

// Where a seam runs through a piece outline: the first and last seam indexes
// inside the outline and the outline vertices nearest to them; all -1 when the
// seam does not enter the piece.
struct SeamCrossing {
    int i0 = -1;   // first seam index inside
    int w0 = -1;   // outline vertex nearest to it
    int i1 = -1;   // last seam index inside
    int w1 = -1;   // outline vertex nearest to it
};

// The seams of cell a between the flat edge lists P (rib a) and Q (rib a + 1),
// one point per station: one entry per stretch of a curve inside the cell, in
// curve order, with the stretch's code pairs. Both out lists are cleared first.
void Cell_Design_Seams(const DesignData *d, int a, const QList<DesignCurve> &curves,
                       const QList<OutlinePoint> &P, const QList<OutlinePoint> &Q, QList<QPolygonF> &seams,
                       QList<SeamCodes> &codes);

// The edge offset by s x each point's allowance on the left normal of its
// direction: start and end offset of every segment, then the last end offset
// once more; empty for fewer than 2 points.
QPolygonF Offset_Outline_Points(const QList<OutlinePoint> &edge, double s);

// Snaps the seam's ends onto the offset rib edges A (rib a) and B (rib a + 1)
// and re-samples it with its own point count: a seam that leaves the cell on the
// side it entered runs from that side back to it through its middle point; a seam
// that crosses the cell runs from one side to the other, straight with the
// straight flag, else through its middle point.
void Close_Seam_Segment(bool straight, int a, const QPolygonF &A, const QPolygonF &B, QPolygonF &S,
                        const SeamCodes &W);

// The centre cell of a wing with an odd cell count: each seam (built across the
// whole cell from the half-cell codes) is squeezed into the right half, mirrored
// about the cell's middle and smoothed; the code vectors are made symmetric about
// code 128 (2n - 1 pairs for n).
void Mirror_Centre_Seams(const DesignData *d, QList<QPolygonF> &seams);
void Mirror_Centre_Codes(QList<SeamCodes> &codes);

// Where the seam runs through the outline polygon.
SeamCrossing Find_Seam_Crossing(const QPolygonF &polygon, const QPolygonF &S);

// Replaces every piece that the seam crosses by its two parts (the part from the
// higher-code end to the lower-code end first); other pieces stay as they are. A
// seam with a single point inside a piece leaves that piece uncut.
void Split_Pieces_By_Seam(const DesignData *d, const QPolygonF &S, const SeamCodes &W,
                          QList<PanelPiece> &pieces);
// The two parts of a piece for the crossing C; an empty outline when the seam has
// fewer than two points inside.
PanelPiece Split_Piece_Low_To_High(const DesignData *d, const QPolygonF &S, const SeamCodes &W,
                                   const PanelPiece &piece, const SeamCrossing &C);
PanelPiece Split_Piece_High_To_Low(const DesignData *d, const QPolygonF &S, const SeamCodes &W,
                                   const PanelPiece &piece, const SeamCrossing &C);
