/*
 * Builds closed test bodies, a sphere, a spheroid and a wing with its wake, as panel meshes in a
 * PanelInput, and writes them as an APAME input text. Node and panel numbers start at 1, and 0
 * means none, both for the fourth node of a triangle and for an unused neighbour slot. Body panels
 * list their nodes anticlockwise as seen from outside, so their normals point outwards. The sphere
 * and spheroid find neighbours by shared edges once all panels exist, while the wing derives them
 * from its regular numbering. Write_Input() passes the finished mesh through Input_Text() and
 * stores the result.
 */
#include "meshgen.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cmath>
#include <map>
#include <tuple>

using panelsolver::InputPanel;
using panelsolver::PanelInput;

namespace meshgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Neighbours across shared edges, packed to the front.
void Edge_Neighbours(PanelInput &in)
{
    // Keyed by the smaller and then the larger node number, because two panels that share an edge
    // run along it in opposite directions. On a closed body each edge ends up with two panels.
    std::map<std::pair<int, int>, std::vector<int>> edges;
    for (std::size_t i = 0; i < in.panels.size(); ++i) {
        const auto &p = in.panels[i];
        // Type 2 is a triangle, whose fourth node is 0 and must not form an edge.
        const int count = p.type == 2 ? 3 : 4;
        for (int k = 0; k < count; ++k) {
            int a = p.nodes[k], b = p.nodes[(k + 1) % count];
            edges[{std::min(a, b), std::max(a, b)}].push_back(static_cast<int>(i));
        }
    }
    for (std::size_t i = 0; i < in.panels.size(); ++i) {
        auto &p = in.panels[i];
        const int count = p.type == 2 ? 3 : 4;
        int slot = 0;
        p.neighbours = {0, 0, 0, 0};
        for (int k = 0; k < count; ++k) {
            int a = p.nodes[k], b = p.nodes[(k + 1) % count];
            // Skips the panel itself and stores the other one's number counted from 1. Used slots
            // fill from the front, so a triangle in a closed mesh leaves only the last one at 0.
            for (int j : edges[{std::min(a, b), std::max(a, b)}])
                if (j != static_cast<int>(i) && slot < 4)
                    p.neighbours[slot++] = j + 1;
        }
    }
}

std::array<double, 2> Section_Point(const WingSpec &w, int l, double t)
{
    // n + 1 points around the section; point 0 is the trailing edge.
    const int points = w.stationCount + 1;
    // Without a list the points are spread evenly in angle. Listed stations are thousandths of a
    // full turn: 0 is the trailing edge, 250 the upper side at mid chord and 500 the leading edge.
    const double theta = w.stations.empty() ? 2.0 * kPi * l / points
                                            : 2.0 * kPi * w.stations[l] / 1000.0;
    // The cosine packs points towards both ends of the chord, where the contour needs them most.
    const double x = 0.5 * (1.0 + std::cos(theta));
    // Half the thickness as a fraction of the chord. The five coefficients add up to zero at x =
    // 1, so both surfaces meet in a sharp trailing edge and the wake can start from a single
    // point.
    const double yt = 5.0 * t *
                      (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x -
                       0.1036 * x * x * x * x);
    double yc = 0.0;
    if (w.camber > 0) {
        const double p = 0.4, m = w.camber;
        // Two parabolas that join at x = 0.4, where both give exactly m, and return to zero at
        // either end of the chord.
        yc = x < p ? m / (p * p) * (2 * p * x - x * x)
                   : m / ((1 - p) * (1 - p)) * ((1 - 2 * p) + 2 * p * x - x * x);
    }
    const bool upper = theta < kPi;
    // Thickness is added straight up or down, not square to the camber line, so x stays the same
    // for both surfaces.
    return {x, yc + (upper ? yt : -yt)};
}

} // namespace

