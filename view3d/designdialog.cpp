/*
 * Builds and runs a modal dialog with four tabs: curve editors for the top and bottom surface, a
 * painter for coloured regions and a textured canopy view. The tab index drives the work, since
 * changing tabs activates an editor's side or refreshes the canopy. Colours go from the picker to
 * the painter, are stored when colouring is switched off, and reach the canopy as an image that is
 * painted first and loaded after. The check boxes are set from code as well as by the user, and
 * the clicked slots answer the user alone.
 */
#include "view3d/designdialog.h"

#include "record/globals.h"
#include "record/recordhelpers.h"
#include "ui/inputhelpers.h"
#include "view3d/colorpicker.h"
#include "view3d/nurbswidget.h"

#include "view3d/editsplineup.h"
#include "view3d/pattspline.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// An empty string becomes a paragraph holding a line break, so it shows as a blank line. The text
// is escaped so that characters such as < and & appear as typed.
QString Bold_Paragraphs(const QStringList &lines, bool bold)
{
    QString html = QStringLiteral("<html><body>");
    for (const QString &line : lines) {
        if (line.isEmpty())
            html += QStringLiteral("<p><br/></p>");
        else if (bold)
            html += QStringLiteral("<p><b>") + line.toHtmlEscaped() + QStringLiteral("</b></p>");
        else
            html += QStringLiteral("<p>") + line.toHtmlEscaped() + QStringLiteral("</p>");
    }
    return html + QStringLiteral("</body></html>");
}

// These lines are common to both surface tabs; each tab adds its own lines to a copy, so the
// shared list stays as it is.
const QStringList &Spline_Tips()
{
    static const QStringList tips = {
        QStringLiteral("RIGHT Button: context menu for actions like: add spline point,remove etc..."),
        QStringLiteral("LEFT Button - update selected spline"),
        QStringLiteral("if spline is selected .... select spline's control point "),
        QStringLiteral("then move control point to somewhere"),
    };
    return tips;
}

QWidget *Named(QWidget *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

}

DesignDialog::DesignDialog(QWidget *parent)
    : QDialog(parent)
{
    current_color = QColor();
    Setup_Form();
    // The pointer is taken once and used at every later show and click, so the record must stay
    // valid for as long as the dialog is in use.
    design = Current_Design();
    Set_Design_Side(design, 'U');
}

