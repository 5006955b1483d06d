#pragma once
// Seam allowances and marks. An allowance is the cut line at distance d beside a
// net outline, on the left-hand normal of the direction of travel: the point
// order decides the side, and a negative d gives the other side. The builders
// differ in how they sample the outline. Marks are small circles (triangles on
// the lower surface of a rib) handed to the DXF writer, so in a preview they go
// into the preview path, drawn six times larger.

#include "geometry/outlinepoint.h"

#include <QLineF>
#include <QList>
#include <QPolygon>
#include <QPolygonF>
#include <QString>

class DesignData;

// The cut outline of one panel piece as the panel export draws it.
struct PieceCutOutline {
    qint32 index = 0;          // the piece's index in its cell
    QPolygonF outline;         // net outline
    QPolygonF cutOutline;      // cut outline with the seam allowances, edge by edge
    QPolygonF sideMarks;       // marks on the rib edges ('L', 'R')
    QPolygonF seamMarks;       // marks on the seams ('S')
    QPolygonF extra;           // kept for the piece builder, not drawn
    QList<int> lostEdges;      // edges (from 1) whose corners were not found: the cut outline is not closed
};

// Start and end offset of every segment, in order; fewer than 2 points unchanged.
QPolygonF Offset_Polyline(double d, const QPolygonF &p);
// As Offset_Polyline; fewer than 2 points give an empty list.
QPolygonF Offset_Segments(double d, const QPolygonF &p);
// The allowance of a dense outline (a rib of 1000 points gives at most 399):
// offsets of the chords P[i] -> P[i + 4] for i = 0, 5, 10 ... (chords with equal x
// left out), then the end offset of P[n - 3] -> P[n - 1]. Empty for n <= 2.
// No drawing uses it any more: it is kept as the tests' reference.
QPolygonF Offset_Polyline_Step5(double d, const QPolygonF &p);
// The farthest a corner of a rib's cut line may reach, in allowances from the net
// corner: the trailing edge is cut square one allowance behind its point, so the
// rib keeps its allowance there and its cut outline its length.
constexpr double MITRE_LIMIT = 1.0;
// The same for the corners of a panel piece, in the larger allowance of the two
// edges that meet there: square corners keep their mitre, corners sharper than
// about 60 degrees (or where one allowance is much larger than the other) are
// bevelled at twice the allowance.
constexpr double PANEL_MITRE_LIMIT = 2.0;
// The points that close a cut line round a net corner: between the end of the
// incoming offset line and the start of the outgoing one, the mitre point (the
// two lines' crossing) when it lies within limit x d of the corner, else the two
// ends of a bevel square to the mitre at limit x d. Empty when the corner is not
// left open (the lines cross before their ends) or the lines are parallel.
QPolygonF Corner_Join(const QLineF &in, const QLineF &out, const QPointF &corner, double d, double limit);
// The cut line at distance d beside an open line, every segment's own offset
// (repeated points left out): where the line turns away from the cut line, round
// the vertex at the distance d (through the mitre where it turns by less than
// about 2.6 degrees); where it turns towards it, through the crossing of the two
// offsets, or where that lies off the segments through both ends, a loop for the
// cut line to cut off. Every cut vertex is at d from the line, and every line
// vertex at d from the cut line (to 0.025 % of d), at any scale. Empty for fewer
// than 2 points or a d that is not a number.
QPolygonF Offset_Line(double d, const QPolygonF &line);
// Offset_Line of a closed outline (a rib; the last point may repeat the first):
// the corner at the outline's first point (the trailing edge) keeps the
// allowance, mitred up to MITRE_LIMIT, else bevelled square to the mitre.
QPolygonF Offset_Outline(double d, const QPolygonF &outline);
// As Offset_Polyline_Step5 with every chord, then untangled twice (the loops that
// offsetting a concave line makes). Empty for fewer than 3 points.
QPolygonF Offset_Polyline_Step5_Untangled(double d, const QPolygonF &p);
// The rear mini rib's cut line: the last point, then every segment offset except
// the cavity (from the design's rear mini-rib count and end station), whose points
// pass unshifted.
QPolygonF Offset_Polyline_Except_Range(const DesignData *design, double d, const QPolygonF &p);
// One edge of a net outline for Closed_Cut_Line: its cut line (offset points, or
// the net points of a free edge cut on its net line), its allowance, the net
// corner where it meets the next edge and the mitre limit of that corner.
struct CutEdge {
    QPolygonF line;
    double allowance = 0;
    QPointF corner;
    double limit = PANEL_MITRE_LIMIT;
};
// The edges' cut lines, in order round the piece, joined round their net corners
// as the panel pieces join theirs (mitre up to the limit, else bevel; a square
// step where a mitre would cut into the wider allowance; lines that cross cut
// back to the crossing), closed (last point = first). `net` is the piece's net
// outline (its size bounds how far a corner may lie). Empty when a corner
// cannot be found.
QPolygonF Closed_Cut_Line(const QList<CutEdge> &edges, const QPolygonF &net);
// The closed cut outline of a front mini rib (its arc p, from the upper end round
// the nose to the lower end): the arc's cut line at the allowance d outside the
// piece, the free edge between the arc's ends cut on its net line, the corners
// mitred up to PANEL_MITRE_LIMIT, else bevelled. Every arc point other than the
// corners is Offset_Line's. An allowance of 0 cuts on the net outline.
// Empty when a corner cannot be found or d is not a number.
QPolygonF Front_Mini_Rib_Cut_Outline(double d, const QPolygonF &p);
// The closed cut outline of a rear mini rib: the upper and lower edges
// (Offset_Polyline_Except_Range's split) at the allowance d outside the piece as
// Offset_Line offsets them, the cavity cut on its net line, the trailing edge cut as a rib's (mitre up to
// MITRE_LIMIT, else bevel), the cavity's corners as a front mini rib's. An
// allowance of 0 cuts on the net outline. Empty when the piece has no cavity
// range, a corner cannot be found or d is not a number.
QPolygonF Rear_Mini_Rib_Cut_Outline(const DesignData *design, double d, const QPolygonF &p);
// The four corners of a strap's cut outline around its two edge lines, which run
// in opposite directions. Empty when an edge is empty, d is not a number or a
// corner cannot be found (an end line parallel to an allowance line).
QPolygonF Strap_Cut_Outline(double d, const QPolygonF &a, const QPolygonF &b);
// Appends the cut outline of one panel piece, edge by edge with each edge's own
// allowance, and its marks to `out`. Neighbouring edges meet in their mitre up to
// PANEL_MITRE_LIMIT, else in a bevel; a trailing edge between other edges is cut
// on its net chord moved out by the trailing-edge allowance. Only the points at
// the corners differ from the edges' own offset lines. An edge whose corner
// cannot be found is left out with a warning in the design record.
void Piece_Cut_Outline(DesignData *design, int index, const QList<OutlinePoint> &points, PieceCutOutline &out);

// n + 2 points: the circle of n segments about c from angle 0, closed, and its
// first point once more. Empty for n <= 0.
QPolygonF Circle_Polygon(const QPointF &c, double r, int n);