// Projects the six faces of a cube onto the sphere, each with m by m cells. This gives 6 * m * m
// quadrilaterals on 6 * m * m + 2 nodes, 24 on 26 for m = 2, or twice as many triangles. Unlike
// rings between poles, it has no point where many thin panels crowd together.
PanelInput Sphere(int m, double r, bool triangles)
{
    PanelInput in;
    in.alpha = {0.0};
    in.beta = {0.0};
    in.span = 2 * r;
    in.chord = 2 * r;
    in.area = kPi * r * r;
    std::map<std::tuple<long, long, long>, int> ids;
    auto node = [&](double x, double y, double z) {
        const double l = std::sqrt(x * x + y * y + z * z);
        x *= r / l;
        y *= r / l;
        z *= r / l;
        // Neighbouring faces compute their common edge points separately and may differ in the
        // last digits. Rounding to 1e-9 makes them one node; otherwise the faces would share no
        // edges and find no neighbours across them.
        auto key = std::make_tuple(std::lround(x * 1e9), std::lround(y * 1e9), std::lround(z * 1e9));
        auto it = ids.find(key);
        if (it != ids.end())
            return it->second;
        in.nodes.push_back({x, y, z});
        const int id = static_cast<int>(in.nodes.size());
        ids[key] = id;
        return id;
    };
    for (int face = 0; face < 6; ++face) {
        const int axis = face / 2;
        const double sign = face % 2 ? -1.0 : 1.0;
        auto point = [&](int i, int j) {
            // Spaces the grid lines evenly in angle, not in distance, which keeps the panels near
            // the cube's corners from shrinking too far.
            const double u = std::tan(kPi / 4 * (2.0 * i / m - 1.0));
            const double v = std::tan(kPi / 4 * (2.0 * j / m - 1.0));
            double c[3];
            c[axis] = sign;
            c[(axis + 1) % 3] = u;
            c[(axis + 2) % 3] = v;
            return node(c[0], c[1], c[2]);
        };
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < m; ++j) {
                InputPanel p;
                p.type = 1;
                p.nodes = {point(i, j), point(i + 1, j), point(i + 1, j + 1), point(i, j + 1)};
                // On the negative faces the same i and j order runs clockwise from outside.
                // Swapping the second and fourth nodes turns the normal outwards again.
                if (sign < 0)
                    std::swap(p.nodes[1], p.nodes[3]);
                if (triangles) {
                    // cut along the shorter diagonal
                    auto dist = [&](int a, int b) {
                        const auto &u = in.nodes[a - 1], &v = in.nodes[b - 1];
                        return std::hypot(u[0] - v[0], u[1] - v[1], u[2] - v[2]);
                    };
                    const auto c = p.nodes;
                    // Both halves keep the winding of the quadrilateral. For k = 0 they are (c0,
                    // c1, c2) and (c0, c2, c3), for k = 1 (c1, c2, c3) and (c1, c3, c0).
                    const int k = dist(c[0], c[2]) <= dist(c[1], c[3]) ? 0 : 1;
                    InputPanel q = p;
                    p.type = q.type = 2;
                    p.nodes = {c[k], c[k + 1], c[k + 2], 0};
                    q.nodes = {c[k], c[k + 2], c[(k + 3) % 4], 0};
                    in.panels.push_back(q);
                }
                in.panels.push_back(p);
            }
    }
    Edge_Neighbours(in);
    return in;
}

