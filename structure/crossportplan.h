#pragma once
// The cross-port groups as the cross ports manager edits them: the working rib and
// its working outline (the same as the rib export cuts), the placing of a group's
// holes on it, one hole taking the current box values, picking a hole and the share
// of the rib that stays solid.
//
// Groups 0 and 1 (loaded and intermediate ribs) use triangles 0..10; groups 2 and 3
// (front and rear mini ribs) use all sixteen quads.

#include <QList>
#include <QPolygonF>
#include <QTransform>

class DesignData;

constexpr int CROSS_VIEW_SCALE = 1024;   // view units per rib chord

// The working rib in model units and the map from them to view units (leading edge at
// the origin, trailing edge at x = 1024, the upper surface upward on screen).
struct WorkingRib {
    int rib = -1;
    QPolygonF outline;   // the rib's outline in its plane, model units
    QPolygonF inset;     // the working outline of the holes, model units
    QTransform toView;
};
WorkingRib Working_Rib(DesignData *d, int rib);

// The group's holes placed on the working rib; with reset every hole takes the
// current box values (portBoxDivisions, portBoxOffsetMm, portBoxRounding).
void Build_Port_Group(DesignData *d, int group, const WorkingRib &w, bool reset);
// Hole index of the group takes the current box values and its working copy is refreshed.
void Apply_To_Hole(DesignData *d, int group, int index);
// Divide, offset (mm) and rounding of hole index of the group.
void Hole_Params(const DesignData *d, int group, int index, int params[3]);
// The first hole (in index order) whose corner polygon holds p (model units) under
// the winding rule; -1 when none does.
int Hole_At(const DesignData *d, int group, const QPointF &p);
// The cut outlines of the group's holes, from the working copies (model units).
QList<QPolygonF> Group_Hole_Outlines(DesignData *d, int group);
// The number of holes the view uses in a group: 11 triangles or 16 quads; 0 for another group.
int Group_Hole_Count(int group);
// (rib area - holes area) x 100 / rib area; 0 for a rib without area.
double Solid_Area_Percent(const QPolygonF &rib, const QList<QPolygonF> &holes);
// The mini-rib outline of the cell after the working rib (front for group 2, rear
// for group 3) in the working rib's plane, model units; empty for other groups.
QPolygonF Mini_Rib_Outline(DesignData *d, int group, int rib);
