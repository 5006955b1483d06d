#include "dxf/dxfwriter.h"
#include "dxf/outputowner.h"

#include "record/appstate.h"
#include "record/designdata.h"
#include "record/globals.h"

#include <QDir>
#include <QFileInfo>
#include <QPainterPath>
#include <QSaveFile>
#include <QTransform>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

bool Finite(double v)
{
    return std::isfinite(v);
}

// A text value stays on its own line: a line break inside it would end the item
// early and break the structure of the file.
QString One_Line(const QString &text)
{
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString t = text;
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

// Lines split from file bytes, decoded as they were encoded.
QStringList Split_Lines(const char *data, qsizetype size)
{
    QStringList lines;
    qsizetype from = 0;
    while (from < size) {
        const char *cr = static_cast<const char *>(std::memchr(data + from, '\r', size_t(size - from)));
        const qsizetype at = cr ? qsizetype(cr - data) : size;
        lines.append(QString::fromLocal8Bit(data + from, at - from));
        from = at + 2;
    }
    return lines;
}

// Two points the drawing cannot tell apart: no line of no length runs between them.
bool Same_In_Drawing(const DesignData *d, const QPointF &a, const QPointF &b)
{
    const double s = d->dxfScale;
    return std::fabs(s * (a.x() - b.x())) < 1.5e-4 && std::fabs(s * (a.y() - b.y())) < 1.5e-4;
}

}  // namespace

int Dxf_Format_Number(double value, char *out)
{
    // Outside this range (never a coordinate) the toolkit formats the value.
    if (!(std::fabs(value) < 1e11)) {
        const QByteArray q = QString::number(value, 'f', 4).toLatin1();
        const int n = int(std::min<qsizetype>(q.size(), Dxf_Number_Chars));
        std::memcpy(out, q.constData(), size_t(n));
        return n;
    }
    // The exact product |value| * 10000 is v + error (the rounded product and its
    // rounding error, exact by the fused multiply-add; below 2^52 a half is held
    // exactly). Its nearest whole number gives the digits; a value exactly half way
    // between two results of four decimals rounds away from zero, as the toolkit's
    // formatter does. (std::to_chars with a precision writes the same digits but
    // for those ties, at twice the time per number.)
    char *p = out;
    const double a = std::fabs(value);
    if (std::signbit(value))
        *p++ = '-';
    const double v = a * 10000.0;
    const double error = std::fma(a, 10000.0, -v);
    auto units = static_cast<unsigned long long>(v);   // v < 1e15: its floor
    if ((v - double(units)) - 0.5 + error >= 0)
        ++units;
    p = std::to_chars(p, out + Dxf_Number_Chars, units / 10000).ptr;
    unsigned fraction = unsigned(units % 10000);
    p[0] = '.';
    for (int k = 4; k >= 1; --k, fraction /= 10)
        p[k] = char('0' + fraction % 10);
    p += 5;
    int n = int(p - out);
    // A value that rounds to zero is written without its sign.
    if (n == 7 && std::memcmp(out, "-0.0000", 7) == 0) {
        std::memmove(out, out + 1, 6);
        n = 6;
    }
    return n;
}

// ---- The drawing -------------------------------------------------------------

void DxfDrawing::Begin()
{
    fileLines.clear();
    written = -1;
    skipped = 0;
    Start_Entities();
}

void DxfDrawing::Start_Entities()
{
    Keep_File_Lines();
    bytes.clear();
    bytes.append("0\r\nSECTION\r\n2\r\nENTITIES\r\n");
    entityLinesValid = false;
    entities = 0;
}

void DxfDrawing::Reserve(qsizetype more)
{
    if (more > 0)
        bytes.reserve(bytes.size() + size_t(more));
}

// The drawing of the last write, as lines, before its bytes are emptied.
void DxfDrawing::Keep_File_Lines() const
{
    if (written < 0)
        return;
    fileLines = Split_Lines(bytes.data(), written);
    fileLines.append(Dxf_Eof());
    written = -1;
}

const QStringList &DxfDrawing::Entity_Lines() const
{
    if (!entityLinesValid) {
        entityLines = Split_Lines(bytes.data(), qsizetype(bytes.size()));
        entityLinesValid = true;
    }
    return entityLines;
}

