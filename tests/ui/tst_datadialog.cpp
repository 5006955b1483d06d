// The General data dialog driven as a designer drives it: typing into the table,
// choosing a cell count, Ok, Cancel, the close button and Escape.

#include "korvane_test.h"

#include "record/appstate.h"
#include "ui/datadialog.h"
#include "record/designdata.h"
#include "record/designfile.h"
#include "ui/dialogseam.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "designfixture.h"
#include "geometry/ribairfoils.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

#include <cmath>
#include <cstring>

namespace {

// The persistent part of a record, byte for byte as the design file keeps it.
QByteArray Record_Bytes(const DesignData *d)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    // Stream settings count only for what is written after them, so this comes before
    // Write_Design. The rebuild3D and riserChanged flags are not part of the bytes:
    // openAndOkKeepsEveryField finds equal bytes although Ok has raised both.
    Prepare_Design_Stream(s);
    Write_Design(s, d);
    return bytes;
}

// Stricter than QCOMPARE, which accepts doubles that differ slightly. A value that went through
// text and back can come out close but not identical, and that is what has to be caught.
bool Same_Bits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The fields of the table rows, top to bottom.
double DesignData::*const FIELDS[14] = {
    &DesignData::span, &DesignData::hangHeight, &DesignData::carabinerDistance,
    &DesignData::alignmentPercent, &DesignData::twistAt90, &DesignData::pilotWeight,
    &DesignData::pullingForce, &DesignData::sideSeamAllowance, &DesignData::frontSeamAllowance,
    &DesignData::trailingEdgeSeamAllowance, &DesignData::diagonalSeamAllowance,
    &DesignData::controlPointDiameter, &DesignData::edgeTipFactor, &DesignData::rearRibCavity,
};

// A design whose general values do not fit the table's display formats.
DesignPtr Awkward_Design()
{
    // Writing the shown text back would change these values: 12.346 is shown as 12.35. The
    // diameter, tip factor and cavity lie inside their limits, so leaving the dialog has nothing
    // to correct either.
    DesignPtr d = fixture::Arched(34);
    d->span = 12.346;
    d->hangHeight = 7.0049;
    d->carabinerDistance = 0.44444;
    d->alignmentPercent = 25.125;
    d->twistAt90 = -1.234567;
    d->pilotWeight = 104.999;
    d->pullingForce = 3.3333;
    d->sideSeamAllowance = 10.1234567;
    d->frontSeamAllowance = 20.0000001;
    d->trailingEdgeSeamAllowance = 19.99999;
    d->diagonalSeamAllowance = 9.87654321;
    d->controlPointDiameter = 1.26;
    d->edgeTipFactor = 0.0031234;
    d->rearRibCavity = 0.3333;
    d->ribOrientation = 1.0;
    Recalculate_Design(d.get());
    // The flags are cleared after the recompute, so a flag found set later was raised by the
    // dialog.
    d->rebuild3D = false;
    d->riserChanged = false;
    return d;
}

} // namespace

// A test copies its design into the current record with Use, works the dialog through its widgets
// and reads the record back. The message box hook counts the boxes, keeps the texts of the last
// one and gives the answer.
class TestDataDialog : public QObject {
    Q_OBJECT

    int boxes = 0;
    // The answer the hook gives to a box: Ok while true, Cancel when a test sets it to false.
    bool answerOk = true;
    QString boxText, boxInformative;

    // The widgets are looked up by object name, so these names have to match the ones in the
    // dialog; findChild gives null for a name it does not find.
    static QTableWidget *Table(DataDialog &d) { return d.findChild<QTableWidget *>("tableWidget"); }
    static QSpinBox *Spin(DataDialog &d) { return d.findChild<QSpinBox *>("cellsspinBox"); }
    static QPushButton *Button(DataDialog &d, const char *name) { return d.findChild<QPushButton *>(name); }
    static QString Label(DataDialog &d, const char *name) { return d.findChild<QLabel *>(name)->text(); }

    // Copies into the existing current record. The caller's own record stays as it was and serves
    // as the reference for later comparisons.
    void Use(const DesignData *d)
    {
        *Current_Design() = *d;
    }

