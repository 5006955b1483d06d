// Contour preparation, conformal map and potential-flow results, checked
// against the closed-form Joukowski solution, thin-airfoil and thickness
// theory, and hand-computed values; plus the degenerate inputs.
#include "korvane_test.h"
#include "test_airfoils.h"
#include "veltrane/airfoil_io.h"
#include "veltrane/analysis.h"
#include "veltrane/conmap.h"
#include "veltrane/flow.h"

#include <QTemporaryDir>

#include <cmath>
#include <memory>

using namespace veltrane;

namespace {

const double kDeg = M_PI / 180.0;

std::unique_ptr<AnalysisData> Analysed(const QPolygonF &contour)
{
    auto d = std::make_unique<AnalysisData>();
    if (!Analyse_Contour(*d, contour, "test.dat"))
        return nullptr;
    return d;
}

bool AllFinite(const AnalysisData &d)
{
    auto ok = [](const double *v, int n) {
        for (int i = 0; i < n; ++i)
            if (!std::isfinite(v[i]))
                return false;
        return true;
    };
    return ok(d.x, kGridSize) && ok(d.y, kGridSize) && ok(d.xr, kGridSize) && ok(d.yr, kGridSize)
        && ok(d.xm, kGridSize) && ok(d.ym, kGridSize) && ok(d.node_angles, kGridSize)
        && ok(d.coef_a, kSeriesTerms) && ok(d.coef_b, kSeriesTerms) && std::isfinite(d.map_scale)
        && std::isfinite(d.zero_lift_angle);
}

// The program's lift at an incidence in degrees from the chord line.
double ProgramCl(const AnalysisData &d, double incidenceDeg)
{
    return Lift_Coefficient(d, incidenceDeg - d.zero_lift_angle / kDeg);
}

} // namespace

class TestAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void contourParameter();
    void derotation();
    void prepareContour();
    void prepareRefusesWrongSize();
    void normaliseRange_data();
    void normaliseRange();
    void taperAndRelax();
    void gSearch();
    void scanTheta();

    void joukowski_data();
    void joukowski();
    void symmetricNaca_data();
    void symmetricNaca();
    void flowIdentities();
    void cpArraysFullyWritten();

    void percentFileGivesSameAnalysis();
    void degenerateContours_data();
    void degenerateContours();
    void repeatedPointsAreHarmless();
    void flowBeforeAnyAirfoil();
    void openTrailingEdge();
    void resolutionIndependence();
};

void TestAnalysis::contourParameter()
{
    const double x[5] = {1, 0.5, 0, 0.5, 1};
    const std::vector<double> t = Contour_Parameter(5, x);
    const double expected[5] = {0, M_PI / 2, M_PI, 3 * M_PI / 2, 2 * M_PI};
    for (int i = 0; i < 5; ++i)
        QVERIFY(std::fabs(t[size_t(i)] - expected[i]) < 1e-12);
    // A repeated point moves to the midpoint of its own and the next value.
    const double xr[6] = {1, 0.5, 0.5, 0, 0.5, 1};
    const std::vector<double> tr = Contour_Parameter(6, xr);
    QVERIFY(std::fabs(tr[2] - (M_PI / 2 + M_PI) / 2) < 1e-12);
    // x a hair beyond the chord gives an angle, not NaN.
    const double xo[3] = {1, 1.0000001, 0};
    for (double v : Contour_Parameter(3, xo))
        QVERIFY(std::isfinite(v));
}

// A symmetric contour turned nose-down by 0.05 comes back symmetric: for a
// symmetric section the centroid direction and the zero-lift direction agree.
void TestAnalysis::derotation()
{
    const QPolygonF sym = testfoils::Naca4(0, 0, 0.12, 40);
    QPolygonF turned;
    for (const QPointF &p : sym)
        turned.append(Rotate_Point(0.05, 1.0, 0.0, p.x(), p.y()));
    QVector<double> x, y;
    for (const QPointF &p : turned) {
        x.append(p.x());
        y.append(p.y());
    }
    QVERIFY(std::fabs(Chord_Angle(x.size(), x.data(), y.data()) + 0.05) < 1e-12);
    AnalysisData d2;
    const QPolygonF sym256 = Resample_Contour(kGridSize, Normalise_Contour(Resample_Contour_1024(1024, sym)));
    const QPolygonF same = Derotate_Contour(d2, sym256);
    QVERIFY(std::fabs(d2.chord_rotation) < 1e-6);
    QVERIFY(QLineF(same[77], sym256[77]).length() < 1e-6);

    // The prepared 256-point contour: turned by minus its zero-lift angle.
    const QPolygonF work = Resample_Contour(kGridSize, Normalise_Contour(Resample_Contour_1024(1024, turned)));
    QCOMPARE(work.size(), kGridSize);
    AnalysisData d3;
    Derotate_Contour(d3, work);
    QVERIFY2(std::fabs(d3.chord_rotation + 0.05) < 1e-3, qPrintable(QString::number(d3.chord_rotation)));
}

