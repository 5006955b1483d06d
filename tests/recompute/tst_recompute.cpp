#include "korvane_test.h"
#include "designfixture.h"
#include "geometry/billow.h"
#include "geometry/core/constants.h"
#include "geometry/ribairfoils.h"
#include "geometry/ribs3d.h"
#include "recompute/recompute.h"
#include "record/recordhelpers.h"

#include <QSet>
#include <cmath>
#include <cstring>

using namespace fixture;

namespace {
bool Finite(const QVector3D &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}
}

class TestRecompute : public QObject {
    Q_OBJECT
private slots:
    void rectangularWing_data()
    {
        QTest::addColumn<int>("cells");
        QTest::newRow("even") << 34;
        QTest::newRow("odd") << 35;
    }
    void rectangularWing()
    {
        // Span 12 m, chord 200 units = 1.2 m: area 14.4 m², aspect ratio 10.
        QFETCH(int, cells);
        const DesignPtr d = Rectangular(cells, 200);
        d->hangHeight = 0;
        Recalculate_Design(d.get());
        QVERIFY(qAbs(d->flatArea - 14.4) < 1e-9);
        QVERIFY(qAbs(d->projectedArea - 14.4) < 1e-9);
        QVERIFY(qAbs(d->flatAspectRatio - 10) < 1e-9);
        QVERIFY(qAbs(d->projectedAspectRatio - 10) < 1e-2);   // the base-line search stops within a step
        QCOMPARE(d->arcHeightPercent, 0.0);
        QVERIFY(qAbs(d->averageChord - 1.2) < 1e-12);
        QCOMPARE(d->liftCentre, 0.25);
        const double w = 2000.0 / cells;
        for (int k = 1; k <= d->lastRib; ++k) {
            const double expected = cells % 2 ? w / 2 + (k - 1) * w : k * w;
            QVERIFY2(qAbs(d->ribPosition[k] - expected) < 1e-9, qPrintable(QString::number(k)));
            QVERIFY(qAbs(d->ribChord[k] - 200) < 1e-6);
            QCOMPARE(d->baseLineAngle[k], 0.0);
        }
        // The position beyond the tip is stored for even and odd counts.
        QVERIFY(qAbs(d->ribPosition[d->lastRib + 1] - (d->ribPosition[d->lastRib] + d->cellWidth[d->lastRib])) < 1e-9);
    }

    void baseLineArcLengthFollowsRibPositions()
    {
        const DesignPtr d = Arched(34);
        Recalculate_Design(d.get());
        // Independent arc length of the base line by dense sampling.
        const QPointF *B = d->baseLinePoints;
        auto point = [&](double t) {
            const double m = 1 - t;
            return B[0] * m * m * m + B[1] * 3 * m * m * t + B[2] * 3 * m * t * t + B[3] * t * t * t;
        };
        const int N = 200000;
        QVector<double> len(N + 1);
        QVector<QPointF> pts(N + 1);
        pts[0] = point(0);
        for (int k = 1; k <= N; ++k) {
            pts[k] = point(double(k) / N);
            len[k] = len[k - 1] + std::hypot(pts[k].x() - pts[k - 1].x(), pts[k].y() - pts[k - 1].y());
        }
        for (int k = 1; k <= d->lastRib; ++k) {
            const QPointF rib(d->baseLineY[k], d->baseLineZ[k]);
            int best = 0;
            for (int j = 0; j <= N; ++j)
                if (std::hypot(pts[j].x() - rib.x(), pts[j].y() - rib.y())
                    < std::hypot(pts[best].x() - rib.x(), pts[best].y() - rib.y()))
                    best = j;
            const double along = len[best];
            QVERIFY2(qAbs(along - (d->ribPosition[k] - d->ribPosition[0])) < 1.0,
                     qPrintable(QStringLiteral("rib %1: %2 vs %3").arg(k).arg(along).arg(d->ribPosition[k])));
        }
        QVERIFY(qAbs(d->baseLineLength - len[N]) < 0.01);
        QVERIFY(d->arcHeightPercent > 10 && d->projectedArea < d->flatArea);
    }

