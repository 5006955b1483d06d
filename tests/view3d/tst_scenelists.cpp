// The prepared geometry of the 3D view: camera arithmetic, canopy facets,
// rib patches and hole loops, bridle and riser lines.
#include "korvane_test.h"

#include "designfixture.h"
#include "geometry/geom2d.h"
#include "recompute/recompute.h"
#include "record/recordhelpers.h"
#include "view3d/scenelists.h"

#include <QSet>
#include <QtMath>
#include <cmath>

namespace {
// Facets keep corners and normals as bare float triples. Lifting them to QVector3D lets the tests
// subtract, cross and compare them directly with the design's own points.
QVector3D V(const float v[3])
{
    return QVector3D(v[0], v[1], v[2]);
}

// The tolerance is an absolute distance, not a relative one. Callers therefore scale both sides by
// MODEL_SCALE before they compare; a design point left unscaled would not match.
bool Near(const QVector3D &a, const QVector3D &b)
{
    return (a - b).length() < 1e-6f;
}

// Fills the whole array up to MAX_RIBS instead of stopping at lastRib, so each cell sees the same
// opening whatever rib count the design has. The equal openings are what let the tests multiply
// one cell's step count by lastRib.
void Set_Openings(DesignData *d, int o1, int o2)
{
    for (int i = 0; i < MAX_RIBS; ++i) {
        d->rowStations[0][i] = o1;
        d->rowStations[1][i] = o2;
    }
}

// Only the two end points are set. The other members keep the defaults of LineProp, so a test that
// needs a rib or a node number has to store it in the group's parallel arrays.
LineProp Line(QVector3D p, QVector3D c)
{
    LineProp l;
    l.parent3D = p;
    l.child3D = c;
    return l;
}
}

// Qt Test runs initTestCase once, then each test slot; a slot with a matching _data slot runs once
// per row of that table. The recalculated design is shared by the tests, so one that needs other
// openings, ribs or flags assigns it to a record of its own first. Changing the shared record
// would alter the results of later slots. Expected positions are mostly read from the design's own
// arrays and scaled, so the tests check which points are picked and not the shape itself.
class TestSceneLists : public QObject {
    Q_OBJECT

    DesignPtr design;

private slots:
    void initTestCase()
    {
        design = fixture::Arched(20);
        Recalculate_Design(design.get());
        // Later tests use ribs 3 and 4 and cell 5 by fixed index. Cell 5 lies between ribs 5 and
        // 6, so lastRib must be at least 6.
        QVERIFY(design->lastRib > 5);
        // A centre cell contributes only half its sections to the inflated list, which would break
        // the plain count of 8 facets per step and cell used below.
        QVERIFY(!design->centreCell);
    }

