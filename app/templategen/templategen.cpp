// Writes the template design "template.ini" and a few airfoil tables from
// closed-form formulas, so the shipped files can be rebuilt byte for byte:
//
//   korvane_templategen <folder>     writes <folder>/template.ini and
//                                    <folder>/Airfoils/naca3417.txt, ...
//
// The template is the canopy a designer sees first: 34 cells, 12 m span, 7 m
// hang height, an elliptic planform with a swept tip, an arched base line,
// cambered 4-digit sections thinning toward the tip and line rows at the usual
// chord positions. Only the design inputs matter to the program (it recomputes
// everything else after New); the per-rib tables are filled as the program
// would lay them out, so the file is consistent on its own.

#include "bridle/attachgrid.h"
#include "bridle/bridlecascade.h"
#include "bridle/bridledata.h"
#include "bridle/groupedit.h"
#include "bridle/riseredit.h"
#include "geometry/billow.h"
#include "record/designdata.h"
#include "record/designfile.h"
#include "record/recordhelpers.h"
#include "recompute/recompute.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPolygonF>
#include <QSaveFile>
#include <QTextStream>
#include <gsl/gsl_errno.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

struct Section {
    const char *name;
    const char *file;
    double camber;     // maximum camber, fraction of chord
    double position;   // chordwise position of the maximum camber
    double thickness;  // fraction of chord
};

// The four master airfoils: root, first and second transition rib, tip.
const Section kMasters[4] = {
    {"NACA 3417", "naca3417.txt", 0.03, 0.4, 0.17},
    {"NACA 3416", "naca3416.txt", 0.03, 0.4, 0.16},
    {"NACA 3415", "naca3415.txt", 0.03, 0.4, 0.15},
    {"NACA 3413", "naca3413.txt", 0.03, 0.4, 0.13},
};

// Line rows O1, O2, A..G in percent of the chord from the leading edge.
const double kRowPercent[ROWS] = {1.5, 7.0, 12.0, 32.0, 55.0, 76.0, 88.0, 94.0, 99.0};

// Planform (model units, y down the screen: leading edge above the trailing
// edge), root trailing edge where the flat-shape editor pins it.
const QPointF kPlanform[8] = {
    {60, 240}, {460, 240}, {1030, 320}, {1060, 555},   // leading edge
    {60, 700}, {540, 700}, {1020, 700}, {1060, 635},   // trailing edge
};
// Base line (front view, y down): the top of the centre rib at (0, 100).
const QPointF kBaseLine[4] = {{0, 100}, {400, 100}, {750, 210}, {885, 470}};

// A 4-digit section of 1000 stations: trailing edge (1, 0) at station 0, over
// the upper surface to the leading edge (0, 0) at station 500, back over the
// lower surface to the trailing edge at station 999. Cosine spacing; the
// thickness is laid off square to the chord and the trailing edge is closed.
QPolygonF Four_Digit_Section(const Section &s)
{
    auto camber = [&s](double x) {
        const double m = s.camber, p = s.position;
        return x < p ? m / (p * p) * (2 * p * x - x * x)
                     : m / ((1 - p) * (1 - p)) * ((1 - 2 * p) + 2 * p * x - x * x);
    };
    auto half = [&s](double x) {
        return 5 * s.thickness
               * (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x
                  - 0.1036 * x * x * x * x);
    };
    QPolygonF a;
    a.reserve(STATIONS);
    for (int k = 0; k < STATIONS; ++k) {
        const bool upper = k <= 500;
        const double theta = upper ? kPi * k / 500.0 : kPi + kPi * (k - 500) / 499.0;
        double x = 0.5 * (1 + std::cos(theta));
        if (k == 0 || k == STATIONS - 1)
            x = 1;
        if (k == 500)
            x = 0;
        const double y = camber(x) + (upper ? half(x) : -half(x));
        a << QPointF(x, std::abs(y) < 1e-15 ? 0.0 : y);
    }
    return a;
}

QPointF Bezier(const QPointF p[4], double t)
{
    const double a = (1 - t) * (1 - t) * (1 - t), b = 3 * t * (1 - t) * (1 - t), c = 3 * t * t * (1 - t),
                 d = t * t * t;
    return a * p[0] + b * p[1] + c * p[2] + d * p[3];
}

QPointF Bezier_Slope(const QPointF p[4], double t)
{
    return 3 * (1 - t) * (1 - t) * (p[1] - p[0]) + 6 * (1 - t) * t * (p[2] - p[1]) + 3 * t * t * (p[3] - p[2]);
}

