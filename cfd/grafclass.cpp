/*
 * Plots one curve with grid, labels and titles, and for the velocity polar the tangent from the
 * origin that marks the best glide. A setter turns its arrays into points and hands them to Store,
 * which finds the extremes, resets the view and asks for a repaint. Axes are drawn directly in
 * widget pixels, whereas the curve is scaled to the field and then drawn through a painter
 * transform; both use the same zoom and pan, so a change to one mapping must be made in the other.
 * The mouse and wheel change only zoom and pan.
 */
#include "cfd/grafclass.h"

#include "cfd/glidepolar.h"
#include "record/designdata.h"
#include "record/globals.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// The design record is looked up once, here, and the pointer is used for the widget's whole life,
// so the record has to outlive it. The character width and font height become the spacing unit of
// the labels.
grafClass::grafClass(QWidget *parent)
    : QWidget(parent)
    , design(Current_Design())
{
    QFont f(QStringLiteral("times"), 8);
    setFont(f);
    const QFontMetrics fm(f);
    char_w = fm.horizontalAdvance(QLatin1Char('X'));
    font_h = fm.height();
}

void grafClass::Store(const QPolygonF &points, const QString &caption, const QString &xLabel, const QString &yLabel,
                      double xFactor, double yFactor, int xTicks, int yTicks, int yDecimals)
{
    curve = points;
    point_count = int(points.size());
    // The extremes come before Reset_Graph_View, which places the curve from them.
    Curve_Extremes();
    title = caption;
    x_label = xLabel;
    y_label = yLabel;
    // At least one interval: a count of 0 or below would never step through the grid.
    x_ticks = std::max(1, xTicks);
    y_ticks = std::max(1, yTicks);
    x_decimals = 1;
    y_decimals = yDecimals;
    x_factor = xFactor;
    y_factor = yFactor;
    has_data = true;
    Reset_Graph_View();
    update();
}

void grafClass::Set_Curve(int n, const double *x, const double *y, const QString &caption, const QString &xLabel,
                          const QString &yLabel, double xFactor, double yFactor, int xTicks, int yTicks)
{
    // Every case of the run, the first and the last among them.
    QPolygonF points;
    // Screen y grows downwards, so y is stored negated to put larger values higher. With y = 0.5
    // and a factor of 2 the point holds -1, and the label factor -1 shows it as 1.
    for (int i = 0; i < n; ++i)
        points << QPointF(xFactor * x[i], -yFactor * y[i]);
    calage_labels = false;
    show_tangent = false;
    // The points already carry the factors; the labels read them back with the
    // sign of the screen's y only, so each quantity shows at its own size.
    Store(points, caption, xLabel, yLabel, 1, -1, xTicks, yTicks, std::max(yTicks / 10, 3));
}

void grafClass::Set_Calage_Curve(int n, const double *x, const double *y, const QString &caption,
                                 const QString &xLabel, const QString &yLabel, double xFactor, double yFactor,
                                 int xTicks, int yTicks)
{
    QPolygonF points;
    // The raw values are stored here and the factors are left to the labels, because
    // Trim_To_Pilot_Displacement needs the unscaled trim position.
    for (int i = 0; i < n; ++i)
        points << QPointF(x[i], -y[i]);
    calage_labels = true;
    show_tangent = false;
    Store(points, caption, xLabel, yLabel, xFactor, -yFactor, xTicks, yTicks, std::max(yTicks / 10, 2));
}

void grafClass::Set_Velocity_Polar(int n, const double *x, const double *y, const QString &caption,
                                   const QString &xLabel, const QString &yLabel, double xFactor, double yFactor,
                                   int xTicks, int yTicks)
{
    QPolygonF points;
    // Entry 0 is passed over, as Store_Polar_Speeds does not write it. For n = 10 the curve takes
    // entries 1 to 8, and n of 2 or less gives an empty curve. The y value keeps its sign, so a
    // sinking speed points down the screen.
    for (int i = 1; i <= n - 2; ++i)
        points << QPointF(x[i], y[i]);
    calage_labels = false;
    show_tangent = false;
    Store(points, caption, xLabel, yLabel, xFactor, yFactor, xTicks, yTicks, std::max(yTicks / 10, 3));
    // update() only schedules a paint, so a flag set after Store is still in force when the curve
    // is drawn.
    show_tangent = true;
    update();
}

