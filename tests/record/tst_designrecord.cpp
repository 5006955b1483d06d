/*
 * Checks the design record, partly at compile time through assertions on its type and partly at
 * run time through the defaults of a fresh record, the independence of an assigned copy and the
 * scaling of hole offsets. Tests that need a record make their own with DesignData::Create(), so
 * they do not affect one another. The globals test instead reads objects shared by the whole
 * program and expects them in their initial state, so a slot that changed them earlier would make
 * it fail.
 */
#include "korvane_test.h"
#include "record/designdata.h"
#include "record/globals.h"

#include <type_traits>

// The record is far larger than a thread's stack: it can only be made on the heap.
static_assert(!std::is_default_constructible<DesignData>::value, "a design record must not be built on the stack");
// Assignment stays available, so a copy takes two steps: create a target on the heap, then assign
// to it.
static_assert(!std::is_copy_constructible<DesignData>::value, "copies go through Create() and assignment");
// sizeof counts only what is stored inline; a list or polygon adds just its small handle. Moving a
// large table into such a container would therefore lower this figure and can trip the assertion.
static_assert(sizeof(DesignData) > 8 * 1024 * 1024, "the record holds its geometry in fixed tables");

class TestDesignRecord : public QObject {
    Q_OBJECT
private slots:
    void newRecordHasDefaults()
    {
        const DesignPtr d = DesignData::Create();
        QCOMPARE(d->version, QStringLiteral("7.0.0.0"));
        QCOMPARE(d->cellCount, 34);
        QCOMPARE(d->span, 12.0);
        QCOMPARE(d->hangHeight, 7.0);
        QCOMPARE(d->carabinerDistance, 0.7);
        QCOMPARE(d->alignmentPercent, 25.0);
        QCOMPARE(d->sideSeamAllowance, 10.0);
        QCOMPARE(d->frontSeamAllowance, 20.0);
        QCOMPARE(d->trailingEdgeSeamAllowance, 20.0);
        QCOMPARE(d->diagonalSeamAllowance, 10.0);
        for (int k = 0; k < 8; ++k)
            QCOMPARE(d->strapWidth[k], 10);
        QCOMPARE(d->pilotWeight, 105.0);
        QCOMPARE(d->calagePercent, 25.0);
        // The four shares add up to the whole load: 0.5 + 0.3 + 0.1 + 0.1 = 1.
        QCOMPARE(d->loadingDistribution[0], 0.5);
        QCOMPARE(d->loadingDistribution[1], 0.3);
        QCOMPARE(d->loadingDistribution[2], 0.1);
        QCOMPARE(d->loadingDistribution[3], 0.1);
        QCOMPARE(d->activeLineGroups, 4);
        QCOMPARE(d->transitionRib1, 1);
        QCOMPARE(d->transitionRib2, 65);
        QVERIFY(d->dxfLineSegments);
        QVERIFY(d->cfdWithBridle);
        QVERIFY(d->centreRib);
        QVERIFY(!d->centreCell);
        // The default station depends on the row alone, so all ribs of a row agree: row 0 gives
        // 600, row 1 gives 605 and row 8 gives 640.
        for (int r = 0; r < ROWS; ++r)
            for (int i = 0; i < MAX_RIBS; ++i)
                QCOMPARE(d->rowStations[r][i], 600 + 5 * r);
        // The spare tenth row never names a station.
        for (int i = 0; i < MAX_RIBS; ++i)
            QCOMPARE(d->rowStations[ROWS][i], NO_STATION);
        QCOMPARE(d->billowZoneValues[5], 2501);
        QCOMPARE(d->reservedAngles[4], 90);
        QCOMPARE(d->reservedAngles[7], 0);
        QCOMPARE(d->reservedBlocks[3].value, 0.2);
        QCOMPARE(d->reservedBlocks[4].ints[0], 45);
        // Zero is a usable index, so an unset rib has to hold -1; clearing the table to zero would
        // not be enough.
        QCOMPARE(d->diagonalPlan1[65].rib, -1);
        QCOMPARE(d->diagonalPlan2[0].rib, -1);   // unset, like the first table
        QCOMPARE(d->diagonalTabHalfWidths[3][65], 4);
        QVERIFY(d->ribAirfoils[0].isEmpty());
        // A record never laid out has no cells per half: no division by zero on the way.
        QCOMPARE(d->cellsPerHalf, 0);
        // A floating-point division by zero does not stop the program but leaves infinity or NaN
        // behind, which is what this check detects.
        QVERIFY(qIsFinite(d->ribPosition[0]) && qIsFinite(d->cellWidth[1]));
        // Everything the defaults do not name starts at zero.
        QCOMPARE(d->ribProfiles[64][999], QVector3D());
        QCOMPARE(d->inflatedShape[8][64][999], QVector3D());
        QCOMPARE(d->billowCompensationB[64][999], 0.0);
        QCOMPARE(d->spanwiseBillowFactors[64], 0.0);
    }

