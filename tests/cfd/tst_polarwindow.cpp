// The glide polar window and its graph: the template with the thirteen-case result
// file shows its report, six graphs and a printout; edits store only what was typed.
#include "korvane_test_classes.h"
#include "polartesthelpers.h"

#include "bridle/bridlecascade.h"
#include "cfd/grafclass.h"
#include "cfd/wpolar.h"
#include "ui/dialogseam.h"
#include "record/globals.h"
#include "record/recordhelpers.h"

#include <QPrinter>
#include <QProcess>
#include <QTextBlock>

#include <algorithm>

#include <cmath>

using namespace cfdtest;

namespace {

// Types into an edit as a user would and leaves it.
void Type_Into(QLineEdit *edit, const QString &text)
{
    // The whole text is selected first so that the keys replace it, and Return makes the edit
    // report that editing has finished, which is when the window reads it.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

QString Work_File(const QString &name)
{
    // The static is set on the first call only, so all pictures and the PDF of one run share a
    // folder and later calls do not start a new one.
    static const QString folder = Fresh_Folder(QStringLiteral("shots"));
    return folder + QLatin1Char('/') + name;
}

} // namespace

// The window works on the global design and model, so initTestCase reads the thirteen cases once
// and init reloads the template and sets the pilot figures before each test and data row. The
// tests then build a WPolar, drive its buttons and edits, and compare the report, the rows and the
// graph widget with values taken from the design or from the fixture's formulas. The model is not
// reset in between, so changes to it, such as the selected graph, carry over to the next test.
class TestPolarWindow : public QObject {
    Q_OBJECT
    QStringList messages;

private slots:
    void initTestCase()
    {
        QVERIFY(Load_Template(Current_Design()));
        QVERIFY(Read_Thirteen_Cases(Current_Design(), QStringLiteral("window"), App_State(), Apame_Model()));
        // Message boxes are answered here with Ok and their texts kept, since a modal box would
        // otherwise hold up the run.
        Set_Message_Box_Hook([this](QMessageBox &box) {
            messages << box.text();
            return int(QMessageBox::Ok);
        });
    }

    void init()
    {
        DesignData *d = Current_Design();
        // Reloading undoes what the previous test did to the design, such as a flat area of 0 or
        // shortened line groups. The figures below must follow it, or the load could overwrite
        // them; the expected row count of 45 rests on them.
        QVERIFY(Load_Template(d));
        d->pilotWeight = 95;
        d->pullingForce = 0;
        d->pilotArea = 0.45;
        d->pilotDrag = 0.78;
        d->ropesDrag = 1;
        d->oswaldFactor = 1;
        messages.clear();
    }

    void opensOnTheVelocityPolar()
    {
        // Another graph is preset so that the 7 checked below can only come from the window
        // itself.
        Apame_Model()->polar_graph = 3;
        WPolar w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.Closed_At_Start());
        QCOMPARE(Apame_Model()->polar_graph, 7);
        QVERIFY(w.VyVxButton->isChecked());
        QCOMPARE(w.modelEdit->text(), QStringLiteral("SMOOTH"));
        QCOMPARE(w.Rows().size(), 45);
        // The velocity curve leaves out the first and the last row: 45 - 2 = 43.
        QCOMPARE(w.grafclasswidget->Point_Count(), 43);
        QVERIFY(w.grafclasswidget->Shows_Tangent());
        const QString report = w.baseTable->toPlainText();
        QVERIFY(report.contains(QStringLiteral("P O L A R    T A B L E")));
        QVERIFY(report.contains(QStringLiteral("with number of cells: %1").arg(Current_Design()->cellCount)));
        // One line per row; the best glide is red, every other row black.
        const int best = Best_Glide_Row(w.Rows());
        int rowLines = 0;
        // The text "\t1:" marks the report lines that belong to a row. They appear in the order of
        // Rows(), so a running count pairs each line with its row.
        for (QTextBlock b = w.baseTable->document()->begin(); b.isValid(); b = b.next()) {
            if (!b.text().contains(QStringLiteral("\t1:")))
                continue;
            const PolarRow &r = w.Rows()[rowLines];
            // Speeds are held in m/s and printed in km/h, seven characters wide: 10 m/s reads "
            // 36.00".
            QVERIFY(b.text().startsWith(QStringLiteral(" \t%1 \t1:%2").arg(r.speed * 3.6, 7, 'f', 2).arg(r.text)));
            const QColor c = b.begin().fragment().charFormat().foreground().color();
            QCOMPARE(c, rowLines == best ? QColor(255, 0, 0) : QColor(0, 0, 0));
            ++rowLines;
        }
        QCOMPARE(rowLines, 45);
        // No row beyond the last solved incidence.
        QCOMPARE(w.Rows().last().alpha, Apame_Model()->alpha[12]);
        QVERIFY(!report.contains(QStringLiteral("12.25")) && !report.contains(QStringLiteral("12.75")));
        // The graph's optimum is the tangent point of the stored curve.
        QVERIFY(!w.grafclasswidget->grab().isNull());
        QVERIFY(w.grafclasswidget->Result_Text() != QStringLiteral("XXX"));
        w.grab().save(Work_File(QStringLiteral("polar.png")));
    }

