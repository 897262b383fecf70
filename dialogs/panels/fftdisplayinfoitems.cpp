// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/fftdisplayinfoitems.h"

#include "dialogs/panels/qvx_treeinfoitem.h"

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
    vCreateDisplayRow(poParent, ":/resources/images/channelfft.png");
    for (int i = 0; i < 2; ++i) {
        QVX_TreeInfoItem *poCursor = poCreateCursorRow(i, kAnalogLook);
        poCustomItem[i] = poCreateValueRow(poCursor, "y(custom) = 0 custom", true);
        vFinishCursorRow(i);
    }
    QVX_TreeInfoItem *poDiff = poCreateDiffRow(kAnalogLook);
    poDiffCustomItem = poCreateValueRow(poDiff, "y(custom) = 0 custom", true);
    for (int i = 0; i < 2; ++i) {
        oHarmItems[i].clear();
        oHarmLevelItems[i].clear();
    }
    vMarkActive();
}
