// SPDX-License-Identifier: GPL-3.0-or-later
// The selection the tree's commands act on: analog, digital, file-channel
// and bus lists gathered from the selected rows, the "Calculation" menu for
// one channel, the bus row's menu and the restart of calculations.
#include "dialogs/channellist/qvx_dlgchannellist.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidgetItemIterator>

#include <algorithm>

#include "calculation/calcgroupentry.h"
#include "calculation/qvx_calcjob.h"
#include "calculation/qvx_calculationcontrol.h"
#include "settings/devices/qvx_channel.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_digitalbus.h"
#include "widgets/choosers/qvx_dlgselectchannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "calculation/jobs/qvx_jobcalcsignal.h"
#include "calculation/qvx_jobcontrol.h"
#include "calculation/jobs/qvx_jobconvertanalogtodigital.h"
#include "calculation/qvx_jobtypeid.h"
#include "calculation/jobs/qvx_pluginmanager.h"
#include "dialogs/channellist/qvx_treechannelitem.h"

namespace {

// Walks the tree's selected rows from top to bottom and turns them into member lists of channel
// pointers, which the commands further down read. Each gathering method empties its own list,
// refills it and returns its size, so a list shows the selection as it was at the last gathering,
// not as it is now. The three calculation slots do not gather for themselves: the file channel
// list must be filled before they run. The bus menu gathers its buses first and then lets the
// first of them decide what the calculation menu offers. Row lookups give null for items that are
// not channel rows, so results are tested before use.
QVX_TreeChannelItem *poRow(QTreeWidgetItem *poItem) { return dynamic_cast<QVX_TreeChannelItem *>(poItem); }

// True when the row sits directly under a card of the given kind that is selected itself. Such a
// card has already contributed its rows, so the gathering loops use this to keep a channel from
// entering the list twice. A null item or a top-level row gives false.
bool bSelectedCardParent(const QTreeWidgetItem *poItem, int32_t lCardKind)
{
    const QVX_TreeChannelItem *poParent = poItem ? dynamic_cast<const QVX_TreeChannelItem *>(poItem->parent())
                                                 : nullptr;
    return poParent && poParent->lType == lCardKind && poParent->isSelected();
}

}  // namespace

