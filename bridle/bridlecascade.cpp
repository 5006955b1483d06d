/*
 * Computes a line tree of the bridle, either a line group below the canopy or the riser that
 * carries the groups. Run_Group_Cascade and Run_Riser_Cascade gather the leaves under every node,
 * place the free nodes toward the weighted centroid of those leaves, then split the load at each
 * fan on the way up. Groups 1 to 4 take their root point and load from the riser's lines, so the
 * riser has to be computed first for them to be current. Inconsistent data is reported through the
 * context and the run goes on. The last functions total the ropes, fold the load shares and
 * measure fan angles.
 */
#include "bridle/bridlecascade.h"

#include "geometry/core/numeric.h"
#include "record/recordhelpers.h"

#include <QDebug>
#include <QSet>

#include <gsl/gsl_errno.h>
#include <gsl/gsl_linalg.h>
#include <gsl/gsl_matrix.h>
#include <gsl/gsl_vector.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

const char *const GROUP_DATA_WARNING = " Warning: Clear current line-grup,inconsistent bridle data ! ";
const char *const RISER_DATA_WARNING =
    " Warning: Clear and rebuild current riser,inconsistent bridle data ! ";

// The two lists are filtered differently: `warnings` takes a text once per point, the design's own
// list takes it once in all. A fault at three points gives three entries in the first and one in
// the second. Either target may be null.
void CascadeContext::Warn(const QPoint &at, const char *text) const
{
    const QString t = QString::fromLatin1(text);
    if (warnings) {
        // One report per point and text: a loop is met again from every node above it.
        const bool known = std::any_of(warnings->cbegin(), warnings->cend(),
                                       [&](const BridleWarning &w) { return w.at == at && w.text == t; });
        if (!known)
            warnings->append({at, t});
    }
    if (design && !design->warnings.contains(t))
        design->warnings.append(t);
}

namespace {

// The warning of the tree being computed.
const char *Data_Warning(const CascadeContext &ctx)
{
    return ctx.riser ? RISER_DATA_WARNING : GROUP_DATA_WARNING;
}

// Leaves must occupy the front of the point list: a point is a leaf when the node found for it has
// an index below leafCount.
bool Is_Leaf_Point(const QPoint &c, int leafCount, const QVector<QPoint> &points)
{
    const int i = First_Node_At(c, points);
    return i >= 0 && i < leafCount;
}

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
int Round_Half_Up(double x)
{
    return int(std::floor(x + 0.5));
}

QVector3D Unit(const QVector3D &v)
{
    // The test is written as !(len > 0) so that a NaN length is caught as well as zero. The result
    // is then the zero vector.
    const double len = std::sqrt(double(v.x()) * v.x() + double(v.y()) * v.y() + double(v.z()) * v.z());
    if (!(len > 0) || !std::isfinite(len))
        return QVector3D();
    return QVector3D(float(v.x() / len), float(v.y() / len), float(v.z() / len));
}

// Direction of a line from its parent end to its child end, in double precision.
void Line_Direction(const LineProp &l, double out[3])
{
    // The coordinates are widened before the subtraction, so the difference of two close points is
    // not rounded to float. A line without length yields zeros, which Propagate looks for.
    const double v[3] = {double(l.child3D.x()) - l.parent3D.x(), double(l.child3D.y()) - l.parent3D.y(),
                         double(l.child3D.z()) - l.parent3D.z()};
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int k = 0; k < 3; ++k)
        out[k] = len > 0 && std::isfinite(len) ? v[k] / len : 0;
}

// x in the high half, y's bits in the low half. Multiplied, not shifted: a
// negative x must not be shifted left.
qint64 Point_Key(const QPoint &p)
{
    // The cast keeps a negative y inside the low half: (1, -1) gives 4294967296 + 4294967295.
    return qint64(p.x()) * (qint64(1) << 32) + qint64(quint32(p.y()));
}

// Leaves below p. `path` holds the points of the walk down to p (a point met
// again on it means the lines run in a loop), `seen` every point already
// expanded (nodes that share a point are one node for the collection).
template <typename Leaf>
void Collect(const QPoint &p, const QVector<QPoint> &points, const QVector<QPoint> &lineNodes,
             QSet<qint64> &path, QSet<qint64> &seen, const CascadeContext &ctx, Leaf leaf, int leafCount)
{
    // A point is entered in both sets, but leaves only `path` when its subtree is done.
    path.insert(Point_Key(p));
    seen.insert(Point_Key(p));
    for (const QPoint &c : Child_Points_Of_Point(p, points, lineNodes)) {
        const qint64 key = Point_Key(c);
        // This test has to come before the one on `seen`: a point on the path is in both sets, and
        // the other order would skip a loop without a warning.
        if (path.contains(key)) {
            ctx.Warn(c, Data_Warning(ctx));
            continue;
        }
        if (seen.contains(key))
            continue;
        // A leaf goes into `seen` at once, so one reached over two lines is handed out a single
        // time.
        if (Is_Leaf_Point(c, leafCount, points)) {
            seen.insert(key);
            leaf(c);
        } else {
            Collect(c, points, lineNodes, path, seen, ctx, leaf, leafCount);
        }
    }
    // Taken off again on the way up; otherwise a second route to the same node would be reported
    // as a loop.
    path.remove(Point_Key(p));
}

} // namespace

