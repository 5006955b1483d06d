/*
 * Builds the bridle manager window with its five tabs and keeps it in step with the shared design
 * record. Edits on the loading tab go into the record at once, and signals then make the line
 * editor, the riser editor, the tables and the side windows read it again. Those signals carry no
 * group number: currentGroup in the record is the shared choice and has to be set before one is
 * emitted. A show takes a backup, rebuilds the riser lists and fills the controls; Ok recalculates
 * and saves the groups and then the riser, while Cancel goes back to the backup.
 */
#include "bridle/bridledialog.h"

#include "bridle/bridlecascade.h"
#include "bridle/bridledata.h"
#include "bridle/bridleview.h"
#include "bridle/brwidget.h"
#include "bridle/groupedit.h"
#include "bridle/graphixwidget.h"
#include "bridle/raiserwidget.h"
#include "bridle/relaxbrakes.h"
#include "bridle/ropeswidget.h"
#include "geometry/billow.h"
#include "record/appstate.h"
#include "record/globals.h"
#include "ui/inputhelpers.h"
#include "recompute/recompute.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A number typed with a point as decimal separator; anything else reads 0.
double Point_Number(const QString &text)
{
    // The C locale keeps the point as separator whatever the system language is. Spaces around the
    // number are dropped, so " 0.35 " reads 0.35, and a field emptied in the middle of typing
    // counts as 0.
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? v : 0.0;
}

QLineEdit *Read_Only_Edit(const QString &name, const QString &text)
{
    // Made without a parent; the layout it is added to hands it to its group box, which then owns
    // it. The length limit also holds for text set from code, so a result longer than ten
    // characters is cut when shown.
    auto *e = new QLineEdit(text);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setMaxLength(10);
    return e;
}

// These texts are turned into strings with fromLatin1, so they have to stay within Latin-1
// characters.
const char *const LOADING_TIP =
    "To start a bridle: clear all line groups first.\n"
    "Default loading distribution L1..L4: 0.5 / 0.3 / 0.1 / 0.1 (the sum is 1.0);\n"
    "with two groups 0.5 / 0.5, with three 0.5 / 0.3 / 0.2.\n"
    "Active line groups: 2 to 4. After changing their number clear the bridle.\n"
    "The brakes group is always present.";

const char *const RISER_TIP =
    "Press Reset, then drag with the middle button from under each group top to a free point;\n"
    "join the branches pairwise until one root attached to the carabiner remains.";

const char *const TABLES_TIP =
    "Move the points before printing for a clearer or more compact page:\n"
    "left button to drag, right button for the printing menu.";

const char *const TIPS_TEXT =
    "A bridle kept from an older file: clear every line group and build it again.\n\n"
    "First complete the diagonal plan and mark the loaded (L) and intermediate (I) ribs there.\n\n"
    "In the Bridle model the lines of rows A to D and the loaded ribs are drawn in red.";

} // namespace

BridleDialog::BridleDialog(QWidget *parent)
    : BackupDialog(parent),
      design(Current_Design()),
      appState(App_State())
{
    setObjectName(QStringLiteral("bridledialog"));
    setWindowTitle(QStringLiteral("Bridle manager"));
    QFont f = font();
    f.setPointSize(10);
    setFont(f);
    setModal(false);
    // The form comes first: the connections below need graphix_widget and the paste button, and
    // the Plug calls need the placeholders that Build_Form puts into the tabs.
    Build_Form();
    setMinimumSize(840, 615);
    resize(840, 615);

    GraphixWidget *g = graphix_widget;
    connect(this, &BridleDialog::to_getallbridledata, g, &GraphixWidget::Get_All_Bridle_Data);
    connect(this, &BridleDialog::to_select_grupline, g, &GraphixWidget::Select_OneGrupLine);
    connect(this, &BridleDialog::to_resetFrame, g, &GraphixWidget::Refresh_Frame);
    connect(this, &BridleDialog::to_clear_linegrup, g, &GraphixWidget::Clear_LineGrup);
    connect(this, &BridleDialog::to_copylinegrup, g, &GraphixWidget::Copy_LineGrup);
    connect(this, &BridleDialog::to_pastelinegrup, g, &GraphixWidget::Paste_LineGrup);
    connect(this, &BridleDialog::to_recalc_bridle, g, &GraphixWidget::AttachToRiser_2D3D);
    connect(this, &BridleDialog::to_save_bridle, g, &GraphixWidget::Update_CurrentGrupLine);
    connect(g, &GraphixWidget::to_refresh_ropes, this, &BridleDialog::Refresh_Ropes);
    connect(g, &GraphixWidget::to_set_enable_linegrups, this, &BridleDialog::setEnableLineGrups);
    // Paste stays out of sight until a copy has been made; on_copy_Button_pressed brings it back.
    paste_Button->setEnabled(false);
    paste_Button->hide();

    Plug_Riser_Editor(new RaiserWidget);
    Plug_Relaxation_Plot(new RelaxBrakes);
    Plug_Tables_Page(new BridleView);
    // Only the way to make the window is stored here. Create_RopesWindow calls it at the first
    // show, and the lambda captures nothing, so it converts to the plain function pointer the
    // setter takes.
    Set_Ropes_Window_Factory([](QWidget *parent) { return new RopesWidget(parent); });
}

BridleDialog::~BridleDialog()
{
    // This window is created without a parent, so Qt does not destroy it along with the dialog. If
    // the dialog was never shown there is none, and deleting a null pointer does nothing.
    delete bridle3DWindow;
}

// ---- Form -------------------------------------------------------------------

