#include "korvane_test.h"
#include "designfixture.h"
#include "geometry/shapes.h"
#include "recompute/recompute.h"

#include <cmath>
#include <limits>

using namespace fixture;

namespace {
bool Finite(const QVector3D &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}
// Every point of both shapes made NaN, so that a station a build leaves out shows.
void Poison_Shapes(DesignData *d)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int s = 0; s < SECTIONS; ++s)
        for (int i = 0; i < MAX_RIBS; ++i)
            for (int j = 0; j < STATIONS; ++j)
                d->smoothShape[s][i][j] = d->inflatedShape[s][i][j] = QVector3D(nan, nan, nan);
}
// Section s of the smooth cell: s / 8 of the way from one rib to the next.
QVector3D Between_Ribs(const QVector3D &a, const QVector3D &b, int s)
{
    return a + (b - a) * (s / 8.0f);
}
double Apex_Offset(const DesignData *d, int cell, int j)
{
    const QVector3D mid = (d->inflatedShape[0][cell][j] + d->inflatedShape[8][cell][j]) * 0.5f;
    return (d->inflatedShape[4][cell][j] - mid).length();
}
}

class TestShapes : public QObject {
    Q_OBJECT
private slots:
    void bulgeHeight()
    {
        // d = (2w + 3c) / 4, h = sqrt(d² - w²/4)
        QCOMPARE(Bulge_Height(100, 0), 0.0);
        const double w = 100, c = 4, dd = (2 * w + 3 * c) / 4;
        QVERIFY(qAbs(Bulge_Height(w, c) - std::sqrt(dd * dd - w * w / 4)) < 1e-12);
        // A compensation too negative for a bulge: flat, never NaN.
        QCOMPARE(Bulge_Height(100, -80), 0.0);
    }

    void fades()
    {
        QCOMPARE(Tail_Fade(30, 970, 0), 0.0);
        QCOMPARE(Tail_Fade(30, 970, 15), 0.5);
        QCOMPARE(Tail_Fade(30, 970, 30), 1.0);
        QCOMPARE(Tail_Fade(30, 970, 500), 1.0);
        QVERIFY(qAbs(Tail_Fade(30, 970, 998) - 2.0 / 30) < 1e-15);
        QVERIFY(In_Tail_Zone(30, 970, 975) && !In_Tail_Zone(30, 970, 500));
    }

    // Every station of every cell, the trailing-edge stations too: the smooth shape
    // divides the straight line between the ribs in eighths, and without billow the
    // inflated shape is the smooth one.
    void withoutBillowInflatedIsSmooth()
    {
        const DesignPtr d = Arched(34);
        Recalculate_Design(d.get());
        for (int r = 0; r <= d->lastRib; ++r)
            for (int j = 0; j < STATIONS; ++j)
                d->billowCompensationB[r][j] = 0;
        Poison_Shapes(d.get());
        Build_Smooth_Shape(d.get());
        Build_Inflated_Shape(d.get());
        for (int i = 0; i < d->lastRib; ++i)
            for (int j = 0; j < STATIONS; ++j)
                for (int s = 0; s < SECTIONS; ++s) {
                    const QVector3D expected = Between_Ribs(d->ribProfiles[i][j], d->ribProfiles[i + 1][j], s);
                    if (!((d->smoothShape[s][i][j] - expected).length() < 1e-3f)
                        || !((d->inflatedShape[s][i][j] - expected).length() < 1e-3f))
                        QFAIL(qPrintable(QStringLiteral("cell %1 station %2 section %3").arg(i).arg(j).arg(s)));
                }
    }

    void apexBulgesByClosedFormHeight()
    {
        const DesignPtr d = Arched(34);
        Recalculate_Design(d.get());
        int checked = 0;
        Poison_Shapes(d.get());
        Build_Smooth_Shape(d.get());
        Build_Inflated_Shape(d.get());
        // Every station up to the last before the trailing edge, which closes the cell
        // on the straight line between the ribs.
        for (int j = 0; j < STATIONS - 1; ++j) {
            const double c = d->billowCompensationB[6][j];
            if (c <= 0)
                continue;
            // Section 4 stands off the chord midpoint by the bulge height of the cell.
            const double expected = Bulge_Height((d->ribProfiles[7][j] - d->ribProfiles[6][j]).length(), c);
            QVERIFY2(qAbs(Apex_Offset(d.get(), 6, j) - expected) < 1e-3 * qMax(1.0, expected),
                     qPrintable(QStringLiteral("station %1").arg(j)));
            ++checked;
        }
        QVERIFY(checked > 500);
        QVERIFY2(d->billowCompensationB[6][998] > 0, "the station before the trailing edge bulges");
        for (int s = 0; s < SECTIONS; ++s)
            QVERIFY((d->inflatedShape[s][6][999] - Between_Ribs(d->ribProfiles[6][999], d->ribProfiles[7][999], s))
                        .length() < 1e-3f);
        QVERIFY(Max_Surface_Extension_Percent(d.get()) > 0);
    }

    void miniRibsHoldTheCloth()
    {
        const DesignPtr d = Arched(34);
        d->frontMiniRibFlags[6] = true;
        d->frontMiniRibBefore = 10;   // 50 stations before the leading edge
        d->frontMiniRibAfter = 10;
        d->rearMiniRibFlags[6] = true;
        d->rearMiniRibPercent = 10;
        d->billowZoneValues[1] = 300;
        d->billowZoneValues[4] = 20;
        Recalculate_Design(d.get());
        const int L = d->leStation[6];
        // At the leading edge the apex sits on the chord midpoint.
        QVERIFY(Apex_Offset(d.get(), 6, L) < 1e-3);
        int n = 0, m = 1000;
        Rear_Mini_Rib_Range(d.get(), 6, &n, &m);
        QVERIFY(n > 1 && m < 999);
        // At the trailing edge the rear mini rib holds the apex on the chord.
        QVERIFY(Apex_Offset(d.get(), 6, 0) < 1e-3);
    }

    void everyPointFinite_data()
    {
        QTest::addColumn<int>("cells");
        QTest::newRow("2") << 2;
        QTest::newRow("35") << 35;
        QTest::newRow("125") << 125;
    }
    void everyPointFinite()
    {
        QFETCH(int, cells);
        const DesignPtr d = Arched(cells);
        for (int i = 0; i < 66; ++i)
            d->frontMiniRibFlags[i] = d->rearMiniRibFlags[i] = true;
        d->frontMiniRibBefore = 500;   // far beyond the profile: kept on it
        d->frontMiniRibAfter = 500;
        d->rearMiniRibPercent = 20;
        Recalculate_Design(d.get());
        for (int i = 0; i < d->lastRib; ++i)
            for (int j = 0; j < STATIONS; ++j)
                for (int s = 0; s < SECTIONS; ++s) {
                    QVERIFY(Finite(d->inflatedShape[s][i][j]));
                    QVERIFY(Finite(d->smoothShape[s][i][j]));
                }
        // The trailing edge at station 999 lies between the ribs, not at a stale point.
        const int i = d->lastRib - 1;
        QVERIFY((d->inflatedShape[8][i][999] - d->ribProfiles[i + 1][999]).length() < 1e-3f);
        // The centre cell of an odd design runs from the mirrored rib 1 to rib 1.
        if (cells % 2) {
            const QVector3D r1 = d->ribProfiles[1][300];
            QCOMPARE(d->smoothShape[0][0][300], QVector3D(r1.x(), -r1.y(), r1.z()));
        }
    }
};

KORVANE_TEST_MAIN_CORE(TestShapes)
#include "tst_shapes.moc"
