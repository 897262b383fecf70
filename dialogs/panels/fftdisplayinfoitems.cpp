// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/fftdisplayinfoitems.h"

// Builds the info rows of one FFT display, from the constructor through vCreateItems, as either
// select rows or cursor and difference value rows.
FFTDisplayInfoItems::FFTDisplayInfoItems(int lDisplayIdIn, QTreeWidgetItem *poParent, bool bSelectMode)
    : BaseDisplayInfoItems(lDisplayIdIn)
{
    sTitle = sMakeTitle(tr("FFT Display"));
    vCreateItems(poParent, bSelectMode);
}

FFTDisplayInfoItems::~FFTDisplayInfoItems() = default;

void FFTDisplayInfoItems::vCreateItems(QTreeWidgetItem *poParent, bool bSelectMode)
{
    if (bSelectMode) {
        vCreateSelectRows(poParent, true);
        return;
    }
    vCreateCustomValueRows(poParent, ":/resources/images/channelfft.png", poCustomItem, poDiffCustomItem);
    // Clearing drops only the stored pointers and deletes no row.
    for (int i = 0; i < 2; ++i) {
        oHarmItems[i].clear();
        oHarmLevelItems[i].clear();
    }
}
