/*
 * Edits an airfoil spline by its control points, which the record from Spline_Data() holds in view
 * pixels, not in chord units. Mouse, key and menu handlers change the points or the zoom and pan,
 * then repaint. Painting does the rest: it samples the curve, shifts the first point to te_,
 * scales the spline to the chord width and converts the curve to chord units for the captions.
 * Update_View_Geometry must have run before any of this, because the fit and the conversions use
 * its margin, chord and centre. Screen positions pass through To_View before they are stored as
 * points.
 */
#include "dravimo/editspline.h"

#include "dravimo/background.h"
#include "companion/prompts.h"
#include "dravimo/splinetable.h"
#include "geometry/core/numeric.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace dravimo {

namespace {
// Compared after To_Screen, so the catch area around a point keeps its size on the screen at any
// zoom.
constexpr double kPickRadius = 8.0;    // screen pixels
constexpr double kMinZoom = 0.5;
constexpr double kMaxZoom = 4.0;
constexpr double kHullGap = 0.0001;
constexpr double kMinFitWidth = 1e-6;   // view pixels
} // namespace

EditSpline::EditSpline(QWidget *parent)
    : QWidget(parent), record_(Spline_Data())
{
    Reset_Spline_View();
    // Bound once: binding at every show would open the menu once per binding.
    connect(this, &QWidget::customContextMenuRequested, this, &EditSpline::ShowContextMenu);
}

QSize EditSpline::minimumSizeHint() const
{
    return QSize(1024, 768);
}

// For a widget of 1024 x 768: w = 1023, margin_ = 102, chord_ = 1023 - 204 = 819, centre_ = 383
// and te_ = (921, 383). The view rectangle is again 1024 x 768, so one view unit is one pixel
// before zoom and pan.
void EditSpline::Update_View_Geometry()
{
    const int w = width() - 1;
    const int h = height() - 1;
    margin_ = int(0.1 * w);
    chord_ = w - 2 * margin_;
    centre_ = int(0.5 * h);
    view_height_ = h;
    te_ = QPointF(margin_ + chord_, centre_);
    view_rect_ = QRect(0, 0, w + 1, h + 1);
}

// Empties the spline in the record as well as resetting the view. The constructor calls this too,
// so a spline must be loaded after the widget is created. The background airfoil and the file
// names are kept.
void EditSpline::Reset_Spline_View()
{
    Update_View_Geometry();
    selected_ = -1;
    dragging_ = false;
    zoom_ = 1.0;
    pan_ = QPointF(0.0, 0.0);
    record_->count = 0;
    record_->knot_count = 0;
    record_->o1 = 0.0;
    record_->o2 = 0.0;
}

void EditSpline::resizeEvent(QResizeEvent *event)
{
    // A new size changes only the view geometry; the next paint fits the spline
    // to the new chord, so the user's spline survives maximising or a new screen.
    QWidget::resizeEvent(event);
    Update_View_Geometry();
}

void EditSpline::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    zoom_ = 1.0;
    pan_ = QPointF(0.0, 0.0);
    repaint();
}

QPolygonF EditSpline::Curve_To_Chord_Units(const QPolygonF &curve) const
{
    // The namespace is needed: the member of the same name hides the free function, and an
    // unqualified call would not find it.
    return dravimo::Curve_To_Chord_Units(curve, margin_, chord_, centre_);
}

void EditSpline::repaint_opened_spline()
{
    curve_ = Sample_Spline(*record_);
    repaint();
}

// ---------------------------------------------------------------- fitting

void EditSpline::Normalize_Spline()
{
    const int n = record_->count;
    if (n <= 0)
        return;
    // A curve_ that is not empty is taken as it is. Code that changes points must sample again or
    // clear it first, or the width measured below belongs to the old shape.
    if (curve_.isEmpty())
        curve_ = Sample_Spline(*record_);
    double xmin = 10000.0, xmax = -10000.0;
    for (const QPointF &p : curve_) {
        xmin = std::min(xmin, p.x());
        xmax = std::max(xmax, p.x());
    }
    // An empty curve leaves the start values, giving an extent of -20000, which fails the width
    // test below and so scales nothing.
    const double extent = xmax - xmin;
    // One point, or all points on one vertical line: there is no width to fit
    // (rounding in the samples leaves at most a trace of one).
    if (extent > kMinFitWidth && std::isfinite(extent)) {
        // One factor for x and y keeps the shape: chord 819 and a curve 409.5 wide give f = 2, and
        // point (300, 200) goes to (600, 400). The scaling is about the view origin, so the spline
        // also moves; the shift in Pin_First_Point is what brings it back to te_.
        const double f = chord_ / extent;
        for (int i = 0; i < n; ++i)
            record_->points[i] = QPointF(f * record_->points[i].x(), f * record_->points[i].y());
    }
    curve_ = Sample_Spline(*record_);
}

