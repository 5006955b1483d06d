#pragma once
// The working state the part-family exporters share. The pattern area owns one
// and hands it to every exporter; an exporter reads the design and the
// application state through it, lays its pieces out by the area's size in
// pixels, takes its label font from the area's font, and leaves the geometry of
// the last piece it handled in the working members.
//
// Every exporter builds its drawing in the work's own DXF drawing, so the
// application state's dxfMode decides whether it writes its file or fills the
// preview path. An exporter returns false with a message when the drawing could
// not be made or written; a preview run that completes returns true.

#include "dxf/dxfwriter.h"
#include "patterns/straps.h"
#include "record/designdata.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QPolygon>
#include <QPolygonF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

struct AppState;
class PieceLayout;
class LabelLayout;

// A piece as an exporter placed it in its drawing: the layer it is drawn on, its
// net outline and the seam allowance at each net vertex, in model units.
struct PlacedNet {
    QString layer;
    QPolygonF net;
    QVector<double> allowance;
    QVector<bool> alongRib;   // per vertex: on an edge sewn to a rib (empty: all of them)
};

struct PatternWork {
    DesignData *design = nullptr;      // the design being drawn
    AppState *appState = nullptr;      // dxfMode, output folder and preview paths
    int width = 0;                     // the pattern area's size in pixels at the time of the call
    int height = 0;
    QFont font;                        // the pattern area's font; label fonts are copies of it

    QList<DesignCurve> *workingCurves = nullptr;   // the panel export's working curve list, its own

    // The rib pattern of the current rib.
    QPolygonF ribOutline;
    QPolygonF ribMarkedPoints;
    QPolygon ribMarkedFlags;           // per marked point: (station, 1 on the lower surface)
    QPolygonF ribMylar;
    QPolygonF frontZone;
    QPolygonF frontZoneMarks;
    QPolygonF rearZone;
    QPolygonF rearZoneMarks;

    QPointF rearMarkerPoints[6];       // the rear mini-rib line on panels

    // The current front and rear mini-rib pieces.
    QPolygonF frontPiece;
    QPolygonF frontPieceMarks;
    QPolygonF rearPiece;
    QPolygonF rearPieceMarks;

    // The strap being flattened.
    StrapPiece strapWork;
    QPolygonF strapOutline;
    QPolygonF strapSideA;
    QPolygonF strapSideB;
    QPolygonF strapMarks;

    std::unique_ptr<BridleData> bridleCopy = std::make_unique<BridleData>();   // for the 3D model
    int markSegments = 0;              // segments of the first mark list of panel pieces

    // When set, the rib and panel exporters add every piece they write in DXF
    // mode, as placed, so a reader of the file can hold its cut lines against the
    // net outlines.
    QList<PlacedNet> *placedNets = nullptr;

    // The drawing of the exporter that runs, or of the last one.
    DxfDrawing drawing;

    // The drawing in progress: the cut outlines and labels placed so far, and the
    // pieces whose cut outline could not be closed (by name, with their cell).
    PieceLayout *pieceLayout = nullptr;
    LabelLayout *labelLayout = nullptr;
    QStringList brokenPieces;
};

// The label font of the pattern files: the area's font in "Times", 5 pixels.
QFont Pattern_Label_Font(const PatternWork &w);

// Empties the rib pattern's working lists.
void Clear_Rib_Members(PatternWork &w);
// Width of a polyline along x; 0 for an empty one.
double X_Extent(const QPolygonF &p);

// False with a message when the work has no design or application state.
bool Pattern_Work_Ready(const PatternWork &w, QString *message);
// Closes the drawing begun by an exporter and writes it as fileName. In preview
// mode nothing is written and the result is true. In DXF mode the result is
// false with a message when the file could not be written, or when entities
// were left out because a coordinate was not a finite number (the file then
// holds an incomplete drawing, which the message says).
bool Finish_Pattern_Drawing(PatternWork &w, const QString &fileName, QString *message);
// As Finish_Pattern_Drawing, then in DXF mode false with a message naming the
// pieces in brokenPieces (whose cut outline could not be closed and which were
// left out), when there are any: such a drawing must not be cut as it is.
bool Finish_Drawing_Of_Pieces(PatternWork &w, const QString &fileName, QString *message);
// Passes `written` on; in DXF mode, when labels of the drawing found no room
// inside their piece, their note (Unfit_Labels_Note) becomes the message of a
// written drawing and is added to the message of one that was not.
bool With_Label_Note(const AppState *state, bool written, const QString &fileName, const LabelLayout &labels,
                     QString *message);
// Points of a cut line closer than this (metres) to the point before them are
// not cut: the knife has no line of that length to follow.
constexpr double CUT_POINT_TOLERANCE = 1e-5;
// The same for a drawing begun outside a pattern work, with its broken pieces.
bool Finish_Drawing_Of_Pieces(DxfDrawing &drawing, AppState *state, const QString &fileName, const QStringList &broken,
                              QString *message);
