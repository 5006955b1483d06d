/*
 * Draws the half wing's planform with its rows and lets the mouse, the arrow keys and a context
 * menu change a working copy of the row stations. Init_View fills that copy and has to run first,
 * because rib_to starts at -1 and leaves the loops empty. Edits change stations, each paint turns
 * the active row's stations back into points, and SaveChangesOnExit writes the copy to the design.
 * Points are kept in model coordinates, and a pixel position is offset + zoom * point.
 */
#include "shape/linemorph.h"
#include "geometry/core/bspline.h"
#include "geometry/core/numeric.h"
#include "shape/linerows.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "geometry/ribairfoils.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace {

// A text at a point of the drawing, moved by `shift` pixels, at the font's own size.
void Draw_Text_Unscaled(QPainter *painter, const QPointF &at, const QPointF &shift, const QString &text)
{
    // The point is mapped before the transform is dropped, so neither the shift nor the font
    // scales with the zoom. With zoom 0.5 and offset (100, 50), the point (200, 40) maps to (200,
    // 70), and the shift is added in pixels.
    const QPointF device = painter->worldTransform().map(at) + shift;
    if (!std::isfinite(device.x()) || !std::isfinite(device.y()))
        return;
    painter->save();
    painter->resetTransform();
    painter->drawText(device, text);
    painter->restore();
}

} // namespace

LineMorph::LineMorph(QWidget *parent)
    : QWidget(parent)
    , design(Current_Design())
{
    // Qt emits this signal only under the Qt::CustomContextMenu policy, so the menu depends on
    // that policy being set on the widget.
    connect(this, &QWidget::customContextMenuRequested, this, &LineMorph::ShowContextMenu);
    connect(this, &LineMorph::to_close_cell, this, &LineMorph::Close_Cell);
    connect(this, &LineMorph::to_open_cell, this, &LineMorph::Open_Cell);
}

void LineMorph::Init_View()
{
    Reset_View();
    active_row = ROW_G;
    picked_rib = -1;
    picked = -1;
    point_count = ROWS * MAX_RIBS;
    last_pos = QPoint(0, 0);
    rib_from = design->firstRib;
    // Set before the copies below, which run up to it. Last_Row_Rib keeps it between -1 and
    // MAX_RIBS - 1, so the indexes stay inside the arrays and -1 copies nothing.
    rib_to = Last_Row_Rib(design);
    for (int r = 0; r < ROWS; ++r) {
        morph_percent[r] = design->rowMorphPercent[r];
        for (int i = 0; i <= rib_to; ++i)
            stations[r][i] = design->rowStations[r][i];
    }
    for (int k = 0; k < 8; ++k)
        planform[k] = design->planformPoints[k];
    // Points 0 to 3 control one edge's cubic and 4 to 7 the other's. Both polylines are built here
    // once and stay as they are until the next Init_View.
    le_curve = Cubic_Bezier_Polyline(planform[0], planform[1], planform[2], planform[3]);
    te_curve = Cubic_Bezier_Polyline(planform[4], planform[5], planform[6], planform[7]);
    // Update_Row_Points does not reach ribs beyond rib_to, so flags left from a design with more
    // ribs would keep stale points pickable.
    for (bool &v : point_valid)
        v = false;
    for (int r = 0; r < ROWS; ++r)
        Update_Row_Points(r);
    update();
}

void LineMorph::Set_Current_Row(int r)
{
    active_row = r;
    design->currentGroup = r;
}

void LineMorph::Apply_Row_Morph(int row, double percent)
{
    if (design->ribAirfoils[0].isEmpty() || row < 0 || row >= ROWS)
        return;
    active_row = row;
    morph_percent[row] = percent;
    rib_from = design->firstRib;
    rib_to = Last_Row_Rib(design);
    if (rib_to < 0)
        return;
    // The morph starts from the row's base station, not from the one in the working copy, so
    // points dragged earlier in this row are overwritten.
    Morph_Row_Stations(design, row, percent, rib_to, stations);
}

void LineMorph::Update_Row_Points(int r)
{
    if (r < 0 || r >= ROWS)
        return;
    for (int i = 0; i <= rib_to; ++i) {
        // Row and rib share one flat index: row 2, rib 5 sits at 2 * MAX_RIBS + 5, and the
        // remainder by MAX_RIBS gives the rib back after a pick.
        const int k = r * MAX_RIBS + i;
        point_row[k] = r;
        point_valid[k] = Row_Point(design, i, stations[r][i], &points[k]);
    }
}

