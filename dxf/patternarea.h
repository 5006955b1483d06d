#pragma once
// The drawing surface of the pattern preview: shows the outlines of one part
// family with its own zoom (wheel), pan (middle-button drag), reset (right
// click) and fit (left click), and owns the working geometry the family
// exporters share. The exporters run through it, so that the preview and the
// files are laid out by the same widget size.

#include "dxf/patternwork.h"

#include <QPainterPath>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QWidget>

class DesignData;
struct AppState;

class PatternArea : public QWidget {
    Q_OBJECT
public:
    explicit PatternArea(QWidget *parent = nullptr);

    // The view rectangle of the fit: corners (0, 0) and (width - 1, height - 1).
    void Update_Layout_Rect();
    // Previews family 0 (panels), 1 (ribs), 2 (diagonal ribs), 3 (rear mini ribs),
    // 4 (front mini ribs) or 5 (straps); any other number clears the preview.
    // False with a message when the family's drawing could not be made.
    bool Show_Pattern_Preview(int family, QString *message = nullptr);
    // Fits the view to the preview outlines (every new preview is fitted); an
    // empty preview leaves it as it is.
    void Fit_Pattern_View();

    // The family exporters, laid out by the area's current size; they write or
    // preview as the application state's dxfMode says.
    bool Export_Panels_Dxf(QString *message = nullptr);
    bool Export_Ribs_Dxf(QString *message = nullptr);
    bool Export_Diagonals_Dxf(QString *message = nullptr);
    bool Export_Rear_Mini_Ribs_Dxf(QString *message = nullptr);
    bool Export_Front_Mini_Ribs_Dxf(QString *message = nullptr);
    bool Export_Straps_Dxf(QString *message = nullptr);
    // The 3D model; "Export all" only.
    bool Export_3D_Dxf(QString *message = nullptr);

    // The working geometry of the last export, with the area's size and font.
    PatternWork &Work();

    DesignData *design;
    AppState *app_state;
    int move_count = 0;
    QPainterPath preview_path;
    QPainterPath preview_path_2;
    // One line drawn in the middle while the preview holds nothing (why it is empty).
    QString empty_note;
    QPointF home_point;
    QPoint last_mouse;
    double zoom_step = 0.5;
    // The wheel's lower limit: one step, or the last fit where that is smaller.
    double smallest_scale = 0.5;
    double previous_scale = 1;
    double scale = 1;
    QPointF zoom_centre;
    QPointF previous_zoom_centre;
    QRectF fit_rect;
    QRect layout_rect;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Translate_Paths(const QPointF &d);

    PatternWork work;
};