void EditSpline::Pin_First_Point()
{
    const int n = record_->count;
    if (n <= 0)
        return;
    // te_ is the chord position (1, 0). Offsets within the tolerance are left alone, so rounding
    // does not cause a new shift and fit at every paint.
    const QPointF d = te_ - record_->points[0];
    if (std::abs(d.x()) + std::abs(d.y()) <= 0.00001)
        return;
    for (int i = 0; i < n; ++i)
        record_->points[i] += d;
    // curve_ still holds the samples from before the shift. That is enough here, because only its
    // width is read and a shift does not change it; Normalize_Spline then samples the moved
    // points.
    Normalize_Spline();
}

// ---------------------------------------------------------------- painting

void EditSpline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setWindow(view_rect_);
    painter.setPen(QPen(Qt::black, 0));

    // Sampling comes first because the fit measures curve_, and the points may have changed since
    // the last paint.
    curve_ = Sample_Spline(*record_);
    Pin_First_Point();

    if (!record_->background.isEmpty()) {
        Draw_Foil_Caption(painter, record_->background, QPoint(300, 20),
                          QStringLiteral("Background foil: ") + QFileInfo(record_->background_file).baseName()
                              + QStringLiteral(": "));
    }
    // Painting also writes to the record: chord_curve is as recent as the last paint, not the last
    // edit.
    record_->chord_curve = Curve_To_Chord_Units(curve_);
    if (!record_->chord_curve.isEmpty()) {
        Draw_Foil_Caption(painter, record_->chord_curve, QPoint(300, 35),
                          QStringLiteral("Spline ....... : ") + QFileInfo(record_->file_name).baseName()
                              + QStringLiteral(": "));
    }
    if (dragging_ && selected_ >= 0 && selected_ < record_->count) {
        const QPointF p = record_->points[selected_];
        // With margin 102, chord 819 and centre 383, the point (511.5, 301.1) reads (0.500;0.100).
        // y is turned round because view y grows downwards.
        const double xc = (p.x() - margin_) / chord_;
        const double yc = (centre_ - p.y()) / chord_;
        painter.drawText(QPoint(last_mouse_.x(), last_mouse_.y() - 20),
                         QStringLiteral("(%1;%2)").arg(xc, 0, 'f', 3).arg(yc, 0, 'f', 3));
    }
    // Captions and the coordinate readout are drawn before the transform, so they keep their place
    // and size; everything below follows zoom and pan.
    painter.save();
    Set_Spline_Transform(painter);
    Draw_Scales(painter);
    Draw_Background_Airfoil(painter);
    Draw_Spline(painter);
    painter.restore();
}

void EditSpline::Set_Spline_Transform(QPainter &painter)
{
    // Translating before scaling makes screen = pan_ + zoom_ * view: with pan 10 and zoom 2, view
    // x 100 lands on screen x 210. pan_ is therefore in screen pixels.
    painter.translate(pan_);
    painter.scale(zoom_, zoom_);
}

void EditSpline::Draw_Foil_Caption(QPainter &painter, const QPolygonF &points, QPoint position,
                                   const QString &label)
{
    if (points.isEmpty())
        return;
    const ThicknessTexts texts = Thickness_Text(points);
    painter.drawText(position, QStringLiteral("%1 || %2").arg(label + texts.thickness, texts.top_bottom));
}

