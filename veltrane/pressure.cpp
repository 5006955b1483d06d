/*
 * Turns an analysis record into the pressure page's figures in page pixels. Pressure_Page drives
 * the rest: it takes Cp on the angle grid, maps and turns the outline at the same angles, raises
 * pressure lines along the normals, then finds the centres. The aerodynamic centre has to come
 * before the two partial centres of pressure, because it splits the chord between them. The whole
 * chord uses the closed moment formulas, while a part of it goes through the grid Cp.
 */
#include "veltrane/pressure.h"

#include "veltrane/flow.h"
#include "veltrane/numerics.h"
#include "veltrane/pagedata.h"

#include <cmath>

namespace veltrane {

namespace {

const double kDeg = M_PI / 180.0;

} // namespace

namespace {

// The whole pressure force: its moment about the nose (Cm(0) = -moment) and
// its component normal to the chord (Cm(1) - Cm(0)), from the map's closed
// forms as the moment coefficient itself.
PressureMoments Whole_Force(const AnalysisData &data, double alpha)
{
    const double cm0 = Moment_Coefficient(data, alpha, 0.0);
    PressureMoments m;
    m.moment = -cm0;
    m.normal = Moment_Coefficient(data, alpha, 1.0) - cm0;
    return m;
}

} // namespace

double Pressure_Centre(const AnalysisData &data, double alpha, double lo, double hi, double *force)
{
    PressureMoments m;
    if (lo <= 0.0 && hi >= 1.0) {
        m = Whole_Force(data, alpha);
    } else {
        double cp[kGridSize];
        Grid_Cp(data, alpha, cp);
        // The ends of the chord take in what the contour has beyond them.
        m = Pressure_Moments(data, cp, lo <= 0.0 ? -1e300 : lo, hi >= 1.0 ? 1e300 : hi);
    }
    if (force)
        *force = m.normal;
    // A zero normal force has no line of action crossing the chord, so this is caught before the
    // division; callers must expect NaN.
    if (m.normal == 0.0 || !std::isfinite(m.normal) || !std::isfinite(m.moment))
        return qQNaN();
    // Setting -(moment - p normal) to 0 gives p: a moment of 0.1 with a normal force of 0.4 puts
    // the centre at 0.25.
    return m.moment / m.normal;
}

double Aerodynamic_Centre(const AnalysisData &data, double incidenceDeg)
{
    const double lo = incidenceDeg - 0.1, hi = incidenceDeg + 0.1;
    const double d = std::fabs(hi - lo);
    const double alpha0 = data.zero_lift_angle / kDeg;
    // Cm about p is -(moment - p normal): two forces serve every chord point.
    const PressureMoments a = Whole_Force(data, (lo - alpha0) * kDeg);
    const PressureMoments b = Whole_Force(data, (hi - alpha0) * kDeg);
    double best = 1e6, result = 0.0;
    for (int k = 0; k < 67; ++k) {
        const double p = 0.2 + k * 0.0015;
        const double cmLo = -(a.moment - p * a.normal);
        const double cmHi = -(b.moment - p * b.normal);
        const double s = std::fabs(cmHi - cmLo) / d;
        // The strict comparison keeps the first of equal candidates. A NaN slope never passes it,
        // so the result stays 0 when no slope is below 1e6.
        if (s < best) {
            best = s;
            result = p;
        }
    }
    return result;
}

QVector<QPointF> Contour_Normals(const QPolygonF &points)
{
    const int n = points.size();
    QVector<QPointF> normals(n);
    if (n < 2)
        return normals;
    for (int k = 0; k + 1 < n; ++k) {
        const double b = std::atan2(points[k + 1].y() - points[k].y(), points[k + 1].x() - points[k].x());
        // A segment running along +x has b = 0 and gives (0, -1), which is up the page.
        normals[k] = QPointF(std::sin(b), -std::cos(b));
    }
    normals[n - 1] = normals[n - 2];
    normals[1] = normals[0];
    return normals;
}

QPolygonF Cross_Marker(double a)
{
    // The path returns to the centre after each arm, so no edge joins the tips of two arms.
    return QPolygonF({QPointF(0, 0), QPointF(a, 0), QPointF(0, 0), QPointF(0, a), QPointF(0, 0), QPointF(-a, 0),
                      QPointF(0, 0), QPointF(0, -a), QPointF(0, 0)});
}

QPolygonF Force_Arrow(double F)
{
    // Page y grows downwards, so an upward arrow needs the negative sign.
    const double s = F > 0.0 ? -1.0 : 1.0;
    return QPolygonF({QPointF(-4, 0), QPointF(4, 0), QPointF(4, 15 * s), QPointF(6, 15 * s), QPointF(0, 22 * s),
                      QPointF(-6, 15 * s), QPointF(-4, 15 * s), QPointF(-4, 0)});
}

PressurePage Pressure_Page(const AnalysisData &data, double W, double H)
{
    PressurePage page;
    if (!Has_Airfoil(data))
        return page;
    page.drawn = true;
    const double CX = std::trunc(0.1 * W), CY = std::trunc(0.5 * H);
    const double S = 0.765 * W;
    const double f = data.incidence_deg * kDeg - data.zero_lift_angle;
    page.flowAngle = f;
    double cp[kGridSize];
    Grid_Cp(data, f, cp);

    // The outline at the grid angles of the Cp values, turned so that the
    // stream runs along +x (nose-up by the incidence), y down.
    const double a = data.incidence_deg * kDeg;
    QPolygonF P;
    P.reserve(kGridSize);
    for (int j = 0; j < kGridSize; ++j) {
        // Dividing by kGridSize - 1 takes the last angle to 2 pi, which closes the outline. Index
        // j must stay the same for P, cp and the normals.
        const QPointF p = Map_Point(data, kSeriesTerms, 1.0, 2.0 * M_PI * j / (kGridSize - 1), data.map_x0,
                                    data.map_y0, data.map_scale, data.coef_a, data.coef_b);
        const QPointF q = Rotate_Point(-a, 0.0, 0.0, S * p.x(), S * p.y());
        P.append(QPointF(q.x(), -q.y()));
    }
    page.outline = P.translated(CX, CY);
    const QVector<QPointF> N = Contour_Normals(P);
    for (int k = 5; k <= 250; ++k) {
        const double m = 50.0 * std::fabs(cp[k]);
        const QPointF from(CX + P[k].x(), CY + P[k].y());
        page.lines.append(QLineF(from, from - m * N[k]));
        page.suction.append(cp[k] < 0.0);
    }

    page.cp = Pressure_Centre(data, f, 0.0, 1.0, &page.force);
    int le = 0;
    double least = 1000.0;
    // Only the middle half of the grid is searched, so the leftmost point comes from the nose side
    // and not from the trailing edge.
    for (int j = 64; j <= 191; ++j)
        if (P[j].x() < least) {
            least = P[j].x();
            le = j;
        }
    page.le = QPointF(CX + P[le].x(), CY + P[le].y());
    page.te = QPointF(CX + P[0].x(), CY + P[0].y());
    page.ac = Aerodynamic_Centre(data, data.incidence_deg);
    page.c1p = Pressure_Centre(data, f, 0.0, page.ac);
    page.c2p = Pressure_Centre(data, f, page.ac, 1.0);
    return page;
}

} // namespace veltrane