// Fills the list in tree order. A selected group, card or single channel each adds channels in its
// own way, and rows of other types add nothing.
uint32_t QVX_DlgChannelList::dwGatherSelAIChannels()
{
    vpoSelAIChannels.clear();
    for (QTreeWidgetItemIterator it(this, QTreeWidgetItemIterator::Selected); *it; ++it) {
        QVX_TreeChannelItem *poItem = poRow(*it);
        if (!poItem)
            continue;
        // The selection is walked top down, so a group turns up before the rows beneath it and
        // none of them has been added yet. The inner walk does not stop at the group's end; the
        // row type test sorts out what it meets further down.
        if (poItem->lType == TREEITEM_AI_GROUP) {
            // The whole group: every shown channel row from here on, then
            // nothing else of the selection.
            for (QTreeWidgetItemIterator itAll(poItem, QTreeWidgetItemIterator::NotHidden); *itAll; ++itAll) {
                QVX_TreeChannelItem *poChild = poRow(*itAll);
                if (poChild && poChild->lType == TREEITEM_AI_CHANNEL && poChild->poChannel)
                    if (QVX_DevAIChannel *poInput = poChild->poChannel->poToDevAIChannel())
                        vpoSelAIChannels.push_back(poInput);
            }
            break;
        }
        if (poItem->lType == TREEITEM_AI_CARD) {
            // The iterator is not confined to the card and would run on into the rows below it.
            // The number of direct children is therefore the limit for the inputs taken.
            const int lRows = poItem->childCount();
            int lCounted = 0;
            // Hidden rows (companions of other modes) are no channel rows
            // of the card now: counting them would cut off the last inputs.
            QTreeWidgetItemIterator itCard(poItem, QTreeWidgetItemIterator::NotHidden);
            // The iterator starts on the card itself, so one step leads to its first visible row.
            ++itCard;
            while (*itCard && lCounted < lRows) {
                QVX_TreeChannelItem *poChild = poRow(*itCard);
                QVX_DevAIChannel *poInput =
                    poChild && poChild->poChannel ? poChild->poChannel->poToDevAIChannel() : nullptr;
                // Advance before any test, so that a row without an analog input cannot stall the
                // loop. After this step the iterator already stands on a visible companion, if the
                // row has one.
                ++itCard;
                if (!poInput)
                    continue;
                vpoSelAIChannels.push_back(poInput);
                // A shown companion (linked copy) sits as the first child.
                if (poChild->childCount() > 0 && !poChild->child(0)->isHidden()) {
                    // The companion follows its input directly in the list and is not counted.
                    // With two inputs that each show a companion, the limit is 2 and the list
                    // receives four entries: input, copy, input, copy.
                    QVX_TreeChannelItem *poCompanion = poRow(poChild->child(0));
                    if (poCompanion && poCompanion->poChannel)
                        if (QVX_DevAIChannel *poCopy = poCompanion->poChannel->poToDevAIChannel())
                            vpoSelAIChannels.push_back(poCopy);
                    // Step over the companion, which the depth-first walk would otherwise deliver
                    // as the next input and add again.
                    ++itCard;
                }
                ++lCounted;
            }
            continue;
        }
        if (poItem->lType == TREEITEM_AI_CHANNEL) {
            // Rows of a selected card came in with the card. A companion's parent is a channel
            // row, not a card, so this test does not hold it back.
            if (bSelectedCardParent(poItem, TREEITEM_AI_CARD))
                continue;
            if (QVX_DevAIChannel *poInput = poItem->poChannel ? poItem->poChannel->poToDevAIChannel() : nullptr)
                vpoSelAIChannels.push_back(poInput);
        }
    }
    return static_cast<uint32_t>(vpoSelAIChannels.size());
}

// Works like the analog gathering, without companions, and also notes whether a line was picked
// from inside a bus.
uint32_t QVX_DlgChannelList::dwGatherSelDIChannels()
{
    vpoSelDIChannels.clear();
    // Reset together with the list, because the flag describes this one gathering. Only lines
    // selected one by one can set it; the group and card branches leave it alone.
    bSelHasBusLines = false;
    for (QTreeWidgetItemIterator it(this, QTreeWidgetItemIterator::Selected); *it; ++it) {
        QVX_TreeChannelItem *poItem = poRow(*it);
        if (!poItem)
            continue;
        if (poItem->lType == TREEITEM_DI_GROUP) {
            for (QTreeWidgetItemIterator itAll(poItem, QTreeWidgetItemIterator::NotHidden); *itAll; ++itAll) {
                QVX_TreeChannelItem *poChild = poRow(*itAll);
                if (poChild && poChild->lType == TREEITEM_DI_CHANNEL && poChild->poChannel)
                    if (QVX_DevDIChannel *poLine = poChild->poChannel->poToDevDIChannel())
                        vpoSelDIChannels.push_back(poLine);
            }
            break;
        }
        if (poItem->lType == TREEITEM_DI_CARD) {
            // No visibility filter here: hidden rows are taken too, and each step counts against
            // the number of children, whether or not it yields a line.
            QTreeWidgetItemIterator itCard(poItem);
            ++itCard;
            for (int i = 0; *itCard && i < poItem->childCount(); ++i, ++itCard) {
                QVX_TreeChannelItem *poChild = poRow(*itCard);
                if (poChild && poChild->poChannel)
                    if (QVX_DevDIChannel *poLine = poChild->poChannel->poToDevDIChannel())
                        vpoSelDIChannels.push_back(poLine);
            }
            continue;
        }
        if (poItem->lType == TREEITEM_DI_CHANNEL) {
            if (bSelectedCardParent(poItem, TREEITEM_DI_CARD))
                continue;
            QVX_DevDIChannel *poLine = poItem->poChannel ? poItem->poChannel->poToDevDIChannel() : nullptr;
            if (!poLine)
                continue;
            vpoSelDIChannels.push_back(poLine);
            // A line below a bus row has the bus as its parent, so the card test above let it
            // through.
            const QVX_TreeChannelItem *poParent = poRow(poItem->parent());
            if (poParent && poParent->lType == TREEITEM_DIGITAL_BUS)
                bSelHasBusLines = true;
        }
    }
    return static_cast<uint32_t>(vpoSelDIChannels.size());
}

