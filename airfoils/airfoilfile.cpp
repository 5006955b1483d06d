#include "airfoils/airfoilfile.h"
#include "airfoils/section.h"

#include "airfoils/airfoilops.h"

#include <QFile>
#include <QSaveFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// No airfoil file comes anywhere near this; larger files are not read at all.
constexpr qint64 kMaxAirfoilFileBytes = 64 * 1024 * 1024;

// A line that is not empty after clean-up and holds no letter.
struct NumericLine
{
    int index = 0;     // line index in the file, counted from 0
    QString cleaned;   // the line after Clean_Airfoil_Line
    std::array<QString, 3> fields;
};

bool Looks_Like_Unicode_Bom(const QByteArray &bytes)
{
    auto starts = [&](std::initializer_list<unsigned char> bom) {
        if (bytes.size() < int(bom.size()))
            return false;
        int i = 0;
        for (unsigned char c : bom)
            if (static_cast<unsigned char>(bytes[i++]) != c)
                return false;
        return true;
    };
    return starts({0xFF, 0xFE}) || starts({0xFE, 0xFF});
}

// Reads the whole file as text lines (LF, CR LF and lone CR all end a line).
// Returns false when the file cannot be opened, is unreasonably large or is not
// a text file (NUL bytes outside a UTF-16/32 file).
bool Read_Text_Lines(const QString &path, QStringList &lines)
{
    lines.clear();
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(kMaxAirfoilFileBytes + 1);
    if (bytes.size() > kMaxAirfoilFileBytes)
        return false;
    if (bytes.contains('\0') && !Looks_Like_Unicode_Bom(bytes))
        return false;

    QTextStream stream(bytes, QIODevice::ReadOnly);   // UTF-8, a BOM is honoured
    const QString text = stream.readAll();
    QString current;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            lines.append(current);
            current.clear();
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        lines.append(current);
    return true;
}

std::vector<NumericLine> Numeric_Lines(const QStringList &lines)
{
    std::vector<NumericLine> out;
    for (int j = 0; j < lines.size(); ++j) {
        const QString cleaned = Clean_Airfoil_Line(lines[j]);
        if (cleaned.isEmpty() || (Has_Letters(cleaned) && !Is_Number_Line(cleaned)))
            continue;
        NumericLine nl;
        nl.index = j;
        nl.cleaned = cleaned;
        nl.fields = Coordinate_Fields(cleaned);
        out.push_back(nl);
    }
    return out;
}

// Number of "." and "," in the line without its last character.
int Dot_Count(const QString &cleaned)
{
    int g = 0;
    for (int i = 0; i + 1 < cleaned.size(); ++i)
        if (cleaned[i] == QLatin1Char('.') || cleaned[i] == QLatin1Char(','))
            ++g;
    return g;
}

float Field_Single(const QString &field)
{
    const double v = Airfoil_Field_Value(field);
    if (std::fabs(v) > 3.0e38)   // beyond single precision: no usable number
        return 0.0f;
    return static_cast<float>(v);
}

bool Is_Whole_Count(float v)
{
    return v >= 2.0f && v < 1.0e6f && std::floor(v) == v;
}

// The first numeric line of a two-surface file counts the points of its two
// surfaces ("33. 29.", in either order): two whole numbers of at least 2. The
// points that follow confirm it: as many as the two counts together, or two
// runs that each start at the leading edge (the least x) and run away from it.
bool Surface_Counts(const std::vector<NumericLine> &rows)
{
    if (rows.size() < 5)
        return false;
    const float nu = Field_Single(rows[0].fields[0]);
    const float nl = Field_Single(rows[0].fields[1]);
    if (!Is_Whole_Count(nu) || !Is_Whole_Count(nl))
        return false;
    const int n = int(rows.size()) - 1;
    if (int(nu) + int(nl) == n)
        return true;
    std::vector<double> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = Airfoil_Field_Value(rows[size_t(i) + 1].fields[0]);
    const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
    const double least = *lo, range = *hi - *lo;
    if (!(range > 0.0))
        return false;
    auto atNose = [&](double v) { return v - least <= 0.01 * range; };
    if (!atNose(x[0]))
        return false;
    int restarts = 0;
    for (int i = 1; i < n; ++i)
        if (x[size_t(i)] < x[size_t(i) - 1] && atNose(x[size_t(i)]) && !atNose(x[size_t(i) - 1]))
            ++restarts;
    return restarts == 1;
}

