#include "plumetta/flight_model.h"

#include "plumetta/natural_spline.h"

#include <cmath>
#include <limits>

const double Table_Attack_Angles[Table_Nodes] = {0, 10, 20, 30, 40, 45};
const double Table_CD[Table_Nodes] = {0.05, 0.15, 0.4, 0.8, 1.14, 1.95};
const double Table_CL[Table_Nodes] = {0.26, 0.75, 1.4, 2.0, 2.51, 2.75};

double Flight_Coefficient(double alpha, const double column[Table_Nodes])
{
    if (std::isnan(alpha))
        return std::numeric_limits<double>::quiet_NaN();
    const double hi = Table_Attack_Angles[Table_Nodes - 1];
    if (alpha < 0)
        alpha = 0;
    if (alpha > hi)
        alpha = hi;
    return plumetta::Natural_Spline_Value(Table_Nodes, Table_Attack_Angles, column, alpha);
}

double Impulse_Bump(bool impulse_on, double increase, double start, double end, double t)
{
    if (!impulse_on || end <= start || t <= start || t >= end)
        return 0;
    const double mid = (start + end) / 2;
    if (t <= mid)
        return increase * (t - start) / (mid - start);
    return increase * (end - t) / (end - mid);
}

void Spline_Sample_Range(int n, int m, const double *x, const double *y, double *out)
{
    if (n < 1 || !x || !(x[n - 1] > x[0]))
        return;
    plumetta::Natural_Spline_Samples(n, x, y, m, out);
}

