/*
 * Plots billow percentages of rib 1 against its chord. A paint event runs paintView, which empties
 * the point lists, has layoutView fit the plot to the widget and then fills and draws the lists
 * through xOfStation and yOfPercent. Those two read x0, y0, gw and gh, so layoutView must run
 * before them. The points are worked out anew from the design at each paint.
 */
#include "airfoils/viewcross.h"

#include "geometry/billow.h"
#include "geometry/shapes.h"
#include "record/designdata.h"
#include "record/globals.h"
#include "record/recordhelpers.h"

#include <QPainter>

#include <cmath>

ViewCross::ViewCross(QWidget *parent)
    : QDialog(parent), design(Current_Design())
{
    setWindowTitle(QStringLiteral("extension graphs"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    layoutView();
}

void ViewCross::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
}

void ViewCross::layoutView()
{
    const double w = width() - 1, h = height() - 1;
    const double e = 0.95 * w;
    QFont f = font();
    f.setPixelSize(10);
    f.setBold(false);
    setFont(f);
    x0 = 0.1 * e;
    x1 = 0.9 * e;
    y0 = 0.8 * h;
    gw = int(0.8 * e);
    gh = int(0.8 * h);
}

// The factor 1.55 stretches the scale and must match the grid labels in paintView: row 5 is
// labelled 50 / 1.55 = 32.26%, and that percentage lands on y0 - gh / 2, where the row is drawn.
double ViewCross::yOfPercent(double percent) const
{
    return y0 - percent * gh * 1.55 / 100;
}

// Station 0 maps to x0 + gw and the leading edge station to x0. A station out of range or a chord
// of zero length also gives x0.
double ViewCross::xOfStation(int i) const
{
    const QPolygonF &a = design->ribAirfoils[1];
    const int L = design->leStation[1];
    if (L < 0 || L >= a.size() || i < 0 || i >= a.size())
        return x0;
    const double c = a[0].x() - a[L].x();
    if (c == 0)
        return x0;
    // The upper side by the chord's size, the lower side by the chord itself.
    return x0 + gw * (a[i].x() - a[L].x()) / (i < L ? std::fabs(c) : c);
}

void ViewCross::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter p(this);
    paintView(p);
}

void ViewCross::paintView(QPainter &p)
{
    // Emptied before the early returns, so a design without airfoils leaves no points of an
    // earlier paint behind.
    theory.clear();
    upper.clear();
    lower.clear();
    compensation.clear();
    if (design->ribAirfoils[0].isEmpty())
        return;
    layoutView();
    const double h = height() - 1;
    p.setFont(font());

    // Axes.
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(x0, y0), QPointF(x1, y0));
    // A negative y lies above the widget's top edge, so the sides run off the view.
    p.drawLine(QPointF(x0, y0), QPointF(x0, -0.15 * h));
    p.drawLine(QPointF(x1, y0), QPointF(x1, -0.15 * h));
    p.drawLine(QPointF(x0, -0.15 * h), QPointF(x1, -0.15 * h));
    p.drawText(QPointF(x0 - 70, y0 + 20), QStringLiteral("LE"));
    p.drawText(QPointF(x1 + 40, y0 + 20), QStringLiteral("TE"));

    // Grid.
    for (int i = 0; i <= 9; ++i) {
        p.setPen(QPen(Qt::black, 0, Qt::DotLine));
        const double x = x0 + i * gw / 10.0;
        p.drawLine(QPointF(x, y0), QPointF(x, y0 - 2 * gh));
        const double y = y0 - i * gh / 10.0;
        p.drawLine(QPointF(x0, y), QPointF(x0 + gw, y));
        p.setPen(QPen(Qt::black, 1));
        p.drawText(QPointF(x, y0 + 10), QStringLiteral("%1").arg(i / 10.0, 0, 'f', 2));
        p.drawText(QPointF(x0 - 50, y), QStringLiteral("%1%").arg(i * 10 / 1.55, 0, 'f', 2));
    }

    const QPolygonF &a = design->ribAirfoils[1];
    const int L = design->leStation[1];
    if (L < 1 || L >= a.size())
        return;
    const int n = int(qMin<qsizetype>(a.size(), STATIONS));
    // Stations count from the trailing edge, so these curves run right to left; the text placed at
    // first() and last() below relies on that.
    for (int i = 0; i < L; i += 10) {
        theory << QPointF(xOfStation(i), yOfPercent(Billow_Extension_Percent(i, design)));
        upper << QPointF(xOfStation(i), yOfPercent(Surface_Extension_Percent(i, design)));
    }
    for (int i = L; i < n; i += 10)
        lower << QPointF(xOfStation(i), yOfPercent(Surface_Extension_Percent(i, design)));
    // The compensation of both panel edges over the cell width.
    const double width = design->cellWidth[1];
    // Both edges count, hence the factor 2: a compensation of 6 on a cell 300 wide gives 2 * 6 /
    // 300 * 100 = 4%. A width of zero plots as 0 instead of dividing.
    for (int i = 0; i < L; ++i) {
        const double c = width > 0 ? 2 * Billow_Compensation_At(design, 1, i) / width * 100 : 0;
        compensation << QPointF(xOfStation(i), yOfPercent(c));
    }

    p.setPen(QPen(Qt::green, 3));
    p.drawPolyline(theory);
    if (!theory.isEmpty())
        p.drawText(theory.last(), QStringLiteral(" ---THEORY--"));
    p.setPen(QPen(Qt::magenta, 2));
    p.drawPolyline(upper);
    if (!upper.isEmpty())
        p.drawText(upper.first(), QStringLiteral("UPSIDE"));
    p.setPen(QPen(Qt::blue, 2));
    p.drawPolyline(lower);
    if (!lower.isEmpty())
        p.drawText(lower.last() - QPointF(10, 0), QStringLiteral("LOWER SIDE"));
    p.setPen(QPen(Qt::darkRed, 1, Qt::DotLine));
    p.drawPolyline(compensation);
}
