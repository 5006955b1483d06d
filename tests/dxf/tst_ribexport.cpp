// Rib and mini-rib pattern files of the shipped template, written and read back by
// an independent DXF reader: layer families, entity counts, finite coordinates,
// chord extents, allowances, holes inside their part, the layout rules; and the
// preview drawing the same outlines as the file.
#include "korvane_test.h"

#include "dxfchains.h"
#include "dxfreader.h"
#include "dxf/dxfwriter.h"
#include "dxf/miniribexport.h"
#include "dxf/patternwork.h"
#include "dxf/ribexport.h"
#include "geometry/core/constants.h"
#include "patterns/minirib.h"
#include "patterns/ribpattern.h"
#include "record/appstate.h"
#include "record/designfile.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "record/recordhelpers.h"
#include "geometry/ribairfoils.h"
#include "geometry/stations.h"

#include <QDir>
#include <QHash>
#include <QPainterPath>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <QJsonArray>

#include <cmath>
#include <memory>

namespace {

QString Work_Dir(const QString &sub)
{
    const QString dir = qEnvironmentVariable("KORVANE_WORK_DIR", QDir::tempPath()) + QLatin1Char('/') + sub;
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

double Extent_Along(const QPolygonF &p, const QPointF &dir)
{
    double lo = 1e300, hi = -1e300;
    for (const QPointF &q : p) {
        const double t = QPointF::dotProduct(q, dir);
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    }
    return hi - lo;
}

double Median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

double Chord_Mm(const DesignData *d, int rib)
{
    return To_Metres(d, d->ribChord[rib]) * 1000;
}

// Subpaths of a painter path as point lists, with whether they hold curves.
struct SubPath {
    QPolygonF points;
    bool curved = false;
};

QList<SubPath> Sub_Paths(const QPainterPath &path)
{
    QList<SubPath> out;
    for (int k = 0; k < path.elementCount(); ++k) {
        const QPainterPath::Element e = path.elementAt(k);
        if (e.isMoveTo() || out.isEmpty())
            out.append(SubPath());
        if (e.isCurveTo() || e.type == QPainterPath::CurveToDataElement)
            out.last().curved = true;
        out.last().points << QPointF(e.x, e.y);
    }
    return out;
}

int Straight_Sub_Paths(const QPainterPath &path)
{
    int n = 0;
    for (const SubPath &s : Sub_Paths(path))
        if (!s.curved)
            ++n;
    return n;
}

bool Degenerate(const DxfChain &c)
{
    for (const QPointF &p : c.points)
        if (QLineF(p, c.points.first()).length() > 1e-6)
            return false;
    return true;
}

// Cross-port holes on: one division, 3 mm from the corners, rounding 3, in the
// groups of loaded and intermediate ribs and of both mini-rib kinds.
void Holes_On(DesignData *d)
{
    for (int g = 0; g < 4; ++g) {
        for (CrossPortTriangle &t : d->crossPortGroups[g].triangles) {
            t.divisions = 1;
            t.offsetMm = 3;
            t.rounding = 3;
        }
        for (CrossPortQuad &q : d->crossPortGroups[g].quads) {
            q.divisions = 1;
            q.offsetMm = 3;
            q.rounding = 3;
        }
    }
}

QPolygonF Closed(QPolygonF p)
{
    if (!p.isEmpty())
        p << p.first();
    return p;
}

// Ribs of the turn test, their base-line angle and the turn expected on the sheet.
struct RibTurn {
    int rib;
    double angle;
    double turn;
};
const RibTurn RIB_TURNS[] = {{2, 1.6, 2.094395102}, {4, 1.5, HALF_PI}};

// The box of a TEXT entity as a DXF reader sizes it (one height per character,
// a third of a height below the baseline), in drawing units.
QPolygonF Text_Box(const QJsonObject &e)
{
    const double h = e.value(QStringLiteral("height")).toDouble();
    const double w = h * e.value(QStringLiteral("text")).toString().size();
    const double a = e.value(QStringLiteral("rotation")).toDouble() * M_PI / 180;
    const QJsonArray at = e.value(QStringLiteral("insert")).toArray();
    const QPointF o(at[0].toDouble(), at[1].toDouble());
    const QPointF u(std::cos(a), std::sin(a)), v(-std::sin(a), std::cos(a));
    return QPolygonF({o - v * (h / 3), o + u * w - v * (h / 3), o + u * w + v * h, o + v * h});
}

// Every corner of the box inside the polygon.
bool Box_Inside(const QPolygonF &box, const QPolygonF &polygon)
{
    for (const QPointF &c : box)
        if (!polygon.containsPoint(c, Qt::OddEvenFill))
            return false;
    return true;
}

}  // namespace

class TestRibExport : public QObject {
    Q_OBJECT
    DesignPtr tpl;
    DesignPtr d;

