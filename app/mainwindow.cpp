#include "app/mainwindow.h"

#include "airfoils/editairfoildialog.h"
#include "airfoils/importairfoildialog.h"
#include "airfoils/skintdialog.h"
#include "airfoils/workfolders.h"
#include "bridle/bridledialog.h"
#include "cfd/apamedialog.h"
#include "cfd/wpolar.h"
#include "dxf/dxfpreviewdialog.h"
#include "shape/flatwingdialog.h"
#include "shape/frontviewdialog.h"
#include "shape/linemorphdialog.h"
#include "shape/midlinedialog.h"
#include "shape/pilotdialog.h"
#include "ui/datadialog.h"
#include "record/designcurves.h"
#include "record/designfile.h"
#include "record/savefile.h"
#include "ui/designfileservice.h"
#include "ui/dialogseam.h"
#include "record/globals.h"
#include "ui/inputhelpers.h"
#include "recompute/recompute.h"
#include "geometry/ribairfoils.h"
#include "ui/scaledialog.h"
#include "app/termsdialog.h"
#include "structure/crosslabdialog.h"
#include "structure/diagdialog.h"
#include "structure/miscportdialog.h"
#include "structure/stripesdialog.h"
#include "view3d/designdialog.h"
#include "view3d/designimage.h"
#include "view3d/glwidget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QShowEvent>
#include <QStandardPaths>
#include <QStatusBar>

static void Init_Korvane_Resources()
{
    Q_INIT_RESOURCE(korvane);
}

