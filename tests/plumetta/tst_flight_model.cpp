// The flight model against closed forms, hand-computed values and GSL.
#include "korvane_test.h"

#include "plumetta/flight_model.h"

#include <gsl/gsl_spline.h>

#include <cmath>

namespace {

// Natural cubic spline value built here with GSL, independent of the model's code.
double Reference_Spline(const double *x, const double *y, int n, double at)
{
    // The accelerator remembers the last interval looked up; the evaluation below takes it as an
    // argument, and it is allocated and freed apart from the spline.
    gsl_interp_accel *acc = gsl_interp_accel_alloc();
    gsl_spline *s = gsl_spline_alloc(gsl_interp_cspline, static_cast<size_t>(n));
    gsl_spline_init(s, x, y, static_cast<size_t>(n));
    double v = NAN;
    // Outside the nodes GSL returns an error and yields NaN. The return value is not looked at,
    // but a NaN makes each tolerance comparison in the tests false, so such a call fails the test.
    gsl_spline_eval_e(s, at, acc, &v);
    gsl_spline_free(s);
    gsl_interp_accel_free(acc);
    return v;
}

// Returns false at the first NaN or infinity in a record. An empty vector counts as finite, which
// matters for runs that end before a state is recorded.
bool All_Finite(const std::vector<FlightState> &states)
{
    for (const FlightState &s : states) {
        // The fields are listed by hand, so a field added to FlightState goes unchecked until it
        // is added here as well.
        const double v[] = {s.time, s.path_length, s.x, s.y, s.spare, s.path_angle, s.speed,
                            s.new_speed, s.vx, s.vy, s.new_vx, s.new_vy, s.acceleration,
                            s.attack_angle};
        for (double d : v)
            if (!std::isfinite(d))
                return false;
    }
    return true;
}

// Degrees in one radian, 180 / pi. The model's path angles are in radians, its attack angles in
// degrees.
constexpr double Deg = 57.29577951308232;

} // namespace

// Lets FlightEnd be used as a test data column in absurdParameters_data. The macro has to stand at
// global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(FlightEnd)

class TestFlightModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order declared. A slot ending in _data fills the table
    // for the slot of the same name, which then runs once per row.
    void coefficients_data();
    void coefficients();
    void coefficientCurve();
    void sampleRangeEmptyInterval();
    void impulseBump_data();
    void impulseBump();
    void firstStateOfDefaultRun();
    void nothingToCompute_data();
    void nothingToCompute();
    void steadyGlideMatchesClosedForm_data();
    void steadyGlideMatchesClosedForm();
    void impulseRaisesAttackAngle();
    void attackAngleOutsideTable();
    void defaultAnimationStopsAtRange();
    void animationFramesUpToLimit();
    void animationStopsWhenFrameRefuses();
    void absurdParameters_data();
    void absurdParameters();
    void stepLimit();
};

void TestFlightModel::coefficients_data()
{
    QTest::addColumn<double>("alpha");
    // The angles stay within 0 to 45 degrees, because the GSL reference has no value beyond its
    // end nodes.
    for (double a : {0.0, 10.0, 20.0, 30.0, 40.0, 45.0, 3.7, 17.25, 33.3, 44.9})
        QTest::addRow("%g deg", a) << a;
}

void TestFlightModel::coefficients()
{
    QFETCH(double, alpha);
    const double cd = Flight_Coefficient(alpha, Table_CD);
    const double cl = Flight_Coefficient(alpha, Table_CL);
    QVERIFY(std::abs(cd - Reference_Spline(Table_Attack_Angles, Table_CD, 6, alpha)) < 1e-12);
    QVERIFY(std::abs(cl - Reference_Spline(Table_Attack_Angles, Table_CL, 6, alpha)) < 1e-12);
    // At the nodes the spline passes through the table.
    for (int i = 0; i < 6; ++i)
        if (alpha == Table_Attack_Angles[i]) {
            // The exact comparison above picks out the rows that hit a node; the other rows rest
            // on the GSL comparison alone.
            QCOMPARE(cd, Table_CD[i]);
            QCOMPARE(cl, Table_CL[i]);
        }
}

