// The panelsolver program as korvane runs it: one argument, the base path;
// the result file read back the way korvane's reader reads it; bad inputs.
#include "korvane_test.h"

#include "cfd/panelsolver/panelsolver.h"
#include "meshgen.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/resource.h>

#include <cmath>

using namespace panelsolver;

namespace {

// korvane's result reader: every line split into 14 slots of number
// characters (digits . - E +), keywords found by a forward substring search.
struct ResultFile
{
    int panelNum = 0, panelNumNoWake = 0, nodeNum = 0, caseNum = 0;
    std::vector<double> alpha, beta, cx, cy, cz, cl, cm, cn, cdrag, clift;
    std::vector<std::array<double, 3>> nodes, normals;
    std::vector<std::array<int, 9>> panels;
    std::vector<std::vector<double>> cp;
    QStringList warnings; // the lines after WARNINGS, if the file has them
    bool complete = false;
};

void Split_Tokens(const QString &line, QString tok[14])
{
    if (line.size() < 2) {
        tok[1].clear();
        return;
    }
    for (int i = 0; i < 14; ++i)
        tok[i].clear();
    int slot = 0;
    bool inSeparator = false;
    for (QChar ch : line) {
        const bool number = ch.isDigit() || ch == '.' || ch == '-' || ch == 'E' || ch == '+';
        if (number) {
            inSeparator = false;
            if (slot < 14)
                tok[slot] += ch;
        } else if (!inSeparator) {
            inSeparator = true;
            ++slot;
        }
    }
}

ResultFile Read_Result_File(const QString &path)
{
    ResultFile r;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || file.size() == 0)
        return r;
    QTextStream in(&file);
    QString line;
    QString t[14];
    auto find = [&](const char *keyword) {
        while (!line.contains(keyword)) {
            if (in.atEnd())
                return false;
            line = in.readLine();
        }
        return true;
    };
    auto next = [&]() {
        line = in.readLine();
        Split_Tokens(line, t);
    };
    auto row = [&](std::vector<double> &v) {
        next();
        v.clear();
        for (int i = 1; i <= r.caseNum && i < 14; ++i)
            v.push_back(t[i].toDouble());
    };
    if (!find("PANEL_NUM")) return r;
    next();
    r.panelNum = t[1].toInt();
    if (!find("PANEL_NUM_NO_WAKE")) return r;
    next();
    r.panelNumNoWake = t[1].toInt();
    if (!find("NODE_NUM")) return r;
    next();
    r.nodeNum = t[1].toInt();
    if (!find("CASE_NUM")) return r;
    next();
    r.caseNum = t[1].toInt();
    row(r.alpha);
    row(r.beta);
    const std::pair<const char *, std::vector<double> *> groups[] = {
        {"CX", &r.cx}, {"CY", &r.cy}, {"CZ", &r.cz}, {"CL", &r.cl}, {"CM", &r.cm},
        {"CN", &r.cn}, {"CDRAG", &r.cdrag}, {"CLIFT", &r.clift}};
    for (const auto &g : groups) {
        if (!find(g.first)) return r;
        row(*g.second);
    }
    if (!find("NODES")) return r;
    for (int k = 0; k < r.nodeNum; ++k) {
        next();
        r.nodes.push_back({t[1].toDouble(), t[2].toDouble(), t[3].toDouble()});
    }
    if (!find("PANELS")) return r;
    for (int k = 0; k < r.panelNum; ++k) {
        next();
        std::array<int, 9> p;
        for (int i = 0; i < 9; ++i)
            p[i] = t[i + 1].toInt();
        r.panels.push_back(p);
    }
    if (!find("NORMAL")) return r;
    for (int k = 0; k < r.panelNum; ++k) {
        next();
        r.normals.push_back({t[1].toDouble(), t[2].toDouble(), t[3].toDouble()});
    }
    if (!find("CP")) return r;
    for (int k = 0; k < r.panelNumNoWake; ++k) {
        std::vector<double> v;
        row(v);
        r.cp.push_back(v);
    }
    r.complete = in.status() == QTextStream::Ok;
    bool warnings = false;
    while (!in.atEnd()) {
        line = in.readLine();
        if (warnings && !line.trimmed().isEmpty())
            r.warnings << line.trimmed();
        warnings = warnings || line.contains("WARNINGS");
    }
    return r;
}

