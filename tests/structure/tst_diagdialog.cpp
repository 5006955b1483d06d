// The diagonal ribs dialog and its three views, driven on the template design.
#include "korvane_test.h"

#include "patterns/diagonals.h"
#include "record/designfile.h"
#include "record/globals.h"
#include "record/recordhelpers.h"
#include "geometry/ribairfoils.h"
#include "recompute/recompute.h"
#include "structure/diagdialog.h"
#include "structure/diagonalplan.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <cmath>
#include <cstring>

namespace {

// Pixels of a widget's picture for which `pick` holds.
template <class Pick>
int Count_Pixels(QWidget *w, const QRect &area, Pick pick)
{
    const QImage image = w->grab().toImage();
    int n = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            n += pick(image.pixelColor(x, y));
    return n;
}

bool Dark(const QColor &c)
{
    return c.red() < 80 && c.green() < 80 && c.blue() < 80;
}

} // namespace

class TestDiagDialog : public QObject {
    Q_OBJECT

    DesignPtr pristine = DesignData::Create();
    DiagDialog *dialog = nullptr;

    static void Send_Mouse(QWidget *w, QEvent::Type type, QPointF pos, Qt::MouseButton button,
                           Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    static void Drag(QWidget *w, QPointF from, QPointF to, int steps = 5)
    {
        Send_Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int k = 1; k <= steps; ++k)
            Send_Mouse(w, QEvent::MouseMove, from + (to - from) * (double(k) / steps), Qt::NoButton, Qt::LeftButton);
        Send_Mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    void Show()
    {
        dialog->resize(1033, 836);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
    }

    static void Set_Cell(QTableWidget *t, int row, int column, const QString &text)
    {
        t->item(row, column)->setText(text);
    }

    static void Set_Check(QTableWidget *t, int column, bool on)
    {
        t->item(2, column)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }

    // Rib, height and connect of every diagonal, in list order.
    static QList<QList<int>> Diagonal_List(const DesignData *d)
    {
        QList<QList<int>> out;
        for (const DiagonalRib &dr : d->diagonals)
            out << QList<int>{dr.first.rib, dr.first.height, dr.second.rib, dr.second.height};
        return out;
    }

    void Save_Shot(const QString &name)
    {
        QCoreApplication::processEvents();
        const QString dir = qEnvironmentVariable("KORVANE_WORK_DIR", QDir::tempPath());
        QDir().mkpath(dir);
        const QImage image = dialog->grab().toImage();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(dir + QStringLiteral("/") + name));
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
        QCOMPARE(pristine->lastRib, 17);
        dialog = new DiagDialog();
    }

    void cleanupTestCase()
    {
        delete dialog;
    }

    void init()
    {
        dialog->hide();
        dialog->tabWidget->setCurrentIndex(0);
        *Current_Design() = *pristine;
        Recalculate_Design(Current_Design());
    }

