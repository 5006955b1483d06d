#include "korvane_test.h"
#include "recordsnapshot.h"

#include "shape/linerows.h"
#include "shape/linemorphdialog.h"
#include "shape/midlinedialog.h"
#include "recordingdevice.h"
#include "record/designfile.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "geometry/ribairfoils.h"

#include <QDir>
#include <QMenu>
#include <QRegularExpression>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <memory>

// The lines-morphing dialog and its view, on the template design.
class TestLineMorph : public QObject {
    Q_OBJECT

    DesignPtr pristine = DesignData::Create();

    static void Send_Mouse(QWidget *w, QEvent::Type type, QPointF pos, Qt::MouseButton button,
                           Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    // True when `shown` (two decimals) is the chord position of a lower-surface
    // station of the centre rib at or before `percent`, the next station lying
    // beyond it.
    static bool Is_Station_Just_Before(const DesignData *d, double shown, double percent)
    {
        const QPolygonF &A = d->ribAirfoils[0];
        int le = 0;
        for (int k = 0; k < A.size(); ++k)
            if (A[k].x() < A[le].x())
                le = k;
        for (int k = le + 1; k + 1 < A.size(); ++k) {
            const double at = 100 * A[k].x() / A[0].x(), next = 100 * A[k + 1].x() / A[0].x();
            if (std::abs(at - shown) <= 0.005 && at <= percent + 1e-9 && next > percent)
                return true;
        }
        return false;
    }

    static void Show(LineMorphDialog &dialog)
    {
        dialog.resize(1200, 900);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }

    // A click on the button's indicator (a click beside a short text misses it).
    static void Click(QAbstractButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    static void Type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Chooses the menu entry whose text starts with `prefix` in the next pop-up menu
    // and records the entry's whole text.
    static void Choose_In_Next_Menu(const QString &prefix, QString *seen)
    {
        QTimer::singleShot(50, [prefix, seen] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *a : menu->actions())
                if (a->text().startsWith(prefix)) {
                    *seen = a->text();
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            menu->close();
        });
    }

private slots:
    void initTestCase()
    {
        QString why;
        QCOMPARE(Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"),
                                  pristine.get(), &why),
                 DesignReadStatus::Loaded);
        Resample_Rib_Airfoils(pristine.get(), [](const QString &, const QString &) {});
        Recalculate_Design(pristine.get());
        // Row stations as the line-position editor leaves them.
        for (int r = 0; r < ROWS; ++r)
            Morph_Row(pristine.get(), r);
    }

    void init()
    {
        *Current_Design() = *pristine;
    }

