// The CFD panel mesh: chord stations, sections, numbering, neighbours and wake.
#include "korvane_test.h"
#include "designfixture.h"

#include "cfd/apamemesh.h"
#include "recompute/recompute.h"

#include <algorithm>
#include <cmath>

using namespace fixture;

namespace {

DesignPtr Recomputed(int cells)
{
    DesignPtr d = Arched(cells);
    d->span = 11;
    Recalculate_Design(d.get());
    d->cfdStationCount = Apame_Chord_Stations(d.get(), d->cfdStations);
    return d;
}

struct Built {
    ApameMesh mesh;
    int S = -1;
    bool ok = false;
    QString message;
};

Built Build(DesignData *d, int kind)
{
    Built b;
    b.ok = Build_Apame_Mesh(d, kind, d->cfdStationCount, d->cfdStations, &b.mesh, &b.S, &b.message);
    return b;
}

} // namespace

class TestCfdMesh : public QObject {
    Q_OBJECT
private slots:
    void chordStationsForLeadingEdgeAt500()
    {
        const DesignPtr d = Recomputed(40);
        QCOMPARE(d->leStation[1], 500);
        // The lower twin of station 25: the station 900..999 as far from the trailing
        // edge along the chord, found here by brute force on the same airfoil.
        const QPolygonF &A = d->masterAirfoils[0];
        const double d0 = 1 - A[25].x();
        int best = -1;
        double least = 1e9;
        for (int k = 900; k <= 999; ++k) {
            const double diff = std::fabs((1 - A[k].x()) - d0);
            if (diff < least - 1e-15) {
                least = diff;
                best = k;
            }
        }
        QCOMPARE(best, 974);
        // Twenty even steps over each surface: of 25 stations on the upper one, of
        // 474 / 19 from the leading edge to the twin on the lower one.
        const QList<int> expected{0,   25,  50,  75,  100, 125, 150, 175, 200, 225, 250, 275, 300, 325,
                                  350, 375, 400, 425, 450, 475, 500, 525, 550, 575, 600, 625, 650, 675,
                                  700, 725, 749, 774, 799, 824, 849, 874, 899, 924, 949, 974, 0};
        QCOMPARE(d->cfdStationCount, 39);
        for (int l = 0; l <= 40; ++l)
            QCOMPARE(d->cfdStations[l], expected[l]);

        // On the section these are cosine-spaced chord positions (the upper surface's
        // x / c at 1/2 (1 + cos(pi l / 20))), so the panels are shortest at both edges,
        // the two trailing-edge panels reach equally far forward, and no panel is
        // longer than 8.5 % of the chord.
        for (int l = 0; l <= 20; ++l)
            QVERIFY2(std::fabs(A[d->cfdStations[l]].x() - 0.5 * (1 + std::cos(M_PI * l / 20))) < 0.005,
                     qPrintable(QString::number(l)));
        QVERIFY(std::fabs(A[d->cfdStations[1]].x() - A[d->cfdStations[39]].x()) < 1e-3);
        double longest = 0;
        for (int l = 0; l <= 39; ++l)
            longest = std::max(longest, QLineF(A[d->cfdStations[l]], A[d->cfdStations[(l + 1) % 40]]).length());
        QVERIFY2(longest < 0.085, qPrintable(QString::number(longest)));
    }

    void lowerTwinMatchesAlongTheChord()
    {
        const DesignPtr d = DesignData::Create();
        QPolygonF a(STATIONS);
        for (int k = 0; k < STATIONS; ++k)
            a[k] = QPointF(1 - k / 1000.0, 0);
        // Stations 950 and 960 at the same distance from the trailing edge as station 100.
        a[100] = QPointF(0.5, 0);
        a[950] = QPointF(0.5, 0);
        a[960] = QPointF(0.5, 0);
        d->masterAirfoils[0] = a;
        QCOMPARE(Matching_Lower_Station(d.get(), 100), 950);
        // A cambered trailing edge: station 940 lies as far from the trailing edge in a
        // straight line as station 100 does, station 950 as far along the chord.
        a[100] = QPointF(0.9, 0.05);
        a[950] = QPointF(0.9, 0);
        a[960] = QPointF(0.5, 0);
        a[940] = QPointF(1 - std::hypot(0.1, 0.05), 0);
        d->masterAirfoils[0] = a;
        QCOMPARE(Matching_Lower_Station(d.get(), 100), 950);
        // A master airfoil without stations gives the first candidate, never a read beyond it.
        d->masterAirfoils[0] = QPolygonF();
        QCOMPARE(Matching_Lower_Station(d.get(), 100), 900);
    }

