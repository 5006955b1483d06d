#pragma once
// Small lookups on the design record shared by the flat-pattern code and the
// pattern views: the line row of a station, the diagonal station range and tab
// ranges, matching of edge points to rows, seam allowance, prefix and label place
// of a panel piece, strap indexing and three drawing conveniences.
//
// Rows are 0..8 (O1, O2, A .. G); the row-station table carries a spare row 9
// that always reads 999 (no station). A strap cell is coded as row x 65 + rib.

#include <QFont>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QVector3D>

class DesignData;
class QPainter;
struct DiagonalEdgePoint;
struct StationPoint3D;

// ---- Rows and stations ------------------------------------------------------------

// First row 0..8 whose station on the rib is a; -1 when none or a <= 0.
int Row_Of_Attachment(const DesignData *d, int a, int rib);
// For each point in list order: the first j in 0..7 whose station is within 1 of
// the point's station receives its position (a later point overwrites).
void Match_Points_To_Rows(const QList<DiagonalEdgePoint> &points, const int stations[8], QPointF out[8]);
void Match_3D_Points_To_Rows(const QList<StationPoint3D> &points, const int stations[8], QVector3D out[8]);
// out[k] = in[k] - (station of row k + 2 on the rib - its default station).
void Row_Station_Offsets(const DesignData *d, int rib, const int in[4][2], int out[4][2]);

// ---- Diagonals (these write the record) -------------------------------------------

// diagonalRange := [10, leading-edge station of rib 1 - 10].
void Reset_Diagonal_Range(DesignData *d);
// Tab half-widths of rows A..D per rib: half the tab of diagonalTabWidth x 0.01 m
// x chord ratio, counted in stations along the rib around the row (at least 1 for a
// positive width) and divided by the chord ratio, so that the tab ranges below
// (which multiply by the chord ratio) span the tab. Ribs without a full airfoil and
// rows without a station keep their values.
void Set_Diagonal_Tab_Widths(DesignData *d);
// Both tab range tables: rows 2k and 2k + 1 get the station of line row A + k minus
// and plus the rib's tab half-width.
void Compute_Diagonal_Bottom_Widths(DesignData *d);
// Stores the eight bottom and top tab stations and the tab ranges of the eight
// slots (A..D into diagonalTabRangesA, E, F, G and the spare row into
// diagonalTabRangesB).
void Compute_Diagonal_Tab_Ranges(DesignData *d, const int bottom[8], const int top[8]);

// ---- Panel pieces -----------------------------------------------------------------------

// The seam allowance in model units of edge k of n: front for key = key1 or key2,
// else trailing edge for the first and last edge, else side.
double Piece_Seam_Allowance(const DesignData *d, int n, int k, int key, int key1, int key2);
// "Up", "Lw" or "VN".
QString Piece_Prefix(int k, int s, bool flag, int c, int dd);
// The label point (the polygon vertex nearest to the first stored label point of
// the cell inside the polygon, else to the vertex mean) and its angle in degrees;
// nothing is written for an empty polygon.
void Piece_Label_Placement(const DesignData *d, int cell, const QPolygonF &polygon, int &angle, QPointF &point);

// ---- Straps -------------------------------------------------------------------------------

int Strap_Index(int row, int rib);
int Strap_Row(int index);   // -1 for a negative index
int Strap_Rib(int index);   // -1 for a negative index

// ---- Drawing ------------------------------------------------------------------------------

// (x, 500 - y): model to screen.
QPointF Flip_Screen_Y(const QPointF &p);
// 0.9 x (1.2 s when s is at least the ratio c that fits the extent into the view,
// else c). An extent without width or height is fitted by the other side alone;
// s unchanged when it has neither.
double Fit_Scale(double s, int left, int top, int right, int bottom, const QRectF &extent);
void Set_Painter_Font(int pointSize, bool bold, QFont::Style style, QPainter *painter);
