/*
 * Does the work behind the diagonals dialog without touching widgets: plan tables and their
 * overview, the cross-port model, the attachment zones on rib 1 and the panel view's coordinates.
 * The model functions share diagonalPortPoints: a default shape or a moved handle changes the
 * points, and Update_Diagonal_Model must then derive the hole and port model from them. Zone
 * functions count stations along rib 1, upper surface before the leading edge and lower surface
 * after it.
 */
#include "structure/diagonalplan.h"

#include "geometry/core/numeric.h"
#include "geometry/designgrid.h"
#include "geometry/geom2d.h"
#include "patterns/crossports.h"
#include "record/designdata.h"
#include "record/recordhelpers.h"
#include "geometry/ribairfoils.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int PLAN_ENTRIES = 66;

// The last entry index the dialog works on: lastRib, inside the 66 entries.
int Last_Entry(const DesignData *d)
{
    // A lastRib of -1 stays -1, so loops up to and including it don't run; 80 gives 65.
    return std::clamp(d->lastRib, -1, PLAN_ENTRIES - 1);
}

bool Is_Profile_Point(const QPolygonF &profile, int station)
{
    return station >= 0 && station < profile.size();
}
}

// ---- Plan tables -----------------------------------------------------------------

int Rib_Type_Code(const QString &text)
{
    // L counts in either case and with blanks around it; an empty cell gives 1.
    return text.trimmed().toUpper() == QStringLiteral("L") ? 0 : 1;
}

QString Rib_Type_Text(int code)
{
    return code == 0 ? QStringLiteral("L") : QStringLiteral("I");
}

// Text that isn't a whole number, such as 12.5 or an empty cell, gives 0. Reading as long long
// lets 5000000000 be clamped to 100 where an int would fail to parse.
int Plan_Height_From_Text(const QString &text)
{
    bool ok = false;
    const long long n = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        return 0;
    return int(std::clamp<long long>(n, 0, 100));
}

DiagonalPlanEntry *Plan_Table(DesignData *d, int table)
{
    if (table == 0)
        return d->diagonalPlan1;
    if (table == 1)
        return d->diagonalPlan2;
    return nullptr;
}

void Number_Plan_Entries(DesignData *d)
{
    for (int i = 0; i <= Last_Entry(d); ++i) {
        d->diagonalPlan1[i].rib = i;
        d->diagonalPlan2[i].rib = i;
    }
}

// Rib numbers stay as they are, and the last entry is not written. With last entry 10, start 2 and
// size 3, entries 5, 6, 7 take 2, 3, 4, then 8 and 9 take the new 5 and 6.
void Copy_Plan_Pattern(DesignData *d, int table, int start, int size)
{
    DiagonalPlanEntry *t = Plan_Table(d, table);
    if (!t)
        return;
    // Stored before the checks, so the selection is remembered even when the copy is refused.
    d->diagonalSelection[0] = start;
    d->diagonalSelection[1] = size;
    const int L = Last_Entry(d);
    if (size < 1 || start < 0 || start + size >= L)
        return;
    // Upward over entries already written: the block start .. start + size - 1 repeats.
    for (int k = start; k <= L - size - 1; ++k) {
        t[k + size].height = t[k].height;
        t[k + size].connect = t[k].connect;
        if (table == 0)
            t[k + size].type = t[k].type;
    }
}

// ---- Overview ------------------------------------------------------------------------

PlanOverview Plan_Overview(const DesignData *d, int widgetHeight)
{
    PlanOverview o;
    // Widget y grows downward, so the rib tops get the smaller y. A height of 101 puts the
    // baseline at 85.
    const double base = 0.85 * (widgetHeight - 1);
    const int L = std::min(Last_Entry(d), MAX_RIBS - 1);
    for (int i = 0; i <= L; ++i) {
        const double x = d->ribPosition[i];
        o.top << QPointF(x, base - 0.35 * d->ribChord[i]);
        o.bottom << QPointF(x, base);
    }
    auto at = [&](int r, int h) { return o.bottom[r] + h / 100.0 * (o.top[r] - o.bottom[r]); };
    auto lines = [&](const DiagonalPlanEntry *t, QVector<QLineF> &out) {
        for (int i = 0; i <= L; ++i) {
            const int r = t[i].rib;
            // A line needs rib r + 1, so the last rib starts none. Heights 0 and 100 run from the
            // bottom of r to the top of r + 1.
            if (!t[i].connect || r < 0 || r + 1 > L)
                continue;
            out << QLineF(at(r, t[i].height), at(r + 1, t[r + 1].height));
        }
    };
    lines(d->diagonalPlan1, o.table1);
    lines(d->diagonalPlan2, o.table2);
    return o;
}

// ---- Cross-port model ------------------------------------------------------------------

