/*
 * Turns a design record into plain vertex, colour and index arrays for the 3D views: canopy
 * facets, rib patches with trim loops, mini-rib and strap outlines, diagonals, bridle and risers.
 * Points are read in record units and multiplied by MODEL_SCALE on the way out. Canopy building
 * first picks the chord stations, then walks cell by cell and adds strips of facets, which share
 * corners inside a cell through keys. Rib patches go from a flat control net to trim loops
 * measured in that net's own parameters. Some builders change what they are given: the hole layout
 * and diagonals are written into the design, and line groups are rebuilt in the bridle data.
 * Diagonal geometry has to be rebuilt before its lines are collected.
 */
#include "view3d/scenelists.h"

#include "bridle/bridledata.h"
#include "bridle/bridlelines.h"
#include "geometry/geom2d.h"
#include "patterns/crossports.h"
#include "patterns/diagonals.h"
#include "patterns/minirib.h"
#include "patterns/ribpattern.h"
#include "patterns/straps.h"
#include "record/recordhelpers.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {
void Put3(QVector<float> &out, const QVector3D &v)
{
    out.append(v.x());
    out.append(v.y());
    out.append(v.z());
}

void Set3(float out[3], const QVector3D &v)
{
    out[0] = v.x();
    out[1] = v.y();
    out[2] = v.z();
}

// Stations come from the record and are used as array indexes, so they are tested here before a
// table is read.
bool Valid_Station(int s)
{
    return s >= 0 && s < STATIONS;
}

// Ribs of the half wing that have their own profile: firstRib..lastRib-1.
int First_Drawn_Rib(const DesignData *d)
{
    return std::max(d->firstRib, 0);
}

// The end is exclusive and capped at MAX_RIBS, so a loop up to it stays inside the rib tables
// whatever lastRib holds.
int Rib_End(const DesignData *d)
{
    return std::min<int>(d->lastRib, MAX_RIBS);
}
}

QColor Drawable_Canopy_Color(const QColor &c)
{
    return c.isValid() ? c : QColor(225, 225, 225);
}

QColor Drawable_Background_Color(const QColor &c)
{
    return c.isValid() ? c : QColor(0, 0, 0);
}

// The leading-edge station le itself counts as top. With both sides on every station passes, with
// both off none does.
bool Surface_Station_Selected(bool top, bool bottom, int le, int j)
{
    if (top && bottom)
        return true;
    if (top)
        return j <= le;
    if (bottom)
        return j > le;
    return false;
}

// Resetting keyCell to -1 makes the next Start_Cell take effect even for the cell drawn last. The
// key table becomes empty and is allocated again by the first keyed Append.
void FacetList::clear()
{
    vertices.clear();
    normals.clear();
    colors.clear();
    cornerVertices.clear();
    cornerNormals.clear();
    cornerColors.clear();
    triangles.clear();
    cornerOfKey.clear();
    cornerEnds.clear();
    keyCell = -1;
}

// Keys name a section and a station but not the cell, so the known corners must be forgotten when
// the cell changes. Repeated calls for the same cell keep them, which lets successive steps along
// the chord share corners.
void FacetList::Start_Cell(int cell)
{
    if (cell == keyCell)
        return;
    keyCell = cell;
    if (!cornerOfKey.empty())
        std::fill(cornerOfKey.begin(), cornerOfKey.end(), -1);
}

// Per facet this takes 4 corners of 3 floats, 4 colours of 4 bytes and 2 triangles of 3 indexes.
// Shared corners are estimated at 1.25 per facet: 8 facets reserve 24 + 6 = 30 floats, or 10
// corners. It is only a capacity, so a low guess costs a reallocation.
void FacetList::Reserve(int facets)
{
    vertices.reserve(12 * facets);
    normals.reserve(12 * facets);
    colors.reserve(16 * facets);
    triangles.reserve(6 * facets);
    // About one corner per facet on a grid, a few more at its edges.
    cornerVertices.reserve(3 * facets + 3 * facets / 4);
    cornerNormals.reserve(3 * facets + 3 * facets / 4);
    cornerColors.reserve(4 * facets + facets);
}

