/*
 * Fills a design record with starting values and derives its rib layout from the cell count.
 * Set_Default_Design writes a cell count but spaces the ribs with the cellsPerHalf and lastRib the
 * record already holds. Set_Cell_Count_Layout works those out from the count, and
 * Default_Transition_Ribs reads its firstRib and lastRib, so it has to run after the layout is
 * current.
 */
#include "record/designdefaults.h"
#include "record/designdata.h"

void Set_Default_Design(DesignData *d)
{
    // Tested before the first write, so a record is either filled or left alone; nothing tells the
    // caller which.
    if (d->lastRib > 65)
        return;

    d->version = QStringLiteral("7.0.0.0");

    // Both plan tables start unset (the second table too: an entry left at rib 0
    // would otherwise pass for a planned rib).
    for (DiagonalPlanEntry &e : d->diagonalPlan2) {
        e.rib = -1;
        e.height = 0;
        e.connect = false;
        for (qint32 &s : e.stations)
            s = 0;
    }
    for (DiagonalPlanEntry &e : d->diagonalPlan1) {
        e.rib = -1;
        e.height = 0;
        e.connect = false;
        for (qint32 &s : e.stations)
            s = 0;
    }
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 66; ++j)
            d->diagonalTabHalfWidths[k][j] = 4;
    d->diagonalTabWidth = 1.0;
    d->reservedPair[1] = 1.0;

    // An even count goes with a rib in the centre, so both flags agree with what
    // Set_Cell_Count_Layout sets for 34.
    d->cellCount = 34;
    d->centreCell = false;
    d->centreRib = true;
    d->span = 12;
    d->hangHeight = 7;
    d->averageChord = 0;
    for (double &m : d->rowMorphPercent)
        m = 0;
    d->twistAt90 = 0;
    d->cellWidthPercent = 0;
    d->alignmentPercent = 25;
    d->carabinerDistance = 0.7;
    d->pilotDisplacement = 0;
    d->ribOrientation = 0;

    for (QPolygonF &a : d->ribAirfoils)
        a = QPolygonF();
    for (int k = 0; k < 4; ++k) {
        d->masterAirfoils[k] = QPolygonF();
        d->masterAirfoilNames[k] = QString();
    }

    d->transitionRib1 = 1;
    d->transitionRib2 = 65;

    for (QPointF &p : d->planformPoints)
        p = QPointF(0, 0);

    for (int r = 0; r < ROWS; ++r) {
        d->rowPoints[r] = QPointF(0, 0);
        // Row 0 starts at station 600 and row 3 at 615; the per-rib tables below take the same
        // number, so every rib starts on its row's default.
        d->defaultRowStations[r] = 600 + 5 * r;
        d->rowPercent[r] = 0.12 * r;
        for (int i = 0; i < MAX_RIBS; ++i) {
            d->rowStations[r][i] = 600 + 5 * r;
            d->baseRowStations[r][i] = 600 + 5 * r;
        }
    }
    // The spare row sits one past the real rows, so the loop above does not reach it.
    for (int i = 0; i < MAX_RIBS; ++i)
        d->rowStations[ROWS][i] = NO_STATION;

    for (QPointF &p : d->baseLinePoints)
        p = QPointF(0, 0);

    for (int k = 0; k < 390; ++k) {
        d->reservedPointFlagsA[k] = true;
        d->reservedPointFlagsB[k] = true;
    }

    for (int k = 0; k < 6; ++k) {
        // Gives 1, 101, 401, 901, 1601 and 2501.
        d->billowZoneValues[k] = 100 * k * k + 1;
        d->billowZonePoints[k] = QPointF(0, 0);
    }

    d->upperReinforcementPoints[0] = QPointF(0, 0);
    d->upperReinforcementPoints[1] = QPointF(0, 0);
    d->upperReinforcementExtent[0] = 100;
    d->upperReinforcementExtent[1] = 600;

    for (int k = 0; k < 8; ++k)
        for (int m = 0; m < 5; ++m) {
            d->reservedTexts[k][m] = QString();
            d->reservedValues[k][m] = 0;
        }

    d->sideSeamAllowance = 10;
    d->frontSeamAllowance = 20;
    d->trailingEdgeSeamAllowance = 20;
    d->diagonalSeamAllowance = 10;

    for (int j = 0; j < 66; ++j) {
        d->rearMiniRibFlags[j] = false;
        d->frontMiniRibFlags[j] = false;
    }

    d->noseLineBulge = 0;
    d->noseLineStation = 0;
    for (bool &b : d->reservedRowBytes)
        b = false;
    for (qint32 &w : d->strapWidth)
        w = 10;
    d->inflatedView = false;

    d->reservedIntsB[0] = 0;
    d->reservedIntsB[1] = 0;

    // Per-rib planform start values. A record that was never laid out has no
    // cells per half; its positions and widths stay zero until a layout or a load.
    const int last = qMin(d->lastRib + 1, MAX_RIBS - 1);
    // One rib beyond lastRib is filled too, and the clamp on last keeps that extra rib inside the
    // tables.
    for (int i = 0; i <= last; ++i) {
        if (d->cellsPerHalf > 0) {
            // With span 12 and 17 cells per half, ribs lie 12 * 0.5 / 17 = 0.353 apart and rib 17
            // lands on 6, half the span.
            d->ribPosition[i] = d->span * (i * 0.5) / d->cellsPerHalf;
            d->cellWidth[i] = d->span * 0.5 / d->cellsPerHalf;
        }
        d->ribUpperEdge[i] = 100;
        d->ribLowerEdge[i] = 200;
        d->ribShift[i] = 0;
    }

    d->edgeTipFactor = 0.5;
    d->portFactorA = 1.5;
    d->portFactorB = 1.2;
    d->rearRibCavity = 0.3;
    d->ropesLength = 1.0;
    d->pilotArea = 0.45;
    d->pilotDrag = 0.5;
    d->ropesDrag = 1.0;
    d->cfdCaseIndex = 0;
    d->oswaldFactor = 1.0;
    d->cfdWithBridle = true;
    d->pilotWeight = 105;
    d->pullingForce = 0;
    d->calagePercent = 25;

    for (int k = 0; k <= 2; ++k)
        d->reservedAngles[k] = 0;
    for (int k = 4; k <= 6; ++k)
        d->reservedAngles[k] = 90;

    static const qint32 blockInts[6] = {45, 0, 2, 3, 3, 1};
    for (ReservedBlock &b : d->reservedBlocks) {
        b.value = 0.2;
        for (int k = 0; k < 6; ++k)
            b.ints[k] = blockInts[k];
    }

    d->reservedReal2 = 4.5;
    d->frontMiniRibBefore = 0;
    d->frontMiniRibAfter = 0;
    d->reservedReal3 = 0;
    d->dxfWideSpacing = false;
    d->dxfLineSegments = true;

    d->controlPointDiameter = 0.006;
    // The four shares add up to 1.
    d->loadingDistribution[0] = 0.5;
    d->loadingDistribution[1] = 0.3;
    d->loadingDistribution[2] = 0.1;
    d->loadingDistribution[3] = 0.1;
    d->activeLineGroups = 4;
}

