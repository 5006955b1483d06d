/*
 * Keeps four master airfoils and one working airfoil, and writes slot assignments, station choices
 * and transition ribs straight into the shared design record. The working airfoil comes from a
 * clicked slot view or an imported file, and can then be assigned to a slot, saved as a table or
 * handed to the morphing dialog. The recompute is asked for only by the ok button. This code only
 * ever clears design->importAirfoil; a contour found there at assignment replaces the working one.
 */
#include "airfoils/importairfoildialog.h"

#include "airfoils/airfoilfile.h"
#include "airfoils/airfoilops.h"
#include "airfoils/editairfoildialog.h"
#include "geometry/geom2d.h"
#include "record/appstate.h"
#include "record/designdata.h"
#include "ui/dialogseam.h"
#include "record/globals.h"
#include "ui/inputhelpers.h"
#include "recompute/recompute.h"

#include <QFileInfo>
#include <QSignalBlocker>

ImportAirFoilDialog::ImportAirFoilDialog(QWidget *parent)
    : QDialog(parent), design(Current_Design())
{
    setupUi(this);
    setObjectName(QStringLiteral("ImportAirFoilDialog"));
    // The group stays disabled until a slot view is clicked or the import button is pressed, the
    // two sources of a working airfoil.
    workgroupBox->setEnabled(false);
    // A transition rib takes effect once typed in full, not digit by digit.
    transrib1_spinBox->setKeyboardTracking(false);
    transrib2_spinBox->setKeyboardTracking(false);
    for (Airfarea *view : {foil_0, foil_1, foil_2, foil_3})
        connect(view, &Airfarea::to_selectfoil, this, &ImportAirFoilDialog::SelectFoil, Qt::UniqueConnection);
}

void ImportAirFoilDialog::Set_Edit_Dialog(EditAirFoilDialog *dialog)
{
    editDialog = dialog;
}

void ImportAirFoilDialog::showEvent(QShowEvent *event)
{
    design->importAirfoil.clear();
    workAirfoil.clear();
    workName = QStringLiteral("*");
    foil_work->Set_Foil(9, QString(), workAirfoil);
    Constrain_Transition_Ribs();
    Refresh_Airfoil_Views();
    wing_compozer->update();
    QDialog::showEvent(event);
}

void ImportAirFoilDialog::SelectFoil()
{
    workgroupBox->setEnabled(true);
    design->importAirfoil.clear();
    // The slot number is read from the design, as this slot takes no argument, and is held to 0..3
    // because it indexes the master array.
    workAirfoil = design->masterAirfoils[qBound(0, design->selectedMasterSlot, 3)];
    foil_work->Set_Foil(9, QString(), workAirfoil);
}

void ImportAirFoilDialog::on_importButton_pressed()
{
    const QString folder = App_State()->workFolder + QStringLiteral("/Airfoils");
    workgroupBox->setEnabled(true);
    // The pending contour is dropped before the file is asked for; left in place, it would replace
    // the newly imported airfoil in Assign_To_Slot.
    design->importAirfoil.clear();
    const QString path = Ask_Open_File_Name(this, tr("Select airfoil"), folder, tr("Files (*.txt *.dat)"));
    if (path.isEmpty())
        return;

    // A file without a usable contour is refused with the reason; the working
    // airfoil and the slots stay as they were.
    QString why;
    const QPolygonF airfoil = Import_Airfoil_File(path, &why);
    if (airfoil.isEmpty()) {
        Show_Message(this, QStringLiteral("Import airfoil"), why);
        return;
    }
    workName = QFileInfo(path).fileName();
    workAirfoil = airfoil;
    foil_work->Set_Foil(9, QStringLiteral("imported"), workAirfoil);
}