// Fills the unshared arrays, where every facet owns four corners with the same normal and colour.
// At reads these back, so the layout of 12 floats and 16 bytes per facet must stay the same in
// both.
void FacetList::Append_Arrays(const Facet &f)
{
    const qsizetype at = vertices.size();
    vertices.resize(at + 12);
    normals.resize(at + 12);
    // The pointers are taken after both resizes, because a resize may move the storage.
    float *v = vertices.data() + at;
    float *n = normals.data() + at;
    for (const float *corner : {f.v1, f.v2, f.v3, f.v4}) {
        std::copy(corner, corner + 3, v);
        std::copy(f.normal, f.normal + 3, n);
        v += 3;
        n += 3;
    }
    const QRgb rgb = f.color.rgb();
    // Alpha is written as 255 whatever the facet's colour carries.
    const quint8 c[4] = {quint8(qRed(rgb)), quint8(qGreen(rgb)), quint8(qBlue(rgb)), 255};
    const qsizetype ca = colors.size();
    colors.resize(ca + 16);
    for (int k = 0; k < 4; ++k)
        std::copy(c, c + 4, colors.data() + ca + 4 * k);
}

// The index is taken before the arrays grow. Vertices, normals, colours and the end flag have to
// grow together, since one index addresses all four.
quint32 FacetList::New_Corner(const float v[3], const float n[3], const quint8 c[4])
{
    const quint32 index = quint32(Corner_Count());
    cornerVertices.append(v[0]);
    cornerVertices.append(v[1]);
    cornerVertices.append(v[2]);
    cornerNormals.append(n[0]);
    cornerNormals.append(n[1]);
    cornerNormals.append(n[2]);
    for (int k = 0; k < 4; ++k)
        cornerColors.append(c[k]);
    cornerEnds.push_back(false);
    return index;
}

// Negative keys share nothing, so the facet gets four new corners.
void FacetList::Append(const Facet &f)
{
    const int none[4] = {-1, -1, -1, -1};
    Append(f, none);
}

// Adds the facet to both forms: the unshared arrays and the indexed triangles. A corner is reused
// when its key was seen in this cell with exactly the same coordinates; a key outside
// 0..CORNER_KEYS-1 gives a new corner.
void FacetList::Append(const Facet &f, const int key[4])
{
    Append_Arrays(f);
    const QRgb rgb = f.color.rgb();
    const quint8 c[4] = {quint8(qRed(rgb)), quint8(qGreen(rgb)), quint8(qBlue(rgb)), 255};
    const float *corner[4] = {f.v1, f.v2, f.v3, f.v4};
    quint32 index[4];
    for (int k = 0; k < 4; ++k) {
        const int q = key[k];
        if (q < 0 || q >= CORNER_KEYS) {
            index[k] = New_Corner(corner[k], f.normal, c);
            continue;
        }
        if (cornerOfKey.empty())
            cornerOfKey.assign(CORNER_KEYS, -1);
        // A reference, so that storing a new index below updates the table. The first point seen
        // under a key stays its owner; a later differing point gets a corner but does not replace
        // it.
        qint32 &known = cornerOfKey[size_t(q)];
        // A key's point must be the one given: else the facet keeps a corner of its own.
        if (known >= 0 && std::equal(corner[k], corner[k] + 3, cornerVertices.constData() + 3 * known)) {
            index[k] = quint32(known);
        } else {
            index[k] = New_Corner(corner[k], f.normal, c);
            if (known < 0)
                known = qint32(index[k]);
        }
    }
    // The third corner gives the facet its normal and colour: one another facet
    // ends at already is made again for this one.
    if (cornerEnds[index[2]])
        index[2] = New_Corner(corner[2], f.normal, c);
    // From here the corner belongs to this facet as its third one. Its normal and colour may be
    // overwritten, because facets using it as first, second or fourth corner take theirs from
    // their own third corner.
    cornerEnds[index[2]] = true;
    std::copy(f.normal, f.normal + 3, cornerNormals.data() + 3 * index[2]);
    std::copy(c, c + 4, cornerColors.data() + 4 * index[2]);
    // The triangles are 0, 1, 2 and 3, 0, 2: same winding, and both end at the third corner, so
    // flat shading by the last vertex gives the whole facet one normal and colour.
    for (quint32 t : {index[0], index[1], index[2], index[3], index[0], index[2]})
        triangles.append(t);
}

// k is not checked and must be a facet already appended. The colour comes back opaque.
Facet FacetList::At(int k) const
{
    Facet f;
    const float *v = vertices.constData() + 12 * k;
    for (int c = 0; c < 3; ++c) {
        f.v1[c] = v[c];
        f.v2[c] = v[3 + c];
        f.v3[c] = v[6 + c];
        f.v4[c] = v[9 + c];
        f.normal[c] = normals[12 * k + c];
    }
    f.color = QColor(colors[16 * k], colors[16 * k + 1], colors[16 * k + 2]);
    return f;
}

void LineBatch::clear()
{
    vertices.clear();
    colors.clear();
}