QVector<QPointF> Coefficient_Curve(int n, const double *alphas, const double *values, int m)
{
    QVector<QPointF> curve;
    if (n < 3 || m < 1 || !alphas || !values)
        return curve;
    std::vector<double> index(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        index[static_cast<size_t>(i)] = i;
    std::vector<double> a(static_cast<size_t>(m)), v(static_cast<size_t>(m));
    if (!plumetta::Natural_Spline_Samples(n, index.data(), alphas, m, a.data())
        || !plumetta::Natural_Spline_Samples(n, index.data(), values, m, v.data()))
        return curve;
    curve.reserve(m);
    for (int k = 0; k < m; ++k)
        curve.append(QPointF(a[static_cast<size_t>(k)], v[static_cast<size_t>(k)]));
    return curve;
}

namespace {

bool All_Finite(const FlightState &s)
{
    const double v[] = {s.time, s.path_length, s.x, s.y, s.spare, s.path_angle, s.speed,
                        s.new_speed, s.vx, s.vy, s.new_vx, s.new_vy, s.acceleration,
                        s.attack_angle};
    for (double d : v)
        if (!std::isfinite(d))
            return false;
    return true;
}

} // namespace

FlightModel::FlightModel() = default;

void FlightModel::Start_Computation()
{
    states.clear();
    Integrator r;
    r.started = true;
    r.k = Flight_Half_Density * area / mass;
    r.V = start_speed < Flight_Lowest_Start_Speed ? Flight_Lowest_Start_Speed : start_speed;
    r.mass = mass;
    r.area = area;
    r.start_speed = start_speed;
    r.attack_angle = attack_angle;
    r.impulse_on = impulse_on;
    r.trigger_speed = trigger_speed;
    r.impulse_width = impulse_width;
    r.max_increase = max_increase;
    r.x_range = x_range;
    run_ = r;
    end_reason = FlightEnd::EndTime;
}

bool FlightModel::Parameters_Unchanged() const
{
    const Integrator &r = run_;
    return r.started && r.mass == mass && r.area == area && r.start_speed == start_speed
        && r.attack_angle == attack_angle && r.impulse_on == impulse_on
        && r.trigger_speed == trigger_speed && r.impulse_width == impulse_width
        && r.max_increase == max_increase && r.x_range == x_range;
}

bool FlightModel::calculate_flight(double end_time)
{
    Start_Computation();
    return Continue_Computation(end_time);
}

bool FlightModel::Advance_Flight(double end_time)
{
    // The steps up to a later end time begin with the steps already stored, so
    // carrying on gives the states of a computation from the start, as long as
    // the parameters and the stored states are those it left.
    if (!Parameters_Unchanged() || (!states.empty() && run_.t != states.back().time)
        || (states.empty() && run_.t != 0))
        return calculate_flight(end_time);
    return Continue_Computation(end_time);
}

bool FlightModel::Continue_Computation(double end_time)
{
    Integrator &r = run_;
    if (!(end_time > 0) || !(x_range > 0))
        return true;
    if (r.over)
        return r.result;
    if (!states.empty() && states.back().time >= end_time)
        return true;

    const auto finish = [&](FlightEnd why) {
        r.over = true;
        r.result = false;
        end_reason = why;
        return false;
    };

    for (;;) {
        if (states.size() >= static_cast<size_t>(Flight_Max_Steps))
            return finish(FlightEnd::StepLimit);

        // Impulse trigger: fires at most once per computation.
        if (!r.latch && impulse_on && Flight_Kmh * r.V >= trigger_speed) {
            r.latch = true;
            r.window_start = r.t;
            r.window_end = r.t + impulse_width;
        }
        const double alpha
            = attack_angle + Impulse_Bump(impulse_on, max_increase, r.window_start, r.window_end, r.t);

        const double q = r.k * r.V * r.V;
        const double cd = Flight_Coefficient(alpha, Table_CD);
        const double a = Flight_Gravity * r.sin_g - cd * q;   // along the path
        const double cl = Flight_Coefficient(alpha, Table_CL);

        const double dt = Flight_Path_Step / r.V;
        const double s = r.s + Flight_Path_Step;
        const double t = r.t + dt;
        // Speed gained normal to the path over the step; positive bends it downwards.
        const double w = dt * (Flight_Gravity * r.cos_g - cl * q);

        const double X = r.X + Flight_Path_Step * r.cos_g - 0.5 * dt * w * r.sin_g;
        const double Y = r.Y + Flight_Path_Step * r.sin_g + 0.5 * dt * w * r.cos_g;
        if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(t))
            return finish(FlightEnd::NotFinite);
        if (!(X < x_range)) {
            r.over = true;
            r.result = false;
            end_reason = FlightEnd::LeftRange;
            return false;
        }

        const double V1 = r.V + a * dt;   // speed along the old path
        if (!std::isfinite(V1) || !std::isfinite(w))
            return finish(FlightEnd::NotFinite);
        if (!(V1 > 0))
            return finish(FlightEnd::Stalled);
        const double delta = std::atan2(w, V1);
        const double gamma = r.gamma + delta;
        const double U = V1 / std::cos(delta);
        if (!(U > 0))
            return finish(FlightEnd::Stalled);

        FlightState st;
        st.time = t;
        st.path_length = s;
        st.x = X;
        st.y = Y;
        st.path_angle = gamma;
        st.speed = r.V;
        st.new_speed = U;
        const double f = 1.0 / Flight_Path_Step;
        st.vx = f * r.V * (X - r.X);
        st.vy = f * r.V * (Y - r.Y);
        st.new_vx = f * U * (X - r.X);
        st.new_vy = f * U * (Y - r.Y);
        st.acceleration = std::sqrt((st.new_vx - st.vx) * (st.new_vx - st.vx)
                                    + (st.new_vy - st.vy) * (st.new_vy - st.vy))
            / dt;
        st.attack_angle = alpha;
        if (!All_Finite(st))
            return finish(FlightEnd::NotFinite);

        current = st;
        states.push_back(st);

        r.t = t;
        r.s = s;
        r.X = X;
        r.Y = Y;
        r.V = U;
        r.gamma = gamma;
        r.sin_g = std::sin(gamma);
        r.cos_g = std::cos(gamma);

        if (t >= end_time)
            return true;
    }
}

void FlightModel::Animate_Flight()
{
    if (animating_) {
        // Asked again from inside a frame (the view shown again, say): start over.
        restart_ = true;
        return;
    }
    animating_ = true;
    do {
        restart_ = false;
        anim_time = 0;
        bool going = calculate_flight(0);
        while (going) {
            anim_time += Animation_Frame_Step;
            if (frame_callback && !frame_callback())
                break;
            if (restart_ || anim_time >= Animation_Limit)
                break;
            going = Advance_Flight(anim_time);
        }
    } while (restart_);
    animating_ = false;
}