AirfoilLayout Detect_Layout(const QStringList &lines)
{
    if (Surface_Counts(Numeric_Lines(lines)))
        return AirfoilLayout::HalfProfile;
    // g is the dot count of the last line read; f holds the first field of the
    // first three numeric lines (0 for lines the file does not have).
    int g = 0;
    float f[3] = {0.0f, 0.0f, 0.0f};
    int count = 0;
    for (int j = 0; j < lines.size() && count < 3; ++j) {
        const QString cleaned = Clean_Airfoil_Line(lines[j]);
        if (cleaned.isEmpty() || (Has_Letters(cleaned) && !Is_Number_Line(cleaned))) {
            g = 0;
            continue;
        }
        g = Dot_Count(cleaned);
        const auto fields = Coordinate_Fields(cleaned);
        f[count++] = Field_Single(fields[0]);
    }
    switch (g) {
    case 3:
        return AirfoilLayout::ThreeColumns;
    case 2:
        // A count, then the leading edge at x = 0, then a point behind it.
        if (f[0] >= 1.0f && f[1] <= 0.0f && f[2] > 0.0f)
            return AirfoilLayout::HalfProfile;
        return AirfoilLayout::PointList;
    case 1:
        return AirfoilLayout::HalfProfile;
    default:
        return AirfoilLayout::None;
    }
}

QPolygonF Points_From(const std::vector<NumericLine> &rows)
{
    QPolygonF out;
    out.reserve(int(rows.size()));
    for (const NumericLine &r : rows)
        out.append(QPointF(Airfoil_Field_Value(r.fields[0]), Airfoil_Field_Value(r.fields[1])));
    return out;
}


QPolygonF Half_From(const std::vector<NumericLine> &rows)
{
    const int n = int(rows.size());
    std::vector<float> x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[i] = Field_Single(rows[i].fields[0]);
        y[i] = Field_Single(rows[i].fields[1]);
    }
    QPolygonF out;
    if (n == 0)
        return out;

    // A count line for both surfaces: both are given, each from the leading
    // edge to the trailing edge.
    const float nu = x[0];
    if (Surface_Counts(rows)) {
        // The lower surface starts where x runs back to the leading edge. Files
        // whose two counts are swapped are common, so that point decides and
        // the count only when x never runs back.
        float least = x[1], most = x[1];
        for (int i = 2; i < n; ++i) {
            least = std::min(least, x[i]);
            most = std::max(most, x[i]);
        }
        int restart = 0, firstBack = 0;
        for (int i = 2; i < n; ++i)
            if (x[i] < x[i - 1]) {
                if (firstBack == 0)
                    firstBack = i - 1;
                if (restart == 0 && x[i] - least <= 0.01f * (most - least))
                    restart = i - 1;
            }
        const int upper = restart > 0 ? restart : (firstBack > 0 ? firstBack : std::min(int(nu), n - 1));
        out.reserve(n);
        for (int i = upper; i >= 1; --i)
            out.append(QPointF(x[i], y[i]));
        for (int i = upper + 1; i < n; ++i) {
            if (i == upper + 1 && x[i] == x[1] && y[i] == y[1])
                continue;   // the leading edge is listed with both surfaces
            out.append(QPointF(x[i], y[i]));
        }
        return out;
    }

    // One surface from the leading edge, mirrored; the count line is no point.
    out.reserve(2 * n);
    for (int i = n - 1; i >= 1; --i)
        out.append(QPointF(x[i], y[i]));
    if (n > 2)
        for (int i = 2; i < n; ++i)
            out.append(QPointF(x[i], -y[i]));
    return out;
}

