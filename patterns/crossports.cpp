/*
 * Lays out the lightening holes of ribs, mini ribs and diagonal ribs and turns each hole into
 * closed outlines. The layout half finds station indices on an outline, stores them in the design,
 * and builds the triangles or quads of a group from them, so the index search has to run before
 * the build. The shaping half takes one hole, splits it into its divisions, insets every part to
 * leave material between them, and rounds the corners or fits a circle. Sizes set in millimetres
 * are converted with the design's span, so model offsets are recomputed whenever parameters are
 * copied or changed.
 */
#include "patterns/crossports.h"
#include "geometry/core/constants.h"
#include "geometry/geom2d.h"
#include "geometry/core/numeric.h"
#include "airfoils/airfoilops.h"
#include "patterns/allowances.h"
#include "record/designdata.h"
#include "record/recordhelpers.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

const char PORT_INSET_WARNING[] = "A cross-port hole is too small for its offset and was left out";

namespace {
// Six triangles standing on the lower stations plus the five between them that stand on the upper
// ones, as Build_Triangle_Ports lays them out.
constexpr int LAYOUT_TRIANGLES = 11;

bool Valid_Group(int g)
{
    return g >= 0 && g < PORT_GROUPS;
}

// Brings a hole's derived values in line with its corners and parameters. With reset the
// parameters come from the design's port settings first; without it the hole keeps its own, so a
// new layout does not lose individually edited holes.
template <class Hole>
void Refresh_Hole(const DesignData *d, Hole &h, bool reset, int corners)
{
    if (reset) {
        h.divisions = d->portBoxDivisions;
        h.offsetMm = d->portBoxOffsetMm;
        h.rounding = int(d->portBoxRounding);
    }
    // Both derived values depend on the parameters set above, so they have to follow the reset.
    h.roundingFactor = Rounding_Factor(h.rounding);
    h.Update_Model_Offset(d->span);
    h.outline = QPolygonF();
    for (int k = 0; k < corners; ++k)
        h.outline << h.corners[k];
    h.valid = true;
}

// Copies corners and parameters and rebuilds the outline from the copied corners, so the target's
// outline is the plain polygon even where the source's had another shape. The target is marked
// valid whatever the source was.
template <class Hole>
void Copy_Params(const Hole &from, Hole &to, int corners)
{
    for (int k = 0; k < corners; ++k)
        to.corners[k] = from.corners[k];
    to.divisions = from.divisions;
    to.rounding = from.rounding;
    to.offsetMm = from.offsetMm;
    to.offset = from.offset;
    to.roundingFactor = from.roundingFactor;
    to.outline = QPolygonF();
    for (int k = 0; k < corners; ++k)
        to.outline << to.corners[k];
    to.valid = true;
}

// The text itself is the key: a design with many failing holes gets one line per distinct message.
// A null design is accepted and drops the message.
void Warn_Once(DesignData *d, const QString &text)
{
    if (d && !d->warnings.contains(text))
        d->warnings.append(text);
}

// Exact at both ends: t = 0 gives a and t = 1 gives b, so neighbouring parts of a split share
// their dividing points.
QPointF Lerp(const QPointF &a, const QPointF &b, double t)
{
    return (1 - t) * a + t * b;
}
}

// The share of a side that rounding takes up at a corner: rounding 4 gives 0.25, 2 gives 0.5,
// where neighbouring arcs meet in mid-side. Zero and negative values count as 1, which avoids a
// division by zero.
double Rounding_Factor(int rounding)
{
    return 1.0 / double(rounding > 0 ? rounding : 1);
}

// ---- Layout ------------------------------------------------------------------------

int Nearest_Point_Index(const QPointF &p, const QPolygonF &w)
{
    // The start value is also the search radius: if every point lies 10000 or farther away, or the
    // outline is empty, the result is -1. On a tie the first point wins.
    double best = 10000;
    int index = -1;
    for (int k = 0; k < w.size(); ++k) {
        const double dist = Point_Distance(p, w[k]);
        if (dist < best) {
            best = dist;
            index = k;
        }
    }
    return index;
}

