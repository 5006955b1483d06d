#pragma once
// Panel pieces: one cell of the 3D wing is flattened into the plane by
// triangulation, cut chordwise at station 0, the nose line, the cell opening and
// the trailing edge, split along the seams of the colour design, keyed and
// sorted; each piece's cut outline with its seam allowances is built on request.
//
// A flat cell has the left rib's edge at x = 0 from station 0 upward (+y) and the
// right rib's edge to its right. A piece's outline runs round it clockwise: left
// run up, end seam across, right run down, start seam back, so the left normal
// of every run points out of the piece.

#include "geometry/designseams.h"
#include "geometry/outlinepoint.h"

#include <QList>
#include <QVector>

class DesignData;
struct DesignCurve;
struct PieceCutOutline;

// The flattened cell: point k of each edge belongs to station k.
struct FlatCell {
    qint32 cell = 0;
    QList<OutlinePoint> left;     // the cell's left rib, tag 'L'
    QList<OutlinePoint> right;    // the cell's right rib, tag 'R'
    QList<OutlinePoint> centre;   // centre cell of an odd cell count only: the left
                                  // positions with rib 0's allowances, tag 'L'
};

// The four runs of one piece.
struct PieceEdges {
    QList<OutlinePoint> left;
    QList<OutlinePoint> right;
    QList<OutlinePoint> endSeam;
    QList<OutlinePoint> startSeam;
};

// Replaces the list with the ordered pieces of cell c, cut along the design
// curves. With check set, steep seam ends add critical-slope warnings. A cell the
// wing does not have gives an empty list and a warning.
void Build_Cell_Pieces(DesignData *d, int c, const QList<DesignCurve> &curves, QList<PanelPiece> &pieces,
                       bool check);
// The pieces of every cell of the wing (index = cell), after clearing the
// record's warnings, so repeated builds do not pile up the same warnings.
void Build_All_Cell_Pieces(DesignData *d, const QList<DesignCurve> &curves, QList<QList<PanelPiece>> &cells,
                           bool check);

// Flattens cell c (ribs c and c + 1) and stores its guide lines in the record.
// Each edge point's allowance is its rib's billow compensation with the side
// seam allowance; along the tip rib, whose compensation is 0, the side seam
// allowance. False, with the edges empty, for a cell outside the rib tables.
bool Flatten_Cell(DesignData *d, int c, FlatCell &out);
// The chordwise pieces of the cell before the design seams.
void Cut_Cell_Pieces(const DesignData *d, int c, const FlatCell &flat, QList<PanelPiece> &pieces);
// The four runs of piece k between the cut stations L[k], L[k + 1] (left) and
// R[k], R[k + 1] (right).
void Build_Piece_Edges(const DesignData *d, int c, int k, const FlatCell &flat, const QVector<int> &L,
                       const QVector<int> &R, int O1, int O2, PieceEdges &edges);
// One seam run across the cell: kind 'B' writes the start seam, 'T' the end seam,
// any other kind nothing. The straight seam has 257 points, the nose-line seam 256
// on an arc bulging out of the piece.
void Straight_Seam_Edge(int cell, const FlatCell &flat, PieceEdges &edges, int leftStation, int rightStation,
                        double allowance, bool centre, char kind, int teFlag);
void Nose_Line_Seam_Edge(const DesignData *d, const FlatCell &flat, PieceEdges &edges, int cell,
                         int leftStation, int rightStation, double allowance, bool centre, char kind,
                         int teFlag);

// Removes every piece whose outline has no area (none beyond rounding noise).
void Drop_Empty_Pieces(QList<PanelPiece> &pieces);
bool Piece_Key_Greater(const PanelPiece &a, const PanelPiece &b);
// Appends " critical slope in rib:<cell>    angle:<degrees> \n" to the warnings for
// each end of the seam that meets the rib edges at more than 85 degrees.
void Check_Critical_Slope(DesignData *d, int c, const SeamCodes &pairs, bool check);

// The cut outline of a piece: its net outline and, edge by edge, the line at each
// point's seam allowance with the marks; nothing for a piece without outline.
void Build_Piece_Cut_Outline(DesignData *d, int index, const PanelPiece &piece, PieceCutOutline &out);
