// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/histogramdisplayinfoitems.h"

// Builds the info rows of one histogram display: the constructor sets the title, then vCreateItems
// makes either the select rows or, through the base class, the custom value rows whose pointers
// are kept here.
HistogramDisplayInfoItems::HistogramDisplayInfoItems(int lDisplayIdIn, QTreeWidgetItem *poParent, bool bSelectMode)
    : BaseDisplayInfoItems(lDisplayIdIn)
{
    sTitle = sMakeTitle(tr("Histogram Display"));
    vCreateItems(poParent, bSelectMode);
}

HistogramDisplayInfoItems::~HistogramDisplayInfoItems() = default;

void HistogramDisplayInfoItems::vCreateItems(QTreeWidgetItem *poParent, bool bSelectMode)
{
    if (bSelectMode) {
        vCreateSelectRows(poParent, true);
        return;
    }
    vCreateCustomValueRows(poParent, ":/resources/images/channelhistogram.png", poCustomItem, poDiffCustomItem);
}