void BridleDialog::Build_Form()
{
    tabWidget = new QTabWidget;
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tabWidget->addTab(Build_Loading_Tab(), QStringLiteral("Loading "));
    tabWidget->addTab(Build_Model_Tab(), QStringLiteral("Bridle model"));

    auto *riserTab = new QWidget;
    auto *riserLayout = new QVBoxLayout(riserTab);
    // A placeholder that Plug_Riser_Editor swaps for the real editor. Its object name, context
    // menu policy, tool tip and minimum size pass on to the editor, so they are set here once.
    // br_table_widget and relaxwidget work the same way.
    raiser_widget = new QWidget;
    raiser_widget->setObjectName(QStringLiteral("raiser_widget"));
    raiser_widget->setMinimumWidth(600);
    raiser_widget->setContextMenuPolicy(Qt::CustomContextMenu);
    raiser_widget->setToolTip(QString::fromLatin1(RISER_TIP));
    resetButton = new QToolButton;
    resetButton->setObjectName(QStringLiteral("resetButton"));
    resetButton->setText(QStringLiteral("Reset"));
    auto *riserTop = new QHBoxLayout;
    riserTop->addWidget(resetButton);
    riserTop->addStretch(1);
    riserLayout->addLayout(riserTop);
    riserLayout->addWidget(raiser_widget, 1);
    tabWidget->addTab(riserTab, QStringLiteral("Riser"));

    auto *tablesTab = new QWidget;
    auto *tablesLayout = new QVBoxLayout(tablesTab);
    br_table_widget = new QWidget;
    br_table_widget->setObjectName(QStringLiteral("br_table_widget"));
    br_table_widget->setContextMenuPolicy(Qt::CustomContextMenu);
    br_table_widget->setToolTip(QString::fromLatin1(TABLES_TIP));
    tablesLayout->addWidget(br_table_widget, 1);
    tabWidget->addTab(tablesTab, QStringLiteral("Bridle tables"));

    auto *tipsTab = new QWidget;
    auto *tipsLayout = new QVBoxLayout(tipsTab);
    auto *tips = new QLabel(QString::fromLatin1(TIPS_TEXT));
    tips->setWordWrap(true);
    tips->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    tipsLayout->addWidget(tips);
    tabWidget->addTab(tipsTab, QStringLiteral("Tips"));
    tabWidget->setCurrentIndex(0);

    okButton = new QPushButton(QStringLiteral("Ok"));
    okButton->setObjectName(QStringLiteral("okButton"));
    cancelButton = new QPushButton(QStringLiteral("cancel"));
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Push buttons in a dialog are auto-default unless told otherwise; without this, Enter could
    // trigger cancel and throw the edits away.
    cancelButton->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto *main = new QVBoxLayout(this);
    main->addWidget(tabWidget, 1);
    main->addLayout(buttons);

    // Connected after the tabs are in place, because adding the first tab already changes the
    // current index. The slot uses the radio buttons, which do not exist until Build_Model_Tab has
    // run.
    connect(tabWidget, &QTabWidget::currentChanged, this, &BridleDialog::on_tabWidget_currentChanged);
    connect(okButton, &QPushButton::pressed, this, &BridleDialog::on_okButton_pressed);
    connect(cancelButton, &QPushButton::pressed, this, &BridleDialog::on_cancelButton_pressed);
    connect(resetButton, &QToolButton::clicked, this, &BridleDialog::on_resetButton_clicked);
}

