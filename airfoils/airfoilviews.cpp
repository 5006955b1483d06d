/*
 * Paints the foil views and the half-wing rib strip, with positions worked out again from the
 * widget size at each paint. Set_Foil stores what a foil view shows and queues a repaint; both
 * foil paint handlers then let a slot 9 view replace its airfoil by the record's importAirfoil
 * before they share Paint_Foil. A click on another slot writes the selection to the design record
 * before the signal goes out, so receivers can read it there. The strip copies the station ribs
 * from the record and keeps its rib end points and labels for the accessors.
 */
#include "airfoils/airfoilviews.h"

#include "airfoils/airfoilops.h"
#include "record/designdata.h"
#include "record/globals.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

void Slot_Brush(int slotIndex, QPainter *painter)
{
    Qt::GlobalColor c = Qt::white;
    switch (slotIndex) {
    case 0: c = Qt::red; break;
    case 1: c = Qt::blue; break;
    case 2: c = Qt::green; break;
    case 3: c = Qt::magenta; break;
    case 9: c = Qt::cyan; break;
    default: break;
    }
    painter->setBrush(QBrush(c));
}

// ---------------------------------------------------------------------------

FoilView::FoilView(QWidget *parent)
    : QWidget(parent), design(Current_Design())
{
}

void FoilView::Set_Foil(int slot, const QString &text, const QPolygonF &foil)
{
    slotIndex = slot;
    caption = text;
    airfoil = foil;
    update();
}

void FoilView::Take_Morphing_Result()
{
    // A morph result replaces the stored airfoil for good; an empty one leaves what Set_Foil gave.
    // The paint handlers call this before they test for an empty airfoil, so a slot 9 view given
    // no points can still show the result.
    if (slotIndex == 9 && !design->importAirfoil.isEmpty())
        airfoil = design->importAirfoil;
}

void FoilView::Paint_Foil(QPainter *painter, const QString &label)
{
    const int W = width() - 1;
    const int H = height() - 1;
    frame = QRectF(QPointF(0, 0), QPointF(W, H));
    // Chord 1 spans the nine tenths right of the origin, so the trailing edge meets the right
    // border: W = 200 gives originX 20 and scale 180, and x = 1 lands at 200. y uses the same
    // scale, which keeps the profile undistorted.
    originX = 0.1 * W;
    baseline = 0.6 * H;
    scale = 0.9 * W;

    QLinearGradient gradient(0, 0, W, H);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, QColor(140, 0, 0, 100));
    painter->setPen(QPen(Qt::black, 0));
    painter->setBrush(gradient);
    painter->drawRect(frame);

    QPen dotted(Qt::black, 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(dotted);
    painter->drawLine(QPointF(originX, baseline), QPointF(W, baseline));
    painter->drawLine(QPointF(originX, -baseline), QPointF(originX, 2 * baseline));

    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));
    // Must follow the frame, because the painter would otherwise still fill with the gradient.
    Slot_Brush(slotIndex, painter);
    painter->drawPolygon(Airfoil_To_Screen(airfoil, scale, int(originX), int(baseline)), Qt::OddEvenFill);

    painter->drawText(QPoint(int(originX / 3), int(baseline)), label);
}

// ---------------------------------------------------------------------------

Airfarea::Airfarea(QWidget *parent)
    : FoilView(parent)
{
}

void Airfarea::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (slotIndex == 9)
        return;
    // Keeps the value usable as an index of the four master slots: a view never given a foil has
    // slotIndex -1 and selects slot 0.
    design->selectedMasterSlot = qBound(0, slotIndex, 3);
    emit to_selectfoil();
}

void Airfarea::paintEvent(QPaintEvent *)
{
    Take_Morphing_Result();
    if (airfoil.isEmpty())
        return;
    QPainter painter(this);
    Paint_Foil(&painter, QStringLiteral("P%1").arg(slotIndex));
}

// ---------------------------------------------------------------------------

WorkArea::WorkArea(QWidget *parent)
    : FoilView(parent)
{
}

void WorkArea::paintEvent(QPaintEvent *)
{
    Take_Morphing_Result();
    if (airfoil.isEmpty())
        return;
    QPainter painter(this);
    Paint_Foil(&painter, QStringLiteral("W"));
}

// ---------------------------------------------------------------------------

Wcompozer::Wcompozer(QWidget *parent)
    : QWidget(parent), design(Current_Design())
{
    QFont f = font();
    f.setPointSize(10);
    f.setWeight(QFont::Bold);
    // Set on the widget so that the painter, which starts with the widget's font, and the metrics
    // taken from font() in paintEvent agree.
    setFont(f);
}