// Searches only behind index start, which keeps a lower-surface point from being matched to the
// upper surface where the rib is thin. Returns -1 when nothing follows start.
int Nearest_Point_Index_From(const QPointF &p, int start, const QPolygonF &w)
{
    if (start + 1 >= w.size())
        return -1;
    double best = 10000;
    int index = -1;
    for (int k = qMax(0, start + 1); k < w.size(); ++k) {
        const double dist = Point_Distance(p, w[k]);
        if (dist < best) {
            best = dist;
            index = k;
        }
    }
    return index;
}

namespace {
// Upper-surface stations above the middle of each pair of neighbouring rows.
void Upper_Stations(const DesignData *d, int rib, int u[7])
{
    // Pair r needs rows r and r + 1, so the seven stations read eight rows.
    for (int r = 0; r < 7; ++r)
        u[r] = Find_Vertex_At_Mean_X(d->ribAirfoils[rib], d->leStation[1], d->rowStations[r][rib],
                                     d->rowStations[r + 1][rib]);
}

// Clamped access: an index below 0 reads the first point, one past the end the last, and an empty
// outline gives the origin.
QPointF At(const QPolygonF &o, int k)
{
    return o.isEmpty() ? QPointF() : o[qBound(0, k, int(o.size()) - 1)];
}
}

// Fills the 13 attachment indices directly from the airfoil's own stations. Entry 0 is the nose, 1
// to 6 are rows 2 to 7 on the lower surface, and 7 to 12 are upper stations. Build_Triangle_Ports
// relies on this order.
void Port_Attachments_On_Airfoil(DesignData *d, int rib)
{
    if (rib < 0 || rib >= MAX_RIBS)
        return;
    int u[7];
    Upper_Stations(d, rib, u);
    qint32 *T = d->trianglePortIndices;
    T[0] = d->leStation[rib];
    for (int k = 1; k <= 6; ++k)
        T[k] = d->rowStations[k + 1][rib];
    T[7] = u[0];
    // Upper station 1 is passed over: entry 7 holds u[0] and entry 8 already u[2]. All seven are
    // still kept in portUpperStations.
    for (int k = 8; k <= 12; ++k)
        T[k] = u[k - 6];
    for (int k = 0; k < 7; ++k)
        d->portUpperStations[k] = u[k];
}

// Same table as Port_Attachments_On_Airfoil, but for another outline: each station is read as a
// point of O and replaced by the index of the nearest point of W. The nose index is taken over
// without a search.
void Find_Port_Attachments(DesignData *d, int rib, const QPolygonF &O, const QPolygonF &W)
{
    if (rib < 0 || rib >= MAX_RIBS)
        return;
    int u[7];
    Upper_Stations(d, rib, u);
    for (int r = 0; r < 7; ++r)
        u[r] = Nearest_Point_Index(At(O, u[r]), W);
    qint32 *T = d->trianglePortIndices;
    T[0] = d->leStation[rib];
    // A row with no point of W in reach leaves -1 here, which makes Build_Triangle_Ports stop
    // before it changes a hole.
    for (int k = 1; k <= 6; ++k)
        T[k] = Nearest_Point_Index_From(At(O, d->rowStations[k + 1][rib]), d->leStation[1], W);
    T[7] = u[0];
    for (int k = 8; k <= 12; ++k)
        T[k] = u[k - 6];
    for (int k = 0; k < 7; ++k)
        d->portUpperStations[k] = u[k];
}

// Turns the 13 indices into a zigzag band of triangles between the two surfaces. The indices must
// belong to W; those past its end are clamped to the last point.
void Build_Triangle_Ports(DesignData *d, const QPolygonF &W, int g, bool reset)
{
    if (!Valid_Group(g) || W.isEmpty())
        return;
    QPointF P[13];
    for (int i = 0; i < 13; ++i) {
        const int t = d->trianglePortIndices[i];
        // A station that was not found ends the layout; the group keeps its holes.
        if (t < 0)
            return;
        P[i] = W[qMin(t, int(W.size()) - 1)];
        d->portAttachmentPoints[i] = P[i];
    }
    CrossPortTriangle *tri = d->crossPortGroups[g].triangles;
    // Even holes have their base on entries k and k + 1 and their tip on the upper surface: hole 2
    // uses P[1], P[2] and P[8].
    for (int k = 0; k <= 5; ++k) {
        tri[2 * k].corners[0] = P[k];
        tri[2 * k].corners[1] = P[k + 1];
        tri[2 * k].corners[2] = P[7 + k];
    }
    // Odd holes fill the gaps with the base above: hole 1 uses P[7], P[8] and tip P[1], sharing
    // the side P[1]-P[7] with hole 0. Corners 0 and 1 must be the base, since the split divides
    // that side and the inset leaves it in place.
    for (int k = 0; k <= 4; ++k) {
        tri[2 * k + 1].corners[0] = P[7 + k];
        tri[2 * k + 1].corners[1] = P[8 + k];
        tri[2 * k + 1].corners[2] = P[k + 1];
    }
    for (int k = 0; k < PORT_TRIANGLES; ++k)
        Refresh_Hole(d, tri[k], reset, 3);
}

