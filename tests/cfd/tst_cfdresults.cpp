// The result file "wings.res" and the solver run: a hand-made file read into the
// result record, truncated and garbled files refused, and solvers that fail.
#include "korvane_test.h"
#include "cfdtesthelpers.h"

#include "cfd/apameinput.h"
#include "cfd/apameresults.h"
#include "cfd/apamerun.h"
#include "record/globals.h"

#include <QFileDevice>

using namespace cfdtest;

namespace {

// The intact bytes are the base for the other tests, which append to them, cut them short or
// replace text in them. A change to the spacing or values of two_cases.res can therefore break the
// search strings used further down, not only the values expected here.
QByteArray Two_Cases()
{
    return File_Bytes(Test_Data(QStringLiteral("two_cases.res")));
}

// A record holding the results of the hand-made file.
void Expect_Two_Cases(const ApameModel &m)
{
    QCOMPARE(m.panel_num, 3);
    QCOMPARE(m.panel_num_no_wake, 2);
    QCOMPARE(m.node_num, 6);
    QCOMPARE(m.case_num, 2);
    // Compares exactly, without tolerance, and also requires each slot after the listed values to
    // be 0. With {0.1, 0.2}, slots 0 and 1 must match and slots 2 to APAME_CASES - 1 must be zero;
    // an empty list demands an all-zero array. The list must not be longer than APAME_CASES, since
    // the first loop has no bound of its own.
    const auto same = [](const double *a, std::initializer_list<double> b) {
        int k = 0;
        for (double v : b)
            if (a[k++] != v)
                return false;
        for (; k < APAME_CASES; ++k)
            if (a[k] != 0)
                return false;
        return true;
    };
    QVERIFY(same(m.alpha, {0, 1}));
    QVERIFY(same(m.beta, {0, 0}));
    QVERIFY(same(m.cx, {-0.0125, -0.0095}));
    QVERIFY(same(m.cy, {0, 1.5e-4}));
    QVERIFY(same(m.cz, {0.1, 0.2}));
    QVERIFY(same(m.cl, {0.10, 0.25}));
    QVERIFY(same(m.cm, {-0.05, -0.06}));
    QVERIFY(same(m.cn, {0, 0}));
    QVERIFY(same(m.cdrag, {0.011, 0.013}));
    QVERIFY(same(m.clift, {0.099, 0.201}));
    QVERIFY(same(m.spare, {}));
    QCOMPARE(m.nodes.size(), 6);
    QCOMPARE(m.nodes[1], QVector3D(1, -1, 0));
    QCOMPARE(m.nodes[5], QVector3D(4, 1, 0));
    QCOMPARE(m.panels.size(), 3);
    const ApamePanel &w = m.panels[2];
    QCOMPARE(w.id, 3);
    QCOMPARE(w.type, 10);
    // Node and neighbour ids count from 1, so panel 3 sits at index 2 and its node 6 is
    // m.nodes[5]. A neighbour of 0 is accepted in the file, while a node id of 0 is refused.
    QCOMPARE((QList<int>{w.nodes[0], w.nodes[1], w.nodes[2], w.nodes[3], w.neighbours[0], w.neighbours[1],
                         w.neighbours[2], w.neighbours[3]}),
             (QList<int>{4, 2, 5, 6, 1, 2, 0, 0}));
    QCOMPARE(m.panels[0].id, 1);
    QCOMPARE(m.panels[1].nodes[0], 2);
    QCOMPARE(m.normals.size(), 3);
    QCOMPARE(m.normals[1], QVector3D(0.5f, -0.25f, -1));
    QCOMPARE(m.normals[2], QVector3D(0, 0, -1));
    // Cp has a row for each panel without wake, here 2 of the 3 panels, and each row is indexed by
    // flow case.
    QCOMPARE(m.cp.size(), 2);
    // Below -1.5 is stored as -1.5; -1.5 itself and -0.7 stay.
    QCOMPARE(m.cp[0][0], -1.5);
    QCOMPARE(m.cp[0][1], -1.5);
    QCOMPARE(m.cp[1][0], -0.7);
    QCOMPARE(m.cp[1][1], 0.25);
    // The file has two cases, so the last of the 13 slots in a row must have been zeroed rather
    // than left unset.
    QCOMPARE(m.cp[1][12], 0.0);
}

// A record that holds no results (what a failed read leaves), labelled with the path.
void Expect_No_Results(const ApameModel &m, const QString &designPath, int graph)
{
    // A failed read still takes over the new design path and leaves the chosen polar graph alone;
    // only the results are emptied.
    QCOMPARE(m.design_path, designPath);
    QCOMPARE(m.polar_graph, graph);
    QCOMPARE(m.panel_num, 0);
    QCOMPARE(m.panel_num_no_wake, 0);
    QCOMPARE(m.node_num, 0);
    QCOMPARE(m.case_num, 0);
    QVERIFY(m.nodes.isEmpty() && m.panels.isEmpty() && m.normals.isEmpty() && m.cp.isEmpty());
    for (int k = 0; k < APAME_CASES; ++k)
        QVERIFY(m.alpha[k] == 0 && m.cx[k] == 0 && m.cl[k] == 0 && m.cdrag[k] == 0 && m.clift[k] == 0);
}

// Joins the slots with '|' so that a test can compare the whole token array as one string. An
// empty slot 0 shows as a leading bar: "|1.5|3" means slot 1 holds 1.5 and slot 2 holds 3.
QString Tokens_Text(const ApameTokens &t)
{
    QStringList out;
    for (const QString &s : t)
        out << s;
    // Only empty slots at the end are dropped. Empty ones before a filled slot stay, because the
    // position of a number matters to the reader.
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out.join(QLatin1Char('|'));
}

// A fake solver: a shell script run directly (its first line names the interpreter).
QString Fake_Solver(const QString &dir, const QByteArray &body)
{
    // The space in the name makes each run also check that the program path is passed on whole,
    // not split into words.
    const QString path = dir + QStringLiteral("/fake solver.sh");
    Put_File(path, "#!/bin/sh\n" + body);
    // A newly written file has no execute permission, and without it the run would be refused
    // before the script started.
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

} // namespace

// Qt Test runs each test slot once for every row of the slot with the same name plus "_data", or
// once if there is none.
class TestCfdResults : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row. The environment variable and the program folder
    // belong to the whole process, so a solver chosen by one test would otherwise still be in
    // force in the next.
    void init()
    {
        qunsetenv(APAME_SOLVER_VARIABLE);
        App_State()->programFolder.clear();
    }

