#pragma once
// What the base-line editor draws besides the curve: the pilot's hang point, the
// reference arc and curve around it, the rib marks, the outermost rib and the
// wing's figures as texts. Computed from the design record, without widgets.
//
// Coordinates are front-view model units (half the span is 1000 units), y growing
// downwards, the top of the centre rib at (0, 100).

#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <QVector>

class DesignData;

struct BaseLineFigures {
    double halfSpan = 0;       // hs, metres
    double hangHeight = 0;     // H, metres
    int lastCell = 0;          // n, the cell before the tip cell

    // The pilot's hang point (0, 100 + H in model units); absent when the span is
    // not usable.
    bool hasPilot = false;
    QPointF pilot;

    // The flat half span laid on the circle around the pilot (2n + 1 points) and the
    // curve whose slope grows evenly to 45 degrees; absent when H <= 0, n < 1 or the
    // span is not usable.
    bool hasReference = false;
    QPolygonF referenceArc;
    QPolygonF referenceCurve;
    double circleAngle = 0;    // radians

    // The base line is shorter than the flat half span: the figures show in red.
    bool shortLine = true;

    // Rib marks: the base line per rib, 0 .. n + 1 (the tip rib last); empty when n
    // does not fit the rib tables.
    QVector<QPointF> ribs;
    bool hasTip = false;
    QPointF tip;
    bool hasOpeningAngle = false;
    double openingAngle = 0;   // radians

    // The rib with the largest x (> 0), or (0, 0) when no rib lies right of the centre.
    QPointF outermost;
    double projectedSpan = 0;  // metres, both halves
    double arcHeight = 0;      // metres, start of the curve down to the outermost rib

    // The texts, as drawn.
    QString hangHeightText;
    QString flatSpanText;
    QString anglesText;
    QString flatAreaText;
    QString projectedAreaText;
    QString depthText;
    QString flatteningText;
    QString projectedSpanText;
    QString arcHeightText;
};

// The figures of the record's base line as the editor shows them. `start` is the
// curve's first control point, `length` the curve's length in model units. Reads
// the area figures as they stand (the caller runs Compute_Areas first).
BaseLineFigures Base_Line_Figures(const DesignData *d, const QPointF &start, double length);

// The background grid of the editor: lines 0.1 m apart over the half wing. Empty
// when the step is not a usable length or the grid would need more lines than a
// view can sensibly draw.
QVector<QLineF> Base_Line_Grid(const DesignData *d);

// The most lines the grid draws.
constexpr int BASE_LINE_GRID_MAX_LINES = 4000;
