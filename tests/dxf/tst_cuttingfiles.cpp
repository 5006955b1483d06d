// The pattern drawings as a cutter gets them: the template with every structure
// switched on (mini ribs, straps, cross-ports, diagonal ribs) and the nose billow
// line cut, at its own 34 cells
// and at 120 cells set the way General data sets them, every drawing written once
// and read back once by an independent DXF reader (ezdxf), which measures what a
// cutter relies on: closed, simple cut outlines at least 2 mm apart, no two labels
// on top of each other, every label inside its own piece, readable and never
// upside down, the seam allowance kept all round each piece (corners included),
// reinforcement lines inside their rib and off its holes, no line of no length
// and one piece per layer.
#include "korvane_test.h"

#include "cuttingfixture.h"
#include "designfixture.h"

#include "dxf/diagonalexport.h"
#include "dxf/dxfwriter.h"
#include "dxf/miniribexport.h"
#include "dxf/panelexport.h"
#include "dxf/patternwork.h"
#include "dxf/piecelayout.h"
#include "dxf/ribexport.h"
#include "dxf/strapexport.h"
#include "record/appstate.h"
#include "record/designdefaults.h"
#include "record/globals.h"
#include "recompute/recompute.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>

#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace {

const QStringList FILES = {"diagon.dxf", "rearmini.dxf", "frontmini.dxf", "straps.dxf", "ribs.dxf",
                           "longpatt.dxf"};

// The drawings of the scaled designs: those with curved cut lines, and the
// straps, whose labels have the least room.
const QStringList SCALED_FILES = {"ribs.dxf", "frontmini.dxf", "rearmini.dxf", "longpatt.dxf", "straps.dxf"};

// The rib and panel nets are dense everywhere: their vertices are checked.
bool Dense_Nets(const QString &file)
{
    return file == QLatin1String("ribs.dxf") || file == QLatin1String("longpatt.dxf");
}

