/*
 * Paints the current line group over the attachment grid from a private copy of its lists.
 * Entering the page loads that copy, merges its nodes into page points, measures the lines in 3D,
 * lays out the grid and fits the view unless the user has already panned or zoomed. A paint then
 * works in two spaces: the grid, lines and discs go through the pan and zoom, while the header and
 * labels keep the widget's own size. Dragging moves only the page points, so the labelled lengths
 * do not change, and the next load puts the points back.
 */
#include "bridle/bridleview.h"

#include "bridle/attachgrid.h"
#include "bridle/bridledata.h"
#include "geometry/billow.h"
#include "geometry/core/numeric.h"
#include "ui/inputhelpers.h"
#include "ui/labelplace.h"
#include "ui/printwidget.h"
#include "record/globals.h"
#include "record/recordhelpers.h"
#include "geometry/stations.h"

#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Halves go upward on both sides of zero: 2.5 gives 3 and -2.5 gives -2. A plain int() would cut
// toward zero and shift points left of or above the origin differently from the rest.
int Round_Half_Up(double x)
{
    return int(std::floor(x + 0.5));
}

// A QRect made from two corners includes both of them, so lo 5 and hi 4 give a box 10 wide.
// Passing hi one less than lo is what centres the ellipse on the point.
QRect Square(const QPoint &c, int lo, int hi)
{
    return QRect(QPoint(c.x() - lo, c.y() - lo), QPoint(c.x() + hi, c.y() + hi));
}

// The page as laid out at zoom 1: the grid with its frame and rib numbers, and
// below it the free nodes of a group, which the line-group editor keeps within
// its 1024 x 768 frame.
constexpr double PAGE_LEFT = GRID_CENTRE_X - GRID_HALF_WIDTH - 12;
constexpr double PAGE_RIGHT = GRID_CENTRE_X + GRID_HALF_WIDTH + 12;
constexpr double PAGE_TOP = 80;
constexpr double PAGE_BOTTOM = 768;
// The header lines stand above this line of the widget.
constexpr double HEADER_BOTTOM = 64;

} // namespace

BridleView::BridleView(QWidget *parent)
    : QWidget(parent), design(Current_Design()), bridle(std::make_unique<BridleData>())
{
    setObjectName(QStringLiteral("br_table_widget"));
    // With this policy Qt emits customContextMenuRequested instead of calling contextMenuEvent, so
    // the connection below is what opens the menu.
    setContextMenuPolicy(Qt::CustomContextMenu);
    viewFont = QFont(QStringLiteral("Times"));
    viewFont.setPixelSize(12);
    viewFont.setWeight(QFont::Bold);
    setFont(viewFont);
    connect(this, &QWidget::customContextMenuRequested, this, &BridleView::ShowContextMenu);
}

BridleView::~BridleView() = default;

QSize BridleView::minimumSizeHint() const
{
    return QSize(400, 200);
}

QSize BridleView::sizeHint() const
{
    return QSize(1024, 768);
}

// ---- Data ---------------------------------------------------------------------------

void BridleView::getLineGrupData()
{
    // Without a chosen group the slot is negative and the method stops after the copy. The lists
    // and table of the previous group then stay in memory, and Note() keeps them off the page.
    currentSlot = Group_Slot(design->currentGroup);
    Load_Bridle_Copy(design, *bridle, currentSlot);
    if (currentSlot < 0)
        return;
    const LineGroup &g = bridle->lineGroups[currentSlot];
    ids = g.id_PointList;
    points = g.PointList;
    lineNodes = g.LineNode_List;
    lineProps = g.LineProp_List;
    graphix = g.graphixList;
    attachmentNodeCount = Attachment_Node_Count(design);
    // Must run before Build_Table, which reads the relaxation of each brake line's rib from the
    // design.
    Compute_Brake_Relaxation(design);
    Build_Table();
}

