/*
 * Turns the text of an input file into a PanelInput in two passes: the text is first cut into
 * numbered lines of tokens, then a parser walks those lines keyword by keyword. The parser's
 * methods share one cursor, the current line index; each reader starts on its keyword's line and
 * leaves the cursor on the last line it used, so that the main loop's increment lands on the next
 * keyword. Keywords may come in any order, and a block of data ends where the next keyword starts
 * a line. The first error stops the parse, and its message travels back through the error string
 * with the line it concerns.
 */
#include "cfd/panelsolver/panelinput.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace panelsolver {

namespace {

// The number is the line's place in the file counted from 1, with blank and comment lines
// included, so messages match what an editor shows. Tokenize keeps no line without tokens, which
// is why the parser reads tokens[0] without a check.
struct Line
{
    int number = 0;
    std::vector<std::string> tokens;
};

// Splits the text into lines of tokens; '#' starts a comment, blank lines are dropped.
std::vector<Line> Tokenize(const std::string &text)
{
    std::vector<Line> lines;
    std::size_t pos = 0;
    int number = 0;
    // The bound includes text.size(), so a last line without a newline is read and empty text
    // gives one blank line that is dropped. For "A 1\n" the second round starts at 4, the size,
    // finds no newline, yields nothing and breaks.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        ++number;
        std::string raw = text.substr(pos, end - pos);
        std::size_t hash = raw.find('#');
        if (hash != std::string::npos)
            raw.resize(hash);
        Line line;
        line.number = number;
        std::size_t i = 0;
        while (i < raw.size()) {
            // The cast matters: std::isspace is undefined for negative values, which a plain char
            // can hold for bytes above 127.
            while (i < raw.size() && std::isspace(static_cast<unsigned char>(raw[i])))
                ++i;
            std::size_t start = i;
            while (i < raw.size() && !std::isspace(static_cast<unsigned char>(raw[i])))
                ++i;
            // Trailing blanks bring the scan to the end of the line with i equal to start, which
            // must not add an empty token.
            if (i > start)
                line.tokens.push_back(raw.substr(start, i - start));
        }
        if (!line.tokens.empty())
            lines.push_back(std::move(line));
        if (end == text.size())
            break;
        pos = end + 1;
    }
    return lines;
}

// Coordinates of nodes, in metres, up to this size: the panels' areas and the
// far-field terms (up to the seventh power of a distance) stay finite.
constexpr double kLargestCoordinate = 1e9;

// True only if the whole token is one finite number: "1.5m" leaves characters over, "1e400" is out
// of range, and "inf" and "nan" convert but fail the last test. std::from_chars ignores the
// locale, so the decimal sign is a point on every system, but it takes no leading '+', which is
// therefore skipped first. The value may have been written even when the result is false.
bool To_Double(const std::string &token, double &value)
{
    const char *first = token.data();
    const char *last = token.data() + token.size();
    if (first != last && *first == '+')
        ++first;
    auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last && std::isfinite(value);
}

// Same rules for integers: "3.0" fails because the conversion stops at the point, and a number too
// large for int is reported as out of range instead of wrapping. As above, use the value only
// after a true result.
bool To_Int(const std::string &token, int &value)
{
    const char *first = token.data();
    const char *last = token.data() + token.size();
    if (first != last && *first == '+')
        ++first;
    auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last;
}

