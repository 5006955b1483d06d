#pragma once
// The "Flat shape" window: the planform editor with the cell-width blend between
// uniform and chord-proportional cells, a span shift per rib, a reset of the
// blend, and the planform's DXF export followed by printing.
//
// Every show takes a backup of the whole design, recomputes it and pins the
// planform's root trailing-edge point at (60, 0.65 x the bottom of the first
// screen). The edits go straight into the design; Ok recomputes it and tells the
// 3D and riser views to update; Cancel, Escape and the close button put the
// backup back.

#include "ui/backupdialog.h"

#include <QPointF>
#include <QRect>
#include <memory>

class FlatWing;
class QShowEvent;

namespace Ui {
class flatwingdialog;
}

class FlatWingDialog : public BackupDialog {
    Q_OBJECT
public:
    explicit FlatWingDialog(QWidget *parent = nullptr);
    ~FlatWingDialog() override;

    // The screen whose bottom places the planform; the first screen when not set.
    void Set_Screen_Rect(const QRect &rect) { screen_rect = rect; }
    QPointF Pin_Position() const { return pin_position; }
    FlatWing *Editor() const;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_cellwidthSlider_valueChanged(int value);
    void on_ribspinBox_valueChanged(int value);
    void on_ribshiftSlider_valueChanged(int value);
    void on_resetButton_clicked();
    void on_printButton_clicked();

private:
    void Show_Rib_Shift();
    QRect Screen_Rect() const;

    std::unique_ptr<Ui::flatwingdialog> ui;
    DesignData *design = nullptr;
    int current_rib = 0;
    QPointF pin_position{0, 0};
    QRect screen_rect;
};