int LineMorph::Pick_Point(double x, double y) const
{
    for (int k = 0; k < point_count; ++k) {
        if (point_row[k] != active_row || !point_valid[k])
            continue;
        // The distance is the sum of both offsets in screen pixels, so the reach is the same at
        // any zoom: 5 across and 3 down hits, 5 and 4 misses. The first rib within reach wins,
        // even if a later one is nearer.
        const QPointF s = offset + zoom * points[k];
        if (std::fabs(s.x() - x) + std::fabs(s.y() - y) < 9)
            return k;
    }
    return -1;
}

// Shifts the point and stores the station nearest to its new y; the next paint then puts the point
// exactly on that station. The index k has to belong to active_row and picked_rib, since the
// station is stored under those two.
void LineMorph::Move_Point(int k, int dy)
{
    if (k < 0 || k >= ROWS * MAX_RIBS)
        return;
    points[k].ry() += dy;
    Nearest_Station(active_row, picked_rib, points[k].y());
}

void LineMorph::Nearest_Station(int r, int i, double y)
{
    if (r < 0 || r >= ROWS || i < 0 || i >= MAX_RIBS)
        return;
    stations[r][i] = Nearest_Row_Station(design, i, y);
}

int LineMorph::Cell_At(const QPoint &pos) const
{
    const int ox = qRound(offset.x());
    // Undoes offset and zoom for x alone, as a cell is found by its ribs' x: with offset 100 and
    // zoom 2, pixel 300 becomes model x 100.
    const int mx = qRound((pos.x() - ox) / zoom);
    return Cell_At_X(design, rib_from, rib_to, mx);
}

void LineMorph::Reset_View()
{
    // The whole planform in view, with room for the row names and rib numbers.
    view_fitted = true;
    // The limits match those of wheelEvent. When no fit is possible the fallback view is used, but
    // view_fitted stays true, so the next resize tries again.
    if (!Fit_Planform_View(design, width(), height(), 0.25, 2.0, &zoom, &offset)) {
        offset = QPointF(0.1 * width(), -0.5 * height());
        zoom = 1;
    }
}

void LineMorph::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A view the user has not zoomed or moved follows the window's size.
    if (view_fitted)
        Reset_View();
}

void LineMorph::SaveChangesOnExit()
{
    Save_Row_Stations(design, stations, morph_percent, rib_to);
}

void LineMorph::Close_Cell()
{
    if (cell - 1 < rib_from || cell - 1 < 0 || cell - 1 > rib_to)
        return;
    // Equal O1 and O2 stations on rib cell - 1 are what Cell_Closed tests, so closing cell 3
    // changes rib 2 alone.
    stations[ROW_O2][cell - 1] = stations[ROW_O1][cell - 1];
}

void LineMorph::Open_Cell()
{
    if (cell - 1 < rib_from || cell - 1 < 0 || cell - 1 > rib_to)
        return;
    // O2 goes back to where its own morph puts it on that rib.
    stations[ROW_O2][cell - 1] = Row_Station_Of(Row_Morph_Station(design, ROW_O2, cell - 1, morph_percent[ROW_O2]));
}

void LineMorph::ShowContextMenu(const QPoint &pos)
{
    // The cell comes from the last recorded mouse position; pos serves just to place the menu.
    // Outside the cells Cell_At gives -1 and no menu opens.
    const int c = Cell_At(last_pos);
    cell = c;
    design->currentCell = c;
    if (c <= 0)
        return;
    const QString label = QStringLiteral("cell: <%1-%2>").arg(c - 1).arg(c);
    QMenu menu(this);
    QAction *entries[5];
    entries[0] = menu.addAction(QStringLiteral(" close/open cells "));
    entries[0]->setEnabled(false);
    entries[1] = menu.addAction(QStringLiteral(" Close") + label);
    entries[2] = menu.addAction(QStringLiteral(" Open ") + label);
    entries[3] = menu.addAction(QStringLiteral(" ..............."));
    entries[3]->setEnabled(false);
    entries[4] = menu.addAction(QStringLiteral(" RESTORE VIEW   "));
    // exec returns null when the menu is dismissed, and then no action runs.
    QAction *chosen = menu.exec(mapToGlobal(pos));
    for (int k = 0; k < 5; ++k)
        if (chosen && chosen == entries[k])
            Run_Menu_Action(k);
}

