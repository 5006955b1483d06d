#pragma once
// The rib family of the pattern files: every rib of the half wing laid flat side
// by side, with its cut outline, marks, mylar, reinforcement zones, cross-port
// holes and label, written as "ribs.dxf" (or previewed).

#include <QList>
#include <QPolygonF>
#include <QString>

class DesignData;
struct PatternWork;

// Writes "ribs.dxf" (or fills the preview). Ribs without a profile are left out
// with a warning. False with a message when the drawing could not be written.
bool Export_Ribs_Dxf(PatternWork &w, QString *message = nullptr);

// The triangle cross-port holes of the rib in w.ribOutline, in its plane as
// turned: group 0 for a loaded rib, 1 for an intermediate rib; none for the tip
// rib or another group.
QList<QPolygonF> Rib_Holes(PatternWork &w, int rib, int group);
// The triangle cross-port holes of the rib in w.ribOutline, moved by (x, y), on
// the layer: group 0 for a loaded rib, 1 for an intermediate rib. Nothing for the
// tip rib or another group.
void Export_Rib_Holes(PatternWork &w, int rib, int x, int y, const QString &layer, int group);

// The horizontal distance from the previous rib's place to this rib's: 1.5 times
// the outline's x extent (over its first 998 points) times the chord ratio of the
// rib to the next, or for the tip rib of the two ribs before it. A ratio whose
// rib is outside the record or whose divisor is 0 counts as 1.
double Rib_Layout_Step(const DesignData *d, int rib, const QPolygonF &outline);

// The turn that lays a rib on the sheet: ribs steeper than a right angle are
// turned by 120 degrees, the others by 90.
double Rib_Turn_Angle(const DesignData *d, int rib);
