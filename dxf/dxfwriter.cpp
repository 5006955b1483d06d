#include "dxf/dxfwriter.h"

#include "record/appstate.h"
#include "record/designdata.h"
#include "record/globals.h"

#include <QDir>
#include <QFileInfo>
#include <QPainterPath>
#include <QSaveFile>
#include <QTransform>

#include <algorithm>

#include <cmath>

namespace {

QStringList &Entity_Buffer()
{
    static QStringList lines;
    return lines;
}

QStringList &File_Buffer()
{
    static QStringList lines;
    return lines;
}

// The file buffer is made from the entity buffer when it is asked for: a large
// drawing is then never held twice.
// Lines of the entity buffer that the last written drawing holds; -1 when the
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

// The text of a small whole number (group codes, colours), made once and shared
// by every line that holds it.
QString Small_Number(int value)
{
    static QString table[1024];
    if (value < 0 || value >= 1024)
        return QString::number(value);
    QString &s = table[value];
    if (s.isNull())
        s = QString::number(value);
    return s;
}

void Append_Item(int code, const QString &value)
{
    QStringList &b = Entity_Buffer();
    b.append(Small_Number(code));
    b.append(value);
}

}  // namespace

QString Dxf_Number(double value)
{
    QString s = QString::number(value, 'f', 4);
    // A value that rounds to zero is written without its sign.
    if (s == QLatin1String("-0.0000"))
        s = QStringLiteral("0.0000");
    return s;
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
    QStringList &b = Entity_Buffer();
    b.clear();
    b << QStringLiteral("0") << QStringLiteral("SECTION") << QStringLiteral("2") << QStringLiteral("ENTITIES");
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
    return Entity_Buffer();
}

const QStringList &Dxf_File_Lines()
{
    if (File_Pending() >= 0) {
        QStringList &file = File_Buffer();
        file = Entity_Buffer().mid(0, File_Pending());
        file.append(Dxf_Eof());
        File_Pending() = -1;
    }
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
    Append_Item(0, QStringLiteral("TEXT"));
    Append_Item(100, QStringLiteral("AcDbEntity"));
    Append_Item(8, One_Line(layer));
    Append_Item(100, QStringLiteral("AcDbText"));
    Append_Item(10, Dxf_Number(x));
    Append_Item(20, Dxf_Number(y));
    Append_Item(30, Dxf_Number(0));
    Append_Item(40, QString::number(height));
    Append_Item(1, One_Line(text));
    Append_Item(50, QString::number(rotation));
    Append_Item(100, QStringLiteral("AcDbText"));
}
}  // namespace

void Dxf_Line(const DesignData *d, const QString &layer, const QPointF &start, const QPointF &end, int colour)
{
    const double s = d->dxfScale;
    if (!Finite(s * start.x()) || !Finite(s * start.y()) || !Finite(s * end.x()) || !Finite(s * end.y())) {
        ++Skipped();
        return;
    }
    Append_Item(0, QStringLiteral("LINE"));
    Append_Item(8, One_Line(layer));
    Append_Item(62, Small_Number(colour));
    Append_Item(10, Dxf_Number(s * start.x()));
    Append_Item(20, Dxf_Number(s * start.y()));
    Append_Item(30, Dxf_Number(0));
    Append_Item(11, Dxf_Number(s * end.x()));
    Append_Item(21, Dxf_Number(s * end.y()));
    Append_Item(31, Dxf_Number(0));
}

void Dxf_Line_3D(const DesignData *d, const QVector3D &start, const QVector3D &end, const QString &layer,
                 int colour)
{
    const double s = d->dxfScale;
    auto v = [s](float c) { return Dxf_Number(double(float(s * double(c)))); };
    for (const QVector3D &p : {start, end})
        for (int k = 0; k < 3; ++k)
            if (!Finite(double(float(s * double(p[k]))))) {
                ++Skipped();
                return;
            }
    Append_Item(0, QStringLiteral("LINE"));
    Append_Item(8, One_Line(layer));
    Append_Item(62, Small_Number(colour));
    Append_Item(10, v(start.x()));
    Append_Item(20, v(start.y()));
    Append_Item(30, v(start.z()));
    Append_Item(11, v(end.x()));
    Append_Item(21, v(end.y()));
    Append_Item(31, v(end.z()));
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

    QStringList &entities = Entity_Buffer();
    entities.append(Dxf_End_Section());
    File_Buffer().clear();
    File_Pending() = entities.size();

    // Only a plain file name inside an existing output folder: never the root of
    // the file system, never a path that leaves the folder.
    if (state->outputFolder.isEmpty() || fileName.isEmpty() || fileName.contains(QLatin1Char('/'))
        || fileName.contains(QLatin1Char('\\')) || fileName == QLatin1String(".")
        || fileName == QLatin1String(".."))
        return false;
    const QFileInfo folder(state->outputFolder);
    if (!folder.isDir() || QDir(folder.absoluteFilePath()).isRoot())
        return false;

    // Written through a temporary file that replaces the old one only when
    // complete: a failed write leaves no half drawing behind. The lines go out in
    // blocks, never as one text of the whole drawing.
    QSaveFile out(state->outputFolder + QLatin1Char('/') + fileName);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray block;
    const qsizetype blockSize = 1 << 20;
    block.reserve(blockSize + 4096);
    auto put = [&](const QString &line) {
        block += line.toLocal8Bit();
        block += "\r\n";
        if (block.size() < blockSize)
            return true;
        const bool ok = out.write(block) == block.size();
        block.truncate(0);
        return ok;
    };
    bool ok = true;
    for (const QString &line : entities)
        if (!(ok = put(line)))
            break;
    if (ok)
        for (const QString &line : Dxf_Eof())
            ok = ok && put(line);
    if (!ok || out.write(block) != block.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}