QString Program()
{
    return QDir(qEnvironmentVariable("KORVANE_BIN_DIR")).absoluteFilePath("panelsolver");
}

#if defined(__SANITIZE_ADDRESS__)
#define KORVANE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANE_ADDRESS_SANITIZER 1
#endif
#endif

// addressSpace > 0 caps what the solver may allocate at that many bytes: its
// address space in a normal build; under AddressSanitizer, whose shadow memory
// alone exceeds any such cap, the sanitizer's largest single allocation (one
// beyond it is reported on standard error, which the callers compare).
int Run_Solver(const QStringList &args, QString *errors = nullptr, rlim_t addressSpace = 0, QString *output = nullptr)
{
    QProcess process;
#ifdef KORVANE_ADDRESS_SANITIZER
    if (addressSpace > 0) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString options = environment.value("ASAN_OPTIONS");
        environment.insert("ASAN_OPTIONS", options + (options.isEmpty() ? "" : ":")
                                               + QString("max_allocation_size_mb=%1").arg(addressSpace >> 20));
        process.setProcessEnvironment(environment);
    }
#else
    if (addressSpace > 0)
        process.setChildProcessModifier([addressSpace] {
            const struct rlimit limit{addressSpace, addressSpace};
            setrlimit(RLIMIT_AS, &limit);
        });
#endif
    process.start(Program(), args);
    if (!process.waitForFinished(120000))
        return -1000;
    if (errors)
        *errors = QString::fromLocal8Bit(process.readAllStandardError());
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1001;
}

QString Work_Folder(const QString &name)
{
    QDir dir(qEnvironmentVariable("KORVANE_WORK_DIR"));
    dir.mkpath(name);
    QDir sub(dir.filePath(name));
    sub.removeRecursively();
    dir.mkpath(name);
    return dir.filePath(name);
}

} // namespace

class TestPanelSolverProgram : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void resultFileReadBack();
    void warningsAfterTheResults_data();
    void warningsAfterTheResults();
    void validFixture();
    void badInput_data();
    void badInput();
    void minimalBadInput_data();
    void minimalBadInput();
    void usage_data();
    void usage();
    void threadedBlas();
};

void TestPanelSolverProgram::initTestCase()
{
    QVERIFY2(QFile::exists(Program()), qPrintable(Program()));
}