    void copyReproducesEveryPart()
    {
        const DesignPtr a = DesignData::Create();
        // Fields from the start, the middle and the end of the record.
        a->fileName = QStringLiteral("wing.prg");
        a->planformPoints[7] = QPointF(3.5, -2.25);
        a->rowStations[8][64] = 777;
        a->masterAirfoils[2] << QPointF(1, 0) << QPointF(0, 0.1) << QPointF(1, 0);
        // The index running to 999 comes first here, whereas in smoothShape it comes last;
        // swapping the two would run past the smaller dimension.
        a->ribArcLengths[999][65] = 12.5;
        a->smoothShape[8][64][999] = QVector3D(1, 2, 3);
        a->bridle.lineGroups[5].lines[1169].load = 4.5;
        a->bridle.riserGroup.id_PointList << 1 << 2 << 3;
        a->bridle.attachGrid[64][8][1].pos3D = QVector3D(7, 8, 9);
        a->crossPortGroups[4].quads[15].corners[3] = QPointF(9, 9);
        // The list starts empty, so an element must be appended before index 0 may be used.
        a->diagonals.append(DiagonalRib());
        a->diagonals[0].marks << QPointF(1, 1);
        a->warnings << QStringLiteral("slope");
        a->spanwiseBillowFactors[64] = 0.75;

        // The target begins with its own defaults, which differ from the values set above. Without
        // the copy, rowStations[8][64] would read 640 instead of 777.
        DesignPtr b = DesignData::Create();
        *b = *a;
        QCOMPARE(b->fileName, a->fileName);
        QCOMPARE(b->planformPoints[7], QPointF(3.5, -2.25));
        QCOMPARE(b->rowStations[8][64], 777);
        QCOMPARE(b->masterAirfoils[2], a->masterAirfoils[2]);
        QCOMPARE(b->ribArcLengths[999][65], 12.5);
        QCOMPARE(b->smoothShape[8][64][999], QVector3D(1, 2, 3));
        QCOMPARE(b->bridle.lineGroups[5].lines[1169].load, 4.5);
        QCOMPARE(b->bridle.riserGroup.id_PointList, QList<qint32>({1, 2, 3}));
        QCOMPARE(b->bridle.attachGrid[64][8][1].pos3D, QVector3D(7, 8, 9));
        QCOMPARE(b->crossPortGroups[4].quads[15].corners[3], QPointF(9, 9));
        QCOMPARE(b->diagonals.size(), 1);
        QCOMPARE(b->diagonals[0].marks, a->diagonals[0].marks);
        QCOMPARE(b->warnings, QStringList{QStringLiteral("slope")});
        QCOMPARE(b->spanwiseBillowFactors[64], 0.75);

        // Changing a list or polygon of the copy leaves the original as it was.
        b->masterAirfoils[2][1] = QPointF(0, -5);
        b->warnings << QStringLiteral("billow");
        b->diagonals[0].marks.clear();
        QCOMPARE(a->masterAirfoils[2][1], QPointF(0, 0.1));
        QCOMPARE(a->warnings.size(), 1);
        QCOMPARE(a->diagonals[0].marks.size(), 1);
    }

    void globalRecordsAreCreatedOnce()
    {
        DesignData *d = Current_Design();
        QVERIFY(d);
        // Pointers are compared, so a second call has to return the same object and not merely an
        // equal one.
        QCOMPARE(Current_Design(), d);
        QCOMPARE(App_State(), App_State());
        QCOMPARE(Display_Colors(), Display_Colors());
        // A default-constructed QColor is invalid, which keeps a colour that was never set
        // distinct from black.
        QVERIFY(!Display_Colors()->canopy.isValid());
        QVERIFY(!Display_Colors()->background.isValid());
        const AppState *s = App_State();
        QVERIFY(!s->termsAccepted);
        QVERIFY(!s->dxfMode);
        QVERIFY(s->designPath.isEmpty() && s->outputFolder.isEmpty() && s->workFolder.isEmpty());
    }

    void holeOffsetFollowsTheSpan()
    {
        // 1 mm is 0.2 model units at a half span of 5 m, whatever the open design's span.
        CrossPortTriangle t;
        t.offsetMm = 15;
        // Half the span counts as 1000 model units, so 15 mm becomes 0.015 / 5 * 1000 = 3. The
        // span arrives as an argument, so no record is needed, but offsetMm must be set before the
        // call.
        t.Update_Model_Offset(10);
        QCOMPARE(t.offset, 3.0);
        CrossPortQuad q;
        q.offsetMm = 5;
        q.Update_Model_Offset(10);
        QCOMPARE(q.offset, 1.0);
    }
};

KORVANE_TEST_MAIN_CORE(TestDesignRecord)
#include "tst_designrecord.moc"
