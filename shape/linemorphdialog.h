#pragma once
// "Lines morphing": the line-morphing view under a strip of controls, one column
// per row (O1, O2, A .. G): its position in percent of the chord, its morph
// percentage ("tarvik") and the radio that makes it the active row and, with
// "tarvik on", morphs it. OK stores the view's stations and recomputes; Cancel,
// Escape and closing put back the record of the show.

#include "ui/backupdialog.h"
#include "ui_linemorphdialog.h"

class LineMorphDialog : public BackupDialog, public Ui::LineMorphDialog {
    Q_OBJECT
public:
    explicit LineMorphDialog(QWidget *parent = nullptr);

    void Select_Row(int r);
    void Fill_Form();

    DesignData *design;
    int active_row = 8;
    bool morph_on = false;

signals:
    void to_save_changes();

public slots:
    void on_radio_O1_clicked() { Select_Row(0); }
    void on_radio_O2_clicked() { Select_Row(1); }
    void on_radio_A_clicked() { Select_Row(2); }
    void on_radio_B_clicked() { Select_Row(3); }
    void on_radio_C_clicked() { Select_Row(4); }
    void on_radio_D_clicked() { Select_Row(5); }
    void on_radio_E_clicked() { Select_Row(6); }
    void on_radio_F_clicked() { Select_Row(7); }
    void on_radio_G_clicked() { Select_Row(8); }
    void on_O1_tarvikEdit_editingFinished() { Store_Percentage(0, O1_tarvikEdit); }
    void on_O2_tarvikEdit_editingFinished() { Store_Percentage(1, O2_tarvikEdit); }
    void on_A_tarvikEdit_editingFinished() { Store_Percentage(2, A_tarvikEdit); }
    void on_B_tarvikEdit_editingFinished() { Store_Percentage(3, B_tarvikEdit); }
    void on_C_tarvikEdit_editingFinished() { Store_Percentage(4, C_tarvikEdit); }
    void on_D_tarvikEdit_editingFinished() { Store_Percentage(5, D_tarvikEdit); }
    void on_E_tarvikEdit_editingFinished() { Store_Percentage(6, E_tarvikEdit); }
    void on_F_tarvikEdit_editingFinished() { Store_Percentage(7, F_tarvikEdit); }
    void on_G_tarvikEdit_editingFinished() { Store_Percentage(8, G_tarvikEdit); }
    void on_check_tarvik_on_clicked(bool checked) { morph_on = checked; }
    void on_buttonBox_accepted();
    void on_buttonBox_rejected() { reject(); }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Store_Percentage(int r, const QLineEdit *edit);
    QLineEdit *Percentage_Edit(int r) const;
    QLineEdit *Position_Field(int r) const;
};
