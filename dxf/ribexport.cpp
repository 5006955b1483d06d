/*
 * Lays the ribs of the half wing side by side on one sheet and draws each with its cut line,
 * marks, reinforcement zones, holes and label. Export_Ribs_Dxf runs the loop: each pass refills
 * the rib members of the shared PatternWork, turns them in place, advances a running x and draws
 * the moved copies. Rib_Holes and Rib_Layout_Step read the outline as it stands at that moment, so
 * both are called after the turn. Two layouts live through the whole loop, one holding the cut
 * outlines and one the labels, so that a label can keep clear of what was placed before it.
 */
#include "dxf/marks.h"
#include "dxf/ribexport.h"
#include "airfoils/airfoilops.h"
#include "dxf/dxfwriter.h"
#include "dxf/patternwork.h"
#include "dxf/piecelayout.h"
#include "geometry/core/constants.h"
#include "geometry/geom2d.h"
#include "geometry/ribs3d.h"
#include "patterns/allowances.h"
#include "patterns/crossports.h"
#include "patterns/outlineutils.h"
#include "patterns/ribpattern.h"
#include "record/appstate.h"
#include "record/designdata.h"
#include "record/recordhelpers.h"
#include "geometry/stations.h"

#include <algorithm>
#include <cmath>

namespace {

// 120 degrees in radians.
constexpr double STEEP_RIB_TURN = 2.094395102;

// The chord ratio a / b of two ribs of the record; 1 when either rib lies outside
// the record or the ratio is not a finite number.
double Chord_Ratio_Of(const DesignData *d, int a, int b)
{
    // The range tests come first, so the chord array is never read outside its bounds.
    if (a < 0 || b < 0 || a >= MAX_RIBS || b >= MAX_RIBS || d->ribChord[b] == 0)
        return 1;
    const double r = d->ribChord[a] / d->ribChord[b];
    // A chord that is itself infinite or not a number passes the zero test and is caught here.
    return std::isfinite(r) ? r : 1;
}

}  // namespace

double Rib_Turn_Angle(const DesignData *d, int rib)
{
    // An angle of exactly HALF_PI is not steep, and a rib outside the record takes the ordinary
    // quarter turn.
    const bool steep = rib >= 0 && rib < MAX_RIBS && d->baseLineAngle[rib] > HALF_PI;
    return steep ? STEEP_RIB_TURN : HALF_PI;
}

double Rib_Layout_Step(const DesignData *d, int rib, const QPolygonF &outline)
{
    const int n = std::min<int>(998, outline.size());
    if (n <= 0)
        return 0;
    double lo = outline[0].x(), hi = outline[0].x();
    for (int k = 1; k < n; ++k) {
        lo = std::min(lo, outline[k].x());
        hi = std::max(hi, outline[k].x());
    }
    // The tip rib has no next rib, so it borrows the ratio of the two before it; with lastRib 1
    // that asks for rib -1 and gives 1. For example, an outline 2 wide with chords 1.0 and 0.8 has
    // ratio 1.25 and step 1.5 * 1.25 * 2 = 3.75.
    const double ratio = rib < d->lastRib ? Chord_Ratio_Of(d, rib, rib + 1) : Chord_Ratio_Of(d, rib - 2, rib - 1);
    return 1.5 * ratio * (hi - lo);
}

QList<QPolygonF> Rib_Holes(PatternWork &w, int rib, int group)
{
    DesignData *d = w.design;
    if (rib >= d->lastRib || rib < 0 || group > 1 || group < 0 || w.ribOutline.size() < 3)
        return {};
    const QPolygonF inset = Port_Working_Outline(d, w.ribOutline);
    if (inset.size() < 3)
        return {};

    // These steps work through the design record, and the outlines are read from its workTriangles
    // afterwards, so a call for another rib or group must not come between them.
    Find_Port_Attachments(d, rib, w.ribOutline, inset);
    Build_Triangle_Ports(d, inset, group, false);
    Apply_Triangle_Port_Params_All(d, group);

    QList<QPolygonF> holes;
    for (int k = 0; k <= 10; ++k)
        holes += Triangle_Port_Outlines(d, d->workTriangles[k], false);
    return holes;
}

void Export_Rib_Holes(PatternWork &w, int rib, int x, int y, const QString &layer, int group)
{
    for (const QPolygonF &hole : Rib_Holes(w, rib, group))
        w.drawing.Polygon(w.design, hole.translated(x, y), layer, 1, true);
}

namespace {

// A part with no extent (every point on the first) is no part to draw.
bool Has_Extent(const QPolygonF &p, double tolerance)
{
    // An empty polygon skips the loop, so first() is never called on it and the result is false.
    for (const QPointF &q : p)
        if (std::hypot(q.x() - p.first().x(), q.y() - p.first().y()) >= tolerance)
            return true;
    return false;
}

}  // namespace

