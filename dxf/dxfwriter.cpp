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
#include <cstring>
#include <string>

#include <cmath>

namespace {

// The drawing in progress as the bytes of its file: every line followed by CR LF.
// Numbers are formatted straight into it; no text object is made per line. It
// keeps its capacity from one drawing to the next.
std::string &Entity_Bytes()
{
    static std::string bytes;
    return bytes;
}

// The entity buffer as lines, made when asked for (the preview and checks).
QStringList &Entity_Lines_Cache()
{
    static QStringList lines;
    return lines;
}

bool &Entity_Lines_Valid()
{
    static bool valid = false;
    return valid;
}

QStringList &File_Buffer()
{
    static QStringList lines;
    return lines;
}

// The file buffer is made from the entity buffer when it is asked for: a large
// drawing is then never held twice.
// Bytes of the entity buffer that the last written drawing holds; -1 when the
// file buffer is up to date.
qsizetype &File_Pending()
{
    static qsizetype pending = -1;
    return pending;
}

int &Skipped()
{
    static int count = 0;
    return count;
}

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

void Put_Line(const char *text, qsizetype size)
{
    std::string &b = Entity_Bytes();
    b.append(text, size_t(size));
    b.append("\r\n", 2);
}

void Put_Line(const QByteArray &text)
{
    Put_Line(text.constData(), text.size());
}

// The group code line of an item.
void Put_Code(int code)
{
    char buf[16];
    char *end = std::to_chars(buf, buf + 12, code).ptr;
    *end++ = '\r';
    *end++ = '\n';
    Entity_Bytes().append(buf, size_t(end - buf));
}

void Put_Item(int code, const char *text)
{
    Put_Code(code);
    Put_Line(text, qsizetype(std::strlen(text)));
}

void Put_Item(int code, const QString &text)
{
    Put_Code(code);
    Put_Line(One_Line(text).toLocal8Bit());
}

void Put_Int_Item(int code, int value)
{
    char buf[32];
    char *end = std::to_chars(buf, buf + 12, code).ptr;
    *end++ = '\r';
    *end++ = '\n';
    end = std::to_chars(end, end + 12, value).ptr;
    *end++ = '\r';
    *end++ = '\n';
    Entity_Bytes().append(buf, size_t(end - buf));
}

// The group code and the value of a number item, in one append.
void Put_Number_Item(int code, double value)
{
    char buf[Dxf_Number_Chars + 32];
    char *end = std::to_chars(buf, buf + 12, code).ptr;
    *end++ = '\r';
    *end++ = '\n';
    end += Dxf_Format_Number(value, end);
    *end++ = '\r';
    *end++ = '\n';
    Entity_Bytes().append(buf, size_t(end - buf));
}

// The layer line of an entity: the last layer's bytes are kept, as entities of
// one layer come in long runs.
void Put_Layer(const QString &layer)
{
    static QString last;
    static QByteArray bytes;
    if (layer != last || bytes.isNull()) {
        last = layer;
        bytes = One_Line(layer).toLocal8Bit();
    }
    Put_Code(8);
    Put_Line(bytes);
}

void Lines_Changed()
{
    Entity_Lines_Valid() = false;
}

// The drawing of the last write, as lines, before its bytes are emptied.
void Keep_File_Lines()
{
    if (File_Pending() < 0)
        return;
    QStringList &file = File_Buffer();
    file = Split_Lines(Entity_Bytes().data(), File_Pending());
    file.append(Dxf_Eof());
    File_Pending() = -1;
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
    // formatter does (the standard one rounds to even).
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

QString Dxf_Number(double value)
{
    char buf[Dxf_Number_Chars];
    return QString::fromLatin1(buf, Dxf_Format_Number(value, buf));
}

void Dxf_Begin()
{
    File_Buffer().clear();
    File_Pending() = -1;
    Skipped() = 0;
    Dxf_Start_Entities();
}

void Dxf_Start_Entities()
{
    Keep_File_Lines();
    std::string &b = Entity_Bytes();
    b.clear();
    b.append("0\r\nSECTION\r\n2\r\nENTITIES\r\n");
    Lines_Changed();
}

void Dxf_Reserve(qsizetype bytes)
{
    std::string &b = Entity_Bytes();
    if (bytes > 0)
        b.reserve(b.size() + size_t(bytes));
}

QStringList Dxf_End_Section()
{
    return {QStringLiteral("0"), QStringLiteral("ENDSEC")};
}

QStringList Dxf_Eof()
{
    return {QStringLiteral("0"), QStringLiteral("EOF")};
}

const QStringList &Dxf_Entity_Lines()
{
    if (!Entity_Lines_Valid()) {
        Entity_Lines_Cache() = Split_Lines(Entity_Bytes().data(), qsizetype(Entity_Bytes().size()));
        Entity_Lines_Valid() = true;
    }
    return Entity_Lines_Cache();
}

const QStringList &Dxf_File_Lines()
{
    Keep_File_Lines();
    return File_Buffer();
}

int Dxf_Skipped_Entities()
{
    return Skipped();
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

namespace {
void Write_Text(const DesignData *d, const QPointF &drawPoint, const QString &layer, int rotation,
                const QString &text, int height);
}

void Dxf_Text(const DesignData *d, const QPointF &previewPoint, const QPointF &drawPoint, const QString &layer,
              int rotation, const QString &text, const QFont &font)
{
    if (!App_State()->dxfMode) {
        Preview_Text(previewPoint, font, text);
        return;
    }
    Write_Text(d, drawPoint, layer, rotation, text, Dxf_Text_Height(d, font));
}

void Dxf_Text_Sized(const DesignData *d, const QPointF &previewPoint, const QPointF &drawPoint, const QString &layer,
                    int rotation, const QString &text, const QFont &font, int height)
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

namespace {
void Write_Text(const DesignData *d, const QPointF &drawPoint, const QString &layer, int rotation,
                const QString &text, int height)
{
    const double x = d->dxfScale * drawPoint.x() + text.size();
    const double y = d->dxfScale * drawPoint.y() - 1.3 * height;
    if (!Finite(x) || !Finite(y)) {
        ++Skipped();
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
    Lines_Changed();
}
}  // namespace

void Dxf_Line(const DesignData *d, const QString &layer, const QPointF &start, const QPointF &end, int colour)
{
    const double s = d->dxfScale;
    if (!Finite(s * start.x()) || !Finite(s * start.y()) || !Finite(s * end.x()) || !Finite(s * end.y())) {
        ++Skipped();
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
    Lines_Changed();
}

void Dxf_Line_3D(const DesignData *d, const QVector3D &start, const QVector3D &end, const QString &layer,
                 int colour)
{
    const double s = d->dxfScale;
    auto v = [s](float c) { return double(float(s * double(c))); };
    for (const QVector3D &p : {start, end})
        for (int k = 0; k < 3; ++k)
            if (!Finite(double(float(s * double(p[k]))))) {
                ++Skipped();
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
    Lines_Changed();
}

namespace {

// Two points the drawing cannot tell apart: no line of no length runs between them.
bool Same_In_Drawing(const DesignData *d, const QPointF &a, const QPointF &b)
{
    const double s = d->dxfScale;
    return std::fabs(s * (a.x() - b.x())) < 1.5e-4 && std::fabs(s * (a.y() - b.y())) < 1.5e-4;
}

// The chain's lines from each point to the next one the drawing tells apart from
// it; the index of the last point reached.
int Write_Chain(const DesignData *d, const QString &layer, const QPolygonF &polyline, int colour)
{
    int from = 0;
    for (int i = 1; i < polyline.size(); ++i) {
        if (Same_In_Drawing(d, polyline[from], polyline[i]))
            continue;
        Dxf_Line(d, layer, polyline[from], polyline[i], colour);
        from = i;
    }
    return from;
}

}  // namespace

void Dxf_Line_Chain(const DesignData *d, const QString &layer, const QPolygonF &polyline, int colour)
{
    Write_Chain(d, layer, polyline, colour);
}

void Dxf_Polyline(const DesignData *d, const QPolygonF &polyline, const QString &layer, int colour)
{
    if (App_State()->dxfMode)
        Dxf_Line_Chain(d, layer, polyline, colour);
    else
        Preview_Polyline(polyline);
}

void Dxf_Polygon(const DesignData *d, const QPolygonF &polygon, const QString &layer, int colour, bool close)
{
    if (!App_State()->dxfMode) {
        Preview_Polyline(polygon);
        return;
    }
    const int last = Write_Chain(d, layer, polygon, colour);
    if (close && !polygon.isEmpty() && !Same_In_Drawing(d, polygon[last], polygon.first()))
        Dxf_Line(d, layer, polygon[last], polygon.first(), colour);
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

bool Dxf_Write(const AppState *state, const QString &fileName)
{
    if (!state || !state->dxfMode)
        return false;

    std::string &entities = Entity_Bytes();
    entities.append("0\r\nENDSEC\r\n");
    Lines_Changed();
    File_Buffer().clear();
    File_Pending() = qsizetype(entities.size());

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
    const qsizetype size = qsizetype(entities.size());
    if (out.write(entities.data(), size) != size || out.write(eof, eofSize) != eofSize) {
        out.cancelWriting();
        return false;
    }
    if (!out.commit())
        return false;
    if (!state->designPath.isEmpty())
        Record_Output_Folder_Owner(state->outputFolder, state->designPath);
    return true;
}
