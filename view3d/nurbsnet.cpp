#include "view3d/nurbsnet.h"
#include "view3d/pagesahead.h"

#include "bridle/bridledata.h"
#include "geometry/core/bspline.h"

#include <QColor>
#include <QDebug>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <memory>

#ifdef __linux__
#include <sys/mman.h>
#endif

const int *Net_Stations()
{
    static const int stations[NET_STATION_COUNT] = {0,   32,  130, 195, 260, 325, 390, 455,
                                                    520, 585, 650, 715, 780, 845, 910, 998};
    return stations;
}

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
    return column >= 0 && column < NET_COLUMNS ? column : -1;
}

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
    net.valid = false;
    net.spanCount = net.spanKnotCount = 0;
    net.chordOrder = CHORD_ORDER;
    net.spanOrder = SPAN_ORDER;
    const int f = d->firstRib;
    const int last = d->lastRib;
    const int columns = Net_Column_Count(f, last);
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
        for (int j = (f == 1 && i == 0) ? 4 : 0; j <= 8; ++j) {
            const int column = Net_Column_Index(f, i, j);
            if (column < 0 || column >= columns) {
                qDebug() << "  strange result:" << column;
                continue;
            }
            for (int k = 0; k < NET_STATION_COUNT; ++k)
                through[k] = d->inflatedShape[j][i][stations[k]] * s;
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
    net.valid = true;
    return true;
}

QByteArray Texture_Bytes(const QImage &image)
{
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    QByteArray out(qsizetype(w) * h * 3, Qt::Uninitialized);
    uchar *p = reinterpret_cast<uchar *>(out.data());
    // Each channel c over white by alpha a, rounded: (c a + 255 (255 - a) + 127) / 255,
    // looked up rather than divided for every pixel.
    static const std::vector<uchar> overWhite = [] {
        std::vector<uchar> table(256 * 256);
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c)
                table[size_t(a) * 256 + c] = uchar((c * a + 255 * (255 - a) + 127) / 255);
        return table;
    }();
    for (int y = h - 1; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const uchar *row = overWhite.data() + size_t(qAlpha(line[x])) * 256;
            *p++ = row[qRed(line[x])];
            *p++ = row[qGreen(line[x])];
            *p++ = row[qBlue(line[x])];
        }
    }
    return out;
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
    auto over = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
    return qRgba(over(qRed(px)), over(qGreen(px)), over(qBlue(px)), 255);
}
}

