/*
 * Drives the preview and export window over one shared design record and application state.
 * Picking a part page draws that family into the preview; picking the export page asks first,
 * settles who owns the output folder, then runs a fixed table of exporters and reports the
 * outcome. The dxfMode flag decides where the drawing calls go: off for the preview, on while
 * files are written, and off again when the run ends. The option slots change the design record
 * first and then redraw the family shown last.
 */
#include "dxf/dxfpreviewdialog.h"
#include "ui_dxfpreviewdialog.h"

#include "dxf/diagonalexport.h"
#include "dxf/dxfwriter.h"
#include "dxf/modelexport.h"
#include "dxf/oversewdatadialog.h"
#include "dxf/outputowner.h"
#include "dxf/panelexport.h"
#include "dxf/strapexport.h"
#include "dxf/patternarea.h"
#include "geometry/ribs3d.h"
#include "record/appstate.h"
#include "record/designdata.h"
#include "ui/dialogseam.h"
#include "record/globals.h"
#include "ui/inputhelpers.h"
#include "recompute/recompute.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMessageBox>
#include <QShowEvent>

#include <functional>

namespace {

// One drawing of "Export all": the progress shown before it, its file and the
// exporter that writes it.
struct ExportStep {
    // Percentage put on the bar before the step runs, so it shows work done up to then, not the
    // result of this step.
    int progress;
    const char *fileName;
    const char *family;   // what the drawing holds, as the status names it
    // False means the file was not written and the message says why; on true a message, if there
    // is one, is a note about the written drawing.
    std::function<bool(PatternArea *area, QString *message)> run;
};

std::vector<ExportStep> Export_Steps()
{
    // The order here is the writing order and differs from the family numbers of the tabs:
    // diagonal ribs come first here but are family 2 there.
    return {
        {0, "diagon.dxf", "diagonal ribs", [](PatternArea *a, QString *m) { return ::Export_Diagonals_Dxf(a->Work(), m); }},
        {10, "rearmini.dxf", "rear mini ribs", [](PatternArea *a, QString *m) { return a->Export_Rear_Mini_Ribs_Dxf(m); }},
        {20, "frontmini.dxf", "front mini ribs", [](PatternArea *a, QString *m) { return a->Export_Front_Mini_Ribs_Dxf(m); }},
        {30, "straps.dxf", "straps", [](PatternArea *a, QString *m) { return ::Export_Straps_Dxf(a->Work(), m); }},
        {40, "ribs.dxf", "ribs", [](PatternArea *a, QString *m) { return a->Export_Ribs_Dxf(m); }},
        {50, "longpatt.dxf", "panels", [](PatternArea *a, QString *m) { return ::Export_Panels_Dxf(a->Work(), m); }},
        {80, "Kv5_3D.dxf", "3D model", [](PatternArea *a, QString *m) { return ::Export_3D_Dxf(a->Work(), m); }},
    };
}

// What an empty preview page says: the design has no parts of that family.
QString Empty_Family_Note(int family)
{
    // Indexed by family number, so the order must match the tab pages 0 to 5.
    static const char *const names[] = {"panels", "ribs", "diagonal ribs", "rear mini ribs", "front mini ribs",
                                        "straps"};
    // Guards the array index; -1, used when the window is left, ends here too.
    if (family < 0 || family > 5)
        return QStringLiteral("pick a part family on the tabs above to preview its patterns");
    return QStringLiteral("no %1 in this design").arg(QString::fromLatin1(names[family]));
}

} // namespace

DxfPreviewDialog::DxfPreviewDialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::dxfpreviewdialog>())
{
    // The form leaves "Export all" selected before its slots are connected, so
    // building the dialog exports nothing.
    ui->setupUi(this);
    // Both records belong to the application; the dialog only points at them, so a change made
    // here is seen by the exporters.
    design = Current_Design();
    app_state = App_State();
    current_family = 0;
    seam_dialog = std::make_unique<OverSewDataDialog>();
    // Replaces whatever seam style the design held, and happens once per dialog, not at each
    // showing.
    design->dxfLineSegments = true;
}

// Defined here, where the form class is complete, because the header only forward declares it and
// unique_ptr needs the full type to delete it.
DxfPreviewDialog::~DxfPreviewDialog() = default;

QStringList DxfPreviewDialog::Export_File_Names()
{
    QStringList names;
    for (const ExportStep &step : Export_Steps())
        names << QString::fromLatin1(step.fileName);
    return names;
}

