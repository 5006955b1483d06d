/*
 * Measures an airfoil section by splitting its contour at the leading edge and reading both
 * surfaces at the x of each contour point.
 */
#include "airfoils/section.h"

#include <algorithm>
#include <cmath>
#include <vector>

int Leading_Edge_Index(const QPolygonF &contour)
{
    int le = 0;
    for (int i = 1; i < contour.size(); ++i)
        if (contour[i].x() < contour[le].x())
            le = i;
    return le;
}

bool Surface_Y(const QPolygonF &p, int le, int end, double x, double &y)
{
    const int step = end < le ? -1 : 1;
    for (int i = le; i != end; i += step) {
        const double a = p[i].x(), b = p[i + step].x();
        // The product is zero or negative when x lies between a and b, ends included. A vertical
        // piece is passed over, as it would divide by zero. With a = 0, b = 0.2, x = 0.05 and y
        // going from 0 to 0.04, the result is 0.01.
        if ((x - a) * (x - b) <= 0.0 && a != b) {
            y = p[i].y() + (p[i + step].y() - p[i].y()) * (x - a) / (b - a);
            return true;
        }
    }
    return false;
}

SectionThickness Section_Thickness(const QPolygonF &contour)
{
    SectionThickness result;
    const int n = contour.size();
    if (n < 3)
        return result;
    const int le = Leading_Edge_Index(contour);
    std::vector<double> stations;
    stations.reserve(size_t(n));
    for (const QPointF &p : contour)
        stations.push_back(p.x());
    // Ascending order and the strict comparison below keep the least x among equal thicknesses.
    std::sort(stations.begin(), stations.end());
    bool found = false;
    for (double x : stations) {
        double y1 = 0.0, y2 = 0.0;
        if (!Surface_Y(contour, le, 0, x, y1) || !Surface_Y(contour, le, n - 1, x, y2))
            continue;
        const double t = std::fabs(y1 - y2);
        if (!found || t > result.thickness) {
            result.thickness = t;
            result.station = x;
            found = true;
        }
    }
    return result;
}
