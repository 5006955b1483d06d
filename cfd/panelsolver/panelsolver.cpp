#include "cfd/panelsolver/panelsolver.h"
#include "cfd/panelsolver/panellu.h"

#include <lapack.h>
#include <sched.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <thread>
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

// Cosine of the turn between two panels' normals above which their shared
// edge is never taken for an unresolved nose (see noseWeights in Solve_Mesh).
constexpr double kNoseTurn = 0.9;

// Panels up to this many steps from a panel beside an unresolved nose take
// their derivative along the line through the nose in the nose parabola's
// parameter as well.
constexpr int kBesideNose = 3;

// Rows of panels before each trailing edge whose doublet strength carries its
// linear part, seen from collocation points within this many of its diameters.
constexpr int kLinearRows = 6;
constexpr double kLinearReach = 2.0;
// The smallest cosine between a panel's mesh line to the trailing edge and the
// edge's normal that sets the slope of its linear part (60 degrees of sweep).
constexpr double kLinearAcross = 0.5;

// The threads the solver may use: the processors it may run on, no more than
// PANELSOLVER_THREADS where that is set.
int Solver_Threads()
{
    int count = 0;
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        count = CPU_COUNT(&set);
    if (count < 1)
        count = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    if (const char *limit = std::getenv("PANELSOLVER_THREADS")) {
        const int k = std::atoi(limit);
        if (k > 0)
            count = std::min(count, k);
    }
    return std::max(1, count);
}

// Memory for count doubles, on huge pages where the system gives them; null
// where there is not enough. Freed with std::free.
double *Matrix_Memory(std::size_t count)
{
    constexpr std::size_t huge = std::size_t(2) << 20;
    const std::size_t bytes = (count * sizeof(double) + huge - 1) / huge * huge;
    void *memory = std::aligned_alloc(huge, bytes);
    if (memory)
        madvise(memory, bytes, MADV_HUGEPAGE);
    return static_cast<double *>(memory);
}

struct Free_Deleter
{
    void operator()(double *p) const { std::free(p); }
};