// Each segment adds two points and the same colour twice, keeping one colour per vertex. The alpha
// argument replaces the alpha of c.
void LineBatch::Add(const QVector3D &a, const QVector3D &b, const QColor &c, float alpha)
{
    Put3(vertices, a);
    Put3(vertices, b);
    for (int k = 0; k < 2; ++k) {
        colors.append(float(c.redF()));
        colors.append(float(c.greenF()));
        colors.append(float(c.blueF()));
        colors.append(alpha);
    }
}

// Adds the strip of facets across cell i from station b to b + w, one facet per pair of
// neighbouring sections. A cell or start station out of range adds nothing.
void Add_Surface_Facets(const DesignData *d, bool inflated, const QColor &canopy, int i, int b, int w,
                        FacetList &out)
{
    if (i < 0 || i >= MAX_RIBS || !Valid_Station(b))
        return;
    const int o1 = d->rowStations[0][i];
    QColor color = canopy;
    // The nose band runs between noseLineStation and the cell's first row station, whichever is
    // smaller, both ends included. Only b is tested, so the strip has one colour over its whole
    // width.
    if (d->noseLineOn) {
        const int lo = std::min(d->noseLineStation, o1);
        const int hi = std::max(d->noseLineStation, o1);
        if (b >= lo && b <= hi)
            color = QColor::fromRgbF(1, 0, inflated ? 0.25f : 0.5f);
    }
    // With b = 996 and w = 2 the inflated strip ends at station 0, closing the loop, while the
    // smooth one ends at 998. From b = 998 the smooth end is clamped to 998 as well, so that strip
    // has no area.
    int e;
    if (inflated)
        e = b + w < 998 ? b + w : 0;   // the inflated surface closes at the trailing edge
    else
        e = std::clamp(b + w, 1, 998);
    const QVector3D(*S)[MAX_RIBS][STATIONS] = inflated ? d->inflatedShape : d->smoothShape;
    // The centre cell's other half comes from the mirror pass.
    const int firstSection = (inflated && d->centreCell && i == 0) ? 4 : 0;
    const float s = float(MODEL_SCALE);
    // Corners are shared within a cell: the keys start again with another one.
    out.Start_Cell(i);
    Facet f;
    f.color = color;
    for (int k = firstSection; k < 8; ++k) {
        const QVector3D p1 = S[k][i][b] * s;
        const QVector3D p2 = S[k][i][e] * s;
        const QVector3D p3 = S[k + 1][i][e] * s;
        const QVector3D p4 = S[k + 1][i][b] * s;
        Set3(f.v1, p1);
        Set3(f.v2, p2);
        Set3(f.v3, p3);
        Set3(f.v4, p4);
        // The cross product of the two diagonals also works for a quad that is not flat or has two
        // corners in one place. It is not normalised: its length grows with the facet, and it is
        // zero when the facet has no area.
        Set3(f.normal, QVector3D::crossProduct(p1 - p3, p2 - p4));
        // The key is section times STATIONS plus station. The far edge of strip k therefore has
        // the keys of the near edge of strip k + 1, and the end station those of the next step's
        // start.
        const int key[4] = {k * STATIONS + b, k * STATIONS + e, (k + 1) * STATIONS + e, (k + 1) * STATIONS + b};
        out.Append(f, key);
    }
}