void EditSpline::Draw_Scales(QPainter &painter)
{
    painter.setPen(QPen(Qt::black, 0));
    painter.drawLine(QPointF(0, centre_), QPointF(chord_ + 2 * margin_, centre_));
    painter.drawLine(QPointF(margin_, 0), QPointF(margin_, chord_));
    // A chord of 0 would give a step of 0, and the tick loop below would never end.
    if (chord_ <= 0)
        return;

    // Chord scale: a tick every 1 %, longer every 5 %, a grid line and label every 10 %.
    const double step = chord_ / 100.0;
    int k = 0;
    // The 1e-9 lets the last tick through when the repeated additions round slightly above the
    // chord end. For chord 819 the step is 8.19, so k = 50 gives x = 511.5, drawn at pixel 511
    // with label 0.5.
    for (double x = margin_; x <= margin_ + chord_ + 1e-9; x += step, ++k) {
        const int xi = int(x);
        if (k % 10 == 0) {
            painter.setPen(QPen(Qt::darkRed, 0, Qt::DotLine));
            painter.drawLine(xi, 0, xi, view_height_);
            const double v = std::round((x - margin_) / step);
            painter.drawText(QPoint(xi, centre_), QStringLiteral("%1").arg(v * 0.01, 0, 'f', 1));
        }
        painter.setPen(QPen(Qt::darkRed, 0, Qt::SolidLine));
        painter.drawLine(xi, centre_, xi, centre_ + 10);
        if (k % 5 == 0)
            painter.drawLine(xi, centre_, xi, centre_ + 15);
    }

    // Thickness grid from -0.4 to 0.4 chord, positive above the chord line.
    const int ystep = chord_ / 10;
    // A chord under 10 pixels gives a ystep of 0, with which the loop would never advance.
    if (ystep > 0) {
        // y starts a whole number of steps below centre_, so v is always whole. It counts up from
        // -10, and the test below keeps -4 to 4.
        for (int y = centre_ + 10 * ystep; y > -view_height_; y -= ystep) {
            const long v = std::lround(double(centre_ - y) / ystep);
            if (std::labs(v) > 4)
                continue;
            painter.drawText(QPoint(margin_, y), QStringLiteral("%1").arg(v * 0.1, 0, 'f', 1));
            painter.setPen(QPen(Qt::darkRed, 0, Qt::DotLine));
            painter.drawLine(margin_, y, int(te_.x()), y);
        }
    }

    // Cell opening.
    const int xo1 = int(margin_ + chord_ * record_->o1 / 100.0);
    // o1 and o2 are percentages of the chord measured from margin_: 5 with margin 102 and chord
    // 819 gives 142.95, drawn at pixel 142.
    const int xo2 = int(margin_ + chord_ * record_->o2 / 100.0);
    painter.setPen(QPen(Qt::darkBlue, 1, Qt::SolidLine));
    painter.drawLine(xo1, centre_, xo1, view_height_);
    painter.drawLine(xo2, centre_, xo2, view_height_);
}

void EditSpline::Draw_Background_Airfoil(QPainter &painter)
{
    QPolygonF mapped;
    mapped.reserve(record_->background.size());
    // The background stays in chord units in the record and is mapped at each paint, so it follows
    // a new widget size without being changed.
    for (const QPointF &p : record_->background)
        mapped.append(QPointF(margin_ + chord_ * p.x(), centre_ - chord_ * p.y()));
    painter.setBrush(Qt::red);
    for (const QPointF &p : mapped)
        painter.drawEllipse(QRectF(p.x() - 3, p.y() - 3, 6, 6));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::blue, 2));
    if (!mapped.isEmpty())
        painter.drawPolygon(mapped, Qt::OddEvenFill);
}

void EditSpline::Draw_Spline(QPainter &painter)
{
    // Pin_First_Point skips the fit when the first point is already in place, so after another
    // point was moved the fit happens here. It must precede the drawing, so that points and curve
    // show the same scale.
    Normalize_Spline();
    for (int j = 0; j < record_->count; ++j)
        Draw_Control_Point(painter, j);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::red, 1));
    painter.drawPolyline(curve_);
}

void EditSpline::Draw_Control_Point(QPainter &painter, int j)
{
    const int n = record_->count;
    if (selected_ >= 0 && selected_ < n) {
        painter.setPen(QPen(Qt::red, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(record_->points[selected_], 9.0, 9.0);
    }
    painter.setBrush(Qt::white);
    painter.drawEllipse(record_->points[j], 5.0, 5.0);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 0));
    // The lines join the points in order, and the last one has no successor. The next point is
    // drawn later, so its white disc covers the end of this line.
    if (j < n - 1)
        painter.drawLine(record_->points[j], record_->points[j + 1]);
}

// ---------------------------------------------------------------- mouse and keys

int EditSpline::Pick_Spline_Point() const
{
    const int n = record_->count;
    if (n <= 2)
        return -1;
    // Both end points are left out and cannot be picked. Where catch areas overlap, the lowest
    // index wins, not the nearest point.
    for (int i = 1; i <= n - 2; ++i) {
        const QPointF s = To_Screen(record_->points[i]);
        if (Point_Distance(s.x(), s.y(), last_mouse_.x(), last_mouse_.y()) < kPickRadius)
            return i;
    }
    return -1;
}