void Apply_Triangle_Port_Params(DesignData *d, int g, int k)
{
    if (!Valid_Group(g) || k < 0 || k >= PORT_TRIANGLES)
        return;
    CrossPortTriangle &w = d->workTriangles[k];
    Copy_Params(d->crossPortGroups[g].triangles[k], w, 3);
    // Replaces the offset just copied with one computed for the present span.
    w.Update_Model_Offset(d->span);
}

void Apply_Triangle_Port_Params_All(DesignData *d, int g)
{
    for (int k = 0; k < LAYOUT_TRIANGLES; ++k)
        Apply_Triangle_Port_Params(d, g, k);
}

// Finds the first point behind the nose s that lies k + 0.25 eighths of the chord further back.
// With the nose at x = 0 and M[0] at x = 80 an eighth is 10, so k = 2 looks for x >= 22.5. The
// fallback n - 2 is negative for an empty outline.
int Find_Mini_Rib_Row_Index(const QPolygonF &M, int s, int k)
{
    const int n = M.size();
    if (s < 0 || s >= n)
        return n - 2;
    const double D = (M[0].x() - M[s].x()) / 8;
    const double dd = (k + 0.25) * D;
    if (dd <= 0)
        return s;
    for (int i = s + 1; i < n; ++i)
        if (M[i].x() - M[s].x() >= dd)
            return i;
    return n - 2;
}

// Pairs nine lower stations with the upper points above them, for the corners of eight quads in a
// row.
void Find_Quad_Port_Attachments(DesignData *d, const QPolygonF &M)
{
    const int s = d->leStation[1];
    for (int k = 0; k <= 8; ++k) {
        const int L = Find_Mini_Rib_Row_Index(M, s, k);
        int U = s;
        if (!M.isEmpty()) {
            const double x = At(M, L).x();
            if (M[0].x() < x) {
                U = 0;
            } else {
                // The upper side runs from the rear end at index 0 towards the nose, so the walk
                // stops at the last point that is not yet in front of x. It stays short of the
                // nose index s.
                U = 0;
                while (U + 1 < s && U + 1 < M.size() && M[U + 1].x() >= x)
                    ++U;
            }
        }
        // Stored in reverse: k counts from the nose, while entry 0 of the tables is the rearmost
        // station.
        d->quadPortUpperIndices[8 - k] = U;
        d->quadPortLowerIndices[8 - k] = L;
    }
}

// Builds two rows of eight quads from the indices left by Find_Quad_Port_Attachments, which must
// have run on the same outline. Unlike the triangle layout, bad indices are clamped and do not
// stop it.
void Build_Quad_Ports(DesignData *d, const QPolygonF &M, int g, bool reset)
{
    if (!Valid_Group(g) || M.isEmpty())
        return;
    const int n = M.size();
    for (int i = 0; i <= 8; ++i) {
        const int c = qBound(0, int(d->quadPortUpperIndices[i]), n - 1);
        const int l = qBound(0, int(d->quadPortLowerIndices[i]), n - 1);
        d->quadUpperPoints[i] = M[c];
        // The middle line coincides with the upper one, so quads 0 to 7 have no height and quads 8
        // to 15 span the full depth from upper to lower side.
        d->quadMiddlePoints[i] = M[c];
        d->quadLowerPoints[i] = M[l];
    }
    const QPointF *X = d->quadUpperPoints, *Y = d->quadMiddlePoints, *Z = d->quadLowerPoints;
    CrossPortQuad *q = d->crossPortGroups[g].quads;
    for (int i = 0; i <= 7; ++i) {
        q[i].corners[0] = X[i];
        q[i].corners[1] = X[i + 1];
        q[i].corners[2] = Y[i + 1];
        q[i].corners[3] = Y[i];
        q[i + 8].corners[0] = Y[i];
        q[i + 8].corners[1] = Y[i + 1];
        q[i + 8].corners[2] = Z[i + 1];
        q[i + 8].corners[3] = Z[i];
    }
    for (int k = 0; k < PORT_QUADS; ++k)
        Refresh_Hole(d, q[k], reset, 4);
}

