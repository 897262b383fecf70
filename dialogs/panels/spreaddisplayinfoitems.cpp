// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/spreaddisplayinfoitems.h"

// Hands the display id and icon to the analog base, then sets the title before vCreateItems makes
// the rows.
SpreadDisplayInfoItems::SpreadDisplayInfoItems(int lDisplayIdIn, QTreeWidgetItem *poParent, bool bSelectMode)
    : AnalogDisplayInfoItems(lDisplayIdIn, ":/resources/images/channelspread.png")
{
    sTitle = sMakeTitle(tr("Spread Display"));
    vCreateItems(poParent, bSelectMode);
}

SpreadDisplayInfoItems::~SpreadDisplayInfoItems() = default;
