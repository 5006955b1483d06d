#pragma once
// Measures of an airfoil section given as a contour that runs from its
// trailing edge over one surface round its leading edge (its least x) and
// back over the other surface, x along the chord. Shared by korvane's airfoil
// views and the companion programs veltrane and dravimo.
#include <QPolygonF>

// The index of the leading edge: the first point of least x (0 for an empty
// contour).
int Leading_Edge_Index(const QPolygonF &contour);

// y at x of the surface that runs from the leading edge (index le) to the
// index end, by straight lines between its points: the first piece from the
// leading edge that spans x. False, y unchanged, when none does.
bool Surface_Y(const QPolygonF &contour, int le, int end, double x, double &y);

struct SectionThickness
{
    double thickness = 0.0; // in the contour's units
    double station = 0.0;   // x where it is found
};

// The thickness: the largest distance between the two surfaces at the same
// chord station, the surfaces taken by straight lines between their points
// (so it is found at a point of one of them), and the station where it is;
// of equal distances the station nearest the leading edge. Stations that only
// one surface reaches do not count. Zero, at x = 0, for fewer than three
// points. Not the height of the section (its highest point less its lowest),
// which camber adds to.
SectionThickness Section_Thickness(const QPolygonF &contour);
