// SPDX-License-Identifier: GPL-3.0-or-later
// The tree's context menus: the right click chooses the menu that fits the
// row under the cursor, and each build fills its menu from the selection
// as gathered now, enabling and checking what the selection allows.
#include "dialogs/channellist/qvx_dlgchannellist.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>

#include <algorithm>
#include <map>

#include "calculation/qvx_calcjob.h"
#include "settings/qvx_channel.h"
#include "settings/qvx_devaichannel.h"
#include "settings/qvx_devdichannel.h"
#include "settings/qvx_device.h"
#include "settings/qvx_digitalbus.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_filechannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "dialogs/channellist/qvx_channeltreecommands.h"
#include "settings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "dialogs/channellist/qvx_treechannelitem.h"

namespace {

// Name of the dynamic property in which vOffer keeps the state it asked for and from which
// bWantedEnabled reads it back; both must use the same key.
const char *const kWantedEnabled = "qvxWantedEnabled";

// False for a null channel and for one without a file channel, so callers can pass the first of an
// empty selection unchecked.
bool bHasValidData(QVX_Channel *poChannel)
{
    QVX_FileChannel *poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
    return poFile && poFile->bIsDataValid();
}

}  // namespace

// Gives the state last asked for through vOffer. QAction::isEnabled can differ from it, because Qt
// keeps an action disabled while its action group is disabled, whatever was requested for the
// action itself.
bool QVX_DlgChannelList::bWantedEnabled(const QAction *poAction)
{
    // An action that did not go through vOffer has no such property; the variant is then invalid
    // and the action's present state counts.
    const QVariant oWanted = poAction->property(kWantedEnabled);
    return oWanted.isValid() ? oWanted.toBool() : poAction->isEnabled();
}

// Remembers the wanted state next to applying it. A plain setEnabled on an action that has the
// property leaves the old wish behind, and bWantedEnabled would report that.
void QVX_DlgChannelList::vOffer(QAction *poAction, bool bEnabled)
{
    // Stored before setEnabled, which can emit changed() at once: a receiver that asks
    // bWantedEnabled then already gets the new wish.
    poAction->setProperty(kWantedEnabled, bEnabled);
    poAction->setEnabled(bEnabled);
}

// The actions are shared between menus and keep the state of the last build, so each build has to
// set the state again when it adds them.
void QVX_DlgChannelList::vAddEntry(QMenu *poMenu, QAction *poAction, bool bEnabled)
{
    vOffer(poAction, bEnabled);
    poMenu->addAction(poAction);
}

// Makes a sub-menu that lives for one build. It is recorded under its parent so that
// vClearBuiltMenu can delete it; shared menus such as poMenuExport are added with addMenu directly
// and must not be recorded here.
QMenu *QVX_DlgChannelList::poNewSubMenu(QMenu *poParent, const QString &sTitle)
{
    QMenu *poSubMenu = poParent->addMenu(sTitle);
    m_oBuiltSubMenus[poParent].push_back(poSubMenu);
    return poSubMenu;
}

// Empties a menu before it is refilled. It may run several times within one build, as in
// vBuildFileChannelMenu, and does nothing more on a menu without recorded sub-menus.
void QVX_DlgChannelList::vClearBuiltMenu(QMenu *poMenu)
{
    // QMenu::clear removes the entries and deletes only actions the menu itself owns, such as its
    // separators. Sub-menu objects outlive it and would pile up under the parent with each right
    // click.
    poMenu->clear();
    // The sub-menus of the previous build: the new one makes its own.
    auto it = m_oBuiltSubMenus.find(poMenu);
    if (it == m_oBuiltSubMenus.end())
        return;
    for (QMenu *poSubMenu : it.value())
        delete poSubMenu;
    // The entry for the menu stays but its list must be emptied, otherwise the next clear would
    // delete the same sub-menus again.
    it.value().clear();
}

// Sets the six listed formats in one go. Since the actions are shared, this also undoes what an
// earlier menu switched off singly.
void QVX_DlgChannelList::vOfferExports(bool bEnabled)
{
    // "Export QVX" is the group's own and keeps its state.
    for (QAction *poAction : {poActExportQZB, poActExportMatlab, poActExportWAVE, poActExportASCII,
                              poActExportPureBinary, poActExportVCD})
        vOffer(poAction, bEnabled);
}

