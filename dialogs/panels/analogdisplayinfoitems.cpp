// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/analogdisplayinfoitems.h"

#include "dialogs/panels/qvx_treeinfoitem.h"

AnalogDisplayInfoItems::AnalogDisplayInfoItems(int lDisplayIdIn, QTreeWidgetItem *poParent, bool bSelectMode)
    : BaseDisplayInfoItems(lDisplayIdIn)
{
    sTitle = sMakeTitle(tr("Analog Display"));
    vCreateItems(poParent, bSelectMode);
}

AnalogDisplayInfoItems::~AnalogDisplayInfoItems() = default;

void AnalogDisplayInfoItems::vCreateItems(QTreeWidgetItem *poParent, bool bSelectMode)
{
    if (bSelectMode) {
        vCreateSelectRows(poParent, true);
        return;
    }
    vCreateAnalogStyleRows(poParent, ":/resources/images/channelanalog.png", poCustomItem, poRawItem, poFreqItem,
                           poDiffCustomItem, poDiffRawItem);
}
