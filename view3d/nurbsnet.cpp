/*
 * Turns the design into plain data the textured view can draw, without calling GL. Build_Nurbs_Net
 * takes the column layout from Net_Column_Count and Net_Column_Index, fits a chordwise spline
 * through each section into one column of the net, then adds the knot vectors. Texture_Image
 * yields the ARGB32 form that Texture_Mipmaps requires, so it runs first.
 * Build_Textured_View_Lines scales the bridle lines by the same MODEL_SCALE as the net, which
 * keeps lines and surface aligned.
 */
#include "view3d/nurbsnet.h"

#include "bridle/bridledata.h"
#include "geometry/core/bspline.h"

#include <QColor>
#include <QDebug>

#include <algorithm>
#include <vector>

const int *Net_Stations()
{
    // Used directly as the last index of inflatedShape.
    static const int stations[NET_STATION_COUNT] = {0,   32,  130, 195, 260, 325, 390, 455,
                                                    520, 585, 650, 715, 780, 845, 910, 998};
    return stations;
}

// Neighbouring cells share their rib column, so each whole cell adds 8. With firstRib 1, cell 0
// has only sections 4 to 8: lastRib 3 gives 5 + 8 + 8 = 21.
int Net_Column_Count(int firstRib, int lastRib)
{
    if (lastRib < 1 || lastRib >= MAX_RIBS)
        return -1;
    if (firstRib == 0)
        return 8 * lastRib + 1;
    if (firstRib == 1)
        return 8 * lastRib - 3;
    return -1;
}

int Net_Column_Index(int firstRib, int cell, int section)
{
    if (section < 0 || section > 8 || cell < 0)
        return -1;
    int column = -1;
    if (firstRib == 0)
        column = section + 8 * cell;
    else if (firstRib == 1)
        column = section - 4 + 8 * cell;
    // With firstRib 1, section 3 of cell 0 comes out as -1 and so has no column, while section 2
    // of cell 1 gives 6.
    return column >= 0 && column < NET_COLUMNS ? column : -1;
}

// Returns rows + 4 knots, or none below 4 rows. For 18 rows the inner knots run from 1/15 to
// 14/15, 22 in all, which fills chordKnots exactly.
QVector<float> Chord_Knots(int rows)
{
    QVector<float> t;
    if (rows < 4)
        return t;
    for (int i = 0; i < 4; ++i)
        t << 0.0f;
    for (int i = 4; i < rows; ++i)
        t << float(i - 3) / float(rows - 3);
    for (int i = 0; i < 4; ++i)
        t << 1.0f;
    return t;
}

// For 9 columns the knots are 0, 0, 0, 1/7, 2/7, 3/7, 3/7, 5/7, 6/7, 1, 1, 1: knot 6 has taken the
// value of knot 5, which pins the curve to column 4.
QVector<float> Span_Knots(int columns)
{
    QVector<float> t;
    if (columns < 3)
        return t;
    t << 0.0f << 0.0f << 0.0f;
    for (int i = 3; i < columns; ++i)
        t << float(i - 2) / float(columns - 2);
    t << 1.0f << 1.0f << 1.0f;
    // Double knots make the quadratic pass through every fourth column.
    for (int i = 6; i < columns; ++i)
        if ((i - 2) % 4 == 0)
            t[i] = t[i - 1];
    return t;
}

bool Build_Nurbs_Net(const DesignData *d, NurbsNet &net)
{
    // Cleared before anything can fail, so an early return never leaves an older net marked as
    // usable.
    net.valid = false;
    net.spanCount = net.spanKnotCount = 0;
    net.chordOrder = CHORD_ORDER;
    net.spanOrder = SPAN_ORDER;
    const int f = d->firstRib;
    const int last = d->lastRib;
    const int columns = Net_Column_Count(f, last);
    // Also catches the -1 of an unsupported layout; the upper limit keeps the writes to controlNet
    // and spanKnots within their arrays.
    if (columns < 3 || columns > NET_COLUMNS) {
        qDebug() << "  strange result:" << columns;
        return false;
    }
    auto solver = std::make_unique<BSplineSolver>();
    const int *stations = Net_Stations();
    QVector3D through[NET_STATION_COUNT];
    QVector3D control[NET_ROWS];
    const float s = float(MODEL_SCALE);
    for (int i = 0; i < last; ++i) {
        // Section 8 of one cell and section 0 of the next share a column, so the later cell's
        // curve is the one that stays.
        for (int j = (f == 1 && i == 0) ? 4 : 0; j <= 8; ++j) {
            const int column = Net_Column_Index(f, i, j);
            if (column < 0 || column >= columns) {
                qDebug() << "  strange result:" << column;
                continue;
            }
            for (int k = 0; k < NET_STATION_COUNT; ++k)
                through[k] = d->inflatedShape[j][i][stations[k]] * s;
            // A cubic through 16 points needs two extra control points, hence 18 rows. A failure
            // here leaves the columns already written, but valid remains false.
            if (Spline_Through_Points_3D(solver.get(), NET_STATION_COUNT, through, control) != NET_ROWS)
                return false;
            for (int r = 0; r < NET_ROWS; ++r) {
                net.controlNet[r][column][0] = control[r].x();
                net.controlNet[r][column][1] = control[r].y();
                net.controlNet[r][column][2] = control[r].z();
            }
        }
    }
    const QVector<float> chord = Chord_Knots(NET_ROWS);
    net.chordCount = NET_ROWS;
    net.chordKnotCount = int(chord.size());
    std::copy(chord.begin(), chord.end(), net.chordKnots);
    const QVector<float> span = Span_Knots(columns);
    net.spanCount = columns;
    net.spanKnotCount = int(span.size());
    std::copy(span.begin(), span.end(), net.spanKnots);
    // Set last, once control points, counts and knots all agree; the canopy is drawn only when it
    // is true.
    net.valid = true;
    return true;
}