    void graphButtons_data()
    {
        // The buttons are looked up by object name, so renaming one in the window breaks its row
        // here. The codes are the values stored in polar_graph; the case graphs have 13 points,
        // one per case, and the velocity polar has 43.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("points");
        QTest::newRow("Cd") << "cdButton" << 1 << "Cd" << 13;
        QTest::newRow("Cl") << "clButton" << 2 << "LIFT Cl" << 13;
        QTest::newRow("finesse(alfa)") << "cindButton" << 3 << "Finesse(alfa)" << 13;
        QTest::newRow("finnesse(calage)") << "cd_clButton" << 4 << "Finesse(calage)  " << 13;
        QTest::newRow("Cm") << "cmButton" << 5 << "MOMENT GRAPH Cm(alpha) " << 13;
        QTest::newRow("(Vy,Vx)") << "VyVxButton" << 7 << "Velocity polar" << 43;
    }
    void graphButtons()
    {
        QFETCH(QString, button);
        QFETCH(int, code);
        QFETCH(QString, title);
        QFETCH(int, points);
        WPolar w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *radio = w.findChild<QRadioButton *>(button);
        QVERIFY(radio);
        // The window opens with this button already checked, so another graph is chosen first to
        // make the click a real change.
        if (code == 7)
            w.cdButton->click();
        radio->click();
        QCOMPARE(Apame_Model()->polar_graph, code);
        grafClass *g = w.grafclasswidget;
        QCOMPARE(g->Title(), title);
        QCOMPARE(g->Point_Count(), points);
        const DesignData *d = Current_Design();
        if (code == 2) {
            // Lift areas over the flat area are the lift coefficients again, drawn
            // upwards; the labels only turn the sign back.
            QVERIFY(std::fabs(g->Curve()[0].y() + Apame_Model()->clift[0]) < 1e-12);
            // Widget y grows downwards, so the curve is stored negated: the lift of 0.1 at case 0
            // is held as -0.1, and the factor of -1 gives 0.1 back on the labels.
            QCOMPARE(g->Y_Factor(), -1.0);
        }
        Q_UNUSED(d);
        g->grab();
        // Neighbouring value labels differ, however small the values.
        const QStringList labels = g->Tick_Labels();
        // The list holds the labels of the vertical lines first and those of the horizontal ones
        // last, so its last two entries are neighbouring values.
        QVERIFY(labels.size() > 12);
        QVERIFY(labels[labels.size() - 1] != labels[labels.size() - 2]);
        QVERIFY(g->X_Range() > 0 && g->Y_Range() > 0);
        const QImage shot = g->grab().toImage();
        QVERIFY(!shot.isNull());
        // Every vertical grid line has its label; the calage labels are displacements in percent.
        QVERIFY(g->Tick_Labels().size() >= (code == 7 ? 6 : 11) + 10);
        if (code == 4) {
            QVERIFY(g->Calage_Labels());
            // Each line is labelled with the displacement of its own trim position.
            for (int i : {0, 4, 10}) {
                const double q = g->X_Min() + i * g->X_Range() / 10;
                const double m = 100 * Trim_To_Pilot_Displacement(Current_Design(), q);
                QCOMPARE(g->Tick_Labels()[i], QStringLiteral("%1").arg(m, 0, 'f', 1));
            }
        }
        shot.save(Work_File(QStringLiteral("graph%1.png").arg(code)));
    }

