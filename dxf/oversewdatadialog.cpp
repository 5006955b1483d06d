#include "dxf/oversewdatadialog.h"
#include "ui_oversewdatadialog.h"

#include "record/designdata.h"
#include "record/globals.h"

#include <QAbstractItemDelegate>
#include <QCloseEvent>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableWidgetItem>

#include <cmath>

namespace {

constexpr int ROW_COUNT = 7;

struct AllowanceRow {
    const char *label;
    double DesignData::*field;
    char format;  // 'g': significant digits, 'f': decimals
    int digits;
};

// The rows of the table, top to bottom. The labels keep their blanks: they line
// the texts up against the value column.
const AllowanceRow ROWS_OF_TABLE[ROW_COUNT] = {
    {"side(inter parts) seam allowance[mm]   ", &DesignData::sideSeamAllowance, 'g', 6},
    {"front seam allowance [mm]   ", &DesignData::frontSeamAllowance, 'g', 6},
    {"trailing edge seam allowance [mm]   ", &DesignData::trailingEdgeSeamAllowance, 'g', 6},
    {"                 diagonal seam allowance [mm]   ", &DesignData::diagonalSeamAllowance, 'g', 6},
    {"control points diameter [mm]   ", &DesignData::controlPointDiameter, 'f', 1},
    {"edge-tip airfoil factor [0.01 - 1.0]", &DesignData::edgeTipFactor, 'f', 2},
    {"rear rib foil cavity [0.0 - 0.5]", &DesignData::rearRibCavity, 'f', 2},
};

} // namespace

OverSewDataDialog::OverSewDataDialog(QWidget *parent)
    : BackupDialog(parent), ui(std::make_unique<Ui::OverSewDataDialog>())
{
    ui->setupUi(this);
    design = Current_Design();
    Make_Table_Items();
}

OverSewDataDialog::~OverSewDataDialog() = default;

QString OverSewDataDialog::Format_Row_Value(int row, double value)
{
    if (row < 0 || row >= ROW_COUNT)
        return QString();
    return QString::number(value, ROWS_OF_TABLE[row].format, ROWS_OF_TABLE[row].digits);
}

void OverSewDataDialog::Clamp_Values(DesignData *d)
{
    // A value that is not a number at all takes the lower bound.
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

void OverSewDataDialog::Make_Table_Items()
{
    const Qt::Alignment aligned = Qt::AlignRight | Qt::AlignVCenter;
    const QSignalBlocker block(ui->tableWidget);
    for (int row = 0; row < ROW_COUNT; ++row) {
        auto *label = new QTableWidgetItem(QString::fromLatin1(ROWS_OF_TABLE[row].label));
        label->setTextAlignment(aligned);
        label->setFlags(Qt::ItemIsEnabled);
        ui->tableWidget->setItem(row, 0, label);

        auto *value = new QTableWidgetItem();
        value->setTextAlignment(aligned);
        value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        ui->tableWidget->setItem(row, 1, value);
    }
}

void OverSewDataDialog::showEvent(QShowEvent *event)
{
    // Takes the backup (not for a window system show, restored from an icon).
    BackupDialog::showEvent(event);
    if (!event->spontaneous())
        Fill_Table();
}

void OverSewDataDialog::Fill_Table()
{
    ui->tableWidget->setColumnWidth(0, 260);
    ui->tableWidget->setColumnWidth(1, 70);
    Clamp_Values(design);

    // Filling is not editing: the rounded texts are never written back into the
    // design, only what the designer types.
    const QSignalBlocker block(ui->tableWidget);
    for (int row = 0; row < ROW_COUNT; ++row)
        ui->tableWidget->item(row, 1)->setText(Format_Row_Value(row, design->*ROWS_OF_TABLE[row].field));
}

void OverSewDataDialog::Commit_Open_Editor()
{
    // A value still in its cell editor counts as typed: store it before leaving.
    QAbstractItemDelegate *delegate = ui->tableWidget->itemDelegate();
    for (int row = 0; row < ROW_COUNT; ++row) {
        QWidget *editor = ui->tableWidget->indexWidget(ui->tableWidget->model()->index(row, 1));
        if (editor && delegate) {
            emit delegate->commitData(editor);
            emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
}

void OverSewDataDialog::Discard_Open_Editor()
{
    // A value still in its cell editor is dropped, so that it cannot reach the
    // design after the backup has been put back.
    QAbstractItemDelegate *delegate = ui->tableWidget->itemDelegate();
    for (int row = 0; row < ROW_COUNT; ++row) {
        QWidget *editor = ui->tableWidget->indexWidget(ui->tableWidget->model()->index(row, 1));
        if (editor && delegate)
            emit delegate->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }
}

void OverSewDataDialog::on_tableWidget_cellChanged(int row, int /*column*/)
{
    if (row < 0 || row >= ROW_COUNT)
        return;
    QTableWidgetItem *item = ui->tableWidget->item(row, 1);
    if (!item)
        return;
    // The plain conversion: a point is the only decimal separator here. A text that
    // is not a finite number stores 0, and the cell shows what the design holds.
    bool ok = false;
    double value = item->text().toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        value = 0;
        const QSignalBlocker block(ui->tableWidget);
        item->setText(Format_Row_Value(row, value));
    }
    design->*ROWS_OF_TABLE[row].field = value;
}

void OverSewDataDialog::on_okButton_clicked()
{
    Commit_Open_Editor();
    Clamp_Values(design);
    design->rebuild3D = true;
    accept();
}

void OverSewDataDialog::on_cancelButton_clicked()
{
    reject();
}

void OverSewDataDialog::reject()
{
    Discard_Open_Editor();
    BackupDialog::reject();
}

void OverSewDataDialog::closeEvent(QCloseEvent *event)
{
    // The close button keeps the edits made so far, but never a value out of its
    // bounds; no flag is set and nothing is recomputed.
    Commit_Open_Editor();
    Clamp_Values(design);
    event->accept();
}
