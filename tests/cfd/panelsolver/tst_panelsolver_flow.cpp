// The panel solver's flow results against closed forms: panel potentials
// against quadrature, Gauss's theorem, the sphere, and the lifting-line slope
// of a rectangular wing.
#include "korvane_test.h"

#include "cfd/panelsolver/panelinfluence.h"
#include "cfd/panelsolver/panelinput.h"
#include "cfd/panelsolver/panelsolver.h"
#include "meshgen.h"

#include <array>
#include <cmath>
#include <map>

using namespace panelsolver;

Q_DECLARE_METATYPE(panelsolver::PanelInput)

namespace {

// Potentials of unit source and doublet densities on the flat quadrilateral
// by tensor Gauss-Legendre quadrature over a fine subdivision.
void Quadrature_Potentials(const Vec3 *c, Vec3 p, double &source, double &doublet)
{
    static const double gx[4] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563,
                                 0.8611363115940526};
    static const double gw[4] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461,
                                 0.3478548451374538};
    const int cells = 80;
    const Vec3 n0 = Cross(c[2] - c[0], c[3] - c[1]);
    const Vec3 n = (1.0 / Norm(n0)) * n0;
    source = doublet = 0;
    for (int a = 0; a < cells; ++a)
        for (int b = 0; b < cells; ++b)
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) {
                    const double u = (a + 0.5 + 0.5 * gx[i]) / cells;
                    const double v = (b + 0.5 + 0.5 * gx[j]) / cells;
                    const Vec3 q = (1 - u) * (1 - v) * c[0] + u * (1 - v) * c[1] + u * v * c[2] +
                                   (1 - u) * v * c[3];
                    const Vec3 du = (1 - v) * (c[1] - c[0]) + v * (c[2] - c[3]);
                    const Vec3 dv = (1 - u) * (c[3] - c[0]) + u * (c[2] - c[1]);
                    const double jac = Norm(Cross(du, dv)) / (4.0 * cells * cells);
                    const Vec3 d = p - q;
                    const double r = Norm(d);
                    const double w = gw[i] * gw[j] * jac;
                    source += -w / (4 * kPi * r);
                    doublet += w * Dot(n, d) / (4 * kPi * r * r * r);
                }
}

double Lift_Slope(const PanelSolution &s, const PanelInput &in, int c0, int c1)
{
    return (s.cases[c1].clift - s.cases[c0].clift) / ((in.alpha[c1] - in.alpha[c0]) * kPi / 180.0);
}

} // namespace

class TestPanelSolverFlow : public QObject
{
    Q_OBJECT
private slots:
    void panelPotentials_data();
    void panelPotentials();
    void closedSurfaceSolidAngle();
    void sphere_data();
    void sphere();
    void rectangularWing();
    void canopyStations();
    void canopyStationsLift_data();
    void archedWing();
    void canopyStationsLift();
    void wakeContinuedDownstream();
    void ellipticWing_data();
    void ellipticWing();
    void trailingEdgeCirculation_data();
    void trailingEdgeCirculation();
    void thicknessOrdering_data();
    void thicknessOrdering();
    void tipStrips();
    void loadAgainstCirculation_data();
    void loadAgainstCirculation();
    void thinTipClosure_data();
    void thinTipClosure();
    void dragWithoutStrips();
    void spheroidCrossFlow();
    void meshDefects_data();
    void meshDefects();
    void biplane();
};

void TestPanelSolverFlow::panelPotentials_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");
    // a skewed flat quadrilateral about the origin, about 1.5 x 1 in size
    QTest::newRow("above centre") << 0.1 << 0.05 << 0.4;
    QTest::newRow("below centre") << 0.1 << 0.05 << -0.4;
    QTest::newRow("above a corner") << 0.9 << 0.6 << 0.3;
    QTest::newRow("beside, in the plane") << 2.5 << 0.2 << 0.0;
    QTest::newRow("beside, below") << -1.5 << -1.2 << -0.35;
    QTest::newRow("two sizes away") << 2.0 << 2.5 << 1.0;
}

void TestPanelSolverFlow::panelPotentials()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, z);
    const Vec3 c[4] = {{-0.7, -0.5, 0}, {0.8, -0.4, 0}, {0.6, 0.55, 0}, {-0.5, 0.45, 0}};
    const PanelShape shape = Make_Panel_Shape(c, 4);
    double src, dbl, qs, qd;
    Panel_Potentials(shape, {x, y, z}, 1e9, false, src, dbl);
    Quadrature_Potentials(c, {x, y, z}, qs, qd);
    QVERIFY2(std::fabs(src - qs) < 1e-6 * std::fabs(qs) + 1e-9, qPrintable(QString("%1 %2").arg(src).arg(qs)));
    QVERIFY2(std::fabs(dbl - qd) < 1e-6 * std::fabs(qd) + 1e-9, qPrintable(QString("%1 %2").arg(dbl).arg(qd)));
    // the doublet potential of the loop does not depend on the panel's plane
    QVERIFY(std::fabs(Loop_Doublet_Potential(c, 4, {x, y, z}) - dbl) < 1e-12);
}

void TestPanelSolverFlow::closedSurfaceSolidAngle()
{
    // Gauss: a closed surface of unit doublet density has potential -1 inside, 0 outside.
    const PanelInput sphere = meshgen::Sphere(6, 1.3);
    for (Vec3 p : {Vec3{0.2, -0.3, 0.1}, Vec3{3.0, 1.0, -2.0}}) {
        double sum = 0;
        for (const InputPanel &panel : sphere.panels) {
            Vec3 c[4];
            for (int k = 0; k < 4; ++k) {
                const auto &q = sphere.nodes[panel.nodes[k] - 1];
                c[k] = {q[0], q[1], q[2]};
            }
            sum += Loop_Doublet_Potential(c, 4, p);
        }
        const double expected = Norm(p) < 1.3 ? -1.0 : 0.0;
        QVERIFY2(std::fabs(sum - expected) < 1e-12, qPrintable(QString::number(sum)));
    }
}

