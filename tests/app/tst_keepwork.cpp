// No answer loses work the designer did not choose to drop, tried through the
// windows themselves: the real save question clicked, the scaled-model dialog
// typed into, the graphic design painted, the General data cell count changed.
// - every command that leaves a modified design, with every answer to the save
//   question: program running or not, the design in memory, its file on disk,
//   the file-open flag;
// - Save as carries the colour regions and the texture image to the new name;
// - a new cell count erases the line groups in the record at once and every
//   view shows that; Cancel puts the record back bit for bit.
#include "korvane_test.h"
#include "testfiles.h"

#include "bridle/bridledata.h"
#include "bridle/bridledialog.h"
#include "bridle/brwidget.h"
#include "bridle/graphixwidget.h"
#include "record/designfile.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "ui/datadialog.h"
#include "ui/dialogseam.h"
#include "ui/scaledialog.h"
#include "view3d/colorpicker.h"
#include "view3d/designdialog.h"
#include "view3d/glwidget.h"
#include "view3d/nurbswidget.h"
#include "view3d/pattspline.h"
#include "app/mainwindow.h"
#include "app/termsdialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>
#include <QToolButton>

#include <cmath>
#include <memory>

namespace {

const QString SAVE_QUESTION = QStringLiteral("Paraglider data are (maybe) modified ?");

QByteArray Bytes_Of(const DesignData *d)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    Prepare_Design_Stream(s);
    Write_Design(s, d);
    return bytes;
}

QString Work_Folder()
{
    return qEnvironmentVariable("KORVANE_WORK_DIR");
}

QString Template_Path()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/template.ini");
}

// Answers the modal message boxes as a designer does: waits until a box is on
// screen, keeps its texts and a picture of it, then clicks the button named by
// the next answer ("Escape" presses the key instead). A box with no answer
// left is escaped, so no box stays open.
class Box_Answerer : public QObject {
public:
    QStringList answers;
    QStringList texts;
    QStringList buttons;   // the buttons of every box, "|" between them
    QString pictureName;   // when set, the first box shown is saved under this name

    Box_Answerer()
    {
        connect(&timer, &QTimer::timeout, this, [this] { Poll(); });
        timer.start(10);
    }

private:
    QTimer timer;

    void Poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Answered as a designer can: once the box is on the screen.
        if (!box || !box->isVisible() || !box->windowHandle() || !box->windowHandle()->isExposed())
            return;
        const QVariant given = box->property("answer");
        if (given.isValid()) {
            // Still open half a second after its answer (on a busy machine the
            // click can come before the box has its final layout): answer again.
            const int waited = box->property("waited").toInt() + 1;
            box->setProperty("waited", waited);
            if (waited % 50 == 0)
                Answer(box, given.toString());
            return;
        }
        texts << box->text();
        QStringList names;
        for (QAbstractButton *b : box->buttons())
            names << b->text().remove(QLatin1Char('&'));
        buttons << names.join(QLatin1Char('|'));
        if (!pictureName.isEmpty()) {
            box->grab().save(Work_Folder() + QLatin1Char('/') + pictureName);
            pictureName.clear();
        }
        const QString answer = answers.isEmpty() ? QStringLiteral("Escape") : answers.takeFirst();
        box->setProperty("answer", answer);
        Answer(box, answer);
    }

    static void Answer(QMessageBox *box, const QString &answer)
    {
        if (answer != QLatin1String("Escape")) {
            for (QAbstractButton *b : box->buttons())
                if (b->text().remove(QLatin1Char('&')) == answer) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
            qWarning("no button %s on the box \"%s\"", qPrintable(answer), qPrintable(box->text()));
        }
        QTest::keyClick(box, Qt::Key_Escape);
    }
};

} // namespace

class TestKeepWork : public QObject {
    Q_OBJECT
private:
    QString designs;
    QStringList fileAnswers;           // the file dialogs' answers in turn; empty = Cancel
    QList<FileDialogRequest> dialogs;

