#pragma once
// Potential flow about a closed panelled surface with a wake: constant source
// and doublet panels, Dirichlet condition (zero perturbation potential inside
// the body), Kutta condition through the wake panels.
//
// Axes are those of the mesh: x downstream, y to the right wing, z up. The
// free stream of a case with angle of attack a and sideslip b is
// V (cos a cos b, -sin b, sin a cos b). Force coefficients are on the
// reference area; moments are taken about the reference point, by the
// right-hand rule about the mesh axes, the pitching moment (about y, nose up
// positive) on area x chord, the rolling (x) and yawing (z) moments on
// area x span.
#include "cfd/panelsolver/panelinput.h"
#include "cfd/panelsolver/panelinfluence.h"

#include <string>
#include <vector>

namespace panelsolver {

struct CaseCoefficients
{
    double cx = 0, cy = 0, cz = 0; // pressure force along the mesh axes
    double cl = 0, cm = 0, cn = 0; // moment about x, y, z
    double clift = 0;              // pressure force across the free stream
    // Induced drag in the Trefftz plane (the written drag), of the circulation
    // that each strip's pressure load carries; the wake's own strengths where
    // the mesh has no rows of quadrilaterals ahead of its wake panels.
    double cdrag = 0;
    double cliftWake = 0;   // lift of the wake's circulation (Kutta-Joukowski)
    double cdragWake = 0;   // induced drag of the wake's circulation
};

struct PanelSolution
{
    std::vector<CaseCoefficients> cases;
    std::vector<int> surface;          // input index of each surface panel, in input order
    std::vector<Vec3> normals;         // one per input panel; surface normals point into the flow
    std::vector<Vec3> centres;         // one per input panel
    std::vector<double> areas;         // one per input panel
    std::vector<std::vector<double>> cp;  // [surface panel][case]
    std::vector<std::vector<double>> mu;  // doublet strength / airspeed, [surface panel][case]
    bool reversed = false;             // the surface was wound inwards and has been turned
    std::vector<std::string> warnings; // results the panels do not resolve, one sentence each
};

// Solves every case of the input. Returns false with a message on bad input
// (a node id out of range, a degenerate panel, a wake that does not meet the
// surface, ...) or when the system cannot be solved.
bool Solve_Panels(const PanelInput &input, PanelSolution &solution, std::string &error);

} // namespace panelsolver
