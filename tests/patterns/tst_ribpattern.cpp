// Rib patterns: the rib of the shipped template laid into its plane, the marks at
// the row stations, the mylar and the reinforcement lines, and the whole rib file
// written and read back by an independent DXF reader.
#include "korvane_test.h"

#include "designfixture.h"
#include "dxfreader.h"
#include "dxf/marks.h"
#include "dxf/dxfwriter.h"
#include "geometry/bilinear.h"
#include "patterns/allowances.h"
#include "patterns/minirib.h"
#include "patterns/ribpattern.h"
#include "record/designfile.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "record/recordhelpers.h"
#include "geometry/ribairfoils.h"

#include <QDir>
#include <cmath>

// The drawing the free writer functions of these tests build.
static DxfDrawing drawing;

namespace {

struct RibPattern {
    QPolygonF outline, marked, mylar, upper, upperMarks, lower, lowerMarks;
    QPolygon keys;
};

RibPattern Build(DesignData *d, int rib)
{
    RibPattern p;
    Build_Rib_Pattern(d, rib, p.outline, p.marked, p.keys, p.mylar, p.upper, p.upperMarks, p.lower, p.lowerMarks);
    return p;
}

// Points of one reinforcement end curve.
int Curve_Points()
{
    return Quad_Bezier_Through(QPointF(0, 0), QPointF(1, 1), QPointF(2, 0), 50).size();
}

bool Palindrome(const QPolygonF &p)
{
    for (int k = 0; k < p.size(); ++k)
        if (p[k] != p[p.size() - 1 - k])
            return false;
    return p.size() % 2 == 0;
}

}  // namespace

// The lines of a closed polygon, one from each point to the next and from the
// last to the first, that have a length in the drawing (four decimals).
int Lines_Of_Length(const DesignData *d, const QPolygonF &p)
{
    int n = 0;
    for (int k = 0; k < p.size(); ++k) {
        const QPointF a = p[k] * d->dxfScale, b = p[(k + 1) % p.size()] * d->dxfScale;
        if (std::abs(a.x() - b.x()) >= 1.5e-4 || std::abs(a.y() - b.y()) >= 1.5e-4)
            ++n;
    }
    return n;
}

