/*
 * Drives the straps dialog with mouse and key events and checks what arrives in the design's strap
 * flags, widths and width rules. initTestCase prepares one record from the template, without
 * straps, and init copies it over the current design before each test, so a test may change the
 * design freely. Clicks on the grid are aimed with the widget's own nodes, offset and zoom, so the
 * dialog has to be shown before a position is asked for. One test also follows the flags into the
 * strap pieces that Build_Straps makes from them.
 */
#include "korvane_test.h"

#include "geometry/designgrid.h"
#include "patterns/straps.h"
#include "record/designfile.h"
#include "record/globals.h"
#include "record/recordhelpers.h"
#include "geometry/ribairfoils.h"
#include "recompute/recompute.h"
#include "structure/stripesdialog.h"

#include <QPushButton>
#include <cstring>

// The straps manager and its strap grid, on the template design.
class TestStripesDialog : public QObject {
    Q_OBJECT

    DesignPtr pristine = DesignData::Create();

    // Takes a QPointF because nodes fall between whole pixels; QTest's own mouse functions take
    // whole pixels only, which would blur the tests of the click's reach.
    static void Send_Mouse(QWidget *w, QEvent::Type type, QPointF pos, Qt::MouseButton button,
                           Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    // Turns a node's grid coordinates into widget pixels: with xoff 10, zoom 2 and n.x 30 the
    // result is 70. Offset and zoom are read at each call, so the result fits the view as it
    // stands at that moment.
    static QPointF Screen(const StripesEdit *v, int row, int rib)
    {
        const QPointF n = v->nodes[Strap_Index(row, rib)];
        return QPointF(v->xoff + v->zoom * n.x(), v->yoff + v->zoom * n.y());
    }

    static void Click(StripesEdit *v, const QPointF &at)
    {
        Send_Mouse(v, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        Send_Mouse(v, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }

    static void Show(StripesDialog &dialog)
    {
        dialog.resize(1100, 900);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }

    // Compares the whole arrays, entries beyond the last rib included. sizeof gives the full size
    // only while these members are plain arrays inside the record.
    static bool Same_Straps(const DesignData *a, const DesignData *b)
    {
        return std::memcmp(a->strapFlags, b->strapFlags, sizeof(a->strapFlags)) == 0
            && std::memcmp(a->strapWidth, b->strapWidth, sizeof(a->strapWidth)) == 0
            && std::memcmp(a->strapWidthFixed, b->strapWidthFixed, sizeof(a->strapWidthFixed)) == 0;
    }

private slots:
    void initTestCase()
    {
        QString why;
        QCOMPARE(Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"),
                                  pristine.get(), &why),
                 DesignReadStatus::Loaded);
        // The airfoils are resampled first so that the recompute works on the resampled ones. The
        // callback ignores what it is told.
        Resample_Rib_Airfoils(pristine.get(), [](const QString &, const QString &) {});
        Recalculate_Design(pristine.get());
        // With no straps left from the template, a test knows that the straps it finds are the
        // ones it switched on.
        for (auto &row : pristine->strapFlags)
            for (bool &f : row)
                f = false;
    }

    void init()
    {
        *Current_Design() = *pristine;
    }

    // Straps on row C from ribs 3, 4 and 5, 120 mm wide, fixed for the first
    // build and proportional to the chord for the second; Ok keeps them.
    void rowCStrapsOnRibsThreeToFive_data()
    {
        QTest::addColumn<bool>("fixed");
        QTest::newRow("fixed") << true;
        QTest::newRow("proportional") << false;
    }
    void rowCStrapsOnRibsThreeToFive()
    {
        QFETCH(bool, fixed);
        DesignData *d = Current_Design();
        StripesDialog dialog;
        Show(dialog);
        StripesEdit *v = dialog.stripes_widget;
        // Rows 0 and 1 are O1 and O2 and row 2 is A, so C is 4. O1 and O2 carry no straps, and the
        // width array starts at A: C's width is element 2, while the flags and the fixed rule are
        // indexed by the full row number.
        const int C = 4;

        // Aims 6 pixels from the left edge, at the round indicator. The middle of a wide radio
        // button can lie outside the part that reacts to clicks.
        QTest::mouseClick(dialog.radioButtonC, Qt::LeftButton, {}, QPoint(6, dialog.radioButtonC->height() / 2));
        QCOMPARE(dialog.editRow, C);
        QCOMPARE(dialog.lineLetterLabel->text(), QStringLiteral("C"));
        dialog.stripewSpinBox->setValue(120);
        QAbstractButton *rule = fixed ? static_cast<QAbstractButton *>(dialog.fixButton) : dialog.varButton;
        QTest::mouseClick(rule, Qt::LeftButton, {}, QPoint(6, rule->height() / 2));
        QCOMPARE(d->strapWidth[C - 2], 120);
        QCOMPARE(d->strapWidthFixed[C], fixed);
        QCOMPARE(dialog.wlabelC->text(), fixed ? QStringLiteral(" width [mm]: 120      Fixed  ")
                                               : QStringLiteral(" width [mm]: 120      Proport. "));

        for (int rib : {3, 4, 5})
            Click(v, Screen(v, C, rib) + QPointF(4, 4));   // Manhattan 8: within reach
        QCOMPARE(v->currentLine, C);
        QCOMPARE(v->currentRib, 5);
        // A click 9 pixels from every node switches nothing.
        Click(v, Screen(v, C, 8) + QPointF(5, 4));
        // -1 stands for no node hit.
        QCOMPARE(v->selected, -1);

        // A press alone is sent, without a release: the button acts on the press.
        QTest::mousePress(dialog.btnOK, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QVERIFY(d->rebuild3D);

        const QList<StrapPiece> straps = Build_Straps(d);
        // A flag at a rib gives one strap from that rib to the next, so flags at 3, 4 and 5 give
        // the pieces 3-4, 4-5 and 5-6.
        QCOMPARE(straps.size(), 3);
        for (int k = 0; k < 3; ++k) {
            const StrapPiece &s = straps[k];
            QCOMPARE(s.row, C);
            QCOMPARE(s.rib0, 3 + k);
            QCOMPARE(s.rib1, 4 + k);
            // 120 mm is 0.12 in the strap's units. The proportional rule scales each end by the
            // chord ratio of its own rib: a ratio of 0.5 gives 0.06.
            const double w0 = fixed ? 0.12 : 0.12 * Chord_Ratio(d, s.rib0);
            const double w1 = fixed ? 0.12 : 0.12 * Chord_Ratio(d, s.rib1);
            QVERIFY(qAbs(s.width0 - w0) < 1e-12);
            QVERIFY(qAbs(s.width1 - w1) < 1e-12);
        }
    }

    // Cancel, Escape and the close button bring back every strap, width and rule.
    void cancelRestores_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("cancel") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("close button") << 2;
    }
    void cancelRestores()
    {
        QFETCH(int, how);
        DesignData *d = Current_Design();
        // A strap that exists before the dialog opens. Restoring has to bring it back, which
        // merely clearing the row would not do.
        d->strapFlags[6][2] = true;
        const DesignPtr start = DesignData::Create();
        *start = *d;
        StripesDialog dialog;
        Show(dialog);
        StripesEdit *v = dialog.stripes_widget;
        QTest::mouseClick(dialog.radioButtonE, Qt::LeftButton, {}, QPoint(6, dialog.radioButtonE->height() / 2));
        dialog.stripewSpinBox->setValue(300);
        dialog.fixButton->click();
        Click(v, Screen(v, 5, 7));
        // The row button works on row 6, chosen with the radio button, although the last click on
        // the grid was in row 5. Rib 0 of the row is off, so the whole row goes on.
        QTest::mousePress(dialog.selectLineStripsButton, Qt::LeftButton);
        QVERIFY(d->strapFlags[6][40]);
        QTest::mousePress(dialog.clearLineStripsButton, Qt::LeftButton);
        QVERIFY(!d->strapFlags[6][2]);
        QVERIFY(!Same_Straps(start.get(), d));
        if (how == 0)
            QTest::mousePress(dialog.btnCancel, Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        QVERIFY(!dialog.isVisible());
        QVERIFY(Same_Straps(start.get(), d));
    }

    // Where an O1 node and an A node are both within reach of a click, the A strap
    // switches: O1 and O2 carry no straps and take no clicks.
    void clickNearO1AndASwitchesTheAStrap()
    {
        DesignData *d = Current_Design();
        const int rib = 6, A = 2;
        // Set before the dialog is created, so the two nodes lie on the same spot when the grid is
        // first shown and one click is equally near both.
        d->rowStations[0][rib] = d->rowStations[A][rib];   // O1 on the A node
        StripesDialog dialog;
        Show(dialog);
        StripesEdit *v = dialog.stripes_widget;
        Click(v, Screen(v, A, rib));
        QCOMPARE(v->selected, Strap_Index(A, rib));
        QVERIFY(d->strapFlags[A][rib]);
        QVERIFY(!d->strapFlags[0][rib]);
        dialog.reject();
    }

    // "toggle selected line" sets the whole row to the inverse of its rib-0 strap,
    // all 65 entries, and a second press clears them again.
    void toggleSelectedLine()
    {
        DesignData *d = Current_Design();
        StripesDialog dialog;
        Show(dialog);
        QTest::mouseClick(dialog.radioButtonG, Qt::LeftButton, {}, QPoint(6, dialog.radioButtonG->height() / 2));
        // Rib 3 is on while rib 0 is off. Rib 0 alone decides, so the first press switches the
        // whole row on; flipping each strap by itself would leave rib 3 off.
        d->strapFlags[8][3] = true;
        QTest::mousePress(dialog.selectLineStripsButton, Qt::LeftButton);
        for (int i = 0; i < MAX_RIBS; ++i)
            QVERIFY(d->strapFlags[8][i]);
        QTest::mousePress(dialog.selectLineStripsButton, Qt::LeftButton);
        for (int i = 0; i < MAX_RIBS; ++i)
            QVERIFY(!d->strapFlags[8][i]);
        dialog.reject();
    }
};

KORVANE_TEST_MAIN(TestStripesDialog)
#include "tst_stripesdialog.moc"
