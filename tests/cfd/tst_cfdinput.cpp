// The solver input file "wings.inp": its lines against the layout table, read back
// by an independent reader, and the files it refuses to write.
#include "korvane_test.h"
#include "cfdtesthelpers.h"

#include "cfd/apameinput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

using namespace cfdtest;

namespace {

// Runs the Python reader over a written file; returns its summary.
QJsonObject Read_Back(const QString &inp)
{
    // An empty object stands for every failure in this function: no interpreter on the path, a
    // failed run, or output that isn't a JSON object. Callers therefore test isEmpty() before
    // reading any value.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return {};
    QProcess p;
    // Arguments go as a list without a shell, so spaces in the paths need no quoting. The script
    // takes the written file first and the layout table second.
    p.start(python, {Test_Data(QStringLiteral("read_wings_inp.py")), inp, Test_Data(QStringLiteral("wings_inp_lines.tsv"))});
    // The wait comes first because the exit code means nothing until the process has ended. It
    // also returns false when the process never started or runs past 60 seconds.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace

// Qt Test runs each private slot as a test; one with a matching _data slot runs once per row, with
// QFETCH picking up that row's columns by name.
class TestCfdInput : public QObject {
    Q_OBJECT
private slots:
    // The rows cover both section kinds and both parities of the cell count, since an even count
    // has one centre rib and an odd count a mirrored pair. Six smooth cells give 6 strips of
    // panels, five inflated cells give 20.
    void fileReadsBackAsTheMesh_data()
    {
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("kind");
        QTest::newRow("smooth, 6 cells") << 6 << 1;
        QTest::newRow("inflated, 5 cells") << 5 << 0;
    }
    void fileReadsBackAsTheMesh()
    {
        QFETCH(int, cells);
        QFETCH(int, kind);
        const DesignPtr d = Small_Design(cells);
        // The kind is part of the folder name, so the two rows don't share a wings.inp.
        const QString dir = Fresh_Folder(QStringLiteral("readback%1").arg(kind));
        const AppState app = Output_To(dir);
        QString why;
        QVERIFY2(Write_Apame_Input(d.get(), &app, 2, kind, d->cfdStationCount, d->cfdStations, &why), qPrintable(why));

        ApameMesh mesh;
        // The expected mesh is built again from the same design, kind and stations as the written
        // file, so these arguments must stay in step with the call above.
        QVERIFY(Build_Apame_Mesh(d.get(), kind, d->cfdStationCount, d->cfdStations, &mesh));
        const QJsonObject r = Read_Back(dir + QStringLiteral("/wings.inp"));
        QVERIFY2(!r.isEmpty(), "the Python reader did not run");
        const QJsonArray faults = r.value(QStringLiteral("faults")).toArray();
        // Every fault is printed before the check, because a failing QVERIFY leaves the test at
        // once.
        for (const QJsonValue &f : faults)
            qWarning() << f.toString();
        QVERIFY(faults.isEmpty());

        const QJsonObject v = r.value(QStringLiteral("values")).toObject();
        QCOMPARE(v.value(QStringLiteral("AIRSPEED")).toDouble(), 11.111111);
        QCOMPARE(v.value(QStringLiteral("WINGSPAN")).toDouble(), 11.0);
        // The file carries six decimals, so rounding can move a value by at most half a unit in
        // the last place, 5e-7. The mean chord is area over span, hence the division by the 11
        // checked above.
        QVERIFY(qAbs(v.value(QStringLiteral("SURFACE")).toDouble() - d->flatArea) <= 5e-7);
        QVERIFY(qAbs(v.value(QStringLiteral("MAC")).toDouble() - d->flatArea / 11) <= 5e-7);
        QCOMPARE(v.value(QStringLiteral("VELORDER")).toInt(), 2);
        QCOMPARE(v.value(QStringLiteral("NODES")).toInt(), int(mesh.nodes.size()));

        const QJsonArray nodes = r.value(QStringLiteral("nodes")).toArray();
        // Equal sizes must be established first, as the loop indexes the mesh with the reader's
        // count.
        QCOMPARE(nodes.size(), int(mesh.nodes.size()));
        for (int k = 0; k < nodes.size(); ++k) {
            const QJsonArray a = nodes[k].toArray();
            const ApameNode &n = mesh.nodes[k];
            QCOMPARE(a[0].toInt(), n.id);
            // Slightly more than 5e-7, which leaves room for floating-point error when a
            // coordinate falls almost midway between two printable values.
            QVERIFY(qAbs(a[1].toDouble() - n.x) <= 5.1e-7 && qAbs(a[2].toDouble() - n.y) <= 5.1e-7
                    && qAbs(a[3].toDouble() - n.z) <= 5.1e-7);
        }
        const QJsonArray panels = r.value(QStringLiteral("panels")).toArray();
        QCOMPARE(panels.size(), int(mesh.panels.size()));
        for (int k = 0; k < panels.size(); ++k) {
            const QJsonArray a = panels[k].toArray();
            const ApamePanel &p = mesh.panels[k];
            // Ten integers in file order: type, four nodes, four neighbours, then the panel id,
            // which counts from 1. Comparing whole lists also catches a missing or extra number.
            QList<int> got, want{p.type, p.nodes[0], p.nodes[1], p.nodes[2], p.nodes[3], p.neighbours[0],
                                 p.neighbours[1], p.neighbours[2], p.neighbours[3], k + 1};
            for (const QJsonValue &x : a)
                got << x.toInt();
            QCOMPARE(got, want);
        }
    }

    // A handmade mesh of one node and one panel pins the exact bytes, including trailing spaces.
    // The panel names nodes such as 1682 that the mesh lacks, so the text writer has to print ids
    // as given, without looking them up.
    void referenceValuesAndNodeLine()
    {
        DesignPtr d = DesignData::Create();
        d->span = 11;
        d->flatArea = 22;
        ApameMesh mesh;
        ApameNode node;
        node.id = 7;
        node.x = 0.5f;
        node.y = -1.25f;
        node.z = 0.03f;
        mesh.nodes << node;
        ApamePanel p;
        p.id = 1;
        p.type = 10;
        p.nodes[0] = 42;
        p.nodes[1] = 1;
        p.nodes[2] = 1682;
        p.nodes[3] = 1683;
        // Only two neighbours are set; the expected panel line shows 0 for the others, so it
        // relies on unset entries being zero.
        p.neighbours[0] = 1;
        p.neighbours[1] = 41;
        mesh.panels << p;
        const QList<QByteArray> lines = Apame_Input_Text(d.get(), 2, mesh).split('\n');
        // Splitting gives one more piece than there are newlines: 88 pieces mean 87 newlines, with
        // none after the closing comment line.
        QCOMPARE(lines.size(), 88);
        QCOMPARE(lines[24], QByteArray("WINGSPAN    11.000000    "));
        // 22 / 11 = 2.
        QCOMPARE(lines[26], QByteArray("MAC  2.000000    "));
        QCOMPARE(lines[29], QByteArray("SURFACE 22.000000    "));
        QCOMPARE(lines[82], QByteArray("NODES 1 "));
        QCOMPARE(lines[83], QByteArray(" 0.500000   -1.250000   0.030000      node ID: 7 "));
        QCOMPARE(lines[85], QByteArray("PANELS 1   "));
        QCOMPARE(lines[86], QByteArray(" 10    42    1    1682    1683    1    41    0   0  panelID: 1 "));
        QCOMPARE(lines[87], QByteArray("# end of input file"));
    }

    void writesOverAnOldFile()
    {
        const DesignPtr d = Small_Design(4);
        const QString dir = Fresh_Folder(QStringLiteral("overwrite"));
        const QString path = dir + QStringLiteral("/wings.inp");
        // The old content is longer than the new file and uses a character the new one never
        // contains, so any leftover tail shows up in the checks below.
        QVERIFY(Put_File(path, QByteArray(2'000'000, '~')));
        const AppState app = Output_To(dir);
        QVERIFY(Write_Apame_Input(d.get(), &app, 2, 1, d->cfdStationCount, d->cfdStations));
        const QByteArray bytes = File_Bytes(path);
        QVERIFY(bytes.startsWith("APAME input file \nVERSION 3.0 \n"));
        QVERIFY(bytes.endsWith("\n# end of input file"));
        QVERIFY(!bytes.contains('~') && bytes.size() < 2'000'000);
    }

    void refusedWrites_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("said");
        QTest::newRow("no output folder set") << "empty" << "output folder";
        QTest::newRow("output folder missing") << "missing" << "output folder";
        QTest::newRow("file cannot be written") << "blocked" << "cannot be written";
        QTest::newRow("no span") << "span" << "span";
        QTest::newRow("no flat area") << "area" << "flat area";
    }
    void refusedWrites()
    {
        QFETCH(QString, fault);
        QFETCH(QString, said);
        const DesignPtr d = Small_Design(4);
        const QString dir = Fresh_Folder(QStringLiteral("refused"));
        AppState app = Output_To(dir);
        const QByteArray old("an earlier input file");
        // Only the span and area rows still point at this folder when writing; there the refusal
        // must come before the existing file is touched. The other rows redirect or clear the
        // output folder.
        QVERIFY(Put_File(dir + QStringLiteral("/wings.inp"), old));
        if (fault == "empty")
            app.outputFolder.clear();
        else if (fault == "missing")
            app.outputFolder = dir + QStringLiteral("/gone");
        else if (fault == "blocked") {
            // A folder where the file belongs: it cannot be replaced, whoever runs the test.
            app.outputFolder = dir + QStringLiteral("/blocked");
            QVERIFY(QDir().mkpath(app.outputFolder + QStringLiteral("/wings.inp")));
        } else if (fault == "span")
            d->span = 0;
        else if (fault == "area")
            d->flatArea = 0;
        QString why;
        QVERIFY(!Write_Apame_Input(d.get(), &app, 2, 1, d->cfdStationCount, d->cfdStations, &why));
        // The column holds just a fragment of the message, so its wording may change around it.
        QVERIFY2(why.contains(said), qPrintable(why));
        QCOMPARE(File_Bytes(dir + QStringLiteral("/wings.inp")), old);
        // A missing output folder must be refused, not created.
        QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/gone")));
        // Holds both when the blocking folder is still there and in the rows that never made one.
        QVERIFY(!QFileInfo(dir + QStringLiteral("/blocked/wings.inp")).isFile());
    }
};

KORVANE_TEST_MAIN_CORE(TestCfdInput)
#include "tst_cfdinput.moc"