    PatternWork Work(int width = 1000, int height = 600)
    {
        PatternWork w;
        w.design = d.get();
        w.appState = App_State();
        w.width = width;
        w.height = height;
        return w;
    }

    DxfReadBack Export_Read(bool (*exporter)(PatternWork &, QString *), const QString &file, PatternWork &w)
    {
        const QString dir = Work_Dir(QString(QTest::currentTestFunction()) + QLatin1Char('_')
                                     + QString(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
        App_State()->outputFolder = dir;
        App_State()->dxfMode = true;
        QString message;
        const bool ok = exporter(w, &message);
        App_State()->dxfMode = false;
        if (!ok) {
            DxfReadBack r;
            r.message = message;
            return r;
        }
        return Read_Dxf_Back(dir + QLatin1Char('/') + file);
    }

    // The template with everything the rib and mini-rib drawings show: both mini ribs
    // in every cell, wide spacing, both reinforcement zones, cross-port holes. Its
    // three drawings are written and read back once, for every test that reads them.
    DesignPtr full;
    QHash<QString, DxfReadBack> fullRead;   // by file
    std::unique_ptr<DxfReadBack> turnRead;   // the drawing of ribTurn's rows

    void Use_Full_Design()
    {
        if (!full) {
            full = DesignData::Create();
            *full = *tpl;
            full->frontMiniRibBefore = 8;
            full->frontMiniRibAfter = 12;
            full->rearMiniRibPercent = 30;
            for (int k = 0; k < 66; ++k)
                full->frontMiniRibFlags[k] = full->rearMiniRibFlags[k] = true;
            Recalculate_Design(full.get());
            full->dxfWideSpacing = true;
            full->upperReinforcementExtent[0] = std::max(full->upperReinforcementExtent[0], 40);
            full->upperReinforcementExtent[1] = std::max(full->upperReinforcementExtent[1], 40);
            full->lowerReinforcementExtent[0] = std::max(full->lowerReinforcementExtent[0], 30);
            full->lowerReinforcementExtent[1] = std::max(full->lowerReinforcementExtent[1], 30);
            Holes_On(full.get());
        }
        *d = *full;
    }

    // A drawing of the full design (Use_Full_Design), in a 1000 x 600 area.
    const DxfReadBack &Full_Read_Back(bool (*exporter)(PatternWork &, QString *), const QString &file)
    {
        if (!fullRead.contains(file)) {
            Use_Full_Design();
            PatternWork w = Work(1000, 600);
            const QString dir = Work_Dir(QStringLiteral("full"));
            App_State()->outputFolder = dir;
            App_State()->dxfMode = true;
            QString message;
            const bool ok = exporter(w, &message);
            App_State()->dxfMode = false;
            DxfReadBack r;
            r.message = message;
            fullRead.insert(file, ok ? Read_Dxf_Back(dir + QLatin1Char('/') + file) : r);
        }
        Use_Full_Design();
        return fullRead[file];
    }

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
        d = DesignData::Create();
    }

    void init() { *d = *tpl; }

    // "ribs.dxf" with wide spacing and both reinforcement zones: one layer family
    // per rib, the net outline as long as the chord, the cut outline the allowance
    // outside it, holes inside the rib, marks per marked point, the label at the
    // trailing edge, the tip rib pushed out and without holes.
    void ribsFile()
    {
        const DxfReadBack &r = Full_Read_Back(&Export_Ribs_Dxf, QStringLiteral("ribs.dxf"));
        PatternWork w = Work(1000, 600);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.errors, 0);
        QVERIFY(All_Finite(r.entities));
        const QList<DxfChain> chains = Dxf_Chains(r.entities);
        const double scale = d->dxfScale;
        const double allowanceMm = d->sideSeamAllowance;
        const int first = d->centreRib ? 0 : d->firstRib;

        QSet<QString> expectedLayers;
        int holesSeen = 0;
        double previousX = 0;
        for (int i = first; i <= d->lastRib; ++i) {
            const QString L = QStringLiteral("RIB.%1").arg(i);
            QPolygonF outline, marked, mylar, a, am, b, bm;
            QPolygon keys;
            Build_Rib_Pattern(d.get(), i, outline, marked, keys, mylar, a, am, b, bm);
            for (const char *suffix : {"", ".saw", ".rod_1", ".rod_2", ".rod.saw"})
                expectedLayers << L + QLatin1String(suffix);
            // A mylar of no extent (the template's mylar is off) is no part to draw.
            bool mylarExtent = false;
            for (const QPointF &p : mylar)
                mylarExtent = mylarExtent || QLineF(p, mylar.first()).length() > 1e-6;
            if (mylarExtent)
                expectedLayers << L + QStringLiteral(".milar");

            QList<DxfChain> net, cut, marks, saw;
            for (const DxfChain &c : chains) {
                if (c.layer == L + QStringLiteral(".saw") && !Degenerate(c))
                    saw << c;
                else if (c.layer == L && c.colour == 1 && !Degenerate(c))
                    cut << c;
                else if (c.layer == L && c.colour == 4 && !Degenerate(c))
                    marks << c;
            }
            QCOMPARE(saw.size(), 1);
            QCOMPARE(saw[0].colour, 3);
            QVERIFY(saw[0].closed());
            const QPolygonF netMm = saw[0].points;

            // Chord direction on the sheet: the rib is turned about its trailing edge.
            const double turn = d->baseLineAngle[i] > HALF_PI ? 2.094395102 : HALF_PI;
            const QPointF chordDir(std::cos(turn), std::sin(turn));
            const double chord = Chord_Mm(d.get(), i);
            QVERIFY2(std::abs(Extent_Along(netMm, chordDir) - chord) < 0.02,
                     qPrintable(QStringLiteral("rib %1: %2 against %3").arg(i).arg(Extent_Along(netMm, chordDir)).arg(chord)));

            // The cut outline is the largest colour-1 chain; the rest are holes.
            std::sort(cut.begin(), cut.end(),
                      [](const DxfChain &x, const DxfChain &y) { return x.points.size() > y.points.size(); });
            QVERIFY(!cut.isEmpty());
            QVERIFY(cut[0].closed());
            const double cutExtent = Extent_Along(cut[0].points, chordDir);
            // The allowance beyond the leading edge and behind the trailing edge,
            // whose square cut reaches a little farther at its ends.
            QVERIFY2(cutExtent > chord + 2 * allowanceMm - 0.05 && cutExtent < chord + 2 * allowanceMm + 1,
                     qPrintable(QStringLiteral("rib %1 cut extent %2").arg(i).arg(cutExtent)));
            QList<double> gaps;
            for (const QPointF &p : cut[0].points)
                gaps << Distance_To_Polyline(p, netMm);
            QVERIFY2(std::abs(Median(gaps) - allowanceMm) < 0.15 * allowanceMm,
                     qPrintable(QStringLiteral("rib %1 allowance %2").arg(i).arg(Median(gaps))));
            // The allowance all round, from both sides: every cut vertex and every
            // net vertex at the allowance from the other line, to 0.05 mm, but
            // about the trailing edge, which is cut square one allowance behind
            // its point (there nothing nearer than the allowance).
            const QPointF te = netMm.first();
            const QPolygonF cutMm = cut[0].points;
            for (const QPolygonF *from : {&cutMm, &netMm}) {
                const QPolygonF &to = from == &cutMm ? netMm : cutMm;
                for (const QPointF &p : *from) {
                    const double gap = Distance_To_Polyline(p, to);
                    const bool atTe = QLineF(p, te).length() < 2 * allowanceMm;
                    QVERIFY2(atTe ? gap > allowanceMm - 0.05 : std::abs(gap - allowanceMm) < 0.05,
                             qPrintable(QStringLiteral("rib %1: %2 vertex (%3, %4) at %5 from the %6 line")
                                            .arg(i)
                                            .arg(from == &cutMm ? "cut" : "net")
                                            .arg(p.x())
                                            .arg(p.y())
                                            .arg(gap)
                                            .arg(from == &cutMm ? "net" : "cut")));
                }
            }
            for (int h = 1; h < cut.size(); ++h) {
                QVERIFY(cut[h].closed());
                for (const QPointF &p : cut[h].points)
                    QVERIFY2(netMm.containsPoint(p, Qt::OddEvenFill),
                             qPrintable(QStringLiteral("rib %1 hole point outside the rib").arg(i)));
            }
            holesSeen += cut.size() - 1;
            if (i == d->lastRib)
                QCOMPARE(cut.size(), 1);

            // Marks: flagged and 12-segment marks on loaded ribs, 12-segment only else.
            QCOMPARE(marks.size(), (Is_Loaded_Rib(d.get(), i) ? 2 : 1) * int(marked.size()));

            // One label, inside the rib (no longer from its trailing edge out
            // through the cut line), along the chord or square to it.
            int labels = 0;
            for (const QJsonValue &v : r.entities) {
                const QJsonObject e = v.toObject();
                if (e.value(QStringLiteral("type")).toString() != QLatin1String("TEXT")
                    || e.value(QStringLiteral("layer")).toString() != L)
                    continue;
                ++labels;
                QCOMPARE(e.value(QStringLiteral("text")).toString(), L);
                const double rotation = e.value(QStringLiteral("rotation")).toDouble();
                QVERIFY(rotation == -90.0 || rotation == 0.0);
                QVERIFY2(Box_Inside(Text_Box(e), Closed(netMm)), qPrintable(L));
            }
            QCOMPARE(labels, 1);

            // Placement: the trailing edge sits at (x, 0.2 H) from its own place.
            const double x = netMm.first().x() / scale - outline.first().x();
            QVERIFY(std::abs(netMm.first().y() / scale - int(0.2 * w.height)) < 1e-3);
            if (i == d->lastRib && i >= 2) {
                double lo = 1e300, hi = -1e300;
                for (int k = 0; k < std::min<int>(998, netMm.size()); ++k) {
                    lo = std::min(lo, netMm[k].x() / scale);
                    hi = std::max(hi, netMm[k].x() / scale);
                }
                const double step = 1.5 * d->ribChord[i - 2] / d->ribChord[i - 1] * (hi - lo);
                const double expected = int((1.0 / d->lastRib + 1) * int(previousX + step));
                QVERIFY2(std::abs(x - expected) < 1.01,
                         qPrintable(QStringLiteral("tip rib at %1, expected %2").arg(x).arg(expected)));
            }
            QVERIFY(i == first || x > previousX);
            previousX = x;
        }
        QVERIFY2(holesSeen > 0, "the template's ribs carry cross-port holes");

        QSet<QString> layers;
        for (const DxfChain &c : chains)
            layers << c.layer;
        QCOMPARE(layers, expectedLayers);
    }

