/*
 * Runs an editing session around the planform editor, with controls for the cell width, the shift
 * of single ribs, reset and printing. Showing the dialog fills the controls from the design
 * record, recomputes the design and then places the planform. After that each slider writes
 * straight into the same record and asks the editor to repaint. Accepting recomputes the whole
 * design and raises two change flags before the base class closes the session.
 */
#include "shape/flatwingdialog.h"
#include "ui_flatwingdialog.h"

#include "shape/flatwing.h"
#include "record/designdata.h"
#include "ui/dialogseam.h"
#include "record/globals.h"
#include "ui/inputhelpers.h"
#include "ui/printwidget.h"
#include "recompute/recompute.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>

#include <cmath>

FlatWingDialog::FlatWingDialog(QWidget *parent)
    : BackupDialog(parent), ui(std::make_unique<Ui::flatwingdialog>())
{
    // setupUi also connects the on_..._... slots by object name, so renaming a widget or such a
    // slot silently cuts the link.
    ui->setupUi(this);
    design = Current_Design();
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &FlatWingDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &FlatWingDialog::reject);
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and that class is
// included in this file.
FlatWingDialog::~FlatWingDialog() = default;

FlatWing *FlatWingDialog::Editor() const
{
    return ui->flatwingwidget;
}

// A valid screen_rect takes precedence over the real screen. The fixed size serves only when Qt
// reports no screen at all.
QRect FlatWingDialog::Screen_Rect() const
{
    if (screen_rect.isValid())
        return screen_rect;
    const QList<QScreen *> screens = QGuiApplication::screens();
    return screens.isEmpty() ? QRect(0, 0, 1024, 768) : screens.first()->geometry();
}

void FlatWingDialog::showEvent(QShowEvent *event)
{
    BackupDialog::showEvent(event);
    // Restored from an icon: the session goes on as it was.
    if (event->spontaneous())
        return;

    // The controls show the design; filling them stores nothing.
    {
        // Without the blocker, setValue would run the slot, which writes the record and lays out
        // the ribs.
        const QSignalBlocker block(ui->cellwidthSlider);
        ui->cellwidthSlider->setValue(design->cellWidthPercent);
    }
    // A blend beyond the slider's range is brought within it, as the designer sees it.
    if (ui->cellwidthSlider->value() != design->cellWidthPercent)
        design->cellWidthPercent = ui->cellwidthSlider->value();
    ui->proportLabel->setText(QStringLiteral(" %1").arg(design->cellWidthPercent));
    {
        const QSignalBlocker block(ui->ribspinBox);
        ui->ribspinBox->setRange(0, qMax(0, int(design->lastRib)));
    }
    // Setting the range can change the value, for example from 20 to 15 when the last rib is 15.
    // The blocked signal does not report it, so the value is read back after the range is set.
    current_rib = ui->ribspinBox->value();
    Show_Rib_Shift();

    const QRect screen = Screen_Rect();
    // On a screen from 0 with a height of 1080 the root trailing edge is pinned at 0.65 * 1079 =
    // 701.35.
    pin_position = QPointF(60, 0.65 * (screen.top() + screen.height() - 1));

    // The recompute comes first, since Position_Planform takes its points from the record and lets
    // the painting begin.
    Recalculate_Design(design);
    ui->flatwingwidget->Position_Planform(pin_position);
}

void FlatWingDialog::Show_Rib_Shift()
{
    // Only the ribs between the second and the last can be shifted.
    const bool shiftable = current_rib >= 2 && current_rib < design->lastRib && current_rib < MAX_RIBS;
    const double shift = shiftable ? design->ribShift[current_rib] : 0;
    // The finite test comes before the rounding, which has no defined result for NaN. A stored
    // 137.6 rounds to 138 and shows as 100.
    const int value = std::isfinite(shift) ? qBound(-100, int(std::lround(shift)), 100) : 0;
    // Blocked so that merely looking at a rib does not write the rounded and limited value back
    // into its shift.
    const QSignalBlocker block(ui->ribshiftSlider);
    ui->ribshiftSlider->setValue(value);
    ui->ribshiftSlider->setEnabled(shiftable);
    ui->ribshiftlabel->setText(QStringLiteral("%1").arg(value));
}

void FlatWingDialog::on_cellwidthSlider_valueChanged(int value)
{
    design->cellWidthPercent = value;
    ui->proportLabel->setText(QStringLiteral(" %1").arg(value));
    // The ribs take the new percentage before the repaint, which then derives the rows and areas.
    Layout_Ribs(design);
    ui->flatwingwidget->update();
}

void FlatWingDialog::on_ribspinBox_valueChanged(int value)
{
    current_rib = value;
    Show_Rib_Shift();
}

void FlatWingDialog::on_ribshiftSlider_valueChanged(int value)
{
    // These are the limits of Show_Rib_Shift. They are tested again because a disabled slider
    // still emits the signal when its value is set by code.
    if (current_rib < 2 || current_rib >= design->lastRib || current_rib >= MAX_RIBS)
        return;
    ui->ribshiftlabel->setText(QStringLiteral("%1").arg(value));
    design->ribShift[current_rib] = value;
    ui->flatwingwidget->update();
}

void FlatWingDialog::on_resetButton_clicked()
{
    if (!Confirm_Box(QStringLiteral("resetting value"), QStringLiteral("OK to do this ?")))
        return;
    design->cellWidthPercent = 0;
    // This signal is not blocked, so a slider that moves updates the label through its slot. A
    // slider already at 0 emits nothing, and the recompute below runs in either case.
    ui->cellwidthSlider->setValue(0);
    Recalculate_Design(design);
    ui->flatwingwidget->update();
}

void FlatWingDialog::on_printButton_clicked()
{
    FlatWing *editor = ui->flatwingwidget;
    // The chord distribution is hidden for the print only and must be switched on again at the
    // end. The print follows whether or not the DXF export was confirmed or succeeded.
    editor->show_depth = false;
    editor->update();
    if (Confirm_Box(QStringLiteral(" Export to DXF ?"), QStringLiteral("OK/Cancel"))) {
        QString reason;
        if (!editor->Write_Flat_Shape_Dxf(&reason))
            Show_Message(this, windowTitle(), reason);
    }
    Print_Widget(editor);
    editor->show_depth = true;
    editor->update();
}

void FlatWingDialog::accept()
{
    // While editing, paints run only the planform steps, so the whole recompute brings the rest of
    // the design into line before the session closes.
    Recalculate_Design(design);
    design->rebuild3D = true;
    design->riserChanged = true;
    BackupDialog::accept();
}