QString File_Name_Of(const QString &path)
{
    return QFileInfo(path).fileName();
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    Init_Korvane_Resources();
    setupUi(this);
    // A title bar with the system menu and close button; no minimise, no maximise.
    setWindowFlags(Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    state = App_State();
    design = Current_Design();
    fileService = new myOpenFile(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!started) {
        started = true;
        Init_MainWindow();
    }
    statusBar()->showMessage(tr("Ready"), 0);
}

void MainWindow::Init_MainWindow()
{
    ++initCount;
    initializing = true;
    Create_Dialogs();
    Connect_Actions();
    Setup_Folders();
    const bool loaded = Load_Template();
    initializing = false;
    // Without a template the program is closing: no terms to read.
    if (loaded)
        emit to_terms_of_use();
}

void MainWindow::Create_Dialogs()
{
    // Every tool dialog is the main window's: a modal one stays above the window
    // it blocks and goes with it when it is minimised, so no click on the main
    // window is refused by a dialog that cannot be seen.
    dataDialog = new DataDialog(this);
    importAirFoilDialog = new ImportAirFoilDialog(this);
    // The morphing dialog is opened from the airfoil dialog and stands above it.
    editAirFoilDialog = new EditAirFoilDialog(importAirFoilDialog);
    importAirFoilDialog->Set_Edit_Dialog(editAirFoilDialog);
    flatWingDialog = new FlatWingDialog(this);
    frontViewDialog = new FrontViewDialog(this);
    midLineDialog = new MidLineDialog(this);
    lineMorphDialog = new LineMorphDialog(this);
    bridleDialog = new BridleDialog(this);
    skintDialog = new SkintDialog(this);
    diagDialog = new DiagDialog(this);
    scaleDialog = new ScaleDialog(this);
    termsDialog = new TermsDialog(this);
    apameDialog = new ApameDialog(this);
    pilotDialog = new PilotDialog(this);
    crossLabDialog = new CrossLabDialog(this);
    miscPortDialog = new MiscPortDialog(this);
    dxfPreviewDialog = new DxfPreviewDialog(this);
    stripesDialog = new StripesDialog(this);
    designDialog = new DesignDialog(this);
}

void MainWindow::Connect_Actions()
{
    // Every connection exists once, so every entry runs its slot exactly once.
    const auto direct = Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection);
    const auto once = Qt::UniqueConnection;
    connect(this, &MainWindow::forcedQuit, this, &MainWindow::Quit, direct);
    connect(this, &MainWindow::fileStillOpened, this, &MainWindow::SavePreviousFile, direct);
    connect(this, &MainWindow::refresh_GL, openglwidget, &glWidget::ReInit_GL, direct);

    connect(actionNew, &QAction::triggered, this, &MainWindow::MakeNewFile, once);
    connect(actionOpen, &QAction::triggered, this, &MainWindow::OpenMyFile, once);
    connect(actionSave, &QAction::triggered, this, &MainWindow::Save_Changes, once);
    connect(actionSave_as, &QAction::triggered, this, &MainWindow::SaveToFile, once);
    connect(actionExit, &QAction::triggered, this, &MainWindow::Quit, once);
    connect(actionAbout_program, &QAction::triggered, this, &MainWindow::About, once);
    connect(actionTerm_of_use, &QAction::triggered, this, &MainWindow::ReadTermsDialog, once);

    connect(this, &MainWindow::to_terms_of_use, this, &MainWindow::ReadTermsDialog, direct);

    connect(actionGenerate_scaled_model, &QAction::triggered, this, &MainWindow::ShowScaleDialog, once);
    connect(dataDialog, &DataDialog::designChanged, this, &MainWindow::Show_Design_Changes, once);

    // The Edit entries open what their tool-bar twins open.
    connect(actionGeneral_data_2, &QAction::triggered, this, &MainWindow::on_actionGeneral_data_triggered, once);
    connect(actionBase_line_face_view, &QAction::triggered, this, &MainWindow::on_actionBase_line_triggered, once);
    connect(action_flat_shape, &QAction::triggered, this, &MainWindow::on_actionFlat_shape_triggered, once);
    connect(actionLine_positins, &QAction::triggered, this, &MainWindow::on_actionVent_and_lines_triggered, once);
    connect(actionLine_s_morfing_closed_cells, &QAction::triggered, this,
            &MainWindow::on_actionLines_morphing_triggered, once);
    connect(actionAirfoils_import_morph, &QAction::triggered, this, &MainWindow::on_actionAirfoils_triggered, once);
    connect(actionView_pilot_s_position, &QAction::triggered, this, &MainWindow::on_actionPilot_position_triggered, once);
    connect(actionDiagonals, &QAction::triggered, this, &MainWindow::on_actionDiagonal_ribs_triggered, once);
    connect(actionBillow_compensation_2, &QAction::triggered, this,
            &MainWindow::on_actionBillow_compensation_triggered, once);
    connect(actionBridle_2, &QAction::triggered, this, &MainWindow::on_actionBridle_triggered, once);
    connect(actionDxf_preview_and_export, &QAction::triggered, this,
            &MainWindow::on_actionPreview_and_export_triggered, once);
    connect(actionCFD_analysis_2, &QAction::triggered, this, &MainWindow::on_actionCFD_analysis_triggered, once);
    connect(actionDesign_lower_and_upper_surface, &QAction::triggered, this,
            &MainWindow::on_actionGraphics_triggered, once);
}

void MainWindow::Setup_Folders()
{
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    programFolder = QDir::current().absolutePath();
    QDir up = QDir::current();
    up.cdUp();
    const QString parentFolder = up.absolutePath();

    // The work folder the companion programs share: KORVANE_WORK_DIR, or the Desktop's.
    workFolder = ::Work_Folder();
    designsFolder = workFolder + QStringLiteral("/Paragliders");
    airfoilsFolder = workFolder + QStringLiteral("/Airfoils");

    // Exports and file dialogs rely on these folders: make them on a fresh machine.
    for (const QString &folder : {workFolder, designsFolder, airfoilsFolder}) {
        if (!Make_Work_Folder(folder))
            PaintStatusLabel(tr(" cannot create the folder %1").arg(QDir::toNativeSeparators(folder)));
    }

    state->programFolder = programFolder;
    state->workFolder = workFolder;
    state->designsFolder = designsFolder;
    state->airfoilsFolder = airfoilsFolder;
    state->parentFolder = parentFolder;
    state->cellCountChanged = false;
}

bool MainWindow::Load_Template()
{
    ++templateLoads;
    const QString path = programFolder + QStringLiteral("/") + QStringLiteral("template.ini");
    currentFile = QFileInfo(path).baseName();
    // An unreadable or damaged template is explained by the loader; then the program ends.
    if (!fileService->Load_Design_File(path)) {
        fileOpen = false;
        emit forcedQuit();
        return false;
    }
    lastLoadedPath = currentFile;
    state->designPath = path;
    design->currentGroup = 0;
    design->currentCell = 0;
    fileOpen = false;
    Enable_Design_Widgets(false);
    return true;
}

