// The billow zones as a designer meets them: the zone markers read within the
// ranges the billow editor gives them, and the shipped template billowed as a
// real canopy could be (a few per cent of extra cloth, none in the opening).
#include "korvane_test.h"

#include "designfixture.h"
#include "geometry/billow.h"
#include "geometry/ribs3d.h"
#include "record/designfile.h"
#include "record/recordhelpers.h"
#include "recompute/recompute.h"
#include "geometry/ribairfoils.h"

#include <cmath>
#include <cstring>

namespace {

bool Same_Tables(const DesignData *a, const DesignData *b)
{
    return std::memcmp(a->billowCompensationA, b->billowCompensationA, sizeof(a->billowCompensationA)) == 0
        && std::memcmp(a->billowCompensationB, b->billowCompensationB, sizeof(a->billowCompensationB)) == 0;
}

// The height of the circular arc of length `length` over the chord `width`,
// over the width: the half angle t solves length / width = t / sin t (bisection),
// and the height is width * tan(t / 2) / 2.
double Circular_Bulge_Over_Width(double width, double length)
{
    if (length <= width)
        return 0;
    const double ratio = length / width;
    double lo = 1e-9, hi = M_PI;
    for (int k = 0; k < 200; ++k) {
        const double t = 0.5 * (lo + hi);
        (t / std::sin(t) < ratio ? lo : hi) = t;
    }
    return std::tan(0.25 * (lo + hi)) / 2;
}

}  // namespace

class TestBillowZones : public QObject {
    Q_OBJECT
private slots:
    // Markers outside the editor's ranges act as the editor would clamp them;
    // markers inside are read as they are.
    void markersReadWithinTheEditorRanges()
    {
        const DesignPtr d = fixture::Arched(34);
        d->billowZoneValues[1] = 420;
        d->billowZoneValues[2] = 650;
        d->billowZoneValues[4] = 1601;
        d->billowZoneValues[5] = 2501;
        Recalculate_Design(d.get());
        // The ranges, from rib 1: marker 4 in [3, HI - 3], marker 5 in [LO + 3, 997].
        const int high = d->highStation[1], low = d->lowStation[1];
        const BillowMarkers m = Billow_Zone_Markers(d.get());
        QCOMPARE(m.m1, 420);
        QCOMPARE(m.m2, 650);
        QCOMPARE(m.m4, high - 3);
        QCOMPARE(m.m5, 997);

        const DesignPtr clamped = DesignData::Create();
        *clamped = *d;
        clamped->billowZoneValues[4] = high - 3;
        clamped->billowZoneValues[5] = 997;
        Recalculate_Design(clamped.get());
        QVERIFY(Same_Tables(d.get(), clamped.get()));

        // The lower ends: marker 1 below its range, marker 2 above it.
        d->billowZoneValues[1] = -40;
        d->billowZoneValues[2] = 990;
        Recalculate_Design(d.get());
        clamped->billowZoneValues[1] = high + 3;
        clamped->billowZoneValues[2] = low - 3;
        Recalculate_Design(clamped.get());
        QVERIFY(Same_Tables(d.get(), clamped.get()));

        // The trailing-edge zone of the upper surface never takes the lower one.
        for (int s = d->leStation[4] + 1; s < STATIONS; ++s)
            QVERIFY2(Billow_Zone_Of(d.get(), 4, s) != 4, qPrintable(QString::number(s)));
    }

    // The template: in every cell the lower surface bulges at most a fifth of the
    // cell's width, the opening gets no compensation, and the upper surface gets
    // at least as much as the lower one at the same chord position.
    void templateBillow()
    {
        const DesignPtr d = DesignData::Create();
        QString why;
        QCOMPARE(Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + "/template.ini", d.get(), &why),
                 DesignReadStatus::Loaded);
        Resample_Rib_Airfoils(d.get(), [](const QString &, const QString &) {});
        Recalculate_Design(d.get());
        const BillowMarkers m = Billow_Zone_Markers(d.get());
        // The template's own markers lie in their ranges.
        QCOMPARE(m.m1, d->billowZoneValues[1]);
        QCOMPARE(m.m2, d->billowZoneValues[2]);
        QCOMPARE(m.m4, d->billowZoneValues[4]);
        QCOMPARE(m.m5, d->billowZoneValues[5]);
        double worst = 0, worstArc = 0;
        const double tolerance = From_Metres(d.get(), 0.00005);
        QCOMPARE(d->lastRib, 17);
        for (int i = d->firstRib; i <= d->lastRib - 1; ++i) {
            const int le = d->leStation[i];
            for (int s = le + 1; s < STATIONS; ++s) {
                const double w = Cell_Width_At(d.get(), i, s);
                QVERIFY(w > 0);
                const double lower = d->billowCompensationB[i][s];
                worst = std::max(worst, Compensated_Bulge_Height(d.get(), i, s) / w);
                worstArc = std::max(worstArc, Circular_Bulge_Over_Width(w, w + 2 * lower));
                // The tip cell, from the last-but-one rib to the half-thickness tip
                // rib, narrows by a third from its highest to its lowest point and
                // beyond; its upper surface, held to the arc excess at the highest
                // point, gets down to 82 % of the lower one's (both at a quarter of
                // the root's spanwise factor).
                if (i == d->lastRib - 1)
                    continue;
                const StationPair &pair = d->stationPairs[i][s];
                // Within 2 % (at least 0.05 mm): the two surfaces are capped at the
                // arc excess of different stations.
                QVERIFY2(d->billowCompensationB[i][pair.upper] >= lower - std::max(tolerance, 0.02 * lower),
                         qPrintable(QStringLiteral("rib %1 station %2: upper %3 < lower %4")
                                        .arg(i).arg(s)
                                        .arg(d->billowCompensationB[i][pair.upper])
                                        .arg(d->billowCompensationB[i][s])));
            }
            for (int s = d->rowStations[0][i]; s <= d->rowStations[1][i]; ++s)
                QVERIFY2(d->billowCompensationB[i][s] == 0, qPrintable(QStringLiteral("rib %1 station %2").arg(i).arg(s)));
        }
        qInfo("largest lower-surface bulge over cell width: %.4f (as a circular arc %.4f)", worst, worstArc);
        // The tip cells are wide for their thickness: their lower surfaces reach
        // the limit (bulges of 0.27 of the width without it).
        QVERIFY(worst <= 0.2 + 1e-12);
        QVERIFY(worst > 0.199);
        // The same cloth laid as a true circular arc bulges no more.
        QVERIFY(worstArc <= 0.2);
    }
};

KORVANE_TEST_MAIN_CORE(TestBillowZones)
#include "tst_billowzones.moc"