QWidget *BridleDialog::Build_Loading_Tab()
{
    auto *tab = new QWidget;
    auto *row = new QHBoxLayout(tab);

    auto *left = new QGroupBox(QStringLiteral("Lines Groups L1,L2,L3,L4  and lines A,B,C,D loadind data"));
    auto *grid = new QGridLayout(left);
    tipLabel1 = new QLabel(QStringLiteral("tool tip help"));
    tipLabel1->setObjectName(QStringLiteral("tipLabel1"));
    tipLabel1->setToolTip(QString::fromLatin1(LOADING_TIP));
    grid->addWidget(tipLabel1, 0, 0, 1, 4);
    numlines_spinBox = new QSpinBox;
    numlines_spinBox->setObjectName(QStringLiteral("numlines_spinBox"));
    numlines_spinBox->setRange(2, 4);
    numlines_spinBox->setValue(2);
    grid->addWidget(new QLabel(QStringLiteral("number of line grups:   ")), 1, 0, 1, 2);
    grid->addWidget(numlines_spinBox, 1, 2);
    activelinegrupEdit = new QLineEdit(QStringLiteral("L1:L2:L3:L4"));
    activelinegrupEdit->setObjectName(QStringLiteral("activelinegrupEdit"));
    activelinegrupEdit->setReadOnly(true);
    grid->addWidget(new QLabel(QStringLiteral("active line grups:")), 2, 0, 1, 2);
    grid->addWidget(activelinegrupEdit, 2, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral(" line-grup loading distr.")), 3, 1, 1, 2);
    const char *const defaults[4] = {"0.5", "0.3", "0.1", "0.1"};
    for (int k = 0; k < 4; ++k) {
        pLEdit[k] = new QLineEdit(QString::fromLatin1(defaults[k]));
        pLEdit[k]->setObjectName(QStringLiteral("pL%1Edit").arg(k + 1));
        pLEdit[k]->setMaxLength(10);
        // The left column holds the share typed by the user, this one the fraction found in
        // groupFractions, which is refreshed at each show.
        Lpercent[k] = Read_Only_Edit(QStringLiteral("L%1percent").arg(k + 1), QStringLiteral("0"));
        auto *label = new QLabel(QStringLiteral("L%1").arg(k + 1));
        label->setObjectName(QStringLiteral("d_L%1").arg(k + 1));
        grid->addWidget(label, 4 + k, 0);
        grid->addWidget(pLEdit[k], 4 + k, 1);
        grid->addWidget(Lpercent[k], 4 + k, 2);
        // The slot takes the line number counted from 1 and subtracts 1 for the array: the L1
        // field has k = 0, passes 1 and writes loadingDistribution[0]. The lambda copies k, so
        // each field keeps its own number after the loop.
        connect(pLEdit[k], &QLineEdit::textChanged, this, [this, k](const QString &t) { on_pLEdit_textChanged(k + 1, t); });
    }
    auto *weights = new QGroupBox(QStringLiteral("virtual Lines weights 0- 99"));
    auto *wl = new QGridLayout(weights);
    for (int r = 0; r < 8; ++r) {
        const QString name = QString(QChar('A' + r));
        weightSpin[r] = new QSpinBox;
        weightSpin[r]->setObjectName(name + QStringLiteral("_spin"));
        weightSpin[r]->setRange(0, 99);
        weightSpin[r]->setValue(99);
        wl->addWidget(new QLabel(name), 0, r, Qt::AlignHCenter);
        wl->addWidget(weightSpin[r], 1, r);
        // Connected after the range and the value are set, so the starting 99 is not written into
        // the record's lineWeights. Row 0 is A and row 7 is H.
        connect(weightSpin[r], &QSpinBox::valueChanged, this, [this, r](int v) { on_weight_spin_valueChanged(r, v); });
    }
    grid->addWidget(weights, 8, 0, 1, 4);
    sumropeslengthsEdit = Read_Only_Edit(QStringLiteral("sumropeslengthsEdit"), QStringLiteral("0.0"));
    sumropessquareEdit = Read_Only_Edit(QStringLiteral("sumropessquareEdit"), QStringLiteral("0.0"));
    grid->addWidget(new QLabel(QStringLiteral("Sum of ropes lengths [m]")), 9, 0, 1, 2);
    grid->addWidget(sumropeslengthsEdit, 9, 2);
    grid->addWidget(new QLabel(QStringLiteral("Square of ropes [m2]")), 10, 0, 1, 2);
    grid->addWidget(sumropessquareEdit, 10, 2);
    resetBridleButton = new QToolButton;
    resetBridleButton->setObjectName(QStringLiteral("resetBridleButton"));
    resetBridleButton->setText(QStringLiteral("Clear all line groups"));
    grid->addWidget(resetBridleButton, 11, 0, 1, 3);
    grid->setRowStretch(12, 1);
    row->addWidget(left, 3);

    auto *right = new QGroupBox(QStringLiteral("brake's relaxation"));
    auto *rl = new QGridLayout(right);
    relaxwidget = new QWidget;
    relaxwidget->setObjectName(QStringLiteral("relaxwidget"));
    // The plot's final size follows from this minimum and the fixed height: the width can grow
    // from 320, the height stays at 240. Plug_Relaxation_Plot repeats the height because the swap
    // carries over the minimum only.
    relaxwidget->setMinimumSize(320, 240);
    relaxwidget->setFixedHeight(240);
    rl->addWidget(relaxwidget, 0, 0, 1, 3);
    c_Slider_Box = new QSlider(Qt::Horizontal);
    c_Slider_Box->setObjectName(QStringLiteral("c_Slider_Box"));
    // A provisional range: each show replaces it with firstRib..lastRib of the design.
    c_Slider_Box->setRange(0, 99);
    c_Slider_Box->setValue(50);
    c_Slider_Box->setPageStep(2);
    c_Slider_Box->setTickPosition(QSlider::TicksBothSides);
    c_Slider_Box->setTickInterval(1);
    c_Slider_Box_label = new QLabel(QStringLiteral("0"));
    c_Slider_Box_label->setObjectName(QStringLiteral("c_Slider_Box_label"));
    rl->addWidget(new QLabel(QStringLiteral("brake's center rib:")), 1, 0);
    rl->addWidget(c_Slider_Box, 1, 1);
    rl->addWidget(c_Slider_Box_label, 1, 2);
    mrlSpinBox = new QDoubleSpinBox;
    mrlSpinBox->setObjectName(QStringLiteral("mrlSpinBox"));
    mrlSpinBox->setRange(0, 0.5);
    mrlSpinBox->setDecimals(3);
    mrlSpinBox->setSingleStep(0.001);
    mrlSpinBox->setToolTip(QStringLiteral("brakes relaxation length at middle cell"));
    erlSpinBox = new QDoubleSpinBox;
    erlSpinBox->setObjectName(QStringLiteral("erlSpinBox"));
    erlSpinBox->setRange(0, 0.5);
    erlSpinBox->setDecimals(3);
    erlSpinBox->setSingleStep(0.001);
    erlSpinBox->setToolTip(QStringLiteral("brakes relaxation length at last cell"));
    rl->addWidget(new QLabel(QStringLiteral("middle relaxation [m]")), 2, 0);
    rl->addWidget(mrlSpinBox, 2, 1);
    rl->addWidget(new QLabel(QStringLiteral("edge relaxation [m]")), 3, 0);
    rl->addWidget(erlSpinBox, 3, 1);
    rl->setRowStretch(4, 1);
    row->addWidget(right, 2);

    // These connections come after the starting values above. Made earlier, setting the slider to
    // 50 or the group count to 2 would run the slots on a form that is only half built, and could
    // put form defaults into the record.
    connect(numlines_spinBox, &QSpinBox::valueChanged, this, &BridleDialog::on_numlines_spinBox_valueChanged);
    connect(c_Slider_Box, &QSlider::valueChanged, this, &BridleDialog::on_c_Slider_Box_valueChanged);
    connect(mrlSpinBox, &QDoubleSpinBox::valueChanged, this, &BridleDialog::on_mrlSpinBox_valueChanged);
    connect(erlSpinBox, &QDoubleSpinBox::valueChanged, this, &BridleDialog::on_erlSpinBox_valueChanged);
    connect(resetBridleButton, &QToolButton::clicked, this, &BridleDialog::on_resetBridleButton_clicked);
    return tab;
}