// The working copy keeps the group's model offset as it is; the triangle counterpart recomputes
// it.
void Apply_Quad_Port_Params(DesignData *d, int g, int k)
{
    if (!Valid_Group(g) || k < 0 || k >= PORT_QUADS)
        return;
    Copy_Params(d->crossPortGroups[g].quads[k], d->workQuads[k], 4);
}

void Apply_Quad_Port_Params_All(DesignData *d, int g)
{
    for (int k = 0; k < PORT_QUADS; ++k)
        Apply_Quad_Port_Params(d, g, k);
}

// The line inside which holes are placed: the rib outline offset by the design's edge distance,
// trimmed where its ends cross, then resampled to the rib's own number of points so that station
// indices stay comparable between the two.
QPolygonF Port_Working_Outline(const DesignData *d, const QPolygonF &ribOutline)
{
    if (ribOutline.size() < 3)
        return QPolygonF();
    const double e = From_Metres(d, d->portFactorA * 0.001);
    // The minus sign selects the other side of the direction of travel, so the result depends on
    // the outline's point order.
    QPolygonF inset = Offset_Segments(-e, ribOutline);
    inset = Trim_Outline_Ends(inset);
    return Resample_Airfoil(inset, ribOutline.size());
}

// Offsetting can make the upper and lower lines cross near the trailing edge. The closest pair of
// points, one from each end, marks that crossing, and the tails beyond it are dropped.
QPolygonF Trim_Outline_Ends(const QPolygonF &P)
{
    const int n = P.size();
    if (n < 2)
        return P;
    // Only the outer fifth at each end is searched, as the two surfaces also come close at the
    // nose. Below 10 points there is no search.
    const int k = n / 5;
    int found = 0;
    if (k >= 2) {
        double best = 1000;
        for (int i = 2; i <= k; ++i) {
            const double dist = Point_Distance(P[i - 1], P[n - i]);
            if (dist < best) {
                best = dist;
                found = i;
            }
        }
    }
    QPolygonF out;
    // With n = 100 and the closest pair P[2] and P[97], found is 3 and P[3] to P[95] remain. When
    // no pair was found only the last point goes.
    for (int j = found; j <= n - found - 2; ++j)
        out << P[j];
    return out;
}

// With s = 2 the point (3, 1) becomes (6, -2). Mirroring reverses the polygon's turn, which
// matters to code that reads the sign of Polygon_Area.
QPolygonF Scale_Flip_Y(const QPolygonF &P, double s)
{
    QPolygonF out;
    out.reserve(P.size());
    for (const QPointF &p : P)
        out << QPointF(s * p.x(), -s * p.y());
    return out;
}

// Tests the points only, not the lines between them, so an edge may still leave a concave polygon.
// An empty list counts as inside.
bool All_Points_Inside(const QPolygonF &polygon, const QPolygonF &points)
{
    for (const QPointF &p : points)
        if (!polygon.containsPoint(p, Qt::WindingFill))
            return false;
    return true;
}

// Sums a fan of triangles from P[0]; the sign tells the direction of turn. Fewer than three points
// give 0, and a count larger than the list is cut to the list.
double Polygon_Area(int count, const QPolygonF &P)
{
    double s = 0;
    for (int i = 1; i <= count - 2 && i + 1 < P.size(); ++i)
        s += Cross_2D(P[0], P[i], P[i + 1]);
    return s;
}

// ---- Shaping -----------------------------------------------------------------------