QImage Texture_Image(QImage image)
{
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();
    // Rows swapped from the ends inward, each pixel laid over white on the way.
    for (int y = 0; y < (h + 1) / 2; ++y) {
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

namespace {
// Large pages are 2 MB on the machines this runs on; smaller blocks gain nothing.
constexpr size_t LARGE_PAGE = size_t(2) << 20;

// A block of at least `bytes` (a whole number of large pages), advised to be
// backed by large pages; null when it is too small to gain or was not had.
uchar *Large_Block(size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes < LARGE_PAGE)
        return nullptr;
    const size_t rounded = (bytes + LARGE_PAGE - 1) / LARGE_PAGE * LARGE_PAGE;
    auto *block = static_cast<uchar *>(std::aligned_alloc(LARGE_PAGE, rounded));
    Advise_Large_Pages(block, rounded);   // advice only: without it the block still serves
    return block;
#else
    Q_UNUSED(bytes);
    return nullptr;
#endif
}

void Free_Block(void *block)
{
    std::free(block);
}

// A block shared by several images (the levels of one texture): freed with the last of them.
struct SharedBlock {
    uchar *data = nullptr;
    QAtomicInt users;
};

void Release_Shared_Block(void *info)
{
    auto *block = static_cast<SharedBlock *>(info);
    if (!block->users.deref()) {
        std::free(block->data);
        delete block;
    }
}
}

QImage Large_Image(QSize size, QImage::Format format)
{
    const QImage probe(1, 1, format);
    if (size.isEmpty() || probe.isNull())
        return QImage(size, format);
    // Rows of whole 32-bit words, as QImage lays them out.
    const qsizetype bytesPerLine = (qsizetype(size.width()) * probe.depth() + 31) / 32 * 4;
    uchar *block = Large_Block(size_t(bytesPerLine) * size_t(size.height()));
    if (!block)
        return QImage(size, format);
    return QImage(block, size.width(), size.height(), bytesPerLine, format, &Free_Block, block);
}

int Texture_Level_Count(QSize size)
{
    auto power_of_two = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
    if (!power_of_two(size.width()) || !power_of_two(size.height()))
        return 0;
    int count = 0;
    for (int w = size.width(), h = size.height(); w > 1 || h > 1; w = std::max(w / 2, 1), h = std::max(h / 2, 1))
        ++count;
    return count;
}

bool Texture_Level_Images(QSize size, QList<QImage> &levels)
{
    if (Texture_Level_Count(size) == 0) {
        levels.clear();
        return false;
    }
    QList<QSize> sizes;
    for (int w = size.width(), h = size.height(); w > 1 || h > 1;) {
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
        sizes.append(QSize(w, h));
    }
    bool kept = levels.size() == sizes.size();
    for (qsizetype k = 0; kept && k < levels.size(); ++k)
        kept = levels[k].size() == sizes[k] && levels[k].format() == QImage::Format_ARGB32;
    if (kept)
        return true;
    // All levels in one block, one after the other (4 bytes a pixel: rows need no padding).
    size_t bytes = 0;
    for (const QSize &s : sizes)
        bytes += size_t(s.width()) * size_t(s.height()) * 4;
    levels.clear();
    if (uchar *data = Large_Block(bytes)) {
        auto *block = new SharedBlock;
        block->data = data;
        block->users.storeRelaxed(int(sizes.size()));
        size_t offset = 0;
        for (const QSize &s : sizes) {
            levels.append(QImage(data + offset, s.width(), s.height(), s.width() * 4, QImage::Format_ARGB32,
                                 &Release_Shared_Block, block));
            offset += size_t(s.width()) * size_t(s.height()) * 4;
        }
    } else {
        for (const QSize &s : sizes)
            levels.append(QImage(s, QImage::Format_ARGB32));
    }
    return true;
}

bool Texture_Mipmaps(const QImage &image, QList<QImage> &levels)
{
    if (image.format() != QImage::Format_ARGB32 || !Texture_Level_Images(image.size(), levels)) {
        levels.clear();
        return false;
    }
    const QImage *from = &image;
    for (QImage &level : levels) {
        const int w = from->width(), h = from->height();
        const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
        if (w > 1 && h > 1) {
            for (int y = 0; y < nh; ++y) {
                const uchar *a = from->constScanLine(2 * y);
                const uchar *b = from->constScanLine(2 * y + 1);
                uchar *d = level.scanLine(y);
                for (int x = 0; x < nw; ++x, a += 8, b += 8)
                    for (int c = 0; c < 4; ++c)
                        *d++ = uchar((a[c] + a[c + 4] + b[c] + b[c + 4] + 2) / 4);
            }
        } else {   // one row or one column: pairs along it
            for (int k = 0; k < std::max(nw, nh); ++k) {
                const QRgb p = from->pixel(w > 1 ? 2 * k : 0, h > 1 ? 2 * k : 0);
                const QRgb q = from->pixel(w > 1 ? 2 * k + 1 : 0, h > 1 ? 2 * k + 1 : 0);
                level.setPixel(w > 1 ? k : 0, h > 1 ? k : 0,
                               qRgba((qRed(p) + qRed(q)) / 2, (qGreen(p) + qGreen(q)) / 2,
                                     (qBlue(p) + qBlue(q)) / 2, (qAlpha(p) + qAlpha(q)) / 2));
            }
        }
        from = &level;
    }
    return true;
}

void Build_Textured_View_Lines(BridleData &copy, int activeGroups, LineBatch &groups, LineBatch &risers)
{
    groups.clear();
    risers.clear();
    const float s = float(MODEL_SCALE);
    for (int k = 1; k <= 5; ++k) {
        LineGroup &g = copy.lineGroups[k];
        Reload_Group_Lists(g);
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