QWidget *BridleDialog::Build_Model_Tab()
{
    auto *tab = new QWidget;
    auto *row = new QHBoxLayout(tab);
    auto *column = new QVBoxLayout;
    copy_Button = new QPushButton(QStringLiteral("copy"));
    copy_Button->setObjectName(QStringLiteral("copy_Button"));
    copy_Button->setToolTip(QStringLiteral("copy current  line grup"));
    paste_Button = new QPushButton(QStringLiteral("Paste"));
    paste_Button->setObjectName(QStringLiteral("paste_Button"));
    paste_Button->setToolTip(QStringLiteral("paste to selected line grup"));
    radioL0 = new QRadioButton(QStringLiteral("no select"));
    radioL0->setObjectName(QStringLiteral("radioL0"));
    radioL0->setToolTip(QStringLiteral("data for A line"));
    // The group buttons start disabled. ShowActiveLineGrups and setEnableLineGrups enable those
    // that the design's number of active groups allows; "no select" is never enabled and only
    // serves as the neutral choice.
    radioL0->setEnabled(false);
    const char *const tips[4] = {"data for A line", "data for B line", "data for C line", "data for D line"};
    column->addWidget(copy_Button);
    column->addWidget(paste_Button);
    column->addWidget(radioL0);
    for (int k = 0; k < 4; ++k) {
        radioL[k] = new QRadioButton(QStringLiteral(" L%1").arg(k + 1));
        radioL[k]->setObjectName(QStringLiteral("radioL%1").arg(k + 1));
        radioL[k]->setToolTip(QString::fromLatin1(tips[k]));
        radioL[k]->setEnabled(false);
        column->addWidget(radioL[k]);
        // Passes the L number, 1 to 4, not the group number; on_radioL_clicked does the
        // conversion.
        connect(radioL[k], &QRadioButton::clicked, this, [this, k] { on_radioL_clicked(k + 1); });
    }
    radioKmd = new QRadioButton(QStringLiteral("BR"));
    radioKmd->setObjectName(QStringLiteral("radioKmd"));
    radioKmd->setToolTip(QStringLiteral("commands (on F last line)"));
    column->addWidget(radioKmd);
    clearbridleButton = new QPushButton(QStringLiteral("clear grup"));
    clearbridleButton->setObjectName(QStringLiteral("clearbridleButton"));
    clearbridleButton->setToolTip(QStringLiteral("clear selected line group"));
    column->addWidget(clearbridleButton);
    ropeswindow_checkBox = new QCheckBox(QStringLiteral(" 2D"));
    ropeswindow_checkBox->setObjectName(QStringLiteral("ropeswindow_checkBox"));
    brwindow_checkBox = new QCheckBox(QStringLiteral(" 3D"));
    brwindow_checkBox->setObjectName(QStringLiteral("brwindow_checkBox"));
    column->addWidget(ropeswindow_checkBox);
    column->addWidget(brwindow_checkBox);
    attachButton = new QToolButton;
    attachButton->setObjectName(QStringLiteral("attachButton"));
    attachButton->setText(QStringLiteral("Attach riser"));
    column->addWidget(attachButton);
    column->addStretch(1);
    row->addLayout(column);
    // Unlike the riser, table and relaxation widgets, this one is the real editor from the start,
    // which lets the constructor connect to it straight after Build_Form.
    graphix_widget = new GraphixWidget;
    graphix_widget->setContextMenuPolicy(Qt::CustomContextMenu);
    row->addWidget(graphix_widget, 1);

    connect(copy_Button, &QPushButton::pressed, this, &BridleDialog::on_copy_Button_pressed);
    connect(paste_Button, &QPushButton::pressed, this, &BridleDialog::on_paste_Button_pressed);
    connect(radioKmd, &QRadioButton::clicked, this, &BridleDialog::on_radioKmd_clicked);
    connect(clearbridleButton, &QPushButton::pressed, this, &BridleDialog::on_clearbridleButton_pressed);
    // The clicked signal comes from a user's action only, so ticking either box from code would
    // not open or close its window.
    connect(ropeswindow_checkBox, &QCheckBox::clicked, this, &BridleDialog::on_ropeswindow_checkBox_clicked);
    connect(brwindow_checkBox, &QCheckBox::clicked, this, &BridleDialog::on_brwindow_checkBox_clicked);
    connect(attachButton, &QToolButton::pressed, this, &BridleDialog::on_attachButton_pressed);
    return tab;
}

// ---- Plugged windows ----------------------------------------------------------