uint32_t QVX_DlgChannelList::dwGatherSelFileChannels()
{
    vpoSelFileChannels.clear();
    // Reports whether the row really gave a file channel. A null row or one without file data
    // gives false, which the node walk relies on before it touches the row's children.
    auto vTake = [this](QVX_TreeChannelItem *poItem) {
        QVX_FileChannel *poFile = poItem && poItem->poChannel ? poItem->poChannel->poGetFileChannel() : nullptr;
        if (!poFile)
            return false;
        vpoSelFileChannels.push_back(poFile);
        oSelFileChannelItems.insert(poFile, poItem);
        return true;
    };
    // A node's own rows, each with its first child (the companion); a bus
    // row without data of its own is passed together with its lines.
    auto vTakeNode = [&vTake](QTreeWidgetItem *poNode) {
        // The first child is looked at only if the row itself was taken. The short-circuit also
        // protects against a null row, for which the take already returned false.
        for (int i = 0; i < poNode->childCount(); ++i) {
            QVX_TreeChannelItem *poChild = poRow(poNode->child(i));
            if (vTake(poChild) && poChild->childCount() > 0)
                vTake(poRow(poChild->child(0)));
        }
    };
    for (QTreeWidgetItemIterator it(this, QTreeWidgetItemIterator::Selected); *it; ++it) {
        QVX_TreeChannelItem *poItem = poRow(*it);
        if (!poItem)
            continue;
        switch (poItem->lType) {
        case TREEITEM_FILE_AI_CHANNEL:
        case TREEITEM_FILE_DI_CHANNEL:
        case TREEITEM_FFT_CHANNEL:
        case TREEITEM_HISTOGRAM_CHANNEL:
            vTake(poItem);
            break;
        case TREEITEM_FREQ_NODE:
        case TREEITEM_HISTOGRAM_NODE:
        case TREEITEM_TIME_NODE:
        case TREEITEM_DIGITAL_NODE:
        case TREEITEM_FILE_NODE:
        case TREEITEM_SPLITFILE_NODE:
            vTakeNode(poItem);
            break;
        // These groups hold nodes, and the nodes hold the rows, so the walk goes one level deeper
        // than for a node selected directly.
        case TREEITEM_IMPORT_GROUP:
        case TREEITEM_CALC_GROUP:
            for (int i = 0; i < poItem->childCount(); ++i)
                vTakeNode(poItem->child(i));
            break;
        default:
            break;
        }
    }
    return static_cast<uint32_t>(vpoSelFileChannels.size());
}

// Empties the two device lists as well, so that commands reading all three lists afterwards find
// file channels only.
uint32_t QVX_DlgChannelList::dwGatherOnlySelFileChannels()
{
    vpoSelAIChannels.clear();
    vpoSelDIChannels.clear();
    return dwGatherSelFileChannels();
}