    void closedForms()
    {
        // Twist at 90 degrees of arc is the design's twist, backwards.
        for (double t90 : {-4.0, 0.0, 3.0, 7.5})
            QVERIFY(qAbs(Twist_At_Arc(t90, HALF_PI) + t90 * DEG_TO_RAD) < 1e-9);
        // Huygens' arc length inverted: h for chord c and arc L.
        QVERIFY(qAbs(Arc_Bulge_Height(100, 101) - 6.1352) < 5e-5);
        QVERIFY(qAbs(Arc_Bulge_Height(110, 100) - 19.7247) < 5e-5);
        QCOMPARE(Arc_Bulge_Height(50, 50), 0.0);
        for (double h : {1.0, 6.0, 20.0}) {
            const double c = 100;
            const double L = (8 * std::sqrt(h * h + c * c / 4) - c) / 3;
            QVERIFY(qAbs(Arc_Bulge_Height(c, L) - h) < 1e-9);
        }
        QVERIFY(qAbs(Quad_Blend_At(2, 5, 9, 0, 50, 100, 0) - 2) < 0.02);
        QVERIFY(qAbs(Quad_Blend_At(2, 5, 9, 0, 50, 100, 100) - 9) < 0.05);
    }

    void billowTablesOnFirstRecompute()
    {
        // A freshly loaded design has no spanwise factors yet; the very first
        // recompute must still build the compensation.
        const DesignPtr d = Arched(34);
        for (double &f : d->spanwiseBillowFactors)
            f = 0;
        Recalculate_Design(d.get());
        double most = 0;
        for (int r = 0; r < d->lastRib; ++r)
            for (int j = 0; j < STATIONS; ++j) {
                QVERIFY(std::isfinite(d->billowCompensationB[r][j]));
                most = qMax(most, d->billowCompensationB[r][j]);
            }
        QVERIFY(most > 0);
        // The stored table is the model, station by station.
        for (int j = 0; j < STATIONS; ++j)
            QCOMPARE(d->billowCompensationB[5][j], Billow_Compensation_At(d.get(), 5, j));
        // Each stored profile point is the rib-plane placement of its airfoil point.
        const double theta = d->baseLineAngle[7];
        const QPolygonF twisted = Twist_Rib_Airfoil(d.get(), Twist_At_Arc(d->twistAt90, theta), d->ribAirfoils[7]);
        for (int j = 0; j < STATIONS; j += 50)
            QCOMPARE(d->ribProfiles[7][j], Rib_Point_3D(d.get(), 7, 1.0, Rib_Tilt_Angle(d.get(), 7), PI - theta,
                                                        d->ribChord[7] * twisted[j].x(), d->ribChord[7] * twisted[j].y()));
        // The tip row of the panel table is zero, the other repeats the rib before.
        for (int j = 0; j < STATIONS; j += 111) {
            QCOMPARE(d->billowCompensationA[d->lastRib][j], 0.0);
            QCOMPARE(d->billowCompensationB[d->lastRib][j], d->billowCompensationB[d->lastRib - 1][j]);
        }
        QCOMPARE(d->spanwiseBillowFactors[d->lastRib], 0.0);
        QCOMPARE(d->spanwiseBillowFactors[d->lastRib - 1], 0.25 * d->spanwiseBillowFactors[0]);
        // In the cell opening nothing is added.
        const int o1 = d->rowStations[0][5], o2 = d->rowStations[1][5];
        QVERIFY(o1 < o2);
        QCOMPARE(Billow_Compensation_At(d.get(), 5, (o1 + o2) / 2), 0.0);
    }