void TestPanelSolverProgram::resultFileReadBack()
{
    // a canopy-like wing with the 13 cases of korvane's input file
    meshgen::WingSpec spec;
    spec.stations = meshgen::Canopy_Stations();
    spec.sectionCount = 9;
    spec.span = 6.0;
    spec.camber = 0.03;
    spec.thickness = 0.14;
    spec.arcDegrees = 30.0;
    spec.alpha.clear();
    for (int a = 0; a <= 12; ++a)
        spec.alpha.push_back(a);
    const PanelInput input = meshgen::Wing(spec);
    const QString folder = Work_Folder("readback");
    const QString base = folder + "/wings";
    QVERIFY(meshgen::Write_Input((base + ".inp").toStdString(), input));
    QString errors;
    QCOMPARE(Run_Solver({base}, &errors), 0);
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    // nothing but the input and the result in the folder
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"wings.inp", "wings.res"}));

    const ResultFile r = Read_Result_File(base + ".res");
    QVERIFY(r.complete);
    QCOMPARE(r.panelNum, int(input.panels.size()));
    QCOMPARE(r.panelNumNoWake, int(input.panels.size()) - (spec.sectionCount - 1));
    QCOMPARE(r.nodeNum, int(input.nodes.size()));
    QCOMPARE(r.caseNum, 13);
    for (int c = 0; c < 13; ++c) {
        QCOMPARE(r.alpha[c], double(c));
        QCOMPARE(r.beta[c], 0.0);
    }
    // the coefficients are those of the solver on the same file, case by case
    PanelInput read;
    PanelSolution sol;
    std::string error;
    QVERIFY(Read_Panel_Input((base + ".inp").toStdString(), read, error));
    QVERIFY(Solve_Panels(read, sol, error));
    auto same = [](double a, double b) { return std::fabs(a - b) <= 1e-8 * std::max(1.0, std::fabs(b)); };
    for (int c = 0; c < 13; ++c) {
        QVERIFY2(same(r.clift[c], sol.cases[c].clift), qPrintable(QString("%1 %2").arg(r.clift[c], 0, 'g', 12).arg(sol.cases[c].clift, 0, 'g', 12)));
        QVERIFY(same(r.cdrag[c], sol.cases[c].cdrag));
        QVERIFY(same(r.cm[c], sol.cases[c].cm));
        QVERIFY(same(r.cx[c], sol.cases[c].cx));
        QVERIFY(same(r.cz[c], sol.cases[c].cz));
        QVERIFY(same(r.cy[c], sol.cases[c].cy));
        QVERIFY(same(r.cl[c], sol.cases[c].cl));
        QVERIFY(same(r.cn[c], sol.cases[c].cn));
    }
    // a canopy its panels resolve: no warnings
    QVERIFY2(sol.warnings.empty(), sol.warnings.empty() ? "" : sol.warnings.front().c_str());
    QVERIFY(r.warnings.isEmpty());
    // a cambered canopy lifts more as the angle grows, and is pushed back
    QVERIFY(r.clift[0] > 0.05);
    for (int c = 1; c < 13; ++c)
        QVERIFY(r.clift[c] > r.clift[c - 1]);
    // the mesh comes back as it went in
    for (std::size_t k = 0; k < input.nodes.size(); ++k)
        for (int a = 0; a < 3; ++a)
            QVERIFY(std::fabs(r.nodes[k][a] - input.nodes[k][a]) < 1e-6);
    for (std::size_t k = 0; k < input.panels.size(); ++k) {
        QCOMPARE(r.panels[k][0], input.panels[k].type);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(r.panels[k][1 + i], input.panels[k].nodes[i]);
            QCOMPARE(r.panels[k][5 + i], input.panels[k].neighbours[i]);
        }
    }
    // unit normals, out of the canopy: the upper surface of the centre strip looks up
    QCOMPARE(int(r.normals.size()), r.panelNum);
    for (const auto &v : r.normals)
        QVERIFY(std::fabs(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) - 1) < 1e-5);
    const int n = int(spec.stations.size()) - 1, mid = (spec.sectionCount - 1) / 2;
    QVERIFY(r.normals[mid * (n + 1) + n / 4][2] > 0.9);
    QVERIFY(r.normals[mid * (n + 1) + 3 * n / 4][2] < -0.9);
    // one row of 13 pressure coefficients per surface panel, none above stagnation
    QCOMPARE(int(r.cp.size()), r.panelNumNoWake);
    for (const auto &row : r.cp) {
        QCOMPARE(int(row.size()), 13);
        for (double v : row)
            QVERIFY(v <= 1.0 + 1e-9);
    }
}

void TestPanelSolverProgram::warningsAfterTheResults_data()
{
    QTest::addColumn<double>("thickness");
    QTest::newRow("resolved") << 0.12;
    QTest::newRow("tips too thin for their panels") << 0.02;
}

void TestPanelSolverProgram::warningsAfterTheResults()
{
    // A wing arched down by 60 degrees at its tips: with a section too thin for
    // the panels of its tip closures the solver's warnings follow the Cp rows in
    // the result file, after the keyword WARNINGS, one a line, and on the
    // program's output; the file is read to its end as before. None where the
    // panels resolve the wing.
    QFETCH(double, thickness);
    meshgen::WingSpec spec;
    spec.span = 8.0;
    spec.thickness = thickness;
    spec.arcDegrees = 60.0;
    spec.cosineSpan = false;
    spec.sectionCount = 41;
    spec.alpha = {2.0, 4.0};
    const PanelInput input = meshgen::Wing(spec);
    const QString base = Work_Folder("warnings") + "/wings";
    QVERIFY(meshgen::Write_Input((base + ".inp").toStdString(), input));
    QString errors, output;
    QCOMPARE(Run_Solver({base}, &errors, 0, &output), 0);
    PanelInput read;
    PanelSolution sol;
    std::string error;
    QVERIFY(Read_Panel_Input((base + ".inp").toStdString(), read, error));
    QVERIFY(Solve_Panels(read, sol, error));
    const ResultFile r = Read_Result_File(base + ".res");
    QVERIFY(r.complete);
    QCOMPARE(int(r.cp.size()), r.panelNumNoWake);
    QStringList expected;
    for (const std::string &w : sol.warnings)
        expected << QString::fromStdString(w);
    QCOMPARE(r.warnings, expected);
    QCOMPARE(expected.isEmpty(), thickness > 0.1);
    for (const QString &w : expected)
        QVERIFY2(output.contains("panelsolver: warning: " + w), qPrintable(output));
}