void TestPanelSolverFlow::sphere_data()
{
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<bool>("triangles");
    QTest::newRow("quadrilaterals wound outwards") << false << false;
    QTest::newRow("quadrilaterals wound inwards") << true << false;
    QTest::newRow("triangles") << false << true;
}

void TestPanelSolverFlow::sphere()
{
    QFETCH(bool, reversed);
    QFETCH(bool, triangles);
    PanelInput in = meshgen::Sphere(14, 0.75, triangles); // 1176 quadrilaterals or 2352 triangles
    QVERIFY(in.panels.size() >= 1000);
    in.alpha = {0.0, 7.0};
    in.beta = {0.0, 25.0};
    if (reversed)
        for (InputPanel &p : in.panels)
            std::swap(p.nodes[1], p.nodes[3]);
    PanelSolution sol;
    std::string error;
    QVERIFY2(Solve_Panels(in, sol, error), error.c_str());
    QCOMPARE(sol.reversed, reversed);
    QCOMPARE(sol.cp.size(), in.panels.size());

    for (std::size_t c = 0; c < in.alpha.size(); ++c) {
        const double a = in.alpha[c] * kPi / 180, b = in.beta[c] * kPi / 180;
        const Vec3 v{std::cos(a) * std::cos(b), -std::sin(b), std::sin(a) * std::cos(b)};
        double sum2 = 0, worst = 0;
        for (std::size_t u = 0; u < sol.surface.size(); ++u) {
            const Vec3 p = sol.centres[sol.surface[u]];
            const double cosTheta = Dot(p, v) / Norm(p);
            const double exact = 1.0 - 2.25 * (1.0 - cosTheta * cosTheta);
            const double e = sol.cp[u][c] - exact;
            sum2 += e * e;
            worst = std::max(worst, std::fabs(e));
            // the normals point out of the sphere
            QVERIFY(Dot(sol.normals[sol.surface[u]], p) > 0.99 * Norm(p));
        }
        const double rms = std::sqrt(sum2 / sol.surface.size());
        qInfo("case %zu: Cp rms error %.4f, max %.4f, force %.2e %.2e %.2e", c, rms, worst,
              sol.cases[c].cx, sol.cases[c].cy, sol.cases[c].cz);
        QVERIFY2(rms < 0.02, qPrintable(QString::number(rms)));
        QVERIFY2(worst < 0.05, qPrintable(QString::number(worst)));
        // d'Alembert: no net force
        QVERIFY(std::fabs(sol.cases[c].cx) < 2e-3);
        QVERIFY(std::fabs(sol.cases[c].cy) < 2e-3);
        QVERIFY(std::fabs(sol.cases[c].cz) < 2e-3);
        QVERIFY(std::fabs(sol.cases[c].clift) < 2e-3);
        QVERIFY(std::fabs(sol.cases[c].cdrag) < 2e-3);
    }
}

void TestPanelSolverFlow::rectangularWing()
{
    meshgen::WingSpec spec; // span 8, chord 1: aspect ratio 8
    spec.alpha = {0.0, 2.0, 4.0, -4.0};
    const PanelInput in = meshgen::Wing(spec);
    PanelSolution sol;
    std::string error;
    QVERIFY2(Solve_Panels(in, sol, error), error.c_str());

    const double ar = in.span * in.span / in.area;
    QVERIFY(std::fabs(ar - 8.0) < 1e-9);
    const double a0 = 2 * kPi;
    const double lifting = a0 / (1 + a0 / (kPi * ar));
    const double slope = Lift_Slope(sol, in, 0, 2);
    qInfo("lift slope %.4f /rad, lifting line %.4f; CL(0) %.2e; CM(4) %.4f; CD(4) %.5f", slope, lifting,
          sol.cases[0].clift, sol.cases[2].cm, sol.cases[2].cdrag);
    QVERIFY2(std::fabs(slope / lifting - 1) < 0.05, qPrintable(QString::number(slope)));
    // lift nearly linear in the angle, and odd in it
    QVERIFY(std::fabs(Lift_Slope(sol, in, 0, 1) / slope - 1) < 1e-2);
    QVERIFY(std::fabs(sol.cases[3].clift + sol.cases[2].clift) < 1e-6);
    // symmetric section at zero incidence
    QVERIFY(std::fabs(sol.cases[0].clift) < 1e-6);
    QVERIFY(std::fabs(sol.cases[0].cz) < 1e-6);
    QVERIFY(std::fabs(sol.cases[0].cm) < 1e-6);
    // the centre of pressure lies near the quarter chord, behind the reference point
    const double xcp = -sol.cases[2].cm * in.chord / sol.cases[2].cz;
    QVERIFY2(xcp > 0.2 && xcp < 0.3, qPrintable(QString::number(xcp)));

    // left and right loads alike: no side force, rolling or yawing moment, and
    // mirrored panels carry the same pressure
    for (int c = 0; c < 4; ++c) {
        QVERIFY(std::fabs(sol.cases[c].cy) < 1e-6);
        QVERIFY(std::fabs(sol.cases[c].cl) < 1e-6);
        QVERIFY(std::fabs(sol.cases[c].cn) < 1e-6);
    }
    const int n = spec.stationCount, strips = spec.sectionCount - 1;
    double worst = 0;
    for (int j = 0; j < strips; ++j)
        for (int l = 0; l <= n; ++l) {
            const int a = j * (n + 1) + l, b = (strips - 1 - j) * (n + 1) + l;
            worst = std::max(worst, std::fabs(sol.cp[a][2] - sol.cp[b][2]));
        }
    QVERIFY2(worst < 1e-6, qPrintable(QString::number(worst)));
}