// y of a planform edge at span position x (its x grows with the parameter).
double Edge_At(const QPointF p[4], double x)
{
    double lo = 0, hi = 1;
    for (int k = 0; k < 80; ++k) {
        const double mid = 0.5 * (lo + hi);
        (Bezier(p, mid).x() < x ? lo : hi) = mid;
    }
    return Bezier(p, 0.5 * (lo + hi)).y();
}

// Lower-surface station at a chord percentage, as the row steps find it.
int Row_Station(const QPolygonF &a, int le, double percent)
{
    int j = le + 1;
    const double x = a[le].x() + percent * 0.01 * (a[0].x() - a[le].x());
    if (j > 998)
        return 0;
    if (x > a[j].x()) {
        while (j != 998 && x > a[j + 1].x())
            ++j;
        return j;
    }
    return 0;
}

// Upper-surface station facing a lower one.
int Upper_Station(const QPolygonF &a, int le, int lower)
{
    const double x = a[lower].x();
    if (le <= 0 || x >= a[0].x())
        return 0;
    int j = 0;
    while (j + 1 != le && x < a[j + 1].x())
        ++j;
    return j;
}

QPolygonF Blend(const QPolygonF &a, const QPolygonF &b, double t)
{
    QPolygonF r(a.size());
    for (int k = 0; k < a.size(); ++k)
        r[k] = (1 - t) * a[k] + t * b[k];
    return r;
}