bool Export_Ribs_Dxf(PatternWork &w, QString *message)
{
    if (!Pattern_Work_Ready(w, message))
        return false;
    DesignData *d = w.design;
    const QFont font = Pattern_Label_Font(w);
    const double allowance = From_Metres(d, d->sideSeamAllowance * 0.001);
    Build_3D_Ribs(d);
    const int y0 = int(0.2 * w.height);
    const int first = d->centreRib ? 0 : d->firstRib;
    const int last = std::min(d->lastRib, MAX_RIBS - 1);

    w.drawing.Begin();
    const bool front = Has_Upper_Reinforcement(d);
    const bool rear = Has_Lower_Reinforcement(d);
    const bool wide = d->dxfWideSpacing;

    LabelLayout labels(d->dxfScale);
    // The ribs' cut outlines so far: a label with no room inside its rib goes
    // beside it, clear of them.
    PieceLayout placedRibs;
    const int height = Dxf_Text_Height(d, font);
    const double tolerance = From_Metres(d, CUT_POINT_TOLERANCE);
    int x = 0;
    for (int i = std::max(first, 0); i <= last; ++i) {
        // A rib without profile would otherwise repeat the previous rib's pattern.
        Clear_Rib_Members(w);
        Build_Rib_Pattern(d, i, w.ribOutline, w.ribMarkedPoints, w.ribMarkedFlags, w.ribMylar, w.frontZone,
                          w.frontZoneMarks, w.rearZone, w.rearZoneMarks);
        // Skipping before x advances means a missing rib leaves no gap in the row.
        if (w.ribOutline.size() < 3) {
            d->warnings << QStringLiteral("Rib %1 has no profile: it is left out of the rib patterns.\n").arg(i);
            continue;
        }

        const double a = Rib_Turn_Angle(d, i);
        // A copy, not a reference: the loop below replaces the outline first, and the other parts
        // must still turn about the same point to stay in register with it.
        const QPointF centre = w.ribOutline.first();
        for (QPolygonF *p : {&w.ribOutline, &w.ribMarkedPoints, &w.ribMylar, &w.frontZone, &w.frontZoneMarks,
                             &w.rearZone, &w.rearZoneMarks})
            *p = Rotate_Polyline(a, centre, *p);

        // The step is measured on the turned outline and added before drawing, and x is cut to a
        // whole number each time. For the tip, with lastRib 4, an x of 1000 then becomes 1.25 *
        // 1000 = 1250.
        x = int(x + Rib_Layout_Step(d, i, w.ribOutline));
        // The tip rib is pushed farther out.
        if (i == last && d->lastRib != 0)
            x = int((1.0 / d->lastRib + 1) * x);

        const QString L = QStringLiteral("RIB.%1").arg(i);
        const auto moved = [&](const QPolygonF &p) { return p.translated(x, y0); };

        if (wide)
            w.drawing.Polygon(d, moved(w.ribOutline), L + QStringLiteral(".saw"), 3, true);
        const QPointF labelAt = w.ribOutline.first() + QPointF(x, y0);
        // The offset changes sign at the same angle at which Rib_Turn_Angle changes the turn, so
        // the two tests must stay alike.
        const double e = d->baseLineAngle[i] > HALF_PI ? -allowance : allowance;
        const QPolygonF cut = Simple_Cut_Line(moved(Offset_Outline(e, w.ribOutline)), tolerance);
        // The holes are cut too: the label keeps off them.
        QList<QPolygonF> holes = Rib_Holes(w, i, i < 66 ? d->diagonalPlan1[i].type : 0);
        for (QPolygonF &hole : holes)
            hole = moved(hole);
        // Added before the label is placed, because a label with no room inside must also clear
        // this rib's own cut line.
        placedRibs.Add(cut);
        const PlacedLabel placed =
            labels.Place(L, labelAt, -90, height, moved(w.ribOutline), holes, QString(), &placedRibs);
        w.drawing.Text_Sized(d, labelAt, placed.drawPoint, L, placed.rotation, L, font, placed.height);
        if (Is_Loaded_Rib(d, i))
            Dxf_Flagged_Marks(w.drawing, d, moved(w.ribMarkedPoints), w.ribMarkedFlags, L);
        Dxf_Marks(w.drawing, d, moved(w.ribMarkedPoints), 12, L);
        if (Has_Extent(w.ribMylar, tolerance))
            w.drawing.Polygon(d, moved(w.ribMylar), L + QStringLiteral(".milar"), 2, true);
        if (front) {
            Dxf_Marks(w.drawing, d, moved(w.frontZoneMarks), 3, L + QStringLiteral(".rod_1"));
            if (wide)
                for (const QPolygonF &rod : Inside_Outline(w.frontZone, w.ribOutline))
                    w.drawing.Polygon(d, moved(rod), L + QStringLiteral(".rod.saw"), 2, true);
            // Widened first and clipped second, so the allowance cannot reach past the net
            // outline. Zone and outline are both still unmoved here; the pieces are moved only
            // after clipping.
            for (const QPolygonF &rod : Inside_Outline(Offset_Polyline_Step5_Untangled(allowance, w.frontZone),
                                                       w.ribOutline))
                w.drawing.Polygon(d, moved(rod), L + QStringLiteral(".rod_2"), 2, true);
        }
        if (rear) {
            Dxf_Marks(w.drawing, d, moved(w.rearZoneMarks), 3, L + QStringLiteral(".rod_2"));
            if (wide)
                for (const QPolygonF &rod : Inside_Outline(w.rearZone, w.ribOutline))
                    w.drawing.Polygon(d, moved(rod), L + QStringLiteral(".rod.saw"), 2, true);
            for (const QPolygonF &rod : Inside_Outline(Offset_Polyline_Step5_Untangled(allowance, w.rearZone),
                                                       w.ribOutline))
                w.drawing.Polygon(d, moved(rod), L + QStringLiteral(".rod_1"), 2, true);
        }
        w.drawing.Polygon(d, cut, L, 1, true);
        // One allowance per outline point, as a positive width whichever sign the offset had.
        if (w.placedNets && w.appState->dxfMode)
            w.placedNets->append(
                PlacedNet{L, moved(w.ribOutline), QVector<double>(w.ribOutline.size(), std::fabs(e)), {}});

        // Uses the holes already moved for the label, so they are not built again.
        for (const QPolygonF &hole : holes)
            w.drawing.Polygon(d, hole, L, 1, true);
    }
    const QString file = QStringLiteral("ribs.dxf");
    // The drawing is finished before the note on unfit labels is handled, since that call is an
    // argument of the other.
    return With_Label_Note(w.appState, Finish_Pattern_Drawing(w, file, message), file, labels, message);
}
