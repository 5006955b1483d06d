#include "korvane_test.h"

#include "airfoildlg_fixture.h"

#include "airfoils/airfoilops.h"
#include "airfoils/airfoilviews.h"
#include "airfoils/editairfoildialog.h"
#include "airfoils/importairfoildialog.h"

#include <QSignalSpy>

#include <cmath>
#include <memory>

using namespace dlgtest;

// The airfoil selection dialog driven as a designer drives it.
class TestImportAirfoil : public QObject {
    Q_OBJECT

    std::unique_ptr<ImportAirFoilDialog> dialog;
    std::unique_ptr<EditAirFoilDialog> edit;
    std::unique_ptr<Answers> answers;
    QString naca2412;
    // Airfoil tables that ship with the program.
    const QString shipped = QStringLiteral(SHIPPED_AIRFOILS);

    void Open(int cells)
    {
        Arched_Design(cells);
        dialog.reset(new ImportAirFoilDialog());
        edit.reset(new EditAirFoilDialog());
        dialog->Set_Edit_Dialog(edit.get());
        answers.reset(new Answers());
        answers->Install();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }

    void Import(const QString &path)
    {
        answers->files << path;
        QTest::mouseClick(dialog->importButton, Qt::LeftButton);
    }

    // Types a value into a spin box and confirms it with Enter.
    static void Type_Value(QSpinBox *box, int value)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::number(value));
        QTest::keyClick(box, Qt::Key_Return);
    }

    static double Max_Abs_Difference(const QPolygonF &a, const QPolygonF &b)
    {
        if (a.size() != b.size())
            return 1e9;
        double m = 0;
        for (int i = 0; i < a.size(); ++i)
            m = std::max(m, std::hypot(a[i].x() - b[i].x(), a[i].y() - b[i].y()));
        return m;
    }

