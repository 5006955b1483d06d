/*
 * Drives a real MainWindow through Qt Test and checks what a user would meet: start-up, folders,
 * titles, status texts, menus, tool bar, dialogs, the terms of use and the helper programs it
 * starts. Most tests share one long-lived window, while those that close a window, take its
 * connections apart or need a fresh start build their own. Message boxes and file dialogs go to
 * hooks that record the request and return a prepared answer, so no test waits for a person. The
 * application state and the current design are shared by all the windows, so what one test leaves
 * there is what the next one finds.
 */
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
#include "ui/dialogseam.h"
#include "ui/scaledialog.h"
#include "structure/crosslabdialog.h"
#include "structure/diagdialog.h"
#include "structure/miscportdialog.h"
#include "structure/stripesdialog.h"
#include "view3d/designdialog.h"
#include "record/globals.h"
#include "app/mainwindow.h"
#include "app/termsdialog.h"
#include "view3d/glwidget.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <map>
#include <memory>

using Slot = void (MainWindow::*)();

// Qt Test calls initTestCase first, then the private slots in the order they are declared, with
// init before each test and each data row, and cleanupTestCase last. A slot ending in _data fills
// the table for the slot of the same name without that ending. A new test that changes the shared
// window should put back what later tests read, as the existing ones do with the current file
// name.
class TestMainWindow : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> w;       // the window as a designer finds it after start-up
    std::unique_ptr<MainWindow> wired;   // a window whose wiring the action table takes apart
    QString programFolder;
    // Taken from the KORVANE_WORK_DIR environment variable. initTestCase deletes this folder with
    // all its contents, so it must never point at a folder with real designs.
    QString workFolder;

    // What the seam saw: the boxes and file dialogs a slot asked for.
    QStringList boxes;
    // Each entry is "caption|folder|filter", so a test can compare a whole request as one string.
    QStringList fileDialogs;
    // The value the standard message box hook hands back as the pressed button. init sets it to
    // Cancel again before each test, so a test that wants Ok has to say so itself.
    int boxAnswer = QMessageBox::Cancel;

    static QString Template_Path()
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/template.ini");
    }

    // The program folder of a test is the test's own folder: give it the template
    // that the build puts beside the program.
    static bool Provide_Template()
    {
        // QFile::copy refuses to overwrite, so a template left by an earlier run would make the
        // copy fail. The result of the removal is ignored because there may be nothing to remove.
        QFile::remove(Template_Path());
        return QFile::copy(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"),
                           Template_Path());
    }

    // Collects the window's nineteen dialog pointers in a fixed order. Visible_Dialogs reports
    // names in this order, and aSecondShowCreatesNothingAndReadsNoTemplate compares two such lists
    // pointer by pointer. A dialog added to the window has to be added here too, or the tests for
    // visibility and ownership will not notice it.
    static QList<QWidget *> Dialogs(MainWindow *m)
    {
        return {m->dataDialog, m->importAirFoilDialog, m->editAirFoilDialog, m->flatWingDialog,
                m->frontViewDialog, m->midLineDialog, m->lineMorphDialog, m->bridleDialog,
                m->skintDialog, m->diagDialog, m->scaleDialog, m->termsDialog, m->apameDialog,
                m->pilotDialog, m->crossLabDialog, m->miscPortDialog, m->dxfPreviewDialog,
                m->stripesDialog, m->designDialog};
    }

    // Gives the class names of the dialogs now on screen. Comparing the whole list with a single
    // name proves two things at once: that the wanted dialog is open and that no other one is.
    static QStringList Visible_Dialogs(MainWindow *m)
    {
        QStringList names;
        for (QWidget *d : Dialogs(m))
            if (d && d->isVisible())
                names << QString::fromLatin1(d->metaObject()->className());
        return names;
    }

    // Unlike Visible_Dialogs this does not check for null, so it needs a window whose start-up has
    // already created its dialogs.
    static void Hide_Dialogs(MainWindow *m)
    {
        for (QWidget *d : Dialogs(m))
            d->hide();
    }

    // Reads the labels placed directly in the status bar. Text set through showMessage is not a
    // label and does not appear here, so tests look at currentMessage() for that. The list keeps
    // its length, so a label left behind by an earlier text shows up as an extra entry.
    static QStringList Status_Texts(MainWindow *m)
    {
        QStringList texts;
        for (QLabel *l : m->statusBar()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
            texts << l->text();
        return texts;
    }

    // Turns a menu or tool bar into a list of object names with "-" for each separator. Two
    // separators in a row give two entries, so order, number and grouping can all be compared in
    // one step.
    static QStringList Entries(const QList<QAction *> &actions)
    {
        QStringList names;
        for (QAction *a : actions)
            names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        return names;
    }

    // Builds a window and shows it, which is how the program brings it up. The caller owns the
    // result, and the window is destroyed when the pointer goes out of scope.
    std::unique_ptr<MainWindow> Started_Window()
    {
        auto m = std::make_unique<MainWindow>();
        m->show();
        return m;
    }

private slots:
    // Prepares the folders, the template and the hooks before the shared window is made, and this
    // order matters: start-up reads the template, and a box asked for before the hooks are set
    // would not be recorded. If a check fails here, Qt Test runs none of the tests.
    void initTestCase()
    {
        programFolder = QCoreApplication::applicationDirPath();
        workFolder = qEnvironmentVariable("KORVANE_WORK_DIR");
        // This has to come before the removal below: a QDir made from an empty string means the
        // current directory, so an unset variable would delete the contents of that directory
        // instead.
        QVERIFY(!workFolder.isEmpty());
        // A fresh machine: no work folders yet.
        QDir(workFolder).removeRecursively();
        QVERIFY(Provide_Template());

        // Records the box as "title|text|informative text" and answers with whatever boxAnswer
        // holds at that moment. The lambda reads the member when it is called, so a test can
        // change the answer without installing a new hook.
        Set_Message_Box_Hook([this](QMessageBox &box) {
            boxes << box.windowTitle() + QStringLiteral("|") + box.text() + QStringLiteral("|")
                         + box.informativeText();
            return boxAnswer;
        });
        // An empty result is what Qt's own file dialogs return when the user cancels, so a slot
        // that asks for a file goes no further than the request recorded here.
        Set_File_Dialog_Hook([this](const FileDialogRequest &r) {
            fileDialogs << r.caption + QStringLiteral("|") + r.folder + QStringLiteral("|") + r.filter;
            return QString();
        });

        w = Started_Window();
    }

    // Clears what the hooks recorded, so each data row sees its own boxes and file dialogs and
    // nothing from the row before. It does not reinstall the hooks themselves, so a test that
    // replaces one has to put it back.
    void init()
    {
        boxes.clear();
        fileDialogs.clear();
        boxAnswer = QMessageBox::Cancel;
    }

    void cleanupTestCase()
    {
        // This pointer is still null if actionTable was not run, for example when a single test
        // was picked on the command line. Resetting a null pointer does nothing.
        wired.reset();
        w.reset();
        QFile::remove(Template_Path());
    }

    // Checks the state right after the first show. The terms flag lives in the shared application
    // state and not in the window, so it is set to false before the window is built; otherwise the
    // last check could read an answer given elsewhere.
    void startUpLeavesTheWindowReadyWithTermsOnTop()
    {
        // A window of its own, started as the program starts: nobody has answered the
        // terms yet, and no other test has touched it.
        App_State()->termsAccepted = false;
        const std::unique_ptr<MainWindow> m = Started_Window();
        QCOMPARE(m->windowTitle(), QStringLiteral("KV5 (Korvane)"));
        QCOMPARE(m->statusBar()->currentMessage(), QStringLiteral("Ready"));
        // Title bar and close button only: no minimise, no maximise.
        QCOMPARE(int(m->windowFlags() & ~Qt::WindowType_Mask), 0x3000);

        // Design widgets wait for a design; File, Help and the companion menu work.
        QVERIFY(!m->openglwidget->isEnabled());
        QVERIFY(!m->toolBar->isEnabled());
        QVERIFY(!m->menuActions->isEnabled());
        QVERIFY(m->menuMenu->isEnabled());
        QVERIFY(m->menuHelp->isEnabled());
        QVERIFY(m->menuVeltrane->isEnabled());

        QVERIFY(!m->File_Open());
        // Until a design is opened the file name is the bare word "template", without a folder or
        // an ending. The full path of the file that was read is kept in designPath of the
        // application state.
        QCOMPARE(m->Current_File(), QStringLiteral("template"));
        QCOMPARE(m->Last_Loaded_Path(), QStringLiteral("template"));
        QCOMPARE(App_State()->designPath, programFolder + QStringLiteral("/template.ini"));

        // The nineteen dialogs exist, hidden but for the terms of use.
        for (QWidget *d : Dialogs(m.get()))
            QVERIFY(d != nullptr);
        QCOMPARE(Visible_Dialogs(m.get()), QStringList{QStringLiteral("TermsDialog")});
        // The mask takes out the bits that tell the type of window, so that the hints alone are
        // compared. The exact value catches an unwanted extra hint, and the next check names the
        // one hint that matters most here.
        const Qt::WindowFlags f = m->termsDialog->windowFlags();
        QCOMPARE(int(f & ~Qt::WindowType_Mask), 0x43000);
        QVERIFY(f & Qt::WindowStaysOnTopHint);
        QVERIFY(!App_State()->termsAccepted);
    }

    // Checks each folder twice, as the window reports it and as the shared application state holds
    // it, since a change to one without the other would split the program's idea of where files
    // go.
    void foldersAreSetUpAndCreated()
    {
        QCOMPARE(w->Program_Folder(), programFolder);
        // The working directory is moved to the program folder as well, so relative paths resolve
        // from there.
        QCOMPARE(QDir::currentPath(), programFolder);
        QDir up(programFolder);
        up.cdUp();
        QCOMPARE(App_State()->parentFolder, up.absolutePath());
        QCOMPARE(w->Work_Folder(), workFolder);
        QCOMPARE(w->Designs_Folder(), workFolder + QStringLiteral("/Paragliders"));
        QCOMPARE(w->Airfoils_Folder(), workFolder + QStringLiteral("/Airfoils"));
        QCOMPARE(App_State()->workFolder, workFolder);
        QCOMPARE(App_State()->designsFolder, w->Designs_Folder());
        QCOMPARE(App_State()->airfoilsFolder, w->Airfoils_Folder());
        QCOMPARE(App_State()->programFolder, programFolder);
        // initTestCase removed the whole work folder before the window was built, so these folders
        // can only be here because start-up made them.
        QVERIFY(QFileInfo(w->Designs_Folder()).isDir());
        QVERIFY(QFileInfo(w->Airfoils_Folder()).isDir());
    }

    // Hides and shows the shared window once more. Both counters must still be 1, and the dialog
    // pointers must be the same as before, which would not hold if a second show built new
    // dialogs.
    void aSecondShowCreatesNothingAndReadsNoTemplate()
    {
        const QList<QWidget *> before = Dialogs(w.get());
        w->hide();
        // Without this the "Ready" from the first show might still stand, and the last check would
        // prove nothing. Cleared first, the message must have been written again by the second
        // show.
        w->statusBar()->clearMessage();
        w->show();
        QCOMPARE(w->Init_Count(), 1);
        QCOMPARE(w->Template_Load_Count(), 1);
        QCOMPARE(Dialogs(w.get()), before);
        QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("Ready"));
    }

    // Update_Title takes the last part of the current path, so ".../Paragliders/wing.prg" gives
    // "wing.prg" in the title and in the design's fileName. It also switches off both view modes
    // and asks for one redraw. The file is never created here, so the title depends on the path
    // text alone.
    void titleNamesTheDesignFile()
    {
        DesignData *d = Current_Design();
        // Both flags start as true so that finding them false afterwards shows that Update_Title
        // cleared them.
        d->inflatedView = true;
        d->ghostView = true;
        QSignalSpy refresh(w.get(), &MainWindow::refresh_GL);
        w->Set_Current_File(w->Designs_Folder() + QStringLiteral("/wing.prg"));
        w->Update_Title();
        QCOMPARE(w->windowTitle(), QStringLiteral("korvane   KV5        Current file: wing.prg"));
        QCOMPARE(d->fileName, QStringLiteral("wing.prg"));
        QVERIFY(!d->inflatedView);
        QVERIFY(!d->ghostView);
        QCOMPARE(refresh.count(), 1);
        // Later tests use the same window, so the name it had after start-up is put back.
        w->Set_Current_File(QStringLiteral("template"));
    }

    // The status bar shows the latest message only, however many came before.
    void statusShowsTheLatestText()
    {
        w->PaintStatusLabel(QStringLiteral("one"));
        w->PaintStatusLabel(QStringLiteral("two"));
        w->PaintStatusLabel(QStringLiteral("three"));
        // Exactly one entry is expected: a label that was added for each text instead of being
        // replaced would give three.
        QCOMPARE(Status_Texts(w.get()), QStringList({"three"}));
        // No standing message covers it.
        QVERIFY(w->statusBar()->currentMessage().isEmpty());
    }

    // The folder name is "Dxf" plus the file name up to its first dot, so "wing.old.prg" gives
    // "Dxfwing" and not "Dxfwing.old". It lies directly in the work folder, beside Paragliders and
    // not inside it. Blanks in the name are kept.
    void outputFolderIsDxfAndBaseName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("folder");
        QTest::newRow("wing.prg") << QStringLiteral("/Paragliders/wing.prg") << QStringLiteral("/Dxfwing");
        QTest::newRow("wing.old.prg") << QStringLiteral("/Paragliders/wing.old.prg") << QStringLiteral("/Dxfwing");
        QTest::newRow("name with blanks") << QStringLiteral("/Paragliders/my wing.prg")
                                          << QStringLiteral("/Dxfmy wing");
    }
    void outputFolderIsDxfAndBaseName()
    {
        QFETCH(QString, file);
        QFETCH(QString, folder);
        // Two of the rows lead to the same folder, Dxfwing. Removing it first makes each row prove
        // that Make_Dxf_Folder created it, and not the row before.
        QDir(workFolder + folder).removeRecursively();
        w->Set_Current_File(workFolder + file);
        w->Make_Dxf_Folder();
        QCOMPARE(w->Output_Folder(), workFolder + folder);
        QCOMPARE(App_State()->outputFolder, workFolder + folder);
        QVERIFY(QFileInfo(workFolder + folder).isDir());
        // A folder called plain "Dxf" would mean that the folder was made before the base name was
        // added to it.
        QVERIFY(!QFileInfo::exists(workFolder + QStringLiteral("/Dxf")));
        w->Set_Current_File(QStringLiteral("template"));
    }

    // Make_Dxf_Folder has no result that a caller could check here, so the status bar is where the
    // failure shows. The text must hold both the reason and the folder name.
    void outputFolderThatCannotBeMadeIsReported()
    {
        // A plain file where the folder should go.
        QFile blocker(workFolder + QStringLiteral("/Dxfblocked"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A file name without any folder still leads to the work folder, so "blocked.prg" gives
        // Dxfblocked, exactly where the plain file is.
        w->Set_Current_File(QStringLiteral("blocked.prg"));
        w->Make_Dxf_Folder();
        const QStringList texts = Status_Texts(w.get());
        // Checked before last() is called, because last() must not be used on an empty list.
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.last().contains(QStringLiteral("cannot create")), qPrintable(texts.last()));
        QVERIFY(texts.last().contains(QStringLiteral("Dxfblocked")));
        w->Set_Current_File(QStringLiteral("template"));
    }

    // Every action: its text, tool tip, icon, and the one slot of the window it runs.
    void actionTable_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("slot");
        // A null tip means that the tool tip equals the text, which is what QAction supplies when
        // no tip is set. An empty icon means that the action must have none, and an empty slot
        // that it must not be connected to the window at all. The action's object name also serves
        // as the name of the row.
        auto row = [](const char *a, const char *text, const char *tip, const char *icon, const char *slot) {
            QTest::newRow(a) << QString::fromLatin1(a) << QString::fromUtf8(text)
                             << QString::fromUtf8(tip ? tip : text) << QString::fromLatin1(icon)
                             << QString::fromLatin1(slot);
        };
        row("actionNew", "New", nullptr, "", "MakeNewFile");
        row("actionOpen", "Open", nullptr, "", "OpenMyFile");
        row("actionSave", "Save", nullptr, "", "Save_Changes");
        row("actionSave_as", "Save as...", "Save as", "", "SaveToFile");   // the toolkit drops the dots
        row("actionGenerate_scaled_model", "Generate scaled model", nullptr, "", "ShowScaleDialog");
        row("actionExit", "Exit", nullptr, "", "Quit");
        row("actionAbout_program", "About  program", nullptr, "", "About");
        row("actionTerm_of_use", "Terms  of use", nullptr, "", "ReadTermsDialog");
        row("actionGeneral_data", "General data", nullptr, "General data 2.png", "on_actionGeneral_data_triggered");
        row("actionAirfoils", "Airfoils", nullptr, "Airfoil 2.png", "on_actionAirfoils_triggered");
        row("actionFlat_shape", "Flat shape", nullptr, "Top view 2.png", "on_actionFlat_shape_triggered");
        row("actionBase_line", "Base line", nullptr, "Front view 2.png", "on_actionBase_line_triggered");
        row("actionVent_and_lines", "Vent and lines", nullptr, "ABC lines 2.png", "on_actionVent_and_lines_triggered");
        row("actionLines_morphing", "Lines morphing", nullptr, "Lines morphing 2.png",
            "on_actionLines_morphing_triggered");
        row("actionBridle", "Bridle manager", nullptr, "Bridle 2.png", "on_actionBridle_triggered");
        row("actionBillow_compensation", "Billow compensation", nullptr, "Billow 2.png",
            "on_actionBillow_compensation_triggered");
        row("actionDiagonal_ribs", "Diagonal ribs", nullptr, "Diagonals 2.png", "on_actionDiagonal_ribs_triggered");
        row("actionGraphics", "Graphics", nullptr, "Graphic design 2.png", "on_actionGraphics_triggered");
        row("actionCFD_analysis", "CFD analysis", nullptr, "CFD 2.png", "on_actionCFD_analysis_triggered");
        row("actionPilot_position", "Pilot position", nullptr, "Side view 2.png", "on_actionPilot_position_triggered");
        row("actionCross_ports", "Cross-ports", "Cross-ports", "Cross ports 2.png", "on_actionCross_ports_triggered");
        row("actionPreview_and_export", "Preview and export", nullptr, "DXF 2.png",
            "on_actionPreview_and_export_triggered");
        // "(help)" is not the expected text but a mark: actionTable then looks for two fragments
        // in the long mouse help instead of comparing all of it.
        row("actionToolTip", "mouse toolTip", "(help)", "", "");
        row("actionReinforcements", "Reinforcements", "Reinforcements", "Misc 2.png",
            "on_actionReinforcements_triggered");
        row("actionManage_stripes_2", "Manage straps", nullptr, "addits.png", "on_actionManage_stripes_2_triggered");
        // From here on come the entries of the Edit menu, which mostly run the same slot as their
        // tool bar twin: actionGeneral_data_2 and actionGeneral_data both end in
        // on_actionGeneral_data_triggered. Cross ports, reinforcements and straps are the
        // exceptions, with one slot for the menu and another for the tool bar.
        row("actionGeneral_data_2", "general data", nullptr, "General data 2.png", "on_actionGeneral_data_triggered");
        row("actionBase_line_face_view", "base line(face view)", nullptr, "Front view 2.png",
            "on_actionBase_line_triggered");
        row("action_flat_shape", "flat shape (top view)", nullptr, "Top view 2.png", "on_actionFlat_shape_triggered");
        row("actionLine_positins", "Line positins", nullptr, "ABC lines 2.png", "on_actionVent_and_lines_triggered");
        row("actionLine_s_morfing_closed_cells", "line's morfing,closed cells", nullptr, "Lines morphing 2.png",
            "on_actionLines_morphing_triggered");
        row("actionAirfoils_import_morph", "Airfoils,import,morph", nullptr, "Airfoil 2.png",
            "on_actionAirfoils_triggered");
        row("actionCross_ports_menu", "Cross ports", "Cross ports", "Cross ports 2.png",
            "on_actionCross_ports_menu_triggered");
        row("actionReinforcements_menu", "Reinforcements", nullptr, "Misc 2.png",
            "on_actionReinforcements_menu_triggered");
        row("actionView_pilot_s_position", "View pilot's position", nullptr, "Side view 2.png",
            "on_actionPilot_position_triggered");
        row("actionDiagonals", "Diagonals", nullptr, "Diagonals 2.png", "on_actionDiagonal_ribs_triggered");
        row("actionBillow_compensation_2", "billow compensation", nullptr, "Billow 2.png",
            "on_actionBillow_compensation_triggered");
        row("actionBridle_2", "Bridle", nullptr, "Bridle 2.png", "on_actionBridle_triggered");
        row("actionDxf_preview_and_export", "Dxf preview and export", nullptr, "DXF 2.png",
            "on_actionPreview_and_export_triggered");
        row("actionCFD_analysis_2", "CFD analysis", nullptr, "CFD 2.png", "on_actionCFD_analysis_triggered");
        row("actionDesign_lower_and_upper_surface", "Design (lower and upper surface)", nullptr,
            "Graphic design 2.png", "on_actionGraphics_triggered");
        row("actionManage_stripes", "Manage straps", "Manage straps", "addits.png",
            "on_actionManage_stripes_triggered");
        row("actionFoil_creator", "foil creator", nullptr, "", "on_actionFoil_creator_triggered");
        row("actionFoil_analysis", "foil analysis", nullptr, "", "on_actionFoil_analysis_triggered");
    }
    // Compares how one action looks, then proves its connection by removing it: disconnect returns
    // true only when there was something to remove. Nothing is triggered, so no slot runs during
    // this test.
    void actionTable()
    {
        QFETCH(QString, action);
        QFETCH(QString, text);
        QFETCH(QString, toolTip);
        QFETCH(QString, icon);
        QFETCH(QString, slot);

        // Maps the names used in the table to member pointers, because a connection made with a
        // pointer can only be found again with that same pointer. A new slot name in the table
        // needs an entry here as well; at() throws for a name it does not know.
        static const std::map<QString, Slot> slotTable = {
            {"MakeNewFile", &MainWindow::MakeNewFile},
            {"OpenMyFile", &MainWindow::OpenMyFile},
            {"Save_Changes", &MainWindow::Save_Changes},
            {"SaveToFile", &MainWindow::SaveToFile},
            {"ShowScaleDialog", &MainWindow::ShowScaleDialog},
            {"Quit", &MainWindow::Quit},
            {"About", &MainWindow::About},
            {"ReadTermsDialog", &MainWindow::ReadTermsDialog},
            {"on_actionGeneral_data_triggered", &MainWindow::on_actionGeneral_data_triggered},
            {"on_actionAirfoils_triggered", &MainWindow::on_actionAirfoils_triggered},
            {"on_actionFlat_shape_triggered", &MainWindow::on_actionFlat_shape_triggered},
            {"on_actionBase_line_triggered", &MainWindow::on_actionBase_line_triggered},
            {"on_actionVent_and_lines_triggered", &MainWindow::on_actionVent_and_lines_triggered},
            {"on_actionLines_morphing_triggered", &MainWindow::on_actionLines_morphing_triggered},
            {"on_actionBridle_triggered", &MainWindow::on_actionBridle_triggered},
            {"on_actionBillow_compensation_triggered", &MainWindow::on_actionBillow_compensation_triggered},
            {"on_actionDiagonal_ribs_triggered", &MainWindow::on_actionDiagonal_ribs_triggered},
            {"on_actionGraphics_triggered", &MainWindow::on_actionGraphics_triggered},
            {"on_actionCFD_analysis_triggered", &MainWindow::on_actionCFD_analysis_triggered},
            {"on_actionPilot_position_triggered", &MainWindow::on_actionPilot_position_triggered},
            {"on_actionCross_ports_triggered", &MainWindow::on_actionCross_ports_triggered},
            {"on_actionPreview_and_export_triggered", &MainWindow::on_actionPreview_and_export_triggered},
            {"on_actionReinforcements_triggered", &MainWindow::on_actionReinforcements_triggered},
            {"on_actionCross_ports_menu_triggered", &MainWindow::on_actionCross_ports_menu_triggered},
            {"on_actionReinforcements_menu_triggered", &MainWindow::on_actionReinforcements_menu_triggered},
            {"on_actionFoil_creator_triggered", &MainWindow::on_actionFoil_creator_triggered},
            {"on_actionFoil_analysis_triggered", &MainWindow::on_actionFoil_analysis_triggered},
            {"on_actionManage_stripes_triggered", &MainWindow::on_actionManage_stripes_triggered},
            {"on_actionManage_stripes_2_triggered", &MainWindow::on_actionManage_stripes_2_triggered},
        };

        // A window of its own: this test takes its wiring apart.
        if (!wired)
            wired = Started_Window();
        // The same window serves all the rows, which works because each action appears in one row
        // and a row undoes only the connections of its own action.
        MainWindow *m = wired.get();
        // Looks among the window's own children and not deeper, since the actions belong to the
        // window and not to the menus that show them.
        QAction *a = m->findChild<QAction *>(action, Qt::FindDirectChildrenOnly);
        QVERIFY(a);
        QCOMPARE(a->text(), text);
        if (toolTip == QStringLiteral("(help)")) {
            QVERIFY(a->toolTip().contains(QStringLiteral("MOUSE: ")));
            QVERIFY(a->toolTip().contains(QStringLiteral("W = wireframe view (toggle)")));
        } else {
            QCOMPARE(a->toolTip(), toolTip);
        }
        QVERIFY(a->shortcut().isEmpty());
        QVERIFY(a->statusTip().isEmpty());
        if (icon.isEmpty()) {
            QVERIFY(a->icon().isNull());
        } else {
            const QString resource = QStringLiteral(":/new/prefix1/images/") + icon;
            // The image is loaded on its own first, because a QIcon made from a file that cannot
            // be read still reports that it is not null. Without this check a wrong resource name
            // could pass the next one.
            QVERIFY2(!QImage(resource).isNull(), qPrintable(resource));
            QVERIFY(!a->icon().isNull());
            // Both icons are drawn at the same size and converted to the same pixel format,
            // because QImage also counts a difference in format as a difference.
            QCOMPARE(a->icon().pixmap(48).toImage().convertToFormat(QImage::Format_ARGB32),
                     QIcon(resource).pixmap(48).toImage().convertToFormat(QImage::Format_ARGB32));
        }

        // The named slot is connected once, either by name or explicitly ...
        if (!slot.isEmpty()) {
            // The leading "1" is what Qt's SLOT() macro puts before a signature, and disconnect
            // expects it in the text form. For MakeNewFile the string becomes "1MakeNewFile()".
            const QByteArray byName = "1" + slot.toLatin1() + "()";
            // Counts which of the two ways of connecting was in use, by member pointer or by
            // signature text. Each disconnect finds only its own kind, so 0 means the slot was not
            // connected and 2 that it was connected both ways and would run twice per click.
            int forms = 0;
            if (QObject::disconnect(a, &QAction::triggered, m, slotTable.at(slot)))
                ++forms;
            if (QObject::disconnect(a, SIGNAL(triggered(bool)), m, byName.constData()))
                ++forms;
            QCOMPARE(forms, 1);
        }
        // ... and nothing else of the window hangs on the action.
        QVERIFY(!QObject::disconnect(a, nullptr, m, nullptr));
    }

    // Fixes the layout of the main form: the order of the menus, the entries in each, the tool bar
    // and the 3D view. Adding, moving or removing an entry means changing the matching list here.
    void formPlacesEveryEntry()
    {
        QCOMPARE(w->objectName(), QStringLiteral("MainWindow"));
        // The cast makes sure that the menuBar() function of QMainWindow is called, whatever
        // MainWindow itself declares under that name.
        QCOMPARE(static_cast<QMainWindow *>(w.get())->menuBar()->actions(),
                 (QList<QAction *>{w->menuMenu->menuAction(), w->menuActions->menuAction(),
                                   w->menuHelp->menuAction(), w->menuVeltrane->menuAction()}));
        QCOMPARE(w->menuMenu->title(), QStringLiteral("File"));
        QCOMPARE(w->menuActions->title(), QStringLiteral("Edit"));
        QCOMPARE(w->menuHelp->title(), QStringLiteral("Help"));
        QCOMPARE(w->menuVeltrane->title(), QStringLiteral("Edit,Create airfoils"));
        QCOMPARE(Entries(w->menuMenu->actions()),
                 QStringList({"actionNew", "-", "actionOpen", "-", "actionSave", "-", "actionSave_as", "-", "-",
                              "actionGenerate_scaled_model", "-", "-", "actionExit"}));
        QCOMPARE(Entries(w->menuActions->actions()),
                 QStringList({"-", "actionGeneral_data_2", "-", "actionBase_line_face_view", "-",
                              "action_flat_shape", "-", "actionLine_positins", "-",
                              "actionLine_s_morfing_closed_cells", "-", "actionAirfoils_import_morph", "-",
                              "actionCross_ports_menu", "actionReinforcements_menu", "-",
                              "actionView_pilot_s_position", "-", "actionDiagonals", "-",
                              "actionBillow_compensation_2", "-", "actionBridle_2", "-",
                              "actionDxf_preview_and_export", "-", "actionCFD_analysis_2", "-",
                              "actionDesign_lower_and_upper_surface", "-", "actionManage_stripes"}));
        QCOMPARE(Entries(w->menuHelp->actions()), QStringList({"actionAbout_program", "actionTerm_of_use"}));
        QCOMPARE(Entries(w->menuVeltrane->actions()),
                 QStringList({"actionFoil_creator", "actionFoil_analysis", "-"}));
        QCOMPARE(Entries(w->toolBar->actions()),
                 QStringList({"actionGeneral_data", "actionBase_line", "actionFlat_shape", "actionVent_and_lines",
                              "actionLines_morphing", "actionAirfoils", "actionDiagonal_ribs",
                              "actionReinforcements", "actionCross_ports", "actionPilot_position",
                              "actionBillow_compensation", "actionBridle", "actionCFD_analysis", "actionGraphics",
                              "-", "actionManage_stripes_2", "-", "actionPreview_and_export", "-",
                              "actionToolTip"}));
        QCOMPARE(w->toolBar->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QCOMPARE(w->toolBar->windowTitle(), QStringLiteral("1"));
        // The same number as the rows in actionTable_data. An action added to the form fails here
        // until the count is raised, which is the reminder to give it a row in that table too.
        // Separators belong to the menu or tool bar that made them and do not count.
        QCOMPARE(w->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly).size(), 43);

        // The 3D view sits alone in the centre.
        QCOMPARE(w->openglwidget->parentWidget(), w->centralwidget);
        QCOMPARE(w->openglwidget->objectName(), QStringLiteral("openglwidget"));
        QCOMPARE(w->openglwidget->baseSize(), QSize(688, 640));
        QVERIFY(w->openglwidget->hasMouseTracking());
        QCOMPARE(w->openglwidget->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(w->openglwidget->contextMenuPolicy(), Qt::NoContextMenu);
        // The cast gives both sides of QCOMPARE the same pointer type, which the comparison needs.
        QCOMPARE(w->gridLayout->itemAtPosition(0, 0)->widget(), static_cast<QWidget *>(w->openglwidget));
        QCOMPARE(w->gridLayout->count(), 1);
    }

    // Every entry opens its dialog, that one only, the way the dialog is meant to be seen.
    void entriesOpenTheirDialog_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("maximised");
        // The third value tells whether the dialog must come up maximised. The large drawing
        // dialogs do, while the scale, terms, data, airfoil import, CFD and pilot dialogs open at
        // their own size.
        auto row = [](const char *a, const char *d, bool max) {
            QTest::newRow(a) << QString::fromLatin1(a) << QString::fromLatin1(d) << max;
        };
        row("actionGenerate_scaled_model", "ScaleDialog", false);
        row("actionTerm_of_use", "TermsDialog", false);
        row("actionGeneral_data", "DataDialog", false);
        row("actionAirfoils", "ImportAirFoilDialog", false);
        row("actionFlat_shape", "FlatWingDialog", true);
        row("actionBase_line", "FrontViewDialog", true);
        row("actionVent_and_lines", "MidLineDialog", true);
        row("actionLines_morphing", "LineMorphDialog", true);
        row("actionBridle", "BridleDialog", true);
        row("actionBillow_compensation", "SkintDialog", true);
        row("actionDiagonal_ribs", "DiagDialog", true);
        row("actionGraphics", "DesignDialog", true);
        row("actionCFD_analysis", "ApameDialog", false);
        row("actionPilot_position", "PilotDialog", false);
        row("actionCross_ports", "CrossLabDialog", true);
        row("actionPreview_and_export", "DxfPreviewDialog", true);
        row("actionReinforcements", "MiscPortDialog", true);
        row("actionManage_stripes_2", "StripesDialog", true);
        // An empty dialog name means that triggering the action must open nothing. The tool bar
        // keeps this entry for its tool tip.
        row("actionToolTip", "", false);
        row("actionGeneral_data_2", "DataDialog", false);
        row("actionBase_line_face_view", "FrontViewDialog", true);
        row("action_flat_shape", "FlatWingDialog", true);
        row("actionLine_positins", "MidLineDialog", true);
        row("actionLine_s_morfing_closed_cells", "LineMorphDialog", true);
        row("actionAirfoils_import_morph", "ImportAirFoilDialog", false);
        row("actionCross_ports_menu", "CrossLabDialog", true);
        row("actionReinforcements_menu", "MiscPortDialog", true);
        row("actionView_pilot_s_position", "PilotDialog", false);
        row("actionDiagonals", "DiagDialog", true);
        row("actionBillow_compensation_2", "SkintDialog", true);
        row("actionBridle_2", "BridleDialog", true);
        row("actionDxf_preview_and_export", "DxfPreviewDialog", true);
        row("actionCFD_analysis_2", "ApameDialog", false);
        row("actionDesign_lower_and_upper_surface", "DesignDialog", true);
        row("actionManage_stripes", "StripesDialog", true);
    }
    void entriesOpenTheirDialog()
    {
        QFETCH(QString, action);
        QFETCH(QString, dialog);
        QFETCH(bool, maximised);
        // The row before hides its dialogs at its end, but a failed check leaves the function
        // early and skips that. Hiding them here as well keeps one failure from spreading to the
        // rows after it.
        Hide_Dialogs(w.get());
        boxAnswer = QMessageBox::Ok;   // the CFD question is answered with Ok
        QAction *a = w->findChild<QAction *>(action, Qt::FindDirectChildrenOnly);
        QVERIFY(a);
        a->trigger();
        const QStringList visible = Visible_Dialogs(w.get());
        // With no dialog expected the list must be empty. A list holding one empty string would
        // not be equal to it.
        QCOMPARE(visible, dialog.isEmpty() ? QStringList() : QStringList{dialog});
        if (!dialog.isEmpty()) {
            // The comparison above has passed, so exactly one dialog is visible and the loop is
            // sure to find it.
            QWidget *d = nullptr;
            for (QWidget *x : Dialogs(w.get()))
                if (x->isVisible())
                    d = x;
            QCOMPARE(bool(d->windowState() & Qt::WindowMaximized), maximised);
            // A second time shows the same one instance again.
            a->trigger();
            QCOMPARE(Visible_Dialogs(w.get()), visible);
        }
        Hide_Dialogs(w.get());
    }

    void dialogsBelongToTheWindow()
    {
        // Every tool dialog is the main window's (the morphing dialog through the
        // airfoil dialog that opens it): none can hide behind the window it blocks.
        for (QWidget *d : Dialogs(w.get())) {
            // The airfoil editing dialog is the single exception: its parent is the import dialog
            // that opens it, while the other eighteen have the main window as parent.
            const QWidget *expected = d == w->editAirFoilDialog ? static_cast<QWidget *>(w->importAirFoilDialog)
                                                                : static_cast<QWidget *>(w.get());
            QCOMPARE(d->parentWidget(), expected);
            // A widget with a parent is normally drawn inside it. This makes sure that the dialogs
            // are still windows of their own.
            QVERIFY(d->isWindow());
        }
        // The main window's pointer and the one kept by the import dialog must be the same object,
        // or the two could end up working on different editing dialogs.
        QCOMPARE(w->importAirFoilDialog->Edit_Dialog(), w->editAirFoilDialog);
    }

    void cfdAnsweredCancelOpensNothing_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Cancel") << int(QMessageBox::Cancel);
        // -1 is no button but a mark that tells the hook below to answer with the box's own
        // default button. That way this row proves that pressing Enter means Cancel.
        QTest::newRow("Enter (the default button)") << -1;
    }
    void cfdAnsweredCancelOpensNothing()
    {
        QFETCH(int, answer);
        Hide_Dialogs(w.get());
        // Replaces the standard hook for this test, so the recorded text has no title part. The
        // answer is captured by value, so the hook does not depend on this function's local
        // variable.
        Set_Message_Box_Hook([this, answer](QMessageBox &box) {
            boxes << box.text() + QStringLiteral("|") + box.informativeText();
            return answer >= 0 ? answer : int(box.standardButton(box.defaultButton()));
        });
        // Puts a known text in the status bar, so that a loading message written before the
        // question was answered would show up in the comparison further down.
        w->PaintStatusLabel(QStringLiteral("before"));
        const QStringList shown = Status_Texts(w.get());
        w->actionCFD_analysis->trigger();
        QCOMPARE(boxes, QStringList{QStringLiteral(" loading CFD and previous solution takes some time| ...cancel or "
                                                   "wait a moment ?   (default cancel)")});
        QVERIFY(Visible_Dialogs(w.get()).isEmpty());
        QCOMPARE(Status_Texts(w.get()), shown);

        // Ok: the status text, then the dialog.
        Set_Message_Box_Hook([](QMessageBox &) { return int(QMessageBox::Ok); });
        w->actionCFD_analysis->trigger();
        QCOMPARE(Status_Texts(w.get()), QStringList{QStringLiteral(" ...loading CFD ....")});
        QCOMPARE(Visible_Dialogs(w.get()), QStringList{QStringLiteral("ApameDialog")});
        Hide_Dialogs(w.get());
        // init does not touch the hooks, so the standard message box hook has to be put back here
        // before the next test runs.
        initTestCaseHooks();
    }

    void aboutBoxNamesTheProgram()
    {
        w->actionAbout_program->trigger();
        // The string ends in "|" because the box has no informative text.
        QCOMPARE(boxes, QStringList{QStringLiteral(" About Korvane 9.0-Qt4 |Korvane ver.9 \n|")});
    }

    // Runs on the shared window: accepting the terms sets the shared flag and hides the dialog,
    // and after that Open gets as far as asking for a file. The hook returns no file name, so the
    // window stays open with no design chosen.
    void termsAcceptedLetOpenProceed()
    {
        TermsDialog *t = w->termsDialog;
        w->ReadTermsDialog();
        QVERIFY(t->isVisible());
        QTest::mouseClick(t->korvaneButton, Qt::LeftButton);
        QVERIFY(App_State()->termsAccepted);
        QVERIFY(!t->isVisible());

        w->actionOpen->trigger();
        // Open has to start in the designs folder and offer .prg files only.
        QCOMPARE(fileDialogs, QStringList{QStringLiteral("Open File in work directory|") + w->Designs_Folder()
                                          + QStringLiteral("|Files (*.prg)")});
        QVERIFY(boxes.isEmpty());
        QVERIFY(w->isVisible());

        // Closing the dialog with its close button keeps the answer.
        w->actionTerm_of_use->trigger();
        QVERIFY(t->isVisible());
        // Closing the dialog is not the same as pressing its cancel button: the answer given
        // earlier stands. termsCancelledMakeOpenRefuseAndClose covers the other case.
        t->close();
        QVERIFY(!t->isVisible());
        QVERIFY(App_State()->termsAccepted);
    }

    // Uses its own window because Open closes it at the end. It leaves termsAccepted false in the
    // shared state, so a later test that needs the terms accepted has to accept them itself.
    void termsCancelledMakeOpenRefuseAndClose()
    {
        auto m = Started_Window();
        QVERIFY(m->termsDialog->isVisible());
        // The terms are accepted first so that the flag really goes from true to false when the
        // cancel button is pressed.
        QTest::mouseClick(m->termsDialog->korvaneButton, Qt::LeftButton);
        QVERIFY(App_State()->termsAccepted);
        m->actionTerm_of_use->trigger();
        QTest::mouseClick(m->termsDialog->cancelButton, Qt::LeftButton);
        QVERIFY(!App_State()->termsAccepted);
        QVERIFY(!m->termsDialog->isVisible());

        m->actionOpen->trigger();
        // The hook answers Cancel here, and the window closes all the same. The string starts with
        // "|" because the box has no title.
        QCOMPARE(boxes, QStringList{QStringLiteral("| Sorry,you dont't comply with theis term of use...|program "
                                                   "will close now (default cancel)")});
        QVERIFY(fileDialogs.isEmpty());
        QVERIFY(!m->isVisible());   // the program ends with its window
    }

    void exitClosesTheWindow()
    {
        auto m = Started_Window();
        QVERIFY(m->isVisible());
        m->actionExit->trigger();
        QVERIFY(!m->isVisible());
    }

    // The template is renamed for the length of this test and put back at the end, since any
    // window built later would need it to start.
    void missingTemplateClosesTheWindowWithoutTerms()
    {
        QVERIFY(QFile::rename(Template_Path(), Template_Path() + QStringLiteral(".away")));
        auto m = std::make_unique<MainWindow>();
        m->show();
        // The dialog object is there even when start-up fails, as this line reads it directly. It
        // is just never shown.
        QVERIFY(!m->termsDialog->isVisible());
        // QTRY_VERIFY keeps the event loop running and repeats the check for a few seconds, so the
        // window may also close a little after show() has returned.
        QTRY_VERIFY(!m->isVisible());
        QVERIFY(QFile::rename(Template_Path() + QStringLiteral(".away"), Template_Path()));
    }

    void companionIsStartedAndWaitedFor()
    {
        // A stand-in companion in the program folder: it writes its mark as the last
        // thing it does, a while after it started. The mark there when the call returns
        // shows the call waited for the companion to end.
        const QString name = QStringLiteral("korvane-fake-companion");
        const QString script = programFolder + QStringLiteral("/") + name;
        const QString mark = workFolder + QStringLiteral("/companion-ran");
        // A mark left by an earlier run would make the test pass even if the companion never
        // started.
        QFile::remove(mark);
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The script writes the number of its arguments, so the content of the mark also tells how
        // it was called: "0" and a line end when there were none.
        f.write("#!/bin/sh\nsleep 1\necho \"$#\" > \"" + mark.toLocal8Bit() + "\"\n");
        // The file must be closed before it is run: that writes out the buffered text, and Linux
        // refuses to execute a file that is still open for writing.
        f.close();
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        w->PaintStatusLabel(QStringLiteral("before"));
        w->Run_Companion(name);
        QFile m(mark);
        QVERIFY2(m.open(QIODevice::ReadOnly), "the call returned before the companion ended");
        QCOMPARE(m.readAll(), QByteArray("0\n"));   // no arguments
        // No override cursor may be left behind, or the whole program would go on showing it after
        // the companion has ended.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(Status_Texts(w.get()), QStringList{QStringLiteral("before")});
        QFile::remove(script);
    }

    // While the companion runs the window keeps painting but takes no input:
    // a close asked for meanwhile is refused, and korvane goes on only after
    // the companion has ended.
    void companionWaitKeepsThePainting()
    {
        // The process number keeps the name apart from that of another copy of this test running
        // at the same time.
        const QString name = QStringLiteral("korvane-slow-companion-%1").arg(QCoreApplication::applicationPid());
        const QString script = programFolder + QStringLiteral("/") + name;
        const QString started = workFolder + QStringLiteral("/slow-started");
        const QString mark = workFolder + QStringLiteral("/slow-ended");
        QFile::remove(started);
        QFile::remove(mark);
        // It runs until korvane has shown that it still paints (the "go" file), at most 60 s.
        const QString go = workFolder + QStringLiteral("/slow-go");
        QFile::remove(go);
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The script creates the "started" file, then looks for the "go" file every 0.1 s for at
        // most 600 rounds, which is where the 60 s come from, and creates its end mark last. The
        // limit keeps a window that never paints from hanging the test; it then fails on the paint
        // count instead.
        f.write("#!/bin/sh\ntouch \"" + started.toLocal8Bit() + "\"\nn=0\nwhile [ ! -e \"" + go.toLocal8Bit()
                + "\" ] && [ $n -lt 600 ]; do sleep 0.1; n=$((n+1)); done\ntouch \"" + mark.toLocal8Bit() + "\"\n");
        f.close();
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        // Counts paint events that arrive after the script has started and before it has ended.
        // Returning false lets each event go on to the window, so the filter watches without
        // changing anything.
        struct PaintSpy : QObject {
            QString started, mark;
            int paintsWhileRunning = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint && QFile::exists(started) && !QFile::exists(mark))
                    ++paintsWhileRunning;
                return false;
            }
        } spy;
        spy.started = started;
        spy.mark = mark;
        w->installEventFilter(&spy);

        // Starts as true, so the check at the end passes only if close() was really called and
        // returned false.
        bool closed = true;
        bool tried = false;
        QTimer poll;
        // Run_Companion does not return until the script has ended, so this timer can fire only if
        // the call keeps handling events meanwhile. It first waits for the script to start, then
        // tries once to close the window and sends Ctrl+Q, and after that asks for repaints until
        // one has been counted.
        connect(&poll, &QTimer::timeout, this, [&] {
            if (!QFile::exists(started))
                return;
            if (!tried) {
                tried = true;
                closed = w->close();
                QTest::keyClick(w.get(), Qt::Key_Q, Qt::ControlModifier);
            }
            // update() only queues a paint, which arrives on a later turn of the event loop. The
            // count is therefore usually seen by a later tick of this timer and not by the one
            // that asked.
            w->update();
            if (spy.paintsWhileRunning > 0) {
                QFile g(go);
                // Opening for writing creates the empty file, and that is all the script looks
                // for. The file closes when g goes out of scope.
                g.open(QIODevice::WriteOnly);
                poll.stop();
            }
        });
        poll.start(50);
        w->Run_Companion(name);
        // Needed when the script ended through its own time limit: the timer is still running then
        // and refers to local variables of this function.
        poll.stop();
        // The filter is a local object while the window lives on, so it is taken off before the
        // function ends.
        w->removeEventFilter(&spy);

        QVERIFY(QFile::exists(mark));            // returned only after the companion ended
        QVERIFY(spy.paintsWhileRunning > 0);     // painted while it ran
        QVERIFY(tried);
        QVERIFY(!closed);                        // the close was refused
        // Still visible, so neither the close request nor Ctrl+Q got through during the wait.
        QVERIFY(w->isVisible());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QFile::remove(script);
    }

    void missingCompanionIsReported()
    {
        // A folder of that name in the program folder is no program either.
        QVERIFY(QDir(programFolder).mkpath(QStringLiteral("veltrane")));
        // Foil analysis starts the companion called "veltrane". A check that merely asks whether
        // the name exists would accept the folder made above, so this proves that a folder does
        // not count as a program.
        w->actionFoil_analysis->trigger();
        const QStringList texts = Status_Texts(w.get());
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.last().contains(QStringLiteral("veltrane")), qPrintable(texts.last()));
        QVERIFY(texts.last().contains(QStringLiteral("not found")));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        // The failure is told in the status bar alone, with no box for the user to answer.
        QVERIFY(boxes.isEmpty());
    }

    // The same reset as in titleNamesTheDesignFile, reached through SetUpOpenglParam: both view
    // modes go off and one redraw is asked for. The flags are set to true first so that the change
    // can be seen.
    void setUpOpenglParamRebuildsTheView()
    {
        DesignData *d = Current_Design();
        d->inflatedView = true;
        d->ghostView = true;
        QSignalSpy refresh(w.get(), &MainWindow::refresh_GL);
        w->SetUpOpenglParam();
        QVERIFY(!d->inflatedView);
        QVERIFY(!d->ghostView);
        QCOMPARE(refresh.count(), 1);
    }

private:
    // Puts back the message box hook of initTestCase; the two must record in the same form, or
    // tests that compare the text would depend on their order. The file dialog hook is not
    // repeated because no test replaces it. It is an ordinary member and not a slot, so Qt Test
    // does not run it as a test.
    void initTestCaseHooks()
    {
        Set_Message_Box_Hook([this](QMessageBox &box) {
            boxes << box.windowTitle() + QStringLiteral("|") + box.text() + QStringLiteral("|")
                         + box.informativeText();
            return boxAnswer;
        });
    }
};

// The window's program folder is the test's own: a copy of the test runs from a temporary folder.
KORVANE_TEST_MAIN_OWN_PROGRAM_FOLDER(TestMainWindow)
#include "tst_mainwindow.moc"