namespace {
// A pixel laid over white by its alpha, made opaque.
inline QRgb Over_White(QRgb px)
{
    const int a = qAlpha(px);
    if (a == 255)   // the common cases, as the sum below gives them
        return px;
    if (a == 0)
        return 0xffffffffu;
    // Adding 127 rounds to the nearest value: c = 100 with a = 128 gives (12800 + 32385 + 127) /
    // 255 = 177.
    auto over = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
    return qRgba(over(qRed(px)), over(qGreen(px)), over(qBlue(px)), 255);
}
}

QImage Texture_Image(QImage image)
{
    // The loop below reads each pixel as a QRgb whose colour is not premultiplied by alpha, which
    // this format guarantees.
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();
    // Rows swapped from the ends inward, each pixel laid over white on the way.
    for (int y = 0; y < (h + 1) / 2; ++y) {
        // The limit (h + 1) / 2 takes in the middle row of an odd height. There top and bottom are
        // the same row, and both reads come before the write to bottom, so each pixel is still
        // blended once.
        QRgb *top = reinterpret_cast<QRgb *>(image.scanLine(y));
        QRgb *bottom = reinterpret_cast<QRgb *>(image.scanLine(h - 1 - y));
        for (int x = 0; x < w; ++x) {
            const QRgb t = Over_White(top[x]);
            top[x] = Over_White(bottom[x]);
            bottom[x] = t;
        }
    }
    return image;
}

// An 8 x 2 image gives 4 x 1, 2 x 1 and 1 x 1. The image itself is not in the list, so a 1 x 1
// image gives an empty one.
QList<QImage> Texture_Mipmaps(const QImage &image)
{
    QList<QImage> levels;
    auto power_of_two = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
    if (image.format() != QImage::Format_ARGB32 || !power_of_two(image.width()) || !power_of_two(image.height()))
        return levels;
    QImage from = image;
    while (from.width() > 1 || from.height() > 1) {
        const int w = from.width(), h = from.height();
        const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
        QImage level(nw, nh, QImage::Format_ARGB32);
        if (w > 1 && h > 1) {   // each channel the rounded mean of a square of four
            for (int y = 0; y < nh; ++y) {
                const uchar *a = from.constScanLine(2 * y);
                const uchar *b = from.constScanLine(2 * y + 1);
                uchar *d = level.scanLine(y);
                // Works byte by byte, so channel order does not matter; a and b move on two source
                // pixels for each one written.
                for (int x = 0; x < nw; ++x, a += 8, b += 8)
                    for (int c = 0; c < 4; ++c)
                        *d++ = uchar((a[c] + a[c + 4] + b[c] + b[c + 4] + 2) / 4);
            }
        } else {   // one row or one column: the mean of pairs along it, rounded down
            for (int k = 0; k < std::max(nw, nh); ++k) {
                const QRgb p = from.pixel(w > 1 ? 2 * k : 0, h > 1 ? 2 * k : 0);
                const QRgb q = from.pixel(w > 1 ? 2 * k + 1 : 0, h > 1 ? 2 * k + 1 : 0);
                level.setPixel(w > 1 ? k : 0, h > 1 ? k : 0,
                               qRgba((qRed(p) + qRed(q)) / 2, (qGreen(p) + qGreen(q)) / 2,
                                     (qBlue(p) + qBlue(q)) / 2, (qAlpha(p) + qAlpha(q)) / 2));
            }
        }
        levels.append(level);
        from = level;
    }
    return levels;
}

void Build_Textured_View_Lines(BridleData &copy, int activeGroups, LineBatch &groups, LineBatch &risers)
{
    groups.clear();
    risers.clear();
    const float s = float(MODEL_SCALE);
    for (int k = 1; k <= 5; ++k) {
        LineGroup &g = copy.lineGroups[k];
        // The lists must be rebuilt before their sizes are read below. This changes the group,
        // which is why the caller passes a copy.
        Reload_Group_Lists(g);
        // Slot 2, for example, is (0.4, 0.6, 1); the formula would make slot 5 magenta, so red is
        // set separately.
        const QColor c = k == 5 ? QColor::fromRgbF(1, 0, 0) : QColor::fromRgbF(0.2f * k, 1 - 0.2f * k, 1);
        const int n = int(std::min<qsizetype>(g.LineProp_List.size(), g.LineNode_List.size()));
        for (int m = 0; m < n; ++m)
            groups.Add(g.LineProp_List[m].parent3D * s, g.LineProp_List[m].child3D * s, c);
    }
    LineGroup &r = copy.riserGroup;
    Reload_Group_Lists(r);
    const QColor blue = QColor::fromRgbF(0, 0, 1);
    const int n = int(std::min<qsizetype>(r.LineProp_List.size(), r.LineNode_List.size()));
    for (int m = 0; m < n; ++m) {
        if (r.LineNode_List[m].y() < activeGroups)
            continue;
        risers.Add(r.LineProp_List[m].parent3D * s, r.LineProp_List[m].child3D * s, blue);
    }
}
