/*
 * Turns the 3D profiles of neighbouring ribs into flat, sorted cloth pieces. Build_Cell_Pieces
 * drives one cell: flattening yields two rib edges in the plane, chordwise cuts turn them into
 * closed outlines, the design seams split those further, and the results get a key, lose their
 * slivers and are sorted. Each step reads the lists the step before it filled, so the order is
 * fixed. The record supplies the tables and also collects warnings and guide lines.
 * Build_Piece_Cut_Outline works separately, on one finished piece.
 */
#include "patterns/panelpieces.h"

#include "airfoils/airfoilops.h"
#include "geometry/designseams.h"
#include "geometry/geom2d.h"
#include "geometry/core/numeric.h"
#include "patterns/allowances.h"
#include "patterns/outlineutils.h"
#include "record/designdata.h"
#include "record/recordhelpers.h"
#include "geometry/stations.h"

#include <QVector3D>

#include <algorithm>
#include <cmath>

namespace {

// 3D distance in double precision from the single-precision profile points.
double Distance_3D(const QVector3D &a, const QVector3D &b)
{
    const double dx = double(a.x()) - double(b.x());
    const double dy = double(a.y()) - double(b.y());
    const double dz = double(a.z()) - double(b.z());
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

int Clamp_Station(int s)
{
    return std::clamp(s, 0, STATIONS - 1);
}

bool Is_Centre_Cell(const DesignData *d, int c)
{
    return c == 0 && d->centreCell;
}

// Cells of the wing: between the first rib slot and the last rib.
bool Is_Wing_Cell(const DesignData *d, int c)
{
    return c >= 0 && c + 1 < MAX_RIBS && c + 1 <= d->lastRib;
}

QList<OutlinePoint> Reversed(const QList<OutlinePoint> &list)
{
    QList<OutlinePoint> out = list;
    std::reverse(out.begin(), out.end());
    return out;
}

// The run of edge points from station a to station b inclusive.
QList<OutlinePoint> Edge_Run(const QList<OutlinePoint> &edge, int a, int b)
{
    if (edge.isEmpty())
        return {};
    const int last = int(edge.size()) - 1;
    a = std::clamp(a, 0, last);
    b = std::clamp(b, 0, last);
    // Both ends count, so stations 30 to 120 give 91 points. The floor of 0 matters because mid()
    // takes a length of -1 as the whole rest: with b two below a, the run would not be empty.
    return edge.mid(a, std::max(b - a + 1, 0));
}

// The end of a run that starts at `from` and is cut at `to`: a cut hardly past the
// start is carried 8 stations further.
int Run_End(int from, int to)
{
    // Cuts at 300 and 301 give a run up to 309 instead of one of two points; near the trailing
    // edge, cuts at 998 and 999 stop at 999.
    if (std::abs(to - from) < 2)
        return std::min(to + 8, STATIONS - 1);
    return to;
}

QList<OutlinePoint> &Seam_Run(PieceEdges &edges, char kind)
{
    return kind == 'B' ? edges.startSeam : edges.endSeam;
}

// The nose-line seam applies at the extra cut only while that cut is switched on.
bool Is_Nose_Line_Cut(const DesignData *d, int station)
{
    return d->noseLineOn && d->noseLineStation > 0 && station == d->noseLineStation;
}

// The point of a rib edge at station k: as Init_Outline_Point makes it, from a
// point of the same rib and tag, whose label text is shared instead of formatted
// again for each of the thousand stations.
OutlinePoint Edge_Point(const DesignData *d, const OutlinePoint &first, const QPointF &pos, int k,
                        double allowance)
{
    OutlinePoint p = first;
    p.pos = pos;
    p.station = k;
    p.surfaceStation = k;
    p.marked = Is_Marked_Station(d, k, first.rib);
    p.allowance = allowance;
    return p;
}

// Point i of a seam of n as Init_Seam_Point makes it, from its point 0.
OutlinePoint Seam_Point(const OutlinePoint &first, const QPointF &pos, int i, int n)
{
    OutlinePoint p = first;
    p.pos = pos;
    p.surfaceCode = first.surfaceCode + i;
    p.marked = Is_Quarter_Point(0, n, i);
    return p;
}

// The allowance of a panel edge sewn to rib `rib` at station k: the rib's billow
// compensation with the side seam allowance. The tip rib's row of the table holds
// neither (its compensation is 0): its edge is sewn all the same and takes the
// side seam allowance.
double Rib_Edge_Allowance(const DesignData *d, int rib, int k)
{
    if (rib == d->lastRib)
        return From_Metres(d, d->sideSeamAllowance * 0.001);
    return d->billowCompensationA[rib][k];
}

} // namespace

// Unrolls the strip between two ribs as a chain of triangles: station 0 is laid on the x axis, and
// each later pair of points is placed from the previous pair by distances measured in 3D. The
// lists are emptied before the cell test, so a failed call leaves no old points.
bool Flatten_Cell(DesignData *d, int c, FlatCell &out)
{
    out.cell = c;
    out.left.clear();
    out.right.clear();
    out.centre.clear();
    if (c < 0 || c + 1 >= MAX_RIBS)
        return false;
    const bool mirrored = Is_Centre_Cell(d, c);
    const QVector3D *B = d->ribProfiles[c + 1];
    QVector<QVector3D> mirror;
    const QVector3D *A = d->ribProfiles[c];
    // The centre cell spans the plane y = 0, so its left side is rib 1 mirrored there: y = 0.2
    // becomes y = -0.2. A then points into mirror, which has to outlive the loop below.
    if (mirrored) {
        mirror.resize(STATIONS);
        for (int k = 0; k < STATIONS; ++k)
            mirror[k] = QVector3D(B[k].x(), -B[k].y(), B[k].z());
        A = mirror.constData();
    }
    // The mirrored edge is labelled rib 0 but takes its allowances from rib 1, whose shape it has,
    // so both sides of the centre cell get equal allowances.
    const int leftRib = mirrored ? 0 : c;
    const int leftAllowanceRib = mirrored ? 1 : c;
    const int rightRib = c + 1;

    out.left.reserve(STATIONS);
    out.right.reserve(STATIONS);
    QPointF a(0, 0);
    QPointF b(Distance_3D(A[0], B[0]), 0);
    out.left << Init_Outline_Point(d, a, leftRib, 0, Rib_Edge_Allowance(d, leftAllowanceRib, 0), 'L');
    out.right << Init_Outline_Point(d, b, rightRib, 0, Rib_Edge_Allowance(d, rightRib, 0), 'R');
    for (int k = 1; k < STATIONS; ++k) {
        const double ab = Distance_3D(A[k - 1], B[k - 1]);
        // Both new points hang on the old pair: A[k] by its distances to B[k - 1] and A[k - 1],
        // B[k] likewise. a and b are therefore replaced after both are computed; moving a first
        // would place pb from the wrong base.
        const QPointF pa = Triangulate_Point(a, b, ab, Distance_3D(B[k - 1], A[k]), Distance_3D(A[k - 1], A[k]));
        const QPointF pb = Triangulate_Point(a, b, ab, Distance_3D(B[k - 1], B[k]), Distance_3D(A[k - 1], B[k]));
        out.left << Edge_Point(d, out.left[0], pa, k, Rib_Edge_Allowance(d, leftAllowanceRib, k));
        out.right << Edge_Point(d, out.right[0], pb, k, Rib_Edge_Allowance(d, rightRib, k));
        a = pa;
        b = pb;
    }
    if (mirrored) {
        out.centre.reserve(STATIONS);
        out.centre << Init_Outline_Point(d, out.left[0].pos, 0, 0, d->billowCompensationA[0][0], 'L');
        for (int k = 1; k < STATIONS; ++k)
            out.centre << Edge_Point(d, out.centre[0], out.left[k].pos, k, d->billowCompensationA[0][k]);
    }
    Store_Cell_Guide_Lines(d, c, out.left, out.right);
    return true;
}

// Points run from the left rib to the right one in 256 equal steps, so point 64 sits a quarter of
// the way across. The run is cleared before the edge test, so an empty cell yields an empty seam.
void Straight_Seam_Edge(int cell, const FlatCell &flat, PieceEdges &edges, int leftStation, int rightStation,
                        double allowance, bool centre, char kind, int teFlag)
{
    Q_UNUSED(centre);
    if (kind != 'B' && kind != 'T')
        return;
    QList<OutlinePoint> &run = Seam_Run(edges, kind);
    run.clear();
    if (flat.left.isEmpty() || flat.right.isEmpty())
        return;
    const QPointF p = flat.left[std::clamp(leftStation, 0, int(flat.left.size()) - 1)].pos;
    const QPointF q = flat.right[std::clamp(rightStation, 0, int(flat.right.size()) - 1)].pos;
    run.reserve(257);
    run << Init_Seam_Point(cell, leftStation, p, 0, 256, allowance, teFlag);
    for (int i = 1; i <= 256; ++i)
        run << Seam_Point(run[0], p + (q - p) * (i / 256.0), i, 256);
}

void Nose_Line_Seam_Edge(const DesignData *d, const FlatCell &flat, PieceEdges &edges, int cell,
                         int leftStation, int rightStation, double allowance, bool centre, char kind,
                         int teFlag)
{
    Q_UNUSED(teFlag);
    if (kind != 'B' && kind != 'T')
        return;
    QList<OutlinePoint> &run = Seam_Run(edges, kind);
    run.clear();
    if (flat.left.isEmpty() || flat.right.isEmpty() || cell < 0 || cell >= MAX_RIBS)
        return;
    // The bulge follows the chord relative to rib 1: with a bulge of 10, a chord of 2.5 at rib 1
    // and 2.0 here, m is 8. A zero chord at rib 1 gives 0 instead of a division by zero.
    const double m = d->ribChord[1] != 0 ? d->noseLineBulge * d->ribChord[cell] / d->ribChord[1] : 0;
    const int ls = std::clamp(centre ? rightStation : leftStation, 0, int(flat.left.size()) - 1);
    const int rs = std::clamp(rightStation, 0, int(flat.right.size()) - 1);
    // The sign depends on the kind because both seams run left to right, while outward is down for
    // the start seam and up for the end seam.
    const double h = kind == 'B' ? -m : m;
    const QPolygonF arc = Resample_Polyline(256, Billow_Arc(h, flat.left[ls].pos, flat.right[rs].pos));
    if (arc.isEmpty())
        return;
    run.reserve(arc.size());
    run << Init_Seam_Point(cell, leftStation, arc[0], 0, 256, allowance, 0);
    for (int i = 1; i < arc.size(); ++i)
        run << Seam_Point(run[0], arc[i], i, 256);
}

// L and R are read in parallel: entry k of both is one cut and entry k + 1 the next, so an index
// without a following entry returns empty runs. A nose-line cut gets the curved seam with the side
// allowance, other cuts a straight seam with an allowance of their own.
void Build_Piece_Edges(const DesignData *d, int c, int k, const FlatCell &flat, const QVector<int> &L,
                       const QVector<int> &R, int O1, int O2, PieceEdges &edges)
{
    edges = PieceEdges();
    if (k < 0 || k + 1 >= L.size() || k + 1 >= R.size())
        return;
    const int n = int(L.size()) - 1;
    const bool centre = Is_Centre_Cell(d, c);
    const double sideAllowance = From_Metres(d, d->sideSeamAllowance * 0.001);

    if (Is_Nose_Line_Cut(d, L[k]))
        Nose_Line_Seam_Edge(d, flat, edges, c, L[k], R[k], sideAllowance, centre, 'B', 0);
    else
        Straight_Seam_Edge(c, flat, edges, L[k], R[k], Piece_Seam_Allowance(d, n, k, L[k], O1, O2), centre, 'B',
                           L[k] == 0 || L[k] == 999 ? 1 : 0);

    if (Is_Nose_Line_Cut(d, L[k + 1]))
        Nose_Line_Seam_Edge(d, flat, edges, c, L[k + 1], R[k + 1], sideAllowance, centre, 'T', 0);
    else
        Straight_Seam_Edge(c, flat, edges, L[k + 1], R[k + 1], Piece_Seam_Allowance(d, n, k, L[k + 1], O1, O2),
                           centre, 'T', L[k + 1] == 999 ? 1 : 0);

    edges.left = Edge_Run(flat.left, L[k], Run_End(L[k], L[k + 1]));
    edges.right = Edge_Run(flat.right, R[k], Run_End(R[k], R[k + 1]));
}

void Cut_Cell_Pieces(const DesignData *d, int c, const FlatCell &flat, QList<PanelPiece> &pieces)
{
    pieces.clear();
    if (c < 0 || c + 1 >= MAX_RIBS)
        return;
    // With a nose line at 30 and an opening from 120 to 180 the left list becomes 0, 30, 120, 180,
    // 999 and gives four pieces; without an opening it is 0, 30, 120, 999 and gives three.
    QVector<int> L{0}, R{0};
    if (d->noseLineStation > 0 && d->noseLineOn) {
        L << Clamp_Station(d->noseLineStation);
        R << Clamp_Station(d->noseLineStation);
    }
    const int O1 = Clamp_Station(d->rowStations[0][c]);
    const int O2 = Clamp_Station(d->rowStations[1][c]);
    const int O1r = Clamp_Station(d->rowStations[0][c + 1]);
    const int O2r = Clamp_Station(d->rowStations[1][c + 1]);
    // The left rib alone decides whether there is an opening. Both lists then grow by the same
    // count, which keeps entry k of L paired with entry k of R.
    const bool opening = O1 < O2;
    if (opening) {
        L << O1 << O2;
        R << O1r << O2r;
    } else {
        L << O1;
        R << O1r;
    }
    // The nose line may lie behind O1, so the cuts need sorting. 999 can follow afterwards because
    // the clamped stations do not exceed it.
    std::sort(L.begin(), L.end());
    std::sort(R.begin(), R.end());
    L << 999;
    R << 999;

    for (int k = 0; k + 1 < L.size(); ++k) {
        PieceEdges edges;
        Build_Piece_Edges(d, c, k, flat, L, R, O1, O2, edges);
        PanelPiece piece;
        piece.cell = c;
        piece.number = qint16(k);
        piece.key = 0;
        // Without an opening there is no opening piece to name.
        piece.label = Piece_Prefix(k, d->noseLineStation, d->noseLineOn, O1, opening ? O2 : O1);
        piece.outline.reserve(edges.left.size() + edges.endSeam.size() + edges.right.size()
                              + edges.startSeam.size());
        // Seams are stored left to right and rib edges from low to high station, so the right edge
        // and the start seam are reversed; otherwise the outline would cross itself.
        piece.outline << edges.left << edges.endSeam << Reversed(edges.right) << Reversed(edges.startSeam);
        pieces << piece;
    }
}

void Drop_Empty_Pieces(QList<PanelPiece> &pieces)
{
    // A cut repeated at one station leaves a sliver whose outline runs up a rib
    // and straight back: its area is rounding noise, not cloth.
    auto empty = [](const PanelPiece &p) {
        const QPolygonF polygon = Piece_Outline_Polygon(p);
        const double area = Twice_Polygon_Area(polygon);
        const QRectF box = polygon.boundingRect();
        const double extent = box.width() * box.width() + box.height() * box.height();
        // The bound scales with the piece: a 3 by 4 box has extent 25, so twice the area must
        // exceed 0.000025. The negated comparison also drops a zero area whose extent is zero.
        return !std::isfinite(area) || !(area > 1e-6 * extent);
    };
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(), empty), pieces.end());
}