void Wcompozer::paintEvent(QPaintEvent *)
{
    DesignData *d = design;
    // Copied ahead of the early return, so Station_Rib follows the record even when no ribs are
    // drawn.
    stationRibs[0] = d->firstRib;
    stationRibs[1] = d->transitionRib1;
    stationRibs[2] = d->transitionRib2;
    stationRibs[3] = d->lastRib - 1;
    markLabels.clear();
    markedRibs.clear();

    QPainter painter(this);
    const int W = width() - 1;
    const int H = height() - 1;
    QLinearGradient gradient(0, 0, W, H);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, QColor(200, 0, 0, 100));
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(gradient);
    painter.drawRect(QRectF(QPointF(0, 0), QPointF(W, H)));
    painter.setBrush(Qt::NoBrush);

    // Ribs 0..lastRib must fit the per-rib tables; a design without ribs draws
    // the empty strip.
    const int P = d->lastCellIndex;
    // The loops read ribs up to P + 1, hence the bound against lastRib; the test of W protects the
    // division by W.
    if (W <= 0 || d->lastRib < 1 || d->lastRib >= MAX_RIBS || P < 0 || P + 1 > d->lastRib)
        return;

    // The half wing across the strip with room for the numbers and marks above and
    // below: the chords upward from the base line, in a scale that keeps the
    // longest inside the strip.
    const QFontMetricsF metrics(font());
    const double below = 20 + metrics.descent() + 2;
    const double above = 20 + metrics.ascent() + 2;
    double sx = 0.65 * d->ribPosition[P] / W;
    const double span = d->ribPosition[P + 1];
    const double room = W - 8 - metrics.horizontalAdvance(QStringLiteral("Tr:0"));
    // The scale is cut only when the strip would pass the right border. With room 560 and span 800
    // a scale of 0.845 would need 676 pixels, so it drops to 0.7.
    if (span > 0 && sx * span > room)
        sx = room / span;
    // The base line moves up from 85 percent of the height when the numbers under it would not
    // fit: H = 100 and below = 25 give 75.
    const double b = qMin(0.85 * H, H - below);
    double longest = 0;
    for (int i = 0; i <= P + 1; ++i)
        if (std::isfinite(d->ribChord[i]))
            longest = qMax(longest, d->ribChord[i]);
    double sy = 0.35;
    // In a strip too low for its labels b - above is negative; the scale then becomes 0 and the
    // chords shrink to points instead of pointing downward.
    if (longest > 0 && sy * longest > b - above)
        sy = qMax(0.0, b - above) / longest;
    for (int i = 0; i <= P + 1; ++i) {
        ribBottom[i] = QPointF(4 + sx * d->ribPosition[i], b);
        ribTop[i] = QPointF(4 + sx * d->ribPosition[i], b - sy * d->ribChord[i]);
        const QString number = QString::number(i);
        if (i % 2 == 1)
            painter.drawText(QPointF(ribTop[i].x(), ribTop[i].y() - 20), number);
        else
            painter.drawText(QPointF(ribBottom[i].x(), ribBottom[i].y() + 20), number);
    }
    // Runs after the first loop because each cell also needs the end points of rib j + 1. Rib P +
    // 1 only closes the last cell and gets no line or mark of its own.
    for (int j = 0; j <= P; ++j) {
        // Set again for each rib, since a station mark leaves a pen 4 pixels wide.
        painter.setPen(QPen(Qt::black, 0, Qt::SolidLine));
        painter.drawLine(ribTop[j], ribBottom[j]);
        painter.drawLine(ribTop[j], ribTop[j + 1]);
        painter.drawLine(ribBottom[j], ribBottom[j + 1]);
        Paint_Station_Mark(&painter, j);
    }
}

void Wcompozer::Paint_Station_Mark(QPainter *painter, int rib)
{
    // The first match wins: with stations on ribs 0, 3, 3 and 9, rib 3 is marked Tr:1 and no mark
    // for Tr:2 appears.
    int k = 0;
    while (k < 4 && stationRibs[k] != rib)
        ++k;
    if (k == 4)
        return;
    painter->setPen(QPen(Qt::blue, 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawLine(ribTop[rib], ribBottom[rib]);
    painter->setPen(QPen(Qt::black, 4));
    const QString tr = QStringLiteral("Tr:%1").arg(k);
    const QString p = QStringLiteral("P:%1").arg(design->masterAirfoilIndex[k]);
    painter->drawText(ribBottom[rib], tr);
    painter->drawText(ribTop[rib], p);
    markedRibs << rib;
    markLabels << tr << p;
}
