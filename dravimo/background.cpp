#include "dravimo/background.h"

#include "airfoils/airfoilfile.h"
#include "airfoils/section.h"

#include <algorithm>

namespace dravimo {

namespace {
// A value held at single precision. The store through a volatile keeps the
// rounding: GCC 12's SLP vectoriser folds a paired double -> float -> double
// conversion away at -O2.
double Single_Precision(double v)
{
    volatile float f = float(v);
    return double(f);
}
} // namespace

QPolygonF Load_Background_Airfoil(const QString &path)
{
    // The suite's reader; this program keeps the values at single precision.
    QPolygonF raw = Read_Airfoil_File(path);
    for (QPointF &p : raw)
        p = QPointF(Single_Precision(p.x()), Single_Precision(p.y()));
    return Normalize_Airfoil(Normalize_Airfoil(raw, 1), 1);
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
    // The highest and the lowest point, for the top/bottom text.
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
    const SectionThickness thickness = Section_Thickness(points);
    const double xt = points[top].x();
    const double xb = points[bottom].x();
    texts.thickness = QStringLiteral(" Thickness: %1  at  %2 %")
                          .arg(thickness.thickness * 100.0, 0, 'f', 2)
                          .arg(thickness.station * 100.0, 0, 'f', 2);
    texts.top_bottom = QStringLiteral(" Top: at %1   Bottom: at: %2 ")
                           .arg(xt * 100.0, 0, 'f', 2)
                           .arg(xb * 100.0, 0, 'f', 2);
    return texts;
}

} // namespace dravimo