QString Fresh_Folder(const QString &name)
{
    const QString folder = qEnvironmentVariable("KORVANE_WORK_DIR", QDir::tempPath()) + '/' + name;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

DesignPtr Template()
{
    QString why;
    DesignPtr d = fixture::Template_From(qEnvironmentVariable("KORVANE_BIN_DIR") + "/template.ini", &why);
    if (!d)
        qFatal("template: %s", qPrintable(why));
    return d;
}

struct Drawing {
    bool written = false;
    QString message;
    QJsonObject check;   // what the reader found
};

// Nets in millimetres, by layer, for the reader; `sample`: checked along the
// edges as well as at the vertices; `floor` (mm), when positive: the least
// allowance of an edge sewn to a rib; `sewn` (mm), when positive: the allowance
// of every sewn edge (every edge the exporter gives one), from the design itself.
QJsonObject Nets_Json(const QList<PlacedNet> &nets, double scale, bool sample, double floor, double sewn)
{
    QJsonObject out;
    for (const PlacedNet &n : nets) {
        QJsonArray points, allowance;
        for (const QPointF &p : n.net)
            points.append(QJsonArray{p.x() * scale, p.y() * scale});
        for (double a : n.allowance)
            allowance.append(sewn > 0 && a != 0 ? sewn : a * scale);
        QJsonArray along;
        for (bool b : n.alongRib)
            along.append(b ? 1 : 0);
        QJsonObject entry{{"net", points}, {"allowance", allowance}};
        if (!n.alongRib.isEmpty())
            entry.insert("alongRib", along);
        if (sample)
            entry.insert("sample", 1);
        if (floor > 0)
            entry.insert("sewnFloor", floor);
        out.insert(n.layer, entry);
    }
    return out;
}

// Every drawing of the design written into its own folder, then all read back at
// once (one reader per file, side by side).
std::map<QString, Drawing> Export_And_Read(DesignData *d, const QString &name, const QStringList &files = FILES)
{
    const QString folder = Fresh_Folder(name);
    AppState *state = App_State();
    state->outputFolder = folder;
    state->dxfMode = true;
    PatternWork w;
    w.design = d;
    w.appState = state;
    w.width = 1500;
    w.height = 750;
    w.font = QFont();
    const std::map<QString, std::function<bool(QString *)>> run = {
        {"diagon.dxf", [&](QString *m) { return Export_Diagonals_Dxf(w, m); }},
        {"rearmini.dxf", [&](QString *m) { return Export_Rear_Mini_Ribs_Dxf(w, m); }},
        {"frontmini.dxf", [&](QString *m) { return Export_Front_Mini_Ribs_Dxf(w, m); }},
        {"straps.dxf", [&](QString *m) { return Export_Straps_Dxf(w, m); }},
        {"ribs.dxf", [&](QString *m) { return Export_Ribs_Dxf(w, m); }},
        {"longpatt.dxf", [&](QString *m) { return Export_Panels_Dxf(w, m); }},
    };
    std::map<QString, Drawing> out;
    std::vector<std::unique_ptr<QProcess>> readers;
    for (const QString &file : files) {
        QList<PlacedNet> nets;
        w.placedNets = &nets;
        Drawing &dr = out[file];
        dr.written = run.at(file)(&dr.message);
        w.placedNets = nullptr;
        QStringList args{QStringLiteral(KORVANE_CUTCHECK_SCRIPT), folder + '/' + file};
        if (!nets.isEmpty()) {
            const QString json = folder + '/' + file + QStringLiteral(".nets.json");
            QFile f(json);
            if (f.open(QIODevice::WriteOnly))
            {
                // Every panel edge sewn to a rib takes at least the side seam
                // allowance, the tip rib's included; the ribs and mini ribs take
                // it on every sewn edge.
                const bool panels = file == QLatin1String("longpatt.dxf");
                const bool ribParts = file == QLatin1String("ribs.dxf") || file == QLatin1String("frontmini.dxf")
                                      || file == QLatin1String("rearmini.dxf");
                f.write(QJsonDocument(Nets_Json(nets, d->dxfScale, !Dense_Nets(file),
                                                panels ? d->sideSeamAllowance : 0,
                                                ribParts ? d->sideSeamAllowance : 0))
                            .toJson(QJsonDocument::Compact));
            }
            args << json;
        }
        auto p = std::make_unique<QProcess>();
        p->setProperty("file", file);
        p->start(qEnvironmentVariable("KORVANE_PYTHON", "/usr/bin/python3"), args);
        readers.push_back(std::move(p));
    }
    state->dxfMode = false;
    for (auto &p : readers) {
        Drawing &dr = out[p->property("file").toString()];
        if (!p->waitForFinished(1400000) || p->exitCode() != 0) {
            dr.check.insert("readerError", QString::fromLocal8Bit(p->readAllStandardError()));
            continue;
        }
        dr.check = QJsonDocument::fromJson(p->readAllStandardOutput()).object();
    }
    return out;
}

// The nose billow line cut a little behind the leading edge, as the billow
// editor's cut marker sets it.
void Nose_Line_On(DesignData *d)
{
    d->noseLineOn = true;
    d->billowZoneValues[3] = 420;
}

QString Short(const QJsonValue &v)
{
    return QString::fromUtf8(QJsonDocument(v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject()))
                                 .toJson(QJsonDocument::Compact))
        .left(600);
}

}  // namespace

class TestCuttingFiles : public QObject {
    Q_OBJECT
    std::map<QString, std::map<QString, Drawing>> drawings;   // by design, by file
    std::map<QString, std::map<QString, Drawing>> scaled;     // by scale, by file
    std::map<QString, int> lastRib;

    static void Check_Allowance(const QJsonObject &c)
    {
        // Along the ribs no panel takes more than its allowance plus the billow
        // compensation the tables show, nor does any other piece; and none less
        // than the side seam allowance.
        QVERIFY2(c.value("overAllowanceCount").toInt(-1) == 0,
                 qPrintable(QString::number(c.value("overAllowanceCount").toInt()) + " "
                            + Short(c.value("overAllowance"))));
        QVERIFY2(c.value("belowFloorCount").toInt(-1) == 0,
                 qPrintable(QString::number(c.value("belowFloorCount").toInt()) + " " + Short(c.value("belowFloor"))));
        qInfo("largest allowance along a rib: %.1f mm", c.value("largestAllowance").toDouble());
        QVERIFY2(c.value("allowanceCount").toInt(-1) == 0,
                 qPrintable(QString::number(c.value("allowanceCount").toInt()) + " " + Short(c.value("allowance"))));
        QVERIFY2(c.value("notInside").toArray().isEmpty(), qPrintable(Short(c.value("notInside"))));
    }

