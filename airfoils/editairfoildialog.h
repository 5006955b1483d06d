#pragma once
// The airfoil morphing dialog; the airfoil selection dialog opens it.

#include <QDialog>

class EditAirFoilDialog : public QDialog {
    Q_OBJECT
public:
    explicit EditAirFoilDialog(QWidget *parent = nullptr);
};