// Buses are collected from a digital node, from the nodes of a calculation group or from a bus row
// itself. Other selected rows, single lines included, add none.
uint32_t QVX_DlgChannelList::dwGatherSelBuses()
{
    vpoSelBuses.clear();
    // The node's own rows: a bus row's lines are its children, so walking
    // the direct children passes them, whether or not the bus keeps them.
    auto vTakeNode = [this](QTreeWidgetItem *poNode) {
        for (int i = 0; i < poNode->childCount(); ++i) {
            QVX_TreeChannelItem *poChild = poRow(poNode->child(i));
            if (poChild && poChild->poChannel)
                if (QVX_DigitalBus *poBus = poChild->poChannel->poToDigitalBus())
                    vpoSelBuses.push_back(poBus);
        }
    };
    for (QTreeWidgetItemIterator it(this, QTreeWidgetItemIterator::Selected); *it; ++it) {
        QVX_TreeChannelItem *poItem = poRow(*it);
        if (!poItem)
            continue;
        if (poItem->lType == TREEITEM_DIGITAL_NODE) {
            vTakeNode(poItem);
        } else if (poItem->lType == TREEITEM_CALC_GROUP) {
            for (int i = 0; i < poItem->childCount(); ++i)
                vTakeNode(poItem->child(i));
        } else if (poItem->lType == TREEITEM_DIGITAL_BUS && poItem->poChannel) {
            if (QVX_DigitalBus *poBus = poItem->poChannel->poToDigitalBus())
                vpoSelBuses.push_back(poBus);
        }
    }
    return static_cast<uint32_t>(vpoSelBuses.size());
}

// Refreshes all three member lists as a side effect and returns a joined copy, ordered analog,
// digital, file. Two analog, eight digital and three file channels give 13 entries, with the file
// channels from index 10. Buses are not part of it.
std::vector<QVX_Channel *> QVX_DlgChannelList::oGetSelectedChannels()
{
    dwGatherSelAIChannels();
    dwGatherSelDIChannels();
    dwGatherSelFileChannels();
    std::vector<QVX_Channel *> vpoChannels;
    vpoChannels.reserve(vpoSelAIChannels.size() + vpoSelDIChannels.size() + vpoSelFileChannels.size());
    vpoChannels.insert(vpoChannels.end(), vpoSelAIChannels.begin(), vpoSelAIChannels.end());
    vpoChannels.insert(vpoChannels.end(), vpoSelDIChannels.begin(), vpoSelDIChannels.end());
    vpoChannels.insert(vpoChannels.end(), vpoSelFileChannels.begin(), vpoSelFileChannels.end());
    return vpoChannels;
}

void QVX_DlgChannelList::vDeselectAll()
{
    // The loop runs over the list that selectedItems() returned, a snapshot, so changing the
    // selection inside it does not disturb the iteration.
    for (QTreeWidgetItem *poItem : selectedItems())
        poItem->setSelected(false);
}

void QVX_DlgChannelList::vUncheckDIActions()
{
    for (QAction *poAction : {poActDIEnable, poActDIDisable, poActDITerm110, poActDITermHiZ})
        if (poAction)
            poAction->setChecked(false);
}

// Enables or disables existing actions and sub menus; it adds and removes none. Without job
// control everything keeps its last state.
void QVX_DlgChannelList::vFillCalculationMenu(QVX_Channel *poChannel)
{
    if (!poJobControl)
        return;
    // Group title to "every type of it rejects the channel".
    QMap<QString, bool> oAllDisabled;
    std::vector<int32_t> vlTypes = poJobControl->vlGetJobTypeIds();
    std::sort(vlTypes.begin(), vlTypes.end());
    for (int32_t lType : vlTypes) {
        const QString sGroup = poJobControl->sGetJobTypeGroupName(lType);
        // A group starts as "all rejected" and a single accepting type turns that off for good.
        // With the verdicts no, yes, no the entry goes true, false, false, and the sub menu is
        // enabled.
        if (!oAllDisabled.contains(sGroup))
            oAllDisabled.insert(sGroup, true);
        const bool bSupported = poJobControl->bIsChannelSupported(lType, poChannel);
        // Plug-in actions are switched through their manager, all with one verdict. The type still
        // counts for its group below.
        if (lType == QVX_JOB_PLUGIN) {
            if (poPlugInManager)
                poPlugInManager->vSetActionsEnabled(bSupported);
        } else {
            const QString sShortName = poJobControl->sGetJobTypeShortName(lType);
            QMenu *poTarget = nullptr;
            // The visible title is the key: group name and sub menu title must be identical, or
            // the types of that group find no menu and their actions stay untouched.
            for (QMenu *poSubMenu : vpoCalcSubMenus)
                if (poSubMenu->title() == sGroup) {
                    poTarget = poSubMenu;
                    break;
                }
            // A type without group sits straight in "Calculation".
            if (!poTarget && sGroup.isEmpty())
                poTarget = poMenuCalculation;
            // Actions are recognised by the short name in their data, not by their text. Entries
            // that open a sub menu are skipped, since "Calculation" may hold those beside plain
            // actions.
            if (poTarget)
                for (QAction *poAction : poTarget->actions())
                    if (!poAction->menu() && poAction->data().toString() == sShortName) {
                        poAction->setEnabled(bSupported);
                        break;
                    }
        }
        if (bSupported)
            oAllDisabled[sGroup] = false;
    }
    // A sub menu whose title matches no group falls back to false, "not all rejected", and so
    // stays enabled.
    for (QMenu *poSubMenu : vpoCalcSubMenus)
        poSubMenu->setEnabled(!oAllDisabled.value(poSubMenu->title(), false));
}