bool Inset_Triangle_Corners(double h, const CrossPortTriangle &t, QPointF out[3])
{
    const QPointF *c = t.corners;
    // The base is not moved; only the two sides that meet in corner 2 are offset by h.
    // Neighbouring holes share such sides.
    const QLineF base(c[0], c[1]);
    const QLineF e12(Offset_Start_Point(h, c[1], c[2]), Offset_End_Point(h, c[1], c[2]));
    const QLineF e20(Offset_Start_Point(h, c[2], c[0]), Offset_End_Point(h, c[2], c[0]));
    // Every crossing must lie on both segments. An offset too large for the hole moves the
    // crossings off them and makes the function fail, possibly with some of out already written.
    return base.intersects(e20, &out[0]) == QLineF::BoundedIntersection
           && base.intersects(e12, &out[1]) == QLineF::BoundedIntersection
           && e12.intersects(e20, &out[2]) == QLineF::BoundedIntersection;
}

namespace {
// The inset by whole lines, for corners whose segment intersections fall exactly on
// a segment's end (a right angle, an offset of 0): accepted only when it is a true
// triangle of the same turn and no larger than the hole.
bool Inset_Triangle_Lines(double h, const CrossPortTriangle &t, QPointF out[3])
{
    const QPointF *c = t.corners;
    const double area = Cross_2D(c[0], c[1], c[2]);
    // A flat hole has no inside to inset into.
    if (std::fabs(area) < 1e-9)
        return false;
    const QLineF base(c[0], c[1]);
    const QLineF e12(Offset_Start_Point(h, c[1], c[2]), Offset_End_Point(h, c[1], c[2]));
    const QLineF e20(Offset_Start_Point(h, c[2], c[0]), Offset_End_Point(h, c[2], c[0]));
    QPointF p[3];
    if (base.intersects(e20, &p[0]) == QLineF::NoIntersection || base.intersects(e12, &p[1]) == QLineF::NoIntersection
        || e12.intersects(e20, &p[2]) == QLineF::NoIntersection)
        return false;
    const double inner = Cross_2D(p[0], p[1], p[2]);
    // Written as a negated test so that a result that is not a number is refused too. The size
    // limit refuses sides that moved outwards.
    if (!(inner * area > 0) || std::fabs(inner) > std::fabs(area) + 1e-9)
        return false;
    for (int k = 0; k < 3; ++k)
        out[k] = p[k];
    return true;
}
}

// Returns the hole drawn in by half its offset on two sides. On failure it comes back with valid
// false, its original corners and no outline, so callers have to check valid before using it.
CrossPortTriangle Inset_Triangle_Port(DesignData *d, const CrossPortTriangle &t)
{
    CrossPortTriangle r;
    for (int k = 0; k < 3; ++k)
        r.corners[k] = t.corners[k];
    r.divisions = t.divisions;
    r.offsetMm = t.offsetMm;
    r.rounding = t.rounding;
    r.Update_Model_Offset(d->span);
    r.valid = true;
    r.roundingFactor = Rounding_Factor(r.rounding);

    // Half on each side of a shared edge leaves a web of one full offset between two holes. The
    // sign follows the triangle's turn, so that the sides move inwards.
    double h = 0.5 * r.offset;
    if (Cross_2D(t.corners[0], t.corners[1], t.corners[2]) < 0)
        h = -h;
    QPointF found[3];
    if (!Inset_Triangle_Corners(h, t, found) && !Inset_Triangle_Corners(-h, t, found)
        && !Inset_Triangle_Lines(h, t, found)) {
        // No inset triangle: a corner would stand at the origin and cut a spike
        // through the rib. The hole is left out instead.
        Warn_Once(d, QString::fromLatin1(PORT_INSET_WARNING));
        r.valid = false;
        return r;
    }
    for (int k = 0; k < 3; ++k)
        r.corners[k] = found[k];
    r.outline = QPolygonF({r.corners[0], r.corners[1], r.corners[2]});
    return r;
}

