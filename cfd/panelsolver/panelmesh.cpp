#include "cfd/panelsolver/panelmesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace panelsolver {

namespace {

// A steady wake reaches to infinity. The input's wake panels give its direction
// behind the trailing edge; they are continued this many mesh sizes downstream,
// so that no starting vortex sits a few chords behind the wing.
constexpr double kWakeLengthFactor = 1000.0;

std::pair<int, int> Edge_Key(int a, int b)
{
    return {std::min(a, b), std::max(a, b)};
}

// The first edge k of wake panel p (from node k to node k + 1) whose two nodes
// are among the given surface nodes: its trailing edge; -1 where it has none.
int Wake_Trailing_Edge(const InputPanel &p, const std::set<int> &surfaceNodes)
{
    for (int k = 0; k < 4; ++k)
        if (surfaceNodes.count(p.nodes[k]) && surfaceNodes.count(p.nodes[(k + 1) % 4]))
            return k;
    return -1;
}

// The edge c of the quadrilateral p (from node c to node c + 1) between nodes
// na and nb (either way round), or -1.
int Quad_Edge_Of(const InputPanel &p, int na, int nb)
{
    for (int c = 0; c < 4; ++c) {
        const int x = p.nodes[c], y = p.nodes[(c + 1) % 4];
        if ((x == na && y == nb) || (x == nb && y == na))
            return c;
    }
    return -1;
}

// The corners of input panel i (corners of them), after checking its node and
// neighbour ids.
bool Panel_Corners(const PanelInput &in, int i, int corners, Vec3 *c, std::string &error)
{
    const InputPanel &p = in.panels[i];
    const int nodeCount = static_cast<int>(in.nodes.size());
    const int panelCount = static_cast<int>(in.panels.size());
    if (corners == 3 && p.nodes[3] != 0) {
        error = Panel_Name(p, i) + ": a triangle needs node id 0 in its fourth place";
        return false;
    }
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
        c[k] = Node_Point(in, id);
    }
    for (int k = 0; k < 4; ++k) {
        const int nb = p.neighbours[k];
        if (nb < 0 || nb > panelCount) {
            error = Panel_Name(p, i) + ": neighbour id " + std::to_string(nb) +
                    " is out of range (0 to " + std::to_string(panelCount) + ")";
            return false;
        }
    }
    return true;
}

bool Has_Node(const SurfaceMesh &m, int v, int id)
{
    const InputPanel &q = m.Panel(v);
    return std::find(q.nodes.begin(), q.nodes.begin() + m.shapes[v].count, id) !=
           q.nodes.begin() + m.shapes[v].count;
}

// Unknown v shares a trailing edge with unknown u.
bool Across_Trailing_Edge(const SurfaceMesh &m, int u, int v)
{
    const InputPanel &p = m.Panel(u);
    const int cu = m.shapes[u].count;
    for (int k = 0; k < cu; ++k) {
        const int a = p.nodes[k], b = p.nodes[(k + 1) % cu];
        if (Is_Trailing_Edge(m, a, b) && Has_Node(m, v, a) && Has_Node(m, v, b))
            return true;
    }
    return false;
}

// The nodes where the trailing edge ends: those that the trailing edge of one
// wake panel only reaches (the trailing edge of a wake panel is its edge whose
// two nodes belong to surface panels).
std::set<int> Trailing_Edge_Ends(const PanelInput &in)
{
    std::set<int> surfaceNodes;
    for (const InputPanel &p : in.panels)
        if (p.type == SurfaceQuad || p.type == SurfaceTriangle)
            surfaceNodes.insert(p.nodes.begin(), p.nodes.begin() + (p.type == SurfaceTriangle ? 3 : 4));
    std::map<int, int> reached;
    for (const InputPanel &p : in.panels) {
        if (p.type != WakeQuad)
            continue;
        const int k = Wake_Trailing_Edge(p, surfaceNodes);
        if (k >= 0) {
            ++reached[p.nodes[k]];
            ++reached[p.nodes[(k + 1) % 4]];
        }
    }
    std::set<int> ends;
    for (const auto &r : reached)
        if (r.second == 1)
            ends.insert(r.first);
    return ends;
}

