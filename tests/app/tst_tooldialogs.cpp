#include "korvane_test.h"

#include "airfoils/editairfoildialog.h"
#include "airfoils/importairfoildialog.h"
#include "airfoils/skintdialog.h"
#include "bridle/bridledialog.h"
#include "cfd/apamedialog.h"
#include "dxf/dxfpreviewdialog.h"
#include "shape/flatwingdialog.h"
#include "shape/frontviewdialog.h"
#include "shape/linemorphdialog.h"
#include "shape/midlinedialog.h"
#include "shape/pilotdialog.h"
#include "ui/datadialog.h"
#include "record/globals.h"
#include "app/mainwindow.h"
#include "ui/scaledialog.h"
#include "structure/crosslabdialog.h"
#include "structure/diagdialog.h"
#include "structure/miscportdialog.h"
#include "structure/stripesdialog.h"

#include <functional>
#include <memory>

namespace {

// Warnings Qt gives when a connection or call made by name finds nothing.
QStringList lookupWarnings;
QtMessageHandler previousHandler = nullptr;

void Catch_Lookup_Warnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.contains(QLatin1String("connectSlotsByName")) || text.contains(QLatin1String("QObject::connect"))
        || text.contains(QLatin1String("invokeMethod")) || text.contains(QLatin1String("No such method"))
        || text.contains(QLatin1String("No such slot")) || text.contains(QLatin1String("No such signal")))
        lookupWarnings << text;
    if (previousHandler)
        previousHandler(type, context, text);
}

} // namespace

using Maker = std::function<QDialog *()>;
Q_DECLARE_METATYPE(Maker)