void EditSpline::mousePressEvent(QMouseEvent *event)
{
    if (dragging_)
        return;
    last_mouse_ = event->position().toPoint();
    dragging_ = true;
    // Other buttons leave the selection as it is, so the context menu acts on the point picked
    // before. A left press away from the inner points clears it.
    if (event->buttons() & Qt::LeftButton)
        selected_ = Pick_Spline_Point();
    repaint();
}

void EditSpline::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging_)
        return;
    const QPoint old = last_mouse_;
    const QPoint now = event->position().toPoint();
    last_mouse_ = now;
    if ((event->buttons() & Qt::LeftButton) && selected_ >= 0 && selected_ < record_->count) {
        record_->points[selected_] = To_View(QPointF(now));
        repaint();
    }
    if (event->buttons() & Qt::MiddleButton) {
        // The mouse movement is added without dividing by the zoom, because pan_ is in screen
        // pixels.
        pan_ += QPointF(now - old);
        repaint();
    }
}

void EditSpline::mouseReleaseEvent(QMouseEvent *)
{
    dragging_ = false;
    repaint();
}

void EditSpline::mouseDoubleClickEvent(QMouseEvent *)
{
    pan_ = QPointF(0.0, 0.0);
    zoom_ = 1.0;
    Normalize_Spline();
    repaint();
}

void EditSpline::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // A purely horizontal scroll is not used here; ignoring the event lets the parent widget have
    // it.
    if (delta == 0) {
        event->ignore();
        return;
    }
    // A usual wheel notch is 120, a factor of 2^(1/3), so three notches double the zoom. From 1.0,
    // six notches up reach the limit 4 and three down reach 0.5.
    zoom_ = qBound(kMinZoom, zoom_ * std::pow(2.0, delta / 360.0), kMaxZoom);
    repaint();
}

void EditSpline::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // The drawing area stays: there is no way to bring it back once closed.
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        dragging_ = false;
        repaint();
        break;
    case Qt::Key_Delete:
        Remove_Spline_Point();
        dragging_ = false;
        selected_ = -1;
        repaint();
        break;
    case Qt::Key_Left:
        Move_Selected_Point(-1, 0);
        break;
    case Qt::Key_Up:
        Move_Selected_Point(0, -1);
        break;
    case Qt::Key_Right:
        Move_Selected_Point(1, 0);
        break;
    case Qt::Key_Down:
        Move_Selected_Point(0, 1);
        break;
    default:
        // Keys not used here go to the base class, which lets the parent widget handle them.
        QWidget::keyPressEvent(event);
        break;
    }
}

void EditSpline::Move_Selected_Point(double dx, double dy)
{
    if (selected_ < 0 || selected_ >= record_->count)
        return;
    // The step is in view units, so at zoom 2 an arrow key moves the point two screen pixels.
    record_->points[selected_] += QPointF(dx, dy);
    repaint();
}

// ---------------------------------------------------------------- context menu

void EditSpline::ShowContextMenu(QPoint pos)
{
    const int n = record_->count;
    const bool room = n < kMaxControlPoints;
    const bool selection = selected_ >= 0 && selected_ < n;
    QMenu menu(this);
    // The index of a row becomes the code of its action, and Action_From_Menu switches on it. The
    // order here must therefore agree with the Row constants; a code without a case does nothing.
    const struct {
        const char *text;
        bool enabled;
    } rows[] = {
        {"________________", true},
        {"Normalize spline", n > 0},
        {"Append point to spline", room},
        {"Insert point after selected point", selection && room},
        {"Remove selected point", selection},
        {"________________", true},
        {"set hull        ", true},
    };
    for (int code = 0; code < int(std::size(rows)); ++code) {
        QAction *action = menu.addAction(QString::fromLatin1(rows[code].text));
        action->setData(code);
        action->setEnabled(rows[code].enabled);
    }
    QAction *chosen = companion::Run_Menu(&menu, mapToGlobal(pos));
    // The menu takes the release of the button that opened it.
    dragging_ = false;
    // A real menu does not return a disabled action, but an installed menu handler can, so this is
    // tested again.
    if (chosen && chosen->isEnabled()) {
        Action_From_Menu(pos, chosen->data().toInt());
        repaint();
    }
}