void QVX_DlgChannelList::vBuildBusMenu()
{
    // Must come first: the number of buses and their jobs decide which entries follow.
    dwGatherSelBuses();
    // QMenu::clear() deletes only actions that the menu owns and that no other widget shows, such
    // as the separators of the last build. The shared actions are then added anew.
    poMenuBusRow->clear();
    vFillCalculationMenu(vpoSelBuses.empty() ? nullptr : vpoSelBuses.front());
    poMenuBusRow->addMenu(poMenuCalculation);
    poMenuBusRow->addSeparator();
    poMenuBusRow->addAction(poActAddToDisplays);
    poMenuBusRow->addAction(poActRemoveFromDisplays);
    // Colour and settings are offered for exactly one bus.
    if (vpoSelBuses.size() == 1) {
        poMenuBusRow->addSeparator();
        poMenuBusRow->addAction(poActChangeColor);
        poMenuBusRow->addSeparator();
        poMenuBusRow->addAction(poActBusSettings);
    }
    bool bAnyJob = false;
    // Starts true and falls with the first job outside loop mode: loop, loop, no loop shows an
    // unchecked entry. Buses without a job do not count, and if none has a job the entry is left
    // out, so the starting value never shows.
    bool bAllInLoop = true;
    for (QVX_DigitalBus *poBus : vpoSelBuses) {
        if (!poBus->m_poProducingJob)
            continue;
        bAnyJob = true;
        bAllInLoop = bAllInLoop && poBus->m_poProducingJob->bIsLoopMode();
    }
    if (bAnyJob) {
        // Setting the check must not switch the jobs' loop mode.
        disconnect(poActKeepInLoop, &QAction::toggled, this, &QVX_DlgChannelList::slKeepInLoop);
        poActKeepInLoop->setChecked(bAllInLoop);
        connect(poActKeepInLoop, &QAction::toggled, this, &QVX_DlgChannelList::slKeepInLoop);
        poMenuBusRow->addSeparator();
        poMenuBusRow->addAction(poActKeepInLoop);
    }
    poMenuBusRow->addSeparator();
    poMenuBusRow->addAction(poActDeleteBus);
}

void QVX_DlgChannelList::slStartCalculation()
{
    // Channels without a producing job, such as those not calculated, are passed over.
    for (QVX_FileChannel *poChannel : vpoSelFileChannels) {
        QVX_CalcJob *poJob = poChannel->poGetProducingJob();
        if (!poJob)
            continue;
        // Not done: the results are stale until the new pass.
        poJob->vSetDone(false);
        poJob->vSetDependentJobsDataNotValid();
        poJob->vNotifyResultChannels();
        // A job in loop mode keeps its calculated flag; for the others it is cleared before the
        // start.
        if (!poJob->bIsLoopMode())
            poJob->vSetCalculated(false);
        poJob->slStart();
    }
}