    // At the thickest stations of both surfaces the compensation is the whole billow
    // model (no zone blend, no fade): half the arc excess of the cell's section, times
    // the rib's spanwise factor. The section is the arc over the cell width b on the
    // circle whose diameter is the diagonal of b and the profile thickness t; worked
    // here exactly (it subtends 2·atan(b / t) at the centre) and by Huygens' formula.
    // The lower surface is held to a bulge of a fifth of the cell width: the wide
    // cells of 34 reach that limit at the lowest point, the narrow ones of 80 keep
    // the whole model.
    void billowTablesAreHalfTheArcExcess_data()
    {
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("limited");
        QTest::newRow("34 cells") << 34 << 4;
        QTest::newRow("80 cells") << 80 << 0;
    }
    void billowTablesAreHalfTheArcExcess()
    {
        QFETCH(int, cells);
        QFETCH(int, limited);
        const DesignPtr d = Arched(cells);
        Recalculate_Design(d.get());
        int checked = 0, capped = 0;
        for (int r : {3, 7, 11, 15}) {
            QVERIFY(r + 1 < d->lastRib && d->spanwiseBillowFactors[r] > 0);
            for (int s : {d->highStation[r], d->lowStation[r]}) {
                const double b = (d->ribProfiles[r + 1][s] - d->ribProfiles[r][s]).length();
                const StationPair p = d->stationPairs[r][s];
                const QPolygonF &A = d->ribAirfoils[r];
                const double t = d->ribChord[r] * std::fabs(A[p.upper].y() - A[p.lower].y());
                QVERIFY(b > 0 && t > 0);
                const double diameter = std::sqrt(b * b + t * t);
                const double arc = diameter * std::atan2(b, t);
                // Huygens: arc ≈ (8 m − b) / 3, m the chord of half the arc; within a few
                // per cent of the excess even for these deep arcs.
                const double sagitta = (diameter - t) / 2;
                const double huygens = (8 * std::hypot(b / 2, sagitta) - b) / 3;
                QVERIFY(qAbs(huygens - arc) < 0.05 * (arc - b));
                double expected = (arc - b) / 2 * d->spanwiseBillowFactors[r];
                if (s > d->leStation[r]) {
                    // The lower surface takes no more than the cloth of a bulge of
                    // b / 5: sqrt(3 (2c) (3 (b + 2c) + 5b)) / 8 = b / 5 solved for c.
                    const double limit = 2.0 / 3.0 * b * (std::sqrt(1.16) - 1);
                    // That cloth laid as a true circular arc (half angle u with
                    // u / sin u = (b + 2c) / b) bulges just under b / 5.
                    double lo = 0.1, hi = 3;
                    for (int k = 0; k < 100; ++k) {
                        const double u = (lo + hi) / 2;
                        (u / std::sin(u) < 1 + 2 * limit / b ? lo : hi) = u;
                    }
                    const double bulge = b * std::tan(lo / 2) / 2;
                    QVERIFY(bulge <= 0.2 * b && bulge > 0.198 * b);
                    capped += expected > limit;
                    expected = std::min(expected, limit);
                }
                const double seen = d->billowCompensationB[r][s];
                QVERIFY2(qAbs(seen - expected) < 1e-4 * expected,
                         qPrintable(QStringLiteral("rib %1 station %2: %3, expected %4")
                                        .arg(r).arg(s).arg(seen).arg(expected)));
                ++checked;
            }
        }
        QCOMPARE(checked, 8);
        QCOMPARE(capped, limited);
    }

    void profilesFollowTheDesign()
    {
        const DesignPtr d = Arched(34);
        d->twistAt90 = 0;   // untwisted: every leading edge sits on the base line
        Recalculate_Design(d.get());
        QCOMPARE(d->dxfScale, 6.0);
        for (int i = 0; i <= d->lastRib; ++i)
            for (int j = 0; j < STATIONS; ++j)
                QVERIFY(Finite(d->ribProfiles[i][j]));
        // Ribs follow one another along the span, at their base-line places.
        for (int i = 1; i <= d->lastRib; ++i) {
            const QVector3D le = d->ribProfiles[i][d->leStation[i]];
            QVERIFY(le.y() > d->ribProfiles[i - 1][d->leStation[i - 1]].y());
            QVERIFY(qAbs(le.y() - (d->baseLineY[i] - d->baseLineY[0])) < 1e-2);
        }
        // The first rib (centre rib) is the airfoil at its chord, thickness pointing down.
        const QVector3D top = d->ribProfiles[0][d->highStation[0]];
        QVERIFY(qAbs(top.z() + d->ribChord[0] * d->ribAirfoils[0][d->highStation[0]].y()) < 1e-3);
        // Arc lengths: the whole perimeter of the profile, times the chord.
        double perimeter = 0;
        const QPolygonF &A = d->ribAirfoils[3];
        for (int j = 1; j < STATIONS; ++j)
            perimeter += std::hypot(A[j].x() - A[j - 1].x(), A[j].y() - A[j - 1].y());
        QVERIFY(qAbs(d->ribArcLengths[999][3] - perimeter * d->ribChord[3]) < 1e-6);
    }