void TestPanelSolverFlow::canopyStations()
{
    // The chord stations korvane meshes with (dense at the leading edge, one
    // lower station matching the first upper one) on a 12 % section: lift,
    // induced drag from the pressures, and the centre of pressure.
    meshgen::WingSpec spec;
    spec.stations = meshgen::Canopy_Stations();
    QCOMPARE(int(spec.stations.size()), 40);
    spec.thickness = 0.12;
    spec.alpha = {0.0, 4.0, 8.0};
    const PanelInput in = meshgen::Wing(spec);
    PanelSolution sol;
    std::string error;
    QVERIFY2(Solve_Panels(in, sol, error), error.c_str());
    const double lifting = 2 * kPi / (1 + 2 * kPi / (kPi * 8.0));
    for (int c = 1; c < 3; ++c) {
        const double cl = sol.cases[c].clift;
        const double slope = (cl - sol.cases[0].clift) / (in.alpha[c] * kPi / 180.0);
        const double elliptic = cl * cl / (kPi * 8.0);
        const double xcp = -sol.cases[c].cm * in.chord / sol.cases[c].cz;
        qInfo("alpha %g: CL %.4f slope %.3f, CD %.5f (elliptic %.5f), xcp %.3f", in.alpha[c], cl, slope,
              sol.cases[c].cdrag, elliptic, xcp);
        QVERIFY(std::fabs(slope / lifting - 1) < 0.07);
        QVERIFY(sol.cases[c].cdrag > 0.8 * elliptic && sol.cases[c].cdrag < 1.3 * elliptic);
        QVERIFY(xcp > 0.2 && xcp < 0.3);
    }
    // the uneven stations of the two surfaces leave a small lift at 0 degrees
    QVERIFY(std::fabs(sol.cases[0].clift) < 0.03);
}

void TestPanelSolverFlow::canopyStationsLift_data()
{
    QTest::addColumn<double>("thickness");
    QTest::addColumn<double>("camber");
    QTest::newRow("6 % symmetric") << 0.06 << 0.0;
    QTest::newRow("9 % symmetric") << 0.09 << 0.0;
    QTest::newRow("12 % symmetric") << 0.12 << 0.0;
    QTest::newRow("18 % symmetric") << 0.18 << 0.0;
    QTest::newRow("16 % with 4 % camber") << 0.16 << 0.04;
}

void TestPanelSolverFlow::canopyStationsLift()
{
    // The lift slope on korvane's chord stations against the same wing's
    // mesh-converged slope: evenly graded meshes of 80 and 160 panels round
    // the section, extrapolated at second order.
    QFETCH(double, thickness);
    QFETCH(double, camber);
    meshgen::WingSpec spec;
    spec.thickness = thickness;
    spec.camber = camber;
    spec.alpha = {0.0, 4.0};
    const auto slope = [&](const meshgen::WingSpec &w) {
        PanelSolution sol;
        std::string error;
        const PanelInput in = meshgen::Wing(w);
        return Solve_Panels(in, sol, error) ? Lift_Slope(sol, in, 0, 1) : std::nan("");
    };
    meshgen::WingSpec canopy = spec;
    canopy.stations = meshgen::Canopy_Stations();
    const double korvane = slope(canopy);
    spec.stationCount = 79;
    const double s80 = slope(spec);
    spec.stationCount = 159;
    const double s160 = slope(spec);
    const double converged = (4 * s160 - s80) / 3;
    qInfo("lift slope %.4f on korvane's stations, 80: %.4f, 160: %.4f, converged %.4f (%+.2f %%)", korvane, s80,
          s160, converged, 100 * (korvane / converged - 1));
    QVERIFY2(std::fabs(korvane / converged - 1) < 0.02, qPrintable(QString::number(korvane / converged)));
}

void TestPanelSolverFlow::archedWing()
{
    // A canopy arched down to its tips (korvane's template reaches 58 degrees
    // at its outer cells): every strip carries circulation of one sign, largest
    // at the middle, and the lift falls as the arc deepens (less projected span).
    double previous = 1e9;
    for (double arc : {0.0, 30.0, 45.0, 60.0, 80.0}) {
        meshgen::WingSpec spec;
        spec.arcDegrees = arc;
        spec.thickness = 0.12;
        spec.alpha = {4.0};
        PanelSolution sol;
        std::string error;
        QVERIFY2(Solve_Panels(meshgen::Wing(spec), sol, error), error.c_str());
        const int n = spec.stationCount + 1, strips = spec.sectionCount - 1;
        std::vector<double> jump(strips);
        for (int j = 0; j < strips; ++j)
            jump[j] = sol.mu[j * n][0] - sol.mu[j * n + n - 1][0];
        for (int j = 0; j < strips; ++j)
            QVERIFY2(jump[j] > 0 && jump[j] <= jump[strips / 2] + 1e-12,
                     qPrintable(QString("arc %1, strip %2: %3").arg(arc).arg(j).arg(jump[j])));
        const double cl = sol.cases[0].clift;
        QVERIFY2(cl > 0 && cl < previous, qPrintable(QString("arc %1: CL %2").arg(arc).arg(cl)));
        previous = cl;
    }
}

void TestPanelSolverFlow::wakeContinuedDownstream()
{
    // A wake given 3 chords long and one given 30 chords long are the same
    // steady wake: the solver continues both far downstream.
    meshgen::WingSpec spec;
    spec.sectionCount = 21;
    spec.alpha = {5.0};
    spec.wakeChords = 3.0;
    PanelSolution shortWake, longWake;
    std::string error;
    QVERIFY2(Solve_Panels(meshgen::Wing(spec), shortWake, error), error.c_str());
    spec.wakeChords = 30.0;
    QVERIFY2(Solve_Panels(meshgen::Wing(spec), longWake, error), error.c_str());
    const double a = shortWake.cases[0].clift, b = longWake.cases[0].clift;
    QVERIFY2(std::fabs(a / b - 1) < 1e-4, qPrintable(QString("%1 %2").arg(a).arg(b)));
}

namespace {

// An elliptic planform of aspect ratio ar (span ar, area pi), symmetric
// four-digit section, `chordwise` panels round each section, `strips` strips;
// the leading edge straight, or the line at the given part of the chords.
PanelInput Elliptic_Wing(double ar, double thickness, int chordwise, double straightChord = 0.0, int strips = 40,
                         const std::vector<double> &alpha = {0.0, 4.0})
{
    meshgen::WingSpec spec;
    spec.sweepChord = straightChord;
    spec.span = ar;
    const double root = 4.0 / kPi;
    spec.chord = [=](double y) { return root * std::sqrt(std::max(0.0, 1 - std::pow(2 * y / ar, 2))); };
    spec.thickness = thickness;
    spec.stationCount = chordwise - 1;
    spec.sectionCount = strips + 1;
    spec.alpha = alpha;
    return meshgen::Wing(spec);
}

} // namespace

