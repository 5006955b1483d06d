#include "ui/scaledialog.h"

#include "record/appstate.h"
#include "record/designfile.h"
#include "ui/designfileservice.h"
#include "ui/dialogseam.h"
#include "record/globals.h"
#include "ui/inputhelpers.h"
#include "recompute/recompute.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QShowEvent>

#include <cmath>

namespace {

QString Area_Text(double area)
{
    return QStringLiteral("%1").arg(area, 0, 'g', 6);
}

QString Length_Text(double length)
{
    return QStringLiteral("%1").arg(length, 0, 'f', 2);
}

} // namespace

ScaleDialog::ScaleDialog(QWidget *parent)
    : BackupDialog(parent), design(Current_Design())
{
    setupUi(this);
    move(0, 0);
    connect(okButton, &QPushButton::pressed, this, &ScaleDialog::Accept_Changes);
}

void ScaleDialog::showEvent(QShowEvent *event)
{
    // Takes the backup.
    BackupDialog::showEvent(event);
    // A window system show (restored from an icon) is not a new session: what
    // the designer typed stays.
    if (!event->spontaneous()) {
        ++shownCount;

        flatArea = newArea = design->flatArea;
        currentsquareEdit->setText(Area_Text(flatArea));
        // Counts as an area edit: the factor follows the text as shown.
        squareEdit->setText(Area_Text(newArea));

        currentSpan = newSpan = design->span;
        currentspanEdit->setText(Length_Text(currentSpan));
        spanEdit->setText(Length_Text(newSpan));

        currentHangLength = newHangLength = design->hangHeight;
        currenthanglengthEdit->setText(Length_Text(currentHangLength));
        hanglengthEdit->setText(Length_Text(newHangLength));

        currentTabWidth = newTabWidth = design->diagonalTabWidth;
    }
}

void ScaleDialog::on_cancelButton_clicked()
{
    reject();
}

void ScaleDialog::on_squareEdit_textChanged(const QString &text)
{
    if (shownCount == 0)
        return;
    const double v = text.toDouble();
    // Zero, negative, infinite or unreadable areas leave the factor as it was, and
    // so does a design without a flat area to scale from.
    if (!(v > 0) || !std::isfinite(v) || !(flatArea > 0) || !std::isfinite(flatArea))
        return;
    const double factor = std::pow(v / flatArea, 0.5);
    if (!std::isfinite(factor))
        return;
    newArea = v;
    scaleFactor = factor;
    newSpan = scaleFactor * currentSpan;
    spanEdit->setText(Length_Text(newSpan));
    newHangLength = scaleFactor * currentHangLength;
    hanglengthEdit->setText(Length_Text(newHangLength));
    update();
}

void ScaleDialog::on_tabWidget_currentChanged(int index)
{
    if (shownCount == 0)
        return;
    Highlight_Current_Tab(index, font(), tabWidget);
}

void ScaleDialog::applyScale(DesignData *target)
{
    newSpan = scaleFactor * currentSpan;
    target->span = newSpan;
    newHangLength = scaleFactor * currentHangLength;
    target->hangHeight = newHangLength;
    newTabWidth = scaleFactor * currentTabWidth;
    target->diagonalTabWidth = newTabWidth;
    Recalculate_Design(target);
    target->currentGroup = 2;
    target->inflatedView = true;
    target->ghostView = false;
}

void ScaleDialog::Accept_Changes()
{
    if (shownCount == 0)
        return;
    myOpenFile fileService;
    QString proposed = App_State()->designPath;
    proposed.remove(QStringLiteral(".prg"), Qt::CaseSensitive);
    proposed += QStringLiteral("-") + QStringLiteral("%1").arg(newArea, 0, 'f', 0) + QStringLiteral(".prg");

    const QString chosen = fileService.Save_Design_Dialog(this, proposed);
    if (chosen.isEmpty())
        return;
    // The name that is written, ".prg" included; replacing an existing file by
    // appending the suffix is asked about first.
    const QString name = Final_Design_Name(this, chosen);
    if (name.isEmpty())
        return;
    // The open design's own file keeps the open design: a scaled copy written over
    // it would be lost to the designer at the next save, and the design at once.
    const QFileInfo target(name), own(App_State()->designPath);
    if (own.exists() && target.exists() && target.canonicalFilePath() == own.canonicalFilePath()) {
        Show_Message(this, windowTitle(),
                     tr("%1 is the open design's own file.\nThe scaled model needs a name of its own.")
                         .arg(target.fileName()));
        return;
    }

    // The scaled model is a copy: the open design, its paths and its files stay as they are.
    DesignPtr scaled = DesignData::Create();
    *scaled = *Backup();
    applyScale(scaled.get());
    QString reason;
    if (!Write_Design_File(name, scaled.get(), &reason)) {
        QMessageBox box(this);
        box.setIcon(QMessageBox::Critical);
        box.setText(tr("The scaled model could not be saved to %1.").arg(QDir::toNativeSeparators(name)));
        box.setInformativeText(reason);
        box.setStandardButtons(QMessageBox::Ok);
        Exec_Message_Box(box);
        return;
    }
    hide();
}
