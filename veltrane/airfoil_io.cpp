#include "veltrane/airfoil_io.h"
#include "airfoils/airfoilfile.h"
#include "airfoils/section.h"

#include <QFile>
#include <QTextStream>

#include <cmath>
#include <functional>

namespace veltrane {

namespace {

bool Is_Number_Char(QChar c)
{
    return c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-');
}

// Characters "." and "," over all but the last character of a line.
int Separator_Count(const QString &line)
{
    int count = 0;
    for (int i = 0; i + 1 < line.size(); ++i)
        if (line[i] == QLatin1Char('.') || line[i] == QLatin1Char(','))
            ++count;
    return count;
}

float Field_Float(const QString &field)
{
    return veltrane::Fix_Leading_Point(field).toFloat();
}

// A line without letters, or one that is nothing but numbers with exponents.
bool Is_Coordinate_Line(const QString &line)
{
    return !veltrane::Has_Letters(line) || ::Is_Number_Line(line);
}

QStringList Line_Fields(const QString &line)
{
    if (!veltrane::Has_Letters(line))
        return veltrane::Split_Number_Fields(line);
    const auto f = ::Coordinate_Fields(line);
    return QStringList{f[0], f[1], f[2]};
}

// Calls lineFn with the fields of every numeric line of the file.
bool For_Each_Numeric_Line(const QString &path, const std::function<void(const QStringList &)> &lineFn)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::System);
    while (!in.atEnd()) {
        const QString line = veltrane::Clean_Airfoil_Line(in.readLine());
        if (line.isEmpty() || !Is_Coordinate_Line(line))
            continue;
        lineFn(Line_Fields(line));
    }
    return true;
}

} // namespace

QString Clean_Airfoil_Line(const QString &line)
{
    return ::Clean_Airfoil_Line(line);
}

QString Fix_Leading_Point(const QString &text)
{
    return ::Fix_Leading_Point(text);
}

QStringList Split_Number_Fields(const QString &line)
{
    QStringList fields{QString(), QString(), QString()};
    int field = 0;
    bool inOther = false;
    for (QChar c : line) {
        if (Is_Number_Char(c)) {
            inOther = false;
            if (field < 3)
                fields[field].append(c);
        } else if (!inOther) {
            inOther = true;
            ++field;
        }
    }
    return fields;
}

bool Has_Letters(const QString &text)
{
    return ::Has_Letters(text);
}

QPolygonF Read_Airfoil_File(const QString &path)
{
    if (path.isEmpty())
        return {};
    // A count line for two surfaces is told by the counts and the points that
    // follow, wherever the surfaces' first points lie.
    if (::Has_Surface_Counts(path))
        return veltrane::Read_Airfoil_Half(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    in.setEncoding(QStringConverter::System);

    int lineIndex = 0;
    int numeric = 0;
    int lastCount = 0;
    float offset = 0.0f;
    float kept[3] = {0.0f, 0.0f, 0.0f};
    while (!in.atEnd() && numeric < 3) {
        const QString line = veltrane::Clean_Airfoil_Line(in.readLine());
        if (line.isEmpty() || !Is_Coordinate_Line(line)) {
            lastCount = 0;
            ++lineIndex;
            continue;
        }
        lastCount = Separator_Count(line);
        const QStringList fields = Line_Fields(line);
        const float first = Field_Float(fields[0]);
        if (lineIndex <= 3 && first < 0.0f)
            offset = -1.0f;
        kept[numeric++] = first + offset;
        ++lineIndex;
    }
    file.close();

    switch (lastCount) {
    case 3:
        return veltrane::Read_Airfoil_Columns(path);
    case 1:
        return veltrane::Read_Airfoil_Half(path);
    case 2:
        // With fewer than three numeric lines the half-profile test has nothing
        // to look at: such a short file is read as an x-y list.
        if (numeric == 3 && kept[0] >= 1.0f && kept[1] <= 0.0f && kept[2] > 0.0f)
            return veltrane::Read_Airfoil_Half(path);
        return veltrane::Read_Airfoil_Points(path);
    default:
        return {};
    }
}

int Count_Coordinate_Lines(const QString &path)
{
    int count = 0;
    For_Each_Numeric_Line(path, [&](const QStringList &) { ++count; });
    return count;
}

QPolygonF Read_Airfoil_Half(const QString &path)
{
    QPolygonF lines;
    const bool ok = For_Each_Numeric_Line(path, [&](const QStringList &f) {
        lines.append(QPointF(double(Field_Float(f[0])), double(Field_Float(f[1]))));
    });
    if (!ok)
        return {};
    const int n = lines.size();
    // A count line for both surfaces, each listed from the leading edge: read
    // them as korvane does.
    if (n > 0 && ::Has_Surface_Counts(path))
        return ::Read_Airfoil_Half(path);
    QPolygonF out;
    for (int i = n - 1; i >= 1; --i)
        out.append(lines[i]);
    for (int i = 2; i < n; ++i)
        out.append(QPointF(lines[i].x(), -lines[i].y()));
    return out;
}

QPolygonF Read_Airfoil_Points(const QString &path)
{
    QPolygonF out;
    For_Each_Numeric_Line(path, [&](const QStringList &f) {
        // Every point, also those ahead of x = 0 (noses that reach forward):
        // the normalisation places the leading edge.
        out.append(QPointF(double(Field_Float(f[0])), double(Field_Float(f[1]))));
    });
    return out;
}

QPolygonF Read_Airfoil_Columns(const QString &path)
{
    struct Row
    {
        double x, y1, y2;
    };
    QVector<Row> rows;
    const bool ok = For_Each_Numeric_Line(path, [&](const QStringList &f) {
        rows.append(Row{double(Field_Float(f[0])), double(Field_Float(f[1])), double(Field_Float(f[2]))});
    });
    if (!ok)
        return {};
    QPolygonF out;
    for (int i = rows.size() - 1; i >= 0; --i)
        out.append(QPointF(rows[i].x, rows[i].y2));
    for (int i = 0; i < rows.size(); ++i)
        out.append(QPointF(rows[i].x, rows[i].y1));
    return out;
}

QPolygonF Normalise_Contour(const QPolygonF &points)
{
    const int n = points.size();
    if (n == 0)
        return {};
    // Extremes start from the first point, so coordinates beyond +-1000 (a
    // file in millimetres) are measured correctly too.
    double lo = points[0].x();
    double hi = points[0].x();
    for (const QPointF &p : points) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return {};
        lo = std::min(lo, p.x());
        hi = std::max(hi, p.x());
    }
    const double range = hi - lo;
    if (!(range > 0.0) || !std::isfinite(range))
        return {};
    const double x0 = points[0].x() / range;
    const double y0 = points[0].y() / range;
    QPolygonF out(n);
    for (int i = 0; i < n; ++i)
        out[i] = QPointF(points[i].x() / range - x0 + 1.0, points[i].y() / range - y0);
    return out;
}

QString Thickness_Percent(const QPolygonF &points)
{
    return QStringLiteral("%1").arg(100.0 * Section_Thickness(points).thickness, 0, 'f', 2);
}

} // namespace veltrane