void TestFlightModel::coefficientCurve()
{
    // The first argument is the number of nodes, the last the number of samples. The index range 0
    // to 5 is divided by 100, not 99, which gives the step 5 / 100 = 0.05.
    const QVector<QPointF> c = Coefficient_Curve(6, Table_Attack_Angles, Table_CL, 100);
    QCOMPARE(c.size(), 100);
    QCOMPARE(c.front().x(), 0.0);
    QCOMPARE(c.front().y(), 0.26);
    // Both columns are functions of the node index, sampled in steps of 0.05;
    // the last sample is at index 4.95, short of the last node.
    const double idx[6] = {0, 1, 2, 3, 4, 5};
    // Sample 1 is next to the first node, sample 40 falls on index 0.05 * 40 = 2, a node, and
    // sample 99 is the last one.
    for (int k : {1, 40, 99}) {
        const double at = 0.05 * k;
        QVERIFY(std::abs(c[k].x() - Reference_Spline(idx, Table_Attack_Angles, 6, at)) < 1e-9);
        QVERIFY(std::abs(c[k].y() - Reference_Spline(idx, Table_CL, 6, at)) < 1e-9);
    }
    QVERIFY(c.back().x() < 45.0 && c.back().x() > 44.0);
}

void TestFlightModel::sampleRangeEmptyInterval()
{
    // The nodes run downwards, so the last one lies below the first and there is no interval to
    // sample.
    const double x[3] = {2, 1, 0};
    const double y[3] = {1, 2, 3};
    // The value -7 marks untouched elements: both calls must return without writing to the output.
    // It is not reset between them, so a write by either call would show.
    double out[4] = {-7, -7, -7, -7};
    Spline_Sample_Range(3, 4, x, y, out);
    for (double v : out)
        QCOMPARE(v, -7.0);
    const double xr[3] = {0, 0, 1}; // repeated node: no spline
    Spline_Sample_Range(3, 4, xr, y, out);
    for (double v : out)
        QCOMPARE(v, -7.0);
}

void TestFlightModel::impulseBump_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("expected");
    // window 10..20 s, peak 25 degrees at 15 s
    QTest::newRow("off") << false << 15.0 << 0.0;
    QTest::newRow("at start") << true << 10.0 << 0.0;
    // The bump is a triangle with a half width of 5 s: 25 * (12 - 10) / 5 = 10 degrees.
    QTest::newRow("rising") << true << 12.0 << 10.0;
    QTest::newRow("peak") << true << 15.0 << 25.0;
    // On the way down the distance to the end counts: 25 * (20 - 19) / 5 = 5 degrees.
    QTest::newRow("falling") << true << 19.0 << 5.0;
    QTest::newRow("at end") << true << 20.0 << 0.0;
    QTest::newRow("after") << true << 25.0 << 0.0;
    QTest::newRow("before") << true << 3.0 << 0.0;
}

void TestFlightModel::impulseBump()
{
    QFETCH(bool, on);
    QFETCH(double, t);
    QFETCH(double, expected);
    QVERIFY(std::abs(Impulse_Bump(on, 25, 10, 20, t) - expected) < 1e-12);
    // The empty window never raises the angle.
    QCOMPARE(Impulse_Bump(on, 25, 4000, 0, t), 0.0);
}

void TestFlightModel::firstStateOfDefaultRun()
{
    FlightModel m;
    // The end time is shorter than the first step of 0.5 s. A step is completed once begun, so one
    // state is recorded and its time lies past the end time.
    QVERIFY(m.calculate_flight(0.1));
    QCOMPARE(m.states.size(), size_t(1));
    const FlightState &s = m.states.front();
    // A record's time is the end of its step, while speed, vx and vy are the values the step moves
    // with: x = 0.5 * 0.5 = 0.25 and, further down, y = 2.4523 * 0.5 = 1.2261.
    QCOMPARE(s.time, 0.5);
    QCOMPARE(s.path_length, 0.25);
    QCOMPARE(s.x, 0.25);
    QCOMPARE(s.speed, 0.5);
    QCOMPARE(s.vx, 0.5);
    QCOMPARE(s.attack_angle, 0.0);
    QCOMPARE(s.spare, 0.0);
    // Each tolerance fits the number of digits its expected value is given with, hence the wider
    // ones for new_vy and acceleration.
    const struct { double got, want, tol; } rows[] = {
        {s.y, 1.2261, 1e-4},       {s.path_angle, 1.4692, 1e-4}, {s.new_speed, 4.9299, 1e-4},
        {s.vy, 2.4523, 1e-4},      {s.new_vx, 4.9299, 1e-4},     {s.new_vy, 24.179, 1e-3},
        {s.acceleration, 44.35, 1e-2},
    };
    for (const auto &r : rows)
        QVERIFY2(std::abs(r.got - r.want) < r.tol,
                 qPrintable(QStringLiteral("%1 vs %2").arg(r.got, 0, 'g', 10).arg(r.want)));
    // The work record holds the step just computed.
    QCOMPARE(m.current.y, s.y);
}

