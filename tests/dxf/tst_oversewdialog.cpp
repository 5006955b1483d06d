// The seam allowance dialog driven as a designer drives it: typing into the
// table, then Ok, Cancel, Escape or the window's close button.

#include "korvane_test.h"

#include "dxf/oversewdatadialog.h"
#include "record/designdata.h"
#include "record/designfile.h"
#include "record/globals.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <memory>

namespace {

// The persistent part of a record, byte for byte as the design file keeps it.
QByteArray Record_Bytes(const DesignData *d)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    Prepare_Design_Stream(s);
    Write_Design(s, d);
    return bytes;
}

double DesignData::*const FIELDS[7] = {
    &DesignData::sideSeamAllowance, &DesignData::frontSeamAllowance,
    &DesignData::trailingEdgeSeamAllowance, &DesignData::diagonalSeamAllowance,
    &DesignData::controlPointDiameter, &DesignData::edgeTipFactor, &DesignData::rearRibCavity,
};

enum Way { ByOk, ByCancel, ByEscape, ByClose };

} // namespace

Q_DECLARE_METATYPE(Way)

class TestOverSewDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<OverSewDataDialog> dialog;

    QTableWidget *Table() { return dialog->findChild<QTableWidget *>(QStringLiteral("tableWidget")); }

    void Load_Template()
    {
        DesignPtr d = DesignData::Create();
        QString why;
        QVERIFY2(Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"),
                                  d.get(), &why) == DesignReadStatus::Loaded,
                 qPrintable(why));
        *Current_Design() = *d;
        Current_Design()->rebuild3D = false;
    }

    // Types a text into the value cell of a row through its cell editor; the
    // editor is left open, as a designer leaves it before pressing a button.
    void Type_Into_Row(int row, const QString &text)
    {
        QTableWidget *table = Table();
        table->setCurrentCell(row, 1);
        table->editItem(table->item(row, 1));
        auto *editor = qobject_cast<QLineEdit *>(table->indexWidget(table->model()->index(row, 1)));
        QVERIFY(editor);
        editor->selectAll();
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        else
            QTest::keyClicks(editor, text);
    }

    void Leave(Way way)
    {
        switch (way) {
        case ByOk:
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
            break;
        case ByCancel:
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
            break;
        case ByEscape:
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
            break;
        case ByClose:
            dialog->close();
            break;
        }
        QVERIFY(!dialog->isVisible());
    }

