#pragma once
// The "Billow compensation" dialog: the rib billow editor with the zone markers,
// the two reductions of the compensation toward the trailing edge, the switch of
// the nose billow line, and the extension graphs window.
//
// Every show takes a backup of the whole design and recomputes it. Edits go
// straight into the design (a slider step or a marker move rebuilds the 3D ribs
// and the billow tables); "ok exit" recomputes the design, flags the 3D and
// riser views and logs each rib's spanwise billow factor; Cancel, Escape and the
// close button put the backup back.

#include "ui/backupdialog.h"
#include "ui_skintdialog.h"

class ViewCross;
class QShowEvent;

class SkintDialog : public BackupDialog, public Ui::skintdialog {
    Q_OBJECT
public:
    explicit SkintDialog(QWidget *parent = nullptr);

    DesignData *design;
    ViewCross *crossView = nullptr;

public slots:
    void accept() override;
    void reject() override;

signals:
    void to_skinedit();
    void refreshsignal();

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_billowcompBox_clicked(bool state);
    void on_acceptButton_clicked();
    void on_cancelButton_clicked();
    void on_ribspinBox_valueChanged(int value);
    void on_crossviewcheckBox_clicked();
    void on_reduct_slider_up_Box_valueChanged(int position);
    void on_reduct_slider_dw_Box_valueChanged(int position);

private:
    void Hide_Graphs();
};
