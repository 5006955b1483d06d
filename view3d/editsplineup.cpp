/*
 * Lets the user draw and change curves on the unrolled layout of one design side. The editor works
 * on its own copy of the design's curves plus a separate edit_curve; mouse, keys and menu change
 * edit_curve, and Update_Spline_list commits it and clears the selection. Points are kept in
 * layout coordinates, while zoom and pan map them to the widget. Painting also feeds the editing:
 * it renews the samples of edit_curve and the layout_polygon that limits dragging.
 */
#include "view3d/editsplineup.h"

#include "view3d/curvecopy/designcurvecopy.h"
#include "record/globals.h"
#include "record/recordhelpers.h"
#include "ui/dialogseam.h"
#include "view3d/curveedit.h"
#include "geometry/designcurve.h"
#include "view3d/designlayout.h"
#include "geometry/surfacemap.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The blank texts fill the codes without an action; removing one would shift the codes of the
// entries after it.
const char *const MENU_TEXTS[10] = {"  ",           "Add point,spline",   "Insert  point",  "  ",
                                    "Remove  point", "Remove spline",      "Reset spline   ", "Close spline curve",
                                    "  ",           "SNAP to spline edges"};

QString Limit_Text()
{
    return QStringLiteral("A design curve holds at most %1 points.").arg(MAX_EDIT_CURVE_POINTS);
}

} // namespace

EditSplineUP::EditSplineUP(QWidget *parent)
    : QWidget(parent)
    , design(Current_Design())
{
    setContextMenuPolicy(Qt::CustomContextMenu);
    setFocusPolicy(Qt::WheelFocus);
    setMouseTracking(true);
    axis_x = int(design->ribPosition[0]);
    axis_y = int(design->ribLowerEdge[0]);
    Reset_Edit_Curve();
    connect(this, &QWidget::customContextMenuRequested, this, &EditSplineUP::ShowContextMenu);
}

void EditSplineUP::Set_Design(DesignData *d)
{
    // The record must be set first, because the reset and the fit below read its side. An edit in
    // progress is dropped without a commit.
    design = d;
    Reset_Edit_Curve();
    Fit_Layout_View();
    Copy_Design_Curves(design, curves);
    Refresh_Side_Path();
    update();
}

QSize EditSplineUP::sizeHint() const
{
    return QSize(1100, 760);
}

QSize EditSplineUP::minimumSizeHint() const
{
    return QSize(400, 300);
}

// Only y is panned, and pan counts widget pixels: with zoom 0.5 and pan 20, layout point (100,
// 200) shows at (50, 120). To_Layout is the exact inverse.
QPointF EditSplineUP::To_Widget(const QPointF &p) const
{
    return QPointF(p.x() * zoom, p.y() * zoom + pan);
}

QPointF EditSplineUP::To_Layout(const QPointF &w) const
{
    return QPointF(w.x() / zoom, (w.y() - pan) / zoom);
}

// ---- Editing state -------------------------------------------------------------------

void EditSplineUP::Reset_Edit_Curve()
{
    pressed = false;
    current_curve = -1;
    selected_point = -1;
    Reset_Design_Curve(edit_curve, design->designSide);
}

bool EditSplineUP::Valid_Current() const
{
    return current_curve >= 0 && current_curve < curves.size();
}

void EditSplineUP::Refresh_Side_Path()
{
    side_path = Side_Curves_Path(curves, design->designSide);
}

void EditSplineUP::Update_Spline_list()
{
    // The commit must precede the reset, which clears both the edit curve and the index passed
    // here. The side path comes last so that it shows the committed list.
    Commit_Design_Curves(design, curves, edit_curve, current_curve);
    Reset_Edit_Curve();
    current_curve = -1;
    Refresh_Side_Path();
}

// Copies a committed curve into edit_curve, so edits leave the list alone until the next commit.
// An index outside the list is stored as it is, but Valid_Current rejects it and edit_curve keeps
// its contents.
void EditSplineUP::Set_Current_Spline(int i)
{
    current_curve = i;
    if (i >= 0 && i < curves.size()) {
        edit_curve = curves[i];
        update();
    }
}

