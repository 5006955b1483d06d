#include "structure/crosslabdialog.h"

#include "record/globals.h"
#include "ui/inputhelpers.h"
#include "ui/redrawtarget.h"
#include "structure/crosslab.h"

#include <QShowEvent>

#include <cmath>

CrossLabDialog::CrossLabDialog(QWidget *parent)
    : BackupDialog(parent)
    , design(Current_Design())
{
    setupUi(this);
    setObjectName(QStringLiteral("CrossLabDialog"));
    setWindowTitle(QStringLiteral("Cross ports manager"));
    connect(btnOK, &QPushButton::pressed, this, &CrossLabDialog::quit);
    connect(btnCancel, &QPushButton::pressed, this, &CrossLabDialog::quit_cancel);
    for (CrossLab *v : {load_lab_widget, inter_lab_widget, front_lab_widget, rear_lab_widget})
        connect(v, &CrossLab::to_setupboxes, this, &CrossLabDialog::setupBoxes, Qt::UniqueConnection);
    // The main window is the parent; its slot rebuilds the 3D view.
    Connect_Redraw(this, &CrossLabDialog::to_glwidget, parent);
}

CrossLab *CrossLabDialog::Current_View() const
{
    switch (currentTab) {
    case 0:
        return load_lab_widget;
    case 1:
        return inter_lab_widget;
    case 2:
        return front_lab_widget;
    case 3:
        return rear_lab_widget;
    default:
        return nullptr;
    }
}

void CrossLabDialog::setVisible(bool visible)
{
    // The views are shown before the dialog: while it opens they leave the record
    // alone, so that the backup of the show holds the record as it was.
    const bool opening = visible && !isVisible();
    const QList<CrossLab *> views = {load_lab_widget, inter_lab_widget, front_lab_widget, rear_lab_widget};
    for (CrossLab *v : views)
        v->holdOnShow = opening;
    BackupDialog::setVisible(visible);
    for (CrossLab *v : views)
        v->holdOnShow = false;
}

void CrossLabDialog::showEvent(QShowEvent *event)
{
    // The backup is taken first, so that Cancel, Escape and closing bring back the
    // record as it was before the show: twist, edge offset and holes.
    BackupDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (!std::isfinite(design->portFactorA))
        design->portFactorA = 1;
    edgeBox->setValue(int(std::trunc(std::clamp(design->portFactorA, 1.0, 100.0))));
    load_lab_widget->Set_Group(0);
    inter_lab_widget->Set_Group(1);
    front_lab_widget->Set_Group(2);
    rear_lab_widget->Set_Group(3);
    savedTwist = design->twistAt90;
    design->twistAt90 = 0;
    // The title page shows no holes: the dialog opens on the loaded ribs' group,
    // or on the group shown last.
    if (!Current_View()) {
        if (tabWidget->currentIndex() == 0)
            on_tabWidget_currentChanged(0);
        else
            tabWidget->setCurrentIndex(0);
    }
    if (CrossLab *v = Current_View()) {
        v->Set_Group(currentTab);
        emit v->to_setupboxes();
    }
}

void CrossLabDialog::setupBoxes()
{
    auto *v = qobject_cast<CrossLab *>(sender());
    if (!v)
        v = Current_View();
    if (!v)
        return;
    const int shown[3] = {v->shownParams[0], v->shownParams[1], v->shownParams[2]};
    n_Box->setValue(shown[0]);
    offsetBox->setValue(shown[1]);
    dcornerBox->setValue(shown[2]);
    update();
}

void CrossLabDialog::on_tabWidget_currentChanged(int index)
{
    Highlight_Current_Tab(index, font(), tabWidget);
    currentTab = index;
    if (CrossLab *v = Current_View()) {
        v->Set_Divide(v->shownParams[0]);
        v->Set_Offset(v->shownParams[1]);
        v->Set_Rounding(v->shownParams[2]);
        v->Reset_Pan();
    }
}

void CrossLabDialog::on_n_Box_valueChanged(int)
{
    // Triangle holes are cut in at most two pieces; a rounding of 1 allows one.
    n_Box->setMaximum(20);
    if (currentTab < 2)
        n_Box->setMaximum(2);
    int value = n_Box->value();
    if (design->portBoxRounding == 1) {
        n_Box->setValue(1);
        value = 1;
    }
    if (CrossLab *v = Current_View())
        v->Set_Divide(value);
}

void CrossLabDialog::on_offsetBox_valueChanged(int value)
{
    if (CrossLab *v = Current_View())
        v->Set_Offset(value);
}

void CrossLabDialog::on_dcornerBox_valueChanged(int value)
{
    if (CrossLab *v = Current_View())
        v->Set_Rounding(value);
}

void CrossLabDialog::on_edgeBox_valueChanged(int value)
{
    design->portFactorA = value;
    if (CrossLab *v = Current_View())
        v->Rebuild_Group_Reset();
}

void CrossLabDialog::on_setupWholeGrup_pressed()
{
    if (CrossLab *v = Current_View())
        v->Reset_Whole_Group();
    update();
}

void CrossLabDialog::quit()
{
    design->twistAt90 = savedTwist;
    design->rebuild3D = true;
    emit to_glwidget();
    accept();
}

void CrossLabDialog::quit_cancel()
{
    reject();
}