    // Opens the value cell of a row and types over its text; the editor stays open.
    static QLineEdit *Type_Into_Cell(DataDialog &dialog, int row, const QString &text)
    {
        QTableWidget *t = Table(dialog);
        const QModelIndex index = t->model()->index(row, 1);
        t->setFocus();
        t->setCurrentCell(row, 1);
        // Making the cell current may already have opened its editor, depending on the table's
        // edit triggers. Asking for a second edit of the same cell would be refused, so it is done
        // only when no editor is there.
        if (!t->indexWidget(index))
            t->editItem(t->item(row, 1));
        auto *editor = qobject_cast<QLineEdit *>(t->indexWidget(index));
        // Null tells the caller that the cell did not open or that its editor is not a line edit;
        // the tests check the result.
        if (!editor)
            return nullptr;
        editor->selectAll();
        QTest::keyClicks(editor, text);
        return editor;
    }

    // Types into a cell and ends the edit with Enter, as a designer does.
    static bool Enter_Cell(DataDialog &dialog, int row, const QString &text)
    {
        QLineEdit *editor = Type_Into_Cell(dialog, row, text);
        if (!editor)
            return false;
        QTest::keyClick(editor, Qt::Key_Return);
        // Qt's item delegate queues the commit and the closing of the editor after Enter, so
        // neither has happened until the events are processed.
        QCoreApplication::processEvents();
        // True only when the editor is gone, which shows that Enter ended the edit.
        return !Table(dialog)->indexWidget(Table(dialog)->model()->index(row, 1));
    }

    static void Choose_Cell_Count(DataDialog &dialog, int n)
    {
        // Only chooses a count; the layout changes when acceptButton is pressed. Typing 35 over
        // the old text passes through 3, so the box can take a value in between.
        QSpinBox *spin = Spin(dialog);
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, QString::number(n));
    }

