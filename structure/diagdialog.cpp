/*
 * Fills the dialog from the design when it is shown and writes edits back through the slots.
 * showEvent sizes the tables and calls Setup, which rebuilds the diagonals, fills the cells and
 * loads the boxes; until Setup sets ready at its end, the cellChanged slots ignore the filling.
 * Slots named on_... are connected by name in setupUi, so renaming a widget or slot cuts the link.
 * A new bottom width or a change in the top view ends in to_cross_port, while table edits reach
 * the diagonals at the next rebuild.
 */
#include "structure/diagdialog.h"

#include "geometry/designgrid.h"
#include "patterns/diagonals.h"
#include "record/globals.h"
#include "recompute/recompute.h"
#include "structure/diagonalplan.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QShowEvent>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {
// Bounds the column index into both plan tables. diagonalplan.cpp has its own constant of the same
// value, and the two must agree.
constexpr int PLAN_ENTRIES = 66;

// Shows a value without running the box's valueChanged slot, which could write to the design. The
// blocker restores the signals when it goes out of scope.
void Set_Box(QSpinBox *box, int value)
{
    const QSignalBlocker block(box);
    box->setValue(value);
}
}

DiagDialog::DiagDialog(QWidget *parent)
    : QDialog(parent)
    , design(Current_Design())
{
    setupUi(this);
    setObjectName(QStringLiteral("DiagDialog"));
    setWindowTitle(QStringLiteral("Diagonals dialog"));
    const auto once = Qt::UniqueConnection;
    connect(this, &DiagDialog::to_cross_port, dia_crossport_widget, &DiaCrossPort::Recreate_diagonals, once);
    connect(this, &DiagDialog::to_dia_top, dia_top_widget, &DiaTopView::Set_Bottom_Width, once);
    connect(dia_top_widget, &DiaTopView::back_to_dialog, this, &DiagDialog::diag_has_changed, once);
}

// ---- Show -----------------------------------------------------------------------------------

void DiagDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example after minimising; setting up
    // again would put the panel view back on diagonal 0.
    if (event->spontaneous())
        return;
    // The 3D view draws the canopy as a ghost while the dialog is open.
    design->ghostView = true;
    design->rebuild3D = true;
    // One column per rib, counted from 0: lastRib 20 gives 21 columns and lastRib -1 gives none.
    columns = std::clamp(design->lastRib + 1, 0, PLAN_ENTRIES);
    diagTableWidget->clearContents();
    diagTableWidget_2->clearContents();
    diagTableWidget->setRowCount(4);
    diagTableWidget->setColumnCount(columns);
    diagTableWidget_2->setRowCount(3);
    diagTableWidget_2->setColumnCount(columns);
    blueText = Qt::blue;
    blackText = Qt::black;
    QFont f = font();
    f.setPixelSize(13);
    f.setWeight(QFont::Bold);
    setFont(f);
    const QRect x = QFontMetrics(f).boundingRect(QStringLiteral("X"));
    // QRect::right() is left + width - 1, so an X 10 pixels wide gives 9, which makes rows of 36
    // and columns of 45 pixels.
    unitWidth = x.right() - x.left();
    for (int r = 0; r < 4; ++r)
        diagTableWidget->setRowHeight(r, 4 * unitWidth);
    for (int r = 0; r < 3; ++r)
        diagTableWidget_2->setRowHeight(r, 4 * unitWidth);
    // clearContents has deleted the cell items, so Build_Cells must run again, with the
    // cellChanged slots held off meanwhile.
    tablesBuilt = 0;
    ready = false;
    Setup();
    update();
}