void TestPanelSolverFlow::ellipticWing_data()
{
    QTest::addColumn<double>("ar");
    QTest::newRow("aspect ratio 6") << 6.0;
    QTest::newRow("aspect ratio 10") << 10.0;
}

void TestPanelSolverFlow::ellipticWing()
{
    // Lift slope at korvane's 40 chordwise panels against the same wing's
    // mesh-converged slope (Richardson from 40, 80 and 160 panels at the order
    // the three show) and against Helmbold's slope with the section's
    // thickness; induced drag from the wake against the elliptic loading's
    // span efficiency of 1.
    QFETCH(double, ar);
    PanelSolution coarse, fine, finest;
    std::string error;
    const PanelInput in = Elliptic_Wing(ar, 0.06, 40);
    QVERIFY2(Solve_Panels(in, coarse, error), error.c_str());
    QVERIFY2(Solve_Panels(Elliptic_Wing(ar, 0.06, 80), fine, error), error.c_str());
    QVERIFY2(Solve_Panels(Elliptic_Wing(ar, 0.06, 160), finest, error), error.c_str());
    const double aspect = in.span * in.span / in.area; // of the panelled planform
    const double s40 = Lift_Slope(coarse, in, 0, 1), s80 = Lift_Slope(fine, in, 0, 1),
                 s160 = Lift_Slope(finest, in, 0, 1);
    // Where the slope still moves by more than a few tenths of a per cent it
    // converges monotonically, each step smaller than the one before, so the
    // observed order is meaningful; where it no longer does, the finest value
    // is the converged one.
    const double ratio = (s40 - s80) / (s80 - s160);
    const bool settled = std::fabs(s40 / s80 - 1) < 0.005 && std::fabs(s80 / s160 - 1) < 0.005;
    QVERIFY2(settled || ratio > 1.2, qPrintable(QString("%1 %2 %3").arg(s40).arg(s80).arg(s160)));
    const double order = settled ? 0.0 : std::log2(ratio);
    const double converged = settled ? s160 : s160 + (s160 - s80) / (ratio - 1.0); // (s160 - s80) / (2^order - 1)
    const double a0 = 2 * kPi * (1 + 0.77 * 0.06); // section slope with thickness
    const double k = a0 / (kPi * aspect);
    const double helmbold = a0 / (std::sqrt(1 + k * k) + k);
    const CaseCoefficients &c = coarse.cases[1];
    const double eWake = c.cliftWake * c.cliftWake / (kPi * aspect * c.cdragWake);
    const double eLift = c.clift * c.clift / (kPi * aspect * c.cdrag);
    const CaseCoefficients &f = fine.cases[1];
    const double eLiftFine = f.clift * f.clift / (kPi * aspect * f.cdrag);
    qInfo("AR %.3f: slope %.4f (80: %.4f, 160: %.4f, order %.2f, converged %.4f, Helmbold %.4f); CDi %.6f "
          "(80: %.6f); e %.4f with the wake's lift and drag, %.4f with CLIFT (80: %.4f)", aspect, s40, s80, s160,
          order, converged, helmbold, c.cdrag, fine.cases[1].cdrag, eWake, eLift, eLiftFine);
    QVERIFY2(std::fabs(s40 / converged - 1) < 0.02, qPrintable(QString::number(s40 / converged)));
    // the closed form describes the converged solution (6 % thick at aspect
    // ratio 6 it lies about 3 % above it); 40 panels are held to that above
    QVERIFY2(std::fabs(converged / helmbold - 1) < 0.03, qPrintable(QString::number(converged / helmbold)));
    // the induced drag: elliptic loading, positive, converging, none without lift;
    // the written drag belongs to the written lift (korvane's polar uses both)
    QVERIFY2(std::fabs(eWake - 1) < 0.03, qPrintable(QString::number(eWake)));
    QVERIFY2(std::fabs(eLift - 1) < 0.03, qPrintable(QString::number(eLift)));
    QVERIFY2(std::fabs(eLiftFine - 1) < 0.03, qPrintable(QString::number(eLiftFine)));
    QVERIFY(c.cdrag > 0);
    QVERIFY(std::fabs(fine.cases[1].cdrag / c.cdrag - 1) < 0.03);
    QVERIFY2(std::fabs(coarse.cases[0].cdrag) < 1e-6, qPrintable(QString::number(coarse.cases[0].cdrag)));
    QVERIFY(std::fabs(coarse.cases[0].clift) < 1e-6);
    // the wake's lift and the pressures' lift agree
    QVERIFY(std::fabs(c.cliftWake / c.clift - 1) < 0.03);
}

void TestPanelSolverFlow::trailingEdgeCirculation_data()
{
    QTest::addColumn<double>("thickness");
    QTest::newRow("6 %") << 0.06;
    QTest::newRow("12 %") << 0.12;
    QTest::newRow("18 %") << 0.18;
}