int Active_Group_Count(const DesignData *d)
{
    // The count is clamped to 2..4, which also bounds the loops over riser tops and load shares.
    return std::clamp(int(d->activeLineGroups), 2, 4);
}

QVector3D Carabiner_Point(const DesignData *d)
{
    // The y coordinate is half the distance between the carabiners, so this is the carabiner on
    // the positive side of the plane y = 0 when that distance is positive.
    return QVector3D(float(From_Metres(d, d->pilotDisplacement)), float(From_Metres(d, 0.5 * d->carabinerDistance)),
                     float(From_Metres(d, d->hangHeight)));
}

// ---- Leaves -------------------------------------------------------------------

QVector3D Pick_Attach_Point(const DesignData *d, const QPoint &c, int leafCount,
                            const QVector<QPoint> &points, const AttachGrid &grid, int cell[3],
                            const CascadeContext &ctx)
{
    // Set before any return, so a failed search leaves -1 behind, which Attach_Point_Weight turns
    // into weight 0.
    cell[0] = cell[1] = cell[2] = -1;
    if (!Is_Leaf_Point(c, leafCount, points))
        return QVector3D();
    // The design's rib range is cut to the array bounds because it indexes the grid directly.
    const int first = std::max(0, int(d->firstRib));
    const int last = std::min(MAX_RIBS - 1, int(d->lastRib));
    // The first cell closer than 3 editor units wins, searched by rib, then row, then side. The
    // tolerance absorbs small differences between a stored point and the laid-out grid.
    for (int rib = first; rib <= last; ++rib)
        for (int row = 0; row < ROWS; ++row)
            for (int side = 0; side < 2; ++side)
                if (Int_Point_Distance(grid[rib][row][side].gridPos, c) < 3) {
                    cell[0] = rib;
                    cell[1] = row;
                    cell[2] = side;
                    return grid[rib][row][side].pos3D;
                }
    ctx.Warn(c, GROUP_DATA_WARNING);
    return QVector3D();
}

QVector4D Attach_Point_Weight(const DesignData *d, const QPoint &c, int leafCount,
                              const QVector<QPoint> &points, const QVector3D &q, const int cell[3],
                              const CascadeContext &ctx)
{
    if (!Is_Leaf_Point(c, leafCount, points)) {
        ctx.Warn(c, GROUP_DATA_WARNING);
        return QVector4D(0, 0, 0, 1);
    }
    // A leaf without a grid point pulls nothing.
    if (cell[0] < 0 || cell[1] < 0 || cell[1] >= ROWS)
        return QVector4D(q, 0);
    // The last rib borrows the values of the one before it: with lastRib = 20, a leaf on rib 20
    // reads index 19.
    const int rib = std::min(cell[0], int(d->lastRib) - 1);
    if (rib < 0 || rib >= MAX_RIBS || !In_Range(d->firstRib, d->lastRib, rib))
        return QVector4D(q, 0);
    double w = 0;
    if (cell[1] == 7) {
        // A brake point weighs less the more it is relaxed: 0 gives 100, 0.01 gives 50. A negative
        // relaxation counts as 0, which keeps the divisor at 1 or more.
        w = 100.0 / (100.0 * std::max(0.0, d->brakeRelaxation[rib]) + 1);
    } else {
        // The weight is relative to rib 1, with lineWeights taken as a percentage. A rib with the
        // chord and cell width of rib 1 and a row weight of 30 gets 0.3. A reference that is not
        // positive leaves the weight at 0.
        const double reference = d->ribChord[1] * d->cellWidth[1] * 100;
        if (reference > 0)
            w = d->ribChord[rib] * d->cellWidth[rib] * d->lineWeights[cell[1]] / reference;
    }
    // One infinite or NaN weight would spoil the whole centroid, so it is replaced by 0.
    if (!std::isfinite(w))
        w = 0;
    return QVector4D(q, float(w));
}

QVector3D Pick_Riser_Top(const DesignData *d, const QPoint &c, int leafCount,
                         const QVector<QPoint> &points, const AttachPoint tops[5], int *top,
                         const CascadeContext &ctx)
{
    *top = -1;
    if (Is_Leaf_Point(c, leafCount, points)) {
        // Tops beyond the active groups are not searched, even if their positions are filled in.
        // The first one closer than 5 units is taken.
        const int active = Active_Group_Count(d);
        for (int k = 0; k < active; ++k)
            if (Int_Point_Distance(tops[k].gridPos, c) < 5) {
                *top = k;
                return tops[k].pos3D;
            }
    }
    ctx.Warn(c, GROUP_DATA_WARNING);
    return QVector3D();
}