// The numbers are positions in ShowContextMenu's entries array, where 0 and 3 are disabled
// captions. Inserting an entry there means renumbering here.
void LineMorph::Run_Menu_Action(int entry)
{
    if (entry == 1)
        emit to_close_cell();
    else if (entry == 2)
        emit to_open_cell();
    else if (entry == 4)
        Reset_View();
    repaint();
}

void LineMorph::mousePressEvent(QMouseEvent *event)
{
    dragging = true;
    // Any button clears the pick, so after a middle or right press the arrow keys move nothing
    // until a point is picked again.
    picked = -1;
    last_pos = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton) {
        picked = Pick_Point(last_pos.x(), last_pos.y());
        picked_rib = picked >= 0 ? picked % MAX_RIBS : -1;
        repaint();
    }
}

void LineMorph::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging)
        return;
    const QPoint pos = event->position().toPoint();
    const int dy = pos.y() - last_pos.y();
    if (event->buttons() & Qt::LeftButton) {
        if (picked < 0)
            return;
        // The pixel movement is added to the model y as it is, whatever the zoom.
        if (picked_rib >= rib_from)
            Move_Point(picked, dy);
        repaint();
    }
    if (event->buttons() & Qt::MiddleButton) {
        // The offset is in pixels, so the mouse step is added without dividing by the zoom.
        // Clearing view_fitted keeps a later resize from undoing the pan.
        offset += QPointF(pos.x() - last_pos.x(), dy);
        view_fitted = false;
        repaint();
    }
    // Moving the reference along makes dy the step since the previous event, not since the press.
    last_pos = pos;
}

void LineMorph::mouseReleaseEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    dragging = false;
    repaint();
}

void LineMorph::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // A purely horizontal scroll must not mark the view as zoomed.
    if (delta == 0)
        return;
    // An ordinary wheel notch of 120 units multiplies the zoom by 2^(1/8), about 1.09, so eight
    // notches double it.
    zoom = qBound(0.25, zoom * std::pow(2.0, delta / 960.0), 2.0);
    view_fitted = false;
    repaint();
}

void LineMorph::keyPressEvent(QKeyEvent *event)
{
    // Ribs before rib_from can be picked but not moved, by key or by mouse.
    if (picked >= 0 && picked_rib >= rib_from) {
        if (event->key() == Qt::Key_Up)
            Move_Point(picked, -1);
        else if (event->key() == Qt::Key_Down)
            Move_Point(picked, 1);
    }
    repaint();
    event->accept();
}

void LineMorph::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    if (design->ribAirfoils[0].isEmpty())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    Compute_Flat_Shape(design);
    Compute_Lift_Center(design, 0.25);

    // The status line, readable on the black ground.
    painter.setPen(Qt::white);
    painter.drawText(QPointF(int(0.3 * width()), 50), QStringLiteral(" current Line:%1  Rib:%2  button:%3")
                                                          .arg(active_row)
                                                          .arg(picked_rib)
                                                          .arg(picked));
    // Brings the points in line with the edited stations before they are drawn or picked. Other
    // rows can wait, because Paint_Rows derives its own points.
    Update_Row_Points(active_row);

    painter.save();
    // Translating before scaling gives offset + zoom * point, the formula Pick_Point uses;
    // swapped, the offset would be scaled too and clicks would miss the circles.
    painter.translate(offset);
    painter.scale(zoom, zoom);
    Paint_Frame(&painter);
    Paint_Edges(&painter);
    Paint_Points(&painter);
    Paint_Rows(&painter);
    painter.restore();
}

void LineMorph::Paint_Frame(QPainter *painter)
{
    const QPoint p0(int(planform[0].x()), int(planform[0].y()));
    const QPoint p3(int(planform[3].x()), int(planform[3].y()));
    const QPoint p4(int(planform[4].x()), int(planform[4].y()));
    painter->setPen(QPen(Qt::white, 1));
    painter->drawLine(QPoint(p0.x(), p0.y()), QPoint(p3.x(), p0.y()));
    painter->drawLine(QPoint(p3.x(), p0.y()), QPoint(p3.x(), p4.y()));
    painter->drawLine(QPoint(p3.x(), p4.y()), QPoint(p0.x(), p4.y()));
    painter->drawLine(QPoint(p0.x(), p4.y()), QPoint(p0.x(), p0.y()));

    painter->setPen(QPen(Qt::green, 0));
    painter->setBrush(QBrush(Qt::green, Qt::SolidPattern));
    // Rib j is the left side of cell j + 1, and the bar needs the rib on its right, so the loop
    // stops one short of rib_to.
    for (int j = qMax(0, rib_from); j <= rib_to - 1; ++j)
        if (Cell_Closed(stations, j + 1))
            painter->drawRect(QRectF(QPointF(design->ribPosition[j], p0.y()),
                                     QPointF(design->ribPosition[j + 1], p4.y())));
    painter->setBrush(Qt::NoBrush);
}