    // Without wide spacing and without reinforcement zones there is no ".saw",
    // ".rod_1", ".rod_2" or ".rod.saw" layer; with an odd cell count the file
    // starts at rib 1.
    void ribsFileLean()
    {
        d->dxfWideSpacing = false;
        for (int k = 0; k < 2; ++k)
            d->upperReinforcementExtent[k] = d->lowerReinforcementExtent[k] = 0;
        PatternWork w = Work();
        const DxfReadBack r = Export_Read(&Export_Ribs_Dxf, QStringLiteral("ribs.dxf"), w);
        QVERIFY2(r.ok, qPrintable(r.message));
        QSet<QString> layers;
        for (const QJsonValue &v : r.entities)
            layers << v.toObject().value(QStringLiteral("layer")).toString();
        for (const QString &l : layers)
            QVERIFY2(!l.contains(QLatin1String(".saw")) && !l.contains(QLatin1String(".rod")), qPrintable(l));
        QCOMPARE(layers.contains(QStringLiteral("RIB.0")), d->centreRib);
        QVERIFY(layers.contains(QStringLiteral("RIB.1")));
        QVERIFY(layers.contains(QStringLiteral("RIB.%1").arg(d->lastRib)));
    }

    // A rib without profile is left out with a warning instead of repeating the
    // rib before it under its own label.
    void ribWithoutProfile()
    {
        const int rib = 3;
        d->leStation[rib] = 0;
        d->warnings.clear();
        PatternWork w = Work();
        const DxfReadBack r = Export_Read(&Export_Ribs_Dxf, QStringLiteral("ribs.dxf"), w);
        QVERIFY2(r.ok, qPrintable(r.message));
        QSet<QString> layers;
        for (const QJsonValue &v : r.entities)
            layers << v.toObject().value(QStringLiteral("layer")).toString();
        QVERIFY(layers.contains(QStringLiteral("RIB.%1").arg(rib - 1)));
        QVERIFY(layers.contains(QStringLiteral("RIB.%1").arg(rib + 1)));
        QVERIFY(!layers.contains(QStringLiteral("RIB.%1").arg(rib)));
        QCOMPARE(d->warnings.size(), 1);
        QVERIFY(d->warnings[0].contains(QStringLiteral("Rib %1").arg(rib)));
    }

