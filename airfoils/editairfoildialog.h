#pragma once
// The airfoil morphing dialog; the airfoil selection dialog opens it with its
// working airfoil. Scale the thickness, move the highest point of either
// surface, add a flap or make the airfoil symmetric; the view leaves the result
// in the design record's working airfoil. "exit" recomputes the design.

#include <QDialog>
#include <QPolygonF>

#include "ui_editairfoildialog.h"

class DesignData;

class EditAirFoilDialog : public QDialog, public Ui::editairfoildialog {
    Q_OBJECT
public:
    explicit EditAirFoilDialog(QWidget *parent = nullptr);

    // The airfoil the morphs start from.
    void Set_Work_Airfoil(const QPolygonF &airfoil);

    const QPolygonF &Source_Airfoil() const { return sourceAirfoil; }
    int Flap_Position() const { return flapPosition; }
    int Flap_Deflection() const { return flapDeflection; }

public slots:
    void just_quit();

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_verticalSlider_valueChanged(int value);
    void on_topupSlider_valueChanged(int value);
    void on_topdownSlider_valueChanged(int value);
    void on_flapSlider_valueChanged(int value);
    void on_flapspinBox_valueChanged(int value);
    void on_hasflapcheckBox_clicked(bool state);
    void on_symetricButton_pressed();

private:
    QPolygonF sourceAirfoil;
    DesignData *design;
    int flapPosition = 25;
    int flapDeflection = 0;
};