void TestPanelSolverFlow::trailingEdgeCirculation()
{
    // The circulation a section sheds is set at its trailing edge, where the
    // doublet strength is far from constant over the panels next to the edge.
    // With constant strengths there the lift of the wake's circulation came
    // out 2 % low at 40 panels round an 18 % section and crept up at first
    // order with the chordwise count. Rectangular wing of aspect ratio 8:
    // at 40 and 80 panels against 160 (within 0.1 % of 320 panels).
    QFETCH(double, thickness);
    meshgen::WingSpec spec;
    spec.thickness = thickness;
    spec.sectionCount = 17;
    spec.alpha = {0.0, 4.0};
    std::vector<double> slopes;
    for (int chordwise : {40, 80, 160}) {
        spec.stationCount = chordwise - 1;
        const PanelInput in = meshgen::Wing(spec);
        PanelSolution sol;
        std::string error;
        QVERIFY2(Solve_Panels(in, sol, error), error.c_str());
        slopes.push_back((sol.cases[1].cliftWake - sol.cases[0].cliftWake) / (4.0 * kPi / 180.0));
    }
    qInfo("lift slope of the wake's circulation at 40, 80, 160 panels: %.4f %.4f %.4f", slopes[0], slopes[1],
          slopes[2]);
    QVERIFY2(std::fabs(slopes[0] / slopes[2] - 1) < 0.01, qPrintable(QString::number(slopes[0] / slopes[2])));
    QVERIFY2(std::fabs(slopes[1] / slopes[2] - 1) < 0.005, qPrintable(QString::number(slopes[1] / slopes[2])));
}

void TestPanelSolverFlow::thicknessOrdering_data()
{
    QTest::addColumn<double>("ar");
    QTest::addColumn<int>("chordwise"); // 0: korvane's chord stations on a rectangular wing
    for (double ar : {6.0, 10.0})
        for (int chordwise : {24, 40, 80})
            QTest::addRow("aspect ratio %g, %d chordwise", ar, chordwise) << ar << chordwise;
    QTest::newRow("korvane's stations, aspect ratio 8") << 8.0 << 0;
}

void TestPanelSolverFlow::thicknessOrdering()
{
    // A thicker symmetric section lifts more (in two dimensions by about
    // 0.77 t of the thin-airfoil slope): at one mesh, the lift slope grows
    // with the thickness. Thin sections put their whole nose into the two
    // panels at the leading edge, where the velocities once came out too large.
    QFETCH(double, ar);
    QFETCH(int, chordwise);
    std::vector<double> slopes;
    const std::vector<double> thicknesses{0.03, 0.06, 0.12};
    for (double t : thicknesses) {
        PanelInput in;
        if (chordwise > 0) {
            in = Elliptic_Wing(ar, t, chordwise);
        } else {
            meshgen::WingSpec spec;
            spec.stations = meshgen::Canopy_Stations();
            spec.thickness = t;
            spec.alpha = {0.0, 4.0};
            in = meshgen::Wing(spec);
        }
        PanelSolution sol;
        std::string error;
        QVERIFY2(Solve_Panels(in, sol, error), error.c_str());
        slopes.push_back(Lift_Slope(sol, in, 0, 1));
    }
    qInfo("lift slopes at thickness 3 %%, 6 %%, 12 %%: %.4f %.4f %.4f", slopes[0], slopes[1], slopes[2]);
    for (std::size_t k = 0; k + 1 < slopes.size(); ++k)
        QVERIFY2(slopes[k + 1] > slopes[k], qPrintable(QString("thickness %1: %2, thickness %3: %4")
                                                            .arg(thicknesses[k]).arg(slopes[k])
                                                            .arg(thicknesses[k + 1]).arg(slopes[k + 1])));
}

void TestPanelSolverFlow::tipStrips()
{
    // A swept, tapered wing meshed finely towards the tips: every strip lifts,
    // and the load per width falls towards the tips without jumps.
    meshgen::WingSpec spec;
    spec.chord = [](double y) { return 1.5 - 0.25 * std::fabs(y); };
    spec.sweepDegrees = 30;
    spec.thickness = 0.10;
    spec.sectionCount = 81;
    spec.alpha = {5.0};
    const PanelInput in = meshgen::Wing(spec);
    PanelSolution sol;
    std::string error;
    QVERIFY2(Solve_Panels(in, sol, error), error.c_str());
    const int n = spec.stationCount + 1, strips = spec.sectionCount - 1;
    QCOMPARE(int(sol.surface.size()), n * strips);
    std::vector<double> load(strips);
    double top = 0;
    for (int j = 0; j < strips; ++j) {
        double fz = 0;
        for (int l = 0; l < n; ++l) {
            const int i = sol.surface[j * n + l];
            fz -= sol.cp[j * n + l][0] * sol.areas[i] * sol.normals[i].z;
        }
        load[j] = fz / (in.nodes[(j + 1) * n][1] - in.nodes[j * n][1]);
        top = std::max(top, load[j]);
    }
    qInfo("load per width at the tip strips: %.4f %.4f %.4f %.4f (largest %.4f)", load[strips - 4],
          load[strips - 3], load[strips - 2], load[strips - 1], top);
    for (int j = 0; j < strips; ++j) {
        QVERIFY2(load[j] > 0.05 * top, qPrintable(QString("strip %1: %2").arg(j).arg(load[j])));
        QVERIFY(std::fabs(load[j] - load[strips - 1 - j]) < 1e-6 * top);
    }
    for (int j = strips / 2; j + 1 < strips; ++j)
        QVERIFY2(load[j + 1] < load[j] + 0.02 * top, qPrintable(QString("strip %1").arg(j)));
}

void TestPanelSolverFlow::loadAgainstCirculation_data()
{
    QTest::addColumn<double>("ar");
    QTest::addColumn<double>("thickness");
    QTest::addColumn<int>("chordwise");
    QTest::addColumn<int>("strips");
    QTest::newRow("aspect ratio 10, 12 % section") << 10.0 << 0.12 << 40 << 40;
    QTest::newRow("aspect ratio 10, 3 % section") << 10.0 << 0.03 << 40 << 40;
    QTest::newRow("aspect ratio 10, 0.5 % section") << 10.0 << 0.005 << 40 << 40;
    QTest::newRow("aspect ratio 6, 6 % section, 80 x 80") << 6.0 << 0.06 << 80 << 80;
}

