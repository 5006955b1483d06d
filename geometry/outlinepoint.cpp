/*
 * Fills in outline points for rib edges, cell seams and design-curve seams, and decides which
 * carry a mark. Rib edges take marks from the design's marked stations, seams from dividing their
 * own index range. Each label is text built from the tag and identifiers at that moment, so
 * changing those later leaves it stale.
 */
#include "geometry/outlinepoint.h"

#include "geometry/core/numeric.h"
#include "record/recordhelpers.h"
#include "geometry/stations.h"

namespace {

QString Point_Label(char tag, int firstId, int lastId)
{
    return QStringLiteral("%1 %2 %3").arg(QChar::fromLatin1(tag)).arg(firstId).arg(lastId);
}

} // namespace

bool Is_Quarter_Point(int a, int b, int c)
{
    const int q = (b - a) / 4;
    // Spans under 4 stop here, before the remainder would divide by zero.
    if (q == 0)
        return false;
    if (c % q != 0)
        return false;
    // For 0 .. 22, q is 5 and 5, 10, 15 pass; for 0 .. 7, q is 1 and 1 .. 6 all pass.
    return In_Range(a + q, b - q, c);
}

bool Is_Fifth_Point(int a, int b, int c, int dir)
{
    const int e = (b - a) / 5;
    if (e == 0)
        return true;
    const int value = dir == 1 ? c : b - c;
    if (value % e != 0)
        return false;
    // For 0 .. 20, e is 4: dir 1 accepts c = 8, 12, 16, the other direction c = 12, 8, 4.
    return In_Range(a + 2 * e, b - e, value);
}

OutlinePoint Init_Outline_Point(const DesignData *d, const QPointF &pos, int rib, int station,
                                double allowance, char tag)
{
    OutlinePoint p;
    p.rib = rib;
    p.pos = pos;
    p.station = station;
    p.surfaceStation = station;
    p.surfaceCode = rib * 256;
    // A null d is accepted and leaves the point unmarked.
    p.marked = d ? Is_Marked_Station(d, station, rib) : false;
    p.allowance = allowance;
    p.tag = tag;
    p.teFlag = 0;
    p.firstId = -1;
    p.lastId = -1;
    p.label = Point_Label(p.tag, p.firstId, p.lastId);
    return p;
}

OutlinePoint Init_Seam_Point(int rib, int station, const QPointF &pos, int i, int n, double allowance,
                             int teFlag)
{
    OutlinePoint p;
    p.rib = rib;
    p.pos = pos;
    p.station = station;
    p.surfaceStation = station;
    // Rib 3 with i = 128 gives 896; i = 256 would give 1024, the code of rib 4.
    p.surfaceCode = rib * 256 + i;
    p.marked = Is_Quarter_Point(0, n, i);
    p.allowance = allowance;
    p.tag = 'S';
    p.teFlag = quint8(teFlag);
    p.firstId = 0;
    p.lastId = 255;
    p.label = Point_Label(p.tag, p.firstId, p.lastId);
    return p;
}

OutlinePoint Init_Design_Seam_Point(int rib, bool keepUnmarked, const QPointF &pos, int firstId, int lastId,
                                    int index, int surfaceCode, int station, double allowance)
{
    OutlinePoint p;
    p.rib = rib;
    p.pos = pos;
    p.station = station;
    p.surfaceStation = station;
    p.surfaceCode = surfaceCode;
    // Without keepUnmarked, a seam spanning under 5 identifiers is marked at every point.
    p.marked = keepUnmarked ? false : Is_Fifth_Point(firstId, lastId, index, 1);
    p.allowance = allowance;
    p.tag = 'S';
    p.teFlag = 0;
    p.firstId = firstId;
    p.lastId = lastId;
    p.label = Point_Label(p.tag, p.firstId, p.lastId);
    return p;
}
