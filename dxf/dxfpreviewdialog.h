#pragma once
// The "Preview and export" window: one tab per part family shows that family's
// flat patterns in the pattern area; "Export all" writes every drawing of the
// design into the output folder in one run and names any file it could not write.
// Two drawing options (line or spline seams, wide spacing) live in the design
// record; "oversew data" opens the dialog's own seam allowance dialog.

#include <QDialog>
#include <QStringList>

#include <memory>

class DesignData;
class OverSewDataDialog;
class QCloseEvent;
class QShowEvent;
struct AppState;

namespace Ui {
class dxfpreviewdialog;
}

class DxfPreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit DxfPreviewDialog(QWidget *parent = nullptr);
    ~DxfPreviewDialog() override;

    // The part family shown last (0 panels, 1 ribs, 2 diagonal ribs, 3 rear mini
    // ribs, 4 front mini ribs, 5 straps).
    int Current_Family() const { return current_family; }
    OverSewDataDialog *Seam_Dialog() const { return seam_dialog.get(); }

    // Writes every drawing into the output folder, in order, with the progress
    // on the "Export all" page. Returns the file names that were not written.
    // Asks before everything is written; Cancel writes nothing.
    bool Confirm_Export_All();
    // When the output folder holds another design's cutting files, asks before
    // they are replaced; true when the export may write there.
    bool Claim_Output_Folder();
    QStringList Export_All_Dxf();

    // The drawings "Export all" writes, in the order it writes them.
    static QStringList Export_File_Names();

protected:
    void showEvent(QShowEvent *event) override;
    // The title bar's close only hides: the preview and both options stay.
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_dxf_tabWidget_currentChanged(int index);
    void on_exitButton_pressed();
    void on_wide_spacing_on_clicked();
    void on_radioLineseg_clicked();
    void on_radioSplineseg_clicked();
    void on_dataButton_pressed();

private:
    void Preview_Family(int family);
    void Open_First_Family_With_Parts();

    std::unique_ptr<Ui::dxfpreviewdialog> ui;
    DesignData *design = nullptr;
    AppState *app_state = nullptr;
    std::unique_ptr<OverSewDataDialog> seam_dialog;
    int current_family = 0;
    int shown_tab = 0;   // the page shown before the export tab was clicked
};