    // A rib steeper than a right angle is turned by 120 degrees, others by 90. One
    // drawing holds the rib of every row.
    void ribTurn_data()
    {
        QTest::addColumn<int>("rib");
        QTest::addColumn<double>("turn");
        for (const RibTurn &t : RIB_TURNS)
            QTest::newRow(qPrintable(QStringLiteral("rib %1 at %2 rad").arg(t.rib).arg(t.angle))) << t.rib << t.turn;
    }
    void ribTurn()
    {
        QFETCH(int, rib);
        QFETCH(double, turn);
        if (!turnRead) {
            for (const RibTurn &t : RIB_TURNS)
                d->baseLineAngle[t.rib] = t.angle;
            d->dxfWideSpacing = true;
            PatternWork w = Work();
            turnRead = std::make_unique<DxfReadBack>(Export_Read(&Export_Ribs_Dxf, QStringLiteral("ribs.dxf"), w));
        }
        const DxfReadBack &r = *turnRead;
        QVERIFY2(r.ok, qPrintable(r.message));
        QPolygonF net;
        for (const DxfChain &c : Dxf_Chains(r.entities))
            if (c.layer == QStringLiteral("RIB.%1.saw").arg(rib) && !Degenerate(c))
                net = c.points;
        QVERIFY(net.size() > 900);
        // The leading edge is the point farthest from the trailing edge; in the rib's
        // plane it lies toward smaller x.
        QPointF le = net.first();
        for (const QPointF &p : net)
            if (QLineF(net.first(), p).length() > QLineF(net.first(), le).length())
                le = p;
        const QPointF v = le - net.first();
        const double seen = std::atan2(v.y(), v.x());
        double diff = std::remainder(seen - (turn + PI), 2 * PI);
        QVERIFY2(std::abs(diff) < 0.05, qPrintable(QStringLiteral("direction %1").arg(seen)));
    }