    QString Design(const QString &name) const { return designs + QLatin1Char('/') + name; }

    std::unique_ptr<MainWindow> Started()
    {
        auto w = std::make_unique<MainWindow>();
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            qWarning("the main window was not shown");
        w->termsDialog->hide();
        App_State()->termsAccepted = true;
        return w;
    }

    // A design made with New, as a designer starts one.
    std::unique_ptr<MainWindow> With_New_Design(const QString &name)
    {
        auto w = Started();
        fileAnswers = {Design(name)};
        w->actionNew->trigger();
        dialogs.clear();
        return w;
    }

    static double Template_Span()
    {
        const DesignPtr d = DesignData::Create();
        return Read_Design_File(Template_Path(), d.get()) == DesignReadStatus::Loaded ? d->span : -1;
    }

private slots:
    void initTestCase()
    {
        QFile::remove(Template_Path());
        QVERIFY(QFile::copy(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"),
                            Template_Path()));
        QVERIFY(!Work_Folder().isEmpty());
        designs = Work_Folder() + QStringLiteral("/Paragliders");
        Set_File_Dialog_Hook([this](const FileDialogRequest &r) {
            dialogs << r;
            return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
        });
    }

    void init()
    {
        dialogs.clear();
        fileAnswers.clear();
        QDir(designs).removeRecursively();
        QDir().mkpath(designs);
    }

    // Every command that leaves or copies a modified design, with every answer.
    // boxes: the answers to the boxes in turn; files: the file dialogs' answers;
    // steps: what is done in the scaled-model dialog. design: what the record
    // holds afterwards (the modified design, the other file, the template);
    // disk: wing.prg holds the modified design (saved) or the one of before (kept).
    void commandsAndAnswers_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("design");
        QTest::addColumn<QString>("disk");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("fileDialogs");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("absent");

        const QStringList none;
        const QString save = QStringLiteral("Save"), discard = QStringLiteral("Don't save");
        const QString cancel = QStringLiteral("Cancel"), escape = QStringLiteral("Escape");
        const QString fresh = QStringLiteral("fresh"), other = QStringLiteral("other.prg");
        const QString small = QStringLiteral("small.prg");
        auto row = [&](const char *name, const QString &command, const QStringList &boxes,
                       const QStringList &files, const QStringList &steps, bool running, const char *design,
                       const char *disk, bool open, const char *current, int questions, int fileDialogs,
                       const QString &written, const QString &absent) {
            QTest::newRow(name) << command << boxes << files << steps << running << QString::fromLatin1(design)
                                << QString::fromLatin1(disk) << open << QString::fromLatin1(current) << questions
                                << fileDialogs << written << absent;
        };
        const QString exit = QStringLiteral("Exit"), close = QStringLiteral("close box");
        const QString newFile = QStringLiteral("New"), openFile = QStringLiteral("Open");
        const QString scaled = QStringLiteral("scaled model");

        row("Exit, Save", exit, {save}, none, none, false, "modified", "saved", false, "wing.prg", 1, 0, "", "");
        row("Exit, Don't save", exit, {discard}, none, none, false, "modified", "kept", false, "wing.prg", 1, 0, "",
            "");
        row("Exit, Cancel", exit, {cancel}, none, none, true, "modified", "kept", true, "wing.prg", 1, 0, "", "");
        row("Exit, Escape", exit, {escape}, none, none, true, "modified", "kept", true, "wing.prg", 1, 0, "", "");

        row("close box, Save", close, {save}, none, none, false, "modified", "saved", false, "wing.prg", 1, 0, "", "");
        row("close box, Don't save", close, {discard}, none, none, false, "modified", "kept", false, "wing.prg", 1, 0,
            "", "");
        row("close box, Cancel", close, {cancel}, none, none, true, "modified", "kept", true, "wing.prg", 1, 0, "",
            "");