namespace {
// Whether the step of chord stations j..j+2 of cell i is one full step of facets:
// not in the cell opening, not cut short at its front edge, not started at its rear edge.
bool Full_Step(const DesignData *d, int i, int j)
{
    // With o1 = 100 and o2 = 130 the step at 98 is full, those from 100 to 128 lie in the opening,
    // and 130 is full again. With o2 = 131 the step at 130 is refused. Build_Facets draws merged
    // steps without testing the opening, so this test must be at least as strict as its branches.
    const int o1 = d->rowStations[0][i];
    const int o2 = d->rowStations[1][i];
    if (j < o2 && o2 < j + 2)
        return false;
    return (j >= o2 && j >= o1) || j + 2 <= o1;
}

// Repeats the band test of Add_Surface_Facets. The two must agree, or a merged facet could run
// across a colour change.
bool Nose_Coloured(const DesignData *d, int i, int b)
{
    if (!d->noseLineOn)
        return false;
    const int o1 = d->rowStations[0][i];
    return b >= std::min(d->noseLineStation, o1) && b <= std::max(d->noseLineStation, o1);
}

// Sine of the largest angle the drawn facets may turn from the surface they stand for.
constexpr float MERGE_SINE = 0.0262f;   // a degree and a half
// The most steps of two stations drawn as one facet.
constexpr int MERGE_STEPS = 16;

// Steps_Merge for cell i (sine2: the square of the sine allowed).
bool Cell_Steps_Merge(const QVector3D (*S)[MAX_RIBS][STATIONS], int i, int a, int c, float sine2)
{
    // The cross product's length is the point's distance from the chord times the chord's length.
    // The test thus rejects a distance above the sine times the chord: about 0.26 on a chord 10
    // long. Squares avoid the root.
    for (int k = 0; k < SECTIONS; ++k) {
        const QVector3D *row = S[k][i];
        const QVector3D chord = row[c] - row[a];
        const float chord2 = chord.lengthSquared();
        for (int m = c - 2; m > a; m -= 2)
            if (QVector3D::crossProduct(row[m] - row[a], chord).lengthSquared() > sine2 * chord2 * chord2)
                return false;
    }
    for (int k = 0; k < SECTIONS - 1; ++k) {
        const QVector3D *p = S[k][i];
        const QVector3D *q = S[k + 1][i];
        // Built from the diagonals like the drawn facet's normal. Scale does not matter here,
        // since only ratios are compared.
        const QVector3D large = QVector3D::crossProduct(p[a] - q[c], p[c] - q[a]);
        const float large2 = large.lengthSquared();
        // Without area there is no direction to compare with. The negated form also refuses a
        // value that is not a number.
        if (!(large2 > 0))
            return false;
        for (int m = c - 2; m >= a; m -= 2) {
            // The squared cross product of two normals, divided by both squared lengths, is the
            // squared sine of their angle. A sine cannot tell a small turn from a flip, so the dot
            // product rejects opposite normals. Small facets without area are passed over.
            const QVector3D small = QVector3D::crossProduct(p[m] - q[m + 2], p[m + 2] - q[m]);
            const float small2 = small.lengthSquared();
            if (small2 > 0
                && (QVector3D::dotProduct(small, large) <= 0
                    || QVector3D::crossProduct(small, large).lengthSquared() > sine2 * small2 * large2))
                return false;
        }
    }
    return true;
}

// Whether the steps a..c of every cell and section can be drawn as one facet: the
// points left out lie on the chord from a to c within a small share of its length,
// and every small facet's normal turns from the large one's by less than the limit.
// The step just added (the last) is looked at first, and the cell that failed
// last time (`hint`) before the others: they are the ones likely to fail.
bool Steps_Merge(const QVector3D (*S)[MAX_RIBS][STATIONS], int cells, int a, int c, int &hint)
{
    const float sine2 = MERGE_SINE * MERGE_SINE;
    for (int n = 0; n < cells; ++n) {
        // Wraps round so each cell is tried once: 5 cells with hint 3 give 3, 4, 0, 1, 2.
        const int i = (hint + n) % cells;
        if (!Cell_Steps_Merge(S, i, a, c, sine2)) {
            hint = i;
            return false;
        }
    }
    return true;
}

// The chord stations at which the drawn facets of every cell begin and end: every
// second station where the surface curves, fewer where it runs flat. Openings,
// short steps, colour changes and the change of side keep all their stations, and
// every cell has the same stations, so that neighbouring cells meet edge to edge.
QVector<int> Drawn_Stations(const DesignData *d, bool inflated, bool top, bool bottom, bool merge)
{
    // Works greedily from station 0, stretching each step as far as the shape allows. Stations
    // 996, 998 and 1000 are kept in both modes.
    QVector<int> stations;
    // Each station but the last begins a step; the last step begins at 998.
    if (!merge) {
        for (int j = 0; j <= 1000; j += 2)
            stations.append(j);
        return stations;
    }
    const int cells = d->lastRib;
    const int le = d->leStation[1];
    // fixed[j]: station j (even) ends a step; plain[j]: the step from j may be merged.
    bool fixed[1000] = {};
    bool plain[1000] = {};
    for (int j = 0; j <= 998; j += 2) {
        // Merged steps stop at 996, because Add_Surface_Facets treats an end at 998 or beyond
        // specially. A single cell that is not plain here rules the step out for all cells.
        plain[j] = j + 2 <= 996;
        for (int i = 0; i < cells && plain[j]; ++i)
            plain[j] = Full_Step(d, i, j) && Nose_Coloured(d, i, j) == Nose_Coloured(d, i, j + 2);
        // For the top alone with le = 400, station 400 is selected and 402 is not, so 402 is fixed
        // and no merged step runs across the change of side.
        if (j >= 2 && Surface_Station_Selected(top, bottom, le, j) != Surface_Station_Selected(top, bottom, le, j - 2))
            fixed[j] = true;
    }
    const QVector3D(*S)[MAX_RIBS][STATIONS] = inflated ? d->inflatedShape : d->smoothShape;
    int a = 0, hint = 0;
    stations.append(0);
    while (a < 998) {
        // A step is at least two stations wide, and at most 2 * MERGE_STEPS = 32. Each extension
        // tests the whole run from a again, since a longer chord changes the comparison for the
        // earlier points too.
        int c = a + 2;
        if (plain[a]) {
            // The longest run of plain steps from a that draws as one facet.
            while (c < a + 2 * MERGE_STEPS && plain[c] && !fixed[c] && c + 2 <= 996
                   && Steps_Merge(S, cells, a, c + 2, hint))
                c += 2;
        }
        stations.append(c);
        a = c;
    }
    stations.append(1000);
    return stations;
}

// The outputs are cleared before the rib count is tested, so a design with too many ribs gives
// empty lists instead of the previous ones.
void Build_Facets(const DesignData *d, bool inflated, bool top, bool bottom, const QColor &canopy,
                  FacetList &out, LineBatch *openings, bool merge)
{
    out.clear();
    if (openings)
        openings->clear();
    if (d->lastRib > MAX_RIBS)
        return;
    // Rib 1's leading-edge station divides top from bottom for every cell, matching
    // Drawn_Stations.
    const int le = d->leStation[1];
    const float s = float(MODEL_SCALE);
    const QVector<int> stations = Drawn_Stations(d, inflated, top, bottom, merge);
    out.Reserve(8 * d->lastRib * int(stations.size()));
    for (int i = 0; i < d->lastRib; ++i) {
        const int o1 = d->rowStations[0][i];
        const int o2 = d->rowStations[1][i];
        bool inOpening = false;
        for (qsizetype n = 0; n + 1 < stations.size(); ++n) {
            const int j = stations[n];
            if (!Surface_Station_Selected(top, bottom, le, j))
                continue;
            if (stations[n + 1] - j > 2) {   // merged steps, full in every cell
                Add_Surface_Facets(d, inflated, canopy, i, j, stations[n + 1] - j, out);
                continue;
            }
            const int start = (j < o2 && o2 < j + 2) ? o2 : j;
            // Cloth lies behind both row stations or in front of the first; between them is the
            // opening, which gets no facets.
            if (j >= o2 && j >= o1) {
                Add_Surface_Facets(d, inflated, canopy, i, start, 2, out);
            } else if (j < o1) {
                const int w = o1 < j + 2 ? o1 - 1 - j : 2;
                Add_Surface_Facets(d, inflated, canopy, i, start, w, out);
            } else {
                // Only selected stations reach this point, so drawing just the side without the
                // opening adds no outline for it.
                inOpening = true;
            }
        }
        // The outline of the cell opening, kept with the lists and drawn at every paint.
        if (openings && inOpening && i < d->lastRib - 1 && !(i == 0 && d->centreCell) && Valid_Station(o1)
            && Valid_Station(o2) && Valid_Station(d->rowStations[0][i + 1])
            && Valid_Station(d->rowStations[1][i + 1])) {
            // The four edges go in as separate segments between ribs i and i + 1, which is why the
            // last cell is left out. The profile points are read only after the station checks
            // above.
            auto P = [&](int r, int st) { return d->ribProfiles[r][st] * s; };
            const QColor c = QColor::fromRgbF(1, 0.5f, 1);
            openings->Add(P(i, o1), P(i, o2), c);
            openings->Add(P(i, o2), P(i + 1, o2), c);
            openings->Add(P(i + 1, o2), P(i + 1, o1), c);
            openings->Add(P(i, o1), P(i + 1, o1), c);
        }
    }
}
}