Vec3 Loop_Centre(const PanelInput &in, const std::vector<int> &loop)
{
    Vec3 centre;
    for (int id : loop)
        centre = centre + Node_Point(in, id);
    return (1.0 / loop.size()) * centre;
}

// A fan of triangles about the loop's mean point would have no area.
bool Encloses_No_Area(const PanelInput &in, const std::vector<int> &loop)
{
    const Vec3 centre = Loop_Centre(in, loop);
    for (std::size_t k = 0; k < loop.size(); ++k) {
        const Vec3 a = Node_Point(in, loop[k]), b = Node_Point(in, loop[(k + 1) % loop.size()]);
        const double edge = std::max({Norm(b - a), Norm(a - centre), Norm(b - centre)});
        if (!(0.5 * Norm(Cross(a - b, centre - b)) > 1e-10 * edge * edge))
            return true;
    }
    return false;
}

// Every corner of each panel lies within the given distance of a corner of the other.
bool Same_Corners(const PanelShape &s, const PanelShape &t, double within)
{
    if (s.count != t.count)
        return false;
    auto covered = [within](const PanelShape &a, const PanelShape &b) {
        for (int i = 0; i < a.count; ++i) {
            bool near = false;
            for (int j = 0; j < b.count && !near; ++j)
                near = Norm(a.corner[i] - b.corner[j]) <= within;
            if (!near)
                return false;
        }
        return true;
    };
    return covered(s, t) && covered(t, s);
}

// A wing tip: the trailing edge ends on the loop, and the loop lies in one
// plane (a rib; a hole where a panel beside the tip is missing joins the tip's
// loop and leaves its plane by the width of a strip).
bool Is_Tip(const PanelInput &in, const std::vector<int> &loop, const std::set<int> &trailingEdgeEnds)
{
    if (std::none_of(loop.begin(), loop.end(), [&](int id) { return trailingEdgeEnds.count(id) > 0; }))
        return false;
    const Vec3 centre = Loop_Centre(in, loop);
    Vec3 normal; // Newell's: the loop's area vector
    double size = 0;
    for (std::size_t k = 0; k < loop.size(); ++k) {
        const Vec3 a = Node_Point(in, loop[k]) - centre, b = Node_Point(in, loop[(k + 1) % loop.size()]) - centre;
        normal = normal + Cross(a, b);
        size = std::max(size, Norm(a));
    }
    normal = (1.0 / Norm(normal)) * normal;
    for (int id : loop)
        if (!(std::fabs(Dot(Node_Point(in, id) - centre, normal)) <= 1e-4 * size))
            return false;
    return true;
}

// Closes the loop of open edges with a fan of triangles about its mean point,
// appended to the panels.
void Add_Fan(PanelInput &out, std::map<std::pair<int, int>, int> &directed, const std::vector<int> &loop)
{
    const Vec3 centre = Loop_Centre(out, loop);
    out.nodes.push_back({centre.x, centre.y, centre.z});
    const int c = static_cast<int>(out.nodes.size());
    const int first = static_cast<int>(out.panels.size());
    const int m = static_cast<int>(loop.size());
    for (int k = 0; k < m; ++k) {
        const int a = loop[k], b = loop[(k + 1) % m];
        InputPanel t;
        t.type = SurfaceTriangle;
        t.nodes = {b, a, c, 0}; // against the open edge a -> b
        // neighbours: the panel across the edge, the fan's triangles on either side
        t.neighbours = {directed[{a, b}] + 1, first + (k + m - 1) % m + 1, first + (k + 1) % m + 1, 0};
        out.panels.push_back(t);
    }
}