void Fill_Template(DesignData *d)
{
    d->fileName = QStringLiteral("template");
    d->span = 12;
    d->hangHeight = 7;
    d->carabinerDistance = 0.7;
    d->pilotPoint = QVector3D(float(d->pilotDisplacement), float(d->carabinerDistance / 2), float(-d->hangHeight));

    // 34 cells: a centre rib and 17 cells per half.
    d->cellCount = 34;
    d->cellsPerHalf = 17;
    d->firstRib = 0;
    d->lastRib = 17;
    d->lastCellIndex = 16;
    d->centreCell = false;
    d->centreRib = true;
    d->cellWidthPercent = 0;
    d->transitionRib1 = d->lastRib - 4;
    d->transitionRib2 = d->lastRib - 3;
    const int m = d->lastRib;

    for (int k = 0; k < 8; ++k)
        d->planformPoints[k] = kPlanform[k];
    for (int k = 0; k < 4; ++k)
        d->baseLinePoints[k] = kBaseLine[k];

    for (int k = 0; k < 4; ++k) {
        d->masterAirfoilNames[k] = QString::fromLatin1(kMasters[k].name);
        d->masterAirfoils[k] = Four_Digit_Section(kMasters[k]);
        d->masterAirfoilIndex[k] = k;
    }

    // Ribs evenly spread over the half span, chords and edges from the planform.
    const QPointF *U = kPlanform, *D = kPlanform + 4;
    const double x0 = U[0].x(), extent = std::trunc(std::abs(U[3].x() - U[0].x()));
    const double w = 2 * extent / d->cellCount;
    for (int i = 0; i <= m; ++i) {
        d->ribPosition[i] = x0 + i * w;
        d->cellWidth[i] = w;
        d->ribUpperEdge[i] = Edge_At(U, d->ribPosition[i]);
        d->ribLowerEdge[i] = Edge_At(D, d->ribPosition[i]);
        d->ribChord[i] = std::abs(d->ribLowerEdge[i] - d->ribUpperEdge[i]);
        d->ribShift[i] = 0;
    }

    // Ribs stand on the base line at their flat distance from the centre rib.
    {
        double t = 0, length = 0;
        QPointF prev = Bezier(kBaseLine, 0);
        const double step = 1e-6;
        for (int k = 0; k <= d->cellsPerHalf + 1 && k < MAX_RIBS; ++k) {
            const double target = (k <= m ? d->ribPosition[k] : d->ribPosition[m] + w) - d->ribPosition[0];
            while (length < target && t < 1) {
                t = std::min(1.0, t + step);
                const QPointF q = Bezier(kBaseLine, t);
                length += std::hypot(q.x() - prev.x(), q.y() - prev.y());
                prev = q;
            }
            const QPointF p = Bezier(kBaseLine, t), s = Bezier_Slope(kBaseLine, t);
            d->baseLineY[k] = p.x();
            d->baseLineZ[k] = p.y();
            d->baseLineAngle[k] = std::max(0.0, std::atan2(s.y(), s.x()));
            d->baseLineOffset[k] = d->ribUpperEdge[0];
        }
    }

    // Rib airfoils blended between the masters (root to Tr1 to Tr2 to the
    // last-but-one rib); the tip rib takes the tip section at half thickness.
    const QPolygonF *A = d->masterAirfoils;
    auto span = [d](int from, int to, const QPolygonF &a, const QPolygonF &b) {
        for (int k = from; k <= to; ++k) {
            const double t = to > from ? (d->ribPosition[k] - d->ribPosition[from])
                                             / (d->ribPosition[to] - d->ribPosition[from])
                                       : 0.0;
            d->ribAirfoils[k] = Blend(a, b, t);
        }
    };
    span(d->firstRib, d->transitionRib1, A[0], A[1]);
    span(d->transitionRib1, d->transitionRib2, A[1], A[2]);
    span(d->transitionRib2, m - 1, A[2], A[3]);
    QPolygonF tip = A[3];
    for (QPointF &p : tip)
        p.setY(p.y() * d->edgeTipFactor);
    d->ribAirfoils[m] = tip;

    for (int r = 0; r < ROWS; ++r)
        d->rowPercent[r] = kRowPercent[r];
    for (int i = 0; i <= m; ++i) {
        const QPolygonF &a = d->ribAirfoils[i];
        int le = 300;
        for (int k = 300; k < 600; ++k)
            if (a[k].x() < a[le].x())
                le = k;
        int high = 0, low = le;
        for (int k = 0; k < le; ++k)
            if (a[k].y() > a[high].y())
                high = k;
        for (int k = le; k < STATIONS; ++k)
            if (a[k].y() < a[low].y())
                low = k;
        d->leStation[i] = le;
        d->highStation[i] = high;
        d->lowStation[i] = low;
        for (int r = 0; r < ROWS; ++r)
            d->rowStations[r][i] = Row_Station(a, le, kRowPercent[r]);
    }
    for (int i = 0; i < MAX_RIBS; ++i)
        d->rowStations[ROWS][i] = NO_STATION;
    const QPolygonF &root = d->ribAirfoils[0];
    for (int r = 0; r < ROWS; ++r) {
        const int s = d->rowStations[r][0];
        d->defaultRowStations[r] = s;
        d->rowPoints[r] = QPointF(40 + 560 * root[s].x(), -560 * root[s].y());
    }
    for (int k = 0; k < 7; ++k)
        d->markStations[k] = Upper_Station(d->ribAirfoils[1], d->leStation[1], d->rowStations[k][1]);
    // Billow zones inside the ranges the billow editor allows (bounds from rib 1):
    // the nose zones end before the cell opening, the trailing-edge zones start
    // behind the highest and lowest points, and both trailing edges are relieved.
    {
        const int high = d->highStation[1], le = d->leStation[1], low = d->lowStation[1];
        const int o2 = d->rowStations[1][1];
        // Marker 1 faces marker 2, so the nose zone of the upper surface covers
        // the stations opposite the lower surface's blend and the upper surface
        // gets at least the lower one's compensation.
        d->billowZoneValues[2] = std::clamp(620, o2 + 3, low - 3);
        d->billowZoneValues[1] = std::clamp(Upper_Station(d->ribAirfoils[1], le, d->billowZoneValues[2]), high + 3,
                                            le - 3);
        d->billowZoneValues[4] = std::clamp(280, 3, high - 3);
        d->billowZoneValues[5] = std::clamp(700, low + 3, 997);
        d->billowFactorA = 90;
        d->billowFactorB = 90;
    }
    d->diagonalRange[0] = 10;
    d->diagonalRange[1] = d->leStation[1] - 10;

    // Bridle settings: four line groups, brakes centred on the half span.
    d->activeLineGroups = 4;
    for (int k = 0; k < 7; ++k)
        d->lineWeights[k] = 99;
    d->lineWeights[7] = 1;
    d->brakeCentreRib = m / 2;
    d->middleRelaxation = 0.05;
    d->edgeRelaxation = 0.15;
    d->controlPointDiameter = 1.0;

    // The nose reinforcement: along the profile from 100 stations before the
    // leading edge (about 10 % of the chord on the upper surface) round the nose
    // to 80 stations after it (about 6 % on the lower surface, before the end of
    // the cell opening), its ends turned a short way into the rib along the
    // chord between them. It stays in the nose, clear of the cross-ports.
    d->upperReinforcementExtent[0] = 100;
    d->upperReinforcementExtent[1] = 80;
    d->upperReinforcementPoints[0] = QPointF(0.02, 1);
    d->upperReinforcementPoints[1] = QPointF(0.04, 1);
    d->upperReinforcementPoints[2] = QPointF(0.98, 1);
    d->upperReinforcementPoints[3] = QPointF(0.96, 1);
}

