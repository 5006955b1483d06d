// The preview and export window driven as a designer drives it: clicking the
// family tabs, the options, "Export all" and exit, on the shipped template.

#include "korvane_test.h"

#include "dxf/dxfpreviewdialog.h"
#include "dxf/oversewdatadialog.h"
#include "dxf/patternarea.h"
#include "record/appstate.h"
#include "record/designdata.h"
#include "record/designfile.h"
#include "ui/dialogseam.h"
#include "record/globals.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

// The families with pieces in the template: the panels, the ribs and the two
// mini ribs; it plans no diagonal ribs (2) and no straps (5).
const QList<int> PREVIEWED_FAMILIES{0, 1, 3, 4};

class TestDxfPreviewDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<DxfPreviewDialog> dialog;
    QStringList boxTexts;

    template <class T> T *Child(const char *name) { return dialog->findChild<T *>(QString::fromLatin1(name)); }
    QTabWidget *Tabs() { return Child<QTabWidget>("dxf_tabWidget"); }
    PatternArea *Area() { return Child<PatternArea>("pattwidget"); }
    QProgressBar *Progress() { return Child<QProgressBar>("progressBar"); }

    void Click_Tab(int index)
    {
        QTabBar *bar = Tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    }

    QString Output_Folder(const QString &name)
    {
        const QString folder = qEnvironmentVariable("KORVANE_WORK_DIR") + QLatin1Char('/') + name;
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        return folder;
    }

    void Show_Dialog()
    {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }

