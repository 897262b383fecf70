// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/panels/basedisplayinfoitems.h"

// The info rows of one histogram display (display type 3).
class HistogramDisplayInfoItems : public BaseDisplayInfoItems
{
    Q_OBJECT

public:
    // Makes the rows under the header of its group in the given mode.
    HistogramDisplayInfoItems(int lDisplayIdIn, QTreeWidgetItem *poParent, bool bSelectMode);
    ~HistogramDisplayInfoItems() override;

    void vCreateItems(QTreeWidgetItem *poParent, bool bSelectMode) override;

    QVX_TreeInfoItem *poCustomItem[2] = {nullptr, nullptr};
    QVX_TreeInfoItem *poDiffCustomItem = nullptr;
};