    // The spacing rule and its guards: a ratio whose rib is outside the record or
    // whose divisor is 0 counts as 1.
    void layoutStep_data()
    {
        QTest::addColumn<int>("lastRib");
        QTest::addColumn<int>("rib");
        QTest::addColumn<double>("c0");
        QTest::addColumn<double>("c1");
        QTest::addColumn<double>("c2");
        QTest::addColumn<double>("expected");
        // Outline 10 units wide: 1.5 x 10 x ratio.
        QTest::newRow("inner rib, next chord") << 5 << 1 << 0.0 << 300.0 << 200.0 << 15.0 * 1.5;
        QTest::newRow("tip rib, two ribs before") << 2 << 2 << 300.0 << 200.0 << 100.0 << 15.0 * 1.5;
        QTest::newRow("tip rib 1, rib -1 outside") << 1 << 1 << 300.0 << 200.0 << 0.0 << 15.0;
        QTest::newRow("tip rib 0") << 0 << 0 << 300.0 << 0.0 << 0.0 << 15.0;
        QTest::newRow("next chord 0") << 5 << 0 << 300.0 << 0.0 << 0.0 << 15.0;
        QTest::newRow("tip, chord before 0") << 2 << 2 << 300.0 << 0.0 << 100.0 << 15.0;
    }
    void layoutStep()
    {
        QFETCH(int, lastRib);
        QFETCH(int, rib);
        QFETCH(double, c0);
        QFETCH(double, c1);
        QFETCH(double, c2);
        QFETCH(double, expected);
        d->lastRib = lastRib;
        d->ribChord[0] = c0;
        d->ribChord[1] = c1;
        d->ribChord[2] = c2;
        QPolygonF outline;
        // x from 3 to 13 over the first 998 points; the last two lie far out and do not count.
        for (int k = 0; k < 1000; ++k)
            outline << QPointF(k == 0 ? 3 : k == 1 ? 13 : k < 998 ? 8 : 500, k);
        QCOMPARE(Rib_Layout_Step(d.get(), rib, outline), expected);
        QCOMPARE(Rib_Layout_Step(d.get(), rib, QPolygonF()), 0.0);
    }


