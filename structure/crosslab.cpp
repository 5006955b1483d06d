/*
 * Shows one group of cross-port holes on a working rib and lets the user pick a hole and change
 * its divisions, offset and rounding. The three box values live in the design: a setter writes one
 * there, applies it to the selected hole and fetches the cut outlines again. Picking runs the
 * other way, loading the hole's values into the design before signalling the boxes. A negative
 * group index means that no group is chosen, and then only the captions are painted.
 */
#include "structure/crosslab.h"

#include "geometry/designgrid.h"
#include "geometry/core/numeric.h"
#include "record/globals.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

CrossLab::CrossLab(QWidget *parent)
    : QWidget(parent)
    , design(Current_Design())
{
    // Creating the view overwrites the design's box values with these defaults; choosing a group
    // or a hole replaces them.
    design->portBoxRounding = 2;
    design->portBoxDivisions = 1;
    design->portBoxOffsetMm = 10;
    workingRib = design->firstRib;
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
}

// ---- Group and holes -----------------------------------------------------------------------

void CrossLab::Build_Working_Rib_Outline()
{
    if (groupIndex < 0)
        return;
    working = Working_Rib(design, workingRib);
    // Rebuilding the rib drops the selection, so whatever must reach the selected hole has to be
    // applied before this runs.
    selectedShape = -1;
}

// Renews the working rib first, since the group is built on it. The outlines are a cached copy for
// painting and have to be fetched again after each change to the group.
void CrossLab::Build_Group(bool reset)
{
    Build_Working_Rib_Outline();
    if (reset)
        selectedShape = -1;
    Build_Port_Group(design, groupIndex, working, reset);
    holeOutlines = Group_Hole_Outlines(design, groupIndex);
}

// The hole takes its values from the design, so a setter must store its box value before calling
// this. Without a selection the value merely stays in the design.
void CrossLab::Apply_To_Selected_Shape()
{
    if (selectedShape < 0 || groupIndex < 0)
        return;
    Apply_To_Hole(design, groupIndex, selectedShape);
    holeOutlines = Group_Hole_Outlines(design, groupIndex);
}

void CrossLab::Set_Divide(int n)
{
    design->portBoxDivisions = n;
    Apply_To_Selected_Shape();
    update();
}

void CrossLab::Set_Offset(int mm)
{
    design->portBoxOffsetMm = mm;
    Apply_To_Selected_Shape();
    update();
}

void CrossLab::Set_Rounding(int r)
{
    // Values below 2 all become 1, so 0 and 1 give the same result.
    design->portBoxRounding = r < 2 ? 1 : r;
    Apply_To_Selected_Shape();
    update();
}

void CrossLab::Reset_Pan()
{
    pan = QPointF(0, viewHeight * 0.5);
}

void CrossLab::Load_First_Shape_Params()
{
    if (groupIndex < 0)
        return;
    Hole_Params(design, groupIndex, 0, shownParams);
    Build_Working_Rib_Outline();
}

void CrossLab::Set_Group(int group)
{
    // Cleared before Set_Rounding runs below, so that loading the new group's values does not
    // write them into a hole.
    selectedShape = -1;
    groupIndex = group;
    // The first hole's values stand for the group in the boxes until a hole is picked.
    Load_First_Shape_Params();
    design->portBoxDivisions = shownParams[0];
    design->portBoxOffsetMm = shownParams[1];
    Set_Rounding(shownParams[2]);
    Reset_Pan();
    Build_Group(false);
    update();
}

void CrossLab::Reset_Whole_Group()
{
    // Resets the holes of the whole group, yet asks for a selected one first. The rebuild clears
    // the selection, so a second call does nothing until a hole is picked again.
    if (selectedShape < 0)
        return;
    Build_Group(true);
    update();
}

void CrossLab::Rebuild_Group_Reset()
{
    Build_Group(true);
    update();
}

QTransform CrossLab::View_Transform() const
{
    // Qt applies the leftmost transform first: rib to view, then zoom, then pan. With zoom 2 and
    // pan (0, 384), a view point (100, -50) lands at (200, 284). It must match the order used in
    // paintEvent, or picking would miss the drawn holes.
    return working.toView * QTransform::fromScale(zoom, zoom) * QTransform::fromTranslate(pan.x(), pan.y());
}

void CrossLab::Select_Shape_At(const QPointF &pos)
{
    selectedShape = -1;
    if (groupIndex < 0 || working.outline.isEmpty())
        return;
    bool invertible = false;
    // Takes the click back into the rib's own coordinates, where the holes are stored; a singular
    // transform has no way back, so nothing is selected.
    const QTransform back = View_Transform().inverted(&invertible);
    if (!invertible)
        return;
    const int k = Hole_At(design, groupIndex, back.map(pos));
    if (k < 0)
        return;
    selectedShape = k;
    Hole_Params(design, groupIndex, k, shownParams);
    // The current values become the hole's own, so that the boxes taking them over
    // write nothing else into it.
    design->portBoxDivisions = shownParams[0];
    design->portBoxOffsetMm = shownParams[1];
    design->portBoxRounding = shownParams[2] < 2 ? 1 : shownParams[2];
    emit to_setupboxes();
}

// ---- Events --------------------------------------------------------------------------------------

