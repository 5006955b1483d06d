#include "plumetta/wsuit.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

QString Label(double v, int decimals = 1)
{
    return QStringLiteral("%1").arg(v, 3, 'f', decimals);
}

QPen Solid_Pen(const QColor &c, qreal width)
{
    return QPen(QBrush(c), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

WSuit::WSuit(QWidget *parent)
    : QWidget(parent)
{
    // The background comes from the style sheet, which a plain QWidget
    // subclass only paints with this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    frame_rect = QRect(0, 0, width(), height());
    last_pos = QPoint(0, 0);
    plot_w = width() - 1;
    plot_h = height() - 1;
    margin_top = 0.1 * plot_h;
    margin_left = 0.1 * plot_w;
    frame_callback = [this] {
        repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return isVisible();
    };
}

void WSuit::Set_Attack_Angle(double degrees)
{
    attack_angle = degrees;
    repaint();
}

void WSuit::Set_Mass(double kg) { mass = kg; }
void WSuit::Set_Area(double m2) { area = m2; }
void WSuit::Set_Start_Speed(double ms) { start_speed = ms; }
void WSuit::Set_Impulse_Mode(bool on) { impulse_on = on; }
void WSuit::Set_Trigger_Speed(double kmh) { trigger_speed = kmh; }
void WSuit::Set_Impulse_Width(double s) { impulse_width = s; }
void WSuit::Set_Max_Increase(double degrees) { max_increase = degrees; }

bool WSuit::calculate_flight(double end_time)
{
    return FlightModel::calculate_flight(end_time);
}

void WSuit::Animate_Flight()
{
    FlightModel::Animate_Flight();
    // The last computation of an animation is not followed by a frame.
    update();
}

QPointF WSuit::Flight_To_Widget(double x, double y) const
{
    return QPointF(plot_w * x / x_range + margin_left, plot_h * y / y_range + margin_top);
}

bool WSuit::Nearest_State(FlightState &out) const
{
    if (states.empty())
        return false;
    for (const FlightState &s : states) {
        // Where the point shows on screen: the pan and zoom of the last paint.
        const QPointF w = Flight_To_Widget(s.x, s.y);
        const int px = static_cast<int>(w.x() * zoom + pan_dx);
        const int py = static_cast<int>(w.y() * zoom + pan_dy);
        if (std::abs(px - last_pos.x()) + std::abs(py - last_pos.y()) <= 5) {
            out = s;
            return true;
        }
    }
    out = states.front();
    return true;
}

QString WSuit::State_Tip_Text(const FlightState &s)
{
    const QChar sp(' ');
    return QStringLiteral("time:%1 sec \n U:%2 km/h \n angle:%3 \n U-x:%4 \n U-y:%5 \n "
                          "[dX:%6; dY:%7] \n Att[deg]:%8 \n Acc:%9[g]")
        .arg(s.time, 3, 'f', 1, sp)
        .arg(s.speed * Flight_Kmh, 3, 'f', 1, sp)
        .arg(s.path_angle * 180 / 3.141592653589793, 3, 'f', 1, sp)
        .arg(s.vx * Flight_Kmh, 3, 'f', 1, sp)
        .arg(s.vy * Flight_Kmh, 3, 'f', 1, sp)
        .arg(s.x, 3, 'f', 0, sp)
        .arg(s.y, 3, 'f', 0, sp)
        .arg(s.attack_angle, 3, 'f', 1, sp)
        .arg(s.acceleration / Flight_Gravity, 3, 'f', 2, sp);
}

void WSuit::Show_State_Tip(double x, double y, const QString &text)
{
    const QPoint at(qRound(x), qRound(y));
    QToolTip::showText(mapToGlobal(at), text, this);
}

void WSuit::Reset_View()
{
    zoom = 1;
    pan_dx = 0;
    pan_dy = 0;
}

void WSuit::mousePressEvent(QMouseEvent *event)
{
    pressed = true;
    last_pos = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton) {
        Reset_View();
        Animate_Flight();
    } else if (event->buttons() & Qt::RightButton) {
        FlightState picked;
        const bool found = Nearest_State(picked);
        Reset_View();
        if (found) {
            current = picked;
            if (current.time > 0.5)
                Show_State_Tip(last_pos.x(), last_pos.y(), State_Tip_Text(current));
        }
    }
    event->accept();
}

void WSuit::mouseReleaseEvent(QMouseEvent *event)
{
    pressed = false;
    event->accept();
}

void WSuit::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressed)
        return;
    const QPoint pos = event->position().toPoint();
    if (event->buttons() & Qt::MiddleButton) {
        pan_dy += pos.y() - last_pos.y();
        repaint();
    }
    last_pos = pos;
}

