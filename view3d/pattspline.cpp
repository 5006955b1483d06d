/*
 * Shows the colour regions built from a design's curves, lets the user fill them by click or drag,
 * and stores and reloads the colours. Regions and colours are parallel lists joined by index
 * alone. A stored point is drawn at anchor + zoom x (point - anchor); panning or moving the anchor
 * shifts the polygons themselves. A build copies the curves, restores the colours, rebuilds the
 * regions and fits them to the widget, in that order.
 */
#include "view3d/pattspline.h"

#include "geometry/designgrid.h"
#include "view3d/curvecopy/designcurvecopy.h"
#include "record/globals.h"
#include "ui/dialogseam.h"
#include "ui/inputhelpers.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

const QString TITLE = QStringLiteral("Colour regions");

} // namespace

PattSpline::PattSpline(QWidget *parent)
    : QWidget(parent)
    , design(Current_Design())
{
    // Moves then arrive without a button held too, which keeps last_mouse current between drags.
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::StrongFocus);
    Copy_Design_Curves(design, curves);
    Restore_Region_Colors();
    Rebuild();
    Fit_Regions_View();
}

PattSpline::~PattSpline() = default;

QSize PattSpline::sizeHint() const
{
    return QSize(1000, 700);
}

QSize PattSpline::minimumSizeHint() const
{
    return QSize(400, 300);
}

void PattSpline::Set_Design(DesignData *d)
{
    // The pointer is kept for later builds and for Show_Warnings, so the design must stay alive
    // meanwhile.
    design = d;
    Build_Color_Regions();
}

QPointF PattSpline::To_Widget(const QPointF &stored) const
{
    // The anchor is the point zooming leaves in place: with anchor (100, 100) and zoom 2, (150,
    // 100) is drawn at (200, 100).
    return anchor + zoom * (stored - anchor);
}

// ---- Operations for the dialog -----------------------------------------------------------

void PattSpline::Set_Current_Color(const QColor &color)
{
    // A cancelled picker gives no colour: the current colour stays.
    if (!color.isValid())
        return;
    current_color = color;
    current_color.setAlpha(200);
    update();
}

void PattSpline::Set_Coloring(bool on)
{
    coloring = on;
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void PattSpline::Reset_Region_Colors()
{
    // The colour list can be longer or shorter than the regions, hence both bounds.
    for (int i = 0; i < Region_Count() && i < region_colors.size(); ++i)
        region_colors[i] = Light_Grey_Region_Color();
    App_State()->regionColors = region_colors;
    update();
}

bool PattSpline::Store_Color_Regions()
{
    file_regions.clear();
    for (int i = 0; i < Region_Count(); ++i)
        file_regions << ColorRegion{regions.screenRegions[i], i < region_colors.size() ? region_colors[i] : QColor()};
    QString reason;
    if (!Save_Color_Regions(App_State()->regionsPath, file_regions, &reason)) {
        Show_Message(this, TITLE, QStringLiteral("The colours were not stored: %1").arg(reason));
        return false;
    }
    return true;
}

bool PattSpline::Restore_Region_Colors()
{
    // Read into a local list, so a failed load leaves the colours at hand untouched.
    QList<ColorRegion> read;
    QString reason;
    if (!Load_Color_Regions(App_State()->regionsPath, read, &reason)) {
        Show_Message(this, TITLE, QStringLiteral("The stored colours were not used: %1").arg(reason));
        return false;
    }
    file_regions = read;
    region_colors.clear();
    for (const ColorRegion &r : file_regions)
        region_colors << r.color;
    return true;
}

void PattSpline::Build_Color_Regions()
{
    Copy_Design_Curves(design, curves);
    // Must come before Rebuild, which pads this list to the number of regions and publishes it. A
    // successful load replaces colours not yet stored.
    Restore_Region_Colors();
    Rebuild();
    Fit_Regions_View();
}

// ---- Building and the view ---------------------------------------------------------------

void PattSpline::Rebuild()
{
    zoom = 1.0;
    previous_zoom = 1.0;
    anchor = QPointF(0, 0);
    ::Build_Color_Regions(design, curves, regions);
    // Regions beyond the colours at hand start without colour; the list does not grow
    // at every build when the file's colours could not be taken.
    while (region_colors.size() < regions.screenRegions.size())
        region_colors << QColor();
    Publish_Region_Outlines(App_State(), regions);
    App_State()->regionColors = region_colors;
}

void PattSpline::Fit_Regions_View()
{
    const int w = width(), h = height();
    const int m = h / 20;
    fit_rect = QRectF(-m, -m, w + 2 * m, h + 2 * m);
    QRectF bounds;
    for (const QPolygonF &r : regions.screenRegions)
        bounds |= r.boundingRect();
    const double across = view_rect.right() - view_rect.left() - 2.0 * m;
    const double down = view_rect.bottom() - view_rect.top() - 2.0 * m;
    double scale = 0;
    // The tighter direction decides: room of 900 x 600 for bounds of 1800 x 600 gives min(0.5, 1)
    // = 0.5. A direction without extent gets 1e300, leaving the choice to the other.
    if (across > 0 && down > 0 && (bounds.width() > 0 || bounds.height() > 0))
        scale = std::min(bounds.width() > 0 ? across / bounds.width() : 1e300,
                         bounds.height() > 0 ? down / bounds.height() : 1e300);
    if (scale > 0 && std::isfinite(scale)) {
        // Every region in view: their bounds scaled into the widget less a margin m.
        zoom = scale;
        // With the anchor at the origin a point is drawn at zoom times itself, so the margin is
        // divided by zoom: 35 pixels at zoom 0.5 are 70 stored units.
        Translate_Regions(regions.screenRegions, QPointF(m, m) / zoom - bounds.topLeft());
    } else {
        // Not shown yet, or nothing to show.
        Translate_Regions(regions.screenRegions, QPointF(m, m));
        zoom = std::min(0.25, Fit_Scale(zoom_step, view_rect.left(), view_rect.top(), view_rect.right(),
                                        view_rect.bottom(), fit_rect));
        // The shifts in the mouse handlers divide by zoom, so it must stay above zero.
        if (!(zoom > 0))
            zoom = zoom_step;
    }
    anchor = QPointF(0, 0);
    update();
}

// Only records the anchors; the caller must then shift the regions by (anchor - previous_anchor) x
// (zoom - 1) / zoom, or the picture jumps. At zoom 2, moving the anchor from 0 to 100 needs a
// shift of 50: a point at 30, drawn at 60, goes to 80 and is still drawn at 100 + 2 x (80 - 100) =
// 60.
void PattSpline::Re_Anchor(const QPointF &cursor)
{
    previous_anchor = anchor;
    anchor = cursor;
}

void PattSpline::Drop_Color(const QPointF &p)
{
    if (!coloring)
        return;
    Re_Anchor(p);
    Translate_Regions(regions.screenRegions, (anchor - previous_anchor) * ((zoom - 1) / zoom));
    update();
    // The anchor now lies at p, where widget and stored coordinates coincide, so p can be tested
    // against the stored polygons directly. This holds only after the shift above.
    const int i = Region_At(regions.screenRegions, p);
    if (i >= 0) {
        while (region_colors.size() <= i)
            region_colors << QColor();
        region_colors[i] = current_color;
        App_State()->regionColors = region_colors;
    }
}

void PattSpline::Show_Warnings()
{
    Show_Tooltip(mapToGlobal(last_mouse), QStringLiteral("warnings   \n ") + design->warnings.join(QString()));
}

// ---- Events ----------------------------------------------------------------------------

void PattSpline::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    view_rect = QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1));
    Build_Color_Regions();
}