void Default_Diagonal_Model(DesignData *d)
{
    const double W = MODEL_FRAME_WIDTH, H = MODEL_FRAME_HEIGHT;
    QPointF *P = d->diagonalPortPoints;
    P[0] = QPointF(2 * W / 5, H);
    P[1] = QPointF(3 * W / 5, H);
    P[2] = QPointF(4 * W / 5, 0.05 * H);
    P[3] = QPointF(3 * W / 5, 0.05 * H);
    P[4] = QPointF(2 * W / 5, 0.05 * H);
    P[5] = QPointF(W / 5, 0.05 * H);
    // A third of the way from the lower points to H: for H = 300 it is 10 + 100 = 110. Both
    // handles start at this height and are later moved by the same dy.
    const double y = 0.05 * H * 0.6666666666666666 + H * 0.33333333333333337;
    P[6] = QPointF(P[4].x() * 0.6666666666666666 + P[0].x() * 0.33333333333333337, y);
    P[7] = QPointF(P[3].x() * 0.6666666666666666 + P[1].x() * 0.33333333333333337, y);
    P[8] = P[0];
    P[9] = P[1];
    P[10] = QPointF(4.5 * W / 5, 0.05 * H);
    P[11] = QPointF(0.5 * W / 5, 0.05 * H);
    d->diagonalPortFlags[0] = true;   // row D in the diagonals
    d->diagonalPortFlags[1] = true;   // the shape was set
}

const char *const NO_MODEL_TEXT = "no cross-port model in this design: \"default shape \" starts one";
const char *const NO_DIAGONAL_TEXT =
    "no diagonal ribs in this design: a connected rib at H 0 % or 100 % pairs with a later rib at the other height";

// Twelve equal points, as in a record where all are zero, count as no shape.
bool Diagonal_Model_Shaped(const DesignData *d)
{
    const QPointF *P = d->diagonalPortPoints;
    for (int k = 1; k < 12; ++k)
        if (P[k] != P[0])
            return true;
    return false;
}

int Diagonal_Model_Handle_At(const DesignData *d, const QPointF &p)
{
    for (int k : {6, 7})
        if (Point_Distance(d->diagonalPortPoints[k], p) < 10)
            return k;
    return -1;
}

bool Move_Diagonal_Model_Handles(DesignData *d, int handle, double dy)
{
    if (handle != 6 && handle != 7)
        return false;
    d->diagonalPortPoints[6].ry() += dy;
    d->diagonalPortPoints[7].ry() += dy;
    return true;
}

// corner is read even when the lines don't meet, so it must hold a value on entry; the port model
// is then emptied. In the default shape the lines cross at (0.5 W, 0.525 H), beyond both handles.
// offset is stored as given, without the factor of Stored_Offset.
bool Update_Diagonal_Model(DesignData *d, int divide, int offset, int rounding, QPointF *corner)
{
    const QPointF *P = d->diagonalPortPoints;
    const bool found = Lines_Meet_Outside(QLineF(P[5], P[6]), QLineF(P[2], P[7]), corner);
    CrossPortTriangle &t = d->diagonalPort;
    t.corners[0] = P[2];
    t.corners[1] = P[5];
    t.corners[2] = *corner;
    t.outline = QPolygonF({t.corners[0], t.corners[1], t.corners[2]});
    t.divisions = divide;
    t.rounding = rounding;
    t.offsetMm = offset;
    t.roundingFactor = Rounding_Factor(rounding);
    t.Update_Model_Offset(d->span);
    d->diagonalPortModel = found ? Diagonal_Port_Model(d, CrossPortTriangle(t)) : QList<QPolygonF>();
    d->diagonalReferenceCell[0] = P[0];
    d->diagonalReferenceCell[1] = P[1];
    d->diagonalReferenceCell[2] = P[2];
    d->diagonalReferenceCell[3] = P[5];
    return found;
}

// The division drops the remainder: a stored 42 shows as 10 and would come back as 40, so merely
// showing the value must not store it.
int Offset_Box_Value(int storedOffset)
{
    return storedOffset / 4;
}

int Stored_Offset(int boxValue)
{
    return 4 * boxValue;
}

// ---- Attachment zones on rib 1 --------------------------------------------------------------

QPolygonF Top_View_Profile(const DesignData *d)
{
    // Point i is station i, so leStation and the zone stations index the profile directly. y is
    // negated because widget y grows downward.
    QPolygonF profile;
    const QPolygonF &A = d->ribAirfoils[1];
    if (!Has_All_Stations(A))
        return profile;
    profile.reserve(A.size());
    for (const QPointF &p : A)
        profile << QPointF(TOP_PROFILE_SCALE * p.x(), -TOP_PROFILE_SCALE * p.y());
    return profile;
}