        row("New, Save", newFile, {save}, {Design(fresh)}, none, true, "template", "saved", true, "fresh.prg", 1, 1,
            "fresh.prg", "");
        row("New, Don't save", newFile, {discard}, {Design(fresh)}, none, true, "template", "kept", true, "fresh.prg",
            1, 1, "fresh.prg", "");
        row("New, Cancel", newFile, {cancel}, {Design(fresh)}, none, true, "modified", "kept", true, "wing.prg", 1, 0,
            "", "fresh.prg");
        row("New, Don't save, file dialog cancelled", newFile, {discard}, {QString()}, none, true, "modified", "kept",
            true, "wing.prg", 1, 1, "", "fresh.prg");
        row("New, Save, file dialog cancelled", newFile, {save}, {QString()}, none, true, "modified", "saved", true,
            "wing.prg", 1, 1, "", "fresh.prg");

        row("Open, Save", openFile, {save}, {Design(other)}, none, true, "other", "saved", true, "other.prg", 1, 1, "",
            "");
        row("Open, Don't save", openFile, {discard}, {Design(other)}, none, true, "other", "kept", true, "other.prg",
            1, 1, "", "");
        row("Open, Cancel", openFile, {cancel}, {Design(other)}, none, true, "modified", "kept", true, "wing.prg", 1,
            0, "", "");
        row("Open, Don't save, file dialog cancelled", openFile, {discard}, {QString()}, none, true, "modified",
            "kept", true, "wing.prg", 1, 1, "", "");
        // The open design's own file chosen again: Don't save reads it from disk, so
        // the discarded edits are gone and no later Save can write them.
        row("Open its own file, Don't save", openFile, {discard}, {Design(QStringLiteral("wing.prg"))}, none, true,
            "template", "kept", true, "wing.prg", 1, 1, "", "");
        row("Open its own file, Save", openFile, {save}, {Design(QStringLiteral("wing.prg"))}, none, true,
            "modified", "saved", true, "wing.prg", 1, 1, "", "");

