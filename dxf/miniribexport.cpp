/*
 * Builds, places and draws one mini-rib piece per flagged cell. One loop serves both families, and
 * two constant tables supply what differs as numbers, member pointers and functions. For each cell
 * the rib pattern comes first, then the piece and its cut outline; holes, marks and label follow
 * once the piece has its place. The steps hand their results on through the shared PatternWork and
 * the design, so their order matters: the holes are sought on the rib outline and the piece that
 * the earlier steps left there.
 */
#include "dxf/marks.h"
#include "dxf/miniribexport.h"
#include "airfoils/airfoilops.h"
#include "dxf/dxfwriter.h"
#include "dxf/patternwork.h"
#include "dxf/piecelayout.h"
#include "patterns/allowances.h"
#include "patterns/crossports.h"
#include "patterns/minirib.h"
#include "patterns/outlineutils.h"
#include "patterns/ribpattern.h"
#include "record/appstate.h"
#include "record/designdata.h"
#include "record/recordhelpers.h"

#include <QVector3D>

#include <algorithm>
#include <cmath>

namespace {

void Build_Rib_Members(PatternWork &w, int rib)
{
    // Emptied first: a rib without profile leaves the lists as they were.
    Clear_Rib_Members(w);
    Build_Rib_Pattern(w.design, rib, w.ribOutline, w.ribMarkedPoints, w.ribMarkedFlags, w.ribMylar, w.frontZone,
                      w.frontZoneMarks, w.rearZone, w.rearZoneMarks);
}

bool Has_Rib_Airfoils(const DesignData *d)
{
    return !d->ribAirfoils[0].isEmpty();
}

// The quad holes of group `group` that lie wholly inside the piece, moved by
// (x + dx, y) as they are drawn.
QList<QPolygonF> Quad_Holes(PatternWork &w, int group, const QPolygonF &piece, double dx, int x, int y)
{
    DesignData *d = w.design;
    // Fewer than three points enclose no area, so there is nothing a hole could lie inside.
    if (w.ribOutline.size() < 3 || piece.size() < 3)
        return {};
    Find_Quad_Port_Attachments(d, w.ribOutline);
    Build_Quad_Ports(d, w.ribOutline, group, false);
    Apply_Quad_Port_Params_All(d, group);

    QList<QPolygonF> holes;
    for (int k = 8; k <= 15; ++k)
        holes += Quad_Port_Outlines(d, d->workQuads[k], false);
    QList<QPolygonF> out;
    for (const QPolygonF &hole : holes) {
        // The test is made in the piece's own frame, hence without (x, y). With dx 5 and the piece
        // at (100, 40), a hole point (20, 3) is tested at (25, 3) and returned at (125, 43).
        if (hole.isEmpty() || !All_Points_Inside(piece, hole.translated(dx, 0)))
            continue;
        out << hole.translated(x + dx, y);
    }
    return out;
}

void Write_Holes(PatternWork &w, const QList<QPolygonF> &holes, const QString &layer)
{
    for (const QPolygonF &hole : holes)
        w.drawing.Polygon(w.design, hole, layer, 1, true);
}

QString No_Airfoils_Message()
{
    return QStringLiteral("The design has no rib airfoils: no mini-rib patterns can be drawn.");
}

}  // namespace

// Added to the x of a point of a, the result brings a's leading edge onto b's: with the leading
// edges at 10 in a and 4 in b it is -6.
double LE_Offset_X(const QPolygonF &a, const QPolygonF &b)
{
    if (a.isEmpty() || b.isEmpty())
        return 0;
    return b[Find_LE_Station(b)].x() - a[Find_LE_Station(a)].x();
}

double First_Point_Offset_X(const QPolygonF &a, const QPolygonF &b)
{
    if (a.isEmpty() || b.isEmpty())
        return 0;
    return a.first().x() - b.first().x();
}

// The builder leaves its outlines in the design, from where piece and marks are copied; the list
// of 3D points is not used here. On the early return the work keeps its former piece, so a caller
// going through several cells has to empty it first.
void Prepare_Front_Mini_Rib(PatternWork &w, int cell)
{
    DesignData *d = w.design;
    if (d->ribAirfoils[0].isEmpty())
        return;
    QList<QVector3D> points;
    Build_Front_Mini_Rib(d, cell, points);
    w.frontPiece = d->miniRibOutlines[0];
    w.frontPieceMarks = d->miniRibOutlines[2];
}

void Prepare_Rear_Mini_Rib(PatternWork &w, int cell)
{
    DesignData *d = w.design;
    if (d->ribAirfoils[1].isEmpty())
        return;
    QList<QVector3D> points;
    Build_Rear_Mini_Rib(d, cell, points);
    w.rearPiece = d->miniRibOutlines[3];
    w.rearPieceMarks = d->miniRibOutlines[5];
}

