#pragma once
// Point-mass glide of a wingsuit pilot in a vertical plane.
//
// The pilot starts horizontally at a low speed, dives, and flattens out as lift
// builds up. Every step moves the pilot 0.25 m along the path. An optional
// impulse raises the attack angle along a triangle for a set time once the
// pilot reaches a trigger speed.

#include <QPointF>
#include <QVector>

#include <functional>
#include <vector>

// One integration step. Fourteen doubles in this order; `spare` is never written.
struct FlightState
{
    double time = 0;          // simulated time at the end of the step, s
    double path_length = 0;   // distance flown along the path, m
    double x = 0;             // horizontal distance from the start, m
    double y = 0;             // height lost since the start, m (positive downwards)
    double spare = 0;
    double path_angle = 0;    // path angle below the horizontal after the step, rad
    double speed = 0;         // speed at the start of the step, m/s
    double new_speed = 0;     // speed after the step, m/s
    double vx = 0;            // step displacement / step time at the start speed, m/s
    double vy = 0;
    double new_vx = 0;        // the same scaled with the speed after the step
    double new_vy = 0;
    double acceleration = 0;  // |velocity change| / step time, m/s^2
    double attack_angle = 0;  // attack angle used in the step (base + impulse), degrees
};
static_assert(sizeof(FlightState) == 14 * sizeof(double), "FlightState is 14 doubles");

// The coefficient table of the suit: one attack-angle column shared by CD and CL.
constexpr int Table_Nodes = 6;
extern const double Table_Attack_Angles[Table_Nodes]; // degrees
extern const double Table_CD[Table_Nodes];
extern const double Table_CL[Table_Nodes];

// Constants of the model.
constexpr double Flight_Gravity = 9.81;
constexpr double Flight_Half_Density = 0.6125;   // half of 1.225 kg/m^3
constexpr double Flight_Path_Step = 0.25;        // m per step
constexpr double Flight_Kmh = 3.6;               // m/s -> km/h
constexpr double Flight_Lowest_Start_Speed = 0.5;
constexpr double Animation_Frame_Step = 0.075;   // s of flight per frame
constexpr double Animation_Limit = 60.0;         // s
// A computation never stores more steps than this (62.5 km of path).
constexpr int Flight_Max_Steps = 250000;

// Coefficient of one table column at the attack angle alpha (degrees), from the
// natural cubic spline through the six nodes; alpha is clamped to [0, 45].
// A NaN alpha gives NaN.
double Flight_Coefficient(double alpha, const double column[Table_Nodes]);

// Increase of the attack angle (degrees) at time t for an impulse window
// [start, end]: a triangle rising to `increase` at the window's midpoint.
double Impulse_Bump(bool impulse_on, double increase, double start, double end, double t);

// Fills out[0..m-1] with the natural cubic spline through (x[i], y[i]), i < n,
// sampled from x[0] in m equal steps of (x[n-1] - x[0]) / m (the last node is not
// sampled). Writes nothing when x[n-1] <= x[0] or the nodes make no spline.
void Spline_Sample_Range(int n, int m, const double *x, const double *y, double *out);

// m points (attack angle, coefficient) of one table column for the plot: both
// columns are resampled as functions of the node index.
QVector<QPointF> Coefficient_Curve(int n, const double *alphas, const double *values, int m);

// Why the last computation stopped.
enum class FlightEnd {
    EndTime,      // reached the requested end time (or had nothing to do)
    LeftRange,    // the pilot passed x_range; the crossing step is not stored
    Stalled,      // the speed along the path fell to zero or below
    NotFinite,    // a value of the step was not finite (absurd parameters)
    StepLimit,    // Flight_Max_Steps steps were stored
};

// The flight parameters, the computed states and the animation driver.
class FlightModel
{
public:
    FlightModel();
    virtual ~FlightModel() = default;

    // Flight parameters (construction defaults).
    double mass = 90;            // kg
    double area = 2.2;           // m^2
    double start_speed = 0.1;    // m/s
    double attack_angle = 0;     // degrees
    bool impulse_on = false;
    double trigger_speed = 240;  // km/h
    double impulse_width = 10;   // s
    double max_increase = 20;    // degrees

    double x_range = 1000;       // m; the flight ends when the pilot passes it
    std::vector<FlightState> states;
    FlightState current;         // the step just computed (the view also uses it)
    double anim_time = 0;        // end time of the frame being computed
    FlightEnd end_reason = FlightEnd::EndTime;

    // Called once per animation frame to show the states; returns false to
    // stop the animation. Tests replace it.
    std::function<bool()> frame_callback;

    // Recomputes the flight from the start until the simulated time reaches
    // end_time. Returns true when it stopped at the end time (or did nothing),
    // false when the flight is over: the pilot passed x_range, or the flight
    // ended on a stall, a non-finite value or the step limit (see end_reason).
    bool calculate_flight(double end_time);

    // Computes the flight for end times growing by 0.075 s up to 60 s and calls
    // frame_callback before each computation after the first. Stops early when
    // the flight is over or the callback returns false. A call made while an
    // animation runs (from inside a frame) restarts that animation.
    void Animate_Flight();

    bool Is_Animating() const { return animating_; }

private:
    // State of one computation between steps, so an animation frame can carry
    // on from where the previous frame stopped instead of starting over; the
    // steps are the same as those of a computation from the start.
    struct Integrator
    {
        bool started = false;
        bool over = false;      // the flight ended; nothing more to compute
        bool result = true;     // what the computation returned
        double k = 0;           // dynamic-pressure factor / mass
        double V = 0, t = 0, s = 0, X = 0, Y = 0, gamma = 0, sin_g = 0, cos_g = 1;
        bool latch = false;
        double window_start = 4000, window_end = 0;
        // Parameters the computation started with.
        double mass = 0, area = 0, start_speed = 0, attack_angle = 0;
        bool impulse_on = false;
        double trigger_speed = 0, impulse_width = 0, max_increase = 0, x_range = 0;
    };

    void Start_Computation();
    bool Parameters_Unchanged() const;
    bool Continue_Computation(double end_time);
    bool Advance_Flight(double end_time);

    Integrator run_;
    bool animating_ = false;
    bool restart_ = false;
};
