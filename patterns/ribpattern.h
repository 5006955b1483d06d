#pragma once
// The flat pattern of a rib: its 1000-station profile laid into the rib's own
// plane (x along the chord, y the height above the rib's trailing-edge point),
// with the marks, the mylar stiffener of the nose and the lines of the upper
// and lower nose reinforcements derived in the same plane.

#include <QPolygon>
#include <QPolygonF>

class DesignData;

// Fills, for one rib: the outline (all stations in order), the marked points and
// per marked point (station, 1 on the lower surface), the mylar outline (the zone
// stations, then the mylar curve back from its end), the upper and lower
// reinforcement lines (each stored there and back) and the attachment points
// inside each reinforcement zone. A rib without profile leaves every list as it
// was; so does a rib outside the record, with a warning.
void Build_Rib_Pattern(DesignData *d, int rib, QPolygonF &outline, QPolygonF &marked, QPolygon &markKeys,
                       QPolygonF &mylar, QPolygonF &upperLine, QPolygonF &upperMarks, QPolygonF &lowerLine,
                       QPolygonF &lowerMarks);

// The reinforcement lines: a curve into the zone's start, the zone points, a curve
// out of its end.
QPolygonF Upper_Reinforcement_Line(DesignData *d, int rib, const QPolygonF &zone);
QPolygonF Lower_Reinforcement_Line(DesignData *d, int rib, const QPolygonF &zone);

// The stations between which a rib's mylar and its two reinforcement lines run,
// as the pattern cuts them: held to the profile (the mylar with a warning when
// it had to be), the lower line from its centre station between the opening's
// end and row A, never before the leading edge.
struct StationSpan {
    int start = 0;
    int end = 0;
};
StationSpan Mylar_Station_Span(DesignData *d, int rib);
StationSpan Upper_Reinforcement_Span(const DesignData *d, int rib);
StationSpan Lower_Reinforcement_Span(const DesignData *d, int rib);
int Lower_Reinforcement_Centre(const DesignData *d, int rib);

// The largest extents (in stations) that keep both reinforcements inside the
// profile of every rib of the design: the upper one before the leading edge
// (to station 1) and after it (to station 998), the lower one toward the
// leading edge (to it) and toward the trailing edge (to station 998). Ribs
// without profile do not count; with none, every extent is 500.
struct ReinforcementRoom {
    int upperBefore = 500;
    int upperAfter = 500;
    int lowerLeft = 500;
    int lowerRight = 500;
};
ReinforcementRoom Reinforcement_Room(const DesignData *d);

// The mylar curve of the rib from its start station to its end station.
QPolygonF Mylar_Curve(DesignData *d, int rib);

// The rib outline alone; untouched for a rib without profile.
void Rib_Plane_Outline(const DesignData *d, int rib, QPolygonF &outline);

// The point of a station in the rib's plane (the station held to 0..999).
QPointF Rib_Plane_Station_Point(const DesignData *d, int rib, int station);
