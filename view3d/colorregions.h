#pragma once
// The colour regions of the panel design: every panel piece of every cell of the
// half wing, cut along the design curves, laid out side by side; the colour of
// region i is colour i. This holds the building of the regions, their outlines
// in (surface code, station) for the texture, and the colour-region file.
//
// The colour-region file is a data stream of version 12, big-endian: a signed
// 32-bit record count, then per record an unsigned 32-bit point count, the points
// as pairs of doubles and the colour (signed 8-bit spec, then five unsigned
// 16-bit values: alpha, three channels, pad).

#include <QColor>
#include <QList>
#include <QPolygonF>
#include <QString>

#include "geometry/outlinepoint.h"

class DesignData;
class QDataStream;
struct AppState;
struct DesignCurve;

// One record of the colour-region file.
struct ColorRegion {
    QPolygonF polygon;   // the region as drawn when the file was written
    QColor color;        // invalid (no colour model): the region is not filled
};

// The light grey that "set light gray color" gives every region.
QColor Light_Grey_Region_Color();

// ---- The file ----------------------------------------------------------------------

void Write_Color_Regions(QDataStream &stream, const QList<ColorRegion> &regions);
// Reads the count (not used) and the records up to the end of the stream. False,
// with `regions` unchanged and the reason set, for a stream that ends inside the
// count or a record, or a point count the bytes left cannot hold.
bool Read_Color_Regions(QDataStream &stream, QList<ColorRegion> &regions, QString *reason = nullptr);
// Writes the file in one step (the old file stays when the write fails). False with
// the reason for an empty path or a file not written.
bool Save_Color_Regions(const QString &path, const QList<ColorRegion> &regions, QString *reason = nullptr);
// An empty list and true for an empty path or a missing file; false with `regions`
// unchanged and the reason for a file that cannot be read or is refused.
bool Load_Color_Regions(const QString &path, QList<ColorRegion> &regions, QString *reason = nullptr);

// ---- Building ----------------------------------------------------------------------

struct ColorRegionSet {
    QList<PanelPiece> allPieces;      // the pieces of every cell in build order
    QList<QPolygonF> screenRegions;   // per region the polygon as drawn before the zoom
    QList<QPolygonF> outlines;        // per region its (surface code, station) points
    qint32 layoutWidth = 0;           // extent of the outlines in surface codes
    qint32 layoutHeight = 0;          // extent of the outlines in stations
};

// Builds the regions of every cell, cut along the curves (the record's warnings are
// cleared first and its DXF seams set to spline segments).
void Build_Color_Regions(DesignData *d, const QList<DesignCurve> &curves, ColorRegionSet &set);
// Appends the regions of cell c's pieces; returns how many were added (pieces
// without outline add none).
int Build_Cell_Regions(const DesignData *d, int c, const QList<PanelPiece> &cellPieces,
                       QList<QPolygonF> &screenRegions);
// The (surface code, station) outline of every piece with an outline and the
// extents of all of them (0 when there are none).
void Export_Region_Outlines(const QList<PanelPiece> &pieces, QList<QPolygonF> &outlines, qint32 &width,
                            qint32 &height);
// Publishes the outlines and extents for the texture image.
void Publish_Region_Outlines(AppState *state, const ColorRegionSet &set);

// Moves every region by the offset.
void Translate_Regions(QList<QPolygonF> &regions, const QPointF &offset);
// The first region whose polygon holds the point (odd-even rule); -1 for none.
int Region_At(const QList<QPolygonF> &regions, const QPointF &point);