// Runs body(i) for every i from 0 to count - 1 on the given number of threads,
// each taking the next chunk of rows as it comes free; returns when all rows are
// done and the threads have ended (none is left waiting on a processor).
template <class Body> void Parallel_Rows(int count, int threads, int chunk, const Body &body)
{
    std::atomic<int> next{0};
    auto work = [&]() {
        for (;;) {
            const int first = next.fetch_add(chunk);
            if (first >= count)
                return;
            for (int i = first; i < std::min(count, first + chunk); ++i)
                body(i);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < std::min(threads, (count + chunk - 1) / chunk); ++t)
        pool.emplace_back(work);
    work();
    for (std::thread &t : pool)
        t.join();
}

// Unknowns per thread below which more threads make a solution no faster: their
// start and hand-overs cost more than they share (on a busy machine a canopy of
// 1,680 unknowns took 10 % longer on 8 threads than on 4, its factorisation a
// third longer).
constexpr int kUnknownsPerThread = 400;

// A strip's pressure load that runs against its circulation by more than this
// part of the wing's largest circulation is reported.
constexpr double kAgainstLoad = 0.01;

// The closures of open ends whose pressure, averaged over their area (as a
// size, whatever its sign), reaches this part of the largest on the input's
// own panels are not resolved: a section too thin for its panels at a tip (a
// 2 % section at 40 panels round it gave Cp down to -2800 on the closure and
// an arched wing's lift a sixth of its strips'; on 3 % sections the mean came
// to 0.7 to 1.8 times the surface's largest). On sections of 4 % and more it
// stays below a third.
constexpr double kUnresolvedClosure = 0.5;
// Unresolved closures are reported where their lift reaches this part of the
// lift of the input's own panels. Resolved, the suction on an arched wing's
// flat tip faces takes 1.5 to 3.5 % of it (5.2 % on 18 % sections arched by
// 80 degrees at 4 degrees of incidence); the template's small tips (6.5 %
// thick) are not resolved at 40 points round the section, nor are thick tips
// on few strips at high incidence, but their lift stays within 0.8 and 2.4 %
// of the surface's.
constexpr double kClosureLift = 0.05;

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

std::string Panel_Name(const InputPanel &p, int index)
{
    return "panel " + std::to_string(index + 1) + " (line " + std::to_string(p.line) + ")";
}

// ownPanels: the input's own panels come first, the closures of its open ends
// (Close_Open_Ends) after them.
bool Solve_Mesh(const PanelInput &in, int ownPanels, PanelSolution &sol, std::string &error);

std::pair<int, int> Edge_Key(int a, int b)
{
    return {std::min(a, b), std::max(a, b)};
}

struct Wake
{
    Vec3 corner[4];  // trailing edge first, continued far downstream
    int positive;    // surface unknown on the side of the wake normal
    int negative;    // surface unknown on the other side
    int nodeA, nodeB; // input node ids of the trailing edge corners 0 and 1
};

// Gradient of the doublet strength of one panel: sum over the stencil of
// weight * (mu[k] - mu[self]).
struct Stencil
{
    std::vector<std::pair<int, Vec3>> terms;
};

// A derivative along one mesh direction: weights of mu[k] - mu[self].
struct Derivative
{
    Vec3 e; // unit direction in the tangent plane
    std::vector<int> points;
    std::vector<double> weights;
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

// The wake's trailing edge seen as chains of strips joined at shared nodes,
// for the Trefftz plane: each chain runs from a free end (a wing tip) to the
// other, or round a loop. Empty when a node joins more than two strips.
struct WakeChain
{
    std::vector<int> strips;   // wake indices in chain order
    std::vector<bool> forward; // the strip runs from its corner 0 to 1 along the chain
    bool loop = false;
};

std::vector<WakeChain> Wake_Chains(const std::vector<Wake> &wakes)
{
    std::map<int, std::vector<int>> atNode;
    for (int w = 0; w < static_cast<int>(wakes.size()); ++w) {
        atNode[wakes[w].nodeA].push_back(w);
        atNode[wakes[w].nodeB].push_back(w);
    }
    for (const auto &entry : atNode)
        if (entry.second.size() > 2)
            return {};
    std::vector<bool> used(wakes.size(), false);
    std::vector<WakeChain> chains;
    auto walk = [&](int first, int startNode, bool loop) {
        WakeChain chain;
        chain.loop = loop;
        int w = first, node = startNode;
        while (w >= 0 && !used[w]) {
            used[w] = true;
            const bool forward = wakes[w].nodeA == node;
            chain.strips.push_back(w);
            chain.forward.push_back(forward);
            node = forward ? wakes[w].nodeB : wakes[w].nodeA;
            int next = -1;
            for (int v : atNode[node])
                if (v != w)
                    next = v;
            w = next;
        }
        chains.push_back(chain);
    };
    // chains from free ends first, then whatever is left forms loops
    for (const auto &entry : atNode)
        if (entry.second.size() == 1 && !used[entry.second[0]])
            walk(entry.second[0], entry.first, false);
    for (int w = 0; w < static_cast<int>(wakes.size()); ++w)
        if (!used[w])
            walk(w, wakes[w].nodeA, true);
    return chains;
}

// The potential jump of each wake strip towards the normal e x (corner 1 -
// corner 0) of its trace in the Trefftz plane (e along the stream).
std::vector<double> Wake_Jumps(const std::vector<Wake> &wakes, const double *mu, Vec3 e)
{
    auto plane = [&](Vec3 p) { return p - Dot(p, e) * e; };
    std::vector<double> jumps;
    for (const Wake &w : wakes) {
        const Vec3 traceNormal = Cross(e, plane(w.corner[1]) - plane(w.corner[0]));
        const Vec3 wakeNormal = Cross(w.corner[1] - w.corner[0], w.corner[3] - w.corner[0]);
        const double jump = mu[w.positive] - mu[w.negative];
        jumps.push_back(Dot(wakeNormal, traceNormal) < 0 ? -jump : jump);
    }
    return jumps;
}

// The circulation per unit airspeed that each strip's pressure load carries: by
// Kutta-Joukowski a strip's force across the stream and its trace in the Trefftz
// plane, over the dynamic pressure, is twice its circulation times the trace's
// length; force holds each strip's pressure force over the dynamic pressure. The
// sign is that of the wake's jumps (Wake_Jumps). Also the trace lengths (0 where
// a strip has no trace).
std::vector<double> Load_Circulations(const std::vector<Wake> &wakes, const std::vector<Vec3> &force, Vec3 e,
                                      std::vector<double> &widths)
{
    std::vector<double> loads(wakes.size(), 0.0);
    widths.assign(wakes.size(), 0.0);
    for (std::size_t w = 0; w < wakes.size(); ++w) {
        const Vec3 d = wakes[w].corner[1] - wakes[w].corner[0];
        const Vec3 trace = d - Dot(d, e) * e;
        const double b2 = Dot(trace, trace);
        if (!(b2 > 0))
            continue;
        widths[w] = std::sqrt(b2);
        loads[w] = Dot(force[w], Cross(e, trace)) / (2.0 * b2);
    }
    return loads;
}

// The wake's jumps scaled to the circulations of the pressure loads on the
// strips of surface panels ahead of the wake panels (Load_Circulations). The
// scale is the least-squares fit of those circulations by the wake's, weighted
// with the trace lengths: the spanwise shape stays the wake's (the loads of
// narrow strips at a blunt tip carry the tip's edge suction as well, which has
// no circulation behind it).
std::vector<double> Load_Scaled_Jumps(const std::vector<double> &wakeJumps, const std::vector<double> &loads,
                                      const std::vector<double> &widths)
{
    double fit = 0, square = 0, width = 0;
    for (std::size_t w = 0; w < wakeJumps.size(); ++w) {
        const double b = widths[w];
        fit += b * loads[w] * wakeJumps[w];
        square += b * wakeJumps[w] * wakeJumps[w];
        width += b;
    }
    std::vector<double> jumps = wakeJumps;
    // no circulation at all (a symmetric wing at no incidence): nothing to scale
    if (square > 1e-24 * width) {
        const double scale = fit / square;
        for (double &g : jumps)
            g *= scale;
    }
    return jumps;
}

// Induced drag and lift of the wake far downstream. The wake leaves the
// trailing edge along the free stream; in the plane normal to the free stream
// (the Trefftz plane) it is a sheet across which the potential jumps by the
// strip's jump (the wake's doublet strength, or that scaled to the loads: see
// Load_Scaled_Jumps). Along each chain of strips the jump runs
// linearly from 0 at a free end through each strip's value at its middle to 0
// at the other end; the sheet's vorticity is -dmu/ds, constant on each piece.
// With the sheet's normal n = e x t (e along the stream, t along the chain)
// and the velocity w it induces per unit airspeed,
//   CDi = -1/S * integral of mu (w . n) ds,   CL = 2/S * integral of mu (n . lift axis) ds.
// The drag integral is taken by Gauss-Legendre quadrature on each piece (the
// normal velocity is only logarithmically singular at the piece ends).
void Trefftz_Plane(const std::vector<Wake> &wakes, const std::vector<WakeChain> &chains,
                   const std::vector<double> &jumps, Vec3 stream, Vec3 liftAxis, double area,
                   double &drag, double &lift)
{
    const Vec3 e = (1.0 / Norm(stream)) * stream;
    auto plane = [&](Vec3 p) { return p - Dot(p, e) * e; };
    auto strength = [&](const Wake &w) { return jumps[&w - wakes.data()]; };
    struct Piece
    {
        Vec3 a, t, n;    // start, unit tangent, unit normal e x t
        double length;
        double ga, gb;   // jump at the start and at the end
    };
    std::vector<Piece> pieces;
    for (const WakeChain &chain : chains) {
        std::vector<Vec3> points;
        std::vector<double> jumps;
        const std::size_t m = chain.strips.size();
        for (std::size_t i = 0; i < m; ++i) {
            const Wake &w = wakes[chain.strips[i]];
            const Vec3 a = plane(w.corner[0]), b = plane(w.corner[1]);
            const double g = chain.forward[i] ? strength(w) : -strength(w);
            if (i == 0 && !chain.loop) {
                points.push_back(chain.forward[i] ? a : b);
                jumps.push_back(0.0);
            }
            points.push_back(0.5 * (a + b));
            jumps.push_back(g);
            if (i + 1 == m && !chain.loop) {
                points.push_back(chain.forward[i] ? b : a);
                jumps.push_back(0.0);
            }
        }
        if (chain.loop) {
            points.push_back(points.front());
            jumps.push_back(jumps.front());
        }
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            Piece p;
            p.a = points[k];
            const Vec3 d = points[k + 1] - points[k];
            p.length = Norm(d);
            if (!(p.length > 0))
                continue;
            p.t = (1.0 / p.length) * d;
            p.n = Cross(e, p.t);
            p.ga = jumps[k];
            p.gb = jumps[k + 1];
            pieces.push_back(p);
        }
    }
    static const double gx[12] = {-0.9815606342467192, -0.9041172563704749, -0.7699026741943047,
                                  -0.5873179542866175, -0.3678314989981802, -0.1252334085114689,
                                  0.1252334085114689,  0.3678314989981802,  0.5873179542866175,
                                  0.7699026741943047,  0.9041172563704749,  0.9815606342467192};
    static const double gw[12] = {0.0471753363865118, 0.1069393259953184, 0.1600783285433462,
                                  0.2031674267230659, 0.2334925365383548, 0.2491470458134028,
                                  0.2491470458134028, 0.2334925365383548, 0.2031674267230659,
                                  0.1600783285433462, 0.1069393259953184, 0.0471753363865118};
    constexpr double kTwoPi = 2.0 * kPi;
    drag = lift = 0;
    if (chains.empty()) {
        // Strips that do not form chains (a node shared by three or more): each
        // strip a pair of point vortices -mu, +mu at its ends, the normal
        // velocity taken at its middle.
        for (const Wake &s : wakes) {
            const Vec3 a = plane(s.corner[0]), b = plane(s.corner[1]);
            const double length = Norm(b - a);
            if (!(length > 0))
                continue;
            const Vec3 n = (1.0 / length) * Cross(e, b - a), mid = 0.5 * (a + b);
            double wn = 0;
            for (const Wake &t : wakes) {
                const Vec3 rb = mid - plane(t.corner[1]), ra = mid - plane(t.corner[0]);
                if (!(Dot(rb, rb) > 0) || !(Dot(ra, ra) > 0))
                    continue;
                wn += strength(t) / kTwoPi * Dot(n, (1.0 / Dot(rb, rb)) * Cross(e, rb) - (1.0 / Dot(ra, ra)) * Cross(e, ra));
            }
            drag -= strength(s) * wn * length;
            lift += 2.0 * strength(s) * length * Dot(n, liftAxis);
        }
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece &p = pieces[i];
        lift += (p.ga + p.gb) * p.length * Dot(p.n, liftAxis);
        for (int q = 0; q < 12; ++q) {
            const double f = 0.5 * (1.0 + gx[q]);
            const Vec3 x = p.a + (f * p.length) * p.t;
            const double g = p.ga + f * (p.gb - p.ga);
            double wn = 0;
            for (std::size_t j = 0; j < pieces.size(); ++j) {
                const Piece &o = pieces[j];
                const double gamma = -(o.gb - o.ga) / o.length;
                if (gamma == 0.0)
                    continue;
                const Vec3 r = x - o.a;
                const double xi = Dot(r, o.t), eta = Dot(r, o.n);
                const double r1 = xi * xi + eta * eta;
                const double r2 = (xi - o.length) * (xi - o.length) + eta * eta;
                // velocity of the piece: gamma / (2 pi) (ln(r1 / r2) n - theta t), r1, r2 the
                // distances to its ends and theta the angle it subtends
                Vec3 v = (0.5 * std::log(r1 / r2)) * o.n;
                if (j != i)
                    v = v - (std::atan2(eta, xi - o.length) - std::atan2(eta, xi)) * o.t;
                wn += gamma / kTwoPi * Dot(v, p.n);
            }
            drag -= 0.5 * gw[q] * p.length * g * wn;
        }
    }
    drag /= area;
    lift /= area;
}

// The warning for the strips whose pressure load runs against their circulation
// in some cases: strips counted along the trailing edge in the order of their
// wake panels, with the angles of attack where it happens.
void Warn_Against_Loads(const PanelInput &in, const std::vector<std::vector<int>> &against,
                        std::vector<std::string> &warnings)
{
    std::vector<int> strips;
    std::set<int> cases;
    for (std::size_t w = 0; w < against.size(); ++w)
        if (!against[w].empty()) {
            strips.push_back(static_cast<int>(w) + 1);
            cases.insert(against[w].begin(), against[w].end());
        }
    if (strips.empty())
        return;
    auto list = [](const std::vector<std::string> &items) {
        std::string text;
        for (std::size_t k = 0; k < items.size(); ++k)
            text += (k == 0 ? "" : k + 1 == items.size() ? " and " : ", ") + items[k];
        return text;
    };
    std::vector<std::string> names, angles;
    for (int s : strips)
        names.push_back(std::to_string(s));
    for (int c : cases) {
        char a[32];
        std::snprintf(a, sizeof a, "%g", in.alpha[c]);
        angles.push_back(a);
    }
    warnings.push_back(std::string(strips.size() == 1 ? "strip " : "strips ") + list(names) + " of " +
                       std::to_string(against.size()) +
                       " (counted along the trailing edge): the pressure load runs against the circulation at " +
                       (angles.size() == 1 ? "the angle of attack " : "the angles of attack ") + list(angles) +
                       " degrees; the panels there are too coarse or too slender for the section, so that load "
                       "is wrong");
}

// The warning for closures of open ends (wing tips) whose pressures the panels
// do not resolve, with the angles of attack where it happens, the lowest
// pressure there and the closures' largest lift against the lift of the
// input's own panels.
void Warn_Closures(const PanelInput &in, const std::vector<int> &cases, double lowest, double share,
                   std::vector<std::string> &warnings)
{
    if (cases.empty())
        return;
    std::string angles;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        char a[32];
        std::snprintf(a, sizeof a, "%g", in.alpha[cases[k]]);
        angles += (k == 0 ? "" : k + 1 == cases.size() ? " and " : ", ") + std::string(a);
    }
    char figures[96];
    std::snprintf(figures, sizeof figures, "Cp down to %.3g; their lift up to %.3g %% of the surface's own", lowest, 100.0 * share);
    warnings.push_back(std::string("the closures of the open ends (the wing tips) carry pressures far beyond any on the "
                                   "surface at ") +
                       (cases.size() == 1 ? "the angle of attack " : "the angles of attack ") + angles +
                       " degrees (" + figures +
                       "); the section there is too thin for its panels, so the tips' load and the lift are wrong");
}