void TestAnalysis::prepareContour()
{
    const QPolygonF work = Resample_Contour(kGridSize, Normalise_Contour(Resample_Contour_1024(1024, testfoils::Naca4(0.04, 0.4, 0.12, 60))));
    QCOMPARE(work.size(), kGridSize);
    QCOMPARE(work.first(), QPointF(1.0, 0.0));
    auto d = std::make_unique<AnalysisData>();
    QVERIFY(Prepare_Contour(*d, work));
    QCOMPARE(d->theta[0], 0.0);
    QCOMPARE(d->theta[kGridSize - 1], 2 * M_PI);
    for (int i = 0; i < kGridSize; ++i)
        QCOMPARE(d->node_angles[i], d->theta[i]);
    QCOMPARE(d->x[0], d->x[kGridSize - 1]);
    QCOMPARE(d->y[0], d->y[kGridSize - 1]);
    QCOMPARE(d->xr[0], d->xr[kGridSize - 1]);
    QCOMPARE(d->yr[0], d->yr[kGridSize - 1]);
    // Turned by minus the zero-lift angle: the turned section has none left.
    QVERIFY(std::fabs(d->chord_rotation + Zero_Lift_Angle(work)) < 1e-15);
    QVERIFY(d->chord_rotation > 2.0 * kDeg);
    qInfo("zero-lift angle left after turning: %g rad", Zero_Lift_Angle(d->derotated_contour));
    QVERIFY(std::fabs(Zero_Lift_Angle(d->derotated_contour)) < 2e-4);
    // The degree-63 smoothing keeps the contour (within a few thousandths).
    double maxDev = 0.0;
    for (int i = 0; i < kGridSize; ++i) {
        maxDev = std::max(maxDev, std::fabs(d->x[i] - d->derotated_contour[i].x()));
        maxDev = std::max(maxDev, std::fabs(d->y[i] - d->derotated_contour[i].y()));
    }
    qInfo("smoothing moves the contour by at most %g", maxDev);
    QVERIFY(maxDev < 3e-3);
}

void TestAnalysis::prepareRefusesWrongSize()
{
    auto d = std::make_unique<AnalysisData>();
    d->chord_rotation = 0.25;
    d->x[3] = 7.0;
    QVERIFY(!Prepare_Contour(*d, testfoils::Naca4(0, 0, 0.12, 200))); // 401 points
    QVERIFY(!Prepare_Contour(*d, QPolygonF()));
    QCOMPARE(d->chord_rotation, 0.25);
    QCOMPARE(d->x[3], 7.0);
}

void TestAnalysis::normaliseRange_data()
{
    QTest::addColumn<QVector<double>>("in");
    QTest::addColumn<QVector<double>>("out");
    QTest::newRow("example") << QVector<double>{2, 4, 3} << QVector<double>{0, 1, 0.5};
    QTest::newRow("already unit") << QVector<double>{0, 0.25, 1} << QVector<double>{0, 0.25, 1};
    // Once an endless loop: a constant or NaN array is left as it is.
    QTest::newRow("constant") << QVector<double>{0.7, 0.7, 0.7} << QVector<double>{0.7, 0.7, 0.7};
    QTest::newRow("nan") << QVector<double>{0, qQNaN(), 1} << QVector<double>{0, qQNaN(), 1};
}

void TestAnalysis::normaliseRange()
{
    QFETCH(QVector<double>, in);
    QFETCH(QVector<double>, out);
    Normalise_Range(in.size(), in.data());
    for (int i = 0; i < in.size(); ++i)
        QVERIFY(std::fabs(in[i] - out[i]) < 1e-15 || (std::isnan(in[i]) && std::isnan(out[i])));
}