    static void Rows(bool ribsOnly = false)
    {
        QTest::addColumn<QString>("design");
        QTest::addColumn<QString>("file");
        for (const QString design : {"34 cells", "120 cells"})
            for (const QString &file : FILES) {
                if (ribsOnly && file != QLatin1String("ribs.dxf"))
                    continue;

                QTest::newRow(qPrintable(design + ", " + file)) << design << file;
            }
    }

    const Drawing &Of(const QString &design, const QString &file) { return drawings[design][file]; }

private slots:
    void initTestCase()
    {
        DesignPtr d34 = Template();
        Nose_Line_On(d34.get());
        fixture::Everything_On(d34.get());
        DesignPtr d120 = Template();
        // As General data lays out a new cell count.
        fixture::Set_Cells(d120.get(), 120);
        Nose_Line_On(d120.get());
        fixture::Everything_On(d120.get());
        QCOMPARE(d34->lastRib, 17);
        QCOMPARE(d120->lastRib, 60);
        drawings["34 cells"] = Export_And_Read(d34.get(), QStringLiteral("cells34"));
        drawings["120 cells"] = Export_And_Read(d120.get(), QStringLiteral("cells120"));
    }

    // Every drawing is written, says so, reads strictly and has its pieces.
    void drawingsWritten_data() { Rows(); }
    void drawingsWritten()
    {
        QFETCH(QString, design);
        QFETCH(QString, file);
        const Drawing &dr = Of(design, file);
        QVERIFY2(dr.written, qPrintable(dr.message));
        QVERIFY2(!dr.check.contains("readerError"), qPrintable(dr.check.value("readerError").toString()));
        QCOMPARE(dr.check.value("errors").toInt(-1), 0);
        QVERIFY(dr.check.value("pieces").toInt() > 0);
    }

    void cutOutlinesClosed_data() { Rows(); }
    void cutOutlinesClosed()
    {
        QFETCH(QString, design);
        QFETCH(QString, file);
        const QJsonArray open = Of(design, file).check.value("open").toArray();
        QVERIFY2(open.isEmpty(), qPrintable(Short(open)));
    }

    void noCutOutlinesOnTopOfEachOther_data() { Rows(); }
    void noCutOutlinesOnTopOfEachOther()
    {
        QFETCH(QString, design);
        QFETCH(QString, file);
        const QJsonObject &c = Of(design, file).check;
        QVERIFY2(c.value("overlaps").toInt(-1) == 0,
                 qPrintable(QString::number(c.value("overlaps").toInt()) + " " + Short(c.value("overlapPairs"))));
    }

    void labelsReadable_data() { Rows(); }
    void labelsReadable()
    {
        QFETCH(QString, design);
        QFETCH(QString, file);
        const QJsonObject &c = Of(design, file).check;
        QVERIFY(c.value("texts").toInt() > 0);
        QVERIFY2(c.value("textOverlaps").toInt(-1) == 0,
                 qPrintable(QString::number(c.value("textOverlaps").toInt()) + " " + Short(c.value("textPairs"))));
        QVERIFY2(c.value("textTooBigCount").toInt(-1) == 0, qPrintable(Short(c.value("textTooBig"))));
        QVERIFY2(c.value("upsideDownCount").toInt(-1) == 0, qPrintable(Short(c.value("upsideDown"))));
    }

