#pragma once
// The textured canopy view's geometry, without GL: the NURBS control net of the
// inflated half wing (a clamped cubic chordwise through 16 stations of every
// section, a quadratic spanwise that passes through every rib and cell middle),
// its knot vectors, the texture pixels as GL takes them and the bridle lines.

#include "record/designdata.h"
#include "view3d/scenelists.h"

#include <QImage>
#include <QVector>

constexpr int NET_STATION_COUNT = 16;   // chord stations sampled per section
constexpr int NET_ROWS = 18;            // chordwise control points
constexpr int NET_COLUMNS = 585;        // most spanwise control columns
constexpr int CHORD_ORDER = 4;          // cubic
constexpr int SPAN_ORDER = 3;           // quadratic
constexpr int CHORD_KNOT_COUNT = NET_ROWS + CHORD_ORDER;
constexpr int SPAN_KNOT_CAPACITY = NET_COLUMNS + SPAN_ORDER;

// The chord stations 0, 32, 130, 195, ..., 910, 998.
const int *Net_Stations();

// Spanwise control columns of a half wing: 8 L + 1 for an even cell count
// (firstRib 0), 8 L - 3 for an odd one (firstRib 1); -1 for any other firstRib
// or a last rib outside 1..MAX_RIBS - 1.
int Net_Column_Count(int firstRib, int lastRib);

// The column of section j (0..8) of cell i: j + 8 i for firstRib 0, j - 4 + 8 i
// for firstRib 1 (where cell 0 starts at its middle, section 4); -1 for any
// other firstRib or for a section that has no column.
int Net_Column_Index(int firstRib, int cell, int section);

// Clamped uniform knots of the chordwise cubic over `rows` control points:
// four 0, (i - 3) / (rows - 3) for i = 4..rows - 1, four 1.
QVector<float> Chord_Knots(int rows = NET_ROWS);

// Knots of the spanwise quadratic over `columns` control columns (columns + 3
// knots): three 0, (i - 2) / (columns - 2) for i = 3..columns - 1, three 1; then
// every knot i >= 6 with i - 2 divisible by 4 takes the value of knot i - 1, so
// the surface passes through columns 4, 8, 12, ... (the ribs and the cell
// middles). Empty for fewer than 3 columns.
QVector<float> Span_Knots(int columns);

// The control net and knots handed to the NURBS renderer. About 130 KB: keep it
// on the heap.
struct NurbsNet {
    float controlNet[NET_ROWS][NET_COLUMNS][3];   // row stride NET_COLUMNS points
    int chordCount = 0;
    int chordKnotCount = 0;
    float chordKnots[CHORD_KNOT_COUNT];
    int spanCount = 0;
    int spanKnotCount = 0;
    float spanKnots[SPAN_KNOT_CAPACITY];
    int chordOrder = CHORD_ORDER;
    int spanOrder = SPAN_ORDER;
    bool valid = false;
};

// Fills the net from the design's inflated sections (model units times
// MODEL_SCALE). A design whose cell layout gives no columns leaves the net
// invalid (spanCount 0) and returns false.
bool Build_Nurbs_Net(const DesignData *d, NurbsNet &net);

// The texture image for GL as an opaque 32-bit image (Format_ARGB32, alpha
// 255), the form the GL driver takes without converting it: rows from the
// image's last row to its first, each pixel laid over white by its alpha (a
// transparent pixel gives white, an opaque one its own colour). The image
// handed in is converted in place when it is not shared.
QImage Texture_Image(QImage image);

// The smaller levels of a texture image (Format_ARGB32) whose sides are powers
// of two, as the GL utility library halves them: each level halves the one
// before, every channel the rounded mean of the four pixels it covers (of two,
// rounded down, once a side is down to one pixel), down to one pixel. None for
// other sizes and formats.
QList<QImage> Texture_Mipmaps(const QImage &image);

// The lines of the textured view from a bridle copy (whose working lists are
// rebuilt from the fixed arrays here): line-group slots 1..4 in (0.2 k,
// 1 - 0.2 k, 1), slot 5 red; risers blue, except those whose child node is
// below `activeGroups`. Each group is read only as far as both its line list
// and its node list reach.
void Build_Textured_View_Lines(BridleData &copy, int activeGroups, LineBatch &groups, LineBatch &risers);
