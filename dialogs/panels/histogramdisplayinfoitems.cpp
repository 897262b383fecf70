// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/histogramdisplayinfoitems.h"

#include "dialogs/panels/qvx_treeinfoitem.h"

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
    vCreateDisplayRow(poParent, ":/resources/images/channelhistogram.png");
    for (int i = 0; i < 2; ++i) {
        QVX_TreeInfoItem *poCursor = poCreateCursorRow(i, kAnalogLook);
        poCustomItem[i] = poCreateValueRow(poCursor, "y(custom) = 0 custom", true);
        vFinishCursorRow(i);
    }
    QVX_TreeInfoItem *poDiff = poCreateDiffRow(kAnalogLook);
    poDiffCustomItem = poCreateValueRow(poDiff, "y(custom) = 0 custom", true);
    vMarkActive();
}
