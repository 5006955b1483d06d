/*
 * Edits the strap widths of one line row at a time and passes the strap switches on to the grid
 * view. A row button sets editRow, and two signals then refresh the info labels and the edit box
 * from the design. The box and the fixed or proportional buttons write to the row in editRow, so
 * it has to be set before either signal goes out.
 */
#include "structure/stripesdialog.h"
#include "ui/redrawtarget.h"
#include "geometry/core/numeric.h"
#include "record/globals.h"

#include <QShowEvent>

QString Strap_Info_Text(const DesignData *d, int row)
{
    if (row < 2 || row >= ROWS)
        return QString();
    // The two arrays count differently: widths start at row 2, fixed flags at row 0. Row 4 reads
    // strapWidth[2] and strapWidthFixed[4].
    return QStringLiteral(" width [mm]: %1     %2 ")
        .arg(d->strapWidth[row - 2])
        .arg(d->strapWidthFixed[row] ? QStringLiteral(" Fixed ") : QStringLiteral(" Proport."));
}

StripesDialog::StripesDialog(QWidget *parent)
    : BackupDialog(parent)
    , design(Current_Design())
{
    setupUi(this);
    setObjectName(QStringLiteral("StripesDialog"));
    connect(btnOK, &QPushButton::pressed, this, &StripesDialog::quit);
    connect(btnCancel, &QPushButton::pressed, this, &StripesDialog::quit_cancel);
    connect(this, &StripesDialog::toshowEditBox, this, &StripesDialog::showStrapsEditBox);
    connect(this, &StripesDialog::toshowInfoBox, this, &StripesDialog::showStrapInfo);
    // The main window is the parent; its slot rebuilds the 3D view.
    Connect_Redraw(this, &StripesDialog::toglwidget, parent);
}

void StripesDialog::showEvent(QShowEvent *event)
{
    BackupDialog::showEvent(event);
    if (event->spontaneous())
        return;
    stripes_widget->Prepare_Strap_Grid();
}

void StripesDialog::Select_Row(int row)
{
    // Must come first: filling the spin box can run its slot, which writes to the row in editRow
    // and would otherwise put the new row's width into the old row.
    editRow = row;
    strap_groupBox->setEnabled(true);
    emit toshowInfoBox();
    emit toshowEditBox();
}

void StripesDialog::showStrapsEditBox()
{
    // A stored width outside the box's range shows at the nearest limit, and the
    // box's own slot writes that limit back.
    stripewSpinBox->setValue(design->strapWidth[editRow - 2]);
    const bool fixed = design->strapWidthFixed[editRow];
    // setChecked does not send clicked, so showing the state does not write the flag.
    fixButton->setChecked(fixed);
    varButton->setChecked(!fixed);
    lineLetterLabel->setText(Row_Name(editRow));
    update();
}

void StripesDialog::showStrapInfo()
{
    // Seven labels serve rows 2 to 8, so ROWS must not grow past 9 without more labels.
    QLabel *const labels[7] = {wlabelA, wlabelB, wlabelC, wlabelD, wlabelE, wlabelF, wlabelG};
    for (int r = 2; r < ROWS; ++r)
        labels[r - 2]->setText(Strap_Info_Text(design, r));
    update();
}

void StripesDialog::on_stripewSpinBox_valueChanged(int value)
{
    design->strapWidth[editRow - 2] = value;
    emit toshowInfoBox();
}

void StripesDialog::on_fixButton_clicked()
{
    design->strapWidthFixed[editRow] = true;
    emit toshowInfoBox();
}

void StripesDialog::on_varButton_clicked()
{
    design->strapWidthFixed[editRow] = false;
    emit toshowInfoBox();
}

void StripesDialog::on_selectLineStripsButton_pressed()
{
    stripes_widget->Toggle_Row_Straps(editRow);
}

void StripesDialog::on_clearLineStripsButton_pressed()
{
    // Works on all rows, whichever one is being edited.
    stripes_widget->Clear_All_Straps();
}

void StripesDialog::quit()
{
    design->rebuild3D = true;
    emit toglwidget();
    accept();
}

void StripesDialog::quit_cancel()
{
    reject();
}
