/*
 * Runs a modal-style editing session on the shared design: showing it recomputes the design and
 * fills the controls, and each control then writes its value directly into the record. The rib box
 * passes its rib to the editor through design->billowRib and a signal without arguments. The
 * reduction sliders rebuild the 3D ribs and repaint the editor at once, while the full recompute
 * waits for acceptance.
 */
#include "airfoils/skintdialog.h"

#include "airfoils/skintedit.h"
#include "airfoils/viewcross.h"
#include "geometry/core/numeric.h"
#include "geometry/ribs3d.h"
#include "record/designdata.h"
#include "record/globals.h"
#include "record/logfile.h"
#include "recompute/recompute.h"

#include <QShowEvent>
#include <QSignalBlocker>

#include <cmath>

namespace {
// A reduction as the sliders hold it: 0..99 percent; not a number reads as 0.
double Reduction(double v)
{
    return std::isfinite(v) ? Clamp_Double(0, 99, v) : 0;
}
}

SkintDialog::SkintDialog(QWidget *parent)
    : BackupDialog(parent), design(Current_Design())
{
    setupUi(this);
    setObjectName(QStringLiteral("SkintDialog"));
    connect(this, &SkintDialog::to_skinedit, skintedit_widget, &SkintEdit::set_curr_rib);
}

void SkintDialog::showEvent(QShowEvent *event)
{
    // The base class runs first so that its backup holds the design as it was before the recompute
    // below changes it.
    BackupDialog::showEvent(event);
    // Restored from an icon: the session goes on as it was.
    if (event->spontaneous())
        return;
    Recalculate_Design(design);

    // The controls show the design; filling them stores nothing.
    {
        const QSignalBlocker block(billowcompBox);
        billowcompBox->setChecked(design->noseLineOn);
    }
    {
        const QSignalBlocker block(ribspinBox);
        // The upper end is never below the first rib, so a wing of a single rib still gives a
        // valid range.
        ribspinBox->setRange(design->firstRib, qMax(int(design->firstRib), design->lastRib - 1));
        ribspinBox->setValue(1);
    }
    design->billowFactorA = Reduction(design->billowFactorA);
    design->billowFactorB = Reduction(design->billowFactorB);
    {
        // With signals on, each setValue could rebuild the ribs and store the slider's whole
        // number. Blocked, a factor of 12.5 stays 12.5 in the design and in the label while the
        // slider stands at 12.
        const QSignalBlocker up(reduct_slider_up_Box), down(reduct_slider_dw_Box);
        reduct_slider_up_Box->setValue(int(design->billowFactorA));
        reduct_slider_dw_Box->setValue(int(design->billowFactorB));
    }
    up_pos->setText(QStringLiteral("%1").arg(design->billowFactorA));
    dw_pos->setText(QStringLiteral("%1").arg(design->billowFactorB));
    // The editor shows the spin box's rib.
    on_ribspinBox_valueChanged(ribspinBox->value());

    // Created at the first show and kept for later ones; as its parent, the dialog deletes it.
    if (!crossView) {
        crossView = new ViewCross(this);
        const QWidget *main = parentWidget();
        if (main)
            crossView->setMinimumSize(main->width() / 3, main->height() / 3);
        crossView->setAttribute(Qt::WA_AlwaysShowToolTips);
    }
    emit refreshsignal();
}

void SkintDialog::on_billowcompBox_clicked(bool state)
{
    // Only the switch: the line itself follows at the next recompute.
    design->noseLineOn = state;
}

void SkintDialog::on_ribspinBox_valueChanged(int value)
{
    // Stored before the signal, because SkintEdit::set_curr_rib reads the rib from the design.
    design->billowRib = value;
    emit to_skinedit();
}

void SkintDialog::on_crossviewcheckBox_clicked()
{
    if (!crossView)
        return;
    crossView->setVisible(crossviewcheckBox->isChecked());
}

void SkintDialog::on_reduct_slider_up_Box_valueChanged(int position)
{
    design->billowFactorA = position;
    up_pos->setText(QStringLiteral("%1").arg(design->billowFactorA));
    Build_3D_Ribs(design);
    skintedit_widget->repaint();
}

void SkintDialog::on_reduct_slider_dw_Box_valueChanged(int position)
{
    design->billowFactorB = position;
    dw_pos->setText(QStringLiteral("%1").arg(design->billowFactorB));
    Build_3D_Ribs(design);
    skintedit_widget->repaint();
}

void SkintDialog::on_acceptButton_clicked()
{
    accept();
}

void SkintDialog::on_cancelButton_clicked()
{
    reject();
}

void SkintDialog::Hide_Graphs()
{
    if (crossView)
        crossView->hide();
    // setChecked does not emit clicked, so the check box's slot does not run and the window has to
    // be hidden directly above.
    crossviewcheckBox->setChecked(false);
}

void SkintDialog::accept()
{
    Hide_Graphs();
    Recalculate_Design(design);
    design->rebuild3D = true;
    design->riserChanged = true;
    // The factors are logged after the recompute, so the log shows the accepted values. Rib
    // numbers outside the array are skipped.
    for (int i = design->firstRib; i <= design->lastRib && i < MAX_RIBS; ++i) {
        if (i < 0)
            continue;
        Append_Log_Line(QStringLiteral(" f_BCR:%1       rib:%2").arg(design->spanwiseBillowFactors[i], 0, 'f', 3).arg(i));
    }
    BackupDialog::accept();
}

void SkintDialog::reject()
{
    // Cancel, Escape and the close button.
    Hide_Graphs();
    BackupDialog::reject();
}
