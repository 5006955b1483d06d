#pragma once
// The flight view: a 1000 m x 1000 m vertical plane with a dotted grid, the
// trajectory with time labels, the pilot symbol and the "CL/CD" plot box.
// It owns the flight parameters and states (FlightModel), animates the flight
// when shown or left-clicked, and shows a picked state in a tool tip.

#include "plumetta/flight_model.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

class QPainter;

class WSuit : public QWidget, public FlightModel
{
    Q_OBJECT

public:
    explicit WSuit(QWidget *parent = nullptr);

    // Parameter setters; they act at the next animation. Only the attack
    // angle repaints at once (the old trajectory, the pilot turned).
    void Set_Attack_Angle(double degrees);
    void Set_Mass(double kg);
    void Set_Area(double m2);
    void Set_Start_Speed(double ms);
    void Set_Impulse_Mode(bool on);
    void Set_Trigger_Speed(double kmh);
    void Set_Impulse_Width(double s);
    void Set_Max_Increase(double degrees);

    // Runs the animation; each frame repaints at once and lets paint events
    // (not user input) through so the frame reaches the screen. Showing the
    // view runs it as soon as the show is complete.
    void Animate_Flight();

    // The stored state whose widget point (as the view shows it) lies within
    // 5 px (Manhattan) of last_pos, else the first one. False with no states.
    bool Nearest_State(FlightState &out) const;
    void Show_State_Tip(double x, double y, const QString &text);
    static QString State_Tip_Text(const FlightState &s);

    // Widget point of a flight point (m), without the pan of the view.
    QPointF Flight_To_Widget(double x, double y) const;

    QRect frame_rect;
    QPoint last_pos;
    int plot_h = 0;
    int plot_w = 0;
    double margin_top = 0;
    double margin_left = 0;
    double y_range = 1000;
    bool pressed = false;
    double pan_dy = 0;
    double pan_dx = 0;
    double zoom = 1;

public slots:
    bool calculate_flight(double end_time);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Apply_View_Transform(QPainter &p);
    void Draw_Coefficient_Plot(QPainter &p);
    void Draw_Grid(QPainter &p);
    void Draw_Trajectory(QPainter &p);
    void Draw_Pilot(QPainter &p, const QPointF &at, double path_angle, double attack_deg);
    void Reset_View();

    bool show_animation_pending = false;
};
