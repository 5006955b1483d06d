/*
 * Turns a rib into a working rib with its outline, inset and view map, then places, edits, picks
 * and measures cross-port holes on it. Working_Rib comes first, and Build_Port_Group lays a
 * group's holes on its result. Group_Hole_Outlines reads workTriangles or workQuads, which carry
 * no group index, so a group must be built before its outlines are asked for. Apply_To_Hole,
 * Hole_Params and Hole_At work on the records kept per group in crossPortGroups.
 */
#include "structure/crossportplan.h"

#include "patterns/crossports.h"
#include "patterns/minirib.h"
#include "patterns/ribpattern.h"
#include "record/designdata.h"

#include <cmath>

namespace {
bool Triangle_Group(int group)
{
    return group == 0 || group == 1;
}

bool Quad_Group(int group)
{
    return group == 2 || group == 3;
}
}

int Group_Hole_Count(int group)
{
    return Triangle_Group(group) ? 11 : Quad_Group(group) ? PORT_QUADS : 0;
}

// A rib number out of range gives rib -1 and empty polygons. A leading edge not strictly inside
// the outline clears the outline, and Build_Port_Group then does nothing with the result.
WorkingRib Working_Rib(DesignData *d, int rib)
{
    WorkingRib w;
    if (rib < 0 || rib >= MAX_RIBS)
        return w;
    w.rib = rib;
    // The rib's outline as the rib export takes it, and the same working outline.
    QPolygonF marked, mylar, upper, upperMarks, lower, lowerMarks;
    QPolygon keys;
    Build_Rib_Pattern(d, rib, w.outline, marked, keys, mylar, upper, upperMarks, lower, lowerMarks);
    const int le = d->leStation[rib];
    if (w.outline.size() < 3 || le <= 0 || le >= w.outline.size()) {
        w.outline.clear();
        return w;
    }
    w.inset = Port_Working_Outline(d, w.outline);
    const QPointF L = w.outline[le], T = w.outline[0];
    const QLineF chord(L, T);
    if (chord.length() <= 0)
        return w;
    // QTransform applies the call made last first, so a point is translated first, which brings
    // the leading edge to the origin, and scaled last. A chord of length 2 gives s = 512.
    const double s = CROSS_VIEW_SCALE / chord.length();
    // Leading edge to the origin, the chord along +x, the upper surface up on screen.
    w.toView.scale(s, -s);
    w.toView.rotate(-chord.angle());
    w.toView.translate(-L.x(), -L.y());
    // The upper surface (stations before the leading edge) must stand above the chord.
    if (w.toView.map(w.outline[le / 2]).y() > 0)
        w.toView = w.toView * QTransform::fromScale(1, -1);
    return w;
}

// The inset must exist for groups 2 and 3 too, although their holes are laid on the plain outline.
// Attachments come before the holes, and the parameters are applied last.
void Build_Port_Group(DesignData *d, int group, const WorkingRib &w, bool reset)
{
    if (w.outline.size() < 3 || w.inset.size() < 3)
        return;
    if (Triangle_Group(group)) {
        Find_Port_Attachments(d, w.rib, w.outline, w.inset);
        Build_Triangle_Ports(d, w.inset, group, reset);
        Apply_Triangle_Port_Params_All(d, group);
    } else if (Quad_Group(group)) {
        // As the mini-rib export lays them out.
        Find_Quad_Port_Attachments(d, w.outline);
        Build_Quad_Ports(d, w.outline, group, reset);
        Apply_Quad_Port_Params_All(d, group);
    }
}