// Keeps every step of two stations, for callers that need the surface at its full station spacing.
void Build_Surface_Facets(const DesignData *d, bool inflated, bool top, bool bottom, const QColor &canopy,
                          FacetList &out, LineBatch *openings)
{
    Build_Facets(d, inflated, top, bottom, canopy, out, openings, false);
}

void Build_Drawn_Surface_Facets(const DesignData *d, bool inflated, bool top, bool bottom, const QColor &canopy,
                                FacetList &out, LineBatch *openings)
{
    Build_Facets(d, inflated, top, bottom, canopy, out, openings, true);
}

QVector<float> Rib_Point_Cloud(const DesignData *d)
{
    QVector<float> out;
    if (d->lastRib > MAX_RIBS)
        return out;
    const float s = float(MODEL_SCALE);
    for (int i = First_Drawn_Rib(d); i < Rib_End(d); ++i)
        for (int j = 0; j < STATIONS; ++j)
            Put3(out, d->ribProfiles[i][j] * s);
    return out;
}

// Lays a flat 4 x 4 net in the rib's plane. It runs from the leading edge back over one chord and
// half a chord to each side: a scaled chord of 3 gives side offsets -1.5, -0.5, 0.5 and 1.5. The
// even spacing lets a position in the patch be found by simple proportion. a and b may be null.
void Rib_Control_Net(const DesignData *d, int rib, float net[48], QPointF *a, QPointF *b)
{
    const double s = MODEL_SCALE;
    const double c = d->ribChord[rib] * s;
    const double e = c / 3;
    const double angle = d->baseLineAngle[rib];
    const int le = Valid_Station(d->leStation[rib]) ? d->leStation[rib] : 0;
    const QVector3D p = d->ribProfiles[rib][le];
    for (int m = 0; m < 4; ++m) {
        for (int n = 0; n < 4; ++n) {
            float *q = net + 12 * m + 3 * n;
            q[0] = float(s * p.x() + m * e);
            q[1] = float(std::sin(-angle) * (n - 1.5) * e + s * p.y());
            q[2] = float(std::cos(angle) * (n - 1.5) * e + s * p.z());
        }
    }
    // a and b are the y and z of the first and last points in the net's front row, the two ends of
    // its side direction.
    if (a)
        *a = QPointF(net[1], net[2]);
    if (b)
        *b = QPointF(net[10], net[11]);
}