// Nodes are merged by position: lines that meet at one point share one entry of nodePoints, so
// dragging that entry moves all their ends together. Lines (0,1) and (0,2) on three distinct
// points give three entries, and both lines name the first as parent.
void BridleView::Build_Table()
{
    nodePoints.clear();
    tableLines.clear();
    // Line properties are read by the line's own index, so a shorter property list would be read
    // past its end. The table stays empty in that case.
    if (lineProps.size() < lineNodes.size() || points.isEmpty())
        return;
    auto nodeIndex = [this](const QPoint &p) {
        int i = int(nodePoints.indexOf(p));
        if (i < 0) {
            nodePoints.append(p);
            i = int(nodePoints.size()) - 1;
        }
        return i;
    };
    const bool brakes = currentSlot == 5;
    for (int i = 0; i < lineNodes.size(); ++i) {
        const int parent = lineNodes[i].x(), child = lineNodes[i].y();
        // A line that names a node the group does not hold is left off the page.
        if (parent < 0 || parent >= points.size() || child < 0 || child >= points.size())
            continue;
        BridleTableLine line;
        line.parentNode = nodeIndex(points[parent]);
        line.childNode = nodeIndex(points[child]);
        const LineProp &prop = lineProps[i];
        line.length = To_Metres(design, Point_Distance_3D(prop.parent3D, prop.child3D));
        line.load = prop.load;
        // Only brake lines whose child is among the first attachmentNodeCount nodes take a
        // relaxation. The others keep 0, which Line_Label shows as a plain length without a sum.
        if (brakes && child < attachmentNodeCount && i < graphix.size()) {
            const int rib = graphix[i].rib;
            if (rib >= 0 && rib < int(std::size(design->brakeRelaxation)))
                line.relaxation = design->brakeRelaxation[rib];
        }
        tableLines.append(line);
    }
}

void BridleView::Enter_Tables_Page()
{
    currentSlot = Group_Slot(design->currentGroup);
    if (currentSlot < 0) {
        update();   // the page says which group to choose
        return;
    }
    getLineGrupData();
    Lay_Out_Page();
    // Fitting uses the widget's size at this moment. Once the user has panned or zoomed, their
    // view is kept on later visits to the tab.
    if (!viewTouched)
        Fit_Page();
    emit to_set_enable_linegrups();
    update();
}

void BridleView::Lay_Out_Page()
{
    firstRib = design->firstRib;
    lastRib = design->lastRib;
    rowPitch = 17;
    pageRect = QRect(0, 0, width(), height());
    // The grid is indexed by rib, so a range outside the array is not laid out and the previous
    // grid stays. Paint_Grid repeats the same test before it reads the grid.
    if (lastRib > firstRib && firstRib >= 0 && lastRib < MAX_RIBS)
        Layout_Attach_Grid(design, pageGrid, TABLE_GRID_LAYOUT);
}

void BridleView::Fit_Page()
{
    // The whole page in view at once, below the header, at most at its own size.
    const double w = width(), h = height();
    if (w <= 0 || h <= 0)
        return;
    // The smallest of full size, the width ratio and the height ratio wins. For a height of 408
    // the last is (408 - 64) / (768 - 80) = 0.5; a height of 768 gives about 1.02, which the 1.0
    // caps.
    const double s = std::clamp(std::min({1.0, (w - 10) / (PAGE_RIGHT - PAGE_LEFT),
                                          (h - HEADER_BOTTOM) / (PAGE_BOTTOM - PAGE_TOP)}),
                                0.1, 20.0);
    viewScale = s;
    xTrans = std::trunc(w / 2 - GRID_CENTRE_X * s);
    yTrans = std::trunc(HEADER_BOTTOM - PAGE_TOP * s);
}

void BridleView::setXTrans()
{
    update();
}

void BridleView::setYTrans()
{
    update();
}

QString BridleView::Line_Label(const BridleTableLine &line) const
{
    if (currentSlot != 5)
        return QStringLiteral("[%1] <%2>")
            .arg(Round_To_Half_Hundredth(line.length), 0, 'f', 3)
            .arg(line.load, 0, 'f', 1);
    // The bracketed total is rounded after the addition while the two parts are only printed to
    // three decimals, so the parts need not add up to the total in the last digit.
    if (line.relaxation > 0)
        return QStringLiteral("%1 + %2= [%3] ")
            .arg(line.length, 0, 'f', 3)
            .arg(line.relaxation, 0, 'f', 3)
            .arg(Round_To_Half_Hundredth(line.length + line.relaxation), 0, 'f', 3);
    return QStringLiteral("[%1]").arg(Round_To_Half_Hundredth(line.length), 0, 'f', 3);
}

void BridleView::ShowContextMenu(const QPoint &pos)
{
    QMenu menu(this);
    QAction *print = menu.addAction(QStringLiteral("print his page"));
    // exec() waits for the choice and returns null when the menu is dismissed, which never equals
    // the action, so nothing is printed then.
    if (menu.exec(mapToGlobal(pos)) == print)
        Print_Widget(this);
}

// ---- Mouse and wheel -----------------------------------------------------------------