void DxfPreviewDialog::showEvent(QShowEvent *event)
{
    // A window system show (restored from an icon) keeps what the window showed.
    if (!event->spontaneous()) {
        Recalculate_Design(design);
        ui->pattwidget->Update_Layout_Rect();
        ui->progressBar->setValue(0);
        ui->exportStatus->clear();
        // setChecked does not emit clicked, so the option's slot will not run and the design's
        // flag has to be reset by hand along with the box.
        design->dxfWideSpacing = false;
        ui->wide_spacing_on->setChecked(false);
        Build_3D_Ribs(design);
        Open_First_Family_With_Parts();
    }
    QDialog::showEvent(event);
}

void DxfPreviewDialog::Open_First_Family_With_Parts()
{
    // The first family with parts is drawn and its tab selected; a design with
    // none shows "S", which says so.
    int first = 7;
    for (int family = 0; family <= 5; ++family) {
        QString why;
        ui->pattwidget->Show_Pattern_Preview(family, &why);
        // A family may fill just one of the two paths, so either counts as parts. The reason for a
        // failed preview is dropped here, and opening the window raises no message boxes.
        if (!ui->pattwidget->preview_path.isEmpty() || !ui->pattwidget->preview_path_2.isEmpty()) {
            first = family;
            break;
        }
    }
    // current_family is left alone in this case, since no family was drawn.
    if (first == 7) {
        ui->pattwidget->Show_Pattern_Preview(-1);
        ui->pattwidget->empty_note = QStringLiteral("nothing to preview: this design has no parts yet");
    } else {
        ui->pattwidget->empty_note = Empty_Family_Note(first);
        current_family = first;
    }
    {
        // Without the blocker the tab change would call the slot and draw the same family a second
        // time.
        const QSignalBlocker blocker(ui->dxf_tabWidget);
        ui->dxf_tabWidget->setCurrentIndex(first);
    }
    Highlight_Current_Tab(first, font(), ui->dxf_tabWidget);
    shown_tab = first;
    app_state->dxfMode = false;
}

void DxfPreviewDialog::closeEvent(QCloseEvent *event)
{
    // Accepting directly bypasses QDialog's own handler, which would go through reject() and emit
    // its signals.
    event->accept();
}

void DxfPreviewDialog::on_dxf_tabWidget_currentChanged(int index)
{
    // Override cursors form a stack, so each set needs its own restore; this one is undone at the
    // end of the slot.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Highlight_Current_Tab(index, font(), ui->dxf_tabWidget);
    app_state->dxfMode = false;
    if (index >= 0 && index <= 5) {
        Preview_Family(index);
        current_family = index;
    } else if (index == 6) {
        if (Confirm_Export_All()) {
            Export_All_Dxf();
        } else {
            // Clicked by mistake: back to the page that was shown, nothing written.
            const QSignalBlocker blocker(ui->dxf_tabWidget);
            ui->dxf_tabWidget->setCurrentIndex(shown_tab);
            Highlight_Current_Tab(shown_tab, font(), ui->dxf_tabWidget);
            index = shown_tab;
        }
    }
    // The export page is never remembered. Going from ribs (1) to export (6) and pressing Cancel
    // returns to 1, and after a completed export shown_tab is still 1.
    if (index != 6)
        shown_tab = index;
    QApplication::restoreOverrideCursor();
}

bool DxfPreviewDialog::Confirm_Export_All()
{
    QMessageBox box(this);
    box.setText(QStringLiteral(" Export ALL to DXF subdirectory press OK and wait few moments ..."));
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    // Puts an arrow on top of the caller's wait cursor while the question is open; the restore
    // brings the wait cursor back.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool ok = Exec_Message_Box(box) == QMessageBox::Ok;
    QApplication::restoreOverrideCursor();
    return ok;
}

void DxfPreviewDialog::Preview_Family(int family)
{
    QString why;
    ui->pattwidget->empty_note = Empty_Family_Note(family);
    // A box appears only for a failure that gives a reason; otherwise the empty note set above has
    // to speak for itself.
    if (!ui->pattwidget->Show_Pattern_Preview(family, &why) && !why.isEmpty()) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        Show_Message(this, QStringLiteral("Preview"), why);
        QApplication::restoreOverrideCursor();
    }
}

bool DxfPreviewDialog::Claim_Output_Folder()
{
    const QString folder = app_state->outputFolder;
    if (!Output_Folder_Of_Other_Design(folder, app_state->designPath))
        return true;
    QMessageBox box(this);
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(QStringLiteral("Export all"));
    // The three paths go in with one arg call, so a percent sign and digit inside a folder name
    // are not taken for a placeholder.
    box.setText(QStringLiteral("The folder %1 holds the cutting files of another design:\n%2\n\n"
                               "Replace them with those of\n%3?")
                    .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(Output_Folder_Owner(folder)),
                         QDir::toNativeSeparators(app_state->designPath)));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // Enter, Escape and closing the box all mean No, so replacing files takes a deliberate Yes.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool replace = Exec_Message_Box(box) == QMessageBox::Yes;
    QApplication::restoreOverrideCursor();
    // The new owner is recorded only after a Yes, and before any exporter runs, because
    // DxfDrawing::Write refuses a folder that belongs to another design. If recording fails, the
    // claim fails too and nothing is exported.
    return replace && Record_Output_Folder_Owner(folder, app_state->designPath);
}