void ImportAirFoilDialog::Assign_To_Slot(int slot)
{
    // A pending contour takes precedence and becomes the working airfoil. It is not cleared here,
    // so further slots receive the same contour until a show, a slot click, an import or an edit
    // clears it.
    if (!design->importAirfoil.isEmpty())
        workAirfoil = design->importAirfoil;
    if (workAirfoil.isEmpty()) {
        Show_Message(this, QString::fromLatin1(AIRFOIL_SIZE_WARNING_TITLE),
                     QStringLiteral("There is no working airfoil to assign to P%1: import an airfoil or "
                                    "click one of the airfoils on the left first.")
                         .arg(slot));
        return;
    }
    QString warning;
    // The slot receives what Check_Airfoil_Size returns, not workAirfoil itself. Declining the
    // question leaves both the slot and its name as they were.
    const QPolygonF airfoil = Check_Airfoil_Size(workAirfoil, &warning);
    if (!warning.isEmpty() && !Confirm_Box(QString::fromLatin1(AIRFOIL_SIZE_WARNING_TITLE), warning))
        return;
    design->masterAirfoils[slot] = airfoil;
    design->masterAirfoilNames[slot] = workName;
    Refresh_Airfoil_Views();
}

void ImportAirFoilDialog::on_as_p0_clicked() { Assign_To_Slot(0); }
void ImportAirFoilDialog::on_as_p1_clicked() { Assign_To_Slot(1); }
void ImportAirFoilDialog::on_as_p2_clicked() { Assign_To_Slot(2); }
void ImportAirFoilDialog::on_as_p3_clicked() { Assign_To_Slot(3); }

void ImportAirFoilDialog::on_editfoilButton_clicked()
{
    design->importAirfoil.clear();
    if (!workAirfoil.isEmpty() && editDialog) {
        editDialog->Set_Work_Airfoil(QPolygonF(workAirfoil));
        editDialog->show();
    }
    Refresh_Airfoil_Views();
}

void ImportAirFoilDialog::on_saveButton_clicked()
{
    Save_airfoil_table();
}

void ImportAirFoilDialog::Save_airfoil_table()
{
    if (workAirfoil.isEmpty()) {
        Show_Message(this, QStringLiteral("Save File as"),
                     QStringLiteral("There is no working airfoil to save: import an airfoil or click one of "
                                    "the airfoils on the left first."));
        return;
    }
    const QString path = Ask_Save_File_Name(this, QStringLiteral("Save File as"), QString(),
                                            tr("Files (airfoil.txt *.out *.txt *.dat)"));
    if (path.isEmpty())
        return;
    if (!Write_Airfoil_Table(path, workAirfoil))
        Show_Message(this, QStringLiteral("Save File as"),
                     QStringLiteral("The airfoil table could not be written to \"%1\".").arg(path));
}

void ImportAirFoilDialog::on_okButton_pressed()
{
    // Matches the row points against the first rib's airfoil as it stands before the recompute;
    // placed after Recalculate_Design, it would read the recomputed rib instead.
    Update_Default_Row_Stations();
    workAirfoil.clear();
    foil_work->Set_Foil(9, QString(), workAirfoil);
    Recalculate_Design(design);
    design->rebuild3D = true;
    design->riserChanged = true;
    hide();
}

void ImportAirFoilDialog::on_transrib1_spinBox_valueChanged(int value)
{
    // The raw value is stored first and then corrected. With ribs 1..10 and Tr2 at 5, typing 6 for
    // Tr1 also pushes Tr2 up to 7.
    design->transitionRib1 = value;
    Constrain_Transition_Ribs();
    wing_compozer->update();
}

void ImportAirFoilDialog::on_transrib2_spinBox_valueChanged(int value)
{
    design->transitionRib2 = value;
    Constrain_Transition_Ribs();
    wing_compozer->update();
}

void ImportAirFoilDialog::Set_Station_Master(int station, int slot)
{
    design->masterAirfoilIndex[station] = slot;
    wing_compozer->update();
}

