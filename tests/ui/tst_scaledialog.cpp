// The scaled-model dialog: the factor from the areas, the proposed name, and a
// scaled copy written to its own file while the open design stays as it was.
#include "korvane_test.h"
#include "testfiles.h"

#include "designfixture.h"
#include "record/appstate.h"
#include "record/designfile.h"
#include "ui/dialogseam.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "ui/scaledialog.h"

#include <QDataStream>
#include <QDir>
#include <QFile>

namespace {

// Makes the work folder only; a folder named inside the name is not made, which
// saveFailureIsReported() relies on.
QString Work_File(const QString &name)
{
    const QString dir = qEnvironmentVariable("KORVANE_WORK_DIR");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// Gives the design as the bytes Write_Design puts in a stream, so that one comparison covers all
// it writes. The stream is prepared first, so that the bytes are laid out under the settings of
// the design stream.
QByteArray Bytes_Of(const DesignData *d)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    Prepare_Design_Stream(s);
    Write_Design(s, d);
    return bytes;
}

// A rectangular wing of span 10 m and chord 2 m: flat area 20 m².
void Make_Open_Design(double chordUnits = 400)
{
    DesignPtr d = fixture::Rectangular(36, chordUnits);
    d->version = QString::fromLatin1(DESIGN_FILE_VERSION);
    d->span = 10;
    // This height and the tab width below are lengths, so they must grow with the span: at a
    // factor of 1.5, 7 becomes 10.5 and 1.2 becomes 1.8.
    d->hangHeight = 7;
    d->diagonalTabWidth = 1.2;
    d->currentGroup = 5;
    d->inflatedView = false;
    d->ghostView = true;
    // The flat area is worked out here from the span and the chords. It must be there before the
    // copy below, because the dialog takes its factor from it.
    Recalculate_Design(d.get());
    *Current_Design() = *d;
}

// What a message box showed, copied while the hook runs, since the box itself is only lent to the
// hook.
struct Box {
    QString text;
    QString informative;
    QMessageBox::Icon icon;
};

} // namespace

// Each test drives a real ScaleDialog on the shared open design, with hooks in place of the file
// dialog and the message boxes. A test sets the answers first, because the hooks run inside the
// click or key press, and then checks the notes they took, the written file and the open design.
class TestScaleDialog : public QObject {
    Q_OBJECT
    QList<FileDialogRequest> requests;
    // The path the file dialog returns; empty stands for a cancelled dialog.
    QString answer;
    QList<Box> boxes;
    // The button returned by the message box hook, which reads it at the time of the call, so a
    // test can change it between two clicks.
    int boxAnswer = QMessageBox::Ok;
    QString openPath;

private slots:
    // Runs before each test and data row. The open design and its path are shared by the whole
    // program and some tests change them, so both are set again here.
    void init()
    {
        requests.clear();
        boxes.clear();
        answer.clear();
        boxAnswer = QMessageBox::Ok;
        Set_File_Dialog_Hook([this](const FileDialogRequest &r) {
            requests << r;
            return answer;
        });
        Set_Message_Box_Hook([this](QMessageBox &box) {
            boxes << Box{box.text(), box.informativeText(), box.icon()};
            return boxAnswer;
        });
        Make_Open_Design();
        openPath = Work_File(QStringLiteral("alpha.prg"));
        App_State()->designPath = openPath;
    }

    // Lengths grow with the square root of the area: sqrt(45 / 20) = 1.5, so the span goes from 10
    // to 15 and the hang length from 7 to 10.5. The fields for the current values must stay as
    // they are.
    void newAreaScalesSpanAndHangLength()
    {
        QVERIFY(qAbs(Current_Design()->flatArea - 20) < 1e-9);
        ScaleDialog dialog;
        dialog.show();
        QCOMPARE(dialog.currentsquareEdit->text(), QStringLiteral("20"));
        QCOMPARE(dialog.squareEdit->text(), QStringLiteral("20"));
        QCOMPARE(dialog.currentspanEdit->text(), QStringLiteral("10.00"));
        QCOMPARE(dialog.currenthanglengthEdit->text(), QStringLiteral("7.00"));
        QCOMPARE(dialog.Scale_Factor(), 1.0);

        // The field changes with each key, so it holds "4" before it holds "45". The factor must
        // be taken from the area of the design both times, not built up from the factor before.
        dialog.squareEdit->clear();
        QTest::keyClicks(dialog.squareEdit, QStringLiteral("45"));
        QVERIFY(qAbs(dialog.Scale_Factor() - 1.5) < 1e-12);
        QCOMPARE(dialog.spanEdit->text(), QStringLiteral("15.00"));
        QCOMPARE(dialog.hanglengthEdit->text(), QStringLiteral("10.50"));
        QCOMPARE(dialog.currentspanEdit->text(), QStringLiteral("10.00"));
        // Typing changes nothing in the design.
        QCOMPARE(Current_Design()->span, 10.0);
    }