// A loop of open edges that is no wing tip: a hole where panels are missing.
std::string Hole_Message(const PanelInput &in, const std::map<std::pair<int, int>, int> &directed,
                         const std::vector<int> &loop)
{
    constexpr std::size_t kNamed = 8;
    std::string nodes, panels;
    std::set<int> beside;
    for (std::size_t k = 0; k < loop.size(); ++k) {
        if (k < kNamed)
            nodes += (k == 0 ? "" : ", ") + std::to_string(loop[k]);
        beside.insert(directed.at({loop[k], loop[(k + 1) % loop.size()]}));
    }
    if (loop.size() > kNamed)
        nodes += ", ...";
    std::size_t named = 0;
    for (int i : beside)
        if (named++ < kNamed)
            panels += (panels.empty() ? "" : ", ") + Panel_Name(in.panels[i], i);
    if (beside.size() > kNamed)
        panels += ", ...";
    return "the surface has a hole where a panel is missing: no panel covers the loop of " +
           std::to_string(loop.size()) + " edges through nodes " + nodes + " (beside " + panels +
           "); only the wing tips, plane loops where the trailing edge ends, are closed by the solver";
}

} // namespace

std::string Panel_Name(const InputPanel &p, int index)
{
    return "panel " + std::to_string(index + 1) + " (line " + std::to_string(p.line) + ")";
}

bool Check_Panels(SurfaceMesh &m, std::string &error)
{
    const PanelInput &in = m.in;
    const int nodeCount = static_cast<int>(in.nodes.size());
    const int panelCount = static_cast<int>(in.panels.size());
    if (nodeCount < 3 || panelCount < 1 || in.alpha.empty() || in.beta.size() != in.alpha.size()) {
        error = "the input needs nodes, panels and at least one case";
        return false;
    }
    m.unknownOf.assign(panelCount, -1);
    m.allShapes.assign(panelCount, PanelShape());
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
        Vec3 c[4];
        if (!Panel_Corners(in, i, corners, c, error))
            return false;
        m.allShapes[i] = Make_Panel_Shape(c, corners);
        const PanelShape &s = m.allShapes[i];
        if (!(s.diameter > 0) || !(s.area > 1e-10 * s.diameter * s.diameter)) {
            error = Panel_Name(p, i) + " is degenerate: its corners enclose no area";
            return false;
        }
        if (p.type == WakeQuad) {
            m.wakePanels.push_back(i);
            continue;
        }
        m.unknownOf[i] = m.Unknowns();
        m.surface.push_back(i);
        for (int k = 0; k < corners; ++k) {
            m.surfaceNodes.insert(p.nodes[k]);
            const double v[3] = {c[k].x, c[k].y, c[k].z};
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], v[a]);
                hi[a] = std::max(hi[a], v[a]);
            }
        }
    }
    if (m.Unknowns() < 4) {
        error = "the input has fewer than 4 surface panels";
        return false;
    }
    m.size = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                       (hi[2] - lo[2]) * (hi[2] - lo[2]));
    return true;
}

bool Check_Winding(const SurfaceMesh &m, std::string &error)
{
    std::map<std::pair<int, int>, int> directed; // edge a -> b, its panel
    for (int u = 0; u < m.Unknowns(); ++u) {
        const int i = m.surface[u];
        const InputPanel &p = m.in.panels[i];
        const int count = m.allShapes[i].count;
        for (int k = 0; k < count; ++k) {
            const std::pair<int, int> edge{p.nodes[k], p.nodes[(k + 1) % count]};
            const auto found = directed.find(edge);
            if (found != directed.end()) {
                const int j = found->second;
                error = Panel_Name(p, i) + " is wound against " + Panel_Name(m.in.panels[j], j) +
                        ": both run from node " + std::to_string(edge.first) + " to node " +
                        std::to_string(edge.second);
                return false;
            }
            directed[edge] = i;
        }
    }
    return true;
}

