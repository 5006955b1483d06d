/*
 * Turns the flow cases of a solver result into the glide polar of wing, pilot and lines.
 * Compute_Polar runs the chain, and its order matters: rope totals, then the coefficient table,
 * then the results table, then the rows interpolated from both. The design record carries the
 * tables from step to step, so the smaller functions can also be called alone once their tables
 * are filled. Angles are in degrees between functions, while Glide_Angle_Iteration returns
 * radians.
 */
#include "cfd/glidepolar.h"

#include "bridle/bridlecascade.h"
#include "cfd/apameresults.h"
#include "geometry/core/fits.h"
#include "record/designdata.h"
#include "recompute/recompute.h"
#include "record/recordhelpers.h"

#include <algorithm>
#include <cmath>

namespace {

double Mean_Chord(const DesignData *d)
{
    return d->flatArea / d->span;
}

// Not a number for a rib index outside the record. That value passes through
// Trim_To_Pilot_Displacement into Compute_Polar, where it fails the displacement test and so
// rejects the rows with pull; without pull the displacement is not tested.
double First_Rib_Chord(const DesignData *d)
{
    if (d->firstRib < 0 || d->firstRib >= MAX_RIBS)
        return std::nan("");
    return To_Metres(d, d->ribChord[d->firstRib]);
}

const double *Table(const DesignData *d, int row)
{
    return d->caseCoefficients[row];
}

} // namespace

void Compute_Case_Aerodynamics(DesignData *d, const ApameModel *m)
{
    if (m->case_num < POLAR_CASES)
        return;
    const double S = d->flatArea;
    // Pilot and lines add the same drag area to each case, whatever the incidence.
    const double fixedDrag = d->pilotDrag * d->pilotArea + d->ropesArea * d->ropesDrag;
    for (int i = 0; i < POLAR_CASES; ++i) {
        d->caseCoefficients[CASE_ANGLE][i] = i;
        d->caseCoefficients[LIFT_AREA][i] = m->clift[i] * S;
        d->caseCoefficients[WING_DRAG_AREA][i] = 0.95 * std::fabs(m->cdrag[i]) * S;
        const double cdi = Induced_Drag_Coefficient(d, m->clift[i]);
        // Reads the wing drag area stored two lines above, so that row has to be filled first.
        d->caseCoefficients[DRAG_AREA][i] = fixedDrag + cdi * S + d->caseCoefficients[WING_DRAG_AREA][i];
        d->caseCoefficients[MOMENT_VALUE][i] = m->cm[i] / d->projectedArea;
    }
}

// For example cl = 0.6, aspect ratio 5 and Oswald factor 0.9 give 0.36 / pi / 4.5, about 0.0255.
double Induced_Drag_Coefficient(const DesignData *d, double cl)
{
    return cl * cl / POLAR_PI / (d->flatAspectRatio * d->oswaldFactor);
}

double Interpolate_Cases(int n, const double *x, const double *y, double at)
{
    if (n < 1)
        return std::nan("");
    // Holding the abscissa inside the table keeps the cubic from running away beyond its end
    // points. The x values must ascend.
    at = std::clamp(at, x[0], x[n - 1]);
    return Cspline_Value_At(n, x, y, at);
}

double Glide_Angle_Iteration(double drag, double lift, double weight, double pull, int *evaluations)
{
    if (evaluations)
        *evaluations = 0;
    if (lift == 0)
        return 0;
    const double r = drag / lift;
    const double t = pull / weight;
    // The start value 1 for previous only makes sure that the first pass is not taken for
    // converged.
    double gamma = 0, previous = 1;
    for (int k = 0; k < 11; ++k) {
        // A difference that is not a number ends the search like a converged one.
        if (!(std::fabs(gamma - previous) > 1e-6))
            return gamma;
        previous = gamma;
        // With drag / lift = 0.125 and no pull the values run 0, 0.1253, 0.1243 and settle at
        // atan(0.125) = 0.12435 rad, a glide ratio of 8. Enough pull makes the angle negative, a
        // climb. An argument beyond 1 or -1 gives not a number, which is then returned.
        gamma = std::asin(std::cos(gamma) * r - t);
        if (evaluations)
            ++*evaluations;
    }
    return gamma;
}

double Glide_Angle(const DesignData *d, double alpha)
{
    const double *X = Table(d, CASE_ANGLE);
    const double L = Interpolate_Cases(POLAR_CASES, X, Table(d, LIFT_AREA), alpha);
    const double D = Interpolate_Cases(POLAR_CASES, X, Table(d, DRAG_AREA), alpha);
    return Glide_Angle_Iteration(D, L, POLAR_G * d->pilotWeight, POLAR_G * d->pullingForce) * POLAR_RAD;
}

double Dynamic_Pressure(const DesignData *d, double alpha, double gamma)
{
    const double La = Interpolate_Cases(POLAR_CASES, Table(d, CASE_ANGLE), Table(d, LIFT_AREA), alpha);
    // A weight of 100 on a lift area of 20 in level flight gives 981 / 20 = 49.05 N/m², which
    // Airspeed_From_Pressure turns into 8.95 m/s.
    return std::cos(gamma * POLAR_DEG) * POLAR_G * d->pilotWeight / La;
}

double Airspeed_From_Pressure(double q)
{
    if (!(q > 0))
        return 0;
    return std::pow(2 * q / POLAR_AIR_DENSITY, 0.5);
}