// Gives the points in the values that the axis labels show, not in pixels. For a calage curve each
// point also refreshes the lift centre in the design record, as the axis labels do during a paint.
QPolygonF grafClass::Shown_Points() const
{
    QPolygonF shown;
    for (const QPointF &p : curve) {
        const double x = calage_labels ? Trim_To_Pilot_Displacement(design, p.x()) : p.x();
        shown << QPointF(x * x_factor, p.y() * y_factor);
    }
    return shown;
}

void grafClass::Curve_Extremes()
{
    // The start values are beyond the expected data, which must lie within -1e6 to 1e6. If no
    // point is finite, the ranges stay negative and Has_Ranges refuses the curve. The two
    // coordinates are judged apart: a point with a bad y still widens the x range.
    x_min = y_min = 1e6;
    x_max = y_max = -1e6;
    for (const QPointF &p : curve) {
        // Points that are not numbers (no equilibrium) take no part.
        if (std::isfinite(p.x())) {
            x_min = std::min(x_min, p.x());
            x_max = std::max(x_max, p.x());
        }
        if (std::isfinite(p.y())) {
            y_min = std::min(y_min, p.y());
            y_max = std::max(y_max, p.y());
        }
    }
    x_range = x_max - x_min;
    y_range = y_max - y_min;
}

void grafClass::Reset_Graph_View()
{
    frame = QRect(0, 0, width(), height());
    plot_w = width();
    plot_h = height();
    // The whole curve in view: its smallest x at one eighth of the width, its
    // smallest y at 0.15 of the height, three quarters of the field across.
    zoom = 0.75;
    if (Has_Ranges()) {
        // In a field 800 wide the smallest x lands at 100 and the largest at 700; in one 600 high,
        // y runs from 90 to 540. The pans are also the pixel position of the data origin.
        pan_x = -plot_w * zoom * x_min / x_range + 0.125 * plot_w;
        pan_y = -plot_h * zoom * y_min / y_range + 0.15 * plot_h;
    } else {
        pan_x = pan_y = 0;
    }
}

// Guards the divisions by the ranges. A single point or a flat curve has a range of 0 and gets
// neither axes nor line.
bool grafClass::Has_Ranges() const
{
    return x_range > 0 && y_range > 0 && std::isfinite(x_range) && std::isfinite(y_range);
}

// On the tangent from the origin, the slope y / x of a point equals the slope of the curve there,
// so the segment with the smallest difference wins and its first point is returned. For (8, 1.2),
// (9, 1.3), (10, 1.45) the differences are 0.05 and about 0.006, giving index 1. Fewer than two
// points give 0.
int grafClass::Tangent_Point_Index(const QPolygonF &points)
{
    int best = 0;
    double bound = 1e6;
    for (int i = 0; i + 1 < points.size(); ++i) {
        const QPointF a = points[i], b = points[i + 1];
        if (a.x() == 0 || b.x() == a.x())
            continue;
        const double c = std::fabs(a.y() / a.x() - (b.y() - a.y()) / (b.x() - a.x()));
        if (c < bound) {
            bound = c;
            best = i;
        }
    }
    return best;
}

void grafClass::Draw_Vertical_Text(QPainter &p, const QPointF &at, const QString &text)
{
    p.rotate(-90);
    // After the turn by -90 degrees a point (a, b) lands at (b, -a), so (-y, x) falls on the
    // wanted place and the text runs upwards.
    p.drawText(QPointF(-at.y(), at.x()), text);
    p.rotate(90);
}

