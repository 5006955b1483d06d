#include "airfoils/section.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// The walk of Surface_Y from the piece that starts at index `from`.
bool Surface_Y_From(const QPolygonF &p, int from, int end, int step, double x, double &y)
{
    for (int i = from; i != end; i += step) {
        const double a = p[i].x(), b = p[i + step].x();
        if ((x - a) * (x - b) <= 0.0 && a != b) {
            y = p[i].y() + (p[i + step].y() - p[i].y()) * (x - a) / (b - a);
            return true;
        }
    }
    return false;
}

// One surface of a contour, from the leading edge to an end, with the
// running largest x of its points from the leading edge on: a piece can only
// span x once that reaches x, so the walk for x starts there instead of at
// the leading edge, and finds the same piece.
class SurfaceWalk
{
public:
    SurfaceWalk(const QPolygonF &p, int le, int end)
        : p_(p), le_(le), end_(end), step_(end < le ? -1 : 1)
    {
        reach_.reserve(size_t(std::abs(end - le)) + 1);
        double most = -std::numeric_limits<double>::infinity();
        for (int i = le;; i += step_) {
            if (p[i].x() > most)
                most = p[i].x();
            reach_.push_back(most);
            if (i == end)
                break;
        }
    }

    bool Y(double x, double &y) const
    {
        // reach_[k] is the largest x of the points 0..k of the walk: the
        // pieces ahead of point k - 1, for the first k that reaches x, lie
        // short of x by at least x - reach_[k - 1] at both ends, so they fail
        // the test of the walk, unless that distance squared rounds to zero.
        int k = int(std::lower_bound(reach_.begin(), reach_.end(), x) - reach_.begin());
        if (k > 0) {
            const double shortBy = x - reach_[size_t(k - 1)];
            k = shortBy * shortBy > 0.0 ? k - 1 : 0;
        }
        return Surface_Y_From(p_, le_ + k * step_, end_, step_, x, y);
    }

private:
    const QPolygonF &p_;
    int le_, end_, step_;
    std::vector<double> reach_;
};

} // namespace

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
    return Surface_Y_From(p, le, end, end < le ? -1 : 1, x, y);
}

SectionThickness Section_Thickness(const QPolygonF &contour)
{
    SectionThickness result;
    const int n = contour.size();
    if (n < 3)
        return result;
    const int le = Leading_Edge_Index(contour);
    const SurfaceWalk first(contour, le, 0), second(contour, le, n - 1);
    std::vector<double> stations;
    stations.reserve(size_t(n));
    for (const QPointF &p : contour)
        stations.push_back(p.x());
    std::sort(stations.begin(), stations.end());
    bool found = false;
    for (double x : stations) {
        double y1 = 0.0, y2 = 0.0;
        if (!first.Y(x, y1) || !second.Y(x, y2))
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