// ---- The bridle -------------------------------------------------------------
//
// Built as a designer builds it in the bridle manager, through the editors'
// own edits and the cascade: four line groups on rows A..D and the brakes on
// the trailing edge, each a three-level cascade on one half of the wing (the
// other half is its mirror), and a riser from the carabiner to the four group
// tops. The free nodes' lengths are chosen from where the riser cascade hangs
// each group: the main lines reach 60 % of the way to the centroid of the
// points they carry, the middle lines 60 % of what remains, and the top lines
// end on the canopy (their stored lengths are the lengths the cascade gives).

// The cascade of one group on side 0.
struct Cascade {
    std::vector<std::vector<int>> tops;     // ribs joined by each upper node
    std::vector<std::vector<int>> middles;  // upper nodes joined by each middle node
    std::vector<double> diameters;          // mm: main, middle, upper lines
};

const Cascade kRowCascade{
    {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}, {13, 14}, {15, 16, 17}},
    {{0, 1}, {2, 3}, {4, 5}, {6, 7}},
    {1.8, 1.2, 0.8},
};
const Cascade kBrakeCascade{
    {{2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}, {12, 13}, {14, 15}, {16, 17}},
    {{0, 1, 2, 3}, {4, 5, 6, 7}},
    {2.0, 1.2, 0.8},
};

constexpr double kMainReach = 0.6;     // of the way from the root to the carried centroid
constexpr double kMiddleReach = 0.6;   // of the way from a middle node on
// Riser segments, metres: carabiner strap, the A/B and C/D split, the group maillons.
constexpr double kRiserStrap = 0.15, kRiserSplit = 0.25, kRiserEnd = 0.2;

struct BuiltGroup {
    LineGroup group;
    std::vector<int> mainLines, middleLines, topLines;   // line indices by level
    int root = -1;
};

void Check(const QString &why)
{
    if (!why.isEmpty()) {
        std::fprintf(stderr, "korvane_templategen: bridle edit refused: %s\n", qPrintable(why));
        std::exit(1);
    }
}

// Lines from the free node `parent` (-1: a new one at `at`) up to each node of `children`.
int Join(const DesignData *d, LineGroup &g, const AttachGrid &grid, const QPoint &at, const std::vector<int> &children,
         std::vector<int> &lines)
{
    int parent = -1;
    for (int child : children) {
        int line = -1;
        Check(Add_Group_Line(d, g, grid, parent, at, child, &line));
        parent = g.LineNode_List[line].x();
        lines.push_back(line);
    }
    return parent;
}

BuiltGroup Build_Group(const DesignData *d, const AttachGrid &grid, int row, const Cascade &c, const QPoint &rootAt)
{
    BuiltGroup b;
    LineGroup &g = b.group;
    Reset_Group_To_Attachments(d, g, grid);
    std::vector<int> uppers, middles;
    for (const std::vector<int> &ribs : c.tops) {
        std::vector<int> leaves;
        for (int rib : ribs)
            leaves.push_back(Node_Near(g, grid[rib][row][0].gridPos, 1));
        const QPoint above = g.PointList[leaves.front()] + QPoint(0, 60);
        uppers.push_back(Join(d, g, grid, above, leaves, b.topLines));
    }
    for (const std::vector<int> &which : c.middles) {
        std::vector<int> children;
        for (int k : which)
            children.push_back(uppers[size_t(k)]);
        middles.push_back(Join(d, g, grid, g.PointList[children.front()] + QPoint(0, 60), children, b.middleLines));
    }
    b.root = Join(d, g, grid, rootAt, middles, b.mainLines);
    auto diameter = [&g](const std::vector<int> &lines, double mm) {
        for (int k : lines)
            g.LineProp_List[k].diameter = mm / 1000;
    };
    diameter(b.mainLines, c.diameters[0]);
    diameter(b.middleLines, c.diameters[1]);
    diameter(b.topLines, c.diameters[2]);
    return b;
}