// Finds where q lies in the net of Rib_Control_Net. q must already be scaled, like a and b. v is
// the projection on the line from a to b: for a = (0, -1.5), b = (0, 1.5) and a point at z = 0 it
// is 4.5 / 9 = 0.5. Points outside are clamped to the edge.
QPointF Rib_Patch_Parameter(const DesignData *d, int rib, const QPointF &a, const QPointF &b, const QVector3D &q)
{
    const double s = MODEL_SCALE;
    const int le = Valid_Station(d->leStation[rib]) ? d->leStation[rib] : 0;
    const double x0 = d->ribProfiles[rib][le].x() * s;
    const double u = Safe_Ratio(d->ribChord[rib] * s, q.x() - x0);
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    const double v = len2 > 0 ? QPointF::dotProduct(QPointF(q.y(), q.z()) - a, ab) / len2 : 0.0;
    return QPointF(std::clamp(u, 0.0, 1.0), std::clamp(v, 0.0, 1.0));
}

namespace {
// Twice the signed area of a loop of (u, v) pairs: positive counter-clockwise.
double Loop_Area(const float *uv, int n)
{
    double area = 0;
    for (int k = 0; k < n; ++k) {
        // The wrap closes an open loop; for a loop repeating its first point that last term is
        // zero. A counter-clockwise unit square gives 2.
        const int l = (k + 1) % n;
        area += double(uv[2 * k]) * uv[2 * l + 1] - double(uv[2 * l]) * uv[2 * k + 1];
    }
    return area;
}

// u and v move together as a pair. A closed loop stays closed, since its equal ends change places.
void Reverse_Loop(float *uv, int n)
{
    for (int k = 0; k < n / 2; ++k) {
        std::swap(uv[2 * k], uv[2 * (n - 1 - k)]);
        std::swap(uv[2 * k + 1], uv[2 * (n - 1 - k) + 1]);
    }
}
}

// Takes every 20th station from 980 down to 0, which is 50 points, and repeats the first to close
// the loop. The outer loop always ends up counter-clockwise, opposite to the holes, so that
// trimming keeps its inside.
QVector<float> Rib_Outline_Trim_Loop(const DesignData *d, int rib, const QPointF &a, const QPointF &b)
{
    QVector<float> loop;
    const float s = float(MODEL_SCALE);
    for (int j = 980; j >= 0; j -= 20) {
        const QPointF uv = Rib_Patch_Parameter(d, rib, a, b, d->ribProfiles[rib][j] * s);
        loop << float(uv.x()) << float(uv.y());
    }
    loop << loop[0] << loop[1];
    const int n = int(loop.size() / 2);
    if (Loop_Area(loop.constData(), n) < 0)
        Reverse_Loop(loop.data(), n);
    return loop;
}

// Overwrites the first point instead of adding one, because Hole_Trim_Loop needs an exact number
// of points.
QList<QVector3D> Close_Point_Loop(const QList<QVector3D> &loop)
{
    QList<QVector3D> out = loop;
    if (!out.isEmpty())
        out.first() = out.last();
    return out;
}