const QStringList &DxfDrawing::File_Lines() const
{
    Keep_File_Lines();
    return fileLines;
}

void DxfDrawing::Put_Line(const char *text, qsizetype size)
{
    bytes.append(text, size_t(size));
    bytes.append("\r\n", 2);
}

// The group code line of an item.
void DxfDrawing::Put_Code(int code)
{
    char buf[16];
    char *end = std::to_chars(buf, buf + 12, code).ptr;
    *end++ = '\r';
    *end++ = '\n';
    bytes.append(buf, size_t(end - buf));
}

void DxfDrawing::Put_Item(int code, const char *text)
{
    Put_Code(code);
    Put_Line(text, qsizetype(std::strlen(text)));
}

void DxfDrawing::Put_Item(int code, const QString &text)
{
    Put_Code(code);
    const QByteArray local = One_Line(text).toLocal8Bit();
    Put_Line(local.constData(), local.size());
}

void DxfDrawing::Put_Int_Item(int code, int value)
{
    char buf[32];
    char *end = std::to_chars(buf, buf + 12, code).ptr;
    *end++ = '\r';
    *end++ = '\n';
    end = std::to_chars(end, end + 12, value).ptr;
    *end++ = '\r';
    *end++ = '\n';
    bytes.append(buf, size_t(end - buf));
}

// The group code and the value of a number item, in one append.
void DxfDrawing::Put_Number_Item(int code, double value)
{
    char buf[Dxf_Number_Chars + 32];
    char *end = std::to_chars(buf, buf + 12, code).ptr;
    *end++ = '\r';
    *end++ = '\n';
    end += Dxf_Format_Number(value, end);
    *end++ = '\r';
    *end++ = '\n';
    bytes.append(buf, size_t(end - buf));
}

void DxfDrawing::Put_Layer(const QString &layer)
{
    if (layer != lastLayer || lastLayerBytes.isNull()) {
        lastLayer = layer;
        lastLayerBytes = One_Line(layer).toLocal8Bit();
    }
    Put_Code(8);
    Put_Line(lastLayerBytes.constData(), lastLayerBytes.size());
}

void DxfDrawing::Text(const DesignData *d, const QPointF &previewPoint, const QPointF &drawPoint,
                      const QString &layer, int rotation, const QString &text, const QFont &font)
{
    if (!App_State()->dxfMode) {
        Preview_Text(previewPoint, font, text);
        return;
    }
    Write_Text(d, drawPoint, layer, rotation, text, Dxf_Text_Height(d, font));
}

void DxfDrawing::Text_Sized(const DesignData *d, const QPointF &previewPoint, const QPointF &drawPoint,
                            const QString &layer, int rotation, const QString &text, const QFont &font, int height)
{
    height = std::max(height, 1);
    if (!App_State()->dxfMode) {
        const int nominal = Dxf_Text_Height(d, font);
        if (nominal == height) {
            Preview_Text(previewPoint, font, text);
            return;
        }
        QPainterPath glyphs;
        glyphs.addText(QPointF(0, 0), font, text);
        QTransform t;
        t.translate(previewPoint.x(), previewPoint.y());
        t.scale(double(height) / nominal, double(height) / nominal);
        App_State()->previewPath.addPath(t.map(glyphs));
        return;
    }
    Write_Text(d, drawPoint, layer, rotation, text, height);
}

void DxfDrawing::Write_Text(const DesignData *d, const QPointF &drawPoint, const QString &layer, int rotation,
                            const QString &text, int height)
{
    const double x = d->dxfScale * drawPoint.x() + text.size();
    const double y = d->dxfScale * drawPoint.y() - 1.3 * height;
    if (!Finite(x) || !Finite(y)) {
        ++skipped;
        return;
    }
    Put_Item(0, "TEXT");
    Put_Item(100, "AcDbEntity");
    Put_Layer(layer);
    Put_Item(100, "AcDbText");
    Put_Number_Item(10, x);
    Put_Number_Item(20, y);
    Put_Number_Item(30, 0);
    Put_Int_Item(40, height);
    Put_Item(1, text);
    Put_Int_Item(50, rotation);
    Put_Item(100, "AcDbText");
    entityLinesValid = false;
    ++entities;
}

