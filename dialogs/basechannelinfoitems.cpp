// SPDX-License-Identifier: GPL-3.0-or-later
#include "basechannelinfoitems.h"

#include "calcresultset.h"
#include "qvx_calcvalueinfo.h"
#include "qvx_channel.h"
#include "qvx_treeinfoitem.h"

#include <QBrush>
#include <QIcon>

BaseChannelInfoItems::BaseChannelInfoItems(QVX_Channel *poChannelIn, int lKindIn)
    : poChannel(poChannelIn), lKind(lKindIn)
{
}

BaseChannelInfoItems::~BaseChannelInfoItems() = default;

void BaseChannelInfoItems::vAddChannelRows(QTreeWidgetItem *poParent, bool bSelectMode)
{
    oValueItems.clear();
    const QString sName = poChannel ? poChannel->sGetName() : QString();
    poChannelItem = new QVX_TreeInfoItem(poParent, 0, sName, QIcon(), bSelectMode, !bHidden);
    if (bSelectMode) {
        poChannelItem->setExpanded(true);
    } else {
        poChannelItem->setExpanded(bExpanded);
        poChannelItem->setHidden(bHidden);
        if (poChannel)
            poChannelItem->setBackground(0, QBrush(poChannel->oGetColor()));
    }
    bRebuildNeeded = false;
}

void BaseChannelInfoItems::vAddMiscRows(QTreeWidgetItem *, bool)
{
    oValueItems.clear();
    bRebuildNeeded = false;
}

void BaseChannelInfoItems::vStoreExpandedStates()
{
    if (poChannelItem)
        bExpanded = poChannelItem->isExpanded();
    for (auto it = oValueItems.cbegin(); it != oValueItems.cend(); ++it) {
        QVX_CalcValueInfo *poInfo = oValueInfos.value(it.key());
        if (!poInfo || !poInfo->poGetResults() || !it.value())
            continue;
        if (it.value()->isExpanded())
            poInfo->poGetResults()->dwViewFlags |= CalcResultSet::kViewExpanded;
        else
            poInfo->poGetResults()->dwViewFlags &= ~CalcResultSet::kViewExpanded;
    }
}

void BaseChannelInfoItems::vStoreCheckStates()
{
    if (poChannelItem)
        bHidden = poChannelItem->checkState(0) == Qt::Unchecked;
    for (auto it = oValueItems.cbegin(); it != oValueItems.cend(); ++it) {
        QVX_CalcValueInfo *poInfo = oValueInfos.value(it.key());
        if (!poInfo || !poInfo->poGetResults() || !it.value())
            continue;
        if (it.value()->checkState(0) == Qt::Checked)
            poInfo->poGetResults()->dwViewFlags &= ~CalcResultSet::kViewHidden;
        else
            poInfo->poGetResults()->dwViewFlags |= CalcResultSet::kViewHidden;
    }
}

void BaseChannelInfoItems::vRemoveValue(int lJobID)
{
    if (!oValueInfos.contains(lJobID))
        return;
    oValueInfos.remove(lJobID);
    oValueItems.remove(lJobID);
    if (oValueInfos.isEmpty()) {
        bHasValues = false;
        oValueItems.clear();
        poChannelItem = nullptr;
    }
}
