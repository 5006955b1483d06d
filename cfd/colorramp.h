#pragma once
// The pressure colour ramp: 31 colours from red (index 0) through green to blue
// (index 30), and the rule that gives a pressure coefficient its colour over the
// 30 legend values from -1.5 to 1. The pressure view and its legend share both.

class DesignData;

constexpr int RAMP_COUNT = 30;        // legend values and bands
constexpr double RAMP_FIRST = -1.5;   // the legend's lowest value
constexpr double RAMP_LAST = 1.0;     // the legend's highest value

// Channel values of ramp index n (0..30); the count is not used (the divisor is 30).
// An index outside 0..30 takes the nearer end.
int Ramp_Red(int count, int n);
int Ramp_Green(int count, int n);
int Ramp_Blue(int count, int n);

// The legend value i = first + (last - first) / (count - 1) x i.
double Ramp_Value(int count, double first, double last, int i);

// Writes the count legend values and the ramp colours 0..count-1 into the record.
void Fill_Color_Ramp(DesignData *d, int count, double first, double last);

// The ramp index of x: 30 - i for the nearest legend value i (the lower i on equal
// distances), so 30 near -1.5 down to 1 near 1.0. Not a number gives 30.
int Color_Index_Of_Value(int count, double x);
