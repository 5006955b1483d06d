/*
 * Keeps a base airfoil and the airfoil morphed from it, and draws both under a zoom and pan set
 * with the mouse. Each morph starts again from the base, so parameter changes do not pile up from
 * one call to the next. The public parameters have no effect until applyMorph runs, and that call
 * also passes the result to the design record. Painting only reads the airfoils and derives the
 * origin and scale from the widget size.
 */
#include "airfoils/editairfoilarea.h"

#include "airfoils/airfoilops.h"
#include "record/designdata.h"
#include "record/globals.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

EditAirFoilArea::EditAirFoilArea(QWidget *parent)
    : QWidget(parent), design(Current_Design())
{
    // The form gives the view its background colour through a style sheet.
    setAttribute(Qt::WA_StyledBackground, true);
    // Until the first morph the record holds no working airfoil, so views that look for one there
    // keep their own.
    design->importAirfoil.clear();
    // The texts of no airfoil yet, until one is set and morphed.
    baseThicknessText = QStringLiteral("W:") + Airfoil_Thickness_Text(baseAirfoil);
    morphedThicknessText = QStringLiteral("M:") + Airfoil_Thickness_Text(morphedAirfoil);
}

QSize EditAirFoilArea::sizeHint() const
{
    return QSize(1100, 600);
}

QSize EditAirFoilArea::minimumSizeHint() const
{
    return QSize(1021, 531);
}

void EditAirFoilArea::Set_Morph_Airfoil(const QString &name, const QPolygonF &airfoil)
{
    Set_Base_Airfoil(airfoil);
    airfoilName = name;
}

void EditAirFoilArea::Set_Base_Airfoil(const QPolygonF &airfoil)
{
    // The morphed airfoil still belongs to the previous base until applyMorph is called.
    baseAirfoil = airfoil;
    baseThicknessText = QStringLiteral("W:") + Airfoil_Thickness_Text(baseAirfoil);
}

void EditAirFoilArea::applyMorph(bool flapOn)
{
    // The flap comes after the scaling, so its deflection is not multiplied by the thickness
    // factor. An empty result is not stored, and the record then keeps its previous airfoil.
    const QPolygonF q = scaleAirfoilZones(thicknessFactor, upperStretch, lowerStretch, baseAirfoil);
    morphedAirfoil = flapOn ? flapAirfoil(q, flapHinge, flapBend) : q;
    morphedThicknessText = QStringLiteral("M:") + Airfoil_Thickness_Text(morphedAirfoil);
    // The working airfoil is the morphed one from now on, whether the view is painted or not.
    if (!morphedAirfoil.isEmpty())
        design->importAirfoil = morphedAirfoil;
    update();
}

void EditAirFoilArea::mousePressEvent(QMouseEvent *event)
{
    // Further buttons pressed during a drag are ignored, so the right button resets the view only
    // when it is pressed first.
    if (pressed)
        return;
    pressed = true;
    lastX = qRound(event->position().x());
    lastY = qRound(event->position().y());
    // No repaint is asked for here; the reset shows at the next move or at the release.
    if (event->buttons() & Qt::RightButton) {
        panX = panY = 0;
        zoom = 1;
    }
}

void EditAirFoilArea::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressed)
        return;
    const int x = qRound(event->position().x());
    const int y = qRound(event->position().y());
    if (event->buttons() & Qt::MiddleButton) {
        // Adding steps since the last event lets a drag continue from the pan that earlier ones
        // left. lastX and lastY advance at each move, or the next step would count the same
        // distance twice.
        panX += x - lastX;
        panY += y - lastY;
    }
    lastX = x;
    lastY = y;
    update();
}

void EditAirFoilArea::mouseReleaseEvent(QMouseEvent *)
{
    pressed = false;
    update();
}

void EditAirFoilArea::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    // The zoom changes by a factor, so equal turns up and down cancel while the limits are not
    // reached. A delta of 120 gives 2^0.125, about 1.09, and eight of them double the size.
    zoom = qBound(0.5, zoom * std::pow(2.0, delta / 960.0), 8.0);
    event->accept();
    update();
}

void EditAirFoilArea::paintEvent(QPaintEvent *)
{
    if (baseAirfoil.isEmpty())
        return;
    QPainter painter(this);
    // Translating before scaling keeps the pan in widget pixels at every zoom.
    painter.translate(panX, panY);
    painter.scale(zoom, zoom);

    const double w = width() - 1;
    const double h = height() - 1;
    x0 = 0.1 * w;
    y0 = 0.6 * h;
    k = 0.9 * w;
    right = w;

    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(QPointF(0, 0), QPointF(w, h)));

    QPen dotted(Qt::black, 0, Qt::DotLine);
    painter.setPen(dotted);
    painter.drawLine(QPointF(x0, y0), QPointF(w, y0));
    painter.drawLine(QPointF(x0, -y0), QPointF(x0, 2 * y0));

    painter.setPen(QPen(Qt::black, 0));
    painter.drawText(QPointF(20, 20), airfoilName);
    painter.drawText(QPointF(300, 20), baseThicknessText);
    painter.drawText(QPointF(300, 40), morphedThicknessText);

    const QPolygonF base = Airfoil_To_Screen(baseAirfoil, k, int(x0), int(y0));
    const QPolygonF morphed = Airfoil_To_Screen(morphedAirfoil, k, int(x0), int(y0));

    // The cell opening (rows O1 and O2 of rib 1) on the base airfoil.
    painter.setPen(QPen(Qt::blue, 0));
    painter.setBrush(Qt::NoBrush);
    for (int row = 0; row < 2; ++row) {
        // The station comes from the record and need not fit the point count of this airfoil. The
        // base is filled afterwards and covers the part of the ellipse inside it.
        const int s = design->rowStations[row][1];
        if (s >= 0 && s < base.size())
            painter.drawEllipse(base[s], 5.0, 7.0);
    }

    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::cyan);
    painter.drawPolygon(base);
    painter.setPen(QPen(Qt::red, 2));
    // Only outlined, so that the filled base stays visible beneath.
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(morphed);
    painter.setPen(QPen(Qt::black, 1));
    for (int i = 0; i < morphed.size(); i += 10)
        painter.drawEllipse(morphed[i], 2.0, 2.0);

    // Rulers in chord units.
    QFont f = painter.font();
    f.setWeight(QFont::Bold);
    f.setPointSize(qMax(1, int(y0 / 50)));
    painter.setFont(f);
    painter.setPen(dotted);
    const double s = (w - x0) / 10;
    // s is the step of both ruler loops, which would not end with a step of zero.
    if (s <= 0)
        return;
    // One step is a tenth of the chord: w = 1000 gives x0 = 100 and s = 90, and x = 280 is
    // labelled 0.20. The 11 extra pixels keep the line at the trailing edge when the repeated sums
    // round upward.
    for (double x = x0; x <= w + 11; x += s) {
        painter.drawText(QPointF(x, y0), QStringLiteral("%1").arg(std::round((x - x0) / s) * 0.1, 3, 'f', 2));
        painter.drawLine(QPointF(x, 0), QPointF(x, 2 * y0));
    }
    // Starts two steps below the chord line, at -0.20, and climbs past the top edge.
    for (double y = y0 + 2 * s; y > -2 * s; y -= s) {
        painter.drawLine(QPointF(x0, y), QPointF(w, y));
        const long step = std::lround((y0 - y) / s);
        if (step != 0)
            painter.drawText(QPointF(x0 - 40, y), QStringLiteral("%1").arg(step * 0.1, 3, 'f', 2));
    }
}
