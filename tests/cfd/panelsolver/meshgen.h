#pragma once
// Test meshes for the panel solver, written in the solver's input layout: a
// sphere of quadrilaterals and wings meshed the way korvane meshes a canopy
// (sections from the left tip to the right tip, chord points from the
// trailing edge over the upper surface and back over the lower surface, one
// wake panel per strip).
#include "cfd/panelsolver/panelinput.h"

#include <functional>
#include <string>

namespace meshgen {

// A cube projected onto a sphere of radius r about the origin: 6 m^2 quadrilaterals,
// every one with its four neighbours, or each cut into two triangles. One case
// at angle of attack 0.
panelsolver::PanelInput Sphere(int m, double r, bool triangles = false);

// A spheroid with semi-axis a along x and b across, meshed along meridians
// and parallels (x cosine-spaced over the rings), closed at both poles by fans
// of triangles. One case at angle of attack 90 degrees (cross flow).
panelsolver::PanelInput Spheroid(double a, double b, int rings, int around);

struct WingSpec
{
    double span = 8.0;
    std::function<double(double)> chord = [](double) { return 1.0; }; // of y in [-span/2, span/2]
    double thickness = 0.08;     // symmetric four-digit section, closed trailing edge
    std::function<double(double)> thicknessOf; // when set: the thickness of y instead
    double camber = 0.0;         // maximum camber of a four-digit camber line at 40 % chord
    int stationCount = 39;       // n: points 0 to n around a section, cosine spaced
    // When set: the points lie at these stations of a 1000-point contour
    // (0 trailing edge, 500 leading edge, 999 back at the trailing edge), and
    // stationCount is their number less one.
    std::vector<int> stations;
    int sectionCount = 33;       // S + 1 sections
    bool cosineSpan = true;      // sections closer together toward the tips
    double arcDegrees = 0.0;     // the tips bend down by this angle along a circular arc
    double sweepDegrees = 0.0;   // the sweep line runs back by this angle towards the tips
    double sweepChord = 0.0;     // where the sweep line crosses each chord: 0 the leading edge, 0.25 the quarter chord
    int bulges = 0;              // an inflated-like bulge of the skin between every 4 sections
    double wakeChords = 3.0;     // wake length in mean chords
    std::vector<double> alpha{0, 2, 4};
};

panelsolver::PanelInput Wing(const WingSpec &spec);

// Appends the panels of S + 1 sections of n + 1 points each (nodes numbered
// section by section from 1, then one wake node per section): every strip's
// quadrilaterals round the section, closing at the trailing edge, with their
// neighbours, then one wake panel per strip.
void Section_Panels(int S, int n, panelsolver::PanelInput &in);

// korvane's chord stations for a leading edge at station 500: even steps over
// each surface, the last lower station matching the first upper one.
std::vector<int> Canopy_Stations();

// The input file exactly as korvane writes it (header lines, node and panel lines).
std::string Input_Text(const panelsolver::PanelInput &input);
bool Write_Input(const std::string &path, const panelsolver::PanelInput &input);

} // namespace meshgen