QList<QList<QVector3D>> Hole_Outlines_3D(const DesignData *d, int rib, const QList<QPolygonF> &polygons)
{
    QList<QList<QVector3D>> out;
    if (rib < 0 || rib >= MAX_RIBS)
        return out;
    const float s = float(MODEL_SCALE);
    for (const QPolygonF &poly : polygons) {
        if (poly.size() <= HOLE_LOOP_POINTS)
            continue;
        QList<QVector3D> outline;
        // Every third point is kept: 10 points give those at 0, 3, 6 and 9. An outline whose count
        // does not come to HOLE_LOOP_POINTS is dropped later by Hole_Trim_Loop.
        for (int k = 0; k < poly.size(); k += 3)
            outline.append(Rib_Plane_Point_To_3D(d, rib, poly[k]) * s);
        std::reverse(outline.begin(), outline.end());
        out.append(outline);
    }
    return out;
}

QList<QPolygonF> Rib_Hole_Polygons(DesignData *d, int rib)
{
    if (rib < 0 || rib >= MAX_RIBS)
        return {};
    // Only types 0 and 1 have holes here; the type then serves as the parameter group for the
    // layout.
    const int group = d->diagonalPlan1[rib].type;
    if (group != 0 && group != 1)
        return {};
    QPolygonF outline;
    Rib_Plane_Outline(d, rib, outline);
    if (outline.isEmpty())
        return {};
    // The holes are laid out on this rib with the group's own parameters; the
    // design keeps the layout of the last rib handled, as the cross-ports tools do.
    Port_Attachments_On_Airfoil(d, rib);
    Build_Triangle_Ports(d, outline, group, false);
    Apply_Triangle_Port_Params_All(d, group);
    QList<QPolygonF> polygons;
    for (int k = 0; k < 11; ++k) {
        const CrossPortTriangle triangle = d->workTriangles[k];
        polygons += Triangle_Port_Outlines(d, triangle, false);
    }
    return polygons;
}

// uv must hold 2 * HOLE_LOOP_POINTS floats and is left untouched when false is returned. The loop
// is turned clockwise, so it cuts a hole in the outer loop.
bool Hole_Trim_Loop(const DesignData *d, int rib, const QList<QVector3D> &outline, const QPointF &a,
                    const QPointF &b, float uv[2 * HOLE_LOOP_POINTS])
{
    const QList<QVector3D> closed = Close_Point_Loop(outline);
    if (closed.size() != HOLE_LOOP_POINTS)
        return false;
    for (int k = 0; k < HOLE_LOOP_POINTS; ++k) {
        const QPointF p = Rib_Patch_Parameter(d, rib, a, b, closed[k]);
        uv[2 * k] = float(p.x());
        uv[2 * k + 1] = float(p.y());
    }
    uv[2 * (HOLE_LOOP_POINTS - 1)] = uv[0];
    uv[2 * (HOLE_LOOP_POINTS - 1) + 1] = uv[1];
    if (Loop_Area(uv, HOLE_LOOP_POINTS) > 0)
        Reverse_Loop(uv, HOLE_LOOP_POINTS);
    return true;
}

QList<RibPatch> Build_Rib_Patches(DesignData *d)
{
    QList<RibPatch> out;
    if (d->lastRib > MAX_RIBS)
        return out;
    for (int i = First_Drawn_Rib(d); i < Rib_End(d); ++i) {
        RibPatch patch;
        patch.rib = i;
        QPointF a, b;
        // The net comes first: a and b from it are what both the outline and the hole loops are
        // measured against.
        Rib_Control_Net(d, i, patch.net, &a, &b);
        patch.outerLoop = Rib_Outline_Trim_Loop(d, i, a, b);
        for (const QList<QVector3D> &hole : Hole_Outlines_3D(d, i, Rib_Hole_Polygons(d, i))) {
            QVector<float> loop(2 * HOLE_LOOP_POINTS);
            if (Hole_Trim_Loop(d, i, hole, a, b, loop.data()))
                patch.holeLoops.append(loop);
        }
        out.append(patch);
    }
    return out;
}

// Collects one outline for each flagged cell below both lastRib and 66. A cell whose build yields
// no points is left out, so positions in the result are not cell numbers.
QList<QList<QVector3D>> Front_Mini_Rib_Outlines(DesignData *d)
{
    QList<QList<QVector3D>> out;
    if (d->lastRib > MAX_RIBS)
        return out;
    for (int i = 0; i < d->lastRib && i < 66; ++i) {
        if (!d->frontMiniRibFlags[i])
            continue;
        QList<QVector3D> points;
        Build_Front_Mini_Rib(d, i, points);
        if (!points.isEmpty())
            out.append(points);
    }
    return out;
}

