#include "cfd/panelsolver/panelsolver.h"

#include <lapacke.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <map>
#include <set>
#include <utility>

namespace panelsolver {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;

// A steady wake reaches to infinity. The input's wake panels give its direction
// behind the trailing edge; they are continued this many mesh sizes downstream,
// so that no starting vortex sits a few chords behind the wing.
constexpr double kWakeLengthFactor = 1000.0;

// Cosine of the largest bend, in the tangent plane, of a line of three panels
// whose doublet strengths give a derivative along that line.
constexpr double kStraight = 0.97;

std::string Panel_Name(const InputPanel &p, int index)
{
    return "panel " + std::to_string(index + 1) + " (line " + std::to_string(p.line) + ")";
}

struct Wake
{
    Vec3 corner[4];  // trailing edge first, continued far downstream
    int positive;    // surface unknown on the side of the wake normal
    int negative;    // surface unknown on the other side
};

// Gradient of the doublet strength of one panel: sum over the stencil of
// weight * (mu[k] - mu[self]).
struct Stencil
{
    std::vector<std::pair<int, Vec3>> terms;
};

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

} // namespace

bool Solve_Panels(const PanelInput &in, PanelSolution &sol, std::string &error)
{
    sol = PanelSolution();
    const int nodeCount = static_cast<int>(in.nodes.size());
    const int panelCount = static_cast<int>(in.panels.size());
    const int caseCount = static_cast<int>(in.alpha.size());
    if (nodeCount < 3 || panelCount < 1 || caseCount < 1 ||
        in.beta.size() != in.alpha.size()) {
        error = "the input needs nodes, panels and at least one case";
        return false;
    }

    // ---- Check the panels and build their shapes.
    std::vector<int> unknownOf(panelCount, -1);
    std::vector<int> wakes;
    std::vector<PanelShape> allShapes(panelCount);
    std::set<int> surfaceNodes;
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (int i = 0; i < panelCount; ++i) {
        const InputPanel &p = in.panels[i];
        int corners = 0;
        if (p.type == SurfaceQuad || p.type == WakeQuad)
            corners = 4;
        else if (p.type == SurfaceTriangle)
            corners = 3;
        else {
            error = Panel_Name(p, i) + ": unknown panel type " + std::to_string(p.type) +
                    " (1 quadrilateral, 2 triangle, 10 wake)";
            return false;
        }
        if (corners == 3 && p.nodes[3] != 0) {
            error = Panel_Name(p, i) + ": a triangle needs node id 0 in its fourth place";
            return false;
        }
        Vec3 c[4];
        for (int k = 0; k < corners; ++k) {
            const int id = p.nodes[k];
            if (id < 1 || id > nodeCount) {
                error = Panel_Name(p, i) + ": node id " + std::to_string(id) +
                        " is out of range (1 to " + std::to_string(nodeCount) + ")";
                return false;
            }
            for (int m = 0; m < k; ++m) {
                if (p.nodes[m] == id) {
                    error = Panel_Name(p, i) + " is degenerate: node " + std::to_string(id) +
                            " appears twice";
                    return false;
                }
            }
            const auto &n = in.nodes[id - 1];
            c[k] = {n[0], n[1], n[2]};
        }
        for (int k = 0; k < 4; ++k) {
            const int nb = p.neighbours[k];
            if (nb < 0 || nb > panelCount) {
                error = Panel_Name(p, i) + ": neighbour id " + std::to_string(nb) +
                        " is out of range (0 to " + std::to_string(panelCount) + ")";
                return false;
            }
        }
        allShapes[i] = Make_Panel_Shape(c, corners);
        const PanelShape &s = allShapes[i];
        if (!(s.diameter > 0) || !(s.area > 1e-10 * s.diameter * s.diameter)) {
            error = Panel_Name(p, i) + " is degenerate: its corners enclose no area";
            return false;
        }
        if (p.type == WakeQuad) {
            wakes.push_back(i);
        } else {
            unknownOf[i] = static_cast<int>(sol.surface.size());
            sol.surface.push_back(i);
            for (int k = 0; k < corners; ++k) {
                surfaceNodes.insert(p.nodes[k]);
                const double v[3] = {c[k].x, c[k].y, c[k].z};
                for (int a = 0; a < 3; ++a) {
                    lo[a] = std::min(lo[a], v[a]);
                    hi[a] = std::max(hi[a], v[a]);
                }
            }
        }
    }
    const int n = static_cast<int>(sol.surface.size());
    if (n < 4) {
        error = "the input has fewer than 4 surface panels";
        return false;
    }
    const double size = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                  (hi[2] - lo[2]) * (hi[2] - lo[2]));

    // ---- Winding: two surface panels that share an edge run along it in
    // opposite directions, or one of them faces the wrong way.
    {
        std::map<std::pair<int, int>, int> directed; // edge a -> b, its panel
        for (int u = 0; u < n; ++u) {
            const int i = sol.surface[u];
            const InputPanel &p = in.panels[i];
            const int count = allShapes[i].count;
            for (int k = 0; k < count; ++k) {
                const std::pair<int, int> edge{p.nodes[k], p.nodes[(k + 1) % count]};
                const auto found = directed.find(edge);
                if (found != directed.end()) {
                    const int j = found->second;
                    error = Panel_Name(p, i) + " is wound against " + Panel_Name(in.panels[j], j) +
                            ": both run from node " + std::to_string(edge.first) + " to node " +
                            std::to_string(edge.second);
                    return false;
                }
                directed[edge] = i;
            }
        }
    }

    // ---- Memory: the influence matrix holds n x n doubles.
    {
        const double bytes = 8.0 * n * n;
        const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
        if (n > 40000 || (pages > 0 && pageSize > 0 && bytes > 0.9 * double(pages) * double(pageSize))) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "%d surface panels need %.1f GB for the influence matrix, more than this "
                          "machine can hold",
                          n, bytes / 1e9);
            error = text;
            return false;
        }
    }

    // ---- Orientation: the normals must point out of the body into the flow.
    // The enclosed volume as the integral of x n_x over the surface does not
    // depend on open ends whose planes contain the x axis (the wing tips).
    double meanX = 0;
    for (int u = 0; u < n; ++u)
        meanX += allShapes[sol.surface[u]].centre.x;
    meanX /= n;
    double volume = 0;
    for (int u = 0; u < n; ++u) {
        const PanelShape &s = allShapes[sol.surface[u]];
        volume += (s.centre.x - meanX) * s.normal.x * s.area;
    }
    if (!(std::fabs(volume) > 1e-9 * size * size * size)) {
        error = "the surface panels enclose no volume: the source/doublet method needs a closed, "
                "thick surface";
        return false;
    }
    if (volume < 0) {
        sol.reversed = true;
        for (int u = 0; u < n; ++u) {
            PanelShape &s = allShapes[sol.surface[u]];
            Vec3 c[4];
            for (int k = 0; k < s.count; ++k)
                c[k] = s.corner[s.count - 1 - k];
            s = Make_Panel_Shape(c, s.count);
        }
    }
    std::vector<PanelShape> shapes(n);
    for (int u = 0; u < n; ++u)
        shapes[u] = allShapes[sol.surface[u]];

    // ---- Wake panels: trailing edge, the two surface panels that meet there,
    // and the wake continued downstream.
    std::vector<Wake> wakeList;
    for (int w : wakes) {
        const InputPanel &p = in.panels[w];
        int te = -1;
        for (int k = 0; k < 4; ++k)
            if (surfaceNodes.count(p.nodes[k]) && surfaceNodes.count(p.nodes[(k + 1) % 4])) {
                te = k;
                break;
            }
        if (te < 0) {
            error = Panel_Name(p, w) + ": the wake panel has no edge on the surface (trailing edge)";
            return false;
        }
        const int teA = p.nodes[te], teB = p.nodes[(te + 1) % 4];
        std::vector<int> sides;
        for (int k = 0; k < 4; ++k) {
            const int nb = p.neighbours[k];
            if (nb == 0)
                continue;
            const InputPanel &q = in.panels[nb - 1];
            if (q.type == WakeQuad)
                continue;
            const int qc = q.type == SurfaceTriangle ? 3 : 4;
            bool hasA = false, hasB = false;
            for (int m = 0; m < qc; ++m) {
                hasA = hasA || q.nodes[m] == teA;
                hasB = hasB || q.nodes[m] == teB;
            }
            if (!hasA || !hasB) {
                error = Panel_Name(p, w) + ": neighbour panel " + std::to_string(nb) +
                        " does not meet the wake's trailing edge";
                return false;
            }
            sides.push_back(unknownOf[nb - 1]);
        }
        if (sides.size() != 2) {
            error = Panel_Name(p, w) + ": a wake panel needs the two surface panels of its "
                                       "trailing edge as neighbours";
            return false;
        }
        Wake wk;
        const Vec3 a = allShapes[w].corner[te], b = allShapes[w].corner[(te + 1) % 4];
        const Vec3 farB = allShapes[w].corner[(te + 2) % 4], farA = allShapes[w].corner[(te + 3) % 4];
        const Vec3 da = farA - a, db = farB - b;
        if (!(Norm(da) > 0) || !(Norm(db) > 0)) {
            error = Panel_Name(p, w) + " is degenerate: a wake edge has no length";
            return false;
        }
        const double far = kWakeLengthFactor * size;
        wk.corner[0] = a;
        wk.corner[1] = b;
        wk.corner[2] = b + (far / Norm(db)) * db;
        wk.corner[3] = a + (far / Norm(da)) * da;
        const Vec3 wn = allShapes[w].normal;
        const Vec3 mid = 0.5 * (a + b);
        const double s0 = Dot(shapes[sides[0]].centre - mid, wn);
        const double s1 = Dot(shapes[sides[1]].centre - mid, wn);
        if (!(s0 * s1 < 0)) {
            error = Panel_Name(p, w) + ": its two surface panels do not lie on either side of the wake";
            return false;
        }
        wk.positive = s0 > 0 ? sides[0] : sides[1];
        wk.negative = s0 > 0 ? sides[1] : sides[0];
        wakeList.push_back(wk);
    }

    // ---- Velocity stencils from the neighbours the input gives.
    std::vector<std::vector<int>> ring(n);
    for (int u = 0; u < n; ++u) {
        const InputPanel &p = in.panels[sol.surface[u]];
        for (int nb : p.neighbours) {
            if (nb == 0 || unknownOf[nb - 1] < 0 || unknownOf[nb - 1] == u)
                continue;
            const int v = unknownOf[nb - 1];
            if (std::find(ring[u].begin(), ring[u].end(), v) == ring[u].end())
                ring[u].push_back(v);
        }
    }
    // The neighbour across each edge of a quadrilateral (-1 where there is none).
    std::vector<std::array<int, 4>> across(n, std::array<int, 4>{-1, -1, -1, -1});
    auto hasNode = [&](int v, int id) {
        const InputPanel &q = in.panels[sol.surface[v]];
        return std::find(q.nodes.begin(), q.nodes.begin() + shapes[v].count, id) !=
               q.nodes.begin() + shapes[v].count;
    };
    for (int u = 0; u < n; ++u) {
        if (shapes[u].count != 4)
            continue;
        const InputPanel &p = in.panels[sol.surface[u]];
        for (int k = 0; k < 4; ++k)
            for (int v : ring[u])
                if (hasNode(v, p.nodes[k]) && hasNode(v, p.nodes[(k + 1) % 4]))
                    across[u][k] = v;
    }
    // Derivative of the doublet strength along one mesh direction of panel u
    // (across its edges k and k + 2): a parabola through the panel and two more
    // along that direction (both neighbours, or at a boundary the neighbour and
    // the next one beyond it), or a straight line where the order asks for it
    // or only one neighbour exists. Fills the unit direction in the tangent
    // plane and the weights of mu[v] - mu[u].
    auto direction = [&](int u, int k, Vec3 &e, std::vector<std::pair<int, double>> &w) {
        const PanelShape &s = shapes[u];
        auto tangent = [&](Vec3 d) {
            d = d - Dot(d, s.normal) * s.normal;
            const double l = Norm(d);
            return l > 0 ? (1.0 / l) * d : Vec3{};
        };
        int a = across[u][k], b = across[u][(k + 2) % 4];
        double sa = 0, sb = 0;
        if (a >= 0 && b >= 0) {
            // the three panels must lie on one line of the mesh, seen in the
            // tangent plane (a line over a curved surface bends out of the
            // plane, which is allowed)
            if (Dot(tangent(shapes[a].centre - s.centre), tangent(shapes[b].centre - s.centre)) > -kStraight)
                return false;
            sa = -Norm(shapes[a].centre - s.centre);
            sb = Norm(shapes[b].centre - s.centre);
            e = tangent(shapes[b].centre - shapes[a].centre);
        } else {
            const int q = a >= 0 ? a : b;
            if (q < 0)
                return false;
            e = tangent(shapes[q].centre - s.centre);
            sa = Norm(shapes[q].centre - s.centre);
            // the panel beyond q, across q's edge opposite to the one it shares with u
            int beyond = -1;
            if (shapes[q].count == 4) {
                const InputPanel &pu = in.panels[sol.surface[u]];
                const int na = pu.nodes[a >= 0 ? k : (k + 2) % 4];
                const int nb = pu.nodes[(a >= 0 ? k + 1 : (k + 3)) % 4];
                const InputPanel &pq = in.panels[sol.surface[q]];
                for (int m = 0; m < 4; ++m) {
                    const int x = pq.nodes[m], y = pq.nodes[(m + 1) % 4];
                    if ((x == na && y == nb) || (x == nb && y == na))
                        beyond = across[q][(m + 2) % 4];
                }
            }
            if (beyond == u || (beyond >= 0 && Dot(tangent(shapes[beyond].centre - shapes[q].centre), e) < kStraight))
                beyond = -1;
            if (beyond < 0 || in.velocityOrder < 2) {
                w = {{q, 1.0 / sa}};
                return e.x != 0 || e.y != 0 || e.z != 0;
            }
            a = q;
            b = beyond;
            sb = sa + Norm(shapes[beyond].centre - shapes[q].centre);
        }
        if (!(std::fabs(sa) > 0) || !(std::fabs(sb) > 0) || !(std::fabs(sb - sa) > 0))
            return false;
        if (in.velocityOrder < 2)
            w = {{a, -1.0 / (sb - sa)}, {b, 1.0 / (sb - sa)}}; // secant; mu[u] drops out
        else
            w = {{a, -sb / (sa * (sa - sb))}, {b, -sa / (sb * (sb - sa))}};
        return e.x != 0 || e.y != 0 || e.z != 0;
    };

    std::vector<Stencil> stencils(n);
    for (int u = 0; u < n; ++u) {
        bool ok = false;
        Vec3 e0, e1;
        std::vector<std::pair<int, double>> w0, w1;
        if (shapes[u].count == 4 && direction(u, 0, e0, w0) && direction(u, 1, e1, w1)) {
            // gradient g in the tangent plane with g.e0 = d0 and g.e1 = d1
            const Vec3 t1 = shapes[u].t1, t2 = shapes[u].t2;
            const double m00 = Dot(e0, t1), m01 = Dot(e0, t2), m10 = Dot(e1, t1), m11 = Dot(e1, t2);
            const double det = m00 * m11 - m01 * m10;
            if (std::fabs(det) > 0.05) { // the two directions are not nearly parallel
                const Vec3 g0 = (1.0 / det) * (m11 * t1 - m10 * t2); // gradient per unit d0
                const Vec3 g1 = (1.0 / det) * (m00 * t2 - m01 * t1); // gradient per unit d1
                stencils[u].terms.clear();
                for (const auto &t : w0)
                    stencils[u].terms.push_back({t.first, t.second * g0});
                for (const auto &t : w1)
                    stencils[u].terms.push_back({t.first, t.second * g1});
                ok = true;
            }
        }
        if (!ok) {
            // a surface fitted over the neighbours and theirs (where the mesh
            // has no straight lines through the panel: triangles, corners)
            std::vector<int> wide = ring[u];
            for (int v : ring[u])
                for (int x : ring[v])
                    if (x != u && std::find(wide.begin(), wide.end(), x) == wide.end())
                        wide.push_back(x);
            ok = (in.velocityOrder >= 2 && Fit_Stencil(shapes[u], wide, shapes, 5, stencils[u])) ||
                 Fit_Stencil(shapes[u], ring[u], shapes, 2, stencils[u]) ||
                 Fit_Stencil(shapes[u], wide, shapes, 2, stencils[u]);
        }
        if (!ok) {
            const int i = sol.surface[u];
            error = Panel_Name(in.panels[i], i) +
                    ": its neighbours do not surround it, so its surface velocity cannot be computed";
            return false;
        }
    }

    // ---- Influence matrix. Row i holds the potentials at the collocation
    // point of panel i; stored row by row, which LAPACK sees as the transpose.
    const double farField = in.farField;
    std::vector<double> matrix;
    try {
        matrix.assign(static_cast<std::size_t>(n) * n, 0.0);
    } catch (const std::bad_alloc &) {
        error = "not enough memory for the influence matrix of " + std::to_string(n) + " panels";
        return false;
    }
    std::vector<Vec3> sourceSum(n); // sum over j of source potential * normal j
    const int wakeCount = static_cast<int>(wakeList.size());