// Needs at least 2 rings, since the poles are joined by triangles to the first and last circle of
// nodes. With exactly 2 there is one circle and no quadrilateral between them.
PanelInput Spheroid(double a, double b, int rings, int around)
{
    PanelInput in;
    in.alpha = {90.0};
    in.beta = {0.0};
    in.span = 2 * b;
    in.chord = 2 * a;
    in.area = kPi * a * b;
    // node 1 the front pole, then the rings, then the rear pole
    in.nodes.push_back({-a, 0.0, 0.0});
    for (int i = 1; i < rings; ++i) {
        const double t = kPi * i / rings;
        for (int k = 0; k < around; ++k) {
            const double phi = 2 * kPi * k / around;
            in.nodes.push_back({-a * std::cos(t), b * std::sin(t) * std::cos(phi), b * std::sin(t) * std::sin(phi)});
        }
    }
    in.nodes.push_back({a, 0.0, 0.0});
    const int last = static_cast<int>(in.nodes.size());
    // The remainder closes each circle. For around = 8, ring(1, 0) and ring(1, 8) are both node 2,
    // and the second circle starts at node 10.
    auto ring = [around](int i, int k) { return 2 + (i - 1) * around + (k % around); };
    for (int k = 0; k < around; ++k) {
        InputPanel p;
        p.type = 2;
        p.nodes = {1, ring(1, k + 1), ring(1, k), 0};
        in.panels.push_back(p);
    }
    for (int i = 1; i + 1 < rings; ++i)
        for (int k = 0; k < around; ++k) {
            InputPanel p;
            p.type = 1;
            p.nodes = {ring(i, k), ring(i, k + 1), ring(i + 1, k + 1), ring(i + 1, k)};
            in.panels.push_back(p);
        }
    for (int k = 0; k < around; ++k) {
        InputPanel p;
        p.type = 2;
        p.nodes = {last, ring(rings - 1, k), ring(rings - 1, k + 1), 0};
        in.panels.push_back(p);
    }
    Edge_Neighbours(in);
    return in;
}

// Gives 40 stations from 0 to 975 in steps of 25. The step from 975 back to 0 becomes the last
// lower panel, so each surface has 20.
std::vector<int> Canopy_Stations()
{
    // 20 even steps over each surface of the contour, the lower one ending at the
    // station as far from the trailing edge as the first upper one.
    const int le = 500, panels = 20;
    std::vector<int> list;
    for (int k = 0; k <= panels; ++k)
        list.push_back(le * k / panels);
    const int twin = 1000 - list[1];
    for (int k = 1; k < panels; ++k)
        list.push_back(le + (twin - le) * k / (panels - 1));
    return list;
}

PanelInput Wing(const WingSpec &spec)
{
    PanelInput in;
    WingSpec w = spec;
    if (!w.stations.empty())
        w.stationCount = static_cast<int>(w.stations.size()) - 1;
    // n is the last point index of a section, so a section has n + 1 points and as many panels. S
    // counts the strips between sections; the divisions by S below need at least two sections.
    const int n = w.stationCount;
    const int S = w.sectionCount - 1;
    in.alpha = w.alpha;
    in.beta.assign(w.alpha.size(), 0.0);
    in.span = w.span;
    // reference area: the planform integrated over the sections (trapezoids)
    std::vector<double> ys(S + 1);
    // The cosine form crowds sections towards the tips. A span of 10 with S = 4 gives -5, -3.54,
    // 0, 3.54 and 5 instead of steps of 2.5.
    for (int j = 0; j <= S; ++j)
        ys[j] = w.cosineSpan ? -0.5 * w.span * std::cos(kPi * j / S) : w.span * (double(j) / S - 0.5);
    double area = 0;
    for (int j = 0; j < S; ++j)
        area += 0.5 * (w.chord(ys[j]) + w.chord(ys[j + 1])) * (ys[j + 1] - ys[j]);
    in.area = area;
    in.chord = area / w.span;
    const double arc = w.arcDegrees * kPi / 180.0;
    // The arc angle runs from the centre to one tip, and the radius makes the length along the arc
    // equal the span. For a span of 10 and 90 degrees the radius is 3.18, which puts the tips 3.18
    // to the side and 3.18 below the centre.
    const double radius = arc > 0 ? 0.5 * w.span / arc : 0.0;

    std::vector<std::array<double, 3>> te(S + 1), wakeDir(S + 1);
    for (int j = 0; j <= S; ++j) {
        const double y = ys[j];
        const double c = w.chord(y);
        double bulge = 1.0;
        if (w.bulges > 0)
            bulge = 1.0 + 0.06 * std::sin(kPi * (j % 4) / 4.0);
        const double phi = arc > 0 ? arc * y / (0.5 * w.span) : 0.0;
        const double py = arc > 0 ? radius * std::sin(phi) : y;
        const double pz = arc > 0 ? radius * (std::cos(phi) - 1.0) : 0.0;
        for (int l = 0; l <= n; ++l) {
            const auto s = Section_Point(w, l, w.thicknessOf ? w.thicknessOf(y) : w.thickness);
            const double zl = c * s[1] * bulge;
            // The second part decides which chord line of a tapered wing stays straight: a
            // sweepChord of 0 keeps the leading edge, 0.25 the quarter chord line and 1 the
            // trailing edge.
            const double sweep = std::fabs(y) * std::tan(w.sweepDegrees * kPi / 180.0) +
                                 w.sweepChord * (w.chord(0.0) - c);
            // The section's height is laid along the arc's own normal, which tilts each section
            // with the arc instead of shearing it upwards.
            in.nodes.push_back({sweep + c * s[0], py + zl * std::sin(phi), pz + zl * std::cos(phi)});
        }
        // Point 0 of each section, so a station list has to begin at 0 for the wake to leave from
        // the trailing edge.
        te[j] = in.nodes[static_cast<std::size_t>(j) * (n + 1)];
        // along the chord line
        wakeDir[j] = {1.0, 0.0, 0.0};
    }
    const double wakeLength = w.wakeChords * in.chord;
    for (int j = 0; j <= S; ++j)
        in.nodes.push_back({te[j][0] + wakeLength * wakeDir[j][0], te[j][1] + wakeLength * wakeDir[j][1],
                            te[j][2] + wakeLength * wakeDir[j][2]});

    // The wake nodes must already follow the section nodes, one per section in the same order,
    // because their numbers are computed and not looked up.
    Section_Panels(S, n, in);
    return in;
}