QVector4D Riser_Top_Weight(const DesignData *d, const QPoint &c, int leafCount,
                           const QVector<QPoint> &points, const QVector3D &q, int top,
                           const CascadeContext &ctx)
{
    if (!Is_Leaf_Point(c, leafCount, points)) {
        ctx.Warn(c, RISER_DATA_WARNING);
        return QVector4D(0, 0, 0, 1);
    }
    if (top < 0 || top > 3)
        return QVector4D(q, 0);
    // The share is a percentage of the pilot weight: 90 with a share of 40 gives 36.
    return QVector4D(q, float(d->pilotWeight * d->loadingDistribution[top] / 100));
}

void Gather_Group_Attachments(const DesignData *d, const QPoint &p, int leafCount, PointSet2D &s2,
                              PointSet3D &s3, const QVector<QPoint> &points,
                              const QVector<QPoint> &lineNodes, const AttachGrid &grid,
                              const CascadeContext &ctx)
{
    s2.clear();
    s3.clear();
    QSet<qint64> path, seen;
    // Both sets grow together, so entry i of s2 and of s3 is the same leaf. A leaf that matches no
    // grid point is still appended, with weight 0, to keep them in step.
    Collect(p, points, lineNodes, path, seen, ctx,
            [&](const QPoint &c) {
                s2.append(c);
                int cell[3];
                const QVector3D q = Pick_Attach_Point(d, c, leafCount, points, grid, cell, ctx);
                s3.append(Attach_Point_Weight(d, c, leafCount, points, q, cell, ctx));
            },
            leafCount);
}

void Gather_Riser_Tops(const DesignData *d, const QPoint &p, int leafCount, PointSet2D &s2,
                       PointSet3D &s3, const QVector<QPoint> &points,
                       const QVector<QPoint> &lineNodes, const AttachPoint tops[5],
                       const CascadeContext &ctx)
{
    s2.clear();
    s3.clear();
    QSet<qint64> path, seen;
    // Works as for the groups, with riser tops as leaves. An unmatched top stays in both sets with
    // weight 0.
    Collect(p, points, lineNodes, path, seen, ctx,
            [&](const QPoint &c) {
                s2.append(c);
                int top = -1;
                const QVector3D q = Pick_Riser_Top(d, c, leafCount, points, tops, &top, ctx);
                s3.append(Riser_Top_Weight(d, c, leafCount, points, q, top, ctx));
            },
            leafCount);
}

// ---- The riser seen from a group -------------------------------------------------

namespace {

int Riser_Line_For_Group(int slot, const LineGroup &riser)
{
    // Only the tops of L1..L4 are riser nodes 0..3; later riser nodes are free nodes.
    if (slot < 1 || slot > 4)
        return -1;
    // Nodes and properties are parallel lists; the search stops at the shorter one so that the
    // index returned is valid in both.
    const int n = int(std::min(riser.LineNode_List.size(), qsizetype(riser.LineProp_List.size())));
    // y() is compared as a child node index counted from 0, while slots count from 1: slot 3 looks
    // for the line that ends in node 2.
    for (int k = 0; k < n; ++k)
        if (riser.LineNode_List[k].y() + 1 == slot)
            return k;
    return -1;
}

} // namespace

QVector3D Riser_Point_For_Group(int slot, const LineGroup &riser)
{
    // The parent end is used because Place_Nodes writes it even for a line that ends in a leaf,
    // whose child3D it leaves alone. The value is that of the last riser run.
    const int k = Riser_Line_For_Group(slot, riser);
    return k < 0 ? QVector3D() : riser.LineProp_List[k].parent3D;
}

double Riser_Load_For_Group(int slot, const LineGroup &riser)
{
    // A slot without a riser line gets load 0, so its group is computed as unloaded.
    const int k = Riser_Line_For_Group(slot, riser);
    return k < 0 ? 0 : riser.LineProp_List[k].load;
}

QVector3D Riser_Direction_For_Group(int slot, const LineGroup &riser)
{
    // Points from the parent end to the child end. A missing line or one without length gives the
    // zero vector, which callers have to expect.
    const int k = Riser_Line_For_Group(slot, riser);
    return k < 0 ? QVector3D() : Unit(riser.LineProp_List[k].child3D - riser.LineProp_List[k].parent3D);
}

// ---- Points ---------------------------------------------------------------------

QPoint Centroid_2D(const PointSet2D &set)
{
    if (set.isEmpty())
        return QPoint();
    // Summed in 64 bits, since many int coordinates could overflow an int.
    qint64 sx = 0, sy = 0;
    for (const QPoint &p : set) {
        sx += p.x();
        sy += p.y();
    }
    const double n = double(set.size());
    return QPoint(Round_Half_Up(double(sx) / n), Round_Half_Up(double(sy) / n));
}

QVector3D Weighted_Centroid(const PointSet3D &set)
{
    if (set.isEmpty())
        return QVector3D();
    double s[3] = {0, 0, 0}, w = 0;
    for (const QVector4D &p : set) {
        // A negative or NaN weight fails the comparison and counts as 0. Points at x = 0 with
        // weight 1 and x = 4 with weight 3 give x = 3.
        const double pw = p.w() > 0 ? double(p.w()) : 0;
        s[0] += pw * p.x();
        s[1] += pw * p.y();
        s[2] += pw * p.z();
        w += pw;
    }
    if (w > 0)
        return QVector3D(float(s[0] / w), float(s[1] / w), float(s[2] / w));
    // When nothing in the set has weight, the last point stands in for the centroid, which avoids
    // a division by zero.
    return set.last().toVector3D();
}

