// End to end: "wings.inp" of a design solved by our own panel solver from the
// program folder and its "wings.res" read back with every case.
#include "korvane_test.h"
#include "cfdtesthelpers.h"

#include "cfd/apameinput.h"
#include "cfd/apameresults.h"
#include "cfd/apamerun.h"
#include "shell/record/designfile.h"
#include "shell/record/globals.h"

using namespace cfdtest;

class TestCfdSolve : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        qunsetenv(APAME_SOLVER_VARIABLE);
        App_State()->programFolder = qEnvironmentVariable("KORVANE_BIN_DIR");
    }

    void solvedAndReadBack_data()
    {
        QTest::addColumn<QString>("design");
        QTest::addColumn<int>("kind");
        QTest::newRow("template, smooth") << "template" << 1;
        QTest::newRow("small arched wing, inflated") << "arched" << 0;

    }
    void solvedAndReadBack()
    {
        QFETCH(QString, design);
        QFETCH(int, kind);
        DesignPtr d;
        if (design == "template") {
            d = DesignData::Create();
            QString why;
            QCOMPARE(Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"), d.get(), &why),
                     DesignReadStatus::Loaded);
            Recalculate_Design(d.get());
            d->cfdStationCount = Apame_Chord_Stations(d.get(), d->cfdStations);
        } else {
            d = Small_Design(6);
        }
        const QString dir = Fresh_Folder(design + QString::number(kind));
        const AppState app = Output_To(dir);
        QString why;
        QVERIFY2(Write_Apame_Input(d.get(), &app, 2, kind, d->cfdStationCount, d->cfdStations, &why), qPrintable(why));
        QVERIFY2(Run_Apame(dir + QStringLiteral("/wings"), d.get(), &why), qPrintable(why));
        ApameModel m;
        QVERIFY2(Read_Apame_Results(d.get(), &app, &m, &why), qPrintable(why));

        ApameMesh mesh;
        QVERIFY(Build_Apame_Mesh(d.get(), kind, d->cfdStationCount, d->cfdStations, &mesh));
        int wake = 0;
        for (const ApamePanel &p : mesh.panels)
            wake += p.type == 10;
        QCOMPARE(m.case_num, 13);
        QCOMPARE(m.node_num, int(mesh.nodes.size()));
        QCOMPARE(m.panel_num, int(mesh.panels.size()));
        QCOMPARE(m.panel_num_no_wake, int(mesh.panels.size()) - wake);
        QCOMPARE(m.nodes.size(), mesh.nodes.size());
        QCOMPARE(m.panels.size(), mesh.panels.size());
        QCOMPARE(m.normals.size(), mesh.panels.size());
        QCOMPARE(m.cp.size(), m.panel_num_no_wake);
        for (int k = 0; k < mesh.nodes.size(); k += 7)
            QVERIFY((m.nodes[k] - QVector3D(mesh.nodes[k].x, mesh.nodes[k].y, mesh.nodes[k].z)).length() < 2e-6f);
        for (int k = 0; k < mesh.panels.size(); k += 5)
            for (int c = 0; c < 4; ++c) {
                QCOMPARE(m.panels[k].nodes[c], mesh.panels[k].nodes[c]);
                QCOMPARE(m.panels[k].neighbours[c], mesh.panels[k].neighbours[c]);
            }
        // Every case: the angles asked for, and a lift that grows with the angle.
        for (int c = 0; c < 13; ++c) {
            QCOMPARE(m.alpha[c], double(c));
            QCOMPARE(m.beta[c], 0.0);
            QVERIFY(std::isfinite(m.clift[c]) && std::isfinite(m.cdrag[c]) && std::isfinite(m.cm[c]));
            if (c > 0)
                QVERIFY2(m.clift[c] > m.clift[c - 1], qPrintable(QStringLiteral("case %1").arg(c)));
        }
        // The smooth wing's lift at 6 degrees is that of a canopy of this aspect ratio.
        if (kind == 1)
            QVERIFY2(m.clift[6] > 0.2 && m.clift[6] < 1.2, qPrintable(QString::number(m.clift[6])));
        for (const auto &row : m.cp)
            for (double v : row)
                QVERIFY(v >= -1.5 && v <= 1.0 + 1e-9);
    }
};

KORVANE_TEST_MAIN_CORE(TestCfdSolve)
#include "tst_cfdsolve.moc"
