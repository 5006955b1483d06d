#pragma once
// Placing short labels of a drawing so that they neither cover each other nor the
// markers they belong beside: a label wanted at a box moves up and down, by its
// own height, to the nearest place that is free and inside the page.

#include <QList>
#include <QRectF>

class LabelPlaces {
public:
    explicit LabelPlaces(const QRectF &page) : page_(page) {}

    // A figure (a marker, an earlier text) that later labels keep clear of.
    void Take(const QRectF &box) { taken_ << box; }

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

private:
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
        return true;
    }

    QRectF page_;
    QList<QRectF> taken_;
};