QVector3D Point_Toward(double d, const QVector3D &P, const QVector3D &T)
{
    // A node is set at distance d from P on the way to T, and may pass T when d is larger than the
    // gap. If P and T coincide the direction stays zero and the result is that point.
    double v[3] = {double(T.x()) - P.x(), double(T.y()) - P.y(), double(T.z()) - P.z()};
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (len > 0)
        for (double &c : v)
            c /= len;
    // A negative d is measured back from T: with P at 0, T at 10 and d = -2 the result is 8.
    const QVector3D &from = d >= 0 ? P : T;
    return QVector3D(float(from.x() + d * v[0]), float(from.y() + d * v[1]), float(from.z() + d * v[2]));
}

QPointF Point_Toward_2D(double d, const QPoint &P, const QPointF &T)
{
    // Follows the same rule as Point_Toward, negative distances included. The result is not
    // rounded; Place_Nodes does that before storing it.
    double vx = T.x() - P.x(), vy = T.y() - P.y();
    const double len = std::sqrt(vx * vx + vy * vy);
    if (len > 0) {
        vx /= len;
        vy /= len;
    }
    const QPointF from = d >= 0 ? QPointF(P) : T;
    return QPointF(from.x() + d * vx, from.y() + d * vy);
}

// ---- Placing the nodes -------------------------------------------------------------

namespace {

void Place_Nodes(const QPoint &P2, const QVector3D &P3, int leafCount, double s2, double s3, double scale2D,
                 QList<LineProp> &props, const QVector<QPoint> &lineNodes, QVector<QPoint> &points,
                 const NodeSets &sets, const CascadeContext &ctx, std::vector<char> &done)
{
    for (const ChildLine &cl : Child_Lines_Of_Point(P2, lineNodes, points)) {
        if (cl.line >= props.size())
            continue;
        if (done[size_t(cl.line)]) {
            // Met again: a loop, or a node that came to lie on its parent's point.
            ctx.Warn(P2, Data_Warning(ctx));
            continue;
        }
        // Marked before the child index is checked, so a line with a bad index is not handled
        // again from another node.
        done[size_t(cl.line)] = 1;
        LineProp &line = props[cl.line];
        if (cl.child < 0 || cl.child >= points.size()) {
            ctx.Warn(P2, Data_Warning(ctx));
            continue;
        }
        line.parentPos = P2;
        line.parent3D = P3;
        // A leaf line gets its parent end and no more: leaves are fixed points of the canopy or
        // the riser, and the walk ends there.
        if (cl.child < leafCount)
            continue;
        const double l = line.length;
        // The sets are indexed by node, in the order in which the caller gathered them. A node
        // without a set is drawn toward the origin.
        const QPoint T2 = cl.child < sets.sets2D.size() ? Centroid_2D(sets.sets2D[cl.child]) : QPoint();
        const QVector3D T3 = cl.child < sets.sets3D.size() ? Weighted_Centroid(sets.sets3D[cl.child]) : QVector3D();
        // The length is a factor on the scales: 0.1 with s2 = 200 moves the node 20 units in a
        // group and 100 in the riser, where scale2D is 5.
        const QPointF q = Point_Toward_2D(scale2D * l * s2, P2, QPointF(T2));
        const QPoint Q2(Round_Half_Up(q.x()), Round_Half_Up(q.y()));
        const QVector3D Q3 = Point_Toward(l * s3, P3, T3);
        // The new position must be stored before the recursion, because the next level finds its
        // child lines by looking up Q2 in `points`.
        points[cl.child] = Q2;
        line.childPos = Q2;
        line.child3D = Q3;
        Place_Nodes(Q2, Q3, leafCount, s2, s3, scale2D, props, lineNodes, points, sets, ctx, done);
    }
}

} // namespace

void Place_Group_Nodes(const QPoint &P2, const QVector3D &P3, int leafCount, double s2, double s3,
                       QList<LineProp> &props, const QVector<QPoint> &lineNodes, QVector<QPoint> &points,
                       const NodeSets &sets, const CascadeContext &ctx)
{
    std::vector<char> done(size_t(lineNodes.size()), 0);
    Place_Nodes(P2, P3, leafCount, s2, s3, 1.0, props, lineNodes, points, sets, ctx, done);
}

void Place_Riser_Nodes(const QPoint &P2, const QVector3D &P3, int leafCount, double s2, double s3,
                       QList<LineProp> &props, const QVector<QPoint> &lineNodes, QVector<QPoint> &points,
                       const NodeSets &sets, const CascadeContext &ctx)
{
    // The factor 5 passed below stretches the 2D picture of the riser; the 3D points do not depend
    // on it.
    std::vector<char> done(size_t(lineNodes.size()), 0);
    Place_Nodes(P2, P3, leafCount, s2, s3, 5.0, props, lineNodes, points, sets, ctx, done);
}