// Divides the base into at most three equal lengths, each joined to the opposite corner, and
// insets every piece. A base from 0 to 9 with three divisions gives 0-3, 3-6 and 6-9. Zero
// divisions give no parts; failed pieces stay in the list, marked not valid.
QList<CrossPortTriangle> Split_Triangle_Port(DesignData *d, const CrossPortTriangle &t)
{
    QList<CrossPortTriangle> parts;
    const int m = qMin(t.divisions, 3);
    for (int k = 0; k < m; ++k) {
        CrossPortTriangle p;
        p.corners[0] = Lerp(t.corners[0], t.corners[1], double(k) / m);
        p.corners[1] = Lerp(t.corners[0], t.corners[1], double(k + 1) / m);
        p.corners[2] = t.corners[2];
        p.divisions = t.divisions;
        p.offsetMm = t.offsetMm;
        p.rounding = t.rounding;
        p.Update_Model_Offset(d->span);
        p.roundingFactor = Rounding_Factor(p.rounding);
        parts << Inset_Triangle_Port(d, p);
    }
    return parts;
}

// A circle round the centroid, shifted by half the offset in y. With the nearest corner 100 away
// and an offset of 5 the radius is 0.45 * 100 - 5 = 40.
QPolygonF Port_Circle(int a, const CrossPortTriangle &t)
{
    QPointF G = (t.corners[0] + t.corners[1] + t.corners[2]) / 3.0;
    G.ry() -= t.offset / 2;
    double nearest = Point_Distance(G, t.corners[0]);
    nearest = qMin(nearest, Point_Distance(G, t.corners[1]));
    nearest = qMin(nearest, Point_Distance(G, t.corners[2]));
    const double R = 0.45 * nearest - t.offset;
    QPolygonF out;
    // An offset larger than the hole leaves no circle to cut.
    if (!(R > 0) || a < 2)
        return out;
    for (int k = 0; k < a; ++k) {
        // Dividing by a - 1 makes the last point repeat the first, which closes the circle: 50
        // points give 49 segments.
        const double ang = 2 * k * PI / (a - 1);
        out << G + R * QPointF(std::cos(ang), std::sin(ang));
    }
    return out;
}

// Gives 3 * a points from A towards B with C as the control point, so a = 8 gives 24.
QPolygonF Quad_Bezier_Arc(int a, const QPointF &A, const QPointF &C, const QPointF &B)
{
    QPolygonF out;
    if (a < 1)
        return out;
    // The last step lands on t = 0.999 instead of 1, so summed rounding errors cannot push it past
    // the loop's limit and lose the point. The arc therefore ends just short of B.
    const double dt = 0.999 / (3 * a - 1);
    for (double t = 0; t <= 1; t += dt) {
        const double m = 1 - t;
        out << m * m * A + 2 * t * m * C + t * t * B;
    }
    return out;
}

// Here a is the number of points itself, not a third of it as in the plane version.
QList<QVector3D> Bezier_Arc_3D(int a, const QVector3D &A, const QVector3D &C, const QVector3D &B)
{
    QList<QVector3D> out;
    if (a < 2)
        return out;
    const double dt = 0.999 / (a - 1);
    for (double t = 0; t <= 1; t += dt) {
        const float m = float(1 - t), tf = float(t);
        out << m * m * A + 2 * tf * m * C + tf * tf * B;
    }
    return out;
}

// Replaces each corner by an arc that starts and ends the fraction o along its two sides. Only
// three or four corners are handled; other counts give an empty outline.
QPolygonF Rounded_Port_Outline(int n, const QPointF *P, double o, bool dropSmall)
{
    QPolygonF corners;
    for (int j = 0; j < n; ++j)
        corners << P[j];
    // Nearly coincident neighbours leave no side to round, so the bare corners are returned,
    // without the turn and size steps below.
    for (int j = 0; j + 1 < n; ++j)
        if ((P[j + 1] - P[j]).manhattanLength() < 0.01)
            return corners;
    QPolygonF out;
    for (int j = 0; j < n; ++j) {
        const QPointF &prev = P[(j + n - 1) % n], &next = P[(j + 1) % n];
        QPointF A = o * prev + (1 - o) * P[j];
        QPointF C = P[j];
        QPointF B = o * next + (1 - o) * P[j];
        // A triangle's arcs are also drawn to 80 % of their size about the mean of their three
        // control points, which pulls the curve away from the sharp corner.
        if (n == 3) {
            const QPointF M = (A + B + C) / 3.0;
            A = M + 0.8 * (A - M);
            B = M + 0.8 * (B - M);
            C = M + 0.8 * (C - M);
            out << Quad_Bezier_Arc(8, A, C, B);
        } else if (n == 4) {
            out << Quad_Bezier_Arc(6, A, C, B);
        }
    }
    const double S = Polygon_Area(out.size(), out);
    // Gives the rounded outlines one common turn, whatever the order of the corners.
    if (S > 0)
        std::reverse(out.begin(), out.end());
    if (dropSmall && std::fabs(S) < 10)
        return QPolygonF();
    return out;
}

