// Contour preparation, conformal map and potential-flow results, checked
// against the closed-form flows about Kármán–Trefftz and Joukowski sections,
// thin-airfoil and thickness theory, and hand-computed values; plus the
// degenerate inputs.
#include "korvane_test.h"
#include "panel_code.h"
#include "test_airfoils.h"
#include "airfoils/airfoilfile.h"
#include "veltrane/airfoil_io.h"
#include "veltrane/analysis.h"
#include "veltrane/conmap.h"
#include "veltrane/flow.h"
#include "veltrane/pagedata.h"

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

// Distance from p to the segment a-b.
double Segment_Distance(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return QLineF(p, a + t * ab).length();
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
    void derotation();
    void prepareContour();
    void prepareRefusesWrongSize();

    void karmanTrefftz_data();
    void karmanTrefftz();
    void joukowski_data();
    void joukowski();
    void joukowskiMoment_data();
    void joukowskiMoment();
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
    void openTrailingEdges_data();
    void openTrailingEdges();
    void bluntBaseIsAnOpenEdge();
    void surfacesEndingApart_data();
    void surfacesEndingApart();
    void mapMustFollowTheContour_data();
    void mapMustFollowTheContour();
    void resolutionIndependence();
    void resamplingKeepsTheOrder_data();
    void resamplingKeepsTheOrder();
};

// A section turned about its trailing edge turns its zero-lift direction with
// it: a symmetric section turned nose-down by 0.05 radian has the zero-lift
// angle 0.05, and the record turns it back by -0.05.
void TestAnalysis::derotation()
{
    const QPolygonF sym = testfoils::Naca4(0, 0, 0.12, 40);
    QPolygonF turned;
    for (const QPointF &p : sym)
        turned.append(Rotate_Point(0.05, 1.0, 0.0, p.x(), p.y()));
    auto a = Analysed(sym);
    auto b = Analysed(turned);
    QVERIFY(a && b);
    QVERIFY(std::fabs(a->zero_lift_angle) < 1e-9);
    QVERIFY2(std::fabs(b->zero_lift_angle - 0.05) < 1e-6, qPrintable(QString::number(b->zero_lift_angle, 'g', 12)));
    QVERIFY(std::fabs(b->chord_rotation + 0.05) < 1e-6);
    // The turned-back contour is the symmetric one (scaled by the x extent of
    // the turned one): its leading edge, the point farthest from the trailing
    // edge, back on the x axis, its surfaces as high as deep.
    const QPolygonF back = Derotate_Contour(*b, b->work_contour);
    double ymax = 0.0, ymin = 0.0;
    QPointF nose(1.0, 0.0);
    for (const QPointF &p : back) {
        ymax = std::max(ymax, p.y());
        ymin = std::min(ymin, p.y());
        if (QLineF(p, QPointF(1.0, 0.0)).length() > QLineF(nose, QPointF(1.0, 0.0)).length())
            nose = p;
    }
    QVERIFY2(std::fabs(ymax + ymin) < 1e-5, qPrintable(QString("%1 %2").arg(ymax).arg(ymin)));
    QVERIFY(ymax > 0.05);
    // Each point's mirror image lies on the contour (within the bending of
    // the contour between its points).
    for (const QPointF &p : back) {
        const QPointF m(p.x(), -p.y());
        double best = 1e9;
        for (int i = 0; i + 1 < back.size(); ++i)
            best = std::min(best, Segment_Distance(m, back[i], back[i + 1]));
        QVERIFY2(best < 1e-4, qPrintable(QString("(%1, %2): %3").arg(p.x()).arg(p.y()).arg(best)));
    }
}

