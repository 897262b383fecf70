// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/channellist/qvx_channelcolumnstate.h"

#include <QAction>
#include <QTreeView>

// Brings one tree column to its stored width and visibility and keeps the column's action in step,
// with the sign of the saved width choosing between no change, hiding and resizing.
void vApplyChannelColumnState(QTreeView *poTree, int lColumn, int32_t lSavedWidth, int32_t lDefaultWidth,
                              QAction *poAction)
{
    if (lSavedWidth < 0)
        return;
    if (lSavedWidth == 0) {
        poTree->setColumnHidden(lColumn, true);
        poTree->setColumnWidth(lColumn, lDefaultWidth);
        if (poAction)
            poAction->setChecked(false);
        return;
    }
    // A hidden column reports width 0, so its width is set while shown.
    const bool bHidden = poTree->isColumnHidden(lColumn);
    if (bHidden)
        poTree->setColumnHidden(lColumn, false);
    poTree->setColumnWidth(lColumn, lSavedWidth);
    // Puts back the hidden state found on entry; the action is not touched on this path.
    if (bHidden)
        poTree->setColumnHidden(lColumn, true);
    else if (poAction)
        poAction->setChecked(true);
}
