/*
 * Builds the five-tab form over a rib editor view and keeps three things in step: the controls,
 * the design record and the drawing. On show the twist is put to 0 and the design recalculated;
 * then the controls are filled from the design, and the values as the controls hold them are
 * written back. From then on a slider or text change goes straight into the design through a slot,
 * which also rebuilds the affected curve where there is one. The form has to exist before the
 * slots are connected, and Ok has to put the twist back before the 3D view is asked to redraw.
 */
#include "structure/miscportdialog.h"

#include "patterns/ribpattern.h"
#include "record/globals.h"
#include "ui/inputhelpers.h"
#include "ui/redrawtarget.h"
#include "recompute/recompute.h"
#include "structure/crossedit.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// The object name is what later ties the slider to its slot, as in upSlider and
// on_upSlider_valueChanged, so it has to match the slot name exactly. The range starts at 0, and a
// value set outside it is held at the nearer end.
QSlider *Slider(QWidget *parent, const char *name, int maximum)
{
    auto *s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, maximum);
    return s;
}

// Adds a tab page with a raised frame inside and returns the frame, still without a layout, so
// that the caller can put its own grid on it. The page, its layout and the frame belong to the tab
// widget through their Qt parents and need no delete.
QFrame *Panel(QTabWidget *tabs, const QString &title)
{
    auto *page = new QWidget(tabs);
    auto *outer = new QVBoxLayout(page);
    auto *panel = new QFrame(page);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    outer->addWidget(panel);
    tabs->addTab(page, title);
    return panel;
}

} // namespace

MiscPortDialog::MiscPortDialog(QWidget *parent)
    : BackupDialog(parent), design(Current_Design())
{
    setObjectName(QStringLiteral("MiscPortDialog"));
    setWindowTitle(QStringLiteral("Miniribs and reinforcements"));
    Build_Form();
    // Finds the on_<object>_<signal> slots by the object names of the children, so it must come
    // after Build_Form. A renamed widget or slot still compiles but is no longer connected. It
    // also means that what Build_Form sets on the controls runs none of these slots.
    QMetaObject::connectSlotsByName(this);
    // Both buttons act when pressed, not when released. Their slots are not named in the on_
    // pattern, so they need these explicit connections.
    connect(btnOK, &QPushButton::pressed, this, &MiscPortDialog::quit);
    connect(btnCancel, &QPushButton::pressed, this, &MiscPortDialog::quit_cancel);
    // The main window is the parent; its slot rebuilds the 3D view.
    Connect_Redraw(this, &MiscPortDialog::toglwidget, parent);
}