    // Recompute-all fills its tables for the whole design at once, sharing work
    // between ribs; each entry must still be exactly what the single-rib or
    // single-station function gives, for every rib (the tip's row included), with
    // zone markers moved so that every billow zone is met.
    void wholeDesignMatchesSingleRibs_data()
    {
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("marker1");
        QTest::addColumn<int>("marker4");
        QTest::newRow("34 cells") << 34 << 200 << 80;
        QTest::newRow("35 cells, markers moved") << 35 << 150 << 40;
        QTest::newRow("120 cells") << 120 << 200 << 80;
    }
    void wholeDesignMatchesSingleRibs()
    {
        QFETCH(int, cells);
        QFETCH(int, marker1);
        QFETCH(int, marker4);
        const DesignPtr d = Arched(cells);
        d->billowZoneValues[1] = marker1;
        d->billowZoneValues[4] = marker4;
        d->ribShift[3] = 30;
        d->sideSeamAllowance = 8;
        Recalculate_Design(d.get());
        const int last = d->lastRib;
        const double allowance = From_Metres(d.get(), d->sideSeamAllowance * 0.001);
        QSet<int> zones;
        for (int r = 0; r <= last; ++r) {
            const int g = qMin(r, last - 1);
            for (int j = 0; j < STATIONS; ++j) {
                const double b = Billow_Compensation_At(d.get(), g, j);
                if (d->billowCompensationB[r][j] != b || d->billowCompensationA[r][j] != (r == last ? 0.0 : b + allowance))
                    QFAIL(qPrintable(QStringLiteral("rib %1, station %2").arg(r).arg(j)));
                zones.insert(Billow_Zone_Of(d.get(), g, j));
            }
        }
        QCOMPARE(zones, (QSet<int>{0, 1, 2, 4, 5, 10, 11}));
        // The row stations of every rib and row (of the airfoils as they are now),
        // and the rib edges that come with the layout, against the steps run one by one.
        Compute_Row_Stations(d.get());
        for (int r = 0; r < ROWS; ++r)
            for (int i = 0; i <= last; ++i)
                QCOMPARE(d->baseRowStations[r][i], Base_Row_Station(d.get(), r, i));
        const DesignPtr e = DesignData::Create();
        *e = *d;
        for (int i = 0; i <= last; ++i)
            e->ribUpperEdge[i] = e->ribLowerEdge[i] = e->ribChord[i] = -1;
        Layout_Ribs(e.get());
        Compute_Rib_Edges(e.get());
        for (int i = 0; i <= last; ++i) {
            QCOMPARE(e->ribUpperEdge[i], d->ribUpperEdge[i]);
            QCOMPARE(e->ribLowerEdge[i], d->ribLowerEdge[i]);
            QCOMPARE(e->ribChord[i], d->ribChord[i]);
        }
    }

