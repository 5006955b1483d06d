// The analysis program's window driven as a user drives it: an airfoil file
// opened through Files > Open (dialog answered by the seam) fills every page;
// the airfoil table and "dcppolar.txt" read back with an independent reader;
// typed incidences; a failed or cancelled open keeps the previous airfoil;
// printing a page from the context menu.
#include "korvane_test.h"
#include "test_airfoils.h"
#include "veltrane/mainwindow.h"
#include "companion/prompts.h"
#include "veltrane/results.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>
#include <memory>

using namespace companion;
using namespace veltrane;

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    QString work;
    QString foilPath;       // NACA 2412, 161 points
    QString answer;         // what the file dialog returns
    QStringList dialogs;    // caption|folder of every file dialog
    QStringList messages;   // title|text of every message
    std::unique_ptr<MainWindow> w;

    QString Python() const { return qEnvironmentVariable("KORVANE_PYTHON", QStringLiteral("python3")); }

    void Type_Incidence(const QString &text)
    {
        w->attangleEdit->setText(text);
        emit w->attangleEdit->editingFinished();
    }

    // The test airfoil opened through Files > Open, as a user opens it.
    void Open_Foil()
    {
        answer = foilPath;
        w->actionOpen->trigger();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
        QCOMPARE(w->currentFileLabel->text(), QStringLiteral("naca2412.dat"));
        dialogs.clear();
        answer.clear();
    }