void TestPanelSolverFlow::loadAgainstCirculation()
{
    // An elliptic wing, its quarter-chord line straight and its sections
    // closer together towards the tips: the outermost strips are slivers of a
    // few per cent of the root chord, and near the tips the trailing edge runs
    // nearly along the stream. Where a strip's pressure load ran against the
    // circulation it sheds, the solution would say so, naming the strips; on
    // these wings none does, and the solution says nothing (a 0.5 % section's
    // tip strips once did, before the velocities across a swept nose were
    // mended). The strips' loads are taken here from the panels' pressures:
    // their lift, and their force across the stream and their bound vortex
    // (the trailing edge less its part along the wake, which leaves along x)
    // over twice its trace's square in the Trefftz plane, against the
    // circulation, the doublet jump at the trailing edge. The 6 % wing at 80 x 80
    // once got a warning for its tip strips, which lift.
    QFETCH(double, ar);
    QFETCH(double, thickness);
    QFETCH(int, chordwise);
    QFETCH(int, strips);
    const PanelInput in = Elliptic_Wing(ar, thickness, chordwise, 0.25, strips, {0.0, 4.0, 8.0});
    PanelSolution sol;
    std::string error;
    QVERIFY2(Solve_Panels(in, sol, error), error.c_str());
    const int n = int(sol.surface.size()) / strips;
    QStringList against;
    for (int c = 1; c < 3; ++c) {
        const double a = in.alpha[c] * kPi / 180;
        const Vec3 e{std::cos(a), 0, std::sin(a)}, liftAxis{-std::sin(a), 0, std::cos(a)};
        std::vector<double> lift(strips), load(strips), jump(strips);
        for (int j = 0; j < strips; ++j) {
            Vec3 f;
            for (int l = 0; l < n; ++l) {
                const int i = sol.surface[j * n + l];
                f = f + (-sol.cp[j * n + l][c] * sol.areas[i]) * sol.normals[i];
            }
            const auto &p = in.nodes[j * n], &q = in.nodes[(j + 1) * n];
            const Vec3 bound{0, q[1] - p[1], q[2] - p[2]};
            const Vec3 trace = bound - Dot(bound, e) * e;
            lift[j] = Dot(f, liftAxis);
            load[j] = Dot(f, Cross(e, trace)) / (2 * Dot(trace, trace));
            jump[j] = sol.mu[j * n][c] - sol.mu[j * n + n - 1][c];
            if (load[j] < 0 && jump[j] > 0 && !against.contains(QString::number(j + 1)))
                against << QString::number(j + 1);
        }
        qInfo("alpha %g: tip strip lifts %.3g %.3g, loads %.3g %.3g, jumps %.3g %.3g", in.alpha[c], lift[0], lift[1],
              load[0], load[1], jump[0], jump[1]);
        for (int j = 0; j < strips; ++j)
            QVERIFY2(lift[j] > 0 && jump[j] > 0, qPrintable(QString("strip %1: %2 %3").arg(j + 1).arg(lift[j]).arg(jump[j])));
    }
    QVERIFY2(against.isEmpty(), qPrintable(against.join(' ')));
    QVERIFY2(sol.warnings.empty(), sol.warnings.empty() ? "" : sol.warnings.front().c_str());
}

void TestPanelSolverFlow::thinTipClosure_data()
{
    QTest::addColumn<double>("root");     // thickness of the centre section
    QTest::addColumn<double>("tip");      // thickness of the tip sections
    QTest::addColumn<int>("strips");
    QTest::addColumn<bool>("cosine");     // strips narrower towards the tips
    QTest::addColumn<bool>("unresolved"); // the closures' pressures run far beyond the surface's
    QTest::newRow("12 % section, 40 strips") << 0.12 << 0.12 << 40 << false << false;
    QTest::newRow("12 % section, 80 strips") << 0.12 << 0.12 << 80 << false << false;
    QTest::newRow("4 % section, 40 strips") << 0.04 << 0.04 << 40 << false << false;
    QTest::newRow("12 % section, 3 % tips, 40 narrowing strips") << 0.12 << 0.03 << 40 << true << false;
    QTest::newRow("3 % section, 20 strips") << 0.03 << 0.03 << 20 << false << true;
    QTest::newRow("2 % section, 40 strips") << 0.02 << 0.02 << 40 << false << true;
    QTest::newRow("2 % section, 80 strips") << 0.02 << 0.02 << 80 << false << true;
}

