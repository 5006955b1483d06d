// The design file commands of the main window, end to end on real files:
// New, Open, Save, Save as and the save prompt, and damaged or odd files that
// must never cost the user a design.
#include "korvane_test.h"
#include "testfiles.h"
#include "record/designcurves.h"
#include "record/designfile.h"
#include "ui/dialogseam.h"
#include "record/globals.h"
#include "app/mainwindow.h"
#include "view3d/designdialog.h"
#include "view3d/displaycolors.h"
#include "view3d/nurbswidget.h"
#include "view3d/scenelists.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

#include <memory>

namespace {

QByteArray Bytes_Of(const DesignData *d)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    Prepare_Design_Stream(s);
    Write_Design(s, d);
    return bytes;
}

QStringList Status_Texts(MainWindow *w)
{
    QStringList texts;
    for (QLabel *l : w->statusBar()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        texts << l->text();
    return texts;
}

DesignCurve Curve(int side)
{
    DesignCurve c;
    c.userPointCount = 4;
    c.controlPointCount = 6;
    c.degree = 3;
    c.order = 4;
    c.side = side;
    c.userPoints[0] = QPointF(100, 200);
    return c;
}

// The graphic design dialog opened from the menu on its canopy tab (clicked):
// the share of the canopy view's pixels that are not its background, and the
// picture saved as `shot` in the work folder.
double Canopy_Cover(MainWindow *w, const QString &shot)
{
    w->on_actionGraphics_triggered();
    auto *dialog = w->findChild<DesignDialog *>();
    if (!dialog || !QTest::qWaitForWindowExposed(dialog))
        return -1;
    auto *tabs = dialog->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    auto *view = dialog->findChild<NurbsWidget *>(QStringLiteral("nurbswidget"));
    if (!tabs || !view)
        return -1;
    QTabBar *bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(3).center());   // already current when opened again
    if (tabs->currentIndex() != 3 || !QTest::qWaitForWindowExposed(view))
        return -1;
    const QImage image = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    image.save(qEnvironmentVariable("KORVANE_WORK_DIR") + QLatin1Char('/') + shot);
    const QRgb background = Drawable_Background_Color(Display_Colors()->background).rgb() & 0xffffff;
    qint64 other = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            other += (image.pixel(x, y) & 0xffffff) != background;
    dialog->close();
    return double(other) / (double(image.width()) * image.height());
}

} // namespace

class TestDesignCommands : public QObject {
    Q_OBJECT
private:
    QString designs;
    QStringList boxes;            // text of every box shown, in order
    QList<FileDialogRequest> dialogs;
    QStringList answers;          // file dialog answers, used in order; empty = Cancel
    int promptAnswer = QMessageBox::Discard;   // "Don't save"
    int otherAnswer = QMessageBox::Ok;

    std::unique_ptr<MainWindow> Started()
    {
        auto w = std::make_unique<MainWindow>();
        w->show();
        App_State()->termsAccepted = true;
        return w;
    }

    QString Design(const QString &name) const { return designs + QLatin1Char('/') + name; }

    // A design opened through the commands, as a designer would have it.
    std::unique_ptr<MainWindow> With_New_Design(const QString &name)
    {
        auto w = Started();
        answers = {Design(name)};
        w->MakeNewFile();
        return w;
    }

    void Open(MainWindow *w, const QString &path)
    {
        answers = {path};
        w->OpenMyFile();
    }