void TestFlightModel::nothingToCompute_data()
{
    QTest::addColumn<double>("endTime");
    QTest::newRow("zero") << 0.0;
    QTest::newRow("negative") << -3.0;
    QTest::newRow("nan") << double(NAN);
}

void TestFlightModel::nothingToCompute()
{
    QFETCH(double, endTime);
    FlightModel m;
    // This run leaves states behind, so the empty vector after the second call shows that old
    // results are cleared even when there is nothing to compute. Such a call still counts as a
    // success.
    QVERIFY(m.calculate_flight(5));
    QVERIFY(!m.states.empty());
    QVERIFY(m.calculate_flight(endTime));
    QVERIFY(m.states.empty());
}

void TestFlightModel::steadyGlideMatchesClosedForm_data()
{
    QTest::addColumn<double>("attack");
    QTest::addColumn<double>("gammaDeg");
    QTest::addColumn<double>("speed");
    // With CL = 0.26 at 0 degrees: V^2 = 2 * 90 * 9.81 * cos(10.886 deg) / (1.225 * 2.2 * 0.26) =
    // 2475, so V = 49.75 m/s. The angle is positive for a descending path.
    QTest::newRow("0 deg") << 0.0 << 10.886 << 49.746;
    QTest::newRow("10 deg") << 10.0 << 11.310 << 29.27;
}

void TestFlightModel::steadyGlideMatchesClosedForm()
{
    QFETCH(double, attack);
    QFETCH(double, gammaDeg);
    QFETCH(double, speed);

    // Equilibrium of the same tables: tan g = CD / CL, V^2 = 2 m g cos g / (rho S CL).
    const double m = 90, S = 2.2, rho = 1.225, g = 9.81;
    const double cd = Reference_Spline(Table_Attack_Angles, Table_CD, 6, attack);
    const double cl = Reference_Spline(Table_Attack_Angles, Table_CL, 6, attack);
    const double gamma = std::atan2(cd, cl);
    const double V = std::sqrt(2 * m * g * std::cos(gamma) / (rho * S * cl));
    // The expected numbers of the data rows check the closed form itself before it is used to
    // judge the model.
    QVERIFY(std::abs(gamma * Deg - gammaDeg) < 1e-3);
    QVERIFY(std::abs(V - speed) < 0.01);

    FlightModel f;
    f.mass = m;
    f.area = S;
    f.attack_angle = attack;
    // At this speed 300 s of flight cover many kilometres. Without the larger range the run would
    // end with LeftRange before the glide could settle.
    f.x_range = 1e9;
    QVERIFY(f.calculate_flight(300));
    QCOMPARE(f.end_reason, FlightEnd::EndTime);
    const FlightState &last = f.states.back();
    QVERIFY(last.time >= 300);
    // Both comparisons are relative, one part in a thousand, so they are equally strict for the
    // two rows despite their different speeds.
    QVERIFY2(std::abs(last.path_angle / gamma - 1) < 1e-3,
             qPrintable(QString::number(last.path_angle * Deg, 'g', 8)));
    QVERIFY2(std::abs(last.new_speed / V - 1) < 1e-3, qPrintable(QString::number(last.new_speed, 'g', 8)));
    // The glide is steady over the last 20 s too, not passing through it.
    for (auto it = f.states.rbegin(); it != f.states.rend() && it->time > 280; ++it) {
        QVERIFY(std::abs(it->path_angle / gamma - 1) < 1e-3);
        QVERIFY(std::abs(it->new_speed / V - 1) < 1e-3);
    }
}

