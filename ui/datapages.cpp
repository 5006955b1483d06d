#include "ui/datapages.h"

#include "geometry/core/numeric.h"
#include "record/designdata.h"
#include "record/recordhelpers.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

#include <cmath>

namespace {

// Rows O1, O2 and A .. G in the record's row tables.
constexpr int ROW_O1 = 0;
constexpr int ROW_O2 = 1;
constexpr int ROW_A = 2;
constexpr int ROW_F = 7;

constexpr double FRAME = 560.0;      // centre-rib frame units per chord
constexpr double FRAME_LE = 40.0;    // x of the leading edge in that frame

bool Finite(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// Geometry from a design without a usable chord or span is not finite; such
// lines and texts are left out rather than handed to the paint engine.
void Line(QPainter *painter, const QPointF &a, const QPointF &b)
{
    if (Finite(a) && Finite(b))
        painter->drawLine(a, b);
}

void Text(QPainter *painter, const QPointF &at, const QString &text)
{
    if (Finite(at))
        painter->drawText(at, text);
}

// A text whose origin is a point of the drawing but whose size is the font's, whatever
// the drawing's scale: `shift` moves it in pixels from that point.
void Text_At_Scale_One(QPainter *painter, const QPointF &at, const QString &text, const QPointF &shift = QPointF())
{
    if (!Finite(at))
        return;
    const QPointF device = painter->worldTransform().map(at) + shift;
    painter->save();
    painter->resetTransform();
    painter->drawText(device, text);
    painter->restore();
}

QString Fixed(double value, int width)
{
    return QStringLiteral("%1").arg(value, width, 'f', 2);
}

// Chord of rib 0 in metres: the scale of the centre-rib frame is FRAME / c.
double Centre_Chord(const DesignData *d)
{
    return To_Metres(d, d->ribChord[0]);
}

// The chord line of the centre rib, 300 before the leading edge to 300 behind the
// trailing edge (the first point of rib 0's airfoil).
void Chord_Line(const DesignData *d, QPainter *painter)
{
    painter->setPen(QPen(Qt::black, 0, Qt::DotLine));
    if (d->ribAirfoils[0].isEmpty())
        return;
    const QPointF te = d->ribAirfoils[0].first();
    Line(painter, QPointF(-260, 0), QPointF(FRAME * te.x() + 340, -FRAME * te.y()));
}

int First_Drawn_Rib(const DesignData *d)
{
    return qMax(0, d->firstRib);
}

int Last_Drawn_Rib(const DesignData *d)
{
    return qMin(int(d->lastRib), MAX_RIBS - 1);
}

// The flat-layout point of a station of rib i: the station's chord fraction on the
// rib's airfoil along the rib's chord. Stations past the airfoil (999: no station
// on this rib) take its last point.
bool Station_Point(const DesignData *d, int rib, int station, QPointF *out)
{
    const QPolygonF &airfoil = d->ribAirfoils[rib];
    if (airfoil.isEmpty())
        return false;
    const int j = qBound(0, station, int(airfoil.size()) - 1);
    *out = QPointF(d->ribPosition[rib], d->ribUpperEdge[rib] + airfoil[j].x() * d->ribChord[rib]);
    return Finite(*out);
}

template <typename StationOf>
QPolygonF Row_Polyline(const DesignData *d, StationOf station)
{
    QPolygonF line;
    for (int i = First_Drawn_Rib(d); i <= Last_Drawn_Rib(d); ++i) {
        QPointF p;
        if (Station_Point(d, i, station(i), &p))
            line << p;
    }
    return line;
}

} // namespace

void Paint_Line_Positions(const DesignData *d, QPainter *painter)
{
    const double c = Centre_Chord(d);
    const double H = d->hangHeight;
    const double D = d->pilotDisplacement;

    Chord_Line(d, painter);

    painter->setPen(QPen(Qt::red, 0, Qt::DotLine));
    const double xl = FRAME_LE + FRAME * (d->liftCentre * c) / c;
    Line(painter, QPointF(xl, -250), QPointF(xl, 3000));

    painter->setPen(QPen(Qt::blue, 1, Qt::DotLine));
    const double yh = FRAME * H / c;
    Line(painter, QPointF(0, yh), QPointF(1000, yh));

    painter->setPen(QPen(Qt::black, 2, Qt::SolidLine));
    painter->drawText(QRectF(70, -180, 600, 30), QStringLiteral("INITIAL LINES POSITIONS IN % from LE"), QTextOption());

    for (int i = 0; i < ROWS; ++i) {
        const double x = 70 + 75 * i;
        painter->setPen(QPen(Qt::blue, 2, Qt::SolidLine));
        const QRectF name(x, -150, 75, 30);
        painter->drawRect(name);
        painter->drawText(name, QStringLiteral("  %1").arg(Row_Name(i)), QTextOption());
        const QRectF value(x, -120, 75, 30);
        painter->drawRect(value);
        painter->setPen(QPen(Qt::black, 2, Qt::SolidLine));
        painter->drawText(value, QStringLiteral(" %1").arg(d->rowPercent[i], 4, 'f', 2) + QStringLiteral("%"),
                          QTextOption());
    }

    painter->setPen(QPen(Qt::red, 1, Qt::SolidLine));
    const QPointF p0 = d->rowPoints[ROW_O1];
    const QPointF p1 = d->rowPoints[ROW_O2];
    const double angle = std::atan2(p1.y() - p0.y(), p1.x() - p0.x()) * 57.29577952383886;
    painter->drawText(QRectF(70, -90, 375, 30),
                      QStringLiteral("opening incidence angle: %1").arg(angle, 4, 'f', 2) + QStringLiteral(" deg"),
                      QTextOption());

    const QPointF pilot(FRAME_LE + FRAME * D / c, FRAME * H / c);
    for (int row = ROW_A; row <= ROW_F; ++row)
        Line(painter, d->rowPoints[row], pilot);
}

QRectF Aerodynamic_Center_Extent(const DesignData *d)
{
    const double c = Centre_Chord(d);
    double left = FRAME_LE, right = FRAME_LE + FRAME, top = 0, bottom = 0;
    auto take = [&](const QPointF &p) {
        if (!Finite(p))
            return;
        left = qMin(left, p.x());
        right = qMax(right, p.x());
        top = qMin(top, p.y());
        bottom = qMax(bottom, p.y());
    };
    for (const QRectF &outline : {d->ribAirfoils[0].boundingRect(),
                                  d->ribAirfoils[qBound(0, int(d->firstRib), MAX_RIBS - 1)].boundingRect()}) {
        take(QPointF(FRAME_LE + FRAME * outline.left(), -FRAME * outline.bottom()));
        take(QPointF(FRAME_LE + FRAME * outline.right(), -FRAME * outline.top()));
    }
    const QPointF pilot(FRAME_LE + FRAME * d->pilotDisplacement / c, FRAME * d->hangHeight / c);
    take(pilot - QPointF(15, 9));
    take(pilot + QPointF(15, 9));
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void Paint_Aerodynamic_Center(const DesignData *d, QPainter *painter)
{
    const double c = Centre_Chord(d);
    const double H = d->hangHeight;
    const double D = d->pilotDisplacement;
    const double L = d->liftCentre;
    // The pilot hangs the whole hang height below the chord, in the drawing's scale.
    const double h = FRAME * H / c;
    const QPointF pilot(FRAME_LE + FRAME * D / c, h);
    const QFontMetrics metrics = painter->fontMetrics();

    Chord_Line(d, painter);
    const QString le = QStringLiteral("LE");
    Text_At_Scale_One(painter, QPointF(FRAME_LE, 0), le,
                      QPointF(-metrics.horizontalAdvance(le) - 4, metrics.ascent() / 2.0));

    // The aerodynamic centre lies on the first rib's chord, drawn in the centre rib's scale.
    const double firstChord = d->firstRib >= 0 && d->firstRib < MAX_RIBS ? d->ribChord[d->firstRib] : std::nan("");
    const double x3 = FRAME_LE + FRAME * To_Metres(d, L * firstChord) / c;
    painter->setPen(QPen(Qt::red, 1, Qt::DotLine));
    Line(painter, QPointF(x3, -250), QPointF(x3, 3000));

    painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter->drawLine(QPointF(FRAME_LE, -250), QPointF(FRAME_LE, 3000));

    painter->setPen(QPen(Qt::red, 1, Qt::DotLine));
    Line(painter, QPointF(0, h), QPointF(1000, h));

    painter->setPen(QPen(Qt::blue, 1, Qt::DotLine));
    for (int row = ROW_A; row <= ROW_F; ++row)
        Line(painter, d->rowPoints[row], pilot);

    painter->setPen(QPen(Qt::blue, 0, Qt::SolidLine));
    if (Finite(pilot)) {
        painter->setBrush(Qt::black);
        painter->drawEllipse(QRectF(pilot.x() - 15, h - 9, 30, 18));
        painter->setBrush(Qt::red);
        painter->drawEllipse(QRectF(pilot.x() - 3, h - 4, 16, 8));
    }
    painter->setBrush(Qt::NoBrush);

    // Above the profile, beside the aerodynamic centre's line.
    double top = 0;
    for (const QPointF &p : d->ribAirfoils[0])
        if (Finite(p))
            top = qMin(top, -FRAME * p.y());
    Text_At_Scale_One(painter, QPointF(std::isfinite(x3) ? x3 : 0, top),
                      QStringLiteral("Aerodynamic center: %1 %").arg(L * 100, 4, 'f', 2),
                      QPointF(4, -metrics.descent() - 4));
    // A first rib without a chord has no percentage: the value is left out, never "inf".
    const double percent = Pilot_Displacement_Percent(d);
    Text_At_Scale_One(painter, QPointF(0, std::isfinite(h) ? 2 * h / 3 : 0),
                      QStringLiteral("  Calage-pilot's displacement from LE: %1 [%]")
                          .arg(std::isfinite(percent) ? QStringLiteral("%1").arg(percent, 4, 'f', 2) : QString()));
}

void Paint_Planform_Overlay(const DesignData *d, QPainter *painter, bool ribs, bool dimensions, bool rows,
                            const QVector<QRectF> &clear)
{
    const QFontMetrics metrics = painter->fontMetrics();
    const int wx = metrics.horizontalAdvance(QStringLiteral("x"));
    const int hy = metrics.boundingRect(QStringLiteral("y")).height();
    QFont font = painter->font();
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    font.setPointSize(10);
    painter->setFont(font);
    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));

