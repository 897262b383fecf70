// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/xydisplayinfoitems.h"

#include "dialogs/panels/qvx_treeinfoitem.h"

// Builds the tree rows of an X-Y display, either the selection rows or a display row with two
// cursor rows. The constructor sets the title and then runs vCreateItems, which in a constructor
// resolves to this class's version.
XYDisplayInfoItems::XYDisplayInfoItems(int lDisplayIdIn, QTreeWidgetItem *poParent, bool bSelectMode)
    : BaseDisplayInfoItems(lDisplayIdIn)
{
    sTitle = sMakeTitle(tr("X-Y Display"));
    vCreateItems(poParent, bSelectMode);
}

XYDisplayInfoItems::~XYDisplayInfoItems() = default;

void XYDisplayInfoItems::vCreateItems(QTreeWidgetItem *poParent, bool bSelectMode)
{
    // Selection mode creates no cursor value rows, so poCustomItem stays null.
    if (bSelectMode) {
        vCreateSelectRows(poParent, false);
        return;
    }
    vCreateDisplayRow(poParent, ":/resources/images/channelxy.png");
    for (int i = 0; i < 2; ++i) {
        QVX_TreeInfoItem *poCursor = poCreateCursorRow(i, kAnalogLook);
        poCustomItem[i] = poCreateValueRow(poCursor, "Cursor B 0 X 0 Y", false);
        vFinishCursorRow(i);
    }
    vMarkActive();
}
