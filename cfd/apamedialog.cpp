#include "cfd/apamedialog.h"

#include "cfd/apameinput.h"
#include "cfd/apamemesh.h"
#include "cfd/apameresults.h"
#include "cfd/apamerun.h"
#include "cfd/wpolar.h"
#include "geometry/ribs3d.h"
#include "geometry/shapes.h"
#include "ui/dialogseam.h"
#include "record/globals.h"
#include "ui/inputhelpers.h"
#include "recompute/recompute.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QTime>

#include <algorithm>

QString Case_Incidence_Text(const ApameModel *m, int c)
{
    // The solver's own incidence of the case once it has one; before a result the
    // cases are the whole degrees 0 to 12.
    const double alpha = c >= 0 && c < std::min(int(m->case_num), APAME_CASES) ? m->alpha[c] : c;
    return QStringLiteral("%1\u00b0").arg(alpha, 0, 'g', 4);
}

ApameDialog::ApameDialog(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    design = Current_Design();
    app = App_State();
    result = Apame_Model();
}

WPolar *ApameDialog::Polar_Window() const
{
    return polarWindow;
}

void ApameDialog::Show_Model_Kind()
{
    modelEdit->setText(design->cfdModelKind != 0 ? QStringLiteral("Smooth") : QStringLiteral("Inflated"));
}

// The solver's warnings on the results shown: the first beside the controls
// (shortened where it does not fit), all of them in its tooltip.
void ApameDialog::Show_Warnings()
{
    const QStringList &warnings = result->warnings;
    warningLabel->setVisible(!warnings.isEmpty());
    if (warnings.isEmpty()) {
        warningLabel->clear();
        warningLabel->setToolTip(QString());
        return;
    }
    QString text = QStringLiteral("Solver warning: ") + warnings.first();
    const QFontMetrics metrics(warningLabel->font());
    const int lines = qMax(1, warningLabel->height() / metrics.lineSpacing());
    const int room = lines * warningLabel->width();
    if (metrics.horizontalAdvance(text) > room * 0.85)
        text = metrics.elidedText(text, Qt::ElideRight, int(room * 0.85));
    warningLabel->setText(text);
    warningLabel->setToolTip(warnings.join(QStringLiteral("\n\n")));
}

void ApameDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    design->cfdStationCount = Apame_Chord_Stations(design, design->cfdStations);
    bridle_checkBox->setChecked(true);
    design->cfdWithBridle = true;
    filenamelabel->setText(app->designPath);
    maxtwistangleEdit->setText(QStringLiteral("%1").arg(design->twistAt90, 0, 'f', 2));
    profilealignmentEdit->setText(QStringLiteral("%1").arg(design->alignmentPercent, 0, 'f', 2));
    // The polar inputs the designer set in the polar window are kept; only unset
    // ones get their defaults (the pull's default is 0 anyway).
    if (design->pilotArea == 0)
        design->pilotArea = 0.45;
    if (design->pilotDrag == 0)
        design->pilotDrag = 0.78;
    if (design->ropesDrag == 0)
        design->ropesDrag = 1;
    if (design->oswaldFactor == 0)
        design->oswaldFactor = 1;
    if (Read_Apame_Results(design, app, result))
        Show_Model_Kind();
    apamewidget->reinitialize();
    Show_Warnings();
    starttimeEdit->clear();
    endtimeEdit->clear();
    Recalculate_Design(design);
    attackangleSlider->setValue(std::clamp(int(design->cfdCaseIndex), 0, 12));
    // Shown even when the slider did not move.
    attackanglelabel->setText(Case_Incidence_Text(result, attackangleSlider->value()));
    update();
}

void ApameDialog::on_apameButton_pressed()
{
    // The stopwatch spans the whole run: the shapes built for the mesh, the input
    // written, the solver, and its result read and shown.
    QElapsedTimer watch;
    watch.start();
    starttimeEdit->setTime(QTime::currentTime());
    Recalculate_Design(design);
    apameButton->setText(QStringLiteral("...Calculating..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    runFailure.clear();

    design->cfdModelKind = 1;
    if (inflatedmodelRadio->isChecked())
        design->cfdModelKind = 0;
    Show_Model_Kind();
    design->twistAt90 = std::min(Read_Edit_Double(maxtwistangleEdit), 12.0);
    design->alignmentPercent = Read_Edit_Double(profilealignmentEdit);
    Build_3D_Ribs(design);
    Build_Smooth_Shape(design);
    Build_Inflated_Shape(design);

    endtimeEdit->setText(QStringLiteral(" started... "));
    starttimeEdit->repaint();

    QString why;
    bool ok = Write_Apame_Input(design, app, 2, design->cfdModelKind, design->cfdStationCount, design->cfdStations, &why)
              && Run_Apame(app->outputFolder + QStringLiteral("/wings"), design, &why);
    if (ok) {
        ok = Read_Apame_Results(design, app, result, &why);
        // The view shows what the reader left: the new results, or none; drawn
        // now, as the last step of the run the stopwatch times.
        apamewidget->reinitialize();
        midline_view->update();
        attackanglelabel->setText(Case_Incidence_Text(result, attackangleSlider->value()));
        apamewidget->repaint();
    }
    Show_Warnings();
    if (ok) {
        const double s = watch.elapsed() / 1000.0;
        const int h = int(s / 3600);
        const double r = s - 3600 * h;
        const int m = int(r / 60);
        const int sec = int(r - 60 * m);
        endtimeEdit->setText(QStringLiteral(" %1 h  %2 m  %3 sec").arg(h).arg(m).arg(sec));
        endtimeEdit->setToolTip(QString());
    } else {
        runFailure = why;
        endtimeEdit->setText(QStringLiteral(" failed "));
        endtimeEdit->setToolTip(why);
    }
    Finish_Run();
    if (!ok)
        Show_Message(this, QStringLiteral("CFD analysis"), QStringLiteral("The CFD analysis failed: %1").arg(why));
    else if (!result->warnings.isEmpty())
        Show_Message(this, QStringLiteral("CFD analysis"),
                     QStringLiteral("The solver warns: %1").arg(result->warnings.join(QStringLiteral("\n"))));
}

void ApameDialog::Finish_Run()
{
    apameButton->setText(QStringLiteral("RECALCULATE"));
    QApplication::restoreOverrideCursor();
    update();
}

void ApameDialog::on_exitButton_pressed()
{
    design->rebuild3D = true;
    design->riserChanged = true;
    Recalculate_Design(design);
    hide();
}

void ApameDialog::on_attackangleSlider_valueChanged(int value)
{
    design->cfdCaseIndex = value;
    attackanglelabel->setText(Case_Incidence_Text(result, value));
    apamewidget->reinitialize();
    midline_view->update();
}

void ApameDialog::on_polarButton_pressed()
{
    auto *polar = new WPolar(this);
    if (polar->Closed_At_Start()) {
        delete polar;
        return;
    }
    // A closed polar window is freed; the next press opens a fresh one.
    polar->setAttribute(Qt::WA_DeleteOnClose);
    polarWindow = polar;
    polar->show();
}

void ApameDialog::on_maxtwistangleEdit_editingFinished()
{
    design->twistAt90 = std::min(Read_Edit_Double(maxtwistangleEdit), 12.0);
    maxtwistangleEdit->setText(QStringLiteral("%1").arg(design->twistAt90, 0, 'f', 2));
    maxtwistangleEdit->update();
}

void ApameDialog::on_bridle_checkBox_toggled(bool checked)
{
    design->cfdWithBridle = checked;
}
