#include "shape/linemorphdialog.h"

#include "shape/linerows.h"
#include "record/globals.h"
#include "recompute/recompute.h"

#include <QKeyEvent>
#include <QShowEvent>

LineMorphDialog::LineMorphDialog(QWidget *parent)
    : BackupDialog(parent)
    , design(Current_Design())
{
    setupUi(this);
    connect(this, &LineMorphDialog::to_save_changes, linemorphwidget, &LineMorph::SaveChangesOnExit);
    morph_on = false;
    check_tarvik_on->setChecked(false);
}

void LineMorphDialog::keyPressEvent(QKeyEvent *event)
{
    // Return in a percentage edit finishes that edit; it does not press OK.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && qobject_cast<QLineEdit *>(focusWidget())) {
        event->accept();
        return;
    }
    BackupDialog::keyPressEvent(event);
}

QLineEdit *LineMorphDialog::Percentage_Edit(int r) const
{
    QLineEdit *const edits[ROWS] = {
        O1_tarvikEdit,
        O2_tarvikEdit,
        A_tarvikEdit,
        B_tarvikEdit,
        C_tarvikEdit,
        D_tarvikEdit,
        E_tarvikEdit,
        F_tarvikEdit,
        G_tarvikEdit,
    };
    return edits[r];
}

QLineEdit *LineMorphDialog::Position_Field(int r) const
{
    QLineEdit *const fields[ROWS] = {
        posO1Edit,
        posO2Edit,
        posAEdit,
        posBEdit,
        posCEdit,
        posDEdit,
        posEEdit,
        posFEdit,
        posGEdit,
    };
    return fields[r];
}

void LineMorphDialog::showEvent(QShowEvent *event)
{
    // The backup comes first: with "tarvik on" selecting row G already morphs it.
    BackupDialog::showEvent(event);
    if (event->spontaneous())
        return;
    Select_Row(8);
    Fill_Form();
    linemorphwidget->Init_View();
}

void LineMorphDialog::Select_Row(int r)
{
    active_row = r;
    design->currentGroup = r;
    linemorphwidget->Set_Current_Row(r);
    if (morph_on)
        linemorphwidget->Apply_Row_Morph(r, design->rowMorphPercent[r]);
    linemorphwidget->update();
}

void LineMorphDialog::Fill_Form()
{
    linemorphwidget->Set_Current_Row(active_row);
    for (int r = 0; r < ROWS; ++r) {
        Percentage_Edit(r)->setText(QStringLiteral("%1").arg(design->rowMorphPercent[r], 4, 'f', 1));
        // Where the row's lines are: its station on the centre rib, as the line
        // positions window shows it.
        Position_Field(r)->setText(QStringLiteral("%1").arg(Row_Position_Percent(design, r), 4, 'f', 2));
    }
}

void LineMorphDialog::Store_Percentage(int r, const QLineEdit *edit)
{
    // A point as the decimal separator; a text that is no number stores 0.
    design->rowMorphPercent[r] = edit->text().toDouble();
}

void LineMorphDialog::on_buttonBox_accepted()
{
    emit to_save_changes();
    Recalculate_Design(design);
    design->rebuild3D = true;
    accept();
}