void Load_Zone_Stations(const DesignData *d, int bottom[8], int top[8])
{
    // Zones keep ten stations away from the leading edge: le = 400 gives 10 to 390 on top and 410
    // to 990 below.
    const int le = d->leStation[1];
    for (int k = 0; k < 8; ++k) {
        top[k] = Clamp_Int(10, le - 10, d->diagonalTabStations[1][k]);
        bottom[k] = Clamp_Int(le + 10, 990, d->diagonalTabStations[0][k]);
    }
}

void Bottom_Zone_Stations(const DesignData *d, int bottom[8])
{
    // The same edges as the tab ranges of rib 1 (the half-width times the chord ratio).
    const double ratio = Chord_Ratio(d, 1);
    for (int k = 0; k < 4; ++k) {
        // A row at 600 with half-width 12 and ratio 0.9 gives trunc(10.8) = 10, so the zone runs
        // from 590 to 610.
        const int a = d->rowStations[k + 2][1];
        const int b = int(std::trunc(ratio * d->diagonalTabHalfWidths[k][1]));
        bottom[2 * k] = a - b;
        bottom[2 * k + 1] = a + b;
    }
}

bool Zone_Stations_Unset(const DesignData *d)
{
    for (int k = 0; k < 8; ++k)
        if (d->diagonalTabStations[0][k] != 0 || d->diagonalTabStations[1][k] != 0)
            return false;
    return true;
}

void Default_Zone_Stations(DesignData *d)
{
    if (!Zone_Stations_Unset(d) || !Has_All_Stations(d->ribAirfoils[1]) || d->lastRib < 2)
        return;
    if (d->stationPairs[1].size() < STATIONS)
        Build_Station_Pairs(d, 1);
    const QList<StationPair> &pairs = d->stationPairs[1];
    if (pairs.size() < STATIONS)
        return;
    // Comes before Bottom_Zone_Stations, which reads the half-widths.
    Set_Diagonal_Tab_Widths(d);
    int bottom[8], top[8];
    Bottom_Zone_Stations(d, bottom);
    const int le = d->leStation[1];
    for (int k = 0; k < 8; ++k) {
        // Clamped before it indexes pairs; the upper partner is then held on its own side of the
        // leading edge.
        bottom[k] = Clamp_Int(le + 10, 990, bottom[k]);
        top[k] = Clamp_Int(10, le - 10, pairs[bottom[k]].upper);
    }
    Compute_Diagonal_Tab_Ranges(d, bottom, top);
}

// Keeps x and takes y from the first station of the first segment spanning x, without
// interpolation. If no segment spans x, the point comes back unchanged.
QPointF Snap_To_Upper_Surface(const QPolygonF &profile, int le, QPointF c)
{
    for (int i = 5; i <= le - 6 && i + 1 < profile.size(); ++i) {
        if (In_Int_Range(profile[i + 1].x(), profile[i].x(), c.x())) {
            c.setY(profile[i].y());
            break;
        }
    }
    return c;
}

// Over the snapped range the vertical part of a drag drops out before the nearest vertex is
// sought, so the horizontal part picks the station.
int Move_Top_Station(const QPolygonF &profile, int le, int station, const QPointF &delta)
{
    if (!Is_Profile_Point(profile, station))
        return -1;
    const QPointF c = Snap_To_Upper_Surface(profile, le, profile[station] + delta);
    return Nearest_Vertex(profile, c);
}

int Top_Handle_At(const QPolygonF &profile, const int top[8], const QPointF &p)
{
    for (int k = 0; k < 8; ++k)
        if (Is_Profile_Point(profile, top[k]) && Point_Distance(profile[top[k]], p) < 10)
            return k;
    return -1;
}

// ---- Panel view ------------------------------------------------------------------------------

QPointF Panel_Point(const QPointF &p)
{
    // The shift must equal the one in Panel_Polygon, or points and polygons drawn together would
    // part.
    return Reflect_Point_YX(p) + QPointF(512, 50);
}

QPolygonF Panel_Polygon(const QPolygonF &polygon)
{
    return Reflect_Polygon_YX(polygon).translated(512, 50);
}

QString Diagonal_Header(const DiagonalRib &dr)
{
    // arg() fills the lowest marker left, so the calls must keep the order of %1 to %4.
    return QStringLiteral("rib: %1  [%2%]  -->  rib: %3 [%4%] ")
        .arg(dr.first.rib)
        .arg(double(dr.first.height))
        .arg(dr.second.rib)
        .arg(double(dr.second.height));
}

// Zone k lies between tab points 2k and 2k + 1: k = 2 measures from 4 to 5, and 0.025 m gives 25.
double Zone_Width_Mm(const DesignData *d, const DiagonalRib &dr, int k)
{
    if (k < 0 || k > 3)
        return 0;
    return To_Metres(d, Point_Distance(dr.first.tabPoints[2 * k], dr.first.tabPoints[2 * k + 1])) * 1000;
}
