/*
 * Lays a rib's 3D profile into its own plane and derives the pattern lines from it.
 * Build_Rib_Pattern walks the stations once, sorting points into outline, marks, mylar zone and
 * reinforcement zones, and then adds the curves that complete the zones. The span functions do the
 * station arithmetic around the leading edge and the lower centre, and Reinforcement_Room finds
 * the extents that still fit. Plane points share one origin, the rib's station 0, so lists from
 * different functions fit together.
 */
#include "patterns/ribpattern.h"

#include "geometry/bilinear.h"
#include "geometry/geom2d.h"
#include "record/designdata.h"
#include "record/recordhelpers.h"
#include "geometry/ribairfoils.h"
#include "geometry/designcurve.h"
#include "geometry/stations.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

bool Valid_Rib(int rib)
{
    return rib >= 0 && rib < MAX_RIBS;
}

void Warn_Once(DesignData *d, const QString &text)
{
    if (!d->warnings.contains(text))
        d->warnings.append(text);
}

// A rib whose leading-edge station cannot index its profile.
bool Bad_Leading_Edge(DesignData *d, int rib)
{
    const int le = d->leStation[rib];
    if (le > 0 && le <= 999)
        return false;
    Warn_Once(d, QStringLiteral(" Rib %1: leading-edge station %2 outside the profile, no rib pattern \n")
                     .arg(rib)
                     .arg(le));
    return true;
}

// Station arithmetic in 64 bits, held to a range no station test can overflow.
int Station_Sum(qint64 value)
{
    return int(std::clamp<qint64>(value, -100000, 100000));
}

int Mylar_Start(const DesignData *d, int rib)
{
    // Multiplying before dividing keeps what integer division would drop: 10 * 1000 / 300 is 33,
    // while 10 / 300 is 0. With the leading edge at 400 and 30 before it, the start is station
    // 300.
    return Station_Sum(d->leStation[rib] - qint64(d->mylarBefore) * 1000 / 300);
}

int Mylar_End(const DesignData *d, int rib)
{
    return Station_Sum(d->leStation[rib] + qint64(d->mylarAfter) * 1000 / 300);
}

// The mylar stations held to the profile; a warning when they had to be.
void Mylar_Stations(DesignData *d, int rib, int *start, int *end)
{
    *start = Mylar_Start(d, rib);
    *end = Mylar_End(d, rib);
    if (*start < 0 || *end > 999) {
        Warn_Once(d, QStringLiteral(" Rib %1: mylar reaches past the trailing edge, cut at the trailing edge \n")
                         .arg(rib));
        *start = std::clamp(*start, 0, 999);
        *end = std::clamp(*end, 0, 999);
    }
}

}  // namespace

QPointF Rib_Plane_Station_Point(const DesignData *d, int rib, int station)
{
    const int r = std::clamp(rib, 0, MAX_RIBS - 1);
    const int s = std::clamp(station, 0, STATIONS - 1);
    return Rib_Point_To_Plane(d->ribProfiles[r][s], d->ribProfiles[r][0]);
}

