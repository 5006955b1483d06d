/*
 * Shows a preview of one pattern family and passes the export calls on with the widget's own data.
 * Show_Pattern_Preview runs an export outside DXF mode, takes the paths it left in the application
 * state and fits them to the view. The mouse then moves the paths themselves or changes scale and
 * zoom_centre, which paintEvent applies. Every export goes through the one work record that Work
 * refreshes. The preview leaves dxfMode false, and nothing here sets it to true.
 */
#include "dxf/patternarea.h"
#include "dxf/diagonalexport.h"
#include "dxf/miniribexport.h"
#include "dxf/modelexport.h"
#include "dxf/panelexport.h"
#include "dxf/ribexport.h"
#include "dxf/strapexport.h"
#include "geometry/designgrid.h"
#include "patterns/diagonals.h"
#include "record/appstate.h"
#include "record/designdata.h"
#include "record/globals.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

PatternArea::PatternArea(QWidget *parent)
    : QWidget(parent)
    , design(Current_Design())
    , app_state(App_State())
{
    layout_rect = QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1));
}

void PatternArea::Update_Layout_Rect()
{
    layout_rect = QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1));
}

// Size and font are read anew at each call, as both can change between exports. The record is the
// same one each time, so its other fields carry over.
PatternWork &PatternArea::Work()
{
    work.design = design;
    work.appState = app_state;
    work.width = width();
    work.height = height();
    work.font = font();
    return work;
}

bool PatternArea::Export_Panels_Dxf(QString *message)
{
    return ::Export_Panels_Dxf(Work(), message);
}

bool PatternArea::Export_Diagonals_Dxf(QString *message)
{
    return ::Export_Diagonals_Dxf(Work(), message);
}

bool PatternArea::Export_Straps_Dxf(QString *message)
{
    return ::Export_Straps_Dxf(Work(), message);
}

bool PatternArea::Export_3D_Dxf(QString *message)
{
    return ::Export_3D_Dxf(Work(), message);
}

bool PatternArea::Export_Ribs_Dxf(QString *message)
{
    return ::Export_Ribs_Dxf(Work(), message);
}

bool PatternArea::Export_Front_Mini_Ribs_Dxf(QString *message)
{
    return ::Export_Front_Mini_Ribs_Dxf(Work(), message);
}

bool PatternArea::Export_Rear_Mini_Ribs_Dxf(QString *message)
{
    return ::Export_Rear_Mini_Ribs_Dxf(Work(), message);
}

bool PatternArea::Show_Pattern_Preview(int family, QString *message)
{
    if (!design || !app_state)
        return false;
    app_state->dxfMode = false;
    // Both the widget's and the shared paths are emptied, so that an export that draws nothing
    // leaves no older picture.
    preview_path = QPainterPath();
    app_state->previewPath = QPainterPath();
    preview_path_2 = QPainterPath();
    app_state->previewPath2 = QPainterPath();
    Rebuild_Diagonals(design);

    bool ok = true;
    switch (family) {
    case 0:
        ok = Export_Panels_Dxf(message);
        break;
    case 1:
        ok = Export_Ribs_Dxf(message);
        break;
    case 2:
        ok = Export_Diagonals_Dxf(message);
        break;
    case 3:
        ok = Export_Rear_Mini_Ribs_Dxf(message);
        break;
    case 4:
        ok = Export_Front_Mini_Ribs_Dxf(message);
        break;
    case 5:
        ok = Export_Straps_Dxf(message);
        break;
    // An unknown family draws nothing and gives true with an empty preview.
    default:
        break;
    }

    // Done even after a failed export: what it had drawn so far is shown, and the false result is
    // passed back.
    std::swap(preview_path, app_state->previewPath);
    std::swap(preview_path_2, app_state->previewPath2);
    // A new family is shown whole, as the fit button shows it.
    Update_Layout_Rect();
    Fit_Pattern_View();
    update();
    app_state->previewPath = QPainterPath();
    app_state->previewPath2 = QPainterPath();
    return ok;
}

void PatternArea::Translate_Paths(const QPointF &d)
{
    preview_path.translate(d);
    preview_path_2.translate(d);
}

