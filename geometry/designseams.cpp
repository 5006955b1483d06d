/*
 * Turns the design curves crossing one cell into seam polylines and cuts panel pieces in two along
 * them. Cell_Design_Seams gathers each stretch inside the cell, snaps its ends to the offset rib
 * edges and mirrors the result for a centre cell; Split_Pieces_By_Seam finds where a given seam
 * crosses each piece and builds two outlines. i0 and i1 count seam points, w0 and w1 outline
 * vertices. A seam must be passed with its own codes, since these decide which outline stretch
 * goes to which part.
 */
#include "geometry/designseams.h"

#include "geometry/bilinear.h"
#include "geometry/geom2d.h"
#include "record/designdata.h"
#include "record/recordhelpers.h"

#include <QDebug>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The code pair of seam point j; the code vector may be shorter than the seam.
SurfacePair Code_At(const SeamCodes &W, int j)
{
    if (W.isEmpty())
        return SurfacePair(0, 0);
    // Clamping lets the last pair serve seam points past the end of the codes: a mirrored centre
    // seam of 2n points has 2n - 1 pairs, so its point 2n - 1 reads pair 2n - 2.
    return W[std::clamp(j, 0, int(W.size()) - 1)];
}

// Inclusive bounds of a point list; a point outside them is outside the polygon
// by either fill rule.
struct Bounds {
    double x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool Contains(const QPointF &p) const
    {
        return p.x() >= x0 && p.x() <= x1 && p.y() >= y0 && p.y() <= y1;
    }
    bool Meets(const Bounds &o) const
    {
        return !(o.x1 < x0 || o.x0 > x1 || o.y1 < y0 || o.y0 > y1);
    }
};

Bounds Bounds_Of(const QPolygonF &points)
{
    Bounds b;
    if (points.isEmpty())
        return b;
    b.x0 = b.x1 = points[0].x();
    b.y0 = b.y1 = points[0].y();
    for (const QPointF &p : points) {
        b.x0 = std::min(b.x0, p.x());
        b.x1 = std::max(b.x1, p.x());
        b.y0 = std::min(b.y0, p.y());
        b.y1 = std::max(b.y1, p.y());
    }
    return b;
}

bool Inside(const QPolygonF &polygon, const Bounds &box, const QPointF &p)
{
    return box.Contains(p) && Contains_Point_Any_Rule(polygon, p);
}

void Append_Outline(QList<OutlinePoint> &out, const QList<OutlinePoint> &outline, int from, int to)
{
    for (int j = from; j <= to; ++j)
        out << outline[j];
}

// Which stretches make up a split piece.
enum class Part { LowToHigh, HighToLow };