void TestAnalysis::taperAndRelax()
{
    std::vector<double> c(256);
    for (int i = 0; i < 256; ++i)
        c[size_t(i)] = 0.01 * std::sin(0.1 * i) + 0.02;
    const double at12 = c[12], at243 = c[243];
    Taper_Ends(256, c.data());
    QCOMPARE(c[0], 0.0);
    QCOMPARE(c[255], 0.0);
    QCOMPARE(c[12], at12);
    QCOMPARE(c[243], at243);
    for (int i = 1; i < 12; ++i) {
        QVERIFY(std::fabs(c[size_t(i)] - at12 * i / 12) < 1e-15);
        QVERIFY(std::fabs(c[size_t(255 - i)] - at243 * i / 12) < 1e-15);
    }

    // A correction that would fold the node angles is applied with a smaller
    // step: the angles stay strictly increasing for the next spline.
    std::vector<double> nodes(256), wild(256);
    for (int i = 0; i < 256; ++i) {
        nodes[size_t(i)] = 2 * M_PI * i / 255;
        wild[size_t(i)] = (i % 2 ? 1.0 : -1.0) * 0.05;
    }
    Relax_Nodes(256, nodes.data(), wild.data());
    QCOMPARE(nodes[0], 0.0);
    QCOMPARE(nodes[255], 2 * M_PI);
    for (int i = 1; i < 256; ++i)
        QVERIFY(nodes[size_t(i)] > nodes[size_t(i - 1)]);
}

void TestAnalysis::gSearch()
{
    const int N = 256;
    const double d = 2 * M_PI / (N - 1);
    std::vector<double> v(N);
    for (int j = 0; j < N; ++j)
        v[size_t(j)] = double(j) / (N - 1);
    // The target at the first value searched: that sample's grid angle.
    QVERIFY(std::fabs(G_search(N, 50, v[30], v.data()) - 30 * d) < 1e-12);
    // Between two samples: linear interpolation.
    QVERIFY(std::fabs(G_search(N, 50, (v[60] + v[61]) / 2, v.data()) - 60.5 * d) < 1e-12);
    // No sample pair reaches the target: the node's own angle (no correction),
    // not 0, which would drag the node to the trailing edge.
    QVERIFY(std::fabs(G_search(N, 50, 5.0, v.data()) - 50 * d) < 1e-15);
    QCOMPARE(Angle_Offset(50, std::vector<double>(N, 5.0).data(), v.data(), N), 0.0);
}

void TestAnalysis::scanTheta()
{
    // a, b of y = 0.1 sin t (a symmetric ellipse-like section): least x near pi.
    double a[4] = {0, 0, 0, 0}, b[4] = {0, 0.1, 0, 0};
    const double s = Scale_For_Leading_Edge(4, a, b, M_PI);
    const double x0 = 1 - 2 * s + 0.1;
    QCOMPARE(Scan_Theta(4, a, b, s, x0, M_PI), M_PI);
    QVERIFY(std::fabs(Map_X_Of_Angle(4, a, b, x0, s, M_PI)) < 1e-15);
    QVERIFY(std::fabs(Map_X_Of_Angle(4, a, b, x0, s, 0.0) - 1.0) < 1e-15);
    QCOMPARE(Solve_Theta(4, a, b), M_PI);
}

// The Joukowski airfoil: its exact lift, zero-lift angle and surface pressure
// are closed forms (see test_airfoils.h). The file is written, read back and
// analysed like any airfoil file.
void TestAnalysis::joukowski_data()
{
    QTest::addColumn<double>("eps");
    QTest::addColumn<double>("delta");
    QTest::addColumn<double>("clTolerance");
    QTest::addColumn<double>("cpTolerance");
    // eps sets the thickness, delta the camber (zero-lift angles 0, -1.09,
    // -2.10 and -4.09 degrees).
    QTest::newRow("12% symmetric") << 0.1 << 0.0 << 0.01 << 0.005;
    QTest::newRow("6% cambered") << 0.05 << 0.02 << 0.01 << 0.01;
    QTest::newRow("10% cambered") << 0.08 << 0.04 << 0.01 << 0.03;
    QTest::newRow("12% strongly cambered") << 0.1 << 0.08 << 0.015 << 0.05;
}