// The start of the fit: the grids, the trailing edge on both ends, the node
// angles rising from 0 to 2 pi, and the trailing-edge angle of the section.
void TestAnalysis::prepareContour()
{
    const testfoils::KarmanTrefftz K(0.07, 0.09, 12.0);
    const QPolygonF work = Resample_Contour(kGridSize, Normalise_Contour(Resample_Contour_1024(1024, K.Contour(80))));
    QCOMPARE(work.size(), kGridSize);
    QCOMPARE(work.first(), QPointF(1.0, 0.0));
    auto d = std::make_unique<AnalysisData>();
    QString why;
    QVERIFY2(Prepare_Contour(*d, work, &why), qPrintable(why));
    QCOMPARE(d->theta[0], 0.0);
    QCOMPARE(d->theta[kGridSize - 1], 2 * M_PI);
    QCOMPARE(d->node_angles[0], 0.0);
    QCOMPARE(d->node_angles[kGridSize - 1], 2 * M_PI);
    for (int i = 1; i < kGridSize; ++i)
        QVERIFY(d->node_angles[i] > d->node_angles[i - 1]);
    QCOMPARE(d->xr[0], d->xr[kGridSize - 1]);
    QCOMPARE(d->yr[0], d->yr[kGridSize - 1]);
    QVERIFY(QLineF(QPointF(d->xr[0], d->yr[0]), QPointF(1.0, 0.0)).length() < 1e-12);
    // The transformation opens the trailing edge by the section's own angle.
    QVERIFY2(std::fabs(d->fit.te_exponent - K.n) < 0.01,
             qPrintable(QString("%1 %2").arg(d->fit.te_exponent).arg(K.n)));
    // Every point of the near-circle stands for a point of the section.
    for (int k = 0; k <= 20; ++k) {
        const QPointF p = Section_Point(d->fit, d->fit.length * k / 20.0);
        QVERIFY2(K.Distance(p) < 2e-6, qPrintable(QString("%1: %2").arg(k).arg(K.Distance(p))));
    }
    // The run settles; the record is the same as from the whole analysis.
    const double change = Conmap_Run(*d);
    QVERIFY(change <= 1e-6);
    auto e = Analysed(K.Contour(80));
    QVERIFY(e);
    QCOMPARE(d->zero_lift_angle, e->zero_lift_angle);
    QCOMPARE(d->map_scale, e->map_scale);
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

// Kármán–Trefftz sections: the flow about them is the circle's, so lift,
// moment and zero-lift angle are closed forms (test_airfoils.h). The file is
// written at cosine-spaced chord stations, read back and analysed like any
// airfoil file. eps sets the thickness, delta the camber, tau the
// trailing-edge angle; the rows span 6 to 18 % thickness, up to 6 % camber
// and trailing-edge angles of 0 to 20 degrees.
void TestAnalysis::karmanTrefftz_data()
{
    QTest::addColumn<double>("eps");
    QTest::addColumn<double>("delta");
    QTest::addColumn<double>("tau");
    QTest::newRow("6% symmetric, cusp") << 0.0485 << 0.0 << 0.0;
    QTest::newRow("12% symmetric, 10 deg") << 0.0704 << 0.0 << 10.0;
    QTest::newRow("18% symmetric, 20 deg") << 0.0918 << 0.0 << 20.0;
    QTest::newRow("6% thick, 2% camber, cusp") << 0.0484 << 0.0421 << 0.0;
    QTest::newRow("12% thick, 4% camber, 10 deg") << 0.0699 << 0.0884 << 10.0;
    QTest::newRow("18% thick, 6% camber, 20 deg") << 0.0898 << 0.1388 << 20.0;
    QTest::newRow("12% thick, 6% camber, cusp") << 0.1008 << 0.1344 << 0.0;
    QTest::newRow("9% thick, 3% camber, 15 deg") << 0.0239 << 0.0638 << 15.0;
    QTest::newRow("9% thick, 6% camber, 20 deg") << 0.004 << 0.122 << 20.0;
    QTest::newRow("15% thick, 2% camber, 5 deg") << 0.1152 << 0.0461 << 5.0;
}

void TestAnalysis::karmanTrefftz()
{
    QFETCH(double, eps);
    QFETCH(double, delta);
    QFETCH(double, tau);
    const testfoils::KarmanTrefftz K(eps, delta, tau);
    QTemporaryDir tmp;
    const QString path = tmp.filePath("kt.dat");
    QVERIFY(testfoils::WriteXY(path, K.Contour(80)));
    QString why;
    auto d = std::make_unique<AnalysisData>();
    QVERIFY2(Analyse_Contour(*d, veltrane::Read_Airfoil_File(path), "kt.dat", &why), qPrintable(why));
    QVERIFY(AllFinite(*d));

    // The map's zero-lift angle is the exact one.
    const double zl = d->zero_lift_angle / kDeg, exactZl = K.ZeroLiftAngle() / kDeg;
    QVERIFY2(std::fabs(zl - exactZl) < 0.02, qPrintable(QString("zero-lift %1 exact %2").arg(zl).arg(exactZl)));

    // The image of the unit circle lies on the section itself (not on one
    // stretched along its chord).
    double off = 0.0;
    for (int i = 0; i < kGridSize; i += 2) {
        const QPointF p = Map_Point(*d, kSeriesTerms, 1.0, 2 * M_PI * i / (kGridSize - 1), d->map_x0, d->map_y0,
                                    d->map_scale, d->coef_a, d->coef_b);
        off = std::max(off, K.Distance(p));
    }
    QVERIFY2(off < 1e-4, qPrintable(QString("the circle's image lies %1 off the section").arg(off)));

    for (double inc : {0.0, 5.0, 10.0}) {
        const double alpha = inc * kDeg;
        const double exactCl = K.Cl(alpha), exactCm = K.Cm(alpha, 0.25);
        const double cl = ProgramCl(*d, inc);
        const double cm = Moment_Coefficient(*d, alpha - d->zero_lift_angle, 0.25);
        QVERIFY2(std::fabs(cl - exactCl) <= 0.005 * std::fabs(exactCl) + 1e-6,
                 qPrintable(QString("incidence %1: CL %2 exact %3").arg(inc).arg(cl, 0, 'f', 5).arg(exactCl, 0, 'f', 5)));
        QVERIFY2(std::fabs(cm - exactCm) <= 1e-3,
                 qPrintable(QString("incidence %1: Cm %2 exact %3").arg(inc).arg(cm, 0, 'f', 5).arg(exactCm, 0, 'f', 5)));
        // The tolerance tells the quarter chord from 0.24 c: the moment about
        // 0.24 c differs from it by 0.01 times the force normal to the chord.
        if (inc == 10.0)
            QVERIFY(std::fabs(K.Cm(alpha, 0.24) - exactCm) > 2e-3);
    }

    // The polar pages show the same lift and quarter-chord moment.
    const PolarRows lift = Lift_Polar(*d), moment = Moment_Polar(*d);
    QCOMPARE(lift.incidence.size(), 21);
    QCOMPARE(moment.incidence.size(), 21);
    for (int row = 0; row < lift.incidence.size(); ++row) {
        const double alpha = lift.incidence[row] * kDeg;
        QCOMPARE(moment.incidence[row], lift.incidence[row]);
        QVERIFY2(std::fabs(lift.value[row] - K.Cl(alpha)) <= 0.005 * std::fabs(K.Cl(alpha)) + 1e-6,
                 qPrintable(QString("incidence %1: CL %2 exact %3").arg(lift.incidence[row]).arg(lift.value[row]).arg(K.Cl(alpha))));
        QVERIFY2(std::fabs(moment.value[row] - K.Cm(alpha, 0.25)) <= 1e-3,
                 qPrintable(QString("incidence %1: Cm %2 exact %3").arg(moment.incidence[row]).arg(moment.value[row]).arg(K.Cm(alpha, 0.25))));
    }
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
    QTest::addColumn<double>("cmTolerance");
    // eps sets the thickness, delta the camber (zero-lift angles 0, -1.09,
    // -2.10 and -4.09 degrees).
    QTest::newRow("12% symmetric") << 0.1 << 0.0 << 0.005 << 0.005 << 1e-3;
    QTest::newRow("6% cambered") << 0.05 << 0.02 << 0.005 << 0.01 << 1e-3;
    QTest::newRow("10% cambered") << 0.08 << 0.04 << 0.005 << 0.01 << 1e-3;
    QTest::newRow("12% strongly cambered") << 0.1 << 0.08 << 0.005 << 0.01 << 1e-3;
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
    const QPolygonF read = veltrane::Read_Airfoil_File(path);
    QCOMPARE(read.size(), 201);
    auto d = Analysed(read);
    QVERIFY(d);
    QVERIFY(AllFinite(*d));
    QVERIFY(d->pass_count >= 1 && d->pass_count <= 5);

    // Zero-lift angle within 0.02 degree.
    const double zl = d->zero_lift_angle / kDeg;
    QVERIFY2(std::fabs(zl - J.ZeroLiftAngle() / kDeg) < 0.02,
             qPrintable(QString("zero-lift %1 exact %2").arg(zl).arg(J.ZeroLiftAngle() / kDeg)));

    // The map's image of the unit circle lies on the exact contour.
    double off = 0.0;
    for (int i = 0; i < kGridSize; i += 5) {
        const QPointF p = Map_Point(*d, kSeriesTerms, 1.0, 2 * M_PI * i / (kGridSize - 1), d->map_x0, d->map_y0,
                                    d->map_scale, d->coef_a, d->coef_b);
        const QPointF q = J.Point(J.NearestPhi(p));
        off = std::max(off, QLineF(p, q).length());
    }
    QVERIFY2(off < 1e-4, qPrintable(QString::number(off)));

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

// The pitching moment of the whole pressure force (both arms, x dx and y dy)
// about the quarter chord, against Blasius' theorem for the exact Joukowski
// flow. The fixture's exact moment is first checked against a dense
// integration of the exact surface pressure.
void TestAnalysis::joukowskiMoment_data()
{
    joukowski_data();
}

void TestAnalysis::joukowskiMoment()
{
    QFETCH(double, eps);
    QFETCH(double, delta);
    QFETCH(double, cmTolerance);
    const testfoils::Joukowski J(eps, delta);
    auto d = Analysed(J.Contour(201));
    QVERIFY(d);
    for (double inc : {0.0, 2.0, 5.0, 10.0}) {
        double yArm = 0.0;
        const double alpha = inc * kDeg;
        // Independent route: -sum Cp ((x - 0.25) dx + y dy) over 20000 steps.
        double dense = 0.0;
        const int n = 20000;
        for (int k = 0; k < n; ++k) {
            const double p0 = 2 * M_PI * k / n, p1 = 2 * M_PI * (k + 1) / n;
            const QPointF a = J.Point(p0), b = J.Point(p1);
            const QPointF m = (a + b) / 2;
            const double cp = J.Cp((p0 + p1) / 2, alpha);
            dense -= cp * ((m.x() - 0.25) * (b.x() - a.x()) + m.y() * (b.y() - a.y()));
            yArm -= cp * m.y() * (b.y() - a.y());
        }
        // The test tells the whole force from its x arm alone.
        if (inc == 10.0 && delta > 0.0)
            QVERIFY2(std::fabs(yArm) > cmTolerance, qPrintable(QString::number(yArm)));
        const double exact = J.Cm(alpha, 0.25);
        QVERIFY2(std::fabs(dense - exact) < 1e-5, qPrintable(QString("fixture %1 %2").arg(dense).arg(exact)));

        const double cm = Moment_Coefficient(*d, alpha - d->zero_lift_angle, 0.25);
        QVERIFY2(std::fabs(cm - exact) < cmTolerance,
                 qPrintable(QString("incidence %1: Cm %2 exact %3").arg(inc).arg(cm, 0, 'f', 5).arg(exact, 0, 'f', 5)));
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
    // normal to the chord: the lift when the stream runs along the chord
    // (incidence 0, a flow angle of chord_rotation in the map's frame).
    const double along = d->chord_rotation;
    const double cl = Lift_Coefficient(*d, along / kDeg);
    QVERIFY(std::fabs(Moment_Coefficient(*d, along, 0.0) - Moment_Coefficient(*d, along, 1.0) + cl) < 1e-12);
    // Camber up: negative zero-lift angle; the mirrored section: positive.
    QVERIFY(d->zero_lift_angle < -1.0 * kDeg);
    QPolygonF mirrored = d->work_contour;
    for (QPointF &p : mirrored)
        p.setY(-p.y());
    auto m = Analysed(mirrored);
    QVERIFY(m);
    QVERIFY2(std::fabs(m->zero_lift_angle + d->zero_lift_angle) < 1e-8,
             qPrintable(QString("%1 %2").arg(m->zero_lift_angle, 0, 'g', 12).arg(d->zero_lift_angle, 0, 'g', 12)));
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
    auto a = Analysed(veltrane::Read_Airfoil_File(tmp.filePath("unit.dat")));
    auto b = Analysed(veltrane::Read_Airfoil_File(tmp.filePath("pct.dat")));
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
    // Points that double back along x near the trailing edge: a zigzag the
    // map does not follow (its image lies 0.35 % of the chord off it there).
    QPolygonF wavy = testfoils::Naca4(0.02, 0.4, 0.12, 60);
    wavy[1].setX(wavy[2].x() - 1e-4);
    wavy[wavy.size() - 2].setX(1.0002);
    QTest::newRow("wavy trailing edge") << wavy << false;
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

// Open trailing edges of 0.1 to 1 % of the chord, with tails thicker than the
// gap and tails that a lip makes thinner than the gap just ahead of the edge
// (where bending both surfaces by the whole half gap once made them cross,
// and the section was refused or its lift given a third low without a
// word). The lift and moment of each, read as points and through korvane's
// import of a file, against the panel code written in the test for the same
// section with its edge closed: an open edge of these sizes moves them by
// less than the tolerance.
void TestAnalysis::openTrailingEdges_data()
{
    QTest::addColumn<double>("gap");
    QTest::addColumn<double>("tailRatio"); // thickness at x = 0.998 over the gap; 0: no lip
    QTest::addColumn<int>("perSide");
    QTest::newRow("0.1 %, tail thicker") << 0.001 << 0.0 << 80;
    QTest::newRow("0.1 %, tail thinner") << 0.001 << 0.5 << 80;
    QTest::newRow("0.25 %, tail thicker") << 0.0025 << 0.0 << 80;
    // 161 points, 0.23 % thick at 99.8 % of the chord.
    QTest::newRow("0.25 %, tail 0.23 % thick") << 0.0025 << 0.92 << 80;
    QTest::newRow("0.25 %, tail thinner, dense") << 0.0025 << 0.5 << 200;
    QTest::newRow("0.5 %, tail thicker") << 0.005 << 0.0 << 80;
    QTest::newRow("0.5 %, tail thinner") << 0.005 << 0.6 << 80;
    QTest::newRow("1 %, tail thicker") << 0.01 << 0.0 << 80;
    QTest::newRow("1 %, tail thinner") << 0.01 << 0.8 << 80;
    QTest::newRow("1 %, tail much thinner") << 0.01 << 0.3 << 80;
}

void TestAnalysis::openTrailingEdges()
{
    QFETCH(double, gap);
    QFETCH(double, tailRatio);
    QFETCH(int, perSide);
    const QPolygonF open = testfoils::Naca4Open(0.02, 0.4, 0.12, perSide, gap, tailRatio);
    QCOMPARE(open.size(), 2 * perSide + 1);
    QVERIFY(std::fabs(QLineF(open.first(), open.last()).length() - gap) < 1e-6);
    if (tailRatio > 0) {
        // The fixture: somewhere ahead of the edge the tail is thinner than the gap.
        double thinnest = 1.0;
        for (int i = 1; i < 6; ++i)
            thinnest = std::min(thinnest, QLineF(open[i], open[open.size() - 1 - i]).length());
        QVERIFY2(thinnest < gap, qPrintable(QString("%1 %2").arg(thinnest).arg(gap)));
    }
    // The closed-edge reference: the panel code on the closed section.
    const QPolygonF closed = testfoils::Naca4(0.02, 0.4, 0.12, 160);
    const panelcode::Result ref0 = panelcode::Solve(closed, 0.0), ref5 = panelcode::Solve(closed, 5.0 * kDeg);

    QTemporaryDir tmp;
    const QString path = tmp.filePath("open.dat");
    QVERIFY(testfoils::WriteXY(path, open));
    QString message;
    const QPolygonF imported = Import_Airfoil_File(path, &message);
    QVERIFY2(!imported.isEmpty(), qPrintable(message));
    for (const QPolygonF &contour : {open, imported}) {
        auto d = std::make_unique<AnalysisData>();
        QString why, warning;
        QVERIFY2(Analyse_Contour(*d, contour, "open.dat", &why, nullptr, &warning), qPrintable(why));
        QVERIFY2(warning.isEmpty(), qPrintable(warning));
        QVERIFY(AllFinite(*d));
        QVERIFY(!Contour_Crosses_Itself(d->work_contour, false));
        const double cl0 = ProgramCl(*d, 0.0), cl5 = ProgramCl(*d, 5.0);
        const double cm5 = Moment_Coefficient(*d, 5.0 * kDeg - d->zero_lift_angle, 0.25);
        QVERIFY2(std::fabs(cl0 - ref0.cl) < 0.015 * ref0.cl + 0.003,
                 qPrintable(QString("CL at 0: %1, closed %2").arg(cl0).arg(ref0.cl)));
        QVERIFY2(std::fabs(cl5 - ref5.cl) < 0.015 * ref5.cl,
                 qPrintable(QString("CL at 5: %1, closed %2").arg(cl5).arg(ref5.cl)));
        QVERIFY2(std::fabs(cm5 - ref5.cm) < 0.005, qPrintable(QString("Cm at 5: %1, closed %2").arg(cm5).arg(ref5.cm)));
    }
}

// A blunt edge closed in the file by a base across the chord (one point or
// several) is the open edge: the flow leaves it at both corners. Once the
// Kutta condition fell on the base's middle and took 1.4 % of the lift off for
// a base of 0.002 % of the chord, 15 % for 0.05 %.
void TestAnalysis::bluntBaseIsAnOpenEdge()
{
    for (double gap : {0.00002, 0.0005, 0.0025}) {
        const QPolygonF open = testfoils::Naca4Open(0.02, 0.4, 0.12, 80, gap);
        QPolygonF based = open;
        const QPointF mid = (open.first() + open.last()) / 2.0;
        based.prepend(mid);
        based.append((mid + open.last()) / 2.0);
        based.append(mid);
        auto a = Analysed(open);
        auto b = Analysed(based);
        QVERIFY(a && b);
        QVERIFY2(std::fabs(ProgramCl(*a, 5.0) - ProgramCl(*b, 5.0)) < 1e-12,
                 qPrintable(QString("gap %1: %2 %3").arg(gap).arg(ProgramCl(*a, 5.0)).arg(ProgramCl(*b, 5.0))));
        QCOMPARE(a->zero_lift_angle, b->zero_lift_angle);
    }
}

// Surfaces that do not end at a common trailing edge are never analysed as
// if the section were whole: a surface that stops short is closed by a
// straight line and warned of; a gap wider than a tenth of the chord is
// refused.
void TestAnalysis::surfacesEndingApart_data()
{
    QTest::addColumn<QPolygonF>("contour");
    QTest::addColumn<bool>("analysed");
    QTest::addColumn<QString>("said");
    QPolygonF stops = testfoils::Naca4(0.0, 0.0, 0.10, 40);
    while (stops.last().x() > 0.86)
        stops.removeLast();
    QTest::newRow("lower surface stops at 86 %") << stops << true
                                                << QString("at 100.0 % and %1 % of the chord")
                                                       .arg(100.0 * stops.last().x(), 0, 'f', 1);
    QPolygonF cove = testfoils::Naca4(0.04, 0.4, 0.12, 40);
    while (cove.last().x() > 0.75)
        cove.removeLast();
    QTest::newRow("main element, lower surface ends at 75 %")
        << cove << true << QString("at 100.0 % and %1 % of the chord").arg(100.0 * cove.last().x(), 0, 'f', 1);
    const QPolygonF wide = testfoils::Naca4Open(0.02, 0.4, 0.12, 40, 0.25);
    const double extent = wide.boundingRect().width();
    QTest::newRow("gap of 25 %") << wide << false
                                 << QString("open by %1 % of the chord, too wide to be closed")
                                        .arg(100.0 * std::fabs(wide.first().y() - wide.last().y()) / extent, 0, 'f', 1);
}

void TestAnalysis::surfacesEndingApart()
{
    QFETCH(QPolygonF, contour);
    QFETCH(bool, analysed);
    QFETCH(QString, said);
    auto d = std::make_unique<AnalysisData>();
    QString why, warning;
    const bool ok = Analyse_Contour(*d, contour, "apart.dat", &why, nullptr, &warning);
    QCOMPARE(ok, analysed);
    const QString text = ok ? warning : why;
    QVERIFY2(text.contains(said), qPrintable(text));
    if (ok)
        QVERIFY(text.contains(QStringLiteral("straight line")));
    else
        QVERIFY(d->derotated_contour.isEmpty());
}

// A map whose image of the unit circle lies off the contour has the flow of
// another section. Steps of a misprinted point that the series rounds off by
// up to a thousandth of the chord leave the lift within 1 % of the panel code
// on the same points; a map farther off is refused with the reason.
void TestAnalysis::mapMustFollowTheContour_data()
{
    QTest::addColumn<double>("station");
    QTest::addColumn<double>("step");
    QTest::addColumn<bool>("analysed");
    QTest::newRow("1 % at 60 %") << 0.6 << 0.01 << true;
    QTest::newRow("1 % at 95 %") << 0.95 << 0.01 << true;
    QTest::newRow("0.3 % at 99 %") << 0.99 << 0.003 << true;
    QTest::newRow("1 % at 99 %") << 0.99 << 0.01 << false;
}

void TestAnalysis::mapMustFollowTheContour()
{
    QFETCH(double, station);
    QFETCH(double, step);
    QFETCH(bool, analysed);
    QPolygonF contour = testfoils::Naca4(0.02, 0.4, 0.12, 60);
    int k = 0;
    for (int i = 0; i < 60; ++i)
        if (std::fabs(contour[i].x() - station) < std::fabs(contour[k].x() - station))
            k = i;
    contour[k].ry() += step;
    auto d = std::make_unique<AnalysisData>();
    QString why;
    QCOMPARE(Analyse_Contour(*d, contour, "step.dat", &why), analysed);
    if (!analysed) {
        QVERIFY2(why.contains(QStringLiteral("does not follow its contour")), qPrintable(why));
        return;
    }
    QVERIFY(d->fit.deviation > 1e-5 && d->fit.deviation <= 1e-3);
    // The panel code on the straight lines between the points, each cut in eight.
    QPolygonF lines;
    for (int i = 0; i + 1 < contour.size(); ++i)
        for (int j = 0; j < 8; ++j)
            lines.append(contour[i] + (contour[i + 1] - contour[i]) * (j / 8.0));
    lines.append(contour.last());
    const panelcode::Result ref = panelcode::Solve(lines, 5.0 * kDeg);
    const double cl = ProgramCl(*d, 5.0);
    QVERIFY2(std::fabs(cl / ref.cl - 1.0) < 0.01, qPrintable(QString("CL %1 panel %2").arg(cl).arg(ref.cl)));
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

// Resampling follows the contour in its own order and never makes a contour
// that does not cross itself cross: not where x runs back, not across a thin
// tail with a step in it, not where a file stops short of its trailing edge.
void TestAnalysis::resamplingKeepsTheOrder_data()
{
    QTest::addColumn<QPolygonF>("contour");
    QPolygonF back = testfoils::Naca4(0.02, 0.4, 0.12, 40);
    // A point of the upper surface a little behind the one before it.
    back[20].setX(back[19].x() + 0.002);
    QTest::newRow("x runs back") << back;

    // A thin tail (0.1 % thick) whose lower surface steps up towards the upper.
    QPolygonF tail;
    for (int i = 0; i <= 40; ++i) {
        const double x = 1.0 - 0.5 * (1 - std::cos(M_PI * i / 40));
        tail.append(QPointF(x, x > 0.8 ? 0.0005 : 0.0005 + 0.5 * (0.8 - x) * x));
    }
    for (int i = 39; i >= 0; --i) {
        const double x = 1.0 - 0.5 * (1 - std::cos(M_PI * i / 40));
        const double y = x > 0.8 ? (x > 0.9 && x < 0.95 ? 0.0004 : -0.0005) : -0.0005 - 0.1 * (0.8 - x) * x;
        tail.append(QPointF(x, y));
    }
    QTest::newRow("thin tail with a step") << tail;

    // The lower surface ends at x = 0.86: a straight line closes it.
    QPolygonF shortFile = testfoils::Naca4(0.0, 0.0, 0.10, 30);
    while (shortFile.last().x() > 0.86)
        shortFile.removeLast();
    QTest::newRow("stops short of the trailing edge") << shortFile;
}

void TestAnalysis::resamplingKeepsTheOrder()
{
    QFETCH(QPolygonF, contour);
    QPolygonF closed = contour;
    if (closed.first() != closed.last())
        closed.append(closed.first());
    QVERIFY(!Contour_Crosses_Itself(Normalise_Contour(closed), false));
    const QPolygonF fine = Resample_Contour_1024(1024, contour);
    QCOMPARE(fine.size(), 1024);
    QVERIFY(!Contour_Crosses_Itself(fine, false));
    const QPolygonF work = Resample_Contour(kGridSize, Normalise_Contour(fine));
    QCOMPARE(work.size(), kGridSize);
    QVERIFY(!Contour_Crosses_Itself(work, false));
    // Every point on the contour: within a few thousandths of the lines
    // between the given points (the spline's own bending at a sharp turn).
    const QPolygonF norm = Normalise_Contour(closed);
    for (const QPointF &p : work) {
        double best = 1e9;
        for (int i = 0; i + 1 < norm.size(); ++i)
            best = std::min(best, Segment_Distance(p, norm[i], norm[i + 1]));
        QVERIFY2(best < 5e-3, qPrintable(QString("(%1, %2) is %3 off").arg(p.x()).arg(p.y()).arg(best)));
    }
    auto d = std::make_unique<AnalysisData>();
    QString why;
    QVERIFY2(Analyse_Contour(*d, contour, "order.dat", &why), qPrintable(why));
}

KORVANE_TEST_MAIN_CORE(TestAnalysis)
#include "tst_analysis.moc"