private slots:
    void initTestCase()
    {
        work = qEnvironmentVariable("KORVANE_WORK_DIR");
        QVERIFY(!work.isEmpty());
        QDir(work).removeRecursively();
        QVERIFY(QDir().mkpath(work + QStringLiteral("/Airfoils")));
        foilPath = work + QStringLiteral("/naca2412.dat");
        QVERIFY(testfoils::WriteXY(foilPath, testfoils::Naca4(0.02, 0.4, 0.12, 80), 1.0, "NACA 2412"));
        Prompts::file_handler = [this](FileDialogKind, const QString &caption, const QString &folder,
                                       const QString &) {
            dialogs << caption + QStringLiteral("|") + folder;
            return answer;
        };
        Prompts::message_handler = [this](const QString &title, const QString &text) {
            messages << title + QStringLiteral("|") + text;
        };
    }

    void cleanupTestCase()
    {
        Prompts::Reset();
    }

    // Every test has the window as the program starts: a record nothing has been read
    // into yet and a new window.
    void init()
    {
        dialogs.clear();
        messages.clear();
        answer.clear();
        Analysis_Data() = AnalysisData();
        w = std::make_unique<MainWindow>();
        w->resize(1280, 900);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    void cleanup()
    {
        w.reset();
    }

    void startsEmpty()
    {
        QCOMPARE(w->currentFileLabel->text(), QStringLiteral("empty"));
        QCOMPARE(w->attangleEdit->text(), QStringLiteral("0.00"));
        QCOMPARE(w->angleSlider->value(), 0);
        QCOMPARE(w->tabWidget->currentIndex(), 1);
        QCOMPARE(w->tabWidget->count(), 7);
        QCOMPARE(Analysis_Data().grid_density, 5.0);
        QCOMPARE(w->densBox->value(), 5);
        // Nothing to save yet: said so, nothing written.
        w->actionSave_aifroil_table->trigger();
        QCOMPARE(messages.size(), 1);
        QVERIFY(dialogs.isEmpty());
        // The five values start at 0.
        QCOMPARE(w->potwidget->Centre_Of_Pressure(), 0.0);
    }

    void cancelledOpenChangesNothing()
    {
        const double rotation = Analysis_Data().chord_rotation;
        w->actionOpen->trigger();
        QCOMPARE(dialogs, QStringList{QStringLiteral("Select airfoil|") + work + QStringLiteral("/Airfoils")});
        QCOMPARE(w->Open_Count(), 0);
        QCOMPARE(w->currentFileLabel->text(), QStringLiteral("empty"));
        QCOMPARE(Analysis_Data().chord_rotation, rotation);
        QVERIFY(messages.isEmpty());
    }

    void openFillsEveryPage()
    {
        answer = foilPath;
        w->actionOpen->trigger();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
        QCOMPARE(w->Open_Count(), 1);
        QCOMPARE(w->currentFileLabel->text(), QStringLiteral("naca2412.dat"));
        QCOMPARE(Analysis_Data().file_name, QStringLiteral("naca2412.dat"));
        // The thickness of the NACA formula, 12 % of the chord; not the
        // section's height (12.1 %, which its camber adds to).
        QCOMPARE(w->thicknessEdit->text(), QStringLiteral("12.00"));
        QVERIFY(100.0 * testfoils::Naca4(0.02, 0.4, 0.12, 80).boundingRect().height() > 12.05);
        QVERIFY(std::fabs(w->nonliftangleEdit->text().toDouble() + 2.08) < 0.1);
        QVERIFY(w->iterEdit->text().toInt() >= 1 && w->iterEdit->text().toInt() <= 5);
        QVERIFY(w->resultEdit->text().toDouble() < 0.05);

        Type_Incidence(QStringLiteral("4"));
        // Every tab shown with the airfoil: each page drew finite curves. The
        // window pictures go into the work folder for a look.
        for (int i = 0; i < w->tabWidget->count(); ++i) {
            w->tabWidget->setCurrentIndex(i);
            const QImage shot = w->grab().toImage();
            QVERIFY(!shot.isNull());
            shot.save(work + QStringLiteral("/tab%1.png").arg(i));
            const QString keep = qEnvironmentVariable("KORVANE_SHOT_DIR");
            if (!keep.isEmpty())
                shot.save(keep + QStringLiteral("/veltrane_tab%1.png").arg(i));
        }
        QCOMPARE(w->fftwidget->Curves().circle.size(), 256);
        QVERIFY(All_Finite(w->fftwidget->Curves().circle) && All_Finite(w->fftwidget->Grid()));
        QVERIFY(!w->fftwidget->Grid().isEmpty());
        QCOMPARE(int(w->widget->Curves().size()), 8);
        QVERIFY(All_Finite(w->velocitywidget->Curves().upper) && !w->velocitywidget->Curves().upper.isEmpty());
        QVERIFY(All_Finite(w->cpwidget->Curves().difference) && !w->cpwidget->Curves().difference.isEmpty());
        QCOMPARE(int(w->streamwidget->Lines().size()), 37);
        QCOMPARE(w->cliftwidget_2->Points().size(), 21);
        QCOMPARE(w->momentumwidget->Points().size(), 21);
        QVERIFY(w->potwidget->Page().drawn);
        // Lift at 4 degrees from the polar table: about 2 pi (4 + 2.08) degrees.
        const double cl4 = w->cliftwidget_2->Rows().value[14];
        QVERIFY2(cl4 > 0.65 && cl4 < 0.8, qPrintable(QString::number(cl4)));
        w->tabWidget->setCurrentIndex(1);
    }

    // "before" is typed first (nothing when empty): the incidence the row starts from.
    void typedIncidence_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("incidence");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("slider");
        QTest::newRow("0.7") << "" << "0.7" << 0.7 << "0.70" << 7;
        QTest::newRow("2.3") << "0.7" << "2.3" << 2.3 << "2.30" << 23;
        QTest::newRow("1.25 cut") << "2.3" << "1.25" << 1.2 << "1.20" << 12;
        QTest::newRow("-1.25 cut") << "1.25" << "-1.25" << -1.2 << "-1.20" << -12;
        QTest::newRow("25 clamped") << "-1.25" << "25" << 20.0 << "20.00" << 200;
        QTest::newRow("25 again") << "25" << "25" << 20.0 << "20.00" << 200;
        QTest::newRow("-30 clamped") << "25" << "-30" << -20.0 << "-20.00" << -200;
        QTest::newRow("no number") << "-30" << "abc" << 0.0 << "0.00" << 0;
        QTest::newRow("comma") << "2.3" << "1,5" << 0.0 << "0.00" << 0;
    }

    void typedIncidence()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(double, incidence);
        QFETCH(QString, shown);
        QFETCH(int, slider);
        Open_Foil();
        if (!before.isEmpty())
            Type_Incidence(before);
        Type_Incidence(typed);
        QVERIFY2(std::fabs(w->Incidence() - incidence) < 1e-12, qPrintable(QString::number(w->Incidence(), 'g', 17)));
        QCOMPARE(Analysis_Data().incidence_deg, w->Incidence());
        QCOMPARE(w->attangleEdit->text(), shown);
        QCOMPARE(w->angleSlider->value(), slider);
        const double circulation = -2 * std::sin(incidence * M_PI / 180 - Analysis_Data().zero_lift_angle);
        QCOMPARE(w->circulationEdit->text(), QStringLiteral("%1").arg(circulation, 0, 'f', 4));
    }

    void sliderSetsIncidence()
    {
        w->angleSlider->setValue(-37);
        QCOMPARE(w->Incidence(), -3.7);
        QCOMPARE(w->attangleEdit->text(), QStringLiteral("-3.70"));
        w->angleSlider->setValue(40);
        w->densBox->setValue(1);
        QCOMPARE(Analysis_Data().grid_density, 1.0);
    }

    // The table of the analysed contour: 130 lines, read back by a Python
    // reader, lying on the airfoil that was opened.
    void airfoilTableReadsBack()
    {
        Open_Foil();
        const QString table = work + QStringLiteral("/Airfoils/analysed.dat");
        answer = table;
        w->actionSave_aifroil_table->trigger();
        QVERIFY(messages.isEmpty());
        QCOMPARE(dialogs, QStringList{QStringLiteral("Save File as|") + work + QStringLiteral("/Airfoils")});
        QFile f(table);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(!bytes.contains('\r'));
        QVERIFY(bytes.startsWith((table + QStringLiteral(" \t\n1.00000   0.00000 \t\n")).toUtf8()));

        const QString script = QStringLiteral(R"PY(
import re, sys, math
table, foil = sys.argv[1], sys.argv[2]
lines = open(table, 'rb').read().decode().split('\n')
assert lines[-1] == '', 'no line feed after the last row'
lines = lines[:-1]
assert len(lines) == 130, len(lines)
assert lines[0] == table + ' \t', repr(lines[0])
row = re.compile(r'^ *-?\d+\.\d{5}   *-?\d+\.\d{5} \t$')
pts = []
for l in lines[1:]:
    assert row.match(l), repr(l)
    x, y = l.split()
    pts.append((float(x), float(y)))
assert pts[0] == (1.0, 0.0)
ref = [tuple(map(float, l.split()[:2])) for l in open(foil).read().split('\n')[1:] if l.strip()]
def dist(p):
    best = 1e9
    for a, b in zip(ref, ref[1:]):
        dx, dy = b[0] - a[0], b[1] - a[1]
        t = max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / (dx * dx + dy * dy)))
        best = min(best, math.hypot(a[0] + t * dx - p[0], a[1] + t * dy - p[1]))
    return best