    // Every text lies inside the net outline of its own piece, on no cut line of
    // any piece (holes included), at a readable height; the few that have no
    // room even at the least readable height (on the tip cells' smallest
    // pieces) are named in the drawing's result text, and no other is. Those
    // stand beside their piece: no text meets a cut line or stands over another
    // piece.
    void labelsInsideTheirPiece_data() { Rows(); }
    void labelsInsideTheirPiece()
    {
        QFETCH(QString, design);
        QFETCH(QString, file);
        const Drawing &dr = Of(design, file);
        const QJsonObject &c = dr.check;
        QVERIFY2(c.value("textOnCutCount").toInt(-1) == 0, qPrintable(Short(c.value("textOnCut"))));
        QStringList named;
        for (const char *key : {"textStray", "textSmall"})
            for (const QJsonValue &v : c.value(key).toArray()) {
                const QJsonObject t = v.toObject();
                const QString text = t.value("text").toString(), layer = t.value("layer").toString();
                named << (text == layer ? text : text + QStringLiteral(" of ") + layer);
            }
        QCOMPARE(c.value("textStray").toArray().size(), c.value("textStrayCount").toInt(-1));
        named.removeDuplicates();
        if (named.isEmpty()) {
            QVERIFY2(dr.message.isEmpty(), qPrintable(dr.message));
            return;
        }
        qInfo("%s", qPrintable(dr.message));
        QVERIFY2(dr.message.endsWith('.'), qPrintable(dr.message));
        const QStringList inNote = dr.message.section(QStringLiteral(": "), -1).chopped(1).split(QStringLiteral(", "));
        for (const QString &name : named)
            QVERIFY2(inNote.contains(name), qPrintable(name + " / " + dr.message));
        QCOMPARE(inNote.size(), named.size());
        QVERIFY2(named.size() <= c.value("texts").toInt() / 20, qPrintable(named.join(' ')));
    }

    // The knife follows every cut outline without crossing it or going back on it.
    void cutOutlinesSimple_data() { Rows(); }
    void cutOutlinesSimple()
    {
        QFETCH(QString, design);
        QFETCH(QString, file);
        const QJsonObject &c = Of(design, file).check;
        QVERIFY2(c.value("notSimpleCount").toInt(-1) == 0,
                 qPrintable(QString::number(c.value("notSimpleCount").toInt()) + " " + Short(c.value("notSimple"))));
    }

    // The layout's gap of 2 mm holds between every two cut outlines.
    void piecesKeepTheirGap_data() { Rows(); }
    void piecesKeepTheirGap()
    {
        QFETCH(QString, design);
        QFETCH(QString, file);
        const QJsonObject &c = Of(design, file).check;
        QVERIFY2(c.value("closePairCount").toInt(-1) == 0,
                 qPrintable(QString::number(c.value("closePairCount").toInt()) + " " + Short(c.value("closePairs"))));
    }

    // No line of no length, and nothing for a part that has none (the mylar is
    // off in the template); every piece on a layer of its own with one label of
    // its name (the nose strips of the tip cells too).
    void nothingToCleanUp_data() { Rows(); }
    void nothingToCleanUp()
    {
        QFETCH(QString, design);
        QFETCH(QString, file);
        const QJsonObject &c = Of(design, file).check;
        QCOMPARE(c.value("zeroLength").toInt(-1), 0);
        QVERIFY2(c.value("sharedLayerCount").toInt(-1) == 0, qPrintable(Short(c.value("sharedLayers"))));
    }

    // Each net vertex keeps its seam allowance to the cut line, corners included,
    // to 0.05 mm from both sides, and no cut line strays off its piece.
    void allowanceAllRound_data() { Rows(); }
    void allowanceAllRound()
    {
        QFETCH(QString, design);
        QFETCH(QString, file);
        Check_Allowance(Of(design, file).check);
    }

