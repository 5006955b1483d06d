/*
 * Paints the lift and moment polars and the page of pressure forces on the airfoil. The two polar
 * pages differ only in the rows they fetch and in a PolarLook; one shared routine draws grid,
 * table and curve and hands the plotted points back to the page. The pressure page works from a
 * layout computed for the current size, and takes over its values only when that layout could be
 * drawn. All results are computed again at each painting.
 */
#include "veltrane/forcepages.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

#include <cmath>

namespace veltrane {

namespace {

// Filled by position in the paint events, so the order of the fields matters. divisions times step
// must equal top (6 x 0.5 = 3.0 for lift, 10 x 0.01 = 0.1 for the moment): points are scaled by
// top but rows are labelled by step, and the two would disagree otherwise.
struct PolarLook
{
    double top;          // value at the top of the plot
    int divisions;       // horizontal divisions per half height
    double step;         // value per division
    int verticalSpacing; // degrees between vertical lines
    bool labelEveryRow;
    QString title, yName, header;
    QColor line;
    bool blackPen;       // circles and table in a black solid pen
};

// The polar pages: grid in the upper half, points with circles and one
// polyline, the table of values in the lower half. A value beyond the page's
// usual range widens the range by whole multiples, so that every point stays
// inside the grid; the table takes as many columns as the lower half needs.
void Paint_Polar(QWidget *w, QPainter &painter, const PolarLook &look, const PolarRows &rows, QPolygonF &points)
{
    const double W = w->rect().width() - 1, H = w->rect().height() - 1;
    // The grid takes the upper half of the page with the origin in its middle. Half the width
    // stands for 15 degrees, so dx is one degree.
    const int H2 = int(H) / 2;
    const double xh = 0.5 * W, yh = H2 / 2.0;
    const double xc = 0.5 * W, yc = yh;
    const double dx = xh / 15.0, dy = yh / look.divisions;

    double largest = 0;
    // Values that are not finite are passed over: an infinite one would make the range infinite
    // and every label useless.
    for (double v : rows.value)
        if (std::isfinite(v))
            largest = std::max(largest, std::fabs(v));
    // A largest lift of 3.3 against a top of 3.0 gives ceil(1.1) = 2, hence a top of 6.0 and a
    // step of 1.0. The small deduction keeps rounding from pushing an exact multiple up to the
    // next one. As top and step grow together, the grid lines stay in place and only their labels
    // change.
    const double widen = largest > look.top ? std::ceil(largest / look.top - 1e-9) : 1.0;
    const double top = look.top * widen, step = look.step * widen;

    QFont small = w->font();
    small.setPixelSize(11);
    small.setWeight(QFont::Bold);
    painter.setFont(small);
    const QFontMetricsF smallMetrics(small);
    const QPen axis(Qt::cyan, 1, Qt::SolidLine), dotted(Qt::black, 0, Qt::DotLine);
    for (int i = 0; i <= 15; ++i) {
        painter.setPen(i == 0 ? axis : dotted);
        // With a spacing of 2 the lines beyond i = 7 fall outside the page, since 16 degrees
        // exceeds the 15 that half the width holds. The labels below use i itself as degrees, so
        // the even incidences are labelled for either spacing.
        const double o = look.verticalSpacing * i * dx;
        painter.drawLine(QPointF(xc + o, 0), QPointF(xc + o, H2));
        painter.drawLine(QPointF(xc - o, 0), QPointF(xc - o, H2));
        // The incidences under the axis; the origin's is left to the value axis.
        if (i % 2 == 0 && i > 0) {
            for (int side : {1, -1}) {
                const QString text = QStringLiteral("%1").arg(double(side * i), 0, 'f', 1);
                const double x = xc + side * i * dx - smallMetrics.horizontalAdvance(text) / 2;
                if (x >= 0 && x + smallMetrics.horizontalAdvance(text) <= W)
                    painter.drawText(QPointF(x, yc + smallMetrics.ascent() + 3), text);
            }
        }
    }
    for (int i = 0; i <= look.divisions; ++i) {
        painter.setPen(i == 0 ? axis : dotted);
        const bool label = look.labelEveryRow || i % 5 == 0;
        for (int side : {-1, 1}) {
            // Both sides give the same line at i = 0, so the axis is drawn and labelled once.
            if (i == 0 && side == 1)
                continue;
            const double y = yc + side * i * dy;
            painter.drawLine(QPointF(xc, y), QPointF(W, y));
            painter.drawLine(QPointF(xc, y), QPointF(-W, y));
            // The values left of the value axis, each on its line, kept inside the grid.
            if (label) {
                const QString text = QStringLiteral("%1").arg(-side * i * step, 4, 'f', 4);
                // Centres the digits on their line, but holds them inside the grid: the top row,
                // at y = 0, would otherwise lose the upper half of its label.
                const double baseline = qBound(smallMetrics.ascent(), y + smallMetrics.ascent() / 2 - 1,
                                               double(H2) - smallMetrics.descent());
                painter.drawText(QPointF(xc - 4 - smallMetrics.horizontalAdvance(text), baseline), text);
            }
        }
    }
    QFont title = w->font();
    title.setPixelSize(12);
    title.setWeight(QFont::Bold);
    painter.setFont(title);
    const QFontMetricsF titleMetrics(title);
    painter.drawText(10, 15, look.title);
    painter.drawText(QPointF(W - titleMetrics.horizontalAdvance(QStringLiteral("alpha")) - 4, yh - 15),
                     QStringLiteral("alpha"));
    painter.drawText(int(0.5 * W) + 15, 30, look.yName);

    // Without this switch the circles keep the dotted pen left by the last grid row.
    if (look.blackPen)
        painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    QFont table = w->font();
    table.setPixelSize(11);
    table.setWeight(QFont::Normal);
    painter.setFont(table);
    const QFontMetricsF tableMetrics(table);
    // The header and the rows below the grid, in one column or side by side.
    const double lineHeight = tableMetrics.lineSpacing();
    const double tableTop = H2 + 2 * lineHeight;
    const int count = int(rows.value.size());
    // Rows that fit below the header, at least one even in a very low window, because the next
    // line divides by it.
    const int fit = std::max(1, int((H - tableTop - lineHeight) / lineHeight) - 1);
    // Both divisions round up. With 25 rows and room for 10, there are 3 columns of at most 9
    // rows, filled 9, 9 and 7, rather than two full ones and a short rest.
    const int columns = std::max(1, (count + fit - 1) / fit);
    const int perColumn = std::max(1, (count + columns - 1) / columns);
    // Measured on a sample row with minus signs in both numbers, plus a gap of 20 pixels, so that
    // neighbouring columns stay apart.
    const double columnWidth = tableMetrics.horizontalAdvance(QStringLiteral("%1         %2").arg(-10.0, 7, 'f', 2).arg(-1.0, 7, 'f', 4)) + 20;
    for (int c = 0; c < columns; ++c)
        painter.drawText(QPointF(0.1 * xh + c * columnWidth, tableTop), look.header);
    points.clear();
    for (int r = 0; r < count; ++r) {
        // The count comes from the values alone, so rows.incidence must be at least as long.
        const double a = rows.incidence[r], v = rows.value[r];
        // The value is subtracted because y grows downwards. For W = 1000, an incidence of 6
        // degrees lies at 6 x 500 / 15 + 500 = 700.
        const QPointF p(a * xh / 15.0 + xc, yc - v * yh / top);
        points.append(p);
        painter.drawEllipse(QRectF(p.x() - 3, p.y() - 3, 6, 6));
        const int c = r / perColumn, row = r % perColumn;
        painter.drawText(QPointF(0.1 * xh + c * columnWidth, tableTop + lineHeight * (row + 1)),
                         QStringLiteral("%1         %2").arg(a, 7, 'f', 2).arg(v, 7, 'f', 4));
    }
    painter.setPen(QPen(look.line, 1, Qt::SolidLine));
    painter.drawPolyline(points);
}

} // namespace

Clift::Clift(QWidget *parent)
    : QWidget(parent)
{
    update();
}

void Clift::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    rows = Lift_Polar(Analysis_Data());
    // Cleared before the early return, so that no points of an earlier polar outlive its rows.
    points.clear();
    if (rows.value.isEmpty())
        return;
    const PolarLook look{3.0, 6, 0.5, 1, true, QStringLiteral("Cl(alpha)"), QStringLiteral("CL"),
                         QStringLiteral(" alpha           Cl"), Qt::green, false};
    Paint_Polar(this, painter, look, rows, points);
}

