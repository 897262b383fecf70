// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/panels/basedisplayinfoitems.h"

// The info rows of one X-Y display (display type 5).
class XYDisplayInfoItems : public BaseDisplayInfoItems
{
    Q_OBJECT

public:
    // Makes the rows under the header of its group in the given mode.
    XYDisplayInfoItems(int lDisplayIdIn, QTreeWidgetItem *poParent, bool bSelectMode);
    ~XYDisplayInfoItems() override;

    void vCreateItems(QTreeWidgetItem *poParent, bool bSelectMode) override;

    // The second value of each cursor; an X-Y display has no "Cursor B-A".
    QVX_TreeInfoItem *poCustomItem[2] = {nullptr, nullptr};
};