// Joins a stretch of the outline to seam points i0..i1 so that the result closes. LowToHigh keeps
// the outline walked forward, across its end if needed, from the seam's low-code end to its
// high-code end; HighToLow keeps the rest. With 10 vertices, w0 = 2, w1 = 7 and rising codes, the
// first is vertices 2..7 plus the seam backwards, the second 0..2, the seam forwards, then 7..9.
PanelPiece Split_Piece(Part part, const DesignData *d, const QPolygonF &S, const SeamCodes &W,
                       const PanelPiece &piece, const SeamCrossing &C)
{
    PanelPiece out;
    out.cell = piece.cell;
    out.number = piece.number;
    out.label = piece.label;
    out.key = piece.key;
    const int n = S.size();
    const int m = piece.outline.size();
    if (n == 0 || m == 0)
        return out;
    // An i1 of -1 becomes 0 here, so a crossing without a last point ends in i0 >= i1 and returns
    // the piece's header fields with an empty outline.
    const int i0 = std::max(std::min(C.i0, n - 1), 0);
    const int i1 = std::max(std::min(C.i1, n - 1), 0);
    const int w0 = std::max(std::min(C.w0, m - 1), 0);
    const int w1 = std::max(std::min(C.w1, m - 1), 0);
    if (i0 >= i1)
        return out;

    const bool keepUnmarked = piece.cell == 0 && d->centreCell;
    const double allowance = From_Metres(d, d->sideSeamAllowance * 0.001);
    // Every point of the seam carries the same label: made once, then shared.
    const SurfacePair code0 = Code_At(W, i0);
    const OutlinePoint first = Init_Design_Seam_Point(piece.cell, keepUnmarked, S[i0], i0, i1, i0, code0.first,
                                                      code0.second, allowance);
    auto seamPoint = [&](int j) {
        const SurfacePair code = Code_At(W, j);
        OutlinePoint p = first;
        p.pos = S[j];
        p.station = code.second;
        p.surfaceStation = code.second;
        p.surfaceCode = code.first;
        p.marked = keepUnmarked ? false : Is_Fifth_Point(i0, i1, j, 1);
        return p;
    };
    auto seamUp = [&](QList<OutlinePoint> &o) {
        for (int j = i0; j <= i1; ++j)
            o << seamPoint(j);
    };
    auto seamDown = [&](QList<OutlinePoint> &o) {
        for (int j = i1; j >= i0; --j)
            o << seamPoint(j);
    };

    const int c0 = Code_At(W, i0).first;
    const int c1 = Code_At(W, i1).first;
    // The codes at the two ends, not the order of the points, tell the parts apart; equal codes
    // count as rising.
    const bool falling = c1 < c0;
    const QList<OutlinePoint> &outline = piece.outline;
    QList<OutlinePoint> &o = out.outline;
    o.reserve(m + (i1 - i0) + 1);

    if (part == Part::LowToHigh) {
        if (falling) {
            // Here the wanted stretch lies between the two vertices. In the other branch it runs
            // past the outline's end, so the seam goes in the middle and vertex 0 stays first.
            if (w1 < w0) {
                Append_Outline(o, outline, w1, w0);
                seamUp(o);
            } else {
                Append_Outline(o, outline, 0, w0);
                seamUp(o);
                Append_Outline(o, outline, w1, m - 1);
            }
        } else {
            if (w1 < w0) {
                Append_Outline(o, outline, 0, w1);
                seamDown(o);
                Append_Outline(o, outline, w0, m - 1);
            } else {
                Append_Outline(o, outline, w0, w1);
                seamDown(o);
            }
        }
    } else {
        if (falling) {
            if (w1 < w0) {
                Append_Outline(o, outline, 0, w1);
                seamDown(o);
                Append_Outline(o, outline, w0, m - 1);
            } else {
                seamDown(o);
                Append_Outline(o, outline, w0, w1);
            }
        } else {
            if (w1 < w0) {
                seamUp(o);
                Append_Outline(o, outline, w1, w0);
            } else {
                Append_Outline(o, outline, 0, w0);
                seamUp(o);
                Append_Outline(o, outline, w1, m - 1);
            }
        }
    }
    return out;
}

} // namespace

// Each segment gives two points, because segments of different direction end and start at
// different places around their shared vertex. An edge (0,0) to (10,0) with allowance 2 gives
// (0,2), (10,2), (10,2) for s = +1 and the same at y = -2 for s = -1.
QPolygonF Offset_Outline_Points(const QList<OutlinePoint> &edge, double s)
{
    QPolygonF out;
    const int n = edge.size();
    if (n < 2)
        return out;
    out.reserve(2 * n - 1);
    for (int i = 0; i + 1 < n; ++i) {
        const QPointF &p = edge[i].pos;
        const QPointF &q = edge[i + 1].pos;
        out << Offset_Start_Point(s * edge[i].allowance, p, q);
        out << Offset_End_Point(s * edge[i + 1].allowance, p, q);
    }
    out << out.last();
    return out;
}