    // Front and rear mini-rib files: one layer per flagged cell (cell 0 never, the
    // rear file never the cell before the tip), net and cut outlines, marks, holes
    // inside their piece, labels, and the placement and step rules.
    void miniRibFiles_data()
    {
        QTest::addColumn<bool>("frontFamily");
        QTest::newRow("front") << true;
        QTest::newRow("rear") << false;
    }
    void miniRibFiles()
    {
        QFETCH(bool, frontFamily);
        const DxfReadBack &r = frontFamily
            ? Full_Read_Back(&Export_Front_Mini_Ribs_Dxf, QStringLiteral("frontmini.dxf"))
            : Full_Read_Back(&Export_Rear_Mini_Ribs_Dxf, QStringLiteral("rearmini.dxf"));
        PatternWork w = Work(1000, 600);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.errors, 0);
        QVERIFY(All_Finite(r.entities));
        const QList<DxfChain> chains = Dxf_Chains(r.entities);
        const double scale = d->dxfScale;
        const int lastCell = frontFamily ? d->lastRib - 1 : d->lastRib - 2;
        QVERIFY(lastCell >= 2);

        QSet<QString> expectedLayers, layers;
        for (const QJsonValue &v : r.entities)
            layers << v.toObject().value(QStringLiteral("layer")).toString();
        double x = frontFamily ? 1000 / 50 : 1000 / 100;
        int holesSeen = 0;
        for (int k = 1; k <= lastCell; ++k) {
            const QString L = QString::fromLatin1(frontFamily ? "frontf.%1.%2" : "Rear.%1.%2").arg(k).arg(k + 1);
            expectedLayers << L;
            QList<QVector3D> pts;
            if (frontFamily)
                Build_Front_Mini_Rib(d.get(), k, pts);
            else
                Build_Rear_Mini_Rib(d.get(), k, pts);
            const QPolygonF piece = d->miniRibOutlines[frontFamily ? 0 : 3];
            QPolygonF net, cut;
            QList<QPolygonF> holes;
            int marks = 0;
            for (const DxfChain &c : chains) {
                if (c.layer != L || Degenerate(c))
                    continue;
                if (c.colour == 3)
                    net = c.points;
                else if (c.colour == 4 && !Degenerate(c))
                    ++marks;
                else if (c.colour == 1 && cut.isEmpty())
                    cut = c.points;
                else if (c.colour == 1)
                    holes << c.points;
            }
            QVERIFY2(net.size() > 10, qPrintable(L));
            QVERIFY(cut.size() > 3);
            QVERIFY(marks > 0);
            const double allowanceMm = d->sideSeamAllowance;
            QList<double> gaps;
            for (const QPointF &p : cut)
                gaps << Distance_To_Polyline(p, Closed(net));
            QVERIFY2(std::abs(Median(gaps) - allowanceMm) < 0.2 * allowanceMm,
                     qPrintable(QStringLiteral("%1 allowance %2").arg(L).arg(Median(gaps))));
            holesSeen += holes.size();
            for (const QPolygonF &h : holes)
                for (const QPointF &p : h)
                    QVERIFY2(Closed(net).containsPoint(p, Qt::WindingFill), qPrintable(L + " hole outside"));

            // Placement by the area's size and the step from the piece before.
            QPolygonF own;   // the piece in its own place
            for (const QPointF &p : net)
                own << p / scale;
            double lo = 1e300, hi = -1e300;
            for (const QPointF &p : own) {
                lo = std::min(lo, p.x());
                hi = std::max(hi, p.x());
            }
            // The net as drawn: points the drawing cannot tell from the one before
            // start no line.
            QPolygonF drawn;
            for (const QPointF &p : piece)
                if (drawn.isEmpty() || std::abs(scale * (p.x() - drawn.last().x())) >= 1.5e-4
                    || std::abs(scale * (p.y() - drawn.last().y())) >= 1.5e-4)
                    drawn << p;
            QCOMPARE(drawn.size(), net.size());
            const double seenX = own.first().x() - piece.first().x();
            const double seenY = own.first().y() - piece.first().y();
            QVERIFY2(std::abs(seenX - x) < 1e-3,
                     qPrintable(QStringLiteral("%1 at %2, expected %3").arg(L).arg(seenX).arg(x)));
            QVERIFY(std::abs(seenY - (frontFamily ? 600 / 5 : 600 / 10)) < 1e-3);
            x += frontFamily ? std::round(1.3 * (hi - lo)) : std::trunc(1.5 * (hi - lo));

            // The label: inside the piece itself, along x or square to it.
            int labels = 0;
            for (const QJsonValue &v : r.entities) {
                const QJsonObject e = v.toObject();
                if (e.value(QStringLiteral("type")).toString() != QLatin1String("TEXT")
                    || e.value(QStringLiteral("layer")).toString() != L)
                    continue;
                ++labels;
                QCOMPARE(e.value(QStringLiteral("text")).toString(), L);
                const double rotation = e.value(QStringLiteral("rotation")).toDouble();
                QVERIFY(rotation == 0.0 || std::abs(rotation) == 90.0);
                QVERIFY2(Box_Inside(Text_Box(e), Closed(net)), qPrintable(L + " label"));
            }
            QCOMPARE(labels, 1);
        }
        QCOMPARE(layers, expectedLayers);
        if (!frontFamily)   // the quads lie between the rows, behind a front piece
            QVERIFY2(holesSeen > 0, "the rear pieces carry quad holes");
    }