namespace {
// Every part of a split triangle as its outline: a circle for rounding 1 (or less),
// else the rounded triangle. Parts that could not be inset are left out.
QList<QPolygonF> Shape_Triangle_Parts(DesignData *d, const CrossPortTriangle &t, bool dropSmall)
{
    QList<QPolygonF> result;
    for (CrossPortTriangle part : Split_Triangle_Port(d, t)) {
        if (!part.valid)
            continue;
        part.divisions = t.divisions;
        part.offsetMm = t.offsetMm;
        part.rounding = t.rounding;
        part.Update_Model_Offset(d->span);
        part.roundingFactor = Rounding_Factor(part.rounding);
        QPolygonF outline;
        // Circles are turned the same way as the rounded outlines below, but dropSmall does not
        // apply to them.
        if (part.rounding < 2) {
            outline = Port_Circle(50, part);
            if (Polygon_Area(outline.size(), outline) > 0)
                std::reverse(outline.begin(), outline.end());
        } else {
            outline = Rounded_Port_Outline(3, part.corners, part.roundingFactor, dropSmall);
        }
        if (!outline.isEmpty())
            result << outline;
    }
    return result;
}
}

QList<QPolygonF> Triangle_Port_Outlines(DesignData *d, const CrossPortTriangle &t, bool dropSmall)
{
    // The hole being shaped is also recorded in the design with fresh derived values; the parts
    // are made from t itself. Diagonal_Port_Model leaves this record alone.
    CrossPortTriangle &cur = d->currentTriangle;
    for (int k = 0; k < 3; ++k)
        cur.corners[k] = t.corners[k];
    cur.outline = t.outline;
    cur.divisions = t.divisions;
    cur.offsetMm = t.offsetMm;
    cur.rounding = t.rounding;
    cur.valid = t.valid;
    cur.Update_Model_Offset(d->span);
    cur.roundingFactor = Rounding_Factor(cur.rounding);
    return Shape_Triangle_Parts(d, t, dropSmall);
}

QList<QPolygonF> Diagonal_Port_Model(DesignData *d, const CrossPortTriangle &t)
{
    // The diagonal rib's hole model always drops small rounded parts.
    return Shape_Triangle_Parts(d, t, true);
}

// Shortens sides 0-1 and 2-3 at both ends; the other two sides move with them. The offset acts as
// a share of the length, not a distance: 10 mm gives 0.04 at each end.
CrossPortQuad Inset_Quad_Port(const CrossPortQuad &q)
{
    const double c = 0.004 * q.offsetMm;
    const QPointF *p = q.corners;
    const double A = Cross_2D(p[0], p[1], p[2]) + Cross_2D(p[2], p[3], p[0]);
    const QPointF c0 = p[0] + c * (p[1] - p[0]);
    const QPointF c1 = p[1] + c * (p[0] - p[1]);
    const QPointF c2 = p[2] + c * (p[3] - p[2]);
    const QPointF c3 = p[3] + c * (p[2] - p[3]);
    CrossPortQuad r;
    if (A < 0) {
        r.corners[0] = c0;
        r.corners[1] = c1;
        r.corners[2] = c2;
        r.corners[3] = c3;
    } else {
        // This order reverses the turn, so that all results turn alike, yet keeps corners 0-1 and
        // 2-3 as pairs, which Split_Quad_Port needs for its cuts.
        r.corners[0] = c1;
        r.corners[1] = c0;
        r.corners[2] = c3;
        r.corners[3] = c2;
    }
    r.divisions = q.divisions;
    r.offsetMm = q.offsetMm;
    r.rounding = q.rounding;
    r.offset = q.offset;
    r.roundingFactor = Rounding_Factor(r.rounding);
    r.outline = QPolygonF({r.corners[0], r.corners[1], r.corners[2], r.corners[3]});
    r.valid = true;
    return r;
}

