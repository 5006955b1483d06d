#pragma once
// Placing short labels of a drawing so that they neither cover each other nor the
// markers they belong beside: a label wanted at a box moves up and down, by its
// own height, to the nearest place that is free and inside the page.

#include <QFontMetricsF>
#include <QLineF>
#include <QList>
#include <QPainter>
#include <QRectF>

#include <cmath>

class LabelPlaces {
public:
    explicit LabelPlaces(const QRectF &page) : page_(page) {}

    // A figure (a marker, an earlier text) that later labels keep clear of.
    void Take(const QRectF &box) { taken_ << box; }
    // A drawn line that later labels keep clear of.
    void Take_Line(const QLineF &line) { lines_ << line; }

    // The free box nearest to `wanted` (same size), taken from then on. When no
    // place within `tries` label heights is free, the wanted box itself.
    QRectF Place(const QRectF &wanted, int tries = 12)
    {
        QRectF best = wanted;
        for (int k = 0; k <= 2 * tries; ++k) {
            const int step = (k + 1) / 2 * (k % 2 == 1 ? 1 : -1);
            const QRectF box = Inside_Page(wanted.translated(0, step * wanted.height()));
            if (Free(box)) {
                best = box;
                break;
            }
        }
        taken_ << best;
        return best;
    }

    // As Place, and beside the wanted box as well: at each height the box is tried
    // where it is wanted, then just left and just right of it, then a box width
    // further out, so a label wanted on a steep line finds a place beside it.
    QRectF Place_Beside(const QRectF &wanted, int tries = 12)
    {
        const double aside = wanted.width() / 2 + 4;
        const double further = aside + wanted.width();
        for (int k = 0; k <= 2 * tries; ++k) {
            const int step = (k + 1) / 2 * (k % 2 == 1 ? 1 : -1);
            for (double dx : {0.0, -aside, aside, -further, further}) {
                const QRectF box = Inside_Page(wanted.translated(dx, step * wanted.height()));
                if (Free(box)) {
                    taken_ << box;
                    return box;
                }
            }
        }
        taken_ << wanted;
        return wanted;
    }

private:
    static bool Crosses(const QLineF &line, const QRectF &box)
    {
        if (box.contains(line.p1()) || box.contains(line.p2()))
            return true;
        const QLineF edges[4] = {QLineF(box.topLeft(), box.topRight()), QLineF(box.topRight(), box.bottomRight()),
                                 QLineF(box.bottomRight(), box.bottomLeft()),
                                 QLineF(box.bottomLeft(), box.topLeft())};
        for (const QLineF &edge : edges)
            if (line.intersects(edge, nullptr) == QLineF::BoundedIntersection)
                return true;
        return false;
    }

    QRectF Inside_Page(QRectF box) const
    {
        if (box.right() > page_.right())
            box.moveRight(page_.right());
        if (box.left() < page_.left())
            box.moveLeft(page_.left());
        if (box.bottom() > page_.bottom())
            box.moveBottom(page_.bottom());
        if (box.top() < page_.top())
            box.moveTop(page_.top());
        return box;
    }
    bool Free(const QRectF &box) const
    {
        for (const QRectF &t : taken_)
            if (t.intersects(box))
                return false;
        for (const QLineF &l : lines_)
            if (Crosses(l, box))
                return false;
        return true;
    }

    QRectF page_;
    QList<QRectF> taken_;
    QList<QLineF> lines_;
};

// A text along the line from a to b (in the painter's frame, reading from a toward
// b), centred between the discs of radius ra and rb at its ends and just off the
// line; a line too short for the text between the discs has it further off, clear
// of both discs.
inline void Draw_Text_Along_Between(QPainter *painter, const QString &text, const QPointF &a, const QPointF &b,
                                    double ra, double rb)
{
    const double along = std::hypot(b.x() - a.x(), b.y() - a.y());
    if (!std::isfinite(along))
        return;
    const QFontMetricsF metrics(painter->font());
    const double advance = metrics.horizontalAdvance(text);
    const double centre = along > ra + rb ? (ra + along - rb) / 2 : along / 2;
    const double side = along - ra - rb >= advance + 2 ? 3 : std::max(ra, rb) + 1;
    painter->save();
    painter->translate(a);
    painter->rotate(std::atan2(b.y() - a.y(), b.x() - a.x()) * 180.0 / M_PI);
    painter->drawText(QPointF(centre - advance / 2, -side - metrics.descent()), text);
    painter->restore();
}