// The layout shows at its own scale with the view unpanned when that shows all of
// it; in a smaller widget it is scaled down and moved up until it fits.
void EditSplineUP::Fit_Layout_View()
{
    const int side = design->designSide;
    // Any other side gives an empty box, and the view then stays at scale 1 without pan.
    QRectF box = side == 0 ? Top_Layout_Area(design).boundingRect()
                 : side == 1 ? Bottom_Layout_Area(design).boundingRect()
                             : QRectF();
    zoom = 1.0;
    pan = 0;
    if (box.isEmpty() || width() < 2 || height() < 2)
        return;
    box.setBottom(box.bottom() + 2 * text_step);   // the title below the trailing edge
    const double m = text_step;
    // The width is measured from x 0, not from the left of the box, because the view has no
    // horizontal pan. A 611 x 421 widget leaves 600 by 400; a box reaching to x 1200 with height
    // 1000 then gives min(1, 0.5, 0.4) = 0.4.
    const double across = width() - 1 - m, down = height() - 1 - 2 * m;
    double z = 1.0;
    if (box.right() > 0)
        z = std::min(z, across / box.right());
    if (box.height() > 0)
        z = std::min(z, down / box.height());
    // A widget smaller than its margins makes z zero or negative; the negated test also catches
    // NaN.
    if (!(z > 0) || !std::isfinite(z))
        return;
    zoom = z;
    // The view moves only when the top or bottom would leave the margins. At zoom 0.4 and height
    // 421, a box from 300 to 1300 would end at 520, beyond 410, so pan becomes 10 - 120 = -110 and
    // the box spans 10 to 410.
    if (box.top() * zoom < m || box.bottom() * zoom > height() - 1 - m)
        pan = m - box.top() * zoom;
}

void EditSplineUP::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Fit_Layout_View();
}

void EditSplineUP::Activate_Side(char side)
{
    // The side has to be set before the reload, which fits the view and builds the path for it.
    Set_Design_Side(design, side);
    Reload_View();
}

void EditSplineUP::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Reload_View();
}

void EditSplineUP::Reload_View()
{
    Reset_Edit_Curve();
    Fit_Layout_View();
    axis_x = int(design->ribPosition[0]);
    axis_y = int(design->ribLowerEdge[0]);
    // The copy must come before Update_Spline_list, which commits the list to the design: a stale
    // list would otherwise overwrite the design's curves.
    Copy_Design_Curves(design, curves);
    Update_Spline_list();
    update();
}

// Marks are renewed only when the first or last point of a committed curve is grabbed; in other
// cases the earlier marks stay.
void EditSplineUP::Update_End_Marks()
{
    const int n = edit_curve.userPointCount;
    if (pressed && Valid_Current() && selected_point >= 0 && (selected_point == 0 || selected_point == n - 1))
        end_marks = Design_Curve_Ends(design, curves, design->designSide);
}

void EditSplineUP::Snap_Point_To_Ends()
{
    if (selected_point < 0 || selected_point >= std::min(edit_curve.userPointCount, 30))
        return;
    const QPointF r = Nearest_Curve_End(curves, edit_curve.userPoints[selected_point]);
    // A result of (0, 0) counts as no curve end found. A real snap commits at once, which also
    // ends the edit and clears the selection.
    if (std::abs(r.x()) > 1e-12 || std::abs(r.y()) > 1e-12) {
        edit_curve.userPoints[selected_point] = r;
        Update_Spline_list();
    }
}

void EditSplineUP::Move_Selected_Point(const QPointF &candidate)
{
    // A candidate outside the area is ignored, so the point waits at its last accepted place. The
    // polygon comes from the latest paint.
    if (!Inside_Layout(layout_polygon, candidate))
        return;
    const int n = edit_curve.userPointCount;
    QPointF p = candidate;
    // Only the two end points are tied to ribs; inner points stay free.
    if (selected_point == 0 || selected_point == n - 1)
        p = Snap_To_Rib(design, p);
    edit_curve.userPoints[selected_point] = p;
    update();
}

// The step is in layout units: at zoom 0.5, one arrow key moves the candidate half a pixel.
void EditSplineUP::Move_Point_By(double dx, double dy)
{
    if (selected_point < 0 || selected_point >= std::min(edit_curve.userPointCount, 30))
        return;
    Move_Selected_Point(edit_curve.userPoints[selected_point] + QPointF(dx, dy));
    update();
}

// Returns true after telling the user. The menu already disables these entries at the limit, but
// Action_From_Menu is a public slot and can be called without it.
bool EditSplineUP::Refuse_At_Limit()
{
    if (!Curve_Point_Limit_Reached(edit_curve))
        return false;
    Show_Message(this, QStringLiteral("Design curves"), Limit_Text() + QStringLiteral(" No point was added."));
    return true;
}

// ---- Menu ----------------------------------------------------------------------------

void EditSplineUP::Fill_Context_Menu(QMenu &menu) const
{
    const bool valid = Valid_Current();
    const bool selected = selected_point >= 0;
    const bool full = Curve_Point_Limit_Reached(edit_curve);
    // Indexed by action code. For a new curve that is not in the list yet, current_curve is -1 and
    // only adding a point is enabled.
    const bool enabled[10] = {false, !full, selected && valid && !full, false, selected && valid,
                              valid, valid, valid, false, selected && valid};
    menu.setToolTipsVisible(true);
    for (int code = 0; code < 10; ++code) {
        QAction *a = menu.addAction(QString::fromLatin1(MENU_TEXTS[code]));
        a->setData(code);
        a->setEnabled(enabled[code]);
        if (full && (code == MENU_ADD_POINT || code == MENU_INSERT_POINT))
            a->setToolTip(Limit_Text());
    }
}