void TestPanelSolverProgram::validFixture()
{
    // the base of the bad-input fixtures below is a valid input
    const QString folder = Work_Folder("fixture");
    QVERIFY(QFile::copy(qEnvironmentVariable("KORVANE_TEST_DATA") + "/panelsolver/small.inp",
                        folder + "/small.inp"));
    QCOMPARE(Run_Solver({folder + "/small"}), 0);
    const ResultFile r = Read_Result_File(folder + "/small.res");
    QVERIFY(r.complete);
    QCOMPARE(r.panelNum, 14);
    QCOMPARE(r.panelNumNoWake, 12);
    QCOMPARE(r.caseNum, 2);
}

void TestPanelSolverProgram::badInput_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << "" << "cannot open input file";
    QTest::newRow("empty file") << "empty" << "the input is empty";
    QTest::newRow("node lines short of the count") << "nodes_short" << "NODES announces 21 nodes but only 20";
    QTest::newRow("panel lines short of the count") << "panels_short" << "PANELS announces 14 panels but only 13";
    QTest::newRow("panel lines beyond the count") << "panels_extra" << "more data lines than the count";
    QTest::newRow("node id 0") << "node_id_zero" << "node id 0 is out of range (1 to 21)";
    QTest::newRow("node id above the count") << "node_id_high" << "node id 22 is out of range";
    QTest::newRow("neighbour id above the count") << "neighbour_high" << "neighbour id 15 is out of range";
    QTest::newRow("node twice in a panel") << "repeated_node" << "degenerate: node 9 appears twice";
    QTest::newRow("panel without area") << "collinear_triangle" << "degenerate: its corners enclose no area";
    QTest::newRow("panel wound the other way") << "flipped_panel" << "is wound against";
    QTest::newRow("unknown panel type") << "unknown_type" << "unknown panel type 3";
    QTest::newRow("garbled number") << "bad_number" << "'0.25x0000' is not a finite number";
    QTest::newRow("nan coordinate") << "nan_coordinate" << "'nan' is not a finite number";
    QTest::newRow("no cases") << "no_cases" << "the input has no CASE_NUM";
    QTest::newRow("fewer angles than cases") << "few_angles" << "CASE_NUM needs 6 numbers, found 4";
    QTest::newRow("reference area 0") << "zero_surface" << "SURFACE must be greater than 0";
    QTest::newRow("other singularity method") << "method_doublet" << "METHOD 1";
    QTest::newRow("wake away from its panels") << "wake_off_edge" << "does not meet the wake's trailing edge";
    QTest::newRow("surface without thickness") << "flat_surface" << "enclose no volume";
    QTest::newRow("panel missing") << "panel_missing"
                                   << "the surface has a hole where a panel is missing: no panel covers the loop of 8 edges";
    QTest::newRow("surface given twice") << "surface_twice"
                                         << "panel 3 (line 130) and panel 17 (line 144) lie on top of each other";
    QTest::newRow("coordinate far away") << "node_far_away"
                                         << "line 88: node 5: the coordinate 1e+300 is out of range";
}

void TestPanelSolverProgram::badInput()
{
    QFETCH(QString, fixture);
    QFETCH(QString, message);
    const QString folder = Work_Folder("bad");
    const QString base = folder + "/wings";
    if (!fixture.isEmpty())
        QVERIFY(QFile::copy(qEnvironmentVariable("KORVANE_TEST_DATA") + "/panelsolver/" + fixture + ".inp",
                            base + ".inp"));
    // a result of an earlier run must not survive as the result of this one
    {
        QFile old(base + ".res");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("PANEL_NUM\n 1\n");
    }
    QString errors;
    const int code = Run_Solver({base}, &errors);
    QVERIFY2(code > 0, qPrintable(QString::number(code)));
    QVERIFY2(errors.startsWith("panelsolver: ") && errors.contains(message), qPrintable(errors));
    QVERIFY(!QFile::exists(base + ".res"));
    const QStringList left = QDir(folder).entryList(QDir::Files);
    QVERIFY2(left == (fixture.isEmpty() ? QStringList() : QStringList({"wings.inp"})), qPrintable(left.join(' ')));
}

