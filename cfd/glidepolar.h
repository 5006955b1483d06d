#pragma once
// The glide polar of the canopy with its pilot and lines, from the 13 flow cases
// of a CFD run: per case the lift and drag areas of the whole glider, the
// equilibrium glide angle, the dynamic pressure and the trim position (the point
// along the chord under which the pilot hangs for the moments to balance), and
// the polar rows at angles of attack 0, 0.25, ... up to the last case's angle.
//
// The per-case tables live in the design record, 13 entries each:
//   caseCoefficients[CASE_ANGLE]     case angle X (degrees, the case index)
//   caseCoefficients[LIFT_AREA]      CLIFT x flat area
//   caseCoefficients[WING_DRAG_AREA] 0.95 |CDRAG| x flat area
//   caseCoefficients[DRAG_AREA]      pilot + lines + induced + wing drag areas
//   caseCoefficients[MOMENT_VALUE]   CM / projected area
//   caseResults[GLIDE_ANGLE]         equilibrium glide angle (degrees)
//   caseResults[PITCH_ANGLE]         X - glide angle (degrees)
//   caseResults[DYNAMIC_PRESSURE]    q (N/m²)
//   caseResults[TRIM_POSITION]       trim position (fraction of the mean chord)
// and the rows' speeds for the velocity polar in polarTables[0] (horizontal) and
// polarTables[1] (vertical), with the row count in polarPointCount.
//
// The constants are the ones the polar has always used: pi as 3.141592653, the
// degree factors derived from it, g = 9.81 and air density 1.225.

#include <QList>
#include <QString>

class DesignData;
struct ApameModel;

constexpr int POLAR_CASES = 13;
constexpr double POLAR_PI = 3.141592653;
constexpr double POLAR_DEG = 0.017453292516666667;   // degrees to radians
constexpr double POLAR_RAD = 57.29577952383886;      // radians to degrees
constexpr double POLAR_G = 9.81;
constexpr double POLAR_AIR_DENSITY = 1.225;

// Rows of caseCoefficients.
enum { CASE_ANGLE = 0, LIFT_AREA = 1, WING_DRAG_AREA = 2, DRAG_AREA = 3, MOMENT_VALUE = 4 };
// Rows of caseResults.
enum { GLIDE_ANGLE = 0, PITCH_ANGLE = 1, DYNAMIC_PRESSURE = 2, TRIM_POSITION = 3 };

// Fills X, La, Dw, Da and M from the first 13 cases of the result record; a
// record with fewer than 13 cases leaves the tables as they are.
void Compute_Case_Aerodynamics(DesignData *d, const ApameModel *m);

// CL² / (pi AR e) with the flat aspect ratio and the Oswald factor.
double Induced_Drag_Coefficient(const DesignData *d, double cl);

// The natural cubic spline through the n points at x, x held to [x[0], x[n-1]].
double Interpolate_Cases(int n, const double *x, const double *y, double at);

// Solves sin g = cos g D/L - F_T/F_W by fixed-point iteration from g = 0: at most
// 11 arcsine evaluations, stopping when two values differ by 1e-6 or less (or the
// difference is not a number). Radians; 0 when L is 0. `evaluations` receives
// the number of arcsines taken.
double Glide_Angle_Iteration(double drag, double lift, double weight, double pull, int *evaluations = nullptr);

// The glide angle (degrees) at the angle of attack alpha (degrees).
double Glide_Angle(const DesignData *d, double alpha);

// The dynamic pressure at which the lift area at alpha carries the weight
// component normal to the path; gamma in degrees.
double Dynamic_Pressure(const DesignData *d, double alpha, double gamma);

// sqrt(2 q / 1.225); 0 when q <= 0 (or not a number).
double Airspeed_From_Pressure(double q);

// The trim position (fraction of the mean chord) for the angles alpha, gamma and
// the pitch angle beta (degrees), the dynamic pressure q and the moment value M.
double Trim_Pilot_Position(const DesignData *d, double alpha, double gamma, double beta, double q, double M);

// The pilot displacement, as a fraction of the first rib's chord from its leading
// edge, of the trim position x. Refreshes the stored lift centre (at 0.25).
double Trim_To_Pilot_Displacement(DesignData *d, double x);

// Glide angle, pitch angle, dynamic pressure and trim position of the 13 cases.
void Compute_Case_Results(DesignData *d);

// One line of the polar table.
struct PolarRow {
    double trim = 0;    // trim position, fraction of the mean chord
    double alpha = 0;   // degrees
    double gamma = 0;   // degrees
    double speed = 0;   // m/s
    double vx = 0;      // m/s
    double vy = 0;      // m/s, positive when sinking
    QString text;       // the table's second column
};

// The whole polar: lines' totals, per-case tables, per-case results and the rows
// at 0, 0.25, ... degrees up to the last case's angle (never beyond it) that pass the acceptance rules (without pull:
// alpha >= 1 and a positive glide angle; with pull: alpha > 0.25, a glide angle
// of 0 or less, a displacement above -90 % and a climbing vertical speed).
// Sets the record's row count.
QList<PolarRow> Compute_Polar(DesignData *d, const ApameModel *m);

// The number of lines whose lengths and areas enter the rope totals (both
// halves); 0 when the bridle is left out of the drag.
int Polar_Rope_Count(const DesignData *d);

// The index of the row with the smallest glide angle (the first of equal
// minima); 0 for an empty list.
int Best_Glide_Row(const QList<PolarRow> &rows);

// Writes the rows' speeds 1 .. count - 1 into the record's velocity-polar tables
// (entry 0 and tables of fewer than 2 rows are not written) and the row count.
void Store_Polar_Speeds(DesignData *d, const QList<PolarRow> &rows);