void EditSpline::Action_From_Menu(QPoint pos, int code)
{
    switch (code) {
    case RowNormalize:
        Normalize_Spline();
        break;
    case RowAppend:
        Append_Spline_Point(pos.x(), pos.y());
        break;
    case RowInsert:
        Insert_Spline_Point();
        break;
    case RowRemove:
        Remove_Spline_Point();
        break;
    case RowHull:
        Set_Hull();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- point operations

void EditSpline::Append_Spline_Point(double x, double y)
{
    // Nothing is appended while an inner point is selected.
    if (selected_ > 0)
        return;
    const int n = record_->count;
    if (n >= kMaxControlPoints)
        return;
    // The index n is free because n is below kMaxControlPoints. As everywhere here, a changed
    // count is followed by Refresh_Knots, since the knots must suit the number of points.
    record_->points[n] = To_View(QPointF(x, y));
    record_->count = n + 1;
    Refresh_Knots(*record_);
}

void EditSpline::Insert_Spline_Point()
{
    const int s = selected_;
    const int n = record_->count;
    if (s < 0 || s + 1 >= n || n >= kMaxControlPoints)
        return;
    const QPointF mouse = To_View(QPointF(last_mouse_));
    // The new point lies halfway between the last mouse position and the successor: (400, 300) and
    // (500, 340) give (450, 320). It is computed before the shift below overwrites points[s + 1].
    const QPointF added = 0.5 * (mouse + record_->points[s + 1]);
    // Runs from the top down so no point is overwritten before it is copied: with n = 5 and s = 1,
    // points 4, 3 and 2 move to 5, 4 and 3, and index 2 is free.
    for (int i = n; i > s + 1; --i)
        record_->points[i] = record_->points[i - 1];
    record_->points[s + 1] = added;
    record_->count = n + 1;
    Refresh_Knots(*record_);
}

void EditSpline::Remove_Spline_Point()
{
    const int s = selected_;
    const int n = record_->count;
    if (s < 0 || s >= n)
        return;
    for (int i = s; i < n - 1; ++i)
        record_->points[i] = record_->points[i + 1];
    record_->count = n - 1;
    dragging_ = false;
    // An empty curve_ forces the next fit or save to sample again instead of using the shape with
    // the removed point.
    curve_.clear();
    selected_ = -1;
    Refresh_Knots(*record_);
}

void EditSpline::Set_Hull()
{
    const int s = selected_;
    // The selected index is used as a knot index, and the second test keeps s + 2 inside the
    // knots. A knot of 0.5 at s + 1 puts the next one at 0.5001, leaving almost no span between
    // them while they stay distinct.
    if (In_Range(record_->degree, record_->knot_count - record_->degree, s) && s + 2 < record_->knot_count)
        record_->knots[s + 2] = record_->knots[s + 1] + kHullGap;
}

void EditSpline::Scale_Spline(int step)
{
    // Each step changes the height by 2 % about the chord line and leaves x alone: step 5 gives f
    // = 1.1, so a point 80 pixels above the line goes to 88. Step -50 flattens the spline.
    const double f = 1.0 + 0.02 * step;
    for (int i = 0; i < record_->count; ++i) {
        QPointF &p = record_->points[i];
        p.setY(centre_ - f * (centre_ - p.y()));
    }
    repaint();
}

// Turns about te_, so a pinned first point stays in place. There is no repaint here; the caller
// must ask for one, and that paint fits the turned spline to the chord again.
void EditSpline::Rotate_Spline(double angle)
{
    for (int i = 0; i < record_->count; ++i) {
        QPointF &p = record_->points[i];
        p = Rotate_Point(angle, te_.x(), te_.y(), p.x(), p.y());
    }
}

// Replaces all points with the template, which must hold no more than kMaxControlPoints because
// the loop has no limit of its own. Template y is added to centre_, so a positive y lies below the
// chord line, unlike in the background airfoil. The caller must repaint.
void EditSpline::Symmetric_Spline()
{
    record_->count = 0;
    curve_.clear();
    for (const QPointF &t : Symmetric_Template()) {
        record_->points[record_->count] = QPointF(margin_ + chord_ * t.x(), centre_ + chord_ * t.y());
        ++record_->count;
    }
    Refresh_Knots(*record_);
    selected_ = -1;
}

bool EditSpline::Save_Spline_Table(const QString &path)
{
    // curve_ can be empty here when points were removed or replaced and no paint followed.
    // Otherwise the curve last sampled is written; without points, an empty one is passed on.
    if (curve_.isEmpty() && record_->count > 0)
        curve_ = Sample_Spline(*record_);
    return Write_Spline_Table(path, Curve_To_Chord_Units(curve_));
}

} // namespace dravimo