    // Row F morphed by 40 %: rib 0 keeps the row's base station, the last rib moves
    // aft by 0.3 x 40 % of the F - O1 distance, the ribs between by the cube of their
    // span fraction. After OK the record carries the view's stations, and recompute-all
    // stores the same morphed stations the view drew.
    void morphRowFBy40Percent()
    {
        DesignData *d = Current_Design();
        LineMorphDialog dialog;
        Show(dialog);
        LineMorph *v = dialog.linemorphwidget;
        QCOMPARE(v->active_row, ROW_G);
        const int F = ROW_F;
        const int last = d->lastRib;
        qint32 before[MAX_RIBS];
        std::copy(v->stations[F], v->stations[F] + MAX_RIBS, before);

        // Typed and selected with "tarvik on" unchecked: row F is only selected.
        Type(dialog.F_tarvikEdit, QStringLiteral("40"));
        QCOMPARE(d->rowMorphPercent[F], 40.0);
        QVERIFY(dialog.isVisible());   // Return finishes the edit; it does not press OK
        Click(dialog.radio_F);
        QCOMPARE(v->active_row, F);
        QCOMPARE(d->currentGroup, F);
        QVERIFY(std::equal(before, before + MAX_RIBS, v->stations[F]));

        // With it checked the same click morphs row F.
        Click(dialog.check_tarvik_on);
        QVERIFY(dialog.morph_on);
        Click(dialog.radio_F);
        QCOMPARE(v->morph_percent[F], 40.0);

        const double span = 0.3 * (d->defaultRowStations[ROW_F] - d->defaultRowStations[ROW_O1]);
        QVERIFY(span > 10);
        double morphed[MAX_RIBS];
        for (int i = 0; i <= last; ++i) {
            const int base = d->baseRowStations[F][i];
            const double t = double(i) / last;
            const double expect = base + 0.4 * t * t * t * span;
            QVERIFY2(qAbs(d->morphedRowStations[F][i] - expect) < 1e-9, qPrintable(QString::number(i)));
            QCOMPARE(v->stations[F][i], int(std::floor(expect)));
            morphed[i] = d->morphedRowStations[F][i];
        }
        QCOMPARE(v->stations[F][0], d->baseRowStations[F][0]);
        QVERIFY(v->stations[F][last] - d->baseRowStations[F][last] >= int(0.4 * span) - 1);

        // The drawn points are the rib points of those stations.
        v->repaint();
        for (int i = 0; i <= last; ++i) {
            QPointF p;
            QVERIFY(Row_Point(d, i, v->stations[F][i], &p));
            QCOMPARE(v->points[F * MAX_RIBS + i], p);
        }

        dialog.buttonBox->button(QDialogButtonBox::Ok)->click();
        QVERIFY(!dialog.isVisible());
        QVERIFY(d->rebuild3D);
        QCOMPARE(d->rowMorphPercent[F], 40.0);
        for (int i = 0; i <= last; ++i) {
            QCOMPARE(d->rowStations[F][i], v->stations[F][i]);
            QCOMPARE(d->morphedRowStations[F][i], morphed[i]);
        }
        // The line-position editor's morph of the row stores the same stations.
        const std::unique_ptr<DesignData> check = DesignData::Create();
        *check = *d;
        Morph_Row(check.get(), F);
        for (int i = 0; i <= last; ++i)
            QCOMPARE(check->rowStations[F][i], d->rowStations[F][i]);
    }

    // A percentage typed but never applied goes back at OK to the one shown; Cancel
    // drops every typed value, and the read-only position fields store nothing.
    void typedPercentagesAndPositionFields()
    {
        DesignData *d = Current_Design();
        d->rowPercent[3] = 23.456;
        d->rowMorphPercent[3] = 5;
        const Snapshot start(d);
        LineMorphDialog dialog;
        Show(dialog);
        // The field shows where row B's lines sit: the centre rib's station at or
        // just before 23.456 % of the chord.
        const double shownB = dialog.posBEdit->text().toDouble();
        QVERIFY2(Is_Station_Just_Before(d, shownB, 23.456), qPrintable(dialog.posBEdit->text()));
        QCOMPARE(dialog.B_tarvikEdit->text(), QStringLiteral(" 5.0"));
        QVERIFY(dialog.posBEdit->isReadOnly());

        dialog.posBEdit->setFocus();
        emit dialog.posBEdit->editingFinished();
        QCOMPARE(d->rowPercent[3], 23.456);

        Type(dialog.B_tarvikEdit, QStringLiteral("25"));
        QCOMPARE(d->rowMorphPercent[3], 25.0);
        Type(dialog.C_tarvikEdit, QStringLiteral("1,5"));   // a comma is no decimal point here
        QCOMPARE(d->rowMorphPercent[4], 0.0);
        dialog.buttonBox->button(QDialogButtonBox::Cancel)->click();
        QVERIFY(!dialog.isVisible());
        QVERIFY(start.Same_As(d));

        Show(dialog);
        Type(dialog.B_tarvikEdit, QStringLiteral("25"));
        dialog.buttonBox->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(d->rowMorphPercent[3], 5.0);
        QCOMPARE(d->rowPercent[3], 23.456);
    }

