#include "bridle/bridledialog.h"
#include "bridle/bridledata.h"
#include "shell/record/globals.h"

#include <QShowEvent>

BridleDialog::BridleDialog(QWidget *parent)
    : BackupDialog(parent)
{
    setObjectName(QStringLiteral("BridleDialog"));
    setWindowTitle(QStringLiteral("Bridle manager"));
}

void BridleDialog::showEvent(QShowEvent *event)
{
    BackupDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // A new cell count renumbers the attachment nodes: the line groups start again.
    AppState *state = App_State();
    if (state->cellCountChanged) {
        for (LineGroup &group : Current_Design()->bridle.lineGroups)
            Empty_Line_Group(group);
        state->cellCountChanged = false;
    }
}