bool Orient_Surface(SurfaceMesh &m, std::string &error)
{
    // The enclosed volume as the integral of x n_x over the surface does not
    // depend on open ends whose planes contain the x axis (the wing tips).
    const int n = m.Unknowns();
    double meanX = 0;
    for (int u = 0; u < n; ++u)
        meanX += m.allShapes[m.surface[u]].centre.x;
    meanX /= n;
    double volume = 0;
    for (int u = 0; u < n; ++u) {
        const PanelShape &s = m.allShapes[m.surface[u]];
        volume += (s.centre.x - meanX) * s.normal.x * s.area;
    }
    if (!(std::fabs(volume) > 1e-9 * m.size * m.size * m.size)) {
        error = "the surface panels enclose no volume: the source/doublet method needs a closed, "
                "thick surface";
        return false;
    }
    if (volume < 0) {
        m.reversed = true;
        for (int u = 0; u < n; ++u) {
            PanelShape &s = m.allShapes[m.surface[u]];
            Vec3 c[4];
            for (int k = 0; k < s.count; ++k)
                c[k] = s.corner[s.count - 1 - k];
            s = Make_Panel_Shape(c, s.count);
        }
    }
    m.shapes.resize(n);
    for (int u = 0; u < n; ++u)
        m.shapes[u] = m.allShapes[m.surface[u]];
    return true;
}

bool Check_Overlaps(const SurfaceMesh &m, std::string &error)
{
    // Panels whose corners lie within this part of their size of each other's
    // corners, facing the same way, cover the same piece of surface. The two
    // sides of a thin trailing edge face opposite ways; neighbours on a tip
    // drawn to a point share all but one corner; the closures of the open ends
    // (slender triangles meeting at the trailing edge) are the solver's own.
    constexpr double kSamePlace = 1e-5;
    std::vector<int> order;
    for (int u = 0; u < m.Unknowns(); ++u)
        if (m.surface[u] < m.ownPanels)
            order.push_back(u);
    const int n = static_cast<int>(order.size());
    std::sort(order.begin(), order.end(),
              [&](int u, int v) { return m.shapes[u].centre.x < m.shapes[v].centre.x; });
    for (int k = 0; k < n; ++k) {
        const PanelShape &s = m.shapes[order[k]];
        const double reach = kSamePlace * s.diameter;
        for (int l = k + 1; l < n && m.shapes[order[l]].centre.x - s.centre.x <= reach; ++l) {
            const PanelShape &t = m.shapes[order[l]];
            const double apart = Norm(t.centre - s.centre);
            if (!(apart < kSamePlace * std::min(s.diameter, t.diameter)) || !(Dot(s.normal, t.normal) > 0) ||
                !Same_Corners(s, t, kSamePlace * std::max(s.diameter, t.diameter)))
                continue;
            const int i = std::min(m.surface[order[k]], m.surface[order[l]]);
            const int j = std::max(m.surface[order[k]], m.surface[order[l]]);
            char gap[32];
            std::snprintf(gap, sizeof gap, "%.3g", apart);
            error = Panel_Name(m.in.panels[i], i) + " and " + Panel_Name(m.in.panels[j], j) +
                    " lie on top of each other (their centres " + gap +
                    " m apart, facing the same way): the mesh holds that piece of surface twice";
            return false;
        }
    }
    return true;
}