// Fills the menu for the row under the cursor and returns it, or null for a row kind without a
// menu. A null item means the empty area below the rows. The builders work on the selection, the
// row only decides which of them runs.
QMenu *QVX_DlgChannelList::poPrepareContextMenu(QVX_TreeChannelItem *poItem)
{
    // Set before any builder runs: they read the row's channel, device and kind from
    // poCurrentItem.
    poCurrentItem = poItem;
    if (!poItem) {
        vUpdateRecentImportsMenu();
        vUpdatePlugInMenus();
        vFillCalculationMenu(nullptr);
        // A frequency or histogram row may have left QZB, WAVE and Matlab disabled in
        // vBuildFileChannelMenu, so they are enabled again here.
        vOfferExports(true);
        return poMenuEmptyArea;
    }
    switch (poItem->lType) {
    case TREEITEM_AI_CHANNEL:
        vBuildAIChannelMenu(false);
        return poMenuAIChannel;
    case TREEITEM_AI_CARD:
        vBuildAIChannelMenu(true);
        return poMenuAIChannel;
    case TREEITEM_AI_GROUP:
        // The builder returns true when digital or file channels are selected as well. The analog
        // menu has been rebuilt by then, but the mixed menu is shown instead.
        return vBuildAIChannelMenu(false) ? poMenuMixed : poMenuAIChannel;
    case TREEITEM_DI_CHANNEL:
        vBuildDIChannelMenu(false);
        return poMenuDIChannel;
    case TREEITEM_DI_CARD:
        vBuildDIChannelMenu(true);
        return poMenuDIChannel;
    case TREEITEM_DI_GROUP:
        return vBuildDIChannelMenu(false) ? poMenuMixed : poMenuDIChannel;
    case TREEITEM_FILE_AI_CHANNEL:
    case TREEITEM_FFT_CHANNEL:
    case TREEITEM_HISTOGRAM_CHANNEL:
    case TREEITEM_FREQ_NODE:
    case TREEITEM_HISTOGRAM_NODE:
    case TREEITEM_TIME_NODE:
        vBuildFileChannelMenu();
        return poMenuFileChannel;
    case TREEITEM_FILE_DI_CHANNEL:
    case TREEITEM_DIGITAL_NODE:
        vBuildDigitalFileMenu();
        return poMenuBus;
    case TREEITEM_DIGITAL_BUS:
        vBuildBusMenu();
        return poMenuBusRow;
    case TREEITEM_CALC_GROUP:
        // The calculation group needs the selected buses too; the file channels are gathered in
        // the shared part below.
        dwGatherSelBuses();
        [[fallthrough]];
    case TREEITEM_FILE_NODE:
    case TREEITEM_IMPORT_GROUP:
    case TREEITEM_SPLITFILE_NODE:
        dwGatherOnlySelFileChannels();
        vUpdatePlugInMenus();
        vOfferExports(true);
        vOffer(poActShowReportName, true);
        return poMenuGroup;
    default:
        return nullptr;
    }
}

// The block the two input menus and the digital file menu have in common. It only attaches the
// shared calculation menu, so vFillCalculationMenu has to run before it. With a null poData the
// reference copy and the export menu are disabled.
void QVX_DlgChannelList::vAddDataEntries(QMenu *poMenu, QVX_Channel *poData, bool bExportAllowed)
{
    poMenu->addMenu(poMenuCalculation);
    vAddEntry(poMenu, poActCopyAsReference, bHasValidData(poData));

    poMenu->addSeparator();
    vAddEntry(poMenu, poActAddToDisplays);
    vAddEntry(poMenu, poActRemoveFromDisplays);
    poMenu->addSeparator();
    poMenu->addMenu(poMenuExport);
    // Two conditions meet here: the caller's permission and valid recorded data. The single
    // formats are then all enabled, so the export menu as a whole is what blocks them.
    poMenuExport->setEnabled(bExportAllowed && bHasValidData(poData));
    vOfferExports(true);
}

// The info entry depends on the first channel having file data. Buses are not counted for the
// colour entry; vBuildDigitalFileMenu does its own count because of them.
void QVX_DlgChannelList::vAddInfoAndColour(QMenu *poMenu, QVX_Channel *poFirst)
{
    if (poFirst && poFirst->poGetFileChannel())
        vAddEntry(poMenu, poActInfo);
    const size_t nAll = vpoSelAIChannels.size() + vpoSelDIChannels.size() + vpoSelFileChannels.size();
    // Exactly one channel gets the single colour action; two or more, but also none, get the one
    // for several.
    poMenu->addAction(nAll == 1 ? poActChangeColor : poActChangeColors);
}

// The first selected channel decides for the whole selection: only if it is imported are opening
// the file and copying its path offered. The closing separator sets off the delete entry that the
// callers add next.
void QVX_DlgChannelList::vAddFileEntries(QMenu *poMenu, QVX_FileChannel *poFirst)
{
    vAddEntry(poMenu, poActShowReportName);
    if (poFirst && bIsImported(poFirst)) {
        poMenu->addSeparator();
        vAddEntry(poMenu, poActOpenFileExternal);
        vAddEntry(poMenu, poActCopyFilePath);
    }
    poMenu->addSeparator();
}

