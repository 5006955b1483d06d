#include "veltrane/pagedata.h"

#include "veltrane/conmap.h"
#include "veltrane/flow.h"
#include "veltrane/numerics.h"

#include <cmath>

namespace veltrane {

namespace {

const double kTwoPi = 2.0 * M_PI;
const double kDeg = M_PI / 180.0;

QPointF Surface_Point(const AnalysisData &data, double t)
{
    return Map_Point(data, kSeriesTerms, 1.0, t, data.map_x0, data.map_y0, data.map_scale, data.coef_a,
                     data.coef_b);
}

// The surface at 257 circle angles 2 pi i / 256 in the file's frame, y up
// turned to y down and the whole turned nose-up by the incidence about the
// trailing edge: the airfoil as the stream, running left to right, sees it.
QPolygonF Turned_Contour(const AnalysisData &data)
{
    QPolygonF out;
    out.reserve(257);
    const double a = data.incidence_deg * kDeg;
    for (int i = 0; i <= 256; ++i) {
        const QPointF p = Surface_Point(data, kTwoPi * i / 256.0);
        out.append(Rotate_Point(a, 1.0, 0.0, p.x(), -p.y()));
    }
    return out;
}

double Flow_Angle(const AnalysisData &data)
{
    return data.incidence_deg * kDeg - data.zero_lift_angle;
}

// Chord position (file frame) of the surface at grid index i.
double Grid_Chord_X(const AnalysisData &data, int i)
{
    return Surface_Point(data, kTwoPi * i / (kGridSize - 1)).x();
}

} // namespace

bool Has_Airfoil(const AnalysisData &data)
{
    if (data.derotated_contour.isEmpty())
        return false;
    const double vinf = Far_Field_Velocity(data);
    return vinf > 0.0 && std::isfinite(vinf);
}

bool All_Finite(const QPolygonF &points)
{
    for (const QPointF &p : points)
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return false;
    return true;
}

QPolygonF Cosine_Half_Contour(const QPolygonF &points)
{
    // The contour's samples lie at the parameter angles 2 pi j / (m - 1), so
    // sample m - 1 - j sits at minus the angle of sample j: the cosine (even)
    // part of the series at sample j is the mean of the two. (A series over
    // the m samples as one period, the last repeating the first, bends a
    // symmetric section's mean line by up to 5e-4 of the chord.)
    const int m = points.size();
    if (m < 4)
        return {};
    QPolygonF out;
    out.reserve(m / 2);
    for (int j = 0; j < m / 2; ++j)
        out.append((points[j] + points[m - 1 - j]) / 2.0);
    return out;
}

QPolygonF Series_Points(int count, const double *values, double scale)
{
    QPolygonF out;
    if (count < 2 || scale == 0.0)
        return out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.append(QPointF(kTwoPi * i / (count - 1), values[i] / scale));
    return out;
}

MapPageCurves Map_Page_Curves(const AnalysisData &data)
{
    MapPageCurves c;
    if (!data.derotated_contour.isEmpty())
        c.turnedBack = Rotate_Contour(data.derotated_contour, -data.chord_rotation);
    c.contour = data.contour;
    c.meanLine = Cosine_Half_Contour(data.contour);
    c.circle = Mapped_Circle(data, kSeriesTerms, 1.0, data.map_x0, data.map_y0, data.map_scale, data.coef_a,
                             data.coef_b);
    return c;
}

QPolygonF Map_Page_Grid(const AnalysisData &data)
{
    double density = data.grid_density;
    if (!(density > 0.0) || !std::isfinite(density))
        density = 1.0;
    density = std::min(density, 10.0);
    const double g = 0.1 / density;
    QPolygonF out;
    // Counted rather than added up, so that rounding cannot add a column.
    const int nx = int(std::ceil(8.0 / g - 1e-9));
    const int ny = int(std::ceil((8.0 / 3.0) / g - 1e-9));
    out.reserve(nx * ny);
    for (int i = 0; i < nx; ++i) {
        const double X = -4.0 + i * g;
        for (int j = 0; j < ny; ++j) {
            const double Y = -4.0 / 3.0 + j * g;
            if (X * X + Y * Y > 1.0)
                out.append(Map_Point_XY(data, kSeriesTerms, X, Y, data.map_x0, data.map_y0, data.map_scale,
                                        data.coef_a, data.coef_b));
        }
    }
    return out;
}

std::vector<QPolygonF> Diagnostic_Curves(const AnalysisData &data, double W, double H)
{
    std::vector<QPolygonF> curves;
    if (data.work_contour.isEmpty())
        return curves;
    double cumYr[kGridSize], cumYm[kGridSize];
    Cumulative_Abs_Diff(kGridSize, data.yr, cumYr);
    Cumulative_Abs_Diff(kGridSize, data.ym, cumYm);
    const struct
    {
        const double *values;
        double scale;
    } series[] = {{data.x, 1.0},     {data.xr, 1.0},         {data.xm, 1.0},
                  {cumYr, 0.5},      {cumYm, 0.5},           {data.yr, 0.5},
                  {data.correction, 1.0}, {data.node_angles, kTwoPi}};
    for (const auto &s : series) {
        QPolygonF pts = Series_Points(kGridSize, s.values, s.scale);
        for (QPointF &p : pts)
            p = QPointF(0.85 * W / kTwoPi * p.x() + 0.1 * W, 0.85 * H - 0.75 * H * p.y());
        curves.push_back(pts);
    }
    return curves;
}

VelocityPageCurves Velocity_Page_Curves(const AnalysisData &data, double W, double H)
{
    VelocityPageCurves c;
    if (!Has_Airfoil(data))
        return c;
    for (const QPointF &p : Turned_Contour(data))
        c.contour.append(QPointF(0.1 * W + 0.85 * W * p.x(), 0.85 * H + 0.85 * W * p.y()));
    const double vinf = Far_Field_Velocity(data);
    const double flow = Flow_Angle(data);
    for (int i = 0; i < kGridSize; ++i) {
        const double t = kTwoPi * i / (kGridSize - 1);
        const double x = Grid_Chord_X(data, i);
        const double v = Surface_Velocity_Ratio(data, kSeriesTerms, 1.0, t, flow) / vinf;
        const QPointF p(0.1 * W + 0.85 * W * x, 0.85 * H - 0.4 * H * v);
        if (i <= kSeriesTerms)
            c.upper.append(p);
        if (i >= kSeriesTerms)
            c.lower.append(p);
    }
    return c;
}

CpPageCurves Cp_Page_Curves(const AnalysisData &data, double W, double H)
{
    CpPageCurves c;
    if (!Has_Airfoil(data))
        return c;
    for (const QPointF &p : Turned_Contour(data))
        c.contour.append(QPointF(0.1 * W + 0.85 * W * p.x(), 0.5 * H + 0.85 * W * p.y()));

    double xu[kGridSize], xl[kGridSize], cu[kGridSize], cl[kGridSize];
    Cp_Distribution(data, Flow_Angle(data), xu, xl, cu, cl);
    // Chord positions in the file's frame, where the chord runs along x.
    double x[kGridSize];
    for (int i = 0; i < kGridSize; ++i)
        x[i] = Grid_Chord_X(data, i);
    auto pixel = [&](double xc, double cp) { return QPointF(0.1 * W + 0.85 * W * xc, 0.5 * H + 0.18 * H * cp); };
    // The 15 grid points next to the trailing edge are left out on both sides.
    for (int i = 15; i <= kSeriesTerms; ++i)
        c.upper.append(pixel(x[i], cu[i]));
    for (int i = kSeriesTerms + 1; i <= 240; ++i)
        c.lower.append(pixel(x[i], cl[i]));

    // Difference upper minus lower Cp at the same chord position: every upper
    // point is paired with the lower surface (indices 128 .. 255, the filled
    // range) interpolated at its x; points where the lower surface has no such
    // x are skipped.
    for (int u = 1; u < kSeriesTerms; ++u) {
        const double J = x[u];
        if (!(J > 0.0))
            continue;
        for (int i = kGridSize - 1; i > kSeriesTerms; --i) {
            const double xa = x[i - 1], xb = x[i];
            if ((J - xa) * (J - xb) > 0.0 || xa == xb)
                continue;
            const double f = (J - xa) / (xb - xa);
            const double lower = cl[i - 1] + f * (cl[i] - cl[i - 1]);
            c.difference.append(pixel(J, cu[u] - lower));
            break;
        }
    }
    return c;
}

PolarRows Lift_Polar(const AnalysisData &data)
{
    PolarRows rows;
    if (!Has_Airfoil(data))
        return rows;
    const double alpha0 = data.zero_lift_angle / kDeg;
    for (int a = -10; a <= 10; ++a) {
        rows.incidence.append(a);
        rows.value.append(Lift_Coefficient(data, a - alpha0));
    }
    return rows;
}

PolarRows Moment_Polar(const AnalysisData &data)
{
    PolarRows rows;
    if (!Has_Airfoil(data))
        return rows;
    const double alpha0 = data.zero_lift_angle / kDeg;
    for (int a = -10; a <= 10; ++a) {
        rows.incidence.append(a);
        rows.value.append(Moment_Coefficient(data, (a - alpha0) * kDeg, 0.25));
    }
    return rows;
}

} // namespace veltrane