void CrossLab::showEvent(QShowEvent *)
{
    // Read again at each showing, as the design's first rib may have changed since construction.
    workingRib = design->firstRib;
    viewHeight = 768;
    Reset_Pan();
    zoom = std::max(zoom, 0.5);
    selectedShape = -1;
    // On hold, the view is reset but the group is not built and the boxes are not signalled.
    if (holdOnShow)
        return;
    if (groupIndex >= 0)
        Build_Group(false);
    emit to_setupboxes();
    update();
}

void CrossLab::mousePressEvent(QMouseEvent *e)
{
    // Stands before the guard, so a second button pressed during a drag also drops the selection.
    selectedShape = -1;
    if (mousePressed)
        return;
    lastMousePos = e->position().toPoint();
    mousePressed = true;
    if (e->buttons() & Qt::LeftButton)
        Select_Shape_At(e->position());
    if (e->buttons() & Qt::RightButton) {
        Reset_Pan();
        zoom = 1;
    }
    update();
}

void CrossLab::mouseReleaseEvent(QMouseEvent *)
{
    mousePressed = false;
    update();
}

void CrossLab::mouseMoveEvent(QMouseEvent *e)
{
    if (!mousePressed)
        return;
    const QPoint pos = e->position().toPoint();
    if (e->buttons() & Qt::MiddleButton)
        pan += QPointF(pos - lastMousePos);
    // Updated even when the middle button is up, so that panning begun later in the same drag does
    // not jump.
    lastMousePos = pos;
    update();
}

void CrossLab::wheelEvent(QWheelEvent *e)
{
    const int delta = e->angleDelta().y();
    if (delta == 0)
        return;
    // A notch of 120 changes the zoom by a factor of about 1.09. The pan is left alone, so zooming
    // is centred on the view's origin, not on the cursor.
    zoom = std::clamp(zoom * std::pow(2.0, delta / 960.0), 0.5, 10.0);
    update();
}

void CrossLab::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOption option;
    option.initFrom(this);
    // A plain QWidget subclass with its own paintEvent has to draw this primitive for a style
    // sheet background to appear.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);
    p.setRenderHint(QPainter::Antialiasing);
    // Light text on the view's dark background.
    p.setPen(QColor(230, 230, 230));
    p.drawText(QPointF(20, 20), QStringLiteral("cross port grup: %1    %solid area: %2")
                                    .arg(groupIndex)
                                    .arg(Solid_Area(), 0, 'f', 2));
    p.drawText(QPointF(int(CROSS_VIEW_SCALE * 2 / 3), 20), QStringLiteral("WORKING RIB: %1").arg(workingRib));
    if (groupIndex < 0 || working.outline.isEmpty())
        return;
    // The captions above are drawn before this, so they keep their place and size when the view is
    // panned or zoomed.
    p.translate(pan);
    p.scale(zoom, zoom);
    p.save();
    const QTransform &T = working.toView;
    auto pen = [](const QColor &c, double w, Qt::PenStyle s) {
        return QPen(QBrush(c), w, s, Qt::SquareCap, Qt::BevelJoin);
    };

    // The working rib: row marks, the rib and the working outline.
    const QPolygonF rib = T.map(working.outline);
    p.setPen(QColor(230, 230, 230));
    for (int i = 0; i < rib.size(); ++i) {
        const int row = Row_Of_Attachment(design, i, workingRib);
        if (row < 0)
            continue;
        p.drawEllipse(QRectF(rib[i].x() - 5, rib[i].y() - 5, 10, 10));
        p.drawText(rib[i] + QPointF(-5, 20), Row_Name(row));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(Qt::yellow, 2, Qt::SolidLine));
    p.drawPolygon(rib, Qt::OddEvenFill);
    p.setPen(pen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::white);
    p.drawPolygon(T.map(working.inset));

    // Mini-rib groups: the mini rib first.
    if (groupIndex >= 2) {
        const QPolygonF mini = Mini_Rib_Outline(design, groupIndex, workingRib);
        p.setBrush(Qt::lightGray);
        p.setPen(pen(Qt::darkRed, 2, Qt::SolidLine));
        p.drawPolygon(T.map(mini), Qt::OddEvenFill);
    }
    // The holes' corner polygons, the selected one filled, then the cut outlines.
    QPen dotted = pen(Qt::black, 0, Qt::DotLine);
    dotted.setCosmetic(true);
    p.setPen(dotted);
    for (int k = 0; k < Group_Hole_Count(groupIndex); ++k) {
        QPolygonF corners;
        // Groups 0 and 1 hold triangles, later ones quads, so the corners come from different
        // arrays.
        if (groupIndex < 2) {
            const CrossPortTriangle &h = design->crossPortGroups[groupIndex].triangles[k];
            corners = QPolygonF({h.corners[0], h.corners[1], h.corners[2]});
        } else {
            const CrossPortQuad &h = design->crossPortGroups[groupIndex].quads[k];
            corners = QPolygonF({h.corners[0], h.corners[1], h.corners[2], h.corners[3]});
        }
        p.setBrush(k == selectedShape ? QBrush(Qt::darkGray) : QBrush(Qt::NoBrush));
        p.drawPolygon(T.map(corners), Qt::OddEvenFill);
    }
    QPen blue = pen(Qt::blue, 0, Qt::SolidLine);
    blue.setCosmetic(true);
    p.setPen(blue);
    p.setBrush(Qt::lightGray);
    // Drawn over the corner polygons, so the selected hole's dark fill stays visible only around
    // its cut outlines.
    for (const QPolygonF &hole : holeOutlines)
        p.drawPolygon(T.map(hole), Qt::OddEvenFill);
    p.restore();
}