// ---- Loads ------------------------------------------------------------------------

namespace {

// Least-norm least-squares solution x of the 3 x k system A x = b (A's
// columns the line directions), through the singular value decomposition.
bool Least_Norm_Solve(const std::vector<std::array<double, 3>> &cols, const double b[3], std::vector<double> &x)
{
    const size_t k = cols.size();
    x.assign(k, 0.0);
    if (k == 0)
        return true;
    // Decompose whichever of A (3 x k) and A^T (k x 3) has at least as many rows as columns.
    const bool transposed = k > 3;
    // GSL's decomposition needs at least as many rows as columns, hence the transposed form for
    // more than three lines. Five lines give a 5 x 3 matrix instead of 3 x 5.
    const size_t rows = transposed ? k : 3, ncols = transposed ? 3 : k;
    gsl_matrix *U = gsl_matrix_alloc(rows, ncols);
    gsl_matrix *V = gsl_matrix_alloc(ncols, ncols);
    gsl_vector *S = gsl_vector_alloc(ncols);
    gsl_vector *work = gsl_vector_alloc(ncols);
    for (size_t j = 0; j < k; ++j)
        for (size_t i = 0; i < 3; ++i) {
            if (transposed)
                gsl_matrix_set(U, j, i, cols[j][i]);
            else
                gsl_matrix_set(U, i, j, cols[j][i]);
        }
    // U holds the matrix on entry and is overwritten by the left factor. The singular values come
    // back in descending order, so entry 0 is the largest.
    const int status = gsl_linalg_SV_decomp(U, V, S, work);
    if (status == GSL_SUCCESS) {
        const double smax = gsl_vector_get(S, 0);
        // Singular values below this relative limit are skipped, as dividing by them would give
        // huge opposing tensions. Two parallel lines have rank 1, and what remains shares the load
        // equally between them.
        const double cut = smax * 1e-10;
        // A = U S V^T: x = V S^-1 U^T b.  A^T = U S V^T: x = U S^-1 V^T b.
        for (size_t m = 0; m < ncols; ++m) {
            const double s = gsl_vector_get(S, m);
            if (!(s > cut))
                continue;
            double proj = 0;
            for (size_t i = 0; i < 3; ++i)
                proj += (transposed ? gsl_matrix_get(V, i, m) : gsl_matrix_get(U, i, m)) * b[i];
            proj /= s;
            for (size_t j = 0; j < k; ++j)
                x[j] += (transposed ? gsl_matrix_get(U, j, m) : gsl_matrix_get(V, j, m)) * proj;
        }
    }
    // Success and failure both pass through here, so the four GSL objects are freed on either
    // path. After a failure x still holds zeros.
    gsl_vector_free(work);
    gsl_vector_free(S);
    gsl_matrix_free(V);
    gsl_matrix_free(U);
    return status == GSL_SUCCESS;
}

} // namespace

namespace {

// Finds tensions, none of them negative, that together come closest to a pull F along n by
// dropping lines that would push, and returns the length of what is left unbalanced. F = 100 along
// z on two lines at 45 degrees to either side gives 70.7 each and a remainder of about 0.
double Split_Load_3(int m, const Vec3 &n, double F, const Vec3 *d, double *loads)
{
    for (int j = 0; j < m; ++j)
        loads[j] = 0;
    const double b[3] = {F * n[0], F * n[1], F * n[2]};
    const double bnorm = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    // Without lines the whole load is the imbalance. A load that is not finite is reported as 0
    // and all tensions stay 0.
    if (m <= 0 || !std::isfinite(bnorm))
        return std::isfinite(bnorm) ? bnorm : 0;

    // Lines still able to carry tension; a line of no direction carries none.
    std::vector<int> active;
    for (int j = 0; j < m; ++j)
        if (d[j][0] != 0 || d[j][1] != 0 || d[j][2] != 0)
            active.push_back(j);

    if (m == 1 && active.size() == 1) {
        // A single line carries the whole load on when it continues the incoming one.
        const double cosine = n[0] * d[0][0] + n[1] * d[0][1] + n[2] * d[0][2];
        loads[0] = cosine > 0 ? F : 0;
    } else {
        // Drop the line that would need the most negative tension until every
        // remaining one pulls.
        std::vector<double> x;
        while (!active.empty()) {
            std::vector<std::array<double, 3>> cols;
            for (int j : active)
                cols.push_back(d[j]);
            // If the solver fails no line is given a load, so the imbalance returned equals the
            // full load.
            if (!Least_Norm_Solve(cols, b, x)) {
                active.clear();
                break;
            }
            size_t worst = 0;
            for (size_t i = 1; i < x.size(); ++i)
                if (x[i] < x[worst])
                    worst = i;
            // Tiny negative values from rounding are accepted, relative to F when F is above 1,
            // and are clamped to 0 below.
            if (x[worst] >= -1e-12 * std::max(1.0, std::fabs(F)))
                break;
            // One line goes at a time, because the others' tensions change once it is gone and a
            // second negative one may then pull. x is solved anew before it is read again, which
            // keeps x[i] matched to active[i].
            active.erase(active.begin() + long(worst));
        }
        for (size_t i = 0; i < active.size(); ++i)
            loads[active[i]] = std::max(0.0, x[i]);
    }
    // Computed from the loads as handed out, after dropping and clamping, so it measures the real
    // mismatch.
    double r[3] = {-b[0], -b[1], -b[2]};
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < 3; ++i)
            r[i] += loads[j] * d[j][i];
    return std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
}