void TestPanelSolverFlow::thinTipClosure()
{
    // A wing arched down by 60 degrees at its tips, its open tips closed by the
    // solver. The lift of the wake's circulation does not see the closures'
    // pressures; the pressure lift of the surface's own panels (summed here
    // from the written pressures) stays within 5 % of it. The written lift adds
    // the closures', which here pull the tips outwards and downwards: on thick
    // tip faces 2 to 2.4 % of the lift; on thin tips the suction round their
    // edges, growing with the incidence (on 4 % sections 3.5 % at 8 degrees,
    // on 3 % tips with narrow tip strips 4 %, as much at 160 panels round the
    // section as at 40); on a section too thin for its panels pressures far
    // beyond the surface's (down to Cp -2800 on a 2 % section) and a written
    // lift short of the wake's by 9 % or far more at 8 degrees. The solution
    // names the closures at the angles where they take 3 % of the own panels'
    // lift or more (where those reach a lift coefficient of 0.25).
    QFETCH(double, root);
    QFETCH(double, tip);
    QFETCH(int, strips);
    QFETCH(bool, cosine);
    QFETCH(bool, unresolved);
    meshgen::WingSpec spec;
    spec.arcDegrees = 60.0;
    spec.thicknessOf = [=](double y) { return root + (tip - root) * std::fabs(y) / 4.0; };
    spec.sectionCount = strips + 1;
    spec.cosineSpan = cosine;
    spec.alpha = {4.0, 8.0};
    const PanelInput in = meshgen::Wing(spec);
    PanelSolution sol;
    std::string error;
    QVERIFY2(Solve_Panels(in, sol, error), error.c_str());
    QStringList warnings;
    for (const std::string &w : sol.warnings)
        warnings << QString::fromStdString(w);
    double worst = 1;
    QStringList large, some; // the angles where the closures take 3 % or more, where the own panels lift or anywhere
    for (int c = 0; c < 2; ++c) {
        const double a = in.alpha[c] * kPi / 180;
        const Vec3 lift{-std::sin(a), 0, std::cos(a)};
        double own = 0;
        for (std::size_t u = 0; u < sol.surface.size(); ++u) {
            const int i = sol.surface[u];
            own -= sol.cp[u][c] * sol.areas[i] * Dot(sol.normals[i], lift);
        }
        own /= in.area;
        const CaseCoefficients &k = sol.cases[c];
        const double share = std::fabs(k.clift - own) / own;
        qInfo("alpha %g: lift %.4f, of the own panels %.4f, of the wake %.4f; closures %.2f %%", in.alpha[c], k.clift,
              own, k.cliftWake, 100 * share);
        QVERIFY2(std::fabs(own / k.cliftWake - 1) < 0.05, qPrintable(QString::number(own / k.cliftWake)));
        worst = std::min(worst, k.clift / k.cliftWake);
        if (share > 0.03)
            (own > 0.25 ? large : some) << QString::number(in.alpha[c]);
    }
    qInfo("%s", qPrintable(warnings.join('\n')));
    if (unresolved)
        QVERIFY2(worst < 0.92, qPrintable(QString::number(worst)));
    // the warnings name the angles where the closures take 3 % or more where
    // the own panels lift (a lift coefficient of 0.25), where the closures'
    // pressures are far beyond the surface's wherever they take that much
    QStringList named;
    const QRegularExpression angles("at the angles? of attack ([0-9., and]+) degrees");
    for (const QString &w : warnings) {
        QVERIFY2(w.startsWith("the closures of the open ends (the wing tips) "), qPrintable(w));
        const QRegularExpressionMatch match = angles.match(w);
        QVERIFY2(match.hasMatch(), qPrintable(w));
        named << match.captured(1).replace(" and ", ", ").split(", ");
    }
    for (const QString &a : large)
        QVERIFY2(named.contains(a), qPrintable(a));
    for (const QString &a : named)
        QVERIFY2(large.contains(a) || (unresolved && some.contains(a)), qPrintable(a));
    QCOMPARE(warnings.isEmpty(), large.isEmpty() && (!unresolved || some.isEmpty()));
    const QString far = "the closures of the open ends (the wing tips) carry pressures far beyond any on the surface";
    if (unresolved)
        QVERIFY(!warnings.filter(far).isEmpty());
    for (const QString &w : warnings)
        QVERIFY2(w.startsWith(far) ? w.endsWith("the section there is too thin for its panels, so the tips' load is not "
                                                "resolved and the lift is uncertain by up to that much")
                                   : w.endsWith("as suction round the tips' edges: a real flow leaves those edges and "
                                                "keeps little of it, so the lift written (CLIFT) may lie that much below "
                                                "the wing's"),
                 qPrintable(w));
}

void TestPanelSolverFlow::dragWithoutStrips()
{
    // A wing whose rows ahead of the wake are not all quadrilaterals (one cut
    // into two triangles): the drag falls back to the wake's own strengths.
    meshgen::WingSpec spec;
    spec.sectionCount = 21;
    spec.alpha = {0.0, 5.0};
    PanelInput in = meshgen::Wing(spec);
    PanelSolution rows;
    std::string error;
    QVERIFY2(Solve_Panels(in, rows, error), error.c_str());
    const CaseCoefficients &r = rows.cases[1];
    QVERIFY(r.cdrag != r.cdragWake); // scaled to the loads
    QVERIFY(std::fabs(r.cdrag / r.cdragWake - 1) < 0.1);

    const int cut = 5 * (spec.stationCount + 1) + spec.stationCount / 4; // upper surface, strip 5
    const std::array<int, 4> c = in.panels[cut].nodes;
    InputPanel second = in.panels[cut];
    in.panels[cut].type = second.type = SurfaceTriangle;
    in.panels[cut].nodes = {c[0], c[1], c[2], 0};
    second.nodes = {c[0], c[2], c[3], 0};
    in.panels.push_back(second);
    // neighbours across shared edges, surface panels only
    std::map<std::pair<int, int>, std::vector<int>> edges;
    for (std::size_t i = 0; i < in.panels.size(); ++i) {
        const InputPanel &p = in.panels[i];
        if (p.type == WakeQuad)
            continue;
        const int count = p.type == SurfaceTriangle ? 3 : 4;
        for (int k = 0; k < count; ++k)
            edges[{std::min(p.nodes[k], p.nodes[(k + 1) % count]), std::max(p.nodes[k], p.nodes[(k + 1) % count])}]
                .push_back(int(i) + 1);
    }
    for (std::size_t i = 0; i < in.panels.size(); ++i) {
        InputPanel &p = in.panels[i];
        if (p.type == WakeQuad)
            continue; // its trailing-edge panels keep their ids
        const int count = p.type == SurfaceTriangle ? 3 : 4;
        p.neighbours = {0, 0, 0, 0};
        int slot = 0;
        for (int k = 0; k < count; ++k)
            for (int j : edges[{std::min(p.nodes[k], p.nodes[(k + 1) % count]),
                                std::max(p.nodes[k], p.nodes[(k + 1) % count])}])
                if (j != int(i) + 1 && slot < 4)
                    p.neighbours[slot++] = j;
    }
    PanelSolution cutSolution;
    QVERIFY2(Solve_Panels(in, cutSolution, error), error.c_str());
    const CaseCoefficients &k = cutSolution.cases[1];
    qInfo("CDi %.6f with rows (wake's own %.6f), %.6f without", r.cdrag, r.cdragWake, k.cdrag);
    QCOMPARE(k.cdrag, k.cdragWake);
    QVERIFY(std::fabs(k.cdrag / r.cdragWake - 1) < 0.01);
    QVERIFY(std::fabs(cutSolution.cases[0].cdrag) < 1e-6);
}

