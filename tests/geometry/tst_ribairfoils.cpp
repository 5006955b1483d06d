#include "korvane_test.h"
#include "designfixture.h"
#include "record/designdata.h"
#include "record/designdefaults.h"
#include "record/designfile.h"
#include "geometry/ribairfoils.h"

#include <cmath>

using fixture::Symmetric_Section;

namespace {
DesignPtr Laid_Out(int cells, double thickness = 0.12)
{
    DesignPtr d = DesignData::Create();
    d->cellCount = cells;
    Set_Cell_Count_Layout(d.get());
    Reset_Row_Stations(d.get());
    Default_Transition_Ribs(d.get());
    for (int k = 0; k < 4; ++k) {
        d->masterAirfoils[k] = Symmetric_Section(thickness);
        d->masterAirfoilIndex[k] = k;
    }
    for (int i = 0; i <= d->lastRib + 1; ++i)
        d->ribPosition[i] = 1000.0 * i / (d->lastRib + 1);
    // Rib 0 carries an airfoil whenever a design is present, also beside a centre cell.
    d->ribAirfoils[0] = d->masterAirfoils[0];
    return d;
}

bool All_Finite(const QPolygonF &p)
{
    for (const QPointF &q : p)
        if (!std::isfinite(q.x()) || !std::isfinite(q.y()))
            return false;
    return true;
}
}

class TestRibAirfoils : public QObject {
    Q_OBJECT
private slots:
    void cellLayout_data()
    {
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("perHalf");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("lastCell");
        QTest::addColumn<bool>("centreCell");
        QTest::addColumn<int>("tr1");
        QTest::addColumn<int>("tr2");
        QTest::newRow("34 cells") << 34 << 17 << 0 << 17 << 16 << false << 13 << 14;
        QTest::newRow("35 cells") << 35 << 17 << 1 << 18 << 17 << true << 14 << 15;
        // Small wings keep their transition ribs inside the wing.
        QTest::newRow("4 cells") << 4 << 2 << 0 << 2 << 1 << false << 0 << 0;
        QTest::newRow("3 cells") << 3 << 1 << 1 << 2 << 1 << true << 1 << 1;
    }
    void cellLayout()
    {
        QFETCH(int, cells);
        const DesignPtr d = DesignData::Create();
        d->cellCount = cells;
        d->cellWidthPercent = 40;
        for (double &s : d->ribShift)
            s = 12;
        Set_Cell_Count_Layout(d.get());
        Reset_Row_Stations(d.get());
        Default_Transition_Ribs(d.get());
        QTEST(d->cellsPerHalf, "perHalf");
        QTEST(d->firstRib, "first");
        QTEST(d->lastRib, "last");
        QTEST(d->lastCellIndex, "lastCell");
        QTEST(d->centreCell, "centreCell");
        QCOMPARE(d->centreRib, !d->centreCell);
        QTEST(d->transitionRib1, "tr1");
        QTEST(d->transitionRib2, "tr2");
        QCOMPARE(d->cellWidthPercent, 0);
        for (int i = 0; i < d->lastRib; ++i)
            QCOMPARE(d->ribShift[i], 0.0);
    }

    void ribAirfoilsFromMasters_data()
    {
        QTest::addColumn<int>("cells");
        QTest::newRow("34") << 34;
        QTest::newRow("35") << 35;
    }
    void ribAirfoilsFromMasters()
    {
        QFETCH(int, cells);
        const DesignPtr d = Laid_Out(cells);
        d->edgeTipFactor = 0.5;
        Interpolate_Rib_Airfoils(d.get());
        for (int i = d->firstRib; i <= d->lastRib; ++i) {
            QCOMPARE(d->ribAirfoils[i].size(), 1000);
            QVERIFY(All_Finite(d->ribAirfoils[i]));
        }
        // The tip is the last master at the edge-tip thickness factor.
        QCOMPARE(d->ribAirfoils[d->lastRib][250].y(), 0.5 * d->masterAirfoils[3][250].y());
        // The leading edge is the point of least x; the highest point sits at 30 % chord.
        QCOMPARE(d->leStation[d->firstRib], 500);
        const QPointF high = d->ribAirfoils[0][d->highStation[0]];
        QVERIFY(qAbs(high.x() - 0.30) < 0.02);
        QVERIFY(qAbs(high.y() - 0.06) < 1e-4);

        // Every station faces the station at the same chord position on the other
        // surface; across 30 % chord the section is 12 % thick.
        const QList<StationPair> &pairs = d->stationPairs[0];
        QCOMPARE(pairs.size(), 1000);
        const QPolygonF &A = d->ribAirfoils[0];
        for (int k = 20; k < 480; k += 37) {
            QCOMPARE(pairs[k].upper, k);
            QVERIFY(qAbs(A[pairs[k].lower].x() - A[k].x()) < 0.01);
        }
        int k30 = 0;
        for (int k = 1; k < 500; ++k)
            if (qAbs(A[k].x() - 0.3) < qAbs(A[k30].x() - 0.3))
                k30 = k;
        QVERIFY(qAbs(pairs[k30].thickness - 0.12) < 0.002);
        QCOMPARE(pairs[500].upper, 500);
        QCOMPARE(pairs[500].lower, 500);
        // Ribs from the first transition rib on share that rib's list.
        QCOMPARE(d->stationPairs[d->lastRib].size(), 1000);
    }