    // The same at any size: the template scaled up three times and down to a
    // fifth (as the scaled-model dialog scales a design), where the noses of the
    // ribs and mini ribs are three times larger or five times tighter; and no
    // label on a cut line, where at a fifth many have no room in their piece.
    void allowanceAndLabelsAtAnyScale_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("file");
        for (double scale : {3.0, 0.2})
            for (const QString &file : SCALED_FILES)
                QTest::newRow(qPrintable(QStringLiteral("x%1, %2").arg(scale).arg(file))) << scale << file;
    }
    void allowanceAndLabelsAtAnyScale()
    {
        QFETCH(double, scale);
        QFETCH(QString, file);
        const QString key = QString::number(scale);
        if (!scaled.count(key)) {
            DesignPtr d = Template();
            Nose_Line_On(d.get());
            fixture::Everything_On(d.get());
            fixture::Scale_Model(d.get(), scale);
            scaled[key] = Export_And_Read(d.get(), QStringLiteral("scaled") + key, SCALED_FILES);
        }
        const Drawing &dr = scaled[key][file];
        QVERIFY2(dr.written, qPrintable(dr.message));
        QVERIFY2(!dr.check.contains("readerError"), qPrintable(dr.check.value("readerError").toString()));
        QVERIFY2(dr.check.value("textOnCutCount").toInt(-1) == 0, qPrintable(Short(dr.check.value("textOnCut"))));
        QVERIFY2(dr.check.value("overlaps").toInt(-1) == 0, qPrintable(Short(dr.check.value("overlapPairs"))));
        Check_Allowance(dr.check);
    }

    // A piece whose cut outline cannot be closed round it is named with its cell
    // and its broken outline is not drawn (the panel export then fails its
    // drawing with those names). Forced here by an edge whose allowance is not a
    // number, so none of its corners can be found.
    void brokenPieceIsNamedAndNotDrawn()
    {
        DesignPtr d = Template();
        Recalculate_Design(d.get());
        PanelPiece piece;
        piece.cell = 3;
        piece.label = QStringLiteral("Up");
        const QPointF corner[5] = {{0, 0}, {0, 100}, {60, 100}, {60, 0}, {0, 0}};
        const char tags[4] = {'L', 'S', 'R', 'S'};
        for (int e = 0; e < 4; ++e)
            for (int k = 0; k < 10; ++k) {
                OutlinePoint p;
                p.pos = corner[e] + (corner[e + 1] - corner[e]) * (k / 10.0);
                p.tag = tags[e];
                p.label = QStringLiteral("%1 %2").arg(tags[e]).arg(e);
                p.allowance = e == 1 ? std::nan("") : 2.0;
                piece.outline << p;
            }
        piece.outline << piece.outline.first();
        App_State()->dxfMode = true;
        PatternWork w;
        w.design = d.get();
        w.appState = App_State();
        w.width = 1500;
        w.height = 750;
        w.drawing.Begin();
        Export_Cell_Panels(w, 3, {piece}, QFont());
        App_State()->dxfMode = false;
        QCOMPARE(w.brokenPieces, QStringList{QStringLiteral("Up.3.0 (cell 3)")});
        // Its label and marks may stand; no cut line does.
        const QStringList lines = w.drawing.Entity_Lines();
        for (int k = 0; k + 5 < lines.size(); ++k)
            QVERIFY(!(lines[k] == QLatin1String("LINE") && lines[k + 2] == QLatin1String("Up.3.0")
                      && lines[k + 4] == QLatin1String("1")));
    }

    // A mini rib, strap or diagonal rib whose cut outline cannot be closed (forced
    // by an allowance that is not a number) is left out and fails its drawing by
    // name.
    void brokenPieceFailsItsDrawing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("first");
        QTest::newRow("front mini ribs") << "frontmini.dxf" << "frontf.1.2 (cell 1)";
        QTest::newRow("rear mini ribs") << "rearmini.dxf" << "Rear.1.2 (cell 1)";
        QTest::newRow("straps") << "straps.dxf" << "Strap.0.A (cell 0)";
        QTest::newRow("diagonal ribs") << "diagon.dxf" << "Dia.1.2 (ribs 1 and 2)";
    }
    void brokenPieceFailsItsDrawing()
    {
        QFETCH(QString, file);
        QFETCH(QString, first);
        DesignPtr d = Template();
        fixture::Everything_On(d.get());
        if (file == QLatin1String("diagon.dxf"))
            d->diagonalSeamAllowance = std::nan("");
        else
            d->sideSeamAllowance = std::nan("");
        AppState *state = App_State();
        state->outputFolder = Fresh_Folder(QStringLiteral("broken"));
        state->dxfMode = true;
        PatternWork w;
        w.design = d.get();
        w.appState = state;
        w.width = 1500;
        w.height = 750;
        QString message;
        const bool written = file == QLatin1String("frontmini.dxf")  ? Export_Front_Mini_Ribs_Dxf(w, &message)
                             : file == QLatin1String("rearmini.dxf") ? Export_Rear_Mini_Ribs_Dxf(w, &message)
                             : file == QLatin1String("straps.dxf")   ? Export_Straps_Dxf(w, &message)
                                                                     : Export_Diagonals_Dxf(w, &message);
        state->dxfMode = false;
        QVERIFY(!written);
        QVERIFY2(message.startsWith('"' + file + '"'), qPrintable(message));
        QVERIFY2(message.contains(first), qPrintable(message));
        QVERIFY2(message.contains(QLatin1String("must not be cut")), qPrintable(message));
    }

    // The same for reinforcement lines of any extent and blend points, in range
    // or not (three fixed draws).
    void reinforcementInsideItsRibAtAnyExtent_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {11u, 22u, 33u})
            QTest::newRow(qPrintable(QStringLiteral("draw %1").arg(seed))) << seed;
    }
    void reinforcementInsideItsRibAtAnyExtent()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * random.generateDouble(); };
        DesignPtr d = Template();
        for (int k = 0; k < 2; ++k) {
            d->upperReinforcementExtent[k] = random.bounded(0, 1200);
            d->lowerReinforcementExtent[k] = random.bounded(0, 150);
        }
        for (int k = 0; k < 4; ++k) {
            d->upperReinforcementPoints[k] = QPointF(uniform(-0.5, 1.5), uniform(-1, 4));
            d->lowerReinforcementPoints[k] = QPointF(uniform(-0.5, 1.5), uniform(-1, 4));
        }
        // The zone outlines drawn too (wide spacing) in two of the draws.
        d->dxfWideSpacing = seed != 11u;
        Recalculate_Design(d.get());
        const Drawing dr =
            Export_And_Read(d.get(), QStringLiteral("rods%1").arg(seed), {QStringLiteral("ribs.dxf")})["ribs.dxf"];
        QVERIFY2(dr.written, qPrintable(dr.message));
        QVERIFY2(!dr.check.contains("readerError"), qPrintable(dr.check.value("readerError").toString()));
        QVERIFY(dr.check.value("rodLayers").toInt() > 0);
        QVERIFY2(dr.check.value("rodCount").toInt(-1) == 0, qPrintable(Short(dr.check.value("rods"))));
    }

    // The analytic 120-cell wing of the export benchmark: its tip cell opening is
    // a sliver five stations long between two seams at the front allowance. Every
    // panel is drawn, closed round its net outline, and keeps its allowance all
    // round (the trailing-edge corners of the swept tip cells too).
    void analyticWingPanelsClosed()
    {
        DesignPtr d = fixture::Arched(120);
        Recalculate_Design(d.get());
        const Drawing dr =
            Export_And_Read(d.get(), QStringLiteral("arched120"), {QStringLiteral("longpatt.dxf")})["longpatt.dxf"];
        QVERIFY2(dr.written, qPrintable(dr.message));
        const QJsonObject &c = dr.check;
        QVERIFY2(!c.contains("readerError"), qPrintable(c.value("readerError").toString()));
        QVERIFY2(c.value("open").toArray().isEmpty(), qPrintable(Short(c.value("open"))));
        QVERIFY2(c.value("overlaps").toInt(-1) == 0, qPrintable(Short(c.value("overlapPairs"))));
        QVERIFY2(c.value("notInside").toArray().isEmpty(), qPrintable(Short(c.value("notInside"))));
        const QJsonArray shortLayers = c.value("allowanceLayers").toArray();
        for (const QJsonValue &layer : shortLayers)
            QVERIFY2(!layer.toString().startsWith(QLatin1String("VN.")), qPrintable(Short(c.value("allowance"))));
        QVERIFY2(c.value("allowanceCount").toInt(-1) == 0,
                 qPrintable(QString::number(c.value("allowanceCount").toInt()) + " " + Short(shortLayers)));
    }

    // The template's nose reinforcement lies inside its rib; at the template's
    // own cell count it keeps off the cross-port holes too (at 120 cells the tip
    // ribs' holes come within 8 mm of the nose, closer than its allowance).
    void reinforcementInsideItsRib_data() { Rows(true); }
    void reinforcementInsideItsRib()
    {
        QFETCH(QString, design);
        QFETCH(QString, file);
        const QJsonObject &c = Of(design, file).check;
        QVERIFY(c.value("rodLayers").toInt() > 0);
        QVERIFY2(c.value("rodCount").toInt(-1) == 0, qPrintable(Short(c.value("rods"))));
        if (design == QLatin1String("34 cells"))
            QVERIFY2(c.value("rodsOverHoleCount").toInt(-1) == 0, qPrintable(Short(c.value("rodsOverHoles"))));
    }
};

KORVANE_TEST_MAIN_GUI(TestCuttingFiles)
#include "tst_cuttingfiles.moc"