bool Find_Wakes(SurfaceMesh &m, std::string &error)
{
    const PanelInput &in = m.in;
    for (int w : m.wakePanels) {
        const InputPanel &p = in.panels[w];
        const int te = Wake_Trailing_Edge(p, m.surfaceNodes);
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
            const int side = m.unknownOf[nb - 1];
            if (!Has_Node(m, side, teA) || !Has_Node(m, side, teB)) {
                error = Panel_Name(p, w) + ": neighbour panel " + std::to_string(nb) +
                        " does not meet the wake's trailing edge";
                return false;
            }
            sides.push_back(side);
        }
        if (sides.size() != 2) {
            error = Panel_Name(p, w) + ": a wake panel needs the two surface panels of its "
                                       "trailing edge as neighbours";
            return false;
        }
        m.trailingEdges.insert(Edge_Key(teA, teB));
        Wake wk;
        wk.nodeA = teA;
        wk.nodeB = teB;
        const PanelShape &shape = m.allShapes[w];
        const Vec3 a = shape.corner[te], b = shape.corner[(te + 1) % 4];
        const Vec3 farB = shape.corner[(te + 2) % 4], farA = shape.corner[(te + 3) % 4];
        const Vec3 da = farA - a, db = farB - b;
        if (!(Norm(da) > 0) || !(Norm(db) > 0)) {
            error = Panel_Name(p, w) + " is degenerate: a wake edge has no length";
            return false;
        }
        const double far = kWakeLengthFactor * m.size;
        wk.corner[0] = a;
        wk.corner[1] = b;
        wk.corner[2] = b + (far / Norm(db)) * db;
        wk.corner[3] = a + (far / Norm(da)) * da;
        const Vec3 wn = shape.normal;
        const Vec3 mid = 0.5 * (a + b);
        const double s0 = Dot(m.shapes[sides[0]].centre - mid, wn);
        const double s1 = Dot(m.shapes[sides[1]].centre - mid, wn);
        if (!(s0 * s1 < 0)) {
            error = Panel_Name(p, w) + ": its two surface panels do not lie on either side of the wake";
            return false;
        }
        wk.positive = s0 > 0 ? sides[0] : sides[1];
        wk.negative = s0 > 0 ? sides[1] : sides[0];
        m.wakes.push_back(wk);
    }
    return true;
}

void Find_Neighbours(SurfaceMesh &m)
{
    const int n = m.Unknowns();
    m.ring.assign(n, {});
    for (int u = 0; u < n; ++u) {
        for (int nb : m.Panel(u).neighbours) {
            if (nb == 0 || m.unknownOf[nb - 1] < 0 || m.unknownOf[nb - 1] == u)
                continue;
            const int v = m.unknownOf[nb - 1];
            // never across a trailing edge: the strength jumps there by the wake's
            if (!Across_Trailing_Edge(m, u, v) && std::find(m.ring[u].begin(), m.ring[u].end(), v) == m.ring[u].end())
                m.ring[u].push_back(v);
        }
    }
    m.across.assign(n, std::array<int, 4>{-1, -1, -1, -1});
    for (int u = 0; u < n; ++u) {
        const int count = m.shapes[u].count;
        const InputPanel &p = m.Panel(u);
        for (int k = 0; k < count; ++k)
            for (int v : m.ring[u])
                if (Has_Node(m, v, p.nodes[k]) && Has_Node(m, v, p.nodes[(k + 1) % count]))
                    m.across[u][k] = v;
    }
    for (int u = 0; u < n; ++u)
        for (int k = 0; k < m.shapes[u].count; ++k)
            m.panelsAt[m.Panel(u).nodes[k]].push_back(u);
}

void Find_Strips(SurfaceMesh &m)
{
    // Empty when the mesh has no such rows (triangles on the way, a row that
    // does not come back): the drag then comes from the wake's own strengths.
    const int n = m.Unknowns();
    m.stripOf.assign(n, -1);
    m.stripsFound = !m.wakes.empty();
    for (std::size_t w = 0; w < m.wakes.size() && m.stripsFound; ++w) {
        const Wake &wk = m.wakes[w];
        int u = wk.positive, na = wk.nodeA, nb = wk.nodeB;
        for (int steps = 0;; ++steps) {
            if (u < 0 || m.shapes[u].count != 4 || m.stripOf[u] >= 0 || steps > n) {
                m.stripsFound = false;
                break;
            }
            m.stripOf[u] = static_cast<int>(w);
            if (u == wk.negative)
                break;
            const InputPanel &p = m.Panel(u);
            const int k = Quad_Edge_Of(p, na, nb);
            if (k < 0) {
                m.stripsFound = false;
                break;
            }
            na = p.nodes[(k + 2) % 4];
            nb = p.nodes[(k + 3) % 4];
            u = m.across[u][(k + 2) % 4];
        }
    }
}