    // The row positions are the same numbers in the line positions window and
    // here: where each row's lines sit on the centre rib.
    void positionsAgreeWithTheLinePositionsWindow()
    {
        DesignData *d = Current_Design();
        double requested[ROWS];
        std::copy(d->rowPercent, d->rowPercent + ROWS, requested);
        QStringList morphShown;
        {
            LineMorphDialog dialog;
            Show(dialog);
            const QLineEdit *fields[ROWS] = {dialog.posO1Edit, dialog.posO2Edit, dialog.posAEdit,
                                             dialog.posBEdit,  dialog.posCEdit,  dialog.posDEdit,
                                             dialog.posEEdit,  dialog.posFEdit,  dialog.posGEdit};
            for (int r = 0; r < ROWS; ++r) {
                const QString text = fields[r]->text().trimmed();
                QVERIFY2(Is_Station_Just_Before(d, text.toDouble(), requested[r]), qPrintable(text));
                morphShown << text;
            }
            dialog.grab().save(QDir(qEnvironmentVariable("KORVANE_WORK_DIR")).filePath(QStringLiteral("morph.png")));
            dialog.buttonBox->button(QDialogButtonBox::Cancel)->click();
        }
        MidLineDialog positions;
        positions.resize(1200, 900);
        positions.show();
        QVERIFY(QTest::qWaitForWindowExposed(&positions));
        positions.grab().save(QDir(qEnvironmentVariable("KORVANE_WORK_DIR")).filePath(QStringLiteral("positions.png")));
        RecordingDevice device;
        positions.abcdpos_widget->render(&device);
        QStringList positionsShown;
        const QRegularExpression percent(QStringLiteral("^ (\\d+\\.\\d\\d)%$"));
        for (const QString &t : All_Texts(device.engine)) {
            const QRegularExpressionMatch m = percent.match(t);
            if (m.hasMatch())
                positionsShown << m.captured(1);
        }
        QCOMPARE(positionsShown, morphShown);
        positions.reject();
    }