worst = max(dist(p) for p in pts[1:])
assert worst < 3e-3, worst
print('ok', len(lines), worst)
)PY");
        QProcess py;
        py.start(Python(), {QStringLiteral("-c"), script, table, foilPath});
        QVERIFY(py.waitForFinished(30000));
        QVERIFY2(py.exitCode() == 0, py.readAllStandardError().constData());
        QVERIFY(py.readAllStandardOutput().startsWith("ok 130"));
    }

    void dcpPolarHasSixLines()
    {
        Open_Foil();
        Type_Incidence(QStringLiteral("4"));
        w->tabWidget->setCurrentIndex(1);
        w->potwidget->grab();
        const QString path = work + QStringLiteral("/Airfoils/dcppolar.txt");
        answer = path;
        QTest::mouseClick(w->dcpButton, Qt::LeftButton); // the button acts on press
        QCOMPARE(dialogs, QStringList{QStringLiteral("Save dCp polar|") + path});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        QCOMPARE(lines.size(), 7); // six lines and the empty rest after the last line feed
        QCOMPARE(lines[0], QByteArray("filename: dcppolar.txt \t"));
        const QString values[5] = {QString::number(w->potwidget->Flow_Angle(), 'f', 3),
                                   QString::number(w->potwidget->Centre_Of_Pressure(), 'f', 3),
                                   QString::number(w->potwidget->Aerodynamic_Centre_Value(), 'f', 3),
                                   QString::number(w->potwidget->Front_Centre(), 'f', 3),
                                   QString::number(w->potwidget->Rear_Centre(), 'f', 3)};
        QCOMPARE(lines[1], (QStringLiteral(" Att ") + values[0] + QStringLiteral(" \t")).toUtf8());
        QCOMPARE(lines[2], (QStringLiteral("C_P ") + values[1] + QStringLiteral(" \t")).toUtf8());
        QCOMPARE(lines[3], (QStringLiteral("A_C ") + values[2] + QStringLiteral(" \t")).toUtf8());
        QCOMPARE(lines[4], (QStringLiteral("C1_P ") + values[3] + QStringLiteral(" \t")).toUtf8());
        QCOMPARE(lines[5], (QStringLiteral("C2_P ") + values[4] + QStringLiteral(" \t")).toUtf8());
        QVERIFY(lines[6].isEmpty());
        // At 4 degrees the pressure page's angle is the flow angle, and the
        // aerodynamic centre lies near the quarter chord.
        QVERIFY(std::fabs(w->potwidget->Flow_Angle() - (4 * M_PI / 180 - Analysis_Data().zero_lift_angle)) < 1e-12);
        QVERIFY(std::fabs(w->potwidget->Aerodynamic_Centre_Value() - 0.25) < 0.02);
    }

    void failedOpenKeepsTheAirfoil_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text only") << QByteArray("no numbers here\njust words\n");
        QTest::newRow("crossing contour") << QByteArray("1 0\n0.5 0.1\n0 0\n0.5 -0.1\n0.6 0.2\n0.3 -0.2\n1 0\n");
        QTest::newRow("missing file") << QByteArray();
    }

    void failedOpenKeepsTheAirfoil()
    {
        QFETCH(QByteArray, content);
        Open_Foil();
        const QString bad = work + QStringLiteral("/bad.dat");
        QFile::remove(bad);
        if (!content.isEmpty()) {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const double scale = Analysis_Data().map_scale;
        const int opened = w->Open_Count();
        answer = bad;
        w->actionOpen->trigger();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].contains(QStringLiteral("bad.dat")));
        QCOMPARE(w->currentFileLabel->text(), QStringLiteral("naca2412.dat"));
        QCOMPARE(w->Current_Name(), QStringLiteral("naca2412.dat"));
        QCOMPARE(Analysis_Data().file_name, QStringLiteral("naca2412.dat"));
        QCOMPARE(Analysis_Data().map_scale, scale);
        QCOMPARE(w->Open_Count(), opened);
    }

    // A file that cannot be analysed is named with what is wrong with it: no
    // coordinates, too few points (with the number needed), or numbers whose
    // layout cannot be told; the airfoil shown stays.
    void refusedFileSaysWhy_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("why");
        QTest::newRow("words") << QByteArray("TITLE\nno numbers\n") << "no airfoil coordinates were found in it.";
        QTest::newRow("three points") << QByteArray("1.0 0.0\n0.0 0.0\n0.5 -0.05\n")
                                      << "it holds 3 distinct point(s), too few for an analysis, which needs at least 4.";
        QTest::newRow("four lines, one point repeated")
            << QByteArray("1.0 0.0\n0.0 0.0\n0.0 0.0\n0.5 -0.05\n")
            << "it holds 3 distinct point(s), too few for an analysis, which needs at least 4.";
        QTest::newRow("two whole-number points") << QByteArray("SHORT\n1 0\n0 0\n")
                                                 << "it holds 2 point(s), too few for an analysis, which needs at least 4.";
        QTest::newRow("five whole-number points")
            << QByteArray("1 0\n0.5 0.06\n0 0\n0.5 -0.04\n1 0\n")
            << "its 5 coordinate lines were not read as an airfoil: the layout is told by the decimal points of the "
               "first lines (write 0.0, not 0).";
    }
    void refusedFileSaysWhy()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, why);
        Open_Foil();
        const QString bad = work + QStringLiteral("/short.dat");
        {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        }
        answer = bad;
        w->actionOpen->trigger();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].endsWith(QStringLiteral("short.dat cannot be analysed: ") + why), qPrintable(messages[0]));
        QCOMPARE(w->Current_Name(), QStringLiteral("naca2412.dat"));
    }

    // Real files: the thickness as the largest distance between the file's
    // surfaces at one station (computed for these files by a separate script
    // over the same straight lines), not their heights of 17.31 %, 12.64 %
    // and 10.17 %.
    void thicknessOfRealFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("thickness");
        QTest::newRow("e423") << QStringLiteral("e423.dat") << QStringLiteral("12.52");
        QTest::newRow("pt40") << QStringLiteral("pt40.dat") << QStringLiteral("11.59");
        QTest::newRow("mh112") << QStringLiteral("mh112.dat") << QStringLiteral("10.00");
    }
    void thicknessOfRealFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, thickness);
        answer = qEnvironmentVariable("KORVANE_TEST_DATA") + QStringLiteral("/airfoils/") + file;
        w->actionOpen->trigger();
        QCOMPARE(w->currentFileLabel->text(), file);
        QCOMPARE(w->thicknessEdit->text(), thickness);
    }

    // Four points in a readable layout are enough for an analysis. The last
    // one stands at half the chord: the window says that the section was
    // closed by a straight line from there.
    void fourPointsAreAnalysed()
    {
        const QString path = work + QStringLiteral("/four.dat");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("1.0 0.0\n0.5 0.06\n0.0 0.0\n0.5 -0.04\n");
        }
        answer = path;
        w->actionOpen->trigger();
        QCOMPARE(w->Current_Name(), QStringLiteral("four.dat"));
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(QStringLiteral("Select airfoil|four.dat: its surfaces end apart, at 100.0 % "
                                                       "and 50.0 % of the chord")),
                 qPrintable(messages[0]));
    }

    void printPageFromTheContextMenu()
    {
        Open_Foil();
        const QString pdf = work + QStringLiteral("/page.pdf");
        QFile::remove(pdf);
        QStringList entries;
        Prompts::menu_handler = [&entries](QMenu *menu) -> QAction * {
            for (QAction *a : menu->actions())
                entries << a->text();
            return menu->actions().value(2); // "print V polar"
        };
        Prompts::print_handler = [&pdf](QPrinter *printer) {
            // A4 landscape in grey, as the program set it up; printed to a file here.
            if (printer->pageLayout().orientation() != QPageLayout::Landscape
                || printer->colorMode() != QPrinter::GrayScale
                || printer->pageLayout().pageSize().id() != QPageSize::A4)
                return false;
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            return true;
        };
        emit w->customContextMenuRequested(QPoint(50, 50));
        Prompts::menu_handler = nullptr;
        Prompts::print_handler = nullptr;
        QCOMPARE(entries, (QStringList{QStringLiteral("print Conformal map"), QStringLiteral("print Stream lines"),
                                       QStringLiteral("print V polar"), QStringLiteral("print Cp polar")}));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        QVERIFY(bytes.size() > 5000); // a picture, not an empty page
    }
};

KORVANE_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
