#pragma once
// The graph of the glide polar window: one curve over a light-grey field with a
// dotted grid, scaled tick labels, dotted axes through the origin, a caption and
// two axis titles; for the velocity polar also the tangent from the origin with
// the optimum speeds. Middle button pans, the wheel zooms, a left click resets.

#include <QPoint>
#include <QPolygonF>
#include <QRect>
#include <QString>
#include <QWidget>

class DesignData;
class QPainter;

class grafClass : public QWidget {
    Q_OBJECT
public:
    explicit grafClass(QWidget *parent = nullptr);

    // Each setter replaces the curve and resets the view; see the widget's notes
    // for which points each keeps and which factors apply.
    void Set_Curve(int n, const double *x, const double *y, const QString &caption, const QString &xLabel,
                   const QString &yLabel, double xFactor, double yFactor, int xTicks, int yTicks);
    void Set_Calage_Curve(int n, const double *x, const double *y, const QString &caption, const QString &xLabel,
                          const QString &yLabel, double xFactor, double yFactor, int xTicks, int yTicks);
    void Set_Velocity_Polar(int n, const double *x, const double *y, const QString &caption,
                            const QString &xLabel, const QString &yLabel, double xFactor, double yFactor,
                            int xTicks, int yTicks);

    void Curve_Extremes();
    void Reset_Graph_View();
    // The curve point where the line from the origin touches the curve; 0 if none.
    static int Tangent_Point_Index(const QPolygonF &points);
    static void Draw_Vertical_Text(QPainter &p, const QPointF &at, const QString &text);

    // The stored points in the units the axes name, as the tick labels read them.
    QPolygonF Shown_Points() const;
    // For inspection.
    const QPolygonF &Curve() const { return curve; }
    int Point_Count() const { return point_count; }
    double X_Range() const { return x_range; }
    double Y_Range() const { return y_range; }
    double X_Min() const { return x_min; }
    double Y_Min() const { return y_min; }
    double Zoom() const { return zoom; }
    double Pan_X() const { return pan_x; }
    double Pan_Y() const { return pan_y; }
    double X_Factor() const { return x_factor; }
    double Y_Factor() const { return y_factor; }
    int Y_Decimals() const { return y_decimals; }
    bool Shows_Tangent() const { return show_tangent; }
    bool Calage_Labels() const { return calage_labels; }
    const QString &Title() const { return title; }
    const QString &Result_Text() const { return result_text; }
    // The texts of the last paint's tick labels, x labels first.
    const QStringList &Tick_Labels() const { return tick_labels; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Store(const QPolygonF &points, const QString &caption, const QString &xLabel, const QString &yLabel,
               double xFactor, double yFactor, int xTicks, int yTicks, int yDecimals);
    bool Has_Ranges() const;
    void Draw_Graph_Axes(QPainter &p);
    void Draw_Graph_Optimum(QPainter &p);
    void Scale_Graph_Curve();
    void Apply_Graph_Transform(QPainter &p) const;

    DesignData *design;
    QPoint last_pos;
    int point_count = 0;
    double x_max = 0, x_min = 0, y_max = 0, y_min = 0;
    double x_range = 0, y_range = 0;
    double plot_w = 0, plot_h = 0;
    QString result_text = QStringLiteral("XXX");
    QRect frame;
    QPolygonF curve;
    QString title, x_label, y_label;
    int x_ticks = 0, y_ticks = 0;
    int x_decimals = 0, y_decimals = 0;
    bool show_tangent = false;
    bool calage_labels = false;
    double x_factor = 0, y_factor = 0;
    double pan_x = 0, pan_y = 0;
    double zoom = 0.75;
    int char_w = 0, font_h = 0;
    QPolygonF screen_curve;
    QStringList tick_labels;
    bool has_data = false;
};