    // With "tarvik on" the show itself morphs row G; Cancel and closing still bring
    // back the record of before the show, bit for bit.
    void cancelRestoresTheRecordOfBeforeTheShow_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("cancel") << false;
        QTest::newRow("close button") << true;
    }
    void cancelRestoresTheRecordOfBeforeTheShow()
    {
        QFETCH(bool, close);
        DesignData *d = Current_Design();
        d->rowMorphPercent[ROW_G] = 60;
        const Snapshot start(d);
        LineMorphDialog dialog;
        dialog.check_tarvik_on->setChecked(true);
        dialog.on_check_tarvik_on_clicked(true);
        Show(dialog);
        QVERIFY(d->morphedRowStations[ROW_G][d->lastRib] != start.copy->morphedRowStations[ROW_G][d->lastRib]);
        Click(dialog.radio_C);
        if (close)
            dialog.close();
        else
            dialog.buttonBox->button(QDialogButtonBox::Cancel)->click();
        QVERIFY(!dialog.isVisible());
        QVERIFY(start.Same_As(d));
    }

    // A right click in the column of cell 5 offers "cell: <4-5>"; Close sets O2 to O1
    // on rib 4, Open puts O2 back where its own morph has it (not where it stood
    // before closing); OK stores the closed cell.
    void closeAndReopenACellFromTheMenu()
    {
        DesignData *d = Current_Design();
        LineMorphDialog dialog;
        Show(dialog);
        LineMorph *v = dialog.linemorphwidget;
        const int rib = 4;
        QVERIFY(rib - 1 >= v->rib_from);
        // O2 first dragged by hand on rib 4.
        Click(dialog.radio_O2);
        v->repaint();
        const int k = ROW_O2 * MAX_RIBS + rib;
        const QPointF at = v->offset + v->zoom * v->points[k];
        const double y0 = v->points[k].y();
        const int opened = Row_Station_Of(Row_Morph_Station(d, ROW_O2, rib, v->morph_percent[ROW_O2]));
        Send_Mouse(v, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(v->picked, k);
        for (int step = 1; step <= 10; ++step)
            Send_Mouse(v, QEvent::MouseMove, at + QPointF(0, 2 * step), Qt::NoButton, Qt::LeftButton);
        Send_Mouse(v, QEvent::MouseButtonRelease, at + QPointF(0, 20), Qt::LeftButton, Qt::NoButton);
        const int dragged = v->stations[ROW_O2][rib];
        QVERIFY(dragged != opened);
        // The dragged point lies on a station about 20 model units further aft.
        QPointF moved;
        QVERIFY(Row_Point(d, rib, dragged, &moved));
        QVERIFY2(qAbs(moved.y() - y0 - 20) < 1.5, qPrintable(QString::number(moved.y() - y0)));

        const double mid = (d->ribPosition[rib] + d->ribPosition[rib + 1]) / 2;
        const QPoint click(qRound(v->offset.x() + v->zoom * mid), v->height() / 2);
        QCOMPARE(v->Cell_At(click), rib + 1);

        QString seen;
        auto openMenu = [&](const QString &prefix) {
            seen.clear();
            Choose_In_Next_Menu(prefix, &seen);
            Send_Mouse(v, QEvent::MouseButtonPress, click, Qt::RightButton, Qt::RightButton);
            Send_Mouse(v, QEvent::MouseButtonRelease, click, Qt::RightButton, Qt::NoButton);
            v->ShowContextMenu(click);
        };
        openMenu(QStringLiteral(" Close"));
        QCOMPARE(seen, QStringLiteral(" Closecell: <4-5>"));
        QCOMPARE(d->currentCell, rib + 1);
        QCOMPARE(v->stations[ROW_O2][rib], v->stations[ROW_O1][rib]);
        QVERIFY(Cell_Closed(v->stations, rib + 1));

        openMenu(QStringLiteral(" Open"));
        QCOMPARE(seen, QStringLiteral(" Open cell: <4-5>"));
        QCOMPARE(v->stations[ROW_O2][rib], opened);

        openMenu(QStringLiteral(" Close"));
        dialog.buttonBox->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(d->rowStations[ROW_O2][rib], d->rowStations[ROW_O1][rib]);

        // Outside every column no menu opens and nothing changes.
        Show(dialog);
        const QPoint outside(qRound(v->offset.x() - 200 * v->zoom), v->height() / 2);
        seen = QStringLiteral("none");
        Send_Mouse(v, QEvent::MouseButtonPress, outside, Qt::RightButton, Qt::RightButton);
        Send_Mouse(v, QEvent::MouseButtonRelease, outside, Qt::RightButton, Qt::NoButton);
        v->ShowContextMenu(outside);
        QCOMPARE(v->cell, -1);
        dialog.reject();
    }

    // Without an airfoil on rib 0 the radios still select rows, nothing is morphed.
    void noAirfoilOnRibZero()
    {
        DesignData *d = Current_Design();
        d->ribAirfoils[0] = QPolygonF();
        const Snapshot start(d);
        LineMorphDialog dialog;
        dialog.check_tarvik_on->setChecked(true);
        dialog.on_check_tarvik_on_clicked(true);
        Show(dialog);
        Click(dialog.radio_A);
        QCOMPARE(dialog.linemorphwidget->active_row, 2);
        QVERIFY(Same_Table(start.copy->morphedRowStations, d->morphedRowStations));
        dialog.reject();
    }

private:
    template <typename T, size_t N>
    static bool Same_Table(const T (&a)[N], const T (&b)[N])
    {
        return std::memcmp(a, b, sizeof(a)) == 0;
    }
};

KORVANE_TEST_MAIN(TestLineMorph)
#include "tst_linemorph.moc"
