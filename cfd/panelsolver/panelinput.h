#pragma once
// The solver's input: flow cases, reference values, solver settings and the
// panel mesh, as read from the keyword file that korvane writes ("wings.inp").
#include <array>
#include <string>
#include <vector>

namespace panelsolver {

enum PanelType { SurfaceQuad = 1, SurfaceTriangle = 2, WakeQuad = 10 };

struct InputPanel
{
    int type = SurfaceQuad;
    std::array<int, 4> nodes{};      // node ids from 1; the fourth is 0 for a triangle
    std::array<int, 4> neighbours{}; // panel ids from 1, 0 where there is none
    int line = 0;                    // line of the input file, for messages
};

struct PanelInput
{
    double airspeed = 1.0;   // m/s
    double density = 1.225;  // kg/m^3
    double pressure = 101325.0;
    double mach = 0.0;
    std::vector<double> alpha; // degrees, one per case
    std::vector<double> beta;  // degrees, one per case
    double span = 0.0;         // reference span (rolling and yawing moments)
    double chord = 0.0;        // reference chord (pitching moment)
    double area = 0.0;         // reference area
    std::array<double, 3> origin{}; // moment reference point
    int method = 0;            // 0: constant source/doublet
    double farField = 5.0;     // point approximation beyond this many panel diameters
    int collocation = 0;
    int velocityOrder = 2;     // 1: linear, 2: quadratic fit of the doublet strength
    std::vector<std::array<double, 3>> nodes;
    std::vector<InputPanel> panels;
};

// Reads the input file. On failure returns false and sets error to a message
// that names the file line where it applies.
bool Read_Panel_Input(const std::string &path, PanelInput &input, std::string &error);
// The same from the file's text (tests).
bool Parse_Panel_Input(const std::string &text, PanelInput &input, std::string &error);

} // namespace panelsolver