void Section_Panels(int S, int n, PanelInput &in)
{
    const int ns = (n + 1) * (S + 1);
    // Serves for nodes and panels alike, as each section has n + 1 points and each strip n + 1
    // panels.
    auto id = [n](int j, int l) { return j * (n + 1) + l + 1; };
    for (int j = 0; j < S; ++j)
        for (int l = 0; l <= n; ++l) {
            InputPanel p;
            p.type = 1;
            // The last panel of a strip runs from point n back to the trailing edge and closes the
            // contour.
            const int l1 = l < n ? l + 1 : 0;
            p.nodes = {id(j, l), id(j + 1, l), id(j + 1, l1), id(j, l1)};
            int slot = 0;
            p.neighbours = {0, 0, 0, 0};
            // Goes round the panel's four edges and packs the neighbours to the front. Panels 0
            // and n of a strip are not linked across the trailing edge, where the wake separates
            // them. With n = 3 and S = 2, panel 1 gets 5 and 2.
            if (l >= 1) p.neighbours[slot++] = id(j, l - 1);
            if (j + 1 <= S - 1) p.neighbours[slot++] = id(j + 1, l);
            if (l <= n - 1) p.neighbours[slot++] = id(j, l + 1);
            if (j >= 1) p.neighbours[slot++] = id(j - 1, l);
            in.panels.push_back(p);
        }
    for (int j = 0; j < S; ++j) {
        InputPanel p;
        // Type 10 is a wake panel, from the trailing edge to the far wake nodes. Its two
        // neighbours are the upper and lower panels that meet at that edge: with n = 3 and S = 2
        // the first has nodes 5, 1, 13, 14 and neighbours 1 and 4.
        p.type = 10;
        p.nodes = {(j + 1) * (n + 1) + 1, j * (n + 1) + 1, ns + 1 + j, ns + 2 + j};
        p.neighbours = {j * (n + 1) + 1, j * (n + 1) + n + 1, 0, 0};
        in.panels.push_back(p);
    }
}