double Trim_Pilot_Position(const DesignData *d, double alpha, double gamma, double beta, double q, double M)
{
    const double theta = gamma > 0 ? beta * POLAR_DEG : -beta * POLAR_DEG;
    const double a = alpha * POLAR_DEG;
    // The weight divided by q is an area, so it can be summed with the drag areas P and R. The
    // lines' drag enters the moment with a third of the hang height as its arm, but enters the
    // force sum whole.
    const double A = POLAR_G * d->pilotWeight / q;
    const double P = d->pilotDrag * d->pilotArea;
    const double R = d->ropesDrag * d->ropesArea;
    const double c = Mean_Chord(d);
    const double H = d->hangHeight;
    return (c * M + H * A * std::sin(theta) + H * std::cos(a) * (P + R / 3))
           / (A * std::cos(theta) - std::sin(a) * (P + R)) / c;
}

double Trim_To_Pilot_Displacement(DesignData *d, double x)
{
    Compute_Lift_Center(d, 0.25);
    const double c = Mean_Chord(d);
    const double c1 = First_Rib_Chord(d);
    // Moves from fractions of the mean chord to fractions of the first rib's chord. With c = 2.5,
    // c1 = 3 and a lift centre of 0.3, x = 0.35 gives (0.25 + 0.9) / 3 = 0.383; x = 0.25 gives the
    // lift centre itself.
    return ((x - 0.25) * c + d->liftCentre * c1) / c1;
}

void Compute_Case_Results(DesignData *d)
{
    for (int i = 0; i < POLAR_CASES; ++i) {
        const double X = d->caseCoefficients[CASE_ANGLE][i];
        // The order is fixed: the pressure needs the glide angle, and the trim position needs
        // both.
        const double G = Glide_Angle(d, X);
        d->caseResults[GLIDE_ANGLE][i] = G;
        d->caseResults[PITCH_ANGLE][i] = X - G;
        const double Q = Dynamic_Pressure(d, X, G);
        d->caseResults[DYNAMIC_PRESSURE][i] = Q;
        d->caseResults[TRIM_POSITION][i] =
            Trim_Pilot_Position(d, X, G, X - G, Q, d->caseCoefficients[MOMENT_VALUE][i]);
    }
}

QList<PolarRow> Compute_Polar(DesignData *d, const ApameModel *m)
{
    Compute_Ropes_Totals(d);
    Compute_Case_Aerodynamics(d, m);
    QList<PolarRow> rows;
    d->polarPointCount = 0;
    Compute_Case_Results(d);
    const double *X = d->caseCoefficients[CASE_ANGLE];
    const bool pulled = d->pullingForce > 0;
    // Rows only within the solved incidences: beyond the last case the tables
    // would be held at their last value and repeat it as if it had been solved.
    const double last = X[POLAR_CASES - 1];
    // Quarter degrees are exact in binary, so the last case's angle of 12 is itself reached, at k
    // = 48. A glide angle that is not a number fails both acceptance rules.
    for (int k = 0; k < 52; ++k) {
        const double x = 0.25 * k;
        if (!(x <= last))
            break;
        const double e = Interpolate_Cases(POLAR_CASES, X, d->caseResults[TRIM_POSITION], x);
        const double g = Interpolate_Cases(POLAR_CASES, X, d->caseResults[GLIDE_ANGLE], x);
        const double V = Airspeed_From_Pressure(Interpolate_Cases(POLAR_CASES, X, d->caseResults[DYNAMIC_PRESSURE], x));
        const double m100 = 100 * Trim_To_Pilot_Displacement(d, e);
        const bool accepted = pulled ? (x > 0.25 && g <= 0 && m100 > -90) : (x >= 1 && g > 0);
        if (!accepted)
            continue;
        PolarRow row;
        row.trim = e;
        row.alpha = x;
        row.gamma = g;
        row.speed = V;
        row.vx = V * std::cos(g * POLAR_DEG);
        row.vy = V * std::sin(g * POLAR_DEG);
        // With pull the column shows the vertical speed, otherwise the glide ratio. The tangent
        // cannot be 0 there, because g > 0 was required.
        if (pulled)
            row.text = QStringLiteral(" %1").arg(row.vy, 0, 'f', 2);
        else
            row.text = QStringLiteral(" %1 ").arg(1 / std::tan(g * POLAR_DEG), 0, 'f', 2);
        // With pull, a row whose speed or angle came out as 0 does not climb and is dropped here.
        if (!pulled || row.vy < 0) {
            rows.append(row);
            d->polarPointCount = int(rows.size());
        }
    }
    return rows;
}

int Polar_Rope_Count(const DesignData *d)
{
    if (!d->cfdWithBridle)
        return 0;
    int count = 0;
    // A group whose count lies outside 0 to LINE_ENTRIES adds nothing. Counts of 20 and 15 give 2
    // x 35 = 70.
    for (const LineGroup &g : d->bridle.lineGroups)
        count += g.headD < 0 || g.headD > LINE_ENTRIES ? 0 : g.headD;
    return 2 * count;
}

int Best_Glide_Row(const QList<PolarRow> &rows)
{
    int best = 0;
    // The bound lies above the 90 degrees an arcsine can reach, so the first real angle replaces
    // it. With pull the smallest angle is the steepest climb. A caller has to check for an empty
    // list before using the 0.
    double bound = 200;
    for (int k = 0; k < rows.size(); ++k)
        if (rows[k].gamma < bound) {
            bound = rows[k].gamma;
            best = k;
        }
    return best;
}

void Store_Polar_Speeds(DesignData *d, const QList<PolarRow> &rows)
{
    d->polarPointCount = int(rows.size());
    if (rows.size() < 2)
        return;
    // Writing stops at entry 99, while the stored count is the full number of rows.
    const int n = int(std::min<qsizetype>(rows.size(), 100));
    for (int k = 1; k < n; ++k) {
        d->polarTables[0][k] = rows[k].vx;
        d->polarTables[1][k] = rows[k].vy;
    }
}
