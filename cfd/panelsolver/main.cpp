// panelsolver <base>: reads <base>.inp, solves the potential flow about the
// panelled wing for every case and writes <base>.res.
#include "cfd/panelsolver/panelinput.h"
#include "cfd/panelsolver/panelresult.h"
#include "cfd/panelsolver/panelsolver.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

// Returns the exit status 1, so main can report and leave in one statement; a wrong command line
// leaves with 2 instead, which lets a calling program tell the two apart.
int Fail(const std::string &message)
{
    std::fprintf(stderr, "panelsolver: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    // An empty base path is refused too, since it would name the files ".inp" and ".res".
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: panelsolver <base path>\n"
                             "  reads <base path>.inp and writes <base path>.res\n");
        return 2;
    }
    const std::string base = argv[1];
    const std::string inputPath = base + ".inp";
    const std::string resultPath = base + ".res";
    const auto start = std::chrono::steady_clock::now();
    // Failures arrive here in two ways: as a false return with the text in error, or as an
    // exception, which the handlers below turn into the same kind of message and status.
    try {
        // A result left from an earlier run must not pass for the result of this one.
        if (std::remove(resultPath.c_str()) != 0 && errno != ENOENT)
            return Fail("cannot remove the old result file '" + resultPath + "': " + std::strerror(errno));

        panelsolver::PanelInput input;
        std::string error;
        if (!panelsolver::Read_Panel_Input(inputPath, input, error))
            return Fail(error);
        panelsolver::PanelSolution solution;
        // The input path is added here because Read_Panel_Input already puts it in front of its
        // own messages.
        if (!panelsolver::Solve_Panels(input, solution, error))
            return Fail(inputPath + ": " + error);
        if (!panelsolver::Write_Panel_Results(resultPath, input, solution, error))
            return Fail(error);

        // Warnings go to standard output once the result file is written, and they leave the exit
        // status at 0.
        for (const std::string &w : solution.warnings)
            std::printf("panelsolver: warning: %s\n", w.c_str());
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("panelsolver: %zu panels (%zu on the surface), %zu nodes, %zu cases, %.2f s%s\n",
                    input.panels.size(), solution.surface.size(), input.nodes.size(),
                    input.alpha.size(), seconds,
                    solution.reversed ? "; the surface was wound inwards and has been turned" : "");
        return 0;
    } catch (const std::bad_alloc &) {
        // This handler must stand before the one for std::exception, the base class of
        // std::bad_alloc, or it would not be reached.
        return Fail("out of memory");
    } catch (const std::exception &e) {
        return Fail(e.what());
    }
}
