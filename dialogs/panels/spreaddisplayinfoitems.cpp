// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/spreaddisplayinfoitems.h"

#include "dialogs/panels/qvx_treeinfoitem.h"

SpreadDisplayInfoItems::SpreadDisplayInfoItems(int lDisplayIdIn, QTreeWidgetItem *poParent, bool bSelectMode)
    : BaseDisplayInfoItems(lDisplayIdIn)
{
    sTitle = sMakeTitle(tr("Spread Display"));
    vCreateItems(poParent, bSelectMode);
}

SpreadDisplayInfoItems::~SpreadDisplayInfoItems() = default;

void SpreadDisplayInfoItems::vCreateItems(QTreeWidgetItem *poParent, bool bSelectMode)
{
    if (bSelectMode) {
        vCreateSelectRows(poParent, true);
        return;
    }
    vCreateAnalogStyleRows(poParent, ":/resources/images/channelspread.png", poCustomItem, poRawItem, poFreqItem,
                           poDiffCustomItem, poDiffRawItem);
}
