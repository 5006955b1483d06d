#pragma once
// The wake far downstream: the circulation that the wake strips carry, and the
// induced drag and lift of their sheet in the Trefftz plane.
#include "cfd/panelsolver/panelmesh.h"

#include <vector>

namespace panelsolver {

// The wake's trailing edge seen as chains of strips joined at shared nodes,
// for the Trefftz plane: each chain runs from a free end (a wing tip) to the
// other, or round a loop. Empty when a node joins more than two strips.
struct WakeChain
{
    std::vector<int> strips;   // wake indices in chain order
    std::vector<bool> forward; // the strip runs from its corner 0 to 1 along the chain
    bool loop = false;
};

std::vector<WakeChain> Wake_Chains(const std::vector<Wake> &wakes);

// The potential jump of each wake strip towards the normal e x (corner 1 -
// corner 0) of its trace in the Trefftz plane (e along the stream).
std::vector<double> Wake_Jumps(const std::vector<Wake> &wakes, const double *mu, Vec3 e);

// The circulation per unit airspeed that each strip's pressure load carries: by
// Kutta-Joukowski a strip's force across the stream and its bound vortex (its
// trailing edge less the part along the wake) seen in the Trefftz plane, over
// the dynamic pressure, is twice its circulation times that trace's length;
// force holds each strip's pressure force over the dynamic pressure. The sign
// is that of the wake's jumps (Wake_Jumps). Also the trace lengths (0 where a
// strip has no trace).
std::vector<double> Load_Circulations(const std::vector<Wake> &wakes, const std::vector<Vec3> &force, Vec3 e,
                                      std::vector<double> &widths);

// The wake's jumps scaled to the circulations of the pressure loads on the
// strips of surface panels ahead of the wake panels (Load_Circulations). The
// scale is the least-squares fit of those circulations by the wake's, weighted
// with the trace lengths: the spanwise shape stays the wake's (the loads of
// narrow strips at a blunt tip carry the tip's edge suction as well, which has
// no circulation behind it).
std::vector<double> Load_Scaled_Jumps(const std::vector<double> &wakeJumps, const std::vector<double> &loads,
                                      const std::vector<double> &widths);

// Induced drag and lift of the wake far downstream (drag and lift coefficients
// on the reference area) for the given jumps of its strips.
void Trefftz_Plane(const std::vector<Wake> &wakes, const std::vector<WakeChain> &chains,
                   const std::vector<double> &jumps, Vec3 stream, Vec3 liftAxis, double area,
                   double &drag, double &lift);

} // namespace panelsolver