    // A flagged rear cell whose piece comes out empty is skipped with a warning; the
    // cells after it are still written.
    void rearEmptyCellSkipped()
    {
        d->rearMiniRibPercent = 30;
        for (int k = 0; k < 66; ++k)
            d->rearMiniRibFlags[k] = k >= 1 && k <= 3;
        Recalculate_Design(d.get());
        d->stationPairs[2].clear();   // no range on rib 2: the piece of cell 2 is empty
        d->warnings.clear();
        PatternWork w = Work();
        const DxfReadBack r = Export_Read(&Export_Rear_Mini_Ribs_Dxf, QStringLiteral("rearmini.dxf"), w);
        QVERIFY2(r.ok, qPrintable(r.message));
        QSet<QString> layers;
        for (const QJsonValue &v : r.entities)
            layers << v.toObject().value(QStringLiteral("layer")).toString();
        QCOMPARE(layers, (QSet<QString>{QStringLiteral("Rear.1.2"), QStringLiteral("Rear.3.4")}));
        QCOMPARE(d->warnings.size(), 1);
        QVERIFY(d->warnings[0].contains(QLatin1String("Rear.2.3")));
    }

    // A design with one cell per half: both mini-rib drawings are written, empty.
    void miniRibsSingleCell()
    {
        for (int k = 0; k < 66; ++k)
            d->frontMiniRibFlags[k] = d->rearMiniRibFlags[k] = true;
        d->lastRib = 1;
        PatternWork w = Work();
        for (bool front : {true, false}) {
            const DxfReadBack r = front ? Export_Read(&Export_Front_Mini_Ribs_Dxf, QStringLiteral("frontmini.dxf"), w)
                                        : Export_Read(&Export_Rear_Mini_Ribs_Dxf, QStringLiteral("rearmini.dxf"), w);
            QVERIFY2(r.ok, qPrintable(r.message));
            QCOMPARE(r.entities.size(), 0);
        }
    }