Vec3 Unit_3(const Vec3 &v)
{
    // The same rule as Unit, kept in double precision for the load split.
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(len > 0) || !std::isfinite(len))
        return {0, 0, 0};
    return {v[0] / len, v[1] / len, v[2] / len};
}

bool Is_Zero(const Vec3 &v)
{
    return v[0] == 0 && v[1] == 0 && v[2] == 0;
}

} // namespace

// The float form of Split_Load_3: `d` must hold m directions and `loads` have room for m results.
double Split_Load(int m, const QVector3D &n, double F, const QVector3D *d, double *loads)
{
    std::vector<Vec3> dirs;
    for (int j = 0; j < m; ++j)
        dirs.push_back({d[j].x(), d[j].y(), d[j].z()});
    return Split_Load_3(m, {n.x(), n.y(), n.z()}, F, dirs.data(), loads);
}

namespace {

// Hands load F on through the fan at one end of the line and recurses into the children. In mode 2
// the line takes F itself and the fan is at its child end. Otherwise the fan is at its parent end,
// and as the line is not marked as done there, it can be part of that fan and get its share like
// the others.
void Propagate(int line, double F, QList<LineProp> &props, const QVector<QPoint> &lineNodes,
               const QVector<QPoint> &points, int mode, const Vec3 &incoming, const CascadeContext &ctx,
               std::vector<char> &done)
{
    if (line < 0) {
        qDebug() << " lpIndex < 0 ";
        return;
    }
    if (line >= props.size() || line >= lineNodes.size())
        return;
    Vec3 n;
    Line_Direction(props[line], n.data());
    QPoint fanPoint;
    if (mode == 2) {
        props[line].load = F;
        done[size_t(line)] = 1;
        fanPoint = props[line].childPos;
    } else {
        fanPoint = props[line].parentPos;
        // A usable incoming direction replaces the line's own; a zero one leaves the geometric
        // direction in place.
        if (!Is_Zero(Unit_3(incoming)))
            n = Unit_3(incoming);
    }
    QList<ChildLine> fan;
    for (const ChildLine &cl : Child_Lines_Of_Point(fanPoint, lineNodes, points)) {
        if (cl.line >= props.size())
            continue;
        // A line that already has its load is left out of the fan, which stops the recursion in a
        // loop and keeps the load from being counted twice.
        if (done[size_t(cl.line)]) {
            ctx.Warn(fanPoint, Data_Warning(ctx));
            continue;
        }
        fan.append(cl);
    }
    const int m = int(fan.size());
    if (m == 0)
        return;
    std::vector<Vec3> dirs(static_cast<size_t>(m));
    bool degenerate = false;
    for (int j = 0; j < m; ++j) {
        Line_Direction(props[fan[j].line], dirs[size_t(j)].data());
        degenerate |= Is_Zero(dirs[size_t(j)]);
    }
    if (Is_Zero(n)) {
        // The incoming line has no length: the load is taken along the fan's mean direction.
        Vec3 sum{0, 0, 0};
        for (const Vec3 &v : dirs)
            for (int i = 0; i < 3; ++i)
                sum[i] += v[i];
        n = Unit_3(sum);
        // Set even if the mean direction turns out usable, so that the warning below is given
        // whether or not the split balances.
        degenerate = true;
    }
    std::vector<double> loads(static_cast<size_t>(m));
    const double imbalance = Split_Load_3(m, n, F, dirs.data(), loads.data());
    // The tolerance is a thousandth of the load: for F = 900 a remainder above 0.9 is reported.
    // The loads are passed on regardless.
    if (degenerate || imbalance > 1e-3 * std::fabs(F))
        ctx.Warn(fanPoint, Data_Warning(ctx));
    for (int j = 0; j < m; ++j) {
        if (fan[j].child < 0)
            continue;
        // Checked a second time because the recursion into an earlier line of this fan may have
        // reached this one meanwhile.
        if (done[size_t(fan[j].line)]) {
            ctx.Warn(fanPoint, Data_Warning(ctx));
            continue;
        }
        // The children run in mode 2, which ignores the incoming direction, so zeros are passed.
        Propagate(fan[j].line, loads[size_t(j)], props, lineNodes, points, 2, Vec3{0, 0, 0}, ctx, done);
    }
}

} // namespace

