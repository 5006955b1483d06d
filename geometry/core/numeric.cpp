/*
 * Stateless arithmetic on numbers, points and ordinate arrays, mostly thin layers over a few
 * routines. The planar distances end in Distance_2D, the rotations in Rotation::About and the text
 * drawing in Draw_Text_Rotated. The clamps and In_Int_Range sort their two bounds before
 * comparing, and the integrators read n + 1 ordinates for n intervals. The quintic coefficients
 * are solved as a 3 x 3 system by the shared elimination, which destroys its matrix, so each call
 * builds a fresh one.
 */
#include "geometry/core/numeric.h"

#include "geometry/core/constants.h"
#include "geometry/core/gauss_elim.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

double Distance_2D(double a, double b)
{
    return std::sqrt(a * a + b * b);
}

double Distance_3D(double a, double b, double c)
{
    // sqrt rather than a power of one half: the same value, without the general power's cost.
    return std::sqrt(a * a + b * b + c * c);
}

double Point_Distance(const QPointF &a, const QPointF &b)
{
    return Distance_2D(b.x() - a.x(), b.y() - a.y());
}

double Point_Distance(double x1, double y1, double x2, double y2)
{
    return Distance_2D(x2 - x1, y2 - y1);
}

double Int_Point_Distance(const QPoint &a, const QPoint &b)
{
    return Int_Point_Distance(a.x(), a.y(), b.x(), b.y());
}

double Int_Point_Distance(int x1, int y1, int x2, int y2)
{
    // Differences taken in double: no integer overflow for far-apart points.
    return Distance_2D(double(x2) - double(x1), double(y2) - double(y1));
}

double Point_Distance_3D(const QVector3D &a, const QVector3D &b)
{
    const QVector3D d = b - a;
    return d.length();
}

Rotation::Rotation(double a) : c(std::cos(a)), s(std::sin(a)) {}

QPointF Rotate_Point(double a, double cx, double cy, double x, double y)
{
    return Rotation(a).About(cx, cy, x, y);
}

QPointF Rotate_Point(double a, const QPointF &centre, const QPointF &p)
{
    return Rotate_Point(a, centre.x(), centre.y(), p.x(), p.y());
}

double Cross_2D(const QPointF &a, const QPointF &b, const QPointF &c)
{
    return (b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y());
}

QPointF Centroid_3(const QPointF &a, const QPointF &b, const QPointF &c)
{
    return QPointF((a.x() + b.x() + c.x()) / 3.0, (a.y() + b.y() + c.y()) / 3.0);
}

QPointF Centroid_4(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d)
{
    return QPointF((a.x() + b.x() + c.x() + d.x()) * 0.25, (a.y() + b.y() + c.y() + d.y()) * 0.25);
}

QPointF Vertex_Mean(const QPolygonF &polygon)
{
    // Without this exit the factor 1 / size would be infinite and the mean 0 times infinity, which
    // is not a number.
    if (polygon.isEmpty())
        return QPointF(0.0, 0.0);
    double sx = 0.0, sy = 0.0;
    for (const QPointF &p : polygon) {
        sx += p.x();
        sy += p.y();
    }
    const double f = 1.0 / double(polygon.size());
    return QPointF(sx * f, sy * f);
}

QVector3D Flip_Y_3D(const QVector3D &p)
{
    return QVector3D(p.x(), -p.y(), p.z());
}

QVector3D Flip_Y_Vertex(const QVector3D &p)
{
    return QVector3D(p.x(), -p.y(), p.z());
}

QPointF Reflect_Point_YX(const QPointF &p)
{
    return QPointF(-p.y(), -p.x());
}

// The vertex order is kept while the plane is mirrored, so an outline that turned
// counter-clockwise turns clockwise afterwards.
QPolygonF Reflect_Polygon_YX(const QPolygonF &polygon)
{
    QPolygonF out;
    out.reserve(polygon.size());
    for (const QPointF &p : polygon)
        out.append(Reflect_Point_YX(p));
    return out;
}

double Scale_By_Ratio(double a, double b, double c)
{
    return a * b / c;
}

double Sign_Of(double x)
{
    // Negative zero compares equal to zero and gives 1; a NaN fails the comparison and gives -1.
    return x >= 0.0 ? 1.0 : -1.0;
}

bool In_Int_Range(double a, double b, double c)
{
    // Only the bounds are cut, not c: bounds -2.7 and 3.9 become -2 and 3, so c = 3.5 is rejected
    // although it lies between the bounds as given.
    const double lo = std::trunc(std::min(a, b));
    const double hi = std::trunc(std::max(a, b));
    return lo <= c && c <= hi;
}

int Clamp_Int(int a, int b, int c)
{
    return std::clamp(c, std::min(a, b), std::max(a, b));
}

double Clamp_Double(double a, double b, double c)
{
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    // A NaN in c fails both comparisons and is returned unchanged.
    if (c < lo)
        return lo;
    if (c > hi)
        return hi;
    return c;
}