private slots:
    void initTestCase()
    {
        naca2412 = Write_Section_File(QStringLiteral("naca2412.dat"), QStringLiteral("NACA 2412"),
                                      Naca_Section(0.02, 0.4, 0.12, 60));
        QVERIFY(!naca2412.isEmpty());
    }

    void cleanup()
    {
        dialog.reset();
        edit.reset();
        answers.reset();
    }

    // Import two sections into P0 and P1, lay them along the span and apply:
    // every rib airfoil is a 1000-point blend of the masters and the 3D ribs
    // take the new shapes.
    void importAssignAndApplyReshapesTheWing()
    {
        Open(30);
        DesignData *d = Current_Design();
        QVERIFY(!dialog->workgroupBox->isEnabled());

        const QString root = shipped + QStringLiteral("/naca3417.txt");
        const QString tip = shipped + QStringLiteral("/naca3413.txt");
        QVERIFY(QFile::exists(root) && QFile::exists(tip));
        Import(root);
        QCOMPARE(answers->requests.size(), 1);
        QCOMPARE(answers->requests[0].caption, QStringLiteral("Select airfoil"));
        QCOMPARE(answers->requests[0].filter, QStringLiteral("Files (*.txt *.dat)"));
        QCOMPARE(answers->requests[0].folder, Work_Dir() + QStringLiteral("/Airfoils"));
        QVERIFY(dialog->workgroupBox->isEnabled());
        QCOMPARE(dialog->Work_Name(), QStringLiteral("naca3417.txt"));
        const QPolygonF imported = dialog->Work_Airfoil();
        QCOMPARE(imported.size(), 1000);
        QCOMPARE(imported.first(), QPointF(1, 0));
        QCOMPARE(imported.last(), QPointF(1, 0));
        QCOMPARE(dialog->foil_work->Caption(), QStringLiteral("imported"));
        // Chord 1 and the 17 % thickness of the file survive the import.
        double xmin = 1, ymin = 0, ymax = 0;
        for (const QPointF &p : imported) {
            xmin = std::min(xmin, p.x());
            ymin = std::min(ymin, p.y());
            ymax = std::max(ymax, p.y());
        }
        // (the last resampled point stops short of the trailing edge, which
        // shifts the contour by a fraction of a percent)
        QVERIFY2(std::abs(xmin) < 5e-3, qPrintable(QString::number(xmin)));
        QVERIFY2(std::abs((ymax - ymin) - 0.17) < 5e-3, qPrintable(QString::number(ymax - ymin)));

        QTest::mouseClick(dialog->as_p0, Qt::LeftButton);
        QVERIFY2(answers->boxTexts.isEmpty(), qPrintable(answers->boxTexts.join('\n')));
        QCOMPARE(d->masterAirfoils[0], imported.mid(0, 1000));
        QCOMPARE(d->masterAirfoilNames[0], QStringLiteral("naca3417.txt"));
        QCOMPARE(dialog->foil_0->Airfoil(), d->masterAirfoils[0]);

        Import(tip);
        QTest::mouseClick(dialog->as_p1, Qt::LeftButton);
        QCOMPARE(d->masterAirfoils[1].size(), 1000);
        QCOMPARE(d->masterAirfoilNames[1], QStringLiteral("naca3413.txt"));

        // Tr0 takes P0, Tr1..Tr3 take P1; transitions at ribs 6 and 10.
        Type_Value(dialog->index0_spinBox, 0);
        Type_Value(dialog->index1_spinBox, 1);
        Type_Value(dialog->index2_spinBox, 1);
        Type_Value(dialog->index3_spinBox, 1);
        Type_Value(dialog->transrib1_spinBox, 6);
        Type_Value(dialog->transrib2_spinBox, 10);
        QCOMPARE(d->transitionRib1, 6);
        QCOMPARE(d->transitionRib2, 10);
        QCOMPARE(d->masterAirfoilIndex[3], 1);

        d->rebuild3D = d->riserChanged = false;
        QTest::mouseClick(dialog->okButton, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QVERIFY(d->rebuild3D && d->riserChanged);
        QVERIFY(dialog->Work_Airfoil().isEmpty());

        const QPolygonF &A = d->masterAirfoils[0], &B = d->masterAirfoils[1];
        const int first = d->firstRib, t1 = 6;
        for (int i = first; i <= d->lastRib; ++i)
            QCOMPARE(d->ribAirfoils[i].size(), 1000);
        QCOMPARE(d->ribAirfoils[first], A);
        QCOMPARE(d->ribAirfoils[t1], B);
        for (int i = t1; i < d->lastRib; ++i)
            QCOMPARE(d->ribAirfoils[i], B);
        // Between Tr0 and Tr1 the sections blend linearly with the span position.
        for (int i = first + 1; i < t1; ++i) {
            const double t = (d->ribPosition[i] - d->ribPosition[first]) / (d->ribPosition[t1] - d->ribPosition[first]);
            QVERIFY(t > 0 && t < 1);
            for (int j : {0, 125, 250, 500, 750, 999}) {
                const QPointF expected = A[j] * (1 - t) + B[j] * t;
                QVERIFY(std::abs(d->ribAirfoils[i][j].x() - expected.x()) < 1e-12);
                QVERIFY(std::abs(d->ribAirfoils[i][j].y() - expected.y()) < 1e-12);
            }
        }

        // The 3D ribs follow their airfoils: chordwise offsets are chord x dx,
        // and the offsets across the chord keep the airfoil's proportions.
        for (int i : {first, 3, t1, d->lastRib - 1}) {
            const QPolygonF &P = d->ribAirfoils[i];
            const double c = d->ribChord[i];
            const QVector3D te = d->ribProfiles[i][0];
            int top = 0;
            for (int j = 0; j < 1000; ++j)
                if (P[j].y() > P[top].y())
                    top = j;
            const QVector3D tt = d->ribProfiles[i][top] - te;
            const double topAcross = std::hypot(tt.y(), tt.z());
            QVERIFY(topAcross > 0);
            for (int j = 0; j < 1000; j += 37) {
                const QVector3D v = d->ribProfiles[i][j] - te;
                QVERIFY2(std::abs(v.x() - c * (P[j].x() - P[0].x())) < 1e-3 * c,
                         qPrintable(QStringLiteral("rib %1 station %2").arg(i).arg(j)));
                const double across = std::hypot(v.y(), v.z());
                const double expected = std::abs(P[j].y() - P[0].y()) / (P[top].y() - P[0].y()) * topAcross;
                QVERIFY2(std::abs(across - expected) < 1e-3 * c,
                         qPrintable(QStringLiteral("rib %1 station %2: %3 vs %4").arg(i).arg(j).arg(across).arg(expected)));
            }
        }
    }

    // Ok places the default rows on the first rib's airfoil (before this Ok's
    // recompute): each row takes the station nearest its point in the line
    // drawing's coordinates.
    void applyPlacesTheDefaultRowsOnTheFirstRib()
    {
        Open(30);
        DesignData *d = Current_Design();
        const QPolygonF A = d->ribAirfoils[d->firstRib];
        QCOMPARE(A.size(), 1000);
        for (int j = 0; j < ROWS; ++j) {
            const int s = 30 + 100 * j;
            d->rowPoints[j] = QPointF(560 * A[s].x() + 40 + 0.002, -560 * A[s].y() - 0.001);
            d->defaultRowStations[j] = -1;
        }
        QTest::mouseClick(dialog->okButton, Qt::LeftButton);
        for (int j = 0; j < ROWS; ++j)
            QCOMPARE(d->defaultRowStations[j], 30 + 100 * j);

        // Without a first-rib airfoil the rows stay, and the design is still recomputed.
        dialog->show();
        d->ribAirfoils[d->firstRib].clear();
        for (int j = 0; j < ROWS; ++j)
            d->defaultRowStations[j] = 7;
        d->rebuild3D = false;
        QTest::mouseClick(dialog->okButton, Qt::LeftButton);
        for (int j = 0; j < ROWS; ++j)
            QCOMPARE(d->defaultRowStations[j], 7);
        QVERIFY(d->rebuild3D);
        QCOMPARE(d->ribAirfoils[d->firstRib].size(), 1000);
    }

    // A file without a usable contour is refused with a message and changes nothing.
    void degenerateImportLeavesEverything_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty file") << QStringList();
        QTest::newRow("one point") << QStringList{QStringLiteral("0.5 0.1")};
        QTest::newRow("two points") << QStringList{QStringLiteral("1 0"), QStringLiteral("0 0")};
        QTest::newRow("text only") << QStringList{QStringLiteral("my airfoil"), QStringLiteral("no numbers here")};
        QTest::newRow("flat line") << QStringList{QStringLiteral("1 0"), QStringLiteral("0.5 0"),
                                                  QStringLiteral("0 0"), QStringLiteral("0.5 0"),
                                                  QStringLiteral("1 0")};
    }
    void degenerateImportLeavesEverything()
    {
        QFETCH(QStringList, lines);
        Open(30);
        DesignData *d = Current_Design();
        const QString bad = Write_File(QStringLiteral("bad.dat"), lines);
        d->masterAirfoilNames[2] = QStringLiteral("root.dat");
        const DesignPtr before = DesignData::Create();
        *before = *d;

        // A slot is the working airfoil when the bad file comes in.
        QTest::mouseClick(dialog->foil_2, Qt::LeftButton);
        const QPolygonF work = dialog->Work_Airfoil();
        QCOMPARE(work, d->masterAirfoils[2]);
        Import(bad);
        QCOMPARE(answers->boxTexts.size(), 1);
        QVERIFY2(answers->boxTexts[0].contains(QStringLiteral("bad.dat")), qPrintable(answers->boxTexts[0]));
        QCOMPARE(dialog->Work_Airfoil(), work);
        QCOMPARE(dialog->Work_Name(), QStringLiteral("*"));
        QCOMPARE(dialog->foil_work->Airfoil(), work);

        // Assigning now stores the slot airfoil, not the bad file.
        QTest::mouseClick(dialog->as_p3, Qt::LeftButton);
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(d->masterAirfoils[k], before->masterAirfoils[k]);
            QCOMPARE(d->masterAirfoilNames[k], before->masterAirfoilNames[k]);
        }
        QCOMPARE(d->masterAirfoils[3], before->masterAirfoils[2]);
    }

    // An assignment never empties a slot: with no working airfoil it only
    // says so; a short airfoil is stored only when the warning is answered Ok.
    void assignmentNeverEmptiesASlot_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("stored");
        QTest::newRow("Ok") << int(QMessageBox::Ok) << true;
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false;
    }
    void assignmentNeverEmptiesASlot()
    {
        QFETCH(int, answer);
        QFETCH(bool, stored);
        Open(30);
        DesignData *d = Current_Design();
        d->masterAirfoilNames[2] = QStringLiteral("mid.dat");
        const QPolygonF mid = d->masterAirfoils[2];
        answers->boxAnswer = answer;

        // Cancelled import: the work box opens, there is still no working airfoil.
        QTest::mouseClick(dialog->importButton, Qt::LeftButton);
        QVERIFY(dialog->workgroupBox->isEnabled());
        QTest::mouseClick(dialog->as_p2, Qt::LeftButton);
        QCOMPARE(answers->boxTexts.size(), 1);
        QCOMPARE(d->masterAirfoils[2], mid);
        QCOMPARE(d->masterAirfoilNames[2], QStringLiteral("mid.dat"));
        QCOMPARE(dialog->foil_2->Airfoil(), mid);

        // A 500-point airfoil in P3, selected and assigned to P2.
        d->masterAirfoils[3] = Resample_Airfoil(500, mid);
        dialog->show();
        QTest::mouseClick(dialog->foil_3, Qt::LeftButton);
        QCOMPARE(dialog->Work_Airfoil().size(), 500);
        QTest::mouseClick(dialog->as_p2, Qt::LeftButton);
        QCOMPARE(answers->boxTexts.size(), 2);
        QVERIFY2(answers->boxTexts[1].contains(QStringLiteral("-size:500")), qPrintable(answers->boxTexts[1]));
        QCOMPARE(d->masterAirfoils[2].size(), stored ? 500 : 1000);
        QCOMPARE(d->masterAirfoilNames[2], stored ? QStringLiteral("*") : QStringLiteral("mid.dat"));
    }

    // The transition ribs keep Tr0 < Tr1 < Tr2 <= last rib - 1 whatever is typed.
    void transitionRibsStayOnTheWing_data()
    {
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("tr1");
        QTest::addColumn<int>("tr2");
        QTest::addColumn<int>("box");   // 1 or 2: the spin box typed into last
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expect1");
        QTest::addColumn<int>("expect2");
        // 31 cells: first rib 1, last rib 16.
        QTest::newRow("Tr1 below the first rib") << 31 << 5 << 8 << 1 << 0 << 2 << 8;
        QTest::newRow("Tr2 below Tr1") << 31 << 5 << 8 << 2 << 3 << 5 << 6;
        QTest::newRow("Tr1 pushes Tr2") << 31 << 5 << 6 << 1 << 9 << 9 << 10;
        QTest::newRow("Tr2 beyond the wing") << 31 << 5 << 8 << 2 << 120 << 5 << 15;
        QTest::newRow("Tr1 beyond the wing") << 31 << 5 << 8 << 1 << 120 << 14 << 15;
        QTest::newRow("Tr2 at the last but one rib") << 31 << 5 << 8 << 2 << 15 << 5 << 15;
        // 7 cells: first rib 1, last rib 4: only ribs 2 and 3 are left.
        QTest::newRow("small wing") << 7 << 2 << 3 << 2 << 60 << 2 << 3;
    }
    void transitionRibsStayOnTheWing()
    {
        QFETCH(int, cells);
        QFETCH(int, tr1);
        QFETCH(int, tr2);
        QFETCH(int, box);
        QFETCH(int, value);
        QFETCH(int, expect1);
        QFETCH(int, expect2);
        Open(cells);
        DesignData *d = Current_Design();
        Type_Value(dialog->transrib1_spinBox, tr1);
        Type_Value(dialog->transrib2_spinBox, tr2);
        QCOMPARE(d->transitionRib1, tr1);
        QCOMPARE(d->transitionRib2, tr2);
        QSpinBox *spin = box == 1 ? dialog->transrib1_spinBox : dialog->transrib2_spinBox;
        spin->setValue(value);
        QCOMPARE(d->transitionRib1, expect1);
        QCOMPARE(d->transitionRib2, expect2);
        QCOMPARE(dialog->transrib1_spinBox->value(), expect1);
        QCOMPARE(dialog->transrib2_spinBox->value(), expect2);
        QVERIFY(dialog->transrib2_spinBox->maximum() <= d->lastRib - 1);

        // Applying writes only rib airfoils of the wing, each of 1000 points.
        for (int i = d->lastRib + 1; i < 67; ++i)
            d->ribAirfoils[i] = QPolygonF{QPointF(7, 7)};
        QTest::mouseClick(dialog->okButton, Qt::LeftButton);
        for (int i = d->firstRib; i <= d->lastRib; ++i)
            QCOMPARE(d->ribAirfoils[i].size(), 1000);
        for (int i = d->lastRib + 1; i < 67; ++i)
            QCOMPARE(d->ribAirfoils[i], QPolygonF{QPointF(7, 7)});
    }

    // A design that arrives with transition ribs outside its wing, or a
    // station naming no master, is brought back when the dialog shows, and
    // applying it gives every rib a whole airfoil.
    void showBringsStoredStationsOntoTheWing()
    {
        Arched_Design(31);
        DesignData *d = Current_Design();
        d->transitionRib1 = 90;
        d->transitionRib2 = 120;
        d->masterAirfoilIndex[1] = 7;
        d->masterAirfoilIndex[2] = -2;
        ImportAirFoilDialog dlg;
        dlg.show();
        QCOMPARE(d->transitionRib1, 14);
        QCOMPARE(d->transitionRib2, 15);
        QCOMPARE(dlg.transrib2_spinBox->value(), 15);
        QCOMPARE(d->masterAirfoilIndex[1], 3);
        QCOMPARE(d->masterAirfoilIndex[2], 0);
        QCOMPARE(dlg.index1_spinBox->value(), 3);
        QTest::mouseClick(dlg.okButton, Qt::LeftButton);
        for (int i = d->firstRib; i <= d->lastRib; ++i)
            QCOMPARE(d->ribAirfoils[i].size(), 1000);
    }

    // A click on a slot view makes its master the working airfoil.
    void slotClickSelectsTheMaster()
    {
        Open(30);
        DesignData *d = Current_Design();
        d->masterAirfoils[2] = Naca_Section(0, 0.4, 0.15, 500).mid(0, 1000);
        dialog->show();
        QSignalSpy spy(dialog->foil_2, &Airfarea::to_selectfoil);
        QTest::mouseClick(dialog->foil_2, Qt::LeftButton);
        QCOMPARE(d->selectedMasterSlot, 2);
        QCOMPARE(dialog->Work_Airfoil(), d->masterAirfoils[2]);
        QCOMPARE(dialog->foil_work->Airfoil(), d->masterAirfoils[2]);
        QVERIFY(dialog->workgroupBox->isEnabled());
        QTest::mouseClick(dialog->foil_2, Qt::RightButton);
        QTest::mouseClick(dialog->foil_2, Qt::LeftButton);
        QCOMPARE(spy.count(), 3);

        // A view never given a slot selects slot 0.
        Airfarea lone;
        lone.resize(100, 60);
        QObject::connect(&lone, &Airfarea::to_selectfoil, dialog.get(), &ImportAirFoilDialog::SelectFoil);
        lone.show();
        QTest::mouseClick(&lone, Qt::LeftButton);
        QCOMPARE(d->selectedMasterSlot, 0);
        QCOMPARE(dialog->Work_Airfoil(), d->masterAirfoils[0]);

        // Another design without a P2: the slot view no longer shows the old one.
        dialog->hide();
        d->masterAirfoils[2].clear();
        dialog->show();
        QVERIFY(dialog->foil_2->Airfoil().isEmpty());
        QCOMPARE(dialog->foil_2->Slot_Index(), 2);
    }

    // The wing composer marks the four stations and their masters.
    void stripMarksTheStations()
    {
        Open(17);   // first rib 1, last rib 9
        DesignData *d = Current_Design();
        QCOMPARE(d->firstRib, 1);
        QCOMPARE(d->lastRib, 9);
        Type_Value(dialog->transrib1_spinBox, 3);
        Type_Value(dialog->transrib2_spinBox, 5);
        Type_Value(dialog->index0_spinBox, 0);
        Type_Value(dialog->index1_spinBox, 1);
        Type_Value(dialog->index2_spinBox, 2);
        Type_Value(dialog->index3_spinBox, 3);
        dialog->wing_compozer->repaint();
        QCOMPARE(dialog->wing_compozer->Marked_Ribs(), (QList<int>{1, 3, 5, 8}));
        QCOMPARE(dialog->wing_compozer->Mark_Labels(),
                 (QStringList{"Tr:0", "P:0", "Tr:1", "P:1", "Tr:2", "P:2", "Tr:3", "P:3"}));
        // Ribs 0..9 lie on the strip from left to right, inside it.
        for (int i = 0; i <= 9; ++i) {
            const QPointF b = dialog->wing_compozer->Rib_Bottom(i);
            QVERIFY(b.x() >= 0 && b.x() < dialog->wing_compozer->width());
            if (i > 0)
                QVERIFY(b.x() > dialog->wing_compozer->Rib_Bottom(i - 1).x());
            QVERIFY(dialog->wing_compozer->Rib_Top(i).y() < b.y());
        }

        // A changed master shows at once; the rib airfoils wait for Ok.
        const QPolygonF rib5 = d->ribAirfoils[5];
        dialog->index2_spinBox->setValue(3);
        QCOMPARE(d->masterAirfoilIndex[2], 3);
        dialog->wing_compozer->repaint();
        QCOMPARE(dialog->wing_compozer->Mark_Labels()[5], QStringLiteral("P:3"));
        QCOMPARE(d->ribAirfoils[5], rib5);

        // Tr2 on the rib before the last is marked once, as Tr2.
        Type_Value(dialog->transrib2_spinBox, 8);
        dialog->wing_compozer->repaint();
        QCOMPARE(dialog->wing_compozer->Marked_Ribs(), (QList<int>{1, 3, 8}));
        QCOMPARE(dialog->wing_compozer->Mark_Labels()[4], QStringLiteral("Tr:2"));
    }

    // The working airfoil saved as a table: every tenth point between two (1, 0).
    void saveWritesTheTableOrSaysWhy()
    {
        Open(30);
        Import(naca2412);
        const QPolygonF work = dialog->Work_Airfoil();
        const QString path = Work_Dir() + QStringLiteral("/saved.txt");
        QFile::remove(path);
        answers->files << path;
        QTest::mouseClick(dialog->saveButton, Qt::LeftButton);
        QCOMPARE(answers->requests.last().caption, QStringLiteral("Save File as"));
        QCOMPARE(answers->requests.last().filter, QStringLiteral("Files (airfoil.txt *.out *.txt *.dat)"));
        QVERIFY(answers->boxTexts.isEmpty());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + 1 + 100 + 1);   // path, (1, 0), points 1, 11, ..., 991, (1, 0)
        QCOMPARE(lines[0].trimmed(), path);
        auto point = [&](int line) {
            const QStringList f = lines[line].simplified().split(' ');
            return QPointF(f[0].toDouble(), f[1].toDouble());
        };
        QCOMPARE(point(1), QPointF(1, 0));
        for (int k = 0; k < 100; ++k) {
            const QPointF p = point(2 + k), q = work[1 + 10 * k];
            QVERIFY(std::abs(p.x() - q.x()) < 1e-5 && std::abs(p.y() - q.y()) < 1e-5);
        }
        QCOMPARE(point(102), QPointF(1, 0));

        // A table that cannot be written is reported with its path.
        const QString badPath = Work_Dir() + QStringLiteral("/no such folder/airfoil.txt");
        answers->files << badPath;
        QTest::mouseClick(dialog->saveButton, Qt::LeftButton);
        QCOMPARE(answers->boxTexts.size(), 1);
        QVERIFY2(answers->boxTexts[0].contains(badPath), qPrintable(answers->boxTexts[0]));
        QVERIFY(!QFile::exists(badPath));
    }

    // The morphing result is what an assignment stores; a new selection drops it.
    void morphingResultIsAssigned()
    {
        Open(30);
        DesignData *d = Current_Design();
        QTest::mouseClick(dialog->foil_0, Qt::LeftButton);
        const QPolygonF p0 = d->masterAirfoils[0];
        QTest::mouseClick(dialog->editfoilButton, Qt::LeftButton);
        QVERIFY(edit->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(edit.get()));
        QCOMPARE(edit->Source_Airfoil(), p0);
        edit->verticalSlider->setValue(50);
        QCOMPARE(d->importAirfoil.size(), 1000);
        QTest::mouseClick(edit->exitButton, Qt::LeftButton);
        QVERIFY(!edit->isVisible());

        dialog->foil_work->repaint();
        QCOMPARE(dialog->foil_work->Airfoil(), d->importAirfoil);
        QTest::mouseClick(dialog->as_p3, Qt::LeftButton);
        QCOMPARE(d->masterAirfoils[3].size(), 1000);
        for (int j = 0; j < 1000; j += 50) {
            QCOMPARE(d->masterAirfoils[3][j].x(), p0[j].x());
            QVERIFY(std::abs(d->masterAirfoils[3][j].y() - 1.5 * p0[j].y()) < 1e-12);
        }

        // After a new selection the morph is gone.
        QTest::mouseClick(dialog->foil_1, Qt::LeftButton);
        QVERIFY(d->importAirfoil.isEmpty());
        QTest::mouseClick(dialog->as_p2, Qt::LeftButton);
        QCOMPARE(d->masterAirfoils[2], d->masterAirfoils[1]);
        QCOMPARE(Max_Abs_Difference(d->masterAirfoils[3], p0) > 0.01, true);
    }
};

KORVANE_TEST_MAIN(TestImportAirfoil)
#include "tst_importairfoil.moc"
