// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/panels/basedisplayinfoitems.h"

// The info rows of one spread display (display type 4).
class SpreadDisplayInfoItems : public BaseDisplayInfoItems
{
    Q_OBJECT

public:
    // Makes the rows under the header of its group in the given mode.
    SpreadDisplayInfoItems(int lDisplayIdIn, QTreeWidgetItem *poParent, bool bSelectMode);
    ~SpreadDisplayInfoItems() override;

    void vCreateItems(QTreeWidgetItem *poParent, bool bSelectMode) override;

    // The rows of the analog family, as on analog displays.
    QVX_TreeInfoItem *poCustomItem[2] = {nullptr, nullptr};
    QVX_TreeInfoItem *poRawItem[2] = {nullptr, nullptr};
    QVX_TreeInfoItem *poFreqItem = nullptr;
    QVX_TreeInfoItem *poDiffCustomItem = nullptr;
    QVX_TreeInfoItem *poDiffRawItem = nullptr;
};
