// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/digitaldisplayinfoitems.h"

#include "dialogs/panels/qvx_treeinfoitem.h"

// Builds the info rows of one digital display, from the constructor through vCreateItems, with the
// title set first. Called during construction, the virtual vCreateItems resolves to this class's
// own version.
DigitalDisplayInfoItems::DigitalDisplayInfoItems(int lDisplayIdIn, QTreeWidgetItem *poParent, bool bSelectMode)
    : BaseDisplayInfoItems(lDisplayIdIn)
{
    sTitle = sMakeTitle(tr("Digital Display"));
    vCreateItems(poParent, bSelectMode);
}

DigitalDisplayInfoItems::~DigitalDisplayInfoItems() = default;

void DigitalDisplayInfoItems::vCreateItems(QTreeWidgetItem *poParent, bool bSelectMode)
{
    // Select mode returns early, so after construction in this mode the three row members are
    // still null.
    if (bSelectMode) {
        vCreateSelectRows(poParent, true);
        return;
    }
    vCreateDisplayRow(poParent, ":/resources/images/channeldigital.png");
    for (int i = 0; i < 2; ++i) {
        QVX_TreeInfoItem *poCursor = poCreateCursorRow(i, kDigitalLook);
        poRawItem[i] = poCreateValueRow(poCursor, "Raw: 0", true);
        vFinishCursorRow(i);
    }
    // The difference row is made after both cursor rows and is the parent of the frequency and raw
    // rows.
    QVX_TreeInfoItem *poDiff = poCreateDiffRow(kDigitalLook);
    poFreqItem = poCreateValueRow(poDiff, "x(Hz) = 0 Hz", false);
    poDiffRawItem = poCreateValueRow(poDiff, "RAW: 0", true);
    vMarkActive();
}