void PatternArea::Fit_Pattern_View()
{
    QRectF R = preview_path.controlPointRect();
    // Nothing to fit: an empty preview, or outlines with no extent or no finite
    // extent, leave the view as it is.
    if (preview_path.isEmpty() || (R.width() <= 0 && R.height() <= 0) || !std::isfinite(R.x())
        || !std::isfinite(R.y()) || !std::isfinite(R.width()) || !std::isfinite(R.height()))
        return;
    // The margin is a twentieth of the height, cut to a whole number, on all four sides: an
    // outline of 780 by 400 gives k = 20 and becomes 820 by 440.
    const int k = int(R.height() / 20);
    R = QRectF(R.x() - k, R.y() - k, R.width() + 2 * k, R.height() + 2 * k);
    fit_rect = R;
    Translate_Paths(-R.topLeft());
    // The widened outline fills the view in its tighter direction, whatever its
    // size: with r the smaller of the view-to-outline ratios, the scale is r.
    const double w = layout_rect.right() - layout_rect.left();
    const double h = layout_rect.bottom() - layout_rect.top();
    double r = 0;
    // In a view of 800 by 600 that outline gives the smaller of 799 / 820 and 599 / 440, about
    // 0.97. A level or upright straight line has one extent only, and that one decides.
    if (R.width() > 0 && R.height() > 0)
        r = std::min(w / R.width(), h / R.height());
    else
        r = R.width() > 0 ? w / R.width() : h / R.height();
    if (!(r > 0) || !std::isfinite(r))
        return;
    scale = r;
    // The wheel may zoom out as far as the fit, even where that is below one step.
    smallest_scale = std::min(zoom_step, r);
    zoom_centre = home_point;
}

void PatternArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setWindow(0, 0, width(), height());
    painter.setBrush(QBrush(Qt::lightGray, Qt::SolidPattern));
    painter.drawRect(0, 0, width(), height());

    // A point p is shown at zoom_centre + scale (p - zoom_centre); the paths are
    // drawn as they are (odd-even filled: holes show the background).
    const auto draw = [&](const QPainterPath &path, const QPen &pen) {
        painter.save();
        painter.translate(zoom_centre);
        painter.scale(scale, scale);
        painter.translate(-zoom_centre);
        painter.setPen(pen);
        painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
        painter.drawPath(path);
        painter.restore();
    };
    // Outlines keep their width at every zoom.
    QPen dark(QBrush(Qt::darkRed), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    dark.setCosmetic(true);
    QPen red(QBrush(Qt::red), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    red.setCosmetic(true);
    draw(preview_path, dark);
    draw(preview_path_2, red);
    // The note gives way as soon as either path has something to show.
    if (preview_path.isEmpty() && preview_path_2.isEmpty() && !empty_note.isEmpty()) {
        painter.setPen(Qt::black);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, empty_note);
    }
}

void PatternArea::mousePressEvent(QMouseEvent *event)
{
    // This holds all the buttons down at the moment, so one press can run more than one branch.
    const Qt::MouseButtons held = event->buttons();
    move_count = 0;
    if (held & Qt::RightButton) {
        // Only scale and centre go back; the paths stay where drags have put them.
        scale = 1;
        previous_scale = 1;
        zoom_centre = home_point;
        update();
    }
    if (held & Qt::MiddleButton) {
        last_mouse = event->position().toPoint();
        update();
    }
    if (held & Qt::LeftButton) {
        Fit_Pattern_View();
        update();
    }
}

void PatternArea::mouseMoveEvent(QMouseEvent *event)
{
    ++move_count;
    // Nine of ten move events are passed over. They leave last_mouse alone, so the tenth covers
    // the whole distance.
    if (move_count % 10 != 0)
        return;
    const QPoint at = event->position().toPoint();
    const QPoint d = at - last_mouse;
    last_mouse = at;
    if (event->buttons() & Qt::MiddleButton) {
        // Screen distance becomes path distance: 30 pixels at scale 2 move the paths by 15.
        Translate_Paths(QPointF(d) / scale);
        update();
    }
}

void PatternArea::wheelEvent(QWheelEvent *event)
{
    previous_scale = scale;
    previous_zoom_centre = zoom_centre;
    zoom_centre = event->position();
    // Each event changes the scale by the same step, however far the wheel turned, and never takes
    // it below smallest_scale.
    if (event->angleDelta().y() > 0)
        scale += zoom_step;
    else
        scale -= zoom_step;
    if (scale <= smallest_scale)
        scale = smallest_scale;
    const double s = scale;
    Translate_Paths((zoom_centre - previous_zoom_centre) * (s - 1) / s);
    update();
}

// Showing the widget again keeps paths, scale and centre as they were.
void PatternArea::showEvent(QShowEvent *)
{
}