namespace {

// Puts w in the layout cell of the placeholder and makes the caller's pointer refer to w, hence
// the reference parameter. Plugging a second widget therefore replaces the first and still
// inherits its name, menu policy and tool tip.
void Replace_Placeholder(QWidget *&placeholder, QWidget *w)
{
    w->setObjectName(placeholder->objectName());
    w->setContextMenuPolicy(placeholder->contextMenuPolicy());
    w->setToolTip(placeholder->toolTip());
    // The larger value wins in each direction: a placeholder minimum of 320 x 240 and a widget
    // minimum of 0 x 240 give 320 x 240, so neither side's needs are lost.
    w->setMinimumSize(placeholder->minimumSize().expandedTo(w->minimumSize()));
    QLayout *layout = placeholder->parentWidget() ? placeholder->parentWidget()->layout() : nullptr;
    if (layout) {
        // replaceWidget hands back the layout item of the removed widget, and the caller has to
        // delete it. It gives null when the placeholder is not in the layout, which delete
        // accepts. The new widget gets the layout's parent as its owner.
        delete layout->replaceWidget(placeholder, w);
    }
    // Deleted from the event loop rather than at once, so events still pending for the old widget
    // do not meet a destroyed object. Its own connections go with it.
    placeholder->deleteLater();
    placeholder = w;
}

} // namespace

void BridleDialog::Plug_Riser_Editor(RaiserWidget *editor)
{
    Replace_Placeholder(raiser_widget, editor);
    riserEditor = editor;
    // UniqueConnection makes a repeated plug of the same editor harmless: without it each signal
    // would run its slot twice, for instance two resets for one press of Reset.
    connect(this, &BridleDialog::to_reset_raiser, editor, &RaiserWidget::Reset_Raiser, Qt::UniqueConnection);
    connect(this, &BridleDialog::to_select_raiser, editor, &RaiserWidget::Select_Raiser, Qt::UniqueConnection);
    connect(this, &BridleDialog::to_recalc_raiser, editor, &RaiserWidget::Recalculate_Raiser, Qt::UniqueConnection);
    connect(this, &BridleDialog::to_save_raiser, editor, &RaiserWidget::Save_raiser_data, Qt::UniqueConnection);
    connect(editor, &RaiserWidget::do_refresh_ropes, this, &BridleDialog::Refresh_Ropes, Qt::UniqueConnection);
}

void BridleDialog::Plug_Tables_Page(BridleView *page)
{
    Replace_Placeholder(br_table_widget, page);
    tablesPage = page;
    connect(this, &BridleDialog::to_bridle_view, page, &BridleView::getLineGrupData, Qt::UniqueConnection);
    connect(page, &BridleView::to_set_enable_linegrups, this, &BridleDialog::setEnableLineGrups, Qt::UniqueConnection);
}

void BridleDialog::Plug_Relaxation_Plot(RelaxBrakes *plot)
{
    // Has to be set before the swap, which reads the plot's minimum size; the fixed height makes
    // that minimum 240 high.
    plot->setFixedHeight(240);
    Replace_Placeholder(relaxwidget, plot);
    relaxPlot = plot;
}

RopesWidget *BridleDialog::Ropes_Window() const
{
    // Null until the first show has created the window.
    return ropesWindow;
}

RaiserWidget *BridleDialog::Riser_Editor() const
{
    return riserEditor;
}

BridleView *BridleDialog::Tables_Page() const
{
    return tablesPage;
}

RelaxBrakes *BridleDialog::Relaxation_Plot() const
{
    return relaxPlot;
}

void BridleDialog::Set_Ropes_Window_Factory(RopesWidget *(*factory)(QWidget *))
{
    // Takes effect only while no ropes window exists, since Create_RopesWindow keeps the one it
    // has.
    ropesFactory = factory;
}

void BridleDialog::Update_Relaxation()
{
    // The computation writes its result into the record and the plot then draws from there, so the
    // two calls cannot change places. Without a plot the record is still brought up to date.
    Compute_Brake_Relaxation(design);
    if (relaxPlot)
        relaxPlot->Update_Relaxation();
}

// ---- Show, Ok, Cancel -----------------------------------------------------------

