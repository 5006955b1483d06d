#pragma once
// The mini ribs and reinforcements dialog: which cells get front and rear mini
// ribs and their shape, how far the mylar reaches and where the two rods lie;
// the editor view below the tabs draws rib 1 with all of it. The design's twist
// is held at 0 while the dialog is open.

#include "ui/backupdialog.h"

class CrossEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QToolButton;

class MiscPortDialog : public BackupDialog {
    Q_OBJECT
public:
    explicit MiscPortDialog(QWidget *parent = nullptr);

    CrossEdit *View() const { return crossport_widget; }

signals:
    // Asks the main window to rebuild its 3D view.
    void toglwidget();

public slots:
    void quit();
    void quit_cancel();
    void on_upSlider_valueChanged(int v);
    void on_dwSlider_valueChanged(int v);
    void on_rearribsEdit_textChanged(const QString &text);
    void on_frontribsEdit_textChanged(const QString &text);
    void on_resetrearButton_pressed();
    void on_resetfrontButton_pressed();
    void on_startfrontSlider_valueChanged(int v);
    void on_endfrontSlider_valueChanged(int v);
    void on_tabWidget_currentChanged(int i);
    void on_startmilarSlider_valueChanged(int v);
    void on_endmilarSlider_valueChanged(int v);
    void on_rearribposSlider_valueChanged(int v);
    void on_resetmilarButton_clicked();
    void on_resetrodsButton_pressed();
    void on_resetrodsButton_2_pressed();
    void on_leftSlider_valueChanged(int v);
    void on_rightSlider_valueChanged(int v);
    void on_rearrib_cavityEdit_textChanged(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Build_Form();
    void Reset_Mini_Rib_Flags(bool rear);

    DesignData *design = nullptr;
    double savedTwist = 0;

    QTabWidget *tabWidget = nullptr;
    CrossEdit *crossport_widget = nullptr;
    QSlider *startmilarSlider = nullptr;
    QSlider *endmilarSlider = nullptr;
    QToolButton *resetmilarButton = nullptr;
    QSlider *rearribposSlider = nullptr;
    QLineEdit *rearrib_cavityEdit = nullptr;
    QLineEdit *rearribsEdit = nullptr;
    QPushButton *resetrearButton = nullptr;
    QSlider *startfrontSlider = nullptr;
    QSlider *endfrontSlider = nullptr;
    QLineEdit *frontribsEdit = nullptr;
    QPushButton *resetfrontButton = nullptr;
    QSlider *upSlider = nullptr;
    QSlider *dwSlider = nullptr;
    QLabel *upLabel = nullptr;
    QLabel *dwLabel = nullptr;
    QPushButton *resetrodsButton = nullptr;
    QSlider *rightSlider = nullptr;
    QSlider *leftSlider = nullptr;
    QLabel *rightLabel = nullptr;
    QLabel *leftLabel = nullptr;
    QPushButton *resetrodsButton_2 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};
