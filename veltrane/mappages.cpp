/*
 * Paints the conformal map and the arrays of its iteration, and turns mouse input into a zoom and
 * pan held by the shared base class. The mouse handlers change the view fields and request a
 * repaint; the paint handler then applies them through Begin_View, reads the current analysis data
 * and draws. Curves are rebuilt at each painting, while the map grid is kept until its key
 * changes. fft2Widget stores its results in airfoil units, xxtWidget stores pixels.
 */
#include "veltrane/mappages.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace veltrane {

void Set_Pen_Code(QPainter &painter, int code)
{
    // Width 0 is Qt's cosmetic pen, one pixel at any zoom; widths 1 and 2 grow with the painter's
    // scale.
    static const struct
    {
        Qt::GlobalColor colour;
        int width;
    } pens[] = {{Qt::red, 0},      {Qt::blue, 0},     {Qt::cyan, 1},        {Qt::gray, 0},
                {Qt::magenta, 0},  {Qt::black, 1},    {Qt::yellow, 0},      {Qt::darkRed, 0},
                {Qt::darkBlue, 2}, {Qt::darkCyan, 0}, {Qt::darkGray, 0},    {Qt::darkMagenta, 0},
                {Qt::green, 0},    {Qt::darkYellow, 0}};
    if (code < 1 || code > 14)
        return;
    painter.setPen(QPen(QColor(pens[code - 1].colour), pens[code - 1].width, Qt::SolidLine));
}

ZoomPage::ZoomPage(QWidget *parent)
    : QWidget(parent)
{
}

void ZoomPage::setXTrans()
{
    update();
}

void ZoomPage::setYTrans()
{
    update();
}

void ZoomPage::mousePressEvent(QMouseEvent *event)
{
    // The press position is the start for the first pan step, which would otherwise jump from
    // wherever the pointer was last seen.
    lastX = int(event->position().x());
    lastY = int(event->position().y());
    if (event->buttons() & Qt::LeftButton) {
        panX = panY = 0.0;
        zoom = 1.0;
        update();
    }
}

void ZoomPage::mouseMoveEvent(QMouseEvent *event)
{
    const int x = int(event->position().x()), y = int(event->position().y());
    if (event->buttons() & Qt::MiddleButton) {
        setCursor(Qt::OpenHandCursor);
        // Begin_View multiplies the pan by the zoom, so a 10 pixel drag adds 5 and shifts the
        // picture 5 pixels at zoom 1 and 10 pixels at zoom 2.
        panX += 0.5 * (x - lastX);
        panY += 0.5 * (y - lastY);
        update();
    }
    lastX = x;
    lastY = y;
    if (!(event->buttons() & Qt::MiddleButton))
        setCursor(Qt::ArrowCursor);
}

void ZoomPage::wheelEvent(QWheelEvent *event)
{
    const double delta = event->angleDelta().y();
    // A usual wheel notch reports 120, a factor of 2^(1/8) or about 1.09, so eight notches double
    // the zoom.
    zoom = std::clamp(zoom * std::pow(2.0, delta / 960.0), 0.45, 8.0);
    update();
}

void ZoomPage::Begin_View(QPainter &painter)
{
    // The raised value is stored in the member, so the next wheel step starts from 0.5 and not
    // from a smaller zoom.
    zoom = std::max(zoom, 0.5);
    painter.scale(zoom, zoom);
    painter.translate(panX, panY);
}

namespace {

// A curve: one polyline, and every k-th point marked, k = round(m / 64).
void Draw_Curve(QPainter &painter, const QPolygonF &pts)
{
    if (pts.isEmpty())
        return;
    painter.drawPolyline(pts);
    // 257 points give k = 4 and mark both ends. Below 32 points the quotient rounds to 0, and
    // without the lower bound of 1 the loop would never advance.
    const int k = std::max(1, int(std::lround(pts.size() / 64.0)));
    for (int i = 0; i < pts.size(); i += k)
        painter.drawPoint(pts[i]);
}

} // namespace

fft2Widget::fft2Widget(QWidget *parent)
    : ZoomPage(parent)
{
}