// Needs the rib outline and the front piece of the same cell in the work. The holes are moved
// along x so that the leading edge of the rib falls on that of the piece.
QList<QPolygonF> Front_Mini_Rib_Holes(PatternWork &w, int x, int y)
{
    return Quad_Holes(w, 2, w.frontPiece, LE_Offset_X(w.ribOutline, w.frontPiece), x, y);
}

QList<QPolygonF> Rear_Mini_Rib_Holes(PatternWork &w, int x, int y)
{
    return Quad_Holes(w, 3, w.rearPiece, First_Point_Offset_X(w.ribOutline, w.rearPiece), x, y);
}

void Export_Front_Mini_Rib_Holes(PatternWork &w, int x, int y, const QString &layer)
{
    Write_Holes(w, Front_Mini_Rib_Holes(w, x, y), layer);
}

void Export_Rear_Mini_Rib_Holes(PatternWork &w, int x, int y, const QString &layer)
{
    Write_Holes(w, Rear_Mini_Rib_Holes(w, x, y), layer);
}

namespace {

// What sets the front and the rear family apart.
struct MiniRibFamily {
    const char *file;
    const char *label;                // "%1.%2" with the cell and the next rib
    const char *kind;                 // in the warning of a cell without piece
    int xDivisor, yDivisor;           // the first piece at (W / x, H / y)
    int cellsBeforeTip;               // cells 1 .. lastRib - cellsBeforeTip
    bool (DesignData::*flags)[66];
    // The members that prepare fills and holes reads; the export loop works on them by reference.
    QPolygonF PatternWork::*piece;
    QPolygonF PatternWork::*marks;
    void (*prepare)(PatternWork &, int);
    // Gets the piece already moved to its place and returns the cut outline there.
    QPolygonF (*cutOutline)(const DesignData *, double allowance, const QPolygonF &piece);
    QList<QPolygonF> (*holes)(PatternWork &, int x, int y);
    // The allowance at each vertex of the placed piece.
    QVector<double> (*allowances)(const DesignData *, const QPolygonF &piece, double allowance);
    QPointF (*labelPoint)(const QPolygonF &piece);
    // Whole units only: an extent of 3 gives 4 in both families, 3.9 rounded in the front one and
    // 4.5 cut off in the rear one.
    int (*step)(double extent);       // to the next piece
};

const MiniRibFamily FRONT = {
    "frontmini.dxf", "frontf.%1.%2", "front", 50, 5, 1, &DesignData::frontMiniRibFlags, &PatternWork::frontPiece,
    &PatternWork::frontPieceMarks, &Prepare_Front_Mini_Rib,
    [](const DesignData *, double a, const QPolygonF &p) { return Front_Mini_Rib_Cut_Outline(a, p); },
    &Front_Mini_Rib_Holes,
    // The arc at the allowance, the free edge from its last point back to its first at none.
    [](const DesignData *, const QPolygonF &p, double a) {
        // Each entry stands for the edge from its vertex to the next, so five vertices give a, a,
        // a, a, 0. The export loop skips pieces of fewer than two points, so there is a last entry
        // to set.
        QVector<double> along(p.size(), a);
        along.last() = 0;
        return along;
    },
    &Leftmost_Point, [](double extent) { return int(std::round(1.3 * extent)); }};

const MiniRibFamily REAR = {
    "rearmini.dxf", "Rear.%1.%2", "rear", 100, 10, 2, &DesignData::rearMiniRibFlags, &PatternWork::rearPiece,
    &PatternWork::rearPieceMarks, &Prepare_Rear_Mini_Rib, &Rear_Mini_Rib_Cut_Outline, &Rear_Mini_Rib_Holes,
    // The cavity, from the last upper point to its end point (there twice), at none.
    [](const DesignData *d, const QPolygonF &p, double a) {
        QVector<double> along(p.size(), a);
        // With rearMiniRibCount 20, rearMiniRibEndStation 990 and 60 vertices, first is 19 and
        // last is 50, so entries 19 to 50 become 0. The loop keeps both ends inside the list.
        const int first = d->rearMiniRibCount - 1, last = p.size() + d->rearMiniRibEndStation - 1000;
        for (int i = std::max(first, 0); i <= last && i < along.size(); ++i)
            along[i] = 0;
        return along;
    },
    &Rightmost_Point_Inset, [](double extent) { return int(1.5 * extent); }};

bool Export_Mini_Ribs(PatternWork &w, const MiniRibFamily &family, QString *message)
{
    if (!Pattern_Work_Ready(w, message))
        return false;
    DesignData *d = w.design;
    const QFont font = Pattern_Label_Font(w);
    int x = w.width / family.xDivisor;
    const int y = w.height / family.yDivisor;
    if (!Has_Rib_Airfoils(d)) {
        if (message)
            *message = No_Airfoils_Message();
        return false;
    }
    // Begun only after both checks have passed; the broken pieces noted by an earlier export are
    // dropped with it.
    w.drawing.Begin();
    w.brokenPieces.clear();
    const double allowance = From_Metres(d, d->sideSeamAllowance * 0.001);
    PieceLayout layout;
    LabelLayout labels(d->dxfScale);
    const double gap = From_Metres(d, 0.002);
    const double tolerance = From_Metres(d, CUT_POINT_TOLERANCE);
    const int height = Dxf_Text_Height(d, font);
    // These must be references: prepare and the hole functions reach the same members through the
    // work, and a local copy would stay empty.
    QPolygonF &net = w.*family.piece;
    QPolygonF &marks = w.*family.marks;
    net.clear();
    marks.clear();

    // With lastRib 12 the front family runs over cells 1 to 11 and the rear one over 1 to 10. The
    // upper limit keeps the next rib, k + 1, below MAX_RIBS.
    const int lastCell = std::min(d->lastRib - family.cellsBeforeTip, MAX_RIBS - 2);
    for (int k = 1; k <= lastCell; ++k) {
        if (!(d->*family.flags)[k])
            continue;
        Build_Rib_Members(w, k);
        // Prepare may return without touching these lists; without the clearing, the piece of an
        // earlier cell would be drawn again under this label.
        net.clear();
        marks.clear();
        family.prepare(w, k);
        const QString label = QString::fromLatin1(family.label).arg(k).arg(k + 1);
        // A cell whose piece comes out empty is skipped; the later cells still count.
        if (net.size() < 2) {
            d->warnings << QStringLiteral("Cell %1 has no %2 mini-rib piece: %3 is left out.\n")
                               .arg(k)
                               .arg(QLatin1String(family.kind), label);
            continue;
        }
        // Made where the piece would stand without a shift; the same outline is then moved by dx
        // below instead of being built again.
        const QPolygonF first = Simple_Cut_Line(family.cutOutline(d, allowance, net.translated(x, y)), tolerance);
        if (first.isEmpty()) {
            // Never cut from an outline that does not go round the piece.
            w.brokenPieces << QStringLiteral("%1 (cell %2)").arg(label).arg(k);
            // x has not advanced, so the next piece takes this place.
            continue;
        }
        // A piece that would run into the one before it moves on to the right.
        const int dx = int(std::ceil(layout.Shift({first}, QPointF(1, 0), gap)));
        // The shift is rounded up so that the gap is not undercut, and it stays in x for the later
        // pieces: 12.3 at x = 200 gives 213.
        x += dx;
        const QPolygonF piece = net.translated(x, y);
        const QPolygonF cut = first.translated(dx, 0);
        // Added before the label is placed, since that search is given the layout too, and the
        // next piece's shift is measured against it.
        layout.Add(cut);
        if (d->dxfWideSpacing)
            w.drawing.Polyline(d, piece, label, 3);
        Dxf_Marks(w.drawing, d, marks.translated(x, y), 12, label);
        w.drawing.Polyline(d, cut, label, 1);
        // Asked for only now that x is final, so that the holes land in the placed piece; the
        // label search needs them as well.
        const QList<QPolygonF> holes = family.holes(w, x, y);
        Write_Holes(w, holes, label);
        // Nets are kept only when the caller supplied a list and a file is to be written. Piece
        // and allowances run in step, one value per vertex.
        if (w.placedNets && w.appState->dxfMode)
            w.placedNets->append(PlacedNet{label, piece, family.allowances(d, piece, allowance), {}});
        const QPointF at = family.labelPoint(piece);
        // Inside the piece itself: its allowance goes into the seams.
        const PlacedLabel placed = labels.Place(label, at, 0, height, piece, holes, QString(), &layout);
        // The preview shows the label at the family's own label point; the place found by the
        // search applies to the drawing.
        w.drawing.Text_Sized(d, at, placed.drawPoint, label, placed.rotation, label, font, placed.height);
        // Measured on the net, not on the wider cut outline; where that is too little, the layout
        // shift of the next piece makes up for it. A net 100 wide moves x by 130 in the front
        // family and 150 in the rear one.
        x += family.step(X_Extent(net));
    }
    const QString file = QString::fromLatin1(family.file);
    return With_Label_Note(w.appState, Finish_Drawing_Of_Pieces(w, file, message), file, labels, message);
}

}  // namespace

bool Export_Front_Mini_Ribs_Dxf(PatternWork &w, QString *message)
{
    return Export_Mini_Ribs(w, FRONT, message);
}

bool Export_Rear_Mini_Ribs_Dxf(PatternWork &w, QString *message)
{
    return Export_Mini_Ribs(w, REAR, message);
}