QList<QList<QVector3D>> Rear_Mini_Rib_Outlines(DesignData *d)
{
    QList<QList<QVector3D>> out;
    if (d->lastRib > MAX_RIBS)
        return out;
    for (int i = 0; i < d->lastRib && i < 66; ++i) {
        if (!d->rearMiniRibFlags[i])
            continue;
        QList<QVector3D> points;
        Build_Rear_Mini_Rib(d, i, points);
        if (!points.isEmpty())
            out.append(points);
    }
    return out;
}

// Goes along end0 and back along end1, so the six points walk round the strap without crossing it.
QList<QVector<QVector3D>> Strap_Polygons(DesignData *d)
{
    QList<QVector<QVector3D>> out;
    for (const StrapPiece &strap : Build_Straps(d))
        out.append({strap.end0[0], strap.end0[1], strap.end0[2], strap.end1[2], strap.end1[1], strap.end1[0]});
    return out;
}

void Rebuild_Diagonal_Geometry(DesignData *d)
{
    if (d->lastRib > MAX_RIBS)
        return;
    Rebuild_Diagonals(d);
    for (qsizetype k = 0; k < d->diagonals.size(); ++k) {
        // The build works on a copy, so no reference into the list is held while d is also passed.
        // The result counts only once it is stored back.
        DiagonalRib diagonal = d->diagonals[k];
        Build_Diagonal_Geometry(d, diagonal);
        d->diagonals[k] = diagonal;
    }
}

// Reads the outlines and holes already stored with the diagonals. A run of n points gives n - 1
// segments and is not closed here. alpha applies only to the hole lines.
void Build_Diagonal_Lines(const DesignData *d, float alpha, LineBatch &outlines, LineBatch &quads)
{
    outlines.clear();
    quads.clear();
    const float s = float(MODEL_SCALE);
    const QColor white(255, 255, 255);
    const QColor green(0, 255, 0);
    for (const DiagonalRib &rib : d->diagonals) {
        for (int k = 0; k + 1 < rib.outline3D.size(); ++k)
            outlines.Add(rib.outline3D[k] * s, rib.outline3D[k + 1] * s, white);
        for (const QList<QVector3D> &quad : rib.holes3D)
            for (int k = 0; k + 1 < quad.size(); ++k)
                quads.Add(quad[k] * s, quad[k + 1] * s, green, alpha);
    }
}

void Reload_Group_Lists(LineGroup &g)
{
    Rebuild_Line_Group(g);
}

// Groups are rebuilt inside copy, so it is changed by the call. Each of the five is rebuilt before
// its check mark is looked at, hidden ones included; checked[0] is not read.
void Build_Bridle_Lines(BridleData &copy, const DesignData *d, const bool checked[6], LineBatch &out,
                        const double *relaxation)
{
    out.clear();
    const float s = float(MODEL_SCALE);
    for (int r = 1; r <= 5; ++r) {
        LineGroup &g = copy.lineGroups[r];
        Reload_Group_Lists(g);
        if (g.LineProp_List.isEmpty() || !checked[r])
            continue;
        // t is r / 5, so the colour goes from (0.2, 0.8, 1) for group 1 to (0.8, 0.2, 1) for group
        // 4; group 5 is plain red.
        const float t = 2.0f * r / 10.0f;
        const QColor c = r < 5 ? QColor::fromRgbF(t, 1 - t, 1) : QColor::fromRgbF(1, 0, 0);
        for (const BridleSegment &line : Group_Line_Segments(d, g, r, relaxation))
            out.Add(line.parent * s, line.child * s, c);
    }
}

void Build_Riser_Lines(BridleData &copy, const DesignData *d, LineBatch &out)
{
    out.clear();
    const float s = float(MODEL_SCALE);
    LineGroup &g = copy.riserGroup;
    Reload_Group_Lists(g);
    const QColor magenta = QColor::fromRgbF(1, 0, 1);
    // Properties and nodes are matched by position, so only the length common to both lists is
    // used.
    const int n = int(std::min<qsizetype>(g.LineProp_List.size(), g.LineNode_List.size()));
    for (int k = 0; k < n; ++k) {
        if (g.LineNode_List[k].y() < d->activeLineGroups)
            continue;
        out.Add(g.LineProp_List[k].parent3D * s, g.LineProp_List[k].child3D * s, magenta);
    }
}