// Compares the selected analog channels setting by setting, builds the menu from what they have in
// common and checks the values they share. Returns true if channels of other kinds are selected
// too, which makes the group row show the mixed menu.
bool QVX_DlgChannelList::vBuildAIChannelMenu(bool bCardRow)
{
    dwGatherSelAIChannels();
    dwGatherSelDIChannels();
    dwGatherSelFileChannels();
    const bool bOthers = !vpoSelDIChannels.empty() || !vpoSelFileChannels.empty();

    for (QAction *poAction : oPathActions)
        poAction->setVisible(true);
    // The previous build hid ranges that its channels lacked; without this reset they would stay
    // hidden for the next selection.
    for (QAction *poAction : oRangeActions)
        poAction->setVisible(true);

    // One front-end setting over the whole selection: the value to compare with, whether the
    // channels agree on it, and whether it can be set. With no analog channel selected the
    // defaults stay: bSame false checks nothing, while bAvailable true still offers the sub-menus,
    // except the offset, which also needs a first channel.
    struct Setting {
        bool bValue = false;
        int32_t lValue = 0;
        bool bSame = false;
        bool bAvailable = true;
    };
    Setting oEnable, oPath, oTerm, oType, oCoupling, oBW, oRange, oOffset, oBits;
    bool bFirst = true;
    bool bAllPreview = true;
    bool bAllCompanions = true;
    for (QVX_DevAIChannel *poChannel : vpoSelAIChannels) {
        const uint32_t dwPath = poChannel->dwGetPath();
        const uint32_t dwFlags = poChannel->dwGetInputFlags();
        using Cmp = QVX_ChannelTreeCommands;
        // Enabling has no availability test of its own, so the earlier answer is passed on
        // unchanged. The other calls add the channel's answer for its current path with a logical
        // and.
        Cmp::vCompareBool(bFirst, poChannel->bIsEnabled(), oEnable.bValue, oEnable.bSame, oEnable.bAvailable,
                          oEnable.bAvailable);
        // With a single path there is nothing to choose, and the sub-menu is dropped for the
        // selection.
        Cmp::vCompareInt(bFirst, int32_t(dwPath), oPath.lValue, oPath.bSame, oPath.bAvailable,
                         oPath.bAvailable && poChannel->dwGetPathCount() > 1);
        Cmp::vCompareBool(bFirst, dwFlags & 0x1, oTerm.bValue, oTerm.bSame, oTerm.bAvailable,
                          oTerm.bAvailable && poChannel->bIsTermAvailable(dwPath));
        // Either bit makes the value true. For flags of 0x400, the mask 0x404 leaves 0x400, which
        // converts to true and later checks the differential entry.
        Cmp::vCompareBool(bFirst, dwFlags & (0x4 | 0x400), oType.bValue, oType.bSame, oType.bAvailable,
                          oType.bAvailable && poChannel->bIsDiffAvailable(dwPath));
        Cmp::vCompareBool(bFirst, dwFlags & 0x80, oCoupling.bValue, oCoupling.bSame, oCoupling.bAvailable,
                          oCoupling.bAvailable && poChannel->bIsACAvailable(dwPath));
        // Any one of the three bits counts as limited: flags of 0x800 alone are enough to check
        // the bandwidth limit entry.
        Cmp::vCompareBool(bFirst, dwFlags & (0x100 | 0x800 | 0x20000), oBW.bValue, oBW.bSame, oBW.bAvailable,
                          oBW.bAvailable && poChannel->bIsFilterAvailable(dwPath));
        // The range is compared by its maximum, which is also the key of oRangeActions, so the
        // common value finds its action directly at the end.
        Cmp::vCompareInt(bFirst, poChannel->lGetCurrentRangeMax(), oRange.lValue, oRange.bSame, oRange.bAvailable,
                         oRange.bAvailable);
        Cmp::vCompareInt(bFirst, poChannel->lGetOffset(), oOffset.lValue, oOffset.bSame, oOffset.bAvailable,
                         oOffset.bAvailable && poChannel->bIsOffsetAvailable(dwPath));
        Cmp::vCompareInt(bFirst, int32_t(poChannel->dwGetDigitalBits()), oBits.lValue, oBits.bSame,
                         oBits.bAvailable, oBits.bAvailable && poChannel->bIsDigitalBitsAvailable(dwPath));
        bFirst = false;

        // Ranges this channel's path does not have are not offered.
        QList<int32_t> llMaxima;
        for (uint32_t r = 0; r < poChannel->dwGetRangeCount(dwPath); ++r)
            llMaxima << poChannel->lGetRangeMax(dwPath, int32_t(r));
        // Hiding adds up over the channels, so the ranges that all of them have remain. If one
        // channel has maxima 500 and 1000 and the next 1000 and 2000, only 1000 stays visible.
        for (auto it = oRangeActions.cbegin(); it != oRangeActions.cend(); ++it)
            if (!llMaxima.contains(it.key()))
                it.value()->setVisible(false);

        // A channel without analog file data does not count against the preview mark, so
        // bAllPreview can stay true with no data at all.
        if (QVX_FileAIChannel *poData = poChannel->poGetFileAIChannel())
            if (!poData->bShowInPreview())
                bAllPreview = false;
        if (!poChannel->bIsLinkedCopy())
            bAllCompanions = false;
    }
    // The loop did not run for an empty selection, and the starting value would otherwise pass for
    // "all are linked copies" and leave out the input settings.
    if (vpoSelAIChannels.empty())
        bAllCompanions = false;
    QVX_DevAIChannel *poFirst = vpoSelAIChannels.empty() ? nullptr : vpoSelAIChannels.front();

    const bool bFifo = poSettings && poSettings->m_bFifoMode;
    const bool bPreview = poSettings && poSettings->m_bBarChartMode;
    // Locked sub-menus stay empty and disabled; the input preview keeps
    // the front-end settings (not the digital bits) changeable.
    const bool bLocked = bFifo && !bPreview;
    QMenu *poMenu = poMenuAIChannel;
    vClearBuiltMenu(poMenu);
    // Returns the sub-menu even when it is locked, so that it still shows as a disabled title.
    // Callers whose actions come from a map pass an empty list and must test the lock themselves
    // before adding.
    auto poSettingMenu = [&](const QString &sTitle, bool bLock, std::initializer_list<QAction *> loActions) {
        poMenu->addSeparator();
        QMenu *poSub = poNewSubMenu(poMenu, sTitle);
        if (bLock) {
            poSub->setEnabled(false);
            return poSub;
        }
        for (QAction *poAction : loActions)
            poSub->addAction(poAction);
        return poSub;
    };
    // A selection made up of linked copies alone gets no input settings; the menu then starts with
    // the calculation part.
    if (!bAllCompanions) {
        vAddEntry(poMenu, poActAIEnable, !bFifo);
        vAddEntry(poMenu, poActAIDisable, !bFifo);
        if (oPath.bAvailable) {
            QMenu *poSub = poSettingMenu(tr("Input Path"), bLocked, {});
            if (!bLocked)
                for (QAction *poAction : oPathActions)
                    poSub->addAction(poAction);
        }
        if (oTerm.bAvailable)
            poSettingMenu(tr("Input Termination"), bLocked, {poActAITerm50, poActAITerm1M});
        if (oType.bAvailable)
            poSettingMenu(tr("Input Type"), bLocked, {poActAISingleEnded, poActAIDifferential});
        if (oCoupling.bAvailable)
            poSettingMenu(tr("Input Coupling"), bLocked, {poActAIAC, poActAIDC});
        if (oBW.bAvailable)
            poSettingMenu(tr("Input BW Limit"), bLocked, {poActAIBWLimit, poActAIBWFull});
        if (oBits.bAvailable) {
            // Locked by bFifo rather than bLocked, so the digital bits stay locked in the input
            // preview too.
            QMenu *poSub = poSettingMenu(tr("Input Digital Bits"), bFifo, {});
            if (!bFifo)
                for (int lBits : {0, 2, 4})
                    if (QAction *poAction = oDigiBitsActions.value(lBits))
                        poSub->addAction(poAction);
        }
        // Offered without an availability test. Ranges hidden in the loop above are added as well,
        // but Qt does not show invisible actions.
        QMenu *poRanges = poSettingMenu(tr("Input Range"), bLocked, {});
        if (!bLocked)
            for (QAction *poAction : oRangeActions)
                poRanges->addAction(poAction);
        // The entries are computed from the limits of the first selected channel, so they have to
        // be made anew for each build.
        if (oOffset.bAvailable && poFirst) {
            poMenu->addSeparator();
            QMenu *poOffsets = poNewSubMenu(poMenu, tr("Input Offset"));
            // actions() returns a list of its own, which allows taking actions out of the group
            // while walking it.
            for (QAction *poAction : poGrpAIOffset->actions()) {
                poGrpAIOffset->removeAction(poAction);
                delete poAction;
            }
            // The map still points to the actions just deleted; the check mark lookup at the end
            // would otherwise reach them.
            oOffsetActions.clear();
            poOffsets->setEnabled(false);
            if (!bLocked) {
                const int32_t lMin = poFirst->lGetOffsetMin();
                const int32_t lMax = poFirst->lGetOffsetMax();
                // Twenty steps over the span. Limits of -200000 and 200000 give a step of 20000
                // and 21 entries from 200 mV down to -200 mV. Integer division makes the step 0
                // for a span below 20.
                const int32_t lStep = (lMax - lMin) / 20;
                // A step of 0 (or a reversed span) offers nothing.
                if (lStep > 0) {
                    // Counted in 64 bits, since the last subtraction goes below lMin and could
                    // leave the 32-bit range.
                    for (int64_t llValue = lMax; llValue >= lMin; llValue -= lStep) {
                        const int32_t lValue = int32_t(llValue);
                        // The text is cut to whole millivolts, while the action's data and its key
                        // in oOffsetActions keep the exact value.
                        QAction *poAction = new QAction(QString::number(lValue / 1000) + QStringLiteral(" mV"), this);
                        poAction->setCheckable(true);
                        poAction->setData(lValue);
                        oOffsetActions.insert(lValue, poAction);
                        poOffsets->addAction(poAction);
                        poGrpAIOffset->addAction(poAction);
                    }
                    poOffsets->setEnabled(true);
                }
            }
        }
    }

    poMenu->addSeparator();
    // The calculation menu refers to the row under the cursor if that is an analog input, and to
    // the first selected channel otherwise.
    QVX_DevAIChannel *poRowChannel =
        poCurrentItem && poCurrentItem->poChannel ? poCurrentItem->poChannel->poToDevAIChannel() : nullptr;
    vFillCalculationMenu(poRowChannel ? poRowChannel : poFirst);
    vAddDataEntries(poMenu, poFirst, !(poSettings && poSettings->m_bSetupChangedDuringRun));

    poMenu->addSeparator();
    poMenu->addAction(poActAISettings);
    vAddInfoAndColour(poMenu, poFirst);

    if (bCardRow) {
        poMenu->addAction(poActChangeDevName);
        QVX_Device *poCard = poCurrentItem ? poCurrentItem->poDevice : nullptr;
        // A demo card gets the waveform menu, with its current waveform checked first, and no
        // identify entry.
        if (poCard && poCard->bIsDemo()) {
            vCheckDemoWaveformAction(int32_t(poCard->m_dwDemoWaveform));
            poMenu->addSeparator();
            poMenu->addMenu(poMenuDemoWaveform);
        } else if (poCard && QVX_ChannelTreeCommands::bOffersIdentify(poCard)) {
            poMenu->addSeparator();
            poMenu->addAction(poActIdentifyDevice);
        }
    } else if (currentColumn() != 1) {
        vAddEntry(poMenu, poActShowReportName);
    }

    poMenu->addSeparator();
    QMenu *poShow = poNewSubMenu(poMenu, tr("Show"));
    poShow->addAction(poActShowColor);
    // Columns are offered under the same conditions as the settings above, so a setting that the
    // selection lacks has no entry here either.
    const std::pair<bool, QAction *> aoShown[] = {{oPath.bAvailable, poActShowPath},
                                                  {oTerm.bAvailable, poActShowTerm},
                                                  {oType.bAvailable, poActShowType},
                                                  {oCoupling.bAvailable, poActShowCoupling},
                                                  {oBW.bAvailable, poActShowBWLimit}};
    for (const auto &roShown : aoShown)
        if (roShown.first)
            poShow->addAction(roShown.second);
    poShow->addAction(poActShowRange);
    if (oOffset.bAvailable)
        poShow->addAction(poActShowOffset);
    if (oBits.bAvailable)
        poShow->addAction(poActShowDigiBits);

    if (poFirst && poFirst->poGetFileChannel())
        poMenu->addAction(poActShowInPreview);

    // The actions are shared and still carry the marks of the last build. They are cleared first,
    // so a setting on which the channels differ ends up with no mark.
    vUncheckAIActions();
    if (oEnable.bSame)
        (oEnable.bValue ? poActAIEnable : poActAIDisable)->setChecked(true);
    if (oTerm.bSame)
        (oTerm.bValue ? poActAITerm50 : poActAITerm1M)->setChecked(true);
    if (oType.bSame)
        (oType.bValue ? poActAIDifferential : poActAISingleEnded)->setChecked(true);
    if (oCoupling.bSame)
        (oCoupling.bValue ? poActAIAC : poActAIDC)->setChecked(true);
    if (oBW.bSame)
        (oBW.bValue ? poActAIBWLimit : poActAIBWFull)->setChecked(true);
    // Only an offset that falls exactly on one of the steps finds an action. With steps of 20000
    // from 200000, an offset of 30000 leaves all entries unchecked.
    if (oOffset.bSame)
        if (QAction *poAction = oOffsetActions.value(oOffset.lValue))
            poAction->setChecked(true);
    if (oRange.bSame)
        if (QAction *poAction = oRangeActions.value(oRange.lValue))
            poAction->setChecked(true);
    if (oPath.bSame)
        if (QAction *poAction = oPathActions.value(oPath.lValue))
            poAction->setChecked(true);
    if (oBits.bSame)
        if (QAction *poAction = oDigiBitsActions.value(oBits.lValue))
            poAction->setChecked(true);
    poActShowInPreview->setChecked(bAllPreview);
    vUpdatePlugInMenus();
    return bOthers;
}