    // One table serves two functions, with "kind" choosing between them; rotation rows leave steps
    // at 0. Rotations wrap by 5760: -7200 + 2 * 5760 = 4320. Both ends of the range are legal
    // results, as 5760 stays while -5760 becomes 0. The zoom rows fit a factor of 1.15 per step in
    // and 0.85 per step out: 0.45 * 1.15^22 = 9.7401, and one step more would pass 10 and is held
    // there.
    void rotationAndZoom_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("steps");
        QTest::addColumn<double>("expected");
        QTest::newRow("rotation -1440") << "rotation" << -1440.0 << 0 << 4320.0;
        QTest::newRow("rotation 5761") << "rotation" << 5761.0 << 0 << 1.0;
        QTest::newRow("rotation 5760 stays") << "rotation" << 5760.0 << 0 << 5760.0;
        QTest::newRow("rotation -5760") << "rotation" << -5760.0 << 0 << 0.0;
        QTest::newRow("rotation 11521") << "rotation" << 11521.0 << 0 << 1.0;
        QTest::newRow("rotation -7200") << "rotation" << -7200.0 << 0 << 4320.0;
        QTest::newRow("22 steps in") << "wheel" << 0.45 << 22 << 9.7401;
        QTest::newRow("23 steps in: the limit") << "wheel" << 0.45 << 23 << 10.0;
        QTest::newRow("40 steps in") << "wheel" << 0.45 << 40 << 10.0;
        QTest::newRow("9 steps out") << "wheel" << 0.45 << -9 << 0.1042;
        QTest::newRow("10 steps out: the limit") << "wheel" << 0.45 << -10 << 0.1;
        QTest::newRow("30 steps out") << "wheel" << 0.45 << -30 << 0.1;
    }

    void rotationAndZoom()
    {
        QFETCH(QString, kind);
        QFETCH(double, start);
        QFETCH(int, steps);
        QFETCH(double, expected);
        if (kind == QLatin1String("rotation")) {
            QCOMPARE(Wrap_Rotation(int(start)), int(expected));
            return;
        }
        // The scale is fed back step by step, so the limit applies after each step and not just to
        // the final product. The sign of steps only picks the wheel direction.
        double s = start;
        for (int k = 0; k < std::abs(steps); ++k)
            s = Wheel_Scale(s, steps > 0 ? 120 : -120);
        // The expected values are rounded to four decimals, hence a tolerance of 1e-3 in place of
        // an exact comparison.
        QVERIFY2(std::abs(s - expected) < 1e-3, qPrintable(QString::number(s)));
    }

    void stationSelection_data()
    {
        QTest::addColumn<bool>("top");
        QTest::addColumn<bool>("bottom");
        QTest::addColumn<int>("j");
        QTest::addColumn<bool>("selected");
        QTest::newRow("top, upper") << true << false << 500 << true;
        QTest::newRow("top, lower") << true << false << 502 << false;
        QTest::newRow("bottom, upper") << false << true << 500 << false;
        QTest::newRow("bottom, lower") << false << true << 502 << true;
        QTest::newRow("both") << true << true << 2 << true;
        QTest::newRow("neither") << false << false << 2 << false;
    }

    // The third argument, 500, is the station where the sides divide. It still counts as upper:
    // 500 is selected by top alone and 502 by bottom alone, so no station falls between the sides
    // or belongs to both.
    void stationSelection()
    {
        QFETCH(bool, top);
        QFETCH(bool, bottom);
        QFETCH(int, j);
        QFETCH(bool, selected);
        QCOMPARE(Surface_Station_Selected(top, bottom, 500, j), selected);
    }

    // Steps per cell around the opening, and what the opening leaves out.
    void facetCountsAroundOpening_data()
    {
        QTest::addColumn<int>("o1");
        QTest::addColumn<int>("o2");
        QTest::addColumn<int>("steps");
        // With two stations per step, 0 to 300 takes 150 steps, and an odd opening start of 301
        // adds a single one. Behind the opening, 340 to 1000 is 660 stations or 330 steps, while
        // 341 leaves 659, room for only 329 whole steps.
        QTest::newRow("O1 301, O2 340") << 301 << 340 << 150 + 1 + 330;
        QTest::newRow("O1 300, O2 341") << 300 << 341 << 150 + 329;
    }

    void facetCountsAroundOpening()
    {
        QFETCH(int, o1);
        QFETCH(int, o2);
        QFETCH(int, steps);
        auto d = DesignData::Create();
        *d = *design;
        Set_Openings(d.get(), o1, o2);
        FacetList smooth, inflated;
        LineBatch openings;
        Build_Surface_Facets(d.get(), false, true, true, Qt::gray, smooth, &openings);
        Build_Surface_Facets(d.get(), true, true, true, Qt::gray, inflated);
        // Each step of a cell gives 8 facets, one between each pair of neighbouring sections.
        // Smooth and inflated surfaces must agree here, although they treat their last step
        // differently.
        QCOMPARE(smooth.size(), steps * 8 * d->lastRib);
        QCOMPARE(inflated.size(), steps * 8 * d->lastRib);
        // One outline of four lines per cell opening, the last cell left out.
        QCOMPARE(openings.count(), 4 * (d->lastRib - 1));
        // The first outline has to start on rib 0 exactly at the opening's first station, even
        // when that station is odd and off the two-station grid.
        QVERIFY(Near(QVector3D(openings.vertices[0], openings.vertices[1], openings.vertices[2]),
                     d->ribProfiles[0][o1] * float(MODEL_SCALE)));
    }

    // Facet corners: sections k and k+1 at stations b and e, normal from the diagonals.
    void facetGeometryAndEnds()
    {
        auto d = DesignData::Create();
        *d = *design;
        Set_Openings(d.get(), 301, 340);
        const float s = float(MODEL_SCALE);
        FacetList list;
        Add_Surface_Facets(d.get(), false, Qt::gray, 3, 100, 2, list);
        QCOMPARE(list.size(), 8);
        // One step adds its facets in section order, so index 5 is the facet between sections 5
        // and 6. Its corners run along the chord first (100 to 102), then across to the next
        // section and back.
        const Facet f = list.At(5);
        QVERIFY(Near(V(f.v1), d->smoothShape[5][3][100] * s));
        QVERIFY(Near(V(f.v2), d->smoothShape[5][3][102] * s));
        QVERIFY(Near(V(f.v3), d->smoothShape[6][3][102] * s));
        QVERIFY(Near(V(f.v4), d->smoothShape[6][3][100] * s));
        // The order of the corners fixes the sign of this product and so the side the normal
        // points to. It is compared without normalizing: its length grows with the facet, and a
        // facet of zero width has a zero normal.
        const QVector3D n = QVector3D::crossProduct(V(f.v1) - V(f.v3), V(f.v2) - V(f.v4));
        QVERIFY(Near(V(f.normal), n));
        QCOMPARE(f.color.rgb(), QColor(Qt::gray).rgb());

        // The last step: the smooth surface stops at 998, the inflated one closes at 0.
        list.clear();
        // A step of 2 from 998 would end at 1000, so the smooth surface ends where it began and
        // the facet has no width. The inflated surface goes from 996 straight to station 0, while
        // 994 still ends normally at 996.
        Add_Surface_Facets(d.get(), false, Qt::gray, 3, 998, 2, list);
        QVERIFY(Near(V(list.At(0).v2), d->smoothShape[0][3][998] * s));
        list.clear();
        Add_Surface_Facets(d.get(), true, Qt::gray, 3, 996, 2, list);
        QVERIFY(Near(V(list.At(0).v2), d->inflatedShape[0][3][0] * s));
        list.clear();
        Add_Surface_Facets(d.get(), true, Qt::gray, 3, 994, 2, list);
        QVERIFY(Near(V(list.At(0).v2), d->inflatedShape[0][3][996] * s));
    }

    // The view draws runs of steps that lie nearly in one plane as one facet: on
    // a made-up surface (x = station, y = cell and section, z = the profile) the
    // drawn facets cover the same stations as the full ones, once, begin at the
    // same stations in every cell, and turn less than 1.5 degrees from each full
    // facet they stand for; a kink keeps its station.
    void drawnFacetsStandForTheFull_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<int>("atMost");   // drawn facets per cell and section
        // The full list has 481 facets per cell and section with this opening, so a limit of 80
        // forces real merging on the flat and kinked profiles. The bend's limit of 500 demands
        // none; there the turn limit is what counts.
        QTest::newRow("flat") << "flat" << 80;
        QTest::newRow("kink at 500") << "kink" << 80;
        QTest::newRow("bend") << "bend" << 500;
    }

    void drawnFacetsStandForTheFull()
    {
        QFETCH(QString, profile);
        QFETCH(int, atMost);
        auto d = DesignData::Create();
        *d = *design;
        Set_Openings(d.get(), 301, 340);
        // The kink turns by atan(0.5), about 26.6 degrees, far too much to merge across. On the
        // bend a run from 0 to 12 has slope 0.03 against 0.005 for its first step, a turn of 1.43
        // degrees; a run to 14 would turn 1.72 and is too long.
        auto z = [&](int j) -> float {
            if (profile == QLatin1String("kink"))
                return j < 500 ? 0.0f : 0.5f * (j - 500);
            if (profile == QLatin1String("bend"))   // a parabola, most curved at station 0
                return float(j) * float(j) / 400.0f;
            return 0.0f;
        };
        // Positions encode their own indices, so a facet can be identified from its corners alone.
        // Sections lie 12.5 apart, which puts the ninth section of one cell on the first of the
        // next, as on a closed surface.
        for (int k = 0; k < SECTIONS; ++k)
            for (int i = 0; i < d->lastRib; ++i)
                for (int j = 0; j < STATIONS; ++j)
                    d->smoothShape[k][i][j] = QVector3D(j, 100.0f * i + 12.5f * k, z(j));
        FacetList full, drawn;
        Build_Surface_Facets(d.get(), false, true, true, Qt::gray, full);
        Build_Drawn_Surface_Facets(d.get(), false, true, true, Qt::gray, drawn);
        QVERIFY(drawn.size() > 0);
        QVERIFY2(drawn.size() <= atMost * 8 * d->lastRib, qPrintable(QString::number(drawn.size())));

        // A facet's cell, section and chord stations, read from its corners.
        const float s = float(MODEL_SCALE);
        struct Step {
            int cell, section, b, e;
            QVector3D normal;
        };
        // Undoes the encoding of the made-up surface. A first corner with y = 337.5 gives cell 3
        // and, from the remaining 37.5, section 3. The small 1e-3 keeps a value that rounding left
        // just below a multiple of 100 from dropping into the previous cell.
        auto steps = [&](const FacetList &list) {
            QVector<Step> out;
            for (int n = 0; n < list.size(); ++n) {
                const Facet f = list.At(n);
                const int cell = int(std::floor(f.v1[1] / s / 100 + 1e-3));
                const int section = int(std::lround((f.v1[1] / s - 100.0f * cell) / 12.5f));
                out.append({cell, section, int(std::lround(f.v1[0] / s)), int(std::lround(f.v2[0] / s)), V(f.normal)});
            }
            return out;
        };
        const QVector<Step> fine = steps(full), coarse = steps(drawn);
        QSet<int> starts[MAX_RIBS];
        for (const Step &c : coarse) {
            QVERIFY(c.e >= c.b);
            // One section is enough to collect the stations at which a cell's drawn facets begin;
            // the set is compared between cells further down.
            if (c.section == 0)
                starts[c.cell].insert(c.b);
            // The full facets inside this one: they tile it exactly and turn little from it.
            int covered = 0;
            for (const Step &f : fine) {
                // Only full facets lying wholly inside the drawn one are counted. One that
                // straddles an end is passed over, so a drawn facet cut in the middle of a step
                // comes out short in the sum below.
                if (f.cell != c.cell || f.section != c.section || f.b < c.b || f.e > c.e || (f.b == c.b && f.e != c.e && c.e == c.b))
                    continue;
                // The smooth surface ends in a facet of no width at 998. It adds no length and has
                // no direction, so it is matched only with a drawn facet that has no width either.
                if (f.e == f.b && c.e != c.b)
                    continue;
                covered += f.e - f.b;
                // A zero normal stays zero when normalized, and its cosine of 0 would read as a
                // right angle. The 1e-6 below allows for float rounding near 1.
                if (f.normal.length() > 0 && c.normal.length() > 0) {
                    const float cosine = QVector3D::dotProduct(f.normal.normalized(), c.normal.normalized());
                    QVERIFY2(cosine > std::cos(qDegreesToRadians(1.5f)) - 1e-6f,
                             qPrintable(QStringLiteral("%1..%2 of cell %3").arg(c.b).arg(c.e).arg(c.cell)));
                }
            }
            // A gap makes the sum too small and a repeated facet makes it too large. A drawn facet
            // bridging the opening from 290 to 350 would span 60 stations but find only 11 + 10
            // covered.
            QCOMPARE(covered, c.e - c.b);
        }
        int fineLength = 0, coarseLength = 0;
        for (const Step &f : fine)
            fineLength += f.e - f.b;
        for (const Step &c : coarse)
            coarseLength += c.e - c.b;
        // The loop above looks at each drawn facet by itself. The totals show whether a stretch
        // was left out altogether or drawn by two facets.
        QCOMPARE(coarseLength, fineLength);
        // Neighbouring cells share a rib. If they broke it at different stations, a long straight
        // edge would lie against a bent one and the surfaces would not meet.
        for (int i = 1; i < d->lastRib; ++i)
            QCOMPARE(starts[i], starts[0]);
        if (profile == QLatin1String("kink"))
            QVERIFY(starts[0].contains(500));
    }

    // The facets over shared corners, as drawn: each facet's two triangles cover
    // its own four points, the corner both end at (which gives a flat-drawn
    // triangle its colour) holds that facet's normal and colour and ends no other
    // facet, and the corners are shared: far fewer than four per facet.
    void sharedCornersDrawEveryFacet_data()
    {
        QTest::addColumn<bool>("inflated");
        QTest::addColumn<bool>("top");
        QTest::addColumn<bool>("bottom");
        QTest::addColumn<int>("cells");
        QTest::newRow("smooth, both sides") << false << true << true << 20;
        QTest::newRow("inflated, both sides") << true << true << true << 20;
        QTest::newRow("inflated, upper side") << true << true << false << 20;
        QTest::newRow("smooth, lower side") << false << false << true << 20;
        QTest::newRow("inflated, centre cell") << true << true << true << 21;
    }

    // Each row builds its own design, since the number of cells differs. The openings are set
    // after the recalculation, so they stand as written when the facets are built.
    void sharedCornersDrawEveryFacet()
    {
        QFETCH(bool, inflated);
        QFETCH(bool, top);
        QFETCH(bool, bottom);
        QFETCH(int, cells);
        DesignPtr d = fixture::Arched(cells);
        Recalculate_Design(d.get());
        Set_Openings(d.get(), 301, 340);
        // Where the colour changes, two neighbouring facets share corners but not a colour. This
        // is the case that fails if a facet takes its colour from a corner another facet also ends
        // at.
        d->noseLineOn = true;   // facets of two colours
        d->noseLineStation = 120;
        FacetList list;
        Build_Surface_Facets(d.get(), inflated, top, bottom, Qt::gray, list);
        const int n = list.size();
        // Guards against an empty or tiny list, for which the checks per facet would pass without
        // testing much.
        QVERIFY(n > 1000);
        QCOMPARE(list.triangles.size(), qsizetype(6) * n);
        QCOMPARE(list.cornerNormals.size(), list.cornerVertices.size());
        QCOMPARE(list.cornerColors.size(), qsizetype(4) * list.Corner_Count());
        // A grid of 9 sections shares corners: about 9 / 8 of a corner per facet.
        QVERIFY2(list.Corner_Count() < 2 * n, qPrintable(QString::number(list.Corner_Count())));
        // Remembers which facet ends at each corner; -1 means none so far. A second claim on a
        // corner would let one facet overwrite the normal and colour of the other.
        QVector<int> endsAt(list.Corner_Count(), -1);
        auto corner = [&](quint32 c) {
            return QVector3D(list.cornerVertices[3 * c], list.cornerVertices[3 * c + 1],
                             list.cornerVertices[3 * c + 2]);
        };
        for (int k = 0; k < n; ++k) {
            const Facet f = list.At(k);
            const quint32 *t = list.triangles.constData() + 6 * k;
            // (v1, v2, v3) and (v4, v1, v3), the same points exactly.
            const QVector3D expected[6] = {V(f.v1), V(f.v2), V(f.v3), V(f.v4), V(f.v1), V(f.v3)};
            for (int m = 0; m < 6; ++m) {
                QVERIFY(t[m] < quint32(list.Corner_Count()));
                // Compared without tolerance: a shared corner must be the very same point for each
                // facet that uses it, not merely a close one.
                if (corner(t[m]) != expected[m])
                    QFAIL(qPrintable(QStringLiteral("facet %1, triangle corner %2 is not its point").arg(k).arg(m)));
            }
            QCOMPARE(t[2], t[5]);
            if (endsAt[t[2]] >= 0)
                QFAIL(qPrintable(QStringLiteral("facets %1 and %2 end at one corner").arg(endsAt[t[2]]).arg(k)));
            endsAt[t[2]] = k;
            for (int c = 0; c < 3; ++c)
                QCOMPARE(list.cornerNormals[3 * t[2] + c], f.normal[c]);
            const QRgb rgb = f.color.rgb();
            const quint8 *col = list.cornerColors.constData() + 4 * t[2];
            QCOMPARE(qRgb(col[0], col[1], col[2]), rgb);
            QCOMPARE(int(col[3]), 255);
        }
    }

    void sidesAndNoSides()
    {
        auto d = DesignData::Create();
        *d = *design;
        // Moves the opening behind the leading edge, so that it takes no steps away from the upper
        // side that is counted here.
        Set_Openings(d.get(), 900, 950);   // the opening well on the lower side
        const int le = d->leStation[1];
        FacetList top, none;
        Build_Surface_Facets(d.get(), false, true, false, Qt::gray, top);
        Build_Surface_Facets(d.get(), false, false, false, Qt::gray, none);
        QCOMPARE(none.size(), 0);
        // Upper steps start at 0, 2, 4 and so on up to and including the leading edge station,
        // hence the extra 1: a leading edge at 500 would give 251 steps. Rib 1's station stands
        // for all cells.
        QCOMPARE(top.size(), (le / 2 + 1) * 8 * d->lastRib);
    }

    void frontBillowColour()
    {
        auto d = DesignData::Create();
        *d = *design;
        Set_Openings(d.get(), 300, 340);
        d->noseLineOn = true;
        d->noseLineStation = 120;
        const QRgb smoothSignal = QColor::fromRgbF(1, 0, 0.5f).rgb();
        const QRgb inflatedSignal = QColor::fromRgbF(1, 0, 0.25f).rgb();
        // The values straddle both ends of the coloured range, which runs from the nose line to
        // the opening's start and includes both. Station 302 lies inside the opening and still
        // yields facets: Add_Surface_Facets draws the step it is given, and leaving out the
        // opening is done by Build_Surface_Facets.
        for (int b : {118, 120, 200, 298, 300, 302}) {
            FacetList smooth, inflated;
            Add_Surface_Facets(d.get(), false, Qt::gray, 5, b, 2, smooth);
            Add_Surface_Facets(d.get(), true, Qt::gray, 5, b, 2, inflated);
            const bool signal = b >= 120 && b <= 300;
            QCOMPARE(smooth.At(0).color.rgb(), signal ? smoothSignal : QColor(Qt::gray).rgb());
            QCOMPARE(inflated.At(7).color.rgb(), signal ? inflatedSignal : QColor(Qt::gray).rgb());
        }
    }

    // With 21 cells, cell 0 is the centre cell. The inflated list takes only its sections from 4
    // onward, hence 4 facets whose first corner lies on section 4; the smooth list keeps all 8.
    // Cell 1 shows that the halving ends with the centre cell.
    void centreCellHalvesInInflatedList()
    {
        auto d = fixture::Arched(21);
        Recalculate_Design(d.get());
        QVERIFY(d->centreCell);
        FacetList smooth, inflated;
        Add_Surface_Facets(d.get(), false, Qt::gray, 0, 100, 2, smooth);
        Add_Surface_Facets(d.get(), true, Qt::gray, 0, 100, 2, inflated);
        QCOMPARE(smooth.size(), 8);
        QCOMPARE(inflated.size(), 4);
        QVERIFY(Near(V(inflated.At(0).v1), d->inflatedShape[4][0][100] * float(MODEL_SCALE)));
        inflated.clear();
        Add_Surface_Facets(d.get(), true, Qt::gray, 1, 100, 2, inflated);
        QCOMPARE(inflated.size(), 8);
    }

    // Out-of-range stations from a file give no facet and no out-of-bounds read.
    void damagedStationsAreSafe()
    {
        auto d = DesignData::Create();
        *d = *design;
        Set_Openings(d.get(), 5000, -7);
        FacetList list;
        LineBatch openings;
        Build_Surface_Facets(d.get(), true, true, true, Qt::gray, list, &openings);
        QVERIFY(list.size() > 0);
        QCOMPARE(openings.count(), 0);
        // The list still holds facets from the call before. A size of 0 therefore shows that the
        // builder empties its output even when it refuses the rib count, so nothing stale is
        // drawn.
        d->lastRib = 70;
        Build_Surface_Facets(d.get(), true, true, true, Qt::gray, list, &openings);
        QCOMPARE(list.size(), 0);
        QVERIFY(Rib_Point_Cloud(d.get()).isEmpty());
        QVERIFY(Build_Rib_Patches(d.get()).isEmpty());
    }

    void ribCloudAndPatches()
    {
        auto d = DesignData::Create();
        *d = *design;
        d->firstRib = 1;
        const QVector<float> cloud = Rib_Point_Cloud(d.get());
        // Ribs run from firstRib up to but not including lastRib, with 1000 points of three floats
        // each. The patches below follow the same range.
        QCOMPARE(cloud.size(), 3 * 1000 * (d->lastRib - 1));
        QVERIFY(Near(QVector3D(cloud[0], cloud[1], cloud[2]), d->ribProfiles[1][0] * float(MODEL_SCALE)));

        const QList<RibPatch> patches = Build_Rib_Patches(d.get());
        QCOMPARE(patches.size(), d->lastRib - 1);
        QCOMPARE(patches.first().rib, 1);
        // A square patch of the rib's chord, from the leading edge back, centred across on it.
        const int rib = 4;
        // Room for 4 by 4 control points of three floats. One step in the chord direction is 12
        // floats, so point (3, 0) starts at index 36. The points a and b are the ends of the
        // patch's cross direction, given as (y, z).
        float net[48];
        QPointF a, b;
        Rib_Control_Net(d.get(), rib, net, &a, &b);
        const double c = d->ribChord[rib] * MODEL_SCALE;
        const QVector3D le = d->ribProfiles[rib][d->leStation[rib]] * float(MODEL_SCALE);
        QVERIFY(std::abs(QLineF(a, b).length() - c) < 1e-6);
        QVERIFY(std::abs(net[36] - net[0] - c) < 1e-6);   // chord direction: point (3, 0)
        QVERIFY(std::abs(net[0] - le.x()) < 1e-6);
        // The rib's outline lies inside the patch: (u, v) stay within 0..1 without clamping.
        const QVector<float> outer = patches[rib - 1].outerLoop;
        QCOMPARE(outer.size(), 2 * (50 + 1));
        double area = 0;
        for (int k = 0; k + 1 < outer.size() / 2; ++k) {
            // Each term is the cross product of two successive (u, v) points, and the sum is twice
            // the signed area. Only its sign matters, so it is not halved. The 51 points are
            // walked without wrapping round, the last one closing the loop.
            area += double(outer[2 * k]) * outer[2 * k + 3] - double(outer[2 * k + 2]) * outer[2 * k + 1];
        }
        QVERIFY(area > 0);   // counter-clockwise
        // Station 0 is the trailing edge, so its u must come out near 1, with u = 0 at the leading
        // edge. The wide range for v only asks that the point lies near the middle of the patch.
        const QPointF teParam = Rib_Patch_Parameter(d.get(), rib, a, b, d->ribProfiles[rib][0] * float(MODEL_SCALE));
        QVERIFY(teParam.x() > 0.95 && teParam.x() <= 1.0);
        QVERIFY(teParam.y() > 0.2 && teParam.y() < 0.8);
        const QPointF mid = (a + b) / 2;
        QVERIFY(std::abs(mid.x() - le.y()) < 1e-6 && std::abs(mid.y() - le.z()) < 1e-6);
        // The angle is measured from the z direction: with b straight above a it is atan2(0, c) =
        // 0, and it grows as b leans towards negative y.
        const double angle = std::atan2(-(b.x() - a.x()), b.y() - a.y());
        QVERIFY(std::abs(angle - d->baseLineAngle[rib]) < 1e-5);
    }

    // Hole outlines sample every third point; only 24-point loops cut the patch.
    void holeLoops_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("samples");
        QTest::addColumn<bool>("cuts");
        // Sampling points 0, 3, 6 and so on, 70 and 72 points both end at 69 and give 24 samples,
        // while 73 reaches 72 and gives 25. The -1 marks an outline that is dropped entirely, not
        // one with no samples.
        QTest::newRow("24: dropped") << 24 << -1 << false;
        QTest::newRow("25") << 25 << 9 << false;
        QTest::newRow("70") << 70 << 24 << true;
        QTest::newRow("72") << 72 << 24 << true;
        QTest::newRow("73") << 73 << 25 << false;
    }

    void holeLoops()
    {
        QFETCH(int, points);
        QFETCH(int, samples);
        QFETCH(bool, cuts);
        const int rib = 3;
        QPolygonF poly;
        for (int k = 0; k < points; ++k) {
            const double t = 2 * M_PI * k / points;
            poly << QPointF(60 + 20 * std::cos(t), 10 + 8 * std::sin(t));
        }
        const auto outlines = Hole_Outlines_3D(design.get(), rib, {poly});
        if (samples < 0) {
            QVERIFY(outlines.isEmpty());
            return;
        }
        QCOMPARE(outlines.size(), 1);
        QCOMPARE(outlines[0].size(), samples);
        // The outline starts with its own last sample, just as Close_Point_Loop puts the last
        // point in first place. For 70 points that is polygon point 69; the sample count does not
        // grow.
        const int lastSample = 3 * (samples - 1);
        QVERIFY(Near(outlines[0].first(), Rib_Plane_Point_To_3D(design.get(), rib, poly[lastSample])
                                              * float(MODEL_SCALE)));
        float net[48];
        QPointF a, b;
        Rib_Control_Net(design.get(), rib, net, &a, &b);
        float uv[2 * HOLE_LOOP_POINTS];
        QCOMPARE(Hole_Trim_Loop(design.get(), rib, outlines[0], a, b, uv), cuts);
        if (cuts) {
            // Entries 46 and 47 are the 24th point, which must repeat the first exactly for the
            // loop to be closed.
            QCOMPARE(uv[46], uv[0]);
            QCOMPARE(uv[47], uv[1]);
            double area = 0;
            for (int k = 0; k < HOLE_LOOP_POINTS; ++k) {
                QVERIFY(uv[2 * k + 1] >= 0 && uv[2 * k + 1] <= 1);
                // The wrapped last edge joins two equal points and adds nothing, so the sum is
                // again twice the signed area. Its sign must be opposite to that of the rib's
                // outer loop.
                const int l = (k + 1) % HOLE_LOOP_POINTS;
                area += double(uv[2 * k]) * uv[2 * l + 1] - double(uv[2 * l]) * uv[2 * k + 1];
            }
            QVERIFY(area < 0);   // holes run clockwise
        }
    }

    // Closing overwrites the first point with the last instead of adding one, so a loop keeps its
    // size and loses its original first point. An empty loop stays empty.
    void closePointLoop()
    {
        const QList<QVector3D> loop{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
        const QList<QVector3D> closed = Close_Point_Loop(loop);
        QCOMPARE(closed.size(), 3);
        QCOMPARE(closed[0], QVector3D(3, 0, 0));
        QVERIFY(Close_Point_Loop({}).isEmpty());
    }

    void bridleLines()
    {
        auto d = DesignData::Create();
        *d = *design;
        d->span = 10;   // 1000 units = 5 m
        auto bridle = std::make_unique<BridleData>();
        LineGroup &l1 = bridle->lineGroups[1];
        l1.lines[0] = Line({0, 0, 0}, {100, 0, -1000});
        l1.headD = 1;
        LineGroup &l2 = bridle->lineGroups[2];
        l2.lines[0] = Line({0, 0, 0}, {0, 0, -10});
        l2.headD = 2000;   // damaged count: L2 stays empty
        LineGroup &brakes = bridle->lineGroups[5];
        const QVector3D p(0, 0, 0), c(0, 0, -1000);
        for (int k = 0; k < 5; ++k)
            brakes.lines[k] = Line(p, c);
        brakes.lines[3] = Line(p, p);   // zero length
        brakes.headD = 5;
        // One rib below the range, one valid, one far above it, and the valid one again for the
        // line of zero length. Only rib 3 has a relaxation, so only its lines could be lengthened.
        const int ribs[] = {-1, 3, 500, 3};
        for (int k = 0; k < 4; ++k)
            brakes.drawItems[k].rib = ribs[k];
        brakes.headE = 4;   // one item short of the lines
        d->brakeRelaxation[3] = 0.1;
        const BridleData before = *bridle;

        bool checked[6] = {false, true, true, true, true, true};
        LineBatch out;
        Build_Bridle_Lines(*bridle, d.get(), checked, out);
        QCOMPARE(out.count(), 1 + 4);
        QCOMPARE(bridle->lineGroups[2].headD, 0);   // only the view's copy changes
        QCOMPARE(before.lineGroups[2].headD, 2000);
        const float s = float(MODEL_SCALE);
        auto child = [&](int k) {
            return QVector3D(out.vertices[6 * k + 3], out.vertices[6 * k + 4], out.vertices[6 * k + 5]);
        };
        QVERIFY(Near(child(0), QVector3D(100, 0, -1000) * s));
        QCOMPARE(out.colors[0], 0.2f);
        QCOMPARE(out.colors[1], 0.8f);
        QVERIFY(Near(child(1), c * s));                                // rib -1
        // With 1000 units to 5 m, a relaxation of 0.1 m is 20 units. It is added along the line
        // from parent to child, so the child moves from -1000 to -1020.
        const float extension = float(From_Metres(d.get(), 0.1));
        QVERIFY(std::abs(extension - 20) < 1e-4);
        QVERIFY(Near(child(2), QVector3D(0, 0, -1000 - extension) * s));   // rib 3
        QVERIFY(Near(child(3), c * s));                                // rib from a damaged file
        QVERIFY(Near(child(4), p * s));                                // zero length: no extension
        // A line of zero length has no direction to extend along; dividing by its length would put
        // non-finite values among the vertices.
        for (float v : out.vertices)
            QVERIFY(std::isfinite(v));
        QCOMPARE(out.colors[4 * 2], 1.0f);   // brakes in red
        QCOMPARE(out.colors[4 * 2 + 1], 0.0f);

        // The batch still holds five lines from the first call, so a count of 0 also shows that
        // the builder starts its output afresh.
        checked[1] = false;
        checked[5] = false;
        Build_Bridle_Lines(*bridle, d.get(), checked, out);
        QCOMPARE(out.count(), 0);
    }

    void riserLines()
    {
        auto d = DesignData::Create();
        *d = *design;
        d->activeLineGroups = 3;
        auto bridle = std::make_unique<BridleData>();
        LineGroup &g = bridle->riserGroup;
        for (int k = 0; k < 6; ++k) {
            g.lines[k] = Line({0, 0, float(-k)}, {0, 0, float(-k - 1)});
            g.editorPointsB[k] = QPoint(9, k);   // child node k
        }
        g.headD = 6;
        g.headC = 5;   // one node pair short of the lines
        LineBatch out;
        Build_Riser_Lines(*bridle, d.get(), out);
        QCOMPARE(out.count(), 2);   // child nodes 3 and 4
        QCOMPARE(out.vertices[2], float(-3 * MODEL_SCALE));
        QCOMPARE(out.colors[0], 1.0f);
        QCOMPARE(out.colors[1], 0.0f);
        QCOMPARE(out.colors[2], 1.0f);
    }
};

KORVANE_TEST_MAIN_CORE(TestSceneLists)
#include "tst_scenelists.moc"
