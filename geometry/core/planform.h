#pragma once
// Planform helpers of the flat rib layout.
//
// The planform is two cubic Bezier curves of four control points each: the
// leading-edge curve U (U[0..3]) and the trailing-edge curve D (D[0..3]),
// x along the span (increasing with the curve parameter), y along the chord.
// The design record keeps them as eight points, U first: pass
// planformPoints and planformPoints + 4.

#include <QPointF>

// The y of curve U (side 'U') or D (side 'D') at span position x, found by
// bisection on the curve parameter; a position outside the curve's span
// range gives the nearer curve end. Any other side letter returns 1 (with a
// debug message); a NaN position gives NaN.
double Model_UD(const QPointF *U, const QPointF *D, char side, double x);

// |Model_UD(U, D, 'U', x) - Model_UD(U, D, 'D', x)|
double Chord_At_Span(const QPointF *U, const QPointF *D, double x);

// Cell widths W[0..n] for an odd cell count: the centre cell W[0] is split by
// the symmetry plane and counts half, so W[0] / 2 + W[1] + ... + W[n] = B.
// A share p percent of B is spread in proportion to the weights w[0..n] (the
// chords), the rest equally. Weights that sum to zero give equal widths.
// n < 0 writes nothing.
void Cell_Widths_Odd_Count(int n, double p, double B, double *W, const double *w);

// Cell widths for an even cell count: W[0] + ... + W[n-1] = B, with W[n]
// (beyond the n cells) filled by the same rule. n < 1 writes nothing.
void Cell_Widths_Even_Count(int n, double p, double B, double *W, const double *w);

// Moves ribs 1..n toward a neighbour by shift[k] percent of the gap (positive
// toward rib k + 1, negative toward rib k - 1; +-100 would put it onto the
// neighbour). A move that would not leave the rib strictly between its
// neighbours is refused. P[0..n+1] are the positions (updated in place);
// W[1..n] become the gaps P[k+1] - P[k] of the final positions; W[0] is left
// as it was. n < 1 does nothing.
void Apply_Rib_Shifts(int n, const double *shift, double *P, double *W);