void DiagDialog::Setup()
{
    // Unset zone stations get their defaults before the rebuild, so it already runs with them.
    Default_Zone_Stations(design);
    Rebuild_Diagonals(design);
    maskStart = design->diagonalSelection[0];
    maskSize = design->diagonalSelection[1];
    Set_Box(startribpinBox, maskStart);
    Set_Box(masksizespinBox, maskSize);
    if (tablesBuilt == 0)
        Build_Cells();
    Fill_Table(0);
    Fill_Table(1);
    ucwidget->update();

    // A width below 1 or above 99 is brought into the box's range; a fraction stays
    // stored while the box shows its whole part.
    double w = design->diagonalTabWidth;
    // The negated test also catches NaN, which a plain w < 1 would let through. A stored 0.4
    // becomes 1, while 7.6 stays and shows as 7.
    if (!(w >= 1)) {
        w = 1;
        design->diagonalTabWidth = w;
    } else if (w >= 99) {
        w = 99;
        design->diagonalTabWidth = w;
    }
    Set_Box(spinBottomWidth, int(w));

    // The boxes show the stored hole parameters; showing them changes nothing.
    const CrossPortTriangle &t = design->diagonalPort;
    Set_Box(n_Box, t.divisions);
    Set_Box(offsetBox, Offset_Box_Value(t.offsetMm));
    Set_Box(dcornerBox, t.rounding);
    // setChecked doesn't emit clicked, so on_lineBox_D_clicked stays quiet without a blocker.
    lineBox_D->setChecked(design->diagonalPortFlags[0]);
    model_widget->Load_From_Design();

    dia_top_widget->Load_Stations();
    // The blocked box doesn't call Select_Diagonal, so the index is set and the panel refreshed
    // directly.
    design->diagonalPortRib = 0;
    Set_Box(dia_spinBox, 0);
    dia_crossport_widget->Refresh_Diagonal();
    dia_crossport_widget->update();
    ready = true;
}

// Without an airfoil on rib 0 nothing is made and tablesBuilt stays 0, so a later Setup can still
// build the cells.
void DiagDialog::Build_Cells()
{
    if (tablesBuilt >= 1 || design->ribAirfoils[0].isEmpty())
        return;
    // Every entry of the wing names its own rib from now on, so each edit counts in
    // the next rebuild of the diagonals.
    Number_Plan_Entries(design);
    const Qt::ItemFlags fixed = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Qt::ItemFlags check = fixed | Qt::ItemIsUserCheckable;
    auto item = [](const QString &text, const QColor &color, Qt::ItemFlags flags) {
        auto *it = new QTableWidgetItem(text);
        it->setForeground(color);
        // Empty flags leave the item's defaults, which allow editing; the fixed and check cells
        // lack ItemIsEditable.
        if (flags)
            it->setFlags(flags);
        return it;
    };
    for (int j = 0; j < columns; ++j) {
        diagTableWidget->setColumnWidth(j, 5 * unitWidth);
        diagTableWidget_2->setColumnWidth(j, 5 * unitWidth);
        diagTableWidget->setItem(0, j, item(QString::number(j), blackText, fixed));
        diagTableWidget->setItem(1, j, item(QStringLiteral("0"), blackText, {}));
        QTableWidgetItem *c1 = item(QString(), blueText, check);
        c1->setCheckState(Qt::Unchecked);
        diagTableWidget->setItem(2, j, c1);
        diagTableWidget->setItem(3, j, item(QStringLiteral("0"), blueText, {}));
        diagTableWidget_2->setItem(0, j, item(QString::number(j), blackText, fixed));
        diagTableWidget_2->setItem(1, j, item(QStringLiteral("0"), blackText, {}));
        QTableWidgetItem *c2 = item(QString(), blueText, check);
        c2->setCheckState(Qt::Unchecked);
        diagTableWidget_2->setItem(2, j, c2);
    }
    // The columns are the ribs, counted from 0 like the rib row.
    QStringList ribs;
    for (int j = 0; j < columns; ++j)
        ribs << QString::number(j);
    diagTableWidget->setHorizontalHeaderLabels(ribs);
    diagTableWidget_2->setHorizontalHeaderLabels(ribs);
    diagTableWidget->setVerticalHeaderLabels(QStringLiteral("D1 Rib;H[%];connectto next rib;Rib type[L],[I]").split(';'));
    diagTableWidget_2->setVerticalHeaderLabels(QStringLiteral("D2 Rib;H[%];connectto next rib").split(';'));
    ++tablesBuilt;
}