private slots:
    void init()
    {
        // One test object serves all tests and App_State is global, so what an earlier test left
        // behind has to be reset here.
        boxes = 0;
        answerOk = true;
        boxText.clear();
        boxInformative.clear();
        Set_Message_Box_Hook([this](QMessageBox &box) {
            ++boxes;
            boxText = box.text();
            boxInformative = box.informativeText();
            return int(answerOk ? QMessageBox::Ok : QMessageBox::Cancel);
        });
        App_State()->cellCountChanged = false;
    }
    // The hook captures this object, so it is taken away after each test and cannot outlive it.
    void cleanup() { Set_Message_Box_Hook(nullptr); }

    void formAndFill()
    {
        DesignPtr d = DesignData::Create();   // the new-design defaults
        // The default record is given a known even count first, and its ribs and row stations are
        // then brought into line with it before the dialog reads them.
        d->cellCount = 34;
        Set_Cell_Count_Layout(d.get());
        Reset_Row_Stations(d.get());
        Use(d.get());
        DataDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("General data"));
        dialog.show();
        QTableWidget *t = Table(dialog);
        QCOMPARE(t->rowCount(), 14);
        QCOMPARE(t->columnCount(), 2);

        // The spaces before and after the words belong to the texts and are compared as well.
        const char *labels[14] = {
            "Total span [m]    ", "Pilot's hang height [m]    ", "carabiner distance [m]   ",
            "profile alignment point at [%]   ", "Angle of twist at 90 deg [ deg]   ",
            "Pilot + equipment weight [kg]   ", "Pulling force in horizontal direction [kg]   ",
            "side(inter parts) seam allowance[mm]   ", "front seam allowance [mm]   ",
            "trailing edge seam allowance [mm]   ", "                 diagonal seam allowance [mm]   ",
            "control points diameter [mm]   ", "edge-tip airfoil factor [0.01 - 1.0]",
            "rear rib foil cavity [0.0 - 0.5]"};
        // The number of decimals depends on the row: two for most values, none for the seam
        // allowances while they are whole, one for the diameter.
        const char *shown[14] = {"12.00", "7.00", "0.70", "25.00", "0.00", "105.00", "0.00",
                                 "10", "20", "20", "10", "1.0", "0.50", "0.30"};
        for (int row = 0; row < 14; ++row) {
            QCOMPARE(t->item(row, 0)->text(), QString::fromLatin1(labels[row]));
            QCOMPARE(t->item(row, 1)->text(), QString::fromLatin1(shown[row]));
            // The labels of the last two rows can be edited as well. typedValues changes one of
            // them to show that this touches no value.
            QCOMPARE(bool(t->item(row, 0)->flags() & Qt::ItemIsEditable), row >= 12);
            QVERIFY(t->item(row, 1)->flags() & Qt::ItemIsEditable);
        }
        // The control point diameter of a new design is raised to its limit at the show.
        QCOMPARE(Current_Design()->controlPointDiameter, 1.0);
        // The backup is taken before the limit is applied: it still holds 0.006 while the record
        // already holds 1.0.
        QCOMPARE(dialog.Backup()->controlPointDiameter, 0.006);

        QCOMPARE(Spin(dialog)->value(), 34);
        // Stays disabled until the count in the box is changed.
        QVERIFY(!Button(dialog, "acceptButton")->isEnabled());
        QVERIFY(dialog.findChild<QRadioButton *>("radioOrto")->isChecked());
        QCOMPARE(Label(dialog, "firstrib_label"), QStringLiteral("  first rib: 0"));
        QCOMPARE(Label(dialog, "lastrib_label"), QStringLiteral("  last  rib: 17"));
        QCOMPARE(Label(dialog, "sidecells_label"), QStringLiteral(" side cells: 17"));
        QCOMPARE(Label(dialog, "centercell_label"), QStringLiteral("true-false center cell: 0"));
        QCOMPARE(Label(dialog, "centerrib_label"), QStringLiteral("true-false center  rib: 1"));
        // hide() sends no close event, so the test ends without going through one of the dialog's
        // ways of leaving.
        dialog.hide();
    }

    // Opening the dialog and pressing Ok rounds nothing: the display formats are
    // for reading only.
    void openAndOkKeepsEveryField()
    {
        DesignPtr d = Awkward_Design();
        Use(d.get());
        const QByteArray before = Record_Bytes(d.get());
        // Guards the comparisons below: two empty or cut-off byte arrays would be equal too.
        QVERIFY(before.size() > 1000000);

        DataDialog dialog;
        dialog.show();
        QTableWidget *t = Table(dialog);
        QCOMPARE(t->item(0, 1)->text(), QStringLiteral("12.35"));
        QCOMPARE(t->item(7, 1)->text(), QStringLiteral("10.1235"));
        // A small tip factor shows in full instead of as "0.00".
        QCOMPARE(t->item(12, 1)->text(), QStringLiteral("0.0031234"));
        QVERIFY(dialog.findChild<QRadioButton *>("radioSlash")->isChecked());

        QTest::mouseClick(Button(dialog, "okButton"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        const DesignData *now = Current_Design();
        // The byte comparison further down says only that something differs; this loop names the
        // row.
        for (int row = 0; row < 14; ++row)
            QVERIFY2(Same_Bits(now->*FIELDS[row], d.get()->*FIELDS[row]), qPrintable(QString::number(row)));
        QVERIFY(Record_Bytes(now) == before);
        // Ok raises both flags even though no value was changed.
        QVERIFY(now->rebuild3D && now->riserChanged);
        QCOMPARE(now->flatArea, d->flatArea);

        // The same with the close button and with Escape.
        dialog.show();
        dialog.close();
        QVERIFY(Record_Bytes(Current_Design()) == before);
        dialog.show();
        // No editor is open, so the table leaves the key to the dialog, which closes.
        QTest::keyClick(Table(dialog), Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QVERIFY(Record_Bytes(Current_Design()) == before);
    }

    // A cell shows and stores exactly what was typed; the table reads a point only.
    void typedValues_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("span 12.346") << 0 << "12.346" << 12.346 << "12.346";
        QTest::newRow("negative twist") << 4 << "-2.5" << -2.5 << "-2.5";
        QTest::newRow("seam 7.25") << 8 << "7.25" << 7.25 << "7.25";
        // The whole text has to be a number with a decimal point. A comma does not end the number
        // early: the result is 0 and not 6.
        QTest::newRow("comma reads 0") << 1 << "6,5" << 0.0 << "0.00";
        QTest::newRow("letters read 0") << 5 << "heavy" << 0.0 << "0.00";
        // Qt's own text-to-number conversion accepts "nan" and "inf", so they need turning away
        // separately. Like letters they become 0, and the cell then shows 0 in the format of its
        // row.
        QTest::newRow("nan reads 0") << 2 << "nan" << 0.0 << "0.00";
        QTest::newRow("inf reads 0") << 9 << "inf" << 0.0 << "0";
        // Below the limit of 0.0025 and still kept: the limits are applied on leaving and not
        // while typing, as limitsOnLeaving shows.
        QTest::newRow("tip factor as typed") << 12 << "0.001" << 0.001 << "0.001";
    }
    void typedValues()
    {
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        DesignPtr d = Awkward_Design();
        Use(d.get());
        DataDialog dialog;
        dialog.show();
        QVERIFY(Enter_Cell(dialog, row, text));
        // The record changes as soon as the edit ends, before Ok is pressed.
        QCOMPARE(Current_Design()->*FIELDS[row], stored);
        QCOMPARE(Table(dialog)->item(row, 1)->text(), shown);
        // Enter ends the edit and nothing else: no button of the dialog answers it.
        QVERIFY(dialog.isVisible());
        // Every other field is untouched.
        for (int other = 0; other < 14; ++other)
            if (other != row)
                QVERIFY(Same_Bits(Current_Design()->*FIELDS[other], d.get()->*FIELDS[other]));
        // Editing a label changes no value.
        QTableWidget *t = Table(dialog);
        // The text is no number. A handler that did not look at the column would take it for the
        // cavity and store 0.
        t->item(13, 0)->setText(QStringLiteral("cavity"));
        QVERIFY(Same_Bits(Current_Design()->rearRibCavity, d->rearRibCavity));
        dialog.hide();
    }

    // Every way out that keeps the edits keeps them within the limits, also for a
    // value still in its cell editor.
    void limitsOnLeaving_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("way");
        QTest::addColumn<double>("expected");
        struct Case { const char *name; int row; const char *text; double expected; };
        // The diameter is raised to at least 1.0, the tip factor is held between 0.0025 and 1.0
        // and the cavity between 0 and 0.5. The letter x goes through two steps: it reads as 0 and
        // is then raised to 0.0025.
        const Case cases[] = {
            {"diameter 0.2", 11, "0.2", 1.0},
            {"diameter 2.5", 11, "2.5", 2.5},
            {"tip 0.001", 12, "0.001", 0.0025},
            {"tip 1.7", 12, "1.7", 1.0},
            {"tip letters", 12, "x", 0.0025},
            {"cavity 0.7", 13, "0.7", 0.5},
            {"cavity -0.1", 13, "-0.1", 0.0},
            {"cavity 0.45", 13, "0.45", 0.45},
        };
        // Combines three ways of leaving with eight values into 24 rows.
        for (const char *way : {"ok", "close", "escape"})
            for (const Case &c : cases)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(c.name, way)))
                    << c.row << c.text << way << c.expected;
    }
    void limitsOnLeaving()
    {
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(QString, way);
        QFETCH(double, expected);
        DesignPtr d = Awkward_Design();
        Use(d.get());
        DataDialog dialog;
        dialog.show();
        if (way == "ok") {
            // The editor is still open when the button is clicked, so the typed text has to reach
            // the record without Enter.
            QVERIFY(Type_Into_Cell(dialog, row, text));
            QTest::mouseClick(Button(dialog, "okButton"), Qt::LeftButton);
        } else if (way == "close") {
            QVERIFY(Type_Into_Cell(dialog, row, text));
            dialog.close();
        } else {
            // Escape in an open editor takes the edit back; Escape on the table leaves.
            QVERIFY(Enter_Cell(dialog, row, text));
            QTest::keyClick(Table(dialog), Qt::Key_Escape);
        }
        QVERIFY(!dialog.isVisible());
        QCOMPARE(Current_Design()->*FIELDS[row], expected);
        // Only Ok recomputes and flags the design.
        QCOMPARE(Current_Design()->rebuild3D, way == "ok");
    }

    void escapeInTheEditorTakesTheEditBack()
    {
        DesignPtr d = Awkward_Design();
        Use(d.get());
        DataDialog dialog;
        dialog.show();
        // The typed 99 is still in the editor when Escape arrives, so the record must keep the old
        // span.
        QLineEdit *editor = Type_Into_Cell(dialog, 0, QStringLiteral("99"));
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(dialog.isVisible());
        // The first Escape belongs to the editor, so the dialog stays open and the record was
        // never written. The cell shows the stored value in its display format again, hence 12.35
        // below.
        QCOMPARE(Current_Design()->span, 12.346);
        QCOMPARE(Table(dialog)->item(0, 1)->text(), QStringLiteral("12.35"));
        dialog.hide();
    }

    // Closing keeps the edits and the clicked orientation but recomputes nothing.
    void closingKeepsTheEdits_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("close button") << false;
        QTest::newRow("Escape") << true;
    }
    void closingKeepsTheEdits()
    {
        QFETCH(bool, escape);
        DesignPtr d = fixture::Rectangular(34, 250);
        Recalculate_Design(d.get());
        Use(d.get());
        DataDialog dialog;
        dialog.show();
        QVERIFY(Enter_Cell(dialog, 0, QStringLiteral("13")));
        QTest::mouseClick(dialog.findChild<QRadioButton *>("radioSlash"), Qt::LeftButton);
        if (escape)
            QTest::keyClick(Table(dialog), Qt::Key_Escape);
        else
            dialog.close();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(Current_Design()->span, 13.0);
        QCOMPARE(Current_Design()->ribOrientation, 1.0);
        // The area still belongs to the old span although the span is now 13: derived values wait
        // for the next recompute.
        QCOMPARE(Current_Design()->flatArea, d->flatArea);
        QVERIFY(!Current_Design()->rebuild3D);
    }

    // The designer's main path: span and cell count changed, Ok; then a later
    // showing with more changes, cancelled.
    void spanAndCellCountThenCancel()
    {
        DesignPtr d = fixture::Rectangular(34, 250);
        Recalculate_Design(d.get());
        // A 12 m wing of 1.5 m chord.
        QVERIFY(qAbs(d->flatArea - 18.0) < 1e-9);
        // Cleared after the recompute so that the check after accept sees the flag raised by the
        // dialog.
        d->rebuild3D = false;
        Use(d.get());

        DataDialog dialog;
        dialog.show();
        QVERIFY(Enter_Cell(dialog, 0, QStringLiteral("13")));
        Choose_Cell_Count(dialog, 35);
        QVERIFY(Button(dialog, "acceptButton")->isEnabled());
        QTest::mouseClick(Button(dialog, "acceptButton"), Qt::LeftButton);
        QCOMPARE(boxes, 1);
        QCOMPARE(boxText, QStringLiteral(" warning ..."));
        QCOMPARE(boxInformative, QStringLiteral(" all existing line grups wil be erased !! (default cancel)"));

        DesignData *now = Current_Design();
        QCOMPARE(now->cellCount, 35);
        // An odd count has a cell in the middle and no centre rib: 17 cells on each side, with the
        // ribs numbered from 1 to 18.
        QCOMPARE(now->cellsPerHalf, 17);
        QCOMPARE(now->firstRib, 1);
        QCOMPARE(now->lastRib, 18);
        QCOMPARE(now->lastCellIndex, 17);
        QVERIFY(now->centreCell && !now->centreRib);
        QCOMPARE(now->transitionRib1, 14);
        QCOMPARE(now->transitionRib2, 15);
        // Accept changes the record and raises the flags at once; Ok has not been pressed yet.
        QVERIFY(App_State()->cellCountChanged);
        QVERIFY(now->rebuild3D && now->riserChanged);
        QVERIFY(!Button(dialog, "acceptButton")->isEnabled());
        QCOMPARE(Label(dialog, "firstrib_label"), QStringLiteral("  first rib: 1"));
        QCOMPARE(Label(dialog, "lastrib_label"), QStringLiteral("  last  rib: 18"));

        // The chord grows with the span, so the area after Ok is 18 times (13/12) squared, which
        // is 21.125.
        QTest::mouseClick(Button(dialog, "okButton"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        // The area scales with the square of the span: 13 m by 13/8 m.
        QVERIFY2(qAbs(now->flatArea - 18.0 * (13.0 / 12) * (13.0 / 12)) < 1e-9,
                 qPrintable(QString::number(now->flatArea, 'g', 17)));
        QCOMPARE(now->cellCount, 35);
        QVERIFY(App_State()->cellCountChanged);

        // A later showing does not take the bridle manager's flag away.
        const QByteArray shown = Record_Bytes(now);
        // Cancel has to return to the design as it stood at this second showing, with 35 cells and
        // a span of 13, and not to the one the dialog was first opened on.
        const double areaShown = now->flatArea;
        dialog.show();
        QVERIFY(App_State()->cellCountChanged);
        QCOMPARE(Spin(dialog)->value(), 35);
        QVERIFY(Enter_Cell(dialog, 3, QStringLiteral("30")));
        QTest::mouseClick(dialog.findChild<QRadioButton *>("radioSlash"), Qt::LeftButton);
        Choose_Cell_Count(dialog, 36);
        QTest::mouseClick(Button(dialog, "acceptButton"), Qt::LeftButton);
        // Accept has already laid out the new ribs in the record, so Cancel has to undo a finished
        // layout as well as typed values.
        QCOMPARE(now->cellCount, 36);
        QCOMPARE(now->firstRib, 0);
        // Lowered by hand so that the last check can tell that Cancel raises it.
        now->rebuild3D = false;
        QTest::mouseClick(Button(dialog, "cancelButton"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QVERIFY(Record_Bytes(now) == shown);
        QCOMPARE(now->flatArea, areaShown);
        QCOMPARE(now->cellCount, 35);
        QCOMPARE(now->lastRib, 18);
        QVERIFY(App_State()->cellCountChanged);
        // The views showed the cancelled layout: they redraw the restored one.
        QVERIFY(now->rebuild3D);

        // Once the bridle manager has taken the flag, Cancel of a new count leaves it clear.
        App_State()->cellCountChanged = false;
        dialog.show();
        Choose_Cell_Count(dialog, 40);
        QTest::mouseClick(Button(dialog, "acceptButton"), Qt::LeftButton);
        // Accept raises the flag, and Cancel puts it back to what it was at the showing: clear
        // here, set in the round before.
        QVERIFY(App_State()->cellCountChanged);
        QTest::mouseClick(Button(dialog, "cancelButton"), Qt::LeftButton);
        QVERIFY(!App_State()->cellCountChanged);
        QVERIFY(Record_Bytes(now) == shown);
    }

    void acceptLaysOutTheRibs_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("labels");
        // An even count n gives n/2 side cells and the ribs 0 to n/2. An odd one gives (n-1)/2
        // side cells and the ribs 1 to (n-1)/2 + 1: for 35 that is 17 cells and the ribs 1 to 18.
        QTest::newRow("34 to 35") << 34 << 35
            << QStringList{"  first rib: 1", "  last  rib: 18", " side cells: 17",
                           "true-false center cell: 1", "true-false center  rib: 0"};
        QTest::newRow("35 to 34") << 35 << 34
            << QStringList{"  first rib: 0", "  last  rib: 17", " side cells: 17",
                           "true-false center cell: 0", "true-false center  rib: 1"};
        QTest::newRow("34 to 8") << 34 << 8
            << QStringList{"  first rib: 0", "  last  rib: 4", " side cells: 4",
                           "true-false center cell: 0", "true-false center  rib: 1"};
        QTest::newRow("34 to 3") << 34 << 3
            << QStringList{"  first rib: 1", "  last  rib: 2", " side cells: 1",
                           "true-false center cell: 1", "true-false center  rib: 0"};
        // The last rib moves from 10 to 60, so most ribs of the new layout were not part of the
        // old one and need airfoils and stations of their own.
        QTest::newRow("20 to 120") << 20 << 120
            << QStringList{"  first rib: 0", "  last  rib: 60", " side cells: 60",
                           "true-false center cell: 0", "true-false center  rib: 1"};
    }
    void acceptLaysOutTheRibs()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, labels);
        DesignPtr d = fixture::Arched(from);
        Recalculate_Design(d.get());
        Use(d.get());
        DataDialog dialog;
        dialog.show();
        Choose_Cell_Count(dialog, to);
        QTest::mouseClick(Button(dialog, "acceptButton"), Qt::LeftButton);
        QCOMPARE(boxes, 1);
        const DesignData *now = Current_Design();
        QCOMPARE(now->cellCount, to);
        const char *names[5] = {"firstrib_label", "lastrib_label", "sidecells_label",
                                "centercell_label", "centerrib_label"};
        for (int k = 0; k < 5; ++k)
            QCOMPARE(Label(dialog, names[k]), labels[k]);
        QVERIFY(now->transitionRib1 >= now->firstRib && now->transitionRib1 <= now->transitionRib2);
        // The upper bound never falls below the first rib. With 3 cells the ribs are 1 and 2, the
        // bound is max(1, 1), and both transition ribs have to be 1.
        QVERIFY(now->transitionRib2 <= qMax(now->firstRib, now->lastRib - 1));

        // What the accept derived is what the new layout gives: a second recompute
        // of the same record changes no rib.
        DesignPtr again = DesignData::Create();
        *again = *now;
        Recalculate_Design(again.get());
        // Starts at rib 0 even when an odd count makes 1 the first rib, so the entry for rib 0 is
        // checked too.
        for (int i = 0; i <= now->lastRib; ++i) {
            QCOMPARE(again->ribChord[i], now->ribChord[i]);
            QVERIFY2(again->ribAirfoils[i] == now->ribAirfoils[i], qPrintable(QString::number(i)));
        }
        // Every rib, old and new, has the row stations of its own new airfoil: the
        // lower-surface station where the row's chord position is passed.
        for (int i = 0; i <= now->lastRib; ++i) {
            const QPolygonF &a = now->ribAirfoils[i];
            QCOMPARE(a.size(), 1000);
            for (int r = 0; r < ROWS; ++r) {
                // The expected station is worked out from the rib's present airfoil. A station
                // carried over from the rib that had this number before would show up here.
                const int j = fixture::Expected_Row_Station(a, now->rowPercent[r]);
                QVERIFY2(now->rowStations[r][i] == j,
                         qPrintable(QStringLiteral("rib %1 row %2: %3, expected %4")
                                        .arg(i).arg(r).arg(now->rowStations[r][i]).arg(j)));
            }
        }
        dialog.hide();
    }

    // Enter ends a cell edit; it never presses accept, Cancel or Ok for the designer.
    void enterInACellPressesNoButton()
    {
        DesignPtr d = fixture::Arched(34);
        Use(d.get());
        DataDialog dialog;
        dialog.show();
        // The chosen count enables acceptButton. Qt dialogs can pass Enter on to a push button,
        // and if that happened here the question about the line groups would raise the box count.
        Choose_Cell_Count(dialog, 35);
        QVERIFY(Button(dialog, "acceptButton")->isEnabled());
        QVERIFY(Enter_Cell(dialog, 0, QStringLiteral("12.5")));
        QCOMPARE(boxes, 0);
        QVERIFY(dialog.isVisible());
        QCOMPARE(Current_Design()->span, 12.5);
        // The 35 was chosen but not accepted, so the layout is still the old one.
        QCOMPARE(Current_Design()->cellCount, 34);
        dialog.hide();
    }

    void cellCountWithoutAccept()
    {
        DesignPtr d = fixture::Arched(34);
        // Above the limit of 1.0, so the show does not raise it. A smaller diameter would be
        // changed at the show and the byte comparisons below would fail.
        d->controlPointDiameter = 1.5;
        Recalculate_Design(d.get());
        Use(d.get());
        const QByteArray before = Record_Bytes(d.get());
        DataDialog dialog;
        dialog.show();

        // The design's own count: accept asks nothing and changes nothing.
        Choose_Cell_Count(dialog, 35);
        // Going to 35 and back leaves the button enabled: it answers to a change in the box and
        // not to a difference from the design.
        Choose_Cell_Count(dialog, 34);
        QVERIFY(Button(dialog, "acceptButton")->isEnabled());
        QTest::mouseClick(Button(dialog, "acceptButton"), Qt::LeftButton);
        QCOMPARE(boxes, 0);

        // A refused question changes nothing and the choice stays open.
        Choose_Cell_Count(dialog, 36);
        // The hook now answers the question with Cancel.
        answerOk = false;
        QTest::mouseClick(Button(dialog, "acceptButton"), Qt::LeftButton);
        QCOMPARE(boxes, 1);
        QVERIFY(Button(dialog, "acceptButton")->isEnabled());
        QCOMPARE(Spin(dialog)->value(), 36);
        QVERIFY(!App_State()->cellCountChanged);
        // Refusing comes before any change to the layout, so the record still has its old bytes.
        QVERIFY(Record_Bytes(Current_Design()) == before);

        // Ok does not take a count that was not accepted.
        QTest::mouseClick(Button(dialog, "okButton"), Qt::LeftButton);
        QCOMPARE(Current_Design()->cellCount, 34);
        QVERIFY(Record_Bytes(Current_Design()) == before);

        // The next showing offers the design's count again.
        dialog.show();
        // The box is filled from the design at each show, so the refused 36 does not come back.
        QCOMPARE(Spin(dialog)->value(), 34);
        QVERIFY(!Button(dialog, "acceptButton")->isEnabled());
        dialog.hide();
    }
};

KORVANE_TEST_MAIN(TestDataDialog)
#include "tst_datadialog.moc"
