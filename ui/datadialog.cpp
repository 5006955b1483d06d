#include "ui/datadialog.h"

#include "bridle/groupedit.h"
#include "record/appstate.h"
#include "record/designdefaults.h"
#include "record/globals.h"
#include "ui/inputhelpers.h"
#include "recompute/recompute.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QLocale>
#include <QShowEvent>
#include <QTableWidgetItem>

#include <cmath>

namespace {

constexpr int ROW_COUNT = 14;

enum class Shown { Fixed, Shortest, Exact };

struct GeneralRow {
    const char *label;
    double DesignData::*field;
    Shown shown;
    int decimals;
};

// The rows of the table, top to bottom. The labels keep their blanks: they line
// the texts up against the value column.
const GeneralRow ROWS_OF_TABLE[ROW_COUNT] = {
    {"Total span [m]    ", &DesignData::span, Shown::Fixed, 2},
    {"Pilot's hang height [m]    ", &DesignData::hangHeight, Shown::Fixed, 2},
    {"carabiner distance [m]   ", &DesignData::carabinerDistance, Shown::Fixed, 2},
    {"profile alignment point at [%]   ", &DesignData::alignmentPercent, Shown::Fixed, 2},
    {"Angle of twist at 90 deg [ deg]   ", &DesignData::twistAt90, Shown::Fixed, 2},
    {"Pilot + equipment weight [kg]   ", &DesignData::pilotWeight, Shown::Fixed, 2},
    {"Pulling force in horizontal direction [kg]   ", &DesignData::pullingForce, Shown::Fixed, 2},
    {"side(inter parts) seam allowance[mm]   ", &DesignData::sideSeamAllowance, Shown::Shortest, 6},
    {"front seam allowance [mm]   ", &DesignData::frontSeamAllowance, Shown::Shortest, 6},
    {"trailing edge seam allowance [mm]   ", &DesignData::trailingEdgeSeamAllowance, Shown::Shortest, 6},
    {"                 diagonal seam allowance [mm]   ", &DesignData::diagonalSeamAllowance, Shown::Shortest, 6},
    {"control points diameter [mm]   ", &DesignData::controlPointDiameter, Shown::Fixed, 1},
    // The tip airfoil is scaled by this factor: it is shown in full so that what
    // the designer reads is what the design holds.
    {"edge-tip airfoil factor [0.01 - 1.0]", &DesignData::edgeTipFactor, Shown::Exact, 2},
    {"rear rib foil cavity [0.0 - 0.5]", &DesignData::rearRibCavity, Shown::Fixed, 2},
};

// Rows whose labels are read-only; the last two keep the table's default flags.
constexpr int READ_ONLY_LABEL_ROWS = 12;
// Rows whose value cells carry the application's font with kerning off.
constexpr int OWN_FONT_ROWS = 12;

// The limits of the three values that other parts of the design divide or scale by.
// A value that is not a number at all takes the lower limit.
void Apply_General_Limits(DesignData *d)
{
    if (!(d->controlPointDiameter >= 1))
        d->controlPointDiameter = 1;
    if (!(d->edgeTipFactor >= 0.0025))
        d->edgeTipFactor = 0.0025;
    else if (d->edgeTipFactor > 1)
        d->edgeTipFactor = 1;
    if (!(d->rearRibCavity >= 0))
        d->rearRibCavity = 0;
    else if (d->rearRibCavity > 0.5)
        d->rearRibCavity = 0.5;
}

} // namespace

DataDialog::DataDialog(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    design = Current_Design();
    state = App_State();
    newCellCount = cellsspinBox->value();
    Make_Table_Items();
}

QString DataDialog::Format_Row_Value(int row, double value)
{
    if (row < 0 || row >= ROW_COUNT)
        return QString();
    const GeneralRow &r = ROWS_OF_TABLE[row];
    switch (r.shown) {
    case Shown::Fixed:
        return QString::number(value, 'f', r.decimals);
    case Shown::Shortest:
        return QString::number(value, 'g', r.decimals);
    case Shown::Exact: {
        const QString text = QString::number(value, 'f', r.decimals);
        bool ok = false;
        if (text.toDouble(&ok) == value && ok)
            return text;
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    }
    }
    return QString();
}

void DataDialog::Make_Table_Items()
{
    QFont valueFont = QApplication::font();
    valueFont.setKerning(false);
    const Qt::Alignment aligned = Qt::AlignRight | Qt::AlignVCenter;
    const QSignalBlocker block(tableWidget);
    for (int row = 0; row < ROW_COUNT; ++row) {
        auto *label = new QTableWidgetItem(QString::fromLatin1(ROWS_OF_TABLE[row].label));
        label->setTextAlignment(aligned);
        if (row < READ_ONLY_LABEL_ROWS)
            label->setFlags(label->flags() & ~Qt::ItemIsEditable);
        tableWidget->setItem(row, 0, label);

        auto *value = new QTableWidgetItem();
        if (row != ROW_COUNT - 1)
            value->setTextAlignment(aligned);
        if (row < OWN_FONT_ROWS)
            value->setFont(valueFont);
        tableWidget->setItem(row, 1, value);
    }
}

void DataDialog::showEvent(QShowEvent *event)
{
    // A window system show (restored from an icon) is not a new editing session.
    if (!event->spontaneous()) {
        *backup = *design;
        hasBackup = true;
        // The flag belongs to the bridle manager, which clears it with the line
        // groups; this dialog only remembers it for Cancel.
        cellCountChangedAtShow = state->cellCountChanged;
        layoutChangedHere = false;
        Fill_Table();
        Show_Rib_Layout();
    }
    QDialog::showEvent(event);
}