// A cell spans 256 codes, so ends less than 128 apart count as the same side. In cell 3
// (768..1024), ends 780 and 800 differ by 20 and 780 is near 768, so both snap to A; ends 770 and
// 1020 cross, and the lower one goes to A. A side without points leaves the end where it is.
void Close_Seam_Segment(bool straight, int a, const QPolygonF &A, const QPolygonF &B, QPolygonF &S,
                        const SeamCodes &W)
{
    const int n = S.size();
    if (n == 0 || W.isEmpty())
        return;
    const int c0 = W.first().first;
    const int c1 = W.last().first;
    const QPointF F = S.first();
    const QPointF L = S.last();
    const QPointF M = S[n / 2];

    if (std::abs(c0 - c1) < 128 || c0 == c1) {
        // The seam leaves the cell on the side it came in: both ends on that side.
        const QPolygonF &side = std::abs(c0 - a * 256) < 128 ? A : B;
        const QPointF F1 = Nearest_Vertex_Point(side, F);
        const QPointF L1 = Nearest_Vertex_Point(side, L);
        S = Quad_Bezier_Through(F1, M, L1, n);
        return;
    }
    const QPointF F1 = Nearest_Vertex_Point(c0 < c1 ? A : B, F);
    const QPointF L1 = Nearest_Vertex_Point(c0 < c1 ? B : A, L);
    if (straight)
        S = Quad_Bezier_Through(F1, (F1 + L1) / 2, L1, n);
    else
        S = Quad_Bezier_Through(F1, M, L1, n);
}

void Cell_Design_Seams(const DesignData *d, int a, const QList<DesignCurve> &curves,
                       const QList<OutlinePoint> &P, const QList<OutlinePoint> &Q, QList<QPolygonF> &seams,
                       QList<SeamCodes> &codes)
{
    seams.clear();
    codes.clear();
    const QPolygonF A = Offset_Outline_Points(P, +1);
    const QPolygonF B = Offset_Outline_Points(Q, -1);
    const bool straight = d->dxfLineSegments;
    // Both limits are inclusive, so a sample on code 1024 belongs to cell 3 and to cell 4.
    const int low = a * 256, high = (a + 1) * 256;

    for (const DesignCurve &curve : curves) {
        QPolygonF S;
        SeamCodes W;
        // Ends the current stretch and empties S and W together, so that points and codes stay
        // paired. A curve that leaves the cell and comes back yields two seams.
        auto close = [&]() {
            Close_Seam_Segment(straight, a, A, B, S, W);
            seams << S;
            codes << W;
            S.clear();
            W.clear();
        };
        for (const SurfacePair &pair : curve.pairs) {
            const int code = pair.first, s = pair.second;
            // A station outside 1..999 is skipped before the code is looked at, so such a sample
            // never ends a stretch.
            if (s < 1 || s > 999)
                continue;
            if (code >= low && code <= high) {
                S << Cell_Surface_Point(a, code, s, P, Q);
                W << pair;
            } else if (!S.isEmpty()) {
                close();
            }
        }
        if (!S.isEmpty())
            close();
    }

    if (a == 0 && d->centreCell) {
        Mirror_Centre_Seams(d, seams);
        Mirror_Centre_Codes(codes);
    }
}

void Mirror_Centre_Seams(const DesignData *d, QList<QPolygonF> &seams)
{
    const QPolygonF &centre = d->cellPanelOutlines[0];
    if (centre.isEmpty()) {
        qDebug() << "centre cell seams: the cell has no guide line, seams left as they are";
        return;
    }
    const double c = centre.first().x();
    const double limit = c + d->ribPosition[1];
    for (QPolygonF &S : seams) {
        if (S.isEmpty())
            continue;
        const double x0 = S.first().x(), xn = S.last().x();
        if (limit > std::min(x0, xn)) {
            // The seam must run left to right, so that the mirrored copy, written backwards in
            // front of it, joins it at the middle.
            if (xn < x0)
                std::reverse(S.begin(), S.end());
            // With c = 0 a point at x = 40 moves to 20 and its mirror image to -20; n points
            // become 2n.
            for (QPointF &p : S)
                p.setX(0.5 * p.x() + c);
            QPolygonF mirrored;
            mirrored.reserve(2 * S.size());
            for (int i = S.size() - 1; i >= 0; --i)
                mirrored << QPointF(2 * c - S[i].x(), S[i].y());
            mirrored << S;
            S = mirrored;
        }
        // Smooth_Polyline hands back a seam of 5 or fewer points unchanged.
        S = Smooth_Polyline(S, 5);
    }
}

