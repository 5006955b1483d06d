#pragma once
// The DXF writer every drawing export goes through. A drawing is built in memory
// as text lines (an ENTITIES section of TEXT and LINE entities only, coordinates
// in millimetres with four decimals) and written in one pass into the design's
// output folder, every line ending in CR LF.
//
// The same entity calls feed the on-screen preview: when the application state's
// dxfMode is clear, Text, Polyline and Polygon add outlines (model units) to its
// previewPath instead, and Write writes nothing. Line, Line_3D and Line_Chain
// always write entities.
//
// A DxfDrawing owns its buffer and its layer cache, so several drawings can be
// built at the same time. Calling order for one drawing: Begin, the entity
// calls, Write. The free Dxf_ functions do the same on the drawing they are given.

#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <QStringList>
#include <QVector3D>

#include <string>

class DesignData;
struct AppState;

// About the bytes a LINE entity of the 3D model takes, its layer name aside.
constexpr qsizetype DXF_LINE_3D_BYTES = 32 + 6 * 32;

class DxfDrawing {
public:
    // Starts the drawing: empties the file buffer and starts a new entity buffer.
    void Begin();
    // Empties the entity buffer and opens the ENTITIES section in it.
    void Start_Entities();
    // Makes room in the entity buffer for about that many more bytes, so that a
    // large drawing whose size is known ahead is not copied as the buffer grows.
    void Reserve(qsizetype more);

    // DXF mode: one TEXT entity at the drawing point (model units); line breaks in
    // the text become blanks. Preview mode: the glyph outlines of the text at the
    // preview point.
    void Text(const DesignData *d, const QPointF &previewPoint, const QPointF &drawPoint, const QString &layer,
              int rotation, const QString &text, const QFont &font);
    // As Text with the text height given in drawing units (a whole number of
    // millimetres, at least 1) instead of the font's; the preview shows the
    // glyphs scaled to the same height.
    void Text_Sized(const DesignData *d, const QPointF &previewPoint, const QPointF &drawPoint, const QString &layer,
                    int rotation, const QString &text, const QFont &font, int height);
    // One 2D LINE entity, in either mode.
    void Line(const DesignData *d, const QString &layer, const QPointF &start, const QPointF &end, int colour);
    // One 3D LINE entity, in either mode; the scaled values are single precision.
    void Line_3D(const DesignData *d, const QVector3D &start, const QVector3D &end, const QString &layer,
                 int colour);
    // A LINE from each point to the next, in either mode; a point the drawing
    // cannot tell apart from the one the last line ended at (closer than 0.00015
    // in drawing units on both axes) starts no line: no file holds a line of no
    // length.
    void Line_Chain(const DesignData *d, const QString &layer, const QPolygonF &polyline, int colour);
    // DXF mode: the open chain of LINEs. Preview mode: the open path of the points.
    void Polyline(const DesignData *d, const QPolygonF &polyline, const QString &layer, int colour);
    // As Polyline, with a closing LINE from the last point to the first when close
    // is set (DXF mode only).
    void Polygon(const DesignData *d, const QPolygonF &polygon, const QString &layer, int colour, bool close);

    // Closes the drawing and writes it as <outputFolder>/<fileName>. False in
    // preview mode, for an empty or missing output folder, a file name that is
    // empty or holds a path separator, and on any write error; the file is
    // replaced only by a complete drawing.
    bool Write(const AppState *state, const QString &fileName);

    // The entity lines of the drawing in progress; the lines of the last written
    // file.
    const QStringList &Entity_Lines() const;
    const QStringList &File_Lines() const;
    // The TEXT and LINE entities in the entity buffer: those written since it was
    // last emptied (Begin, Start_Entities). Counted as they are written, so that
    // asking whether a drawing holds any builds no lines.
    int Entity_Count() const { return entities; }
    // Entities left out since Begin because a coordinate was not a finite number
    // (a degenerate design); callers report them.
    int Skipped_Entities() const { return skipped; }

private:
    void Put_Line(const char *text, qsizetype size);
    void Put_Code(int code);
    void Put_Item(int code, const char *text);
    void Put_Item(int code, const QString &text);
    void Put_Int_Item(int code, int value);
    void Put_Number_Item(int code, double value);
    void Put_Layer(const QString &layer);
    void Write_Text(const DesignData *d, const QPointF &drawPoint, const QString &layer, int rotation,
                    const QString &text, int height);
    int Write_Chain(const DesignData *d, const QString &layer, const QPolygonF &polyline, int colour);
    void Keep_File_Lines() const;

    // The drawing in progress as the bytes of its file: every line followed by
    // CR LF. Numbers are formatted straight into it; no text object is made per
    // line.
    std::string bytes;
    // The layer of the last entity and its bytes: entities of one layer come in
    // long runs.
    QString lastLayer;
    QByteArray lastLayerBytes;
    int skipped = 0;
    int entities = 0;
    // The lines are made from the bytes when they are asked for (the preview and
    // checks), so a large drawing is never held twice. `written` is the number of
    // bytes of the last written drawing still in the buffer, -1 when the file
    // lines hold it already.
    mutable QStringList entityLines;
    mutable bool entityLinesValid = false;
    mutable QStringList fileLines;
    mutable qsizetype written = -1;
};

// The writer's calls as free functions, each on the drawing it is given.
void Dxf_Begin(DxfDrawing &drawing);
void Dxf_Text(DxfDrawing &drawing, const DesignData *d, const QPointF &previewPoint, const QPointF &drawPoint,
              const QString &layer, int rotation, const QString &text, const QFont &font);
void Dxf_Line(DxfDrawing &drawing, const DesignData *d, const QString &layer, const QPointF &start,
              const QPointF &end, int colour);
void Dxf_Line_3D(DxfDrawing &drawing, const DesignData *d, const QVector3D &start, const QVector3D &end,
                 const QString &layer, int colour);
void Dxf_Polyline(DxfDrawing &drawing, const DesignData *d, const QPolygonF &polyline, const QString &layer,
                  int colour);
void Dxf_Polygon(DxfDrawing &drawing, const DesignData *d, const QPolygonF &polygon, const QString &layer,
                 int colour, bool close);
bool Dxf_Write(DxfDrawing &drawing, const AppState *state, const QString &fileName);
const QStringList &Dxf_Entity_Lines(const DxfDrawing &drawing);
const QStringList &Dxf_File_Lines(const DxfDrawing &drawing);
int Dxf_Skipped_Entities(const DxfDrawing &drawing);

// Adds the open path of a polyline of two or more points to the preview path.
void Preview_Polyline(const QPolygonF &polyline);
// Adds the glyph outlines of the text to the preview path, the left end of the
// baseline at the point; one pixel of the font is one model unit.
void Preview_Text(const QPointF &point, const QFont &font, const QString &text);
// The open path through the points; empty for fewer than two points.
QPainterPath Polyline_Path(const QPolygonF &polyline);

QStringList Dxf_End_Section();
QStringList Dxf_Eof();

// The text height (group 40) a font gets in the drawing: its point size, or for a
// font sized in pixels (one pixel is one model unit) its pixel size in
// millimetres, at least 1.
int Dxf_Text_Height(const DesignData *d, const QFont &font);
// A coordinate in the drawing's form written into out, which holds at least
// Dxf_Number_Chars bytes: fixed, four decimals, C locale, no sign on a value that
// rounds to zero. Returns the number of bytes written (no terminating zero).
constexpr int Dxf_Number_Chars = 400;
int Dxf_Format_Number(double value, char *out);