// An odd cell becomes the centre cell and shifts the numbering by one: 34 cells give 17 per half
// with ribs 0 to 17, 35 cells give 17 per half with ribs 1 to 18. Expects a positive count.
void Set_Cell_Count_Layout(DesignData *d)
{
    const int n = d->cellCount;
    const int r = n % 2;
    d->cellsPerHalf = (n - r) / 2;
    d->lastRib = d->cellsPerHalf + r;
    d->firstRib = r;
    d->lastCellIndex = d->lastRib - 1;
    if (r == 0) {
        d->centreCell = false;
        d->centreRib = true;
    } else if (r == 1) {
        d->centreCell = true;
        d->centreRib = false;
    }
    d->cellWidthPercent = 0;
    // The count has no upper check here, so the clamp keeps a large one from running past the
    // table.
    for (int i = 0; i < qMin(d->lastRib, MAX_RIBS); ++i)
        d->ribShift[i] = 0;
}

void Default_Transition_Ribs(DesignData *d)
{
    const int lo = qMax(0, d->firstRib);
    // qBound needs its lower limit not above its upper one, hence the qMax. With ribs 0 to 17 the
    // results are 13 and 14; with ribs 1 to 3 both are raised to 1.
    const int hi = qMax(lo, d->lastRib - 1);
    d->transitionRib1 = qBound(lo, d->lastRib - 4, hi);
    d->transitionRib2 = qBound(lo, d->lastRib - 3, hi);
}