    void evenStationsNeverCrowd_data()
    {
        QTest::addColumn<int>("L");
        QTest::addColumn<int>("twin");
        QTest::addColumn<int>("panels");
        QTest::addColumn<int>("n");
        QTest::newRow("leading edge at 500") << 500 << 975 << 20 << 39;
        QTest::newRow("far forward leading edge") << 300 << 985 << 20 << 39;
        QTest::newRow("far back leading edge") << 599 << 970 << 20 << 39;
        QTest::newRow("twin right behind the leading edge") << 500 << 510 << 20 << 23;
        QTest::newRow("twin ahead of the leading edge") << 950 << 900 << 20 << 20;
        QTest::newRow("leading edge at the trailing edge") << 0 << 950 << 20 << 19;
        QTest::newRow("too many panels for the list") << 500 << 975 << 1000 << 67;
        QTest::newRow("no panels") << 500 << 975 << 0 << 2;
    }
    void evenStationsNeverCrowd()
    {
        // Increasing, more than 2 apart, on the profile, ending with the twin when it
        // lies behind the leading edge, and within the list.
        QFETCH(int, L);
        QFETCH(int, twin);
        QFETCH(int, panels);
        qint32 s[CFD_STATION_SLOTS];
        std::fill(s, s + CFD_STATION_SLOTS, -7);
        const int n = Even_Chord_Stations(L, twin, panels, s);
        QTEST(n, "n");
        QVERIFY(n + 1 < CFD_STATION_SLOTS);
        QCOMPARE(s[0], 0);
        QCOMPARE(s[n + 1], 0);
        for (int l = 1; l <= n; ++l) {
            QVERIFY2(s[l] > s[l - 1] + 2, qPrintable(QStringLiteral("entry %1").arg(l)));
            QVERIFY(s[l] <= 999);
        }
        if (twin > L + 2)
            QCOMPARE(s[n], twin);
        if (L > 2 && panels > 0 && panels < 100)
            QVERIFY(std::find(s, s + n + 1, L) != s + n + 1);
    }

    void stationsOfAnUnusableLeadingEdge()
    {
        // A design without rib airfoils keeps the leading-edge station it was given;
        // out of range it still gives stations on the profile.
        for (int L : {-40, 0, 999, 5000}) {
            const DesignPtr d = DesignData::Create();
            d->leStation[1] = L;
            qint32 s[CFD_STATION_SLOTS]{};
            const int n = Apame_Chord_Stations(d.get(), s);
            QVERIFY(n >= 2 && n <= 2 * CFD_SURFACE_PANELS - 1);
            for (int l = 0; l <= n; ++l)
                QVERIFY(s[l] >= 0 && s[l] <= 999);
            QCOMPARE(s[n + 1], 0);
        }
    }

    void largestDesignFitsTheBuffer()
    {
        // 126 cells, the most the recompute lays out: 505 inflated sections.
        const DesignPtr d = Recomputed(126);
        const Built b = Build(d.get(), 0);
        QVERIFY2(b.ok, qPrintable(b.message));
        QCOMPARE(b.S, 504);
        QCOMPARE(int(b.mesh.panels.size()), 504 * 41);
    }

    void totals_data()
    {
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("S");
        QTest::addColumn<int>("nodes");
        QTest::addColumn<int>("panels");
        QTest::newRow("40 smooth") << 40 << 1 << 40 << 1681 << 1640;
        QTest::newRow("40 inflated") << 40 << 0 << 160 << 6601 << 6560;
        QTest::newRow("7 smooth") << 7 << 1 << 7 << 41 * 8 << 7 * 41;
        QTest::newRow("7 inflated") << 7 << 0 << 28 << 41 * 29 << 28 * 41;
    }
    void totals()
    {
        QFETCH(int, cells);
        QFETCH(int, kind);
        const DesignPtr d = Recomputed(cells);
        QCOMPARE(d->cfdStationCount, 39);
        const Built b = Build(d.get(), kind);
        QVERIFY2(b.ok, qPrintable(b.message));
        QTEST(b.S, "S");
        QTEST(int(b.mesh.nodes.size()), "nodes");
        QTEST(int(b.mesh.panels.size()), "panels");
        QCOMPARE(b.mesh.panelCount, int(b.mesh.panels.size()));

        // Ids run from 1 in list order; surface nodes section by section, then the wake.
        const int n = 39, S = b.S, Ns = (n + 1) * (S + 1);
        for (int k = 0; k < b.mesh.nodes.size(); ++k) {
            const ApameNode &node = b.mesh.nodes[k];
            QCOMPARE(node.id, k + 1);
            QCOMPARE(node.section, k < Ns ? k / (n + 1) : k - Ns);
            QCOMPARE(node.position, k < Ns ? k % (n + 1) : n);
            QVERIFY(std::isfinite(node.x) && std::isfinite(node.y) && std::isfinite(node.z));
        }
        int surface = 0;
        for (int k = 0; k < b.mesh.panels.size(); ++k) {
            const ApamePanel &p = b.mesh.panels[k];
            QCOMPARE(p.id, k + 1);
            surface += p.type == 1;
            for (int c = 0; c < 4; ++c)
                QVERIFY(p.nodes[c] >= 1 && p.nodes[c] <= b.mesh.nodes.size());
        }
        QCOMPARE(surface, S * (n + 1));

        // The mesh runs from the left tip (y < 0) to the right tip, mirrored; the
        // solver's z is the negated design z.
        const float m = float(0.001 * d->dxfScale);
        const QVector3D tipTe = d->ribProfiles[d->lastRib][0] * m;
        QVERIFY(qAbs(b.mesh.nodes[0].y + tipTe.y()) < 1e-5f);
        QVERIFY(qAbs(b.mesh.nodes[Ns - n - 1].y - tipTe.y()) < 1e-5f);
        QVERIFY(qAbs(b.mesh.nodes[0].z + tipTe.z()) < 1e-5f);
        QVERIFY(qAbs(b.mesh.nodes[0].x - tipTe.x()) < 1e-5f);
        QVERIFY(tipTe.y() > 3.0f && tipTe.y() < 5.5f);
    }