// The digital counterpart of vBuildAIChannelMenu, with the same meaning of the card flag and of
// the result: true if analog or file channels are selected as well.
bool QVX_DlgChannelList::vBuildDIChannelMenu(bool bCardRow)
{
    dwGatherSelDIChannels();
    dwGatherSelAIChannels();
    dwGatherSelFileChannels();
    const bool bOthers = !vpoSelAIChannels.empty() || !vpoSelFileChannels.empty();

    bool bEnableValue = false, bEnableSame = false;
    // Starts from "something is selected", so an empty selection offers neither termination nor
    // threshold.
    bool bTermAvailable = !vpoSelDIChannels.empty(), bTermValue = false, bTermSame = false;
    bool bThresholdAvailable = !vpoSelDIChannels.empty();
    // Cards whose lines are switched all together: selected lines per card.
    std::map<const QVX_Device *, int> oSelectedPerCard;
    bool bFirst = true;
    for (QVX_DevDIChannel *poLine : vpoSelDIChannels) {
        // The first line supplies the values; each further line can only turn "same" off, not on
        // again.
        if (bFirst) {
            bEnableValue = poLine->bIsEnabled();
            bEnableSame = true;
            bTermValue = poLine->bIsTerm();
            bTermSame = true;
        } else {
            bEnableSame = bEnableSame && poLine->bIsEnabled() == bEnableValue;
            bTermSame = bTermSame && poLine->bIsTerm() == bTermValue;
        }
        bFirst = false;
        bTermAvailable = bTermAvailable && poLine->bIsTermAvailable();
        bThresholdAvailable = bThresholdAvailable && poLine->bIsThresholdAvailable();
        const QVX_Device *poCard = poLine->poGetDevice();
        if (poCard && poCard->bIsQuorSeries())
            ++oSelectedPerCard[poCard];
    }
    // A common termination value is marked only if all selected lines can switch it.
    bTermSame = bTermSame && bTermAvailable;
    QVX_DevDIChannel *poFirst = vpoSelDIChannels.empty() ? nullptr : vpoSelDIChannels.front();

    QVX_SettingMode *poMode = poSettings ? poSettings->poGetSettingMode() : nullptr;
    bool bEnableOffered = !(poMode && (poMode->dwFlags & 0x10));
    // Such a card must be selected completely. With 5 of its 8 lines selected, enable and disable
    // are greyed out for the whole selection; with all 8 they are offered.
    for (const auto &roCard : oSelectedPerCard)
        if (roCard.second != roCard.first->m_voDIChannels.size())
            bEnableOffered = false;

    QMenu *poMenu = poMenuDIChannel;
    vClearBuiltMenu(poMenu);
    vAddEntry(poMenu, poActDIEnable, bEnableOffered);
    vAddEntry(poMenu, poActDIDisable, bEnableOffered);
    // A bus needs at least two lines, none of which may already belong to one.
    if (vpoSelDIChannels.size() > 1 && !bSelHasBusLines) {
        poMenu->addSeparator();
        vAddEntry(poMenu, poActCombineToBus);
    }
    if (bTermAvailable && poFirst) {
        poMenu->addSeparator();
        QMenu *poTerm = poNewSubMenu(poMenu, tr("Input Termination"));
        // The line's termination value: its state text would read "Hi-Z"
        // beside the "Hi-Z" entry whenever the termination is off.
        poActDITerm110->setText(poFirst->sGetTermValueText());
        poTerm->addAction(poActDITerm110);
        poTerm->addAction(poActDITermHiZ);
    }
    if (bThresholdAvailable && poFirst) {
        poMenu->addSeparator();
        QMenu *poThreshold = poNewSubMenu(poMenu, tr("Threshold"));
        // The entries of the last build belong to another line's limits, so they leave the group
        // and are deleted before new ones are made.
        for (QAction *poAction : poGrpDIThreshold->actions()) {
            poGrpDIThreshold->removeAction(poAction);
            delete poAction;
        }
        poThreshold->setEnabled(false);
        const int32_t lMin = poFirst->lGetThresholdMin();
        const int32_t lMax = poFirst->lGetThresholdMax();
        // Every tenth step is offered, multiplied in 64 bits so that a large step cannot overflow.
        // From -1000 to 1000 with a step of 10, this gives 21 entries, 100 mV apart.
        const int64_t llStep = int64_t(poFirst->lGetThresholdStep()) * 10;
        // A step of 0 or less would never reach the maximum.
        if (!(poSettings && poSettings->m_bFifoMode) && llStep > 0) {
            // Counts up from the minimum, so the maximum is listed only if the span is a whole
            // number of these steps.
            for (int64_t llValue = lMin; llValue <= lMax; llValue += llStep) {
                const int32_t lValue = int32_t(llValue);
                QAction *poAction = new QAction(QStringLiteral("%1 mV").arg(lValue), this);
                poAction->setCheckable(true);
                poAction->setData(lValue);
                // Compared with the first line alone: the mark says nothing about the other
                // selected lines, and a threshold between two entries marks none.
                poAction->setChecked(lValue == poFirst->lGetThreshold());
                poThreshold->addAction(poAction);
                poGrpDIThreshold->addAction(poAction);
            }
            poThreshold->setEnabled(true);
        }
    }

    QVX_DevDIChannel *poRowLine =
        poCurrentItem && poCurrentItem->poChannel ? poCurrentItem->poChannel->poToDevDIChannel() : nullptr;
    vFillCalculationMenu(poRowLine ? poRowLine : poFirst);
    poMenu->addSeparator();
    vAddDataEntries(poMenu, poFirst, !(poSettings && poSettings->m_bSetupChangedDuringRun));

    poMenu->addSeparator();
    poMenu->addAction(poActDISettings);
    vAddInfoAndColour(poMenu, poFirst);

    if (bCardRow) {
        poMenu->addAction(poActChangeDevName);
        QVX_Device *poCard = poCurrentItem ? poCurrentItem->poDevice : nullptr;
        if (poCard && QVX_ChannelTreeCommands::bOffersIdentify(poCard)) {
            poMenu->addSeparator();
            poMenu->addAction(poActIdentifyDevice);
        }
    } else if (currentColumn() != 1) {
        vAddEntry(poMenu, poActShowReportName);
    }

    // As in the analog menu, old marks go first, so lines that differ show neither entry checked.
    vUncheckDIActions();
    if (bEnableSame)
        (bEnableValue ? poActDIEnable : poActDIDisable)->setChecked(true);
    if (bTermSame)
        (bTermValue ? poActDITerm110 : poActDITermHiZ)->setChecked(true);

    poMenu->addSeparator();
    QMenu *poShow = poNewSubMenu(poMenu, tr("Show"));
    poShow->addAction(poActShowColor);
    if (bTermAvailable)
        poShow->addAction(poActShowTerm);
    return bOthers;
}

