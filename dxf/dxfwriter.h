#pragma once
// The DXF writer every drawing export goes through. A drawing is built in memory
// as text lines (an ENTITIES section of TEXT and LINE entities only, coordinates
// in millimetres with four decimals) and written in one pass into the design's
// output folder, every line ending in CR LF.
//
// The same entity calls feed the on-screen preview: when the application state's
// dxfMode is clear, Dxf_Text, Dxf_Polyline and Dxf_Polygon add outlines (model
// units) to its previewPath instead, and Dxf_Write writes nothing. Dxf_Line,
// Dxf_Line_3D and Dxf_Line_Chain always write entities.
//
// Calling order for one drawing: Dxf_Begin, the entity calls, Dxf_Write.

#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <QStringList>
#include <QVector3D>

class DesignData;
struct AppState;

// Starts a drawing: empties the file buffer and starts a new entity buffer.
void Dxf_Begin();
// Empties the entity buffer and opens the ENTITIES section in it.
void Dxf_Start_Entities();
// Makes room in the entity buffer for about that many more bytes, so that a large
// drawing whose size is known ahead is not copied as the buffer grows.
void Dxf_Reserve(qsizetype bytes);
// About the bytes a LINE entity of the 3D model takes, its layer name aside.
constexpr qsizetype DXF_LINE_3D_BYTES = 32 + 6 * 32;

// DXF mode: one TEXT entity at the drawing point (model units); line breaks in the
// text become blanks. Preview mode: the glyph outlines of the text at the preview
// point.
void Dxf_Text(const DesignData *d, const QPointF &previewPoint, const QPointF &drawPoint, const QString &layer,
              int rotation, const QString &text, const QFont &font);
// As Dxf_Text with the text height given in drawing units (a whole number of
// millimetres, at least 1) instead of the font's; the preview shows the glyphs
// scaled to the same height.
void Dxf_Text_Sized(const DesignData *d, const QPointF &previewPoint, const QPointF &drawPoint, const QString &layer,
                    int rotation, const QString &text, const QFont &font, int height);
// One 2D LINE entity, in either mode.
void Dxf_Line(const DesignData *d, const QString &layer, const QPointF &start, const QPointF &end, int colour);
// One 3D LINE entity, in either mode; the scaled values are single precision.
void Dxf_Line_3D(const DesignData *d, const QVector3D &start, const QVector3D &end, const QString &layer,
                 int colour);
// A LINE from each point to the next, in either mode; a point the drawing cannot
// tell apart from the one the last line ended at (closer than 0.00015 in drawing
// units on both axes) starts no line: no file holds a line of no length.
void Dxf_Line_Chain(const DesignData *d, const QString &layer, const QPolygonF &polyline, int colour);
// DXF mode: the open chain of LINEs. Preview mode: the open path of the points.
void Dxf_Polyline(const DesignData *d, const QPolygonF &polyline, const QString &layer, int colour);
// As Dxf_Polyline, with a closing LINE from the last point to the first when close
// is set (DXF mode only).
void Dxf_Polygon(const DesignData *d, const QPolygonF &polygon, const QString &layer, int colour, bool close);

// Adds the open path of a polyline of two or more points to the preview path.
void Preview_Polyline(const QPolygonF &polyline);
// Adds the glyph outlines of the text to the preview path, the left end of the
// baseline at the point; one pixel of the font is one model unit.
void Preview_Text(const QPointF &point, const QFont &font, const QString &text);
// The open path through the points; empty for fewer than two points.
QPainterPath Polyline_Path(const QPolygonF &polyline);

QStringList Dxf_End_Section();
QStringList Dxf_Eof();

// Closes the drawing and writes it as <outputFolder>/<fileName>. False in preview
// mode, for an empty or missing output folder, a file name that is empty or holds
// a path separator, and on any write error; the file is replaced only by a
// complete drawing.
bool Dxf_Write(const AppState *state, const QString &fileName);

// The buffers as they stand (the entity lines of the drawing in progress, the
// lines of the last written file).
const QStringList &Dxf_Entity_Lines();
const QStringList &Dxf_File_Lines();

// Entities left out of the drawing since Dxf_Begin because a coordinate was not a
// finite number (a degenerate design); callers report them.
int Dxf_Skipped_Entities();

// The text height (group 40) a font gets in the drawing: its point size, or for a
// font sized in pixels (one pixel is one model unit) its pixel size in
// millimetres, at least 1.
int Dxf_Text_Height(const DesignData *d, const QFont &font);
// A coordinate in the drawing's form: fixed, four decimals, C locale.
QString Dxf_Number(double value);
// The same text written into out, which holds at least Dxf_Number_Chars bytes;
// returns the number of bytes written (no terminating zero).
constexpr int Dxf_Number_Chars = 400;
int Dxf_Format_Number(double value, char *out);
