/*
 * Derives a canopy's planform tables from Bezier control points and general settings, and runs the
 * dependent geometry steps in order. The steps work together through the design record: positions,
 * widths and chords come first, then the rib edges, the base line, and from these the lift centre
 * and areas. Lengths are in model units, with a half span of 1000, and the area step converts them
 * with the real span.
 */
#include "recompute/recompute.h"
#include "geometry/core/bspline.h"
#include "geometry/core/constants.h"
#include "geometry/core/fits.h"
#include "geometry/core/numeric.h"
#include "geometry/core/planform.h"
#include "geometry/noseline.h"
#include "geometry/ribs3d.h"
#include "geometry/shapes.h"
#include "patterns/diagonals.h"
#include "record/designdata.h"
#include "record/designdefaults.h"
#include "geometry/ribairfoils.h"

#include <cmath>

namespace {
// The derivation steps work on a laid-out design whose per-rib tables hold every
// rib up to lastRib + 1.
bool Has_Layout(const DesignData *d)
{
    // With 65 slots per table, a last rib of at most 63 keeps the entry at lastRib + 1 inside
    // them.
    return d->lastRib >= 1 && d->lastRib <= MAX_RIBS - 2 && d->firstRib >= 0 && d->firstRib < d->lastRib;
}
}

// The order matters: lift centre and areas read the edges, chords and base line of the first step,
// and the arc lengths at the end multiply the interpolated rib airfoils by those chords.
void Recalculate_Design(DesignData *d)
{
    Compute_Flat_Shape(d);
    Compute_Row_Stations(d);
    Morph_All_Rows(d);
    Update_Foil_Extremes(d);
    Compute_Lift_Center(d, 0.25);
    Compute_Areas(d);
    Interpolate_Rib_Airfoils(d);
    Build_3D_Ribs(d);
    // The panels, the surface mapping and the 3D view read the nose line.
    computeNoseLine(d);
    Build_Smooth_Shape(d);
    Build_Inflated_Shape(d);
    Rebuild_Diagonals(d);
    All_Rib_Arc_Lengths(d);
}

void Apply_Cell_Count(DesignData *d)
{
    Set_Cell_Count_Layout(d);
    Reset_Row_Stations(d);
    // The transition ribs must lie within the new layout before anything is derived.
    Default_Transition_Ribs(d);
    Recalculate_Design(d);
    // The layout's row stations were taken while the new ribs had no airfoils yet.
    Reset_Row_Stations(d);
    Recalculate_Design(d);
}

namespace {
// Layout_Ribs; with edges given, also the planform's edges at each rib's final
// position into upper and lower: the values its chords are taken from. False
// when there is nothing to lay out.
bool Lay_Out_Ribs(DesignData *d, double *upper, double *lower)
{
    if (d->ribAirfoils[0].isEmpty() || !Has_Layout(d) || d->cellCount < 1)
        return false;
    const QPointF *U = d->planformPoints;
    const QPointF *D = d->planformPoints + 4;
    double X[4];
    Bezier_X_Coefficients(U[0], U[1], U[2], U[3], X);
    const double x0 = Bezier_Value(X, 0), x1 = Bezier_Value(X, 1);
    const double E = std::trunc(std::fabs(x1 - x0));

    const int n = d->cellCount, m = d->lastRib, h = d->cellsPerHalf;
    const double p = d->cellWidthPercent;
    double P[MAX_RIBS + 1] = {}, W[MAX_RIBS] = {}, C[MAX_RIBS] = {};
    // The equal width that the distribution starts from: E = 1000 and 40 cells give 50 units. An
    // odd count puts a cell astride the centre, so rib 1 starts only half a width out.
    const double w = 2 * E / n;
    if (n % 2 == 1) {
        P[0] = x0;
        P[1] = x0 + w / 2;
        for (int k = 1; k <= m - 1; ++k)
            P[k + 1] = P[1] + k * w;
        // Chords at the evenly spaced positions are only input for the width distribution; they
        // are taken again once the ribs have moved.
        for (int k = 0; k <= m; ++k)
            C[k] = Chord_At_Span(U, D, P[k]);
        W[0] = w / 2;
        for (int k = 1; k <= m; ++k)
            W[k] = w;
        Cell_Widths_Odd_Count(h, p, E, W, C);
        // From here W[0] counts as the full width of the centre cell, half of which lies on this
        // side. Compute_Areas halves it for the same reason.
        P[1] = x0 + W[0] / 2;
        for (int k = 2; k <= m; ++k)
            P[k] = P[k - 1] + W[k - 1];
    } else {
        P[0] = x0;
        for (int k = 1; k <= m; ++k)
            P[k] = x0 + k * w;
        for (int k = 0; k <= m; ++k)
            C[k] = Chord_At_Span(U, D, P[k]);
        for (int k = 0; k <= m; ++k)
            W[k] = w;
        Cell_Widths_Even_Count(m, p, E, W, C);
        P[0] = x0;
        for (int k = 1; k <= m; ++k)
            P[k] = P[k - 1] + W[k - 1];
    }
    P[m + 1] = P[m] + W[m];
    Apply_Rib_Shifts(m, d->ribShift, P, W);
    // P[0] is x0: the shifts move ribs 1 and up only.
    for (int k = 0; k <= m; ++k) {
        const double u = Model_UD(U, D, 'U', P[k]), l = Model_UD(U, D, 'D', P[k]);
        C[k] = std::fabs(u - l);   // Chord_At_Span
        if (upper) {
            upper[k] = u;
            lower[k] = l;
        }
    }
    // The record is written only here, so an early false return leaves the old layout untouched.
    for (int k = 0; k <= m; ++k) {
        d->ribPosition[k] = P[k];
        d->cellWidth[k] = W[k];
        d->ribChord[k] = C[k];
    }
    // The position beyond the tip rib: the tip's right-hand neighbour for the base
    // line and the surface mapping.
    d->ribPosition[m + 1] = P[m + 1];
    return true;
}
}