    void middleSections()
    {
        // Even: the centre rib once, at y = 0. Odd: rib 1 and its mirror image.
        {
            const DesignPtr d = Recomputed(6);
            const Built b = Build(d.get(), 1);
            QVERIFY(b.ok);
            QCOMPARE(b.S, 6);
            const int n = d->cfdStationCount;
            for (int l = 0; l <= n; ++l)
                QCOMPARE(d->cfdSections[3][l].y(), 0.0f);
            QVERIFY(qAbs(d->cfdSections[3][10].x() - 0.001f * float(d->dxfScale) * d->ribProfiles[0][d->cfdStations[10]].x()) < 1e-6f);
        }
        {
            const DesignPtr d = Recomputed(7);
            const Built b = Build(d.get(), 1);
            QVERIFY(b.ok);
            QCOMPARE(b.S, 7);
            for (int l = 0; l <= d->cfdStationCount; ++l) {
                QCOMPARE(d->cfdSections[3][l].y(), -d->cfdSections[4][l].y());
                QCOMPARE(d->cfdSections[3][l].x(), d->cfdSections[4][l].x());
                QVERIFY(d->cfdSections[4][l].y() > 0);
            }
        }
    }

    void inflatedSectionOrder()
    {
        // Every section k = 0, 2, 4, 6, 8 of every cell is used once on each side, from
        // the left tip to the right tip: the spanwise position rises monotonically.
        for (int cells : {6, 7}) {
            const DesignPtr d = Recomputed(cells);
            const Built b = Build(d.get(), 0);
            QVERIFY(b.ok);
            QCOMPARE(b.S, 4 * cells);
            const float m = float(0.001 * d->dxfScale);
            const int l = 20;
            const int st = d->cfdStations[l];
            // Left tip: the tip rib mirrored; right tip: the tip rib.
            QVERIFY((d->cfdSections[0][l] - QVector3D(1, -1, 1) * d->inflatedShape[8][d->lastRib - 1][st] * m).length() < 1e-5f);
            QVERIFY((d->cfdSections[b.S][l] - d->inflatedShape[8][d->lastRib - 1][st] * m).length() < 1e-5f);
            for (int j = 1; j <= b.S; ++j)
                QVERIFY2(d->cfdSections[j][l].y() > d->cfdSections[j - 1][l].y(),
                         qPrintable(QStringLiteral("%1 cells, section %2").arg(cells).arg(j)));
        }
    }