    void stationPairsMatchTheScans_data()
    {
        QTest::addColumn<double>("wobble");
        QTest::newRow("smooth section") << 0.0;
        QTest::newRow("x doubling back") << 0.004;
    }
    void stationPairsMatchTheScans()
    {
        // Every pair is what the station-by-station scans give, also on a section
        // whose x runs back and forth.
        QFETCH(double, wobble);
        const DesignPtr d = Laid_Out(34);
        QPolygonF A = Symmetric_Section(0.12);
        for (int k = 0; k < A.size(); ++k)
            A[k].rx() += wobble * std::sin(k * 0.7);
        d->ribAirfoils[0] = A;
        Find_Foil_Extremes(d.get(), 0);
        const QList<StationPair> &pairs = d->stationPairs[0];
        QCOMPARE(pairs.size(), 1000);
        const int le = d->leStation[0];
        for (int k = 1; k < le; ++k)
            QCOMPARE(pairs[k].lower, Lower_Opposite_Station(d.get(), 0, k));
        for (int k = le + 1; k <= 999; ++k)
            QCOMPARE(pairs[k].upper, Opposite_Station(d.get(), 0, k));
    }

    void rowStations()
    {
        const DesignPtr d = Laid_Out(34);
        Interpolate_Rib_Airfoils(d.get());
        d->rowPercent[0] = 0;      // at the leading edge
        d->rowPercent[3] = 30;
        d->rowPercent[8] = 150;    // beyond the trailing edge
        Reset_Row_Stations(d.get());
        const QPolygonF &A = d->ribAirfoils[5];
        QCOMPARE(d->rowStations[0][5], 501);
        const int s = d->rowStations[3][5];
        QVERIFY(s > 500);
        QVERIFY(A[s].x() < 0.3 && A[s + 1].x() >= 0.3);
        QCOMPARE(d->rowStations[8][5], 998);
        // The spare tenth row names no station.
        QCOMPARE(d->rowStations[ROWS][5], NO_STATION);

        // Without morphing every morphed station is its base station, within LE + 1..999.
        Morph_All_Rows(d.get());
        for (int r = 0; r < ROWS; ++r)
            for (int i = 0; i <= d->lastRib; ++i) {
                const double m = d->morphedRowStations[r][i];
                QVERIFY(m >= d->leStation[i] + 1 && m <= 999);
                if (d->baseRowStations[r][i] > d->leStation[i])
                    QCOMPARE(m, double(d->baseRowStations[r][i]));
            }
    }

    void morphOffset()
    {
        const DesignPtr d = Laid_Out(34);
        QCOMPARE(Morph_Offset(d.get(), 0), 0.0);
        QVERIFY(qAbs(Morph_Offset(d.get(), d->lastRib) - 0.3 * (d->defaultRowStations[7] - d->defaultRowStations[0]))
                < 1e-12);
        // A record never laid out has no last rib to divide by.
        const DesignPtr fresh = DesignData::Create();
        QCOMPARE(Morph_Offset(fresh.get(), 3), 0.0);
    }

    // Rib 0 has no morph offset: whatever the percentage, the row stays on its base
    // station there (and a whole offset moves it by exactly that many stations).
    void morphKeepsTheBaseStationWithoutOffset_data()
    {
        QTest::addColumn<double>("percent");
        QTest::newRow("30 %") << 30.0;
        QTest::newRow("33 %") << 33.0;
        QTest::newRow("-30 %") << -30.0;
    }
    void morphKeepsTheBaseStationWithoutOffset()
    {
        QFETCH(double, percent);
        const DesignPtr d = Laid_Out(34);
        Interpolate_Rib_Airfoils(d.get());
        Update_Foil_Extremes(d.get());
        d->rowMorphPercent[0] = percent;
        for (int b = d->leStation[0] + 1; b <= 999; ++b) {
            d->baseRowStations[0][0] = b;
            Morph_Row(d.get(), 0);
            QCOMPARE(d->rowStations[0][0], b);
            Morph_All_Rows(d.get());
            QCOMPARE(d->morphedRowStations[0][0], double(b));
        }
    }

