#pragma once
// Program-wide angle constants. Every computed angle, length and area in the
// program follows these exact values (not the full-precision M_PI): stored
// designs and printed tables were produced with them.

constexpr double PI = 3.141592653;
constexpr double HALF_PI = 1.5707963265;
constexpr double DEG_TO_RAD = 0.017453292516666667;
constexpr double RAD_TO_DEG = 57.29577952383886;