void EditSplineUP::ShowContextMenu(QPoint pos)
{
    QMenu menu(this);
    Fill_Context_Menu(menu);
    QAction *chosen = menu.exec(mapToGlobal(pos));
    // The menu took the button's release.
    pressed = false;
    if (chosen)
        Action_From_Menu(pos, chosen->data().toInt());
}

void EditSplineUP::Action_From_Menu(QPoint pos, int code)
{
    const int side = design->designSide;
    switch (code) {
    case MENU_ADD_POINT:
        if (!Refuse_At_Limit())
            Add_Curve_Point(design, edit_curve, To_Layout(pos), side);
        break;
    case MENU_INSERT_POINT:
        // Two positions go in: where the menu was opened, and where the mouse was last pressed or
        // dragged.
        if (selected_point >= 0 && !Refuse_At_Limit())
            Insert_Curve_Point(design, edit_curve, selected_point, To_Layout(pos), To_Layout(last_mouse), side);
        break;
    case MENU_REMOVE_POINT:
        if (selected_point >= 0) {
            Remove_Curve_Point(edit_curve, selected_point);
            Update_Spline_list();
        }
        pressed = false;
        break;
    case MENU_REMOVE_CURVE:
        // The curve is emptied here, and the commit receives the empty curve together with its
        // index.
        edit_curve.userPointCount = 0;
        edit_curve.controlPointCount = 0;
        Update_Spline_list();
        pressed = false;
        break;
    case MENU_CLOSE_CURVE:
        // Closing adds no point but overwrites the last one with the first: A B C D E becomes A B
        // C D A. With fewer than four points the curve is committed unchanged.
        if (edit_curve.userPointCount >= 4 && edit_curve.userPointCount <= 30) {
            edit_curve.userPoints[edit_curve.userPointCount - 1] = edit_curve.userPoints[0];
            pressed = false;
        }
        Update_Spline_list();
        break;
    case MENU_SNAP_TO_ENDS:
        Snap_Point_To_Ends();
        break;
    default:
        break;
    }
    update();
}

// ---- Mouse and keys ------------------------------------------------------------------

void EditSplineUP::mousePressEvent(QMouseEvent *event)
{
    // Further buttons are ignored while a press is active.
    if (pressed)
        return;
    const QPoint pos = event->position().toPoint();
    last_mouse = pos;
    pressed = true;
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons & Qt::LeftButton) {
        // The pick radius is 8 widget pixels turned into layout units: 20 at zoom 0.4.
        selected_point = Pick_Curve_Point(edit_curve, To_Layout(pos), 8 / zoom);
        // A left click on free space finishes the edit. The commit also resets pressed, so no drag
        // follows and the end marks are not renewed.
        if (selected_point < 0)
            Update_Spline_list();
        Update_End_Marks();
        if (!(buttons & Qt::MiddleButton)) {
            update();
            return;
        }
    }
    if (!(buttons & Qt::LeftButton) && !(buttons & Qt::MiddleButton)) {
        update();
        return;
    }
    // A curve is picked only when none is current; with one current, the middle button just pans.
    // To switch curves, the user first commits with a left click on free space.
    if (current_curve < 0) {
        current_curve = Pick_Design_Curve(curves, design->designSide, To_Layout(pos));
        if (current_curve >= 0)
            Set_Current_Spline(current_curve);
    }
    update();
}

void EditSplineUP::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressed)
        return;
    const QPoint pos = event->position().toPoint();
    const int dy = pos.y() - last_mouse.y();
    last_mouse = pos;
    const Qt::MouseButtons buttons = event->buttons();
    if ((buttons & Qt::LeftButton) && selected_point >= 0 && selected_point < std::min(edit_curve.userPointCount, 30))
        Move_Selected_Point(To_Layout(pos));
    if (buttons & Qt::MiddleButton) {
        // The mouse distance is added without dividing by zoom, because pan is in widget pixels.
        pan += dy;
        update();
    }
}

void EditSplineUP::mouseReleaseEvent(QMouseEvent *)
{
    // Runs for the selected point whether or not it was dragged, so a plain click near a curve end
    // can snap and commit too.
    Snap_Point_To_Ends();
    pressed = false;
    update();
}

