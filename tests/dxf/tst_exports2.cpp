// Strap and diagonal-rib patterns and the 3D model: the flattening and label
// rules worked by hand, and every file written for real designs and read back by
// an independent DXF reader.
#include "korvane_test.h"

#include "bridle/bridledata.h"
#include "designfixture.h"
#include "scriptserver.h"
#include "dxf/diagonalexport.h"
#include "dxf/dxfwriter.h"
#include "dxf/modelexport.h"
#include "dxf/panelexport.h"
#include "dxf/patternwork.h"
#include "geometry/designgrid.h"
#include "geometry/geom2d.h"
#include "patterns/allowances.h"
#include "patterns/panelpieces.h"
#include "view3d/curvecopy/designcurvecopy.h"
#include "dxf/strapexport.h"
#include "patterns/straps.h"
#include "record/appstate.h"
#include "record/designfile.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "geometry/ribairfoils.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>

namespace {

struct Summary {
    bool ok = false;
    QString message;
    QJsonObject root;
    QJsonObject layer(const QString &name) const { return root.value("layers").toObject().value(name).toObject(); }
    int lines(const QString &name) const { return layer(name).value("lines").toInt(); }
    int texts(const QString &name) const { return layer(name).value("texts").toInt(); }
    QJsonArray entities() const { return root.value("entities").toArray(); }
};

// The file read back by ezdxf; the entities of the listed layers come in full.
Summary Read_Back(const QString &path, const QStringList &listed = {})
{
    Summary s;
    const QByteArray request = QJsonDocument(QJsonArray::fromStringList(QStringList{path} + listed)).toJson(
        QJsonDocument::Compact);
    s.root = Ask_Script(QStringLiteral(KORVANE_DXFSUMMARY_SCRIPT), request, &s.message);
    s.ok = !s.root.isEmpty();
    return s;
}

QString Fresh_Folder(const QString &name)
{
    const QString folder = qEnvironmentVariable("KORVANE_WORK_DIR", QDir::tempPath()) + '/' + name;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

QPointF Pt(const QJsonArray &a)
{
    return QPointF(a[0].toDouble(), a[1].toDouble());
}

bool Near(const QPointF &a, const QPointF &b, double tol = 1e-6)
{
    return std::abs(a.x() - b.x()) <= tol && std::abs(a.y() - b.y()) <= tol;
}

}  // namespace

class TestExports2 : public QObject {
    Q_OBJECT
    DesignPtr tpl;   // the shipped template, recomputed

    // The template as the global record (the diagonal holes read its span) with
    // two diagonals planned: rib 3 bottom to rib 4 top, rib 7 bottom to rib 8 top.
    DesignData *Planned_Template()
    {
        DesignData *d = Current_Design();
        *d = *tpl;
        Compute_Diagonal_Bottom_Widths(d);
        // Top stations: on the upper surface above each tab end of rib 1.
        for (int k = 0; k < 8; ++k)
            d->diagonalTabStations[1][k] = d->stationPairs[1][d->diagonalTabRangesA[k][1]].upper;
        d->diagonalTabWidth = 10;
        for (int rib : {3, 4, 7, 8}) {
            d->diagonalPlan1[rib].rib = rib;
            d->diagonalPlan1[rib].height = rib % 2 ? 0 : 100;
            d->diagonalPlan1[rib].connect = true;
        }
        return d;
    }

    // A bridle of a few lines in L2 and the brakes, and risers hanging from
    // nodes 0 to 5 of which the first ones are line groups in use.
    static void Sample_Bridle(DesignData *d)
    {
        for (int g = 0; g < 6; ++g)
            Clear_Line_Group(d->bridle.lineGroups[g]);
        LineGroup &l2 = d->bridle.lineGroups[2];
        for (int i = 0; i < 7; ++i) {
            l2.lines[i].parent3D = QVector3D(100 + 10 * i, 30 * i, -600);
            l2.lines[i].child3D = QVector3D(120 + 10 * i, 40 * i + 0.3f, -50);
        }
        l2.headD = 7;
        LineGroup &brakes = d->bridle.lineGroups[5];
        for (int i = 0; i < 3; ++i) {
            brakes.lines[i].parent3D = QVector3D(700, 100 * i, -500);
            brakes.lines[i].child3D = QVector3D(900, 100 * i + 50, -20);
        }
        brakes.headD = 3;
        LineGroup &rg = d->bridle.riserGroup;
        Clear_Line_Group(rg);
        for (int i = 0; i < 6; ++i) {
            rg.editorPointsB[i] = QPoint(20, i);
            rg.lines[i].parent3D = QVector3D(300, 60, -900);
            rg.lines[i].child3D = QVector3D(250 + 10 * i, 0, -700);   // on the symmetry plane
        }
        rg.headC = rg.headD = 6;
        d->activeLineGroups = 4;
    }

private slots:
    void initTestCase()
    {
        tpl = DesignData::Create();
        QString why;
        QCOMPARE(Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + "/template.ini", tpl.get(), &why),
                 DesignReadStatus::Loaded);
        Resample_Rib_Airfoils(tpl.get(), [](const QString &, const QString &) {});
        Recalculate_Design(tpl.get());
        QVERIFY(tpl->dxfScale > 0);
    }

