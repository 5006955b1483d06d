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

#include "shell/record/designdata.h"
#include "shell/record/designfile.h"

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
