// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

#include "dialogs/panels/basedisplayinfoitems.h"

// The info rows of one FFT display (display type 2).
class FFTDisplayInfoItems : public BaseDisplayInfoItems
{
    Q_OBJECT

public:
    // Makes the rows under the header of its group in the given mode.
    FFTDisplayInfoItems(int lDisplayIdIn, QTreeWidgetItem *poParent, bool bSelectMode);
    ~FFTDisplayInfoItems() override;

    void vCreateItems(QTreeWidgetItem *poParent, bool bSelectMode) override;

    QVX_TreeInfoItem *poCustomItem[2] = {nullptr, nullptr};
    // The harmonic rows of each cursor, made by the cursor updates after
    // the custom row; emptied by every normal build.
    QList<QVX_TreeInfoItem *> oHarmItems[2];
    QList<QVX_TreeInfoItem *> oHarmLevelItems[2];
    QVX_TreeInfoItem *poDiffCustomItem = nullptr;
};