void TestAnalysis::joukowski()
{
    QFETCH(double, eps);
    QFETCH(double, delta);
    QFETCH(double, clTolerance);
    QFETCH(double, cpTolerance);
    const testfoils::Joukowski J(eps, delta);
    QTemporaryDir tmp;
    const QString path = tmp.filePath("joukowski.dat");
    QVERIFY(testfoils::WriteXY(path, J.Contour(201)));
    const QPolygonF read = Read_Airfoil_File(path);
    QCOMPARE(read.size(), 201);
    auto d = Analysed(read);
    QVERIFY(d);
    QVERIFY(AllFinite(*d));
    QVERIFY(d->pass_count >= 1 && d->pass_count <= 5);

    // Zero-lift angle within 0.1 degree.
    const double zl = d->zero_lift_angle / kDeg;
    QVERIFY2(std::fabs(zl - J.ZeroLiftAngle() / kDeg) < 0.1,
             qPrintable(QString("zero-lift %1 exact %2").arg(zl).arg(J.ZeroLiftAngle() / kDeg)));

    // The map's image of the unit circle lies on the exact contour.
    double off = 0.0;
    for (int i = 0; i < kGridSize; i += 5) {
        const QPointF p = Map_Point(*d, kSeriesTerms, 1.0, 2 * M_PI * i / (kGridSize - 1), d->map_x0, d->map_y0,
                                    d->map_scale, d->coef_a, d->coef_b);
        const QPointF q = J.Point(J.NearestPhi(p));
        off = std::max(off, QLineF(p, q).length());
    }
    QVERIFY2(off < 3e-3, qPrintable(QString::number(off)));

    for (double inc : {0.0, 5.0, 10.0}) {
        const double exact = J.Cl(inc * kDeg);
        const double cl = ProgramCl(*d, inc);
        QVERIFY2(std::fabs(cl - exact) < 1e-3 + clTolerance * std::fabs(exact),
                 qPrintable(QString("incidence %1: CL %2 exact %3").arg(inc).arg(cl).arg(exact)));

        // Surface pressure at the map's points, against the exact pressure at
        // the nearest point of the exact contour, away from the nose (where a
        // ten-thousandth of the chord moves the suction peak) and the tail.
        double angles[kGridSize], cp[kGridSize];
        Cp_Over_Angle(*d, inc * kDeg - d->zero_lift_angle, angles, cp);
        double worst = 0.0;
        for (int i = 1; i < kGridSize - 4; ++i) {
            const QPointF p = Map_Point(*d, kSeriesTerms, 1.0, angles[i], d->map_x0, d->map_y0, d->map_scale,
                                        d->coef_a, d->coef_b);
            if (p.x() < 0.05 || p.x() > 0.9)
                continue;
            worst = std::max(worst, std::fabs(cp[i] - J.Cp(J.NearestPhi(p), inc * kDeg)));
        }
        QVERIFY2(worst < cpTolerance, qPrintable(QString("incidence %1: Cp off by %2").arg(inc).arg(worst)));
    }
}

// Symmetric NACA sections: no zero-lift angle, and the lift slope of thickness
// theory, 2 pi (1 + 0.77 t/c) per radian.
void TestAnalysis::symmetricNaca_data()
{
    QTest::addColumn<double>("t");
    QTest::newRow("0006") << 0.06;
    QTest::newRow("0012") << 0.12;
    QTest::newRow("0018") << 0.18;
}

void TestAnalysis::symmetricNaca()
{
    QFETCH(double, t);
    auto d = Analysed(testfoils::Naca4(0, 0, t, 80));
    QVERIFY(d);
    QVERIFY(std::fabs(d->zero_lift_angle) < 1e-6);
    QVERIFY(std::fabs(d->chord_rotation) < 1e-6);
    // At zero incidence: neither lift nor moment.
    QVERIFY2(std::fabs(ProgramCl(*d, 0.0)) < 1e-4, qPrintable(QString::number(ProgramCl(*d, 0.0))));
    QVERIFY2(std::fabs(Moment_Coefficient(*d, -d->zero_lift_angle, 0.25)) < 1e-4,
             qPrintable(QString::number(Moment_Coefficient(*d, -d->zero_lift_angle, 0.25))));
    // Lift changes sign with incidence.
    QVERIFY(ProgramCl(*d, 1.0) > 0.0 && ProgramCl(*d, -1.0) < 0.0);
    const double slope = (ProgramCl(*d, 2.0) - ProgramCl(*d, -2.0)) / (4.0 * kDeg);
    const double theory = 2 * M_PI * (1 + 0.77 * t);
    QVERIFY2(std::fabs(slope / theory - 1.0) < 0.02, qPrintable(QString("slope %1 theory %2").arg(slope).arg(theory)));
}

