#pragma once
// The panel mesh of the CFD analysis: a closed surface of quadrilateral panels
// over both wing halves plus one row of wake panels behind the trailing edge.
//
// Every section of the mesh is sampled at the same chord stations (even steps
// along the profile's stations, which lie closer together towards both edges:
// cosine spacing in the chord), in metres, into the record's section buffer
// `cfdSections`; the smooth model samples the ribs, the inflated model four
// sections per cell of the inflated shape. Nodes and panels are numbered from 1
// as the solver input file wants them.

#include <QString>
#include <QVector3D>
#include <QVector>

#include <array>

class DesignData;

// Capacity of the record's section buffer and station list.
constexpr int CFD_MAX_SECTIONS = 650;
constexpr int CFD_MAX_POINTS = 50;
constexpr int CFD_STATION_SLOTS = 70;
// The wake node of a section needs the points at positions 5 and n - 6.
constexpr int CFD_MIN_STATIONS = 6;

struct ApameNode {
    qint32 id = 0;        // from 1
    qint32 position = 0;  // point index in its section, n for a wake node
    qint32 section = 0;
    float x = 0, y = 0, z = 0;   // metres; z is the negated section z
};

struct ApamePanel {
    qint32 id = 0;        // from 1, in the order of creation
    qint32 type = 0;      // 1 surface quadrilateral, 10 wake panel
    qint32 nodes[4]{};
    qint32 neighbours[4]{};   // packed to the front, 0 where there is none
};

struct ApameMesh {
    QVector<ApameNode> nodes;    // surface nodes, then wake nodes
    QVector<ApamePanel> panels;  // surface panels, then wake panels
    qint32 panelCount = 0;
};

// Panels on each surface of a mesh section.
constexpr int CFD_SURFACE_PANELS = 20;

// The CFD chord stations of the design (entries 0..n used, entry n + 1 is 0) into
// `stations` (CFD_STATION_SLOTS entries); returns n. Updates the foil extremes of rib 1.
int Apame_Chord_Stations(DesignData *d, qint32 *stations);

// The chord stations for a leading edge at station L and a lower trailing-edge
// station `twin`: the upper surface from 0 to L and the lower one from L to `twin` in
// `panels` even steps of station each, the rounded steps kept only when more than 2
// beyond the one before (the last lower entry is always `twin` and only ever replaces
// a crowding one). Entry n + 1 is 0; returns n.
int Even_Chord_Stations(int L, int twin, int panels, qint32 *stations);

// The station 900..999 of the first master airfoil whose distance from the trailing
// edge along the chord matches that of `upper` best (ties keep the lower station).
int Matching_Lower_Station(const DesignData *d, int upper);

// Fill the section buffer and return S, the index of the last section; -1 when the
// design or the stations do not fit the buffer (then the buffer is left as it was).
int Sample_Smooth_Sections(DesignData *d, int n, const qint32 *stations);
int Sample_Inflated_Sections(DesignData *d, int n, const qint32 *stations);

void Build_Apame_Nodes(const DesignData *d, int S, int n, ApameMesh *mesh);
void Add_Wake_Nodes(const DesignData *d, int S, int n, int Ns, ApameMesh *mesh);
// The wake node of a section, in section coordinates (z not negated).
QVector3D Wake_Node(const DesignData *d, int section, int n);
void Build_Surface_Panels(int S, int n, int Ns, ApameMesh *mesh);
std::array<qint32, 4> Panel_Neighbours(int n, int S, int position, int section);
void Build_Wake_Panels(int S, int n, int Ns, int nodeCount, ApameMesh *mesh);

// The whole mesh of the design in the calling order above: sections of the given model
// kind (non-zero smooth, 0 inflated), nodes, wake nodes, panels, wake panels. Refuses a
// design whose mesh would not fit the record or would hold undefined numbers (no span,
// no flat area, no cells, degenerate sections): then returns false with the reason in
// *message and leaves the mesh empty.
bool Build_Apame_Mesh(DesignData *d, int modelKind, int n, const qint32 *stations, ApameMesh *mesh,
                      int *lastSection = nullptr, QString *message = nullptr);