void LineMorph::Paint_Edges(QPainter *painter)
{
    // The font stays set on the painter and Paint_Rows measures and draws its labels with it, so
    // this method has to run before that one.
    QFont f = painter->font();
    f.setBold(true);
    f.setItalic(false);
    f.setPointSize(10);
    painter->setFont(f);
    painter->setPen(QPen(Qt::red, 0));
    painter->drawPolyline(le_curve);
    painter->drawPolyline(te_curve);
    // Cut to a whole number like the frame's corners, so that the line lies on the frame's edge.
    const double y4 = int(planform[4].y());
    painter->drawLine(QPointF(0, y4), QPointF(1000, y4));
}

void LineMorph::Paint_Points(QPainter *painter)
{
    painter->setPen(QPen(Qt::white, 0));
    for (int i = 0; i <= rib_to; ++i) {
        const int k = active_row * MAX_RIBS + i;
        if (k < 0 || k >= ROWS * MAX_RIBS || !point_valid[k])
            continue;
        if (k == picked) {
            painter->setBrush(QBrush(Qt::red, Qt::SolidPattern));
            painter->drawEllipse(points[k], 7, 7);
            painter->setBrush(QBrush(Qt::white, Qt::SolidPattern));
            painter->drawEllipse(points[k], 2, 2);
        } else {
            painter->setBrush(Qt::NoBrush);
            painter->drawEllipse(points[k], 5, 5);
        }
    }
    painter->setBrush(Qt::NoBrush);
}

void LineMorph::Paint_Rows(QPainter *painter)
{
    const int last = Last_Row_Rib(design);
    painter->setPen(QPen(Qt::white, 0));
    for (int i = 0; i <= last; ++i) {
        const double x = qRound(design->ribPosition[i]);
        painter->drawLine(QPointF(x, design->ribLowerEdge[i]), QPointF(x, design->ribUpperEdge[i]));
        if (i >= 1) {
            // The rib number centred under its rib, below the row points' circles (the
            // picked one has radius 7), in the font's own size.
            const QString number = QString::number(i);
            const QFontMetricsF metrics(painter->font());
            // Text is drawn from its baseline, hence the added ascent: with zoom 2 and ascent 12
            // the baseline lies 14 + 2 + 12 = 28 pixels below the rib's end.
            Draw_Text_Unscaled(painter, QPointF(x, design->ribLowerEdge[i]),
                               QPointF(-metrics.horizontalAdvance(number) / 2, 7 * zoom + 2 + metrics.ascent()), number);
        }
    }

    for (int r = 0; r < ROWS; ++r) {
        QPolygonF line;
        // rib_to dates from the last load or morph while last is read now; the smaller one keeps
        // to ribs present in both. A rib without a valid point is skipped and the line bridges it.
        for (int i = 0; i <= qMin(last, rib_to); ++i) {
            QPointF p;
            if (Row_Point(design, i, stations[r][i], &p))
                line << p;
        }
        // first() below needs at least one point.
        if (line.isEmpty())
            continue;
        painter->setPen(QPen(Qt::white, 0));
        // The row's name left of its first point, clear of the point's circle (the
        // picked one has radius 7), in the font's own size: the view's margin holds it
        // whatever the zoom.
        const QFontMetricsF metrics(painter->font());
        Draw_Text_Unscaled(painter, line.first(),
                           QPointF(-metrics.horizontalAdvance(Row_Name(r)) - 7 * zoom - 4,
                                   (metrics.ascent() - metrics.descent()) / 2),
                           Row_Name(r));
        painter->setPen(QPen(r == active_row ? Qt::red : Qt::white, 1));
        painter->drawPolyline(line);
    }

    // The rows as recompute-all derives them from their chord percentages: where
    // the morph starts.
    painter->setPen(QPen(Qt::cyan, 0, Qt::DotLine));
    for (int r = 0; r < ROWS; ++r) {
        QPolygonF line;
        for (int i = 0; i <= last; ++i) {
            QPointF p;
            if (Row_Point(design, i, Derived_Base_Station(design, r, i), &p))
                line << p;
        }
        painter->drawPolyline(line);
    }
}