// Closes each open end of the surface (a loop of edges that only one surface
// panel uses, such as a wing tip) with a fan of triangles about the loop's
// mean point, appended to a copy of the input after its own panels. An open
// end would let the flow through the body's inside. Nothing is added where
// the edges do not form clean loops or a fan would have no area (a tip drawn
// to a point): the solver's own checks report a broken mesh.
PanelInput Close_Open_Ends(const PanelInput &in)
{
    PanelInput out = in;
    const int nodeCount = static_cast<int>(in.nodes.size());
    std::map<std::pair<int, int>, int> directed; // edge a -> b, its panel
    for (int i = 0; i < static_cast<int>(in.panels.size()); ++i) {
        const InputPanel &p = in.panels[i];
        for (int nb : p.neighbours)
            if (nb < 0 || nb > static_cast<int>(in.panels.size()))
                return out;
        if (p.type != SurfaceQuad && p.type != SurfaceTriangle)
            continue;
        const int count = p.type == SurfaceTriangle ? 3 : 4;
        for (int k = 0; k < count; ++k) {
            const int a = p.nodes[k], b = p.nodes[(k + 1) % count];
            if (a < 1 || a > nodeCount || b < 1 || b > nodeCount || a == b)
                return out;
            if (!directed.emplace(std::make_pair(a, b), i).second)
                return out; // wound against a neighbour
        }
    }
    std::map<int, int> next; // boundary edges a -> b, by a
    for (const auto &e : directed) {
        if (directed.count({e.first.second, e.first.first}))
            continue;
        if (!next.emplace(e.first.first, e.first.second).second)
            return out; // two open edges leave one node
    }
    auto point = [&](int id) {
        const auto &q = out.nodes[id - 1];
        return Vec3{q[0], q[1], q[2]};
    };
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
        if (node != start.first || loop.size() < 3)
            continue; // not a closed loop
        Vec3 centre;
        for (int id : loop)
            centre = centre + point(id);
        centre = (1.0 / loop.size()) * centre;
        bool flat = false;
        for (std::size_t k = 0; k < loop.size(); ++k) {
            const Vec3 a = point(loop[k]), b = point(loop[(k + 1) % loop.size()]);
            const double edge = std::max({Norm(b - a), Norm(a - centre), Norm(b - centre)});
            if (!(0.5 * Norm(Cross(a - b, centre - b)) > 1e-10 * edge * edge))
                flat = true;
        }
        if (flat)
            continue;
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
    return out;
}

} // namespace