void BridleDialog::showEvent(QShowEvent *event)
{
    // The base class goes first because everything below may change the record; a backup taken
    // later would make Cancel return to a state already altered by this show.
    BackupDialog::showEvent(event);   // the backup
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. The form is then still filled, and a second pass would drop the user's current
    // group.
    if (event->spontaneous())
        return;
    ++showCount;
    // Kept before the flag is cleared further down, so that reject can put it back.
    cellCountChangedAtShow = appState->cellCountChanged;
    // While this is set, the slots of the group count and of the slider return at once, and
    // filling the form is not mistaken for an edit.
    filling = true;
    Recalculate_Design(design);
    Take_Stored_Riser();
    design->currentGroup = 0;
    design->riserChanged = true;
    paste_Button->setEnabled(false);
    paste_Button->hide();
    {
        // A new maximum can move the slider by itself: standing at 50 with a last rib of 30 it
        // drops to 30. With the signals blocked, that move is not taken for a new brake centre.
        // The stored rib is put on the slider further down.
        const QSignalBlocker block(c_Slider_Box);
        c_Slider_Box->setMaximum(design->lastRib);
        c_Slider_Box->setMinimum(design->firstRib);
    }
    radioL[0]->setEnabled(true);
    radioL[0]->setChecked(false);
    for (int k = 1; k < 4; ++k)
        radioL[k]->setEnabled(false);
    radioKmd->setEnabled(false);
    Update_Relaxation();
    // No group is chosen while the form fills. Values of 0 or below also keep refresh_rrwidgets
    // from asking the tables page for a group.
    design->currentGroup = -1;
    emit to_select_grupline();
    emit to_refresh_rrwidgets();
    {
        const QSignalBlocker block(numlines_spinBox);
        numlines_spinBox->setValue(Active_Group_Count(design));
    }
    ShowActiveLineGrups(Active_Group_Count(design));
    Fold_Group_Fractions(design);
    if (appState->cellCountChanged) {
        // Attachment nodes fill the first 8 x (cellCount + 1) places of a group. With 40 cells
        // that is 328 places, with 42 it is 344, so line ends stored for the old count would point
        // at other nodes after the change.
        Clear_Groups_For_Cell_Count();
        appState->cellCountChanged = false;
    }
    Update_Relaxation();
    {
        const QSignalBlocker block(c_Slider_Box);
        c_Slider_Box->setValue(design->brakeCentreRib);
    }
    c_Slider_Box_label->setText(QString::number(design->brakeCentreRib));
    filling = false;
    // The two relaxation slots do not test the filling flag. When the box moves, its value goes
    // back into the record rounded to three decimals and held within 0..0.5: a stored 0.0304
    // becomes 0.03.
    mrlSpinBox->setValue(design->middleRelaxation);
    erlSpinBox->setValue(design->edgeRelaxation);
    for (int k = 0; k < 4; ++k) {
        pLEdit[k]->setText(QString::number(design->loadingDistribution[k], 'f', 2));
        Lpercent[k]->setText(QString::number(design->groupFractions[k], 'f', 2));
    }
    for (int r = 0; r < 7; ++r)
        weightSpin[r]->setValue(design->lineWeights[r]);
    // Rows A to G come from the record, while H is set to 1 at each show. When that moves the box,
    // the slot stores the 1 in lineWeights[7].
    weightSpin[7]->setValue(1);
    emit to_getallbridledata();
    // Both side windows are made at the first show and kept; on later shows these calls return at
    // once.
    Create_RopesWindow();
    Create_BrWindow();
    emit to_select_raiser();
    Show_Ropes_Totals();
}

void BridleDialog::Reload_Design()
{
    if (!isVisible() || showCount == 0) {
        // Closed: the side windows that stay open show the record as well.
        emit to_ropes_refresh();
        return;
    }
    // Open: the editors, the tables and the side windows take the record as it
    // is now, on the group chosen here; the backup of the show stays what Cancel
    // puts back. Every edit made here is in the record already.
    filling = true;
    // Comes before the editors are told to read anything, because the groups take their hanging
    // points and loads from the riser's lists.
    Take_Stored_Riser();
    if (appState->cellCountChanged) {
        // The groups of the new layout are the record's; this window has taken them.
        Erase_Line_Groups(design);
        appState->cellCountChanged = false;
    }
    {
        const QSignalBlocker block(c_Slider_Box);
        c_Slider_Box->setMaximum(design->lastRib);
        c_Slider_Box->setMinimum(design->firstRib);
        c_Slider_Box->setValue(design->brakeCentreRib);
    }
    c_Slider_Box_label->setText(QString::number(design->brakeCentreRib));
    Update_Relaxation();
    // The line editor takes the whole bridle first and the group second. currentGroup is left
    // alone in this branch, so the group the user had chosen is the one shown again.
    emit to_getallbridledata();
    emit to_select_grupline();
    emit to_refresh_rrwidgets();
    emit to_select_raiser();
    Show_Ropes_Totals();
    filling = false;
}

void BridleDialog::Take_Stored_Riser()
{
    // Every group's cascade hangs the group from the riser line that carries it,
    // read from the riser's working lists in the record. A design read from its
    // file holds the riser in the stored arrays only, and the lists stay empty
    // until the riser editor stores it again: the groups would hang from the
    // origin with no load. The stored arrays are the riser as it is.
    Rebuild_Line_Group(design->bridle.riserGroup);
}

void BridleDialog::Clear_Groups_For_Cell_Count()
{
    // The groups are emptied whatever their lists hold, so no consistency
    // question is asked on the way; the unused slot 0 goes too. The editor
    // then takes every group as the record holds it.
    Erase_Line_Groups(design);
    emit to_getallbridledata();
    // The numbers that have a slot: 2 to 5 for L1 to L4 and 7 for the brakes; 6 has none. Each is
    // selected in turn so that the editor takes it in its emptied state, and currentGroup is 7
    // afterwards.
    for (int group : {2, 3, 4, 5, 7}) {
        design->currentGroup = group;
        emit to_select_grupline();
        emit to_refresh_rrwidgets();
    }
}

void BridleDialog::Show_Ropes_Totals()
{
    // The totals are written to ropesLength and ropesArea in the record and read back from there.
    // They are not followed edit by edit, but worked out at a show, at a reload and on each return
    // to the loading tab.
    Compute_Ropes_Totals(design);
    sumropeslengthsEdit->setText(QString::number(design->ropesLength, 'f', 2));
    sumropessquareEdit->setText(QString::number(design->ropesArea, 'f', 2));
}

void BridleDialog::on_okButton_pressed()
{
    if (riserEditor)
        riserEditor->Refresh_Riser();
    // Sender and receivers share one thread, so each signal has done its work before the next line
    // runs. A group is first selected, then attached to the riser, then stored; saving before the
    // recalculation would keep the old positions. The riser was refreshed beforehand and is itself
    // saved after the groups.
    for (int group = 2; group <= 7; ++group) {
        design->currentGroup = group;
        emit to_select_grupline();
        emit to_recalc_bridle();
        emit to_save_bridle();
    }
    emit to_select_raiser();
    emit to_recalc_raiser();
    emit to_save_raiser();
    design->rebuild3D = true;
    design->riserChanged = true;
    accept();
}

