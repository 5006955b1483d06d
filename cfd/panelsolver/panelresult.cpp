/*
 * Lays out a finished solution as keyword text and puts it on disk. The whole text is built in
 * memory first, through the Put helpers, so formatting is over before the file system is touched.
 * Values carry no labels of their own: a row's meaning follows from its section and its position,
 * so the order of sections, rows and cases is part of the format. Write_Panel_Results then
 * creates, fills, syncs and renames, and a failed step ends the sequence with a message in error.
 */
#include "cfd/panelsolver/panelresult.h"

#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace panelsolver {

namespace {

// Numbers are written independently of the locale. Every data line starts with
// a space: the reader takes the first number of a line from its second field.
void Put(std::string &out, double value, std::chars_format format, int precision)
{
    char buf[64];
    if (value == 0.0)
        value = 0.0; // no "-0"
    // For example, 0.5 comes out as " 5.000000000E-01" in scientific format with precision 9 and
    // as " 0.500000" in fixed format with precision 6.
    auto r = std::to_chars(buf, buf + sizeof buf, value, format, precision);
    // The reader takes a lower-case 'e' for a separator: exponents are written 'E'.
    for (char *c = buf; c != r.ptr; ++c)
        if (*c == 'e')
            *c = 'E';
    out += ' ';
    out.append(buf, r.ptr);
}

void Put(std::string &out, long value)
{
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out += ' ';
    out.append(buf, r.ptr);
}

// The member pointer picks the coefficient, so one loop serves all eight rows. Values follow the
// order of sol.cases, which is that of the angles in the input.
void Put_Case_Row(std::string &out, const char *keyword, const PanelSolution &sol,
                  double CaseCoefficients::*field)
{
    out += keyword;
    out += '\n';
    for (const CaseCoefficients &c : sol.cases)
        Put(out, c.*field, std::chars_format::scientific, 9);
    out += '\n';
}

} // namespace

std::string Format_Panel_Results(const PanelInput &in, const PanelSolution &sol)
{
    std::string out;
    // Only an estimate to save reallocations: 1000 panels and 1000 nodes reserve 404096 bytes, and
    // the string still grows if many cases need more.
    out.reserve(200 * (in.panels.size() + in.nodes.size()) + 4096);
    out += "panelsolver results\n";
    out += "PANEL_NUM\n";
    Put(out, static_cast<long>(in.panels.size()));
    // Put ends no line, so the leading newline here closes the row of the count before it.
    out += "\nPANEL_NUM_NO_WAKE\n";
    Put(out, static_cast<long>(sol.surface.size()));
    out += "\nNODE_NUM\n";
    Put(out, static_cast<long>(in.nodes.size()));
    out += "\nCASE_NUM\n";
    Put(out, static_cast<long>(in.alpha.size()));
    out += '\n';
    // The angles, in degrees, have no keyword: alpha comes first, then beta, one value per case.
    for (double a : in.alpha)
        Put(out, a, std::chars_format::fixed, 6);
    out += '\n';
    for (double b : in.beta)
        Put(out, b, std::chars_format::fixed, 6);
    out += '\n';
    Put_Case_Row(out, "CX", sol, &CaseCoefficients::cx);
    Put_Case_Row(out, "CY", sol, &CaseCoefficients::cy);
    Put_Case_Row(out, "CZ", sol, &CaseCoefficients::cz);
    Put_Case_Row(out, "CL", sol, &CaseCoefficients::cl);
    Put_Case_Row(out, "CM", sol, &CaseCoefficients::cm);
    Put_Case_Row(out, "CN", sol, &CaseCoefficients::cn);
    Put_Case_Row(out, "CDRAG", sol, &CaseCoefficients::cdrag);
    Put_Case_Row(out, "CLIFT", sol, &CaseCoefficients::clift);
    out += "NODES\n";
    for (const auto &p : in.nodes) {
        for (double v : p)
            Put(out, v, std::chars_format::fixed, 6);
        out += '\n';
    }
    out += "PANELS\n";
    for (const InputPanel &p : in.panels) {
        Put(out, static_cast<long>(p.type));
        for (int id : p.nodes)
            Put(out, static_cast<long>(id));
        for (int id : p.neighbours)
            Put(out, static_cast<long>(id));
        out += '\n';
    }
    out += "NORMAL\n";
    // One row per input panel, wake panels included, matching the rows under PANELS.
    for (const Vec3 &v : sol.normals) {
        Put(out, v.x, std::chars_format::fixed, 6);
        Put(out, v.y, std::chars_format::fixed, 6);
        Put(out, v.z, std::chars_format::fixed, 6);
        out += '\n';
    }
    out += "CP\n";
    // Rows exist for surface panels only. With panels surface, wake, surface, the second row here
    // belongs to the third panel; sol.surface holds that mapping.
    for (const auto &row : sol.cp) {
        for (double v : row)
            Put(out, v, std::chars_format::fixed, 6);
        out += '\n';
    }
    // Results the panels do not resolve: one sentence a line after the keyword,
    // the section only when there is one (readers stop after the Cp rows).
    if (!sol.warnings.empty()) {
        out += "WARNINGS\n";
        for (const std::string &w : sol.warnings) {
            out += ' ';
            // A line break inside a warning would split it into two entries, so it becomes a
            // space.
            for (char c : w)
                out += c == '\n' || c == '\r' ? ' ' : c;
            out += '\n';
        }
    }
    return out;
}

bool Write_Panel_Results(const std::string &path, const PanelInput &in, const PanelSolution &sol,
                         std::string &error)
{
    const std::string text = Format_Panel_Results(in, sol);
    std::string temp = path + ".XXXXXX";
    // mkstemp replaces the X's in temp itself, so temp names the real file from here on. Sharing
    // path's directory keeps the later rename within one file system.
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot create a result file beside '" + path + "': " + std::strerror(errno);
        return false;
    }
    // mkstemp creates the file for its owner alone. The umask can only be read by setting it,
    // hence the two calls; a mask of 022 gives mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    std::size_t done = 0;
    // write may accept only part of the text, so done marks where the next call resumes.
    while (done < text.size()) {
        const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            // The message is built before the cleanup calls, which may change errno.
            error = "cannot write the result file '" + temp + "': " + std::strerror(errno);
            ::close(fd);
            std::remove(temp.c_str());
            return false;
        }
        done += static_cast<std::size_t>(w);
    }
    // Syncing comes before the rename, so that a crash cannot leave path naming contents that
    // never reached the disk.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        error = "cannot write the result file '" + temp + "': " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    // Replaces an existing result in one step; if it fails, the previous file stays.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot move the result file onto '" + path + "': " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace panelsolver