// A number for a message, as short as it reads back.
std::string Number_Text(double value)
{
    // The shortest form of a double takes at most 24 characters, so the buffer suffices.
    // std::to_chars writes no terminating zero, hence the string is built from the end pointer.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

// Tells surplus data from a label or a stray word; "nan" and "inf" count as words here.
bool Is_Number(const std::string &token)
{
    double v;
    return To_Double(token, v);
}

// The match is exact and case-sensitive. This set also decides where data blocks end, so a new
// keyword needs both an entry here and a branch in Parser::Run; with the entry alone its line
// would be accepted and ignored.
const std::set<std::string> &Keywords()
{
    static const std::set<std::string> words = {
        "VERSION", "AIRSPEED", "DENSITY", "PRESSURE", "MACH", "CASE_NUM", "WINGSPAN", "MAC",
        "SURFACE", "ORIGIN", "METHOD", "ERROR", "COLLDIST", "FARFIELD", "COLLCALC", "VELORDER",
        "RESULTS", "NODES", "PANELS"};
    return words;
}

// Holds references to the lines and to the input, so both must outlive it. One object serves one
// Run.
class Parser
{
public:
    Parser(const std::vector<Line> &lines, PanelInput &input) : lines(lines), in(input) {}

    bool Run(std::string &error);

private:
    // Always returns false, so a caller can record the message and give up in one statement. Run
    // copies err to its caller. A line of 0 leaves out the line prefix.
    bool Fail(int line, const std::string &message)
    {
        std::ostringstream s;
        if (line > 0)
            s << "line " << line << ": ";
        s << message;
        err = s.str();
        return false;
    }
    // Collects count numbers following the keyword: first from the rest of the
    // keyword's line (from token index first), then from the following lines.
    bool Numbers(const std::string &keyword, std::size_t first, std::size_t count,
                 std::vector<double> &values, bool skipStars = false);
    bool Scalar(const std::string &keyword, double &value);
    bool Node_Block(int count);
    bool Panel_Block(int count);
    // Lines after the current one up to the next keyword (or the end).
    std::size_t Data_Lines_Ahead() const;
    // Numbers on the rest of the current line (from token first) and on the
    // following lines up to the next keyword.
    std::size_t Tokens_Ahead(std::size_t first) const;

    const std::vector<Line> &lines;
    PanelInput &in;
    std::size_t li = 0; // current line index
    std::string err;
};

// On success values holds exactly count numbers and li stands on the line of the last one, which
// may be well below the keyword. The keyword's own line number is saved first because li moves,
// and a shortage is reported there, whereas a bad token is reported on its own line.
bool Parser::Numbers(const std::string &keyword, std::size_t first, std::size_t count,
                     std::vector<double> &values, bool skipStars)
{
    const int keywordLine = lines[li].number;
    values.clear();
    std::size_t ti = first;
    while (values.size() < count) {
        if (ti >= lines[li].tokens.size()) {
            // continue on the next line, unless it starts a new keyword
            if (li + 1 >= lines.size() || Keywords().count(lines[li + 1].tokens[0]))
                return Fail(keywordLine, keyword + " needs " + std::to_string(count) +
                                             " numbers, found " + std::to_string(values.size()));
            ++li;
            ti = 0;
            continue;
        }
        const std::string &tok = lines[li].tokens[ti++];
        // A star takes no place in the count: "ORIGIN * 0 0 0" gives three numbers. One after the
        // last number is not reached by this loop and is refused below as unexpected.
        if (skipStars && tok == "*")
            continue;
        double v;
        if (!To_Double(tok, v))
            return Fail(lines[li].number, "'" + tok + "' is not a number (" + keyword + ")");
        values.push_back(v);
    }
    // Catches surplus numbers on the line where the count was filled; surplus on later lines is
    // caught by Run, which finds a number where it expects a keyword.
    if (ti < lines[li].tokens.size())
        return Fail(lines[li].number, "unexpected '" + lines[li].tokens[ti] + "' after " + keyword);
    return true;
}

std::size_t Parser::Data_Lines_Ahead() const
{
    std::size_t k = li + 1;
    while (k < lines.size() && !Keywords().count(lines[k].tokens[0]))
        ++k;
    return k - li - 1;
}

// Counts tokens without looking at them, so the result is an upper bound on the numbers available
// and Numbers still has to check each one. The comparison before the subtraction keeps the
// unsigned difference from wrapping on a short line.
std::size_t Parser::Tokens_Ahead(std::size_t first) const
{
    std::size_t count = lines[li].tokens.size() > first ? lines[li].tokens.size() - first : 0;
    for (std::size_t k = li + 1; k < lines.size() && !Keywords().count(lines[k].tokens[0]); ++k)
        count += lines[k].tokens.size();
    return count;
}

// Reads from token 1, past the keyword, and accepts the number on the following line as well. The
// value is left alone on failure.
bool Parser::Scalar(const std::string &keyword, double &value)
{
    std::vector<double> v;
    if (!Numbers(keyword, 1, 1, v))
        return false;
    value = v[0];
    return true;
}

// Called with li on the NODES line and a count of at least 1, which Run has checked; that makes
// the conversion to an unsigned size harmless. On success li is on the last node line.
bool Parser::Node_Block(int count)
{
    const int keywordLine = lines[li].number;
    if (lines[li].tokens.size() > 2)
        return Fail(keywordLine, "unexpected '" + lines[li].tokens[2] + "' after NODES");
    // Nothing is reserved for more nodes than the file has lines for.
    const std::size_t ahead = Data_Lines_Ahead();
    if (static_cast<std::size_t>(count) > ahead)
        return Fail(keywordLine, "NODES announces " + std::to_string(count) + " nodes but only " +
                                     std::to_string(ahead) + " node lines follow");
    in.nodes.clear();
    in.nodes.reserve(count);
    for (int k = 0; k < count; ++k) {
        if (li + 1 >= lines.size() || Keywords().count(lines[li + 1].tokens[0]))
            return Fail(keywordLine, "NODES announces " + std::to_string(count) +
                                         " nodes but only " + std::to_string(k) + " node lines follow");
        const Line &line = lines[++li];
        std::array<double, 3> p{};
        // Each node must stand on one line of its own; unlike Numbers, this does not continue on
        // the next line when a coordinate is lacking.
        for (int c = 0; c < 3; ++c) {
            if (c >= static_cast<int>(line.tokens.size()))
                return Fail(line.number, "node " + std::to_string(k + 1) + " needs x, y and z");
            if (!To_Double(line.tokens[c], p[c]))
                return Fail(line.number, "node " + std::to_string(k + 1) + ": '" + line.tokens[c] +
                                             "' is not a finite number");
            if (!(std::fabs(p[c]) <= kLargestCoordinate))
                return Fail(line.number, "node " + std::to_string(k + 1) + ": the coordinate " + Number_Text(p[c]) +
                                             " is out of range (at most " + Number_Text(kLargestCoordinate) +
                                             " m either way)");
        }
        // Whatever follows the coordinates ("node ID: 7") is a label.
        if (line.tokens.size() > 3 && Is_Number(line.tokens[3]))
            return Fail(line.number, "node " + std::to_string(k + 1) + " has more than three coordinates");
        in.nodes.push_back(p);
    }
    return true;
}

// Works as Node_Block does, with the same demands on li and count, but each line holds nine
// integers.
bool Parser::Panel_Block(int count)
{
    const int keywordLine = lines[li].number;
    if (lines[li].tokens.size() > 2)
        return Fail(keywordLine, "unexpected '" + lines[li].tokens[2] + "' after PANELS");
    const std::size_t ahead = Data_Lines_Ahead();
    if (static_cast<std::size_t>(count) > ahead)
        return Fail(keywordLine, "PANELS announces " + std::to_string(count) + " panels but only " +
                                     std::to_string(ahead) + " panel lines follow");
    in.panels.clear();
    in.panels.reserve(count);
    for (int k = 0; k < count; ++k) {
        if (li + 1 >= lines.size() || Keywords().count(lines[li + 1].tokens[0]))
            return Fail(keywordLine, "PANELS announces " + std::to_string(count) +
                                         " panels but only " + std::to_string(k) + " panel lines follow");
        const Line &line = lines[++li];
        int v[9];
        for (int c = 0; c < 9; ++c) {
            if (c >= static_cast<int>(line.tokens.size()))
                return Fail(line.number, "panel " + std::to_string(k + 1) +
                                             " needs a type, four node ids and four neighbour ids");
            if (!To_Int(line.tokens[c], v[c]))
                return Fail(line.number, "panel " + std::to_string(k + 1) + ": '" + line.tokens[c] +
                                             "' is not an integer");
        }
        // Text after the ninth number passes as a label, but a tenth number is refused, as it
        // suggests misaligned columns.
        if (line.tokens.size() > 9 && Is_Number(line.tokens[9]))
            return Fail(line.number, "panel " + std::to_string(k + 1) + " has more than nine numbers");
        InputPanel p;
        p.type = v[0];
        // The columns are the type, then four nodes, then four neighbours: c = 0 takes v[1] and
        // v[5], c = 3 takes v[4] and v[8]. The ids are stored as written, without looking at the
        // nodes, so PANELS may come before NODES.
        for (int c = 0; c < 4; ++c) {
            p.nodes[c] = v[1 + c];
            p.neighbours[c] = v[5 + c];
        }
        p.line = line.number;
        in.panels.push_back(p);
    }
    return true;
}

// Each round handles one keyword with all its data. The reference to the keyword's line stays
// valid while the readers move li, so later messages can still name that line.
bool Parser::Run(std::string &error)
{
    // Serves twice: to refuse a repeated keyword, and after the loop to find required ones that
    // did not appear.
    std::set<std::string> seen;
    for (li = 0; li < lines.size(); ++li) {
        const Line &line = lines[li];
        const std::string &key = line.tokens[0];
        if (!Keywords().count(key)) {
            // Only the file's very first line may be a free title. If a blank or comment line
            // comes first, the next line must already be a keyword; and a title whose first word
            // is a keyword is read as that keyword.
            if (li == 0 && line.number == 1)
                continue; // the title line
            // Typical case: NODES 3 followed by four node lines. Node_Block stops after the third,
            // and the fourth arrives here.
            if (Is_Number(key))
                Fail(line.number, "a line of numbers where a keyword belongs: more data lines than "
                                  "the count before them announces");
            else
                Fail(line.number, "unknown keyword '" + key + "'");
            error = err;
            return false;
        }
        if (seen.count(key)) {
            Fail(line.number, key + " is given twice");
            error = err;
            return false;
        }
        seen.insert(key);
        bool ok = true;
        double value = 0.0;
        std::vector<double> values;
        // VERSION and ERROR must carry a valid number, but it is not stored. PRESSURE is kept with
        // either sign.
        if (key == "VERSION" || key == "PRESSURE" || key == "ERROR") {
            ok = Scalar(key, value);
            if (ok && key == "PRESSURE")
                in.pressure = value;
        } else if (key == "AIRSPEED" || key == "DENSITY" || key == "WINGSPAN" || key == "MAC" ||
                   key == "SURFACE" || key == "FARFIELD") {
            const int at = line.number;
            ok = Scalar(key, value);
            if (ok && !(value > 0.0))
                ok = Fail(at, key + " must be greater than 0");
            if (ok) {
                // FARFIELD is what remains for the last else, so a key added to the condition
                // above needs its own line here.
                if (key == "AIRSPEED") in.airspeed = value;
                else if (key == "DENSITY") in.density = value;
                else if (key == "WINGSPAN") in.span = value;
                else if (key == "MAC") in.chord = value;
                else if (key == "SURFACE") in.area = value;
                else in.farField = value;
            }
        } else if (key == "COLLDIST") {
            const int at = line.number;
            ok = Scalar(key, value);
            if (ok && value < 0.0)
                ok = Fail(at, "COLLDIST must not be negative");
        } else if (key == "MACH") {
            const int at = line.number;
            ok = Scalar(key, value);
            // the value may stand on the line after the keyword: name the number read
            if (ok && value != 0.0)
                ok = Fail(at, "MACH " + Number_Text(value) +
                                  ": this solver computes incompressible flow only (MACH 0)");
            if (ok)
                in.mach = value;
        } else if (key == "METHOD") {
            const int at = line.number;
            ok = Scalar(key, value);
            if (ok && value != 0.0)
                ok = Fail(at, "METHOD " + Number_Text(value) +
                                  ": this solver uses constant source/doublet panels only (METHOD 0)");
            in.method = 0;
        } else if (key == "COLLCALC") {
            const int at = line.number;
            ok = Scalar(key, value);
            // Comparing doubles exactly is sound here because 0 and 1 have exact representations.
            // It also refuses 0.5, which the conversion to int would otherwise cut to 0.
            if (ok && value != 0.0 && value != 1.0)
                ok = Fail(at, "COLLCALC must be 0 or 1");
            if (ok) // only a value that passed the check is converted
                in.collocation = static_cast<int>(value);
        } else if (key == "VELORDER") {
            const int at = line.number;
            ok = Scalar(key, value);
            if (ok && value != 1.0 && value != 2.0)
                ok = Fail(at, "VELORDER must be 1 (first order) or 2 (second order)");
            if (ok)
                in.velocityOrder = static_cast<int>(value);
        } else if (key == "ORIGIN") {
            ok = Numbers(key, 1, 3, values, true);
            if (ok)
                in.origin = {values[0], values[1], values[2]};
        } else if (key == "RESULTS") {
            const int at = line.number;
            ok = Scalar(key, value);
            if (ok && value != 0.0 && value != 1.0)
                ok = Fail(at, "RESULTS must be 0 or 1");
            // RESULTS 1 is followed by the 13 result-group requests. The result
            // file always holds the groups that korvane reads.
            if (ok && value == 1.0) {
                std::vector<double> flags;
                // Scalar leaves li on the line of the 1 with its tokens used up, while Numbers
                // reads from lines[li] at once. The step to the next line is therefore made here,
                // together with the check that there is one. The 13 numbers are checked and then
                // dropped.
                ++li;
                if (li >= lines.size())
                    ok = Fail(at, "RESULTS 1 needs 13 result requests");
                else
                    ok = Numbers(key, 0, 13, flags);
            }
        } else if (key == "CASE_NUM" || key == "NODES" || key == "PANELS") {
            // These counts must stand on the keyword's own line, whereas the single values above
            // may follow on the next.
            const int at = line.number;
            int count = 0;
            if (line.tokens.size() < 2 || !To_Int(line.tokens[1], count))
                ok = Fail(at, key + " needs a count");
            else if (count < 1)
                ok = Fail(at, key + " " + line.tokens[1] + ": the count must be at least 1");
            else if (key == "CASE_NUM") {
                // two angles per case; the count is checked against the numbers
                // that follow before any is collected
                const std::size_t wanted = 2 * static_cast<std::size_t>(count);
                // Token 2 is the first angle, after the keyword and the count. The count was
                // widened before doubling, so 2000000000 gives 4000000000 instead of overflowing
                // an int, and the comparison then refuses it before anything is collected.
                const std::size_t ahead = Tokens_Ahead(2);
                if (wanted > ahead)
                    ok = Fail(at, "CASE_NUM needs " + std::to_string(wanted) + " numbers, found " +
                                      std::to_string(ahead));
                else
                    ok = Numbers(key, 2, wanted, values);
                if (ok) {
                    // The angles come grouped, not in pairs: with a count of 2, the numbers 0 5 1
                    // 2 give alpha 0 and 5, beta 1 and 2.
                    in.alpha.assign(values.begin(), values.begin() + count);
                    in.beta.assign(values.begin() + count, values.end());
                }
            } else if (key == "NODES")
                ok = Node_Block(count);
            else
                ok = Panel_Block(count);
        }
        if (!ok) {
            error = err;
            return false;
        }
    }
    // Checked last because keywords may come in any order. The message has no line number, as
    // there is no line to point to. Other keywords may be absent and then leave PanelInput's
    // initial values.
    for (const char *required : {"CASE_NUM", "WINGSPAN", "MAC", "SURFACE", "NODES", "PANELS"}) {
        if (!seen.count(required)) {
            error = std::string("the input has no ") + required;
            return false;
        }
    }
    return true;
}

} // namespace

