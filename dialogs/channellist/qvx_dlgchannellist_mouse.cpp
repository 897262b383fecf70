// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse and key handling of the input channel tree: the tree's own
// selection rules for Shift and Control clicks, the right press that selects
// the row under the cursor, the middle click that switches a card channel,
// double clicks that open the row's setup, Delete, the relay of keys the
// tree does not use to the main window, and the header's column chooser.
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "dialogs/qvx_keyrelay.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTreeWidgetItemIterator>

#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_filechannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/qvx_settings.h"
#include "dialogs/channellist/qvx_treechannelitem.h"

// Left, right and middle presses decide the selection in the handlers below, so the view's own
// rules are switched off here: for mouse events the answer is NoUpdate, while keyboard moves and
// calls without an event still get the stock behaviour. The press handlers share the pressed row,
// the anchor poPressedSelItem for Shift ranges and the drag flag, which a left press resets and a
// left release clears. Double clicks and Delete then work on whatever rows are selected, gathering
// them afresh before each action.
QItemSelectionModel::SelectionFlags QVX_DlgChannelList::selectionCommand(const QModelIndex &roIndex,
                                                                         const QEvent *poEvent) const
{
    if (poEvent) {
        switch (poEvent->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return QItemSelectionModel::NoUpdate;
        default:
            break;
        }
    }
    return QTreeWidget::selectionCommand(roIndex, poEvent);
}

// A press on a row that is already selected leaves a multiple selection whole; a press on an
// unselected row reduces the selection to that row, and null clears it. The Shift anchor stays
// where the last left press put it.
void QVX_DlgChannelList::vRightPress(QVX_TreeChannelItem *poItem)
{
    poPressedItem = poItem;
    if (!poItem) {
        clearSelection();
    } else if (!poItem->isSelected()) {
        clearSelection();
        poItem->setSelected(true);
    }
}

void QVX_DlgChannelList::vLeftPress(QMouseEvent *, QVX_TreeChannelItem *poItem)
{
    bDragStarted = false;
    bLeftButtonPressed = true;
    poPressedItem = poItem;
    if (!poItem) {
        // With Control held, a press beside the rows keeps the anchor, so a later Shift press can
        // still start from it.
        if (!bControlHeld)
            poPressedSelItem = nullptr;
        return;
    }
    // Control is tested before Shift here, so with both held a selected row is deselected. Without
    // Control the other selected rows stay selected and only the anchor moves to this row.
    if (poItem->isSelected()) {
        if (bControlHeld)
            poItem->setSelected(false);
        else
            poPressedSelItem = poItem;
        return;
    }
    if (bShiftHeld) {
        clearSelection();
        // Tree order over every row, collapsed branches included; hidden
        // rows are passed over. Without an anchor the range is the row.
        QTreeWidgetItem *poAnchor = poPressedSelItem ? poPressedSelItem : poItem;
        // The walk opens at whichever end comes first in the tree, so the direction does not
        // matter: with rows A, B, C, D, anchor D and a press on B, it opens at B, takes C and
        // closes at D. The anchor is not moved, so the next Shift press spans from D again.
        bool bInside = false;
        for (QTreeWidgetItemIterator it(this); *it; ++it) {
            QTreeWidgetItem *poRow = *it;
            const bool bEnd = poRow == poAnchor || poRow == poItem;
            if (bEnd && !bInside) {
                bInside = true;
                if (!poRow->isHidden())
                    poRow->setSelected(true);
                // Anchor and pressed row are the same, so no second end will come; without this
                // stop the rest of the tree would be selected.
                if (poAnchor == poItem)
                    break;
                // Skips the closing test below, which would otherwise take this first end for the
                // second and stop after one row.
                continue;
            }
            if (bInside && !poRow->isHidden())
                poRow->setSelected(true);
            if (bInside && bEnd)
                break;
        }
        poItem->setSelected(true);
    } else if (bControlHeld) {
        poItem->setSelected(true);
    } else {
        poPressedSelItem = poItem;
        clearSelection();
        poItem->setSelected(true);
    }
}

void QVX_DlgChannelList::vMiddlePress(QVX_TreeChannelItem *poItem)
{
    if (!poItem || (poItem->lType != TREEITEM_AI_CHANNEL && poItem->lType != TREEITEM_DI_CHANNEL) ||
        !poItem->poChannel)
        return;
    QVX_DeviceChannel *poChannel = poItem->poChannel->poToDeviceChannel();
    if (!poChannel)
        return;
    // The new state is the inverse of the pressed channel's own state, read before anything is
    // switched; for grouped lines it is applied to the whole group.
    const bool bNewState = !poChannel->bIsEnabled();
    QVX_DevDIChannel *poLine = poItem->poChannel->poToDevDIChannel();
    if (poLine && poLine->bHasGroupedLines()) {
        const uint32_t dwCard = poLine->dwSetEnabledGroup(bNewState);
        if (dwCard != QVX_DevDIChannel::NONE)
            Q_EMIT sigMultiPurposeChanged(dwCard, poSettings->poGetChMaskSetting(0));
    } else {
        poChannel->vSetEnabled(bNewState);
        if (poLine && bNewState) {
            // The signals here and below pass the address of a local vector, so a receiver may use
            // it only during the emit and must not keep the pointer.
            std::vector<QVX_DevDIChannel *> vpoLine{poLine};
            Q_EMIT sigDisableCorrespondDOCh(&vpoLine);
        }
    }
    Q_EMIT sigChEnableStatesChanged();
    std::vector<QVX_Channel *> vpoChannel{poItem->poChannel};
    if (bNewState && poSettings->m_bAddEnabledChToDisp)
        Q_EMIT sigAddChToDisplays(&vpoChannel);
    else if (!bNewState && poSettings->m_bRemoveDisabledChFromDisp)
        Q_EMIT sigRemoveChFromDisplays(&vpoChannel);
    vUpdate();
}