    void degenerateMasters()
    {
        // Two points, mismatched counts, an empty master and a bad slot index:
        // no crash, no NaN, and short airfoils count as missing.
        const DesignPtr d = Laid_Out(34);
        d->masterAirfoils[1] = QPolygonF({QPointF(1, 0), QPointF(0, 0)});
        d->masterAirfoils[2] = QPolygonF();
        d->masterAirfoilIndex[3] = 9;
        d->transitionRib2 = 65;
        Interpolate_Rib_Airfoils(d.get());
        Morph_All_Rows(d.get());
        Reset_Row_Stations(d.get());
        for (int i = 0; i <= d->lastRib; ++i)
            QVERIFY(All_Finite(d->ribAirfoils[i]));
        for (int r = 0; r < ROWS; ++r)
            for (int i = 0; i <= d->lastRib; ++i)
                QVERIFY(std::isfinite(d->morphedRowStations[r][i]));
    }

    void stationsWithoutAnyAirfoilWarnOnce()
    {
        const DesignPtr d = Laid_Out(34);
        d->ribAirfoils[0] = Symmetric_Section(0.12);
        d->masterAirfoils[0] = QPolygonF();
        Find_Foil_Extremes(d.get(), 0);
        QCOMPARE(d->warnings.count(QString::fromLatin1(NO_AIRFOIL_WARNING)), 1);
    }

    void resampleShortRibAirfoils()
    {
        const DesignPtr d = Laid_Out(34);
        Interpolate_Rib_Airfoils(d.get());
        QPolygonF shorter = d->ribAirfoils[3];
        shorter.removeLast();
        d->ribAirfoils[3] = shorter;
        const QPolygonF full = d->ribAirfoils[4];
        QStringList seen;
        Resample_Rib_Airfoils(d.get(), [&](const QString &text, const QString &info) {
            seen << text;
            QCOMPARE(info, QStringLiteral("  any key to continue ..."));
        });
        QCOMPARE(seen, QStringList{QStringLiteral("warning-airfoil rib:3- has < 1000 points: 999")});
        QVERIFY(d->ribAirfoils[3].size() >= 1000);
        QVERIFY(All_Finite(d->ribAirfoils[3]));
        QCOMPARE(d->ribAirfoils[4], full);
    }

    void outlinePointAtX()
    {
        const DesignPtr d = Laid_Out(34);
        const QPolygonF A = Symmetric_Section(0.12);
        int index = 0;
        // Lower surface, drawing x of 40 + 560 * 0.5.
        const QPointF p = Outline_Point_At_X(d.get(), 320, 0, 'D', A, &index);
        QVERIFY(index > 500);
        QVERIFY(A[index].x() <= 0.5 && A[index + 1].x() >= 0.5);
        QCOMPARE(p.x(), 320.0);
        QCOMPARE(p.y(), -560 * A[index].y());
        for (int i = 0; i <= d->lastRib; ++i)
            d->rowStations[ROWS][i] = 5;
        Outline_Point_At_X(d.get(), 900, 0, 'D', A, &index);
        QCOMPARE(index, -1);
        for (int i = d->firstRib; i <= d->lastRib; ++i)
            QCOMPARE(d->rowStations[ROWS][i], NO_STATION);
    }

    // A row point off the lower surface (before the leading edge, past the trailing
    // edge, or out of the drawing) leaves that row's default station and percentage;
    // the other rows follow their points, and the record still passes the file check.
    void rowsFromPointsKeepARowWithoutStation()
    {
        const DesignPtr d = Laid_Out(34);
        const QPolygonF &A = d->ribAirfoils[0];
        for (int r = 0; r < ROWS; ++r) {
            d->rowPoints[r] = QPointF(40 + 560 * (0.05 + 0.1 * r), 0);
            d->defaultRowStations[r] = 700 + r;
            d->rowPercent[r] = 50 + r;
        }
        d->rowPoints[2] = QPointF(10, 0);       // in front of the leading edge
        d->rowPoints[5] = QPointF(900, 0);      // behind the trailing edge
        d->rowPoints[7] = QPointF(5000, 0);     // out of the drawing: read at x 0
        Rows_From_Points(d.get());
        for (int r : {2, 5, 7}) {
            QCOMPARE(d->defaultRowStations[r], 700 + r);
            QCOMPARE(d->rowPercent[r], 50.0 + r);
        }
        for (int r : {0, 1, 3, 4, 6, 8}) {
            const int s = d->defaultRowStations[r];
            const double x = 0.05 + 0.1 * r;
            QVERIFY(s > 500);
            QVERIFY(A[s].x() <= x && A[s + 1].x() >= x);
            QVERIFY(qAbs(d->rowPercent[r] - 100 * x) < 1e-9);
        }
        QString why;
        QVERIFY2(Validate_Design(d.get(), &why), qPrintable(why));
    }
};

KORVANE_TEST_MAIN_CORE(TestRibAirfoils)
#include "tst_ribairfoils.moc"