void MainWindow::Enable_Design_Widgets(bool on)
{
    openglwidget->setEnabled(on);
    toolBar->setEnabled(on);
    menuActions->setEnabled(on);
}

void MainWindow::Make_Dxf_Folder()
{
    // "Dxf" and the base name run together: wing.prg gives the folder Dxfwing.
    const QString path = workFolder + QStringLiteral("/Dxf") + QFileInfo(currentFile).baseName();
    if (!Make_Work_Folder(path))
        PaintStatusLabel(tr(" cannot create the output folder %1").arg(QDir::toNativeSeparators(path)));
    outputFolder = path;
    state->outputFolder = path;
}

void MainWindow::Update_Title()
{
    design->fileName = File_Name_Of(currentFile);
    setWindowTitle(QStringLiteral("korvane   KV5        Current file: ") + design->fileName);
    Resample_Rib_Airfoils(design, [](const QString &text, const QString &informative) {
        Confirm_Box(text, informative);
    });
    Recalculate_Design(design);
    design->inflatedView = false;
    design->ghostView = false;
    emit refresh_GL();
}

void MainWindow::PaintStatusLabel(const QString &text)
{
    // One label shows the latest message; earlier ones would otherwise pile up for as
    // long as the program runs.
    if (!statusLabel_) {
        statusLabel_ = new QLabel;
        statusBar()->addWidget(statusLabel_, 1);
    }
    statusLabel_->setText(text);
    // A standing message ("Ready") would hide it.
    statusBar()->clearMessage();
    statusBar()->update();
}

void MainWindow::SetUpOpenglParam()
{
    design->inflatedView = false;
    design->ghostView = false;
    emit refresh_GL();
}

void MainWindow::ReadTermsDialog()
{
    // Still a dialog window of its own above the main window, not a part of it.
    termsDialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                | Qt::WindowStaysOnTopHint);
    termsDialog->showNormal();
}

void MainWindow::ShowScaleDialog()
{
    Recalculate_Design(design);
    scaleDialog->showNormal();
}

void MainWindow::About()
{
    QMessageBox box(this);
    box.setWindowTitle(QStringLiteral(" About Korvane 9.0-Qt4 "));
    box.setText(QStringLiteral("Korvane ver.9 \n"));
    box.setStandardButtons(QMessageBox::Ok);
    Exec_Message_Box(box);
}

bool MainWindow::Leave_Design()
{
    if (!fileOpen)
        return true;
    emit fileStillOpened();
    return !commandStopped;
}

void MainWindow::Quit()
{
    // Cancel, or a save that could not be written: the program stays with its design.
    if (!Leave_Design())
        return;
    if (initializing) {
        // Still inside the first show: the window closes as soon as the event loop
        // runs, and with it the program.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    close();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!Leave_Design()) {
        event->ignore();
        return;
    }
    event->accept();
}

void MainWindow::Set_Design_Paths(const QString &prg)
{
    // The companions follow the design file's suffix, never its folders, and never
    // coincide with it (Design_Companion_Path).
    state->designPath = prg;
    state->curvesPath = Design_Companion_Path(prg, QStringLiteral(".dsg"));
    state->regionsPath = Design_Companion_Path(prg, QStringLiteral(".cnp"));
}

bool MainWindow::Has_Design_File() const
{
    // After start-up the current file is the template's base name, not a design of the user's.
    return !currentFile.isEmpty() && QFileInfo(currentFile).isAbsolute();
}