    // A recompute after the inputs changed gives what a fresh design with those
    // inputs gives: nothing of the first run is carried into the second. (The row
    // stations are taken from the rib airfoils of the run before, so each side
    // runs twice with the changed inputs.)
    void recomputeAfterChangeIsFresh()
    {
        const DesignPtr d = Arched(34);
        Recalculate_Design(d.get());
        auto change = [](DesignData *x) {
            x->twistAt90 = 5;
            x->billowFactorA = 35;
            x->billowZoneValues[1] = 150;
            x->billowZoneValues[4] = 40;
            x->billowZoneValues[5] = 850;
            x->pilotWeight = 110;
            x->ribShift[4] = -25;
            x->cellWidthPercent = 60;
        };
        change(d.get());
        Recalculate_Design(d.get());
        Recalculate_Design(d.get());
        const DesignPtr fresh = Arched(34);
        change(fresh.get());
        Recalculate_Design(fresh.get());
        Recalculate_Design(fresh.get());
        auto same = [](const auto &a, const auto &b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        QVERIFY(same(d->ribPosition, fresh->ribPosition));
        QVERIFY(same(d->ribUpperEdge, fresh->ribUpperEdge));
        QVERIFY(same(d->baseLineY, fresh->baseLineY));
        QVERIFY(same(d->baseRowStations, fresh->baseRowStations));
        QVERIFY(same(d->ribProfiles, fresh->ribProfiles));
        QVERIFY(same(d->billowCompensationA, fresh->billowCompensationA));
        QVERIFY(same(d->billowCompensationB, fresh->billowCompensationB));
        QVERIFY(same(d->smoothShape, fresh->smoothShape));
        QVERIFY(same(d->ribArcLengths, fresh->ribArcLengths));
        // And the change did reach the tables.
        const DesignPtr before = Arched(34);
        Recalculate_Design(before.get());
        QVERIFY(!same(d->billowCompensationB, before->billowCompensationB));
    }

    void cellCounts_data()
    {
        QTest::addColumn<int>("cells");
        QTest::newRow("2 cells") << 2;
        QTest::newRow("3 cells") << 3;
        QTest::newRow("35 cells") << 35;
        QTest::newRow("120 cells") << 120;
        QTest::newRow("125 cells") << 125;
    }
    void cellCounts()
    {
        QFETCH(int, cells);
        const DesignPtr d = Arched(cells);
        d->brakeCentreRib = 0;
        d->middleRelaxation = 0.9;
        d->edgeRelaxation = 0.2;
        Recalculate_Design(d.get());
        Compute_Brake_Relaxation(d.get());
        for (int i = 0; i <= d->lastRib; ++i) {
            QVERIFY(std::isfinite(d->ribPosition[i]) && std::isfinite(d->ribChord[i]));
            QVERIFY(std::isfinite(d->spanwiseBillowFactors[i]));
            QVERIFY(std::isfinite(d->brakeRelaxation[i]));
            QVERIFY(d->brakeRelaxation[i] <= 0.5);
            for (int j = 0; j < STATIONS; j += 7) {
                QVERIFY(Finite(d->ribProfiles[i][j]));
                QVERIFY(std::isfinite(d->billowCompensationA[i][j]));
            }
        }
        QVERIFY(std::isfinite(d->flatArea) && d->flatArea > 0);
        QVERIFY(std::isfinite(d->projectedAspectRatio));
        QCOMPARE(d->brakeRelaxation[0], 0.5);
    }

    // A new cell count lays the wing out afresh: every rib, old and new, gets the
    // row stations of its own new airfoil (the lower-surface station where the
    // row's chord position is passed, found here by hand), and what it derived is
    // what the new layout gives (a second recompute changes no rib).
    void applyCellCount_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("34 to 120 cells") << 34 << 120;
        QTest::newRow("120 to 34 cells") << 120 << 34;
        QTest::newRow("20 to 35 cells (a centre cell)") << 20 << 35;
    }
    void applyCellCount()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        const DesignPtr d = Arched(from);
        Recalculate_Design(d.get());
        d->cellCount = to;
        Apply_Cell_Count(d.get());
        QCOMPARE(d->lastRib, (to + 1) / 2);
        QCOMPARE(d->centreCell, to % 2 == 1);
        const DesignPtr again = DesignData::Create();
        *again = *d;
        Recalculate_Design(again.get());
        for (int i = 0; i <= d->lastRib; ++i) {
            QCOMPARE(again->ribChord[i], d->ribChord[i]);
            QVERIFY2(again->ribAirfoils[i] == d->ribAirfoils[i], qPrintable(QString::number(i)));
            const QPolygonF &a = d->ribAirfoils[i];
            QCOMPARE(a.size(), 1000);
            for (int r = 0; r < ROWS; ++r) {
                const int j = fixture::Expected_Row_Station(a, d->rowPercent[r]);
                QVERIFY2(d->rowStations[r][i] == j, qPrintable(QStringLiteral("rib %1 row %2: %3, expected %4")
                                                                   .arg(i)
                                                                   .arg(r)
                                                                   .arg(d->rowStations[r][i])
                                                                   .arg(j)));
            }
        }
    }

    void emptyDesignIsLeftAlone()
    {
        const DesignPtr d = DesignData::Create();
        d->ribPosition[3] = 42;
        Recalculate_Design(d.get());
        QCOMPARE(d->ribPosition[3], 42.0);
        QCOMPARE(d->ribProfiles[0][0], QVector3D());
    }

    void outOfRangeZoneMarkers()
    {
        // The default markers lie beyond the profile (1601, 2501): no read past it.
        const DesignPtr d = Arched(34);
        d->billowZoneValues[4] = 1601;
        d->billowZoneValues[5] = 2501;
        d->billowZoneValues[1] = -40;
        Recalculate_Design(d.get());
        for (int j = 0; j < STATIONS; j += 3)
            QVERIFY(std::isfinite(d->billowCompensationB[4][j]));
    }
};

KORVANE_TEST_MAIN_CORE(TestRecompute)
#include "tst_recompute.moc"