void Build_Rib_Pattern(DesignData *d, int rib, QPolygonF &outline, QPolygonF &marked, QPolygon &markKeys,
                       QPolygonF &mylar, QPolygonF &upperLine, QPolygonF &upperMarks, QPolygonF &lowerLine,
                       QPolygonF &lowerMarks)
{
    if (!Valid_Rib(rib)) {
        Warn_Once(d, QStringLiteral(" Rib %1 is not a rib of the design, no rib pattern \n").arg(rib));
        return;
    }
    const int le = d->leStation[rib];
    // Station 0 is tested first so that a rib without profile is passed over silently, while other
    // unusable values warn. Both cases leave before the lists are cleared, which preserves the
    // caller's content.
    if (le == 0 || Bad_Leading_Edge(d, rib))
        return;

    outline.clear();
    marked.clear();
    markKeys.clear();
    mylar.clear();
    upperLine.clear();
    upperMarks.clear();
    lowerLine.clear();
    lowerMarks.clear();

    const int mylarStart = Mylar_Start(d, rib);
    const int mylarEnd = Mylar_End(d, rib);
    const QVector3D &r = d->ribProfiles[rib][0];
    for (int s = 0; s < STATIONS; ++s) {
        const QPointF p = Rib_Point_To_Plane(d->ribProfiles[rib][s], r);
        outline.append(p);
        if (Is_Marked_Station(d, s, rib)) {
            marked.append(p);
            markKeys.append(QPoint(s, s >= le ? 1 : 0));
        }
        // Both bounds are excluded, since the mylar curve added at the end brings the end station
        // itself.
        if (mylarStart < s && s < mylarEnd)
            mylar.append(p);
        if (In_Upper_Reinforcement_Zone(d, s, rib)) {
            upperLine.append(p);
            if (Is_Attachment_Station(d, s, rib))
                upperMarks.append(p);
        }
        if (In_Lower_Reinforcement_Zone(d, s, rib)) {
            lowerLine.append(p);
            if (Is_Attachment_Station(d, s, rib))
                lowerMarks.append(p);
        }
    }

    upperLine = Upper_Reinforcement_Line(d, rib, upperLine);
    lowerLine = Lower_Reinforcement_Line(d, rib, lowerLine);
    // Open lines stored there and back: a consumer that closes every polygon
    // draws a line, no area.
    for (int k = upperLine.size() - 1; k >= 0; --k)
        upperLine.append(upperLine[k]);
    // The first index is read before the list grows, so a line a b c becomes a b c c b a.
    for (int k = lowerLine.size() - 1; k >= 0; --k)
        lowerLine.append(lowerLine[k]);

    const QPolygonF curve = Mylar_Curve(d, rib);
    // The zone points run towards the end station, so the curve is walked backwards from there to
    // the start and completes the ring.
    if (!curve.isEmpty())
        mylar += Sub_Polyline_Reversed(curve, 0, curve.size() - 1);
}

StationSpan Mylar_Station_Span(DesignData *d, int rib)
{
    StationSpan span;
    Mylar_Stations(d, rib, &span.start, &span.end);
    return span;
}

StationSpan Upper_Reinforcement_Span(const DesignData *d, int rib)
{
    // With the leading edge at 400 and extents of 60 and 80 the span is 340 to 480; an extent of
    // 500 before it would give -100 and is held at 0.
    const int le = d->leStation[rib];
    return {std::clamp(Station_Sum(qint64(le) - d->upperReinforcementExtent[0]), 0, 999),
            std::clamp(Station_Sum(qint64(le) + d->upperReinforcementExtent[1]), 0, 999)};
}

int Lower_Reinforcement_Centre(const DesignData *d, int rib)
{
    return int(std::trunc((d->rowStations[1][rib] + d->rowStations[2][rib]) * 0.5));
}

StationSpan Lower_Reinforcement_Span(const DesignData *d, int rib)
{
    const int le = d->leStation[rib];
    const int c = Lower_Reinforcement_Centre(d, rib);
    // A centre at 600 with 250 before it gives 350; with the leading edge at 400 that is raised to
    // 400, so the line stays on the lower surface.
    return {std::max(Station_Sum(qint64(c) - d->lowerReinforcementExtent[0]), le),
            std::min(Station_Sum(qint64(c) + d->lowerReinforcementExtent[1]), 999)};
}

ReinforcementRoom Reinforcement_Room(const DesignData *d)
{
    ReinforcementRoom room;
    bool any = false;
    const int last = std::min(d->lastRib, MAX_RIBS - 1);
    for (int rib = std::max(d->firstRib, 0); rib <= last; ++rib) {
        const int le = d->leStation[rib];
        if (le <= 1 || le >= 998)
            continue;
        // The skip above leaves le at 997 or less, so the clamp's bounds are in order, and a
        // centre held between them keeps both lower extents from going negative.
        const int c = std::clamp(Lower_Reinforcement_Centre(d, rib), le, 998);
        // The first usable rib replaces the defaults instead of being compared with them: a
        // leading edge at 400 leaves 598 stations behind it, and a minimum with 500 would lose
        // that.
        if (!any) {
            room = {le - 1, 998 - le, c - le, 998 - c};
            any = true;
            continue;
        }
        room.upperBefore = std::min(room.upperBefore, le - 1);
        room.upperAfter = std::min(room.upperAfter, 998 - le);
        room.lowerLeft = std::min(room.lowerLeft, c - le);
        room.lowerRight = std::min(room.lowerRight, 998 - c);
    }
    return room;
}