void Compute_Flat_Shape(DesignData *d)
{
    // The rib edges come with the layout, else from the rib positions as they are.
    double upper[MAX_RIBS], lower[MAX_RIBS];
    if (Lay_Out_Ribs(d, upper, lower)) {
        for (int i = 0; i <= d->lastRib; ++i) {
            d->ribUpperEdge[i] = upper[i];
            d->ribLowerEdge[i] = lower[i];
        }
    } else {
        Compute_Rib_Edges(d);
    }
    // Must come last, as it reads the rib positions and the upper edge of rib 0.
    Compute_Base_Line(d);
}

// Leaves the stored rib edges as they were; Compute_Rib_Edges brings them in line with the new
// positions.
void Layout_Ribs(DesignData *d)
{
    Lay_Out_Ribs(d, nullptr, nullptr);
}

void Compute_Rib_Edges(DesignData *d)
{
    if (d->ribAirfoils[0].isEmpty() || !Has_Layout(d))
        return;
    const QPointF *U = d->planformPoints;
    const QPointF *D = d->planformPoints + 4;
    for (int i = 0; i <= d->lastRib; ++i) {
        d->ribUpperEdge[i] = Model_UD(U, D, 'U', d->ribPosition[i]);
        d->ribLowerEdge[i] = Model_UD(U, D, 'D', d->ribPosition[i]);
    }
}

void Compute_Base_Line(DesignData *d)
{
    if (d->ribAirfoils[0].isEmpty() || !Has_Layout(d))
        return;
    const QPointF *B = d->baseLinePoints;
    double X[4], Y[4];
    Bezier_X_Coefficients(B[0], B[1], B[2], B[3], X);
    Bezier_Y_Coefficients(B[0], B[1], B[2], B[3], Y);
    const double T = std::tan(d->twistAt90 * PI / 180);
    double t = 0, s = 0;
    const int last = qMin(d->cellsPerHalf + 1, MAX_RIBS - 1);
    for (int k = 0; k <= last; ++k) {
        const double L = d->ribPosition[k] - d->ribPosition[0];
        // Places the rib on the curve at an arc length equal to its flat distance from rib 0. The
        // previous rib's parameter and length go in as the starting point, so ribs must be taken
        // in order.
        t = Bezier_Param_At_Length(X, Y, L, t, s);
        s = L;
        double angle = std::atan2(Bezier_Slope(Y, t), Bezier_Slope(X, t));
        if (angle < 0)
            angle = 0;
        d->baseLineAngle[k] = angle;
        d->baseLineY[k] = Bezier_Value(X, t);
        d->baseLineZ[k] = Bezier_Value(Y, t);
        // Twist shifts a rib in proportion to its height difference from the centre: at 5 degrees,
        // a drop of 200 gives about -17.5, added to the centre's upper edge.
        d->baseLineOffset[k] = (d->baseLineZ[k] - d->baseLineZ[0]) * T + d->ribUpperEdge[0];
    }
    double v[101];
    double tj = 0;
    for (int j = 0; j <= 100; ++j, tj += 0.01)
        v[j] = std::sqrt(std::pow(Bezier_Slope(X, tj), 2) + std::pow(Bezier_Slope(Y, tj), 2));
    // Integrates the curve's speed over 100 steps; Simpson's rule needs an even number of them.
    d->baseLineLength = Simpson_Integral(100, 0.01, v);
}