void BridleDialog::on_cancelButton_pressed()
{
    // Goes through the virtual reject, the same path as the Escape key, so both ways out put back
    // the record and the cell count flag.
    reject();
}

void BridleDialog::reject()
{
    BackupDialog::reject();
    // The record is the one of the show again, and so is the request to empty its
    // groups: groups emptied at the show for a new cell count are to be emptied
    // again at the next one.
    if (showCount > 0)
        appState->cellCountChanged = cellCountChangedAtShow;
}

// ---- Windows ---------------------------------------------------------------------

void BridleDialog::Create_RopesWindow()
{
    // With no factory there is no ropes window, and the 2D box then does nothing.
    if (ropesWindow || !ropesFactory)
        return;
    // The dialog is passed as parent, so the window made by the factory from the constructor is
    // destroyed with it and needs no delete in the destructor.
    ropesWindow = ropesFactory(this);
    const QSize main = parentWidget() ? parentWidget()->size() : QSize(1024, 768);
    // At least a third of the main window in each direction; without a parent the assumed 1024 x
    // 768 gives 341 x 256.
    ropesWindow->setMinimumSize(main.width() / 3, main.height() / 3);
    ropesWindow->setAttribute(Qt::WA_AlwaysShowToolTips);
    connect(this, &BridleDialog::to_ropes_refresh, ropesWindow.data(), &RopesWidget::refreshRopes, Qt::UniqueConnection);
}

void BridleDialog::Create_BrWindow()
{
    if (bridle3DWindow)
        return;
    bridle3DWindow = new BrWidget(nullptr);
    const QSize main = parentWidget() ? parentWidget()->size() : QSize(1024, 768);
    bridle3DWindow->setMinimumSize(main.width() / 3, main.height() / 3);
    connect(this, &BridleDialog::to_ropes_refresh, bridle3DWindow, &BrWidget::reinitialize);
    // Made behind the early return above, hence once only. There is no UniqueConnection flag here,
    // so a second pass would run refresh_rrwidgets twice for each signal.
    connect(this, &BridleDialog::to_refresh_rrwidgets, this, &BridleDialog::refresh_rrwidgets);
}

void BridleDialog::refresh_rrwidgets()
{
    emit to_ropes_refresh();
    // With 0 or -1 no group is chosen and the tables have nothing to load; the side windows are
    // refreshed in either case.
    if (design->currentGroup > 0)
        emit to_bridle_view();
}

void BridleDialog::Refresh_Ropes()
{
    // Answers the line and riser editors after a change of theirs. It reaches the side windows but
    // not the tables page, unlike refresh_rrwidgets.
    emit to_ropes_refresh();
}

void BridleDialog::on_ropeswindow_checkBox_clicked()
{
    if (!ropesWindow)
        return;
    if (ropeswindow_checkBox->isChecked())
        ropesWindow->showNormal();
    else
        ropesWindow->close();
}

void BridleDialog::on_brwindow_checkBox_clicked()
{
    if (!bridle3DWindow)
        return;
    if (brwindow_checkBox->isChecked())
        bridle3DWindow->show();
    else
        bridle3DWindow->close();
}

// ---- Groups ----------------------------------------------------------------------

void BridleDialog::Select_Group(int group)
{
    design->currentGroup = group;
    emit to_select_grupline();
    emit to_refresh_rrwidgets();
}

void BridleDialog::on_radioL_clicked(int k)
{
    // L numbers are one below group numbers: L1 is group 2 and L4 is group 5.
    Select_Group(k + 1);
}

void BridleDialog::on_radioKmd_clicked()
{
    design->currentGroup = 7;
    // Choosing the brakes withdraws a pending paste; another copy is needed before Paste shows up
    // again.
    paste_Button->setEnabled(false);
    paste_Button->hide();
    emit to_select_grupline();
    emit to_refresh_rrwidgets();
}

void BridleDialog::ShowActiveLineGrups(int n)
{
    // The buttons are first put in the state for two groups, then the switch adds L3 and L4. A
    // count outside 2..4 leaves L1 and L2 visible and the text reads NONE.
    radioL0->show();
    radioL[0]->show();
    radioL[0]->setEnabled(true);
    radioL[1]->show();
    radioL[2]->setEnabled(false);
    radioL[2]->hide();
    radioL[3]->setEnabled(false);
    radioL[3]->hide();
    QString text;
    switch (n) {
    case 2:
        text = QStringLiteral("L1:L2");
        radioL[0]->setEnabled(true);
        radioL[1]->setEnabled(true);
        break;
    case 3:
        text = QStringLiteral("L1:L2:L3");
        for (int k = 0; k < 3; ++k)
            radioL[k]->setEnabled(true);
        radioL[2]->show();
        break;
    case 4:
        text = QStringLiteral("L1:L2:L3:L4");
        for (int k = 0; k < 4; ++k)
            radioL[k]->setEnabled(true);
        radioL[2]->show();
        radioL[3]->show();
        break;
    default:
        text = QStringLiteral("NONE");
        break;
    }
    activelinegrupEdit->setText(text);
    // The radio buttons are exclusive: checking "no select" unchecks the others.
    radioL0->setChecked(true);
}

