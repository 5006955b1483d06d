/*
 * Reads chords off the planform curves and divides a span among cells. Chord_At_Span queries both
 * curves through Model_UD, which has to search for the curve parameter because x is not given
 * directly. The two width functions blend an equal share with a weighted one and differ in how the
 * first cell counts, while Apply_Rib_Shifts edits positions and derives the widths from them.
 */
#include "geometry/core/planform.h"

#include "geometry/core/bspline.h"
#include "geometry/core/fits.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

double Model_UD(const QPointF *U, const QPointF *D, char side, double x)
{
    const QPointF *c = nullptr;
    if (side == 'U')
        c = U;
    else if (side == 'D')
        c = D;
    if (!c) {
        qDebug("Model_UD(uu[],dd[],char c, x) ***  return(1)");
        return 1.0;
    }
    if (std::isnan(x))
        return std::numeric_limits<double>::quiet_NaN();

    double X[4], Y[4];
    Bezier_X_Coefficients(c[0], c[1], c[2], c[3], X);
    Bezier_Y_Coefficients(c[0], c[1], c[2], c[3], Y);

    double hi = 1.0, lo = 0.0, mid = 0.5;
    // The interval halves every pass, so about 24 passes reach 1e-7; the cap
    // only guards against non-finite control points.
    for (int pass = 0; pass < 200; ++pass) {
        mid = (hi + lo) * 0.5;
        const double e = Bezier_Value(X, mid);
        if (std::fabs(e - x) < 1e-7)
            break;
        // Choosing the half this way relies on x growing with the parameter.
        if (e > x)
            hi = mid;
        else if (e < x)
            lo = mid;
        else
            break; // e is NaN
        if (std::fabs(hi - lo) <= 1e-7)
            break;
    }
    return Bezier_Value(Y, std::min(mid, 1.0));
}

double Chord_At_Span(const QPointF *U, const QPointF *D, double x)
{
    return std::fabs(Model_UD(U, D, 'U', x) - Model_UD(U, D, 'D', x));
}

void Cell_Widths_Odd_Count(int n, double p, double B, double *W, const double *w)
{
    if (n < 0 || !W || !w)
        return;
    double S = w[0] / 2.0;
    for (int i = 1; i <= n; ++i)
        S += w[i];
    if (!(S > 0.0) || !std::isfinite(S)) {
        // No usable weights (zero chords): the proportional share has nothing
        // to follow, so every cell gets the equal width.
        for (int i = 0; i <= n; ++i)
            W[i] = B / (n + 0.5);
        return;
    }
    const double d = B / S;
    const double c = d * (1.0 - p / 100.0);
    // The equal part of B is S * c, shared over n + 0.5 cells. With n = 1, p = 50, B = 9 and
    // weights 4 and 1: S = 3, d = 3, c = 1.5, e = 3, so W is 9 and 4.5, and 9 / 2 + 4.5 = 9.
    const double e = S * c / (n + 0.5);
    for (int i = 0; i <= n; ++i)
        W[i] = e + (d - c) * w[i];
}

void Cell_Widths_Even_Count(int n, double p, double B, double *W, const double *w)
{
    if (n < 1 || !W || !w)
        return;
    // w[n] stays out of the sum but is still read below, so both arrays need n + 1 entries.
    double S = 0.0;
    for (int i = 0; i < n; ++i)
        S += w[i];
    if (!(S > 0.0) || !std::isfinite(S)) {
        for (int i = 0; i <= n; ++i)
            W[i] = B / n;
        return;
    }
    const double d = B / S;
    const double c = d * (1.0 - p / 100.0);
    const double e = S * c / n;
    for (int i = 0; i <= n; ++i)
        W[i] = e + (d - c) * w[i];
}

void Apply_Rib_Shifts(int n, const double *shift, double *P, double *W)
{
    if (n < 1 || !shift || !P || !W)
        return;
    // Ribs are handled in ascending order, so Pm is already the moved position while Pp is still
    // the old one. Between neighbours at 10 and 30, a rib at 20 goes to 22.5 for a shift of 25 and
    // to 17.5 for -25.
    for (int k = 1; k <= n; ++k) {
        const double a = shift[k];
        const double Pm = P[k - 1];
        const double Pp = P[k + 1];
        double q = P[k];
        if (a > 0.0)
            q = Pp - (100.0 - a) * (Pp - P[k]) / 100.0;
        else if (a < 0.0)
            q = Pm + (-100.0 - a) * (Pm - P[k]) / 100.0;
        // The strict comparisons also turn down a NaN, leaving P[k] unchanged.
        if (a != 0.0 && Pm < q && q < Pp)
            P[k] = q;
    }
    // Widths come from the final positions, refused moves included, so that
    // widths and rib positions always agree.
    for (int k = 1; k <= n; ++k)
        W[k] = P[k + 1] - P[k];
}