QPolygonF Columns_From(const std::vector<NumericLine> &rows)
{
    const int n = int(rows.size());
    std::vector<double> x(n), y1(n), y2(n);
    for (int i = 0; i < n; ++i) {
        x[i] = Field_Single(rows[i].fields[0]);
        y1[i] = Field_Single(rows[i].fields[1]);
        y2[i] = Field_Single(rows[i].fields[2]);
    }
    QPolygonF out;
    out.reserve(2 * n);
    for (int i = n - 1; i >= 0; --i)
        out.append(QPointF(x[i], y2[i]));
    for (int i = 0; i < n; ++i)
        out.append(QPointF(x[i], y1[i]));
    return out;
}

QString Table_Row(double x, double y)
{
    return QStringLiteral("%1   %2 \t\n").arg(x, 7, 'f', 5).arg(y, 7, 'f', 5);
}

// A point that lies far off all the others: beyond the box round them by
// more than the box's own size (a count line read as a point, a misprint by
// an order of magnitude). Its index, or -1.
int Far_Off_Point(const QPolygonF &points)
{
    const int n = points.size();
    if (n < 3)
        return -1;
    struct Box
    {
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        Box with(const QPointF &p) const
        {
            return Box{std::min(x0, p.x()), std::max(x1, p.x()), std::min(y0, p.y()), std::max(y1, p.y())};
        }
        Box with(const Box &b) const
        {
            return Box{std::min(x0, b.x0), std::max(x1, b.x1), std::min(y0, b.y0), std::max(y1, b.y1)};
        }
    };
    std::vector<Box> before(size_t(n) + 1), after(size_t(n) + 1);
    for (int i = 0; i < n; ++i)
        before[size_t(i) + 1] = before[size_t(i)].with(points[i]);
    for (int i = n - 1; i >= 0; --i)
        after[size_t(i)] = after[size_t(i) + 1].with(points[i]);
    for (int i = 0; i < n; ++i) {
        const Box others = before[size_t(i)].with(after[size_t(i) + 1]);
        const double size = std::max(others.x1 - others.x0, others.y1 - others.y0);
        if (!(size > 0.0))
            continue;
        const QPointF p = points[i];
        const double off = std::max({others.x0 - p.x(), p.x() - others.x1, others.y0 - p.y(), p.y() - others.y1});
        if (off > size)
            return i;
    }
    return -1;
}

// Largest thickness and largest camber (either sign) of a contour with its
// leading edge at x = 0 and unit chord that runs from the trailing edge over
// one surface to the leading edge (its least x) and back, from the y of both
// surfaces at every hundredth of the chord.
void Thickness_And_Camber(const QPolygonF &p, double &thickness, double &camber)
{
    thickness = camber = 0.0;
    const int n = p.size();
    const int le = Leading_Edge_Index(p);
    for (int k = 1; k < 100; ++k) {
        const double x = k / 100.0;
        double yu = 0.0, yl = 0.0;
        if (!Surface_Y(p, le, 0, x, yu) || !Surface_Y(p, le, n - 1, x, yl))
            continue;
        thickness = std::max(thickness, yu - yl);
        camber = std::max(camber, std::fabs((yu + yl) / 2.0));
    }
}

} // namespace