    void splitting_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("tokens");
        // A number enters the next slot when a separator comes before it, so a line starting with
        // a space leaves slot 0 empty and puts its first number in slot 1.
        QTest::newRow("leading separator") << " 1.5 -2.0E+01 3" << "|1.5|-2.0E+01|3";
        QTest::newRow("leading digit fills slot 0") << "12 34" << "12|34";
        QTest::newRow("a run of separators moves on once") << " \t;x  7 ,, 8" << "|7|8";
        QTest::newRow("lower-case exponent stays in its number") << " 1.5e-03 2" << "|1.5e-03|2";
        // Slot 0 stays empty because of the leading space, so 1 to 13 fill slots 1 to 13, and 14,
        // 15 and 16 have nowhere to go.
        QTest::newRow("numbers beyond the last slot are dropped")
            << " 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16" << "|1|2|3|4|5|6|7|8|9|10|11|12|13";
        QTest::newRow("no number") << "ab;cd" << "";
    }
    void splitting()
    {
        QFETCH(QString, line);
        QFETCH(QString, tokens);
        ApameTokens t;
        // Old text in every slot shows whether the split empties what it does not fill: for "12
        // 34" a leftover would appear as "12|34|old" and so on.
        t.fill(QStringLiteral("old"));
        Split_Number_Tokens(line, t);
        QCOMPARE(Tokens_Text(t), tokens);
    }

    // A one-character line is not split at all. After " 4 5 6" the slots are empty, 4, 5, 6; the
    // line "7" then empties slot 1, stores no 7 and leaves 5 and 6 standing. A caller must
    // therefore look at slot 1 before trusting the later slots.
    void shortLineOnlyEmptiesSlotOne()
    {
        ApameTokens t;
        Split_Number_Tokens(QStringLiteral(" 4 5 6"), t);
        Split_Number_Tokens(QStringLiteral("7"), t);
        QCOMPARE(Tokens_Text(t), QStringLiteral("||5|6"));
    }

    void handMadeFileReads_data()
    {
        QTest::addColumn<bool>("crlf");
        QTest::newRow("LF") << false;
        QTest::newRow("CR LF") << true;
    }
    void handMadeFileReads()
    {
        QFETCH(bool, crlf);
        const QString dir = Fresh_Folder(QStringLiteral("handmade"));
        QByteArray bytes = Two_Cases();
        // Stops here if the test data could not be read, instead of failing later with a
        // misleading message about the results.
        QVERIFY(!bytes.isEmpty());
        if (crlf)
            bytes.replace("\n", "\r\n");
        QVERIFY(Put_File(dir + QStringLiteral("/wings.res"), bytes));
        const AppState app = Output_To(dir);
        const DesignPtr d = DesignData::Create();
        ApameModel m;
        // A value other than the initial 0, so that the check at the end can tell whether a
        // successful read keeps the user's choice of graph.
        m.polar_graph = 4;
        QString why;
        QVERIFY2(Read_Apame_Results(d.get(), &app, &m, &why), qPrintable(why));
        Expect_Two_Cases(m);
        QCOMPARE(m.design_path, app.designPath);
        QCOMPARE(m.polar_graph, 4);
    }

    // The solver's warnings after the Cp rows: one a line after WARNINGS, blank
    // lines skipped; a file without them leaves none from an earlier read.
    void warningsAfterTheCpRows_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("none") << QByteArray() << QStringList();
        QTest::newRow("one") << QByteArray("WARNINGS\n strip 1 of 9 (counted along the trailing edge): load wrong\n")
                             << QStringList{QStringLiteral("strip 1 of 9 (counted along the trailing edge): load wrong")};
        // The spaces around the text and the carriage returns must both be trimmed, and the line
        // holding only CR LF must count as blank.
        QTest::newRow("two, CR LF, a blank line")
            << QByteArray("WARNINGS\r\n first CP of 1 \r\n\r\n second\r\n")
            << QStringList{QStringLiteral("first CP of 1"), QStringLiteral("second")};
    }
    void warningsAfterTheCpRows()
    {
        QFETCH(QByteArray, tail);
        QFETCH(QStringList, warnings);
        const QString dir = Fresh_Folder(QStringLiteral("warnings"));
        QByteArray bytes = Two_Cases();
        // WARNINGS has to start a line of its own; without this, a file lacking a final line end
        // would have the word joined to its last Cp row.
        if (!bytes.endsWith('\n'))
            bytes += '\n';
        QVERIFY(Put_File(dir + QStringLiteral("/wings.res"), bytes + tail));
        const AppState app = Output_To(dir);
        const DesignPtr d = DesignData::Create();
        ApameModel m;
        // The row without a tail expects an empty list, which holds only if the read clears this
        // entry.
        m.warnings = QStringList{QStringLiteral("left from an earlier read")};
        QString why;
        QVERIFY2(Read_Apame_Results(d.get(), &app, &m, &why), qPrintable(why));
        Expect_Two_Cases(m);
        QCOMPARE(m.warnings, warnings);
    }

    void moreCasesThanTheRecordHolds()
    {
        // Cases beyond the 13 the record holds are not read.
        QByteArray bytes = Two_Cases();
        QByteArray fifteen, cp;
        // The k-th value of a case row is k and that of a Cp row is -0.1 * k, so slot 12 must hold
        // 13 and -1.3. The lowest Cp is -0.1 * 15 = -1.5, which the lower limit of -1.5 leaves
        // unchanged.
        for (int k = 1; k <= 15; ++k) {
            fifteen += ' ' + QByteArray::number(k);
            cp += ' ' + QByteArray::number(-0.1 * k);
        }
        QList<QByteArray> lines = bytes.split('\n');
        // Finds the rows with one value per case by their shape: a leading space and one more
        // between two values, as in " 0.1 0.2". Rows of three coordinates have three spaces and
        // are left alone. The two Cp rows match as well, but everything after the CP keyword is
        // replaced below.
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i] == " 2" && i > 0 && lines[i - 1] == "CASE_NUM")
                lines[i] = " 15";
            else if (i > 0 && lines[i].startsWith(' ') && lines[i].count(' ') == 2
                     && !lines[i - 1].startsWith("PANEL") && !lines[i - 1].startsWith("NODE"))
                lines[i] = fifteen;
        }
        bytes = lines.join('\n');
        const int cpAt = bytes.indexOf("CP\n");
        // Two rows are written because the file declares two panels without wake.
        bytes = bytes.left(cpAt) + "CP\n" + cp + "\n" + cp + "\n";
        const QString dir = Fresh_Folder(QStringLiteral("fifteen"));
        QVERIFY(Put_File(dir + QStringLiteral("/wings.res"), bytes));
        const AppState app = Output_To(dir);
        ApameModel m;
        QString why;
        // The design may be null: the read needs only the output settings and the record.
        QVERIFY2(Read_Apame_Results(nullptr, &app, &m, &why), qPrintable(why));
        QCOMPARE(m.case_num, APAME_CASES);
        QCOMPARE(m.alpha[12], 13.0);
        QCOMPARE(m.clift[12], 13.0);
        // The last slot of the second row also shows that the two surplus values of the first row
        // were skipped and did not run on into the next.
        QCOMPARE(m.cp[1][12], -1.3);
        QCOMPARE(m.nodes.size(), 6);
    }

    void truncatedFilesAreRefused()
    {
        // Every prefix of the file, cut at a line end or inside the last line, is refused
        // and leaves no results behind.
        const QByteArray whole = Two_Cases();
        const QString dir = Fresh_Folder(QStringLiteral("truncated"));
        const AppState app = Output_To(dir);
        QList<int> cuts;
        // The last byte is left out: if it is a line end, a cut after it would give the whole
        // file, which is valid.
        for (int k = 0; k < whole.size() - 1; ++k)
            if (whole[k] == '\n')
                cuts << k + 1;
        cuts << whole.lastIndexOf(' ');   // inside the last Cp row
        for (int cut : cuts) {
            const QString path = dir + QStringLiteral("/wings.res");
            // The complete file is read first so that the record is full before the failing read;
            // an empty record would pass the final check even if nothing were cleared.
            QVERIFY(Put_File(path, whole));
            ApameModel m;
            QVERIFY(Read_Apame_Results(nullptr, &app, &m));
            m.polar_graph = 2;
            QVERIFY(Put_File(path, whole.left(cut)));
            // A different design name shows that the failed read relabels the record instead of
            // keeping the path from the successful one.
            AppState other = app;
            other.designPath = dir + QStringLiteral("/other.prg");
            QString why;
            QVERIFY2(!Read_Apame_Results(nullptr, &other, &m, &why), qPrintable(QString::number(cut)));
            QVERIFY(!why.isEmpty());
            Expect_No_Results(m, other.designPath, 2);
        }
    }

    void garbledFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("said");
        // Letters separate numbers, so "abc" yields no token and the row has two numbers instead
        // of three. The "nan" in the next row fails in the same way.
        QTest::newRow("no number in a node") << QByteArray("\n 1.0 -1.0 0.0\n") << QByteArray("\n 1.0 abc 0.0\n")
                                             << "lacks a number";
        QTest::newRow("nan in a case row") << QByteArray("\n 0.1 0.2\n") << QByteArray("\n 0.1 nan\n") << "lacks a number";
        // Both points stay in one token, so the bad text reaches the conversion whole and can be
        // quoted in the message.
        QTest::newRow("two points in a number") << QByteArray("\n 0.10 0.25\n") << QByteArray("\n 0.10 0.2.5\n")
                                                << "0.2.5";
        QTest::newRow("number out of range") << QByteArray("\n -0.7 0.25\n") << QByteArray("\n -0.7 1E999\n")
                                             << "1E999";
        // Without its leading space the line "3" puts nothing in slot 1, where the count is
        // expected, so it is refused although a person would read it as 3.
        QTest::newRow("count with a leading digit") << QByteArray("PANEL_NUM\n 3\n") << QByteArray("PANEL_NUM\n3\n")
                                                    << "lacks a number";
        QTest::newRow("negative node count") << QByteArray("NODE_NUM\n 6\n") << QByteArray("NODE_NUM\n -6\n")
                                             << "negative";
        // Four panels without wake cannot be part of a total of three.
        QTest::newRow("more Cp rows than panels") << QByteArray("NO_WAKE\n 2\n") << QByteArray("NO_WAKE\n 4\n")
                                                  << "more panels without wake";
        QTest::newRow("no case") << QByteArray("CASE_NUM\n 2\n") << QByteArray("CASE_NUM\n 0\n") << "no flow case";
        QTest::newRow("node id beyond the nodes") << QByteArray(" 10 4 2 5 6") << QByteArray(" 10 4 2 5 9")
                                                  << "node 9";
        QTest::newRow("node id 0") << QByteArray(" 1 2 1 3 4 1") << QByteArray(" 1 2 1 0 4 1") << "node 0";
        // The file has three panels, so 7 is out of range, while the 0 after it in the same row is
        // accepted.
        QTest::newRow("neighbour beyond the panels") << QByteArray(" 1 1 2 4 3 2 0") << QByteArray(" 1 1 2 4 3 7 0")
                                                     << "neighbour 7";
        QTest::newRow("keyword missing") << QByteArray("CDRAG\n") << QByteArray("DRAG\n") << "CDRAG";
        QTest::newRow("blank data line") << QByteArray("CLIFT\n 0.099 0.201\n") << QByteArray("CLIFT\n   \n")
                                         << "empty";
    }
    void garbledFilesAreRefused()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, said);
        QByteArray bytes = Two_Cases();
        // The text must occur exactly once. With no match the file would stay valid and test
        // nothing; with two, the fault would no longer be the one the row describes.
        QCOMPARE(bytes.count(from), 1);
        bytes.replace(from, to);
        const QString dir = Fresh_Folder(QStringLiteral("garbled"));
        const QString path = dir + QStringLiteral("/wings.res");
        AppState app = Output_To(dir);
        QVERIFY(Put_File(path, Two_Cases()));
        ApameModel m;
        QVERIFY(Read_Apame_Results(nullptr, &app, &m));
        m.polar_graph = 3;
        QVERIFY(Put_File(path, bytes));
        app.designPath = dir + QStringLiteral("/next.prg");
        QString why;
        QVERIFY(!Read_Apame_Results(nullptr, &app, &m, &why));
        QVERIFY2(why.contains(said), qPrintable(why));
        Expect_No_Results(m, app.designPath, 3);
    }

    void missingOrEmptyFile_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("no file") << "missing";
        QTest::newRow("empty file") << "empty";
        // Here the good file stays on disk and only the setting is cleared, so the refusal must
        // come from the missing folder.
        QTest::newRow("no output folder") << "no folder";
    }
    void missingOrEmptyFile()
    {
        QFETCH(QString, fault);
        const QString dir = Fresh_Folder(QStringLiteral("missing"));
        AppState app = Output_To(dir);
        QVERIFY(Put_File(dir + QStringLiteral("/wings.res"), Two_Cases()));
        ApameModel m;
        QVERIFY(Read_Apame_Results(nullptr, &app, &m));
        if (fault == "missing")
            QVERIFY(QFile::remove(dir + QStringLiteral("/wings.res")));
        else if (fault == "empty")
            QVERIFY(Put_File(dir + QStringLiteral("/wings.res"), QByteArray()));
        else
            app.outputFolder.clear();
        app.designPath = QStringLiteral("/designs/new.prg");
        QString why;
        QVERIFY(!Read_Apame_Results(nullptr, &app, &m, &why));
        QVERIFY(!why.isEmpty());
        // The previous design's results are not shown under the new design's name.
        Expect_No_Results(m, app.designPath, 0);
    }

    void solverRunsWithOneArgumentAndNoShell()
    {
        // The folder name is itself a shell command substitution with spaces in it. If the path
        // ever went through a shell unquoted, it would be split into words or create a file named
        // "pwned".
        const QString dir = Fresh_Folder(QStringLiteral("run ok $(touch pwned)"));
        const QString base = dir + QStringLiteral("/wings");
        // The script records the argument count, the argument and the thread setting, one to a
        // line because printf repeats its format for each value. It then copies the hand-made file
        // to where the solver's result belongs.
        const QString solver = Fake_Solver(dir, "printf '%s\\n' \"$#\" \"$1\" \"$OPENBLAS_NUM_THREADS\" > \"$1.args\"\ncp \""
                                                     + Test_Data(QStringLiteral("two_cases.res")).toUtf8()
                                                     + "\" \"$1.res\"\n");
        qputenv(APAME_SOLVER_VARIABLE, solver.toUtf8());
        // This text is not a valid result, so the read at the end succeeds only if the run
        // replaced it.
        QVERIFY(Put_File(base + QStringLiteral(".res"), "an earlier result"));
        const DesignPtr d = DesignData::Create();
        // The lines' totals are worked out first: none without bridle data.
        d->cfdWithBridle = false;
        // Values other than zero, so that the zeros checked after the run can only come from the
        // recalculation.
        d->ropesLength = 7;
        d->ropesArea = 0.3;
        QString why;
        QVERIFY2(Run_Apame(base, d.get(), &why), qPrintable(why));
        QCOMPARE(d->ropesLength, 0.0);
        QCOMPARE(d->ropesArea, 0.0);
        // one argument, and OpenBLAS asked to start no threads beside the solver's own
        QCOMPARE(File_Bytes(base + QStringLiteral(".args")), "1\n" + base.toUtf8() + "\n1\n");
        // Both places are checked because a relative "touch" would create the file in the working
        // directory of whichever process ran it.
        QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/pwned")) && !QFileInfo::exists(QStringLiteral("pwned")));
        const AppState app = Output_To(dir);
        ApameModel m;
        QVERIFY2(Read_Apame_Results(d.get(), &app, &m, &why), qPrintable(why));
        Expect_Two_Cases(m);
    }

    // With the environment variable unset by init(), the solver is looked up as "panelsolver" in
    // the program folder and the run uses that same lookup.
    void defaultSolverIsInTheProgramFolder()
    {
        const QString dir = Fresh_Folder(QStringLiteral("default"));
        Put_File(dir + QStringLiteral("/panelsolver"), "#!/bin/sh\necho ran > \"$1.res\"\n");
        QFile(dir + QStringLiteral("/panelsolver")).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        App_State()->programFolder = dir;
        QCOMPARE(Apame_Solver_Program(), dir + QStringLiteral("/panelsolver"));
        const DesignPtr d = DesignData::Create();
        QVERIFY(Run_Apame(dir + QStringLiteral("/wings"), d.get()));
        QCOMPARE(File_Bytes(dir + QStringLiteral("/wings.res")), QByteArray("ran\n"));
        // Without a program folder: the folder of the running program.
        App_State()->programFolder.clear();
        QString why;
        // The result is empty because no solver lies beside the test program, and the message
        // names the path that was tried. A file called panelsolver in that folder would make this
        // check fail.
        QVERIFY(Apame_Solver_Program(&why).isEmpty());
        QVERIFY2(why.contains(QCoreApplication::applicationDirPath() + QStringLiteral("/panelsolver")), qPrintable(why));
    }

    // The script column also carries two special cases: an empty script stands for a program that
    // does not exist, and "-" for a file that exists but has no execute permission. Other values
    // become the body of a fake solver.
    void failingSolvers_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("said");
        // The text on standard error must appear in the message next to the exit code; the test
        // checks for it separately.
        QTest::newRow("non-zero exit") << QByteArray("echo 'mesh has a hole' >&2\nexit 3\n") << "exit code 3";
        // The exit code decides, not the presence of a file: the junk written before the failure
        // must be gone afterwards.
        QTest::newRow("writes a result but fails") << QByteArray("echo junk > \"$1.res\"\nexit 1\n") << "exit code 1";
        // The shell kills itself with a signal, so there is no exit code to report and the message
        // has to say so differently.
        QTest::newRow("killed") << QByteArray("kill -9 $$\n") << "abnormally";
        QTest::newRow("no result file") << QByteArray("exit 0\n") << "no result file";
        QTest::newRow("missing program") << QByteArray() << "not found";
        QTest::newRow("not executable") << QByteArray("-") << "cannot be run";
    }
    void failingSolvers()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, said);
        const QString dir = Fresh_Folder(QStringLiteral("failing"));
        const QString base = dir + QStringLiteral("/wings");
        QString solver;
        if (script.isEmpty())
            solver = dir + QStringLiteral("/no-such-solver");
        else if (script == "-") {
            solver = dir + QStringLiteral("/plain file");
            Put_File(solver, "#!/bin/sh\nexit 0\n");
            QFile(solver).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        } else
            solver = Fake_Solver(dir, script);
        qputenv(APAME_SOLVER_VARIABLE, solver.toUtf8());

        // The previous run's results lie beside the input.
        QVERIFY(Put_File(base + QStringLiteral(".res"), Two_Cases()));
        const AppState app = Output_To(dir);
        // Uses the program's shared record, not a local one. Run_Apame is given no record, so this
        // is the one it could have changed.
        ApameModel *m = Apame_Model();
        QVERIFY(Read_Apame_Results(nullptr, &app, m));
        QString why;
        const DesignPtr d = DesignData::Create();
        QVERIFY(!Run_Apame(base, d.get(), &why));
        QVERIFY2(why.contains(said), qPrintable(why));
        if (script.startsWith("echo 'mesh"))
            QVERIFY(why.contains(QStringLiteral("mesh has a hole")));
        // The record still holds what it held. Once a solver was started, the old result
        // file is gone and a failed run leaves none, so nothing can later be shown as
        // this run's result.
        Expect_Two_Cases(*m);
        // In these two rows no solver was started, so the earlier result file must remain byte for
        // byte.
        if (script.isEmpty() || script == "-")
            QCOMPARE(File_Bytes(base + QStringLiteral(".res")), Two_Cases());
        else
            QVERIFY(!QFileInfo::exists(base + QStringLiteral(".res")));
    }
};

KORVANE_TEST_MAIN_CORE(TestCfdResults)
#include "tst_cfdresults.moc"
