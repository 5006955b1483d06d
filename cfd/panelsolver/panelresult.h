#pragma once
// The result file ("wings.res"): counts, cases, coefficients, the mesh as read,
// the panel normals and the pressure coefficients, in the keyword layout that
// korvane's result reader searches; after them, where the solution has any, the
// warnings (keyword WARNINGS, then one sentence a line).
#include "cfd/panelsolver/panelinput.h"
#include "cfd/panelsolver/panelsolver.h"

#include <string>

namespace panelsolver {

std::string Format_Panel_Results(const PanelInput &input, const PanelSolution &solution);

// Writes the results to a temporary file beside path and renames it onto path,
// so that path never holds a partly written file.
bool Write_Panel_Results(const std::string &path, const PanelInput &input,
                         const PanelSolution &solution, std::string &error);

} // namespace panelsolver