void Mirror_Centre_Codes(QList<SeamCodes> &codes)
{
    for (SeamCodes &V : codes) {
        if (V.isEmpty())
            continue;
        if (V.last().first < V.first().first)
            std::reverse(V.begin(), V.end());
        // Maps 0..256 onto the upper half 128..256. Codes 0, 128, 256 become 128, 192, 256 and,
        // with the mirrored half, 0, 64, 128, 192, 256.
        for (SurfacePair &p : V)
            p.first = p.first / 2 + 128;
        SeamCodes mirrored;
        mirrored.reserve(2 * V.size() - 1);
        for (int i = V.size() - 1; i >= 0; --i)
            mirrored << SurfacePair(256 - V[i].first, V[i].second);
        // Starts at 1 so that the middle pair is not stored twice.
        for (int i = 1; i < V.size(); ++i)
            mirrored << V[i];
        V = mirrored;
    }
}

// Tests seam points, not the segments between them. A seam that leaves the outline and enters it
// again is one cut from the first inside point to the last: with points 4..6 and 9..12 inside, i0
// = 4 and i1 = 12.
SeamCrossing Find_Seam_Crossing(const QPolygonF &polygon, const QPolygonF &S)
{
    SeamCrossing none;
    const int n = S.size();
    if (n <= 1 || polygon.size() <= 1)
        return none;
    // Only seam points within the outline's bounds need the full inside test.
    const Bounds box = Bounds_Of(polygon);
    if (!box.Meets(Bounds_Of(S)))
        return none;
    int i0 = -1;
    for (int i = 0; i < n; ++i)
        if (Inside(polygon, box, S[i])) {
            i0 = i;
            break;
        }
    if (i0 < 0)
        return none;
    SeamCrossing c;
    c.i0 = i0;
    c.w0 = Nearest_Vertex_Or_None(polygon, S[i0]);
    if (c.w0 == -1)
        return c;
    int tried = -1;
    for (int i = n - 1; i >= 0; --i)
        if (Inside(polygon, box, S[i])) {
            tried = i;
            break;
        }
    if (tried >= 0) {
        const int w1 = Nearest_Vertex_Or_None(polygon, S[tried]);
        if (w1 != -1) {
            c.i1 = tried;
            c.w1 = w1;
            return c;
        }
    }
    qDebug().noquote() << QStringLiteral(".... no AT ALL feaseable intersection found T[%1, %2]").arg(tried).arg(-1);
    return c;
}

PanelPiece Split_Piece_Low_To_High(const DesignData *d, const QPolygonF &S, const SeamCodes &W,
                                   const PanelPiece &piece, const SeamCrossing &C)
{
    return Split_Piece(Part::LowToHigh, d, S, W, piece, C);
}

PanelPiece Split_Piece_High_To_Low(const DesignData *d, const QPolygonF &S, const SeamCodes &W,
                                   const PanelPiece &piece, const SeamCrossing &C)
{
    return Split_Piece(Part::HighToLow, d, S, W, piece, C);
}

void Split_Pieces_By_Seam(const DesignData *d, const QPolygonF &S, const SeamCodes &W,
                          QList<PanelPiece> &pieces)
{
    QList<PanelPiece> out;
    out.reserve(pieces.size() + 2);
    const int n = S.size();
    for (const PanelPiece &piece : pieces) {
        const SeamCrossing C = Find_Seam_Crossing(Piece_Outline_Polygon(piece), S);
        // A seam that does not enter the piece, or touches it with a single point,
        // leaves it whole: cutting there would leave two empty outlines and lose
        // the panel.
        const bool cut = C.i0 >= 0 && C.w0 >= 0 && C.i1 >= 0 && C.w1 >= 0
                         && std::min(C.i0, n - 1) < std::min(C.i1, n - 1);
        if (!cut) {
            out << piece;
            continue;
        }
        out << Split_Piece_High_To_Low(d, S, W, piece, C);
        out << Split_Piece_Low_To_High(d, S, W, piece, C);
    }
    // Assigned after the loop, so the new parts are not tested against the same seam and the list
    // being walked stays intact.
    pieces = out;
}