    // A refresh writes back only the values typed; the others keep their decimals.
    void editsStoreWhatWasTyped()
    {
        DesignData *d = Current_Design();
        // More decimals than the edits show, so that writing back the displayed 105.12 would be
        // noticed.
        d->pilotWeight = 105.123;
        d->pilotDrag = 0.7777;
        WPolar w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.totaPilotlweightEdit->text(), QStringLiteral("105.12"));
        w.on_recalculatetableButton_pressed();
        // The second refresh starts from the texts the first one left, so it catches rounding that
        // creeps in only when refreshes follow each other.
        w.on_recalculatetableButton_pressed();
        QCOMPARE(d->pilotWeight, 105.123);
        QCOMPARE(d->pilotDrag, 0.7777);
        // A decimal comma must be read like a point.
        Type_Into(w.totaPilotlweightEdit, QStringLiteral("90,5"));
        w.on_recalculatetableButton_pressed();
        QCOMPARE(d->pilotWeight, 90.5);
        QCOMPARE(d->pilotDrag, 0.7777);
        QVERIFY(w.baseTable->toPlainText().contains(QStringLiteral("Total weight [kg]: 90.5")));

        Type_Into(w.oswaldEdit, QStringLiteral("2.0"));
        // The factor is held between 0.9 and 1.4 as soon as the edit is left, without a
        // recalculation, and the edit then shows the value that was stored.
        QCOMPARE(d->oswaldFactor, 1.4);
        QCOMPARE(w.oswaldEdit->text(), QStringLiteral("1.40"));
        Type_Into(w.oswaldEdit, QStringLiteral("0.5"));
        QCOMPARE(d->oswaldFactor, 0.9);