void TestPanelSolverProgram::minimalBadInput_data()
{
    // Files of a line or two whose value or count, taken on trust, crashed the
    // reader or reserved gigabytes.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("MACH value on the next line") << QByteArray("MACH\n1\n")
        << "line 1: MACH 1: this solver computes incompressible flow only (MACH 0)";
    QTest::newRow("METHOD value on the next line") << QByteArray("METHOD\n1\n")
        << "line 1: METHOD 1: this solver uses constant source/doublet panels only (METHOD 0)";
    QTest::newRow("case count whose angles overflow") << QByteArray("CASE_NUM 1073741824\n")
        << "line 1: CASE_NUM needs 2147483648 numbers, found 0";
    QTest::newRow("largest case count") << QByteArray("title\nCASE_NUM 2147483647 1 2\n3\n")
        << "line 2: CASE_NUM needs 4294967294 numbers, found 3";
    QTest::newRow("node count beyond the file") << QByteArray("NODES 200000000\n")
        << "line 1: NODES announces 200000000 nodes but only 0 node lines follow";
    QTest::newRow("panel count beyond the file") << QByteArray("PANELS 2000000000\n")
        << "line 1: PANELS announces 2000000000 panels but only 0 panel lines follow";
    QTest::newRow("node count beyond its lines") << QByteArray("title\n\nNODES 200000000\n 0 0 0\nPANELS 1\n")
        << "line 3: NODES announces 200000000 nodes but only 1 node lines follow";
    QTest::newRow("COLLCALC beyond int") << QByteArray("COLLCALC 1e10\n") << "line 1: COLLCALC must be 0 or 1";
    QTest::newRow("VELORDER beyond int") << QByteArray("VELORDER 3e9\n")
        << "line 1: VELORDER must be 1 (first order) or 2 (second order)";
    QTest::newRow("VELORDER below int") << QByteArray("x\nVELORDER\n-3e9\n")
        << "line 2: VELORDER must be 1 (first order) or 2 (second order)";
}

void TestPanelSolverProgram::minimalBadInput()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    const QString folder = Work_Folder("minimal");
    const QString base = folder + "/wings";
    {
        QFile file(base + ".inp");
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(text), text.size());
    }
    // The reader's own refusal, not a crash and not an allocation failure:
    // the solver runs with 1 GB of address space.
    QString errors;
    QCOMPARE(Run_Solver({base}, &errors, rlim_t(1) << 30), 1);
    QVERIFY2(errors == "panelsolver: " + base + ".inp: " + message + "\n", qPrintable(errors));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"wings.inp"}));

    // the same message from the reader in this process
    PanelInput input;
    std::string error;
    QVERIFY(!Parse_Panel_Input(text.toStdString(), input, error));
    QCOMPARE(QString::fromStdString(error), message);
}

void TestPanelSolverProgram::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no argument") << QStringList();
    QTest::newRow("two arguments") << QStringList({"a", "b"});
    QTest::newRow("empty argument") << QStringList({""});
}

void TestPanelSolverProgram::usage()
{
    QFETCH(QStringList, args);
    QString errors;
    QCOMPARE(Run_Solver(args, &errors), 2);
    QVERIFY(errors.contains("usage: panelsolver <base path>"));
}

void TestPanelSolverProgram::threadedBlas()
{
    // The program loads BLAS and LAPACK from OpenBLAS's threaded flavour, whatever
    // flavour the system's libblas.so.3 and liblapack.so.3 point to: the solver's
    // threads call it at once, which the serial flavour does not survive. The
    // dynamic loader lists what it would load without running the program.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_TRACE_LOADED_OBJECTS", "1");
    process.setProcessEnvironment(environment);
    process.start(Program(), {"unused"});
    QVERIFY(process.waitForFinished(60000));
    const QStringList lines = QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n');
    QStringList blas;
    for (const QString &line : lines)
        if (line.contains("blas") || line.contains("lapack"))
            blas << line.trimmed();
    QVERIFY2(!blas.isEmpty(), qPrintable(lines.join('\n')));
    for (const QString &line : blas)
        QVERIFY2(line.startsWith("libopenblas.so.0 => /usr/lib/") && line.contains("/openblas-pthread/"),
                 qPrintable(blas.join('\n')));
}

KORVANE_TEST_MAIN_CORE(TestPanelSolverProgram)
#include "tst_panelsolver_program.moc"