private slots:
    void initTestCase()
    {
        Set_Message_Box_Hook([this](QMessageBox &box) {
            boxTexts << box.text() + QLatin1Char('\n') + box.informativeText();
            return int(QMessageBox::Ok);
        });
    }

    void init()
    {
        DesignPtr d = DesignData::Create();
        QString why;
        QVERIFY2(Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"),
                                  d.get(), &why) == DesignReadStatus::Loaded,
                 qPrintable(why));
        // Every rib carries both mini ribs, so that every family has pieces.
        for (int k = 0; k < 66; ++k) {
            d->rearMiniRibFlags[k] = true;
            d->frontMiniRibFlags[k] = true;
        }
        d->rearMiniRibPercent = 30;
        d->frontMiniRibBefore = 2;
        d->frontMiniRibAfter = 2;
        *Current_Design() = *d;
        App_State()->outputFolder = Output_Folder(QStringLiteral("out"));
        App_State()->dxfMode = false;
        App_State()->designPath.clear();
        boxTexts.clear();
        dialog = std::make_unique<DxfPreviewDialog>();
        dialog->resize(1000, 700);
    }
    void cleanup() { dialog.reset(); }

    // Building the window leaves "Export all" selected and exports nothing; every
    // show clears wide spacing and the progress and opens on the first family with
    // parts (the panels), drawn.
    void buildAndShow()
    {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Preview and export"));
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        QCOMPARE(Tabs()->currentIndex(), 6);
        QVERIFY(boxTexts.isEmpty());
        QVERIFY(QDir(App_State()->outputFolder).isEmpty());
        QVERIFY(Current_Design()->dxfLineSegments);
        QCOMPARE(dialog->Current_Family(), 0);
        QVERIFY(dialog->Seam_Dialog() && !dialog->Seam_Dialog()->parent());

        Current_Design()->dxfWideSpacing = true;
        Child<QCheckBox>("wide_spacing_on")->setChecked(true);
        Show_Dialog();
        QCOMPARE(Tabs()->currentIndex(), 0);
        QCOMPARE(Tabs()->tabText(0), QStringLiteral("PATTERNS"));
        QCOMPARE(dialog->Current_Family(), 0);
        QVERIFY(!Current_Design()->dxfWideSpacing);
        QVERIFY(!Child<QCheckBox>("wide_spacing_on")->isChecked());
        QCOMPARE(Progress()->value(), 0);
        QVERIFY(boxTexts.isEmpty());
        QVERIFY(!Area()->preview_path.isEmpty());
        QVERIFY(QDir(App_State()->outputFolder).isEmpty());
        QVERIFY(Current_Design()->dxfScale > 0);
    }

    // Each family tab previews its family, writes no file, and the tab titles
    // show which one is current.
    void tabsPreviewEachFamily()
    {
        Show_Dialog();
        const QStringList titles{"patterns", "ribs", "diagonals", "rear m. ribs", "front m. ribs", "straps",
                                 "export all", "s"};
        for (int family = 0; family <= 5; ++family) {
            Click_Tab(family);
            QCOMPARE(Tabs()->currentIndex(), family);
            QCOMPARE(dialog->Current_Family(), family);
            QVERIFY2(boxTexts.isEmpty(), qPrintable(boxTexts.join(QLatin1Char('|'))));
            if (PREVIEWED_FAMILIES.contains(family))
                QVERIFY2(!Area()->preview_path.isEmpty(), qPrintable(titles[family]));
            QVERIFY(!App_State()->dxfMode);
            for (int k = 0; k < Tabs()->count(); ++k)
                QCOMPARE(Tabs()->tabText(k), k == family ? titles[k].toUpper() : titles[k]);
        }
        QVERIFY(QDir(App_State()->outputFolder).isEmpty());
    }

    // A family the design has no parts of says so in one line on its page, and the
    // line is drawn; a family with parts draws them and no line.
    void emptyFamilySaysWhy_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("note");
        QTest::newRow("diagonals") << 2 << "no diagonal ribs in this design";
        QTest::newRow("rear mini ribs") << 3 << "no rear mini ribs in this design";
        QTest::newRow("front mini ribs") << 4 << "no front mini ribs in this design";
        QTest::newRow("straps") << 5 << "no straps in this design";
    }
    void emptyFamilySaysWhy()
    {
        QFETCH(int, family);
        QFETCH(QString, note);
        for (int k = 0; k < 66; ++k) {
            Current_Design()->rearMiniRibFlags[k] = false;
            Current_Design()->frontMiniRibFlags[k] = false;
        }
        Show_Dialog();
        Click_Tab(family);
        QCOMPARE(dialog->Current_Family(), family);
        QVERIFY(Area()->preview_path.isEmpty() && Area()->preview_path_2.isEmpty());
        QCOMPARE(Area()->empty_note, note);
        // The page is not a blank grey: the line is drawn in its middle.
        const QImage page = Area()->grab().toImage();
        int dark = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 80)
                    ++dark;
        QVERIFY2(dark > 50, qPrintable(QString::number(dark)));
        if (family == 2 && qEnvironmentVariableIsSet("KORVANE_SHOT_DIR"))
            dialog->grab().save(qEnvironmentVariable("KORVANE_SHOT_DIR") + QStringLiteral("/preview_empty.png"));
        QVERIFY(boxTexts.isEmpty());

        Click_Tab(1);
        QVERIFY(!Area()->preview_path.isEmpty());
        const QImage ribs = Area()->grab().toImage();
        QVERIFY(ribs != page);
    }

    // The options re-preview the family shown last, even before any tab was picked.
    void optionsRepreviewCurrentFamily()
    {
        Show_Dialog();
        // Before any tab was picked the panels are the current family: drawn afresh.
        Area()->preview_path = QPainterPath();
        QTest::mouseClick(Child<QCheckBox>("wide_spacing_on"), Qt::LeftButton);
        QVERIFY(Current_Design()->dxfWideSpacing);
        QCOMPARE(dialog->Current_Family(), 0);
        QCOMPARE(Tabs()->currentIndex(), 0);
        QVERIFY(!Area()->preview_path.isEmpty());

        // Each segment option draws the ribs of the tab again, the same drawing.
        Click_Tab(1);
        const QPainterPath ribs = Area()->preview_path;
        QVERIFY(!ribs.isEmpty());
        Area()->preview_path = QPainterPath();
        QTest::mouseClick(Child<QRadioButton>("radioSplineseg"), Qt::LeftButton);
        QVERIFY(!Current_Design()->dxfLineSegments);
        QVERIFY(Area()->preview_path == ribs);
        Area()->preview_path = QPainterPath();
        QTest::mouseClick(Child<QRadioButton>("radioLineseg"), Qt::LeftButton);
        QVERIFY(Current_Design()->dxfLineSegments);
        QVERIFY(Area()->preview_path == ribs);
        // Wide spacing off draws the ribs again, without their net outlines: fewer lines.
        QTest::mouseClick(Child<QCheckBox>("wide_spacing_on"), Qt::LeftButton);
        QVERIFY(!Current_Design()->dxfWideSpacing);
        QVERIFY(Area()->preview_path.elementCount() < ribs.elementCount());
        QCOMPARE(dialog->Current_Family(), 1);
        QVERIFY(boxTexts.isEmpty());
    }

    // The question before "Export all" can be declined: Cancel (or Escape, which the box
    // maps to it) writes nothing and shows the page that was shown before.
    void exportAllCancelWritesNothing()
    {
        Show_Dialog();
        Click_Tab(2);
        const QString folder = App_State()->outputFolder;
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QMessageBox::StandardButtons buttons;
        bool escapeCancels = false;
        Set_Message_Box_Hook([&](QMessageBox &box) -> int {
            boxTexts << box.text();
            buttons = box.standardButtons();
            escapeCancels = box.escapeButton() == box.button(QMessageBox::Cancel);
            return int(QMessageBox::Cancel);
        });
        Click_Tab(6);
        Set_Message_Box_Hook([this](QMessageBox &box) {
            boxTexts << box.text() + QLatin1Char('\n') + box.informativeText();
            return int(QMessageBox::Ok);
        });
        QCOMPARE(boxTexts.size(), 1);
        QCOMPARE(buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QVERIFY(escapeCancels);
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
        QCOMPARE(Tabs()->currentIndex(), 2);
        QCOMPARE(dialog->Current_Family(), 2);
        QCOMPARE(Progress()->value(), 0);
        QVERIFY(!App_State()->dxfMode);
    }

    // "Export all" writes every drawing, whole, one after the other as the progress
    // bar tells, names the empty ones, and returns to the family previewed before.
    // (What each drawing holds is read back by the exporters' own tests.)
    void exportAllWritesEveryDrawing()
    {
        Show_Dialog();
        Click_Tab(1);
        const QString folder = App_State()->outputFolder;
        const QStringList files = DxfPreviewDialog::Export_File_Names();
        QCOMPARE(files, (QStringList{"diagon.dxf", "rearmini.dxf", "frontmini.dxf", "straps.dxf", "ribs.dxf",
                                     "longpatt.dxf", "Kv5_3D.dxf"}));
        // At each step of the bar, the drawings already in the folder.
        QStringList steps;
        connect(Progress(), &QProgressBar::valueChanged, this, [&](int value) {
            QStringList present;
            for (const QString &f : files)
                if (QFileInfo::exists(folder + QLatin1Char('/') + f))
                    present << f;
            steps << QStringLiteral("%1: %2").arg(value).arg(present.join(QLatin1Char(' ')));
        });
        Click_Tab(6);
        disconnect(Progress(), &QProgressBar::valueChanged, this, nullptr);
        QCOMPARE(boxTexts.size(), 1);
        QVERIFY(boxTexts[0].startsWith(
            QStringLiteral(" Export ALL to DXF subdirectory press OK and wait few moments ...")));
        QCOMPARE(steps, (QStringList{"10: diagon.dxf", "20: diagon.dxf rearmini.dxf",
                                     "30: diagon.dxf rearmini.dxf frontmini.dxf",
                                     "40: diagon.dxf rearmini.dxf frontmini.dxf straps.dxf",
                                     "50: diagon.dxf rearmini.dxf frontmini.dxf straps.dxf ribs.dxf",
                                     "60: diagon.dxf rearmini.dxf frontmini.dxf straps.dxf ribs.dxf longpatt.dxf",
                                     "70: diagon.dxf rearmini.dxf frontmini.dxf straps.dxf ribs.dxf longpatt.dxf",
                                     "80: diagon.dxf rearmini.dxf frontmini.dxf straps.dxf ribs.dxf longpatt.dxf",
                                     "100: " + files.join(QLatin1Char(' '))}));
        QCOMPARE(Progress()->value(), 100);
        QCOMPARE(dialog->Current_Family(), 1);
        QVERIFY(!App_State()->dxfMode);
        QVERIFY(Child<QLabel>("exportStatus")->text().contains(QDir::toNativeSeparators(folder)));
        QVERIFY(!Child<QLabel>("exportStatus")->text().contains(QStringLiteral("NOT")));
        // Only the drawings with parts in them count as drawings; the empty ones are named.
        const QString status = Child<QLabel>("exportStatus")->text();
        QVERIFY2(status.startsWith(QStringLiteral("5 of 7 drawings written with parts to ")), qPrintable(status));
        QVERIFY2(status.endsWith(QStringLiteral("; no parts in this design: diagonal ribs (diagon.dxf), "
                                                "straps (straps.dxf)")),
                 qPrintable(status));

        QStringList written = QDir(folder).entryList(QDir::Files);
        QStringList expected = files;
        written.sort();
        expected.sort();
        QCOMPARE(written, expected);
        // Each drawing whole, from its first section to the end of file; the template
        // plans no diagonal ribs and no straps, whose drawings hold no line.
        for (const QString &f : files) {
            QFile file(folder + QLatin1Char('/') + f);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QVERIFY2(bytes.startsWith("0\r\nSECTION\r\n") && bytes.endsWith("\r\n0\r\nEOF\r\n"), qPrintable(f));
            const bool empty = f == QStringLiteral("diagon.dxf") || f == QStringLiteral("straps.dxf");
            QVERIFY2(bytes.contains("\r\nLINE\r\n") != empty, qPrintable(f));
        }

        // A second click on the current tab runs nothing; another tab and back runs it all again.
        Click_Tab(6);
        QCOMPARE(boxTexts.size(), 1);
        for (const QString &f : files)
            QVERIFY(QFile::remove(folder + QLatin1Char('/') + f));
        Click_Tab(2);
        Click_Tab(6);
        QCOMPARE(boxTexts.size(), 2);
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), files.size());

        // The next show starts the progress afresh.
        dialog->hide();
        Show_Dialog();
        QCOMPARE(Progress()->value(), 0);
    }

    // Drawings that cannot be written are named; nothing claims they were.
    void exportAllNamesFilesNotWritten()
    {
        const QString folder = App_State()->outputFolder;
        const QStringList files = DxfPreviewDialog::Export_File_Names();
        QVERIFY(QFile(folder).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // An administrator writes into a read-only folder: a folder in the place of
        // each drawing stops every user.
        {
            QFile probe(folder + QStringLiteral("/probe"));
            if (probe.open(QIODevice::WriteOnly)) {
                probe.close();
                probe.remove();
                for (const QString &f : files)
                    QVERIFY(QDir(folder).mkdir(f));
            }
        }
        Show_Dialog();
        Click_Tab(6);
        QFile(folder).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        QCOMPARE(boxTexts.size(), 2);
        const QString report = boxTexts[1];
        for (const QString &f : files)
            QVERIFY2(report.contains(f), qPrintable(f));
        QVERIFY(report.contains(QDir::toNativeSeparators(folder)));
        const QString status = Child<QLabel>("exportStatus")->text();
        QVERIFY2(status.contains(QStringLiteral("NOT written")), qPrintable(status));
        for (const QString &f : files)
            QVERIFY(!QFileInfo(folder + QLatin1Char('/') + f).isFile());
        QVERIFY(!App_State()->dxfMode);
    }

    // Two designs of one name share the output folder: the folder records the design
    // file it was written for, and another design asks before replacing those files;
    // No leaves every file as it was, Yes writes and records the new design.
    void otherDesignsFilesAskFirst()
    {
        const QString work = qEnvironmentVariable("KORVANE_WORK_DIR");
        const QString first = work + QStringLiteral("/one/wing.ini");
        const QString second = work + QStringLiteral("/two/wing.ini");
        const QString folder = App_State()->outputFolder;
        const QString record = folder + QStringLiteral("/design path.txt");
        auto readRecord = [&]() {
            QFile f(record);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        QString answer = QStringLiteral("none");
        QStringList questions;
        Set_Message_Box_Hook([&](QMessageBox &box) -> int {
            boxTexts << box.text();
            if (box.standardButtons() & QMessageBox::Yes) {
                questions << box.text();
                return int(answer == QStringLiteral("yes") ? QMessageBox::Yes : QMessageBox::No);
            }
            return int(QMessageBox::Ok);
        });
        App_State()->designPath = first;
        Show_Dialog();
        Click_Tab(6);
        QVERIFY(questions.isEmpty());
        QCOMPARE(readRecord(), first + QLatin1Char('\n'));
        QVERIFY(QFileInfo(folder + QStringLiteral("/ribs.dxf")).size() > 1000);
        // The same design exports again without a question.
        Click_Tab(1);
        Click_Tab(6);
        QVERIFY(questions.isEmpty());

        // A mark in a file of the first design shows whether it was replaced.
        QStringList before;
        for (const QString &f : DxfPreviewDialog::Export_File_Names()) {
            QFile file(folder + QLatin1Char('/') + f);
            QVERIFY(file.open(QIODevice::Append));
            file.write("first design\n");
            file.close();
            QVERIFY(file.open(QIODevice::ReadOnly));
            before << QString::fromLatin1(file.readAll().toHex());
        }
        App_State()->designPath = second;
        answer = QStringLiteral("no");
        Click_Tab(1);
        Click_Tab(6);
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions[0].contains(first) && questions[0].contains(second), qPrintable(questions[0]));
        QCOMPARE(readRecord(), first + QLatin1Char('\n'));
        QStringList after;
        for (const QString &f : DxfPreviewDialog::Export_File_Names()) {
            QFile file(folder + QLatin1Char('/') + f);
            QVERIFY(file.open(QIODevice::ReadOnly));
            after << QString::fromLatin1(file.readAll().toHex());
        }
        QVERIFY(after == before);
        QVERIFY(Child<QLabel>("exportStatus")->text().startsWith(QStringLiteral("nothing written")));

        answer = QStringLiteral("yes");
        Click_Tab(1);
        Click_Tab(6);
        QCOMPARE(questions.size(), 2);
        QCOMPARE(readRecord(), second + QLatin1Char('\n'));
        for (const QString &f : DxfPreviewDialog::Export_File_Names()) {
            QFile file(folder + QLatin1Char('/') + f);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().endsWith("first design\n"), qPrintable(f));
        }
        App_State()->designPath.clear();
        Set_Message_Box_Hook([this](QMessageBox &box) {
            boxTexts << box.text() + QLatin1Char('\n') + box.informativeText();
            return int(QMessageBox::Ok);
        });
    }

    // Exit clears the preview and hides; the title bar's close keeps it.
    void exitAndClose()
    {
        Show_Dialog();
        Click_Tab(4);
        QVERIFY(!Area()->preview_path.isEmpty());
        dialog->close();
        QVERIFY(!dialog->isVisible());
        QVERIFY(!Area()->preview_path.isEmpty());

        // Shown again, it opens once more on the first family with parts.
        Show_Dialog();
        QVERIFY(!Area()->preview_path.isEmpty());
        QCOMPARE(dialog->Current_Family(), 0);
        QCOMPARE(Tabs()->currentIndex(), 0);
        QTest::mousePress(Child<QPushButton>("exitButton"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QVERIFY(Area()->preview_path.isEmpty());
        QCOMPARE(dialog->Current_Family(), 0);
    }

    void dataButtonShowsSeamDialog()
    {
        Show_Dialog();
        QTest::mousePress(Child<QToolButton>("dataButton"), Qt::LeftButton);
        QVERIFY(dialog->Seam_Dialog()->isVisible());
        dialog->Seam_Dialog()->hide();
    }
};

KORVANE_TEST_MAIN(TestDxfPreviewDialog)
#include "tst_dxfpreviewdialog.moc"