// The input is reset first, so nothing of an earlier parse remains; after a failure it may be
// partly filled and should not be used. Text made only of blanks and comments counts as empty.
bool Parse_Panel_Input(const std::string &text, PanelInput &input, std::string &error)
{
    input = PanelInput();
    std::vector<Line> lines = Tokenize(text);
    if (lines.empty()) {
        error = "the input is empty";
        return false;
    }
    Parser parser(lines, input);
    return parser.Run(error);
}

bool Read_Panel_Input(const std::string &path, PanelInput &input, std::string &error)
{
    // Binary mode delivers the bytes unchanged on every platform; the line ends are dealt with
    // below.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open input file '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::ostringstream buffer;
    buffer << file.rdbuf();
    // An empty file sets a fail flag on the buffer, not on the file, so it passes this test and is
    // reported by Parse_Panel_Input as empty input.
    if (file.bad()) {
        error = "cannot read input file '" + path + "'";
        return false;
    }
    std::string text = buffer.str();
    // Turns "\r\n" into a blank and a newline, and the blank vanishes when the line is split. A
    // '\r' alone is thus a blank too and does not end a line.
    for (char &c : text)
        if (c == '\r')
            c = ' ';
    if (!Parse_Panel_Input(text, input, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

} // namespace panelsolver
