/*
 * Turns the record, the curve's start and its length into points, angles and texts that a painter
 * can draw directly. Base_Line_Figures goes from the hang point to the reference shapes, the rib
 * marks, the outermost rib and the texts, and the flags set by earlier steps decide what later
 * ones may use. Base_Line_Grid stands apart and needs only the span.
 */
#include "shape/baselinefigures.h"
#include "record/designdata.h"
#include "record/recordhelpers.h"

#include <cmath>

namespace {

constexpr double DEGREES = 57.29577952383886;
constexpr double QUARTER_PI = 0.78539816325;

QString Fixed(double v)
{
    return QString::number(v, 'f', 2);
}

// Two decimals already fill the width of 4, as in 0.00, so padding shows only for a shorter text
// such as nan.
QString Fixed4(double v)
{
    return QStringLiteral("%1").arg(v, 4, 'f', 2);
}

} // namespace

BaseLineFigures Base_Line_Figures(const DesignData *d, const QPointF &start, double length)
{
    BaseLineFigures f;
    const double hs = d->span / 2;
    const double H = d->hangHeight;
    const int n = d->lastCellIndex;
    f.halfSpan = hs;
    f.hangHeight = H;
    f.lastCell = n;

    const bool spanUsable = std::isfinite(hs) && hs > 0;
    // The hang height in model units: H = 6 and hs = 5 give R = 1200 and yp = 1300.
    const double R = spanUsable ? H * 1000 / hs : 0;
    const double yp = 100 + R;
    f.hasPilot = spanUsable && std::isfinite(yp);
    f.pilot = QPointF(0, yp);

    // Reference arc and curve: both divide by H, the arc also by n.
    f.hasReference = f.hasPilot && std::isfinite(H) && H > 0 && n >= 1;
    if (f.hasReference) {
        // X is the angle of one of n equal arcs that together make up hs on a circle of radius H:
        // 5 / (6 * 25) = 0.033 radians. The middle point, i = 0, falls on (0, 100).
        const double X = hs / (H * n);
        f.referenceArc.reserve(2 * n + 1);
        for (int i = -n; i <= n; ++i)
            f.referenceArc << QPointF(H * std::sin(i * X) * 1000 / hs,
                                      (H - H * std::cos(i * X)) * 1000 / hs + 100);
        const double step = 0.01 * hs;
        // The cosine's argument stays within an eighth of a turn, so the cosine is at least about
        // 0.707 and the logarithm finite.
        for (double r = 0; r <= hs; r += step)
            f.referenceCurve << QPointF(1000 * r / H,
                                        100 - 1000 * hs * std::log(std::cos(QUARTER_PI * r / hs))
                                                  / (QUARTER_PI * H));
        const QPointF a = f.referenceArc.last();
        f.circleAngle = 2 * std::atan2(std::fabs(a.x()), std::fabs(a.y() - yp));
    }

    // Written as a negated comparison so that a NaN length or span also counts as short.
    f.shortLine = !(To_Metres(d, length) >= hs);

    // Rib marks, ribs 0 .. n + 1; the tables hold MAX_RIBS ribs.
    const int tipRib = n + 1;
    // Even n = -1 yields the centre rib, so the list is not empty when last() is called; the upper
    // bound keeps index n + 1 inside the tables.
    if (n >= -1 && tipRib <= MAX_RIBS - 1) {
        f.ribs.reserve(tipRib + 1);
        for (int j = 0; j <= tipRib; ++j)
            f.ribs << QPointF(d->baseLineY[j], d->baseLineZ[j]);
        f.hasTip = true;
        f.tip = f.ribs.last();
        if (f.hasPilot) {
            f.hasOpeningAngle = true;
            f.openingAngle = 2 * std::atan2(std::fabs(f.tip.x()), std::fabs(f.tip.y() - yp));
        }
    }
    double xm = 0, ym = 0;
    bool found = false;
    // A NaN x fails the first test and is passed over; of ribs with equal x the first one stays.
    for (const QPointF &p : f.ribs)
        if (p.x() > 0 && (!found || p.x() > xm)) {
            xm = p.x();
            ym = p.y();
            found = true;
        }
    f.outermost = QPointF(xm, ym);
    f.projectedSpan = 2 * To_Metres(d, xm - start.x());
    f.arcHeight = To_Metres(d, start.y() - ym);

    f.hangHeightText = QStringLiteral(" Hang height [m]: %1").arg(H);
    f.flatSpanText = QStringLiteral("TOT.FLAT SPAN [m]: %1 ").arg(Fixed(2 * hs));
    f.anglesText = QStringLiteral(" open angle [deg]:%1    Circ.angle [deg]: %2  ")
                       .arg(f.hasOpeningAngle ? Fixed(f.openingAngle * DEGREES) : QStringLiteral("-"),
                            f.hasReference ? Fixed(f.circleAngle * DEGREES) : QStringLiteral("-"));
    f.flatAreaText = QStringLiteral("  FLAT Area: %1    aspect ratio: %2 ")
                         .arg(Fixed(d->flatArea), Fixed(d->flatAspectRatio));
    f.projectedAreaText = QStringLiteral("  Proj.Area: %1  aspect ratio: %2")
                              .arg(Fixed(d->projectedArea), Fixed(d->projectedAspectRatio));
    f.depthText = QStringLiteral(" aver. wing depth [m]: %1").arg(Fixed4(d->averageChord));
    f.flatteningText = QStringLiteral(" Flattening [%]: %1   Lobe: %2")
                           .arg(Fixed4(d->flatProjectedPercent), Fixed4(d->arcHeightPercent));
    f.projectedSpanText = QStringLiteral("proj.span:%1").arg(Fixed(f.projectedSpan));
    f.arcHeightText = Fixed(f.arcHeight);
    return f;
}

QVector<QLineF> Base_Line_Grid(const DesignData *d)
{
    QVector<QLineF> lines;
    // The 0.1 m step in model units; a span of 10 gives 20.
    const double g = From_Metres(d, 0.1);
    // A span of 0 or less gives a step that never advances; a huge span one so
    // small that the grid would be a grey area of millions of lines.
    if (!std::isfinite(g) || g <= 0 || g > 1e6)
        return lines;
    // Counted as a double, so a tiny step cannot overflow an int before the limit is tested. A
    // step of 20 gives 50 vertical and 43 horizontal lines.
    const double count = std::ceil(1000 / g) + std::ceil(850 / g);
    if (count > BASE_LINE_GRID_MAX_LINES)
        return lines;
    lines.reserve(int(count) + 2);
    // Multiplying k by the step avoids the rounding error that repeated adding would build up.
    for (int k = 0; k * g < 1000; ++k)
        lines << QLineF(std::trunc(k * g), std::trunc(100 - 2 * g), std::trunc(k * g), 900);
    for (int k = 0; 900 - k * g > 50; ++k)
        lines << QLineF(0, std::trunc(900 - k * g), 1000, std::trunc(900 - k * g));
    return lines;
}