// Fits the curve to the field at zoom 1. Points that are not finite are left out, so the line
// joins their neighbours and screen_curve can be shorter than curve.
void grafClass::Scale_Graph_Curve()
{
    screen_curve.clear();
    if (!Has_Ranges())
        return;
    for (const QPointF &p : curve) {
        const QPointF s(p.x() * plot_w / x_range, p.y() * plot_h / y_range);
        if (std::isfinite(s.x()) && std::isfinite(s.y()))
            screen_curve << s;
    }
}

void grafClass::Apply_Graph_Transform(QPainter &p) const
{
    QTransform t;
    // Qt applies the later call to the points first: they are scaled, then moved. That matches the
    // zoom x value + pan of the axes; swapped, the pan would be scaled too.
    t.translate(pan_x, pan_y);
    t.scale(zoom, zoom);
    p.setWorldTransform(t);
}

void grafClass::Draw_Graph_Axes(QPainter &p)
{
    tick_labels.clear();
    if (!Has_Ranges())
        return;
    QPen white(Qt::white, 0, Qt::DotLine);
    const QPen blue(Qt::blue, 0);
    QPen axis(Qt::blue, 2, Qt::DotLine);

    const double xstep = x_range / x_ticks;
    // The small allowance keeps the last line when the summed steps overshoot x_max by rounding. A
    // range of 12 in 12 ticks gives 13 lines.
    for (double q = x_min; q <= x_max + xstep * 1e-9; q += xstep) {
        const double X = plot_w * zoom * q / x_range + pan_x;
        p.setPen(white);
        p.drawLine(QPointF(X, 0), QPointF(X, plot_h));
        // A calage line is labelled with the pilot displacement of its own trim position.
        const double value = calage_labels ? Trim_To_Pilot_Displacement(design, q) : q;
        const QString text = QStringLiteral("%1").arg(value * x_factor, 0, 'f', x_decimals);
        tick_labels << text;
        p.setPen(blue);
        p.drawText(QPointF(X - char_w / 2, font_h + 2), text);
        p.drawText(QPointF(X - char_w / 2, plot_h - 2), text);
    }

    if (show_tangent) {
        p.setPen(axis);
        p.drawLine(QPointF(pan_x, 0), QPointF(pan_x, plot_h));
    }

    const double ystep = y_range / y_ticks;
    // Enough decimals for neighbouring labels to differ (small coefficients).
    int decimals = y_decimals;
    const double labelStep = std::fabs(ystep * y_factor);
    // Starting from 3 decimals, a label step of 0.005 stays at 3, while 0.0005 is below 0.002 and
    // goes to 4. A step of 0 is left alone, and 8 decimals is the limit.
    while (decimals < 8 && labelStep > 0 && labelStep < 2 * std::pow(10.0, -decimals))
        ++decimals;
    for (double q = y_min; q <= y_max + ystep / 2; q += ystep) {
        const double Y = plot_h * zoom * q / y_range + pan_y;
        p.setPen(white);
        p.drawLine(QPointF(0, Y), QPointF(plot_w, Y));
        const QString text = QStringLiteral("%1").arg(q * y_factor, 0, 'f', decimals);
        tick_labels << text;
        p.setPen(blue);
        p.drawText(QPointF(1.2 * char_w + 2, Y + font_h / 2), text);
    }

    p.setPen(axis);
    p.drawLine(QPointF(0, pan_y), QPointF(plot_w, pan_y));
    Draw_Vertical_Text(p, QPointF(7 * char_w + font_h, 0.5 * plot_h), y_label);
    // The x title stands above the lower tick labels and inside the field.
    const double xw = QFontMetrics(p.font()).horizontalAdvance(x_label);
    p.drawText(QPointF(std::min(0.8 * (plot_w + 2) - xw / 2, plot_w - xw - 4), plot_h - font_h - 4), x_label);
    QFont big(QStringLiteral("times"), 14);
    big.setWeight(QFont::Thin);
    p.setFont(big);
    // The caption below the upper tick labels.
    p.drawText(QPointF(0.3 * (plot_w + 2), font_h + 4 + QFontMetrics(big).ascent()), title);
    // The caption's large font must not stay on the painter, since Draw_Graph_Optimum measures and
    // draws with the current one.
    p.setFont(font());
}