void WSuit::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

void WSuit::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}

void WSuit::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The animation lets events through between frames; inside the show the
    // toolkit is still walking this window's widgets, so it starts once the
    // show is complete (and the window is on screen to be seen).
    if (show_animation_pending)
        return;
    show_animation_pending = true;
    QTimer::singleShot(0, this, [this] {
        show_animation_pending = false;
        if (isVisible())
            Animate_Flight();
    });
}

void WSuit::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    frame_rect = QRect(0, 0, width(), height());
    // The plot box takes its size from the frame too, so it follows a resize
    // in the same paint.
    plot_h = frame_rect.height() - 1;
    plot_w = frame_rect.width() - 1;
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame_rect);
    Draw_Coefficient_Plot(p);
    Apply_View_Transform(p);
    p.save();
    Draw_Grid(p);
    Draw_Trajectory(p);
    p.restore();
}

void WSuit::Apply_View_Transform(QPainter &p)
{
    QTransform t;
    t.translate(pan_dx, pan_dy);
    t.scale(zoom, zoom);
    p.setWorldTransform(t, false);
}

void WSuit::Draw_Grid(QPainter &p)
{
    plot_h = frame_rect.height() - 1;
    plot_w = frame_rect.width() - 1;
    const double H = plot_h;
    const double W = plot_w;
    margin_top = 0.1 * H;
    margin_left = 0.1 * W;

    QFont f = p.font();
    f.setWeight(QFont::Normal);
    f.setStyle(QFont::StyleNormal);
    f.setPointSize(std::max(1, static_cast<int>(H / 150)));
    p.setFont(f);

    p.setPen(QPen(QBrush(Qt::black), 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));

    const double x_step = 0.1 * x_range;
    if (x_step > 0 && std::isfinite(x_range)) {
        for (double q = 0; q <= x_range; q += x_step) {
            const double px = W * q / x_range + margin_left;
            p.drawText(QPoint(static_cast<int>(px), static_cast<int>(margin_top)), Label(q));
            p.drawLine(static_cast<int>(px), static_cast<int>(margin_top), static_cast<int>(px),
                       static_cast<int>(margin_top + H));
        }
    }
    const double y_step = 0.1 * y_range;
    if (y_step > 0 && std::isfinite(y_range)) {
        for (double q = 0; q <= y_range; q += y_step) {
            const double py = H * q / y_range + margin_top;
            p.drawText(QPoint(static_cast<int>(margin_left), static_cast<int>(py)), Label(q));
            p.drawLine(static_cast<int>(margin_left), static_cast<int>(py),
                       static_cast<int>(margin_left + W), static_cast<int>(py));
        }
    }
    // Only once the flight is drawn to its end.
    if (!Is_Animating())
        p.drawText(QPoint(500, 25), QStringLiteral(" < painting finished >"));
}

void WSuit::Draw_Trajectory(QPainter &p)
{
    QPointF last(0, 0);
    if (!states.empty()) {
        QPolygonF points;
        points.reserve(static_cast<int>(states.size()));
        for (const FlightState &s : states)
            points.append(Flight_To_Widget(s.x, s.y));
        p.setPen(Solid_Pen(Qt::red, 1));
        p.drawPoints(points);
        p.setPen(Solid_Pen(Qt::black, 0));
        for (size_t i = 0; i < states.size(); i += 250)
            p.drawText(points[static_cast<int>(i)], Label(states[i].time));
        current = states.back();
        last = points.back();
    }
    Draw_Pilot(p, last, current.path_angle, attack_angle);
}