std::string Input_Text(const PanelInput &in)
{
    auto f = [](double v) { return QString::number(v, 'f', 6); };
    QString s;
    s += "APAME input file \nVERSION 3.0 \n# FLOW PARAMETERS \n       \n# airspeed   [m/s] \n";
    s += QString("AIRSPEED    %1 \n").arg(f(100.0 / 9.0));
    s += "# air density               [kg/m^3] \nDENSITY 1.225   \n# atmospheric pressure      [Pa] \n"
         "PRESSURE 101325 \n# prandtl-glauert correction: \n#   0-no correction \n#   *-Mach number \n"
         "MACH 0  \n# number of cases \n# angles of attack          [degrees] \n"
         "# sideslip angles           [degrees] \n";
    // The number of cases comes from alpha alone, so beta must hold just as many angles.
    s += QString("CASE_NUM   %1  \n").arg(in.alpha.size());
    for (double a : in.alpha)
        s += QString::number(a) + " ";
    s += "  \n";
    for (double b : in.beta)
        s += QString::number(b) + " ";
    s += "   \n    \n# REFERENCE VALUES \n  \n# wing span                 [m] \n";
    s += QString("WINGSPAN    %1    \n").arg(f(in.span));
    s += "# mean aerodynamic chord    [m]    \n";
    s += QString("MAC  %1    \n").arg(f(in.chord));
    s += "  \n# wing surface              [m^2]  \n";
    s += QString("SURFACE %1    \n").arg(f(in.area));
    s += "  \n# reference point           [m] \nORIGIN * \n0 0 0 \n       \n# SOLVER PARAMETERS \n"
         "       \n# singularity method: \n#   0-constant source/doublet \n#   1-constant doublet \n"
         "METHOD 0 \n# error \nERROR 0.0000001 \n# collocation point depth \nCOLLDIST 0.0000001 \n"
         "# 'far field' coefficient \nFARFIELD 5 \n# collocation point calculation: \n"
         "#   0-approximative \n#   1-accurate \nCOLLCALC 0  \n"
         "# interpolation method/order for velocity calculations: \n#   0-nodal \n#   1-first \n"
         "#   2-second \n";
    s += QString("VELORDER %1 \n").arg(in.velocityOrder);
    s += "        \n        \n# RESULT REQUESTS \n#   0-no    \n#   1-yes    \n"
         "# RESULTS <1> or <0> (yes or no will the result file be written)    \n"
         "#  1 coefficients    \n#  2 forces    \n#  3 geometry    \n#  4 velocity    \n"
         "#  5 pressure    \n#  6 center points    \n#  7 dipole values    \n#  8 source values    \n"
         "#  9 velocity components    \n# 10 mesh characteristics    \n# 11 static pressure    \n"
         "# 12 dynamic pressure    \n# 13 manometer pressure    \nRESULTS 1    \n"
         "  1  1  1  1  1  1  1  1  1  1  1  1  1    \n# 1  2  3  4  5  6  7  8  9 10 11 12 13    \n"
         "        \n        \n# GEOMETRY    \n# x y z                     [m]    \n";
    s += QString("NODES %1 \n").arg(in.nodes.size());
    // Coordinates keep six decimals, so what the solver reads is rounded to a micrometre.
    for (std::size_t i = 0; i < in.nodes.size(); ++i)
        s += QString(" %1   %2   %3      node ID: %4 \n")
                 .arg(f(in.nodes[i][0]), f(in.nodes[i][1]), f(in.nodes[i][2]))
                 .arg(i + 1);
    s += "# type node_id1 node_id2 node_id3 node_id4  elem_id1 elem_id2 elem_id3 elem_id4 \n";
    s += QString("PANELS %1   \n").arg(in.panels.size());
    for (std::size_t i = 0; i < in.panels.size(); ++i) {
        const auto &p = in.panels[i];
        // Each arg() call fills the lowest marker still open, so the calls have to stay in column
        // order.
        s += QString(" %1    %2    %3    %4    %5    %6    %7    %8   %9  panelID: %10 \n")
                 .arg(p.type)
                 .arg(p.nodes[0])
                 .arg(p.nodes[1])
                 .arg(p.nodes[2])
                 .arg(p.nodes[3])
                 .arg(p.neighbours[0])
                 .arg(p.neighbours[1])
                 .arg(p.neighbours[2])
                 .arg(p.neighbours[3])
                 .arg(i + 1);
    }
    s += "# end of input file";
    return s.toStdString();
}

bool Write_Input(const std::string &path, const PanelInput &input)
{
    // Opened without text mode, so line ends stay single newlines on every platform. An existing
    // file is replaced, and a failed open or a short write returns false.
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = QByteArray::fromStdString(Input_Text(input));
    return file.write(bytes) == bytes.size();
}

} // namespace meshgen