void TestFlightModel::impulseRaisesAttackAngle()
{
    FlightModel f;
    f.attack_angle = 0;
    f.impulse_on = true;
    f.trigger_speed = 245;
    f.impulse_width = 10;
    f.max_increase = 25;
    f.x_range = 1e9;
    QVERIFY(f.calculate_flight(40));

    // The trigger: the first step whose start speed reaches 245 km/h; its own
    // start time opens the window.
    size_t first = 0;
    // A record's speed is in m/s and the trigger in km/h, hence the factor 3.6: 245 km/h is 68.06
    // m/s.
    while (first < f.states.size() && f.states[first].speed * 3.6 < 245)
        ++first;
    // The lower bound makes the access to the previous state valid; the upper one proves that the
    // trigger speed was reached at all.
    QVERIFY(first > 0 && first < f.states.size());
    // Since a record holds the end time of its step, the step's start time is found in the record
    // before it.
    const double t0 = f.states[first - 1].time;

    double peak = 0, peak_time = 0;
    for (size_t i = 0; i < f.states.size(); ++i) {
        const FlightState &s = f.states[i];
        // The attack angle of a step is taken at its start, so the bump is evaluated there and not
        // at the record's own time. The first step starts at 0.
        const double start = i == 0 ? 0 : f.states[i - 1].time;
        if (start <= t0 || start >= t0 + 10)
            QCOMPARE(s.attack_angle, 0.0);
        else
            QVERIFY(std::abs(s.attack_angle - (Impulse_Bump(true, 25, t0, t0 + 10, start))) < 1e-12);
        if (s.attack_angle > peak) {
            peak = s.attack_angle;
            peak_time = start;
        }
    }
    // The bump changes by 25 / 5 = 5 degrees per second, so a step starting within 0.01 s of the
    // peak is within 0.05 degrees of it. The two tolerances belong together.
    QVERIFY(std::abs(peak - 25) < 0.05);
    QVERIFY(std::abs(peak_time - (t0 + 5)) < 0.01);
}

void TestFlightModel::attackAngleOutsideTable()
{
    // 50 degrees uses the 45-degree coefficients, -5 those at 0; the records keep
    // the angle as asked for.
    FlightModel a, b;
    a.attack_angle = 50;
    b.attack_angle = 45;
    QVERIFY(a.calculate_flight(3));
    QVERIFY(b.calculate_flight(3));
    // Equal step counts come first, so that the last states compared below belong to the same
    // step.
    QCOMPARE(a.states.size(), b.states.size());
    QCOMPARE(a.states.back().y, b.states.back().y);
    QCOMPARE(a.states.back().attack_angle, 50.0);

    a.attack_angle = -5;
    b.attack_angle = 0;
    QVERIFY(a.calculate_flight(3));
    QVERIFY(b.calculate_flight(3));
    QCOMPARE(a.states.back().y, b.states.back().y);
    QCOMPARE(a.states.back().attack_angle, -5.0);
}

void TestFlightModel::defaultAnimationStopsAtRange()
{
    FlightModel f;
    int frames = 0;
    // The callback runs once per frame, and its return value decides whether the animation goes
    // on.
    f.frame_callback = [&] {
        ++frames;
        return true;
    };
    f.Animate_Flight();
    QCOMPARE(f.end_reason, FlightEnd::LeftRange);
    // A full minute takes 800 frames, 0.075 s each, so a flight that leaves the range after about
    // 25 s takes about 25 / 0.075 = 333.
    QVERIFY2(frames > 320 && frames < 360, qPrintable(QString::number(frames)));
    QVERIFY(f.states.back().x < 1000);
    QVERIFY(f.states.back().time > 23 && f.states.back().time < 27);
    QVERIFY(f.states.size() > 4800 && f.states.size() < 5100);

    // Frames carry on where the previous one stopped: the states are those of a
    // single computation from the start.
    FlightModel g;
    // The result is false because this run, too, leaves the range before its end time. The sizes
    // are compared before the bytes, which keeps memcmp within both buffers; the match must be
    // exact, not just close.
    QVERIFY(!g.calculate_flight(f.anim_time));
    QCOMPARE(g.states.size(), f.states.size());
    QVERIFY(std::memcmp(g.states.data(), f.states.data(), f.states.size() * sizeof(FlightState)) == 0);
}

void TestFlightModel::animationFramesUpToLimit()
{
    FlightModel f;
    f.x_range = 1e9;
    int frames = 0;
    double last_computed = 0;
    f.frame_callback = [&] {
        ++frames;
        // The callback can run before a state exists, and back() on an empty vector is undefined.
        if (!f.states.empty())
            last_computed = f.states.back().time;
        return true;
    };
    f.Animate_Flight();
    QCOMPARE(frames, 800);
    QVERIFY(f.anim_time >= 60);
    // The last computation ran to just below 60 s.
    QVERIFY(last_computed < 60.1 && f.states.back().time >= 59.9);
    QVERIFY(!f.Is_Animating());
}

void TestFlightModel::animationStopsWhenFrameRefuses()
{
    FlightModel f;
    int frames = 0;
    // The count is raised before the comparison, so the tenth call is the first to return false,
    // and the refused frame is counted too.
    f.frame_callback = [&] { return ++frames < 10; };
    f.Animate_Flight();
    QCOMPARE(frames, 10);
    QVERIFY(!f.Is_Animating());
}