    // Showing the dialog and leaving with OK, again and again, changes no plan value
    // and no hole offset (the entries only learn their rib numbers).
    void showOkFiveTimes_data()
    {
        QTest::addColumn<int>("offset");
        QTest::newRow("template offset 0") << 0;
        QTest::newRow("offset 40") << 40;
        QTest::newRow("offset 42, not four times a box value") << 42;
    }
    void showOkFiveTimes()
    {
        QFETCH(int, offset);
        DesignData *d = Current_Design();
        d->diagonalPort.offsetMm = offset;
        d->diagonalPort.divisions = 2;
        d->diagonalPort.rounding = 3;
        d->diagonalPort.Update_Model_Offset(d->span);
        for (int i = 0; i < 66; ++i) {
            for (DiagonalPlanEntry *t : {d->diagonalPlan1, d->diagonalPlan2}) {
                t[i].height = (i * 37) % 101;
                t[i].connect = i % 3 == 0;
                t[i].type = i % 2;
                t[i].stations[1] = i;
            }
        }
        d->diagonalPlan1[4].height = 0;
        d->diagonalPlan1[5].height = 100;
        const double modelOffset = d->diagonalPort.offset;
        DesignPtr before = DesignData::Create();
        *before = *d;
        for (int round = 0; round < 5; ++round) {
            Show();
            QCOMPARE(dialog->offsetBox->value(), std::max(1, offset / 4));
            QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
            QVERIFY(!dialog->isVisible());
            QCOMPARE(d->diagonalPort.offsetMm, offset);
            QCOMPARE(d->diagonalPort.offset, modelOffset);
            QCOMPARE(d->diagonalPort.divisions, 2);
            QCOMPARE(d->diagonalPort.rounding, 3);
            for (int i = 0; i < 66; ++i) {
                const DiagonalPlanEntry *a[2] = {d->diagonalPlan1, d->diagonalPlan2};
                const DiagonalPlanEntry *b[2] = {before->diagonalPlan1, before->diagonalPlan2};
                for (int t = 0; t < 2; ++t) {
                    QCOMPARE(a[t][i].height, b[t][i].height);
                    QCOMPARE(a[t][i].connect, b[t][i].connect);
                    QCOMPARE(a[t][i].type, b[t][i].type);
                    QVERIFY(std::memcmp(a[t][i].stations, b[t][i].stations, sizeof(a[t][i].stations)) == 0);
                    QCOMPARE(a[t][i].rib, i <= d->lastRib ? i : b[t][i].rib);
                }
            }
            QCOMPARE(d->diagonalSelection[0], before->diagonalSelection[0]);
            QCOMPARE(d->diagonalTabWidth, before->diagonalTabWidth);
            QVERIFY(!d->ghostView);
            QVERIFY(d->rebuild3D);   // the 3D view rebuilds with the diagonals
            d->rebuild3D = false;
        }
    }

    // Rib 1 bottom to rib 2 top, repeated by the pattern copy from rib 1 in blocks of
    // two: a diagonal from every odd rib to the next one up to the last pair the wing
    // allows (partners at most lastRib - 2 = 15). The plan counts before OK already.
    void patternCopyPlan()
    {
        DesignData *d = Current_Design();
        Show();
        Set_Cell(dialog->diagTableWidget, 1, 1, QStringLiteral("0"));
        Set_Check(dialog->diagTableWidget, 1, true);
        Set_Cell(dialog->diagTableWidget, 1, 2, QStringLiteral("100"));
        Set_Cell(dialog->diagTableWidget, 3, 1, QStringLiteral("l"));
        Set_Cell(dialog->diagTableWidget, 3, 2, QStringLiteral("i"));
        dialog->startribpinBox->setValue(1);
        dialog->masksizespinBox->setValue(2);
        QTest::mouseClick(dialog->maskButton, Qt::LeftButton);
        QCOMPARE(d->diagonalSelection[0], 1);
        QCOMPARE(d->diagonalSelection[1], 2);
        for (int i = 1; i <= 16; ++i) {
            QCOMPARE(d->diagonalPlan1[i].height, i % 2 == 1 ? 0 : 100);
            QCOMPARE(d->diagonalPlan1[i].connect, i % 2 == 1);
            QCOMPARE(d->diagonalPlan1[i].type, i % 2 == 1 ? 0 : 1);
            QCOMPARE(dialog->diagTableWidget->item(3, i)->text(), i % 2 == 1 ? QStringLiteral("L") : QStringLiteral("I"));
        }
        QCOMPARE(d->diagonalPlan1[17].connect, false);   // the last rib's entry stays
        QList<QList<int>> expected;
        for (int r = 1; r <= 13; r += 2)
            expected << QList<int>{r, 0, r + 1, 100};
        // The plane view's rebuild already sees the plan.
        dialog->tabWidget->setCurrentIndex(2);
        QCoreApplication::processEvents();
        QCOMPARE(Diagonal_List(d), expected);
        QCOMPARE(dialog->dia_crossport_widget->hasDiagonal, true);
        QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
        QCOMPARE(Diagonal_List(d), expected);
        for (const DiagonalRib &dr : d->diagonals)
            QVERIFY(!dr.firstEdge.isEmpty() && !dr.secondEdge.isEmpty());
        // The second table's pattern copy adds its own diagonals after the first table's.
        Show();
        Set_Cell(dialog->diagTableWidget_2, 1, 2, QStringLiteral("100"));
        Set_Check(dialog->diagTableWidget_2, 2, true);
        Set_Cell(dialog->diagTableWidget_2, 1, 3, QStringLiteral("0"));
        dialog->startribpinBox->setValue(2);
        dialog->masksizespinBox->setValue(2);
        QTest::mouseClick(dialog->mask2Button, Qt::LeftButton);
        QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
        for (int r = 2; r <= 14; r += 2)
            expected << QList<int>{r, 100, r + 1, 0};
        QCOMPARE(Diagonal_List(d), expected);
    }