// Scans the selected file channels for what their jobs allow, then builds the menu around a
// reference channel, which decides on data and exports, and the first selected channel, which
// decides on settings and file entries.
void QVX_DlgChannelList::vBuildFileChannelMenu()
{
    dwGatherSelFileChannels();
    dwGatherSelAIChannels();
    dwGatherSelDIChannels();

    QMenu *poMenu = poMenuFileChannel;
    vClearBuiltMenu(poMenu);
    // Three answers of the scan below: whether "keep in loop" is shown, whether it is checked, and
    // whether the calculation can be duplicated. The scan can stop early, so channels after the
    // stop have no say.
    bool bLoopOffered = true;
    bool bLoopChecked = false;
    bool bDuplicable = true;
    if (!vpoSelFileChannels.empty()) {
        bool bAllPassed = true;
        for (QVX_FileChannel *poChannel : vpoSelFileChannels) {
            // An averaged, imported or detached channel rules out the loop entry for the whole
            // selection.
            if (poChannel->poGetAvFileAIChannel() || bIsImported(poChannel) || poChannel->bIsDetached()) {
                bLoopOffered = false;
                bAllPassed = false;
                break;
            }
            if (QVX_CalcJob *poJob = poChannel->poGetProducingJob()) {
                if (!poJob->bCanDuplicate())
                    bDuplicable = false;
                // The first job outside loop mode ends the scan. If the first result loops and the
                // second does not, the start entry refers to the second one's job and "keep in
                // loop" appears unchecked.
                if (!poJob->bIsLoopMode()) {
                    // A job that runs once on request: offer the run.
                    vClearBuiltMenu(poMenu);
                    // An earlier channel without a job may already have ruled out the loop entry
                    // through its flag; then no start is offered either.
                    if (bLoopOffered) {
                        vAddEntry(poMenu, poActStartCalc, !poJob->bIsRunning());
                        poMenu->addSeparator();
                    }
                    bAllPassed = false;
                    break;
                }
            } else {
                bDuplicable = false;
                if (poChannel->dwGetFlags() & 0x800000)
                    bLoopOffered = false;
            }
        }
        // Reached with true only if no channel stopped the scan, so the check mark stands for the
        // whole selection.
        if (bAllPassed) {
            bLoopChecked = true;
            vClearBuiltMenu(poMenu);
        }
    }

    // The row under the cursor comes first; a row without a file channel falls back to the first
    // selected one. It can still be null, which disables the reference copy and the export.
    QVX_FileChannel *poRef =
        poCurrentItem && poCurrentItem->poChannel ? poCurrentItem->poChannel->poGetFileChannel() : nullptr;
    if (!poRef && !vpoSelFileChannels.empty())
        poRef = vpoSelFileChannels.front();
    vFillCalculationMenu(poRef);
    poMenu->addMenu(poMenuCalculation);
    vAddEntry(poMenu, poActCopyAsReference, poRef && poRef->bIsDataValid());
    if (bDuplicable) {
        poMenu->addSeparator();
        poMenu->addAction(poActDuplicateCalc);
    }
    poMenu->addSeparator();
    vAddEntry(poMenu, poActAddToDisplays);
    vAddEntry(poMenu, poActRemoveFromDisplays);

    bool bSourceChangeable = false;
    // Collected here and applied only after vOfferExports(true), which would otherwise enable them
    // again.
    std::vector<QAction *> vpoExportsOff;
    if (poRef) {
        const int lAxis = poRef->lGetXAxisType();
        QVX_CalcJob *poJob = poRef->poGetProducingJob();
        if (lAxis == QVX_FileChannel::kXAxisTime) {
            // For time data the source can be changed only if the job has this short name;
            // frequency and histogram data allow it without looking at the job.
            bSourceChangeable = poJob && poJob->sGetShortName() == QLatin1String("FIR Filter");
        } else if (lAxis == QVX_FileChannel::kXAxisFrequency || lAxis == QVX_FileChannel::kXAxisValue) {
            bSourceChangeable = true;
            vpoExportsOff = {poActExportQZB, poActExportWAVE, poActExportMatlab};
        }
    }
    poMenu->addSeparator();
    poMenu->addMenu(poMenuExport);
    poMenuExport->setEnabled(poRef && poRef->bIsDataValid());
    vOfferExports(true);
    for (QAction *poAction : vpoExportsOff)
        vOffer(poAction, false);

    if (bLoopOffered) {
        // Set silently, as this only displays the result of the scan.
        vSetKeepInLoopSilently(bLoopChecked);
        poMenu->addSeparator();
        poMenu->addAction(poActKeepInLoop);
    }

    QVX_FileChannel *poFirst = vpoSelFileChannels.empty() ? nullptr : vpoSelFileChannels.front();
    if (!poFirst || poFirst->bIsDetached()) {
        poMenu->addSeparator();
    } else {
        // The settings entries wait until the GUI is not busy and all jobs are ready. A missing
        // settings object or job control does not block them.
        const bool bFree = !(poSettings && poSettings->bGUIBusy()) && (!poJobControl || poJobControl->bAllJobsReady());
        for (QAction *poAction : {poActAvgSettings, poActFFTSettings, poActCalcSettings, poActChangeSource})
            poAction->setEnabled(bFree);
        if (poFirst->poGetProducingJob()) {
            poMenu->addSeparator();
            // The order matters: an averaged channel is caught before its axis is looked at, and a
            // frequency channel that is itself a result gets the calculation settings instead of
            // the FFT ones.
            if (poFirst->poGetAvFileAIChannel())
                poMenu->addAction(poActAvgSettings);
            else if (poFirst->lGetXAxisType() == QVX_FileChannel::kXAxisFrequency && !poFirst->bIsResult())
                poMenu->addAction(poActFFTSettings);
            else
                poMenu->addAction(poActCalcSettings);
            // Changing the source works on one channel, so it needs a selection of exactly one
            // file channel.
            if (bSourceChangeable && vpoSelFileChannels.size() == 1) {
                poMenu->addSeparator();
                poMenu->addAction(poActChangeSource);
            }
        }
        poMenu->addSeparator();
        if (!poFirst->poGetProducingJob())
            poMenu->addAction(poActFileSettings);
        vAddEntry(poMenu, poActInfo);
    }

    const size_t nAll = vpoSelAIChannels.size() + vpoSelDIChannels.size() + vpoSelFileChannels.size();
    // A node row stands for a group, so it gets the colour action for several channels even if
    // just one is selected.
    const bool bNodeRow = poCurrentItem && (poCurrentItem->lType == TREEITEM_FREQ_NODE ||
                                            poCurrentItem->lType == TREEITEM_HISTOGRAM_NODE ||
                                            poCurrentItem->lType == TREEITEM_TIME_NODE);
    poMenu->addAction(nAll == 1 && !bNodeRow ? poActChangeColor : poActChangeColors);
    vAddFileEntries(poMenu, poFirst);
    vAddEntry(poMenu, poActDelete);

    // Only channels of type kTypeFileAI are asked; a selection without any leaves the preview
    // entry checked.
    bool bAllPreview = true;
    for (QVX_FileChannel *poChannel : vpoSelFileChannels)
        if (poChannel->dwGetType() == QVX_Channel::kTypeFileAI)
            if (QVX_FileAIChannel *poData = poChannel->poGetFileAIChannel())
                bAllPreview = bAllPreview && poData->bShowInPreview();
    poMenu->addAction(poActShowInPreview);
    poActShowInPreview->setChecked(bAllPreview);
    vUpdatePlugInMenus();
}