#pragma omp parallel for schedule(dynamic, 8)
    for (int i = 0; i < n; ++i) {
        const Vec3 p = shapes[i].centre;
        double *row = matrix.data() + static_cast<std::size_t>(i) * n;
        Vec3 acc;
        for (int j = 0; j < n; ++j) {
            double src, dbl;
            Panel_Potentials(shapes[j], p, farField, i == j, src, dbl);
            row[j] = dbl;
            acc = acc + src * shapes[j].normal;
        }
        for (int w = 0; w < wakeCount; ++w) {
            const double pot = Loop_Doublet_Potential(wakeList[w].corner, 4, p);
            row[wakeList[w].positive] += pot;
            row[wakeList[w].negative] -= pot;
        }
        sourceSum[i] = acc;
    }

    // Right-hand sides: with the free stream V, the source density of panel j is
    // -V.n_j, so the sources' potential at i is -V.sourceSum[i]; the doublets must
    // cancel it. Strengths are per unit airspeed.
    std::vector<Vec3> freeStream(caseCount);
    for (int c = 0; c < caseCount; ++c) {
        const double a = in.alpha[c] * kDegToRad, b = in.beta[c] * kDegToRad;
        freeStream[c] = {std::cos(a) * std::cos(b), -std::sin(b), std::sin(a) * std::cos(b)};
    }
    std::vector<double> rhs(static_cast<std::size_t>(n) * caseCount);
    for (int c = 0; c < caseCount; ++c)
        for (int i = 0; i < n; ++i)
            rhs[static_cast<std::size_t>(c) * n + i] = Dot(freeStream[c], sourceSum[i]);

    std::vector<lapack_int> pivots(n);
    const double norm = LAPACKE_dlange(LAPACK_COL_MAJOR, '1', n, n, matrix.data(), n);
    lapack_int info = LAPACKE_dgetrf(LAPACK_COL_MAJOR, n, n, matrix.data(), n, pivots.data());
    if (info > 0) {
        error = "the influence matrix is singular: check the mesh for coincident or overlapping panels";
        return false;
    }
    if (info < 0) {
        error = "LAPACK dgetrf failed";
        return false;
    }
    double rcond = 0;
    info = LAPACKE_dgecon(LAPACK_COL_MAJOR, '1', n, matrix.data(), n, norm, &rcond);
    if (info != 0 || !(rcond > 1e-14)) {
        error = "the influence matrix is singular to working precision: check the mesh for "
                "coincident or overlapping panels";
        return false;
    }
    info = LAPACKE_dgetrs(LAPACK_COL_MAJOR, 'T', n, caseCount, matrix.data(), n, pivots.data(),
                          rhs.data(), n);
    if (info != 0) {
        error = "LAPACK dgetrs failed";
        return false;
    }
    std::vector<double>().swap(matrix);

    // ---- Surface velocities, pressures and loads.
    sol.normals.resize(panelCount);
    sol.centres.resize(panelCount);
    sol.areas.resize(panelCount);
    for (int i = 0; i < panelCount; ++i) {
        sol.normals[i] = allShapes[i].normal;
        sol.centres[i] = allShapes[i].centre;
        sol.areas[i] = allShapes[i].area;
    }
    sol.cp.assign(n, std::vector<double>(caseCount));
    sol.mu.assign(n, std::vector<double>(caseCount));
    sol.cases.resize(caseCount);
    const Vec3 origin{in.origin[0], in.origin[1], in.origin[2]};
    for (int c = 0; c < caseCount; ++c) {
        const double *mu = rhs.data() + static_cast<std::size_t>(c) * n;
        const Vec3 v = freeStream[c];
        Vec3 force, moment;
        for (int u = 0; u < n; ++u) {
            const PanelShape &s = shapes[u];
            Vec3 grad;
            for (const auto &t : stencils[u].terms)
                grad = grad + (mu[t.first] - mu[u]) * t.second;
            const Vec3 vt = v - Dot(v, s.normal) * s.normal + grad;
            const double cp = 1.0 - Dot(vt, vt);
            if (!std::isfinite(cp)) {
                error = "the solution is not finite (case " + std::to_string(c + 1) + ")";
                return false;
            }
            sol.cp[u][c] = cp;
            sol.mu[u][c] = mu[u];
            const Vec3 f = (-cp * s.area) * s.normal;
            force = force + f;
            moment = moment + Cross(s.centre - origin, f);
        }
        CaseCoefficients &k = sol.cases[c];
        k.cx = force.x / in.area;
        k.cy = force.y / in.area;
        k.cz = force.z / in.area;
        k.cl = moment.x / (in.area * in.span);
        k.cm = moment.y / (in.area * in.chord);
        k.cn = moment.z / (in.area * in.span);
        const double a = in.alpha[c] * kDegToRad;
        k.cdrag = Dot(force, v) / in.area;
        k.clift = (-std::sin(a) * force.x + std::cos(a) * force.z) / in.area;
    }
    return true;
}

} // namespace panelsolver