    int Count_Prompts() const { return boxes.count(QStringLiteral("Paraglider data are (maybe) modified ?")); }

private slots:
    void initTestCase()
    {
        // This test's program folder is its own: it holds the template the build ships.
        const QString program = QCoreApplication::applicationDirPath();
        QFile::remove(program + QStringLiteral("/template.ini"));
        QVERIFY(QFile::copy(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"),
                            program + QStringLiteral("/template.ini")));
        const QString work = qEnvironmentVariable("KORVANE_WORK_DIR");
        QVERIFY(!work.isEmpty());
        QDir(work).removeRecursively();
        designs = work + QStringLiteral("/Paragliders");

        Set_Message_Box_Hook([this](QMessageBox &box) {
            boxes << box.text();
            if (box.text() == QLatin1String("Paraglider data are (maybe) modified ?"))
                return promptAnswer;
            return otherAnswer;
        });
        Set_File_Dialog_Hook([this](const FileDialogRequest &r) {
            dialogs << r;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    }

    void init()
    {
        boxes.clear();
        dialogs.clear();
        answers.clear();
        promptAnswer = QMessageBox::Discard;
        otherAnswer = QMessageBox::Ok;
        QDir(designs).removeRecursively();
        QDir().mkpath(designs);
    }

    void startUpHoldsTheTemplate()
    {
        auto w = Started();
        QCOMPARE(w->Current_File(), QStringLiteral("template"));
        QVERIFY(!w->File_Open());
        QCOMPARE(Current_Design()->cellCount, 34);
        QCOMPARE(Current_Design()->masterAirfoils[0].size(), STATIONS);
        QCOMPARE(App_State()->designPath, w->Program_Folder() + QStringLiteral("/template.ini"));
        QVERIFY(boxes.isEmpty());
    }

    void newDesignGetsItsSuffix()
    {
        auto w = With_New_Design(QStringLiteral("wing"));
        const QString prg = Design(QStringLiteral("wing.prg"));
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs[0].caption, QStringLiteral("Enter New file [name.prg] and Save "));
        QCOMPARE(w->Current_File(), prg);
        QCOMPARE(App_State()->designPath, prg);
        QCOMPARE(App_State()->curvesPath, Design(QStringLiteral("wing.dsg")));
        QCOMPARE(App_State()->regionsPath, Design(QStringLiteral("wing.cnp")));
        QVERIFY(w->File_Open());
        QCOMPARE(w->windowTitle(), QStringLiteral("korvane   KV5        Current file: wing.prg"));
        QVERIFY(Status_Texts(w.get()).contains(QStringLiteral("new file:  wing.prg")));
        const DesignPtr back = DesignData::Create();
        QCOMPARE(Read_Design_File(prg, back.get()), DesignReadStatus::Loaded);
        QCOMPARE(back->cellCount, 34);
        // The new design's curve list is written with it: no older list of that name survives.
        QCOMPARE(File_Bytes(Design(QStringLiteral("wing.dsg"))), QByteArray(4, '\0'));
        QVERIFY(!QFile::exists(Design(QStringLiteral("wing"))));
    }

    void saveBeforeAnyDesignAsksForAName()
    {
        QFile::remove(QCoreApplication::applicationDirPath() + QStringLiteral("/template"));
        auto w = Started();
        w->Save_Changes();
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs[0].caption, QStringLiteral("Save File [as .. select a name]"));
        QVERIFY(!QFile::exists(w->Program_Folder() + QStringLiteral("/template")));
        QCOMPARE(w->Current_File(), QStringLiteral("template"));
    }

    // The canopy tab of the graphic design dialog shows the canopy of the design
    // just opened, not only its lines, and again after Save as and opening the
    // new name (whose export folder holds no texture yet).
    void canopyTabShowsTheOpenedDesign()
    {
        auto w = With_New_Design(QStringLiteral("wing"));
        w.reset();
        auto v = Started();
        Open(v.get(), Design(QStringLiteral("wing.prg")));
        // The folder as a design's first opening finds it: the texture written at
        // start-up went to the folder in use then (here the same one: removed).
        QFile::remove(App_State()->outputFolder + QStringLiteral("/texture_image.png"));
        const double opened = Canopy_Cover(v.get(), QStringLiteral("canopytab_opened.png"));
        QVERIFY2(opened > 0.05, qPrintable(QString::number(opened)));
        QVERIFY(v->findChild<NurbsWidget *>()->Texture_Ok());

        answers = {Design(QStringLiteral("wing2"))};
        v->SaveToFile();
        QCOMPARE(v->Current_File(), Design(QStringLiteral("wing2.prg")));
        // The dialog opens again on its canopy tab, over the new export folder.
        QVERIFY(QFileInfo(App_State()->outputFolder).fileName() == QStringLiteral("Dxfwing2"));
        QFile::remove(App_State()->outputFolder + QStringLiteral("/texture_image.png"));
        const double savedAs = Canopy_Cover(v.get(), QStringLiteral("canopytab_saved_as_same_window.png"));
        QVERIFY2(savedAs > 0.05, qPrintable(QString::number(savedAs)));
        v.reset();
        auto u = Started();
        Open(u.get(), Design(QStringLiteral("wing2.prg")));
        QVERIFY(App_State()->outputFolder.endsWith(QStringLiteral("/Dxfwing2")));
        QFile::remove(App_State()->outputFolder + QStringLiteral("/texture_image.png"));
        const double reopened = Canopy_Cover(u.get(), QStringLiteral("canopytab_saved_as.png"));
        QVERIFY2(reopened > 0.05, qPrintable(QString::number(reopened)));
    }