bool Is_Trailing_Edge(const SurfaceMesh &m, int a, int b)
{
    return m.trailingEdges.count(Edge_Key(a, b)) > 0;
}

Vec3 Node_Point(const PanelInput &in, int id)
{
    const auto &q = in.nodes[id - 1];
    return Vec3{q[0], q[1], q[2]};
}

Vec3 Edge_Mid(const SurfaceMesh &m, int v, int k)
{
    const InputPanel &q = m.Panel(v);
    const int count = m.shapes[v].count;
    return 0.5 * (Node_Point(m.in, q.nodes[k % count]) + Node_Point(m.in, q.nodes[(k + 1) % count]));
}

int Beyond_Of(const SurfaceMesh &m, int q, int na, int nb, Vec3 &mid, int &edge)
{
    if (m.shapes[q].count != 4)
        return -1;
    const int c = Quad_Edge_Of(m.Panel(q), na, nb);
    if (c < 0)
        return -1;
    mid = Edge_Mid(m, q, c + 2);
    edge = c;
    return m.across[q][(c + 2) % 4];
}

bool Close_Open_Ends(const PanelInput &in, PanelInput &out, std::string &error)
{
    // An open end would let the flow through the body's inside. Where the ids
    // or the winding are broken, nothing is closed: the solver's own checks
    // report them.
    out = in;
    const int nodeCount = static_cast<int>(in.nodes.size());
    std::map<std::pair<int, int>, int> directed; // edge a -> b, its panel
    for (int i = 0; i < static_cast<int>(in.panels.size()); ++i) {
        const InputPanel &p = in.panels[i];
        for (int nb : p.neighbours)
            if (nb < 0 || nb > static_cast<int>(in.panels.size()))
                return true;
        if (p.type == WakeQuad)
            continue;
        if (p.type != SurfaceQuad && p.type != SurfaceTriangle)
            return true;
        const int count = p.type == SurfaceTriangle ? 3 : 4;
        for (int k = 0; k < count; ++k) {
            const int a = p.nodes[k], b = p.nodes[(k + 1) % count];
            if (a < 1 || a > nodeCount || b < 1 || b > nodeCount || a == b)
                return true;
            if (!directed.emplace(std::make_pair(a, b), i).second)
                return true; // wound against a neighbour
        }
    }
    std::map<int, int> next; // boundary edges a -> b, by a
    for (const auto &e : directed) {
        if (directed.count({e.first.second, e.first.first}))
            continue;
        if (!next.emplace(e.first.first, e.first.second).second) {
            error = "the surface is open along edges that do not form a loop: two of them leave node " +
                    std::to_string(e.first.first) + " (" + Panel_Name(in.panels[e.second], e.second) + ")";
            return false;
        }
    }
    const std::set<int> tipNodes = Trailing_Edge_Ends(in);
    std::set<int> done;
    for (const auto &start : next) {
        if (done.count(start.first))
            continue;
        std::vector<int> loop;
        int node = start.first;
        while (!done.count(node)) {
            done.insert(node);
            loop.push_back(node);
            const auto it = next.find(node);
            if (it == next.end())
                break;
            node = it->second;
        }
        if (node != start.first || loop.size() < 3) {
            error = "the surface is open along edges that do not close into a loop (from node " +
                    std::to_string(start.first) + ")";
            return false;
        }
        if (Encloses_No_Area(out, loop))
            continue; // closed as it stands (a tip drawn to a point or a line)
        if (!Is_Tip(in, loop, tipNodes)) {
            error = Hole_Message(in, directed, loop);
            return false;
        }
        Add_Fan(out, directed, loop);
    }
    return true;
}

} // namespace panelsolver
