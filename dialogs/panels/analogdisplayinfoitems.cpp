// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/analogdisplayinfoitems.h"

#include "dialogs/panels/qvx_treeinfoitem.h"

// Shows one analog display in the info tree through the shared row builders. The title is set
// before the rows are made because the display row takes its text from sTitle.
AnalogDisplayInfoItems::AnalogDisplayInfoItems(int lDisplayIdIn, QTreeWidgetItem *poParent, bool bSelectMode)
    : AnalogDisplayInfoItems(lDisplayIdIn, ":/resources/images/channelanalog.png")
{
    sTitle = sMakeTitle(tr("Analog Display"));
    // A virtual call in a constructor runs this class's own version, not an override further down.
    vCreateItems(poParent, bSelectMode);
}

AnalogDisplayInfoItems::AnalogDisplayInfoItems(int lDisplayIdIn, const char *pszIcon)
    : BaseDisplayInfoItems(lDisplayIdIn), m_pszIcon(pszIcon)
{
}

AnalogDisplayInfoItems::~AnalogDisplayInfoItems() = default;

void AnalogDisplayInfoItems::vCreateItems(QTreeWidgetItem *poParent, bool bSelectMode)
{
    if (bSelectMode) {
        vCreateSelectRows(poParent, true);
        return;
    }
    vCreateAnalogStyleRows(poParent, m_pszIcon, poCustomItem, poRawItem, poFreqItem, poDiffCustomItem,
                           poDiffRawItem);
}