void ImportAirFoilDialog::on_index0_spinBox_valueChanged(int value) { Set_Station_Master(0, value); }
void ImportAirFoilDialog::on_index1_spinBox_valueChanged(int value) { Set_Station_Master(1, value); }
void ImportAirFoilDialog::on_index2_spinBox_valueChanged(int value) { Set_Station_Master(2, value); }
void ImportAirFoilDialog::on_index3_spinBox_valueChanged(int value) { Set_Station_Master(3, value); }

void ImportAirFoilDialog::Constrain_Transition_Ribs()
{
    DesignData *d = design;
    // Tr1 follows the first rib and Tr2 follows Tr1; both stay on the design's
    // ribs, Tr2 at most on the rib before the last (Tr3). A wing too small for
    // all four stations keeps them on its ribs.
    const int last = qBound(0, d->lastRib, MAX_RIBS - 1);
    const int first = qBound(0, d->firstRib, last);
    const int hi2 = qMax(first, last - 1);
    const int hi1 = qMax(first, hi2 - 1);
    // The upper limit is applied last, so it wins when the limits cross. With ribs 1..10, hi2 is 9
    // and hi1 is 8: Tr1 lies in 2..8 and Tr2 in Tr1 + 1..9. With ribs 1..2 both upper limits are
    // 1, and both transition ribs end on rib 1. qBound does not fit here, as it needs its lower
    // limit not above its upper one.
    d->transitionRib1 = qMin(qMax(d->transitionRib1, first + 1), hi1);
    d->transitionRib2 = qMin(qMax(d->transitionRib2, d->transitionRib1 + 1), hi2);

    // Filling the boxes would otherwise emit valueChanged, whose slots store into the design and
    // call this method again. setRange needs the block too, because a narrower range can change
    // the value.
    const QSignalBlocker block1(transrib1_spinBox);
    const QSignalBlocker block2(transrib2_spinBox);
    transrib1_spinBox->setRange(0, hi1);
    transrib2_spinBox->setRange(1, qMax(1, hi2));
    transrib1_spinBox->setValue(d->transitionRib1);
    transrib2_spinBox->setValue(d->transitionRib2);
}

void ImportAirFoilDialog::Refresh_Airfoil_Views()
{
    // Each slot view shows its master as the record holds it, an empty slot
    // (a design without that master) as an empty view.
    Airfarea *views[4] = {foil_0, foil_1, foil_2, foil_3};
    for (int k = 0; k < 4; ++k)
        views[k]->Set_Foil(k, QString::number(k), design->masterAirfoils[k]);
    if (!workAirfoil.isEmpty())
        foil_work->Set_Foil(9, QString(), workAirfoil);
    // A station that names no master (0..3) would leave its ribs without an
    // airfoil: it is brought to the nearest master, as its box shows it.
    QSpinBox *index[4] = {index0_spinBox, index1_spinBox, index2_spinBox, index3_spinBox};
    for (int k = 0; k < 4; ++k) {
        design->masterAirfoilIndex[k] = qBound(0, design->masterAirfoilIndex[k], 3);
        // Signals are left on: a box that changes calls Set_Station_Master, which stores the box's
        // value and repaints the wing view.
        index[k]->setValue(design->masterAirfoilIndex[k]);
    }
}

void ImportAirFoilDialog::Update_Default_Row_Stations()
{
    const int first = design->firstRib;
    if (first < 0 || first > 66)
        return;
    const QPolygonF &A = design->ribAirfoils[first];
    if (A.isEmpty())
        return;
    QPolygonF mapped;
    mapped.reserve(A.size());
    // The rib is scaled, shifted and turned upside down before the row points are compared with
    // it: the point (0.5, 0.1) becomes (320, -56). The vertex order is kept, so the index found is
    // also an index into A.
    for (const QPointF &p : A)
        mapped << QPointF(560 * p.x() + 40, -560 * p.y());
    for (int j = 0; j < ROWS; ++j)
        design->defaultRowStations[j] = Nearest_Vertex(mapped, design->rowPoints[j]);
}
