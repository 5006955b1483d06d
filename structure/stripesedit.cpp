/*
 * Draws the flat planform with its ribs, line rows and straps, and switches straps on and off by
 * mouse. Prepare_Strap_Grid computes the shape and places a node where each row crosses a rib;
 * painting and clicking then share these nodes, their valid marks and the pan and zoom. Nodes,
 * valid marks and the selection use one packed index of row and rib, while the strap flags
 * themselves live in the design. The grid has to be prepared again when ribs or rows change, since
 * painting does not recompute the nodes.
 */
#include "structure/stripesedit.h"
#include "geometry/core/bspline.h"
#include "geometry/core/numeric.h"
#include "geometry/designgrid.h"
#include "shape/linerows.h"
#include "record/globals.h"
#include "record/recordhelpers.h"
#include "recompute/recompute.h"
#include "geometry/stations.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace {
constexpr int FIRST_STRAP_ROW = 2;   // rows O1 and O2 carry no straps
}

StripesEdit::StripesEdit(QWidget *parent)
    : QWidget(parent)
    , design(Current_Design())
{
    const QFontMetrics metrics(font());
    // Moves a rib number left by half the width of an x and down by the height of a y, so that it
    // sits below the end of its rib line.
    labelOffset = QPointF(-(metrics.boundingRect(QStringLiteral("x")).width() / 2.0),
                          metrics.boundingRect(QStringLiteral("y")).height());
}

void StripesEdit::Reset_View()
{
    // The whole planform in view, with room for the row names and rib numbers.
    view_fitted = true;
    QPointF offset;
    // The limits 0.5 and 10 are those of the wheel zoom. When no fit can be made, the view falls
    // back to a zoom of 1.
    if (Fit_Planform_View(design, width(), height(), 0.5, 10.0, &zoom, &offset)) {
        xoff = offset.x();
        yoff = offset.y();
    } else {
        xoff = 0;
        yoff = -0.5 * height();
        zoom = 1;
    }
}

void StripesEdit::Prepare_Strap_Grid()
{
    Reset_View();
    selected = currentLine = currentRib = -1;
    lastMouse = QPoint(0, 0);
    firstRib = design->firstRib;
    lastRib = Last_Row_Rib(design);
    // The shape is computed before the planform points are copied, so that both edge curves and
    // the nodes use current values. Points 0 to 3 control one cubic edge and points 4 to 7 the
    // other.
    Compute_Flat_Shape(design);
    Compute_Lift_Center(design, 0.25);
    for (int k = 0; k < 8; ++k)
        planform[k] = design->planformPoints[k];
    edgeU = Cubic_Bezier_Polyline(planform[0], planform[1], planform[2], planform[3]);
    edgeD = Cubic_Bezier_Polyline(planform[4], planform[5], planform[6], planform[7]);
    Compute_Strap_Nodes();
    repaint();
}

void StripesEdit::Compute_Strap_Nodes()
{
    if (design->ribAirfoils[0].isEmpty())
        return;
    // Rows O1 and O2 get nodes too, because their lines are drawn even though they carry no
    // straps. A node whose point cannot be found is marked invalid and is then neither drawn nor
    // clickable.
    for (int r = 0; r < ROWS; ++r)
        for (int i = 0; i <= lastRib; ++i) {
            const int k = Strap_Index(r, i);
            nodeValid[k] = Row_Point(design, i, design->rowStations[r][i], &nodes[k]);
        }
}

int StripesEdit::Toggle_Strap_At(const QPointF &pos)
{
    // Rows O1 and O2 build no strap: their nodes take no clicks, so a click near
    // an A node that also reaches an O1 or O2 node switches the A strap.
    for (int k = Strap_Index(FIRST_STRAP_ROW, 0); k < ROWS * MAX_RIBS; ++k) {
        if (!nodeValid[k])
            continue;
        const QPointF s(xoff + zoom * nodes[k].x(), yoff + zoom * nodes[k].y());
        // The distance is the sum of both offsets in screen pixels, so the catch area stays the
        // same at any zoom. Offsets of 5 and 3 give 8 and hit; 5 and 4 give 9 and miss. The first
        // node in reach wins, which favours the lower row.
        if (std::fabs(s.x() - pos.x()) + std::fabs(s.y() - pos.y()) < 9) {
            bool &flag = design->strapFlags[Strap_Row(k)][Strap_Rib(k)];
            flag = !flag;
            return k;
        }
    }
    return -1;
}

void StripesEdit::Toggle_Row_Straps(int row)
{
    if (row < 0 || row >= ROWS)
        return;
    // The strap at rib 0 decides for the whole row: if it is on, the row goes off, even where
    // other ribs differ. The new state fills the full array, beyond the last rib as well.
    rowToggleState = !design->strapFlags[row][0];
    for (bool &flag : design->strapFlags[row])
        flag = rowToggleState;
    repaint();
}

void StripesEdit::Clear_All_Straps()
{
    for (auto &row : design->strapFlags)
        for (bool &flag : row)
            flag = false;
    // The nodes are emptied before they are computed again, so that none beyond the current last
    // rib stays valid.
    for (int k = 0; k < ROWS * MAX_RIBS; ++k) {
        nodes[k] = QPointF(0, 0);
        nodeValid[k] = false;
    }
    Compute_Strap_Nodes();
    repaint();
}

void StripesEdit::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Reset_View();
    update();
}

void StripesEdit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A view the user has not zoomed or moved follows the window's size.
    if (view_fitted)
        Reset_View();
}