// Must be asked before vLeftReleased(), which resets the flag.
bool QVX_DlgChannelList::bDragRan() const
{
    return bDragStarted;
}

void QVX_DlgChannelList::vLeftReleased()
{
    bLeftButtonPressed = false;
    bDragStarted = false;
}

// The row only picks the kind of setup; the setup itself is preceded by gathering the selected
// rows of that kind, and nothing opens if none are found. Row types not listed are ignored.
void QVX_DlgChannelList::vOpenSetup(const QVX_TreeChannelItem *poItem)
{
    switch (poItem->lType) {
    case TREEITEM_AI_CHANNEL:
    case TREEITEM_AI_CARD:
        if (dwGatherSelAIChannels() > 0)
            slSetupAIChannel();
        break;
    case TREEITEM_DI_CHANNEL:
    case TREEITEM_DI_CARD:
        if (dwGatherSelDIChannels() > 0)
            slSetupDIChannel();
        break;
    case TREEITEM_FILE_AI_CHANNEL:
    case TREEITEM_FILE_DI_CHANNEL:
    case TREEITEM_FFT_CHANNEL:
    case TREEITEM_HISTOGRAM_CHANNEL: {
        if (dwGatherSelFileChannels() == 0 || !vpoSelFileChannels.front())
            break;
        // The first gathered channel decides for the whole selection: without a producing job its
        // own setup opens, otherwise the calculation settings do, and those are refused while the
        // GUI is busy or jobs are running. A null job control counts as ready.
        if (!vpoSelFileChannels.front()->poGetProducingJob()) {
            slSetupFileChannel();
        } else if (!poSettings->bGUIBusy() && (!poJobControl || poJobControl->bAllJobsReady())) {
            slCalcSettings();
        } else {
            QMessageBox::critical(this, tr("Setup not available"),
                                  tr("Cannot access calculation setup while calculations are still running."),
                                  QMessageBox::Ok);
        }
        break;
    }
    case TREEITEM_DIGITAL_BUS:
        if (dwGatherSelBuses() > 0)
            slDigBusSettings();
        break;
    default:
        break;
    }
}

void QVX_DlgChannelList::vDeleteKey()
{
    dwGatherSelFileChannels();
    slDeleteFileChannels();
    // Buses are gathered only after the file channels have been dealt with, so the list reflects
    // the tree as that step left it.
    dwGatherSelBuses();
    slDeleteDigBuses();
}

// Adds the arrow keys to those the base class keeps.
bool QVX_DlgChannelList::bKeepsKey(int lKey) const
{
    return QvxKeyRelay::bIsArrowKey(lKey) || QVX_ChannelTree::bKeepsKey(lKey);
}

// A column is offered as soon as one channel on one card supports it, hence the flags are only
// ever ORed. Without settings the loop does not run and just the colour entry appears.
void QVX_DlgChannelList::vFillShowMenu(QMenu *poMenu) const
{
    bool bPath = false, bTerm = false, bType = false, bCoupling = false, bBW = false, bRange = false;
    bool bOffset = false, bBits = false, bThreshold = false;
    for (uint32_t d = 0; poSettings && d < poSettings->dwGetDeviceCount(); ++d) {
        const QVX_Device *poCard = poSettings->poGetDevice(d);
        if (!poCard)
            continue;
        for (const QVX_DevAIChannel *poChannel : poCard->m_voAIChannels) {
            if (!poChannel)
                continue;
            // Apart from the path count, features are asked for the channel's current path, so one
            // that exists only on another path does not count.
            const uint32_t dwPath = poChannel->dwGetPath();
            // One path leaves nothing to choose: channels with 1 and 2 paths give false, then
            // true, and the column is offered.
            bPath |= poChannel->dwGetPathCount() > 1;
            bTerm |= poChannel->bIsTermAvailable(dwPath);
            bType |= poChannel->bIsDiffAvailable(dwPath);
            bCoupling |= poChannel->bIsACAvailable(dwPath);
            bBW |= poChannel->bIsFilterAvailable(dwPath);
            bRange |= poChannel->dwGetRangeCount(dwPath) > 0;
            bOffset |= poChannel->bIsOffsetAvailable(dwPath);
            bBits |= poChannel->bIsDigitalBitsAvailable(dwPath);
        }
        for (const QVX_DevDIChannel *poLine : poCard->m_voDIChannels) {
            if (!poLine)
                continue;
            // Termination is shared by analog channels and digital lines, so either kind can bring
            // in its column.
            bTerm |= poLine->bIsTermAvailable();
            bThreshold |= poLine->bIsThresholdAvailable();
        }
    }
    poMenu->setTitle(tr("Show"));
    poMenu->addAction(poActShowColor);
    const std::pair<bool, QAction *> aoColumns[] = {
        {bPath, poActShowPath},     {bTerm, poActShowTerm},   {bType, poActShowType},
        {bCoupling, poActShowCoupling}, {bBW, poActShowBWLimit}, {bRange, poActShowRange},
        {bOffset, poActShowOffset}, {bBits, poActShowDigiBits}, {bThreshold, poActShowThreshold}};
    for (const auto &roColumn : aoColumns)
        if (roColumn.first && roColumn.second)
            poMenu->addAction(roColumn.second);
}