// The tool dialogs as the main window meets them: how each treats the design
// record when it is shown, cancelled or closed.
class TestToolDialogs : public QObject {
    Q_OBJECT
private slots:
    void showTakesABackupThatCancelAndCloseRestore_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::newRow("FlatWingDialog") << Maker([] { return new FlatWingDialog(); });
        QTest::newRow("FrontViewDialog") << Maker([] { return new FrontViewDialog(); });
        QTest::newRow("MidLineDialog") << Maker([] { return new MidLineDialog(); });
        QTest::newRow("LineMorphDialog") << Maker([] { return new LineMorphDialog(); });
        QTest::newRow("SkintDialog") << Maker([] { return new SkintDialog(); });
        QTest::newRow("BridleDialog") << Maker([] { return new BridleDialog(); });
        QTest::newRow("CrossLabDialog") << Maker([] { return new CrossLabDialog(); });
        QTest::newRow("MiscPortDialog") << Maker([] { return new MiscPortDialog(); });
        QTest::newRow("StripesDialog") << Maker([] { return new StripesDialog(); });
        QTest::newRow("ScaleDialog") << Maker([] { return new ScaleDialog(); });
    }
    void showTakesABackupThatCancelAndCloseRestore()
    {
        QFETCH(Maker, make);
        std::unique_ptr<QDialog> dialog(make());
        DesignData *d = Current_Design();

        // Never shown: Escape must not put a stale record over the design.
        d->span = 11.5;
        dialog->reject();
        QCOMPARE(d->span, 11.5);

        // Escape (reject) puts back the record of the show ...
        dialog->show();
        d->span = 13.25;
        d->masterAirfoilNames[0] = QStringLiteral("edited");
        dialog->reject();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(d->span, 11.5);
        QVERIFY(d->masterAirfoilNames[0] != QStringLiteral("edited"));

        // ... so does the window's close button ...
        dialog->show();
        d->span = 14.0;
        dialog->close();
        QCOMPARE(d->span, 11.5);

        // ... while accepting keeps the edit, and the next show backs up the new state.
        dialog->show();
        d->span = 12.0;
        dialog->accept();
        QCOMPARE(d->span, 12.0);
        dialog->show();
        d->span = 9.0;
        dialog->reject();
        QCOMPARE(d->span, 12.0);
    }

    void dialogsWithoutBackupLeaveTheDesign_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::newRow("PilotDialog") << Maker([] { return new PilotDialog(); });
        QTest::newRow("DiagDialog") << Maker([] { return new DiagDialog(); });
        QTest::newRow("ImportAirFoilDialog") << Maker([] { return new ImportAirFoilDialog(); });
        QTest::newRow("EditAirFoilDialog") << Maker([] { return new EditAirFoilDialog(); });
        QTest::newRow("ApameDialog") << Maker([] { return new ApameDialog(); });
        QTest::newRow("DxfPreviewDialog") << Maker([] { return new DxfPreviewDialog(); });
        // General data: only its Cancel button restores; Escape and closing just hide it.
        QTest::newRow("DataDialog") << Maker([] { return new DataDialog(); });
    }
    void dialogsWithoutBackupLeaveTheDesign()
    {
        QFETCH(Maker, make);
        std::unique_ptr<QDialog> dialog(make());
        DesignData *d = Current_Design();
        d->span = 11.5;
        dialog->show();
        d->span = 13.0;
        dialog->reject();
        QCOMPARE(d->span, 13.0);
        dialog->show();
        d->span = 14.0;
        dialog->close();
        QCOMPARE(d->span, 14.0);
    }

    void generalDataShowKeepsTheCellCountFlag()
    {
        // Only the bridle manager clears it, together with the line groups.
        DataDialog dialog;
        App_State()->cellCountChanged = true;
        Current_Design()->span = 10.0;
        dialog.show();
        QVERIFY(App_State()->cellCountChanged);
        QCOMPARE(dialog.Backup()->span, 10.0);
        dialog.hide();
    }

    void bridleClearsTheLineGroupsAfterACellCountChange()
    {
        DesignData *d = Current_Design();
        auto fill = [d] {
            for (LineGroup &g : d->bridle.lineGroups) {
                g.id_PointList = {1, 2, 3};
                g.PointList = {QPoint(1, 1)};
                g.LineNode_List = {QPoint(0, 1)};
                g.LineProp_List = {LineProp()};
                g.headA = 3;
                g.headD = 1;
                g.nodeIds[0] = 7;
                g.lines[0].length = 0.5;
            }
        };
        BridleDialog dialog;

        // Unchanged cell count: the groups stay.
        fill();
        App_State()->cellCountChanged = false;
        dialog.show();
        QCOMPARE(d->bridle.lineGroups[5].id_PointList.size(), 3);
        QCOMPARE(d->bridle.lineGroups[0].headA, 3);
        dialog.hide();

        // A new cell count: every group loses its lines (the edited groups start
        // again from the attachment nodes of the new count) and the flag is cleared.
        App_State()->cellCountChanged = true;
        dialog.show();
        QVERIFY(!App_State()->cellCountChanged);
        for (int slot = 0; slot < 6; ++slot) {
            const LineGroup &g = d->bridle.lineGroups[slot];
            QVERIFY(g.LineNode_List.isEmpty());
            QVERIFY(g.LineProp_List.isEmpty());
            QCOMPARE(g.headC, 0);
            QCOMPARE(g.headD, 0);
            int perRow = 0;
            for (int rib = d->firstRib; rib <= d->lastRib; ++rib)
                perRow += rib == 0 ? 1 : 2;
            const int nodes = slot == 0 ? 0 : 8 * perRow;
            QCOMPARE(int(g.id_PointList.size()), nodes);
            QCOMPARE(int(g.PointList.size()), nodes);
            QCOMPARE(g.headA, nodes);
            QCOMPARE(g.nodeIds[0], 0);
        }
        // The backup holds the record as it was shown: Cancel brings the groups back.
        QCOMPARE(dialog.Backup()->bridle.lineGroups[2].id_PointList.size(), 3);
        dialog.hide();
    }

    // The forms' on_<object>_<signal> slots are joined by name when the forms are
    // built; every one must find its object and signal, and nothing else may be
    // looked up by name without resolving.
    void everyNamedConnectionResolves()
    {
        lookupWarnings.clear();
        previousHandler = qInstallMessageHandler(Catch_Lookup_Warnings);
        {
            // The main window builds its tool dialogs and joins them up.
            MainWindow window;
            window.Create_Dialogs();
            QCoreApplication::processEvents();
            QVERIFY(window.findChildren<QDialog *>().size() >= 5);
            // Some dialogs built alone, without the main window.
            for (auto make : {std::function<QDialog *()>([] { return new FlatWingDialog(); }),
                              std::function<QDialog *()>([] { return new DiagDialog(); }),
                              std::function<QDialog *()>([] { return new DataDialog(); }),
                              std::function<QDialog *()>([] { return new ScaleDialog(); }),
                              std::function<QDialog *()>([] { return new PilotDialog(); })})
                delete make();
        }
        qInstallMessageHandler(previousHandler);
        previousHandler = nullptr;
        QVERIFY2(lookupWarnings.isEmpty(), qPrintable(lookupWarnings.join(QLatin1Char('\n'))));
    }

    void structureDialogsAskTheMainWindowToRedraw_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("CrossLabDialog::to_glwidget") << 0;
        QTest::newRow("MiscPortDialog::toglwidget") << 1;
        QTest::newRow("StripesDialog::toglwidget") << 2;
    }
    void structureDialogsAskTheMainWindowToRedraw()
    {
        QFETCH(int, which);
        MainWindow window;
        QSignalSpy refresh(&window, &MainWindow::refresh_GL);
        DesignData *d = Current_Design();
        d->inflatedView = true;
        d->ghostView = true;
        if (which == 0) {
            CrossLabDialog dialog(&window);
            emit dialog.to_glwidget();
        } else if (which == 1) {
            MiscPortDialog dialog(&window);
            emit dialog.toglwidget();
        } else {
            StripesDialog dialog(&window);
            emit dialog.toglwidget();
        }
        QCOMPARE(refresh.count(), 1);
        QVERIFY(!d->inflatedView);
        QVERIFY(!d->ghostView);
    }

    void airfoilDialogKeepsItsMorphingDialog()
    {
        ImportAirFoilDialog import;
        EditAirFoilDialog edit;
        QCOMPARE(import.Edit_Dialog(), nullptr);
        import.Set_Edit_Dialog(&edit);
        QCOMPARE(import.Edit_Dialog(), &edit);
    }
};

KORVANE_TEST_MAIN(TestToolDialogs)
#include "tst_tooldialogs.moc"