void QVX_DlgChannelList::slCloneJob()
{
    // Iterate over a copy: a settings dialog opens inside the loop, and gathering the selection
    // again meanwhile would clear the member list under the iterator.
    const std::vector<QVX_FileChannel *> vpoChannels = vpoSelFileChannels;
    for (QVX_FileChannel *poChannel : vpoChannels) {
        // The cast gives null for a missing job as well as for another job type, so one test
        // covers both.
        auto *poJob = qobject_cast<QVX_JobCalcSignal *>(poChannel->poGetProducingJob());
        if (!poJob || !poJob->bCanDuplicate())
            continue;
        QVX_Job *poCopy = poJob->poDuplicate();
        auto *poDuplicate = qobject_cast<QVX_JobCalcSignal *>(poCopy);
        if (!poDuplicate) {
            delete poCopy;
            continue;
        }
        // "Sum" becomes "Sum_copy". A name that already ends in "_copy" gets no second suffix, and
        // for an empty name no base name is set here.
        const QString sName = poChannel->sGetName();
        if (!sName.isEmpty() && !sName.endsWith(QLatin1String("_copy")))
            poDuplicate->vSetDestChBaseName(sName + QLatin1String("_copy"));
        poDuplicate->vSetSettings(poSettings);
        CalcGroupEntry oGroup;
        oGroup.lGroupId = -1;
        oGroup.vpoRequestedChannels = poDuplicate->vpoGetSources();
        // Until it is handed over, the duplicate belongs to this loop, so a dialog that is not
        // accepted deletes it. The job id is registered only afterwards, so an abandoned clone
        // uses none up.
        if (!poDuplicate->bExecSettingsDialog(&oGroup)) {
            delete poDuplicate;
            continue;
        }
        if (poJobControl)
            poDuplicate->vSetJobId(poJobControl->lRegisterJob());
        if (poCalcControl)
            poCalcControl->vAddClonedJob(poDuplicate);
        else
            delete poDuplicate;  // nobody could run it
    }
}

void QVX_DlgChannelList::slChangeCalcSource()
{
    // Only the first gathered channel matters: its producing job is the one that gets a new
    // source.
    if (vpoSelFileChannels.empty())
        return;
    QVX_CalcJob *poJob = vpoSelFileChannels.front()->poGetProducingJob();
    if (!poJob)
        return;
    std::vector<QVX_Channel *> vpoChosen;
    std::vector<QVX_Channel *> vpoResults;
    QVX_Channel *poCurrent = nullptr;
    // A run of the job rewrites its lists: they are copied under the job
    // lock, which is not held while the user chooses.
    {
        QVX_CalcJob::GuiJobLocker oLock(poJob);
        if (!oLock.bIsLocked())
            return;
        // The vectors differ in element type, so the pointers are converted one by one to the base
        // class instead of assigning the whole vector.
        const std::vector<QVX_FileChannel *> vpoMade = poJob->vpoGetResultChannels();
        vpoResults.assign(vpoMade.begin(), vpoMade.end());
        poCurrent = poJob->vpoGetSources().empty() ? nullptr : poJob->vpoGetSources().front();
    }
    {
        QVX_DlgSelectChannel oChooser(&vpoChosen, QVX_DlgSelectChannel::kFileTime, true, tr("Select Channel"), true,
                                      &vpoResults, poCurrent, this);
        oChooser.exec();
    }
    // With no choice made, the job has not been changed and keeps its results.
    if (vpoChosen.empty() || !vpoChosen.front())
        return;
    {
        // The lock is taken afresh because the first one ended before the dialog opened. Its block
        // closes before the job threads are woken, so they do not run into a lock still held here.
        QVX_CalcJob::GuiJobLocker oLock(poJob);
        if (!oLock.bIsLocked())
            return;
        // Types that cannot take another source only compute again.
        poJob->vReplaceSource(vpoChosen.front());
        // Cleared in loop mode too, unlike on a plain restart, because the old result came from
        // another source.
        poJob->vSetCalculated(false);
        poJob->vSetDone(false);
        poJob->vSetDependentJobsDataNotValid();
        poJob->vNotifyResultChannels();
    }
    // The job threads wake through the calculation control.
    if (poCalcControl)
        poCalcControl->slWakeUpJobThreads();
    else
        QMetaObject::invokeMethod(QVX_JobControl::poGetInstance(), "slTimerWakeUpThreads");
}