private slots:
    void init()
    {
        dialog = std::make_unique<OverSewDataDialog>();
        Load_Template();
    }
    void cleanup() { dialog.reset(); }

    void form()
    {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Seam allowance data"));
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        QTableWidget *table = Table();
        QCOMPARE(table->rowCount(), 7);
        QCOMPARE(table->columnCount(), 2);
        QCOMPARE(table->item(3, 0)->text(), QStringLiteral("                 diagonal seam allowance [mm]   "));
        QCOMPARE(table->item(5, 0)->text(), QStringLiteral("edge-tip airfoil factor [0.01 - 1.0]"));
        for (int row = 0; row < 7; ++row) {
            QCOMPARE(table->item(row, 0)->flags(), Qt::ItemIsEnabled);
            QVERIFY(table->item(row, 1)->flags() & Qt::ItemIsEditable);
        }
    }

    // Opening the dialog and leaving it without an edit changes nothing of the
    // design, however its values round in the table.
    void untouchedLeavesRecord_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<bool>("awkward");
        for (bool awkward : {false, true}) {
            const char *kind = awkward ? "awkward" : "template";
            QTest::addRow("%s ok", kind) << ByOk << awkward;
            QTest::addRow("%s cancel", kind) << ByCancel << awkward;
            QTest::addRow("%s escape", kind) << ByEscape << awkward;
            QTest::addRow("%s close", kind) << ByClose << awkward;
        }
    }
    void untouchedLeavesRecord()
    {
        QFETCH(Way, way);
        QFETCH(bool, awkward);
        DesignData *d = Current_Design();
        if (awkward) {
            d->sideSeamAllowance = 10.1234567;
            d->diagonalSeamAllowance = 12.3456789;
            d->controlPointDiameter = 1.26;
            d->edgeTipFactor = 0.0031234;
            d->rearRibCavity = 0.3333;
        }
        const QByteArray before = Record_Bytes(d);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // The table shows the rounded values...
        if (awkward) {
            QCOMPARE(Table()->item(0, 1)->text(), QStringLiteral("10.1235"));
            QCOMPARE(Table()->item(3, 1)->text(), QStringLiteral("12.3457"));
            QCOMPARE(Table()->item(4, 1)->text(), QStringLiteral("1.3"));
            QCOMPARE(Table()->item(5, 1)->text(), QStringLiteral("0.00"));
            QCOMPARE(Table()->item(6, 1)->text(), QStringLiteral("0.33"));
        }
        // ... and the design keeps its own, bit for bit.
        QCOMPARE(Record_Bytes(d), before);
        Leave(way);
        QVERIFY(Record_Bytes(d) == before);
        QCOMPARE(d->rebuild3D, way == ByOk);
    }

    // A typed value is stored at once, unbounded; Ok and the close button bring it
    // within its bounds and keep it; Cancel and Escape put back the design as it was.
    void editThenLeave_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("typed");
        QTest::addColumn<double>("kept");

        QTest::newRow("side emptied") << 0 << QString() << 0.0 << 0.0;
        QTest::newRow("front negative") << 1 << QStringLiteral("-3.5") << -3.5 << -3.5;
        QTest::newRow("trailing comma") << 2 << QStringLiteral("1,5") << 0.0 << 0.0;
        QTest::newRow("diagonal exact") << 3 << QStringLiteral("12.3456789") << 12.3456789 << 12.3456789;
        QTest::newRow("diameter small") << 4 << QStringLiteral("0.2") << 0.2 << 1.0;
        QTest::newRow("diameter text") << 4 << QStringLiteral("abc") << 0.0 << 1.0;
        QTest::newRow("edge tip high") << 5 << QStringLiteral("2") << 2.0 << 1.0;
        QTest::newRow("edge tip low") << 5 << QStringLiteral("0.001") << 0.001 << 0.0025;
        QTest::newRow("edge tip inf") << 5 << QStringLiteral("inf") << 0.0 << 0.0025;
        QTest::newRow("cavity high") << 6 << QStringLiteral("0.7") << 0.7 << 0.5;
        QTest::newRow("cavity negative") << 6 << QStringLiteral("-1") << -1.0 << 0.0;
        QTest::newRow("cavity within") << 6 << QStringLiteral("0.123") << 0.123 << 0.123;
    }
    void editThenLeave()
    {
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(double, typed);
        QFETCH(double, kept);
        for (Way way : {ByOk, ByClose, ByCancel, ByEscape}) {
            Load_Template();
            DesignData *d = Current_Design();
            // A diameter below the bound: the show raises it, only Cancel puts it back.
            d->controlPointDiameter = 0.006;
            const QByteArray before = Record_Bytes(d);
            DesignPtr other = DesignData::Create();
            *other = *d;

            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
            QCOMPARE(d->controlPointDiameter, 1.0);
            Type_Into_Row(row, text);
            // The value still sits in its editor: moving to the next cell stores it.
            if (way == ByOk || way == ByClose) {
                Table()->setCurrentCell(row == 6 ? 0 : row + 1, 1);
                QCOMPARE(d->*FIELDS[row], typed);
                // Typing it again leaves the editor open for the button to commit.
                Type_Into_Row(row, text);
            }
            Leave(way);

            if (way == ByCancel || way == ByEscape) {
                QVERIFY2(Record_Bytes(d) == before, way == ByCancel ? "cancel" : "escape");
                QCOMPARE(d->controlPointDiameter, 0.006);
                QVERIFY(!d->rebuild3D);
            } else {
                QCOMPARE(d->*FIELDS[row], kept);
                QCOMPARE(d->rebuild3D, way == ByOk);
                // Nothing but the edited row and the raised diameter moved.
                d->*FIELDS[row] = (*other).*FIELDS[row];
                d->controlPointDiameter = other->controlPointDiameter;
                QVERIFY(Record_Bytes(d) == before);
            }
        }
    }

    // Each show is a new session: Cancel puts back the design of the latest show.
    void cancelRestoresLatestShow()
    {
        DesignData *d = Current_Design();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        Type_Into_Row(0, QStringLiteral("7"));
        Leave(ByOk);
        QCOMPARE(d->sideSeamAllowance, 7.0);
        const QByteArray afterOk = Record_Bytes(d);

        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QCOMPARE(Table()->item(0, 1)->text(), QStringLiteral("7"));
        Type_Into_Row(0, QStringLiteral("9"));
        Table()->setCurrentCell(1, 1);
        QCOMPARE(d->sideSeamAllowance, 9.0);
        Leave(ByCancel);
        QVERIFY(Record_Bytes(d) == afterOk);
    }
};

KORVANE_TEST_MAIN(TestOverSewDialog)
#include "tst_oversewdialog.moc"
