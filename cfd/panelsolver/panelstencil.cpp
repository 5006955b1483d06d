#include "cfd/panelsolver/panelstencil.h"

#include <algorithm>
#include <cmath>

namespace panelsolver {

namespace {

// Cosine of the largest bend, in the tangent plane, of a line of three panels
// whose doublet strengths give a derivative along that line.
constexpr double kStraight = 0.97;

// Cosine of the turn between two panels' normals above which their shared
// edge is never taken for an unresolved nose (see Nose_Weights).
constexpr double kNoseTurn = 0.9;

// A nose whose parabola's c^2 (half its radius) spans more than this part of
// the arc between the two neighbours of a nose panel is resolved by the panels
// (see Bent_Nose_Line).
constexpr double kResolvedNose = 0.125;

// Panels up to this many steps from a panel beside an unresolved nose take
// their derivative along the line through the nose in the nose parabola's
// parameter as well.
constexpr int kBesideNose = 3;

// Rows of panels before each trailing edge whose doublet strength carries its
// linear part.
constexpr int kLinearRows = 6;
// The smallest cosine between a panel's mesh line to the trailing edge and the
// edge's normal that sets the slope of its linear part (60 degrees of sweep).
constexpr double kLinearAcross = 0.5;

// A derivative along one mesh direction: weights of mu[k] - mu[self].
struct Derivative
{
    Vec3 e; // unit direction in the tangent plane
    std::vector<int> points;
    std::vector<double> weights;
};

// The parameter t of a parabola z = zeta^2, zeta = c (1 + i t), at arc length
// s c^2 from its vertex: s = t sqrt(1 + t^2) + asinh t, odd in s.
double Nose_Parameter(double s)
{
    const double a = std::fabs(s);
    double t = a < 1.0 ? 0.5 * a : std::sqrt(a);
    // Newton's steps on a convex, increasing function: from the first step on
    // they approach the root from above
    for (int i = 0; i < 100; ++i) {
        const double root = std::sqrt(1.0 + t * t);
        const double step = (t * root + std::asinh(t) - a) / (2.0 * root);
        t -= step;
        if (!(std::fabs(step) > 1e-15 * (1.0 + t)))
            break;
    }
    return s < 0 ? -t : t;
}

// Weighted least-squares fit of mu[k] - mu[self] over the points of the
// stencil by a plane (terms = 2) or a quadratic surface (terms = 5) in the
// panel's tangent plane; distances are measured along the surface rather than
// across a curved one. The gradient weights are the fit's first two rows.
bool Fit_Stencil(const PanelShape &self, const std::vector<int> &points,
                 const std::vector<PanelShape> &shapes, int terms, Stencil &out)
{
    if (static_cast<int>(points.size()) < (terms == 2 ? 2 : 8))
        return false;
    double h = 0;
    for (int k : points)
        h += Norm(shapes[k].centre - self.centre);
    h /= points.size();
    if (!(h > 0))
        return false;
    std::vector<std::array<double, 6>> rows; // five terms and the weight
    for (int k : points) {
        const Vec3 d = shapes[k].centre - self.centre;
        double xi = Dot(d, self.t1), eta = Dot(d, self.t2);
        const double planar = std::sqrt(xi * xi + eta * eta);
        const double len = Norm(d);
        if (!(planar > 1e-12 * len))
            return false;
        xi *= len / planar / h;
        eta *= len / planar / h;
        rows.push_back({xi, eta, xi * xi, xi * eta, eta * eta, h * h / (len * len)});
    }
    // normal equations m x = r for the unit right-hand sides of the first two terms
    double m[5][5] = {}, r[5][2] = {};
    for (const auto &row : rows)
        for (int i = 0; i < terms; ++i)
            for (int j = 0; j < terms; ++j)
                m[i][j] += row[5] * row[i] * row[j];
    r[0][0] = r[1][1] = 1.0;
    double scale = 0;
    for (int i = 0; i < terms; ++i)
        scale = std::max(scale, std::fabs(m[i][i]));
    for (int c = 0; c < terms; ++c) {
        int piv = c;
        for (int i = c + 1; i < terms; ++i)
            if (std::fabs(m[i][c]) > std::fabs(m[piv][c]))
                piv = i;
        if (!(std::fabs(m[piv][c]) > 1e-8 * scale))
            return false; // the points do not determine the fit
        std::swap(m[c], m[piv]);
        std::swap(r[c], r[piv]);
        for (int i = 0; i < terms; ++i) {
            if (i == c)
                continue;
            const double f = m[i][c] / m[c][c];
            for (int j = 0; j < terms; ++j)
                m[i][j] -= f * m[c][j];
            r[i][0] -= f * r[c][0];
            r[i][1] -= f * r[c][1];
        }
    }
    // m is symmetric, so rows 0 and 1 of its inverse are its columns 0 and 1
    double inv[5][2];
    for (int i = 0; i < terms; ++i) {
        inv[i][0] = r[i][0] / m[i][i];
        inv[i][1] = r[i][1] / m[i][i];
    }
    out.terms.clear();
    for (std::size_t p = 0; p < rows.size(); ++p) {
        double gx = 0, gy = 0;
        for (int j = 0; j < terms; ++j) {
            gx += inv[j][0] * rows[p][j];
            gy += inv[j][1] * rows[p][j];
        }
        gx *= rows[p][5] / h;
        gy *= rows[p][5] / h;
        out.terms.push_back({points[p], gx * self.t1 + gy * self.t2});
    }
    return true;
}

// The unit vector of d in the tangent plane of the panel s (zero for a d
// along its normal).
Vec3 Tangent(const PanelShape &s, Vec3 d)
{
    d = d - Dot(d, s.normal) * s.normal;
    const double l = Norm(d);
    return l > 0 ? (1.0 / l) * d : Vec3{};
}

// A leading edge that the panels do not resolve: the whole nose lies within
// the two panels beside one edge, where the surface turns more than at the
// edges on either side. The potential along the surface then varies
// like the square root of the distance from the nose, which a parabola in
// arc length through both sides overshoots (the suction on a thin section's
// first upper panel came out about twice too large). About a parabolic nose
// of radius r every local flow is the conformal image of a flow over a flat
// wall (z = zeta^2), so the potential along the surface is a quadratic in
// the parabola's parameter t, with s / c^2 = t sqrt(1 + t^2) + asinh t the
// arc length from the nose (c^2 = r / 2). The fit through a panel and its
// neighbours on either side (at arc positions sa < 0 < sb from its centre) is
// made in t: the same as in arc length where the nose is large compared to the
// panels, the square root where it is small.
// Parabola_Weights gives the stencil weights in the nose parabola's
// parameter: du and dq run from the nose (the midpoint of the edge where the
// surface turns most) to the far edges' midpoints of the two panels beside it;
// the parabola's axis lies halfway between their directions and its radius
// fits both. sn, sa and sb are the arc positions of the nose and of the two
// neighbours from the centre of the panel whose derivative is wanted; wa and
// wb the weights of mu[a] - mu[u] and mu[b] - mu[u].
bool Parabola_Weights(Vec3 du, Vec3 dq, double sn, double sa, double sb, double &wa, double &wb,
                      double *scale = nullptr)
{
    if (!(Norm(du) > 0) || !(Norm(dq) > 0))
        return false;
    Vec3 axis = (1.0 / Norm(du)) * du + (1.0 / Norm(dq)) * dq;
    if (!(Norm(axis) > 1e-9))
        return false;
    axis = (1.0 / Norm(axis)) * axis;
    double r = 0;
    for (const Vec3 &d : {du, dq}) {
        const double x = Dot(d, axis), y = Norm(d - x * axis);
        if (!(x > 0))
            return false;
        r += 0.25 * y * y / x;
    }
    const double c2 = 0.5 * r;
    if (!(c2 > 1e-12 * (sb - sa) * (sb - sa)) || !std::isfinite(c2))
        return false;
    if (scale)
        *scale = c2;
    const double ta = Nose_Parameter((sa - sn) / c2), tu = Nose_Parameter(-sn / c2),
                 tb = Nose_Parameter((sb - sn) / c2);
    const double ha = ta - tu, hb = tb - tu;
    if (!(ha < 0) || !(hb > 0))
        return false;
    const double dtds = 1.0 / (2.0 * c2 * std::sqrt(1.0 + tu * tu));
    wa = -hb / (ha * (ha - hb)) * dtds;
    wb = -ha / (hb * (hb - ha)) * dtds;
    return std::isfinite(wa) && std::isfinite(wb);
}

// The nose fit for quadrilateral u across its edges k and k + 2, where one of
// them is an unresolved nose; false where neither is. scale, where asked for,
// gets the parabola's c^2 (half its radius).
bool Nose_Weights(const SurfaceMesh &m, int u, int k, double sa, double sb, double &wa, double &wb,
                  double *scale = nullptr)
{
    const InputPanel &pu = m.Panel(u);
    const int side[2] = {k % 4, (k + 2) % 4};
    const double turn[2] = {Dot(m.shapes[u].normal, m.shapes[m.across[u][side[0]]].normal),
                            Dot(m.shapes[u].normal, m.shapes[m.across[u][side[1]]].normal)};
    const int s = turn[0] < turn[1] ? 0 : 1; // the side where the surface turns more
    const int edge = side[s], q = m.across[u][edge];
    if (!(turn[s] < kNoseTurn) || !(turn[s] < turn[1 - s]) || m.shapes[q].count != 4)
        return false;
    Vec3 farQ;
    int qEdge = -1;
    const int beyond = Beyond_Of(m, q, pu.nodes[edge], pu.nodes[(edge + 1) % 4], farQ, qEdge);
    if (qEdge < 0 || (beyond >= 0 && !(turn[s] < Dot(m.shapes[q].normal, m.shapes[beyond].normal))))
        return false;
    // the nose: the shared edge's midpoint, its axis halfway between the
    // directions to the far edges of the two panels, the radius of the
    // parabola through those edges' midpoints
    const Vec3 nose = Edge_Mid(m, u, edge), farU = Edge_Mid(m, u, edge + 2);
    // arc position of the nose from u's centre
    const double sn = s == 0 ? -Norm(nose - m.shapes[u].centre) : Norm(nose - m.shapes[u].centre);
    return Parabola_Weights(farU - nose, farQ - nose, sn, sa, sb, wa, wb, scale);
}

// The same fit for the panels a few steps further along the line from such a
// nose (walking from u through its neighbour a at arc position sa < 0, or b at
// sb > 0): near an unresolved nose the potential still follows the parabola's
// parameter (like the square root of the distance from the nose) rather than
// the arc length, and a parabola in arc length gave too large suctions there
// (+3 % lift on a 6 % section at 40 panels).
bool Beside_Nose_Weights(const SurfaceMesh &m, int u, int a, int b, double sa, double sb, double &wa,
                         double &wb)
{
    for (int side = 0; side < 2; ++side) {
        const double dir = side == 0 ? -1.0 : 1.0;
        int prev = u, v = side == 0 ? a : b;
        double sv = side == 0 ? sa : sb; // arc position of v's centre from u's
        for (int depth = 0; depth < kBesideNose; ++depth) {
            if (v < 0 || m.shapes[v].count != 4)
                break;
            const InputPanel &pv = m.Panel(v);
            int shared = -1;
            for (int c = 0; c < 4; ++c)
                if (m.across[v][c] == prev)
                    shared = c;
            if (shared < 0)
                break;
            const int edge = (shared + 2) % 4, q = m.across[v][edge];
            if (q < 0 || q == u || m.shapes[q].count != 4)
                break;
            const double turnNose = Dot(m.shapes[v].normal, m.shapes[q].normal);
            const double turnPrev = Dot(m.shapes[v].normal, m.shapes[prev].normal);
            Vec3 farQ;
            int qEdge = -1;
            const int beyond = Beyond_Of(m, q, pv.nodes[edge], pv.nodes[(edge + 1) % 4], farQ, qEdge);
            const Vec3 mid = Edge_Mid(m, v, edge);
            if (!(turnNose < kNoseTurn) || !(turnNose < turnPrev) || qEdge < 0 ||
                (beyond >= 0 && !(turnNose < Dot(m.shapes[q].normal, m.shapes[beyond].normal)))) {
                // not the nose: walk on
                sv += dir * (Norm(mid - m.shapes[v].centre) + Norm(m.shapes[q].centre - mid));
                prev = v;
                v = q;
                continue;
            }
            const Vec3 farV = Edge_Mid(m, v, shared);
            return Parabola_Weights(farV - mid, farQ - mid, sv + dir * Norm(mid - m.shapes[v].centre), sa, sb, wa,
                                    wb);
        }
    }
    return false;
}

// A line of the mesh across an unresolved nose of a swept wing does bend in
// the tangent plane of the nose panels: the section, a cut along the stream,
// crosses the leading edge obliquely, and the panels beside the nose lie
// where the surface has turned by a large angle about the edge's swept line.
// Where the nose is small against the panels its derivative is still the nose
// fit's, along the panel's own line between its two edges (the surface fitted
// over the neighbours instead took the lift slope of a 3 % section 5 % high at
// 30 degrees of sweep, of a 1 % section half as high again). A nose the panels
// resolve keeps that surface: at 30 degrees of sweep it lies closer to the
// converged lift from 9 % of thickness up (0.45 % high on a 12 % section at
// korvane's chord stations, against 0.66 % with the nose fit); at 8 % the two
// agree, where the parabola's c^2 spans an eighth of the stencil. Only lines
// along a strip ahead of a wake panel cross a leading edge (across a strip, a
// swept wing's kink at its centre turns the surface as well). False where the
// line does not cross such a nose.
bool Bent_Nose_Line(const SurfaceMesh &m, int u, int k, double sa, double sb, Derivative &out)
{
    const int a = m.across[u][k], b = m.across[u][(k + 2) % 4];
    if (m.in.velocityOrder < 2 || !m.stripsFound || m.stripOf[u] < 0 || m.stripOf[a] != m.stripOf[u] ||
        m.stripOf[b] != m.stripOf[u])
        return false;
    double wa = 0, wb = 0, scale = 0;
    if (!Nose_Weights(m, u, k, sa, sb, wa, wb, &scale) || !(scale < kResolvedNose * (sb - sa)))
        return false;
    out.e = Tangent(m.shapes[u], Edge_Mid(m, u, k + 2) - Edge_Mid(m, u, k));
    out.points = {a, b};
    out.weights = {wa, wb};
    return Norm(out.e) > 0;
}

// Derivative of the doublet strength along one mesh direction of quadrilateral
// u (across its edges k and k + 2): a parabola through the panel and two more
// along that direction (both neighbours, or at a boundary the neighbour and
// the next one beyond it), or a straight line where the order asks for it
// or only one neighbour exists. Distances run along the surface, from
// centre to the shared edge's midpoint and on to the next centre: across a
// leading edge the straight distance between two centres is a fraction of
// the way round the nose. Fills the unit direction in the tangent plane and
// the weights of mu[v] - mu[u].
bool Mesh_Direction(const SurfaceMesh &m, int u, int k, Derivative &out)
{
    const PanelShape &s = m.shapes[u];
    const Vec3 mk = Edge_Mid(m, u, k), mk2 = Edge_Mid(m, u, k + 2);
    Vec3 e; // along the line of centres
    int a = m.across[u][k], b = m.across[u][(k + 2) % 4];
    double sa = 0, sb = 0;
    const bool centred = a >= 0 && b >= 0;
    if (centred) {
        sa = -(Norm(mk - s.centre) + Norm(m.shapes[a].centre - mk));
        sb = Norm(mk2 - s.centre) + Norm(m.shapes[b].centre - mk2);
        // the three panels must lie on one line of the mesh, seen in the
        // tangent plane (a line over a curved surface bends out of the
        // plane, which is allowed)
        if (Dot(Tangent(s, m.shapes[a].centre - s.centre), Tangent(s, m.shapes[b].centre - s.centre)) > -kStraight)
            return Bent_Nose_Line(m, u, k, sa, sb, out);
        e = Tangent(s, m.shapes[b].centre - m.shapes[a].centre);
    } else {
        const int q = a >= 0 ? a : b;
        if (q < 0)
            return false;
        const Vec3 mq = a >= 0 ? mk : mk2;
        e = Tangent(s, m.shapes[q].centre - s.centre);
        sa = Norm(mq - s.centre) + Norm(m.shapes[q].centre - mq);
        // the panel beyond q, across q's edge opposite to the one it shares with u
        const InputPanel &pu = m.Panel(u);
        const int na = pu.nodes[a >= 0 ? k : (k + 2) % 4];
        const int nb = pu.nodes[(a >= 0 ? k + 1 : (k + 3)) % 4];
        Vec3 mBeyond;
        int qEdge = -1;
        int beyond = Beyond_Of(m, q, na, nb, mBeyond, qEdge);
        if (beyond == u ||
            (beyond >= 0 && Dot(Tangent(s, m.shapes[beyond].centre - m.shapes[q].centre), e) < kStraight))
            beyond = -1;
        // Towards a free edge (a wing tip, not a trailing edge) the flow
        // turns round the edge and the strength varies like a square
        // root: a parabola extrapolated into the last strip overshoots,
        // the secant to the neighbour does not.
        const int freeEdge = a >= 0 ? (k + 2) % 4 : k;
        const bool free = !Is_Trailing_Edge(m, pu.nodes[freeEdge], pu.nodes[(freeEdge + 1) % 4]);
        if (beyond < 0 || m.in.velocityOrder < 2 || free) {
            if (!(sa > 0))
                return false;
            out.e = e;
            out.points = {q};
            out.weights = {1.0 / sa};
            return e.x != 0 || e.y != 0 || e.z != 0;
        }
        a = q;
        b = beyond;
        sb = sa + Norm(mBeyond - m.shapes[q].centre) + Norm(m.shapes[beyond].centre - mBeyond);
    }
    if (!(std::fabs(sa) > 0) || !(std::fabs(sb) > 0) || !(std::fabs(sb - sa) > 0))
        return false;
    out.e = e;
    out.points = {a, b};
    double wa = 0, wb = 0;
    if (m.in.velocityOrder < 2) {
        out.weights = {-1.0 / (sb - sa), 1.0 / (sb - sa)}; // secant; mu[u] drops out
    } else if (centred && Nose_Weights(m, u, k, sa, sb, wa, wb)) {
        out.weights = {wa, wb};
    } else if (centred && Beside_Nose_Weights(m, u, a, b, sa, sb, wa, wb)) {
        out.weights = {wa, wb};
    } else { // the parabola through (sa, a), (0, u), (sb, b)
        out.weights = {-sb / (sa * (sa - sb)), -sa / (sb * (sb - sa))};
    }
    return e.x != 0 || e.y != 0 || e.z != 0;
}

// A triangle of a fan about a pole (a node of five or more triangles and
// no other panels). The constant-strength solution on such thin triangles
// about a point is less accurate than on the quadrilaterals beside them,
// so neither derivative uses the triangle's own strength: away from the
// pole, a parabola through the fan's mean (placed on the axis through the
// pole), the quadrilateral across the base and the one beyond it; round the pole,
// the derivative of that quadrilateral's ring (the same at every distance
// from the pole for a flow that is uniform there).
bool Fan_Directions(const SurfaceMesh &m, int u, Derivative &round, Derivative &away)
{
    const InputPanel &p = m.Panel(u);
    const auto fanAt = [&](int node) -> const std::vector<int> & { return m.panelsAt.at(node); };
    int apex = -1;
    for (int k = 0; k < 3; ++k) {
        const std::vector<int> &at = fanAt(p.nodes[k]);
        if (at.size() >= 5 && std::all_of(at.begin(), at.end(), [&](int v) { return m.shapes[v].count == 3; }))
            apex = k;
    }
    if (apex < 0)
        return false;
    const int base = (apex + 1) % 3; // the edge opposite the apex
    const int q = m.across[u][base];
    if (q < 0 || m.shapes[q].count != 4)
        return false;
    const PanelShape &s = m.shapes[u];
    const Vec3 pole = Node_Point(m.in, p.nodes[apex]);
    // the fan's mean strength, placed at the mean of its centres (on the
    // axis through the pole)
    const std::vector<int> &fan = fanAt(p.nodes[apex]);
    Vec3 axis;
    for (int v : fan)
        axis = axis + m.shapes[v].centre;
    axis = (1.0 / fan.size()) * axis;
    Vec3 mBeyond;
    int qEdge = -1;
    const int na = p.nodes[base], nb = p.nodes[(base + 1) % 3];
    const int beyond = Beyond_Of(m, q, na, nb, mBeyond, qEdge);
    if (beyond < 0 || beyond == u)
        return false;
    const Vec3 mq = Edge_Mid(m, u, base);
    const double x1 = -Norm(axis - s.centre);
    const double x2 = Norm(mq - s.centre) + Norm(m.shapes[q].centre - mq);
    const double x3 = x2 + Norm(mBeyond - m.shapes[q].centre) + Norm(m.shapes[beyond].centre - mBeyond);
    away.e = Tangent(s, mq - pole);
    away.points = {q, beyond};
    away.weights = {-(x1 + x3) / ((x2 - x1) * (x2 - x3)), -(x1 + x2) / ((x3 - x1) * (x3 - x2))};
    const double w1 = -(x2 + x3) / ((x1 - x2) * (x1 - x3));
    for (int v : fan) {
        away.points.push_back(v);
        away.weights.push_back(w1 / fan.size());
    }
    // round the pole: q's neighbours across its two other edges
    const int left = m.across[q][(qEdge + 1) % 4], right = m.across[q][(qEdge + 3) % 4];
    if (left < 0 || right < 0 || left == right)
        return false;
    round.e = Tangent(s, Edge_Mid(m, u, (apex + 2) % 3) - Edge_Mid(m, u, apex));
    int l = left, r = right;
    if (Dot(m.shapes[r].centre - m.shapes[l].centre, round.e) < 0)
        std::swap(l, r);
    const double sa = -Norm(m.shapes[l].centre - m.shapes[q].centre);
    const double sb = Norm(m.shapes[r].centre - m.shapes[q].centre);
    const double wa = -sb / (sa * (sa - sb)), wb = -sa / (sb * (sb - sa));
    round.points = {l, r, q};
    round.weights = {wa, wb, -(wa + wb)};
    return x1 < 0 && x2 > 0 && x3 > x2 && sa < 0 && sb > 0 && Norm(round.e) > 0 && Norm(away.e) > 0;
}

// The gradient of u's strength from its derivatives along two mesh directions:
// false where the directions are nearly parallel.
bool Gradient_Of(const SurfaceMesh &m, int u, const Derivative (&d)[2], Stencil &st)
{
    // gradient g in the tangent plane with g.e0 = d0 and g.e1 = d1
    const Vec3 t1 = m.shapes[u].t1, t2 = m.shapes[u].t2;
    const Vec3 e0 = d[0].e, e1 = d[1].e;
    const double m00 = Dot(e0, t1), m01 = Dot(e0, t2), m10 = Dot(e1, t1), m11 = Dot(e1, t2);
    const double det = m00 * m11 - m01 * m10;
    if (!(std::fabs(det) > 0.05))
        return false;
    const Vec3 g[2] = {(1.0 / det) * (m11 * t1 - m10 * t2),  // gradient per unit d0
                       (1.0 / det) * (m00 * t2 - m01 * t1)}; // gradient per unit d1
    st.terms.clear();
    for (int dir = 0; dir < 2; ++dir)
        for (std::size_t p = 0; p < d[dir].points.size(); ++p) {
            const int v = d[dir].points[p];
            st.terms.push_back({v, d[dir].weights[p] * g[dir]});
        }
    return true;
}

} // namespace

bool Build_Stencils(SurfaceMesh &m, std::string &error)
{
    const int n = m.Unknowns();
    m.stencils.assign(n, Stencil());
    for (int u = 0; u < n; ++u) {
        Derivative d[2];
        bool ok = ((m.shapes[u].count == 4 && Mesh_Direction(m, u, 0, d[0]) && Mesh_Direction(m, u, 1, d[1])) ||
                   (m.shapes[u].count == 3 && Fan_Directions(m, u, d[0], d[1]))) &&
                  Gradient_Of(m, u, d, m.stencils[u]);
        if (!ok) {
            // a surface fitted over the neighbours and theirs (where the mesh
            // has no straight lines through the panel: triangles, corners)
            std::vector<int> wide = m.ring[u];
            for (int v : m.ring[u])
                for (int x : m.ring[v])
                    if (x != u && std::find(wide.begin(), wide.end(), x) == wide.end())
                        wide.push_back(x);
            ok = (m.in.velocityOrder >= 2 && Fit_Stencil(m.shapes[u], wide, m.shapes, 5, m.stencils[u])) ||
                 Fit_Stencil(m.shapes[u], m.ring[u], m.shapes, 2, m.stencils[u]) ||
                 Fit_Stencil(m.shapes[u], wide, m.shapes, 2, m.stencils[u]);
        }
        if (!ok) {
            const int i = m.surface[u];
            error = Panel_Name(m.in.panels[i], i) +
                    ": its neighbours do not surround it, so its surface velocity cannot be computed";
            return false;
        }
    }
    return true;
}

void Build_Kutta_Terms(SurfaceMesh &m)
{
    // The wake's strength is the jump of the doublet strength at the trailing
    // edge, each side's value extrapolated linearly to the edge from the panel
    // there and the next one upstream (where there is one).
    m.kutta.assign(m.wakes.size(), {});
    for (std::size_t w = 0; w < m.wakes.size(); ++w) {
        const Wake &wk = m.wakes[w];
        for (int side = 0; side < 2; ++side) {
            const int u = side == 0 ? wk.positive : wk.negative;
            const double sign = side == 0 ? 1.0 : -1.0;
            // the panel upstream of u, across its edge opposite the trailing edge
            Vec3 up;
            int edge = -1;
            const int second = Beyond_Of(m, u, wk.nodeA, wk.nodeB, up, edge);
            double d1 = 0, d2 = 0;
            if (second >= 0) {
                const Vec3 te = Edge_Mid(m, u, edge);
                d1 = Norm(te - m.shapes[u].centre);
                d2 = Norm(up - m.shapes[u].centre) + Norm(m.shapes[second].centre - up);
            }
            if (second >= 0 && d2 > 0) {
                const double r = d1 / d2;
                m.kutta[w].push_back({u, sign * (1.0 + r)});
                m.kutta[w].push_back({second, -sign * r});
            } else {
                m.kutta[w].push_back({u, sign});
            }
        }
    }
}

void Build_Linear_Parts(SurfaceMesh &m)
{
    // Near a trailing edge the doublet strength is far from constant over a
    // panel on the scale of the wedge between the two sides, and the
    // circulation answers to the errors of constant strengths there with a
    // weight that grows as the edge panels shrink: with constant strengths the
    // lift of a thick section converges only at first order in the chordwise
    // panel count, from below (2-3 % low at 40 panels round an 18 % section).
    // The panels of the last rows before each trailing edge therefore carry
    // a linear part of their strength as well, seen from the collocation
    // points close across the wedge (further away it acts as a small
    // quadrupole and is left out). Its lines of constant strength run along
    // the trailing edge, as on the wake panel behind the edge, whose strength
    // is constant along it; its slope is that of the velocity stencil's
    // gradient along the mesh line to the edge. On a swept edge the mesh line
    // crosses the edge obliquely: lines of constant strength across the mesh
    // line (as the linear part once had) then run obliquely to the edge, and
    // over a wide panel the strength along its edge swung by the chordwise
    // change of several panels (45 degrees of sweep at 40 x 40 panels: the
    // lift slope 9 % high and still 2 % high at four times the chordwise
    // count). The full gradient instead (the spanwise part too) made the lift
    // of wings whose edge runs forward to the tips (tapered, elliptic)
    // overshoot by 2-3 %.
    //
    // Rows are counted from the trailing edge across the panels' edges; each
    // panel's axis runs from where it was reached (the edge's midpoint, or the
    // centre of the panel one row nearer the edge) to its centre: along the
    // mesh line towards the edge; each row takes the direction of the edge it
    // was reached from.
    const int n = m.Unknowns();
    std::vector<int> rows(n, -1), front;
    std::vector<Vec3> from(n), edge(n);
    for (const Wake &wk : m.wakes)
        for (int u : {wk.positive, wk.negative})
            if (rows[u] < 0) {
                rows[u] = 0;
                from[u] = 0.5 * (wk.corner[0] + wk.corner[1]);
                edge[u] = wk.corner[1] - wk.corner[0];
                front.push_back(u);
            }
    for (int r = 1; r < kLinearRows && !front.empty(); ++r) {
        std::vector<int> next;
        for (int u : front)
            for (int v : m.ring[u])
                if (rows[v] < 0) {
                    rows[v] = r;
                    from[v] = m.shapes[u].centre;
                    edge[v] = edge[u];
                    next.push_back(v);
                }
        front.swap(next);
    }
    for (int u = 0; u < n; ++u) {
        if (rows[u] < 0)
            continue;
        const Vec3 normal = m.shapes[u].normal;
        Vec3 axis = m.shapes[u].centre - from[u];
        axis = axis - Dot(axis, normal) * normal;
        // across the edge in the panel's plane, towards the panel's side of it
        Vec3 across = Cross(normal, edge[u]);
        if (!(Norm(axis) > 0) || !(Norm(across) > 0))
            continue;
        axis = (1.0 / Norm(axis)) * axis;
        across = (1.0 / Norm(across)) * across;
        // the strength changes along the axis by the stencil's derivative
        // along it: a slope across the edge of that derivative over the
        // cosine between axis and edge normal (limited where the mesh line
        // runs nearly along the edge)
        double c = Dot(axis, across);
        c = c < 0 ? std::min(c, -kLinearAcross) : std::max(c, kLinearAcross);
        m.linearPanels.push_back(u);
        m.linearAxis.push_back(axis);
        m.linearSlope.push_back((1.0 / c) * across);
    }
}

} // namespace panelsolver