void BridleDialog::setEnableLineGrups()
{
    // Sets only which buttons can be used; which ones are visible is left to ShowActiveLineGrups.
    // With three active groups L1, L2, L3 and BR can be chosen and L4 cannot.
    const int n = Active_Group_Count(design);
    radioL[0]->setEnabled(true);
    radioL[1]->setEnabled(true);
    radioL[2]->setEnabled(n > 2);
    radioL[3]->setEnabled(n > 3);
    radioKmd->setEnabled(true);
}

void BridleDialog::on_numlines_spinBox_valueChanged(int n)
{
    // Nothing is asked when the form is being filled or when the count equals the stored one, as
    // the riser is cleared for a real change only.
    if (filling || n == design->activeLineGroups)
        return;
    if (Confirm_Box(QStringLiteral(" warning: Riser will be cleared !"), QStringLiteral("Ok / Cancel ?"))) {
        // The new count is stored before the signal, so that the reset finds it in the record.
        design->activeLineGroups = n;
        emit to_reset_raiser();
    }
}

void BridleDialog::on_pLEdit_textChanged(int k, const QString &text)
{
    // Runs at each keystroke: typing 0.5 stores the intermediate readings too, and the side
    // windows are refreshed each time.
    design->loadingDistribution[k - 1] = Point_Number(text);
    emit to_ropes_refresh();
}

void BridleDialog::on_weight_spin_valueChanged(int row, int v)
{
    if (row >= 0 && row < 8)
        design->lineWeights[row] = v;
}

void BridleDialog::on_c_Slider_Box_valueChanged(int p)
{
    if (filling)
        return;
    // lastRib is cast because qMin needs both arguments of the same type. The limit keeps the
    // brake centre on an existing rib even if the slider's range is wider.
    design->brakeCentreRib = qMin(p, int(design->lastRib));
    Update_Relaxation();
    {
        // The slider is set to the rib actually stored. Unblocked, a corrected value would call
        // this slot again from inside itself.
        const QSignalBlocker block(c_Slider_Box);
        c_Slider_Box->setValue(design->brakeCentreRib);
    }
    c_Slider_Box_label->setText(QString::number(design->brakeCentreRib));
    emit to_ropes_refresh();
}

void BridleDialog::on_mrlSpinBox_valueChanged(double v)
{
    // The same upper limit as the spin box, kept here as well for a call that does not come from
    // it.
    design->middleRelaxation = qMin(v, 0.5);
    Update_Relaxation();
    emit to_ropes_refresh();
}

void BridleDialog::on_erlSpinBox_valueChanged(double v)
{
    design->edgeRelaxation = qMin(v, 0.5);
    Update_Relaxation();
    emit to_ropes_refresh();
}

void BridleDialog::on_clearbridleButton_pressed()
{
    const int g = design->currentGroup;
    QString text;
    // The question names the group the way the user sees it: group 3 is announced as L2, group 7
    // as the brakes.
    if (g >= 2 && g <= 5)
        text = QStringLiteral("  Selected bridle grup L%1  will be cleared ").arg(g - 1);
    else if (g == 7)
        text = QStringLiteral("  L-Brakes bridle grup will be cleared ");
    if (Confirm_Box(text, QStringLiteral("OK ?"))) {
        emit to_clear_linegrup();
        emit to_refresh_rrwidgets();
    }
}

void BridleDialog::on_resetBridleButton_clicked()
{
    if (!Confirm_Box(QStringLiteral(" WARNING ..."), QStringLiteral(" all existing bridle grups wil be erased !!")))
        return;
    // Each clear acts on currentGroup, so it is set anew on each pass and stands at 7 when the
    // loop ends.
    for (int g = 1; g <= 7; ++g) {
        design->currentGroup = g;
        emit to_clear_linegrup();
        emit to_refresh_rrwidgets();
    }
}

void BridleDialog::on_copy_Button_pressed()
{
    paste_Button->setEnabled(true);
    paste_Button->show();
    emit to_copylinegrup();
    paste_Button->repaint();
}

void BridleDialog::on_paste_Button_pressed()
{
    if (!paste_Button->isEnabled())
        return;
    emit to_pastelinegrup();
    // One copy serves one paste: the button goes away again until the next copy.
    paste_Button->setEnabled(false);
    paste_Button->hide();
    paste_Button->repaint();
}

void BridleDialog::on_attachButton_pressed()
{
    // Index 2 is the Riser tab. The change of tab runs on_tabWidget_currentChanged, which
    // refreshes the riser and selects it.
    tabWidget->setCurrentIndex(2);
}

void BridleDialog::on_resetButton_clicked()
{
    emit to_reset_raiser();
}

void BridleDialog::on_tabWidget_currentChanged(int i)
{
    Highlight_Current_Tab(i, font(), tabWidget);
    // On the loading tab, and with index -1 for no tab, no group can be chosen; the other tabs
    // enable the buttons by the active count.
    if (i <= 0) {
        for (QRadioButton *r : radioL)
            r->setEnabled(false);
        radioKmd->setEnabled(false);
    } else {
        setEnableLineGrups();
    }
    // The cases follow the order of the addTab calls in Build_Form, so a tab inserted there shifts
    // these numbers and the index used by on_attachButton_pressed. The Tips tab, index 4, needs no
    // preparation.
    switch (i) {
    case 0:
        // Lines may have been changed on the other tabs since the totals were last worked out.
        Show_Ropes_Totals();
        update();
        break;
    case 1:
        graphix_widget->Activate_Bridle_Model();
        break;
    case 2:
        if (riserEditor)
        riserEditor->Refresh_Riser();
        emit to_select_raiser();
        break;
    case 3:
        if (tablesPage)
            tablesPage->Enter_Tables_Page();
        break;
    default:
        break;
    }
}