bool Solve_Panels(const PanelInput &input, PanelSolution &sol, std::string &error)
{
    const PanelInput closed = Close_Open_Ends(input);
    if (!Solve_Mesh(closed, static_cast<int>(input.panels.size()), sol, error))
        return false;
    // the results of the input's own panels: the fans come last
    std::size_t own = 0;
    for (const InputPanel &p : input.panels)
        own += p.type != WakeQuad;
    sol.surface.resize(own);
    sol.cp.resize(own);
    sol.mu.resize(own);
    sol.normals.resize(input.panels.size());
    sol.centres.resize(input.panels.size());
    sol.areas.resize(input.panels.size());
    return true;
}

namespace {

bool Solve_Mesh(const PanelInput &in, int ownPanels, PanelSolution &sol, std::string &error)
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
    std::set<std::pair<int, int>> trailingEdges; // node pairs, the smaller id first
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
        trailingEdges.insert(Edge_Key(teA, teB));
        Wake wk;
        wk.nodeA = teA;
        wk.nodeB = teB;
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
            // never across a trailing edge: the strength jumps there by the wake's
            bool acrossWake = false;
            const InputPanel &q = in.panels[sol.surface[v]];
            const int cu = shapes[u].count, cv = shapes[v].count;
            for (int k = 0; k < cu; ++k) {
                const int a = p.nodes[k], b = p.nodes[(k + 1) % cu];
                if (trailingEdges.count(Edge_Key(a, b)) &&
                    std::find(q.nodes.begin(), q.nodes.begin() + cv, a) != q.nodes.begin() + cv &&
                    std::find(q.nodes.begin(), q.nodes.begin() + cv, b) != q.nodes.begin() + cv)
                    acrossWake = true;
            }
            if (!acrossWake && std::find(ring[u].begin(), ring[u].end(), v) == ring[u].end())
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
        const int count = shapes[u].count;
        const InputPanel &p = in.panels[sol.surface[u]];
        for (int k = 0; k < count; ++k)
            for (int v : ring[u])
                if (hasNode(v, p.nodes[k]) && hasNode(v, p.nodes[(k + 1) % count]))
                    across[u][k] = v;
    }
    // Midpoint of edge k (from node k to node k + 1 in the input's order) of panel v.
    auto edgeMid = [&](int v, int k) {
        const InputPanel &q = in.panels[sol.surface[v]];
        const int count = shapes[v].count;
        const auto &a = in.nodes[q.nodes[k % count] - 1], &b = in.nodes[q.nodes[(k + 1) % count] - 1];
        return Vec3{0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])};
    };
    // The panel across the edge of quadrilateral q that is opposite to its edge
    // from node na to node nb (either way round), or -1; its edge's midpoint.
    auto beyondOf = [&](int q, int na, int nb, Vec3 &mid, int &edge) {
        if (shapes[q].count != 4)
            return -1;
        const InputPanel &pq = in.panels[sol.surface[q]];
        for (int m = 0; m < 4; ++m) {
            const int x = pq.nodes[m], y = pq.nodes[(m + 1) % 4];
            if ((x == na && y == nb) || (x == nb && y == na)) {
                mid = edgeMid(q, m + 2);
                edge = m;
                return across[q][(m + 2) % 4];
            }
        }
        return -1;
    };
    // A leading edge that the panels do not resolve: the whole nose lies within
    // the two panels beside one edge, where the surface turns more than at the
    // edges on either side. The potential along the surface then varies
    // like the square root of the distance from the nose, which a parabola in
    // arc length through both sides overshoots (the suction on a thin section's
    // first upper panel came out about twice too large). About a parabolic nose
    // of radius r every local flow is the conformal image of a flow over a flat
    // wall (z = zeta^2), so the potential along the surface is a quadratic in
    // the parabola's parameter t, with s / c^2 = t sqrt(1 + t^2) + asinh t the
    // arc length from the nose (c^2 = r / 2). The fit through panel u and its
    // neighbours across edges k and k + 2 (at arc positions sa < 0 < sb from
    // u's centre) is made in t: the same as in arc length where the nose is
    // large compared to the panels, the square root where it is small. Fills
    // the weights of mu[a] - mu[u] and mu[b] - mu[u]; false where edge k or
    // k + 2 is no such nose.
    // The stencil weights in the nose parabola's parameter: du and dq run from
    // the nose (the midpoint of the edge where the surface turns most) to the
    // far edges' midpoints of the two panels beside it; the parabola's axis lies
    // halfway between their directions and its radius fits both. sn, sa and sb
    // are the arc positions of the nose and of the two neighbours from the
    // centre of the panel whose derivative is wanted.
    auto parabolaWeights = [&](Vec3 du, Vec3 dq, double sn, double sa, double sb, double &wa, double &wb) {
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
        const double ta = Nose_Parameter((sa - sn) / c2), tu = Nose_Parameter(-sn / c2),
                     tb = Nose_Parameter((sb - sn) / c2);
        const double ha = ta - tu, hb = tb - tu;
        if (!(ha < 0) || !(hb > 0))
            return false;
        const double dtds = 1.0 / (2.0 * c2 * std::sqrt(1.0 + tu * tu));
        wa = -hb / (ha * (ha - hb)) * dtds;
        wb = -ha / (hb * (hb - ha)) * dtds;
        return std::isfinite(wa) && std::isfinite(wb);
    };
    auto noseWeights = [&](int u, int k, double sa, double sb, double &wa, double &wb) {
        const InputPanel &pu = in.panels[sol.surface[u]];
        const int side[2] = {k % 4, (k + 2) % 4};
        const double turn[2] = {Dot(shapes[u].normal, shapes[across[u][side[0]]].normal),
                                Dot(shapes[u].normal, shapes[across[u][side[1]]].normal)};
        const int s = turn[0] < turn[1] ? 0 : 1; // the side where the surface turns more
        const int edge = side[s], q = across[u][edge];
        if (!(turn[s] < kNoseTurn) || !(turn[s] < turn[1 - s]) || shapes[q].count != 4)
            return false;
        Vec3 farQ;
        int qEdge = -1;
        const int beyond = beyondOf(q, pu.nodes[edge], pu.nodes[(edge + 1) % 4], farQ, qEdge);
        if (qEdge < 0 || (beyond >= 0 && !(turn[s] < Dot(shapes[q].normal, shapes[beyond].normal))))
            return false;
        // the nose: the shared edge's midpoint, its axis halfway between the
        // directions to the far edges of the two panels, the radius of the
        // parabola through those edges' midpoints
        const Vec3 m = edgeMid(u, edge), farU = edgeMid(u, edge + 2);
        // arc position of the nose from u's centre
        const double sn = s == 0 ? -Norm(m - shapes[u].centre) : Norm(m - shapes[u].centre);
        return parabolaWeights(farU - m, farQ - m, sn, sa, sb, wa, wb);
    };
    // The same fit for the panels a few steps further along the line from
    // such a nose (walking from u through its neighbour a at arc position
    // sa < 0, or b at sb > 0): near an unresolved nose the potential still
    // follows the parabola's parameter (like the square root of the distance
    // from the nose) rather than the arc length, and a parabola in arc length
    // gave too large suctions there (+3 % lift on a 6 % section at 40 panels).
    auto besideNoseWeights = [&](int u, int a, int b, double sa, double sb, double &wa, double &wb) {
        for (int side = 0; side < 2; ++side) {
            const double dir = side == 0 ? -1.0 : 1.0;
            int prev = u, v = side == 0 ? a : b;
            double sv = side == 0 ? sa : sb; // arc position of v's centre from u's
            for (int depth = 0; depth < kBesideNose; ++depth) {
                if (v < 0 || shapes[v].count != 4)
                    break;
                const InputPanel &pv = in.panels[sol.surface[v]];
                int shared = -1;
                for (int m = 0; m < 4; ++m)
                    if (across[v][m] == prev)
                        shared = m;
                if (shared < 0)
                    break;
                const int edge = (shared + 2) % 4, q = across[v][edge];
                if (q < 0 || q == u || shapes[q].count != 4)
                    break;
                const double turnNose = Dot(shapes[v].normal, shapes[q].normal);
                const double turnPrev = Dot(shapes[v].normal, shapes[prev].normal);
                Vec3 farQ;
                int qEdge = -1;
                const int beyond = beyondOf(q, pv.nodes[edge], pv.nodes[(edge + 1) % 4], farQ, qEdge);
                const Vec3 m = edgeMid(v, edge);
                if (!(turnNose < kNoseTurn) || !(turnNose < turnPrev) || qEdge < 0 ||
                    (beyond >= 0 && !(turnNose < Dot(shapes[q].normal, shapes[beyond].normal)))) {
                    // not the nose: walk on
                    sv += dir * (Norm(m - shapes[v].centre) + Norm(shapes[q].centre - m));
                    prev = v;
                    v = q;
                    continue;
                }
                const Vec3 farV = edgeMid(v, shared);
                return parabolaWeights(farV - m, farQ - m, sv + dir * Norm(m - shapes[v].centre), sa, sb, wa, wb);
            }
        }
        return false;
    };
    // Derivative of the doublet strength along one mesh direction of panel u
    // (across its edges k and k + 2): a parabola through the panel and two more
    // along that direction (both neighbours, or at a boundary the neighbour and
    // the next one beyond it), or a straight line where the order asks for it
    // or only one neighbour exists. Distances run along the surface, from
    // centre to the shared edge's midpoint and on to the next centre: across a
    // leading edge the straight distance between two centres is a fraction of
    // the way round the nose. Fills the unit direction in the tangent plane and
    // the weights of mu[v] - mu[u].
    auto direction = [&](int u, int k, Derivative &out) {
        const PanelShape &s = shapes[u];
        auto tangent = [&](Vec3 d) {
            d = d - Dot(d, s.normal) * s.normal;
            const double l = Norm(d);
            return l > 0 ? (1.0 / l) * d : Vec3{};
        };
        const Vec3 mk = edgeMid(u, k), mk2 = edgeMid(u, k + 2);
        Vec3 e; // along the line of centres
        int a = across[u][k], b = across[u][(k + 2) % 4];
        double sa = 0, sb = 0;
        const bool centred = a >= 0 && b >= 0;
        if (centred) {
            // the three panels must lie on one line of the mesh, seen in the
            // tangent plane (a line over a curved surface bends out of the
            // plane, which is allowed)
            if (Dot(tangent(shapes[a].centre - s.centre), tangent(shapes[b].centre - s.centre)) > -kStraight)
                return false;
            sa = -(Norm(mk - s.centre) + Norm(shapes[a].centre - mk));
            sb = Norm(mk2 - s.centre) + Norm(shapes[b].centre - mk2);
            e = tangent(shapes[b].centre - shapes[a].centre);
        } else {
            const int q = a >= 0 ? a : b;
            if (q < 0)
                return false;
            const Vec3 mq = a >= 0 ? mk : mk2;
            e = tangent(shapes[q].centre - s.centre);
            sa = Norm(mq - s.centre) + Norm(shapes[q].centre - mq);
            // the panel beyond q, across q's edge opposite to the one it shares with u
            int beyond = -1;
            Vec3 mBeyond;
            if (shapes[q].count == 4) {
                const InputPanel &pu = in.panels[sol.surface[u]];
                const int na = pu.nodes[a >= 0 ? k : (k + 2) % 4];
                const int nb = pu.nodes[(a >= 0 ? k + 1 : (k + 3)) % 4];
                const InputPanel &pq = in.panels[sol.surface[q]];
                for (int m = 0; m < 4; ++m) {
                    const int x = pq.nodes[m], y = pq.nodes[(m + 1) % 4];
                    if ((x == na && y == nb) || (x == nb && y == na)) {
                        beyond = across[q][(m + 2) % 4];
                        mBeyond = edgeMid(q, m + 2);
                    }
                }
            }
            if (beyond == u || (beyond >= 0 && Dot(tangent(shapes[beyond].centre - shapes[q].centre), e) < kStraight))
                beyond = -1;
            // Towards a free edge (a wing tip, not a trailing edge) the flow
            // turns round the edge and the strength varies like a square
            // root: a parabola extrapolated into the last strip overshoots,
            // the secant to the neighbour does not.
            const InputPanel &pu = in.panels[sol.surface[u]];
            const int freeEdge = a >= 0 ? (k + 2) % 4 : k;
            const bool free = !trailingEdges.count(Edge_Key(pu.nodes[freeEdge], pu.nodes[(freeEdge + 1) % 4]));
            if (beyond < 0 || in.velocityOrder < 2 || free) {
                if (!(sa > 0))
                    return false;
                out.e = e;
                out.points = {q};
                out.weights = {1.0 / sa};
                return e.x != 0 || e.y != 0 || e.z != 0;
            }
            a = q;
            b = beyond;
            sb = sa + Norm(mBeyond - shapes[q].centre) + Norm(shapes[beyond].centre - mBeyond);
        }
        if (!(std::fabs(sa) > 0) || !(std::fabs(sb) > 0) || !(std::fabs(sb - sa) > 0))
            return false;
        out.e = e;
        out.points = {a, b};
        double wa = 0, wb = 0;
        if (in.velocityOrder < 2) {
            out.weights = {-1.0 / (sb - sa), 1.0 / (sb - sa)}; // secant; mu[u] drops out
        } else if (centred && noseWeights(u, k, sa, sb, wa, wb)) {
            out.weights = {wa, wb};
        } else if (centred && besideNoseWeights(u, a, b, sa, sb, wa, wb)) {
            out.weights = {wa, wb};
        } else { // the parabola through (sa, a), (0, u), (sb, b)
            out.weights = {-sb / (sa * (sa - sb)), -sa / (sb * (sb - sa))};
        }
        return e.x != 0 || e.y != 0 || e.z != 0;
    };

    // The surface panels at each node.
    std::map<int, std::vector<int>> panelsAt;
    for (int u = 0; u < n; ++u)
        for (int k = 0; k < shapes[u].count; ++k)
            panelsAt[in.panels[sol.surface[u]].nodes[k]].push_back(u);
    // A triangle of a fan about a pole (a node of five or more triangles and
    // no other panels). The constant-strength solution on such thin triangles
    // about a point is less accurate than on the quadrilaterals beside them,
    // so neither derivative uses the triangle's own strength: away from the
    // pole, a parabola through the fan's mean (placed on the axis through the
    // pole), the quadrilateral across the base and the one beyond it; round the pole,
    // the derivative of that quadrilateral's ring (the same at every distance
    // from the pole for a flow that is uniform there).
    auto fanDirections = [&](int u, Derivative &round, Derivative &away) {
        const InputPanel &p = in.panels[sol.surface[u]];
        int apex = -1;
        for (int k = 0; k < 3; ++k) {
            const std::vector<int> &at = panelsAt[p.nodes[k]];
            if (at.size() >= 5 && std::all_of(at.begin(), at.end(), [&](int v) { return shapes[v].count == 3; }))
                apex = k;
        }
        if (apex < 0)
            return false;
        const int base = (apex + 1) % 3; // the edge opposite the apex
        const int q = across[u][base];
        if (q < 0 || shapes[q].count != 4)
            return false;
        const PanelShape &s = shapes[u];
        auto tangent = [&](Vec3 d) {
            d = d - Dot(d, s.normal) * s.normal;
            const double l = Norm(d);
            return l > 0 ? (1.0 / l) * d : Vec3{};
        };
        const auto &pn = in.nodes[p.nodes[apex] - 1];
        const Vec3 pole{pn[0], pn[1], pn[2]};
        // the fan's mean strength, placed at the mean of its centres (on the
        // axis through the pole)
        const std::vector<int> &fan = panelsAt[p.nodes[apex]];
        Vec3 axis;
        for (int v : fan)
            axis = axis + shapes[v].centre;
        axis = (1.0 / fan.size()) * axis;
        Vec3 mBeyond;
        int m = -1;
        const int na = p.nodes[base], nb = p.nodes[(base + 1) % 3];
        const int beyond = beyondOf(q, na, nb, mBeyond, m);
        if (beyond < 0 || beyond == u)
            return false;
        const Vec3 mq = edgeMid(u, base);
        const double x1 = -Norm(axis - s.centre);
        const double x2 = Norm(mq - s.centre) + Norm(shapes[q].centre - mq);
        const double x3 = x2 + Norm(mBeyond - shapes[q].centre) + Norm(shapes[beyond].centre - mBeyond);
        away.e = tangent(mq - pole);
        away.points = {q, beyond};
        away.weights = {-(x1 + x3) / ((x2 - x1) * (x2 - x3)), -(x1 + x2) / ((x3 - x1) * (x3 - x2))};
        const double w1 = -(x2 + x3) / ((x1 - x2) * (x1 - x3));
        for (int v : fan) {
            away.points.push_back(v);
            away.weights.push_back(w1 / fan.size());
        }
        // round the pole: q's neighbours across its two other edges
        const int left = across[q][(m + 1) % 4], right = across[q][(m + 3) % 4];
        if (left < 0 || right < 0 || left == right)
            return false;
        round.e = tangent(edgeMid(u, (apex + 2) % 3) - edgeMid(u, apex));
        int l = left, r = right;
        if (Dot(shapes[r].centre - shapes[l].centre, round.e) < 0)
            std::swap(l, r);
        const double sa = -Norm(shapes[l].centre - shapes[q].centre);
        const double sb = Norm(shapes[r].centre - shapes[q].centre);
        const double wa = -sb / (sa * (sa - sb)), wb = -sa / (sb * (sb - sa));
        round.points = {l, r, q};
        round.weights = {wa, wb, -(wa + wb)};
        return x1 < 0 && x2 > 0 && x3 > x2 && sa < 0 && sb > 0 && Norm(round.e) > 0 && Norm(away.e) > 0;
    };

    // Kutta condition: the wake's strength is the jump of the doublet strength
    // at the trailing edge, each side's value extrapolated linearly to the edge
    // from the panel there and the next one upstream (where there is one).
    struct KuttaTerm
    {
        int unknown;
        double weight;
    };
    std::vector<std::vector<KuttaTerm>> kutta(wakeList.size());
    for (std::size_t w = 0; w < wakeList.size(); ++w) {
        const Wake &wk = wakeList[w];
        for (int side = 0; side < 2; ++side) {
            const int u = side == 0 ? wk.positive : wk.negative;
            const double sign = side == 0 ? 1.0 : -1.0;
            int second = -1;
            double d1 = 0, d2 = 0;
            if (shapes[u].count == 4) {
                const InputPanel &p = in.panels[sol.surface[u]];
                for (int k = 0; k < 4; ++k) {
                    const int a = p.nodes[k], b = p.nodes[(k + 1) % 4];
                    if ((a == wk.nodeA && b == wk.nodeB) || (a == wk.nodeB && b == wk.nodeA)) {
                        second = across[u][(k + 2) % 4];
                        const Vec3 te = edgeMid(u, k), up = edgeMid(u, k + 2);
                        d1 = Norm(te - shapes[u].centre);
                        d2 = Norm(up - shapes[u].centre) + (second >= 0 ? Norm(shapes[second].centre - up) : 0);
                    }
                }
            }
            if (second >= 0 && d2 > 0) {
                const double r = d1 / d2;
                kutta[w].push_back({u, sign * (1.0 + r)});
                kutta[w].push_back({second, -sign * r});
            } else {
                kutta[w].push_back({u, sign});
            }
        }
    }

    // The strip of surface panels ahead of each wake panel: from the panel on
    // its positive side forward across the edge opposite to the one it entered
    // by, round the leading edge, back to the panel on its negative side.
    // Empty when the mesh has no such rows (triangles on the way, a row that
    // does not come back): the drag then comes from the wake's own strengths.
    std::vector<int> stripOf(n, -1);
    bool stripsFound = !wakeList.empty();
    for (std::size_t w = 0; w < wakeList.size() && stripsFound; ++w) {
        const Wake &wk = wakeList[w];
        int u = wk.positive, na = wk.nodeA, nb = wk.nodeB;
        for (int steps = 0;; ++steps) {
            if (u < 0 || shapes[u].count != 4 || stripOf[u] >= 0 || steps > n) {
                stripsFound = false;
                break;
            }
            stripOf[u] = static_cast<int>(w);
            if (u == wk.negative)
                break;
            const InputPanel &p = in.panels[sol.surface[u]];
            int k = -1;
            for (int m = 0; m < 4; ++m)
                if ((p.nodes[m] == na && p.nodes[(m + 1) % 4] == nb) ||
                    (p.nodes[m] == nb && p.nodes[(m + 1) % 4] == na))
                    k = m;
            if (k < 0) {
                stripsFound = false;
                break;
            }
            na = p.nodes[(k + 2) % 4];
            nb = p.nodes[(k + 3) % 4];
            u = across[u][(k + 2) % 4];
        }
    }

    std::vector<Stencil> stencils(n);
    for (int u = 0; u < n; ++u) {
        bool ok = false;
        Derivative d[2];
        if ((shapes[u].count == 4 && direction(u, 0, d[0]) && direction(u, 1, d[1])) ||
            (shapes[u].count == 3 && fanDirections(u, d[0], d[1]))) {
            // gradient g in the tangent plane with g.e0 = d0 and g.e1 = d1
            const Vec3 t1 = shapes[u].t1, t2 = shapes[u].t2;
            const Vec3 e0 = d[0].e, e1 = d[1].e;
            const double m00 = Dot(e0, t1), m01 = Dot(e0, t2), m10 = Dot(e1, t1), m11 = Dot(e1, t2);
            const double det = m00 * m11 - m01 * m10;
            if (std::fabs(det) > 0.05) { // the two directions are not nearly parallel
                const Vec3 g[2] = {(1.0 / det) * (m11 * t1 - m10 * t2),  // gradient per unit d0
                                   (1.0 / det) * (m00 * t2 - m01 * t1)}; // gradient per unit d1
                Stencil &st = stencils[u];
                st.terms.clear();
                for (int dir = 0; dir < 2; ++dir)
                    for (std::size_t p = 0; p < d[dir].points.size(); ++p) {
                        const int v = d[dir].points[p];
                        st.terms.push_back({v, d[dir].weights[p] * g[dir]});
                    }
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
    std::vector<int> linearPanels;
    std::vector<Vec3> linearAxis;   // in the panel's plane, along the mesh line to the edge
    std::vector<Vec3> linearSlope;  // the strength of the linear part is (q - centre) . slope (g . axis)
    {
        // rows counted from the trailing edge across the panels' edges; each
        // panel's axis runs from where it was reached (the edge's midpoint,
        // or the centre of the panel one row nearer the edge) to its centre:
        // along the mesh line towards the edge; each row takes the direction
        // of the edge it was reached from
        std::vector<int> rows(n, -1), front;
        std::vector<Vec3> from(n), edge(n);
        for (const Wake &wk : wakeList)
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
                for (int v : ring[u])
                    if (rows[v] < 0) {
                        rows[v] = r;
                        from[v] = shapes[u].centre;
                        edge[v] = edge[u];
                        next.push_back(v);
                    }
            front.swap(next);
        }
        for (int u = 0; u < n; ++u) {
            if (rows[u] < 0)
                continue;
            const Vec3 normal = shapes[u].normal;
            Vec3 axis = shapes[u].centre - from[u];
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
            linearPanels.push_back(u);
            linearAxis.push_back(axis);
            linearSlope.push_back((1.0 / c) * across);
        }
    }

    // ---- Influence matrix. Row i holds the potentials at the collocation
    // point of panel i; stored row by row, which LAPACK sees as the transpose.
    const double farField = in.farField;
    // Every entry is written by the fill: no zeroing first. The matrix lies on
    // huge pages where the system gives them: with pages of 4 kB the first
    // writes of the fill spent most of its time in the kernel's page faults.
    std::unique_ptr<double, Free_Deleter> matrix(Matrix_Memory(static_cast<std::size_t>(n) * n));
    if (!matrix) {
        error = "not enough memory for the influence matrix of " + std::to_string(n) + " panels";
        return false;
    }
    std::vector<Vec3> sourceSum(n); // sum over j of source potential * normal j
    const int wakeCount = static_cast<int>(wakeList.size());
    // One level of threads at a time, the solver's own: they fill the matrix
    // and then factorise it, OpenBLAS working on one thread inside each of them.
    // OpenBLAS's own threads in the factorisation and the solver's fighting over
    // the processors made a run with all threads five times slower than one with
    // OpenBLAS on one, and on a busy machine OpenBLAS's threads, which wait for
    // each other spinning, made its factorisation with 8 threads 2.6 times
    // slower than with 4. Each thread gets kUnknownsPerThread unknowns at the
    // least.
    const int threads = std::max(1, std::min(Solver_Threads(), n / kUnknownsPerThread));
    Parallel_Rows(n, threads, 8, [&](int i) {
        const Vec3 p = shapes[i].centre;
        double *row = matrix.get() + static_cast<std::size_t>(i) * n;
        Vec3 acc;
        for (int j = 0; j < n; ++j) {
            double src, dbl;
            Panel_Potentials(shapes[j], p, farField, i == j, src, dbl);
            row[j] = dbl;
            acc = acc + src * shapes[j].normal;
        }
        for (std::size_t l = 0; l < linearPanels.size(); ++l) {
            const int j = linearPanels[l];
            const PanelShape &s = shapes[j];
            const Vec3 d = p - s.centre;
            if (j == i || !(Dot(d, d) < kLinearReach * kLinearReach * s.diameter * s.diameter))
                continue;
            // only from across the wedge: on the panel's own side the linear
            // part's near field is that of the flat stand-in panel, which a
            // warped or skewed panel puts beside its neighbours' points
            if (Dot(shapes[i].normal, s.normal) > 0)
                continue;
            // the linear part's potential per unit derivative along the axis
            const Vec3 moment = Dot(Linear_Doublet_Potential(s, p), linearSlope[l]) * linearAxis[l];
            for (const auto &t : stencils[j].terms) {
                const double c = Dot(t.second, moment);
                row[t.first] += c;
                row[j] -= c;
            }
        }
        for (int w = 0; w < wakeCount; ++w) {
            const double pot = Loop_Doublet_Potential(wakeList[w].corner, 4, p);
            for (const KuttaTerm &t : kutta[w])
                row[t.unknown] += t.weight * pot;
        }
        sourceSum[i] = acc;
    });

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
    const double norm = LAPACK_dlange("1", &n, &n, matrix.get(), &n, nullptr);
    lapack_int info = Factorise_LU(n, matrix.get(), pivots.data(), threads);
    if (info > 0) {
        error = "the influence matrix is singular: check the mesh for coincident or overlapping panels";
        return false;
    }
    if (info < 0) {
        error = "LAPACK dgetrf failed";
        return false;
    }
    // The condition estimate reads the factors while the cases are solved with
    // them and their loads computed (a fifth of a second on the inflated
    // canopy's matrix): on a thread of its own, its verdict taken before any
    // result is.
    double rcond = 0;
    lapack_int conditionInfo = 0;
    struct Joined
    {
        std::thread thread;
        ~Joined()
        {
            if (thread.joinable())
                thread.join();
        }
    } condition{std::thread([&] {
        std::vector<double> work(4 * static_cast<std::size_t>(n));
        std::vector<lapack_int> iwork(n);
        LAPACK_dgecon("1", &n, matrix.get(), &n, &norm, &rcond, work.data(), iwork.data(), &conditionInfo);
    })};
    LAPACK_dgetrs("T", &n, &caseCount, matrix.get(), &n, pivots.data(), rhs.data(), &n, &info);
    if (info != 0) {
        error = "LAPACK dgetrs failed";
        return false;
    }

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
    const std::vector<WakeChain> chains = Wake_Chains(wakeList);
    const Vec3 origin{in.origin[0], in.origin[1], in.origin[2]};
    // the cases one to a thread: per case, whether its pressures are finite,
    // the strips whose load runs against their circulation and the closures'
    // pressure extreme and share of the lift where they are not resolved and
    // their lift counts
    std::vector<char> finite(caseCount, 1);
    std::vector<std::vector<int>> againstIn(caseCount);
    std::vector<char> unresolvedIn(caseCount, 0);
    std::vector<double> closureCpIn(caseCount, 0.0), closureShareIn(caseCount, 0.0);
    Parallel_Rows(caseCount, threads, 1, [&](int c) {
        const double *mu = rhs.data() + static_cast<std::size_t>(c) * n;
        const Vec3 v = freeStream[c];
        Vec3 force, moment, closureForce;
        double ownExtreme = 0, closureExtreme = 0, closureCp = 0, closureArea = 0, closureSize = 0;
        std::vector<Vec3> stripForce(wakeList.size());
        for (int u = 0; u < n; ++u) {
            const PanelShape &s = shapes[u];
            Vec3 grad;
            for (const auto &t : stencils[u].terms)
                grad = grad + (mu[t.first] - mu[u]) * t.second;
            const Vec3 vt = v - Dot(v, s.normal) * s.normal + grad;
            const double cp = 1.0 - Dot(vt, vt);
            if (!std::isfinite(cp)) {
                finite[c] = 0;
                return;
            }
            sol.cp[u][c] = cp;
            sol.mu[u][c] = mu[u];
            const Vec3 f = (-cp * s.area) * s.normal;
            force = force + f;
            moment = moment + Cross(s.centre - origin, f);
            if (stripOf[u] >= 0)
                stripForce[stripOf[u]] = stripForce[stripOf[u]] + f;
            if (sol.surface[u] < ownPanels) {
                ownExtreme = std::max(ownExtreme, std::fabs(cp));
            } else {
                closureForce = closureForce + f;
                closureArea += s.area;
                closureSize += std::fabs(cp) * s.area;
                if (std::fabs(cp) > closureExtreme) {
                    closureExtreme = std::fabs(cp);
                    closureCp = cp;
                }
            }
        }
        CaseCoefficients &k = sol.cases[c];
        k.cx = force.x / in.area;
        k.cy = force.y / in.area;
        k.cz = force.z / in.area;
        k.cl = moment.x / (in.area * in.span);
        k.cm = moment.y / (in.area * in.chord);
        k.cn = moment.z / (in.area * in.span);
        const double a = in.alpha[c] * kDegToRad;
        const Vec3 liftAxis{-std::sin(a), 0.0, std::cos(a)};
        k.cdPressure = Dot(force, v) / in.area;
        k.clift = Dot(force, liftAxis) / in.area;
        if (closureArea > 0 && closureSize > kUnresolvedClosure * ownExtreme * closureArea) {
            // against the own panels' lift, where there is lift to compare with
            const double lift = std::fabs(Dot(force - closureForce, liftAxis));
            const double share = std::fabs(Dot(closureForce, liftAxis)) / lift;
            if (lift > 0.01 * in.area && share > kClosureLift) {
                unresolvedIn[c] = 1;
                closureCpIn[c] = closureCp;
                closureShareIn[c] = share;
            }
        }
        // The wake's doublet strengths converge more slowly with the chordwise
        // panel count than the pressures do (first order against about second:
        // a few per cent low at 40 panels round a section), so the written drag
        // takes the circulation's size from the strips' pressure loads: it then
        // belongs to the lift written beside it.
        Trefftz_Plane(wakeList, chains, Wake_Jumps(wakeList, mu, v), v, liftAxis, in.area, k.cdragWake,
                      k.cliftWake);
        if (stripsFound) {
            std::vector<double> widths;
            const std::vector<double> loads = Load_Circulations(wakeList, stripForce, v, widths);
            const std::vector<double> jumps = Load_Scaled_Jumps(Wake_Jumps(wakeList, mu, v), loads, widths);
            // A strip whose pressure load runs against its circulation: its
            // panels do not resolve the flow there (a sliver of a tip with a thin
            // section gave a tip load of -3 times the elliptic one).
            double largest = 0;
            for (double g : jumps)
                largest = std::max(largest, std::fabs(g));
            for (std::size_t w = 0; w < jumps.size(); ++w)
                if (loads[w] * jumps[w] < 0 && std::fabs(loads[w]) > kAgainstLoad * largest)
                    againstIn[c].push_back(static_cast<int>(w));
            double liftOfLoads = 0;
            Trefftz_Plane(wakeList, chains, jumps, v, liftAxis, in.area, k.cdrag, liftOfLoads);
        } else {
            k.cdrag = k.cdragWake;
        }
    });
    condition.thread.join();
    matrix.reset();
    if (conditionInfo != 0 || !(rcond > 1e-14)) {
        error = "the influence matrix is singular to working precision: check the mesh for "
                "coincident or overlapping panels";
        return false;
    }
    std::vector<std::vector<int>> against(wakeList.size()); // the cases in which a strip's load runs against it
    std::vector<int> unresolvedClosure; // the cases in which a closure's pressures run far beyond the surface's
    double closureLowest = 0, closureShare = 0;
    for (int c = 0; c < caseCount; ++c) {
        if (!finite[c]) {
            error = "the solution is not finite (case " + std::to_string(c + 1) + ")";
            return false;
        }
        for (int w : againstIn[c])
            against[w].push_back(c);
        if (unresolvedIn[c]) {
            unresolvedClosure.push_back(c);
            if (std::fabs(closureCpIn[c]) > std::fabs(closureLowest))
                closureLowest = closureCpIn[c];
            closureShare = std::max(closureShare, closureShareIn[c]);
        }
    }
    Warn_Against_Loads(in, against, sol.warnings);
    Warn_Closures(in, unresolvedClosure, closureLowest, closureShare, sol.warnings);
    return true;
}

} // namespace

} // namespace panelsolver