void EditSplineUP::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        Move_Point_By(-1, 0);
        break;
    case Qt::Key_Up:
        Move_Point_By(0, -1);
        break;
    case Qt::Key_Right:
        Move_Point_By(1, 0);
        break;
    case Qt::Key_Down:
        Move_Point_By(0, 1);
        break;
    default:
        // The base class ignores the key, which lets it travel on to the parent widget.
        QWidget::keyPressEvent(event);
        break;
    }
}

// ---- Paint ---------------------------------------------------------------------------

void EditSplineUP::Paint_Curve_Info(QPainter &p)
{
    p.setPen(Qt::black);
    // Four fifths across, or further left when the widest text would not fit.
    const int widest = p.fontMetrics().horizontalAdvance(QStringLiteral("selected point: [0000.00 , 0000.00]"));
    // With a view width of 1099 and a text width of 230, four fifths gives 879 but the text needs
    // 865, so x is 865.
    const int x = std::max(0, std::min(int(0.8 * view_width), view_width - widest - 4));
    p.drawText(x, 6 * text_step + 10, QStringLiteral(" current point id: %1").arg(selected_point));
    p.drawText(x, 8 * text_step + 10, QStringLiteral("  spline poly size: %1").arg(edit_curve.samples.size()));
    p.drawText(x, 10 * text_step + 10, QStringLiteral(" scale factor: %1").arg(zoom, 0, 'f', 3));
    if (selected_point >= 0 && selected_point < std::min(edit_curve.userPointCount, 30)) {
        const QPointF s = edit_curve.userPoints[selected_point];
        p.drawText(x, 12 * text_step + 10,
                   QStringLiteral("selected point: [%1 , %2]").arg(s.x(), 0, 'f', 2).arg(s.y(), 0, 'f', 2));
    }
    if (Curve_Point_Limit_Reached(edit_curve))
        p.drawText(x, 14 * text_step + 10, Limit_Text());
}

void EditSplineUP::Paint_Edit_Curve(QPainter &p)
{
    const int n = std::min(edit_curve.userPointCount, 30);
    if (n < 1)
        return;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::red, 1));
    for (int i = 0; i < n; ++i)
        p.drawEllipse(edit_curve.userPoints[i], 6, 6);
    if (selected_point >= 0 && selected_point < n) {
        const QPointF s = edit_curve.userPoints[selected_point];
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::lightGray);
        p.drawEllipse(s, 9, 9);
        p.setBrush(Qt::darkGray);
        p.drawEllipse(s, 6, 6);
        p.setBrush(Qt::NoBrush);
    }
    // The samples are rebuilt on each paint, so code that moves a point only has to call update().
    // The size shown by Paint_Curve_Info is current because it runs afterwards.
    Build_Design_Curve(design, edit_curve);
    p.setPen(QPen(Qt::red, 0));
    p.drawPolyline(edit_curve.samples);
    for (int k = 0; k < edit_curve.samples.size(); k += 100)
        p.drawEllipse(edit_curve.samples[k], 1, 1);
}

void EditSplineUP::Paint_End_Marks(QPainter &p)
{
    p.setPen(QPen(Qt::red, 0));
    p.setBrush(Qt::NoBrush);
    for (const QPointF &m : end_marks) {
        // Two flat ellipses at right angles form a cross.
        p.drawEllipse(m, 6, 1);
        p.drawEllipse(m, 1, 6);
    }
}

void EditSplineUP::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int side = design->designSide;
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, side == 0 ? QColor(150, 100, 150, 100) : QColor(200, 200, 200, 200));
    p.fillRect(rect(), gradient);
    view_width = width() - 1;
    view_height = height() - 1;

    p.save();
    // Translating before scaling matches To_Widget, y * zoom + pan; in the other order the pan
    // would be scaled as well.
    p.translate(0, pan);
    p.scale(zoom, zoom);

    QPen axes(Qt::black, 1, Qt::DotLine);
    p.setPen(axes);
    p.drawLine(QPointF(0, axis_y), QPointF(view_width / zoom, axis_y));
    // The widget's top and bottom are mapped back to layout coordinates so that the axis spans the
    // whole view: zoom 0.4 and pan -110 put the top at y 275.
    p.drawLine(QPointF(axis_x, -pan / zoom), QPointF(axis_x, (view_height - pan) / zoom));

    // The returned area is kept for Move_Selected_Point. The layout is painted before the curves,
    // since its fill would hide them.
    if (side == 0)
        layout_polygon = Paint_Top_Layout(&p, design);
    else if (side == 1)
        layout_polygon = Paint_Bottom_Layout(&p, design);

    Paint_Edit_Curve(p);
    Paint_End_Marks(p);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(side_path);
    p.restore();

    // The status texts last: a layout scaled into a small widget may reach under them.
    Paint_Curve_Info(p);
}