    void cleanup()
    {
        App_State()->dxfMode = false;
        App_State()->previewPath = QPainterPath();
    }

    // Flattening keeps the 3D distances it triangulates from; the rectangle is
    // the worked case.
    void flattenStrap_data()
    {
        QTest::addColumn<QVector<QVector3D>>("ends");   // P0 P1 P2 Q0 Q1 Q2
        QTest::addColumn<QPolygonF>("expected");        // L0 L1 L2 R2 R1 R0 L0, or empty
        QTest::newRow("rectangle") << QVector<QVector3D>{{0, 0, 0}, {0, 5, 0}, {0, 10, 0},
                                                         {2, 0, 0}, {2, 5, 0}, {2, 10, 0}}
                                   << QPolygonF({{0, 0}, {0, 5}, {0, 10}, {2, 10}, {2, 5}, {2, 0}, {0, 0}});
        QTest::newRow("curved") << QVector<QVector3D>{{0, 0, 0}, {0.5f, 4, 1}, {1, 8, 3},
                                                      {6, 0, 0.5f}, {6.5f, 4.5f, 1.5f}, {7, 9, 3}}
                                << QPolygonF();
    }
    void flattenStrap()
    {
        QFETCH(QVector<QVector3D>, ends);
        QFETCH(QPolygonF, expected);
        StrapWork w;
        for (int k = 0; k < 3; ++k) {
            w.strap.end0[k] = ends[k];
            w.strap.end1[k] = ends[3 + k];
        }
        QVERIFY(Flatten_Strap(w));
        QCOMPARE(w.outline.size(), 7);
        QCOMPARE(w.outline.first(), w.outline.last());
        QCOMPARE(w.sideA, QPolygonF({w.outline[0], w.outline[1], w.outline[2]}));
        QCOMPARE(w.sideB, QPolygonF({w.outline[3], w.outline[4], w.outline[5]}));
        QCOMPARE(w.marks, QPolygonF({w.outline[1], w.outline[4]}));
        for (int k = 0; k < expected.size(); ++k)
            QVERIFY2(Near(w.outline[k], expected[k], 1e-5), qPrintable(QString::number(k)));
        // Each new point lies at its exact 3D distance from the first point of its
        // pair; the first pair also keeps its distances to the second.
        const QPointF L[3] = {w.outline[0], w.outline[1], w.outline[2]};
        const QPointF R[3] = {w.outline[5], w.outline[4], w.outline[3]};
        auto d2 = [](QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); };
        auto d3 = [](QVector3D a, QVector3D b) { return double((a - b).length()); };
        const QVector3D *P = w.strap.end0, *Q = w.strap.end1;
        QVERIFY(std::abs(d2(L[0], R[0]) - d3(P[0], Q[0])) < 1e-5);
        QVERIFY(std::abs(d2(R[0], L[1]) - d3(Q[0], P[1])) < 1e-4);
        QVERIFY(std::abs(d2(R[0], R[1]) - d3(Q[0], Q[1])) < 1e-4);
        for (int k = 0; k < 2; ++k) {
            QVERIFY(std::abs(d2(L[k], L[k + 1]) - d3(P[k], P[k + 1])) < 1e-4);
            QVERIFY(std::abs(d2(L[k], R[k + 1]) - d3(P[k], Q[k + 1])) < 1e-4);
            // The strap is laid out on the left of L0 -> R0.
            QVERIFY(L[k + 1].y() > L[k].y() && R[k + 1].y() > R[k].y());
        }
    }

    void diagonalLabel_data()
    {
        QTest::addColumn<QPolygonF>("outline");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("rotation");
        QTest::newRow("to the left") << QPolygonF({{10, 0}, {4, 7}, {0, 0}}) << QPointF(5, 2) << 0;
        QTest::newRow("down the diagonal") << QPolygonF({{0, 0}, {3, 9}, {10, 10}}) << QPointF(5, 7) << -135;
        QTest::newRow("truncated toward zero") << QPolygonF({{0, 0}, {-10, -1}}) << QPointF(-5, 1.5) << 5;
        QTest::newRow("one point") << QPolygonF({{3, 4}}) << QPointF(3, 6) << 0;
    }
    void diagonalLabel()
    {
        QFETCH(QPolygonF, outline);
        QFETCH(QPointF, point);
        QFETCH(int, rotation);
        QPointF at;
        int r = 99;
        QVERIFY(Diagonal_Label_Placement(outline, at, r));
        QCOMPARE(at, point);
        QCOMPARE(r, rotation);
        QVERIFY(!Diagonal_Label_Placement(QPolygonF(), at, r));
    }

    // "straps.dxf" of the template with straps on rows A and C: every strap on its
    // own layer with its closed outline at the grid position, its cut outline
    // around it and its three labels.
    void strapFile()
    {
        DesignPtr d = DesignData::Create();
        *d = *tpl;
        d->strapFlags[2][3] = true;
        d->strapFlags[4][0] = true;
        d->strapFlags[4][d->lastRib - 1] = true;
        const QList<StrapPiece> straps = Build_Straps(d.get());
        QVERIFY(straps.size() >= 3);
        const QString folder = Fresh_Folder("straps");
        App_State()->outputFolder = folder;
        App_State()->dxfMode = true;
        QString why;
        QVERIFY2(Export_Straps_Dxf(d.get(), App_State(), QSize(1500, 750), QFont(), &why), qPrintable(why));

        QStringList layers;
        for (const StrapPiece &s : straps)
            layers << QStringLiteral("Strap.%1.%2").arg(s.rib0).arg(QString("OOABCDEFG")[s.row]);
        QVERIFY(layers.contains("Strap.3.A"));
        const Summary r = Read_Back(folder + "/straps.dxf", layers);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.root.value("errors").toInt(), 0);
        QVERIFY(r.root.value("finite").toBool());
        QCOMPARE(r.root.value("layers").toObject().size(), straps.size());
        const double s = d->dxfScale;
        for (int k = 0; k < straps.size(); ++k) {
            const QString name = layers[k];
            QList<QJsonObject> net, cut, marks;
            QStringList texts;
            for (const QJsonValue &v : r.entities()) {
                const QJsonObject e = v.toObject();
                if (e.value("layer").toString() != name)
                    continue;
                if (e.value("type").toString() == "TEXT") {
                    texts << e.value("text").toString();
                    QCOMPARE(e.value("rotation").toDouble(), 0.0);
                } else if (e.value("color").toInt() == 3) {
                    net << e;
                } else if (e.value("color").toInt() == 1) {
                    cut << e;
                } else {
                    marks << e;
                }
            }
            QCOMPARE(texts, QStringList({name, "to center", "to nose"}));
            // The net outline: six lines from L0 back to L0, L0 at the grid position.
            QCOMPARE(net.size(), 6);
            const QPointF origin(straps[k].rib0 * 100 * s, (straps[k].row - 1) * 30 * s);
            QVERIFY(Near(Pt(net.first().value("start").toArray()), origin, 1e-3));
            QVERIFY(Near(Pt(net.last().value("end").toArray()), origin, 1e-3));
            for (int i = 1; i < net.size(); ++i)
                QVERIFY(Near(Pt(net[i].value("start").toArray()), Pt(net[i - 1].value("end").toArray()), 1e-4));
            // The cut outline lies around the net outline: its box holds the net box.
            QVERIFY(cut.size() >= 3);
            auto box = [](const QList<QJsonObject> &lines) {
                QPolygonF p;
                for (const QJsonObject &e : lines)
                    p << Pt(e.value("start").toArray()) << Pt(e.value("end").toArray());
                return p.boundingRect();
            };
            QVERIFY(box(cut).contains(box(net)));
            // Two 12-segment marks.
            QCOMPARE(marks.size(), 2 * 12);
        }
    }

    // "diagon.dxf" of the template: every diagonal on its own layer with its
    // closed outline, its label turned along the piece: from the outline's last
    // point toward its first, and never upside down.
    void diagonalFile()
    {
        DesignData *d = Planned_Template();
        const QString folder = Fresh_Folder("diagon");
        App_State()->outputFolder = folder;
        App_State()->dxfMode = true;
        QString why;
        QVERIFY2(Export_Diagonals_Dxf(d, App_State(), QSize(1000, 700), QFont(), &why), qPrintable(why));
        QVERIFY(d->diagonals.size() >= 2);
        QStringList layers;
        for (const DiagonalRib &r : d->diagonals)
            layers << QStringLiteral("Dia.%1.%2").arg(r.first.rib).arg(r.second.rib);
        const Summary r = Read_Back(folder + "/diagon.dxf", layers);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.root.value("errors").toInt(), 0);
        QVERIFY(r.root.value("finite").toBool());
        layers.removeDuplicates();
        QCOMPARE(r.root.value("layers").toObject().size(), layers.size());
        int k = 0;
        for (const QString &name : layers) {
            ++k;
            QList<QJsonObject> outline;
            QList<double> rotations;
            for (const QJsonValue &v : r.entities()) {
                const QJsonObject e = v.toObject();
                if (e.value("layer").toString() != name)
                    continue;
                if (e.value("type").toString() == "TEXT") {
                    rotations << e.value("rotation").toDouble();
                    QCOMPARE(e.value("text").toString(), name);
                } else if (e.value("color").toInt() == 2) {
                    outline << e;
                }
            }
            QVERIFY(!rotations.isEmpty());
            QVERIFY(outline.size() >= 3);
            // Closed: the last line ends where the first starts.
            QVERIFY(Near(Pt(outline.last().value("end").toArray()), Pt(outline.first().value("start").toArray()),
                         1e-4));
            // The outlines of the layer, each closed by a line from its last point back
            // to its first; each piece's label comes before its outline.
            QList<int> expected;
            QList<QJsonObject> loop;
            for (const QJsonObject &e : outline) {
                loop << e;
                const QPointF first = Pt(loop.first().value("start").toArray());
                if (loop.size() < 3 || !Near(Pt(e.value("end").toArray()), first, 1e-4))
                    continue;
                const QPointF last = Pt(e.value("start").toArray());
                int angle = int(std::trunc(std::atan2(first.y() - last.y(), first.x() - last.x()) * 180 / M_PI));
                const int turn = ((angle % 360) + 360) % 360;
                if (turn > 90 && turn < 270)
                    angle = angle - 180 <= -180 ? angle + 180 : angle - 180;
                expected << angle;
                loop.clear();
            }
            QCOMPARE(rotations.size(), expected.size());
            for (int k = 0; k < expected.size(); ++k)
                QVERIFY2(std::abs(rotations[k] - expected[k]) <= 1,
                         qPrintable(QStringLiteral("%1: label at %2 degrees, the piece runs at %3")
                                        .arg(name).arg(rotations[k]).arg(expected[k])));
        }
    }

    // A preview draws the diagonals and writes no file; a design without rib
    // airfoils writes nothing and says so. (The labels' turn is checked in the file.)
    void diagonalPreview()
    {
        DesignData *d = Planned_Template();
        const QString folder = Fresh_Folder("diagonpreview");
        App_State()->outputFolder = folder;
        App_State()->dxfMode = false;
        QString why;
        QVERIFY(Export_Diagonals_Dxf(d, App_State(), QSize(1000, 700), QFont(), &why));
        QVERIFY(!App_State()->previewPath.isEmpty());
        QVERIFY(!QFile::exists(folder + "/diagon.dxf"));
        // A design without rib airfoils writes nothing and says so.
        d->ribAirfoils[0].clear();
        App_State()->dxfMode = true;
        QVERIFY(!Export_Diagonals_Dxf(d, App_State(), QSize(1000, 700), QFont(), &why));
        QVERIFY(why.contains("rib airfoils"));
        QVERIFY(!QFile::exists(folder + "/diagon.dxf"));
    }

    // "Kv5_3D.dxf" of a 34-cell wing with the template's bridle: the mesh lines,
    // every bridle and riser line twice, the second mirrored; no TEXT.
    void modelFile_data()
    {
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("mesh");
        // Per half-wing cell: 8 strips between its 9 sections, 99 quads along each
        // (stations 0..990 in steps of 10), 4 edges per quad and their 4 mirrors.
        QTest::newRow("34 cells") << 34 << 17 * 8 * 99 * 8;
        // The centre cell straddles the symmetry plane: half of it and its mirror.
        QTest::newRow("33 cells") << 33 << 16 * 8 * 99 * 8 + 4 * 99 * 8;
    }
    void modelFile()
    {
        QFETCH(int, cells);
        QFETCH(int, mesh);
        DesignPtr d = fixture::Arched(cells);
        Sample_Bridle(d.get());
        Recalculate_Design(d.get());
        const QString folder = Fresh_Folder(QStringLiteral("model%1").arg(cells));
        App_State()->outputFolder = folder;
        App_State()->dxfMode = true;
        QString why;
        QVERIFY2(Export_3D_Dxf(d.get(), App_State(), &why), qPrintable(why));

        int bridle = 0, risers = 0;
        for (int g = 1; g <= 5; ++g) {
            LineGroup copy = d->bridle.lineGroups[g];
            Rebuild_Line_Group(copy);
            bridle += copy.LineProp_List.size();
        }
        LineGroup riser = d->bridle.riserGroup;
        Rebuild_Line_Group(riser);
        for (int i = 0; i < std::min(riser.LineProp_List.size(), riser.LineNode_List.size()); ++i)
            if (riser.LineNode_List[i].y() >= d->activeLineGroups)
                ++risers;
        QVERIFY(bridle > 0);
        QVERIFY(risers > 0);

        const Summary r = Read_Back(folder + "/Kv5_3D.dxf");
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.root.value("errors").toInt(), 0);
        QVERIFY(r.root.value("finite").toBool());
        QCOMPARE(r.root.value("layers").toObject().keys(), QStringList({"Bridle", "Equilines", "Risers"}));
        QCOMPARE(r.lines("Equilines"), mesh);
        QCOMPARE(r.lines("Bridle"), 2 * bridle);
        QCOMPARE(r.lines("Risers"), 2 * risers);
        for (const char *layer : {"Equilines", "Bridle", "Risers"}) {
            QCOMPARE(r.texts(layer), 0);
            QCOMPARE(r.root.value("mirror").toObject().value(layer).toInt(), 0);
        }
        QCOMPARE(r.layer("Equilines").value("colors").toArray(), QJsonArray({5}));
        QCOMPARE(r.layer("Bridle").value("colors").toArray(), QJsonArray({6}));
        QCOMPARE(r.layer("Risers").value("colors").toArray(), QJsonArray({7}));

        // A mirrored zero is written as a plain zero.
        QFile f(folder + "/Kv5_3D.dxf");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(!text.contains("\n-0.0000\r"));
        QVERIFY(text.contains("\n0.0000\r"));
    }

    // Riser lines: those hanging from a line group in use are left out, and node
    // pairs and lines of different number (a file's counts) are read only as far
    // as both go.
    void modelRisers()
    {
        DesignPtr d = fixture::Arched(6);
        Recalculate_Design(d.get());
        for (int g = 0; g < 6; ++g)
            Clear_Line_Group(d->bridle.lineGroups[g]);
        LineGroup &rg = d->bridle.riserGroup;
        Clear_Line_Group(rg);
        for (int i = 0; i < 6; ++i) {
            rg.editorPointsB[i] = QPoint(10, i);   // child node i
            rg.lines[i].parent3D = QVector3D(i, 0, -100);
            rg.lines[i].child3D = QVector3D(i, 50, -50);
        }
        rg.headC = 6;
        rg.headD = 5;   // one line fewer than node pairs
        d->activeLineGroups = 3;
        const QString folder = Fresh_Folder("risers");
        App_State()->outputFolder = folder;
        App_State()->dxfMode = true;
        QString why;
        QVERIFY2(Export_3D_Dxf(d.get(), App_State(), &why), qPrintable(why));
        const Summary r = Read_Back(folder + "/Kv5_3D.dxf", {"Risers"});
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.lines("Bridle"), 0);
        // Children 3 and 4 remain (child 5 has no line), each twice.
        QCOMPARE(r.lines("Risers"), 4);
        const QJsonArray e = r.entities();
        const double s = d->dxfScale;
        QCOMPARE(e[0].toObject().value("start").toArray()[0].toDouble(), 3 * s);
        QCOMPARE(e[1].toObject().value("end").toArray()[1].toDouble(), -50 * s);
        QCOMPARE(e[2].toObject().value("start").toArray()[0].toDouble(), 4 * s);

        // An unreadable stored count gives an empty list, not a read past the arrays.
        rg.headD = 5000;
        QVERIFY(Export_3D_Dxf(d.get(), App_State(), &why));
        QCOMPARE(Read_Back(folder + "/Kv5_3D.dxf").lines("Risers"), 0);
    }

    void pieceNames_data()
    {
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("up, opening, lower") << QStringList{"Up", "Up", "VN", "Lw", "Lw"}
                                            << QStringList{"Up.7.0", "Up.7.1", "VN.7", "Lw.7.0", "Lw.7.1"};
        QTest::newRow("other kind: a name of its own") << QStringList{"Up", "??", "Lw"}
                                                       << QStringList{"Up.7.0", "Panel.7.1", "Lw.7.0"};
        QTest::newRow("no kind yet: fallback") << QStringList{"", "Up"} << QStringList{"Panel.7.0", "Up.7.0"};
        // The nose strip of a tip cell sorted behind the opening.
        QTest::newRow("upper piece after the opening") << QStringList{"Up", "VN", "Up", "Lw"}
                                                       << QStringList{"Up.7.0", "VN.7", "Up.7.1", "Lw.7.0"};
        QTest::newRow("lower piece before the upper") << QStringList{"Lw", "Up", "Lw", "Up"}
                                                      << QStringList{"Lw.7.0", "Up.7.0", "Lw.7.1", "Up.7.1"};
        QTest::newRow("two opening pieces") << QStringList{"VN", "VN"} << QStringList{"VN.7", "VN.7.1"};
    }
    void pieceNames()
    {
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, names);
        QList<PanelPiece> pieces;
        for (const QString &k : kinds) {
            PanelPiece p;
            p.label = k;
            pieces << p;
        }
        QCOMPARE(Cell_Piece_Names(7, pieces), names);
    }

    // "longpatt.dxf" of the template: one layer per piece with its closed cut
    // outline and its name, the middle line of every cell (the last one too), no
    // net outline layer; the net outlines of each cell cover the flattened cell.
    void panelFile_data()
    {
        QTest::addColumn<int>("cells");   // 0: the template
        QTest::newRow("template") << 0;
        QTest::newRow("odd count") << 9;
        QTest::newRow("one cell per half") << 2;
        QTest::newRow("centre cell and one") << 3;
    }
    void panelFile()
    {
        QFETCH(int, cells);
        DesignData *d = Current_Design();
        if (cells == 0) {
            *d = *tpl;
        } else {
            const DesignPtr w = fixture::Arched(cells);
            *d = *w;
        }
        for (int c = 0; c < 66; ++c)
            d->frontMiniRibFlags[c] = d->rearMiniRibFlags[c] = c % 2 == 1;
        const QString folder = Fresh_Folder(QStringLiteral("panels%1").arg(cells));
        App_State()->outputFolder = folder;
        App_State()->dxfMode = true;
        QString why;
        QVERIFY2(Export_Panels_Dxf(d, App_State(), QSize(1200, 800), QFont(), &why), qPrintable(why));

        // The pieces as the export built them.
        QList<DesignCurve> curves;
        Copy_Design_Curves(d, curves);
        QStringList names;
        for (int c = 0; c < d->lastRib; ++c) {
            QList<PanelPiece> pieces;
            Build_Cell_Pieces(d, c, curves, pieces, false);
            QVERIFY(!pieces.isEmpty());
            names << Cell_Piece_Names(c, pieces);
            // The net outlines cover the flattened cell.
            FlatCell flat;
            QVERIFY(Flatten_Cell(d, c, flat));
            QPolygonF cell;
            for (const OutlinePoint &p : flat.left)
                cell << p.pos;
            for (int k = flat.right.size() - 1; k >= 0; --k)
                cell << flat.right[k].pos;
            double sum = 0;
            for (int i = 0; i < pieces.size(); ++i) {
                PieceCutOutline cut;
                Build_Piece_Cut_Outline(d, i, pieces[i], cut);
                sum += Twice_Polygon_Area(cut.outline + QPolygonF{cut.outline.first()}) / 2;
            }
            const double area = Twice_Polygon_Area(cell + QPolygonF{cell.first()}) / 2;
            QVERIFY2(std::abs(sum - area) <= 0.005 * area,
                     qPrintable(QStringLiteral("cell %1: pieces %2, cell %3").arg(c).arg(sum).arg(area)));
        }
        names.removeDuplicates();

        const Summary r = Read_Back(folder + "/longpatt.dxf", names);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.root.value("errors").toInt(), 0);
        QVERIFY(r.root.value("finite").toBool());
        const QStringList layers = r.root.value("layers").toObject().keys();
        QStringList pieceLayers, midlines;
        for (const QString &l : layers) {
            QVERIFY2(QRegularExpression(R"(^(Up\.\d+\.\d+|VN\.\d+(\.\d+)?|Lw\.\d+\.\d+)(\.midline)?$)").match(l).hasMatch(),
                     qPrintable(l));
            (l.endsWith(".midline") ? midlines : pieceLayers) << l;
        }
        std::sort(names.begin(), names.end());
        QCOMPARE(pieceLayers, names);
        for (int c = 0; c < d->lastRib; ++c) {
            bool found = false;
            for (const QString &m : midlines)
                found = found || m.section('.', 1, 1).toInt() == c;
            QVERIFY2(found, qPrintable(QStringLiteral("no middle line in cell %1").arg(c)));
        }
        for (const QString &name : names) {
            QList<QJsonObject> cut;
            QStringList texts;
            for (const QJsonValue &v : r.entities()) {
                const QJsonObject e = v.toObject();
                if (e.value("layer").toString() != name)
                    continue;
                if (e.value("type").toString() == "TEXT")
                    texts << e.value("text").toString();
                else if (e.value("color").toInt() == 1)
                    cut << e;
            }
            QCOMPARE(texts, QStringList{name});
            QVERIFY(cut.size() >= 3);
            for (int i = 1; i < cut.size(); ++i)
                QVERIFY(Near(Pt(cut[i].value("start").toArray()), Pt(cut[i - 1].value("end").toArray()), 1e-3));
            QVERIFY2(Near(Pt(cut.last().value("end").toArray()), Pt(cut.first().value("start").toArray()), 1e-3),
                     qPrintable(name));
        }
    }

    // The centre piece: the half right of the layout's centre line, mirrored.
    void mirrorCentrePiece()
    {
        DesignData *d = Current_Design();
        d->cellPanelOutlines[0] = QPolygonF({{10, 0}, {10, 100}});
        const QPolygonF half({{14, 0}, {10, 0}, {10, 5}, {14, 5}, {14, 0}});
        QCOMPARE(Mirror_Centre_Piece(d, half), QPolygonF({{10, 5}, {14, 5}, {14, 0}, {6, 0}, {6, 5}, {10, 5}}));
        // Nothing left of the axis, or the first point already there: unchanged.
        const QPolygonF right({{11, 0}, {15, 0}, {15, 5}});
        QCOMPARE(Mirror_Centre_Piece(d, right), right);
        const QPolygonF starts({{9, 0}, {15, 0}, {15, 5}});
        QCOMPARE(Mirror_Centre_Piece(d, starts), starts);
        d->cellPanelOutlines[0].clear();
        QCOMPARE(Mirror_Centre_Piece(d, half), half);
    }

    // The rear mini-rib line reads only what the cell's own rear build refreshed:
    // with no fresh piece the record's stale stations give no marks and no line,
    // and the middle line starts near the trailing edge.
    void rearMiniRibLine_data()
    {
        QTest::addColumn<int>("fresh");
        QTest::addColumn<int>("marks");       // lines of colour 4 on the piece's layer
        QTest::addColumn<int>("rearLines");   // lines of colour 3 on the piece's layer
        QTest::newRow("stale stations") << 0 << 0 << 0;
        // Stations 2, 50, 100: three 12-segment marks (their repeated first point
        // starts no line), the line over 2..100 and 999.
        QTest::newRow("three fresh") << 3 << 3 * 12 << 99;
    }
    void rearMiniRibLine()
    {
        QFETCH(int, fresh);
        QFETCH(int, marks);
        QFETCH(int, rearLines);
        DesignPtr d = fixture::Arched(10);
        Recalculate_Design(d.get());
        d->rearMiniRibFlags[2] = true;
        const int stations[6] = {2, 50, 100, 700, 800, 900};
        for (int k = 0; k < 6; ++k)
            d->rearMiniRibMarkStations[k] = stations[k];
        QPolygonF line;
        for (int i = 0; i < 1000; ++i)
            line << QPointF(i, 1);
        const QPolygonF clip({{-10, -10}, {2000, -10}, {2000, 10}, {-10, 10}});
        PatternWork w;
        w.design = d.get();
        w.appState = App_State();
        App_State()->dxfMode = true;
        w.drawing.Begin();
        Export_Rear_Mini_Rib_Line(w, 2, QPointF(0, 0), "P", line, clip, fresh);
        const QStringList e = w.drawing.Entity_Lines();
        int colour4 = 0, colour3 = 0, midline = 0;
        for (int i = 4; i + 5 < e.size(); i += 2) {
            if (e[i] != "0" || e[i + 1] != "LINE")
                continue;
            const QString layer = e[i + 3], colour = e[i + 5];
            if (layer == "P.midline")
                ++midline;
            else if (layer == "P" && colour == "4")
                ++colour4;
            else if (layer == "P" && colour == "3")
                ++colour3;
        }
        QCOMPARE(colour4, marks);
        QCOMPARE(colour3, rearLines);
        QCOMPARE(midline, 70 - 1);   // an open line through the 70 points it is resampled to
        QCOMPARE(w.rearMarkerPoints[0], fresh ? line[2] : line[0]);
    }

    // The drawing is written in blocks and its lines are kept once: the file
    // holds exactly the entity lines and the end of file, and the file lines
    // asked for afterwards are those of the written drawing.
    void writtenDrawingLines()
    {
        DesignPtr d = fixture::Arched(20);
        Recalculate_Design(d.get());
        const QString folder = Fresh_Folder("lines");
        App_State()->outputFolder = folder;
        App_State()->dxfMode = true;
        QString why;
        DxfDrawing drawing;
        QVERIFY2(Export_3D_Dxf(d.get(), App_State(), &why, nullptr, &drawing), qPrintable(why));
        const QStringList entities = drawing.Entity_Lines();
        drawing.Line(d.get(), "late", QPointF(0, 0), QPointF(1, 1), 1);   // after the write
        const QStringList file = drawing.File_Lines();
        QCOMPARE(file.size(), entities.size() + 2);
        QCOMPARE(file.mid(0, entities.size()), entities);
        QCOMPARE(file.mid(file.size() - 2), QStringList({"0", "EOF"}));
        QFile f(folder + "/Kv5_3D.dxf");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.size() > (1 << 21));   // several blocks
        QCOMPARE(bytes, (file.join("\r\n") + "\r\n").toLocal8Bit());
    }

    // A write that cannot happen is reported, with the file named.
    void writeFailure()
    {
        DesignPtr d = DesignData::Create();
        *d = *tpl;
        App_State()->outputFolder = qEnvironmentVariable("KORVANE_WORK_DIR", QDir::tempPath()) + "/no/such/folder";
        App_State()->dxfMode = true;
        QString why;
        QVERIFY(!Export_Straps_Dxf(d.get(), App_State(), QSize(800, 600), QFont(), &why));
        QVERIFY(why.contains("straps.dxf"));
        QVERIFY(!Export_3D_Dxf(d.get(), App_State(), &why));
        QVERIFY(why.contains("Kv5_3D.dxf"));
        QVERIFY(!Export_Diagonals_Dxf(d.get(), App_State(), QSize(800, 600), QFont(), &why));
        QVERIFY(why.contains("diagon.dxf"));
        QVERIFY(!Export_Panels_Dxf(d.get(), App_State(), QSize(800, 600), QFont(), &why));
        QVERIFY(why.contains("longpatt.dxf"));
    }
};

// The preview draws label glyphs, which needs the GUI application (fonts), no widgets.
KORVANE_TEST_MAIN_GUI(TestExports2)
#include "tst_exports2.moc"
