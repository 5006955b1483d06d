#pragma once
// The diagonal-rib plan and the three diagonal views without their widgets: the
// plan tables' cell values and pattern copy, the overview's geometry, the cross-port
// model (twelve points whose lines close the model triangle), the attachment zones
// on rib 1 and the mapping of a flat diagonal onto the panel view.

#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <QVector>

class DesignData;
struct DiagonalPlanEntry;
struct DiagonalRib;

// ---- Plan tables -----------------------------------------------------------------

// Rib type of the first table: 0 for "L" (a loaded rib, any case), else 1 ("I").
int Rib_Type_Code(const QString &text);
// "L" for 0, "I" for anything else.
QString Rib_Type_Text(int code);
// A typed height: the text as a base-10 whole number (0 when it is none), held to 0..100.
int Plan_Height_From_Text(const QString &text);
// The plan table 0 (D1) or 1 (D2); null for any other index.
DiagonalPlanEntry *Plan_Table(DesignData *d, int table);
// Every entry 0..lastRib of both tables takes its column as its rib.
void Number_Plan_Entries(DesignData *d);
// Pattern copy on one table: entries start .. start + size - 1 repeat upward through
// entry lastRib - 1 (height, connect and, for the first table, the rib type); nothing
// is copied when start + size >= lastRib or size < 1. The start and size are stored
// as the dialog's last pattern either way.
void Copy_Plan_Pattern(DesignData *d, int table, int start, int size);

// ---- Overview of the plan ----------------------------------------------------------

// The overview's rib lines of a widget of the given height: rib i from its bottom
// point B(i) = (span position, 0.85 (h - 1)) up to A(i), 0.35 x its chord higher.
struct PlanOverview {
    QVector<QPointF> top;      // A(i), i = 0..lastRib
    QVector<QPointF> bottom;   // B(i)
    QVector<QLineF> table1;    // connections of the first table
    QVector<QLineF> table2;    // connections of the second table
};
// A connected entry of rib r draws from its height on rib r to the height of entry
// r + 1 on rib r + 1; entries whose rib or next rib is outside 0..lastRib draw nothing.
PlanOverview Plan_Overview(const DesignData *d, int widgetHeight);

// ---- Cross-port model of the diagonals ------------------------------------------------

constexpr double MODEL_FRAME_WIDTH = 921.6;
constexpr double MODEL_FRAME_HEIGHT = 691.2;

// The default twelve model points in the frame, the row-D tab switch and the
// shape-set flag on.
void Default_Diagonal_Model(DesignData *d);
// Whether the design holds a model to draw: its twelve points are not all one
// point (a design whose model was never shaped keeps them all at the origin).
bool Diagonal_Model_Shaped(const DesignData *d);
// What the model page and the flat diagonal say when they have nothing to draw.
extern const char *const NO_MODEL_TEXT;
extern const char *const NO_DIAGONAL_TEXT;
// 6 or 7, the first of the two moving model points within 10 frame units of p; else -1.
int Diagonal_Model_Handle_At(const DesignData *d, const QPointF &p);
// Moves both model points 6 and 7 up or down by dy; false (nothing moved) for any other handle.
bool Move_Diagonal_Model_Handles(DesignData *d, int handle, double dy);
// The model triangle: the lines P5-P6 and P2-P7 meet at corner (kept when they are
// parallel). Writes the hole triangle (corners P2, P5, corner; divide, rounding,
// offset) into the design, its holes (none unless the lines meet outside their
// segments) and the reference cell P0, P1, P2, P5. Returns whether the lines met outside.
bool Update_Diagonal_Model(DesignData *d, int divide, int offset, int rounding, QPointF *corner);
// The "offset [%]" box and the stored hole offset: the stored value is four times the box.
int Offset_Box_Value(int storedOffset);
int Stored_Offset(int boxValue);

// ---- Attachment zones on rib 1 (the top view) --------------------------------------------

constexpr int TOP_PROFILE_SCALE = 921;
// Rib 1's airfoil as (921 x, -921 y); empty when rib 1 has no full airfoil.
QPolygonF Top_View_Profile(const DesignData *d);
// The stored zone stations clamped: top into [10, LE - 10], bottom into [LE + 10, 990]
// (LE the leading-edge station of rib 1).
void Load_Zone_Stations(const DesignData *d, int bottom[8], int top[8]);
// The bottom zones on rib 1: the stations of rows A..D minus and plus the zone's half-width.
void Bottom_Zone_Stations(const DesignData *d, int bottom[8]);
// True when no zone station was ever stored (all sixteen are 0).
bool Zone_Stations_Unset(const DesignData *d);
// For a design whose zones were never set: the bottom zones from the tab width and
// the top zones on the upper surface facing them, stored. Nothing for a design
// without rib 1's airfoil and station pairs, or whose zones are set.
void Default_Zone_Stations(DesignData *d);
// c snapped onto the upper surface: the first station i in 5 .. le - 6 with c.x between
// the whole-number x of points i + 1 and i gives c.y := y of point i; else c unchanged.
QPointF Snap_To_Upper_Surface(const QPolygonF &profile, int le, QPointF c);
// The station a top point at the given station reaches when moved by delta and snapped
// onto the upper surface; -1 when the station is not a profile point.
int Move_Top_Station(const QPolygonF &profile, int le, int station, const QPointF &delta);
// The first k in 0..7 whose top point lies within 10 units of p; -1 when none does.
int Top_Handle_At(const QPolygonF &profile, const int top[8], const QPointF &p);

// ---- The panel view of one diagonal ------------------------------------------------------

// (-y + 512, -x + 50): the flat diagonal turned across y = -x and shifted onto the view.
QPointF Panel_Point(const QPointF &p);
QPolygonF Panel_Polygon(const QPolygonF &polygon);
// "rib: 3  [0%]  -->  rib: 4 [100%] "
QString Diagonal_Header(const DiagonalRib &diagonal);
// The width in millimetres of bottom zone k (0..3) of a built diagonal, between its
// zone points 2k and 2k + 1.
double Zone_Width_Mm(const DesignData *d, const DiagonalRib &diagonal, int k);