    void saveAsWritesTheNewPairOnly()
    {
        auto w = With_New_Design(QStringLiteral("wing"));
        const QByteArray oldPrg = File_Bytes(Design(QStringLiteral("wing.prg")));
        Current_Design()->designCurves = {Curve(0)};
        Current_Design()->span = 11;

        // Cancelled: nothing at all is written.
        answers.clear();
        w->SaveToFile();
        QCOMPARE(File_Bytes(Design(QStringLiteral("wing.dsg"))), QByteArray(4, '\0'));
        QCOMPARE(w->Current_File(), Design(QStringLiteral("wing.prg")));

        // A name without the suffix gets it, and three distinct files.
        answers = {Design(QStringLiteral("wing2"))};
        w->SaveToFile();
        QCOMPARE(w->Current_File(), Design(QStringLiteral("wing2.prg")));
        QCOMPARE(App_State()->curvesPath, Design(QStringLiteral("wing2.dsg")));
        QCOMPARE(App_State()->regionsPath, Design(QStringLiteral("wing2.cnp")));
        QCOMPARE(w->windowTitle(), QStringLiteral("korvane   KV5        Current file: wing2.prg"));
        // Exports now go to the renamed design's own folder.
        QVERIFY(App_State()->outputFolder.endsWith(QStringLiteral("/Dxfwing2")));
        QVERIFY(QFileInfo(App_State()->outputFolder).isDir());
        QVERIFY(Status_Texts(w.get()).contains(QStringLiteral("saved file:  wing2.prg")));
        QCOMPARE(QFileInfo(Design(QStringLiteral("wing2.dsg"))).size(), qint64(4 + 1468));
        QCOMPARE(File_Bytes(Design(QStringLiteral("wing.prg"))), oldPrg);
        QCOMPARE(File_Bytes(Design(QStringLiteral("wing.dsg"))), QByteArray(4, '\0'));
        QVERIFY(!QFile::exists(Design(QStringLiteral("wing2"))));

        // Saving as an existing design after the suffix was added asks first.
        boxes.clear();
        otherAnswer = QMessageBox::No;
        answers = {Design(QStringLiteral("wing")), QString()};
        w->SaveToFile();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].startsWith(QStringLiteral("wing.prg already exists")));
        QCOMPARE(File_Bytes(Design(QStringLiteral("wing.prg"))), oldPrg);
        QCOMPARE(w->Current_File(), Design(QStringLiteral("wing2.prg")));

        // A later Open of the new name finds its curve list.
        w.reset();
        auto v = Started();
        Open(v.get(), Design(QStringLiteral("wing2.prg")));
        QCOMPARE(Current_Design()->designCurves.size(), 1);
        QCOMPARE(Current_Design()->span, 11.0);
    }

    void damagedFilesCostNothing_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("truncated") << "truncated" << " *** WARNING ***";
        QTest::newRow("bytes left over") << "longer" << " *** WARNING ***";
        QTest::newRow("last rib 64") << "lastRib" << " *** WARNING ***";
        QTest::newRow("row station 1000") << "station" << " *** WARNING ***";
        QTest::newRow("older version") << "old" << "Warning ... this is an old Korvane version ... ";
    }
    void damagedFilesCostNothing()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        auto w = With_New_Design(QStringLiteral("wing"));
        Current_Design()->span = 9.5;   // an unsaved edit
        Current_Design()->designCurves = {Curve(1)};
        const QByteArray design = Bytes_Of(Current_Design());
        const QByteArray prg = File_Bytes(Design(QStringLiteral("wing.prg")));
        const QString title = w->windowTitle();

        const DesignPtr other = DesignData::Create();
        *other = *Current_Design();
        if (damage == QLatin1String("lastRib"))
            other->lastRib = 64;
        else if (damage == QLatin1String("station"))
            other->rowStations[3][10] = 1000;
        else if (damage == QLatin1String("old"))
            other->version = QStringLiteral("6.1.0.0");
        QByteArray bytes = Bytes_Of(other.get());
        if (damage == QLatin1String("truncated"))
            bytes.truncate(bytes.size() / 3);
        else if (damage == QLatin1String("longer"))
            bytes.append("\0\0", 2);
        const QString bad = Design(QStringLiteral("bad.prg"));
        QVERIFY(Put_File(bad, bytes));

        Open(w.get(), bad);   // the prompt is declined
        QCOMPARE(Count_Prompts(), 1);
        QVERIFY(boxes.contains(message));
        QCOMPARE(Bytes_Of(Current_Design()), design);
        QCOMPARE(Current_Design()->designCurves.size(), 1);
        QCOMPARE(w->Current_File(), Design(QStringLiteral("wing.prg")));
        QCOMPARE(App_State()->designPath, Design(QStringLiteral("wing.prg")));
        QCOMPARE(App_State()->curvesPath, Design(QStringLiteral("wing.dsg")));
        QCOMPARE(w->windowTitle(), title);
        QVERIFY(w->File_Open());   // later edits are still prompted for
        QCOMPARE(File_Bytes(Design(QStringLiteral("wing.prg"))), prg);
        QCOMPARE(File_Bytes(bad), bytes);

        // Save writes the design that is open, to its own file.
        w->Save_Changes();
        QCOMPARE(File_Bytes(Design(QStringLiteral("wing.prg"))), design);

        // Once mended, the same file opens.
        QVERIFY(Put_File(bad, Bytes_Of(Current_Design())));
        Open(w.get(), bad);
        QCOMPARE(w->Current_File(), bad);
    }

    void companionPathsStayApart_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("curves");
        QTest::newRow("upper-case suffix") << "" << "WING.PRG" << "WING.dsg";
        QTest::newRow("folder named prg") << "prg" << "wing.prg" << "wing.dsg";
        QTest::newRow("prg in the folder and name") << "my.prg.designs" << "prgwing.prg" << "prgwing.dsg";
    }
    void companionPathsStayApart()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, curves);
        const QString dir = folder.isEmpty() ? designs : Design(folder);
        QDir().mkpath(dir);
        const QString path = dir + QLatin1Char('/') + name;
        const DesignPtr d = DesignData::Create();
        QCOMPARE(Read_Design_File(QCoreApplication::applicationDirPath() + QStringLiteral("/template.ini"), d.get()),
                 DesignReadStatus::Loaded);
        d->span = 10;
        QVERIFY(Write_Design_File(path, d.get()));
        QVERIFY(Save_Design_Curves_To(dir + QLatin1Char('/') + curves, {Curve(0), Curve(1)}));
        const QByteArray prg = File_Bytes(path);

        auto w = Started();
        Open(w.get(), path);
        QCOMPARE(w->Current_File(), path);
        QCOMPARE(App_State()->curvesPath, dir + QLatin1Char('/') + curves);
        QVERIFY(App_State()->regionsPath != path && App_State()->regionsPath != App_State()->curvesPath);
        QCOMPARE(Current_Design()->designCurves.size(), 2);
        QCOMPARE(Current_Design()->span, 10.0);
        QCOMPARE(File_Bytes(path), prg);   // opening never writes the design file

        w->Save_Changes();
        const DesignPtr back = DesignData::Create();
        QCOMPARE(Read_Design_File(path, back.get()), DesignReadStatus::Loaded);
        QCOMPARE(Load_Design_Curves_From(dir + QLatin1Char('/') + curves).size(), 2);
    }

    void damagedCurveListIsKept()
    {
        auto w = Started();
        const QString prg = Design(QStringLiteral("art.prg"));
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/template.ini"), prg));
        QVERIFY(Save_Design_Curves_To(Design(QStringLiteral("art.dsg")), {Curve(0), Curve(2)}));
        const QByteArray dsg = File_Bytes(Design(QStringLiteral("art.dsg")));
        Open(w.get(), prg);
        QCOMPARE(w->Current_File(), prg);
        QVERIFY(Current_Design()->designCurves.isEmpty());
        QVERIFY(boxes.last().contains(QStringLiteral("art.dsg")));
        QCOMPARE(File_Bytes(Design(QStringLiteral("art.dsg"))), dsg);
    }

    void openTwiceAndCancelled()
    {
        auto w = With_New_Design(QStringLiteral("wing"));
        Current_Design()->span = 8.25;
        // Saved at the question: the file read last, now the design in memory,
        // is not read again.
        promptAnswer = QMessageBox::Save;
        Open(w.get(), Design(QStringLiteral("wing.prg")));
        QCOMPARE(Current_Design()->span, 8.25);
        QCOMPARE(Status_Texts(w.get()).last(), QStringLiteral("saved file:  wing.prg"));
        QVERIFY(w->File_Open());
        // Don't save: the discarded edit gives way to the file as it is on disk.
        promptAnswer = QMessageBox::Discard;
        Current_Design()->span = 9.5;
        Open(w.get(), Design(QStringLiteral("wing.prg")));
        QCOMPARE(Current_Design()->span, 8.25);
        QCOMPARE(Status_Texts(w.get()).last(), QStringLiteral("  opened file:  wing.prg"));
        QVERIFY(w->File_Open());
        // Cancelled: nothing changes, and the design is still prompted for.
        Current_Design()->span = 7.5;
        answers.clear();
        w->OpenMyFile();
        QCOMPARE(Current_Design()->span, 7.5);
        QVERIFY(w->File_Open());
        QCOMPARE(Count_Prompts(), 3);
    }

    void failedSavesAreReportedAndStopTheCommand()
    {
        auto w = With_New_Design(QStringLiteral("wing"));
        Current_Design()->span = 7.75;
        // The design file's name is taken by a folder now: no save can succeed.
        QVERIFY(QFile::remove(Design(QStringLiteral("wing.prg"))));
        QVERIFY(QDir().mkpath(Design(QStringLiteral("wing.prg"))));
        w->Save_Changes();
        const QStringList texts = Status_Texts(w.get());
        QVERIFY(!texts.contains(QStringLiteral("saved file:  wing.prg")));
        QVERIFY(texts.contains(QStringLiteral("NOT saved:  wing.prg")));
        QVERIFY(boxes.last().contains(QStringLiteral("could not be saved")));

        // Asked to save before Open, the failed save keeps the design and stops the Open.
        promptAnswer = QMessageBox::Save;
        dialogs.clear();
        Open(w.get(), Design(QStringLiteral("other.prg")));
        QVERIFY(dialogs.isEmpty());
        QVERIFY(w->File_Open());
        QCOMPARE(Current_Design()->span, 7.75);

        // And Exit does not close over an unsaved design.
        w->Quit();
        QVERIFY(w->isVisible());
        promptAnswer = QMessageBox::Discard;
        w->Quit();
        QVERIFY(!w->isVisible());
    }

    void newDesignThatCannotBeWritten()
    {
        auto w = With_New_Design(QStringLiteral("wing"));
        const QByteArray prg = File_Bytes(Design(QStringLiteral("wing.prg")));
        // The prompt is declined; the new name lies in a folder that does not exist.
        answers = {Design(QStringLiteral("gone/new"))};
        w->MakeNewFile();
        QVERIFY(boxes.last().contains(QStringLiteral("could not be saved")));
        QVERIFY(Status_Texts(w.get()).contains(QStringLiteral("NOT saved:  new.prg")));
        // The record holds the template and no file of the user's: Save must ask for a name.
        QCOMPARE(w->Current_File(), QStringLiteral("template"));
        QVERIFY(!w->File_Open());
        dialogs.clear();
        w->Save_Changes();
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs[0].caption, QStringLiteral("Save File [as .. select a name]"));
        QCOMPARE(File_Bytes(Design(QStringLiteral("wing.prg"))), prg);
    }

    void exitAsksOnceAndSaves()
    {
        auto w = With_New_Design(QStringLiteral("wing"));
        Current_Design()->span = 13;
        Current_Design()->designCurves = {Curve(0)};
        promptAnswer = QMessageBox::Save;
        w->Quit();
        QCOMPARE(Count_Prompts(), 1);
        QVERIFY(!w->isVisible());
        const DesignPtr back = DesignData::Create();
        QCOMPARE(Read_Design_File(Design(QStringLiteral("wing.prg")), back.get()), DesignReadStatus::Loaded);
        QCOMPARE(back->span, 13.0);
        QCOMPARE(Load_Design_Curves_From(Design(QStringLiteral("wing.dsg"))).size(), 1);
    }
};

// The window's program folder is the test's own: a copy of the test runs from a temporary folder.
KORVANE_TEST_MAIN_OWN_PROGRAM_FOLDER(TestDesignCommands)
#include "tst_designcommands.moc"