    const int first = First_Drawn_Rib(d);
    const int last = Last_Drawn_Rib(d);
    auto X = [d](int i) { return std::round(d->ribPosition[i]); };

    // A label whose box meets one of `clear` moves past it: a text below the ribs
    // downward (past the labels placed before it too: the boxes are those of the
    // letters' ink, so that the two levels of the usual layout stay as they are), a
    // vertical text above them upward.
    const QFontMetricsF fm(font);
    QVector<QRectF> taken = clear;   // grows with each label placed below the ribs
    auto below = [&](QPointF at, const QString &text) {
        for (int pass = 0; pass < 8; ++pass) {
            const QRectF box = fm.tightBoundingRect(text).translated(at);
            bool moved = false;
            for (const QRectF &c : taken)
                if (box.intersects(c)) {
                    at.ry() += c.bottom() - box.top() + 1;
                    moved = true;
                    break;
                }
            if (!moved)
                break;
        }
        if (!clear.isEmpty())
            taken << fm.tightBoundingRect(text).translated(at);
        return at;
    };
    auto above = [&](QPointF at, const QString &text) {
        for (int pass = 0; pass < 8; ++pass) {
            const double length = fm.horizontalAdvance(text);
            const QRectF box(at.x() - fm.ascent(), at.y() - length, fm.height(), length);
            bool moved = false;
            for (const QRectF &c : clear)
                if (box.intersects(c)) {
                    at.ry() -= box.bottom() - c.top() + 1;
                    moved = true;
                    break;
                }
            if (!moved)
                break;
        }
        return at;
    };

