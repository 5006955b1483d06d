#pragma once

// The circular arc over a chord that holds a given length of cloth, as the
// inflated shape's sections are: the chord (length 1) split into m even steps,
// the heights of the arc above it at the m - 1 stations between, such that the
// polyline from one end through them to the other is 1 + excess long.

// The most steps an arc is fitted with.
constexpr int kArcMostSteps = 8;

// The heights (m - 1 of them, 1 <= m <= kArcMostSteps) of the arc of m steps
// whose polyline is 1 + excess long: 0 where the excess is not above 0, the
// half circle where it is beyond the half circle's. Within rounding of the
// true arc's heights.
void Arc_Fit_Heights(double excess, int m, double *heights);