        // A weight of 0 becomes 100 kg.
        Type_Into(w.totaPilotlweightEdit, QStringLiteral("0"));
        w.on_recalculatetableButton_pressed();
        QCOMPARE(d->pilotWeight, 100.0);
        QCOMPARE(w.totaPilotlweightEdit->text(), QStringLiteral("100.00"));
    }

    void pilotDisplacement()
    {
        DesignData *d = Current_Design();
        const double c1 = To_Metres(d, d->ribChord[d->firstRib]);
        // The edit shows this as 28.46, so 0.28456 of the chord survives only if the rounded text
        // is not read back.
        Set_Pilot_Displacement(d, 28.456);
        // Cleared so that the flag tells whether the window itself has moved the riser.
        d->riserChanged = false;
        WPolar w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.pilotshiftprocEdit->text(), QStringLiteral(" 28.46 "));
        const QString before = w.baseTable->toPlainText();
        // Leaving the edit unchanged moves nothing.
        w.pilotshiftprocEdit->setFocus();
        // Emitted directly to stand for leaving the edit with nothing typed.
        emit w.pilotshiftprocEdit->editingFinished();
        QVERIFY(std::fabs(d->pilotDisplacement - c1 * 0.28456) < 1e-12);
        QVERIFY(!d->riserChanged);
        Type_Into(w.pilotshiftprocEdit, QStringLiteral("30"));
        QVERIFY(std::fabs(d->pilotDisplacement - c1 * 0.30) < 1e-12);
        // Typing a new percentage updates the length in metres, the stored percentage and the
        // riser flag together, while the report keeps its text.
        QCOMPARE(d->calagePercent, 30.0);
        QVERIFY(d->riserChanged);
        QCOMPARE(w.baseTable->toPlainText(), before);
    }

    void pulledModel()
    {
        DesignData *d = Current_Design();
        d->pullingForce = 40;
        d->cfdModelKind = 0;
        // The window is not shown in this test: its rows and report must be complete once it is
        // constructed.
        WPolar w;
        QCOMPARE(w.modelEdit->text(), QStringLiteral("PULLED-INFLATED"));
        QVERIFY(!w.Rows().isEmpty());
        const QString report = w.baseTable->toPlainText();
        QVERIFY(report.contains(QStringLiteral("Vup    ")));
        // A pulled polar has no best glide to mark, so no line may be red.
        for (QTextBlock b = w.baseTable->document()->begin(); b.isValid(); b = b.next())
            QCOMPARE(b.begin().fragment().charFormat().foreground().color(), QColor(0, 0, 0));
        d->cfdModelKind = 1;
    }

    void noFlatArea()
    {
        // The lift areas and the mean chord are built on the flat area, so without it there is no
        // polar, and the window closes itself after a single message. Comparing the whole list
        // also rules out a second one.
        Current_Design()->flatArea = 0;
        WPolar w;
        QVERIFY(w.Closed_At_Start());
        QCOMPARE(messages, QStringList{QStringLiteral("Check your paraglider flat shape geometry data...program will close")});
    }

    // The report printed to a PDF file, read back by an independent reader.
    void printsTheReport()
    {
        const QString pdf = Work_File(QStringLiteral("polar.pdf"));
        bool asked = false;
        // The hook takes the place of the print dialog: it turns the printer to a PDF file and
        // returns true, as if the user had accepted.
        Set_Print_Dialog_Hook([&](QPrinter &printer, const QString &) {
            asked = true;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        WPolar w;
        w.printbutton->click();
        // The hook refers to local variables of this test, so it is removed before the first
        // check; a failing check returns at once and would leave it pointing at dead variables.
        Set_Print_Dialog_Hook(nullptr);
        QVERIFY(asked);
        QVERIFY(QFileInfo(pdf).size() > 1000);
        QProcess reader;
        // The interpreter and the script's folder come from the environment, so both variables
        // must be set for this test to pass.
        reader.start(qEnvironmentVariable("KORVANE_PYTHON"),
                     {qEnvironmentVariable("KORVANE_TEST_DATA") + QStringLiteral("/cfd/pdf_text.py"), pdf});
        QVERIFY(reader.waitForFinished(60000));
        QCOMPARE(reader.exitCode(), 0);
        const QString text = QString::fromUtf8(reader.readAllStandardOutput());
        // The heading is letter-spaced in the report, and readers differ in where they put blanks,
        // so white space is removed before the search.
        QVERIFY2(QString(text).remove(QRegularExpression(QStringLiteral("\\s"))).contains(QStringLiteral("POLARTABLE")),
                 qPrintable(text.left(400)));
        QVERIFY(text.contains(QStringLiteral("finesse")));
        // A4 portrait.
        const QByteArray bytes = File_Bytes(pdf);
        // A4 is 210 mm wide, which is 595.28 points; either whole number is accepted, as the
        // writer may round.
        QVERIFY(bytes.contains("/MediaBox [0 0 595") || bytes.contains("/MediaBox [0 0 594"));
    }

    // Every graph draws the quantity its axis names at its true size: the fixture's
    // coefficients are CLIFT = 0.1 + 0.075 i, CM = -0.02 - 0.004 i and
    // CDRAG = CLIFT^2 / (pi 5.2) at case i; the other graphs show the rows.
    void graphsShowTheRows_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("Cd") << 1;
        QTest::newRow("Cl") << 2;
        QTest::newRow("finesse(alfa)") << 3;
        QTest::newRow("finnesse(calage)") << 4;
        QTest::newRow("Cm") << 5;
        QTest::newRow("(Vy,Vx)") << 7;
    }
    void graphsShowTheRows()
    {
        QFETCH(int, code);
        WPolar w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Indexed by graph code, with null at 0 and 6, which have no button here.
        const QList<QRadioButton *> radios{nullptr, w.cdButton, w.clButton, w.cindButton, w.cd_clButton, w.cmButton,
                                           nullptr, w.VyVxButton};
        if (code == 7)
            w.cdButton->click();
        radios[code]->click();
        // Shown_Points gives the values as the labels read them, with the drawing's sign turned
        // back.
        const QPolygonF shown = w.grafclasswidget->Shown_Points();
        const QList<PolarRow> &rows = w.Rows();
        const DesignData *d = Current_Design();
        auto rowAt = [&rows](double alpha) -> const PolarRow * {
            // Exact comparison is sound because the angles are multiples of 0.25. An angle without
            // a row gives null, which the callers check before use.
            for (const PolarRow &r : rows)
                if (r.alpha == alpha)
                    return &r;
            return nullptr;
        };
        auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); };
        if (code == 7) {
            QCOMPARE(shown.size(), rows.size() - 2);
            for (int k = 0; k < shown.size(); ++k) {
                // Point k belongs to row k + 1, because the first row is left out.
                QCOMPARE(shown[k].x(), rows[k + 1].vx);
                QCOMPARE(shown[k].y(), rows[k + 1].vy);
            }
            return;
        }
        if (code == 4) {
            QCOMPARE(shown.size(), 13);
            // Case 0 is drawn but not compared, as the rows begin at 1 degree and there is none to
            // hold it against.
            for (int i = 1; i <= 12; ++i) {
                const PolarRow *r = rowAt(i);
                QVERIFY(r);
                QVERIFY(near(shown[i].x(), 100 * Trim_To_Pilot_Displacement(Current_Design(), r->trim)));
                QVERIFY(near(shown[i].y(), r->gamma));
            }
            return;
        }
        // Every case, 0 to 12 degrees.
        QCOMPARE(shown.size(), 13);
        for (int k = 0; k < shown.size(); ++k) {
            const int i = k;
            QCOMPARE(shown[k].x(), double(i));
            const double cl = 0.1 + 0.075 * i;
            double expected = 0;
            switch (code) {
            // The wing's drag carries the same factor of 0.95 as its drag area: case 12 has a lift
            // of 1, so 0.95 / (pi 5.2) = 0.0582.
            case 1: expected = 0.95 * cl * cl / (3.141592653589793 * 5.2); break;
            case 2: expected = cl; break;
            case 3:
                // The case's own glide angle; the polar's rows (from 1 degree on) agree.
                expected = d->caseResults[GLIDE_ANGLE][i];
                if (i >= 1) {
                    QVERIFY(rowAt(i));
                    QVERIFY(near(rowAt(i)->gamma, expected));
                }
                break;
            case 5: expected = -0.02 - 0.004 * i; break;
            }
            // The tolerance is relative but does not fall below 1e-8, so that small values such as
            // the drag of 0.00058 at case 0 are not held to more digits than the result file may
            // carry.
            QVERIFY2(std::fabs(shown[k].y() - expected) <= 1e-6 * std::max(0.01, std::fabs(expected)),
                     qPrintable(QStringLiteral("case %1: %2 against %3").arg(i).arg(shown[k].y()).arg(expected)));
        }
        // The labels span the values: the lowest and highest labels bracket them.
        w.grafclasswidget->grab();
        const QStringList labels = w.grafclasswidget->Tick_Labels();
        QList<double> ys;
        // The last eleven labels are those of the y axis, ten intervals having eleven lines.
        for (int k = labels.size() - 11; k < labels.size(); ++k)
            ys << labels[k].toDouble();
        // The extremes are searched for, so the check does not depend on whether the labels run
        // upwards or downwards.
        const auto [lo, hi] = std::minmax_element(ys.begin(), ys.end());
        double ymin = 1e9, ymax = -1e9;
        for (const QPointF &p : shown) {
            ymin = std::min(ymin, p.y());
            ymax = std::max(ymax, p.y());
        }
        // Within the rounding of the labels' last decimal.
        const QString last = labels.last();
        // Half a unit of the last decimal: "0.058" has 5 - 1 - 1 = 3 decimals, which gives 0.0005.
        const double half = 0.5 * std::pow(10.0, -int(last.size() - last.indexOf(QLatin1Char('.')) - 1)) + 1e-12;
        QVERIFY2(*lo <= ymin + half && *hi >= ymax - half,
                 qPrintable(labels.join(QLatin1Char(' '))));
        Q_UNUSED(d);
    }

    // The rope figures the window shows and uses are the bridle's totals, from the
    // first show on, and are named beside the result.
    void ropeFigures()
    {
        DesignData *d = Current_Design();
        d->cfdWithBridle = true;
        double length = 0, area = 0;
        int lines = 0;
        // The totals are worked out again from the end points of the lines. Each stored line
        // counts twice in length, area and number, and its area is length times diameter. The
        // clamp keeps a line count outside the array from reading past it.
        for (const LineGroup &g : d->bridle.lineGroups)
            for (int k = 0; k < std::clamp(int(g.headD), 0, LINE_ENTRIES); ++k) {
                const auto &l = g.lines[k];
                const double dx = l.parent3D.x() - l.child3D.x(), dy = l.parent3D.y() - l.child3D.y(),
                             dz = l.parent3D.z() - l.child3D.z();
                const double L = To_Metres(d, std::sqrt(dx * dx + dy * dy + dz * dz));
                length += 2 * L;
                area += 2 * L * l.diameter;
                lines += 2;
            }
        // The template's bridle.
        QVERIFY2(std::fabs(length - 460.86) < 0.01, qPrintable(QString::number(length)));
        // Figures kept from an earlier bridle are not shown.
        d->ropesLength = 1;
        d->ropesArea = 0.001;
        WPolar w;
        QCOMPARE(w.sumropeslenEdit->text(), QStringLiteral("%1").arg(length, 0, 'f', 2));
        const QString used = QStringLiteral("Ropes used: %1 lines, %2 m, %3 m2")
                                 .arg(lines)
                                 .arg(length, 0, 'f', 2)
                                 .arg(area, 0, 'f', 3);
        QCOMPARE(w.ropesusedLabel->text(), used);
        QVERIFY(w.baseTable->toPlainText().contains(used));
        QVERIFY(w.baseTable->toPlainText().contains(QStringLiteral("Ropes square: %1 [m2]").arg(area, 0, 'f', 3)));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.grab().save(Work_File(QStringLiteral("ropes.png")));

        // A bridle reduced to a few lines says so beside its polar.
        for (LineGroup &g : d->bridle.lineGroups)
            g.headD = std::min<int>(g.headD, 1);
        int left = 0;
        for (const LineGroup &g : d->bridle.lineGroups)
            left += 2 * std::clamp(int(g.headD), 0, LINE_ENTRIES);
        // The shortened bridle reaches the label and the length only through the recalculation, so
        // the click must come first.
        w.recalculatetableButton->click();
        QVERIFY(w.ropesusedLabel->text().startsWith(QStringLiteral("Ropes used: %1 lines, ").arg(left)));
        QVERIFY(w.sumropeslenEdit->text().toDouble() < length);
    }
};

