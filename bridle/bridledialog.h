#pragma once
// The bridle manager: group loading and brake relaxation, the line-group
// editor, the riser editor, the line tables and a help page in five tabs, with
// the ropes window and the 3D bridle window beside them. The dialog computes
// nothing itself: it edits a few fields of the design and drives its editors
// through signals. A backup taken at every show is restored by Cancel,
// Escape and the window's close button.

#include "ui/backupdialog.h"

#include <QPointer>

class AppState;
class BrWidget;
class BridleView;
class RaiserWidget;
class RelaxBrakes;
class RopesWidget;
class GraphixWidget;
class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolButton;

class BridleDialog : public BackupDialog {
    Q_OBJECT
public:
    explicit BridleDialog(QWidget *parent = nullptr);
    ~BridleDialog() override;

    // The windows of the other tabs and the two side windows plug in here; the
    // dialog calls their members and connects their signals directly, so a
    // renamed member is a compile error rather than a call that never happens.
    void Plug_Riser_Editor(RaiserWidget *editor);
    void Plug_Tables_Page(BridleView *page);
    void Plug_Relaxation_Plot(RelaxBrakes *plot);
    // A factory for the ropes window, made at the first show.
    void Set_Ropes_Window_Factory(RopesWidget *(*factory)(QWidget *parent));

    // The record was changed by another window (a new cell count, a Cancel
    // there): an open manager and its side windows show it as it is now.
    void Reload_Design();

    GraphixWidget *Graphix() const { return graphix_widget; }
    BrWidget *Bridle_3D_Window() const { return bridle3DWindow; }
    RopesWidget *Ropes_Window() const;
    RaiserWidget *Riser_Editor() const;
    BridleView *Tables_Page() const;
    RelaxBrakes *Relaxation_Plot() const;
    QTabWidget *Tabs() const { return tabWidget; }
    int Show_Count() const { return showCount; }

    // The form's widgets, by their names.
    QTabWidget *tabWidget = nullptr;
    QPushButton *okButton = nullptr, *cancelButton = nullptr;
    QLabel *tipLabel1 = nullptr;
    QSpinBox *numlines_spinBox = nullptr;
    QLineEdit *activelinegrupEdit = nullptr;
    QLineEdit *pLEdit[4]{};
    QLineEdit *Lpercent[4]{};
    QSpinBox *weightSpin[8]{};   // A_spin .. H_spin
    QLineEdit *sumropeslengthsEdit = nullptr, *sumropessquareEdit = nullptr;
    QToolButton *resetBridleButton = nullptr;
    QWidget *relaxwidget = nullptr;
    QSlider *c_Slider_Box = nullptr;
    QLabel *c_Slider_Box_label = nullptr;
    QDoubleSpinBox *mrlSpinBox = nullptr, *erlSpinBox = nullptr;
    GraphixWidget *graphix_widget = nullptr;
    QPushButton *copy_Button = nullptr, *paste_Button = nullptr;
    QRadioButton *radioL0 = nullptr, *radioL[4]{}, *radioKmd = nullptr;
    QPushButton *clearbridleButton = nullptr;
    QCheckBox *ropeswindow_checkBox = nullptr, *brwindow_checkBox = nullptr;
    QToolButton *attachButton = nullptr;
    QWidget *raiser_widget = nullptr;
    QToolButton *resetButton = nullptr;
    QWidget *br_table_widget = nullptr;

signals:
    void to_ropes_refresh();
    void to_refresh_rrwidgets();
    void to_bridle_view();
    void to_getallbridledata();
    void to_select_grupline();
    void to_resetFrame();
    void to_clear_linegrup();
    void to_clear_all_linegrups();
    void to_copylinegrup();
    void to_pastelinegrup();
    void to_recalc_bridle();
    void to_save_bridle();
    void to_reset_raiser();
    void to_select_raiser();
    void to_recalc_raiser();
    void to_save_raiser();

public slots:
    void refresh_rrwidgets();
    void Refresh_Ropes();
    void setEnableLineGrups();
    void ShowActiveLineGrups(int n);
    void Create_RopesWindow();
    void Create_BrWindow();
    void on_radioL_clicked(int k);   // k = 1..4
    void on_radioKmd_clicked();
    void on_tabWidget_currentChanged(int i);
    void on_pLEdit_textChanged(int k, const QString &text);   // k = 1..4
    void on_numlines_spinBox_valueChanged(int n);
    void on_c_Slider_Box_valueChanged(int p);
    void on_clearbridleButton_pressed();
    void on_ropeswindow_checkBox_clicked();
    void on_brwindow_checkBox_clicked();
    void on_resetButton_clicked();
    void on_mrlSpinBox_valueChanged(double v);
    void on_erlSpinBox_valueChanged(double v);
    void on_copy_Button_pressed();
    void on_paste_Button_pressed();
    void on_okButton_pressed();
    void on_cancelButton_pressed();
    void on_attachButton_pressed();
    void on_weight_spin_valueChanged(int row, int v);   // row 0..7, A..H
    void on_resetBridleButton_clicked();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Build_Form();
    QWidget *Build_Loading_Tab();
    QWidget *Build_Model_Tab();
    void Show_Ropes_Totals();
    void Clear_Groups_For_Cell_Count();
    void Take_Stored_Riser();
    void Update_Relaxation();
    void Select_Group(int group);

    DesignData *design;
    AppState *appState;
    int showCount = 0;
    QPointer<RopesWidget> ropesWindow;
    BrWidget *bridle3DWindow = nullptr;
    QPointer<RaiserWidget> riserEditor;
    QPointer<BridleView> tablesPage;
    QPointer<RelaxBrakes> relaxPlot;
    RopesWidget *(*ropesFactory)(QWidget *) = nullptr;
    // The request to empty the groups for a new cell count as it stood at the
    // show: Cancel brings back the groups of the show, and with them this.
    bool cellCountChangedAtShow = false;
    bool filling = false;
};
