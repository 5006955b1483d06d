#pragma once
// The program's main window: the 3D view of the wing in the centre, the menus and
// the tool bar from which every tool dialog is opened.

#include "ui/redrawtarget.h"
#include "ui_mainwindow.h"

#include <QMainWindow>
#include <QString>

class AppState;
class QLabel;
class DesignData;
class myOpenFile;

class DataDialog;
class ImportAirFoilDialog;
class EditAirFoilDialog;
class FlatWingDialog;
class FrontViewDialog;
class MidLineDialog;
class LineMorphDialog;
class BridleDialog;
class SkintDialog;
class DiagDialog;
class ScaleDialog;
class TermsDialog;
class ApameDialog;
class PilotDialog;
class CrossLabDialog;
class MiscPortDialog;
class DxfPreviewDialog;
class StripesDialog;
class DesignDialog;

// The file-name part of a path: name with extension, no folders.
QString File_Name_Of(const QString &path);

class MainWindow : public QMainWindow, public Ui::MainWindow, public RedrawTarget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    void Init_MainWindow();
    void Setup_Folders();
    void Enable_Design_Widgets(bool on);
    void Make_Dxf_Folder();
    void Update_Title();
    bool Load_Template();
    // Writes the design and its curve list under the path; false (and says so) when it could not.
    bool Save_All_Files(const QString &path);
    void Create_Dialogs();
    void Connect_Actions();
    // Starts a companion program of the program folder and returns when it has exited.
    void Run_Companion(const QString &name);

    // Read access for the parts of the program (and tests) that look at the window's state.
    QString Current_File() const { return currentFile; }
    void Set_Current_File(const QString &path) { currentFile = path; }
    bool File_Open() const { return fileOpen; }
    QString Program_Folder() const { return programFolder; }
    QString Work_Folder() const { return workFolder; }
    QString Designs_Folder() const { return designsFolder; }
    QString Airfoils_Folder() const { return airfoilsFolder; }
    QString Output_Folder() const { return outputFolder; }
    QString Last_Loaded_Path() const { return lastLoadedPath; }
    int Init_Count() const { return initCount; }
    int Template_Load_Count() const { return templateLoads; }

    DataDialog *dataDialog = nullptr;
    ImportAirFoilDialog *importAirFoilDialog = nullptr;
    EditAirFoilDialog *editAirFoilDialog = nullptr;
    FlatWingDialog *flatWingDialog = nullptr;
    FrontViewDialog *frontViewDialog = nullptr;
    MidLineDialog *midLineDialog = nullptr;
    LineMorphDialog *lineMorphDialog = nullptr;
    BridleDialog *bridleDialog = nullptr;
    SkintDialog *skintDialog = nullptr;
    DiagDialog *diagDialog = nullptr;
    ScaleDialog *scaleDialog = nullptr;
    TermsDialog *termsDialog = nullptr;
    ApameDialog *apameDialog = nullptr;
    PilotDialog *pilotDialog = nullptr;
    CrossLabDialog *crossLabDialog = nullptr;
    MiscPortDialog *miscPortDialog = nullptr;
    DxfPreviewDialog *dxfPreviewDialog = nullptr;
    StripesDialog *stripesDialog = nullptr;
    DesignDialog *designDialog = nullptr;

signals:
    void fileStillOpened();
    void forcedQuit();
    void refresh_GL();
    void to_terms_of_use();

public slots:
    void Quit();
    void PaintStatusLabel(const QString &text);
    void ReadTermsDialog();
    void ShowScaleDialog();
    void About();
    void SetUpOpenglParam() override;
    void MakeNewFile();
    void OpenMyFile();
    void SaveMyFile();
    void SaveToFile();
    void Save_Changes();
    void SavePreviousFile();
    // Another window changed the design: the views that stay open show it as it is.
    void Show_Design_Changes();

    void on_actionGeneral_data_triggered();
    void on_actionAirfoils_triggered();
    void on_actionFlat_shape_triggered();
    void on_actionBase_line_triggered();
    void on_actionVent_and_lines_triggered();
    void on_actionLines_morphing_triggered();
    void on_actionBridle_triggered();
    void on_actionBillow_compensation_triggered();
    void on_actionDiagonal_ribs_triggered();
    void on_actionGraphics_triggered();
    void on_actionCFD_analysis_triggered();
    void on_actionPilot_position_triggered();
    void on_actionCross_ports_triggered();
    void on_actionPreview_and_export_triggered();
    void on_actionReinforcements_triggered();
    void on_actionCross_ports_menu_triggered();
    void on_actionReinforcements_menu_triggered();
    void on_actionFoil_creator_triggered();
    void on_actionFoil_analysis_triggered();
    void on_actionManage_stripes_triggered();
    void on_actionManage_stripes_2_triggered();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    myOpenFile *fileService = nullptr;
    QLabel *statusLabel_ = nullptr;   // the status bar's message, the latest one
    QString currentFile;
    QString programFolder;
    QString workFolder;
    QString designsFolder;
    QString airfoilsFolder;
    QString outputFolder;
    QString lastLoadedPath;
    bool fileOpen = false;
    DesignData *design = nullptr;
    AppState *state = nullptr;

    bool started = false;        // the start-up sequence has run (first show)
    bool initializing = false;   // inside the start-up sequence, before the event loop runs
    int initCount = 0;
    int templateLoads = 0;
    // The save question stopped the command that asked it: Cancel, or a save
    // that could not be written.
    bool commandStopped = false;
    // The save question was answered Don't save: the design in memory holds edits
    // that are not to be kept.
    bool editsDiscarded = false;

    // Asks whether to save an open design before it is replaced or the program
    // ends; false when the command is to stop and leave everything as it is.
    bool Leave_Design();
    void Set_Design_Paths(const QString &prg);
    bool Has_Design_File() const;
    bool Save_Design_Pair(const QString &path, QString *reason);
    void Report_Save_Failure(const QString &path, const QString &reason);
};