bool Piece_Key_Greater(const PanelPiece &a, const PanelPiece &b)
{
    return a.key > b.key;
}

void Check_Critical_Slope(DesignData *d, int c, const SeamCodes &pairs, bool check)
{
    const int n = pairs.size();
    if (!check || n <= 30 || c < d->firstRib)
        return;
    auto slope = [](const SurfacePair &p, const SurfacePair &q) {
        const double dy = std::abs(p.second - q.second);
        if (!(dy > 0))
            return 0.0;
        // A change of 40 in second against 2 in first gives about 87 degrees and warns; against 4
        // it gives about 84 and does not.
        return std::atan2(dy, double(std::abs(p.first - q.first))) * (180 / 3.141592653);
    };
    const double start = slope(pairs[0], pairs[20]);
    const double end = slope(pairs[n - 1], pairs[n - 20]);
    for (double angle : {start, end})
        if (angle > 85)
            d->warnings << QStringLiteral(" critical slope in rib:%1    angle:%2 \n").arg(c).arg(angle, 0, 'f', 0);
}

void Build_Cell_Pieces(DesignData *d, int c, const QList<DesignCurve> &curves, QList<PanelPiece> &pieces,
                       bool check)
{
    pieces.clear();
    if (!Is_Wing_Cell(d, c)) {
        d->warnings << QStringLiteral("Panel pieces: cell %1 is not a cell of the wing\n").arg(c);
        return;
    }
    FlatCell flat;
    Flatten_Cell(d, c, flat);
    Cut_Cell_Pieces(d, c, flat, pieces);

    QList<QPolygonF> seams;
    QList<SeamCodes> codes;
    Cell_Design_Seams(d, c, curves, Is_Centre_Cell(d, c) ? flat.centre : flat.left, flat.right, seams, codes);
    // Each seam works on the pieces left by the seams before it, so the splits add up. A seam
    // without codes of its own gets an empty list, which also keeps it out of the slope check.
    if (!codes.isEmpty()) {
        for (int i = 0; i < seams.size(); ++i) {
            const SeamCodes &pairs = i < codes.size() ? codes[i] : SeamCodes();
            Check_Critical_Slope(d, c, pairs, check);
            Split_Pieces_By_Seam(d, seams[i], pairs, pieces);
        }
    }

    for (PanelPiece &piece : pieces) {
        if (piece.outline.isEmpty())
            continue;
        const double y = Vertex_Mean(Flip_Screen_Y_Polygon(Piece_Outline_Polygon(piece))).y();
        // The bound keeps the rounded mean inside 32 bits, and a NaN fails it too and gets 0.
        // Means of 11.6 and 12.4 both become 12, so such pieces count as equal in the sort.
        piece.key = std::fabs(y) < 2e9 ? qint32(std::lround(y)) : 0;
    }
    Drop_Empty_Pieces(pieces);
    // Equal keys keep the order the pieces were made in.
    if (pieces.size() > 1)
        std::stable_sort(pieces.begin(), pieces.end(), Piece_Key_Greater);
}

void Build_All_Cell_Pieces(DesignData *d, const QList<DesignCurve> &curves, QList<QList<PanelPiece>> &cells,
                           bool check)
{
    d->warnings.clear();
    cells.clear();
    const int count = std::clamp(d->lastRib, 0, MAX_RIBS - 1);
    cells.reserve(count);
    for (int c = 0; c < count; ++c) {
        QList<PanelPiece> pieces;
        Build_Cell_Pieces(d, c, curves, pieces, check);
        cells << pieces;
    }
}

// A piece without outline returns before anything is touched, so out keeps what it held, index
// included. Otherwise the lists are emptied first, so a reused object carries nothing over from
// another piece.
void Build_Piece_Cut_Outline(DesignData *d, int index, const PanelPiece &piece, PieceCutOutline &out)
{
    if (piece.outline.isEmpty())
        return;
    out.outline.clear();
    out.cutOutline.clear();
    out.sideMarks.clear();
    out.seamMarks.clear();
    out.extra.clear();
    out.lostEdges.clear();
    out.index = index;
    out.outline = Piece_Outline_Polygon(piece);
    Piece_Cut_Outline(d, index, piece.outline, out);
}