void fft2Widget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double W = rect().width() - 1, H = rect().height() - 1;
    painter.fillRect(QRectF(0, 0, W, H), Qt::black);
    Begin_View(painter);
    const AnalysisData &data = Analysis_Data();

    // Both axes use the factor 0.7 W, which keeps the airfoil's proportions: a chord from 0 to 1
    // spans 0.1 W to 0.8 W, and y is flipped because pixels count downwards.
    auto plane = [W, H](const QPolygonF &pts) {
        QPolygonF out(pts.size());
        for (int i = 0; i < pts.size(); ++i)
            out[i] = QPointF(0.7 * W * pts[i].x() + 0.1 * W, 0.5 * H - 0.7 * W * pts[i].y());
        return out;
    };
    curves = Map_Page_Curves(data);
    Set_Pen_Code(painter, 2);
    Draw_Curve(painter, plane(curves.turnedBack));
    Set_Pen_Code(painter, 5);
    Draw_Curve(painter, plane(curves.contour));
    Set_Pen_Code(painter, 9);
    Draw_Curve(painter, plane(curves.meanLine));
    Set_Pen_Code(painter, 2);
    Draw_Curve(painter, plane(curves.circle));

    // The grid images depend on the map and the density only.
    std::vector<double> key;
    key.reserve(6 + 2 * kSeriesTerms);
    key.insert(key.end(), {data.map_scale, data.map_x0, data.map_y0, data.chord_rotation, data.grid_density});
    key.insert(key.end(), data.coef_a, data.coef_a + kSeriesTerms);
    key.insert(key.end(), data.coef_b, data.coef_b + kSeriesTerms);
    // The comparison is exact, and the empty initial key never matches, so the first painting
    // fills the grid. Another input read by Map_Page_Grid must join the key, or a stale grid stays
    // on screen.
    if (key != gridKey) {
        grid = Map_Page_Grid(data);
        gridKey = key;
    }
    Set_Pen_Code(painter, 3);
    painter.drawPoints(plane(grid));
}

xxtWidget::xxtWidget(QWidget *parent)
    : ZoomPage(parent)
{
}

void xxtWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double W = rect().width() - 1, H = rect().height() - 1;
    Begin_View(painter);
    QLinearGradient gradient(0, 0, W, H);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, QColor(200, 0, 0, 100));
    painter.fillRect(QRectF(0, 0, W, H), gradient);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(0, 0, W, H));

    // These axes must agree with the scaling in Diagnostic_Curves. With W = 1000 and H = 800, the
    // angle runs from x = 100 to 950, and the values 0 and 1 lie at y = 680 and 80.
    const int X0 = int(0.1 * W), Y0 = int(0.85 * H), Y1 = int(Y0 - 0.75 * H);
    const int X2 = int(X0 + 0.85 * W), Xm = (X0 + X2) / 2;
    const QPen solid(Qt::black, 0, Qt::SolidLine);
    painter.setPen(solid);
    painter.drawLine(X0, 0, X0, int(H));
    painter.drawLine(X2, 0, X2, int(H));
    painter.drawText(X2, Y0 + 20, QStringLiteral("2Pi"));
    painter.setPen(QPen(Qt::gray, 0, Qt::DotLine));
    painter.drawLine(Xm, 0, Xm, int(H));
    painter.setPen(QPen(Qt::darkGray, 0, Qt::SolidLine)); // readable on the gradient
    painter.drawText(Xm, Y0 + 20, QStringLiteral("Pi"));
    painter.setPen(solid);
    painter.drawText(X0 - 20, Y1, QStringLiteral("1.0"));
    painter.drawText(X0 - 20, Y0, QStringLiteral("0.0"));
    painter.drawLine(0, Y0, int(W), Y0);
    painter.drawLine(0, Y1, int(W), Y1);

    curves = Diagnostic_Curves(Analysis_Data(), W, H);
    // One pen code for each curve, in the order Diagnostic_Curves returns them; a further curve
    // there needs a further entry here. Without a work contour no curves come back and just the
    // axes appear.
    static const int pens[] = {6, 1, 3, 5, 3, 5, 9, 6};
    for (size_t c = 0; c < curves.size(); ++c) {
        Set_Pen_Code(painter, pens[c]);
        for (const QPointF &p : curves[c])
            painter.drawEllipse(QRectF(p.x() - 1, p.y() - 1, 2, 2));
        painter.drawPolyline(curves[c]);
    }
}

} // namespace veltrane