QString Clean_Airfoil_Line(const QString &line)
{
    static const QString removed = QStringLiteral("?!'`_@#$%^&*(){}[]|;:/><~=+") + QChar(0x00AB) + QChar(0x00BB);
    QString out;
    out.reserve(line.size());
    for (QChar c : line) {
        if (c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
        else if (c == QLatin1Char(','))
            c = QLatin1Char('.');
        if (removed.contains(c))
            continue;
        out.append(c);
    }
    return out.trimmed();
}

bool Has_Letters(const QString &text)
{
    for (QChar c : text)
        if (c.isLetter())
            return true;
    return false;
}

bool Is_Number_Line(const QString &cleaned)
{
    const QStringList tokens = cleaned.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (tokens.isEmpty())
        return false;
    for (const QString &t : tokens) {
        bool ok = false;
        const double v = Fix_Leading_Point(t).toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return false;
    }
    return true;
}

std::array<QString, 3> Coordinate_Fields(const QString &cleaned)
{
    if (!Has_Letters(cleaned))
        return Split_Number_Fields(cleaned);
    std::array<QString, 3> fields;
    const QStringList tokens = cleaned.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < 3 && i < tokens.size(); ++i)
        fields[size_t(i)] = tokens[i];
    return fields;
}

std::array<QString, 3> Split_Number_Fields(const QString &line)
{
    std::array<QString, 3> fields;
    int current = 0;
    bool inSeparator = false;
    for (QChar c : line) {
        const bool numberChar = (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                                || c == QLatin1Char('.') || c == QLatin1Char('-');
        if (numberChar) {
            if (current < 3)   // runs after the third have no field and are ignored
                fields[current].append(c);
            inSeparator = false;
        } else if (!inSeparator) {
            ++current;
            inSeparator = true;
        }
    }
    return fields;
}

QString Fix_Leading_Point(const QString &text)
{
    QString out = text;
    if (out.startsWith(QLatin1Char('.')))
        out.replace(QLatin1String("."), QLatin1String("0."));
    else
        out.replace(QLatin1String("-."), QLatin1String("-0."));
    return out;
}

double Airfoil_Field_Value(const QString &field)
{
    bool ok = false;
    const double v = Fix_Leading_Point(field).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return 0.0;
    return v;
}

bool Has_Surface_Counts(const QString &path)
{
    QStringList lines;
    return Read_Text_Lines(path, lines) && Surface_Counts(Numeric_Lines(lines));
}

AirfoilLayout Detect_Airfoil_Layout(const QString &path)
{
    QStringList lines;
    if (!Read_Text_Lines(path, lines))
        return AirfoilLayout::None;
    return Detect_Layout(lines);
}

QPolygonF Read_Airfoil_Points(const QString &path)
{
    QStringList lines;
    if (!Read_Text_Lines(path, lines))
        return {};
    return Points_From(Numeric_Lines(lines));
}

QPolygonF Read_Airfoil_Half(const QString &path)
{
    QStringList lines;
    if (!Read_Text_Lines(path, lines))
        return {};
    return Half_From(Numeric_Lines(lines));
}

QPolygonF Read_Airfoil_Columns(const QString &path)
{
    QStringList lines;
    if (!Read_Text_Lines(path, lines))
        return {};
    return Columns_From(Numeric_Lines(lines));
}

QPolygonF Read_Airfoil_File(const QString &path)
{
    QStringList lines;
    if (!Read_Text_Lines(path, lines))
        return {};
    switch (Detect_Layout(lines)) {
    case AirfoilLayout::PointList:
        return Points_From(Numeric_Lines(lines));
    case AirfoilLayout::HalfProfile:
        return Half_From(Numeric_Lines(lines));
    case AirfoilLayout::ThreeColumns:
        return Columns_From(Numeric_Lines(lines));
    case AirfoilLayout::None:
        break;
    }
    return {};
}

QStringList Airfoil_Table_Lines(const QString &path, const QPolygonF &airfoil)
{
    QStringList lines;
    lines.reserve(airfoil.size() / 10 + 4);
    lines.append(path + QStringLiteral(" \t\n"));
    lines.append(Table_Row(1.0, 0.0));
    for (int i = 1; i < airfoil.size(); i += 10)
        lines.append(Table_Row(airfoil[i].x(), airfoil[i].y()));
    lines.append(Table_Row(1.0, 0.0));
    return lines;
}

bool Write_Airfoil_Table(const QString &path, const QPolygonF &airfoil)
{
    if (path.isEmpty())
        return false;
    // Written whole or not at all: the old file stays until the new one is
    // complete. Not in text mode: every line ends in a bare line feed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        QTextStream out(&file);
        for (const QString &line : Airfoil_Table_Lines(path, airfoil))
            out << line;
        out.flush();
        if (out.status() != QTextStream::Ok) {
            file.cancelWriting();
            return false;
        }
    }
    return file.commit();
}

