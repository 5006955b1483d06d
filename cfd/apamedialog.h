#pragma once
// The "CFD analysis" window: the designer picks a smooth or an inflated panel model,
// sets the twist and the point the airfoils are twisted about, runs the panel solver
// on the design and looks at the result: the pressure on the canopy for one of the
// 13 angles of attack with its legend, the mesh stations on the first rib and, on
// request, the glide polar window.

#include "ui_apamedialog.h"

#include <QDialog>
#include <QPointer>

class DesignData;
class WPolar;
struct ApameModel;
struct AppState;

// The label of case c under the case slider: its angle of attack in degrees.
QString Case_Incidence_Text(const ApameModel *m, int c);

class ApameDialog : public QDialog, public Ui::ApameDialog {
    Q_OBJECT
public:
    explicit ApameDialog(QWidget *parent = nullptr);

    // The glide polar window opened by the last "Polar preview", while it is open.
    WPolar *Polar_Window() const;
    // Why the last run failed; empty after a run that worked.
    const QString &Run_Failure() const { return runFailure; }

public slots:
    void on_apameButton_pressed();
    void on_exitButton_pressed();
    void on_attackangleSlider_valueChanged(int value);
    void on_polarButton_pressed();
    void on_maxtwistangleEdit_editingFinished();
    void on_bridle_checkBox_toggled(bool checked);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Show_Model_Kind();
    void Show_Warnings();
    void Finish_Run();

    DesignData *design;
    AppState *app;
    ApameModel *result;
    QPointer<WPolar> polarWindow;
    QString runFailure;
};