    // What is typed into the cells is stored at once, as the designer means it.
    void cellEdits_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("height 150") << 0 << 1 << "150" << 100 << "150";
        QTest::newRow("height abc") << 0 << 1 << "abc" << 0 << "abc";
        QTest::newRow("height -5") << 0 << 1 << "-5" << 0 << "-5";
        QTest::newRow("height 35") << 0 << 1 << "35" << 35 << "35";
        QTest::newRow("second table height 120") << 1 << 1 << "120" << 100 << "120";
        QTest::newRow("type l") << 0 << 3 << "l" << 0 << "L";
        QTest::newRow("type empty") << 0 << 3 << "" << 1 << "I";
        QTest::newRow("type x") << 0 << 3 << "x" << 1 << "I";
    }
    void cellEdits()
    {
        QFETCH(int, table);
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(int, stored);
        QFETCH(QString, shown);
        DesignData *d = Current_Design();
        d->diagonalPlan1[6].type = row == 3 && stored == 1 ? 0 : 1;   // every edit changes the value
        Show();
        QTableWidget *w = table == 0 ? dialog->diagTableWidget : dialog->diagTableWidget_2;
        QCOMPARE(w->columnCount(), 18);
        QCOMPARE(w->item(0, 6)->text(), QStringLiteral("6"));
        Set_Cell(w, row, 6, text);
        DiagonalPlanEntry &e = table == 0 ? d->diagonalPlan1[6] : d->diagonalPlan2[6];
        QCOMPARE(row == 1 ? e.height : e.type, stored);
        QCOMPARE(e.rib, 6);
        QCOMPARE(w->item(row, 6)->text(), shown);
        // Cancel keeps the edit.
        QTest::mouseClick(dialog->CancelButton, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(row == 1 ? e.height : e.type, stored);
    }

    // Cancel, Escape and the close button keep the edits, and the diagonals and the
    // 3D view follow them; the ghost drawing stays until OK.
    void leavingKeepsEdits_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("close") << 2;
    }
    void leavingKeepsEdits()
    {
        QFETCH(int, way);
        DesignData *d = Current_Design();
        Show();
        QVERIFY(d->ghostView);
        Set_Cell(dialog->diagTableWidget, 1, 3, QStringLiteral("0"));
        Set_Check(dialog->diagTableWidget, 3, true);
        Set_Cell(dialog->diagTableWidget, 1, 4, QStringLiteral("100"));
        dialog->spinBottomWidth->setValue(12);
        d->rebuild3D = false;
        if (way == 0)
            QTest::mouseClick(dialog->CancelButton, Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(d->diagonalPlan1[3].connect, true);
        QCOMPARE(d->diagonalTabWidth, 12.0);
        QCOMPARE(Diagonal_List(d), (QList<QList<int>>{{3, 0, 4, 100}}));
        QVERIFY(d->rebuild3D);
        QVERIFY(d->ghostView);
    }

    // The hole boxes: divide 3, offset 10 and rounding 2 are stored as 3, 40 and 2;
    // the default shape resets the boxes and closes the model triangle.
    void modelBoxes()
    {
        DesignData *d = Current_Design();
        Show();
        dialog->tabWidget->setCurrentIndex(1);
        QTest::mouseClick(dialog->default_Button, Qt::LeftButton);
        QCOMPARE(dialog->n_Box->value(), 1);
        QCOMPARE(dialog->offsetBox->value(), 10);
        QCOMPARE(dialog->dcornerBox->value(), 2);
        QVERIFY(dialog->lineBox_D->isChecked());
        QVERIFY(d->diagonalPortFlags[0] && d->diagonalPortFlags[1]);
        DModelView *m = dialog->model_widget;
        QVERIFY(m->triangleFound);
        QVERIFY(std::fabs(m->corner.x() - 460.8) < 1e-9 && std::fabs(m->corner.y() - 362.88) < 1e-9);
        QCOMPARE(d->diagonalPortModel.size(), 1);
        dialog->n_Box->setValue(3);
        dialog->offsetBox->setValue(10);
        dialog->dcornerBox->setValue(2);
        QCOMPARE(d->diagonalPort.divisions, 3);
        QCOMPARE(d->diagonalPort.offsetMm, 40);
        QCOMPARE(d->diagonalPort.rounding, 2);
        QCOMPARE(d->diagonalPort.roundingFactor, 0.5);
        QCOMPARE(d->diagonalPortModel.size(), 3);
        dialog->offsetBox->setValue(7);
        QCOMPARE(d->diagonalPort.offsetMm, 28);

        // Dragging P6 up by 20 pixels moves P6 and P7 by 20 frame units (the screen
        // delta); the arrows left and right move nothing, up and down one unit.
        const QPointF p6 = d->diagonalPortPoints[6];
        const QPointF at(m->panX + m->zoom * p6.x(), m->panY + m->zoom * p6.y());
        Drag(m, at, at + QPointF(0, -20), 4);
        QCOMPARE(d->diagonalPortPoints[6].y(), p6.y() - 20);
        QCOMPARE(d->diagonalPortPoints[7].y(), p6.y() - 20);
        QCOMPARE(d->diagonalPortPoints[6].x(), p6.x());
        QCOMPARE(d->diagonalPort.corners[2], m->corner);
        QVERIFY(m->corner.y() < 362.88);
        m->selectedHandle = 6;
        QTest::keyClick(m, Qt::Key_Left);
        QTest::keyClick(m, Qt::Key_Right);
        QCOMPARE(d->diagonalPortPoints[6], QPointF(p6.x(), p6.y() - 20));
        QTest::keyClick(m, Qt::Key_Down);
        QCOMPARE(d->diagonalPortPoints[7].y(), p6.y() - 19);
        // A right click resets the view; the wheel zoom stops at 4 and 0.5.
        for (int k = 0; k < 12; ++k) {
            QWheelEvent wheel(QPointF(10, 10), m->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(m, &wheel);
        }
        QCOMPARE(m->zoom, 4.0);
        Send_Mouse(m, QEvent::MouseButtonPress, QPointF(5, 5), Qt::RightButton, Qt::RightButton);
        Send_Mouse(m, QEvent::MouseButtonRelease, QPointF(5, 5), Qt::RightButton, Qt::NoButton);
        QCOMPARE(m->zoom, 1.0);
        QCOMPARE(m->panX, 0.0);
    }

    // The top view: stored stations outside their ranges show clamped; a dragged top
    // point follows the upper surface, is stored, and the diagonals are rebuilt.
    void topView()
    {
        DesignData *d = Current_Design();
        Show();
        const int le = d->leStation[1];
        QVERIFY(le > 100);
        // The template's zones were never set: the first show places them.
        for (int k = 0; k < 8; ++k) {
            QVERIFY(d->diagonalTabStations[0][k] > le);
            QVERIFY(d->diagonalTabStations[1][k] < le && d->diagonalTabStations[1][k] >= 10);
        }
        dialog->hide();
        d->diagonalTabStations[1][0] = 3;
        d->diagonalTabStations[0][7] = 995;
        Show();
        dialog->tabWidget->setCurrentIndex(2);
        QCoreApplication::processEvents();
        DiaTopView *v = dialog->dia_top_widget;
        QCOMPARE(v->topStations[0], 10);
        QCOMPARE(v->bottomStations[7], 990);
        QCOMPARE(d->diagonalTabStations[1][0], 10);
        QCOMPARE(d->diagonalTabStations[0][7], 990);

        // Plan one diagonal and drag top point 2 toward the trailing edge.
        Set_Cell(dialog->diagTableWidget, 1, 3, QStringLiteral("0"));
        Set_Check(dialog->diagTableWidget, 3, true);
        Set_Cell(dialog->diagTableWidget, 1, 4, QStringLiteral("100"));
        QSignalSpy changed(v, &DiaTopView::back_to_dialog);
        const int s = v->topStations[2];
        const QPointF at(v->panX + v->zoom * v->topPoints[2].x(), v->panY + v->zoom * v->topPoints[2].y());
        Drag(v, at, at + QPointF(40, 0), 4);
        QVERIFY(changed.count() >= 2);
        const int moved = v->topStations[2];
        QVERIFY2(moved < s && moved > 0, qPrintable(QStringLiteral("%1 -> %2").arg(s).arg(moved)));
        QCOMPARE(d->diagonalTabStations[1][2], moved);
        QVERIFY(std::fabs(v->profile[moved].x() - (v->profile[s].x() + 40)) < 5);
        QCOMPARE(Diagonal_List(d), (QList<QList<int>>{{3, 0, 4, 100}}));
        QVERIFY(dialog->dia_crossport_widget->hasDiagonal);
        // A click that picks nothing still rebuilds on release; keys move the point by one unit.
        changed.clear();
        Send_Mouse(v, QEvent::MouseButtonPress, QPointF(3, 3), Qt::LeftButton, Qt::LeftButton);
        Send_Mouse(v, QEvent::MouseButtonRelease, QPointF(3, 3), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(v->selectedHandle, -1);
        // A right click resets the view.
        v->zoom = 2.5;
        v->panX = 300;
        Send_Mouse(v, QEvent::MouseButtonPress, QPointF(5, 5), Qt::RightButton, Qt::RightButton);
        Send_Mouse(v, QEvent::MouseButtonRelease, QPointF(5, 5), Qt::RightButton, Qt::NoButton);
        QCOMPARE(v->zoom, 1.0);
        QCOMPARE(v->panX, 40.0);
        QCOMPARE(v->panY, 192.0);
    }

    // "bottom diag. width [%]": W = 10 is a tab of 0.1 m x chord ratio; each bottom
    // zone spans half of it on each side of its row, measured on the 3D ribs.
    void bottomWidth()
    {
        DesignData *d = Current_Design();
        Show();
        dialog->tabWidget->setCurrentIndex(2);
        dialog->spinBottomWidth->setValue(10);
        QCOMPARE(d->diagonalTabWidth, 10.0);
        const double metresPerUnit = d->span / 2 / 1000;
        for (int i = d->firstRib; i < d->lastRib; ++i) {
            const double half = 0.05 * Chord_Ratio(d, i);
            for (int k = 0; k < 4; ++k) {
                const int a = d->rowStations[k + 2][i];
                for (int side = 0; side < 2; ++side) {
                    const int e = d->diagonalTabRangesA[2 * k + side][i];
                    const int step = side == 0 ? -1 : 1;
                    QVERIFY(e != a);
                    auto dist = [&](int s) {
                        return (d->ribProfiles[i][s] - d->ribProfiles[i][a]).length() * metresPerUnit;
                    };
                    // Within one station of the half tab on either side.
                    const double tolerance = std::fabs(dist(e + step) - dist(e)) + 1e-4;
                    QVERIFY2(std::fabs(dist(e) - half) <= 1.5 * tolerance,
                             qPrintable(QStringLiteral("rib %1 zone %2: %3 m for %4 m").arg(i).arg(k).arg(dist(e)).arg(half)));
                }
            }
        }
        // The top view shows the zones of rib 1.
        DiaTopView *v = dialog->dia_top_widget;
        for (int k = 0; k < 8; ++k)
            QCOMPARE(v->bottomStations[k], d->diagonalTabRangesA[k][1]);
        // The smallest width still gives zones.
        dialog->spinBottomWidth->setValue(1);
        for (int k = 0; k < 4; ++k)
            QVERIFY(d->diagonalTabRangesA[2 * k][1] < d->diagonalTabRangesA[2 * k + 1][1]);
    }

    // "diagonal id:" beyond the list shows the last diagonal; the box keeps its value.
    void panelView()
    {
        DesignData *d = Current_Design();
        Show();
        DiaCrossPort *p = dialog->dia_crossport_widget;
        QVERIFY(!p->hasDiagonal);   // the template plans none
        QCOMPARE(Diagonal_Header(p->diagonal), QStringLiteral("rib: 0  [0%]  -->  rib: 0 [0%] "));
        for (int r : {2, 5, 8, 11, 14}) {
            Set_Cell(dialog->diagTableWidget, 1, r, QStringLiteral("0"));
            Set_Check(dialog->diagTableWidget, r, true);
            Set_Cell(dialog->diagTableWidget, 1, r + 1, QStringLiteral("100"));
        }
        dialog->tabWidget->setCurrentIndex(2);
        QCoreApplication::processEvents();
        QCOMPARE(d->diagonals.size(), 5);
        dialog->dia_spinBox->setValue(99);
        QCOMPARE(d->diagonalPortRib, 4);
        QCOMPARE(dialog->dia_spinBox->value(), 99);
        QVERIFY(p->hasDiagonal);
        QCOMPARE(p->diagonal.first.rib, 14);
        QCOMPARE(Diagonal_Header(p->diagonal), QStringLiteral("rib: 14  [0%]  -->  rib: 15 [100%] "));
        // The shown diagonal is built: outline and, with a model, holes on its four zones.
        dialog->tabWidget->setCurrentIndex(1);
        QTest::mouseClick(dialog->default_Button, Qt::LeftButton);
        dialog->tabWidget->setCurrentIndex(2);
        QCoreApplication::processEvents();
        QVERIFY(p->diagonal.cutOutline.size() > 20);
        QCOMPARE(p->diagonal.holes.size(), 4);
        for (int k = 0; k < 4; ++k) {
            const double mm = Zone_Width_Mm(d, p->diagonal, k);
            QVERIFY2(std::fabs(mm - 10 * Chord_Ratio(d, 14)) < 3, qPrintable(QString::number(mm)));
        }
        for (int k = 0; k < 10; ++k) {
            QWheelEvent wheel(QPointF(10, 10), p->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(p, &wheel);
        }
        QCOMPARE(p->zoom, 0.5);
        Send_Mouse(p, QEvent::MouseButtonPress, QPointF(5, 5), Qt::RightButton, Qt::RightButton);
        Send_Mouse(p, QEvent::MouseButtonRelease, QPointF(5, 5), Qt::RightButton, Qt::NoButton);
        QCOMPARE(p->zoom, 1.0);
        QCOMPARE(p->panY, 0.17 * 768);
        // A smaller list hides the shown diagonal until another is chosen.
        Set_Check(dialog->diagTableWidget, 14, false);
        dialog->diag_has_changed();
        QCOMPARE(d->diagonals.size(), 4);
        QVERIFY(!p->hasDiagonal);
        QCOMPARE(Diagonal_Header(p->diagonal), QStringLiteral("rib: 0  [0%]  -->  rib: 0 [0%] "));
        dialog->dia_spinBox->setValue(2);
        QVERIFY(p->hasDiagonal);
        QCOMPARE(p->diagonal.first.rib, 8);
    }

    // A diagonal set in the plan, Ok, the dialog opened again: the cross-port
    // model page and the flat diagonal under the zones draw the design as it
    // is; what has nothing to draw says so.
    void pagesDrawCurrentState_data()
    {
        QTest::addColumn<QString>("h2");
        QTest::addColumn<QString>("h3");
        QTest::addColumn<bool>("shape");
        QTest::newRow("H 0 on rib 2 to H 100 on rib 3, model shaped") << "0" << "100" << true;
        QTest::newRow("H 0 to H 100, no model") << "0" << "100" << false;
        QTest::newRow("H 50 on rib 2: no diagonal") << "50" << "" << false;
    }
    void pagesDrawCurrentState()
    {
        QFETCH(QString, h2);
        QFETCH(QString, h3);
        QFETCH(bool, shape);
        DesignData *d = Current_Design();
        QVERIFY(!Diagonal_Model_Shaped(d));   // the template has none
        Show();
        Set_Cell(dialog->diagTableWidget, 1, 2, h2);
        Set_Check(dialog->diagTableWidget, 2, true);
        if (!h3.isEmpty())
            Set_Cell(dialog->diagTableWidget, 1, 3, h3);
        if (shape) {
            dialog->tabWidget->setCurrentIndex(1);
            QTest::mouseClick(dialog->default_Button, Qt::LeftButton);
        }
        QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        const bool diagonal = !h3.isEmpty();
        QCOMPARE(d->diagonals.size(), diagonal ? 1 : 0);

        dialog->tabWidget->setCurrentIndex(0);
        Show();
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).left(12).replace(QLatin1Char(' '), QLatin1Char('_'));
        dialog->tabWidget->setCurrentIndex(1);
        QCoreApplication::processEvents();
        Save_Shot(QStringLiteral("diag_reopen_model_%1.png").arg(tag));
        DModelView *m = dialog->model_widget;
        QCOMPARE(Diagonal_Model_Shaped(d), shape);
        // The model's outline and points in black, or the line that says there is none.
        const int dark = Count_Pixels(m, m->rect(), Dark);
        QVERIFY2(dark > 100, qPrintable(QString::number(dark)));
        if (shape) {
            QVERIFY(m->triangleFound);
            QVERIFY(!d->diagonalPortModel.isEmpty());
            const int red = Count_Pixels(m, m->rect(), [](const QColor &c) {
                return c.red() > 200 && c.green() < 60 && c.blue() < 60;
            });
            QVERIFY2(red > 100, qPrintable(QString::number(red)));   // the holes
        } else {
            // Text only: nothing beyond the first lines of the page.
            QCOMPARE(Count_Pixels(m, QRect(0, 60, m->width(), m->height() - 60), Dark), 0);
        }

        dialog->tabWidget->setCurrentIndex(2);
        dialog->dia_spinBox->setValue(2);   // held to the last diagonal there is
        QCoreApplication::processEvents();
        Save_Shot(QStringLiteral("diag_reopen_plane_%1.png").arg(tag));
        DiaCrossPort *p = dialog->dia_crossport_widget;
        QCOMPARE(p->hasDiagonal, diagonal);
        const QRect below(0, 60, p->width(), p->height() - 60);
        const int green = Count_Pixels(p, below, [](const QColor &c) {
            return c.green() > 200 && c.red() < 100 && c.blue() < 100;
        });
        if (diagonal) {
            QCOMPARE(p->diagonal.first.rib, 2);
            QCOMPARE(p->diagonal.second.rib, 3);
            QVERIFY(p->diagonal.cutOutline.size() > 20);
            QVERIFY2(green > 200, qPrintable(QString::number(green)));   // the cut outline
            QCOMPARE(p->diagonal.holes.size(), shape ? 4 : 0);
        } else {
            QCOMPARE(green, 0);
            const int text = Count_Pixels(p, QRect(190, 35, p->width() - 190, 22), Dark);
            QVERIFY2(text > 50, qPrintable(QString::number(text)));
        }
        QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
    }

    // Bottom widths out of the box's range are brought into it; a fraction stays.
    void bottomWidthOnShow_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("after");
        QTest::addColumn<int>("box");
        QTest::newRow("0") << 0.0 << 1.0 << 1;
        QTest::newRow("150") << 150.0 << 99.0 << 99;
        QTest::newRow("12.7") << 12.7 << 12.7 << 12;
        QTest::newRow("nan") << std::nan("") << 1.0 << 1;
    }
    void bottomWidthOnShow()
    {
        QFETCH(double, stored);
        QFETCH(double, after);
        QFETCH(int, box);
        Current_Design()->diagonalTabWidth = stored;
        Show();
        QCOMPARE(Current_Design()->diagonalTabWidth, after);
        QCOMPARE(dialog->spinBottomWidth->value(), box);
    }

    // No design loaded: no cells, no diagonals, and OK still works.
    void noDesign()
    {
        DesignPtr empty = DesignData::Create();
        *Current_Design() = *empty;
        Show();
        QCOMPARE(dialog->diagTableWidget->item(1, 0), nullptr);
        dialog->tabWidget->setCurrentIndex(2);
        dialog->tabWidget->setCurrentIndex(1);
        QCoreApplication::processEvents();
        QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QVERIFY(Current_Design()->diagonals.isEmpty());
    }

    // Pictures of the dialog for a look: the template as shipped, then with a few diagonals.
    void screenshots()
    {
        delete dialog;   // the views as a new dialog shows them
        dialog = new DiagDialog();
        Show();
        Save_Shot(QStringLiteral("diag_plan_template.png"));
        dialog->tabWidget->setCurrentIndex(2);
        Save_Shot(QStringLiteral("diag_plane_template.png"));
        dialog->tabWidget->setCurrentIndex(0);
        for (int r : {1, 5, 9}) {
            Set_Cell(dialog->diagTableWidget, 1, r, QStringLiteral("0"));
            Set_Check(dialog->diagTableWidget, r, true);
            Set_Cell(dialog->diagTableWidget, 1, r + 1, QStringLiteral("100"));
            Set_Cell(dialog->diagTableWidget, 3, r, QStringLiteral("L"));
        }
        Set_Cell(dialog->diagTableWidget_2, 1, 2, QStringLiteral("100"));
        Set_Check(dialog->diagTableWidget_2, 2, true);
        Set_Cell(dialog->diagTableWidget_2, 1, 3, QStringLiteral("0"));
        Save_Shot(QStringLiteral("diag_plan_diagonals.png"));
        dialog->tabWidget->setCurrentIndex(1);
        QTest::mouseClick(dialog->default_Button, Qt::LeftButton);
        dialog->n_Box->setValue(2);
        Save_Shot(QStringLiteral("diag_model.png"));
        dialog->tabWidget->setCurrentIndex(2);
        dialog->spinBottomWidth->setValue(10);
        dialog->dia_spinBox->setValue(1);
        Save_Shot(QStringLiteral("diag_plane_diagonals.png"));
        dialog->tabWidget->setCurrentIndex(3);
        Save_Shot(QStringLiteral("diag_tip.png"));
        QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
    }
};

KORVANE_TEST_MAIN(TestDiagDialog)
#include "tst_diagdialog.moc"