void TestPanelSolverFlow::spheroidCrossFlow()
{
    // A 1:4 prolate spheroid closed by triangle fans at its poles, in cross
    // flow and in axial flow: the surface speed of an ellipsoid is a constant
    // factor times the free stream's tangential part, 2 / (2 - A) with Lamb's
    // coefficient A of the flow's axis.
    const double a = 2.0, b = 0.5;
    PanelInput in = meshgen::Spheroid(a, b, 60, 48);
    in.alpha = {90.0, 0.0};
    in.beta = {0.0, 0.0};
    PanelSolution sol;
    std::string error;
    QVERIFY2(Solve_Panels(in, sol, error), error.c_str());
    const double e = std::sqrt(1 - b * b / (a * a)), l = std::log((1 + e) / (1 - e));
    const double axial = 2 * (1 - e * e) / (e * e * e) * (0.5 * l - e);
    const double cross = 1 / (e * e) - (1 - e * e) / (2 * e * e * e) * l;
    const Vec3 speed[2] = {{0, 0, 2 / (2 - cross)}, {2 / (2 - axial), 0, 0}};
    for (int c = 0; c < 2; ++c) {
        double sum = 0, poles = 0;
        int poleCount = 0;
        for (std::size_t u = 0; u < sol.surface.size(); ++u) {
            const Vec3 p = sol.centres[sol.surface[u]];
            Vec3 normal{p.x / (a * a), p.y / (b * b), p.z / (b * b)};
            normal = (1 / Norm(normal)) * normal;
            const Vec3 vt = speed[c] - Dot(speed[c], normal) * normal;
            const double err = sol.cp[u][c] - (1 - Dot(vt, vt));
            sum += err * err;
            if (in.panels[sol.surface[u]].type == SurfaceTriangle) {
                poles += err * err;
                ++poleCount;
            }
        }
        const double rms = std::sqrt(sum / sol.surface.size()), poleRms = std::sqrt(poles / poleCount);
        qInfo("%s flow: Cp rms error %.4f, on the %d pole triangles %.4f", c == 0 ? "cross" : "axial", rms,
              poleCount, poleRms);
        QCOMPARE(poleCount, 96);
        QVERIFY2(rms < 0.01, qPrintable(QString::number(rms)));
        QVERIFY2(poleRms < 0.02, qPrintable(QString::number(poleRms)));
    }
}

namespace {

// A rectangular wing of span 8 on 20 strips, korvane's chord stations.
PanelInput Canopy_Wing(double z = 0.0)
{
    meshgen::WingSpec spec;
    spec.stations = meshgen::Canopy_Stations();
    spec.sectionCount = 21;
    spec.cosineSpan = false;
    spec.alpha = {0.0, 4.0};
    PanelInput in = meshgen::Wing(spec);
    for (auto &node : in.nodes)
        node[2] += z;
    return in;
}

// The input without panel k (from 0), the later panels' ids one lower.
PanelInput Without_Panel(PanelInput in, int k)
{
    in.panels.erase(in.panels.begin() + k);
    for (InputPanel &p : in.panels)
        for (int &nb : p.neighbours)
            nb = nb == k + 1 ? 0 : nb - (nb > k + 1);
    return in;
}

// Both inputs in one.
PanelInput Together(PanelInput a, const PanelInput &b)
{
    const int nodes = int(a.nodes.size()), panels = int(a.panels.size());
    a.nodes.insert(a.nodes.end(), b.nodes.begin(), b.nodes.end());
    for (InputPanel p : b.panels) {
        for (int &id : p.nodes)
            id += id ? nodes : 0;
        for (int &nb : p.neighbours)
            nb += nb ? panels : 0;
        a.panels.push_back(p);
    }
    return a;
}

} // namespace

void TestPanelSolverFlow::meshDefects_data()
{
    // Meshes that must not be solved as they stand, and what the refusal names.
    QTest::addColumn<PanelInput>("input");
    QTest::addColumn<QString>("message");
    const int n = 40; // panels round a section
    QTest::newRow("panel missing mid-wing") << Without_Panel(Canopy_Wing(), 10 * n + 7)
        << "the surface has a hole where a panel is missing: no panel covers the loop of 4 edges";
    QTest::newRow("panel missing at the trailing edge") << Without_Panel(Canopy_Wing(), 10 * n)
        << "the surface has a hole where a panel is missing: no panel covers the loop of 4 edges";
    QTest::newRow("panel missing beside a tip") << Without_Panel(Canopy_Wing(), 7)
        << "the surface has a hole where a panel is missing: no panel covers the loop of 42 edges";
    QTest::newRow("the wing twice, 1e-9 apart") << Together(Canopy_Wing(), Canopy_Wing(1e-9))
        << "lie on top of each other (their centres 1e-09 m apart, facing the same way)";
    QTest::newRow("the wing twice, a micron apart") << Together(Canopy_Wing(), Canopy_Wing(1e-6))
        << "lie on top of each other (their centres 1e-06 m apart, facing the same way)";
}

void TestPanelSolverFlow::meshDefects()
{
    QFETCH(PanelInput, input);
    QFETCH(QString, message);
    PanelSolution sol;
    std::string error;
    QVERIFY(!Solve_Panels(input, sol, error));
    QVERIFY2(QString::fromStdString(error).startsWith(message.startsWith("the surface") ? message : "panel "),
             error.c_str());
    QVERIFY2(QString::fromStdString(error).contains(message), error.c_str());
}

void TestPanelSolverFlow::biplane()
{
    // Two wings a chord apart, one above the other, are no surface given twice:
    // they solve, and together lift more than one of them alone and less than
    // twice that (each flies in the other's downwash).
    const PanelInput alone = Canopy_Wing();
    const PanelInput pair = Together(Canopy_Wing(), Canopy_Wing(1.0));
    PanelSolution one, two;
    std::string error;
    QVERIFY2(Solve_Panels(alone, one, error), error.c_str());
    QVERIFY2(Solve_Panels(pair, two, error), error.c_str());
    const double single = one.cases[1].clift, both = two.cases[1].clift; // on one wing's area
    qInfo("lift coefficient of one wing alone %.4f, of the two together %.4f", single, both);
    QVERIFY2(both > 1.2 * single && both < 1.9 * single, qPrintable(QString("%1 %2").arg(single).arg(both)));
}

KORVANE_TEST_MAIN_CORE(TestPanelSolverFlow)
#include "tst_panelsolver_flow.moc"
