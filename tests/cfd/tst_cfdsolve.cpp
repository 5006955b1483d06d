// End to end: "wings.inp" of a design solved by our own panel solver from the
// program folder and its "wings.res" read back with every case.
#include "korvane_test.h"
#include "cfdtesthelpers.h"

#include "cfd/apameinput.h"
#include "cfd/apameresults.h"
#include "cfd/apamerun.h"
#include "cfd/panelsolver/panelinput.h"
#include "cfd/panelsolver/panelsolver.h"
#include "meshgen.h"
#include "record/designfile.h"
#include "record/globals.h"

using namespace cfdtest;

namespace {

// The smooth model of the design as the written input holds it, each rib
// sampled afresh at the given profile stations: same sections, trailing
// edges, wake and cases.
panelsolver::PanelInput Resampled(const DesignData *d, const panelsolver::PanelInput &written,
                                  const QList<int> &stations)
{
    panelsolver::PanelInput in = written;
    const int n = int(stations.size()) - 1;
    const int S = 2 * d->lastRib - d->firstRib;
    const double m = 0.001 * d->dxfScale;
    in.nodes.clear();
    const auto section = [&](int rib, double side) {
        for (int st : stations) {
            const QVector3D &p = d->ribProfiles[rib][st];
            in.nodes.push_back({float(m * p.x()), float(side * (m * p.y())), -float(m * p.z())});
        }
    };
    for (int rib = d->lastRib; rib >= d->firstRib; --rib)
        section(rib, -1);
    for (int rib = 1; rib <= d->lastRib; ++rib)
        section(rib, 1);
    in.nodes.insert(in.nodes.end(), written.nodes.end() - (S + 1), written.nodes.end());
    in.panels.clear();
    meshgen::Section_Panels(S, n, in);
    return in;
}

// `panels` even steps of profile station round a section whose leading edge
// is station L, half over each surface (station 999 is the trailing edge again).
QList<int> Even_Stations(int L, int panels)
{
    QList<int> list;
    for (int k = 0; k < panels / 2; ++k)
        list.append(int(std::lround(double(k) * L / (panels / 2))));
    for (int k = 0; k < panels / 2; ++k)
        list.append(L + int(std::lround(double(k) * (STATIONS - 1 - L) / (panels / 2))));
    return list;
}

} // namespace

class TestCfdSolve : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        qunsetenv(APAME_SOLVER_VARIABLE);
        App_State()->programFolder = qEnvironmentVariable("KORVANE_BIN_DIR");
    }

    void templateLiftOnWrittenStations()
    {
        // The template's smooth model as korvane writes it against the same wing
        // with 80 and 160 panels round every rib, extrapolated at second order:
        // the lift of every case from 2 degrees on lies within 2 % of it, the
        // induced drag at that lift within 3 %.
        DesignPtr d = DesignData::Create();
        QString why;
        QCOMPARE(Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"), d.get(), &why),
                 DesignReadStatus::Loaded);
        Recalculate_Design(d.get());
        d->cfdStationCount = Apame_Chord_Stations(d.get(), d->cfdStations);
        const QString dir = Fresh_Folder(QStringLiteral("resampled"));
        const AppState app = Output_To(dir);
        QVERIFY2(Write_Apame_Input(d.get(), &app, 2, 1, d->cfdStationCount, d->cfdStations, &why), qPrintable(why));
        panelsolver::PanelInput written;
        std::string error;
        QVERIFY2(panelsolver::Parse_Panel_Input(File_Bytes(dir + QStringLiteral("/wings.inp")).toStdString(), written, error),
                 error.c_str());

        // Sampled this way at korvane's own stations, the ribs give the written nodes.
        const QList<int> own(d->cfdStations, d->cfdStations + d->cfdStationCount + 1);
        const panelsolver::PanelInput again = Resampled(d.get(), written, own);
        QCOMPARE(again.nodes.size(), written.nodes.size());
        QCOMPARE(again.panels.size(), written.panels.size());
        for (std::size_t k = 0; k < written.nodes.size(); ++k)
            for (int c = 0; c < 3; ++c)
                QVERIFY(std::fabs(again.nodes[k][c] - written.nodes[k][c]) < 2e-6);

        const int L = d->leStation[1];
        panelsolver::PanelSolution korvane, s80, s160;
        QVERIFY2(panelsolver::Solve_Panels(written, korvane, error), error.c_str());
        QVERIFY2(panelsolver::Solve_Panels(Resampled(d.get(), written, Even_Stations(L, 80)), s80, error), error.c_str());
        QVERIFY2(panelsolver::Solve_Panels(Resampled(d.get(), written, Even_Stations(L, 160)), s160, error), error.c_str());
        double worst = 0, worstDrag = 0;
        for (std::size_t c = 2; c < written.alpha.size(); ++c) {
            const double converged = (4 * s160.cases[c].clift - s80.cases[c].clift) / 3;
            // the induced drag at the lift it belongs to (CDi / CL^2: the span efficiency)
            const auto factor = [c](const panelsolver::PanelSolution &s) {
                return s.cases[c].cdrag / (s.cases[c].clift * s.cases[c].clift);
            };
            const double drag = (4 * factor(s160) - factor(s80)) / 3;
            const double ratio = korvane.cases[c].clift / converged, dragRatio = factor(korvane) / drag;
            qInfo("alpha %g: CL %.4f, 80: %.4f, 160: %.4f, converged %.4f (%+.2f %%); CD / CL^2 %.5f, converged "
                  "%.5f (%+.2f %%)", written.alpha[c], korvane.cases[c].clift, s80.cases[c].clift,
                  s160.cases[c].clift, converged, 100 * (ratio - 1), factor(korvane), drag, 100 * (dragRatio - 1));
            worst = std::max(worst, std::fabs(ratio - 1));
            worstDrag = std::max(worstDrag, std::fabs(dragRatio - 1));
        }
        QVERIFY2(worst < 0.02, qPrintable(QString::number(worst)));
        QVERIFY2(worstDrag < 0.03, qPrintable(QString::number(worstDrag)));
    }

    void solvedAndReadBack_data()
    {
        QTest::addColumn<QString>("design");
        QTest::addColumn<int>("kind");
        QTest::newRow("template, smooth") << "template" << 1;
        QTest::newRow("small arched wing, inflated") << "arched" << 0;
        QTest::newRow("template, inflated") << "template" << 0;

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
        QString lifts;
        bool rising = true;
        for (int c = 0; c < 13; ++c) {
            QCOMPARE(m.alpha[c], double(c));
            QCOMPARE(m.beta[c], 0.0);
            QVERIFY(std::isfinite(m.clift[c]) && std::isfinite(m.cdrag[c]) && std::isfinite(m.cm[c]));
            rising = rising && (c == 0 || m.clift[c] > m.clift[c - 1]);
            lifts += QString::number(m.clift[c], 'f', 4) + QLatin1Char(' ');
        }
        QVERIFY2(rising, qPrintable(lifts));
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