QPolygonF Upper_Reinforcement_Line(DesignData *d, int rib, const QPolygonF &zone)
{
    if (!Valid_Rib(rib) || Bad_Leading_Edge(d, rib))
        return zone;
    const int le = d->leStation[rib];
    const StationSpan span = Upper_Reinforcement_Span(d, rib);
    const int s = span.start;
    const int e = span.end;
    const QPointF ps = Rib_Plane_Station_Point(d, rib, s);
    const QPointF pe = Rib_Plane_Station_Point(d, rib, e);
    const QPointF pl = Rib_Plane_Station_Point(d, rib, le);
    QPointF b[4];
    for (int k = 0; k < 4; ++k) {
        const double position = std::clamp(d->upperReinforcementPoints[k].x(), 0.001, 0.999);
        const double factor = std::clamp(d->upperReinforcementPoints[k].y(), 0.1, 3.0);
        b[k] = Blend_Three_Points(ps, pl, pe, position, factor);
    }
    // The curves must meet the zone in station order: the first ends at ps, the second starts at
    // pe. Here b[1] is the far end of the lead-in, whereas the lower line starts from b[0].
    QPolygonF line = Quad_Bezier_Through(b[1], b[0], ps, 50);
    line += zone;
    line += Quad_Bezier_Through(pe, b[2], b[3], 50);
    return line;
}

QPolygonF Lower_Reinforcement_Line(DesignData *d, int rib, const QPolygonF &zone)
{
    if (!Valid_Rib(rib) || Bad_Leading_Edge(d, rib))
        return zone;
    const int c = Lower_Reinforcement_Centre(d, rib);
    const StationSpan span = Lower_Reinforcement_Span(d, rib);
    const int s = span.start;
    const int e = span.end;
    // The lower line blends with the point opposite its centre, where the upper line uses the
    // leading edge.
    const int o = Opposite_Station(d, rib, c);
    const QPointF ps = Rib_Plane_Station_Point(d, rib, s);
    const QPointF pe = Rib_Plane_Station_Point(d, rib, e);
    const QPointF po = Rib_Plane_Station_Point(d, rib, o);
    QPointF b[4];
    for (int k = 0; k < 4; ++k)
        b[k] = Blend_Three_Points(ps, po, pe, d->lowerReinforcementPoints[k].x(), d->lowerReinforcementPoints[k].y());
    QPolygonF line = Quad_Bezier_Through(b[0], b[1], ps, 50);
    line += zone;
    line += Quad_Bezier_Through(pe, b[3], b[2], 50);
    return line;
}

QPolygonF Mylar_Curve(DesignData *d, int rib)
{
    if (!Valid_Rib(rib) || Bad_Leading_Edge(d, rib))
        return {};
    const int le = d->leStation[rib];
    int s = 0;
    int e = 0;
    Mylar_Stations(d, rib, &s, &e);
    const QPointF ps = Rib_Plane_Station_Point(d, rib, s);
    const QPointF pe = Rib_Plane_Station_Point(d, rib, e);
    const QPointF pl = Rib_Plane_Station_Point(d, rib, le);

    auto curve = std::make_unique<DesignCurve>();
    curve->userPointCount = 7;
    curve->knotCount = 0;
    curve->degree = 3;
    curve->order = 4;
    curve->side = 0;
    // The two span ends are the outer control points, and five blended ones shape the nose between
    // them, which makes the seven announced above.
    curve->userPoints[0] = ps;
    for (int k = 0; k < 5; ++k)
        curve->userPoints[k + 1] = Blend_Three_Points(ps, pl, pe, std::clamp(d->mylarBlendX[k], 0.001, 0.999),
                                                      std::clamp(d->mylarBlendY[k], 0.1, 3.0));
    curve->userPoints[6] = pe;
    Build_Design_Curve(d, *curve);
    // The samples stop within one parameter step of the end: the mylar piece ends
    // at its end station, so the end point itself closes the curve.
    QPolygonF samples = curve->samples;
    // QPointF compares with a small tolerance, so an end that differs by rounding alone is not
    // added twice.
    if (samples.isEmpty() || samples.last() != pe)
        samples.append(pe);
    return samples;
}

void Rib_Plane_Outline(const DesignData *d, int rib, QPolygonF &outline)
{
    if (!Valid_Rib(rib))
        return;
    const int le = d->leStation[rib];
    // The limits match those of Bad_Leading_Edge, but the record is const here and can take no
    // warning, so the function leaves silently.
    if (le <= 0 || le > 999)
        return;
    outline.clear();
    const QVector3D &r = d->ribProfiles[rib][0];
    for (int s = 0; s < STATIONS; ++s)
        outline.append(Rib_Point_To_Plane(d->ribProfiles[rib][s], r));
}