void Propagate_Line_Loads(int line, double F, QList<LineProp> &props, const QVector<QPoint> &lineNodes,
                          const QVector<QPoint> &points, int mode, const Vec3 &incoming,
                          const CascadeContext &ctx)
{
    // Sized for the longer of the two lists, so that a line index valid in either stays inside it.
    std::vector<char> done(size_t(std::max(props.size(), qsizetype(lineNodes.size()))), 0);
    Propagate(line, F, props, lineNodes, points, mode, incoming, ctx, done);
}

// ---- Runs ------------------------------------------------------------------------

void Store_Group_Centroid(DesignData *d, int slot)
{
    // Slots 1..4 map to entries 0..3. Slot 5 hangs from the carabiner and has no entry.
    if (slot < 1 || slot > 4)
        return;
    d->riserPoints3D[slot - 1] = Weighted_Centroid(d->groupWeightedPoints[slot]);
}

namespace {

// The root of the tree, or -1 (with a warning when lines exist but none is a root).
RootLine Find_Root(const LineGroup &g, const CascadeContext &ctx)
{
    // A list of fewer than two lines counts as not built yet and is passed over without a warning.
    if (g.LineProp_List.size() < 2 || g.PointList.isEmpty())
        return {};
    const RootLine root = Root_Line(g.LineNode_List);
    if (root.node < 0 || root.node >= g.PointList.size()) {
        ctx.Warn(QPoint(), Data_Warning(ctx));
        return {};
    }
    return root;
}

} // namespace

// Expects the riser's line properties to be up to date for slots 1 to 4. Returns the root node, or
// -1 without touching the sets when the slot or the tree is unusable.
int Run_Group_Cascade(DesignData *d, int slot, LineGroup &group, const AttachGrid &grid, NodeSets &sets,
                      BridleWarnings *warnings)
{
    const CascadeContext ctx{d, warnings, false};
    if (slot < 1 || slot > 5)
        return -1;
    const RootLine root = Find_Root(group, ctx);
    if (root.node < 0)
        return -1;
    const int N = Attachment_Node_Count(d);
    const QVector<QPoint> &points = group.PointList;
    const QVector<QPoint> &lineNodes = group.LineNode_List;

    // One set per node, in node order, because Place_Nodes looks them up by child index. They are
    // gathered before any node moves, as the walk finds children by position.
    sets.sets2D.clear();
    sets.sets3D.clear();
    PointSet2D s2;
    PointSet3D s3;
    for (int i = 0; i < points.size(); ++i) {
        Gather_Group_Attachments(d, points[i], N, s2, s3, points, lineNodes, grid, ctx);
        sets.sets2D.append(s2);
        sets.sets3D.append(s3);
    }

    // Slot 5 starts at the carabiner instead of a riser line and carries no load.
    const bool loaded = slot <= 4;
    const LineGroup &riser = d->bridle.riserGroup;
    const QVector3D rootPoint = loaded ? Riser_Point_For_Group(slot, riser) : Carabiner_Point(d);
    const double F = loaded ? Riser_Load_For_Group(slot, riser) : 0;

    // Line lengths are fractions of the hang height: 0.05 at a hang height of 7 m is 0.35 m in 3D.
    // The editor scale uses half of the hang height.
    const double scale2D = 0.5 * Hang_Height_Model(d);
    const double scale3D = From_Metres(d, d->hangHeight);
    // Taken as a copy, since `points` refers to the very list that the placing rewrites.
    const QPoint rootPos = points[root.node];
    Place_Group_Nodes(rootPos, rootPoint, N, scale2D, scale3D, group.LineProp_List, lineNodes,
                      group.PointList, sets, ctx);
    if (!loaded)
        return root.node;

    // After the loop s3 held the leaves of the last node, so the root's are gathered again for the
    // direction and for storing.
    Gather_Group_Attachments(d, group.PointList[root.node], N, s2, s3, group.PointList, lineNodes, grid, ctx);
    // The group hangs from the riser toward the weighted centre of its attachments.
    const QVector3D centre = Weighted_Centroid(s3);
    Vec3 incoming{double(centre.x()) - rootPoint.x(), double(centre.y()) - rootPoint.y(),
                  double(centre.z()) - rootPoint.z()};
    // If the centre falls on the root point there is no direction to take, and that of the riser
    // line is used.
    if (Is_Zero(Unit_3(incoming))) {
        const QVector3D r = Riser_Direction_For_Group(slot, riser);
        incoming = {r.x(), r.y(), r.z()};
    }
    // Mode 1 splits the load at the lower end of the root line, so the root line gets its load as
    // part of that fan.
    Propagate_Line_Loads(root.line, F, group.LineProp_List, lineNodes, group.PointList, 1, incoming, ctx);

    // Must be stored first: Store_Group_Centroid reads this entry of the design, not s3.
    d->groupWeightedPoints[slot] = s3;
    Store_Group_Centroid(d, slot);
    return root.node;
}

