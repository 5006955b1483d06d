/*
 * Checks the small helpers behind the input forms: reading a number from a line edit, turning a
 * rib list text into marks and back, asking for a confirmation, and showing which tab is current.
 * The first two are table driven, so a row filled in by a _data slot reaches the slot of the same
 * name through QFETCH. The message box is answered by a hook instead of a user, and the slot that
 * installs the hook clears it at its end.
 */
#include "korvane_test.h"
#include "record/designdata.h"
#include "ui/dialogseam.h"
#include "ui/inputhelpers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

class TestInputHelpers : public QObject {
    Q_OBJECT
private slots:
    void readEditDouble_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("decimal comma") << "1,5" << 1.5;
        QTest::newRow("decimal point") << "1.5" << 1.5;
        QTest::newRow("negative comma") << "-0,25" << -0.25;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        // The comma is read as a decimal mark, so this text has two of them and is no number: 0 is
        // expected, not 1000.5.
        QTest::newRow("thousands separator") << "1,000.5" << 0.0;
        QTest::newRow("exponent") << "2e3" << 2000.0;
    }
    void readEditDouble()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QLineEdit edit;
        edit.setText(text);
        QCOMPARE(Read_Edit_Double(&edit), value);
    }

    void ribList_data()
    {
        QTest::addColumn<int>("lastRib");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("marked");
        // False for texts that Format_Rib_List would write differently: "( 3)( 4)" marks the same
        // ribs as "( 3,4)".
        QTest::addColumn<bool>("roundTrip");
        QTest::newRow("none") << 17 << "( )" << QList<int>{} << true;
        QTest::newRow("0 and 7") << 17 << "( 0,7)" << QList<int>{0, 7} << true;
        QTest::newRow("1 2 5") << 17 << "( 1,2,5)" << QList<int>{1, 2, 5} << true;
        QTest::newRow("3 and 12") << 17 << "( 3,12)" << QList<int>{3, 12} << true;
        QTest::newRow("last rib of a full record") << 64 << "( 0,64)" << QList<int>{0, 64} << true;
        QTest::newRow("two groups") << 17 << "( 3)( 4)" << QList<int>{3, 4} << false;
        // A number counts once a comma or a parenthesis ends it, so the 4 at the end of this text
        // is lost.
        QTest::newRow("no closing parenthesis") << 17 << "( 3,4" << QList<int>{3} << false;
        QTest::newRow("blank inside a number") << 17 << "( 1 2)" << QList<int>{12} << false;
        QTest::newRow("sign dropped") << 17 << "( -3)" << QList<int>{3} << false;
        QTest::newRow("double comma") << 17 << "( 2,,5)" << QList<int>{2, 5} << false;
        // Numbers the design has no rib for name nothing; nothing is written past the array.
        QTest::newRow("beyond last rib") << 17 << "( 2,18,65,66,1000)" << QList<int>{2} << false;
        // Twenty digits do not fit even a 64-bit integer; the 4 after them must still be marked.
        QTest::newRow("long digit run") << 64 << "( 99999999999999999999,4)" << QList<int>{4} << false;
    }
    void ribList()
    {
        QFETCH(int, lastRib);
        QFETCH(QString, text);
        QFETCH(QList<int>, marked);
        QFETCH(bool, roundTrip);
        const DesignPtr d = DesignData::Create();
        d->lastRib = lastRib;
        // Guard entries beyond the record's 66 detect writes past the array.
        bool marks[70];
        // Starting from true shows that parsing also clears the ribs that are not listed: a mark
        // left over fails the comparison below.
        for (bool &m : marks)
            m = true;
        for (int k = 66; k < 70; ++k)
            marks[k] = false;
        Parse_Rib_List(d.get(), text, marks);
        for (int i = 0; i <= lastRib; ++i)
            QCOMPARE(marks[i], marked.contains(i));
        for (int k = 66; k < 70; ++k)
            QVERIFY(!marks[k]);
        if (roundTrip)
            QCOMPARE(Format_Rib_List(d.get(), marks), text);
    }

    void confirmBoxDefaultsToCancel()
    {
        QString informative;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        Set_Message_Box_Hook([&](QMessageBox &box) {
            informative = box.informativeText();
            defaultButton = box.standardButton(box.defaultButton());
            // Enter answers the default button.
            return int(defaultButton);
        });
        QVERIFY(!Confirm_Box(QStringLiteral("Delete?"), QString()));
        // With no informative text given, only the suffix that names the default button is left,
        // with its leading blank.
        QCOMPARE(informative, QStringLiteral(" (default cancel)"));
        QCOMPARE(defaultButton, QMessageBox::Cancel);
        Set_Message_Box_Hook([](QMessageBox &) { return int(QMessageBox::Ok); });
        QVERIFY(Confirm_Box(QStringLiteral("Delete?"), QStringLiteral("All groups")));
        Set_Message_Box_Hook(nullptr);
    }

    void highlightCurrentTab()
    {
        QTabWidget tabs;
        tabs.addTab(new QWidget, QStringLiteral("Planform"));
        tabs.addTab(new QWidget, QStringLiteral("Ribs"));
        tabs.addTab(new QWidget, QStringLiteral("Lines"));
        QFont font;
        // Starts from a normal weight, so the bold font found at the end must come from the call.
        font.setWeight(QFont::Normal);
        Highlight_Current_Tab(1, font, &tabs);
        QCOMPARE(tabs.tabText(0), QStringLiteral("planform"));
        QCOMPARE(tabs.tabText(1), QStringLiteral("RIBS"));
        QCOMPARE(tabs.tabText(2), QStringLiteral("lines"));
        QCOMPARE(tabs.font().weight(), QFont::Bold);
    }
};

KORVANE_TEST_MAIN(TestInputHelpers)
#include "tst_inputhelpers.moc"
