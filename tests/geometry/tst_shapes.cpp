#include "korvane_test.h"
#include "designfixture.h"
#include "geometry/shapes.h"
#include "geometry/ribairfoils.h"
#include "patterns/panelpieces.h"
#include "recompute/recompute.h"
#include "record/designfile.h"
#include "record/recordhelpers.h"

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
// The length of the inflated section of a cell at a station: its eight segments.
double Section_Arc(const DesignData *d, int cell, int j)
{
    double arc = 0;
    for (int s = 0; s + 1 < SECTIONS; ++s) {
        const QVector3D a = d->inflatedShape[s][cell][j], b = d->inflatedShape[s + 1][cell][j];
        arc += std::hypot(double(a.x()) - b.x(), double(a.y()) - b.y(), double(a.z()) - b.z());
    }
    return arc;
}
// The width of the cloth the panel pattern gives a cell at a station, measured on
// the flattened cell: from the left rib's edge to the right rib's, each pushed out
// across its edge by its allowance less the side seam allowance (an edge cut on
// the rib line, the wing tip's, adds nothing).
double Pattern_Cloth_Width(const DesignData *d, const FlatCell &flat, int j)
{
    const double seam = From_Metres(d, d->sideSeamAllowance * 0.001);
    auto net = [&](const QList<OutlinePoint> &edge, const QPointF &towards) {
        const OutlinePoint &p = edge[j];
        const QPointF tangent = edge[qMin(j + 1, STATIONS - 1)].pos - edge[qMax(j - 1, 0)].pos;
        QPointF out(tangent.y(), -tangent.x());
        out /= std::hypot(out.x(), out.y());
        if (QPointF::dotProduct(out, towards - p.pos) > 0)
            out = -out;
        const double cloth = p.allowance == 0 ? 0 : p.allowance - seam;
        return p.pos + cloth * out;
    };
    const QPointF a = net(flat.left, flat.right[j].pos), b = net(flat.right, flat.left[j].pos);
    return std::hypot(b.x() - a.x(), b.y() - a.y());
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

    // Where no mini rib holds it, the inflated section is a circular arc through
    // the two rib points bulging out of the wing, its points at even steps along
    // the chord between the ribs (where the smooth shape's sections stand): every
    // point lies on the circle through the rib points and the apex (centre and
    // radius in closed form) and on its eighth of the chord.
    void sectionsAreCircularArcs()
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
            if (d->billowCompensationB[6][j] <= 0 && d->billowCompensationB[7][j] <= 0)
                continue;
            QVector3D P[SECTIONS];
            for (int s = 0; s < SECTIONS; ++s)
                P[s] = d->inflatedShape[s][6][j];
            // the circumcentre of the rib points and the apex
            const QVector3D a = P[0] - P[4], b = P[8] - P[4], n = QVector3D::crossProduct(a, b);
            const QVector3D centre = P[4] + (QVector3D::crossProduct(n, a) * b.lengthSquared()
                                             + QVector3D::crossProduct(b, n) * a.lengthSquared())
                                                / (2 * n.lengthSquared());
            const double radius = (P[4] - centre).length();
            const QVector3D chord = P[8] - P[0];
            for (int s = 0; s < SECTIONS; ++s) {
                QVERIFY2(std::fabs((P[s] - centre).length() / radius - 1) < 1e-4,
                         qPrintable(QStringLiteral("station %1 section %2").arg(j).arg(s)));
                const double along = QVector3D::dotProduct(P[s] - P[0], chord) / chord.lengthSquared();
                QVERIFY2(std::fabs(along - s / 8.0) < 1e-4, qPrintable(QStringLiteral("station %1 section %2").arg(j).arg(s)));
            }
            // outwards: away from the other surface at the same chord position
            // (a station without a partner on the other surface is paired with one past the last)
            const int other = d->stationPairs[6][j].upper == j ? d->stationPairs[6][j].lower : d->stationPairs[6][j].upper;
            const bool paired = other >= 0 && other < STATIONS;
            const QVector3D inside =
                paired ? (d->ribProfiles[6][other] + d->ribProfiles[7][other]) * 0.5f : QVector3D();
            if (paired && std::abs(other - j) > 2)
                QVERIFY2(QVector3D::dotProduct(P[4] - (P[0] + P[8]) * 0.5f, (P[0] + P[8]) * 0.5f - inside) > 0,
                         qPrintable(QStringLiteral("station %1").arg(j)));
            ++checked;
        }
        QVERIFY(checked > 500);
        QVERIFY2(Apex_Offset(d.get(), 6, 998) > 0, "the station before the trailing edge bulges");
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

    // The 3D model carries the cloth that is cut: every inflated section (every
    // station but the trailing edge's, which closes the cell on the straight line)
    // is as long as the panel pattern's cloth between the two ribs, in the
    // template and in an arched wing of an odd and an even cell count, the one
    // with mini ribs that hold the cloth at the middle of some cells.
    void inflatedClothIsPatternCloth_data()
    {
        QTest::addColumn<int>("cells"); // 0: the template
        QTest::addColumn<bool>("miniRibs");
        QTest::newRow("template") << 0 << false;
        QTest::newRow("arched, 34 cells") << 34 << false;
        QTest::newRow("arched, 35 cells, mini ribs") << 35 << true;
    }
    void inflatedClothIsPatternCloth()
    {
        QFETCH(int, cells);
        QFETCH(bool, miniRibs);
        DesignPtr d;
        if (cells == 0) {
            d = DesignData::Create();
            QString why;
            QCOMPARE(Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + "/template.ini", d.get(), &why),
                     DesignReadStatus::Loaded);
            Resample_Rib_Airfoils(d.get(), [](const QString &, const QString &) {});
        } else {
            d = Arched(cells);
        }
        if (miniRibs) {
            for (int i = 0; i < 66; i += 3)
                d->frontMiniRibFlags[i] = d->rearMiniRibFlags[i] = true;
            d->frontMiniRibBefore = 10;
            d->frontMiniRibAfter = 10;
            d->rearMiniRibPercent = 10;
        }
        Recalculate_Design(d.get());
        double worst = 0, inflatedExcess = 0, patternExcess = 0;
        int worstCell = 0, worstStation = 0;
        for (int c = 0; c < d->lastRib; ++c) {
            FlatCell flat;
            QVERIFY(Flatten_Cell(d.get(), c, flat));
            for (int j = 0; j < STATIONS - 1; ++j) {
                const double width = Pattern_Cloth_Width(d.get(), flat, j);
                const double arc = Section_Arc(d.get(), c, j);
                const QVector3D a = d->inflatedShape[0][c][j], b = d->inflatedShape[SECTIONS - 1][c][j];
                const double chord = std::hypot(double(a.x()) - b.x(), double(a.y()) - b.y(), double(a.z()) - b.z());
                inflatedExcess += arc - chord;
                patternExcess += width - chord;
                const double error = std::fabs(arc / width - 1);
                if (error > worst) {
                    worst = error;
                    worstCell = c;
                    worstStation = j;
                }
            }
        }
        qInfo("cloth beyond the straight width: inflated %.4g, patterns %.4g (ratio %.4f); worst section "
              "cell %d station %d: %.4f %%",
              inflatedExcess, patternExcess, inflatedExcess / patternExcess, worstCell, worstStation, 100 * worst);
        QVERIFY(patternExcess > 0);
        QVERIFY2(worst < 0.005, qPrintable(QStringLiteral("cell %1 station %2: %3 %%")
                                                .arg(worstCell).arg(worstStation).arg(100 * worst)));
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