// Needs table 0 or 1, the two Plan_Table knows. Once ready is set, as after a pattern copy, a cell
// whose text changes also runs its cellChanged slot, which stores the shown value again.
void DiagDialog::Fill_Table(int table)
{
    if (design->ribAirfoils[0].isEmpty())
        return;
    QTableWidget *w = table == 0 ? diagTableWidget : diagTableWidget_2;
    const DiagonalPlanEntry *t = Plan_Table(design, table);
    for (int i = 0; i < columns && i < w->columnCount(); ++i) {
        if (QTableWidgetItem *it = w->item(0, i))
            it->setText(QString::number(t[i].rib));
        if (QTableWidgetItem *it = w->item(1, i))
            it->setText(QString::number(t[i].height));
        if (QTableWidgetItem *it = w->item(2, i))
            it->setCheckState(t[i].connect ? Qt::Checked : Qt::Unchecked);
        if (table == 0)
            if (QTableWidgetItem *it = w->item(3, i))
                it->setText(Rib_Type_Text(t[i].type));
    }
    ucwidget->update();
}

// ---- Table edits ------------------------------------------------------------------------------

void DiagDialog::on_diagTableWidget_cellChanged(int row, int column)
{
    if (!ready || column < 0 || column >= PLAN_ENTRIES)
        return;
    QTableWidgetItem *it = diagTableWidget->item(row, column);
    if (!it)
        return;
    DiagonalPlanEntry &e = design->diagonalPlan1[column];
    e.rib = column;
    switch (row) {
    case 1:
        // The cell keeps the text as typed: 120 is stored as 100 and letters as 0.
        e.height = Plan_Height_From_Text(it->text());
        break;
    case 2:
        e.connect = it->checkState() == Qt::Checked;
        break;
    case 3:
        e.type = Rib_Type_Code(it->text());
        // A changed text calls this slot once more: "l" becomes L, the second pass finds L, and
        // setting an equal text emits nothing, so it ends there.
        it->setText(Rib_Type_Text(e.type));
        update();
        break;
    default:
        break;
    }
    ucwidget->update();
}

void DiagDialog::on_diagTableWidget_2_cellChanged(int row, int column)
{
    if (!ready || column < 0 || column >= PLAN_ENTRIES)
        return;
    QTableWidgetItem *it = diagTableWidget_2->item(row, column);
    if (!it)
        return;
    DiagonalPlanEntry &e = design->diagonalPlan2[column];
    e.rib = column;
    if (row == 1)
        e.height = Plan_Height_From_Text(it->text());
    else if (row == 2)
        e.connect = it->checkState() == Qt::Checked;
    ucwidget->update();
}

void DiagDialog::on_startribpinBox_valueChanged(int value)
{
    maskStart = value;
}

void DiagDialog::on_masksizespinBox_valueChanged(int value)
{
    maskSize = value;
}

// Changes the plan entries and refills the table; the diagonals themselves are not rebuilt here.
void DiagDialog::on_maskButton_pressed()
{
    Copy_Plan_Pattern(design, 0, maskStart, maskSize);
    Fill_Table(0);
    update();
}

void DiagDialog::on_mask2Button_pressed()
{
    Copy_Plan_Pattern(design, 1, maskStart, maskSize);
    Fill_Table(1);
    update();
}

// ---- Model, zones and panel view ------------------------------------------------------------------