void MainWindow::MakeNewFile()
{
    const bool wasOpen = fileOpen;
    if (!Leave_Design())
        return;

    // The design in memory is replaced only once the new file has a name: a
    // cancelled dialog leaves the open design as it is, still open.
    QString name;
    for (;;) {
        const QString chosen = fileService->New_Design_Dialog(this, designsFolder);
        if (chosen.isEmpty()) {
            fileOpen = wasOpen;
            return;
        }
        name = Final_Design_Name(this, chosen);
        if (!name.isEmpty())
            break;
    }
    // When the template cannot be read, the current design becomes the new one.
    fileService->Load_Design_File(programFolder + QStringLiteral("/") + QStringLiteral("template.ini"));

    // The new design's files: the record and its (empty) curve list, so no older
    // list of the same name is taken for this design's later.
    QString reason;
    if (!Save_Design_Pair(name, &reason)) {
        Report_Save_Failure(name, reason);
        // The record now holds the template and no file: nothing may be saved over
        // the previous design's files.
        currentFile = QStringLiteral("template");
        lastLoadedPath = currentFile;
        state->designPath = programFolder + QStringLiteral("/") + QStringLiteral("template.ini");
        state->curvesPath.clear();
        state->regionsPath.clear();
        fileOpen = false;
        Enable_Design_Widgets(false);
        return;
    }
    Recalculate_Design(design);
    Set_Design_Paths(name);
    design->fileName = state->designPath;
    if (name != lastLoadedPath) {
        lastLoadedPath = name;
        if (!fileService->Load_Design_File(name)) {
            fileOpen = false;
            emit forcedQuit();
            return;
        }
    }
    currentFile = name;
    Enable_Design_Widgets(true);
    PaintStatusLabel(QStringLiteral("new file:  ") + File_Name_Of(currentFile));
    Make_Dxf_Folder();
    fileOpen = true;
    Update_Title();
}

void MainWindow::OpenMyFile()
{
    if (!state->termsAccepted) {
        Confirm_Box(QStringLiteral(" Sorry,you dont't comply with theis term of use..."),
                    QStringLiteral("program will close now"));
        fileOpen = false;
        emit forcedQuit();
        return;
    }
    const bool wasOpen = fileOpen;
    editsDiscarded = false;
    if (!Leave_Design())
        return;
    const QString path = fileService->Open_Design_Dialog(this, designsFolder);
    // From here on, every way out that keeps the design keeps its file-open flag too.
    // The file read last is not read again while the design in memory is what the
    // designer kept; edits just discarded are replaced by the file as it is on disk.
    if (path.isEmpty() || (path == lastLoadedPath && !editsDiscarded)) {
        fileOpen = wasOpen;
        return;
    }
    switch (fileService->Load_Design(path)) {
    case DesignReadStatus::Loaded:
        break;
    case DesignReadStatus::OldVersion:
    case DesignReadStatus::Corrupt:
        // Refused with the loader's message; the design, its files and paths are as they were.
        fileOpen = wasOpen;
        return;
    case DesignReadStatus::Missing:
    case DesignReadStatus::Unreadable:
        fileOpen = false;
        emit forcedQuit();
        return;
    }
    lastLoadedPath = path;
    Set_Design_Paths(path);
    design->fileName = path;
    currentFile = path;
    Enable_Design_Widgets(true);
    PaintStatusLabel(QStringLiteral("  opened file:  ") + File_Name_Of(currentFile));
    Make_Dxf_Folder();
    fileOpen = true;
    design->rebuild3D = true;
    design->riserChanged = true;

    CurvesReadStatus curvesStatus = CurvesReadStatus::Read;
    const QList<DesignCurve> curves = Load_Design_Curves(&curvesStatus);
    if (curvesStatus != CurvesReadStatus::Read || !Check_Design_Curves(curves)) {
        qDebug() << " error - nonconsistent Design Data";
        design->designCurves.clear();
        // The file stays as it is until the design is saved.
        QMessageBox box(this);
        box.setIcon(QMessageBox::Warning);
        box.setText(tr("The graphic design of %1 is damaged and was not loaded.")
                        .arg(File_Name_Of(state->curvesPath)));
        box.setInformativeText(tr("The file is left as it is; saving the design replaces it with an empty design list."));
        box.setStandardButtons(QMessageBox::Ok);
        Exec_Message_Box(box);
    } else {
        design->designCurves = curves;
    }
    Update_Title();
}

bool MainWindow::Save_Design_Pair(const QString &path, QString *reason)
{
    // The curve list first, as the design file commands always have; nothing of
    // the design file is touched when the list cannot be written.
    if (!Save_Design_Curves_To(Design_Companion_Path(path, QStringLiteral(".dsg")), design->designCurves, reason))
        return false;
    return fileService->Save_Design_File(path, reason);
}