void TestAnalysis::flowIdentities()
{
    auto d = Analysed(testfoils::Naca4(0.04, 0.4, 0.12, 60));
    QVERIFY(d);
    // Stagnation at the trailing edge (Kutta condition) for every incidence.
    for (double a : {-0.2, 0.0, 0.1, 0.3})
        QVERIFY(Velocity_Ratio(*d, kSeriesTerms, 1.0, 0.0, a) < 1e-12);
    // Far field: 1 / map_scale.
    QVERIFY(std::fabs(Far_Field_Velocity(*d) * d->map_scale - 1.0) < 1e-6);
    // Moment about the leading and the trailing edge differ by the force
    // normal to the x axis: the lift when the stream runs along that axis.
    const double cl = Lift_Coefficient(*d, 0.0);
    QVERIFY(std::fabs(Moment_Coefficient(*d, 0.0, 0.0) - Moment_Coefficient(*d, 0.0, 1.0) + cl) < 1e-12);
    // Camber up: negative zero-lift angle; the mirrored section: positive.
    QVERIFY(d->zero_lift_angle < -1.0 * kDeg);
    QPolygonF mirrored = d->work_contour;
    for (QPointF &p : mirrored)
        p.setY(-p.y());
    QVERIFY(std::fabs(Zero_Lift_Angle(mirrored) + d->zero_lift_angle) < 1e-12);
    // Thin-airfoil theory for the 4412 mean line: about -4.15 degrees.
    QVERIFY(std::fabs(d->zero_lift_angle / kDeg + 4.15) < 0.15);
    // Circulation.
    d->incidence_deg = d->zero_lift_angle / kDeg;
    QVERIFY(std::fabs(Circulation_Value(*d)) < 1e-15);
    d->incidence_deg = (d->zero_lift_angle + 0.1) / kDeg;
    QVERIFY(std::fabs(Circulation_Value(*d) + 2 * std::sin(0.1)) < 1e-12);
    // Mapped circle: closed, through the trailing edge, chord about 1.
    const QPolygonF c = Mapped_Circle(*d, kSeriesTerms, 1.0, d->map_x0, d->map_y0, d->map_scale, d->coef_a, d->coef_b);
    QCOMPARE(c.size(), kGridSize);
    QVERIFY(QLineF(c.first(), QPointF(1, 0)).length() < 1e-3);
    QVERIFY(QLineF(c.first(), c.last()).length() < 1e-9);
    QVERIFY(std::fabs(c.boundingRect().width() - 1.0) < 0.01);
    // Map_Point_XY is Map_Point in polar form; Rotate_Contour turns back.
    const QPointF p1 = Map_Point(*d, kSeriesTerms, 1.5, 2.0, d->map_x0, d->map_y0, d->map_scale, d->coef_a, d->coef_b);
    const QPointF p2 = Map_Point_XY(*d, kSeriesTerms, 1.5 * std::cos(2.0), 1.5 * std::sin(2.0), d->map_x0, d->map_y0,
                                    d->map_scale, d->coef_a, d->coef_b);
    QVERIFY(QLineF(p1, p2).length() < 1e-12);
    const QPolygonF r = Rotate_Contour(Rotate_Contour(c, 0.3), -0.3);
    QVERIFY(QLineF(r[100], c[100]).length() < 1e-12);
}