void StripesEdit::mousePressEvent(QMouseEvent *event)
{
    // A second button pressed while one is held is ignored, so a right click during a pan does not
    // reset the view.
    if (dragging)
        return;
    dragging = true;
    selected = -1;
    lastMouse = event->position().toPoint();
    currentLine = currentRib = -1;
    if (event->buttons() & Qt::LeftButton) {
        selected = Toggle_Strap_At(event->position());
        currentLine = Strap_Row(selected);
        currentRib = Strap_Rib(selected);
    }
    if (event->buttons() & Qt::RightButton)
        Reset_View();
}

void StripesEdit::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging)
        return;
    const QPoint pos = event->position().toPoint();
    const QPoint delta = pos - lastMouse;
    // Stored at each move, so the pan adds the step since the last event and not the whole way
    // since the press.
    lastMouse = pos;
    if (event->buttons() & Qt::MiddleButton) {
        xoff += delta.x();
        yoff += delta.y();
        view_fitted = false;
        repaint();
    }
}

void StripesEdit::mouseReleaseEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    dragging = false;
    repaint();
}

void StripesEdit::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    // One usual wheel notch of 120 gives 2^0.125, about 1.09, so eight notches double the zoom.
    // The offsets stay, which keeps the planform's origin fixed on the screen rather than the
    // point under the mouse.
    zoom = qBound(0.5, zoom * std::pow(2.0, delta / 960.0), 10.0);
    view_fitted = false;
    repaint();
}

void StripesEdit::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    if (design->ribAirfoils[0].isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::darkYellow);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setBrush(Qt::NoBrush);
    // Drawn before the pan and zoom are applied, so the text keeps its place in the window.
    painter.drawText(QPointF(300, 25), QStringLiteral(" current Line:%1  Rib:%2 ").arg(currentLine).arg(currentRib));

    // Pan first, then scale, gives offset + zoom * node, the same formula Toggle_Strap_At uses. In
    // the other order the clicks would miss the drawn nodes.
    painter.translate(xoff, yoff);
    painter.scale(zoom, zoom);
    painter.save();

    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(QRectF(QPointF(int(planform[0].x()), int(planform[0].y())),
                            QPointF(int(planform[3].x()), int(planform[4].y()))));

    QFont f = painter.font();
    f.setBold(true);
    f.setItalic(false);
    f.setPointSize(10);
    painter.setFont(f);
    // A pen of width 0 stays one pixel wide at any zoom, while the wider pens grow with the
    // drawing.
    painter.setPen(QPen(Qt::red, 0));
    painter.drawPolyline(edgeU);
    painter.drawPolyline(edgeD);
    painter.drawLine(QPointF(0, planform[4].y()), QPointF(1000, planform[4].y()));

    const int last = qMin(lastRib, MAX_RIBS - 1);
    for (int k = Strap_Index(FIRST_STRAP_ROW, 0); k < ROWS * MAX_RIBS; ++k) {
        if (!nodeValid[k])
            continue;
        const int r = Strap_Row(k), i = Strap_Rib(k);
        if (k == selected) {
            painter.setPen(QPen(Qt::white, 0));
            painter.setBrush(Qt::red);
            painter.drawEllipse(nodes[k], 8, 8);
            painter.setBrush(Qt::white);
            painter.drawEllipse(nodes[k], 3, 3);
            painter.setBrush(Qt::NoBrush);
            continue;
        }
        const bool on = design->strapFlags[r][i];
        // A strap runs from its own rib to the next one: the flag at rib 3 draws the band from 3
        // to 4. The test against last comes first because k + 1 after the final rib would be a
        // node of the next row or lie past the array.
        if (on && i < last && nodeValid[k + 1]) {
            painter.setPen(QPen(Qt::darkRed, 8));
            painter.drawLine(nodes[k], nodes[k + 1]);
        }
        painter.setPen(QPen(Qt::white, 0));
        painter.setBrush(on ? QBrush(Qt::cyan) : QBrush(Qt::NoBrush));
        painter.drawEllipse(nodes[k], 6, 6);
        painter.setBrush(Qt::NoBrush);
    }

    for (int i = qMax(0, firstRib); i <= last; ++i) {
        const double x = std::round(design->ribPosition[i]);
        painter.setPen(Is_Loaded_Rib(design, i) ? QPen(Qt::blue, 2) : QPen(Qt::black, 0));
        painter.drawLine(QPointF(x, design->ribLowerEdge[i]), QPointF(x, design->ribUpperEdge[i]));
        if (i > 0)
            painter.drawText(QPointF(x + labelOffset.x(), design->ribLowerEdge[i] + labelOffset.y()),
                             QString::number(i));
    }

    for (int r = 0; r < ROWS; ++r) {
        QPolygonF line;
        // An invalid node is left out and the line bridges the gap: with rib 5 invalid, rib 4 is
        // joined to rib 6.
        for (int i = qMax(0, firstRib); i <= last; ++i)
            if (nodeValid[Strap_Index(r, i)])
                line << nodes[Strap_Index(r, i)];
        if (line.isEmpty())
            continue;
        painter.setPen(QPen(Qt::white, 1));
        painter.drawText(QPointF(line.first().x() - 40, line.first().y()), Row_Name(r));
        if (r == currentLine)
            painter.setPen(QPen(Qt::red, 1));
        painter.drawPolyline(line);
    }

    // The dotted lines show each row at its default station, the same for all ribs, against the
    // solid lines with a station per rib. Their points are computed at each paint and not kept as
    // nodes.
    painter.setPen(QPen(Qt::cyan, 0, Qt::DotLine));
    for (int r = 0; r < ROWS; ++r) {
        QPolygonF line;
        for (int i = qMax(0, firstRib); i <= last; ++i) {
            QPointF p;
            if (Row_Point(design, i, design->defaultRowStations[r], &p))
                line << p;
        }
        painter.drawPolyline(line);
    }
    painter.restore();
}