bool BridleView::Near_Grid_Point(const QPoint &pagePoint) const
{
    // The reach is 7 pixels on screen at every zoom; at scale 2 that is 3.5 page units.
    const double reach = 7 / viewScale;
    if (firstRib < 0 || lastRib >= MAX_RIBS)
        return false;
    for (int rib = firstRib; rib <= lastRib; ++rib)
        for (int row = 0; row < ROWS; ++row)
            for (int side = 0; side < 2; ++side)
                if (Int_Point_Distance((pageGrid)[rib][row][side].gridPos, pagePoint) < reach)
                    return true;
    return false;
}

void BridleView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    lastMouse = pos;
    if (event->button() != Qt::LeftButton)
        return;
    // Undoes the transform of paintEvent: subtract the pan, then divide by the zoom. With a pan of
    // 100 and scale 0.5, a press at 200 is page position 200. A change to the transform there must
    // be mirrored here.
    const QPoint page(Round_Half_Up((pos.x() - std::trunc(xTrans)) / viewScale),
                      Round_Half_Up((pos.y() - std::trunc(yTrans)) / viewScale));
    // A press on an attachment point picks no node.
    if (Near_Grid_Point(page))
        return;
    // There is no distance limit: a press anywhere else picks the nearest node, however far away
    // it lies.
    double best = 1e12;
    pickedNode = -1;
    for (int i = 0; i < nodePoints.size(); ++i) {
        const double d = Int_Point_Distance(nodePoints[i], page);
        if (d <= best) {   // a later node wins a tie
            best = d;
            pickedNode = i;
        }
    }
    update();
}

void BridleView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QPoint delta = pos - lastMouse;
    // Kept current on every move, so delta is just the last step and the steps add up to the whole
    // drag.
    lastMouse = pos;
    if ((event->buttons() & Qt::LeftButton) && pickedNode >= 0 && pickedNode < nodePoints.size()) {
        nodePoints[pickedNode] += delta;
        update();
    } else if (event->buttons() & Qt::MiddleButton) {
        // The pan is applied after the zoom, so it is in widget pixels and takes the mouse step
        // unscaled.
        xTrans += delta.x();
        yTrans += delta.y();
        viewTouched = true;
        update();
    }
}

void BridleView::mouseReleaseEvent(QMouseEvent *event)
{
    // The pick has to be cleared here, because a press near a grid point returns before resetting
    // it and the next drag would go on moving the old node.
    pickedNode = -1;
    lastMouse = event->position().toPoint();
    update();
}

void BridleView::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // A purely horizontal scroll has no vertical part; ignoring the event lets the parent handle
    // it.
    if (delta == 0) {
        event->ignore();
        return;
    }
    // One usual wheel notch of 120 multiplies the scale by 2^0.125, about 1.09, so eight notches
    // double it. The lower bound also keeps the mouse code from dividing by zero. The pan is
    // unchanged, so the zoom is about the page's origin, not the pointer.
    viewScale = std::clamp(viewScale * std::pow(2.0, delta / 960.0), 0.1, 20.0);
    viewTouched = true;
    update();
}

// ---- Painting ------------------------------------------------------------------------

void BridleView::Measure_Letters()
{
    // Measures viewFont as it is now, so a change of its size needs a new call before the letter
    // sizes are used.
    const QFontMetrics m(viewFont);
    extentX = m.boundingRect(QStringLiteral("X"));
    extentY = m.boundingRect(QStringLiteral("Y"));
    letterWidth = extentX.right() - extentX.left();
    letterHeight = extentY.bottom() - extentY.top();
}

void BridleView::Paint_Header(QPainter &p)
{
    // In the lower left corner, clear of the title.
    p.drawText(QPointF(6, height() - 8), QStringLiteral(" scale: %1").arg(viewScale, 0, 'f', 2));
    const QFont previous = p.font();
    QFont bold = previous;
    bold.setPointSize(15);
    bold.setWeight(QFont::Bold);
    p.setFont(bold);
    // The baselines fall at 34 here and 51 for the subtitle, both above HEADER_BOTTOM at 64, where
    // the label area starts.
    p.drawText(QPointF(102, 2 * rowPitch), QStringLiteral("[ %1 ]").arg(design->fileName));
    // The brakes sit in slot 5 but take their name from number 7, so the slot + 1 rule of the
    // other groups does not fit them.
    const QString title = currentSlot == 5 ? QStringLiteral("BRAKES TABLE: ") + Group_Name(7)
                                           : QStringLiteral("BRIDLE TABLE  group line:  ") + Group_Name(currentSlot + 1);
    // At 512, or further left where the page is too narrow for the whole title.
    const double titleX = qMax(10.0, qMin(512.0, p.device()->width() - QFontMetricsF(bold).horizontalAdvance(title) - 10));
    p.drawText(QPointF(titleX, 2 * rowPitch), title);
    p.setFont(previous);
    p.drawText(QPointF(titleX, 3 * rowPitch), Subtitle());
}