// Serves digital file channels and the digital node. Unlike the analog file menu it also takes
// buses into account, and it works with file channels, buses or both.
void QVX_DlgChannelList::vBuildDigitalFileMenu()
{
    dwGatherSelFileChannels();
    dwGatherSelAIChannels();
    dwGatherSelDIChannels();
    dwGatherSelBuses();
    if (vpoSelFileChannels.empty() && vpoSelBuses.empty())
        return;

    QMenu *poMenu = poMenuBus;
    vClearBuiltMenu(poMenu);
    if (vpoSelFileChannels.size() > 1 && vpoSelBuses.empty() && !bSelHasBusLines) {
        vAddEntry(poMenu, poActCombineToBus);
        poMenu->addSeparator();
    }
    bool bLoopOffered = true;
    // Starts checked, the other way round from vBuildFileChannelMenu: here the cases that stop the
    // scan clear it.
    bool bLoopChecked = true;
    for (QVX_FileChannel *poChannel : vpoSelFileChannels) {
        if (bIsImported(poChannel) || poChannel->bIsDetached()) {
            bLoopOffered = false;
            bLoopChecked = false;
            break;
        }
        QVX_CalcJob *poJob = poChannel->poGetProducingJob();
        // The first job outside loop mode adds its start entry at once and ends the scan. The loop
        // entry is still offered below, but unchecked.
        if (poJob && !poJob->bIsLoopMode()) {
            vAddEntry(poMenu, poActStartCalc, !poJob->bIsRunning());
            poMenu->addSeparator();
            bLoopChecked = false;
            break;
        }
    }

    // The row's own channel, then the first file channel, then the first bus. The early return
    // above ensures that one of the lists has an entry.
    QVX_Channel *poRef = poCurrentItem ? poCurrentItem->poChannel : nullptr;
    if (!poRef && !vpoSelFileChannels.empty())
        poRef = vpoSelFileChannels.front();
    if (!poRef && !vpoSelBuses.empty())
        poRef = vpoSelBuses.front();
    vFillCalculationMenu(poRef);
    // Export depends on valid data alone here; the check for a setup changed during the run is
    // made by the input menus only.
    vAddDataEntries(poMenu, poRef, true);

    if (bLoopOffered) {
        vSetKeepInLoopSilently(bLoopChecked);
        poMenu->addSeparator();
        poMenu->addAction(poActKeepInLoop);
    }
    poMenu->addSeparator();
    poMenu->addAction(poActAssignToOutput);
    // Assigning needs at least one digital output channel in the settings.
    poActAssignToOutput->setEnabled(poSettings && poSettings->lGetDOChannelCount() > 0);
    poMenu->addSeparator();

    QVX_FileChannel *poFirst = vpoSelFileChannels.empty() ? nullptr : vpoSelFileChannels.front();
    if (poFirst && !poFirst->bIsDetached()) {
        if (!bIsImported(poFirst))
            poMenu->addAction(poActCalcSettings);
        poMenu->addSeparator();
        poMenu->addAction(poActFileSettings);
        vAddEntry(poMenu, poActInfo);
    }
    // Buses count as well, so one bus and one channel together already get the colour action for
    // several.
    const size_t nAll =
        vpoSelAIChannels.size() + vpoSelDIChannels.size() + vpoSelBuses.size() + vpoSelFileChannels.size();
    poMenu->addAction(nAll == 1 ? poActChangeColor : poActChangeColors);
    vAddFileEntries(poMenu, poFirst);
    // Channels can be deleted only while no bus is selected with them. Without a file channel the
    // selection consists of buses, and their own delete action takes the place.
    if (poFirst)
        vAddEntry(poMenu, poActDelete, vpoSelBuses.empty());
    else
        poMenu->addAction(poActDeleteBus);
}

// Only the connection to slKeepInLoop is cut for the moment of setChecked; other receivers of the
// action's signals still hear of the change, which keeps the displayed mark current.
void QVX_DlgChannelList::vSetKeepInLoopSilently(bool bChecked)
{
    // Showing the jobs' state must not switch their loop mode.
    disconnect(poActKeepInLoop, &QAction::toggled, this, &QVX_DlgChannelList::slKeepInLoop);
    poActKeepInLoop->setChecked(bChecked);
    // Disconnecting removed all connections of this signal to the slot, so exactly one exists
    // afterwards and a click runs slKeepInLoop once, however many menus were built.
    connect(poActKeepInLoop, &QAction::toggled, this, &QVX_DlgChannelList::slKeepInLoop);
}
