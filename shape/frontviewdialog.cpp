/*
 * Builds a modal window around a FaceWidget with an accept and a cancel button, and ties the edits
 * made there to the open design. Showing it first runs BackupDialog's own step and then places the
 * nodes. Accept recomputes the design, raises its rebuild flags and closes; cancel goes through
 * reject.
 */
#include "shape/frontviewdialog.h"
#include "shape/facewidget.h"
#include "record/designdata.h"
#include "record/globals.h"
#include "recompute/recompute.h"

#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

FrontViewDialog::FrontViewDialog(QWidget *parent)
    : BackupDialog(parent)
    , design(Current_Design())
{
    setObjectName(QStringLiteral("FrontViewDialog"));
    setWindowTitle(QStringLiteral("Base line shape"));
    setWindowModality(Qt::ApplicationModal);
    setModal(true);
    resize(665, 542);
    setMaximumSize(2500, 2000);
    QFont f = font();
    f.setFamily(QStringLiteral("Serif"));
    setFont(f);
    setStyleSheet(QStringLiteral("background-color: rgb(171, 171, 171);"));

    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(6);
    verticalLayout->setContentsMargins(9, 9, 9, 9);
    facegraphicsView = new FaceWidget(this);
    facegraphicsView->setObjectName(QStringLiteral("facegraphicsView"));
    verticalLayout->addWidget(facegraphicsView);
    acceptButton = new QPushButton(QStringLiteral("accept"), this);
    // connectSlotsByName pairs this name with on_acceptButton_pressed, so the two must be renamed
    // together or the button does nothing.
    acceptButton->setObjectName(QStringLiteral("acceptButton"));
    verticalLayout->addWidget(acceptButton);
    cancelButton = new QPushButton(QStringLiteral("cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    verticalLayout->addWidget(cancelButton);

    // The buttons act when the mouse button goes down.
    QMetaObject::connectSlotsByName(this);
    move(0, 0);
}

void FrontViewDialog::showEvent(QShowEvent *event)
{
    // The backup first: placing the nodes writes the record.
    BackupDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window returns; the
    // nodes then stay where they are.
    if (!event->spontaneous()) {
        // The grid follows the span of the design now open.
        facegraphicsView->resetCachedContent();
        facegraphicsView->Place_Nodes();
    }
    facegraphicsView->viewport()->update();
}

void FrontViewDialog::on_acceptButton_pressed()
{
    // The flags are raised after the recompute they announce.
    Recalculate_Design(design);
    design->rebuild3D = true;
    design->riserChanged = true;
    accept();
}

void FrontViewDialog::on_cancelButton_pressed()
{
    reject();
}