    // The preview draws what the file holds: every outline of the file is a
    // preview outline with the same points, one preview outline per drawn chain
    // (labels aside, whose glyphs are the preview's own).
    void previewMatchesFile_data()
    {
        QTest::addColumn<int>("family");
        QTest::newRow("ribs") << 1;
        QTest::newRow("rear mini ribs") << 3;
        QTest::newRow("front mini ribs") << 4;
    }
    void previewMatchesFile()
    {
        QFETCH(int, family);
        bool (*exporter)(PatternWork &, QString *) = family == 1 ? &Export_Ribs_Dxf
            : family == 3                                         ? &Export_Rear_Mini_Ribs_Dxf
                                                                  : &Export_Front_Mini_Ribs_Dxf;
        const QString file = family == 1 ? QStringLiteral("ribs.dxf")
            : family == 3                ? QStringLiteral("rearmini.dxf")
                                         : QStringLiteral("frontmini.dxf");
        const DxfReadBack &r = Full_Read_Back(exporter, file);
        QVERIFY2(r.ok, qPrintable(r.message));
        PatternWork w = Work(1000, 600);

        App_State()->dxfMode = false;
        App_State()->previewPath = QPainterPath();
        QString message;
        QVERIFY(exporter(w, &message));
        const QPainterPath preview = App_State()->previewPath;
        App_State()->previewPath = QPainterPath();
        const double scale = d->dxfScale;

        // Preview vertices in millimetres, on a 1 mm grid.
        QHash<QPair<qint64, qint64>, QList<QPointF>> grid;
        const auto cell = [](const QPointF &p) { return qMakePair(qint64(std::floor(p.x())), qint64(std::floor(p.y()))); };
        for (const SubPath &s : Sub_Paths(preview))
            if (!s.curved)
                for (const QPointF &p : s.points)
                    grid[cell(p * scale)] << p * scale;
        const auto inPreview = [&](const QPointF &q) {
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    for (const QPointF &p : grid.value(qMakePair(cell(q).first + dx, cell(q).second + dy)))
                        if (QLineF(p, q).length() < 1e-3)
                            return true;
            return false;
        };

        int chains = 0;
        for (const DxfChain &c : Dxf_Chains(r.entities)) {
            if (Degenerate(c))
                continue;
            ++chains;
            if (c.colour == 4)
                continue;   // marks are drawn larger in the preview
            for (const QPointF &q : c.points)
                QVERIFY2(inPreview(q), qPrintable(QStringLiteral("%1: (%2, %3) not in the preview")
                                                      .arg(c.layer).arg(q.x()).arg(q.y())));
        }
        int glyphOutlines = 0;
        const QFont font = Pattern_Label_Font(w);
        for (const QJsonValue &v : r.entities) {
            const QJsonObject e = v.toObject();
            if (e.value(QStringLiteral("type")).toString() == QLatin1String("TEXT")) {
                QPainterPath glyphs;
                glyphs.addText(QPointF(0, 0), font, e.value(QStringLiteral("text")).toString());
                glyphOutlines += Straight_Sub_Paths(glyphs);
            }
        }
        QVERIFY(chains > 0);
        QCOMPARE(Straight_Sub_Paths(preview), chains + glyphOutlines);
    }

    // A write that fails is reported with a message; a preview writes nothing and
    // leaves an earlier file as it was.
    void failuresReported()
    {
        PatternWork w = Work();
        App_State()->outputFolder = Work_Dir(QStringLiteral("failures")) + QStringLiteral("/missing");
        App_State()->dxfMode = true;
        QString message;
        QVERIFY(!Export_Ribs_Dxf(w, &message));
        QVERIFY(message.contains(QLatin1String("ribs.dxf")));
        message.clear();
        d->frontMiniRibFlags[1] = true;
        QVERIFY(!Export_Front_Mini_Ribs_Dxf(w, &message));
        QVERIFY(message.contains(QLatin1String("frontmini.dxf")));

        const QString dir = Work_Dir(QStringLiteral("failures_preview"));
        App_State()->outputFolder = dir;
        QFile old(dir + QStringLiteral("/ribs.dxf"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        App_State()->dxfMode = false;
        App_State()->previewPath = QPainterPath();
        QVERIFY(Export_Ribs_Dxf(w, &message));
        QVERIFY(!App_State()->previewPath.isEmpty());
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
        App_State()->previewPath = QPainterPath();

        // Entities the writer had to leave out (no finite coordinate) make the
        // export fail with a message, although the rest is written.
        App_State()->dxfMode = true;
        d->sideSeamAllowance = qQNaN();
        message.clear();
        QVERIFY(!Export_Ribs_Dxf(w, &message));
        QVERIFY2(message.contains(QLatin1String("not finite")), qPrintable(message));
        d->sideSeamAllowance = tpl->sideSeamAllowance;

        // No rib airfoils: the mini-rib exporters begin no drawing and say so.
        d->ribAirfoils[0].clear();
        App_State()->dxfMode = true;
        message.clear();
        QVERIFY(!Export_Rear_Mini_Ribs_Dxf(w, &message));
        QVERIFY(!message.isEmpty());
        QVERIFY(!QFile::exists(dir + QStringLiteral("/rearmini.dxf")));
        App_State()->dxfMode = false;
    }
};

KORVANE_TEST_MAIN(TestRibExport)
#include "tst_ribexport.moc"