    if (ribs) {
        for (int i = first; i <= last; ++i) {
            const double x = X(i);
            const double U = d->ribUpperEdge[i];
            const double W = d->ribLowerEdge[i];
            Line(painter, QPointF(x, W), QPointF(x, U));
            if (i > 0)
                Text(painter, below(QPointF(x - wx / 2, W + hy), QString::number(i)), QString::number(i));
            if (dimensions) {
                const QString chord = Fixed(To_Metres(d, W - U) * 100, 5);
                const QPointF at = above(QPointF(x, U - 2 * hy), chord);
                if (Finite(at))
                    Draw_Text_Vertical(painter, chord, at);
                if (i < d->lastRib && i + 1 < MAX_RIBS) {
                    // Neighbouring labels sit on two levels so that they do not overlap.
                    const int m = i % 2 == 0 ? 2 : 4;
                    const double width = To_Metres(d, d->ribPosition[i + 1] - d->ribPosition[i]) * 100;
                    const QString text = Fixed(width, 5);
                    Text(painter, below(QPointF(x - m * wx / 2, W + m * hy), text), text);
                }
            }
        }
    }

    if (dimensions && first <= last) {
        painter->setPen(QPen(Qt::magenta, 1, Qt::SolidLine));
        for (int i = first; i <= last; ++i) {
            const double U = d->ribUpperEdge[i];
            const QPointF centre(X(i), U + 0.25 * (d->ribLowerEdge[i] - U));
            if (Finite(centre))
                painter->drawEllipse(centre, 5.0, 5.0);
        }
        painter->setPen(QPen(Qt::blue, 2, Qt::DashDotLine));
        const double L = d->liftCentre;
        const double Y = d->ribUpperEdge[0] + L * (d->ribLowerEdge[0] - d->ribUpperEdge[0]);
        const double xLast = X(last);
        Line(painter, QPointF(0, Y), QPointF(xLast, Y));
        Text(painter, QPointF(xLast, Y), QStringLiteral("meta lift center: %1").arg(L * 100, 0, 'f', 2));
    }

    if (rows) {
        painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));
        for (int k = 0; k < ROWS; ++k) {
            const QPolygonF line = Row_Polyline(d, [d, k](int i) { return int(d->rowStations[k][i]); });
            if (line.isEmpty())
                continue;
            Text(painter, QPointF(line.first().x() - 40, line.first().y()), Row_Name(k));
            painter->drawPolyline(line);
        }
        painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
        for (int k = 0; k < ROWS; ++k)
            painter->drawPolyline(Row_Polyline(d, [d, k](int) { return int(d->defaultRowStations[k]); }));
        painter->setPen(QPen(Qt::cyan, 0, Qt::DotLine));
        for (int k = 0; k < ROWS; ++k)
            painter->drawPolyline(Row_Polyline(d, [d, k](int i) { return int(d->baseRowStations[k][i]); }));
    }
}