    void panelNeighbours_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("section");
        QTest::addColumn<QList<int>>("expected");
        // n = 40, S = 40: panel (j, l) has id 41 j + l + 1.
        QTest::newRow("first strip, trailing edge") << 0 << 0 << QList<int>{42, 2, 0, 0};
        QTest::newRow("first strip, last station") << 40 << 0 << QList<int>{40, 82, 0, 0};
        QTest::newRow("middle") << 10 << 5 << QList<int>{5 * 41 + 10, 6 * 41 + 11, 5 * 41 + 12, 4 * 41 + 11};
        QTest::newRow("last strip") << 10 << 39 << QList<int>{39 * 41 + 10, 39 * 41 + 12, 38 * 41 + 11, 0};
        QTest::newRow("last strip, last station") << 40 << 39 << QList<int>{39 * 41 + 40, 38 * 41 + 41, 0, 0};
    }
    void panelNeighbours()
    {
        QFETCH(int, position);
        QFETCH(int, section);
        QFETCH(QList<int>, expected);
        const std::array<qint32, 4> nb = Panel_Neighbours(40, 40, position, section);
        QCOMPARE((QList<int>{nb[0], nb[1], nb[2], nb[3]}), expected);
    }

    void closingPanelAndWake()
    {
        const DesignPtr d = Recomputed(40);
        const Built b = Build(d.get(), 1);
        QVERIFY(b.ok);
        // The panel at the last station closes the section loop back to station 0
        // (n = 39, S = 40: node (j, l) has id 40 j + l + 1).
        const ApamePanel &closing = b.mesh.panels[39];
        QCOMPARE((QList<int>{closing.nodes[0], closing.nodes[1], closing.nodes[2], closing.nodes[3]}),
                 (QList<int>{40, 80, 41, 1}));
        // The first wake panel.
        const ApamePanel &w = b.mesh.panels[1600];
        QCOMPARE(w.id, 1601);
        QCOMPARE(w.type, 10);
        QCOMPARE((QList<int>{w.nodes[0], w.nodes[1], w.nodes[2], w.nodes[3]}), (QList<int>{41, 1, 1641, 1642}));
        QCOMPARE((QList<int>{w.neighbours[0], w.neighbours[1], w.neighbours[2], w.neighbours[3]}),
                 (QList<int>{1, 40, 0, 0}));
        QCOMPARE(b.mesh.panels.last().id, 1640);

        // Wake node: three mean chords behind the trailing edge, away from the middle
        // of the profile.
        const double c = d->flatArea / d->span;
        for (int j : {0, 20, 40}) {
            const ApameNode &te = b.mesh.nodes[j * 40];
            const ApameNode &wake = b.mesh.nodes[1640 + j];
            QCOMPARE(wake.id, 1641 + j);
            const QVector3D T(te.x, te.y, te.z), W(wake.x, wake.y, wake.z);
            QVERIFY(qAbs((W - T).length() - 3 * c) < 1e-4);
            const QVector3D M = (d->cfdSections[j][5] + d->cfdSections[j][33]) * 0.5f;
            const QVector3D away = (d->cfdSections[j][0] - M).normalized();
            QVERIFY((((W - T) / float(3 * c)) - QVector3D(away.x(), away.y(), -away.z())).length() < 1e-4f);
            QVERIFY(wake.x > te.x);
        }
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("said");
        QTest::newRow("no span") << "span" << "span";
        QTest::newRow("no flat area") << "area" << "flat area";
        QTest::newRow("negative flat area") << "negative area" << "flat area";
        QTest::newRow("ribs not built") << "scale" << "3D ribs";
        QTest::newRow("rib layout beyond the record") << "layout" << "cells";
        QTest::newRow("no cells") << "cells" << "cells";
        QTest::newRow("too many stations") << "stations" << "stations";
        QTest::newRow("too few stations") << "few stations" << "stations";
        QTest::newRow("station beyond the profile") << "station 1000" << "stations";
        QTest::newRow("undefined profile point") << "nan" << "undefined";
        QTest::newRow("profiles never built") << "zero profiles" << "degenerate";
    }
    void refusals()
    {
        QFETCH(QString, fault);
        QFETCH(QString, said);
        const DesignPtr d = Recomputed(6);
        if (fault == "span")
            d->span = 0;
        else if (fault == "area")
            d->flatArea = 0;
        else if (fault == "negative area")
            d->flatArea = -3;
        else if (fault == "scale")
            d->dxfScale = 0;
        else if (fault == "layout")
            d->lastRib = 80;
        else if (fault == "cells")
            d->lastRib = 0;
        else if (fault == "stations")
            d->cfdStationCount = 50;
        else if (fault == "few stations")
            d->cfdStationCount = 5;
        else if (fault == "station 1000")
            d->cfdStations[3] = 1000;
        else if (fault == "nan")
            d->ribProfiles[2][d->cfdStations[7]].setY(std::nanf(""));
        else if (fault == "zero profiles")
            for (auto &p : d->ribProfiles[3])
                p = QVector3D();
        for (int kind : {1, 0}) {
            if ((fault == "zero profiles" || fault == "nan") && kind == 0)
                continue;   // the inflated shape was built from the sound profiles
            const Built b = Build(d.get(), kind);
            QVERIFY(!b.ok);
            QVERIFY2(b.message.contains(said), qPrintable(b.message));
            QVERIFY(b.mesh.nodes.isEmpty() && b.mesh.panels.isEmpty());
        }
    }
};

KORVANE_TEST_MAIN_CORE(TestCfdMesh)
#include "tst_cfdmesh.moc"