QPolygonF Import_Airfoil_File(const QString &path, QString *message)
{
    if (message)
        message->clear();
    const QString name = QFileInfo(path).fileName();
    auto fail = [&](const QString &why) {
        if (message)
            *message = QStringLiteral("No usable airfoil in \"%1\": %2.").arg(name, why);
        return QPolygonF();
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no file was given"));
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return fail(QStringLiteral("the file cannot be read"));

    const QPolygonF raw = Read_Airfoil_File(path);
    if (raw.isEmpty())
        return fail(QStringLiteral("no airfoil coordinates were found"));
    if (raw.size() < 3)
        return fail(QStringLiteral("it holds %1 point(s), an airfoil needs at least three").arg(raw.size()));
    const int far = Far_Off_Point(raw);
    if (far >= 0)
        return fail(QStringLiteral("its point %1 (%2, %3) lies far off all the others")
                        .arg(far + 1)
                        .arg(raw[far].x(), 0, 'g', 6)
                        .arg(raw[far].y(), 0, 'g', 6));

    // Straight lines between the file's points first (a spline through a few
    // dozen points swings near the nose), then the spline through those.
    QPolygonF p = Resample_Along_Length(
        Resample_Along_Polyline(raw, std::max(ARC_LENGTH_MIN_SAMPLES, int(raw.size()) / 2)), AIRFOIL_POINTS);
    if (p.size() != AIRFOIL_POINTS)
        return fail(QStringLiteral("its points do not form a contour"));

    double xmin = p.first().x(), xmax = p.first().x();
    for (const QPointF &q : p) {
        xmin = std::min(xmin, q.x());
        xmax = std::max(xmax, q.x());
    }
    const double chord = xmax - xmin;
    if (!(chord > 0.0) || !std::isfinite(chord))
        return fail(QStringLiteral("all its points have the same x (no chord)"));
    // Leading edge on x = 0, chord 1, the trailing edge's midpoint on y = 0.
    const double yte = (p.first().y() + p.last().y()) / 2.0;
    double ymin = 0.0, ymax = 0.0, area = 0.0;
    for (QPointF &q : p) {
        q = QPointF((q.x() - xmin) / chord, (q.y() - yte) / chord);
        if (!std::isfinite(q.x()) || !std::isfinite(q.y()))
            return fail(QStringLiteral("its coordinates are out of range"));
        ymin = std::min(ymin, q.y());
        ymax = std::max(ymax, q.y());
    }
    if (ymax - ymin <= 0.0)
        return fail(QStringLiteral("it has no thickness"));
    for (int i = 0; i + 1 < p.size(); ++i)
        area += p[i].x() * p[i + 1].y() - p[i + 1].x() * p[i].y();
    // From the trailing edge over the upper surface first (counter-clockwise).
    if (area < 0.0)
        std::reverse(p.begin(), p.end());
    // No section is cambered by a fifth of its chord or thicker than half of it.
    double thickness = 0.0, camber = 0.0;
    Thickness_And_Camber(p, thickness, camber);
    if (camber > 0.2)
        return fail(QStringLiteral("its camber of %1 % of the chord is far beyond that of any section")
                        .arg(100.0 * camber, 0, 'f', 1));
    if (thickness > 0.5)
        return fail(QStringLiteral("its thickness of %1 % of the chord is far beyond that of any section")
                        .arg(100.0 * thickness, 0, 'f', 1));
    return p;
}