// Lays out the tabs in row 0, the editor view in row 1 and the buttons in row 2. The view has the
// only stretch factor and so takes the extra height. No design value is read here; showEvent fills
// the controls.
void MiscPortDialog::Build_Form()
{
    resize(925, 731);
    setModal(true);
    setWindowModality(Qt::ApplicationModal);
    QFont f(QStringLiteral("Noto Sans"));
    f.setPointSize(12);
    f.setWeight(QFont::Normal);
    setFont(f);
    setStyleSheet(QStringLiteral("background-color: rgb(171, 171, 171);"));

    auto *grid = new QGridLayout(this);
    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tabWidget->setMinimumSize(750, 230);
    grid->addWidget(tabWidget, 0, 0);
    crossport_widget = new CrossEdit(this);
    // The view is shown before the dialog's own show runs: it is laid out at the
    // end of that, once the backup is taken and the twist is held at 0.
    crossport_widget->Set_Prepare_On_Show(false);
    grid->addWidget(crossport_widget, 1, 0);
    grid->setRowStretch(1, 1);

    // "milar"
    QFrame *p = Panel(tabWidget, QStringLiteral("milar"));
    auto *g = new QGridLayout(p);
    startmilarSlider = Slider(p, "startmilarSlider", 90);
    endmilarSlider = Slider(p, "endmilarSlider", 70);
    resetmilarButton = new QToolButton(p);
    resetmilarButton->setObjectName(QStringLiteral("resetmilarButton"));
    resetmilarButton->setText(QStringLiteral("Refresh"));
    g->addWidget(new QLabel(QStringLiteral("UP"), p), 0, 0);
    g->addWidget(startmilarSlider, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("DOWN"), p), 1, 0);
    g->addWidget(endmilarSlider, 1, 1);
    g->addWidget(resetmilarButton, 2, 1, Qt::AlignLeft);

    // "Rear minribs"
    p = Panel(tabWidget, QStringLiteral("Rear minribs"));
    g = new QGridLayout(p);
    rearribposSlider = Slider(p, "rearribposSlider", 50);
    // Puts 0 at the right end, so the value grows as the handle moves left.
    rearribposSlider->setInvertedAppearance(true);
    rearribposSlider->setPageStep(2);
    rearrib_cavityEdit = new QLineEdit(p);
    rearrib_cavityEdit->setObjectName(QStringLiteral("rearrib_cavityEdit"));
    rearrib_cavityEdit->setMaxLength(10);
    rearribsEdit = new QLineEdit(p);
    rearribsEdit->setObjectName(QStringLiteral("rearribsEdit"));
    rearribsEdit->setMaxLength(255);
    resetrearButton = new QPushButton(QStringLiteral("reset"), p);
    resetrearButton->setObjectName(QStringLiteral("resetrearButton"));
    g->addWidget(new QLabel(QStringLiteral("REAR MINIRIB "), p), 0, 0);
    g->addWidget(rearribposSlider, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Cavity factor (0, 0.5):"), p), 1, 0);
    g->addWidget(rearrib_cavityEdit, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("selection to build:"), p), 2, 0);
    g->addWidget(rearribsEdit, 2, 1);
    g->addWidget(resetrearButton, 2, 2);

    // "Front miniribs"
    p = Panel(tabWidget, QStringLiteral("Front miniribs"));
    g = new QGridLayout(p);
    startfrontSlider = Slider(p, "startfrontSlider", 75);
    endfrontSlider = Slider(p, "endfrontSlider", 60);
    frontribsEdit = new QLineEdit(p);
    frontribsEdit->setObjectName(QStringLiteral("frontribsEdit"));
    frontribsEdit->setMaxLength(255);
    resetfrontButton = new QPushButton(QStringLiteral("reset"), p);
    resetfrontButton->setObjectName(QStringLiteral("resetfrontButton"));
    g->addWidget(new QLabel(QStringLiteral("up:"), p), 0, 0);
    g->addWidget(startfrontSlider, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("down:"), p), 1, 0);
    g->addWidget(endfrontSlider, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("selection to build:"), p), 2, 0);
    g->addWidget(frontribsEdit, 2, 1);
    g->addWidget(resetfrontButton, 2, 2);

    // "UPPER reinf."
    p = Panel(tabWidget, QStringLiteral("UPPER reinf."));
    g = new QGridLayout(p);
    // 500 is just the widest range the rod sliders can have. showEvent lowers the four maximums to
    // the room found on the ribs.
    upSlider = Slider(p, "upSlider", 500);
    dwSlider = Slider(p, "dwSlider", 500);
    for (QSlider *s : {upSlider, dwSlider}) {
        // Reverses the wheel and the keys but not the picture: Page Up lowers the value, here by a
        // page step of 10.
        s->setInvertedControls(true);
        s->setPageStep(10);
    }
    upLabel = new QLabel(QStringLiteral("000"), p);
    upLabel->setObjectName(QStringLiteral("upLabel"));
    dwLabel = new QLabel(QStringLiteral("000"), p);
    dwLabel->setObjectName(QStringLiteral("dwLabel"));
    resetrodsButton = new QPushButton(QStringLiteral("REFRESH"), p);
    resetrodsButton->setObjectName(QStringLiteral("resetrodsButton"));
    g->addWidget(new QLabel(QStringLiteral("Upper side"), p), 0, 0);
    g->addWidget(upSlider, 0, 1);
    g->addWidget(upLabel, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Lower side"), p), 1, 0);
    g->addWidget(dwSlider, 1, 1);
    g->addWidget(dwLabel, 1, 2);
    g->addWidget(resetrodsButton, 2, 1, Qt::AlignLeft);

    // "LOWER reinf."
    p = Panel(tabWidget, QStringLiteral("LOWER reinf."));
    g = new QGridLayout(p);
    rightSlider = Slider(p, "rightSlider", 500);
    leftSlider = Slider(p, "leftSlider", 500);
    for (QSlider *s : {rightSlider, leftSlider}) {
        s->setInvertedControls(true);
        s->setPageStep(10);
    }
    // The left slider has its 0 at the right end, so dragging it left lengthens the left side,
    // while the right slider grows to the right.
    leftSlider->setInvertedAppearance(true);
    rightLabel = new QLabel(QStringLiteral("000"), p);
    rightLabel->setObjectName(QStringLiteral("rightLabel"));
    leftLabel = new QLabel(QStringLiteral("000"), p);
    leftLabel->setObjectName(QStringLiteral("leftLabel"));
    resetrodsButton_2 = new QPushButton(QStringLiteral("REFRESH"), p);
    resetrodsButton_2->setObjectName(QStringLiteral("resetrodsButton_2"));
    g->addWidget(new QLabel(QStringLiteral("Right side"), p), 0, 0);
    g->addWidget(rightSlider, 0, 1);
    g->addWidget(rightLabel, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Left side"), p), 1, 0);
    g->addWidget(leftSlider, 1, 1);
    g->addWidget(leftLabel, 1, 2);
    g->addWidget(resetrodsButton_2, 2, 1, Qt::AlignLeft);

    // Opens on the rear mini ribs. The slots are not connected yet, so the tab highlight does not
    // run for this change.
    tabWidget->setCurrentIndex(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("Ok"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {btnOK, btnCancel}) {
        b->setMaximumSize(85, 28);
        b->setAutoDefault(true);
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, 2, 0);
}

// ---- Show, Ok, Cancel -------------------------------------------------------------------

void MiscPortDialog::showEvent(QShowEvent *event)
{
    // The backup is taken first, with the twist as it stands, so that Cancel,
    // Escape and closing bring the twist back with everything else.
    BackupDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Going on would save the twist again while it is held at 0, and Ok would then put
    // back 0 instead of the real value.
    if (event->spontaneous())
        return;
    savedTwist = design->twistAt90;
    design->twistAt90 = 0;
    // The recalculation has to follow the change of twist and precede the room measurement below,
    // so that the slider limits are taken from the untwisted design.
    Recalculate_Design(design);

    // The reinforcements stay inside the profile of every rib: the sliders reach
    // no farther, and an extent beyond them comes back as the slider holds it.
    const ReinforcementRoom room = Reinforcement_Room(design);
    // Maximums are set before values because a slider cuts a value to the range it has at that
    // moment. With a maximum of 120 left from an earlier show and 300 now, a stored 250 set first
    // would end up as 120. A negative room gives a maximum of 0, and a room of 620 gives 500.
    upSlider->setMaximum(std::clamp(room.upperBefore, 0, 500));
    dwSlider->setMaximum(std::clamp(room.upperAfter, 0, 500));
    leftSlider->setMaximum(std::clamp(room.lowerLeft, 0, 500));
    rightSlider->setMaximum(std::clamp(room.lowerRight, 0, 500));
    upSlider->setValue(design->upperReinforcementExtent[0]);
    dwSlider->setValue(design->upperReinforcementExtent[1]);
    leftSlider->setValue(design->lowerReinforcementExtent[0]);
    rightSlider->setValue(design->lowerReinforcementExtent[1]);
    // The value slots do not cover every case: a slider sends no signal when its held value stays
    // the same. With the slider at 0 and a stored extent of -5, setValue leaves 0 and is silent,
    // so the design gets its 0 from here.
    design->upperReinforcementExtent[0] = upSlider->value();
    design->upperReinforcementExtent[1] = dwSlider->value();
    design->lowerReinforcementExtent[0] = leftSlider->value();
    design->lowerReinforcementExtent[1] = rightSlider->value();
    // The slider takes whole numbers only, so the fraction is dropped: 12.7 becomes 12. The
    // slider's value is stored in the design further down.
    rearribposSlider->setValue(int(std::trunc(design->rearMiniRibPercent)));
    rearribsEdit->setText(Format_Rib_List(design, design->rearMiniRibFlags));
    startfrontSlider->setValue(design->frontMiniRibBefore);
    endfrontSlider->setValue(design->frontMiniRibAfter);
    startmilarSlider->setValue(design->mylarBefore);
    endmilarSlider->setValue(design->mylarAfter);
    frontribsEdit->setText(Format_Rib_List(design, design->frontMiniRibFlags));
    // Setting a different text runs the edit's slot, which stores the rounded number: 0.256 is
    // shown as 0.26 and the design then holds 0.26.
    rearrib_cavityEdit->setText(QString::number(design->rearRibCavity, 'f', 2));

    // Both lists are read back explicitly because setText sends no signal when the text is the one
    // already in the box. The flags then agree with what the boxes show in either case.
    Parse_Rib_List(design, frontribsEdit->text(), design->frontMiniRibFlags);
    Parse_Rib_List(design, rearribsEdit->text(), design->rearMiniRibFlags);
    design->rearMiniRibPercent = rearribposSlider->value();
    // Comes last, when the twist is 0 and the control values are in the design, since the view is
    // told in Build_Form not to prepare itself on show.
    crossport_widget->Prepare_View();
    crossport_widget->update();
}

void MiscPortDialog::quit()
{
    // The twist must be back before the recalculation, or the derived data would stay those of the
    // untwisted wing. The rebuild flag is set before the signal so that the receiving slot already
    // finds it.
    design->twistAt90 = savedTwist;
    Recalculate_Design(design);
    design->rebuild3D = true;
    emit toglwidget();
    accept();
}

void MiscPortDialog::quit_cancel()
{
    // savedTwist is not needed on this path: the record taken at the show still has the real twist
    // and brings it back.
    reject();
}

// ---- Controls ------------------------------------------------------------------------

void MiscPortDialog::on_upSlider_valueChanged(int v)
{
    // Element 0 of the upper pair is the extent before the rod and element 1 the extent after it.
    // Both shape one rod, so either slider stores its own element first and then has the whole rod
    // built again.
    design->upperReinforcementExtent[0] = v;
    upLabel->setText(QStringLiteral("%1").arg(v));
    crossport_widget->Build_Upper_Rod();
    crossport_widget->update();
}

void MiscPortDialog::on_dwSlider_valueChanged(int v)
{
    design->upperReinforcementExtent[1] = v;
    dwLabel->setText(QStringLiteral("%1").arg(v));
    crossport_widget->Build_Upper_Rod();
    crossport_widget->update();
}

void MiscPortDialog::on_leftSlider_valueChanged(int v)
{
    // The lower pair is ordered left, right. As with the upper rod, the build has to follow the
    // store so that it works with the new extent.
    design->lowerReinforcementExtent[0] = v;
    leftLabel->setText(QStringLiteral("%1").arg(v));
    crossport_widget->Build_Lower_Rod();
    crossport_widget->update();
}

void MiscPortDialog::on_rightSlider_valueChanged(int v)
{
    design->lowerReinforcementExtent[1] = v;
    rightLabel->setText(QStringLiteral("%1").arg(v));
    crossport_widget->Build_Lower_Rod();
    crossport_widget->update();
}

void MiscPortDialog::on_rearribsEdit_textChanged(const QString &text)
{
    // Runs at each change of the text, so a half-typed list is parsed into the flags as well.
    Parse_Rib_List(design, text, design->rearMiniRibFlags);
}

void MiscPortDialog::on_frontribsEdit_textChanged(const QString &text)
{
    Parse_Rib_List(design, text, design->frontMiniRibFlags);
}

void MiscPortDialog::on_startfrontSlider_valueChanged(int v)
{
    // The front mini rib sliders need a repaint and no build call, unlike the rods and the mylar,
    // whose curves are built before the view is drawn.
    design->frontMiniRibBefore = v;
    crossport_widget->update();
}

void MiscPortDialog::on_endfrontSlider_valueChanged(int v)
{
    design->frontMiniRibAfter = v;
    crossport_widget->update();
}

void MiscPortDialog::on_startmilarSlider_valueChanged(int v)
{
    // The spline is built after the new reach is stored and before the repaint is requested, so
    // the view does not draw the old curve.
    design->mylarBefore = v;
    crossport_widget->Build_Mylar_Spline();
    crossport_widget->update();
}

void MiscPortDialog::on_endmilarSlider_valueChanged(int v)
{
    design->mylarAfter = v;
    crossport_widget->Build_Mylar_Spline();
    crossport_widget->update();
}

void MiscPortDialog::on_rearribposSlider_valueChanged(int)
{
    design->rearMiniRibPercent = rearribposSlider->value();
    crossport_widget->update();
}

void MiscPortDialog::on_rearrib_cavityEdit_textChanged(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    design->rearRibCavity = ok ? v : 0;
    crossport_widget->update();
}

void MiscPortDialog::on_tabWidget_currentChanged(int i)
{
    Highlight_Current_Tab(i, font(), tabWidget);
    crossport_widget->update();
}

// Shared by both reset buttons; declining the question leaves flags and text as they were. The
// flags are set before the text is made from them, and the changed text then goes through the
// edit's slot and is parsed into the same array.
void MiscPortDialog::Reset_Mini_Rib_Flags(bool rear)
{
    if (!Confirm_Box(QStringLiteral("resetting value"), QStringLiteral("are you going to do this ?")))
        return;
    bool *flags = rear ? design->rearMiniRibFlags : design->frontMiniRibFlags;
    // All 66 entries are cleared first so that none beyond the last cell stays set. With lastRib
    // at 30, entries 0 to 29 become true and 30 to 65 stay false.
    std::fill(flags, flags + 66, false);
    for (int i = 0; i < design->lastRib && i < 66; ++i)
        flags[i] = true;
    (rear ? rearribsEdit : frontribsEdit)->setText(Format_Rib_List(design, flags));
    if (rear)
        design->rearMiniRibPercent = 0;
    crossport_widget->update();
}

void MiscPortDialog::on_resetrearButton_pressed()
{
    Reset_Mini_Rib_Flags(true);
}

void MiscPortDialog::on_resetfrontButton_pressed()
{
    Reset_Mini_Rib_Flags(false);
}

void MiscPortDialog::on_resetmilarButton_clicked()
{
    // This slot follows clicked while the other reset slots follow pressed; the ending of the slot
    // name picks the signal.
    if (Confirm_Box(QStringLiteral(" reset milar in-spline ?"), QStringLiteral(" Y or Cancel")))
        crossport_widget->Reset_Mylar_Spline();
}

void MiscPortDialog::on_resetrodsButton_pressed()
{
    if (Confirm_Box(QStringLiteral("reset rod position"), QStringLiteral(" Ok or Cancel ?")))
        crossport_widget->Reset_Upper_Rod();
}

void MiscPortDialog::on_resetrodsButton_2_pressed()
{
    if (Confirm_Box(QStringLiteral("reset rod position"), QStringLiteral(" Ok or Cancel ?")))
        crossport_widget->Reset_Lower_Rod();
}
