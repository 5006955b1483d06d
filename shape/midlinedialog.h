#pragma once
// "Default lines positions <center rib>": the nine row points on the centre rib's
// lower surface, their order from the leading edge and the stations they give
// every rib. Cancel, Escape and closing put back the record of the show.

#include "ui/backupdialog.h"
#include "ui_midlinedialog.h"

class MidLineDialog : public BackupDialog, public Ui::MidLineDialog {
    Q_OBJECT
public:
    explicit MidLineDialog(QWidget *parent = nullptr);

    DesignData *design;

public slots:
    void on_acceptButton_pressed();
    void on_lineseq_checkBox_clicked(bool checked);
    void just_quit();

protected:
    void showEvent(QShowEvent *event) override;
};