void DxfDrawing::Line(const DesignData *d, const QString &layer, const QPointF &start, const QPointF &end,
                      int colour)
{
    const double s = d->dxfScale;
    if (!Finite(s * start.x()) || !Finite(s * start.y()) || !Finite(s * end.x()) || !Finite(s * end.y())) {
        ++skipped;
        return;
    }
    Put_Item(0, "LINE");
    Put_Layer(layer);
    Put_Int_Item(62, colour);
    Put_Number_Item(10, s * start.x());
    Put_Number_Item(20, s * start.y());
    Put_Number_Item(30, 0);
    Put_Number_Item(11, s * end.x());
    Put_Number_Item(21, s * end.y());
    Put_Number_Item(31, 0);
    entityLinesValid = false;
    ++entities;
}

void DxfDrawing::Line_3D(const DesignData *d, const QVector3D &start, const QVector3D &end, const QString &layer,
                         int colour)
{
    const double s = d->dxfScale;
    auto v = [s](float c) { return double(float(s * double(c))); };
    for (const QVector3D &p : {start, end})
        for (int k = 0; k < 3; ++k)
            if (!Finite(v(p[k]))) {
                ++skipped;
                return;
            }
    Put_Item(0, "LINE");
    Put_Layer(layer);
    Put_Int_Item(62, colour);
    Put_Number_Item(10, v(start.x()));
    Put_Number_Item(20, v(start.y()));
    Put_Number_Item(30, v(start.z()));
    Put_Number_Item(11, v(end.x()));
    Put_Number_Item(21, v(end.y()));
    Put_Number_Item(31, v(end.z()));
    entityLinesValid = false;
    ++entities;
}

// The chain's lines from each point to the next one the drawing tells apart from
// it; the index of the last point reached.
int DxfDrawing::Write_Chain(const DesignData *d, const QString &layer, const QPolygonF &polyline, int colour)
{
    int from = 0;
    for (int i = 1; i < polyline.size(); ++i) {
        if (Same_In_Drawing(d, polyline[from], polyline[i]))
            continue;
        Line(d, layer, polyline[from], polyline[i], colour);
        from = i;
    }
    return from;
}

void DxfDrawing::Line_Chain(const DesignData *d, const QString &layer, const QPolygonF &polyline, int colour)
{
    Write_Chain(d, layer, polyline, colour);
}

void DxfDrawing::Polyline(const DesignData *d, const QPolygonF &polyline, const QString &layer, int colour)
{
    if (App_State()->dxfMode)
        Line_Chain(d, layer, polyline, colour);
    else
        Preview_Polyline(polyline);
}

void DxfDrawing::Polygon(const DesignData *d, const QPolygonF &polygon, const QString &layer, int colour,
                         bool close)
{
    if (!App_State()->dxfMode) {
        Preview_Polyline(polygon);
        return;
    }
    const int last = Write_Chain(d, layer, polygon, colour);
    if (close && !polygon.isEmpty() && !Same_In_Drawing(d, polygon[last], polygon.first()))
        Line(d, layer, polygon[last], polygon.first(), colour);
}

