// The lift slope at korvane's mesh density against the same wing's mesh-converged
// slope, refined in both directions: swept, tapered and unswept wings.
#include "korvane_test.h"

#include "cfd/panelsolver/panelinput.h"
#include "cfd/panelsolver/panelsolver.h"
#include "meshgen.h"

#include <cmath>

using namespace panelsolver;

namespace {

// A wing of span 8 and the given aspect ratio, straight taper from the root to
// the tips (0: an elliptic planform), its quarter-chord line swept back by
// `sweep` degrees, a symmetric four-digit section; `chordwise` points round each
// section (0: korvane's chord stations, 20 even steps over each surface) and
// `strips` strips of even width, as korvane meshes a canopy at its ribs.
meshgen::WingSpec Planform(double ar, double taper, double sweep, double thickness, int chordwise, int strips)
{
    meshgen::WingSpec spec;
    const double span = 8.0;
    spec.span = span;
    if (taper > 0) {
        const double root = span / ar * 2.0 / (1.0 + taper);
        spec.chord = [=](double y) { return root * (1.0 - (1.0 - taper) * std::fabs(2.0 * y / span)); };
    } else {
        const double root = 4.0 * span / (kPi * ar);
        spec.chord = [=](double y) { return root * std::sqrt(std::max(0.0, 1.0 - std::pow(2.0 * y / span, 2))); };
    }
    spec.sweepDegrees = sweep;
    spec.sweepChord = 0.25;
    spec.thickness = thickness;
    if (chordwise == 0)
        spec.stations = meshgen::Canopy_Stations();
    else
        spec.stationCount = chordwise - 1;
    spec.sectionCount = strips + 1;
    spec.cosineSpan = false;
    spec.alpha = {0.0, 4.0};
    return spec;
}

double Lift_Slope(const meshgen::WingSpec &spec)
{
    const PanelInput in = meshgen::Wing(spec);
    PanelSolution sol;
    std::string error;
    if (!Solve_Panels(in, sol, error))
        return std::nan("");
    return (sol.cases[1].clift - sol.cases[0].clift) / (4.0 * kPi / 180.0);
}

} // namespace

class TestPanelSolverConvergence : public QObject
{
    Q_OBJECT
private slots:
    void liftSlopeAtKorvaneDensity_data();
    void liftSlopeAtKorvaneDensity();
    void thinSweptLiftAtKorvaneDensity_data();
    void thinSweptLiftAtKorvaneDensity();
};

void TestPanelSolverConvergence::liftSlopeAtKorvaneDensity_data()
{
    QTest::addColumn<double>("ar");
    QTest::addColumn<double>("taper");
    QTest::addColumn<double>("sweep");
    QTest::addColumn<double>("thickness");
    QTest::newRow("swept 30, aspect ratio 8, untapered") << 8.0 << 1.0 << 30.0 << 0.12;
    QTest::newRow("swept 30, aspect ratio 6, taper 0.3") << 6.0 << 0.3 << 30.0 << 0.12;
    QTest::newRow("swept 45, aspect ratio 6, untapered") << 6.0 << 1.0 << 45.0 << 0.12;
    QTest::newRow("swept 45, aspect ratio 8, taper 0.3") << 8.0 << 0.3 << 45.0 << 0.12;
    QTest::newRow("unswept, aspect ratio 8, untapered") << 8.0 << 1.0 << 0.0 << 0.12;
    QTest::newRow("unswept, aspect ratio 6, taper 0.3") << 6.0 << 0.3 << 0.0 << 0.12;
    QTest::newRow("elliptic, aspect ratio 6, 6 % section") << 6.0 << 0.0 << 0.0 << 0.06;
}