void MainWindow::Report_Save_Failure(const QString &path, const QString &reason)
{
    PaintStatusLabel(QStringLiteral("NOT saved:  ") + File_Name_Of(path));
    QMessageBox box(this);
    box.setIcon(QMessageBox::Critical);
    box.setText(tr("The design could not be saved to %1.").arg(QDir::toNativeSeparators(path)));
    box.setInformativeText(reason);
    box.setStandardButtons(QMessageBox::Ok);
    Exec_Message_Box(box);
}

bool MainWindow::Save_All_Files(const QString &path)
{
    if (path.isEmpty())
        return false;
    QString reason;
    if (!Save_Design_Pair(path, &reason)) {
        Report_Save_Failure(path, reason);
        return false;
    }
    currentFile = path;
    state->designPath = path;
    PaintStatusLabel(QStringLiteral("saved file:  ") + File_Name_Of(currentFile));
    return true;
}

void MainWindow::SaveMyFile()
{
    SaveToFile();
}

void MainWindow::SaveToFile()
{
    // Nothing is written until a name has been chosen.
    QString name;
    for (;;) {
        const QString chosen = fileService->Save_Design_Dialog(this, designsFolder);
        if (chosen.isEmpty())
            return;
        name = Final_Design_Name(this, chosen);
        if (!name.isEmpty())
            break;
    }
    // The design's own files go with it under the new name: its colour regions
    // first, then its curve list and record, then the texture image painted from
    // the regions, which lives in the design's output folder.
    const QString regions = state->regionsPath;
    const QString image = outputFolder.isEmpty() ? QString() : Design_Image_Path(*state);
    QString reason;
    if (!Copy_Whole_File(regions, Design_Companion_Path(name, QStringLiteral(".cnp")), &reason)) {
        Report_Save_Failure(name, reason);
        return;   // the design keeps its previous name and files
    }
    if (!Save_All_Files(name))
        return;
    Set_Design_Paths(name);
    // Exports go to the folder of the design as it is named now.
    Make_Dxf_Folder();
    if (!Copy_Whole_File(image, Design_Image_Path(*state), &reason)) {
        // The design is saved; only its preview texture is missing until it is painted again.
        PaintStatusLabel(QStringLiteral("NOT saved:  ") + File_Name_Of(Design_Image_Path(*state)));
        QMessageBox box(this);
        box.setIcon(QMessageBox::Warning);
        box.setText(tr("The texture image of the design could not be written to %1.")
                        .arg(QDir::toNativeSeparators(Design_Image_Path(*state))));
        box.setInformativeText(reason);
        box.setStandardButtons(QMessageBox::Ok);
        Exec_Message_Box(box);
    }
    Update_Title();
}

void MainWindow::Save_Changes()
{
    // Before the first New, Open or Save as there is no design file to save into.
    if (!Has_Design_File()) {
        SaveToFile();
        return;
    }
    Save_All_Files(currentFile);
}

void MainWindow::SavePreviousFile()
{
    QMessageBox box;
    box.setText(QStringLiteral("Paraglider data are (maybe) modified ?"));
    box.setInformativeText(QStringLiteral("Do you want to save changes?"));
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.button(QMessageBox::Discard)->setText(tr("Don't save"));
    box.setDefaultButton(QMessageBox::Save);
    // Escape and the box's close button answer Cancel.
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = Exec_Message_Box(box);
    switch (answer) {
    case QMessageBox::Save:
        // Not written: the command that asked must not replace or close the design.
        commandStopped = !Save_All_Files(currentFile);
        break;
    case QMessageBox::Discard:
        commandStopped = false;
        editsDiscarded = true;
        break;
    default:
        // Cancel: the command stops; the design, its file and this flag stay as they are.
        commandStopped = true;
        break;
    }
    if (!commandStopped)
        fileOpen = false;
}

void MainWindow::Show_Design_Changes()
{
    // The main view rebuilds what the record's flags ask for at its next paint.
    openglwidget->update();
    bridleDialog->Reload_Design();
    if (WPolar *polar = apameDialog->Polar_Window())
        polar->Show_Ropes_Sum();
}