QStringList DxfPreviewDialog::Export_All_Dxf()
{
    if (!Claim_Output_Folder()) {
        // The other design's files stay as they are.
        ui->progressBar->setValue(0);
        ui->exportStatus->setText(QStringLiteral("nothing written: %1 keeps the cutting files of %2")
                                      .arg(QDir::toNativeSeparators(app_state->outputFolder),
                                           QDir::toNativeSeparators(Output_Folder_Owner(app_state->outputFolder))));
        // Refusing the folder counts as every drawing not written, so the caller gets the full
        // list.
        return Export_File_Names();
    }
    app_state->dxfMode = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);

    QStringList notWritten;
    QStringList reasons;
    QStringList empty;
    QStringList notes;   // what written drawings say of themselves (labels without room)
    int withParts = 0;
    ui->progressBar->setValue(0);
    for (const ExportStep &step : Export_Steps()) {
        // The 3D model follows three steps of the bar with nothing between them.
        if (step.progress == 80) {
            ui->progressBar->setValue(60);
            ui->progressBar->setValue(70);
        }
        ui->progressBar->setValue(step.progress);
        // Every exporter writes in DXF mode, whatever the one before left behind.
        app_state->dxfMode = true;
        QString why;
        const QString name = QString::fromLatin1(step.fileName);
        // One failure does not stop the run; the remaining drawings are still tried.
        if (!step.run(ui->pattwidget, &why)) {
            notWritten << name;
            reasons << (why.isEmpty() ? name : name + QStringLiteral(": ") + why);
            continue;
        }
        if (!why.isEmpty())
            notes << why;
        // The count belongs to the drawing just built, so it is read before the next step starts
        // that drawing over.
        if (ui->pattwidget->Work().drawing.Entity_Count() == 0) {
            // Written, but only the frame of a drawing: this design has none of these parts.
            empty << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(step.family), name);
        } else {
            ++withParts;
        }
    }
    ui->progressBar->setValue(100);

    QApplication::restoreOverrideCursor();
    app_state->dxfMode = false;
    setCursor(Qt::ArrowCursor);

    const QString folder = QDir::toNativeSeparators(app_state->outputFolder);
    const int total = int(Export_Steps().size());
    // Counts only files that hold parts: with 7 drawings, 1 failed and 2 empty, this reads "4 of
    // 7", and the empty ones are listed after it.
    QString status = QStringLiteral("%1 of %2 drawings written with parts to %3").arg(withParts).arg(total).arg(folder);
    if (!empty.isEmpty())
        status += QStringLiteral("; no parts in this design: %1").arg(empty.join(QStringLiteral(", ")));
    if (!notes.isEmpty())
        status += QStringLiteral("\n") + notes.join(QStringLiteral("\n"));
    if (notWritten.isEmpty()) {
        ui->exportStatus->setText(status);
    } else {
        // Failures lead the text and the summary of what did get written follows on the next line,
        // so a partial run shows both.
        ui->exportStatus->setText(QStringLiteral("%1 of %2 drawings NOT written to %3: %4")
                                      .arg(notWritten.size())
                                      .arg(total)
                                      .arg(folder, notWritten.join(QStringLiteral(", ")))
                                  + QStringLiteral("\n") + status);
        QMessageBox box(this);
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(QStringLiteral("Export all"));
        box.setText(QStringLiteral("These drawings were not written to %1:").arg(folder));
        box.setInformativeText(reasons.join(QLatin1Char('\n')));
        Exec_Message_Box(box);
    }
    return notWritten;
}

void DxfPreviewDialog::on_exitButton_pressed()
{
    // Family -1 clears the preview before hiding and leaves current_family unchanged.
    Preview_Family(-1);
    hide();
}

void DxfPreviewDialog::on_wide_spacing_on_clicked()
{
    design->dxfWideSpacing = ui->wide_spacing_on->isChecked();
    // Redraws the last part family, which need not be the selected tab: on the export page it is
    // still the family viewed before.
    Preview_Family(current_family);
}

void DxfPreviewDialog::on_radioLineseg_clicked()
{
    design->dxfLineSegments = true;
    Preview_Family(current_family);
}

void DxfPreviewDialog::on_radioSplineseg_clicked()
{
    design->dxfLineSegments = false;
    Preview_Family(current_family);
}

void DxfPreviewDialog::on_dataButton_pressed()
{
    seam_dialog->show();
}
