/*
 * Turns the ribs of a wing into a closed panel surface with a wake strip behind its trailing edge.
 * Chord stations are chosen first; one of two samplers then writes the profile points at these
 * stations into d->cfdSections, in metres, from the left tip to the right. Nodes, wake nodes,
 * surface panels and wake panels are then built in this order. Ids are computed from section and
 * position rather than looked up, so the append order and the id formulas must stay in step.
 */
#include "cfd/apamemesh.h"

#include "record/designdata.h"
#include "geometry/ribairfoils.h"

#include <QCoreApplication>
#include <cmath>

namespace {

QString Tr(const char *text)
{
    return QCoreApplication::translate("ApameMesh", text);
}

void Say(QString *message, const QString &text)
{
    if (message)
        *message = text;
}

bool Finite(const QVector3D &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

// A rib layout that the sampling loops can walk without leaving the record's tables.
bool Sane_Layout(const DesignData *d)
{
    return (d->firstRib == 0 || d->firstRib == 1) && d->lastRib >= 1 && d->lastRib >= d->firstRib
           && d->lastRib < MAX_RIBS;
}

bool Sane_Stations(int n, const qint32 *stations)
{
    if (n < 1 || n + 1 > CFD_MAX_POINTS)
        return false;
    for (int l = 0; l <= n; ++l)
        if (stations[l] < 0 || stations[l] >= STATIONS)
            return false;
    return true;
}

// Metres per model unit: half the span in metres spread over 1000 units.
float Metres_Per_Unit(const DesignData *d)
{
    return float(0.001 * d->dxfScale);
}

// Copies the chosen points of one profile into row section, scaled to metres; the left half is the
// right one with y negated. Nothing is checked here, so the callers must first have tested the
// layout, the stations and the section limit.
void Put_Section(DesignData *d, int section, const QVector3D *profile, int n, const qint32 *stations,
                 bool left)
{
    const float m = Metres_Per_Unit(d);
    for (int l = 0; l <= n; ++l) {
        const QVector3D &p = profile[stations[l]];
        d->cfdSections[section][l] = QVector3D(m * p.x(), left ? -(m * p.y()) : m * p.y(), m * p.z());
    }
}

// Ids start at 1 and run along a section before going to the next: for n = 40, section 2, position
// 3 is 2 * 41 + 3 + 1 = 86.
int Node_Id(int n, int section, int position)
{
    return section * (n + 1) + position + 1;
}

} // namespace

// Splits station 0 to L into equal steps for the upper side and L to twin into one step fewer for
// the lower. L = 400, twin = 900 and 4 panels give 0, 100, 200, 300, 400, 567, 733, 900 and the
// closing 0; the result is 7, the index of the last station before that 0.
int Even_Chord_Stations(int L, int twin, int panels, qint32 *stations)
{
    // The list takes at most 2 * panels + 2 entries, so this bound keeps it inside its slots.
    panels = qBound(1, panels, (CFD_STATION_SLOTS - 2) / 2);
    L = qBound(0, L, STATIONS - 1);
    twin = qBound(0, twin, STATIONS - 1);
    int k = 0;
    stations[k++] = 0;
    // Keeps the stations rising and at least 3 apart: after 100, station 102 is dropped and 103
    // kept.
    const auto append = [&](int station) {
        if (station > stations[k - 1] + 2)
            stations[k++] = station;
    };
    for (int i = 1; i <= panels; ++i)
        append(int(std::lround(double(i) * L / panels)));
    for (int i = 1; i < panels - 1; ++i)
        append(L + int(std::lround(double(i) * (twin - L) / (panels - 1))));
    // The lower trailing-edge station closes the list; one that crowds it gives way.
    if (k > 1 && twin > stations[k - 1] + 2)
        stations[k++] = twin;
    else if (k > 2 && twin > stations[k - 2] + 2)
        stations[k - 1] = twin;
    stations[k] = 0;
    return k - 1;
}

int Matching_Lower_Station(const DesignData *d, int upper)
{
    const QPolygonF &A = d->masterAirfoils[0];
    int best = 900;
    if (A.size() < STATIONS)
        return best;
    upper = qBound(0, upper, STATIONS - 1);
    // Distances along the chord: the two trailing-edge panels then reach equally
    // far forward, which the solver's trailing-edge condition needs (matched by
    // straight distance, a cambered trailing edge pairs them a station apart and
    // the lift of the whole wing moves by about 3 %).
    const double d0 = std::fabs(A[upper].x() - A[0].x());
    double least = 1000000;
    for (int k = 900; k <= 999; ++k) {
        const double diff = std::fabs(std::fabs(A[k].x() - A[0].x()) - d0);
        if (diff < least) {
            least = diff;
            best = k;
        }
    }
    return best;
}

int Apame_Chord_Stations(DesignData *d, qint32 *stations)
{
    Find_Foil_Extremes(d, 1);
    const int L = qBound(0, int(d->leStation[1]), STATIONS - 1);
    const int firstUpper = int(std::lround(double(L) / CFD_SURFACE_PANELS));
    return Even_Chord_Stations(L, Matching_Lower_Station(d, firstUpper), CFD_SURFACE_PANELS, stations);
}

// With lastRib = 3, firstRib = 1 gives ribs 3, 2, 1, 1, 2, 3 and returns 5, the last section
// index; firstRib = 0 gives 3, 2, 1, 0, 1, 2, 3 and returns 6, rib 0 being taken once. Returns -1
// when the input or the section count does not fit.
int Sample_Smooth_Sections(DesignData *d, int n, const qint32 *stations)
{
    if (!Sane_Layout(d) || !Sane_Stations(n, stations))
        return -1;
    const int S = 2 * d->lastRib - d->firstRib;
    if (S + 1 > CFD_MAX_SECTIONS)
        return -1;
    int section = 0;
    for (int rib = d->lastRib; rib >= d->firstRib; --rib)
        Put_Section(d, section++, d->ribProfiles[rib], n, stations, true);
    for (int rib = 1; rib <= d->lastRib; ++rib)
        Put_Section(d, section++, d->ribProfiles[rib], n, stations, false);
    return section - 1;
}

// Takes four sections per cell, k = 2, 4, 6, 8, plus one section k = 0 of cell 0. Five cells
// (firstRib 1, lastRib 3) give 4 * 5 + 1 = 21 sections, and 20 is returned.
int Sample_Inflated_Sections(DesignData *d, int n, const qint32 *stations)
{
    if (!Sane_Layout(d) || !Sane_Stations(n, stations))
        return -1;
    const int cells = 2 * d->lastRib - d->firstRib;
    if (4 * cells + 1 > CFD_MAX_SECTIONS)
        return -1;
    const bool odd = d->firstRib == 1;
    const int lastCell = d->lastRib - 1;
    int section = 0;
    for (int cell = lastCell; cell >= 0; --cell) {
        for (int k = 8; k >= 2; k -= 2)
            Put_Section(d, section++, d->inflatedShape[k][cell], n, stations, true);
        if (cell == 0 && odd)
            Put_Section(d, section++, d->inflatedShape[0][cell], n, stations, true);
    }
    // With firstRib = 1 cell 0 was already sampled whole in the left pass, so the right pass
    // starts at cell 1; otherwise cell 0 appears on both sides and its k = 0 is added once, here.
    for (int cell = odd ? 1 : 0; cell <= lastCell; ++cell) {
        if (cell == 0)
            Put_Section(d, section++, d->inflatedShape[0][cell], n, stations, false);
        for (int k = 2; k <= 8; k += 2)
            Put_Section(d, section++, d->inflatedShape[k][cell], n, stations, false);
    }
    return section - 1;
}

void Build_Apame_Nodes(const DesignData *d, int S, int n, ApameMesh *mesh)
{
    for (int j = 0; j <= S; ++j)
        for (int l = 0; l <= n; ++l) {
            const QVector3D &p = d->cfdSections[j][l];
            ApameNode node;
            node.id = Node_Id(n, j, l);
            node.position = l;
            node.section = j;
            node.x = p.x();
            node.y = p.y();
            node.z = -p.z();
            mesh->nodes.append(node);
        }
}

// Extends the line from the profile's middle through the trailing edge by three mean chords: area
// 25 and span 10 give 7.5 m. It reads s[n - 6], so n must be at least 6; a zero length gives a
// non-finite point, which Build_Apame_Mesh rejects before any wake node is added.
QVector3D Wake_Node(const DesignData *d, int section, int n)
{
    const QVector3D *s = d->cfdSections[section];
    const QVector3D T = s[0];
    const QVector3D M = (s[5] + s[n - 6]) * 0.5f;
    const double chord = d->flatArea / d->span;
    const QVector3D away = T - M;
    const double length = std::sqrt(double(away.x()) * away.x() + double(away.y()) * away.y()
                                    + double(away.z()) * away.z());
    const double f = 3 * chord / length;
    return QVector3D(float(T.x() + f * away.x()), float(T.y() + f * away.y()), float(T.z() + f * away.z()));
}

void Add_Wake_Nodes(const DesignData *d, int S, int n, int Ns, ApameMesh *mesh)
{
    for (int j = 0; j <= S; ++j) {
        const QVector3D p = Wake_Node(d, j, n);
        ApameNode node;
        node.id = Ns + 1 + j;
        node.position = n;
        node.section = j;
        node.x = p.x();
        node.y = p.y();
        node.z = -p.z();
        mesh->nodes.append(node);
    }
}

// Panel ids share the node formula since a strip also has n + 1 panels. Neighbours are packed from
// slot 0 and the rest stay 0: panel 1 with n = 40 and several strips gets 42, 2, 0, 0. The first
// and last panel of a strip, which meet at the trailing edge, are not listed as neighbours of each
// other.
std::array<qint32, 4> Panel_Neighbours(int n, int S, int position, int section)
{
    std::array<qint32, 4> out{};
    int k = 0;
    const int l = position, j = section;
    if (l >= 1)
        out[k++] = Node_Id(n, j, l - 1);
    if (j + 1 <= S - 1)
        out[k++] = Node_Id(n, j + 1, l);
    if (l <= n - 1)
        out[k++] = Node_Id(n, j, l + 1);
    if (j >= 1)
        out[k++] = Node_Id(n, j - 1, l);
    return out;
}

void Build_Surface_Panels(int S, int n, int Ns, ApameMesh *mesh)
{
    Q_UNUSED(Ns);
    for (int j = 0; j < S; ++j)
        for (int l = 0; l <= n; ++l) {
            ApamePanel p;
            p.id = ++mesh->panelCount;
            p.type = 1;
            // The last panel joins station n back to station 0 and so closes the section at the
            // trailing edge.
            const int next = l < n ? l + 1 : 0;
            p.nodes[0] = Node_Id(n, j, l);
            p.nodes[1] = Node_Id(n, j + 1, l);
            p.nodes[2] = Node_Id(n, j + 1, next);
            p.nodes[3] = Node_Id(n, j, next);
            const std::array<qint32, 4> nb = Panel_Neighbours(n, S, l, j);
            for (int k = 0; k < 4; ++k)
                p.neighbours[k] = nb[k];
            mesh->panels.append(p);
        }
}

void Build_Wake_Panels(int S, int n, int Ns, int nodeCount, ApameMesh *mesh)
{
    Q_UNUSED(nodeCount);
    for (int j = 0; j < S; ++j) {
        ApamePanel p;
        p.id = ++mesh->panelCount;
        p.type = 10;
        // The trailing-edge nodes of both sections, then their wake nodes, go round the panel: n =
        // 40, Ns = 451, j = 0 gives 42, 1, 452, 453.
        p.nodes[0] = (j + 1) * (n + 1) + 1;
        p.nodes[1] = j * (n + 1) + 1;
        p.nodes[2] = Ns + 1 + j;
        p.nodes[3] = Ns + 2 + j;
        // The two surface panels that meet at the trailing edge of this strip, positions 0 and n:
        // 1 and 41 in that example.
        p.neighbours[0] = j * (n + 1) + 1;
        p.neighbours[1] = j * (n + 1) + n + 1;
        mesh->panels.append(p);
    }
}

bool Build_Apame_Mesh(DesignData *d, int modelKind, int n, const qint32 *stations, ApameMesh *mesh,
                      int *lastSection, QString *message)
{
    *mesh = ApameMesh();
    if (!(std::isfinite(d->span) && d->span > 0)) {
        Say(message, Tr("The wing has no span: no CFD mesh can be made."));
        return false;
    }
    if (!(std::isfinite(d->flatArea) && d->flatArea > 0)) {
        Say(message, Tr("The wing has no flat area: no CFD mesh can be made."));
        return false;
    }
    if (!(std::isfinite(d->dxfScale) && d->dxfScale > 0)) {
        Say(message, Tr("The 3D ribs of the wing are not built: no CFD mesh can be made."));
        return false;
    }
    if (!Sane_Layout(d)) {
        Say(message, Tr("The wing has no cells, or more than the CFD mesh can hold."));
        return false;
    }
    if (n < CFD_MIN_STATIONS || !Sane_Stations(n, stations)) {
        Say(message, Tr("The CFD chord stations (%1) do not fit the mesh: at least %2 and at most %3 "
                        "stations from 0 to 999 are needed.")
                         .arg(n)
                         .arg(CFD_MIN_STATIONS)
                         .arg(CFD_MAX_POINTS - 1));
        return false;
    }
    // Layout and stations have passed by now, so -1 can only mean too many sections.
    const int S = modelKind ? Sample_Smooth_Sections(d, n, stations) : Sample_Inflated_Sections(d, n, stations);
    if (S < 0) {
        Say(message,
            Tr("The wing needs more mesh sections than the CFD mesh can hold (%1).").arg(CFD_MAX_SECTIONS));
        return false;
    }
    if (S < 1) {
        Say(message, Tr("The wing has no cells: no CFD mesh can be made."));
        return false;
    }
    // Sections with undefined points, or whose trailing edge coincides with the middle
    // of the profile, give panels and a wake without a direction.
    for (int j = 0; j <= S; ++j) {
        for (int l = 0; l <= n; ++l)
            if (!Finite(d->cfdSections[j][l])) {
                Say(message, Tr("Mesh section %1 of the wing has undefined points: the CFD mesh "
                                "cannot be made.")
                                 .arg(j + 1));
                return false;
            }
        const QVector3D M = (d->cfdSections[j][5] + d->cfdSections[j][n - 6]) * 0.5f;
        if ((d->cfdSections[j][0] - M).length() <= 1e-6f * float(d->span)
            || !Finite(Wake_Node(d, j, n))) {
            Say(message, Tr("Mesh section %1 of the wing is degenerate (no chord): the CFD mesh "
                            "cannot be made.")
                             .arg(j + 1));
            return false;
        }
    }

    const int Ns = (n + 1) * (S + 1);
    Build_Apame_Nodes(d, S, n, mesh);
    Add_Wake_Nodes(d, S, n, Ns, mesh);
    const int nodeCount = mesh->nodes.size();
    Build_Surface_Panels(S, n, Ns, mesh);
    Build_Wake_Panels(S, n, Ns, nodeCount, mesh);
    if (lastSection)
        *lastSection = S;
    return true;
}
