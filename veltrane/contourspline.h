#pragma once
// A contour followed by natural cubic splines x(u), y(u) over the centripetal
// parameter u (the running sum of the square roots of the distances between
// its points): the smooth curve through the points of an airfoil file,
// whatever their spacing and whether or not x runs back somewhere. Over this
// parameter the spline stays close to the points where a file's spacing
// changes abruptly (a misprinted point beside a long gap), where a spline over
// the running length swings far off; on evenly spaced points it is as exact.

#include <QPointF>
#include <QPolygonF>

#include <gsl/gsl_interp.h>

#include <vector>

namespace veltrane {

class ContourSpline
{
public:
    // Repeated points and points that are not finite are left out; fewer
    // than three distinct points give an invalid spline.
    explicit ContourSpline(const QPolygonF &points);
    ~ContourSpline();
    ContourSpline(const ContourSpline &) = delete;
    ContourSpline &operator=(const ContourSpline &) = delete;

    // The parameter step between two points.
    static double Step(const QPointF &a, const QPointF &b);

    bool valid() const { return ok; }
    // The parameter at the end of the contour.
    double length() const { return S.empty() ? 0.0 : S.back(); }
    // The parameter of the knots (the distinct points, in order).
    const std::vector<double> &knots() const { return S; }
    QPointF knotPoint(size_t i) const { return QPointF(X[i], Y[i]); }
    // The point at parameter s on the straight lines between the knots.
    QPointF polylinePoint(double s) const;

    QPointF point(double s) const;
    QPointF tangent(double s) const; // dx/du, dy/du
    QPointF second(double s) const;  // d2x/du2, d2y/du2

    // The parameter of the point of least x, refined between the knots.
    double leastX() const { return sLeast; }

    // The first parameter in [from, to] (from < to) at which x reaches
    // target, searched in the order of the contour; to when x never reaches it
    // there. Successive targets searched from the previous result keep their
    // points in the order of the contour, whatever x does in between.
    double firstAtX(double target, double from, double to) const;

private:
    double Clamp(double s) const;
    double X_At(double s) const;
    double Solve_X(double target, double a, double b) const;

    std::vector<double> S, X, Y;
    gsl_interp *ix = nullptr;
    gsl_interp *iy = nullptr;
    gsl_interp_accel *acc = nullptr;
    bool ok = false;
    double sLeast = 0.0;
};

} // namespace veltrane