void DataDialog::Fill_Table()
{
    tableWidget->setColumnWidth(0, 260);
    tableWidget->setColumnWidth(1, 70);
    acceptButton->setEnabled(false);
    Apply_General_Limits(design);

    // Filling is not editing: nothing shown here is written back into the design.
    {
        const QSignalBlocker block(tableWidget);
        for (int row = 0; row < ROW_COUNT; ++row)
            tableWidget->item(row, 1)->setText(Format_Row_Value(row, design->*ROWS_OF_TABLE[row].field));
    }

    // Slash ribs exactly when the 3D ribs tilt, that is for a positive value.
    if (design->ribOrientation > 0)
        radioSlash->setChecked(true);
    else
        radioOrto->setChecked(true);

    const QSignalBlocker block(cellsspinBox);
    cellsspinBox->setValue(design->cellCount);
    newCellCount = design->cellCount;
}

void DataDialog::Show_Rib_Layout()
{
    firstrib_label->setText(QStringLiteral("  first rib: ") + QString::number(design->firstRib));
    lastrib_label->setText(QStringLiteral("  last  rib: ") + QString::number(design->lastRib));
    sidecells_label->setText(QStringLiteral(" side cells: ") + QString::number(design->cellsPerHalf));
    centercell_label->setText(QStringLiteral("true-false center cell: ")
                              + QString::number(design->centreCell ? 1 : 0));
    centerrib_label->setText(QStringLiteral("true-false center  rib: ")
                             + QString::number(design->centreRib ? 1 : 0));
    update();
}

void DataDialog::Apply_Orientation_And_Limits()
{
    // Only a change of kind is written, so a design that is left alone keeps its value.
    const bool slash = radioSlash->isChecked();
    if (slash != (design->ribOrientation > 0))
        design->ribOrientation = slash ? 1.0 : 0.0;
    Apply_General_Limits(design);
}

void DataDialog::Commit_Open_Editor()
{
    // A value still in its cell editor counts as typed: store it before leaving.
    QAbstractItemDelegate *delegate = tableWidget->itemDelegate();
    for (int row = 0; row < ROW_COUNT; ++row)
        for (int column = 0; column < 2; ++column) {
            QWidget *editor = tableWidget->indexWidget(tableWidget->model()->index(row, column));
            if (editor && delegate) {
                emit delegate->commitData(editor);
                emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
            }
        }
}

void DataDialog::on_radioOrto_clicked()
{
    design->ribOrientation = 0.0;
}

void DataDialog::on_radioSlash_clicked()
{
    design->ribOrientation = 1.0;
}

void DataDialog::on_cancelButton_clicked()
{
    if (hasBackup) {
        *design = *backup;
        state->cellCountChanged = cellCountChangedAtShow;
        // The views may already show the layout accepted in this showing.
        if (layoutChangedHere) {
            design->rebuild3D = true;
            design->riserChanged = true;
        }
        layoutChangedHere = false;
        QDialog::reject();
        emit designChanged();
        return;
    }
    QDialog::reject();
}

void DataDialog::reject()
{
    // Closing keeps what was typed and clicked, but never a value out of its range.
    Commit_Open_Editor();
    Apply_Orientation_And_Limits();
    QDialog::reject();
}

void DataDialog::on_okButton_clicked()
{
    Commit_Open_Editor();
    Apply_Orientation_And_Limits();
    Recalculate_Design(design);
    design->rebuild3D = true;
    design->riserChanged = true;
    accept();
    emit designChanged();
}

void DataDialog::on_cellsspinBox_valueChanged(int n)
{
    newCellCount = n;
    acceptButton->setEnabled(true);
}

void DataDialog::on_acceptButton_pressed()
{
    // Take a number still being typed into the spin box.
    cellsspinBox->interpretText();
    if (newCellCount == design->cellCount)
        return;
    const bool confirmed = Confirm_Box(QStringLiteral(" warning ..."),
                                       QStringLiteral(" all existing line grups wil be erased !!"));
    // The question took the mouse release: the button must not stay down.
    acceptButton->setDown(false);
    if (!confirmed)
        return;

    design->cellCount = newCellCount;
    Apply_Cell_Count(design);
    // The line groups were built on the old layout: they go now, not when the
    // bridle manager is next opened, so no window shows a bridle that is gone.
    Erase_Line_Groups(design);
    state->cellCountChanged = true;
    layoutChangedHere = true;
    design->rebuild3D = true;
    design->riserChanged = true;
    acceptButton->setEnabled(false);
    Show_Rib_Layout();
    emit designChanged();
}

void DataDialog::on_tableWidget_cellChanged(int row, int column)
{
    // Only the value column is the design's; a label edited in place changes nothing.
    if (row < 0 || row >= ROW_COUNT || column != 1)
        return;
    QTableWidgetItem *item = tableWidget->item(row, 1);
    if (!item)
        return;
    // The plain conversion: a point is the only decimal separator here.
    bool ok = false;
    double value = item->text().toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        // Not a number: the design takes 0, and the cell shows what the design holds.
        value = 0;
        const QSignalBlocker block(tableWidget);
        item->setText(Format_Row_Value(row, value));
    }
    design->*ROWS_OF_TABLE[row].field = value;
}