void MainWindow::on_actionGeneral_data_triggered()
{
    dataDialog->show();
}

void MainWindow::on_actionAirfoils_triggered()
{
    importAirFoilDialog->showNormal();
}

void MainWindow::on_actionFlat_shape_triggered()
{
    flatWingDialog->showMaximized();
}

void MainWindow::on_actionBase_line_triggered()
{
    frontViewDialog->showMaximized();
}

void MainWindow::on_actionVent_and_lines_triggered()
{
    midLineDialog->showMaximized();
}

void MainWindow::on_actionLines_morphing_triggered()
{
    lineMorphDialog->showMaximized();
}

void MainWindow::on_actionBridle_triggered()
{
    bridleDialog->showMaximized();
}

void MainWindow::on_actionBillow_compensation_triggered()
{
    skintDialog->showMaximized();
}

void MainWindow::on_actionDiagonal_ribs_triggered()
{
    Recalculate_Design(design);
    diagDialog->showMaximized();
}

void MainWindow::on_actionGraphics_triggered()
{
    designDialog->showMaximized();
}

void MainWindow::on_actionCFD_analysis_triggered()
{
    if (!Confirm_Box(QStringLiteral(" loading CFD and previous solution takes some time"),
                     QStringLiteral(" ...cancel or wait a moment ?  ")))
        return;
    PaintStatusLabel(QStringLiteral(" ...loading CFD ...."));
    apameDialog->showNormal();
}

void MainWindow::on_actionPilot_position_triggered()
{
    pilotDialog->showNormal();
}

void MainWindow::on_actionCross_ports_triggered()
{
    crossLabDialog->showMaximized();
}

void MainWindow::on_actionPreview_and_export_triggered()
{
    dxfPreviewDialog->showMaximized();
}

void MainWindow::on_actionReinforcements_triggered()
{
    miscPortDialog->showMaximized();
}

void MainWindow::on_actionCross_ports_menu_triggered()
{
    crossLabDialog->showMaximized();
}

void MainWindow::on_actionReinforcements_menu_triggered()
{
    miscPortDialog->showMaximized();
}

void MainWindow::on_actionFoil_creator_triggered()
{
    Run_Companion(QStringLiteral("dravimo"));
}

void MainWindow::on_actionFoil_analysis_triggered()
{
    Run_Companion(QStringLiteral("veltrane"));
}

void MainWindow::on_actionManage_stripes_triggered()
{
    stripesDialog->showMaximized();
}

void MainWindow::on_actionManage_stripes_2_triggered()
{
    stripesDialog->showMaximized();
}

namespace {

// Swallows the user's input (and window closes) while korvane waits for a
// companion program; paints, timers and the process's own signals pass.
class Input_Blocker : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::Drop:
            return true;
        case QEvent::Close:
            event->ignore();
            return true;
        default:
            return false;
        }
    }
};

} // namespace

void MainWindow::Run_Companion(const QString &name)
{
    // Started by absolute path from the program folder, never through a shell or the search path.
#ifdef Q_OS_WIN
    const QString suffix = QStringLiteral(".exe");
#else
    const QString suffix;
#endif
    const QString program = QDir(programFolder).absoluteFilePath(name + suffix);
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) {
        PaintStatusLabel(tr(" program not found: %1").arg(QDir::toNativeSeparators(program)));
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QProcess process;
    process.setProgram(program);
    process.setArguments(QStringList());
    process.setWorkingDirectory(programFolder);
    // Nothing is read from the companion: its output goes where ours goes.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QIODevice::ReadWrite);
    const bool ran = process.waitForStarted(-1);
    if (ran && process.state() != QProcess::NotRunning) {
        // The design is not edited while the companion runs, but the window
        // keeps painting: wait in an event loop that lets no input through.
        QEventLoop loop;
        connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        Input_Blocker blocker;
        qApp->installEventFilter(&blocker);
        if (process.state() != QProcess::NotRunning)
            loop.exec();
        qApp->removeEventFilter(&blocker);
    }
    QGuiApplication::restoreOverrideCursor();
    if (!ran)
        PaintStatusLabel(tr(" cannot start %1: %2").arg(QDir::toNativeSeparators(program), process.errorString()));
}