void DiagDialog::on_default_Button_pressed()
{
    model_widget->Default_Shape();
    n_Box->setValue(1);
    offsetBox->setValue(10);
    dcornerBox->setValue(2);
    lineBox_D->setChecked(design->diagonalPortFlags[0]);
    update();
    // A box that already held its default emits nothing, and one that changed sent the other
    // boxes' values of that moment, so the full set is sent once more.
    model_widget->Set_Port_Params(dcornerBox->value(), offsetBox->value(), n_Box->value());
}

void DiagDialog::on_lineBox_D_clicked()
{
    model_widget->Set_Line_D(lineBox_D->isChecked());
}

// The model takes rounding, offset and divisions in that order. The changed one comes from value,
// the other two from their boxes.
void DiagDialog::on_n_Box_valueChanged(int value)
{
    model_widget->Set_Port_Params(dcornerBox->value(), offsetBox->value(), value);
}

void DiagDialog::on_offsetBox_valueChanged(int value)
{
    model_widget->Set_Port_Params(dcornerBox->value(), value, n_Box->value());
}

void DiagDialog::on_dcornerBox_valueChanged(int value)
{
    model_widget->Set_Port_Params(value, offsetBox->value(), n_Box->value());
}

void DiagDialog::on_dia_spinBox_valueChanged(int value)
{
    dia_crossport_widget->Select_Diagonal(value);
}

// The tab widths are set before the signals go out, so both views work with the new value. The top
// view is told first and the panel view second.
void DiagDialog::on_spinBottomWidth_valueChanged(int value)
{
    const int v = std::max(value, 1);
    design->diagonalTabWidth = v;
    Set_Box(spinBottomWidth, v);
    Set_Diagonal_Tab_Widths(design);
    emit to_dia_top();
    emit to_cross_port();
}

void DiagDialog::diag_has_changed()
{
    emit to_cross_port();
}

// ---- Leaving ------------------------------------------------------------------------------------

void DiagDialog::Read_Tables_Back()
{
    // Also numbers entries whose cells were not edited. A missing item leaves its field as it is.
    for (int i = 0; i < columns && i < PLAN_ENTRIES; ++i) {
        DiagonalPlanEntry &a = design->diagonalPlan1[i];
        DiagonalPlanEntry &b = design->diagonalPlan2[i];
        if (QTableWidgetItem *h = diagTableWidget->item(1, i)) {
            a.rib = i;
            a.height = Plan_Height_From_Text(h->text());
        }
        if (QTableWidgetItem *c = diagTableWidget->item(2, i))
            a.connect = c->checkState() == Qt::Checked;
        if (QTableWidgetItem *t = diagTableWidget->item(3, i))
            a.type = Rib_Type_Code(t->text());
        if (QTableWidgetItem *h = diagTableWidget_2->item(1, i)) {
            b.rib = i;
            b.height = Plan_Height_From_Text(h->text());
        }
        if (QTableWidgetItem *c = diagTableWidget_2->item(2, i))
            b.connect = c->checkState() == Qt::Checked;
    }
}

void DiagDialog::on_OkButton_pressed()
{
    // The cells are read first, so the recalculation works from what the tables show.
    Read_Tables_Back();
    design->ghostView = false;
    Recalculate_Design(design);
    design->rebuild3D = true;   // the 3D view shows the new diagonals
    accept();
}

void DiagDialog::Leave_Keeping_Edits()
{
    // No backup: the edits stay, and the diagonals are brought up to date with them.
    Rebuild_Diagonals(design);
    design->rebuild3D = true;
}

void DiagDialog::on_CancelButton_pressed()
{
    reject();
}

// Escape arrives here directly and the Cancel button calls it, so one leaving step serves both.
void DiagDialog::reject()
{
    Leave_Keeping_Edits();
    QDialog::reject();
}

void DiagDialog::closeEvent(QCloseEvent *event)
{
    // QDialog::closeEvent would call reject() on a visible dialog and repeat this step, so the
    // event is accepted here instead.
    Leave_Keeping_Edits();
    event->accept();
}