// The graph widget on its own.
class TestGraph : public QObject {
    Q_OBJECT
private slots:
    void emptyAndDegenerate()
    {
        grafClass g;
        g.resize(300, 200);
        QCOMPARE(g.X_Range(), 0.0);
        QCOMPARE(g.Y_Range(), 0.0);
        QVERIFY(!g.grab().isNull());
        QVERIFY(g.Tick_Labels().isEmpty());
        // All points at one x: no axes; intervals of 0 or below still end.
        const double x[5] = {2, 2, 2, 2, 2}, y[5] = {1, 2, 3, 4, 5};
        // The x range is 0, and a scale would divide by it, so the widget must paint without axes
        // or labels.
        g.Set_Curve(5, x, y, "t", "x", "y", 1, 1, 10, 10);
        QCOMPARE(g.X_Range(), 0.0);
        g.grab();
        QVERIFY(g.Tick_Labels().isEmpty());
        const double x2[5] = {0, 1, 2, 3, 4};
        g.Set_Curve(5, x2, y, "t", "x", "y", 1, 1, 0, -3);
        g.grab();
        // Interval counts of 0 and -3 are both taken as one interval, which has two lines per
        // axis.
        QCOMPARE(g.Tick_Labels().size(), 2 + 2);
        // Calage labels for more lines than the curve has points.
        g.Set_Calage_Curve(3, x2, y, "t", "x", "y", 100, 1, 10, 10);
        g.grab();
        QCOMPARE(g.Tick_Labels().size(), 11 + 11);
    }