void DesignDialog::Setup_Form()
{
    setObjectName(QStringLiteral("DesignDialog"));
    setWindowTitle(QStringLiteral("Design dialog"));
    setWindowModality(Qt::ApplicationModal);
    setModal(true);
    setSizeGripEnabled(false);
    resize(810, 641);

    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));

    // Top surface.
    tab_0 = Named(new QWidget, "tab_0");
    design_widget_up = new EditSplineUP(tab_0);
    design_widget_up->setObjectName(QStringLiteral("design_widget_up"));
    // With tracking on, the editor gets move events for the bare pointer too, not just while a
    // button is held.
    design_widget_up->setMouseTracking(true);
    label_3 = new QLabel(QStringLiteral("splines toolTip"));
    label_3->setObjectName(QStringLiteral("label_3"));
    label_3->setToolTip(Bold_Paragraphs(Spline_Tips() + QStringList{
        QString(), QStringLiteral("MIDDLE Button: select spline (if any)  "),
        QStringLiteral("with middle button down, spline can be also  translated up and down  moving mouse up or down"),
        QString()}, true));
    checkBillowLine = new QCheckBox(QStringLiteral("create upside  front billow line"));
    checkBillowLine->setObjectName(QStringLiteral("checkBillowLine"));
    {
        auto *row = new QHBoxLayout;
        row->addWidget(label_3);
        row->addStretch(1);
        row->addWidget(checkBillowLine);
        // The label and check box were created without a parent. Once the row joins this layout,
        // tab_0 becomes their parent and will delete them.
        auto *column = new QVBoxLayout(tab_0);
        column->addWidget(design_widget_up, 1);
        column->addLayout(row);
    }
    tabWidget->addTab(tab_0, QStringLiteral("TOP SURFACE design"));

    // Bottom surface.
    tab_1 = Named(new QWidget, "tab_1");
    design_widget_down = new EditSplineUP(tab_1);
    design_widget_down->setObjectName(QStringLiteral("design_widget_down"));
    design_widget_down->setMouseTracking(true);
    label_4 = new QLabel(QStringLiteral("splines toolTip"));
    label_4->setObjectName(QStringLiteral("label_4"));
    label_4->setToolTip(Bold_Paragraphs(
        Spline_Tips() + QStringList{QString(), QStringLiteral("MIDDLE Button: select spline (if any)")}, true));
    {
        auto *column = new QVBoxLayout(tab_1);
        column->addWidget(design_widget_down, 1);
        column->addWidget(label_4);
    }
    tabWidget->addTab(tab_1, QStringLiteral("BOTTOM SURFACE design"));

    // Colour regions.
    tab_2 = Named(new QWidget, "tab_2");
    patt_widget = new PattSpline(tab_2);
    patt_widget->setObjectName(QStringLiteral("patt_widget"));
    patt_widget->setMouseTracking(true);
    patt_widget->setCursor(Qt::ArrowCursor);
    // StrongFocus lets the painter take the keyboard by click and by Tab, which a plain QWidget
    // does not.
    patt_widget->setFocusPolicy(Qt::StrongFocus);
    label_2 = new QLabel(QStringLiteral("TOOL TIP"));
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setToolTip(Bold_Paragraphs({QStringLiteral("Middle button - translate patterns in the plane"),
                                         QStringLiteral("Wheel - zoom patterns"),
                                         QStringLiteral("Left buton - click on pattern to drop selected color on it"),
                                         QStringLiteral("Right button:  show design warnings")},
                                        false));
    pushButton = new QPushButton(QStringLiteral("set light gray color"));
    pushButton->setObjectName(QStringLiteral("pushButton"));
    coloring_checkBox = new QCheckBox(QStringLiteral("enable coloring"));
    coloring_checkBox->setObjectName(QStringLiteral("coloring_checkBox"));
    coloring_checkBox->setChecked(false);
    colorButton = new QToolButton;
    colorButton->setObjectName(QStringLiteral("colorButton"));
    colorButton->setText(QStringLiteral("select color"));
    saveButton = new QPushButton(QStringLiteral("Save and  Preview"));
    saveButton->setObjectName(QStringLiteral("saveButton"));
    {
        auto *row = new QHBoxLayout;
        row->addWidget(label_2);
        row->addStretch(1);
        row->addWidget(pushButton);
        row->addWidget(coloring_checkBox);
        row->addWidget(colorButton);
        row->addWidget(saveButton);
        auto *column = new QVBoxLayout(tab_2);
        column->addWidget(patt_widget, 1);
        column->addLayout(row);
    }
    tabWidget->addTab(tab_2, QStringLiteral("Texture colors"));

    // Textured canopy.
    tab = Named(new QWidget, "tab");
    nurbswidget = new NurbsWidget(tab);
    // A disabled widget still paints but gets no mouse or keyboard input. The first "Save and
    // Preview" enables the view, and it stays enabled from then on.
    nurbswidget->setEnabled(false);
    nurbswidget->Texture_From_Owner(true);   // Show_Current_Canopy paints and loads it
    {
        auto *column = new QVBoxLayout(tab);
        column->addWidget(nurbswidget, 1);
    }
    tabWidget->addTab(tab, QString());
    tabWidget->setCurrentIndex(0);

    exitButton = new QPushButton(QStringLiteral("ok exit"));
    exitButton->setObjectName(QStringLiteral("exitButton"));
    exitButton->setAutoDefault(true);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(exitButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabWidget, 1);
    layout->addLayout(bottom);

    // Connects each on_<object>_<signal> slot to the child with that object name, so renaming a
    // child cuts off its slot. It has to come after the layouts, when all the children belong to
    // the dialog. Coming last also means that the tab changes during setup reach no slot, at a
    // time when design is not yet set.
    QMetaObject::connectSlotsByName(this);
}

void DesignDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Set_Design_Side(design, 'U');
    colorButton->setEnabled(true);
    // setChecked does not emit clicked, so on_coloring_checkBox_clicked stays quiet and the
    // painter has to be told separately.
    coloring_checkBox->setChecked(false);
    patt_widget->Set_Coloring(false);
    checkBillowLine->setChecked(design->noseLineOn);
    // Connected at the first show. The flag and UniqueConnection both keep later shows from adding
    // a second connection, which would paint the image twice for one signal.
    if (!texture_connected) {
        connect(this, &DesignDialog::set_texture, nurbswidget, &NurbsWidget::Create_DesignImage,
                Qt::UniqueConnection);
        texture_connected = true;
    }
    // Showing the dialog changes no tab, so on_tabWidget_currentChanged does not run and the
    // canopy needs its refresh from here.
    if (tabWidget->currentIndex() == 3)
        Show_Current_Canopy();   // opened again on the canopy: the design may have changed since
}