void WSuit::Draw_Pilot(QPainter &p, const QPointF &at, double path_angle, double attack_deg)
{
    if (!std::isfinite(path_angle) || !std::isfinite(attack_deg))
        return;
    const double theta = path_angle - attack_deg * 0.017453292519943295;
    const double len = 35;
    const double theta2 = theta + 0.13962634015954636; // 8 degrees
    const QPointF p1 = at + QPointF(len * std::cos(theta), len * std::sin(theta));
    const QPointF p2 = at + QPointF(len * std::cos(theta2), len * std::sin(theta2));

    p.setPen(Solid_Pen(Qt::black, 1));
    p.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    const QPointF body[3] = {at, p1, p2};
    p.drawPolygon(body, 3, Qt::OddEvenFill);

    const QPointF head = (p1 + p2) / 2;
    p.drawEllipse(QRectF(head.x() - 2, head.y() - 2, 4, 4));

    p.setBrush(QBrush(Qt::yellow, Qt::SolidPattern));
    const QPointF c((at.x() + p1.x() + p2.x()) * 0.33333, (at.y() + p1.y() + p2.y()) * 0.33333);
    const QPointF wing[3] = {c, p1, p2};
    p.drawPolygon(wing, 3, Qt::OddEvenFill);
    p.setBrush(Qt::NoBrush);
}

void WSuit::Draw_Coefficient_Plot(QPainter &p)
{
    const double W = plot_w;
    const double H = plot_h;
    const double x0 = 0.5 * W;
    const double top = 0.05 * W;
    const double pw = 0.45 * W;
    const double ph = 0.3 * H;
    const double y0 = top + ph;

    p.setPen(Solid_Pen(Qt::black, 2));
    p.drawRect(QRectF(x0, top, pw, ph));

    const QVector<QPointF> cl = Coefficient_Curve(Table_Nodes, Table_Attack_Angles, Table_CL, 100);
    const QVector<QPointF> cd = Coefficient_Curve(Table_Nodes, Table_Attack_Angles, Table_CD, 100);
    if (cl.isEmpty() || cd.size() != cl.size() || !(cl.back().x() > 0) || !(cl.back().y() > 0))
        return;
    const double sx = pw / cl.back().x();
    const double sy = ph / cl.back().y();

    p.setPen(Solid_Pen(Qt::black, 0));
    for (int i = 0; i <= 20; ++i) {
        const double x = x0 + i * 0.05 * pw;
        p.drawLine(QPointF(x, y0), QPointF(x, y0 - ph));
        p.drawText(QPointF(x - 10, y0 + 0.1 * ph), Label(45 * i * 0.05));
    }
    p.setPen(Solid_Pen(Qt::blue, 0));
    for (int i = 0; i <= 10; ++i) {
        const double y = y0 - i * 0.1 * ph;
        p.drawLine(QPointF(x0, y), QPointF(x0 + pw, y));
        p.drawText(QPointF(x0 - 20, y), Label(i * 0.1 * cl.back().y()));
    }

    p.drawText(QPointF(x0 - 100, y0 - 0.5 * ph), QStringLiteral("CL"));
    p.setPen(Solid_Pen(Qt::red, 0));
    p.drawText(QPointF(x0 - 100, y0 - 0.3 * ph), QStringLiteral("CD"));
    p.setPen(Solid_Pen(Qt::cyan, 0));
    p.drawText(QPointF(x0 - 100, y0 - 0.7 * ph), QStringLiteral("CL/CD"));

    p.setPen(Solid_Pen(Qt::blue, 2));
    for (const QPointF &c : cl)
        p.drawPoint(QPointF(x0 + sx * c.x(), y0 - sy * c.y()));
    p.setPen(Solid_Pen(Qt::red, 2));
    for (const QPointF &c : cd)
        p.drawPoint(QPointF(x0 + sx * c.x(), y0 - sy * c.y()));

    double ratio = 0;
    for (int k = 0; k < cl.size(); ++k)
        ratio = std::max(ratio, cl[k].y() / cd[k].y());
    if (!(ratio > 0) || !std::isfinite(ratio))
        return;
    p.setPen(Solid_Pen(Qt::cyan, 0));
    for (int i = 0; i <= 10; ++i)
        p.drawText(QPointF(x0 + 10, y0 - i * 0.1 * ph), Label(i * 0.1 * ratio));
    QPolygonF glide;
    for (int k = 0; k < cl.size(); ++k)
        glide.append(QPointF(x0 + sx * cl[k].x(), y0 - (ph / ratio) * cl[k].y() / cd[k].y()));
    p.setPen(Solid_Pen(Qt::cyan, 2));
    p.drawPolyline(glide);
}
