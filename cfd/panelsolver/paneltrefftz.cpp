#include "cfd/panelsolver/paneltrefftz.h"

#include <cmath>
#include <map>

namespace panelsolver {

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

std::vector<double> Load_Circulations(const std::vector<Wake> &wakes, const std::vector<Vec3> &force, Vec3 e,
                                      std::vector<double> &widths)
{
    std::vector<double> loads(wakes.size(), 0.0);
    widths.assign(wakes.size(), 0.0);
    for (std::size_t w = 0; w < wakes.size(); ++w) {
        // The strip's bound vortex runs along its trailing edge less the part of
        // the edge that runs along the wake: that part trails into the wake
        // (near the tip of an elliptic planform the edge runs nearly along the
        // wake, and its trace along an inclined stream tipped the strip's side
        // force into its load).
        const Wake &wk = wakes[w];
        const Vec3 sideA = wk.corner[3] - wk.corner[0], sideB = wk.corner[2] - wk.corner[1];
        Vec3 along = (1.0 / Norm(sideA)) * sideA + (1.0 / Norm(sideB)) * sideB;
        along = (1.0 / Norm(along)) * along;
        Vec3 d = wk.corner[1] - wk.corner[0];
        d = d - Dot(d, along) * along;
        const Vec3 trace = d - Dot(d, e) * e;
        const double b2 = Dot(trace, trace);
        if (!(b2 > 0))
            continue;
        widths[w] = std::sqrt(b2);
        loads[w] = Dot(force[w], Cross(e, trace)) / (2.0 * b2);
    }
    return loads;
}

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
    struct Piece
    {
        Vec3 a, t, n;    // start, unit tangent, unit normal e x t
        double length;
        double ga, gb;   // jump at the start and at the end
    };
    std::vector<Piece> pieces;
    for (const WakeChain &chain : chains) {
        std::vector<Vec3> points;
        std::vector<double> pointJumps; // the jump at each point
        const std::size_t m = chain.strips.size();
        for (std::size_t i = 0; i < m; ++i) {
            const Wake &w = wakes[chain.strips[i]];
            const Vec3 a = plane(w.corner[0]), b = plane(w.corner[1]);
            const double g = chain.forward[i] ? jumps[chain.strips[i]] : -jumps[chain.strips[i]];
            if (i == 0 && !chain.loop) {
                points.push_back(chain.forward[i] ? a : b);
                pointJumps.push_back(0.0);
            }
            points.push_back(0.5 * (a + b));
            pointJumps.push_back(g);
            if (i + 1 == m && !chain.loop) {
                points.push_back(chain.forward[i] ? b : a);
                pointJumps.push_back(0.0);
            }
        }
        if (chain.loop) {
            points.push_back(points.front());
            pointJumps.push_back(pointJumps.front());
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
            p.ga = pointJumps[k];
            p.gb = pointJumps[k + 1];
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
        for (std::size_t i = 0; i < wakes.size(); ++i) {
            const Wake &s = wakes[i];
            const Vec3 a = plane(s.corner[0]), b = plane(s.corner[1]);
            const double length = Norm(b - a);
            if (!(length > 0))
                continue;
            const Vec3 n = (1.0 / length) * Cross(e, b - a), mid = 0.5 * (a + b);
            double wn = 0;
            for (std::size_t j = 0; j < wakes.size(); ++j) {
                const Wake &t = wakes[j];
                const Vec3 rb = mid - plane(t.corner[1]), ra = mid - plane(t.corner[0]);
                if (!(Dot(rb, rb) > 0) || !(Dot(ra, ra) > 0))
                    continue;
                wn += jumps[j] / kTwoPi * Dot(n, (1.0 / Dot(rb, rb)) * Cross(e, rb) - (1.0 / Dot(ra, ra)) * Cross(e, ra));
            }
            drag -= jumps[i] * wn * length;
            lift += 2.0 * jumps[i] * length * Dot(n, liftAxis);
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

} // namespace panelsolver
