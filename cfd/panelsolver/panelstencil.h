#pragma once
// How the doublet strengths of the surface are read between the panels' centres:
// the gradient of the strength on each panel (its surface velocity) from its
// neighbours' strengths, the trailing-edge strengths that the Kutta condition
// gives the wakes, and the linear part of the strengths before each trailing edge.
#include "cfd/panelsolver/panelmesh.h"

#include <string>

namespace panelsolver {

// The linear part of a panel's strength is seen from the collocation points
// within this many of the panel's diameters.
constexpr double kLinearReach = 2.0;

// The velocity stencil of every unknown; false with a message for a panel
// whose neighbours do not surround it.
bool Build_Stencils(SurfaceMesh &m, std::string &error);

// Each wake's strength as the jump of the surface strengths at its trailing edge.
void Build_Kutta_Terms(SurfaceMesh &m);

// The panels of the last rows before each trailing edge that carry a linear
// part of their strength, with its axis and slope.
void Build_Linear_Parts(SurfaceMesh &m);

} // namespace panelsolver