QString BridleView::Subtitle() const
{
    // The lengths of the labels are in metres.
    if (currentSlot == 5)
        return QStringLiteral("last level + relaxation length dim = [m]");
    return QStringLiteral("[..dimension..m]  <..loading..kg>");
}

void BridleView::Paint_Grid(QPainter &p)
{
    if (!(lastRib > firstRib) || firstRib < 0 || lastRib >= MAX_RIBS)
        return;
    const AttachGrid &g = pageGrid;
    viewFont = QFont(QStringLiteral("Times"));
    viewFont.setPixelSize(12);
    viewFont.setWeight(QFont::Bold);
    Measure_Letters();

    // The outermost rib sets the edges: side 1 gives the left one and side 0 the right. These
    // values are members because Paint_Lines reads the frame and the centre afterwards.
    xLeft = g[lastRib][0][1].gridPos.x();
    xRight = g[lastRib][0][0].gridPos.x();
    yTop = g[lastRib][0][0].gridPos.y();
    yBottom = g[lastRib][7][0].gridPos.y();
    xCentre = (xLeft + xRight) / 2;
    frame = QRect(QPoint(int(xLeft - 10), int(yTop - 10)),
                  QPoint(g[lastRib][7][0].gridPos.x() + 9, int(yBottom + 19)));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 1, Qt::DotLine));
    p.drawRect(frame);

    for (int row = 0; row < 8; ++row) {
        const int y = g[lastRib][row][0].gridPos.y();
        p.setPen(Qt::black);
        p.drawText(QPointF(std::trunc(xCentre - 20), y + letterHeight / 3), Row_Name(row + 2));
        // The first four rows are solid, the rest dotted. A pen of width 0 stays one pixel wide at
        // every zoom, while a pen of width 1 grows with the page.
        p.setPen(row < 4 ? QPen(Qt::blue, 1, Qt::SolidLine) : QPen(Qt::white, 0, Qt::DotLine));
        p.drawLine(QPointF(xLeft, y), QPointF(xRight, y));
    }
    p.setPen(QPen(Qt::blue, 1, Qt::DotLine));
    p.drawLine(QPointF(xCentre, 0), QPointF(xCentre, PAGE_BOTTOM));

    viewFont.setPixelSize(8);
    Measure_Letters();
    const QPen loadedRib(Qt::blue, 1, Qt::SolidLine);
    const QPen otherRib(Qt::black, 1, Qt::DotLine);
    for (int side = 0; side < 2; ++side)
        for (int rib = firstRib; rib <= lastRib; ++rib) {
            // Rib 0 is drawn from side 0 only, so its number and rings are not painted twice.
            if (side == 1 && rib == 0)
                continue;
            const int x = g[rib][0][side].gridPos.x();
            if (side == 0) {
                p.setPen(Is_Loaded_Rib(design, rib) ? loadedRib : otherRib);
                p.drawLine(QPointF(x, yTop), QPointF(x, yBottom));
            }
            p.setPen(Qt::black);
            p.drawText(QPointF(x - letterWidth / 3, g[rib][7][side].gridPos.y() + 20), QString::number(rib));
            for (int row = 0; row < 8; ++row) {
                const QPoint c = g[rib][row][side].gridPos;
                p.setBrush(Qt::NoBrush);
                p.setPen(Qt::lightGray);
                p.drawEllipse(Square(c, 4, 3));
                p.setPen(Qt::white);
                p.drawEllipse(Square(c, 2, 1));
            }
        }
}