double Simpson_Integral(int n, double h, const double *y)
{
    if (n < 1 || !y)
        return 0.0;
    if (n == 1)
        return h * (y[0] + y[1]) * 0.5;

    // The composite rule needs an even number of intervals; an odd count
    // closes with the three-eighths rule over its last three intervals.
    const int even = (n % 2 == 0) ? n : n - 3;
    double sum = 0.0;
    // For n = 3 the even part is empty; running Simpson on it would count y[0] twice as both ends.
    if (even > 0) {
        double s = y[0] + y[even];
        for (int i = 1; i < even; ++i)
            s += (i % 2 ? 4.0 : 2.0) * y[i];
        sum = h / 3.0 * s;
    }
    // The two parts share the ordinate y[even]. With n = 5, Simpson covers y[0..2] and the
    // three-eighths rule y[2..5].
    if (even != n) {
        const double *t = y + even;
        sum += 3.0 * h / 8.0 * (t[0] + 3.0 * t[1] + 3.0 * t[2] + t[3]);
    }
    return sum;
}

double Trapezoid_Integral(int n, double a, double b, const double *y)
{
    if (n < 1 || !y)
        return 0.0;
    // The inner ordinates are summed first, from y[1] upward; the arc-length
    // search keeps the same sum running and relies on this order.
    double inner = 0.0;
    for (int i = 1; i < n; ++i)
        inner += y[i];
    // The end ordinates border one interval each and so weigh half. Bounds with b below a give the
    // integral a negative sign.
    return ((y[0] + y[n]) / 2.0 + inner) * (b - a) / n;
}

void Draw_Text_Vertical(QPainter *painter, const QString &text, const QPointF &point)
{
    Draw_Text_Rotated(painter, text, point, -90.0);
}

void Draw_Text_Rotated(QPainter *painter, const QString &text, const QPointF &point, double angle)
{
    if (!painter)
        return;
    painter->save();
    // The move must come before the turn: in the opposite order the offset itself would be rotated
    // and the text would land elsewhere.
    painter->translate(point);
    painter->rotate(angle);
    painter->drawText(QPointF(0.0, 0.0), text);
    painter->restore();
}

void Draw_Text_Along(QPainter *painter, const QString &text, const QPointF &p1, const QPointF &p2)
{
    const QPointF mid((p1.x() + p2.x()) / 2.0, (p1.y() + p2.y()) / 2.0);
    // Swapping p1 and p2 turns the text by 180 degrees. Coincident points give angle 0, hence
    // level text.
    const double angle = std::atan2(p2.y() - p1.y(), p2.x() - p1.x()) * 180.0 / PI;
    Draw_Text_Rotated(painter, text, mid, angle);
}

QString Row_Name(int row)
{
    static const char *const names[] = {"O1", "O2", "A", "B", "C", "D", "E", "F", "G"};
    // The bound has to follow the length of the table above.
    if (row >= 0 && row < 9)
        return QString::fromLatin1(names[row]);
    return QStringLiteral("br");
}

QString Group_Name(int group)
{
    switch (group) {
    case 2: return QStringLiteral("L1");
    case 3: return QStringLiteral("L2");
    case 4: return QStringLiteral("L3");
    case 5: return QStringLiteral("L4");
    case 7: return QStringLiteral("L-brakes");
    default: return QStringLiteral(" ? ");
    }
}

double Round_To_Half_Hundredth(double x)
{
    // Taking the floor keeps the remainder non-negative for negative x too. 1.2345 splits into 1,
    // 23 and 4 and gives 1.235; -1.2387 splits into -2, 76 and 1 and gives -1.24.
    const double a = std::floor(x);
    const double b = std::floor((x - a) * 100.0);
    const double c = std::floor(((x - a) - b / 100.0) * 1000.0);
    double r = a + b / 100.0;
    // This branch also repairs a hundredth lost to binary rounding: 0.29 * 100 falls just under
    // 29, so b is 28 and c is 9, and the added 0.01 restores 0.29.
    if (c > 7.5 && c <= 10.0)
        r += 0.01;
    else if (c > 2.5 && c <= 7.5)
        r += 0.005;
    return r;
}

std::array<double, 3> Quintic_Coefficients(double v)
{
    // Rows are the value, first and second derivative at t = 1. Elimination meets the pivots 1, -1
    // and 2, none of them zero, so no row exchange is needed. The last row becomes 2 k3 = 20 v,
    // and back substitution yields 10 v, -15 v and 6 v.
    double m[3 * 4] = {
        1.0, 1.0, 1.0, v,
        5.0, 4.0, 3.0, 0.0,
        20.0, 12.0, 6.0, 0.0,
    };
    std::array<double, 3> k{};
    geometry_detail::Gauss_Solve_No_Pivot(m, 4, 3, k.data());
    return k;
}

std::array<double, 3> Quintic_Coefficients_Neg(double v)
{
    // The row order changes the pivots to 1, -8 and -0.25, so the rounding need not match a
    // negated Quintic_Coefficients result exactly.
    double m[3 * 4] = {
        1.0, 1.0, 1.0, -v,
        20.0, 12.0, 6.0, 0.0,
        5.0, 4.0, 3.0, 0.0,
    };
    std::array<double, 3> k{};
    geometry_detail::Gauss_Solve_No_Pivot(m, 4, 3, k.data());
    return k;
}

double Arc_Bulge_Height(double a, double b)
{
    // Squaring 8 sqrt(h² + c²/4) = 3 L + c leaves 64 h² = 3 (L - c)(3 L + 5 c). For L = 40 and c =
    // 16 that is 3 * 24 * 200 = 14400, whose root 120 over 8 gives h = 15.
    const double L = std::max(a, b);
    const double c = std::min(a, b);
    // Negative lengths have no arc: flat rather than not a number.
    return std::sqrt(std::max(0.0, 3 * (L - c) * (3 * L + 5 * c))) / 8;
}
