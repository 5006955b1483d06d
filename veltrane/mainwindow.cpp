/*
 * Builds the main window in code and ties its controls to one shared analysis record, reached
 * through Analysis_Data(). Opening a file reads a contour, analyses it into that record, refreshes
 * the number fields and asks the result pages to repaint. The slider, the angle field and the
 * density box write their value into the record first and then trigger repaints, so the record
 * must be up to date before a display method runs. Saving writes text made from the record or from
 * values kept by the pressure page, and printing grabs a page as an image and scales it to paper.
 */
#include "veltrane/mainwindow.h"

#include "airfoils/workfolders.h"
#include "veltrane/airfoil_io.h"
#include "veltrane/conmap.h"
#include "veltrane/flow.h"
#include "companion/prompts.h"
#include "veltrane/results.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <memory>

namespace veltrane {

using companion::Ask_File_Name;
using companion::Ask_Print;
using companion::FileDialogKind;
using companion::Run_Menu;
using companion::Show_About;
using companion::Show_Message;

namespace {

// An empty family name leaves the application's default family in place, so such a font changes
// just size, weight and slant.
QFont Font(const QString &family, int points, bool bold, bool italic = false)
{
    QFont f;
    if (!family.isEmpty())
        f.setFamily(family);
    f.setPointSize(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

const QString kTimes = QStringLiteral("Times New Roman");

// The parent owns the label and deletes it. The geometry is absolute, in the parent's pixels,
// because the panel these labels sit on has no layout to place them.
QLabel *Label(QWidget *parent, const char *name, const QString &text, const QRect &geometry, const QFont &font)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    l->setFont(font);
    return l;
}

// The limit of 12 characters cuts text set by the program as well as typed text, so a longer
// number format would lose its last digits here.
QLineEdit *Edit(QWidget *parent, const char *name, const QString &text, const QRect &geometry, const QFont &font)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(geometry);
    e->setFont(font);
    e->setMaxLength(12);
    return e;
}

// A result page in a tab with a grid layout (spacing 6, margins 9).
template <class Page>
Page *Add_Page(QTabWidget *tabs, const char *tabName, const char *pageName, const char *layoutName,
               const QString &title)
{
    // The page becomes a child of the tab widget made here, and the QTabWidget takes over the tab.
    // setupUi relies on this nesting when it reaches a page's tab through parentWidget() and
    // treats its layout as a QGridLayout.
    auto *tab = new QWidget();
    tab->setObjectName(QLatin1String(tabName));
    auto *grid = new QGridLayout(tab);
    grid->setObjectName(QLatin1String(layoutName));
    grid->setSpacing(6);
    grid->setContentsMargins(9, 9, 9, 9);
    auto *page = new Page(tab);
    page->setObjectName(QLatin1String(pageName));
    grid->addWidget(page, 0, 0);
    tabs->addTab(tab, title);
    return page;
}

bool Write_File(const QString &path, const QByteArray &bytes, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failure at
    // opening, writing or committing leaves an existing file as it was. A short write counts as a
    // failure too, and the file object then drops the temporary data when it goes out of scope.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
        || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

// Creates the widgets in dependency order: actions before the menus that list them, the panel
// before its size corrections, and the named children before the automatic slot connection at the
// end. The object names are part of the behaviour, because that last step finds signals by them.
void MainWindowForm::setupUi(QMainWindow *window)
{
    window->setObjectName(QStringLiteral("MainWindow"));
    window->resize(849, 737);
    window->setMaximumSize(1800, 1600);
    window->setWindowModality(Qt::ApplicationModal);
    window->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    window->setFont(Font(kTimes, 9, true));
    window->setFocusPolicy(Qt::StrongFocus);
    window->setStyleSheet(QStringLiteral("background-color: rgb(132, 150, 172);"));
    window->setAnimated(false);
    window->setTabShape(QTabWidget::Triangular);
    window->setUnifiedTitleAndToolBarOnMac(false);
    window->setWindowTitle(QStringLiteral("Veltrane"));

    // Takes the member pointer by reference, so one call both creates the action and stores it.
    // The window is the parent and owns the action.
    auto action = [window](QAction *&a, const char *name, const QString &text, bool timesFont) {
        a = new QAction(text, window);
        a->setObjectName(QLatin1String(name));
        if (timesFont)
            a->setFont(Font(kTimes, 9, true));
    };
    action(actionOpen, "actionOpen", QStringLiteral("Open"), true);
    action(actionExit, "actionExit", QStringLiteral("Exit"), true);
    action(actionAbout_program, "actionAbout_program", QStringLiteral("about program"), true);
    action(actionSave, "actionSave", QStringLiteral("Save"), false);
    action(actionSave_as, "actionSave_as", QStringLiteral("Save as..."), false);
    action(actionPrint_table, "actionPrint_table", QStringLiteral("print table"), false);
    action(actionSave_aifroil_table, "actionSave_aifroil_table", QStringLiteral("save aifroil table"), true);
    action(actionPrinttable, "actionPrinttable", QStringLiteral("print airfoil table"), true);

    centralwidget = new QWidget(window);
    centralwidget->setObjectName(QStringLiteral("centralwidget"));
    gridLayout_2 = new QGridLayout(centralwidget);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setSpacing(6);
    gridLayout_2->setContentsMargins(9, 9, 9, 9);

    frame = new QFrame(centralwidget);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setMaximumHeight(181);
    frame->setMinimumHeight(170);
    frame->setStyleSheet(QStringLiteral("background-color: rgb(208, 208, 208);"));

    const QFont caption = Font(kTimes, 10, true, true);
    currentFileLabel = Label(frame, "currentFileLabel", QString(), QRect(15, 40, 241, 41), Font(QString(), 12, true, true));
    currentFileLabel->setFrameShape(QFrame::Box);
    currentFileLabel->setStyleSheet(QStringLiteral("color: rgb(10, 10, 100); background-color: rgb(208, 208, 208);"));
    currentFileLabel->setTextFormat(Qt::PlainText);
    label_4 = Label(frame, "label_4", QStringLiteral("angle of incidence:"), QRect(25, 130, 61, 31), caption);
    label_4->setWordWrap(true);
    attangleEdit = Edit(frame, "attangleEdit", QStringLiteral("0.0"), QRect(95, 120, 51, 41), Font(kTimes, 12, true));
    attangleEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    angleSlider = new QSlider(Qt::Horizontal, frame);
    angleSlider->setObjectName(QStringLiteral("angleSlider"));
    angleSlider->setGeometry(155, 120, 391, 31);
    // The slider counts tenths of a degree, since it holds whole numbers only: -200 to 200 stands
    // for -20.0 to 20.0 degrees, and a page step of 5 is half a degree. The slots that convert
    // between slider and angle use the same factor of 10.
    angleSlider->setRange(-200, 200);
    angleSlider->setSingleStep(1);
    angleSlider->setPageStep(5);
    angleSlider->setTickPosition(QSlider::TicksBothSides);
    angleSlider->setTickInterval(10);
    angleSlider->setFont(Font(QString(), 10, false, true));
    label = Label(frame, "label", QStringLiteral("Thickness %:"), QRect(315, 30, 73, 16), caption);
    thicknessEdit = Edit(frame, "thicknessEdit", QStringLiteral("0.0"), QRect(397, 24, 51, 25), caption);
    thicknessEdit->setReadOnly(true);
    label_3 = Label(frame, "label_3", QStringLiteral("zero lift  angle [deg]:"), QRect(279, 60, 112, 16), caption);
    nonliftangleEdit = Edit(frame, "nonliftangleEdit", QStringLiteral("0.0"), QRect(397, 55, 51, 25), caption);
    nonliftangleEdit->setReadOnly(true);
    label_5 = Label(frame, "label_5", QStringLiteral("Circulation:"), QRect(315, 90, 68, 16), Font(kTimes, 10, true));
    circulationEdit = Edit(frame, "circulationEdit", QStringLiteral("0.0"), QRect(395, 86, 51, 25), Font(kTimes, 10, true));
    circulationEdit->setReadOnly(true);
    const QFont rachana = Font(QStringLiteral("Rachana"), 9, false, true);
    label_2 = Label(frame, "label_2", QStringLiteral("Iteration:"), QRect(495, 40, 46, 15), rachana);
    label_2->setEnabled(false);
    iterEdit = Edit(frame, "iterEdit", QStringLiteral("0"), QRect(565, 30, 31, 20), Font(kTimes, 8, true));
    iterEdit->setEnabled(false);
    resultEdit = Edit(frame, "resultEdit", QStringLiteral("0"), QRect(600, 30, 80, 20), Font(kTimes, 8, true));
    resultEdit->setEnabled(false);
    label_6 = Label(frame, "label_6", QStringLiteral("Precision digits"), QRect(475, 70, 94, 18), rachana);
    label_6->setEnabled(false);
    precisionspinBox = new QSpinBox(frame);
    precisionspinBox->setObjectName(QStringLiteral("precisionspinBox"));
    precisionspinBox->setGeometry(565, 60, 60, 27);
    precisionspinBox->setRange(3, 12);
    precisionspinBox->setValue(6);
    precisionspinBox->setEnabled(false);
    densBox = new QSpinBox(frame);
    densBox->setObjectName(QStringLiteral("densBox"));
    densBox->setGeometry(635, 60, 42, 22);
    densBox->setRange(1, 5);
    // No slot is connected yet, so this start value does not reach the analysis record; the
    // constructor sets both the box and the record afterwards.
    densBox->setValue(2);
    conmapButton = new QPushButton(QStringLiteral("recalculate"), frame);
    conmapButton->setObjectName(QStringLiteral("conmapButton"));
    conmapButton->setGeometry(475, 90, 80, 20);
    conmapButton->setFont(Font(QString(), 10, false, true));
    conmapButton->setEnabled(false);
    dcpButton = new QPushButton(QStringLiteral("Save dCp polar "), frame);
    dcpButton->setObjectName(QStringLiteral("dcpButton"));
    dcpButton->setGeometry(580, 120, 104, 27);
    // Where the fonts differ from those the panel was laid out for, a caption
    // grows to the left of its place instead of being cut off.
    for (QLabel *l : {label, label_3, label_5, label_2, label_6}) {
        // The right edge stays where it is while the width grows. For a caption at x 315 with
        // width 73, right() is 387; if the text needs 90 pixels, the new x is 387 + 1 - 90 = 298
        // and the right edge is still 387.
        const int need = l->fontMetrics().horizontalAdvance(l->text()) + 4;
        if (need > l->width())
            l->setGeometry(l->geometry().right() + 1 - need, l->y(), need, l->height());
    }
    {
        const QFontMetrics fm(label_4->font());
        // This caption wraps onto two lines, so its width follows the wider of the two halves
        // rather than the whole text. When it has to grow, it also moves up by 4 pixels and
        // becomes tall enough for two lines of the font in use.
        const int need = std::max(fm.horizontalAdvance(QStringLiteral("angle of")),
                                  fm.horizontalAdvance(QStringLiteral("incidence:"))) + 4;
        if (need > label_4->width())
            label_4->setGeometry(label_4->geometry().right() + 1 - need, label_4->y() - 4, need,
                                 std::max(label_4->height() + 4, 2 * fm.height() + 2));
    }
    // The captions stay clear of the file name's box.
    const int nameRight = currentFileLabel->geometry().right() + 6;
    // Has to follow the loop that widens the captions, because it uses their final left edges. The
    // name box ends at pixel 255, so nameRight is 261; a caption that has grown left to 250 makes
    // the box 11 pixels narrower and restores the gap of 6.
    const int captionLeft = std::min({label->x(), label_3->x(), label_5->x()});
    if (captionLeft < nameRight)
        currentFileLabel->resize(currentFileLabel->width() - (nameRight - captionLeft), currentFileLabel->height());
    // Edits wide enough for their longest value (-20.00, -0.0000).
    for (QLineEdit *e : {attangleEdit, circulationEdit, nonliftangleEdit}) {
        // The sample text has one digit more than the two decimals the angle field shows, and the
        // extra 10 pixels leave room for the frame and the cursor.
        const int need = e->fontMetrics().horizontalAdvance(QStringLiteral("-20.000")) + 10;
        if (need > e->width())
            e->resize(need, e->height());
    }
    // A widened angle field would cover the start of the slider. The slider's left edge then moves
    // right and its width shrinks by the same amount, which keeps its right end fixed: if the
    // field ends at 164, the shift is 164 + 8 - 155 = 17, giving x 172 and width 374.
    if (attangleEdit->geometry().right() + 6 > angleSlider->x()) {
        const int shift = attangleEdit->geometry().right() + 8 - angleSlider->x();
        angleSlider->setGeometry(angleSlider->x() + shift, angleSlider->y(), angleSlider->width() - shift,
                                 angleSlider->height());
    }
    gridLayout_2->addWidget(frame, 0, 0);

    tabWidget = new QTabWidget(centralwidget);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tabWidget->setFont(Font(kTimes, 10, true, true));
    tabWidget->setMovable(false);
    tabWidget->setMouseTracking(true);
    fftwidget = Add_Page<fft2Widget>(tabWidget, "tab", "fftwidget", "gridLayout", QStringLiteral("C. map"));
    fftwidget->setStyleSheet(QStringLiteral("background-color: rgb(0, 0, 0);"));
    fftwidget->setFont(Font(QString(), 10, false, true));
    potwidget = Add_Page<Wpotential>(tabWidget, "tab_6", "potwidget", "gridLayout_4", QStringLiteral("Pressure"));
    streamwidget = Add_Page<Wstream>(tabWidget, "airfoilTab", "streamwidget", "gridLayout_5",
                                     QStringLiteral("stream lines"));
    velocitywidget = Add_Page<velocity>(tabWidget, "tab_3", "velocitywidget", "gridLayout_6", QStringLiteral("V polar"));
    velocitywidget->setFont(Font(QString(), 9, false));
    velocitywidget->setStyleSheet(QString());
    cpwidget = Add_Page<cpCoef>(tabWidget, "tab_2", "cpwidget", "gridLayout_7", QStringLiteral("C p polar"));
    cpwidget->setFont(Font(QString(), 9, false));
    cpwidget->setStyleSheet(QString());
    cliftwidget_2 = Add_Page<Clift>(tabWidget, "tab_5", "cliftwidget_2", "gridLayout_8", QStringLiteral("CL,Cm polars"));
    cliftwidget_2->setStyleSheet(QStringLiteral("background-color: rgb(171, 171, 171);"));
    // The moment polar has no tab of its own: it goes into column 1 of the grid that already holds
    // the lift polar in column 0. The cast holds because Add_Page gives each tab a QGridLayout.
    momentumwidget = new Momentum(cliftwidget_2->parentWidget());
    momentumwidget->setObjectName(QStringLiteral("momentumwidget"));
    momentumwidget->setStyleSheet(QStringLiteral("background-color: rgb(59, 59, 59);"));
    static_cast<QGridLayout *>(cliftwidget_2->parentWidget()->layout())->addWidget(momentumwidget, 0, 1);
    // Unlike the other tabs, this one has no layout, so its page keeps a fixed place and size when
    // the window is resized.
    auto *tab4 = new QWidget();
    tab4->setObjectName(QStringLiteral("tab_4"));
    widget = new xxtWidget(tab4);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setGeometry(20, 20, 761, 581);
    tabWidget->addTab(tab4, QString());
    gridLayout_2->addWidget(tabWidget, 1, 0);
    window->setCentralWidget(centralwidget);

    menuBar = new QMenuBar(window);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    menuBar->setGeometry(0, 0, 849, 27);
    menuBar->setMaximumSize(1200, 50);
    menuBar->setFont(Font(kTimes, 12, true));
    menuBar->setCursor(Qt::PointingHandCursor);
    menuBar->setFocusPolicy(Qt::ClickFocus);
    menuBar->setAcceptDrops(false);
    menuBar->setStyleSheet(QStringLiteral("background-color: rgb(85, 255, 255);"));
    menuMenu = menuBar->addMenu(QStringLiteral("Files"));
    menuMenu->setObjectName(QStringLiteral("menuMenu"));
    menuMenu->setFont(Font(kTimes, 10, true));
    menuMenu->addSeparator();
    menuMenu->addAction(actionOpen);
    menuMenu->addSeparator();
    menuMenu->addAction(actionExit);
    menuAbout = menuBar->addMenu(QStringLiteral("About"));
    menuAbout->setObjectName(QStringLiteral("menuAbout"));
    menuAbout->setFont(Font(kTimes, 9, true));
    menuAbout->addAction(actionAbout_program);
    menuPrint = menuBar->addMenu(QStringLiteral("Save"));
    menuPrint->setObjectName(QStringLiteral("menuPrint"));
    menuPrint->setFont(Font(kTimes, 9, true));
    menuPrint->addAction(actionSave_aifroil_table);
    menuPrint->addAction(actionPrinttable);
    window->setMenuBar(menuBar);

    // Selects the pressure page as the start page. As this precedes the connection step,
    // on_tabWidget_currentChanged does not run for it.
    tabWidget->setCurrentIndex(1);
    // Connects each slot named on_<object name>_<signal> to the child with that object name, for
    // instance on_densBox_valueChanged to densBox. Renaming an object or a slot breaks the link
    // without a compile error, and a second explicit connect would make the slot run twice.
    QMetaObject::connectSlotsByName(window);
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    // Must come first, since the rest of the constructor uses the widgets it creates.
    setupUi(this);
    openCount = 0;
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The start values go into the record before Show_Incidence() runs, because the circulation it
    // displays is computed from the record and not from the window's own angle.
    AnalysisData &data = Analysis_Data();
    incidence = 0.0;
    angleSlider->setValue(0);
    data.incidence_deg = incidence;
    data.grid_density = 5.0;
    // The box shows the density in force.
    densBox->blockSignals(true);
    // Changing the box from 2 to 5 would otherwise run on_densBox_valueChanged. The record has its
    // density already, so blocking the signal saves a needless write and repaint request.
    densBox->setValue(5);
    densBox->blockSignals(false);
    Show_Incidence();

    // These slots do not follow the on_<object name>_<signal> pattern, so they need explicit
    // connections.
    connect(actionSave_aifroil_table, &QAction::triggered, this, &MainWindow::Create_airfoil_table);
    connect(actionPrinttable, &QAction::triggered, this, &MainWindow::Print_airfoil_table);
    connect(actionOpen, &QAction::triggered, this, &MainWindow::OpenAirfoilFile);
    connect(actionExit, &QAction::triggered, this, &MainWindow::Quit);
    connect(actionAbout_program, &QAction::triggered, this, &MainWindow::About);
    connect(this, &MainWindow::statusEvent, this, &MainWindow::InfoBarText);
    connect(this, &QWidget::customContextMenuRequested, this, &MainWindow::ShowContextMenu);

    currentName = QStringLiteral("empty");
    currentFileLabel->setText(currentName);

    // A spare text box the window carries; nothing writes or reads it, so it
    // stays hidden rather than covering the menu bar of a wide window.
    infoEdit = new QTextEdit(this);
    infoEdit->move(1200, 0);
    infoEdit->setDocument(new QTextDocument(this));
    infoEdit->hide();
}

void MainWindow::InfoBarText(QString)
{
}

// The angle comes from the window's member and the circulation from the record, so callers store
// the new angle in both before calling. Setting the text from code does not emit editingFinished,
// so the angle field does not call back into its own slot.
void MainWindow::Show_Incidence()
{
    attangleEdit->setText(QStringLiteral("%1").arg(incidence, 0, 'f', 2));
    circulationEdit->setText(QStringLiteral("%1").arg(Circulation_Value(Analysis_Data()), 0, 'f', 4));
}

// The caller passes the last change in, while the pass count and the zero lift angle are read from
// the record. That angle is held in radians and shown in degrees: -0.0349 appears as -2.00.
void MainWindow::Show_Iteration(double lastChange)
{
    const AnalysisData &data = Analysis_Data();
    resultEdit->setText(QStringLiteral("%1").arg(lastChange, 3, 'f', 5));
    iterEdit->setText(QString::number(data.pass_count));
    nonliftangleEdit->setText(QStringLiteral("%1").arg(data.zero_lift_angle * 180.0 / M_PI, 4, 'f', 2));
}

// update() merely schedules a repaint, and Qt merges repeated requests, so calling this twice in
// one event costs little. The conformal map and the lift and moment pages are not included;
// callers that change what those show update them separately.
void MainWindow::Repaint_Result_Pages()
{
    velocitywidget->update();
    potwidget->update();
    streamwidget->update();
    cpwidget->update();
}

void MainWindow::OpenAirfoilFile()
{
    const QString path = Ask_File_Name(this, FileDialogKind::Open, tr("Select airfoil"), ::Airfoils_Folder(),
                                       QStringLiteral("*.out *.txt *.dat *.pfl *.PFL *.DAT *.TXT"));
    if (path.isEmpty())
        return;
    Open_Airfoil(path);
}

// Returns true when the file was read and analysed. Otherwise it shows a message and returns
// false, with the name, the fields and the pages still describing the airfoil opened before.
bool MainWindow::Open_Airfoil(const QString &path)
{
    const QString name = File_Name_Of(path);
    // Override cursors form a stack, so each set needs exactly one restore. The restore comes
    // before the success test so that the message box does not appear under a wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QPolygonF read = Read_Airfoil_File(path);
    QString why, warning;
    double lastChange = 0.0;
    // The record, the name and every page change only when the analysis
    // succeeds.
    const bool ok = !read.isEmpty() && Analyse_Contour(Analysis_Data(), read, name, &why, &lastChange, &warning);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        if (read.isEmpty()) {
            // Say what is wrong: no numbers at all, too few of them, or a layout
            // the reader cannot tell.
            const int lines = Count_Coordinate_Lines(path);
            // When nothing was read, Analyse_Contour is skipped by the && above and leaves no
            // reason behind, so the reason is worked out here from the number of coordinate lines
            // in the file.
            if (lines == 0)
                why = tr("no airfoil coordinates were found in it");
            else if (lines < kMinContourPoints)
                why = tr("it holds %1 point(s), too few for an analysis, which needs at least %2")
                          .arg(lines)
                          .arg(kMinContourPoints);
            else
                why = tr("its %1 coordinate lines were not read as an airfoil: the layout is told by the "
                         "decimal points of the first lines (write 0.0, not 0)")
                          .arg(lines);
        }
        // The two-argument form of arg() fills both places in one pass. With chained calls, a file
        // name containing %2 would have the reason inserted into the name.
        Show_Message(this, tr("Select airfoil"), tr("%1 cannot be analysed: %2.").arg(name, why));
        return false;
    }
    const AnalysisData &data = Analysis_Data();
    airfoilName = name;
    currentName = airfoilName;
    currentFileLabel->setText(File_Name_Of(currentName));
    readContour = data.work_contour;
    workContour = data.work_contour;
    Show_Iteration(lastChange);
    // The thickness of the section as the file gives it (the prepared contour
    // is resampled, and closed where the file leaves its trailing edge open).
    thicknessEdit->setText(Thickness_Percent(Normalise_Contour(read)));
    Show_Incidence();
    // A count above zero tells the tab and table slots that a file has been analysed, so it is
    // raised on the success path only.
    openCount += 1;
    fftwidget->update();
    widget->update();
    cliftwidget_2->update();
    momentumwidget->update();
    Repaint_Result_Pages();
    update();
    if (!warning.isEmpty())
        Show_Message(this, tr("Select airfoil"), tr("%1: %2.").arg(name, warning));
    return true;
}

void MainWindow::on_conmapButton_pressed()
{
    AnalysisData &data = Analysis_Data();
    // An empty contour means that there is no finished analysis to refine, so the button does
    // nothing.
    if (data.derotated_contour.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Further passes on a copy; the record takes them only when they settle.
    auto next = std::make_unique<AnalysisData>(data);
    const double change = Conmap_Run(*next);
    QApplication::restoreOverrideCursor();
    // The new state is refused if the last change or the map scale is infinite or not a number, or
    // if the change is 0.05 or more. A last change of 0.012 is accepted; 0.05 itself is not.
    if (!std::isfinite(change) || !std::isfinite(next->map_scale) || !(change < 0.05))
        return;
    data = *next;
    Show_Iteration(change);
    fftwidget->update();
    Repaint_Result_Pages();
}

void MainWindow::on_angleSlider_valueChanged(int value)
{
    // Dividing by 10.0 rather than 10 keeps the fraction: a slider value of 57 gives 5.7 degrees
    // and -35 gives -3.5.
    incidence = value / 10.0;
    Analysis_Data().incidence_deg = incidence;
    Show_Incidence();
    // Keys and the wheel move the slider without a release: the pages follow
    // at once. While the handle is dragged they wait for its release.
    if (!angleSlider->isSliderDown())
        Repaint_Result_Pages();
}

// Supplies the repaint that on_angleSlider_valueChanged holds back during a drag. The angle and
// the number fields were already brought up to date while the handle moved.
void MainWindow::on_angleSlider_sliderReleased()
{
    Repaint_Result_Pages();
}

// Runs when Enter is pressed or the field loses focus. The text is turned into an angle by
// Typed_Incidence, and the slider is then brought to the matching position.
void MainWindow::on_attangleEdit_editingFinished()
{
    incidence = Typed_Incidence(attangleEdit->text());
    Analysis_Data().incidence_deg = incidence;
    // Rounds to the nearest tenth instead of cutting off: 1.96 gives 19.6 and so slider position
    // 20, where a plain cast would give 19.
    const int tenths = int(std::lround(incidence * 10.0));
    // setValue emits nothing when the slider already stands at that position, so in that case the
    // fields are rewritten directly. Typing 2.5 with the slider at 25 thus still turns the text
    // into 2.50.
    if (angleSlider->value() != tenths) {
        angleSlider->setValue(tenths); // runs on_angleSlider_valueChanged
        angleSlider->setSliderPosition(tenths);
    } else {
        Show_Incidence();
    }
    Repaint_Result_Pages();
}

// The density is stored before the repaint is requested, and the conformal map is the one page
// repainted for it.
void MainWindow::on_densBox_valueChanged(int value)
{
    Analysis_Data().grid_density = value;
    fftwidget->update();
}

void MainWindow::on_tabWidget_currentChanged(int index)
{
    // Before the first successful opening there is no result to redraw. The pointer test covers an
    // index without a page, such as the -1 a tab widget reports when it has no tabs.
    if (openCount > 0 && tabWidget->widget(index))
        tabWidget->widget(index)->update();
}

void MainWindow::About()
{
    Show_About(this, QStringLiteral(" Airfoil's conformal map"),
               QStringLiteral(" Veltrane 3.0 \n"
                              " Airfoil analysis by conformal mapping and potential flow:\n"
                              " pressure and velocity distributions, stream lines,\n"
                              " lift and moment polars. Part of the korvane suite."));
}

void MainWindow::Quit()
{
    close();
}

void MainWindow::Save_Changes()
{
    emit statusEvent(QStringLiteral(" Save_Changes"));
    const QString name = currentName;
    emit statusEvent(QStringLiteral(" Just  Save  File"));
    if (!name.isEmpty()) {
        currentName = name;
        currentFileLabel->setText(File_Name_Of(currentName));
    }
}

void MainWindow::Print_airfoil_table()
{
}

void MainWindow::Create_airfoil_table()
{
    const AnalysisData &data = Analysis_Data();
    // Checked before the file dialog, so the user is not asked for a name when there is no table
    // to write.
    if (openCount == 0 || data.derotated_contour.isEmpty()) {
        Show_Message(this, tr("Save File as"), tr("No airfoil has been analysed yet: there is no table to save."));
        return;
    }
    const QString path = Ask_File_Name(this, FileDialogKind::Save, tr("Save File as"), ::Airfoils_Folder(),
                                       tr("Files (*.dat)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!Write_File(path, Airfoil_Table_Text(path, data), &error))
        Show_Message(this, tr("Save File as"), tr("NOT saved: %1\n%2").arg(QDir::toNativeSeparators(path), error));
}

void MainWindow::on_dcpButton_pressed()
{
    // The values are copied before the dialog opens, because each painting of the pressure page
    // with an airfoil may replace them, and a page can repaint while a dialog is on screen. They
    // are zero until that page has first been painted with an airfoil.
    const double values[5] = {potwidget->Flow_Angle(), potwidget->Centre_Of_Pressure(),
                              potwidget->Aerodynamic_Centre_Value(), potwidget->Front_Centre(),
                              potwidget->Rear_Centre()};
    // Proposes dcppolar.txt in the airfoils folder as the name; an empty answer ends the command
    // without writing.
    const QString path = Ask_File_Name(this, FileDialogKind::Save, tr("Save dCp polar"),
                                       QDir(::Airfoils_Folder()).filePath(QStringLiteral("dcppolar.txt")),
                                       QStringLiteral("*.txt"));
    if (path.isEmpty())
        return;
    QString error;
    if (!Write_File(path, Dcp_Polar_Text(values[0], values[1], values[2], values[3], values[4]), &error))
        Show_Message(this, tr("Save dCp polar"), tr("NOT saved: %1\n%2").arg(QDir::toNativeSeparators(path), error));
}

void MainWindow::ShowContextMenu(const QPoint &pos)
{
    // The signal gives the position relative to the window, while the menu is placed in screen
    // coordinates.
    const QPoint global = mapToGlobal(pos);
    QMenu menu;
    // The order must match the pages array in Print_Tab_Page, since just the index is passed on:
    // "print V polar" is entry 2 and picks velocitywidget. A new entry needs a page at the same
    // index there, and a wider range check.
    const QStringList entries = {QStringLiteral("print Conformal map"), QStringLiteral("print Stream lines"),
                                 QStringLiteral("print V polar"), QStringLiteral("print Cp polar")};
    QList<QAction *> actions;
    for (const QString &e : entries)
        actions.append(menu.addAction(e));
    QAction *chosen = Run_Menu(&menu, global);
    // indexOf returns -1 for an action that is not in the list, a null pointer included, so
    // nothing is printed without a choice. The menu owns the actions and has to outlive this
    // lookup.
    const int page = actions.indexOf(chosen);
    if (page >= 0)
        Print_Tab_Page(page);
}

void MainWindow::Print_Tab_Page(int page)
{
    // Page size, orientation and colour mode are set before the print dialog, so they serve as its
    // starting values.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setColorMode(QPrinter::GrayScale);
    if (!Ask_Print(this, &printer))
        return;
    const int W = width(), H = height();
    QWidget *pages[] = {fftwidget, streamwidget, velocitywidget, cpwidget};
    QImage image;
    // grab() renders the widget itself rather than copying the screen, so a page on a tab that is
    // not in front can be printed too.
    if (page >= 0 && page < 4)
        image = pages[page]->grab().toImage();
    QPainter painter;
    // begin() fails when the printer or the output file cannot be opened. It is tested before
    // drawing, as painting on an inactive painter would produce nothing but warnings.
    if (!painter.begin(&printer)) {
        Show_Message(this, tr("Print Document"), tr("The printer cannot be started."));
        return;
    }
    if (!image.isNull()) {
        // The window's size maps onto the printable area; a page smaller than
        // the window prints on its upper left part.
        const QRectF area = printer.pageRect(QPrinter::DevicePixel);
        const QRectF target(0, 0, area.width(), area.height()); // the painter starts at the printable area
        const QRectF source(0, 0, W, H);
        const QRectF shown = source.intersected(QRectF(image.rect()));
        // The scale comes from the whole window, not from the page's own size. With a window of
        // 1000 by 800 and a printable area of 5000 by 4000, both factors are 5, and a page of 960
        // by 500 is drawn 4800 by 2500 from the top left corner. The two factors are independent,
        // so a window of another shape is stretched to the paper.
        const double sx = target.width() / W, sy = target.height() / H;
        painter.drawImage(QRectF(target.left(), target.top(), shown.width() * sx, shown.height() * sy), image, shown);
    }
    // Ending the painting closes the document and hands it to the printer while the printer object
    // still exists.
    painter.end();
}

} // namespace veltrane