// Every entry of the Cp arrays is written (the lower arrays were once read
// where nothing had been written).
void TestAnalysis::cpArraysFullyWritten()
{
    auto d = Analysed(testfoils::Naca4(0.02, 0.4, 0.12, 60));
    QVERIFY(d);
    double xu[kGridSize], xl[kGridSize], cu[kGridSize], cl[kGridSize];
    std::fill(xu, xu + kGridSize, qQNaN());
    std::fill(xl, xl + kGridSize, qQNaN());
    std::fill(cu, cu + kGridSize, qQNaN());
    std::fill(cl, cl + kGridSize, qQNaN());
    Cp_Distribution(*d, 0.1, xu, xl, cu, cl);
    for (int i = 0; i < kGridSize; ++i)
        QVERIFY(std::isfinite(xu[i]) && std::isfinite(xl[i]) && std::isfinite(cu[i]) && std::isfinite(cl[i]));
    QCOMPARE(cu[0], 1.0);
    for (int i = 252; i < kGridSize; ++i)
        QCOMPARE(cl[i], 1.0);
    QCOMPARE(cu[129], 0.0);
    QCOMPARE(cl[127], 0.0);
    double angles[kGridSize], cp[kGridSize];
    Cp_Over_Angle(*d, 0.1, angles, cp);
    QCOMPARE(cp[128], cu[128]);
    QCOMPARE(cp[128], cl[128]);
}

// A file in percent of the chord once gave an all-NaN analysis.
void TestAnalysis::percentFileGivesSameAnalysis()
{
    QTemporaryDir tmp;
    const QPolygonF foil = testfoils::Naca4(0.02, 0.4, 0.12, 60);
    QVERIFY(testfoils::WriteXY(tmp.filePath("unit.dat"), foil, 1.0));
    QVERIFY(testfoils::WriteXY(tmp.filePath("pct.dat"), foil, 100.0));
    auto a = Analysed(Read_Airfoil_File(tmp.filePath("unit.dat")));
    auto b = Analysed(Read_Airfoil_File(tmp.filePath("pct.dat")));
    QVERIFY(a && b);
    QVERIFY(AllFinite(*b));
    QVERIFY(std::fabs(a->zero_lift_angle - b->zero_lift_angle) < 1e-5);
    QVERIFY(std::fabs(ProgramCl(*a, 4.0) - ProgramCl(*b, 4.0)) < 1e-4);
}

void TestAnalysis::degenerateContours_data()
{
    QTest::addColumn<QPolygonF>("contour");
    QTest::addColumn<bool>("analysed");
    QTest::newRow("empty") << QPolygonF() << false;
    QTest::newRow("one point") << QPolygonF{{1, 0}} << false;
    QTest::newRow("constant") << QPolygonF(50, QPointF(0.3, 0.2)) << false;
    QTest::newRow("vertical line") << QPolygonF{{0.5, 0}, {0.5, 0.1}, {0.5, 0.2}, {0.5, -0.1}} << false;
    QTest::newRow("nan") << QPolygonF{{1, 0}, {0.5, qQNaN()}, {0, 0}, {0.5, -0.05}, {1, 0}} << false;
    QTest::newRow("starts at nose") << QPolygonF(testfoils::Naca4(0, 0, 0.12, 40).mid(40)) << false;
    // Out and back along one line: no section, refused with a reason.
    QTest::newRow("three points") << QPolygonF{{1, 0}, {0, 0.05}, {1, 0}} << false;
    // Points that double back along x near the trailing edge.
    QPolygonF wavy = testfoils::Naca4(0.02, 0.4, 0.12, 60);
    wavy[1].setX(wavy[2].x() - 1e-4);
    wavy[wavy.size() - 2].setX(1.0002);
    QTest::newRow("wavy trailing edge") << wavy << true;
}

// No hang, no abort: a clean refusal (record untouched) or finite results.
void TestAnalysis::degenerateContours()
{
    QFETCH(QPolygonF, contour);
    QFETCH(bool, analysed);
    auto d = std::make_unique<AnalysisData>();
    d->file_name = "previous.dat";
    d->map_scale = 0.27;
    const bool ok = Analyse_Contour(*d, contour, "new.dat");
    QCOMPARE(ok, analysed);
    if (ok) {
        QVERIFY(AllFinite(*d));
        QCOMPARE(d->file_name, QString("new.dat"));
    } else {
        QCOMPARE(d->file_name, QString("previous.dat"));
        QCOMPARE(d->map_scale, 0.27);
    }
}

