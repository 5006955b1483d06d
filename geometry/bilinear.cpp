#include "geometry/bilinear.h"

#include "geometry/core/numeric.h"

#include <algorithm>
#include <cmath>

namespace {

// Distance of p from the segment a b.
double Segment_Distance(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    const double len2 = ab.x() * ab.x() + ab.y() * ab.y();
    double t = 0;
    if (len2 > 0)
        t = std::clamp(((p.x() - a.x()) * ab.x() + (p.y() - a.y()) * ab.y()) / len2, 0.0, 1.0);
    return Point_Distance(p, a + t * ab);
}

// Inside the closed strip polygon, its edges included: outline points lie
// exactly on a quad's edge, where the fill rule alone may say "outside".
bool Strip_Contains(const QPolygonF &strip, const QPointF &p, double tolerance)
{
    if (strip.containsPoint(p, Qt::OddEvenFill))
        return true;
    for (int i = 0; i + 1 < strip.size(); ++i)
        if (Segment_Distance(p, strip[i], strip[i + 1]) <= tolerance)
            return true;
    return false;
}

// Bisection for the parameter t of the family of lines E(t) F(t), with
// E(t) = e0 + t (e1 - e0) and F(t) = f0 + t (f1 - f0).
double Inverse_Along(const QPointF &e0, const QPointF &e1, const QPointF &f0, const QPointF &f1,
                     const QPointF &p)
{
    auto E = [&](double t) { return QPointF(t * e1.x() + (1 - t) * e0.x(), t * e1.y() + (1 - t) * e0.y()); };
    auto F = [&](double t) { return QPointF(t * f1.x() + (1 - t) * f0.x(), t * f1.y() + (1 - t) * f0.y()); };
    // Edge tolerance relative to the size of the quad: rounding only.
    const double size = std::max({Point_Distance(e0, e1), Point_Distance(f0, f1), Point_Distance(e0, f0),
                                  Point_Distance(e1, f1)});
    const double tolerance = 1e-9 * std::max(size, 1.0);
    double lo = 0, mid = 1, hi = 1;
    bool first = true;
    do {
        QPolygonF strip;
        strip << E(lo) << E(mid) << F(mid) << F(lo) << E(lo);
        if (Strip_Contains(strip, p, tolerance)) {
            hi = mid;
        } else {
            // Not even inside the whole quad.
            if (first)
                return 0;
            lo = mid;
        }
        first = false;
        mid = (hi + lo) * 0.5;
    } while (std::fabs(hi - lo) >= 0.00001);
    // The point lies between lo and hi, less than 1e-5 apart; lo keeps edge points
    // at u = 0 exactly there.
    const double l = lo;
    const double len = Point_Distance(e0, e1);
    if (len == 0)
        return 0;
    return Point_Distance(e0, E(l)) / len;
}

} // namespace

double Inverse_Bilinear_U(const Quad2D &q, const QPointF &p)
{
    return Inverse_Along(q[0], q[1], q[3], q[2], p);
}

double Inverse_Bilinear_V(const Quad2D &q, const QPointF &p)
{
    return Inverse_Along(q[0], q[3], q[1], q[2], p);
}

QuadParam Quad_Point_Param(const QPointF &p, const Quad2D &a)
{
    QuadParam q;
    for (int k = 0; k < 4; ++k)
        if (Point_Distance(p, a[k]) < 0.0001) {
            q.corner = k;
            return q;
        }
    q.u = Inverse_Bilinear_U(a, p);
    q.v = Inverse_Bilinear_V(a, p);
    return q;
}

QPointF Quad_Param_Point_2D(const QuadParam &q, const Quad2D &b)
{
    if (q.corner >= 0)
        return b[q.corner];
    const double u = q.u, v = q.v;
    return v * u * b[2] + (v * (1 - u) * b[3] + (u * (1 - v) * b[1] + (1 - u) * (1 - v) * b[0]));
}

QVector3D Quad_Param_Point_3D(const QuadParam &q, const Quad3D &b)
{
    if (q.corner >= 0)
        return b[q.corner];
    const double u = q.u, v = q.v;
    auto coord = [&](int c) {
        const float t2 = float(v * u * b[2][c]);
        const float t3 = float(v * (1 - u) * b[3][c]);
        const float t1 = float(u * (1 - v) * b[1][c]);
        const float t0 = float((1 - u) * (1 - v) * b[0][c]);
        return float(t2 + (t3 + (t1 + t0)));
    };
    return QVector3D(coord(0), coord(1), coord(2));
}

QPointF Map_Quad_Point_2D(const QPointF &p, const Quad2D &a, const Quad2D &b)
{
    return Quad_Param_Point_2D(Quad_Point_Param(p, a), b);
}

QVector3D Map_Quad_Point_3D(const QPointF &p, const Quad2D &a, const Quad3D &b)
{
    return Quad_Param_Point_3D(Quad_Point_Param(p, a), b);
}

QPointF Blend_Three_Points(const QPointF &p1, const QPointF &p2, const QPointF &p3, double s, double t)
{
    return (1 - t) * p2 + t * ((1 - s) * p1 + s * p3);
}

double Line_Crossing_Param(const QPointF &p0, const QPointF &p1, const QLineF &line)
{
    QPointF x;
    if (QLineF(p0, p1).intersects(line, &x) == QLineF::NoIntersection)
        return 0;
    if (p1.x() - p0.x() != 0)
        return (x.x() - p0.x()) / (p1.x() - p0.x());
    if (p1.y() - p0.y() != 0)
        return (x.y() - p0.y()) / (p1.y() - p0.y());
    return 0;
}

double Line_Ratio_Param(const QPointF &p0, const QPointF &p1, const QPointF &p2, const QPointF &p3, double t)
{
    double q = t * p2.x() + (1 - t) * p0.x() - p1.x();
    if (q != 0)
        return (p3.x() - p1.x()) / q;
    q = t * p2.y() + (1 - t) * p0.y() - p1.y();
    if (q != 0)
        return (p3.y() - p1.y()) / q;
    return 1;
}

QPolygonF Quad_Bezier_Through(const QPointF &p0, const QPointF &m, const QPointF &p2, double n)
{
    QPolygonF out;
    // A step count of 1 or less would never reach the end of the curve.
    if (!(n > 1) || !std::isfinite(n)) {
        out << p0;
        return out;
    }
    const QPointF c = 2 * (m - (p0 + p2) * 0.25);
    const double step = 1 / (n - 1);
    double t = 0;
    do {
        out << t * t * p2 + 2 * t * (1 - t) * c + (1 - t) * (1 - t) * p0;
        t += step;
    } while (t < 1);
    return out;
}

double Polyline_Length(int a, int b, const QPolygonF &polygon)
{
    const int lo = std::max(a, 0);
    const int hi = std::min(b, int(polygon.size()) - 1);
    double sum = 0;
    for (int i = lo; i < hi; ++i) {
        const double dx = polygon[i + 1].x() - polygon[i].x();
        const double dy = polygon[i + 1].y() - polygon[i].y();
        sum += std::pow(dx * dx + dy * dy, 0.5);
    }
    return sum;
}