    void settersAndView()
    {
        grafClass g;
        g.resize(400, 200);
        // The sizes are chosen for the trimming of the velocity polar, which drops one point at
        // each end: 52 in, 50 kept, from x = 5.2 to x = 15.
        double x[52], y[52];
        for (int i = 0; i < 52; ++i) {
            x[i] = 5 + i * 0.2;
            y[i] = 1 + 0.01 * (i - 20) * (i - 20);
        }
        g.Set_Velocity_Polar(52, x, y, "Velocity polar", "Vx", "Vy", 1, 1, 5, 10);
        QCOMPARE(g.Point_Count(), 50);
        QCOMPARE(g.Curve().first(), QPointF(x[1], y[1]));
        QCOMPARE(g.Curve().last(), QPointF(x[50], y[50]));
        QVERIFY(g.Shows_Tangent());
        QCOMPARE(g.Y_Decimals(), 3);
        // The whole curve in the field: from one eighth to seven eighths of the width,
        // from 0.15 to 0.9 of the height.
        QCOMPARE(g.Zoom(), 0.75);
        // These two repeat the widget's mapping from values to pixels. They read zoom, pan and
        // range when called, so they also serve the second curve further down. For the first, 5.2
        // maps to 400 * 0.75 * 5.2 / 9.8 = 159.18, and a pan of -109.18 brings it to 50.
        const auto X = [&](double q) { return 400 * g.Zoom() * q / g.X_Range() + g.Pan_X(); };
        const auto Y = [&](double q) { return 200 * g.Zoom() * q / g.Y_Range() + g.Pan_Y(); };
        QVERIFY(std::fabs(X(g.X_Min()) - 50) < 1e-9);
        QVERIFY(std::fabs(X(g.X_Min() + g.X_Range()) - 350) < 1e-9);
        QVERIFY(std::fabs(Y(g.Y_Min()) - 30) < 1e-9);
        QVERIFY(std::fabs(Y(g.Y_Min() + g.Y_Range()) - 180) < 1e-9);
        // Eight notches of 120, each multiplying the zoom by the same step.
        for (int k = 0; k < 8; ++k) {
            QWheelEvent e(QPointF(10, 10), g.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&g, &e);
        }
        // The step is a float: 0.025f is about 4e-10 above 0.025, which the tolerance of 1e-12
        // would reveal, so the expected value must start from the float as well.
        QVERIFY(std::fabs(g.Zoom() - 0.75 * std::pow(1 + double(0.025f), 8)) < 1e-12);
        QVERIFY(std::fabs(g.Zoom() / 0.75 - 1.218) < 1e-3);
        // A left press returns to the initial zoom.
        QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(g.Zoom(), 0.75);
        // A case curve keeps all its points, the first and the last ones too, and
        // shows them inside the field.
        g.Set_Curve(13, x, y, "c", "x", "y", 1, 2, 10, 10);
        QCOMPARE(g.Point_Count(), 13);
        // With a factor of 2 and y[0] = 1 + 0.01 * 400 = 5, the stored value is -10 and the shown
        // one 10.
        QCOMPARE(g.Curve()[0], QPointF(x[0], -2 * y[0]));
        QCOMPARE(g.Curve()[12], QPointF(x[12], -2 * y[12]));
        // The factor is applied once: the labels read 2 y.
        QCOMPARE(g.Shown_Points()[0], QPointF(x[0], 2 * y[0]));
        QVERIFY(std::fabs(X(x[0]) - 50) < 1e-9);
        QVERIFY(std::fabs(X(x[12]) - 350) < 1e-9);
        QCOMPARE(g.Y_Factor(), -1.0);
    }

    // The optimum is the point with the smallest slope seen from the origin.
    void tangentPoint()
    {
        // The slopes are 1, 0.75 and 0.8, so the middle point wins.
        QCOMPARE(grafClass::Tangent_Point_Index(QPolygonF({QPointF(1, -1), QPointF(2, -1.5), QPointF(3, -2.4)})), 1);
        QCOMPARE(grafClass::Tangent_Point_Index(QPolygonF()), 0);
        // Points at x = 0 have no slope, so the index stays at 0, as it does for an empty curve.
        QCOMPARE(grafClass::Tangent_Point_Index(QPolygonF({QPointF(0, -1), QPointF(0, -1.5)})), 0);
    }
};

KORVANE_TEST_MAIN_CLASSES(TestGraph, TestPolarWindow)
#include "tst_polarwindow.moc"
