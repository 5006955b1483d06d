/*
 * Wraps one editing session of the row points: a non-spontaneous show starts the widget afresh,
 * the widget writes into the design as it goes, and accepting recomputes the design and raises two
 * update flags.
 */
#include "shape/midlinedialog.h"
#include "record/globals.h"
#include "recompute/recompute.h"

#include <QShowEvent>

MidLineDialog::MidLineDialog(QWidget *parent)
    : BackupDialog(parent)
    , design(Current_Design())
{
    setupUi(this);
    lineseq_checkBox->setChecked(false);
    connect(exitButton, &QPushButton::pressed, this, &MidLineDialog::just_quit, Qt::UniqueConnection);
}

void MidLineDialog::showEvent(QShowEvent *event)
{
    // The backup comes first: snapping the row points already changes the record.
    BackupDialog::showEvent(event);
    if (event->spontaneous())
        return;
    abcdpos_widget->Start_Editing();
    lineseq_checkBox->setChecked(false);
    // setChecked emits no clicked signal, so the widget's flag is cleared by hand.
    abcdpos_widget->any_sequence = false;
}

void MidLineDialog::on_lineseq_checkBox_clicked(bool checked)
{
    abcdpos_widget->any_sequence = checked;
}

void MidLineDialog::on_acceptButton_pressed()
{
    Recalculate_Design(design);
    design->rebuild3D = true;
    design->riserChanged = true;
    accept();
}

void MidLineDialog::just_quit()
{
    reject();
}