// Averages the lift points of the cells, weighted by projected area, as a fraction of the centre
// chord. Without a hang height or centre chord the given fraction is stored instead.
void Compute_Lift_Center(DesignData *d, double fraction)
{
    const double a = d->ribUpperEdge[0];
    const double b = std::fabs(d->ribUpperEdge[0] - d->ribLowerEdge[0]);
    if (d->hangHeight <= 0 || b <= 0) {
        d->liftCentre = fraction;
        return;
    }
    double S = 0, M = 0;
    for (int i = qMax(0, d->firstRib); i <= d->lastRib - 1 && i < MAX_RIBS; ++i) {
        const double c = std::fabs(d->ribUpperEdge[i] - d->ribLowerEdge[i]);
        // cos(PI - angle) is -cos(angle), so weights are negative below 90 degrees. The sign
        // cancels in M / S: a single flat cell with chord 200 gives 50, and 50 / 200 = 0.25.
        const double w = std::cos(PI - d->baseLineAngle[i]) * d->cellWidth[i] * c;
        S += w;
        M += w * (fraction * c + std::fabs(a - d->ribUpperEdge[i]));
    }
    d->liftCentre = S != 0 ? std::fabs(M / S) / b : 0;
}

void Compute_Areas(DesignData *d)
{
    if (!Has_Layout(d))
        return;
    const int m = d->lastRib;
    double A = 0, Ap = 0;
    for (int i = 0; i <= m - 1; ++i) {
        double e = d->cellWidth[i];
        if (i == 0 && d->firstRib == 1)
            e *= 0.5;
        const double ai = e * 0.5 * (d->ribChord[i] + d->ribChord[i + 1]);
        A += ai;
        // Cells standing at 90 degrees or beyond add nothing to the projected area.
        if (std::fabs(d->baseLineAngle[i]) < HALF_PI)
            Ap += std::cos(d->baseLineAngle[i]) * ai;
    }
    const double s = d->span / 2;
    // Turns square model units of one half into square metres of the whole wing: a 10 m span gives
    // 0.00005, so 200000 units become 10.
    const double f = (s / 1000) * (s / 1000) * 2;
    d->flatArea = A * f;
    d->projectedArea = Ap * f;
    d->flatAspectRatio = 4 * s * s / d->flatArea;
    // The projected half span reaches the tip rib, for odd and even cell counts alike.
    const double sp = s * (d->baseLineY[m] - d->baseLineY[0]) / 1000;
    d->projectedAspectRatio = 4 * sp * sp / d->projectedArea;
    d->averageChord = d->flatArea / d->span;
    // Height over full projected width: a drop of 300 across a half width of 800 gives 18.75
    // percent.
    d->arcHeightPercent = std::fabs(d->baseLineZ[d->firstRib] - d->baseLineZ[m]) * 100
                          / (std::fabs(d->baseLineY[d->firstRib] - d->baseLineY[m]) * 2);
    d->flatProjectedPercent = (d->flatArea - d->projectedArea) * 100 / d->flatArea;
}

void Rib_Arc_Lengths(DesignData *d, const QPolygonF &A, int i)
{
    // The arc length table has 66 columns but the chord table only 65, so column 65 borrows the
    // chord of rib 64.
    if (i < 0 || i >= 66)
        return;
    d->ribArcLengths[0][i] = 0;
    double s = 0;
    // Stations beyond the airfoil's last point keep their earlier values.
    const int n = qMin(int(A.size()), STATIONS);
    for (int j = 1; j < n; ++j) {
        s += std::hypot(A[j].x() - A[j - 1].x(), A[j].y() - A[j - 1].y());
        d->ribArcLengths[j][i] = s * d->ribChord[qMin(i, MAX_RIBS - 1)];
    }
}

void All_Rib_Arc_Lengths(DesignData *d)
{
    for (int i = qMax(0, d->firstRib); i <= d->lastRib && i < MAX_RIBS; ++i)
        Rib_Arc_Lengths(d, d->ribAirfoils[i], i);
}