void TestFlightModel::absurdParameters_data()
{
    QTest::addColumn<double>("mass");
    QTest::addColumn<double>("area");
    QTest::addColumn<double>("startSpeed");
    QTest::addColumn<double>("attack");
    QTest::addColumn<double>("width");
    QTest::addColumn<FlightEnd>("reason");
    const auto T = FlightEnd::EndTime, S = FlightEnd::Stalled, N = FlightEnd::NotFinite,
               L = FlightEnd::StepLimit;
    // The light suit pulls up until its speed along the path runs out.
    QTest::newRow("1 kg, 10 m2") << 1.0 << 10.0 << 1.0 << 0.0 << 10.0 << S;
    QTest::newRow("1 kg, 10 m2, 45 deg") << 1.0 << 10.0 << 1.0 << 45.0 << 10.0 << S;
    // Free fall: straight down, for the whole minute.
    QTest::newRow("zero area") << 90.0 << 0.0 << 1.0 << 0.0 << 10.0 << T;
    QTest::newRow("zero mass") << 0.0 << 2.2 << 1.0 << 0.0 << 10.0 << N;
    // Drag that pushes: the speed runs away and the steps shrink to nothing.
    QTest::newRow("negative mass") << -90.0 << 2.2 << 1.0 << 0.0 << 10.0 << L;
    QTest::newRow("negative area") << 90.0 << -2.2 << 1.0 << 0.0 << 10.0 << L;
    // The square of 1e300 exceeds the range of a double and becomes infinite.
    QTest::newRow("huge start speed") << 90.0 << 2.2 << 1e300 << 0.0 << 10.0 << N;
    QTest::newRow("infinite start speed") << 90.0 << 2.2 << double(INFINITY) << 0.0 << 10.0 << N;
    QTest::newRow("nan start speed") << 90.0 << 2.2 << double(NAN) << 0.0 << 10.0 << N;
    QTest::newRow("nan mass") << double(NAN) << 2.2 << 1.0 << 0.0 << 10.0 << N;
    QTest::newRow("nan impulse width") << 90.0 << 2.2 << 1.0 << 0.0 << double(NAN) << N;
    // The coefficients are held at the 45-degree end of the table, and 1e308 itself is still
    // finite, so the run goes its full time.
    QTest::newRow("huge attack angle") << 90.0 << 2.2 << 1.0 << 1e308 << 10.0 << T;
}

void TestFlightModel::absurdParameters()
{
    QFETCH(double, mass);
    QFETCH(double, area);
    QFETCH(double, startSpeed);
    QFETCH(double, attack);
    QFETCH(double, width);
    QFETCH(FlightEnd, reason);
    FlightModel f;
    f.mass = mass;
    f.area = area;
    f.start_speed = startSpeed;
    f.attack_angle = attack;
    f.impulse_on = true;
    // A low trigger, 50 km/h or 13.9 m/s, lets the impulse come into play in runs that gain speed,
    // so its width matters as well.
    f.trigger_speed = 50;
    f.impulse_width = width;
    int frames = 0;
    f.frame_callback = [&] {
        ++frames;
        return true;
    };
    f.Animate_Flight();
    QCOMPARE(f.end_reason, reason);
    QVERIFY(frames <= 800);
    QVERIFY(f.states.size() <= size_t(Flight_Max_Steps));
    // This holds for runs ending in NotFinite too: the step that fails must not be left among the
    // recorded states.
    QVERIFY(All_Finite(f.states));
    // Equal times are allowed, since steps that shrink far enough no longer change the sum.
    // Starting at 1 also covers runs with no states or a single one.
    for (size_t i = 1; i < f.states.size(); ++i)
        QVERIFY(f.states[i].time >= f.states[i - 1].time);
    for (const FlightState &s : f.states)
        QVERIFY(s.speed > 0 && s.new_speed > 0);
}

void TestFlightModel::stepLimit()
{
    FlightModel f;
    // Even at 50 m/s, 1e9 s of flight cover 5e10 m, well below this range, so neither the range
    // nor the end time can stop the run before the step limit does.
    f.x_range = 1e12;
    QVERIFY(!f.calculate_flight(1e9));
    QCOMPARE(f.end_reason, FlightEnd::StepLimit);
    QCOMPARE(f.states.size(), size_t(Flight_Max_Steps));
}

KORVANE_TEST_MAIN_CORE(TestFlightModel)
#include "tst_flight_model.moc"