class TestRibPattern : public QObject {
    Q_OBJECT
    DesignPtr tpl;   // the template, recomputed

private slots:
    void initTestCase()
    {
        tpl = DesignData::Create();
        QString why;
        QCOMPARE(Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"), tpl.get(),
                                  &why),
                 DesignReadStatus::Loaded);
        Resample_Rib_Airfoils(tpl.get(), [](const QString &, const QString &) {});
        Recalculate_Design(tpl.get());
        QVERIFY(tpl->dxfScale > 0);
    }

    // Every rib of the template: 1000 outline points from the trailing edge, the
    // chordwise extent in millimetres is the chord, marks at the row stations.
    void templateRibs()
    {
        DesignData *d = tpl.get();
        for (int rib = 0; rib <= d->lastRib; ++rib) {
            const RibPattern p = Build(d, rib);
            QCOMPARE(p.outline.size(), 1000);
            QCOMPARE(p.outline[0], QPointF(d->ribProfiles[rib][0].x(), 0));
            double lo = 1e9, hi = -1e9;
            for (const QPointF &q : p.outline) {
                lo = std::min(lo, q.x());
                hi = std::max(hi, q.x());
            }
            const double extentMm = (hi - lo) * d->dxfScale;
            const double chordMm = To_Metres(d, d->ribChord[rib]) * 1000;
            QVERIFY2(std::abs(extentMm - chordMm) < 0.01,   // single-precision profile points
                     qPrintable(QStringLiteral("rib %1: %2 mm against %3 mm").arg(rib).arg(extentMm).arg(chordMm)));

            // Marks at the row stations, with the lower-surface flag from the leading edge on.
            QCOMPARE(p.keys.size(), p.marked.size());
            const int le = d->leStation[rib];
            for (int r = 0; r < ROWS; ++r) {
                const int s = d->rowStations[r][rib];
                if (s < 0 || s >= 999)
                    continue;
                bool found = false;
                for (int k = 0; k < p.keys.size(); ++k)
                    if (p.keys[k].x() == s) {
                        found = true;
                        QCOMPARE(p.marked[k], p.outline[s]);
                        QCOMPARE(p.keys[k].y(), s >= le ? 1 : 0);
                    }
                QVERIFY2(found, qPrintable(QStringLiteral("rib %1 row %2").arg(rib).arg(r)));
            }
            bool leMarked = false;
            for (const QPoint &k : p.keys)
                leMarked |= k == QPoint(le, 1);
            QVERIFY(leMarked);
            QVERIFY(Palindrome(p.upper));
            QVERIFY(Palindrome(p.lower));
        }
        QVERIFY2(d->warnings.isEmpty(), qPrintable(d->warnings.join(QString())));
    }

    void ribWithoutProfileKeepsOutputs()
    {
        DesignPtr d = DesignData::Create();
        *d = *tpl;
        d->leStation[3] = 0;
        RibPattern p;
        p.outline << QPointF(1, 2);
        p.keys << QPoint(3, 4);
        p.lower << QPointF(5, 6);
        Build_Rib_Pattern(d.get(), 3, p.outline, p.marked, p.keys, p.mylar, p.upper, p.upperMarks, p.lower,
                          p.lowerMarks);
        QCOMPARE(p.outline, QPolygonF({QPointF(1, 2)}));
        QCOMPARE(p.keys, QPolygon({QPoint(3, 4)}));
        QCOMPARE(p.lower, QPolygonF({QPointF(5, 6)}));
        Rib_Plane_Outline(d.get(), 3, p.outline);
        QCOMPARE(p.outline.size(), 1);

        // A rib outside the record or a leading edge outside the profile: a warning, no change.
        d->leStation[4] = 1200;
        Build_Rib_Pattern(d.get(), 4, p.outline, p.marked, p.keys, p.mylar, p.upper, p.upperMarks, p.lower,
                          p.lowerMarks);
        Build_Rib_Pattern(d.get(), 70, p.outline, p.marked, p.keys, p.mylar, p.upper, p.upperMarks, p.lower,
                          p.lowerMarks);
        QCOMPARE(p.outline, QPolygonF({QPointF(1, 2)}));
        QCOMPARE(d->warnings.size(), 2);
    }

    void mylarZone_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("typical") << 20 << 30;
        QTest::newRow("one unit") << 1 << 1;
    }
    void mylarZone()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        DesignPtr d = DesignData::Create();
        *d = *tpl;
        d->mylarBefore = before;
        d->mylarAfter = after;
        const int rib = 5;
        const RibPattern p = Build(d.get(), rib);
        const QPolygonF curve = Mylar_Curve(d.get(), rib);
        QVERIFY(curve.size() >= 2);
        const int le = d->leStation[rib];
        const int s = le - before * 1000 / 300;
        const int e = le + after * 1000 / 300;
        const int zone = std::max(0, e - s - 1);
        QCOMPARE(p.mylar.size(), zone + curve.size());
        for (int k = 0; k < zone; ++k)
            QCOMPARE(p.mylar[k], p.outline[s + 1 + k]);
        for (int k = 0; k < curve.size(); ++k)
            QCOMPARE(p.mylar[zone + k], curve[curve.size() - 1 - k]);
        // The curve runs from the start station's point to the end station's point.
        QVERIFY(QLineF(curve.first(), p.outline[s]).length() < 1e-9);
        QCOMPARE(curve.last(), p.outline[e]);
    }

    // A mylar longer than the profile is cut at the trailing edge, with a warning.
    void mylarPastTrailingEdge()
    {
        DesignPtr d = DesignData::Create();
        *d = *tpl;
        d->mylarBefore = 400;   // 1333 stations
        const QPolygonF curve = Mylar_Curve(d.get(), 5);
        QVERIFY(!curve.isEmpty());
        const RibPattern p = Build(d.get(), 5);
        QVERIFY(QLineF(curve.first(), p.outline[0]).length() < 1e-9);
        QCOMPARE(d->warnings.size(), 1);
        d->mylarAfter = 2147483647;
        d->upperReinforcementExtent[1] = -2147483647;
        const RibPattern q = Build(d.get(), 5);
        QCOMPARE(q.mylar.last(), q.outline[0]);
        QCOMPARE(Mylar_Curve(d.get(), 5).last(), q.outline[999]);
    }

    void upperReinforcement()
    {
        const int q = Curve_Points();
        DesignPtr d = DesignData::Create();
        *d = *tpl;
        const int rib = 2;
        d->upperReinforcementExtent[0] = 0;
        d->upperReinforcementExtent[1] = 0;
        RibPattern p = Build(d.get(), rib);
        QCOMPARE(p.upper.size(), 2 * (q + q));   // two curves, there and back
        QVERIFY(p.upperMarks.isEmpty());

        d->upperReinforcementExtent[0] = 60;
        d->upperReinforcementExtent[1] = 2000;   // reaches past the last station
        for (int k = 0; k < 4; ++k)
            d->upperReinforcementPoints[k] = QPointF(0.25 * k + 0.1, 0.8);
        p = Build(d.get(), rib);
        const int le = d->leStation[rib];
        QCOMPARE(p.upper.size(), 2 * (q + (998 - (le - 60)) + q));
        QCOMPARE(p.upper[q], p.outline[le - 59]);
        // The end curve starts at the lower trailing-edge point.
        QCOMPARE(p.upper[q + 998 - (le - 60)], p.outline[999]);
        QVERIFY(Palindrome(p.upper));

        // Out-of-range positions and factors act as the nearest allowed value.
        const QPolygonF clampedRef = Upper_Reinforcement_Line(d.get(), rib, QPolygonF());
        d->upperReinforcementPoints[0] = QPointF(-5, 0.8);
        d->upperReinforcementPoints[1] = QPointF(0.35, 9);
        const QPolygonF a = Upper_Reinforcement_Line(d.get(), rib, QPolygonF());
        d->upperReinforcementPoints[0] = QPointF(0.001, 0.8);
        d->upperReinforcementPoints[1] = QPointF(0.35, 3);
        QCOMPARE(Upper_Reinforcement_Line(d.get(), rib, QPolygonF()), a);
        QVERIFY(a != clampedRef);
    }

    void lowerReinforcement()
    {
        const int q = Curve_Points();
        DesignPtr d = DesignData::Create();
        *d = *tpl;
        const int rib = 2;
        d->lowerReinforcementExtent[0] = 10;
        d->lowerReinforcementExtent[1] = 15;
        for (int k = 0; k < 4; ++k)
            d->lowerReinforcementPoints[k] = QPointF(0.2 * k + 0.1, 0.9);
        RibPattern p = Build(d.get(), rib);
        const int c = (d->rowStations[1][rib] + d->rowStations[2][rib]) / 2;
        const int zone = (c + 15) - (c - 10) - 1;
        QCOMPARE(p.lower.size(), 2 * (q + zone + q));
        QCOMPARE(p.lower[q], p.outline[c - 9]);
        QVERIFY(Palindrome(p.lower));
        // The curve into the zone ends next to the zone start point (station c - 10).
        QVERIFY(QLineF(p.lower[q - 1], p.outline[c - 10]).length() < QLineF(p.outline[c - 10], p.outline[c + 15]).length());
        // Lower positions and factors are used as stored, without limits.
        const QPolygonF ref = Lower_Reinforcement_Line(d.get(), rib, QPolygonF());
        d->lowerReinforcementPoints[1] = QPointF(0.3, 5);
        QVERIFY(Lower_Reinforcement_Line(d.get(), rib, QPolygonF()) != ref);
        d->lowerReinforcementPoints[1] = QPointF(0.3, 3);
        const QPolygonF at3 = Lower_Reinforcement_Line(d.get(), rib, QPolygonF());
        d->lowerReinforcementPoints[1] = QPointF(0.3, 5);
        QVERIFY(Lower_Reinforcement_Line(d.get(), rib, QPolygonF()) != at3);
    }

    // The rear mini rib's cut line leaves its cavity, from the last upper point to
    // the cavity's end point, without allowance; every other segment is offset.
    void rearMiniRibCutLine()
    {
        DesignPtr d = DesignData::Create();
        *d = *tpl;
        d->rearMiniRibPercent = 40;
        d->rearRibCavity = 0.2;
        QList<QVector3D> points;
        Build_Rear_Mini_Rib(d.get(), 4, points);
        const QPolygonF outline = d->miniRibOutlines[3];
        const int n = outline.size();
        const int a = d->rearMiniRibCount;
        QVERIFY(a >= 2 && n > a + 10);
        const int last = n + d->rearMiniRibEndStation - 1000;
        QCOMPARE(outline[a - 1], outline[a]);          // the last upper point twice
        QCOMPARE(outline[last], outline[last + 1]);    // the cavity's end point twice
        const double allowance = From_Metres(d.get(), 0.01);
        const QPolygonF cut = Offset_Polyline_Except_Range(d.get(), allowance, outline);
        QCOMPARE(cut[0], outline[n - 1]);
        int k = 1;
        for (int i = 0; i + 1 < n; ++i) {
            if (i >= a - 1 && i <= last) {
                QCOMPARE(cut[k++], outline[i]);
                continue;
            }
            for (int j = 0; j < 2; ++j) {
                const QPointF p = cut[k++];
                const QPointF q = outline[i + j];
                QVERIFY(std::abs(QLineF(p, q).length() - allowance) < 1e-9);
            }
        }
        QCOMPARE(k, cut.size());
    }

    // The rib file of the template: outlines, allowances, mylar and marks, read back
    // by an independent reader.
    void ribFileReadBack()
    {
        DesignData *d = tpl.get();
        const QString folder = qEnvironmentVariable("KORVANE_WORK_DIR", QDir::tempPath()) + QStringLiteral("/ribs");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        App_State()->outputFolder = folder;
        App_State()->dxfMode = true;
        d->controlPointDiameter = 4;
        const double allowance = From_Metres(d, d->sideSeamAllowance * 0.001);
        Dxf_Begin(drawing);
        int outlineLines = 0, cutLines = 0, marks = 0, mylarLines = 0;
        QList<int> triangles;
        const int ribs = d->lastRib + 1;
        for (int rib = 0; rib < ribs; ++rib) {
            RibPattern p = Build(d, rib);
            const QPointF shift(0, 300.0 * rib);
            p.outline.translate(shift);
            p.marked.translate(shift);
            p.mylar.translate(shift);
            const QPolygonF cut = Offset_Polyline_Step5(-allowance, p.outline);
            Dxf_Polygon(drawing, d, p.outline, QStringLiteral("Ribs"), 1, true);
            Dxf_Polygon(drawing, d, cut, QStringLiteral("Cut"), 2, true);
            Dxf_Polygon(drawing, d, p.mylar, QStringLiteral("Mylar"), 3, true);
            Dxf_Flagged_Marks(drawing, d, p.marked, p.keys, QStringLiteral("Marks"));
            // A closed polygon of n points is n lines, less those of no length
            // (a closed trailing edge, a mark's repeated first point).
            outlineLines += Lines_Of_Length(d, p.outline);
            cutLines += Lines_Of_Length(d, cut);
            mylarLines += Lines_Of_Length(d, p.mylar);
            for (const QPoint &k : p.keys)
                marks += k.y() ? 3 : 16;
            Dxf_Text(drawing, d, QPointF(), p.outline[500], QStringLiteral("Text"), 0, QStringLiteral("rib %1").arg(rib),
                     QFont(QStringLiteral("Sans"), 12));
        }
        QVERIFY(Dxf_Write(drawing, App_State(), QStringLiteral("ribs.dxf")));
        App_State()->dxfMode = false;

        const DxfReadBack r = Read_Dxf_Back(folder + QStringLiteral("/ribs.dxf"));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.errors, 0);
        QHash<QString, int> perLayer;
        QHash<QString, QSet<int>> colours;
        double firstX = 0, firstY = 0;
        bool first = true;
        for (const QJsonValue &v : r.entities) {
            const QJsonObject e = v.toObject();
            const QString layer = e.value("layer").toString();
            ++perLayer[layer];
            colours[layer].insert(e.value("color").toInt());
            if (layer == QLatin1String("Text"))
                QVERIFY(e.value("height").toDouble() > 0);
            if (first && layer == QLatin1String("Ribs")) {
                firstX = e.value("start").toArray().at(0).toDouble();
                firstY = e.value("start").toArray().at(1).toDouble();
                first = false;
            }
        }
        QCOMPARE(perLayer.value("Ribs"), outlineLines);
        QCOMPARE(perLayer.value("Cut"), cutLines);
        QCOMPARE(perLayer.value("Mylar"), mylarLines);
        QCOMPARE(perLayer.value("Marks"), marks);
        QCOMPARE(perLayer.value("Text"), ribs);
        QCOMPARE(colours.value("Marks"), QSet<int>({4}));
        QCOMPARE(colours.value("Ribs"), QSet<int>({1}));
        // The first point of rib 0 is its trailing edge, in millimetres.
        QVERIFY(std::abs(firstX - d->ribProfiles[0][0].x() * d->dxfScale) < 1e-3);
        QVERIFY(std::abs(firstY) < 1e-3);
    }
};

KORVANE_TEST_MAIN(TestRibPattern)
#include "tst_ribpattern.moc"
