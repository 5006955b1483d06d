#pragma once
// The surface of one solution, built stage by stage from the input: its panels
// checked and turned to face the flow, one unknown doublet strength per surface
// panel, the wakes behind the trailing edges, the lines of the mesh through each
// panel, and what the solution makes of them (velocity stencils, the Kutta
// condition, the linear strengths before the trailing edges).
#include "cfd/panelsolver/panelinfluence.h"
#include "cfd/panelsolver/panelinput.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace panelsolver {

// One wake panel: its trailing edge, continued far downstream, and the two
// surface unknowns whose strengths jump across it.
struct Wake
{
    Vec3 corner[4];  // trailing edge first, continued far downstream
    int positive;    // surface unknown on the side of the wake normal
    int negative;    // surface unknown on the other side
    int nodeA, nodeB; // input node ids of the trailing edge corners 0 and 1
};

// Gradient of the doublet strength of one panel: sum over the stencil of
// weight * (mu[k] - mu[self]).
struct Stencil
{
    std::vector<std::pair<int, Vec3>> terms;
};

// One unknown's share in a wake's strength (the Kutta condition).
struct KuttaTerm
{
    int unknown;
    double weight;
};

struct SurfaceMesh
{
    SurfaceMesh(const PanelInput &input, int own) : in(input), ownPanels(own) {}

    const PanelInput &in;
    int ownPanels; // the input's own panels; the closures of its open ends follow them

    // The panels (Check_Panels, Orient_Surface).
    std::vector<PanelShape> allShapes; // one per input panel, as given
    std::vector<int> unknownOf;        // per input panel: its unknown, -1 for a wake panel
    std::vector<int> surface;          // per unknown: its input panel, in input order
    std::vector<int> wakePanels;       // the input's wake panels
    std::set<int> surfaceNodes;        // node ids of the surface panels
    double size = 0;                   // diagonal of the surface's bounding box
    bool reversed = false;             // the surface was wound inwards and has been turned
    std::vector<PanelShape> shapes;    // per unknown, its normal into the flow

    // The wakes and the lines of the mesh (Find_Wakes, Find_Neighbours, Find_Strips).
    std::vector<Wake> wakes;
    std::set<std::pair<int, int>> trailingEdges; // node pairs, the smaller id first
    std::vector<std::vector<int>> ring;          // per unknown: its neighbours, never across a trailing edge
    std::vector<std::array<int, 4>> across;      // per quadrilateral: the neighbour across each edge, or -1
    std::map<int, std::vector<int>> panelsAt;    // the unknowns at each node
    // The strip of surface panels ahead of each wake panel (-1 off the strips);
    // stripsFound is false where the mesh has no such rows.
    std::vector<int> stripOf;
    bool stripsFound = false;

    // The discretisation of the doublet strength (panelstencil.h).
    std::vector<Stencil> stencils;              // per unknown
    std::vector<std::vector<KuttaTerm>> kutta;  // per wake
    std::vector<int> linearPanels;              // unknowns with a linear part before a trailing edge
    std::vector<Vec3> linearAxis;   // in the panel's plane, along the mesh line to the edge
    std::vector<Vec3> linearSlope;  // the strength of the linear part is (q - centre) . slope (g . axis)

    int Unknowns() const { return static_cast<int>(surface.size()); }
    const InputPanel &Panel(int u) const { return in.panels[surface[u]]; }
};

std::string Panel_Name(const InputPanel &p, int index);

// The stages, in their order; each returns false with a message where the
// mesh cannot be solved.
// Panel types, node and neighbour ids, degenerate panels; the shapes, unknowns
// and the surface's size.
bool Check_Panels(SurfaceMesh &m, std::string &error);
// Two surface panels that share an edge run along it in opposite directions.
bool Check_Winding(const SurfaceMesh &m, std::string &error);
// The normals point out of the body into the flow (turning an inward surface);
// the surface must enclose a volume.
bool Orient_Surface(SurfaceMesh &m, std::string &error);
// No two surface panels cover the same piece of surface (a mesh holding the
// wing twice, or a panel given twice).
bool Check_Overlaps(const SurfaceMesh &m, std::string &error);
// The trailing edge of each wake panel, its two surface panels and the wake
// continued far downstream.
bool Find_Wakes(SurfaceMesh &m, std::string &error);
// The neighbours of each unknown from the input, the one across each edge of a
// quadrilateral and the unknowns at each node.
void Find_Neighbours(SurfaceMesh &m);
// The strip of surface panels ahead of each wake panel: from the panel on its
// positive side forward round the leading edge back to the one on its negative side.
void Find_Strips(SurfaceMesh &m);

// The edge between nodes a and b (either way round) is a trailing edge.
bool Is_Trailing_Edge(const SurfaceMesh &m, int a, int b);
// Input node id as a point.
Vec3 Node_Point(const PanelInput &in, int id);
// Midpoint of edge k (from node k to node k + 1 in the input's order) of unknown v.
Vec3 Edge_Mid(const SurfaceMesh &m, int v, int k);
// The unknown across the edge of quadrilateral q opposite to its edge from node
// na to node nb (either way round), or -1; that edge's midpoint and q's edge
// index of the given one.
int Beyond_Of(const SurfaceMesh &m, int q, int na, int nb, Vec3 &mid, int &edge);

// Closes each open end of the surface (a loop of edges that only one surface
// panel uses) that is a wing tip, where the trailing edge ends, with a fan of
// triangles about the loop's mean point, appended to a copy of the input after
// its own panels; a loop that encloses no area stays as it is. False with a
// message for a hole elsewhere (a panel missing) or open edges that form no loop.
bool Close_Open_Ends(const PanelInput &in, PanelInput &out, std::string &error);

} // namespace panelsolver