bool DxfDrawing::Write(const AppState *state, const QString &fileName)
{
    if (!state || !state->dxfMode)
        return false;

    bytes.append("0\r\nENDSEC\r\n");
    entityLinesValid = false;
    fileLines.clear();
    written = qsizetype(bytes.size());

    // Only a plain file name inside an existing output folder: never the root of
    // the file system, never a path that leaves the folder.
    if (state->outputFolder.isEmpty() || fileName.isEmpty() || fileName.contains(QLatin1Char('/'))
        || fileName.contains(QLatin1Char('\\')) || fileName == QLatin1String(".")
        || fileName == QLatin1String(".."))
        return false;
    const QFileInfo folder(state->outputFolder);
    if (!folder.isDir() || QDir(folder.absoluteFilePath()).isRoot())
        return false;
    // Another design's drawings are replaced only after the designer agreed
    // (the export claims the folder first).
    if (Output_Folder_Of_Other_Design(state->outputFolder, state->designPath))
        return false;

    // Written through a temporary file that replaces the old one only when
    // complete: a failed write leaves no half drawing behind.
    QSaveFile out(state->outputFolder + QLatin1Char('/') + fileName);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    static const char eof[] = "0\r\nEOF\r\n";
    const qsizetype eofSize = qsizetype(sizeof eof - 1);
    const qsizetype size = qsizetype(bytes.size());
    if (out.write(bytes.data(), size) != size || out.write(eof, eofSize) != eofSize) {
        out.cancelWriting();
        return false;
    }
    if (!out.commit())
        return false;
    if (!state->designPath.isEmpty())
        Record_Output_Folder_Owner(state->outputFolder, state->designPath);
    return true;
}

// ---- The free functions, over a drawing of the caller's ------------------------

void Dxf_Begin(DxfDrawing &drawing)
{
    drawing.Begin();
}

void Dxf_Text(DxfDrawing &drawing, const DesignData *d, const QPointF &previewPoint, const QPointF &drawPoint,
              const QString &layer, int rotation, const QString &text, const QFont &font)
{
    drawing.Text(d, previewPoint, drawPoint, layer, rotation, text, font);
}

void Dxf_Line(DxfDrawing &drawing, const DesignData *d, const QString &layer, const QPointF &start,
              const QPointF &end, int colour)
{
    drawing.Line(d, layer, start, end, colour);
}

void Dxf_Line_3D(DxfDrawing &drawing, const DesignData *d, const QVector3D &start, const QVector3D &end,
                 const QString &layer, int colour)
{
    drawing.Line_3D(d, start, end, layer, colour);
}

void Dxf_Polyline(DxfDrawing &drawing, const DesignData *d, const QPolygonF &polyline, const QString &layer,
                  int colour)
{
    drawing.Polyline(d, polyline, layer, colour);
}

void Dxf_Polygon(DxfDrawing &drawing, const DesignData *d, const QPolygonF &polygon, const QString &layer,
                 int colour, bool close)
{
    drawing.Polygon(d, polygon, layer, colour, close);
}

bool Dxf_Write(DxfDrawing &drawing, const AppState *state, const QString &fileName)
{
    return drawing.Write(state, fileName);
}

const QStringList &Dxf_Entity_Lines(const DxfDrawing &drawing)
{
    return drawing.Entity_Lines();
}

const QStringList &Dxf_File_Lines(const DxfDrawing &drawing)
{
    return drawing.File_Lines();
}

int Dxf_Skipped_Entities(const DxfDrawing &drawing)
{
    return drawing.Skipped_Entities();
}

// ---- Preview and text helpers -------------------------------------------------

QStringList Dxf_End_Section()
{
    return {QStringLiteral("0"), QStringLiteral("ENDSEC")};
}

QStringList Dxf_Eof()
{
    return {QStringLiteral("0"), QStringLiteral("EOF")};
}

int Dxf_Text_Height(const DesignData *d, const QFont &font)
{
    if (font.pointSize() > 0)
        return font.pointSize();
    // A pixel-sized font: one pixel is one model unit in the preview, so the label
    // keeps its size relative to the part in the drawing.
    const double px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
    const double h = std::round(px * d->dxfScale);
    if (!std::isfinite(h) || h < 1)
        return 1;
    return int(h);
}

QPainterPath Polyline_Path(const QPolygonF &polyline)
{
    QPainterPath path;
    if (polyline.size() < 2)
        return path;
    path.moveTo(polyline[0]);
    for (int i = 1; i < polyline.size(); ++i)
        path.lineTo(polyline[i]);
    return path;
}

void Preview_Polyline(const QPolygonF &polyline)
{
    if (polyline.size() < 2)
        return;
    App_State()->previewPath.addPath(Polyline_Path(polyline));
}

void Preview_Text(const QPointF &point, const QFont &font, const QString &text)
{
    QPainterPath glyphs;
    glyphs.addText(point, font, text);
    App_State()->previewPath.addPath(glyphs);
}