void Apply_To_Hole(DesignData *d, int group, int index)
{
    if (index < 0 || index >= Group_Hole_Count(group))
        return;
    const int rounding = int(d->portBoxRounding);
    if (Triangle_Group(group)) {
        CrossPortTriangle &h = d->crossPortGroups[group].triangles[index];
        h.divisions = d->portBoxDivisions;
        h.rounding = rounding;
        h.offsetMm = d->portBoxOffsetMm;
        h.roundingFactor = Rounding_Factor(rounding);
        // Runs once offsetMm has its new value. The outline is then started afresh from the
        // corners, so the previous one doesn't carry over.
        h.Update_Model_Offset(d->span);
        h.outline = QPolygonF({h.corners[0], h.corners[1], h.corners[2]});
        h.valid = true;
        Apply_Triangle_Port_Params(d, group, index);
    } else {
        CrossPortQuad &h = d->crossPortGroups[group].quads[index];
        h.divisions = d->portBoxDivisions;
        h.rounding = rounding;
        h.offsetMm = d->portBoxOffsetMm;
        h.roundingFactor = Rounding_Factor(rounding);
        h.Update_Model_Offset(d->span);
        h.outline = QPolygonF({h.corners[0], h.corners[1], h.corners[2], h.corners[3]});
        h.valid = true;
        Apply_Quad_Port_Params(d, group, index);
    }
}

void Hole_Params(const DesignData *d, int group, int index, int params[3])
{
    // Zeros go in first, so an index outside the group gives zeros and not the caller's old
    // values.
    params[0] = params[1] = params[2] = 0;
    if (index < 0 || index >= Group_Hole_Count(group))
        return;
    if (Triangle_Group(group)) {
        const CrossPortTriangle &h = d->crossPortGroups[group].triangles[index];
        params[0] = h.divisions;
        params[1] = h.offsetMm;
        params[2] = h.rounding;
    } else {
        const CrossPortQuad &h = d->crossPortGroups[group].quads[index];
        params[0] = h.divisions;
        params[1] = h.offsetMm;
        params[2] = h.rounding;
    }
}

// Tests the corner polygons and not the cut outlines, so offset, rounding and division don't
// shrink the area that picks a hole.
int Hole_At(const DesignData *d, int group, const QPointF &p)
{
    for (int k = 0; k < Group_Hole_Count(group); ++k) {
        QPolygonF corners;
        if (Triangle_Group(group)) {
            const CrossPortTriangle &h = d->crossPortGroups[group].triangles[k];
            corners = QPolygonF({h.corners[0], h.corners[1], h.corners[2]});
        } else {
            const CrossPortQuad &h = d->crossPortGroups[group].quads[k];
            corners = QPolygonF({h.corners[0], h.corners[1], h.corners[2], h.corners[3]});
        }
        if (corners.containsPoint(p, Qt::WindingFill))
            return k;
    }
    return -1;
}

QList<QPolygonF> Group_Hole_Outlines(DesignData *d, int group)
{
    QList<QPolygonF> out;
    if (Triangle_Group(group)) {
        for (int k = 0; k < 11; ++k)
            out += Triangle_Port_Outlines(d, CrossPortTriangle(d->workTriangles[k]), false);
    } else if (Quad_Group(group)) {
        for (int k = 0; k < PORT_QUADS; ++k)
            out += Quad_Port_Outlines(d, CrossPortQuad(d->workQuads[k]), false);
    }
    return out;
}

// A rib of area 200 with holes of 30 and 20 gives (200 - 50) x 100 / 200 = 75. Holes are summed
// singly, so overlapping ones count twice.
double Solid_Area_Percent(const QPolygonF &rib, const QList<QPolygonF> &holes)
{
    // Areas by size: a hole wound the other way round from the rib still takes area away.
    const double A = std::fabs(Polygon_Area(rib.size(), rib));
    if (A == 0 || !std::isfinite(A))
        return 0;
    double h = 0;
    for (const QPolygonF &hole : holes)
        h += std::fabs(Polygon_Area(hole.size(), hole));
    return (A - h) * 100 / A;
}

// The outline is read from the design after the builder has run, at index 0 for the front and 3
// for the rear; scratch is dropped.
QPolygonF Mini_Rib_Outline(DesignData *d, int group, int rib)
{
    QList<QVector3D> scratch;
    if (group == 2) {
        Build_Front_Mini_Rib(d, rib, scratch);
        return d->miniRibOutlines[0];
    }
    if (group == 3) {
        Build_Rear_Mini_Rib(d, rib, scratch);
        return d->miniRibOutlines[3];
    }
    return QPolygonF();
}
