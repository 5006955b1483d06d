/*
 * Turns the controls of the morphing dialog into parameters of the morph view and has it morph
 * again. The control handlers do nothing while sourceAirfoil is empty, so Set_Work_Airfoil has to
 * come first. The flap position and deflection are also kept here, because a change of one is
 * handed over together with the other.
 */
#include "airfoils/editairfoildialog.h"

#include "airfoils/fourier.h"
#include "record/designdata.h"
#include "record/globals.h"
#include "recompute/recompute.h"

EditAirFoilDialog::EditAirFoilDialog(QWidget *parent)
    : QDialog(parent), design(Current_Design())
{
    // Creates the widgets and, by name, connects the on_<object>_<signal> slots, whose names must
    // therefore match the form. exitButton has no such slot and is connected below.
    setupUi(this);
    setObjectName(QStringLiteral("EditAirFoilDialog"));
    move(0, 0);
    connect(exitButton, &QPushButton::pressed, this, &EditAirFoilDialog::just_quit);
}

void EditAirFoilDialog::Set_Work_Airfoil(const QPolygonF &airfoil)
{
    sourceAirfoil = airfoil;
    morphwidget->Set_Morph_Airfoil(QStringLiteral(" morphing work-airfoil "), airfoil);
    // The flap values must be in place before applyMorph; thickness and stretch stay as the view
    // holds them.
    morphwidget->flapHinge = flapPosition;
    morphwidget->flapBend = flapDeflection;
    morphwidget->applyMorph(hasflapcheckBox->isChecked());
}

void EditAirFoilDialog::showEvent(QShowEvent *event)
{
    verticalSlider->setValue(0);
    topupSlider->setValue(0);
    topdownSlider->setValue(0);
    flapspinBox->setValue(25);
    flapSlider->setValue(0);
    // Set directly as well, because setValue emits nothing for an unchanged value and the handlers
    // return early without a source airfoil.
    flapPosition = 25;
    flapDeflection = 0;
    QDialog::showEvent(event);
}

void EditAirFoilDialog::on_verticalSlider_valueChanged(int value)
{
    if (sourceAirfoil.isEmpty())
        return;
    FactorLabel->setText(QString::number(value));
    // A slider value of 20 gives the factor 1.2, and 0 leaves the thickness as it is.
    morphwidget->thicknessFactor = 1 + value / 100.0;
    morphwidget->applyMorph(hasflapcheckBox->isChecked());
}

void EditAirFoilDialog::on_topupSlider_valueChanged(int value)
{
    if (sourceAirfoil.isEmpty())
        return;
    // The stretch adds to an exponent of 1: a value of 10 gives x^1.1, which moves x = 0.5 to
    // about 0.467 and leaves 0 and 1 in place.
    morphwidget->upperStretch = value / 100.0;
    topupLabel->setText(QString::number(value));
    morphwidget->applyMorph(hasflapcheckBox->isChecked());
}

void EditAirFoilDialog::on_topdownSlider_valueChanged(int value)
{
    if (sourceAirfoil.isEmpty())
        return;
    morphwidget->lowerStretch = value / 100.0;
    topdownLabel->setText(QString::number(value));
    morphwidget->applyMorph(hasflapcheckBox->isChecked());
}

void EditAirFoilDialog::on_flapSlider_valueChanged(int value)
{
    if (sourceAirfoil.isEmpty())
        return;
    flapDeflection = value;
    morphwidget->flapHinge = flapPosition;
    morphwidget->flapBend = value;
    morphwidget->applyMorph(hasflapcheckBox->isChecked());
    flapsliderLabel->setText(QString::number(value));
}

void EditAirFoilDialog::on_flapspinBox_valueChanged(int value)
{
    if (sourceAirfoil.isEmpty())
        return;
    flapPosition = value;
    morphwidget->flapHinge = value;
    morphwidget->flapBend = flapDeflection;
    morphwidget->applyMorph(hasflapcheckBox->isChecked());
}

void EditAirFoilDialog::on_hasflapcheckBox_clicked(bool)
{
    // The flap is added or removed at the next change of a slider or of the spin box.
}

void EditAirFoilDialog::on_symetricButton_pressed()
{
    if (sourceAirfoil.isEmpty())
        return;
    // Built from the source, so a second press gives the same base. Later slider changes morph
    // this symmetric base until Set_Work_Airfoil replaces it.
    morphwidget->Set_Base_Airfoil(Symmetric_Airfoil(sourceAirfoil));
    morphwidget->applyMorph(hasflapcheckBox->isChecked());
}

void EditAirFoilDialog::just_quit()
{
    Recalculate_Design(design);
    design->rebuild3D = true;
    design->riserChanged = true;
    // The dialog is kept, not destroyed; showEvent resets its controls at the next opening.
    hide();
}