void DesignDialog::Show_Current_Canopy()
{
    // The canopy's texture is a file the view reads; a design just opened, saved
    // under a new name or changed elsewhere has none that fits. It is painted
    // now from the design's regions and colours as they stand: while the painter
    // is in use its regions are current, otherwise they are built again.
    if (!coloring_checkBox->isChecked())
        patt_widget->Set_Design(design);
    // The image must be painted before the view loads it; the other way round the canopy would
    // show the previous texture.
    nurbswidget->Create_DesignImage();
    nurbswidget->reinitialize();
}

// A close event arrives accepted, so the empty body lets the window close. QDialog's own handler,
// which would call reject(), is not run.
void DesignDialog::closeEvent(QCloseEvent *)
{
}

// Switching the button off is also what stores the painted colours; switching it on stores
// nothing. Unticking the box and "Save and  Preview" both end colouring through here.
void DesignDialog::Set_Color_Button(bool on)
{
    colorButton->setEnabled(on);
    if (!on)
        patt_widget->Store_Color_Regions();
}

void DesignDialog::on_coloring_checkBox_clicked()
{
    // clicked comes after the box has toggled, so this is the new state. When it is off, the
    // colours are stored before the painter is told that colouring has ended.
    const bool on = coloring_checkBox->isChecked();
    Set_Color_Button(on);
    patt_widget->Set_Coloring(on);
}

void DesignDialog::on_colorButton_pressed()
{
    // The button can be enabled while colouring is off, as showEvent leaves it, so the box
    // decides.
    if (!coloring_checkBox->isChecked())
        return;
    // The picker starts from black each time, not from the colour in use.
    const QColor picked = Pick_Color(QColor(Qt::black), QStringLiteral("Select  Color"), this,
                                     QColorDialog::DontUseNativeDialog);
    // A cancelled picker leaves the colour in use as it was.
    if (!picked.isValid())
        return;
    current_color = picked;
    patt_widget->Set_Current_Color(current_color);
}

void DesignDialog::on_saveButton_pressed()
{
    // Colouring ends first, so the colours are stored before the texture is painted from them.
    Set_Color_Button(false);
    coloring_checkBox->setChecked(false);
    patt_widget->Set_Coloring(false);
    // Sender and receiver share a thread, so Create_DesignImage has finished when this returns.
    emit set_texture();
    nurbswidget->setEnabled(true);
    // The tab change calls Show_Current_Canopy. The box is already clear by then, so the painter
    // is given the design again before the canopy loads its texture.
    tabWidget->setCurrentIndex(3);
}

void DesignDialog::on_pushButton_clicked()
{
    // The question comes first because the reset replaces the colours the user has painted; any
    // answer but yes leaves them alone.
    if (!Confirm_Box(QStringLiteral("overwrite existing painting with light gray color ?"), QStringLiteral("yes/no")))
        return;
    patt_widget->Reset_Region_Colors();
}

// The indices follow the order of the addTab calls in Setup_Form: 0 top, 1 bottom, 2 colours, 3
// canopy. showEvent and on_saveButton_pressed also use index 3, so a moved or added tab has to be
// followed in all three places.
void DesignDialog::on_tabWidget_currentChanged(int index)
{
    Highlight_Current_Tab(index, font(), tabWidget);
    if (index == 0) {
        // Both editors are of the same class; this call tells each which surface it works on when
        // its tab comes up.
        design_widget_up->Activate_Side('U');
    } else if (index == 1) {
        design_widget_down->Activate_Side('D');
    } else if (index == 2) {
        patt_widget->update();
    } else if (index == 3) {
        Show_Current_Canopy();
    }
}

void DesignDialog::on_checkBillowLine_clicked()
{
    // The flag goes into the design at once and showEvent reads it back into the box, so closing
    // the dialog does not undo it.
    design->noseLineOn = checkBillowLine->isChecked();
    update();
}

// Leaves by close() and not accept(), so the dialog's result is not set to Accepted.
void DesignDialog::on_exitButton_clicked()
{
    close();
}
