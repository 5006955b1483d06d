#include "bridle/bridledialog.h"
#include "shell/globals.h"

#include <QShowEvent>

#include <algorithm>

namespace {
// An empty line group: no nodes, no lines, zero counts.
void Clear_Line_Group(LineGroup &group)
{
    group.id_PointList.clear();
    group.PointList.clear();
    group.LineNode_List.clear();
    group.LineProp_List.clear();
    group.graphixList.clear();
    group.headA = group.headB = group.headC = group.headD = group.headE = 0;
    std::fill(std::begin(group.nodeIds), std::end(group.nodeIds), 0);
    std::fill(std::begin(group.editorPointsA), std::end(group.editorPointsA), QPoint());
    std::fill(std::begin(group.editorPointsB), std::end(group.editorPointsB), QPoint());
    std::fill(std::begin(group.lines), std::end(group.lines), LineProp());
    std::fill(std::begin(group.drawItems), std::end(group.drawItems), GraphixItem());
}
}

BridleDialog::BridleDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("BridleDialog"));
    setWindowTitle(QStringLiteral("Bridle manager"));
}

void BridleDialog::showEvent(QShowEvent *event)
{
    // A window system show (restored from an icon) is not a new editing session.
    if (!event->spontaneous()) {
        *backup = *Current_Design();
        hasBackup = true;
        // A new cell count renumbers the attachment nodes: the line groups start again.
        AppState *state = App_State();
        if (state->cellCountChanged) {
            DesignData *d = Current_Design();
            for (LineGroup &group : d->bridle.lineGroups)
                Clear_Line_Group(group);
            state->cellCountChanged = false;
        }
    }
    QDialog::showEvent(event);
}

void BridleDialog::reject()
{
    if (hasBackup)
        *Current_Design() = *backup;
    QDialog::reject();
}
