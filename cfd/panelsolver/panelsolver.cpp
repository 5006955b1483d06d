#include "cfd/panelsolver/panelsolver.h"
#include "cfd/panelsolver/panellu.h"
#include "cfd/panelsolver/panelmesh.h"
#include "cfd/panelsolver/panelstencil.h"
#include "cfd/panelsolver/paneltrefftz.h"

#include <lapack.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <thread>

namespace panelsolver {

namespace {

constexpr double kDegToRad = kPi / 180.0;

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
// part of the wing's largest circulation is reported, where that circulation
// (per unit airspeed) reaches kNoCirculation reference chords.
constexpr double kAgainstLoad = 0.01;
constexpr double kNoCirculation = 1e-9;

// The closures of open ends whose pressure, averaged over their area (as a
// size, whatever its sign), reaches this part of the largest on the input's
// own panels are not resolved: a section too thin for its panels at a tip (a
// 2 % section at 40 panels round it gave Cp down to -2800 on the closure and
// an arched wing's lift a sixth of its strips'; on 3 % sections the mean came
// to 0.7 to 1.8 times the surface's largest). On sections of 4 % and more it
// stays below a third.
constexpr double kUnresolvedClosure = 0.5;
// Closures are reported where their lift reaches this part of the lift of the
// input's own panels. On an arched wing the suction on the flat tip faces takes
// 1.5 to 2.7 % of it on 12 % sections (60 degrees of arc, 4 to 12 degrees of
// incidence), the template's small tips (6.5 % thick) less than 1 %; on thin
// sections it is the suction round a sharp tip edge, growing with the
// incidence: on 3 % sections arched by 60 degrees 2.2, 4.2 and 6.2 % at 4, 8
// and 12 degrees, the same at twice and four times the chordwise panels.
constexpr double kClosureLift = 0.03;
// Closures whose pressures are resolved count where the lift coefficient of the
// input's own panels reaches this; near no lift the suction on a thick tip face,
// which hardly changes with the incidence, is a larger share (8 % at 1 degree on
// the 12 % sections above).
constexpr double kLiftingClosures = 0.25;

// The influence matrix holds n x n doubles: false with a message where this
// machine cannot hold them.
bool Check_Memory(int n, std::string &error)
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
    return true;
}

// Row i of the influence matrix: the potentials at the collocation point of
// unknown i of unit strengths of every unknown, of the linear parts before the
// trailing edges and of the wakes through the Kutta condition; sourceSum the sum
// over j of the source potential of panel j times its normal.
void Influence_Row(const SurfaceMesh &m, int i, double *row, Vec3 &sourceSum)
{
    const int n = m.Unknowns();
    const Vec3 p = m.shapes[i].centre;
    Vec3 acc;
    for (int j = 0; j < n; ++j) {
        double src, dbl;
        Panel_Potentials(m.shapes[j], p, m.in.farField, i == j, src, dbl);
        row[j] = dbl;
        acc = acc + src * m.shapes[j].normal;
    }
    for (std::size_t l = 0; l < m.linearPanels.size(); ++l) {
        const int j = m.linearPanels[l];
        const PanelShape &s = m.shapes[j];
        const Vec3 d = p - s.centre;
        if (j == i || !(Dot(d, d) < kLinearReach * kLinearReach * s.diameter * s.diameter))
            continue;
        // only from across the wedge: on the panel's own side the linear
        // part's near field is that of the flat stand-in panel, which a
        // warped or skewed panel puts beside its neighbours' points
        if (Dot(m.shapes[i].normal, s.normal) > 0)
            continue;
        // the linear part's potential per unit derivative along the axis
        const Vec3 moment = Dot(Linear_Doublet_Potential(s, p), m.linearSlope[l]) * m.linearAxis[l];
        for (const auto &t : m.stencils[j].terms) {
            const double c = Dot(t.second, moment);
            row[t.first] += c;
            row[j] -= c;
        }
    }
    for (std::size_t w = 0; w < m.wakes.size(); ++w) {
        const double pot = Loop_Doublet_Potential(m.wakes[w].corner, 4, p);
        for (const KuttaTerm &t : m.kutta[w])
            row[t.unknown] += t.weight * pot;
    }
    sourceSum = acc;
}

// The free stream of every case, per unit airspeed.
std::vector<Vec3> Free_Streams(const PanelInput &in)
{
    std::vector<Vec3> freeStream(in.alpha.size());
    for (std::size_t c = 0; c < in.alpha.size(); ++c) {
        const double a = in.alpha[c] * kDegToRad, b = in.beta[c] * kDegToRad;
        freeStream[c] = {std::cos(a) * std::cos(b), -std::sin(b), std::sin(a) * std::cos(b)};
    }
    return freeStream;
}

// The LAPACK condition estimate of the factorised matrix, on a thread of its
// own: it reads the factors while the cases are solved with them and their
// loads computed (a fifth of a second on the inflated canopy's matrix). Its
// verdict is taken before any result is.
class Condition_Estimate
{
public:
    Condition_Estimate(int n, const double *factors, double norm)
        : thread([this, n, factors, norm] {
              std::vector<double> work(4 * static_cast<std::size_t>(n));
              std::vector<lapack_int> iwork(n);
              LAPACK_dgecon("1", &n, factors, &n, &norm, &rcond, work.data(), iwork.data(), &info);
          })
    {
    }
    ~Condition_Estimate()
    {
        if (thread.joinable())
            thread.join();
    }
    // The matrix is far from singular (waits for the estimate).
    bool Regular()
    {
        thread.join();
        return info == 0 && rcond > 1e-14;
    }

private:
    double rcond = 0;
    lapack_int info = 0;
    std::thread thread;
};

// What one case shows beyond its coefficients: whether its pressures are
// finite, the strips whose load runs against their circulation, and the
// closures' pressure extreme and share of the lift where they are not resolved
// and their lift counts.
struct CaseFindings
{
    bool finite = true;
    std::vector<int> against;
    double closureShare = 0; // of the lift of the input's own panels, where they lift
    double ownLift = 0;      // the lift coefficient of the input's own panels
    bool unresolvedClosure = false;
    double closureCp = 0;
};

// The forces of one case's pressures: on the whole surface, on each strip
// ahead of a wake panel and on the closures of open ends, with the largest
// pressure on the input's own panels and the closures' largest, their area and
// their pressure integrated as a size.
struct CaseForces
{
    Vec3 force, moment, closureForce;
    std::vector<Vec3> stripForce;
    double ownExtreme = 0, closureExtreme = 0, closureCp = 0, closureArea = 0, closureSize = 0;
};

// The surface velocity and pressure of case c on every panel, from the
// strengths mu, into the solution, and the forces they make; false where a
// pressure is not finite.
bool Surface_Pressures(const SurfaceMesh &m, int c, const double *mu, Vec3 v, PanelSolution &sol, CaseForces &f)
{
    const Vec3 origin{m.in.origin[0], m.in.origin[1], m.in.origin[2]};
    f.stripForce.assign(m.wakes.size(), Vec3{});
    for (int u = 0; u < m.Unknowns(); ++u) {
        const PanelShape &s = m.shapes[u];
        Vec3 grad;
        for (const auto &t : m.stencils[u].terms)
            grad = grad + (mu[t.first] - mu[u]) * t.second;
        const Vec3 vt = v - Dot(v, s.normal) * s.normal + grad;
        const double cp = 1.0 - Dot(vt, vt);
        if (!std::isfinite(cp))
            return false;
        sol.cp[u][c] = cp;
        sol.mu[u][c] = mu[u];
        const Vec3 load = (-cp * s.area) * s.normal;
        f.force = f.force + load;
        f.moment = f.moment + Cross(s.centre - origin, load);
        if (m.stripOf[u] >= 0)
            f.stripForce[m.stripOf[u]] = f.stripForce[m.stripOf[u]] + load;
        if (m.surface[u] < m.ownPanels) {
            f.ownExtreme = std::max(f.ownExtreme, std::fabs(cp));
        } else {
            f.closureForce = f.closureForce + load;
            f.closureArea += s.area;
            f.closureSize += std::fabs(cp) * s.area;
            if (std::fabs(cp) > f.closureExtreme) {
                f.closureExtreme = std::fabs(cp);
                f.closureCp = cp;
            }
        }
    }
    return true;
}

// The drag of one case (the doublet strengths mu at the free stream v) and the
// lift of the wake's circulation in the Trefftz plane, and the strips whose
// pressure load runs against their circulation.
void Case_Drag(const SurfaceMesh &m, const std::vector<WakeChain> &chains, const double *mu, Vec3 v,
               Vec3 liftAxis, const CaseForces &f, CaseCoefficients &k, CaseFindings &found)
{
    // The wake's doublet strengths converge more slowly with the chordwise
    // panel count than the pressures do (first order against about second:
    // a few per cent low at 40 panels round a section), so the written drag
    // takes the circulation's size from the strips' pressure loads: it then
    // belongs to the lift written beside it.
    const double area = m.in.area;
    const std::vector<double> wakeJumps = Wake_Jumps(m.wakes, mu, v);
    Trefftz_Plane(m.wakes, chains, wakeJumps, v, liftAxis, area, k.cdragWake, k.cliftWake);
    if (!m.stripsFound) {
        k.cdrag = k.cdragWake;
        return;
    }
    std::vector<double> widths;
    const std::vector<double> loads = Load_Circulations(m.wakes, f.stripForce, v, widths);
    const std::vector<double> jumps = Load_Scaled_Jumps(wakeJumps, loads, widths);
    // A strip whose pressure load runs against its circulation: its
    // panels do not resolve the flow there (a sliver of a tip with a thin
    // section gave a tip load of -3 times the elliptic one).
    // Without circulation (a symmetric wing at no incidence) loads and
    // circulations are rounding noise.
    double largest = 0;
    for (double g : jumps)
        largest = std::max(largest, std::fabs(g));
    for (std::size_t w = 0; w < jumps.size() && largest > kNoCirculation * m.in.chord; ++w)
        if (loads[w] * jumps[w] < 0 && std::fabs(loads[w]) > kAgainstLoad * largest)
            found.against.push_back(static_cast<int>(w));
    double liftOfLoads = 0;
    Trefftz_Plane(m.wakes, chains, jumps, v, liftAxis, area, k.cdrag, liftOfLoads);
}

// The coefficients of case c from the strengths mu, and what the case shows
// beyond them.
void Case_Loads(const SurfaceMesh &m, const std::vector<WakeChain> &chains, int c, const double *mu, Vec3 v,
                PanelSolution &sol, CaseFindings &found)
{
    const PanelInput &in = m.in;
    CaseForces f;
    if (!Surface_Pressures(m, c, mu, v, sol, f)) {
        found.finite = false;
        return;
    }
    CaseCoefficients &k = sol.cases[c];
    k.cx = f.force.x / in.area;
    k.cy = f.force.y / in.area;
    k.cz = f.force.z / in.area;
    k.cl = f.moment.x / (in.area * in.span);
    k.cm = f.moment.y / (in.area * in.chord);
    k.cn = f.moment.z / (in.area * in.span);
    const double a = in.alpha[c] * kDegToRad;
    const Vec3 liftAxis{-std::sin(a), 0.0, std::cos(a)};
    k.clift = Dot(f.force, liftAxis) / in.area;
    // the closures' lift against the own panels', where they lift
    const double lift = std::fabs(Dot(f.force - f.closureForce, liftAxis));
    if (f.closureArea > 0 && lift > 0.01 * in.area) {
        found.closureShare = std::fabs(Dot(f.closureForce, liftAxis)) / lift;
        found.ownLift = lift / in.area;
        found.unresolvedClosure = f.closureSize > kUnresolvedClosure * f.ownExtreme * f.closureArea;
        found.closureCp = f.closureCp;
    }
    Case_Drag(m, chains, mu, v, liftAxis, f, k, found);
}

// The angles of attack of the cases, as a list in words.
std::string Angles_Of(const PanelInput &in, const std::vector<int> &cases)
{
    std::string angles = cases.size() == 1 ? "the angle of attack " : "the angles of attack ";
    for (std::size_t k = 0; k < cases.size(); ++k) {
        char a[32];
        std::snprintf(a, sizeof a, "%g", in.alpha[cases[k]]);
        angles += (k == 0 ? "" : k + 1 == cases.size() ? " and " : ", ") + std::string(a);
    }
    return angles + " degrees";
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
    std::vector<std::string> names;
    for (int s : strips)
        names.push_back(std::to_string(s));
    warnings.push_back(std::string(strips.size() == 1 ? "strip " : "strips ") + list(names) + " of " +
                       std::to_string(against.size()) +
                       " (counted along the trailing edge): the pressure load runs against the circulation at " +
                       Angles_Of(in, std::vector<int>(cases.begin(), cases.end())) +
                       "; the panels there are too coarse or too slender for the section, so that load is wrong");
}

// The warnings for closures of open ends (wing tips) that carry kClosureLift
// of the lift or more: where the panels do not resolve their pressures, with
// the lowest pressure there, and where they do.
void Warn_Closures(const PanelInput &in, const std::vector<CaseFindings> &findings, std::vector<std::string> &warnings)
{
    std::vector<int> unresolved, resolved;
    double lowest = 0, unresolvedShare = 0, resolvedShare = 0;
    for (std::size_t c = 0; c < findings.size(); ++c) {
        const CaseFindings &f = findings[c];
        if (!(f.closureShare > kClosureLift))
            continue;
        if (f.unresolvedClosure) {
            unresolved.push_back(static_cast<int>(c));
            if (std::fabs(f.closureCp) > std::fabs(lowest))
                lowest = f.closureCp;
            unresolvedShare = std::max(unresolvedShare, f.closureShare);
        } else if (f.ownLift > kLiftingClosures) {
            resolved.push_back(static_cast<int>(c));
            resolvedShare = std::max(resolvedShare, f.closureShare);
        }
    }
    char figures[96];
    if (!unresolved.empty()) {
        std::snprintf(figures, sizeof figures, "Cp down to %.3g; their lift up to %.3g %% of the surface's own", lowest,
                      100.0 * unresolvedShare);
        warnings.push_back("the closures of the open ends (the wing tips) carry pressures far beyond any on the "
                           "surface at " + Angles_Of(in, unresolved) + " (" + figures +
                           "); the section there is too thin for its panels, so the tips' load is not resolved and "
                           "the lift is uncertain by up to that much");
    }
    if (!resolved.empty()) {
        std::snprintf(figures, sizeof figures, "%.3g %%", 100.0 * resolvedShare);
        warnings.push_back("the closures of the open ends (the wing tips) take up to " + std::string(figures) +
                           " of the lift of the surface's own panels at " + Angles_Of(in, resolved) +
                           ", as suction round the tips' edges: a real flow leaves those edges and keeps little "
                           "of it, so the lift written (CLIFT) may lie that much below the wing's");
    }
}

// Every case's pressures must be finite; the warnings of strips whose load
// runs against their circulation and of unresolved closures.
bool Collect_Warnings(const PanelInput &in, std::size_t wakeCount, const std::vector<CaseFindings> &findings,
                      PanelSolution &sol, std::string &error)
{
    std::vector<std::vector<int>> against(wakeCount); // the cases in which a strip's load runs against it
    for (std::size_t c = 0; c < findings.size(); ++c) {
        const CaseFindings &f = findings[c];
        if (!f.finite) {
            error = "the solution is not finite (case " + std::to_string(c + 1) + ")";
            return false;
        }
        for (int w : f.against)
            against[w].push_back(static_cast<int>(c));
    }
    Warn_Against_Loads(in, against, sol.warnings);
    Warn_Closures(in, findings, sol.warnings);
    return true;
}

// The panels' potentials in the influence matrix (row i the potentials at
// the collocation point of unknown i; stored row by row, which LAPACK sees as
// the transpose), the strengths of every case per unit airspeed and the
// cases' loads.
bool Solve_Strengths(const SurfaceMesh &m, PanelSolution &sol, std::string &error)
{
    const PanelInput &in = m.in;
    const int n = m.Unknowns();
    const int caseCount = static_cast<int>(in.alpha.size());
    // Every entry is written by the fill: no zeroing first. The matrix lies on
    // huge pages where the system gives them: with pages of 4 kB the first
    // writes of the fill spent most of its time in the kernel's page faults.
    std::unique_ptr<double, Free_Deleter> matrix(Matrix_Memory(static_cast<std::size_t>(n) * n));
    if (!matrix) {
        error = "not enough memory for the influence matrix of " + std::to_string(n) + " panels";
        return false;
    }
    // The solver's own threads fill the matrix and then factorise it, BLAS and
    // LAPACK working on one thread inside each of them. Each thread gets
    // kUnknownsPerThread unknowns at the least.
    const int threads = std::max(1, std::min(Solver_Threads(), n / kUnknownsPerThread));
    std::vector<Vec3> sourceSum(n);
    Parallel_Rows(n, threads, 8, [&](int i) {
        Influence_Row(m, i, matrix.get() + static_cast<std::size_t>(i) * n, sourceSum[i]);
    });

    // Right-hand sides: with the free stream V, the source density of panel j is
    // -V.n_j, so the sources' potential at i is -V.sourceSum[i]; the doublets must
    // cancel it. Strengths are per unit airspeed.
    const std::vector<Vec3> freeStream = Free_Streams(in);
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
    Condition_Estimate condition(n, matrix.get(), norm);
    LAPACK_dgetrs("T", &n, &caseCount, matrix.get(), &n, pivots.data(), rhs.data(), &n, &info);
    if (info != 0) {
        error = "LAPACK dgetrs failed";
        return false;
    }

    // The cases one to a thread.
    sol.cp.assign(n, std::vector<double>(caseCount));
    sol.mu.assign(n, std::vector<double>(caseCount));
    sol.cases.resize(caseCount);
    const std::vector<WakeChain> chains = Wake_Chains(m.wakes);
    std::vector<CaseFindings> findings(caseCount);
    Parallel_Rows(caseCount, threads, 1, [&](int c) {
        Case_Loads(m, chains, c, rhs.data() + static_cast<std::size_t>(c) * n, freeStream[c], sol, findings[c]);
    });
    if (!condition.Regular()) {
        error = "the influence matrix is singular to working precision: check the mesh for "
                "coincident or overlapping panels";
        return false;
    }
    return Collect_Warnings(in, m.wakes.size(), findings, sol, error);
}

// The solution of the input, whose own panels come first, the closures of its
// open ends (Close_Open_Ends) after them.
bool Solve_Closed_Surface(const PanelInput &in, int ownPanels, PanelSolution &sol, std::string &error)
{
    sol = PanelSolution();
    SurfaceMesh m(in, ownPanels);
    if (!Check_Panels(m, error) || !Check_Winding(m, error) || !Check_Memory(m.Unknowns(), error) ||
        !Orient_Surface(m, error) || !Check_Overlaps(m, error) || !Find_Wakes(m, error))
        return false;
    Find_Neighbours(m);
    Build_Kutta_Terms(m);
    Find_Strips(m);
    if (!Build_Stencils(m, error))
        return false;
    Build_Linear_Parts(m);

    sol.surface = m.surface;
    sol.reversed = m.reversed;
    const int panelCount = static_cast<int>(in.panels.size());
    sol.normals.resize(panelCount);
    sol.centres.resize(panelCount);
    sol.areas.resize(panelCount);
    for (int i = 0; i < panelCount; ++i) {
        sol.normals[i] = m.allShapes[i].normal;
        sol.centres[i] = m.allShapes[i].centre;
        sol.areas[i] = m.allShapes[i].area;
    }
    return Solve_Strengths(m, sol, error);
}

} // namespace

bool Solve_Panels(const PanelInput &input, PanelSolution &sol, std::string &error)
{
    PanelInput closed;
    if (!Close_Open_Ends(input, closed, error) ||
        !Solve_Closed_Surface(closed, static_cast<int>(input.panels.size()), sol, error))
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

} // namespace panelsolver
