#include "dravimo/background.h"

#include <QFile>
#include <QTextStream>

#include <algorithm>

namespace dravimo {

namespace {
// TEMPORARY stand-in until the suite's airfoil reader is merged: x-y lines only.
QPolygonF Read_Background_File(const QString &path)
{
    QPolygonF points;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return points;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList f = in.readLine().simplified().split(QLatin1Char(' '));
        bool okx = false, oky = false;
        if (f.size() >= 2) {
            const double x = f[0].toDouble(&okx), y = f[1].toDouble(&oky);
            if (okx && oky)
                points.append(QPointF(float(x), float(y)));
        }
    }
    return points;
}
} // namespace

QPolygonF Load_Background_Airfoil(const QString &path)
{
    return Normalize_Airfoil(Normalize_Airfoil(Read_Background_File(path), 1), 1);
}

QPolygonF Normalize_Airfoil(const QPolygonF &points, int factor)
{
    QPolygonF result;
    if (points.isEmpty())
        return result;
    double xmax = -10000.0, xmin = 10000.0;
    for (const QPointF &p : points) {
        xmax = std::max(xmax, p.x());
        xmin = std::min(xmin, p.x());
    }
    double extent = xmax - xmin;
    // All points on one x: nothing to scale by, the points are only shifted.
    if (!(extent > 0.0))
        extent = 1.0;
    QPolygonF work;
    work.reserve(points.size());
    for (const QPointF &p : points)
        work.append(QPointF(p.x() / extent, factor * p.y() / extent));
    const QPointF first = work.first();
    result.reserve(work.size());
    for (const QPointF &p : work) {
        const double g = p.x() - first.x() + 1.0;
        if (In_Range_Double(0.0, 1.0, g))
            result.append(QPointF(g, p.y() - first.y()));
    }
    return result;
}

bool In_Range_Double(double a, double b, double c)
{
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    return lo <= c && c <= hi;
}

ThicknessTexts Thickness_Text(const QPolygonF &points)
{
    double ymax = -10000.0, ymin = 10000.0;
    int top = 0, bottom = 0;
    for (int i = 0; i < points.size(); ++i) {
        const double y = points[i].y();
        if (y > ymax) {
            ymax = y;
            top = i;
        }
        if (y < ymin) {
            ymin = y;
            bottom = i;
        }
    }
    ThicknessTexts texts;
    if (points.isEmpty())
        return texts;
    const double t = (ymax - ymin) * 100.0;
    const double xt = points[top].x();
    const double xb = points[bottom].x();
    texts.thickness = QStringLiteral(" Thickness: %1  at  %2 %")
                          .arg(t, 0, 'f', 2)
                          .arg((xt + xb) * 100.0 * 0.5, 0, 'f', 2);
    texts.top_bottom = QStringLiteral(" Top: at %1   Bottom: at: %2 ")
                           .arg(xt * 100.0, 0, 'f', 2)
                           .arg(xb * 100.0, 0, 'f', 2);
    return texts;
}

} // namespace dravimo
