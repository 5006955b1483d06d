/*
 * Traces the stream lines of the page in the circle plane and maps every point into page
 * orientation. Stream_Lines fixes the circulation constant once, then runs through the levels and
 * calls the tracers above and below the body. A tracer works in legs: where the line runs nearly
 * along a ray it steps the radius and solves for the angle with Stream_Sine, and over the body it
 * steps the angle and solves for the radius with ro_bisek.
 */
#include "veltrane/streamlines.h"

#include "veltrane/flow.h"
#include "veltrane/numerics.h"
#include "veltrane/pagedata.h"

#include <QDebug>

#include <cmath>

namespace veltrane {

namespace {

const double kDeg = M_PI / 180.0;

// Page orientation of a point of the file's frame: turned by minus the
// incidence about the nose side (the origin), so that the free stream runs
// along +x, then y turned downwards.
QPointF Page_Orientation(const AnalysisData &data, const QPointF &p)
{
    const QPointF q = Rotate_Point(-data.incidence_deg * kDeg, 0.0, 0.0, p.x(), p.y());
    return QPointF(q.x(), -q.y());
}

// Points the map sends to infinity or NaN are dropped by the tracers, and the line then joins
// their neighbours directly.
bool Usable(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

} // namespace

double ro_bisek(double r0, double b, double p, double theta)
{
    const double s = std::sin(theta);
    double lo = 1.0, hi = r0;
    if (!(hi - lo > 1e-9))
        return 0.0; // no bracket to search
    double h = lo;
    int counter = 101;
    // From r0 = 100 the bracket of width 99 falls below 1e-9 after 37 halvings, well within the
    // counter.
    while (std::fabs(hi - lo) > 1e-9) {
        h = (lo + hi) / 2.0;
        const double K = (h * h - 1.0) * s - b * h * std::log(h);
        // This is the sign of F's slope at a root, with p eliminated through F = 0. On a rising F
        // the root lies above h while K < p h; on a falling F the test is reversed. With sin theta
        // = 1, b = 0 and p = 1.5, the first h = 50.5 gives K = 2549.25 against 75.75, so hi moves
        // down towards the root 2.
        if (s * (h * h + 1.0) - b * h > 1e-8) {
            if (p * h > K)
                lo = h;
            else
                hi = h;
        } else {
            if (p * h <= K)
                lo = h;
            else
                hi = h;
        }
        if (--counter == 0) {
            qDebug() << "  ro_bisek  counter strange exit";
            return r0;
        }
        if (std::fabs((h * h - 1.0) * s - b * h * std::log(h) - p * h) < 1e-9)
            return h;
    }
    if (h > r0 || std::fabs(h) <= 1.0) {
        qDebug() << "  if ((r > r_0) || (abs(r) <= 1)) strange exit";
        return 0.0;
    }
    return h;
}

double Stream_Sine(double c, double p, double r)
{
    const double den = (r + 1.0) * (r - 1.0);
    // The callers' range tests are false for NaN, so a radius on the circle simply adds no point.
    if (den == 0.0)
        return qQNaN(); // on the circle the level gives no angle
    // For c = 0 and p = 1.5 at r = 2 this is 2 * 1.5 / 3 = 1: the line stands straight above the
    // centre there.
    return r * (c * std::log(r) + p) / den;
}

QPointF Stream_Point(const AnalysisData &data, double r, double theta)
{
    const double flow = data.incidence_deg * kDeg - data.zero_lift_angle;
    // theta counts from the free stream, so the flow angle is added to reach the map's own angle.
    const QPointF p = Map_Point(data, kSeriesTerms, r, theta + flow, data.map_x0, data.map_y0, data.map_scale,
                                data.coef_a, data.coef_b);
    return Page_Orientation(data, p);
}

QPolygonF Trace_Stream_Line_Above(const AnalysisData &data, double c, double rmax, double p, double dtheta,
                                  double dr)
{
    QPolygonF line;
    auto add = [&](double r, double theta) {
        const QPointF q = Stream_Point(data, r, theta);
        if (Usable(q))
            line.append(q);
    };
    double theta = 0.0;
    double r = 1.0;
    if (p > 0.0) {
        r = rmax;
        if (rmax > 1.0) {
            // Inward from far downstream along a ray of small angle.
            do {
                const double x = Stream_Sine(c, p, r);
                if (std::fabs(x) < 1.0) {
                    // asin stays within a quarter turn of 0, the downstream side; the upstream leg
                    // uses pi minus it.
                    theta = std::asin(x);
                    add(r, theta);
                }
                r -= dr;
            } while (theta < M_PI / 32.0 && r > 1.0);
        }
        // Over the body.
        if (theta < 31.0 * M_PI / 32.0) {
            do {
                // The ray leg starts at the angle the inward leg reached and ends at 31/32 pi,
                // where radius steps take over again.
                r = ro_bisek(100.0, c, p, theta);
                if (r >= 1.0)
                    add(r, theta);
                theta += dtheta;
            } while (theta < 31.0 * M_PI / 32.0);
        }
        if (r < 1.0)
            r = 1.0;
    } else {
        // Level 0 starts on the circle and ignores the dr passed in. The first radius gives NaN
        // and no point; at 1.01 with c = 0.6 the sine is about 0.3, close to c / 2, where the
        // dividing line meets the circle.
        dr = 0.01;
    }
    // Out upstream.
    while (r < rmax) {
        const double x = Stream_Sine(c, p, r);
        if (std::fabs(x) <= 1.0)
            add(r, M_PI - std::asin(x));
        r += dr;
    }
    return line;
}

QPolygonF Trace_Stream_Line_Below(const AnalysisData &data, double c, double rmax, double p, double dtheta,
                                  double dr)
{
    QPolygonF line;
    auto add = [&](double r, double theta) {
        const QPointF q = Stream_Point(data, r, theta);
        if (Usable(q))
            line.append(q);
    };
    // The inward leg starts at radius 5 whatever rmax is; rmax bounds only the upstream leg.
    double r = 5.0;
    double theta = 0.0;
    double last = 0.0;
    do {
        const double x = Stream_Sine(c, p, r);
        if (std::fabs(x) <= 1.0) {
            theta = std::asin(x);
            add(r, theta);
            last = theta;
        }
        r -= dr;
    } while (r > 1.001 && last >= -M_PI / 32.0);
    while (theta > -31.0 * M_PI / 32.0) {
        r = ro_bisek(100.0, c, p, theta);
        if (r >= 1.0)
            add(r, theta);
        theta -= dtheta;
    }
    if (r < 1.0)
        r = 1.0;
    // Stepping first keeps the upstream leg off the circle itself, where the level gives no angle.
    r += dr;
    while (r < rmax) {
        const double x = Stream_Sine(c, p, r);
        if (std::fabs(x) <= 1.0)
            add(r, M_PI - std::asin(x));
        r += dr;
    }
    return line;
}

std::vector<double> Stream_Levels()
{
    std::vector<double> levels;
    double p = 0.0, step = 0.03;
    do {
        levels.push_back(p);
        // The step grows before it is added, so the levels begin 0, 0.0345, 0.074175 and spread
        // outwards. The value that passes 3 ends the loop without being stored.
        step *= 1.15;
        p += step;
    } while (!(p > 3.0));
    return levels;
}

std::vector<QPolygonF> Stream_Lines(const AnalysisData &data)
{
    std::vector<QPolygonF> lines;
    if (!Has_Airfoil(data))
        return lines;
    const double c = Circulation_Value(data);
    const double dtheta = M_PI / 256.0, dr = 7.0 / 256.0;
    for (double p : Stream_Levels()) {
        lines.push_back(Trace_Stream_Line_Above(data, c, 7.0, p, dtheta, dr));
        // Level 0 has no counterpart below, and the lower tracer needs the negated level.
        if (p > 0.0)
            lines.push_back(Trace_Stream_Line_Below(data, c, 7.0, -p, dtheta, dr));
    }
    return lines;
}

QPolygonF Stream_Airfoil(const AnalysisData &data)
{
    QPolygonF out;
    if (!Has_Airfoil(data))
        return out;
    out.reserve(256);
    for (int i = 0; i < 256; ++i) {
        // Dividing by 256 stops one step short of the full turn, so the first point is not
        // repeated.
        const QPointF p = Map_Point(data, kSeriesTerms, 1.0, 2.0 * M_PI * i / 256.0, data.map_x0, data.map_y0,
                                    data.map_scale, data.coef_a, data.coef_b);
        out.append(Page_Orientation(data, p));
    }
    return out;
}

} // namespace veltrane