void BridleView::Paint_Lines(QPainter &p)
{
    // The lines and their end discs under the page's pan and zoom.
    QList<QLineF> drawn;   // widget coordinates, in table order
    // Collected in widget coordinates because the labels are placed there, not on the zoomed page.
    QList<QRectF> discs;
    for (const BridleTableLine &line : tableLines) {
        if (line.parentNode < 0 || line.parentNode >= nodePoints.size() || line.childNode < 0
            || line.childNode >= nodePoints.size()) {
            // The null line keeps `drawn` in step with tableLines, so index k means the same line
            // in the label loop.
            drawn << QLineF();
            continue;
        }
        const QPoint P = nodePoints[line.parentNode], C = nodePoints[line.childNode];
        p.setPen(QPen(Qt::blue, 0, Qt::SolidLine));
        p.setBrush(Qt::NoBrush);
        p.drawLine(P, C);
        for (const QPoint &e : {P, C}) {
            p.setBrush(Qt::white);
            p.drawEllipse(Square(e, 5, 4));
            p.setBrush(Qt::blue);
            p.drawEllipse(Square(e, 2, 1));
            discs << p.transform().mapRect(QRectF(Square(e, 5, 4)));
        }
        drawn << p.transform().map(QLineF(P, C));
    }

    // The labels upright at the widget's own size, whatever the zoom, each beside
    // its line's middle and clear of every line, disc and other label.
    labelBoxes.clear();
    // Saved before the reset below, since the frame and the centre line are still in page
    // coordinates and must be mapped to the widget.
    const QTransform toWidget = p.transform();
    p.save();
    p.resetTransform();
    QFont labelFont = p.font();
    labelFont.setPixelSize(11);
    p.setFont(labelFont);
    p.setPen(Qt::black);
    const QFontMetricsF metrics(labelFont);
    // Below the header; the attachment grid with its rib numbers and the centre
    // line stay readable too.
    LabelPlaces places{QRectF(QPointF(0, HEADER_BOTTOM), QPointF(width(), height()))};
    // All obstacles are entered before the first label is placed, because each label is painted as
    // soon as it has its box and cannot give way to a line that comes later.
    if (lastRib > firstRib)
        places.Take(toWidget.mapRect(QRectF(frame).adjusted(0, 0, 0, 6)));
    places.Take_Line(toWidget.map(QLineF(xCentre, 0, xCentre, PAGE_BOTTOM)));
    for (const QLineF &l : drawn)
        if (!l.isNull())
            places.Take_Line(l);
    for (const QRectF &d : discs)
        places.Take(d);
    for (int k = 0; k < tableLines.size(); ++k) {
        // Also true for a line whose ends coincide, so such a line gets no label and labelBoxes
        // can be shorter than the table.
        if (drawn[k].isNull())
            continue;
        const QString text = Line_Label(tableLines[k]);
        const QPointF mid = drawn[k].center();
        const double w = metrics.horizontalAdvance(text), h = metrics.height();
        const QRectF box = places.Place_Beside(QRectF(mid.x() - w / 2, mid.y() - h / 2, w, h), 30);
        // drawText takes the baseline, not the top, hence the ascent added to the box's top edge.
        p.drawText(QPointF(box.left(), box.top() + metrics.ascent()), text);
        labelBoxes << box;
    }
    p.restore();
}

QString BridleView::Note() const
{
    // Tested first, so a design without airfoils gets this message even when no group is chosen
    // either.
    if (design->ribAirfoils[0].isEmpty())
        return QStringLiteral("The design has no airfoils yet: the bridle tables follow once it has.");
    if (currentSlot < 0)
        return QStringLiteral("No line group chosen: choose L1 to L4 or BR on the \"bridle model\" tab,\n"
                              "then its lines show here with their lengths and loads.");
    return QString();
}

void BridleView::paintEvent(QPaintEvent *)
{
    const QString note = Note();
    if (!note.isEmpty()) {
        QPainter p(this);
        QFont f = font();
        f.setPixelSize(14);
        f.setWeight(QFont::Normal);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(rect().adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap, note);
        return;
    }
    viewFont = QFont(QStringLiteral("Times"));
    viewFont.setPixelSize(10);
    viewFont.setWeight(QFont::Normal);

    // The widget's own font is left alone: changing it here would ask for another paint.
    QPainter p(this);
    p.setFont(viewFont);
    pageRect = QRect(0, 0, width(), height());
    p.setBrush(Qt::NoBrush);
    p.drawRect(pageRect.adjusted(0, 0, -1, -1));
    // The window equals the widget's rectangle, so one unit is one pixel and the transform set
    // below is the whole mapping from page to widget. The header is painted before it and is
    // therefore never zoomed.
    p.setWindow(pageRect);
    Paint_Header(p);

    // Repeated at every paint, so a changed rib range shows without entering the page again.
    Lay_Out_Page();
    QTransform t;
    // Translate before scale makes a point land at x * scale + pan: page 400 at scale 0.5 with pan
    // 100 goes to 300. In the other order the pan itself would be scaled.
    t.translate(xTrans, yTrans);
    t.scale(viewScale, viewScale);
    p.setTransform(t);
    // Must come before Paint_Lines, which uses the frame and centre set here and draws over the
    // grid.
    Paint_Grid(p);
    Paint_Lines(p);
}