// Shrinks the quad about its centroid, then slices it across sides 0-1 and 3-2. An offset of 10 mm
// scales by 0.9. The number of slices has no upper limit, unlike the triangles'.
QList<CrossPortQuad> Split_Quad_Port(const CrossPortQuad &q)
{
    QList<CrossPortQuad> parts;
    const int n = q.divisions;
    if (n < 1)
        return parts;
    const double s = 1 - 0.01 * q.offsetMm;
    const QPointF G = Centroid_4(q.corners[0], q.corners[1], q.corners[2], q.corners[3]);
    QPointF c[4];
    for (int k = 0; k < 4; ++k)
        c[k] = G + s * (q.corners[k] - G);
    for (int k = 0; k < n; ++k) {
        CrossPortQuad p;
        p.corners[0] = Lerp(c[0], c[1], double(k) / n);
        p.corners[1] = Lerp(c[0], c[1], double(k + 1) / n);
        p.corners[2] = Lerp(c[3], c[2], double(k + 1) / n);
        p.corners[3] = Lerp(c[3], c[2], double(k) / n);
        p.divisions = q.divisions;
        // Tripled for the inset of the slices only: with 10 mm each slice loses 0.12 of its width
        // at both ends, so slices 50 wide leave a web of 12. Quad_Port_Outlines puts the hole's
        // real values back.
        p.offsetMm = 3 * q.offsetMm;
        p.rounding = q.rounding;
        p.offset = 3 * q.offset;
        p.roundingFactor = Rounding_Factor(p.rounding);
        parts << Inset_Quad_Port(p);
    }
    return parts;
}

QList<QPolygonF> Quad_Port_Outlines(DesignData *d, const CrossPortQuad &q, bool dropSmall)
{
    QList<QPolygonF> result;
    if (q.divisions < 1)
        return result;
    // The whole quad is inset before it is split, so its outer ends are drawn in twice. With no
    // divisions currentQuad keeps its earlier content.
    d->currentQuad = Inset_Quad_Port(q);
    for (CrossPortQuad part : Split_Quad_Port(d->currentQuad)) {
        if (!part.valid)
            continue;
        part.divisions = q.divisions;
        part.offsetMm = q.offsetMm;
        part.rounding = q.rounding;
        part.Update_Model_Offset(d->span);
        part.roundingFactor = Rounding_Factor(part.rounding);
        const QPolygonF outline = Rounded_Port_Outline(4, part.corners, part.roundingFactor, dropSmall);
        if (!outline.isEmpty())
            result << outline;
    }
    return result;
}

// Rounds an open line: the first and last points only give directions and are not part of the
// result. With o = 0.5 neighbouring arcs meet at mid-side.
QPolygonF Rounded_Corners_Inner(int n, const QPointF *P, int a, double o)
{
    QPolygonF out;
    for (int j = 1; j <= n - 2; ++j) {
        const QPointF A = o * P[j - 1] + (1 - o) * P[j];
        const QPointF B = o * P[j + 1] + (1 - o) * P[j];
        out << Quad_Bezier_Arc(a, A, P[j], B);
    }
    return out;
}

// The two ends stay sharp and the two corners between them get 90 points each, 182 points in all.
QPolygonF Rounded_Tab_Outline(const QPointF P[4])
{
    QPolygonF out;
    out << P[0] << Rounded_Corners_Inner(4, P, 30, 0.5) << P[3];
    return out;
}

QList<QVector3D> Port_Outline_3D(int n, const QVector3D *P, int a, double o)
{
    QList<QVector3D> out;
    const float of = float(o), mf = float(1 - o);
    for (int j = 1; j <= n - 2; ++j) {
        const QVector3D A = of * P[j - 1] + mf * P[j];
        const QVector3D B = of * P[j + 1] + mf * P[j];
        out << Bezier_Arc_3D(a, A, P[j], B);
    }
    return out;
}

// Space version of Rounded_Tab_Outline with 60 points per corner, 122 in all, so its points do not
// match the plane outline's one to one.
QList<QVector3D> Rounded_Tab_Outline_3D(const QVector3D P[4])
{
    QList<QVector3D> out;
    out << P[0] << Port_Outline_3D(4, P, 60, 0.5) << P[3];
    return out;
}
