// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/panels/basedisplayinfoitems.h"

// The info rows of one digital display (display type 1).
class DigitalDisplayInfoItems : public BaseDisplayInfoItems
{
    Q_OBJECT

public:
    // Makes the rows under the header of its group in the given mode.
    DigitalDisplayInfoItems(int lDisplayIdIn, QTreeWidgetItem *poParent, bool bSelectMode);
    ~DigitalDisplayInfoItems() override;

    void vCreateItems(QTreeWidgetItem *poParent, bool bSelectMode) override;

    QVX_TreeInfoItem *poRawItem[2] = {nullptr, nullptr};
    QVX_TreeInfoItem *poFreqItem = nullptr;
    QVX_TreeInfoItem *poDiffRawItem = nullptr;
};