        // The scaled model never replaces the open design: Ok (Enter) saves the
        // copy, its Cancel drops it, a cancelled file dialog keeps the dialog open.
        row("scaled model, Save", scaled, none, {Design(small)}, {QStringLiteral("Enter")}, true, "modified", "kept",
            true, "wing.prg", 0, 1, small, "");
        row("scaled model, Don't save", scaled, none, none, {QStringLiteral("Cancel button")}, true, "modified",
            "kept", true, "wing.prg", 0, 0, "", small);
        row("scaled model, Cancel", scaled, none, {QString()}, {QStringLiteral("Enter"), escape}, true, "modified",
            "kept", true, "wing.prg", 0, 1, "", small);
        row("scaled model over the open design", scaled, {QStringLiteral("OK")}, {Design(QStringLiteral("wing.prg"))},
            {QStringLiteral("Enter"), escape}, true, "modified", "kept", true, "wing.prg", 0, 1, "", "");
    }
    void commandsAndAnswers()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, files);
        QFETCH(QStringList, steps);
        QFETCH(bool, running);
        QFETCH(QString, design);
        QFETCH(QString, disk);
        QFETCH(bool, open);
        QFETCH(QString, current);
        QFETCH(int, questions);
        QFETCH(int, fileDialogs);
        QFETCH(QString, written);
        QFETCH(QString, absent);

        // Another design to open: the template with a span of its own.
        {
            const DesignPtr d = DesignData::Create();
            QCOMPARE(Read_Design_File(Template_Path(), d.get()), DesignReadStatus::Loaded);
            d->span = 9.5;
            QVERIFY(Write_Design_File(Design(QStringLiteral("other.prg")), d.get()));
        }
        auto w = With_New_Design(QStringLiteral("wing"));
        QVERIFY(w->File_Open());
        const QString wing = Design(QStringLiteral("wing.prg"));
        const QByteArray before = File_Bytes(wing);
        QVERIFY(!before.isEmpty());
        // The designer's change, recomputed as General data's Ok does.
        DesignData *d = Current_Design();
        d->span += 0.375;
        Recalculate_Design(d);
        const double modifiedSpan = d->span;
        const double flatArea = d->flatArea;
        const QByteArray modified = Bytes_Of(d);
        QVERIFY(modified != before);

        Box_Answerer answerer;
        answerer.answers = boxes;
        // Pictures of the boxes and the dialog to look at, in the work folder.
        if (command == QLatin1String("Exit"))
            answerer.pictureName = QStringLiteral("save-question.png");
        else if (!boxes.isEmpty() && command == QLatin1String("scaled model"))
            answerer.pictureName = QStringLiteral("scaled-model-own-file.png");
        fileAnswers = files;
        if (command == QLatin1String("Exit")) {
            w->actionExit->trigger();
        } else if (command == QLatin1String("close box")) {
            w->close();
        } else if (command == QLatin1String("New")) {
            w->actionNew->trigger();
        } else if (command == QLatin1String("Open")) {
            w->actionOpen->trigger();
        } else {
            w->actionGenerate_scaled_model->trigger();
            ScaleDialog *s = w->scaleDialog;
            QVERIFY(QTest::qWaitForWindowExposed(s));
            s->squareEdit->setFocus();
            s->squareEdit->selectAll();
            QTest::keyClicks(s->squareEdit, QStringLiteral("25"));
            QCOMPARE(s->spanEdit->text(), QString::number(modifiedSpan * std::sqrt(25 / flatArea), 'f', 2));
            s->grab().save(Work_Folder() + QStringLiteral("/scaled-model.png"));
            for (const QString &step : steps) {
                if (step == QLatin1String("Enter"))
                    QTest::keyClick(s->squareEdit, Qt::Key_Return);
                else if (step == QLatin1String("Escape"))
                    QTest::keyClick(s, Qt::Key_Escape);
                else
                    QTest::mouseClick(s->cancelButton, Qt::LeftButton);
            }
            QVERIFY(!s->isVisible());
            QCOMPARE(dialogs.size(), fileDialogs);
            if (fileDialogs > 0) {
                // Enter took the typed area: the proposed name carries it.
                QVERIFY2(dialogs.first().folder.endsWith(QStringLiteral("/wing-25.prg")),
                         qPrintable(dialogs.first().folder));
            }
        }
        QVERIFY(answerer.answers.isEmpty());   // every answer was wanted

        QCOMPARE(answerer.texts.count(SAVE_QUESTION), questions);
        for (int k = 0; k < answerer.texts.size(); ++k)
            if (answerer.texts[k] == SAVE_QUESTION) {
                QStringList names = answerer.buttons[k].split(QLatin1Char('|'));
                names.sort();
                QCOMPARE(names, QStringList({"Cancel", "Don't save", "Save"}));
            }
        QCOMPARE(dialogs.size(), fileDialogs);
        QCOMPARE(w->isVisible(), running);
        QCOMPARE(w->File_Open(), open);
        QCOMPARE(File_Name_Of(w->Current_File()), current);

        if (design == QLatin1String("modified"))
            QCOMPARE(Bytes_Of(Current_Design()), modified);
        else if (design == QLatin1String("other"))
            QCOMPARE(Current_Design()->span, 9.5);
        else
            QCOMPARE(Current_Design()->span, Template_Span());

        if (disk == QLatin1String("saved")) {
            QCOMPARE(File_Bytes(wing), modified);
        } else {
            QCOMPARE(File_Bytes(wing), before);
        }
        if (command == QLatin1String("Open") && running) {
            // The next Save writes what the window now holds, and nothing else.
            const QByteArray held = Bytes_Of(Current_Design());
            w->actionSave->trigger();
            QCOMPARE(File_Bytes(w->Current_File()), held);
        }
        if (!written.isEmpty())
            QVERIFY2(QFile::exists(Design(written)), qPrintable(written));
        if (!absent.isEmpty())
            QVERIFY2(!QFile::exists(Design(absent)), qPrintable(absent));
        if (written == QLatin1String("small.prg")) {
            // Every length grows by the square root of the ratio of the areas.
            const DesignPtr back = DesignData::Create();
            QCOMPARE(Read_Design_File(Design(written), back.get()), DesignReadStatus::Loaded);
            QVERIFY(std::abs(back->span - modifiedSpan * std::sqrt(25 / flatArea)) < 1e-9);
        }
        if (!running) {
            // Closed: a later close asks nothing more.
            QCOMPARE(answerer.texts.size(), questions);
        }
    }

    // Painted panels, Save as into a new folder, the program closed and started
    // again: the reopened design has the same colour regions and the textured
    // canopy shows the same colours.
    void saveAsKeepsTheColourDesign()
    {
        Box_Answerer answerer;
        QList<QColor> painted;
        int paintedRegion = -1;
        int redBefore = 0;
        QByteArray regionsBefore, textureBefore;
        const QString folder = Work_Folder() + QStringLiteral("/elsewhere/new folder");
        QVERIFY(QDir().mkpath(folder));
        auto redPixels = [](NurbsWidget *view) {
            const QImage shot = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
            int red = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const QRgb p = shot.pixel(x, y);
                    red += qRed(p) > 90 && qRed(p) > 2 * qGreen(p) + 20 && qRed(p) > 2 * qBlue(p) + 20;
                }
            return red;
        };
        Set_Color_Picker_Hook([](const QColor &, const QString &) { return QColor(255, 0, 0); });
        {
            auto w = With_New_Design(QStringLiteral("painted"));
            w->actionGraphics->trigger();
            DesignDialog *g = w->designDialog;
            QVERIFY(QTest::qWaitForWindowExposed(g));
            g->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(2);
            auto *painter = g->findChild<PattSpline *>(QStringLiteral("patt_widget"));
            QVERIFY(painter && painter->Region_Count() > 0);
            // The region with the largest box on screen, clicked inside it.
            QPointF inside;
            double area = 0;
            for (int k = 0; k < painter->Region_Count(); ++k) {
                QPolygonF shown;
                for (const QPointF &p : painter->Screen_Regions()[k])
                    shown << painter->To_Widget(p);
                const QRectF box = shown.boundingRect();
                if (box.width() * box.height() > area && shown.containsPoint(box.center(), Qt::OddEvenFill)
                    && painter->rect().contains(box.center().toPoint())) {
                    area = box.width() * box.height();
                    paintedRegion = k;
                    inside = box.center();
                }
            }
            QVERIFY(paintedRegion >= 0);
            g->findChild<QCheckBox *>(QStringLiteral("coloring_checkBox"))->click();
            auto *colorButton = g->findChild<QToolButton *>(QStringLiteral("colorButton"));
            QTest::mousePress(colorButton, Qt::LeftButton);
            QTest::mouseRelease(colorButton, Qt::LeftButton);
            QTest::mouseClick(painter, Qt::LeftButton, Qt::NoModifier, inside.toPoint());
            QCOMPARE(painter->Region_Colors()[paintedRegion].rgb(), QColor(255, 0, 0).rgb());
            painted = painter->Region_Colors();
            auto *saveButton = g->findChild<QPushButton *>(QStringLiteral("saveButton"));
            QTest::mousePress(saveButton, Qt::LeftButton);
            QTest::mouseRelease(saveButton, Qt::LeftButton);
            auto *view = g->findChild<NurbsWidget *>(QStringLiteral("nurbswidget"));
            QTRY_VERIFY(view->isVisible() && view->isValid());
            QVERIFY(view->Texture_Ok());
            redBefore = redPixels(view);
            QVERIFY2(redBefore > 50, qPrintable(QString::number(redBefore)));
            regionsBefore = File_Bytes(Design(QStringLiteral("painted.cnp")));
            textureBefore = File_Bytes(App_State()->outputFolder + QStringLiteral("/texture_image.png"));
            QVERIFY(!regionsBefore.isEmpty() && !textureBefore.isEmpty());
            QTest::mouseClick(g->findChild<QPushButton *>(QStringLiteral("exitButton")), Qt::LeftButton);
            QVERIFY(!g->isVisible());

            fileAnswers = {folder + QStringLiteral("/renamed")};
            w->actionSave_as->trigger();
            QVERIFY(answerer.texts.isEmpty());   // nothing went wrong
            QCOMPARE(w->Current_File(), folder + QStringLiteral("/renamed.prg"));
            QCOMPARE(File_Bytes(folder + QStringLiteral("/renamed.cnp")), regionsBefore);
            QCOMPARE(App_State()->outputFolder, Work_Folder() + QStringLiteral("/Dxfrenamed"));
            QCOMPARE(File_Bytes(Work_Folder() + QStringLiteral("/Dxfrenamed/texture_image.png")), textureBefore);
            // The designer leaves without saving again: Save as saved it all.
            answerer.answers = {QStringLiteral("Don't save")};
            w->actionExit->trigger();
            QVERIFY(!w->isVisible());
        }
        // The painted design's own files are as they were.
        QCOMPARE(File_Bytes(Design(QStringLiteral("painted.cnp"))), regionsBefore);

        // Started again; the other design's colours are gone from memory.
        App_State()->regionColors.clear();
        Current_Design()->span = 3;
        auto w = Started();
        fileAnswers = {folder + QStringLiteral("/renamed.prg")};
        w->actionOpen->trigger();
        QCOMPARE(w->Current_File(), folder + QStringLiteral("/renamed.prg"));
        w->actionGraphics->trigger();
        DesignDialog *g = w->designDialog;
        QVERIFY(QTest::qWaitForWindowExposed(g));
        auto *tabs = g->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
        tabs->setCurrentIndex(2);
        auto *painter = g->findChild<PattSpline *>(QStringLiteral("patt_widget"));
        QCOMPARE(painter->Region_Count(), int(painted.size()));
        for (int k = 0; k < painter->Region_Count(); ++k)
            QCOMPARE(painter->Region_Colors()[k].rgba(), painted[k].rgba());
        QCOMPARE(painter->Region_Colors()[paintedRegion].rgb(), QColor(255, 0, 0).rgb());
        tabs->setCurrentIndex(3);
        auto *view = g->findChild<NurbsWidget *>(QStringLiteral("nurbswidget"));
        QTRY_VERIFY(view->isVisible() && view->isValid());
        QVERIFY(view->Texture_Ok());
        QCOMPARE(redPixels(view), redBefore);
        g->hide();
        Set_Color_Picker_Hook(nullptr);
    }

    // General data: 34 -> 40 cells, "accept change", Ok in the warning. The line
    // groups are erased in the record at once and the main view, the open bridle
    // manager and its 3D window draw none of them; Cancel then puts the record
    // back bit for bit and the views draw the old bridle again.
    void cellCountChangeErasesTheBridleAtOnce()
    {
        auto w = With_New_Design(QStringLiteral("cells"));
        DesignData *d = Current_Design();
        QCOMPARE(d->cellCount, 34);
        int linesBefore = 0;
        for (int slot = 1; slot <= 5; ++slot)
            linesBefore += d->bridle.lineGroups[slot].headD;
        QVERIFY(linesBefore > 0);   // the template comes with its bridle
        w->openglwidget->update();
        QTRY_COMPARE(w->openglwidget->Bridle_Lines().count(), linesBefore);

        // The bridle manager open beside it, on line group L1 with its 3D window.
        w->actionBridle->trigger();
        BridleDialog *bridle = w->bridleDialog;
        QVERIFY(QTest::qWaitForWindowExposed(bridle));
        bridle->tabWidget->setCurrentIndex(1);
        bridle->radioL[0]->click();
        QCOMPARE(d->currentGroup, 2);
        const int l1Lines = d->bridle.lineGroups[1].headD;
        QVERIFY(l1Lines > 0);
        QCOMPARE(int(bridle->Graphix()->Current_Group().LineNode_List.size()), l1Lines);
        QVERIFY(bridle->Bridle_3D_Window());
        QCOMPARE(bridle->Bridle_3D_Window()->Drawn_Line_Count(), l1Lines);
        const QByteArray before = Bytes_Of(d);

        Box_Answerer answerer;
        answerer.answers = {QStringLiteral("OK")};
        answerer.pictureName = QStringLiteral("cell-count-warning.png");
        w->actionGeneral_data->trigger();
        DataDialog *data = w->dataDialog;
        QVERIFY(QTest::qWaitForWindowExposed(data));
        auto *cells = data->findChild<QSpinBox *>(QStringLiteral("cellsspinBox"));
        cells->setFocus();
        cells->selectAll();
        QTest::keyClicks(cells, QStringLiteral("40"));
        QTest::mouseClick(data->findChild<QPushButton *>(QStringLiteral("acceptButton")), Qt::LeftButton);
        QCOMPARE(answerer.texts, QStringList{QStringLiteral(" warning ...")});

        // Right after Ok: the record has no line left, every group holds the
        // attachment nodes of the new layout, 8 rows x (40 + 1) ribs' sides.
        QCOMPARE(d->cellCount, 40);
        for (int slot = 0; slot <= 5; ++slot) {
            const LineGroup &g = d->bridle.lineGroups[slot];
            QCOMPARE(g.headD, 0);
            QCOMPARE(g.headC, 0);
            QCOMPARE(g.headE, 0);
            QCOMPARE(g.headA, slot == 0 ? 0 : 8 * 41);
        }
        QCOMPARE(d->ropesLength, 0.0);
        QTRY_COMPARE(w->openglwidget->Bridle_Lines().count(), 0);
        QCOMPARE(int(bridle->Graphix()->Current_Group().LineNode_List.size()), 0);
        QCOMPARE(int(bridle->Graphix()->Current_Group().PointList.size()), 8 * 41);
        QCOMPARE(bridle->Bridle_3D_Window()->Drawn_Line_Count(), 0);
        QCOMPARE(bridle->sumropeslengthsEdit->text(), QStringLiteral("0.00"));

        // Cancel: the record of the show, bit for bit, and the old bridle in every view.
        QTest::mouseClick(data->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
        QVERIFY(!data->isVisible());
        QCOMPARE(Bytes_Of(d), before);
        QCOMPARE(d->cellCount, 34);
        QTRY_COMPARE(w->openglwidget->Bridle_Lines().count(), linesBefore);
        QCOMPARE(int(bridle->Graphix()->Current_Group().LineNode_List.size()), l1Lines);
        QCOMPARE(bridle->Bridle_3D_Window()->Drawn_Line_Count(), l1Lines);

        // Accepted and kept with Ok: the bridle manager, shown again, finds the
        // record as the change left it and changes nothing in it.
        bridle->hide();
        answerer.answers = {QStringLiteral("OK")};
        w->actionGeneral_data->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(data));
        cells->setFocus();
        cells->selectAll();
        QTest::keyClicks(cells, QStringLiteral("40"));
        QTest::mouseClick(data->findChild<QPushButton *>(QStringLiteral("acceptButton")), Qt::LeftButton);
        QTest::mouseClick(data->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        QVERIFY(!data->isVisible());
        QTRY_COMPARE(w->openglwidget->Bridle_Lines().count(), 0);
        const QByteArray changed = Bytes_Of(d);
        w->actionBridle->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(bridle));
        QCOMPARE(Bytes_Of(d), changed);
        QVERIFY(!App_State()->cellCountChanged);
        bridle->hide();
    }
};

// The window's program folder is the test's own: a copy of the test runs from a temporary folder.
KORVANE_TEST_MAIN_OWN_PROGRAM_FOLDER(TestKeepWork)
#include "tst_keepwork.moc"
