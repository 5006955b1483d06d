/*
 * Paints three result pages from the shared analysis data: two charts over the chord and a picture
 * of the stream lines. Each paint event fetches the data anew and stores the page-sized curves in
 * members that the accessors return, so a caller reads what the latest painting used. The charts
 * lay down the grid and its numbers first and the curves over them, and stop before the grid when
 * the contour is empty. The stream-line page scales its polygons itself and fills the airfoil
 * last.
 */
#include "veltrane/flowpages.h"

#include "veltrane/streamlines.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace veltrane {

namespace {

// The baseline of the chord-axis numbers: `wanted`, or just under the airfoil's
// sketch where the numbers would stand on it.
double Below_Sketch(double wanted, const QPolygonF &sketch, const QFontMetrics &metrics)
{
    // An empty polygon has a null bounding rectangle at (0, 0), which would be compared as if a
    // sketch stood there.
    if (sketch.isEmpty())
        return wanted;
    const QRectF box = sketch.boundingRect();
    // Text covers the band from baseline - ascent to baseline + descent, with y growing downwards.
    // With ascent 10, descent 3 and a sketch from y = 400 to 440, a wanted baseline of 430 covers
    // 420 to 433 and overlaps, so the result is 440 + 10 + 3 = 453. Only heights are compared: the
    // whole row moves, even if the sketch is under just some of the numbers.
    if (wanted + metrics.descent() < box.top() || wanted - metrics.ascent() > box.bottom())
        return wanted;
    return box.bottom() + metrics.ascent() + 3;
}

QFont Title_Font(const QFont &base)
{
    // Works on a copy, so the page's own font, from which the grid numbers are drawn, keeps its
    // size and weight.
    QFont f = base;
    f.setPixelSize(12);
    f.setWeight(QFont::Bold);
    return f;
}

// What the velocity and the Cp page share: the contour (cyan, width 2) with
// the curves of the upper (red) and the lower (blue) surface over it.
void Draw_Surfaces(QPainter &painter, const QPolygonF &contour, const QPolygonF &upper, const QPolygonF &lower)
{
    // The contour goes first so that the thinner curves stay visible where they cross it. A pen of
    // width 0 is cosmetic: it stays one pixel wide under any scaling of the painter.
    painter.setPen(QPen(Qt::cyan, 2, Qt::SolidLine));
    painter.drawPolyline(contour);
    painter.setPen(QPen(Qt::red, 0, Qt::SolidLine));
    painter.drawPolyline(upper);
    painter.setPen(QPen(Qt::blue, 0, Qt::SolidLine));
    painter.drawPolyline(lower);
}

} // namespace

void velocity::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double W = rect().width() - 1, H = rect().height() - 1;
    Begin_View(painter);
    const AnalysisData &data = Analysis_Data();
    // Stored before the test for an empty contour, so that Curves() does not go on returning the
    // curves of an earlier painting.
    curves = Velocity_Page_Curves(data, W, H);
    if (curves.contour.isEmpty())
        return;

    const int X0 = int(0.1 * W), Y0 = int(0.85 * H);
    const int Xend = int(X0 + 0.85 * W), Ytop = int(Y0 - 0.4 * H);
    const int dx = (Xend - X0) / 10, dy = (Y0 - Ytop) / 10;
    painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
    const double numbersY = Below_Sketch(Y0 + 30, curves.contour, painter.fontMetrics());
    for (int i = 0; i <= 10; ++i) {
        const int x = X0 + i * dx;
        painter.drawLine(x, 0, x, Y0 + 5);
        painter.drawText(QPointF(x, numbersY), QStringLiteral("%1").arg(i / 10.0, 0, 'f', 1));
    }
    for (int i = 0; i <= 40; ++i) {
        const int y = Y0 - i * dy;
        painter.drawLine(X0, y, int(W), y);
        // The values of the lines within the page; the grid runs on above it.
        if (i % 2 == 0 && y - painter.fontMetrics().ascent() >= 0)
            painter.drawText(X0 - 30, y, QStringLiteral("%1").arg(i / 10.0, 0, 'f', 1));
    }
    // Set only after the grid is numbered: numbersY and the ascent test were measured with the
    // font in use until here.
    painter.setFont(Title_Font(font()));
    painter.drawText(int(0.425 * W), 40,
                     QStringLiteral("Incidence angle: %1").arg(data.incidence_deg, 0, 'f', 2));
    painter.drawText(10, 15, QStringLiteral("V(alpha att."));
    painter.drawText(int(W) - 50, Y0 - 30, QStringLiteral("[x/c]"));
    painter.drawText(X0 + 15, 30, QStringLiteral("[v/V]"));
    painter.setPen(QPen(Qt::red, 1, Qt::SolidLine));
    painter.drawText(int(0.425 * W), 60, QStringLiteral("________ Up side"));
    painter.setPen(QPen(Qt::blue, 1, Qt::SolidLine));
    painter.drawText(int(0.425 * W), 80, QStringLiteral("________ lower side"));

    Draw_Surfaces(painter, curves.contour, curves.upper, curves.lower);
}