void grafClass::Draw_Graph_Optimum(QPainter &p)
{
    // Index b comes from curve but is used in screen_curve too, which is valid only if no point
    // was left out. The painter must already carry the graph transform, so that (0, 0) is the data
    // origin.
    if (curve.isEmpty() || screen_curve.size() != curve.size())
        return;
    const int b = Tangent_Point_Index(curve);
    p.setPen(QPen(Qt::black, 2, Qt::DotLine));
    p.drawLine(QPointF(0, 0), screen_curve[b]);
    const double vx = curve[b].x(), vy = curve[b].y();
    // From m/s to km/h: vx = 9 and vy = 1.2 give 9.08 x 3.6 = 32.69.
    const double V = std::sqrt(vx * vx + vy * vy) * 3.6;
    const QString text = QStringLiteral("(canopy optimum Vx:%1 m/s; Vy:%2 m/s)  result V= %3 km/h")
                             .arg(vx, 0, 'f', 2)
                             .arg(vy, 0, 'f', 2)
                             .arg(V, 0, 'f', 2);
    // The text at the widget's own scale, below the tangent point.
    const QPointF at = p.worldTransform().map(screen_curve[b]);
    p.resetTransform();
    p.setPen(QPen(Qt::red, 0));
    const double tw = QFontMetrics(p.font()).horizontalAdvance(text);
    // std::clamp needs an upper bound not below the lower one; the inner std::max keeps that true
    // in a very small widget.
    const double y = std::clamp(at.y() + 2 * font_h, 2.0 * font_h, std::max(2.0 * font_h, plot_h - 2.0 * font_h - 8));
    p.drawText(QPointF(std::clamp(at.x() - tw / 2, 2.0, std::max(2.0, plot_w - tw - 2)), y), text);
    Apply_Graph_Transform(p);
    result_text = QStringLiteral("%1").arg(V, 0, 'f', 2);
}

void grafClass::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.drawRect(frame);
    p.fillRect(frame, QColor(Qt::lightGray));
    Draw_Graph_Axes(p);
    // The axes come before the transform because they work in pixels. The scaled curve is rebuilt
    // at each paint, ahead of the line and the tangent that read it.
    Scale_Graph_Curve();
    Apply_Graph_Transform(p);
    p.save();
    p.setPen(QPen(Qt::red, 1, Qt::SolidLine));
    if (!screen_curve.isEmpty())
        p.drawPolyline(screen_curve);
    if (show_tangent && design->pullingForce >= 0)
        Draw_Graph_Optimum(p);
    p.restore();
}

// A resize also discards the user's own zoom and pan.
void grafClass::resizeEvent(QResizeEvent *)
{
    // The view follows the widget's size once it shows a curve.
    if (has_data)
        Reset_Graph_View();
}

void grafClass::mousePressEvent(QMouseEvent *event)
{
    last_pos = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton) {
        Reset_Graph_View();
        update();
    }
}

void grafClass::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->buttons() & Qt::MiddleButton) {
        pan_x += pos.x() - last_pos.x();
        pan_y += pos.y() - last_pos.y();
        update();
    }
    // Kept current on each move, so that a middle drag shifts by the latest step only.
    last_pos = pos;
}

void grafClass::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    const float step = 0.025f;
    // The pan is untouched, so the zoom is centred on the data origin, not on the cursor. One
    // notch each way leaves 1.025 x 0.975 = 0.9994 of the size.
    zoom *= delta <= 0 ? (1 - double(step)) : (1 + double(step));
    update();
}