int Run_Riser_Cascade(DesignData *d, LineGroup &riser, const AttachPoint tops[5], NodeSets &sets,
                      BridleWarnings *warnings)
{
    const CascadeContext ctx{d, warnings, true};
    const RootLine root = Find_Root(riser, ctx);
    if (root.node < 0)
        return -1;
    // The leaves are the tops of the active groups, so they have to be the first N nodes of the
    // riser.
    const int N = Active_Group_Count(d);
    const QVector<QPoint> &lineNodes = riser.LineNode_List;

    sets.sets2D.clear();
    sets.sets3D.clear();
    PointSet2D s2;
    PointSet3D s3;
    for (int i = 0; i < riser.PointList.size(); ++i) {
        Gather_Riser_Tops(d, riser.PointList[i], N, s2, s3, riser.PointList, lineNodes, tops, ctx);
        sets.sets2D.append(s2);
        sets.sets3D.append(s3);
    }
    const double scale2D = 0.5 * Hang_Height_Model(d);
    const double scale3D = From_Metres(d, d->hangHeight);
    Place_Riser_Nodes(riser.PointList[root.node], Carabiner_Point(d), N, scale2D, scale3D, riser.LineProp_List,
                      lineNodes, riser.PointList, sets, ctx);
    // One side carries half of the pilot weight: 90 gives 45. Mode 2 puts that load on the root
    // line itself before the first fan is split.
    Propagate_Line_Loads(root.line, 0.5 * d->pilotWeight, riser.LineProp_List, lineNodes, riser.PointList, 2,
                         Vec3{0, 0, 0}, ctx);
    return root.node;
}

// ---- Totals ------------------------------------------------------------------------

void Compute_Ropes_Totals(DesignData *d)
{
    if (!d->cfdWithBridle) {
        d->ropesLength = 0;
        d->ropesArea = 0;
        return;
    }
    double length = 0, area = 0;
    for (const LineGroup &g : d->bridle.lineGroups) {
        // A count outside 0..LINE_ENTRIES makes the group count as empty, so a damaged record
        // cannot read past the array.
        const int count = g.headD < 0 || g.headD > LINE_ENTRIES ? 0 : g.headD;
        for (int k = 0; k < count; ++k) {
            const double L = To_Metres(d, Point_Distance_3D(g.lines[k].parent3D, g.lines[k].child3D));
            length += L;
            // Length times diameter is the area a line shows from the side, not its surface.
            area += L * g.lines[k].diameter;
        }
    }
    // The groups describe one half of the bridle, so both sums are doubled.
    d->ropesArea = 2 * area;
    d->ropesLength = 2 * length;
}

void Fold_Group_Fractions(DesignData *d)
{
    // With fewer than four groups the last active one takes the shares of those behind it, which
    // keeps the sum. Shares 40, 30, 20, 10 become 40, 60 for two groups and 40, 30, 30 for three.
    const double *p = d->loadingDistribution;
    double *f = d->groupFractions;
    switch (Active_Group_Count(d)) {
    case 2:
        f[0] = p[0];
        f[1] = p[1] + p[2] + p[3];
        f[2] = f[3] = 0;
        break;
    case 3:
        f[0] = p[0];
        f[1] = p[1];
        f[2] = p[2] + p[3];
        f[3] = 0;
        break;
    default:
        for (int k = 0; k < 4; ++k)
            f[k] = p[k];
        break;
    }
}

// Compares every pair of lines that have a length and keeps the widest angle with the indices of
// its two lines. Lines along x and y give a cross length of 1 and a dot product of 0, hence 90
// degrees.
double Fan_Outer_Angle(const QList<LineProp> &fan, int *outerA, int *outerB)
{
    auto direction = [](const LineProp &l, double v[3]) {
        v[0] = double(l.child3D.x()) - double(l.parent3D.x());
        v[1] = double(l.child3D.y()) - double(l.parent3D.y());
        v[2] = double(l.child3D.z()) - double(l.parent3D.z());
        return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    };
    double largest = 0;
    int a = -1, b = -1;
    for (int i = 0; i < fan.size(); ++i) {
        double vi[3];
        const double li = direction(fan[i], vi);
        if (!(li > 0))
            continue;
        for (int j = i + 1; j < fan.size(); ++j) {
            double vj[3];
            const double lj = direction(fan[j], vj);
            if (!(lj > 0))
                continue;
            // atan2 of |vi x vj| and vi . vj keeps its precision near 0 and 180 degrees.
            const double c[3] = {vi[1] * vj[2] - vi[2] * vj[1], vi[2] * vj[0] - vi[0] * vj[2],
                                 vi[0] * vj[1] - vi[1] * vj[0]};
            const double cross = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
            const double dot = vi[0] * vj[0] + vi[1] * vj[1] + vi[2] * vj[2];
            const double angle = std::atan2(cross, dot) * (180.0 / M_PI);
            // The test on `a` lets the first pair through even at 0 degrees, so parallel lines
            // still report indices. On a tie the earlier pair stays.
            if (a < 0 || angle > largest) {
                largest = angle;
                a = i;
                b = j;
            }
        }
    }
    // Both outputs are optional. They are -1 when fewer than two lines have a length, which tells
    // that case from a true angle of 0.
    if (outerA)
        *outerA = a;
    if (outerB)
        *outerB = b;
    return a < 0 ? 0.0 : largest;
}