double Distance(const QVector3D &a, const QVector3D &b)
{
    const double dx = double(a.x()) - b.x(), dy = double(a.y()) - b.y(), dz = double(a.z()) - b.z();
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The stored length of a line `reach` of the way from its parent end toward
// the weighted centroid of what its child carries, rounded to centimetres.
double Reach_Length(const DesignData *d, const LineProp &line, const PointSet3D &carried, double reach)
{
    const double metres = To_Metres(d, reach * Distance(line.parent3D, Weighted_Centroid(carried)));
    return Length_From_Metres(d, std::round(metres * 100) / 100);
}

void Set_Group_Lengths(DesignData *d, int slot, BuiltGroup &b, const AttachGrid &grid)
{
    LineGroup &g = b.group;
    NodeSets sets;
    Run_Group_Cascade(d, slot, g, grid, sets);
    Run_Group_Cascade(d, slot, g, grid, sets);
    for (int k : b.mainLines)
        g.LineProp_List[k].length = Reach_Length(d, g.LineProp_List[k], sets.sets3D[g.LineNode_List[k].y()], kMainReach);
    Run_Group_Cascade(d, slot, g, grid, sets);
    for (int k : b.middleLines)
        g.LineProp_List[k].length =
            Reach_Length(d, g.LineProp_List[k], sets.sets3D[g.LineNode_List[k].y()], kMiddleReach);
    Run_Group_Cascade(d, slot, g, grid, sets);
    for (int k : b.topLines) {
        const LineProp &l = g.LineProp_List[k];
        g.LineProp_List[k].length = Length_From_Metres(d, To_Metres(d, Distance(l.parent3D, l.child3D)));
    }
    // The root dragged down in the editor until the upper nodes stand below
    // the attachment grid (the editor lays the lines out from the root up).
    double reach = 0;
    for (int k : b.middleLines) {
        const int middle = g.LineNode_List[k].x();
        for (int m : b.mainLines)
            if (g.LineNode_List[m].y() == middle)
                reach = std::max(reach, g.LineProp_List[m].length + g.LineProp_List[k].length);
    }
    const int gridBottom = grid[d->lastRib][GRID_LAID_OUT_ROWS - 1][0].gridPos.y() + 19;
    g.PointList[b.root] = QPoint(Centroid_2D(sets.sets2D[b.root]).x(),
                                 int(gridBottom + 30 + reach * 0.5 * Hang_Height_Model(d)));
    Run_Group_Cascade(d, slot, g, grid, sets);
}

// Runs the cascade of a group once more and stores it as the editor does.
void Store_Group(DesignData *d, int slot, LineGroup &g, const AttachGrid &grid)
{
    NodeSets sets;
    Run_Group_Cascade(d, slot, g, grid, sets);
    QString why;
    if (!Store_Group_Slot(d, slot, g, grid, &why))
        Check(why);
}

void Run_And_Store_Riser(DesignData *d, LineGroup &riser, const AttachPoint tops[5])
{
    NodeSets sets;
    Run_Riser_Cascade(d, riser, tops, sets);
    QString why;
    if (!Store_Line_Group(riser, RISER_ENTRY_LIMIT, &why))
        Check(why);
    d->bridle.riserGroup = riser;
    std::copy(tops, tops + 5, d->bridle.riserPoints);
}

void Build_Template_Bridle(DesignData *d)
{
    Compute_Brake_Relaxation(d);
    Fold_Group_Fractions(d);
    AttachGrid grid;
    std::copy(&d->bridle.attachGrid[0][0][0], &d->bridle.attachGrid[0][0][0] + MAX_RIBS * ROWS * 2, &grid[0][0][0]);
    Layout_Attach_Grid(d, grid, EDITOR_GRID_LAYOUT);
    const double s2 = 0.5 * Hang_Height_Model(d);

    // The groups' trees, hung first from nothing: their centroids are the riser's tops.
    std::vector<BuiltGroup> groups;
    for (int slot = 1; slot <= 5; ++slot) {
        const int row = slot <= 4 ? slot - 1 : 7;
        const Cascade &c = slot <= 4 ? kRowCascade : kBrakeCascade;
        const int y = int(grid[0][GRID_LAID_OUT_ROWS - 1][0].gridPos.y() + 0.85 * s2);
        groups.push_back(Build_Group(d, grid, row, c, QPoint(int(GRID_CENTRE_X + 0.45 * GRID_HALF_WIDTH), y)));
    }
    for (int slot = 1; slot <= 4; ++slot) {
        NodeSets sets;
        Run_Group_Cascade(d, slot, groups[size_t(slot - 1)].group, grid, sets);
    }

    // The riser, reset and joined as in the riser editor: A and B, C and D
    // pairwise, both pairs to one node, that node to the root at the carabiner.
    LineGroup riser;
    AttachPoint tops[5];
    std::copy(std::begin(d->bridle.riserPoints), std::end(d->bridle.riserPoints), tops);
    const int n = Place_Riser_Tops(d, riser, tops);
    Build_Initial_Risers(riser, tops, n);
    const QPoint centre(int(RISER_FRAME_WIDTH / 2), tops[0].gridPos.y());
    int ab = -1, cd = -1, split = -1;
    Check(Add_Riser_Line(riser, n, -1, centre + QPoint(-100, 140), n + 0, &ab));
    Check(Add_Riser_Line(riser, n, ab, QPoint(), n + 1));
    Check(Add_Riser_Line(riser, n, -1, centre + QPoint(100, 140), n + 2, &cd));
    Check(Add_Riser_Line(riser, n, cd, QPoint(), n + 3));
    Check(Add_Riser_Line(riser, n, -1, centre + QPoint(0, 220), ab, &split));
    Check(Add_Riser_Line(riser, n, split, QPoint(), cd));
    Check(Add_Riser_Line(riser, n, -1, centre + QPoint(0, 310), split));
    for (int k = 0; k < riser.LineNode_List.size(); ++k) {
        const int child = riser.LineNode_List[k].y();
        const double metres = child == split ? kRiserStrap : child == ab || child == cd ? kRiserSplit : kRiserEnd;
        if (child >= n)
            riser.LineProp_List[k].length = Length_From_Metres(d, metres);
    }
    Run_And_Store_Riser(d, riser, tops);

    // The groups hung from the riser, their lengths chosen from where it holds them.
    for (int slot = 1; slot <= 5; ++slot)
        Set_Group_Lengths(d, slot, groups[size_t(slot - 1)], grid);

    // What the manager's Ok runs: the riser, every group, the riser again.
    Run_And_Store_Riser(d, riser, tops);
    for (int slot = 1; slot <= 5; ++slot)
        Store_Group(d, slot, groups[size_t(slot - 1)].group, grid);
    Run_And_Store_Riser(d, riser, tops);
    Compute_Ropes_Totals(d);
}

// The template's bridle, built on the canopy the program derives from the
// template's inputs; only the bridle's own fields are taken over.
void Add_Template_Bridle(DesignData *d)
{
    const DesignPtr w = DesignData::Create();
    *w = *d;
    Recalculate_Design(w.get());
    w->warnings.clear();
    Build_Template_Bridle(w.get());
    if (!w->warnings.isEmpty()) {
        std::fprintf(stderr, "korvane_templategen: the bridle cascade warns: %s\n",
                     qPrintable(w->warnings.join(QLatin1Char('\n'))));
        std::exit(1);
    }
    d->bridle = w->bridle;
    std::copy(std::begin(w->riserPoints3D), std::end(w->riserPoints3D), std::begin(d->riserPoints3D));
}

bool Write_Airfoil_Table(const QString &path, const Section &s)
{
    const QPolygonF a = Four_Digit_Section(s);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&f);
    out << s.name << " \t\n";
    for (const QPointF &p : a)
        out << QStringLiteral("%1   %2 \t\n").arg(p.x(), 0, 'f', 6).arg(p.y(), 0, 'f', 6);
    out.flush();
    return out.status() == QTextStream::Ok && f.commit();
}

} // namespace

int main(int argc, char **argv)
{
    gsl_set_error_handler_off();
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvane_templategen <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder + QStringLiteral("/Airfoils"))) {
        std::fprintf(stderr, "korvane_templategen: cannot create %s/Airfoils\n", argv[1]);
        return 1;
    }

    const DesignPtr d = DesignData::Create();
    Fill_Template(d.get());
    Add_Template_Bridle(d.get());
    QString why;
    if (!Validate_Design(d.get(), &why)) {
        std::fprintf(stderr, "korvane_templategen: template fails its own checks: %s\n", qPrintable(why));
        return 1;
    }
    if (!Write_Design_File(folder + QStringLiteral("/template.ini"), d.get(), &why)) {
        std::fprintf(stderr, "korvane_templategen: %s\n", qPrintable(why));
        return 1;
    }
    for (int k : {0, 2, 3}) {
        if (!Write_Airfoil_Table(folder + QStringLiteral("/Airfoils/") + QLatin1String(kMasters[k].file), kMasters[k])) {
            std::fprintf(stderr, "korvane_templategen: cannot write %s\n", kMasters[k].file);
            return 1;
        }
    }
    return 0;
}