void TestPanelSolverConvergence::liftSlopeAtKorvaneDensity()
{
    // korvane's density: 20 panels over each surface, 40 strips. Refined alone,
    // the chordwise stations settle by 160 points round the section (320 move
    // the slope by less than 0.02 %) and the strips converge at first order or
    // faster: the slope is linear in the strip width or flatter towards zero
    // width. The two parts add up (the 80 x 80 run lies within 0.1 % of their
    // sum), so that twice the change from 40 x 40 to 80 x 80 reaches the
    // converged slope within about 0.25 % (against the converged chordwise
    // value plus the strips extrapolated at first order). korvane's is held to
    // it within 2 %; before the trailing edge's linear strengths ran along the
    // edge the swept wings came out 1.4-6 % high (up to 10 % with the strips
    // closer together at the tips).
    QFETCH(double, ar);
    QFETCH(double, taper);
    QFETCH(double, sweep);
    QFETCH(double, thickness);
    const double korvane = Lift_Slope(Planform(ar, taper, sweep, thickness, 0, 40));
    const double fine = Lift_Slope(Planform(ar, taper, sweep, thickness, 80, 80));
    const double converged = 2 * fine - korvane;
    qInfo("lift slope %.4f at 40 x 40 (korvane's stations), %.4f at 80 x 80, converged %.4f: %+.2f %%", korvane,
          fine, converged, 100 * (korvane / converged - 1));
    QVERIFY(std::isfinite(korvane) && std::isfinite(fine));
    // the refined wing lifts a little less: the mesh errors make the lift high
    QVERIFY2(fine < korvane, qPrintable(QString("%1 %2").arg(korvane).arg(fine)));
    QVERIFY2(std::fabs(korvane / converged - 1) < 0.02, qPrintable(QString::number(korvane / converged)));
}

void TestPanelSolverConvergence::thinSweptLiftAtKorvaneDensity_data()
{
    QTest::addColumn<double>("ar");
    QTest::addColumn<double>("sweep");
    QTest::addColumn<double>("thickness");
    QTest::newRow("swept 30, aspect ratio 8, 6 % section") << 8.0 << 30.0 << 0.06;
    QTest::newRow("swept 30, aspect ratio 8, 3 % section") << 8.0 << 30.0 << 0.03;
    QTest::newRow("swept 45, aspect ratio 6, 3 % section") << 6.0 << 45.0 << 0.03;
}

void TestPanelSolverConvergence::thinSweptLiftAtKorvaneDensity()
{
    // Thin sections on swept wings at korvane's density against the converged
    // slope taken apart: the chordwise stations converged at 160 points round
    // the section on the same 40 strips, less the strips' own part, twice the
    // change from 40 to 80 strips at 80 points round (the strips converge at
    // first order or faster, so this takes the most the strips can add). On
    // thin sections the 80-point mesh's own chordwise error is no longer small
    // against korvane's, so the 80 x 80 wing alone is no converged value here
    // (measured so, the 6 % wing came out 2.2 % high, taken apart 1.7 %). Before
    // the mesh lines across a swept nose took its parabola, these wings came out
    // 2.7 %, 7 % and 5 % high.
    QFETCH(double, ar);
    QFETCH(double, sweep);
    QFETCH(double, thickness);
    const double korvane = Lift_Slope(Planform(ar, 1.0, sweep, thickness, 0, 40));
    const double chordwise = Lift_Slope(Planform(ar, 1.0, sweep, thickness, 160, 40));
    const double strips40 = Lift_Slope(Planform(ar, 1.0, sweep, thickness, 80, 40));
    const double strips80 = Lift_Slope(Planform(ar, 1.0, sweep, thickness, 80, 80));
    const double converged = chordwise - 2 * (strips40 - strips80);
    qInfo("lift slope %.4f at 40 x 40 (korvane's stations), %.4f at 160 x 40, %.4f and %.4f at 80 x 40 and "
          "80 x 80, converged %.4f: %+.2f %%",
          korvane, chordwise, strips40, strips80, converged, 100 * (korvane / converged - 1));
    QVERIFY(std::isfinite(korvane) && std::isfinite(converged));
    QVERIFY2(strips80 < strips40, qPrintable(QString("%1 %2").arg(strips40).arg(strips80)));
    QVERIFY2(std::fabs(korvane / converged - 1) < 0.02, qPrintable(QString::number(korvane / converged)));
}

KORVANE_TEST_MAIN_CORE(TestPanelSolverConvergence)
#include "tst_panelsolver_convergence.moc"
