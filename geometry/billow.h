#pragma once
// The billow model: how much wider than the straight rib-to-rib distance a panel
// must be cut at each chord station, its zones, its fade toward the trailing edge,
// its reduction along the span, and the brake relaxation profile.

#include "geometry/core/numeric.h"   // Arc_Bulge_Height

class DesignData;

// The zone markers 1, 2, 4 and 5 as the zones read them: each brought into the
// range the billow editor allows it (bounds from rib 1), so a design never
// opened in the editor is billowed as the editor would show it.
struct BillowMarkers {
    int m1 = 0, m2 = 0, m4 = 0, m5 = 0;
};
BillowMarkers Billow_Zone_Markers(const DesignData *d);

double Billow_Arc_Excess(const DesignData *d, int cell, int station);
double Billow_Bulge_Height(const DesignData *d, int cell, int station);
double Compensated_Bulge_Height(const DesignData *d, int cell, int station);
int Billow_Zone_Of(const DesignData *d, int rib, int station);
double Billow_Fade_At(const DesignData *d, int rib, int station);
double Billow_Compensation_At(const DesignData *d, int rib, int station);
// Billow_Compensation_At for every station 0..999 of one rib.
void Billow_Compensation_Row(const DesignData *d, int rib, double out[1000]);
// Billow_Compensation_Row of ribs 0..count-1 into out[0..count-1].
void Billow_Compensation_Rows(const DesignData *d, int count, double (*out)[1000]);
void Spanwise_Billow_Factors(DesignData *d);
double Billow_Extension_Percent(int station, const DesignData *d);
void Compute_Brake_Relaxation(DesignData *d);

double Smooth_Blend_Up(double a, double b, int c, int d, int e);
double Smooth_Blend_Down(double a, double b, int c, int d, int e);
double Quad_Blend_At(double a, double b, double c, int d, int e, int f, int g);