    // Unusable areas leave the factor and the shown values as they were.
    void unusableAreasAreIgnored_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("zero") << "0";
        QTest::newRow("letters") << "abc";
        // Unlike Read_Edit_Double, which reads "1,5" as 1.5, this field takes no decimal comma.
        QTest::newRow("comma") << "45,5";
        QTest::newRow("negative") << "-5";
        QTest::newRow("infinite") << "inf";
        QTest::newRow("not a number") << "nan";
        QTest::newRow("empty") << "";
    }
    void unusableAreasAreIgnored()
    {
        QFETCH(QString, typed);
        ScaleDialog dialog;
        dialog.show();
        // A usable area comes first, so the factor is 1.5 and not the 1 of a fresh dialog; falling
        // back to the starting values would then be noticed.
        dialog.squareEdit->setText(QStringLiteral("45"));
        dialog.squareEdit->setText(typed);
        QVERIFY(qAbs(dialog.Scale_Factor() - 1.5) < 1e-12);
        QCOMPARE(dialog.spanEdit->text(), QStringLiteral("15.00"));
        QCOMPARE(dialog.hanglengthEdit->text(), QStringLiteral("10.50"));
    }

    // The scaled copy is written; the open design, its path and its file stay.
    void okWritesAScaledCopyAndKeepsTheOpenDesign()
    {
        const QByteArray before = Bytes_Of(Current_Design());
        // A copy left by an earlier run would bring up the question about replacing it, and the
        // check for no message boxes would fail.
        QFile::remove(Work_File(QStringLiteral("alpha-45.prg")));
        ScaleDialog dialog;
        dialog.show();
        dialog.squareEdit->setText(QStringLiteral("45"));
        answer = Work_File(QStringLiteral("alpha-45.prg"));
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);

        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].save, true);
        QCOMPARE(requests[0].caption, QStringLiteral("Save File [as .. select a name]"));
        // The folder of the request holds the whole proposed path, file name included, not just a
        // directory.
        QCOMPARE(requests[0].folder, Work_File(QStringLiteral("alpha-45.prg")));
        QCOMPARE(requests[0].filter, QStringLiteral("Files (*.prg)"));
        QVERIFY(boxes.isEmpty());
        QVERIFY(!dialog.isVisible());

        QCOMPARE(Bytes_Of(Current_Design()), before);
        QCOMPARE(App_State()->designPath, openPath);

        const DesignPtr saved = DesignData::Create();
        QCOMPARE(Read_Design_File(answer, saved.get()), DesignReadStatus::Loaded);
        QVERIFY(qAbs(saved->span - 15) < 1e-12);
        QVERIFY(qAbs(saved->hangHeight - 10.5) < 1e-12);
        QVERIFY(qAbs(saved->diagonalTabWidth - 1.8) < 1e-12);
        // The area is worked out anew from the scaled lengths. It grows with the square of the
        // factor: 20 x 1.5 x 1.5 = 45.
        Recalculate_Design(saved.get());
        QVERIFY(qAbs(saved->flatArea - 45) < 1e-9);
        // Shape and chord fractions are those of the original.
        QCOMPARE(saved->ribChord[3], Current_Design()->ribChord[3]);
        QCOMPARE(saved->lastRib, Current_Design()->lastRib);

        // Escape afterwards puts back the design of the show: the same bytes.
        dialog.show();
        // Rejecting restores a backup, so this also shows that the backup was taken from the
        // unscaled design after a save.
        dialog.reject();
        QCOMPARE(Bytes_Of(Current_Design()), before);
    }

    // The proposal: the design path without ".prg", "-", the new area with no decimals, ".prg".
    void proposedName_data()
    {
        QTest::addColumn<QString>("designPath");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("proposal");
        const QString dir = qEnvironmentVariable("KORVANE_WORK_DIR");
        QTest::newRow("new area 22.4") << dir + "/alpha.prg" << "22.4" << dir + "/alpha-22.prg";
        // An empty text means that the field is left alone, so the proposal carries the design's
        // own area of 20.
        QTest::newRow("not edited") << dir + "/alpha.prg" << "" << dir + "/alpha-20.prg";
        // Only ".prg" is taken off, so another ending stays inside the proposed name.
        QTest::newRow("only the template") << dir + "/template.ini" << "22" << dir + "/template.ini-22.prg";
        QTest::newRow("every .prg removed") << dir + "/a.prg.b.prg" << "30" << dir + "/a.b-30.prg";
    }
    void proposedName()
    {
        QFETCH(QString, designPath);
        QFETCH(QString, typed);
        QFETCH(QString, proposal);
        App_State()->designPath = designPath;
        ScaleDialog dialog;
        dialog.show();
        if (!typed.isEmpty())
            dialog.squareEdit->setText(typed);
        // The answer is still empty, so the file dialog counts as cancelled and nothing is
        // written; only the request matters here.
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].folder, proposal);
        QCOMPARE(App_State()->designPath, designPath);
    }

    // Pressing OK without an edit saves lengths that differ only by the shown area's rounding.
    void unchangedAreaSavesTheSameLengths()
    {
        // This chord gives an area with more digits than the field shows, so the shown text and
        // the stored area differ slightly.
        Make_Open_Design(123.456789);
        const double area = Current_Design()->flatArea;
        ScaleDialog dialog;
        dialog.show();
        QCOMPARE(dialog.squareEdit->text(), QStringLiteral("%1").arg(area, 0, 'g', 6));
        answer = Work_File(QStringLiteral("same.prg"));
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        const DesignPtr saved = DesignData::Create();
        QCOMPARE(Read_Design_File(answer, saved.get()), DesignReadStatus::Loaded);
        // The expected factor comes from the shown text, as the dialog's does. An area of
        // 6.17283945, for example, is shown as 6.17284, which gives a factor about 0.00000004
        // above 1.
        const double factor = std::sqrt(QStringLiteral("%1").arg(area, 0, 'g', 6).toDouble() / area);
        QVERIFY(qAbs(factor - 1) < 1e-6);
        // The tolerance is far tighter than the rounding of the shown area, so a factor of exactly
        // 1 could fail here.
        QVERIFY(qAbs(saved->span - 10 * factor) < 1e-12);
        QVERIFY(qAbs(saved->hangHeight - 7 * factor) < 1e-12);
    }

    // A cancelled file dialog saves nothing, keeps the dialog open, and leaves the
    // open design as it was; Escape afterwards leaves it too.
    void cancelledFileDialogLeavesEverything()
    {
        const QByteArray before = Bytes_Of(Current_Design());
        const QString original = Work_File(QStringLiteral("alpha.prg"));
        // Puts a real file at the open design's path, so that its bytes can be compared after the
        // cancel and the Escape.
        QVERIFY(Write_Design_File(original, Current_Design()));
        const QByteArray originalFile = File_Bytes(original);

        ScaleDialog dialog;
        dialog.show();
        dialog.squareEdit->setText(QStringLiteral("45"));
        answer.clear();
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(Bytes_Of(Current_Design()), before);
        QVERIFY(!QFile::exists(Work_File(QStringLiteral("alpha-45.prg.tmp"))));

        // Closing by Escape restores the backup of the show, which must be the same design that
        // the cancelled save left.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(Bytes_Of(Current_Design()), before);
        QCOMPARE(Current_Design()->span, 10.0);
        QCOMPARE(App_State()->designPath, openPath);
        QCOMPARE(File_Bytes(original), originalFile);
    }

    // A name typed without ".prg" gets it; when that names an existing file the
    // user is asked before it is replaced.
    void suffixIsAddedAndAnExistingFileIsAskedAbout()
    {
        const QString typed = Work_File(QStringLiteral("beta"));
        const QString written = typed + QStringLiteral(".prg");
        // With beta.prg gone, the first save has nothing to replace and must not ask.
        QFile::remove(written);
        ScaleDialog dialog;
        dialog.show();
        dialog.squareEdit->setText(QStringLiteral("45"));
        answer = typed;
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        QVERIFY(boxes.isEmpty());
        QVERIFY(QFile::exists(written));
        // Nothing may be written under the name as typed, only under the one with the suffix.
        QVERIFY(!QFile::exists(typed));
        const QByteArray first = File_Bytes(written);

        // Now beta.prg exists: refusing keeps it and the dialog open.
        dialog.show();
        // Another area than before makes the two copies differ: the first has a span of 15, this
        // one would have 20.
        dialog.squareEdit->setText(QStringLiteral("80"));
        // The file dialog still answers "beta", a name that does not exist, so it could not have
        // warned about beta.prg. The question has to come after the suffix is added.
        boxAnswer = QMessageBox::No;
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].text.contains(QStringLiteral("beta.prg")));
        QVERIFY(dialog.isVisible());
        QCOMPARE(File_Bytes(written), first);

        // A refusal is not remembered: the same click asks again, which makes two boxes in all.
        boxAnswer = QMessageBox::Yes;
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        QCOMPARE(boxes.size(), 2);
        QVERIFY(!dialog.isVisible());
        const DesignPtr saved = DesignData::Create();
        QCOMPARE(Read_Design_File(written, saved.get()), DesignReadStatus::Loaded);
        QVERIFY(qAbs(saved->span - 20) < 1e-12);   // sqrt(80 / 20) = 2
    }

    // The folder of the answer does not exist, so the write fails. The dialog must stay open with
    // the design unscaled, so that the user can choose another place.
    void saveFailureIsReported()
    {
        const QByteArray before = Bytes_Of(Current_Design());
        ScaleDialog dialog;
        dialog.show();
        dialog.squareEdit->setText(QStringLiteral("45"));
        answer = Work_File(QStringLiteral("no-such-folder/gamma.prg"));
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        QVERIFY(boxes[0].text.contains(QStringLiteral("gamma.prg")));
        QVERIFY(!boxes[0].informative.isEmpty());
        QVERIFY(dialog.isVisible());
        QVERIFY(!QFile::exists(answer));
        QCOMPARE(Bytes_Of(Current_Design()), before);
    }

    // Keys in the area field: Enter is Ok (the default button) and saves the
    // copy under the typed area; Escape drops it; a cancelled file dialog keeps
    // the dialog open with the typed value.
    void keysInTheAreaField_data()
    {
        // Key names separated by blanks, pressed in this order after the area has been typed.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("fileAnswer");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("written");
        QTest::newRow("Enter") << "Enter" << "alpha-45.prg" << 1 << false << true;
        QTest::newRow("Escape") << "Escape" << "" << 0 << false << false;
        QTest::newRow("Enter, file dialog cancelled") << "Enter" << "" << 1 << true << false;
        QTest::newRow("Enter, file dialog cancelled, Escape") << "Enter Escape" << "" << 1 << false << false;
    }
    void keysInTheAreaField()
    {
        QFETCH(QString, keys);
        QFETCH(QString, fileAnswer);
        // This local count hides the member list of the same name, which is why the list is
        // reached through this-> below.
        QFETCH(int, requests);
        QFETCH(bool, visible);
        QFETCH(bool, written);
        const QByteArray before = Bytes_Of(Current_Design());
        const QString target = Work_File(QStringLiteral("alpha-45.prg"));
        // The file must be gone beforehand, since its existence is compared with the expected
        // value in rows that write nothing too.
        QFile::remove(target);
        ScaleDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // QDialog hands Enter to its default button, so the wrong default would turn Enter into a
        // cancel.
        QVERIFY(dialog.okButton->isDefault());
        QVERIFY(!dialog.cancelButton->isDefault());
        // An empty name must stay an empty answer: Work_File would turn it into the path of the
        // work folder, which no longer means cancelled.
        answer = fileAnswer.isEmpty() ? QString() : Work_File(fileAnswer);
        dialog.squareEdit->setFocus();
        // The typed keys replace the selection; without it they would be added to the "20" already
        // shown.
        dialog.squareEdit->selectAll();
        QTest::keyClicks(dialog.squareEdit, QStringLiteral("45"));
        // The keys go to the field, as they would from a user. QLineEdit lets Return and Escape
        // pass on to the dialog, which accepts or closes.
        for (const QString &key : keys.split(QLatin1Char(' ')))
            QTest::keyClick(dialog.squareEdit, key == QLatin1String("Enter") ? Qt::Key_Return : Qt::Key_Escape);
        // Escape must not open the file dialog, so its row expects no request at all.
        QCOMPARE(this->requests.size(), requests);
        if (requests > 0)
            QCOMPARE(this->requests[0].folder, target);   // the typed area is in the proposal
        QCOMPARE(dialog.isVisible(), visible);
        if (visible)
            QCOMPARE(dialog.squareEdit->text(), QStringLiteral("45"));
        QCOMPARE(QFile::exists(target), written);
        if (written) {
            const DesignPtr saved = DesignData::Create();
            QCOMPARE(Read_Design_File(target, saved.get()), DesignReadStatus::Loaded);
            QVERIFY(qAbs(saved->span - 15) < 1e-12);   // sqrt(45 / 20) x 10
        }
        QCOMPARE(Bytes_Of(Current_Design()), before);
        QVERIFY(boxes.isEmpty());
    }

    // The open design's own file is never replaced by a scaled copy.
    void ownFileIsRefused()
    {
        const DesignPtr original = DesignData::Create();
        *original = *Current_Design();
        // The file has to exist with known bytes, so that a replacement, or a partial one, would
        // show in the comparison below.
        QVERIFY(Write_Design_File(openPath, original.get()));
        const QByteArray file = File_Bytes(openPath);
        ScaleDialog dialog;
        dialog.show();
        dialog.squareEdit->setText(QStringLiteral("45"));
        answer = openPath;
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].text.contains(QStringLiteral("alpha.prg")));
        // The refusal keeps the dialog open, so another name can still be chosen.
        QVERIFY(dialog.isVisible());
        QCOMPARE(File_Bytes(openPath), file);
        dialog.reject();
        QFile::remove(openPath);
    }

    // Each show starts from the design as it is then, whatever was typed before.
    void showStartsAfresh()
    {
        ScaleDialog dialog;
        dialog.show();
        dialog.squareEdit->setText(QStringLiteral("45"));
        dialog.reject();
        // The change comes after the reject, which would otherwise put the old design back over
        // it. Span and area are set by hand without recalculating, since the dialog shows the
        // stored values.
        Current_Design()->span = 12;
        Current_Design()->flatArea = 28.8;
        dialog.show();
        QCOMPARE(dialog.squareEdit->text(), QStringLiteral("28.8"));
        QCOMPARE(dialog.spanEdit->text(), QStringLiteral("12.00"));
        QCOMPARE(dialog.Scale_Factor(), 1.0);
        // The backup is taken at each show as well: with the one from the first show, a later
        // Escape would bring back the span of 10.
        QCOMPARE(dialog.Backup()->span, 12.0);
    }

    // Checks the fixed parts of the form. The scaled values are read-only because they follow from
    // the area, the one value the user enters.
    void form()
    {
        ScaleDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Generate scaled model"));
        QCOMPARE(dialog.objectName(), QStringLiteral("ScaleDialog"));
        QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
        QCOMPARE(dialog.okButton->text(), QStringLiteral("Save as <new name> ..Ok"));
        QCOMPARE(dialog.tabWidget->tabText(0), QStringLiteral("geometry change"));
        QVERIFY(dialog.spanEdit->isReadOnly() && dialog.hanglengthEdit->isReadOnly());
        QVERIFY(!dialog.squareEdit->isReadOnly());
        QCOMPARE(dialog.squareEdit->maxLength(), 7);
        QVERIFY(dialog.plainTextEdit->toPlainText().contains(
            QStringLiteral("The proposed new name is : <old name>-<new square>.prg\n")));
        QVERIFY(dialog.plainTextEdit->toPlainText().endsWith(QStringLiteral("model !\n\t\n")));
        // Before a show, the form's own texts change nothing.
        dialog.squareEdit->setText(QStringLiteral("45"));
        QCOMPARE(dialog.Scale_Factor(), 1.0);
    }
};

KORVANE_TEST_MAIN(TestScaleDialog)
#include "tst_scaledialog.moc"