// Repeated points (ordinary in hand-made files) once stopped the spline.
void TestAnalysis::repeatedPointsAreHarmless()
{
    const QPolygonF foil = testfoils::Naca4(0.02, 0.4, 0.12, 60);
    QPolygonF doubled;
    for (const QPointF &p : foil) {
        doubled.append(p);
        doubled.append(p);
    }
    auto a = Analysed(foil);
    auto b = Analysed(doubled);
    QVERIFY(a && b);
    QVERIFY(AllFinite(*b));
    QVERIFY(std::fabs(ProgramCl(*a, 4.0) - ProgramCl(*b, 4.0)) < 1e-3);
}

// The record before the first airfoil: the flow results are finite (the
// pages may be painted before a file is opened).
void TestAnalysis::flowBeforeAnyAirfoil()
{
    auto d = std::make_unique<AnalysisData>();
    double xu[kGridSize], xl[kGridSize], cu[kGridSize], cl[kGridSize];
    Cp_Distribution(*d, 0.1, xu, xl, cu, cl);
    for (int i = 0; i < kGridSize; ++i)
        QVERIFY(std::isfinite(cu[i]) && std::isfinite(cl[i]) && std::isfinite(xu[i]) && std::isfinite(xl[i]));
    QVERIFY(std::isfinite(Lift_Coefficient(*d, 5.0)));
    QVERIFY(std::isfinite(Moment_Coefficient(*d, 0.1, 0.25)));
    QVERIFY(std::isfinite(Velocity_Ratio(*d, kSeriesTerms, 1.0, 1.0, 0.1)));
    QCOMPARE(Circulation_Value(*d), 0.0);
    QCOMPARE(Zero_Lift_Angle(QPolygonF()), 0.0);
}

// A trailing edge of some thickness (most files): once the contour was closed
// by overwriting its last point, a kink that turned the zero-lift angle of a
// NACA 2412 from -2.1 to +7 degrees and the lift negative.
void TestAnalysis::openTrailingEdge()
{
    const QPolygonF closed = testfoils::Naca4(0.02, 0.4, 0.12, 80);
    QPolygonF open = closed;
    for (int i = 0; i < open.size(); ++i)
        open[i].ry() += (i <= 80 ? 1.0 : -1.0) * 0.00126 * open[i].x(); // 0.25 % thick at the tail
    auto a = Analysed(closed);
    auto b = Analysed(open);
    QVERIFY(a && b);
    QVERIFY2(std::fabs(a->zero_lift_angle - b->zero_lift_angle) < 0.02 * kDeg,
             qPrintable(QString("%1 %2").arg(a->zero_lift_angle / kDeg).arg(b->zero_lift_angle / kDeg)));
    QVERIFY(std::fabs(ProgramCl(*b, 5.0) / ProgramCl(*a, 5.0) - 1.0) < 0.005);
    // Thin-airfoil theory for the 2412 mean line: zero-lift angle -2.08
    // degrees, quarter-chord moment -0.053 (thickness makes it a little more
    // nose-down in potential flow).
    QVERIFY(std::fabs(b->zero_lift_angle / kDeg + 2.08) < 0.1);
    const double cm = Moment_Coefficient(*b, 4.0 * kDeg - b->zero_lift_angle, 0.25);
    QVERIFY2(cm < -0.050 && cm > -0.065, qPrintable(QString::number(cm)));
}

// Coarse and dense files of the same section give the same answers.
void TestAnalysis::resolutionIndependence()
{
    auto coarse = Analysed(testfoils::Naca4(0.02, 0.4, 0.12, 17));
    auto dense = Analysed(testfoils::Naca4(0.02, 0.4, 0.12, 400));
    QVERIFY(coarse && dense);
    QVERIFY(std::fabs(coarse->zero_lift_angle - dense->zero_lift_angle) < 0.01 * kDeg);
    QVERIFY(std::fabs(ProgramCl(*coarse, 5.0) - ProgramCl(*dense, 5.0)) < 1e-3);
    QVERIFY(std::fabs(Moment_Coefficient(*coarse, 0.1, 0.25) - Moment_Coefficient(*dense, 0.1, 0.25)) < 1e-3);
}

KORVANE_TEST_MAIN_CORE(TestAnalysis)
#include "tst_analysis.moc"