Momentum::Momentum(QWidget *parent)
    : QWidget(parent)
{
    update();
}

void Momentum::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    rows = Moment_Polar(Analysis_Data());
    points.clear();
    if (rows.value.isEmpty())
        return;
    // With labelEveryRow off, only every fifth row is labelled: 0, 0.05 and 0.1 on either side,
    // unless the range is widened.
    const PolarLook look{0.1, 10, 0.01, 2, false, QStringLiteral("Cm0.25(alpha)"), QStringLiteral("Cm0.25"),
                         QStringLiteral(" alpha           Cm"), Qt::red, true};
    Paint_Polar(this, painter, look, rows, points);
}

Wpotential::Wpotential(QWidget *parent)
    : QWidget(parent)
{
    update();
}

void Wpotential::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double W = rect().width() - 1, H = rect().height() - 1;
    painter.setBrush(Qt::black);
    painter.drawRect(QRectF(0, 0, W, H));
    // Built into a local first, so that a layout that cannot be drawn leaves the members untouched
    // and just the black background on the page.
    const PressurePage next = Pressure_Page(Analysis_Data(), W, H);
    if (!next.drawn)
        return; // the kept values stay as they were
    page = next;
    flowAngle = page.flowAngle;
    cp = page.cp;
    ac = page.ac;
    c1p = page.c1p;
    c2p = page.c2p;
    const double CX = std::trunc(0.1 * W);
    auto value = [](double v) {
        return std::isfinite(v) ? QStringLiteral("%1").arg(v, 0, 'f', 3) : QStringLiteral("---");
    };

    // The background's black brush must go first, or it would fill the outline and the dots.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::blue, 3, Qt::SolidLine));
    painter.drawPolygon(page.outline, Qt::OddEvenFill);
    for (int k = 0; k < page.lines.size(); ++k) {
        const QLineF &l = page.lines[k];
        // A suction line carries its dot at its second end, any other line at its first.
        // page.suction is indexed along with page.lines and needs an entry for each.
        const QPointF dot = page.suction[k] ? l.p2() : l.p1();
        painter.drawEllipse(QRectF(dot.x() - 2, dot.y() - 2, 4, 4));
        painter.setPen(QPen(page.suction[k] ? Qt::green : Qt::yellow, 1, Qt::SolidLine));
        painter.drawLine(l);
    }
    painter.setPen(QPen(Qt::magenta, 0, Qt::DotLine));
    painter.drawLine(page.le, page.te);

    // A centre that does not exist (no pressure force on its part of the
    // chord) gets its text but no marker.
    painter.setPen(QPen(Qt::green, 1, Qt::SolidLine));
    painter.drawText(QPointF(CX, 20), QStringLiteral("C.P. = ") + value(cp));
    if (std::isfinite(cp)) {
        painter.setBrush(Qt::green);
        // The arrow's shape is moved as a whole to the chord point, so its own origin is what
        // marks the centre.
        painter.drawPolygon(Force_Arrow(page.force).translated(page.Chord_Point(cp)), Qt::OddEvenFill);
    }
    painter.setPen(QPen(Qt::yellow, 2, Qt::SolidLine));
    // This brush stays set to the end, so the cross markers below are filled yellow too and differ
    // by the colour of their outlines.
    painter.setBrush(Qt::yellow);
    // Shared by the disc and the cross, which keeps the two together; the disc has a radius of 10
    // around it.
    const QPointF acPoint = page.Chord_Point(ac);
    painter.drawEllipse(QRectF(acPoint.x() - 10, acPoint.y() - 10, 20, 20));
    painter.drawText(QPointF(CX, 40), QStringLiteral("A.C. = ") + value(ac));
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine));
    painter.drawPolygon(Cross_Marker(10).translated(acPoint));
    painter.setPen(QPen(Qt::red, 1, Qt::SolidLine));
    painter.drawText(QPointF(CX + 100, 20), QStringLiteral("C1.P. = ") + value(c1p));
    if (std::isfinite(c1p)) {
        painter.setPen(QPen(Qt::red, 2, Qt::SolidLine));
        painter.drawPolygon(Cross_Marker(10).translated(page.Chord_Point(c1p)));
    }
    painter.setPen(QPen(Qt::cyan, 1, Qt::SolidLine));
    painter.drawText(QPointF(CX + 200, 20), QStringLiteral("C2.P. = ") + value(c2p));
    if (std::isfinite(c2p)) {
        painter.setPen(QPen(Qt::cyan, 2, Qt::SolidLine));
        painter.drawPolygon(Cross_Marker(10).translated(page.Chord_Point(c2p)));
    }
}

} // namespace veltrane