void PattSpline::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(QRect(0, 0, width() - 1, height() - 1), QColor(192, 192, 192));
    p.setPen(current_color);
    // Drawn before the transform is set, so zoom and pan leave the label in place.
    p.drawText(550, 50, QStringLiteral("current color"));
    QPen pen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    p.setPen(pen);
    p.translate(anchor);
    p.scale(zoom, zoom);
    for (int i = 0; i < regions.screenRegions.size(); ++i) {
        const QColor c = i < region_colors.size() ? region_colors[i] : QColor();
        p.setBrush(c.isValid() ? QBrush(c, Qt::SolidPattern) : QBrush(Qt::NoBrush));
        p.drawPolygon(regions.screenRegions[i].translated(-anchor), Qt::OddEvenFill);
    }
    App_State()->regionColors = region_colors;
}

void PattSpline::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    pressed_once = true;
    // Set first because Show_Warnings places its tooltip there.
    last_mouse = pos;
    if (event->buttons() & Qt::RightButton) {
        Show_Warnings();
        update();
    }
    if (event->buttons() & Qt::LeftButton)
        Drop_Color(pos);
    last_mouse = pos;
    update();
}

void PattSpline::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressed_once)
        return;
    const QPoint pos = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton) {
        Drop_Color(pos);
        // last_mouse is not updated on this path; the release sets it, so a later middle drag
        // starts without a jump.
        return;
    }
    const QPoint delta = pos - last_mouse;
    last_mouse = pos;
    if (event->buttons() & Qt::MiddleButton) {
        // Divided by zoom so that the picture follows the mouse: 10 pixels at zoom 0.5 shift the
        // polygons by 20.
        Translate_Regions(regions.screenRegions, QPointF(delta) / zoom);
        update();
    }
}

void PattSpline::mouseReleaseEvent(QMouseEvent *event)
{
    pressed_once = true;
    last_mouse = event->position().toPoint();
    update();
}

void PattSpline::wheelEvent(QWheelEvent *event)
{
    previous_zoom = zoom;
    Re_Anchor(event->position());
    // Moving the anchor under the old zoom keeps the picture in place; the new zoom
    // then scales it about the cursor.
    Translate_Regions(regions.screenRegions, (anchor - previous_anchor) * ((previous_zoom - 1) / previous_zoom));
    zoom = event->angleDelta().y() > 0 ? zoom + zoom_step : zoom - zoom_step;
    // Steps are subtracted, not multiplied, so without this floor zoom could reach zero or turn
    // negative.
    if (zoom <= zoom_step)
        zoom = zoom_step;
    update();
}

void PattSpline::keyPressEvent(QKeyEvent *event)
{
    // The anchor stays where it was last set, so the keys scale the picture about that point and
    // not about the cursor.
    if (event->text() == QLatin1String("+"))
        zoom *= 1.1;
    else if (event->text() == QLatin1String("-"))
        zoom *= 0.9;
    update();
}
