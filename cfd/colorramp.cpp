#include "cfd/colorramp.h"

#include "record/designdata.h"

#include <algorithm>
#include <cmath>

namespace {

// The quadratic Bezier of each channel, taken in extended precision and truncated.
// The few entries within rounding of a whole number are settled that way (index 3
// has green 107, index 27 green 108), so the table is written out.
constexpr int RAMP[31][3] = {
    {255, 0, 0},    {238, 38, 0},   {222, 74, 1},   {206, 107, 2},  {191, 138, 4},  {177, 166, 7},
    {163, 192, 10}, {149, 214, 13}, {137, 234, 18}, {124, 252, 22}, {113, 255, 28}, {102, 255, 34},
    {91, 255, 40},  {81, 255, 47},  {72, 255, 55},  {63, 255, 63},  {55, 255, 72},  {47, 255, 81},
    {40, 255, 91},  {34, 255, 102}, {28, 255, 113}, {22, 252, 124}, {18, 234, 137}, {13, 214, 149},
    {10, 192, 163}, {7, 166, 177},  {4, 138, 191},  {2, 108, 206},  {1, 74, 222},   {0, 38, 238},
    {0, 0, 255},
};

int Channel(int n, int c)
{
    return RAMP[std::clamp(n, 0, 30)][c];
}

} // namespace

int Ramp_Red(int, int n)
{
    return Channel(n, 0);
}

int Ramp_Green(int, int n)
{
    return Channel(n, 1);
}

int Ramp_Blue(int, int n)
{
    return Channel(n, 2);
}

double Ramp_Value(int count, double first, double last, int i)
{
    return first + ((last - first) / (count - 1)) * i;
}

void Fill_Color_Ramp(DesignData *d, int count, double first, double last)
{
    count = std::clamp(count, 0, RAMP_COUNT);
    for (int i = 0; i < count; ++i) {
        d->colorRampValues[i] = Ramp_Value(count, first, last, i);
        d->colorRampControls[0][i] = Ramp_Red(count, i);
        d->colorRampControls[1][i] = Ramp_Green(count, i);
        d->colorRampControls[2][i] = Ramp_Blue(count, i);
    }
}

int Color_Index_Of_Value(int count, double x)
{
    // The legend's values are fixed; they are computed here rather than read from a
    // record that a legend may not have filled yet.
    int result = 30;
    double best = 1e6;
    count = std::min(count, RAMP_COUNT);
    for (int i = 0; i < count; ++i) {
        const double distance = std::fabs(Ramp_Value(RAMP_COUNT, RAMP_FIRST, RAMP_LAST, i) - x);
        if (distance < best) {
            best = distance;
            result = 30 - i;
        }
    }
    return result;
}
