#pragma once
// Keeping the pieces of one pattern drawing apart: the cut outlines placed so
// far, and how far a new piece (or a group of pieces) must move along a direction
// before its cut outline is clear of all of them; and the labels placed so far,
// with the rule that shrinks, turns and moves a label only where it would be
// unreadable.

#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <unordered_map>
#include <vector>

class PieceLayout {
public:
    // The shift along the axis direction u (one of (±1, 0), (0, ±1)) that keeps every
    // polygon of the group at least gap clear of every placed outline; 0 when the
    // group is clear already.
    double Shift(const QList<QPolygonF> &group, const QPointF &u, double gap) const;
    void Add(const QPolygonF &outline);
    void Clear();
    // Whether the closed polygon area crosses or lies within a placed outline, or
    // holds a vertex of one.
    bool Meets(const QPolygonF &area) const;

private:
    QList<QPolygonF> placed;
    QList<QRectF> boxes;
};

// A label of a drawing as the DXF writer places it, in drawing units: the text
// runs from the insertion point along its rotation, one text height per
// character long, from a third of a height below the baseline to one height above.
struct LabelBox {
    QPointF corner[4];
    QRectF bounds;
};
LabelBox Label_Box(const QPointF &insert, int rotation, int characters, double height);
bool Label_Boxes_Overlap(const LabelBox &a, const LabelBox &b);

// The least readable height of a label (drawing units, millimetres); one that
// does not fit its piece even so is named in the drawing's result text.
constexpr int MIN_LABEL_HEIGHT = 3;

// The label of a piece as it will be written.
struct PlacedLabel {
    QPointF drawPoint;   // model units, as the DXF writer takes it
    int rotation = 0;    // whole degrees
    int height = 1;      // drawing units (millimetres)
    bool fits = true;    // inside its piece, clear of its holes and of every other label
};

class LabelLayout {
public:
    explicit LabelLayout(double scale) : scale(scale) {}
    // Places a label of nominal height at drawPoint (model units) with the
    // rotation the pattern gives it, on a piece whose net outline and holes
    // (model units) are given. A label that reads upside down is turned by 180
    // degrees about its middle. The label then lies wholly inside the net
    // outline, off every hole and clear of the labels placed before: where it
    // stands, else at the nearest place that is, at the largest height down to
    // MIN_LABEL_HEIGHT that has such a place, along its rotation or, where that
    // gives a larger label, square to it. A label with no such place is made
    // smaller still where that finds one, else beside the piece at the least
    // readable height: at the nearest place outside every cut outline placed in
    // `pieces` (the piece's own among them), clear of them and of the labels, its
    // box then added to `pieces` so that the pieces placed after it keep clear of
    // it too. Counted in Unfit either way (as "text of owner" when the owning
    // piece's name is another). Without `pieces` a label with no room stands no
    // larger than its piece in the middle of it. Without a piece the label stays
    // as given.
    PlacedLabel Place(const QString &text, const QPointF &drawPoint, int rotation, int height,
                      const QPolygonF &piece, const QList<QPolygonF> &holes = {}, const QString &owner = {},
                      PieceLayout *pieces = nullptr);
    // The draw point (model units) that puts the middle of the label of that
    // text, rotation and height at the centre (model units).
    QPointF Draw_Point_Centred(const QPointF &centre, const QString &text, int rotation, int height) const;
    // The labels that did not fit their piece, in the order placed.
    const QStringList &Unfit() const { return unfit; }

private:
    LabelBox Box_At(const QPointF &drawPoint, int rotation, int characters, double height) const;
    bool Place_Beside(PlacedLabel &label, int characters, const QPolygonF &net, PieceLayout &pieces);
    bool Free(const LabelBox &box) const;
    void Remember(const LabelBox &box);
    double scale;
    QList<LabelBox> placed;
    // The placed labels by the squares of a grid their bounds reach into, so that a
    // label is tried only against its neighbours; labels too large or not finite
    // are tried against every label.
    std::unordered_map<quint64, std::vector<int>> grid;
    std::vector<int> everywhere;
    QStringList unfit;
};

// The note a drawing's result text carries for labels that did not fit their
// piece; empty when all did.
QString Unfit_Labels_Note(const QString &fileName, const QStringList &unfit);