void cpCoef::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double W = rect().width() - 1, H = rect().height() - 1;
    Begin_View(painter);
    curves = Cp_Page_Curves(Analysis_Data(), W, H);
    if (curves.contour.isEmpty())
        return;

    const double X0 = 0.1 * W, Y0 = 0.5 * H;
    // Fifteen steps cover the chord and each vertical step is 0.5 in Cp. For H = 800 the zero line
    // is at y = 400 and dy is 72, so Cp = -1 (i = 2) stands at y = 256 and Cp = 1 at y = 544.
    const double dx = 0.85 * W / 15.0, dy = 0.45 * H / 5.0;
    painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
    const double numbersY = Below_Sketch(Y0 + 20, curves.contour, painter.fontMetrics());
    for (int i = 0; i <= 15; ++i) {
        const double x = X0 + i * dx;
        painter.drawLine(QPointF(x, 0), QPointF(x, H));
        // x/c = i / 15 at line i; every third line carries its value.
        if (i % 3 == 0)
            painter.drawText(QPointF(x, numbersY), QStringLiteral("%1").arg(i / 15.0, 0, 'f', 1));
    }
    for (int i = 0; i <= 15; ++i) {
        // Negative Cp is plotted upwards, so each pass draws one line above and one below the zero
        // line; at i = 0 the two coincide.
        const double up = Y0 - i * dy, down = Y0 + i * dy;
        painter.drawLine(QPointF(X0, up), QPointF(W, up));
        painter.drawLine(QPointF(X0, down), QPointF(W, down));
        // The values of the lines within the page; the grid runs on beyond it.
        if (i % 2 == 0) {
            const QFontMetrics metrics = painter.fontMetrics();
            // The sign is applied to the integer i, so the zero line reads 0.0 and not -0.0.
            if (up - metrics.ascent() >= 0)
                painter.drawText(QPointF(X0 - 30, up), QStringLiteral("%1").arg(0.5 * -i, 0, 'f', 1));
            if (down + metrics.descent() <= H)
                painter.drawText(QPointF(X0 - 30, down), QStringLiteral("%1").arg(0.5 * i, 0, 'f', 1));
        }
    }
    painter.setFont(Title_Font(font()));
    painter.drawText(10, 15, QStringLiteral("Cp(alpha attack)"));
    painter.drawText(int(W) - 50, int(0.5 * H - 30), QStringLiteral("[x/c]"));
    painter.drawText(int(0.1 * W + 15), 30, QStringLiteral("[Cp]"));
    painter.setPen(QPen(Qt::red, 1, Qt::SolidLine));
    painter.drawText(int(0.5 * W), 30, QStringLiteral("________ Up side cp "));
    painter.setPen(QPen(Qt::blue, 1, Qt::SolidLine));
    painter.drawText(int(0.5 * W), 50, QStringLiteral("________ lower side cp "));
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter.drawText(int(0.5 * W), 70, QStringLiteral("________ difference "));

    Draw_Surfaces(painter, curves.contour, curves.upper, curves.lower);
    // The difference can be missing although the contour exists. It is drawn last, over both
    // surface curves.
    if (!curves.difference.isEmpty()) {
        painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
        painter.drawPolyline(curves.difference);
    }
}

Wstream::Wstream(QWidget *parent)
    : QWidget(parent)
{
    update();
}

void Wstream::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double W = rect().width() - 1, H = rect().height() - 1;
    const double CX = std::trunc(0.5 * W), CY = std::trunc(0.5 * H), S = 0.425 * W;
    painter.setBrush(Qt::black);
    painter.drawRect(QRectF(0, 0, W, H));
    // Cleared before the test for an airfoil, so that Lines() and Airfoil() are empty when only
    // the black background is painted.
    lines.clear();
    airfoil.clear();
    const AnalysisData &data = Analysis_Data();
    if (!Has_Airfoil(data))
        return;
    // One factor S serves both axes, which keeps the airfoil's proportions whatever the shape of
    // the window. For W = 1000, x = -1 lands at 75 and x = 1 at 925. As y is added, larger values
    // land lower on the page.
    auto page = [&](const QPolygonF &pts) {
        QPolygonF out(pts.size());
        for (int i = 0; i < pts.size(); ++i)
            out[i] = QPointF(CX + S * pts[i].x(), CY + S * pts[i].y());
        return out;
    };
    painter.setPen(QPen(Qt::white, 0, Qt::DotLine));
    for (const QPolygonF &line : Stream_Lines(data)) {
        lines.push_back(page(line));
        painter.drawPolyline(lines.back());
    }
    // Filled after the lines, so that it covers any part of them running through its interior.
    airfoil = page(Stream_Airfoil(data));
    painter.setBrush(Qt::red);
    painter.setPen(QPen(Qt::red, 0, Qt::SolidLine));
    painter.drawPolygon(airfoil, Qt::OddEvenFill);
}

} // namespace veltrane
