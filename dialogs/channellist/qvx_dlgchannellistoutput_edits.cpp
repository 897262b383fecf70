// SPDX-License-Identifier: GPL-3.0-or-later
// Changes of output settings from the output channel tree: the choices of
// the context menus, the wheel over a column and the middle click, all on
// the selected outputs, with the rules the cards impose (an output pair
// switched to differential or double output drives one signal, digital
// stop levels are shared by groups of lines). Every change of an output is
// announced, so the acquisition control sets the card up again.
#include "dialogs/channellist/qvx_dlgchannellistoutput.h"

#include <QAction>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <initializer_list>

#include "dialogs/channellist/qvx_treechannelitem.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/qvx_settings.h"

namespace {

using Item = QVX_TreeChannelItem;

// These constants are masks for the value of dwGetOutputFlags; the wheel methods use them to find
// the present output type.
constexpr uint32_t kAODiff = 0x4;
constexpr uint32_t kAODoubleOut = 0x80;
constexpr uint32_t kDODiff = 0x4;

// The key of poAction in one of the tables; false when none holds it.
bool bKeyOf(std::initializer_list<std::pair<const QMap<int32_t, QAction *> *, int32_t>> loTables,
            const QAction *poAction, int32_t &rlKind, int32_t &rlValue)
{
    // Searches the tables in the order given and takes the first hit. When nothing matches, both
    // results stay untouched, and the callers rely on that: their kind remains 0 and they go on to
    // the fixed menu entries.
    for (const auto &ro : loTables)
        for (auto it = ro.first->cbegin(); it != ro.first->cend(); ++it)
            if (it.value() == poAction) {
                rlKind = ro.second;
                rlValue = it.key();
                return true;
            }
    return false;
}

// One wheel step of a level on the 100 mV grid: up to the next multiple
// above (at most lMax), or down to the next one below (at least lMin).
// Negative levels step like positive ones, never against the wheel.
int32_t lStep100(int32_t lValue, bool bForward, int32_t lMin, int32_t lMax)
{
    // Calculated in 64 bits, so a value close to the limits of int32_t cannot overflow when a step
    // is added.
    const int64_t ll = lValue;
    // Integer division cuts towards zero, so negative values are rounded separately to get the
    // multiple below: 250 gives 200 and -250 gives -300.
    const int64_t llFloor = (ll >= 0 ? ll / 100 : -((-ll + 99) / 100)) * 100;
    // Forward, 250 goes to 300, 300 to 400 and -250 to -200. A limit off the grid can be reached:
    // with lMax 1250, 1200 goes to 1250.
    if (bForward)
        return static_cast<int32_t>(std::min<int64_t>(llFloor == ll ? ll + 100 : llFloor + 100, lMax));
    // Backward, 250 goes to 200, 300 to 200 and -250 to -300. From a limit such as 1250 the first
    // step leads back onto the grid, to 1200.
    return static_cast<int32_t>(std::max<int64_t>(llFloor == ll ? ll - 100 : llFloor, lMin));
}

// The next bit of dwMask after dwValue, doubling forward (0 becomes 1) or
// halving backward (0 becomes the top bit), round the word; an empty mask
// keeps the value.
uint32_t dwNextBit(uint32_t dwValue, uint32_t dwMask, bool bForward)
{
    if (dwMask == 0)
        return dwValue;
    uint32_t dw = dwValue;
    // Every bit of the word comes round within 33 steps.
    for (int i = 0; i < 66; ++i) {
        // A shift out of the word gives 0, and the next step enters again at the other end, which
        // is what closes the circle.
        if (bForward)
            dw = dw == 0 ? 1u : dw << 1;
        else
            dw = dw == 0 ? 0x80000000u : dw >> 1;
        // With mask 0x5, forward goes from 1 to 4 and from 4 round to 1, and backward from 1 to 4.
        // The power-of-two test passes over combinations when dwValue has several bits set. If the
        // present bit is the only one in the mask it is returned again, so callers compare before
        // they apply it.
        if (dw != 0 && (dw & (dw - 1)) == 0 && (dw & dwMask))
            return dw;
    }
    return dwValue;
}

}  // namespace

// ---- single changes --------------------------------------------------

void QVX_DlgChannelListOutput::vUpdateAORow(QVX_DevAOChannel *poChannel)
{
    if (!poChannel)
        return;
    for (Item *poRow : vpoAOChannelItems) {
        // Rows are matched by channel ID. The search ends with the first match, after that row and
        // its card have been brought up to date.
        if (poRow->lChannelId != poChannel->lGetChID())
            continue;
        vShowAOTexts(poRow, poChannel);
        // The card row's mark: on while one of its outputs is on.
        if (auto *poCardRow = dynamic_cast<Item *>(poRow->parent())) {
            bool bAnyOn = false;
            for (int i = 0; i < poCardRow->childCount(); ++i) {
                auto *poChild = dynamic_cast<Item *>(poCardRow->child(i));
                auto *poOutput = poChild && poChild->poChannel ? poChild->poChannel->poToDevAOChannel() : nullptr;
                bAnyOn |= poOutput && poOutput->bIsEnabled();
            }
            // In lState, 1 stands for on and 2 for off here. The card row is touched only when its
            // mark really changes.
            if (poCardRow->lState != (bAnyOn ? 1 : 2))
                poCardRow->vSetDevEnabled(bAnyOn);
        }
        return;
    }
}

// The digital counterpart of vUpdateAORow: texts of the one row first, then the card's mark,
// worked out anew from all outputs below the card.
void QVX_DlgChannelListOutput::vUpdateDORow(QVX_DevDOChannel *poChannel)
{
    if (!poChannel)
        return;
    for (Item *poRow : vpoDOChannelItems) {
        if (poRow->lChannelId != poChannel->lGetChID())
            continue;
        vShowDOTexts(poRow, poChannel);
        if (auto *poCardRow = dynamic_cast<Item *>(poRow->parent())) {
            bool bAnyOn = false;
            for (int i = 0; i < poCardRow->childCount(); ++i) {
                auto *poChild = dynamic_cast<Item *>(poCardRow->child(i));
                auto *poOutput = poChild && poChild->poChannel ? poChild->poChannel->poToDevDOChannel() : nullptr;
                bAnyOn |= poOutput && poOutput->bIsEnabled();
            }
            if (poCardRow->lState != (bAnyOn ? 1 : 2))
                poCardRow->vSetDevEnabled(bAnyOn);
        }
        return;
    }
}

// The menu and the wheel both change analog outputs through this method: set the value, refresh
// the row, then emit sigDevAOChSettingsChanged. An unknown kind returns before row and signal.
// Switching outputs on or off does not emit sigChEnableStatesChanged here; callers do that once
// for the whole selection.
void QVX_DlgChannelListOutput::vApplyAOSetting(QVX_DevAOChannel *poChannel, int32_t lKind, int32_t lValue)
{
    if (!poChannel)
        return;
    QVX_DevAOChannel *poPair = poChannel->poGetPairedChannel();
    switch (lKind) {
    case kAOEnable:
    case kAODisable:
        poChannel->vSetEnabled(lKind == kAOEnable);
        break;
    case kAOSingleEnded:
        // The paired output may be null, hence the check inside the loop. Both flags are cleared
        // on both outputs, whichever of the two types was active. The pair is not switched on
        // again, even if an earlier choice of a pair type had switched it off.
        for (QVX_DevAOChannel *po : {poChannel, poPair})
            if (po) {
                po->vSetDiff(false);
                po->vSetDoubleOut(false);
            }
        if (poPair) {
            vUpdateAORow(poPair);
            Q_EMIT sigDevAOChSettingsChanged(poPair);
        }
        break;
    case kAODifferential:
    case kAODoubleOut:
        // The pair gives its connector to this output's signal.
        for (QVX_DevAOChannel *po : {poChannel, poPair})
            if (po) {
                if (lKind == kAODifferential)
                    po->vSetDiff(true);
                else
                    po->vSetDoubleOut(true);
            }
        if (poPair) {
            // Switched off before its row is refreshed and the signals go out, so the display and
            // the receivers already see the final state.
            poPair->vSetEnabled(false);
            vUpdateAORow(poPair);
            Q_EMIT sigDevAOChSettingsChanged(poPair);
            Q_EMIT sigChEnableStatesChanged();
        }
        break;
    case kAOAmplitude:
        poChannel->vSetOutputRange(lValue);
        break;
    case kAOOffset:
        poChannel->vSetOffset(lValue);
        break;
    case kAOFilter:
        poChannel->vSetFilterIndex(static_cast<uint32_t>(lValue));
        break;
    case kAOStopLevel:
        // Stop levels and enable modes are bit patterns carried through a signed parameter; the
        // cast back restores the pattern, including the top bit.
        poChannel->vSetStopLevel(static_cast<uint32_t>(lValue));
        break;
    case kAOEnableMode:
        poChannel->vSetEnableMode(static_cast<uint32_t>(lValue));
        break;
    default:
        // Leaves without announcing anything, since no setting was touched.
        return;
    }
    vUpdateAORow(poChannel);
    Q_EMIT sigDevAOChSettingsChanged(poChannel);
}

// Works like vApplyAOSetting for digital outputs, with two differences: a paired output follows
// the differential setting but stays on, and a stop level spreads to the other lines of its group.
void QVX_DlgChannelListOutput::vApplyDOSetting(QVX_DevDOChannel *poChannel, int32_t lKind, int32_t lValue)
{
    if (!poChannel)
        return;
    switch (lKind) {
    case kDOEnable:
    case kDODisable:
        poChannel->vSetEnabled(lKind == kDOEnable);
        break;
    case kDOSingleEnded:
    case kDODifferential:
        poChannel->vSetDiff(lKind == kDODifferential);
        // The pair follows and stays as it is switched.
        if (QVX_DevDOChannel *poPair = poChannel->poGetPairedChannel()) {
            // The pair is changed, shown and announced first; the chosen output follows through
            // the common end of the method.
            poPair->vSetDiff(lKind == kDODifferential);
            vUpdateDORow(poPair);
            Q_EMIT sigDevDOChSettingsChanged(poPair);
        }
        break;
    case kDOLowLevel:
        poChannel->vSetLowLevel(lValue);
        break;
    case kDOHighLevel:
        poChannel->vSetHighLevel(lValue);
        break;
    case kDOStopLevel: {
        const auto dwLevel = static_cast<uint32_t>(lValue);
        QVX_Device *poCard = poChannel->poGetDevice();
        // Used below as the number of lines in one group. Without a card it is 0, which leaves
        // just the chosen line to be set.
        const int32_t lGroup = poCard ? poCard->m_wDigSyncGroups : 0;
        const int32_t lIndex = poChannel->lGetChannelIndex();
        // The card's lines share a stop level in groups; a short last group
        // ends with the card's last line, and no group means the line alone.
        if (poCard && lGroup > 0 && lIndex >= 0) {
            const int32_t lFirst = (lIndex / lGroup) * lGroup;
            const int32_t lEnd = std::min<int32_t>(lFirst + lGroup, poCard->m_voDOChannels.size());
            for (int32_t k = lFirst; k < lEnd; ++k) {
                QVX_DevDOChannel *poLine = poCard->poGetDOChannel(static_cast<uint32_t>(k));
                // Lines that already have the level are skipped, which saves a needless
                // announcement. The chosen line is left out too, as it is set and announced after
                // the loop.
                if (!poLine || poLine == poChannel || poLine->dwGetStopLevel() == dwLevel)
                    continue;
                poLine->vSetStopLevel(dwLevel);
                vUpdateDORow(poLine);
                Q_EMIT sigDevDOChSettingsChanged(poLine);
            }
        }
        poChannel->vSetStopLevel(dwLevel);
        break;
    }
    default:
        return;
    }
    vUpdateDORow(poChannel);
    Q_EMIT sigDevDOChSettingsChanged(poChannel);
}

// ---- menu choices ----------------------------------------------------

void QVX_DlgChannelListOutput::slSetAOContextSelection(QAction *poAction)
{
    if (!poAction)
        return;
    // Kind 0 stands for "no entry found", so none of the kAO constants may have that value.
    int32_t lKind = 0;
    int32_t lValue = 0;
    if (!bKeyOf({{&oAOAmplitudeActions, kAOAmplitude},
                 {&oAOOffsetActions, kAOOffset},
                 {&oAOFilterActions, kAOFilter},
                 {&oAOStopLevelActions, kAOStopLevel},
                 {&oAOEnableModeActions, kAOEnableMode}},
                poAction, lKind, lValue)) {
        const std::pair<QAction *, int32_t> aoFixed[] = {{poActAOEnable, kAOEnable},
                                                         {poActAODisable, kAODisable},
                                                         {poActAOSingleEnded, kAOSingleEnded},
                                                         {poActAODifferential, kAODifferential},
                                                         {poActAODoubleOut, kAODoubleOut}};
        // Entries without a value are looked up here and leave lValue at 0, which vApplyAOSetting
        // does not read for them.
        for (const auto &ro : aoFixed)
            if (ro.first == poAction)
                lKind = ro.second;
    }
    if (lKind == 0)
        return;
    // Runs over a copy, because the signals sent while applying can lead to code that collects the
    // selection again and would change the list under the loop.
    const std::vector<QVX_DevAOChannel *> vpoOutputs = vpoSelAOChannels;
    std::vector<QVX_DevAOChannel *> vpoDone;
    for (QVX_DevAOChannel *poOutput : vpoOutputs) {
        // A pair both selected drives one signal: its first output takes
        // the choice, which already switched the second one off.
        if ((lKind == kAODifferential || lKind == kAODoubleOut) && poOutput->poGetPairedChannel() &&
            std::find(vpoDone.begin(), vpoDone.end(), poOutput->poGetPairedChannel()) != vpoDone.end())
            continue;
        // Without the check above, a selected pair 0 and 1 would go wrong: the choice on output 0
        // switches 1 off, and the same choice on output 1 would then switch 0 off, leaving both
        // silent.
        vApplyAOSetting(poOutput, lKind, lValue);
        vpoDone.push_back(poOutput);
    }
    // Sent once after the loop. The pair types need nothing here, as vApplyAOSetting already
    // reports the output it switches off.
    if (lKind == kAOEnable || lKind == kAODisable)
        Q_EMIT sigChEnableStatesChanged();
}

// Follows the same path as the analog slot, with a value table first and fixed entries second, but
// needs no check for pairs: both outputs of a pair get the same flag, so applying it a second time
// leads to the same state.
void QVX_DlgChannelListOutput::slSetDOContextSelection(QAction *poAction)
{
    if (!poAction)
        return;
    int32_t lKind = 0;
    int32_t lValue = 0;
    if (!bKeyOf({{&oDOLowLevelActions, kDOLowLevel},
                 {&oDOHighLevelActions, kDOHighLevel},
                 {&oDOStopLevelActions, kDOStopLevel}},
                poAction, lKind, lValue)) {
        const std::pair<QAction *, int32_t> aoFixed[] = {{poActDOEnable, kDOEnable},
                                                         {poActDODisable, kDODisable},
                                                         {poActDOSingleEnded, kDOSingleEnded},
                                                         {poActDODifferential, kDODifferential}};
        for (const auto &ro : aoFixed)
            if (ro.first == poAction)
                lKind = ro.second;
    }
    if (lKind == 0)
        return;
    // Not const, because sigDisableCorrespondDICh takes a pointer to a modifiable list.
    std::vector<QVX_DevDOChannel *> vpoOutputs = vpoSelDOChannels;
    std::vector<uint32_t> vdwCards;
    for (QVX_DevDOChannel *poOutput : vpoOutputs) {
        vApplyDOSetting(poOutput, lKind, lValue);
        if (lKind == kDOEnable) {
            // Called after the output itself has been switched on. NONE means there is no card to
            // report; other results are gathered without duplicates for sigMultiPurposeChanged.
            const uint32_t dwCard = poOutput->dwSetEnabledAll(true);
            if (dwCard != QVX_DevDOChannel::NONE &&
                std::find(vdwCards.begin(), vdwCards.end(), dwCard) == vdwCards.end())
                vdwCards.push_back(dwCard);
        }
    }
    // Runs for every kind of choice, before the early return for those that do not switch outputs
    // on or off.
    vUpdate();
    if (lKind != kDOEnable && lKind != kDODisable)
        return;
    if (lKind == kDOEnable) {
        // Needed only when outputs come on. The inputs are handled before the cards and the
        // general change of state are announced.
        Q_EMIT sigDisableCorrespondDICh(&vpoOutputs);
        for (const uint32_t dwCard : vdwCards)
            Q_EMIT sigMultiPurposeChanged(dwCard, poSettings ? poSettings->poGetChMaskSetting(0) : nullptr);
    }
    Q_EMIT sigChEnableStatesChanged();
}

// ---- middle click and wheel ------------------------------------------

void QVX_DlgChannelListOutput::vMiddlePress(Item *poItem)
{
    QVX_Channel *poChannel = poItem ? poItem->poChannel : nullptr;
    if (!poChannel)
        return;
    if (poItem->lType == TREEITEM_AO_CHANNEL && poChannel->poToDevAOChannel()) {
        QVX_DevAOChannel *poOutput = poChannel->poToDevAOChannel();
        // Toggles the output directly and not through vApplyAOSetting; vUpdate at the end takes
        // care of the display.
        poOutput->vSetEnabled(!poOutput->bIsEnabled());
    } else if (poItem->lType == TREEITEM_DO_CHANNEL && poChannel->poToDevDOChannel()) {
        QVX_DevDOChannel *poOutput = poChannel->poToDevDOChannel();
        poOutput->vSetEnabled(!poOutput->bIsEnabled());
        // Asked after the toggle: the matching digital inputs matter only if the output has just
        // come on.
        if (poOutput->bIsEnabled()) {
            std::vector<QVX_DevDOChannel *> vpoOn{poOutput};
            Q_EMIT sigDisableCorrespondDICh(&vpoOn);
        }
    } else {
        // A click on a card, a root or a row whose channel does not fit its type announces
        // nothing.
        return;
    }
    Q_EMIT sigChEnableStatesChanged();
    vUpdate();
}

// Steps the selected analog outputs in the given column. The result tells whether the column
// applies to analog outputs, not whether a value changed: at a limit it is still true. bNewState
// is the same for the whole selection and counts only in the channel column.
bool QVX_DlgChannelListOutput::bWheelAO(bool bForward, int lColumn, bool bNewState)
{
    if (lColumn == kColAssigned || lColumn == kColOutputLow || lColumn == kColOutputHigh)
        return false;
    const std::vector<QVX_DevAOChannel *> vpo = vpoSelAOChannels;
    // From the last selected output to the first.
    for (int i = static_cast<int>(vpo.size()) - 1; i >= 0; --i) {
        QVX_DevAOChannel *po = vpo[size_t(i)];
        switch (lColumn) {
        case kColChannels:
            // Outputs already in the wanted state are skipped, so no change is announced for them.
            if (po->bIsEnabled() != bNewState)
                vApplyAOSetting(po, bNewState ? kAOEnable : kAODisable, 0);
            break;
        case kColAmplitude: {
            const int32_t l = lStep100(po->lGetOutputRange(), bForward, po->lGetAmplitudeMin(), po->lGetAmplitudeMax());
            // At the end of the range the value stays the same, and nothing is set or announced.
            if (l != po->lGetOutputRange())
                vApplyAOSetting(po, kAOAmplitude, l);
            break;
        }
        case kColOffset: {
            if (!po->bIsOffsetAvailable())
                break;
            // A turn moves the offset by a tenth of its maximum: with a maximum of 1000, 300 goes
            // to 400 or 200, and 950 is held at 1000.
            const int64_t llStep = po->lGetOffsetMax() / 10;
            // std::clamp requires that the upper bound is not below the lower one; taking the
            // larger of the two ensures this.
            const int64_t llMax = std::max(po->lGetOffsetMin(), po->lGetOffsetMax());
            const int64_t ll =
                std::clamp<int64_t>(po->lGetOffset() + (bForward ? llStep : -llStep), po->lGetOffsetMin(), llMax);
            if (ll != po->lGetOffset())
                vApplyAOSetting(po, kAOOffset, static_cast<int32_t>(ll));
            break;
        }
        case kColFilter: {
            const uint32_t dwCount = po->dwGetFilterCount();
            // The count is checked first, because dwCount - 1 would wrap round to a huge index
            // with no filters.
            if (!po->bIsFilterAvailable() || dwCount == 0)
                break;
            // An index beyond the list is pulled back to the last filter, then the step wraps:
            // with three filters forward goes 0, 1, 2, 0 and backward 0, 2, 1, 0.
            const uint32_t dwIndex = std::min(po->dwGetFilterIndex(), dwCount - 1);
            const uint32_t dwNew = bForward ? (dwIndex + 1 >= dwCount ? 0 : dwIndex + 1)
                                            : (dwIndex == 0 ? dwCount - 1 : dwIndex - 1);
            if (dwNew != po->dwGetFilterIndex())
                vApplyAOSetting(po, kAOFilter, static_cast<int32_t>(dwNew));
            break;
        }
        case kColOutputType: {
            // Single-ended comes first and is offered regardless; the other types join only if the
            // output has them. The list is never empty, so the wrap-around below has a valid
            // index.
            std::vector<int32_t> vlTypes{kAOSingleEnded};
            if (po->bIsDiffAvailable())
                vlTypes.push_back(kAODifferential);
            if (po->bIsDoubleOutAvailable())
                vlTypes.push_back(kAODoubleOut);
            const uint32_t dwFlags = po->dwGetOutputFlags();
            const int32_t lNow = (dwFlags & kAODiff) ? kAODifferential : (dwFlags & kAODoubleOut) ? kAODoubleOut
                                                                                                : kAOSingleEnded;
            const auto it = std::find(vlTypes.begin(), vlTypes.end(), lNow);
            const size_t n = vlTypes.size();
            const size_t k = it == vlTypes.end() ? 0 : size_t(it - vlTypes.begin());
            // Forward moves towards the front of the list and wraps: with all three types,
            // single-ended goes forward to double output and backward to differential.
            const int32_t lNew = vlTypes[bForward ? (k == 0 ? n - 1 : k - 1) : (k + 1 == n ? 0 : k + 1)];
            if (lNew == lNow)
                break;
            // A pair drives one signal from the first of its two outputs.
            if (lNew != kAOSingleEnded && i % 2 == 1)
                break;
            vApplyAOSetting(po, lNew, 0);
            // vApplyAOSetting has already changed the paired output. Skipping it keeps it from
            // being read in its new state and stepped a second time.
            if (i > 0 && vpo[size_t(i - 1)] == po->poGetPairedChannel())
                --i;
            break;
        }
        case kColStopLevel:
            if (po->bIsStopLevelAvailable()) {
                // Steps through the levels the output offers, one bit at a time and round the end.
                // With a single level dwNextBit returns the present one and nothing happens.
                const uint32_t dw = dwNextBit(po->dwGetStopLevel(), po->dwGetAvailStopLevels(), bForward);
                if (dw != po->dwGetStopLevel())
                    vApplyAOSetting(po, kAOStopLevel, static_cast<int32_t>(dw));
            }
            break;
        case kColOutputEnable:
            if (po->bIsEnableOutAvailable()) {
                const uint32_t dw = dwNextBit(po->dwGetEnableMode(), po->dwGetAvailEnableModes(), bForward);
                if (dw != po->dwGetEnableMode())
                    vApplyAOSetting(po, kAOEnableMode, static_cast<int32_t>(dw));
            }
            break;
        default:
            return false;
        }
    }
    return true;
}

// Counterpart of bWheelAO for digital outputs. Cards reported by dwSetEnabledAll are added to
// rvdwCards, and wheelEvent announces them once the whole selection is done.
bool QVX_DlgChannelListOutput::bWheelDO(bool bForward, int lColumn, bool bNewState, std::vector<uint32_t> &rvdwCards)
{
    if (lColumn != kColChannels && lColumn != kColOutputLow && lColumn != kColOutputHigh &&
        lColumn != kColOutputType && lColumn != kColStopLevel)
        return false;
    const std::vector<QVX_DevDOChannel *> vpo = vpoSelDOChannels;
    // One stop level for all, from the first selected output's.
    const uint32_t dwStop = vpo.empty() ? 0
                                        : dwNextBit(vpo.front()->dwGetStopLevel(),
                                                    vpo.front()->dwGetAvailStopLevels(), bForward);
    for (int i = static_cast<int>(vpo.size()) - 1; i >= 0; --i) {
        QVX_DevDOChannel *po = vpo[size_t(i)];
        switch (lColumn) {
        case kColChannels:
            if (po->bIsEnabled() != bNewState)
                vApplyDOSetting(po, bNewState ? kDOEnable : kDODisable, 0);
            // Also runs for outputs that were on before, so their cards are reported as well.
            if (bNewState) {
                const uint32_t dwCard = po->dwSetEnabledAll(true);
                if (dwCard != QVX_DevDOChannel::NONE &&
                    std::find(rvdwCards.begin(), rvdwCards.end(), dwCard) == rvdwCards.end())
                    rvdwCards.push_back(dwCard);
            }
            break;
        case kColOutputLow:
        case kColOutputHigh: {
            if (!po->bIsOutputFeature4())
                break;
            const bool bLow = lColumn == kColOutputLow;
            const int32_t lNow = bLow ? po->lGetLowLevel() : po->lGetHighLevel();
            // Low and high level have ranges of their own, so the limits are chosen along with the
            // level.
            const int32_t l = bLow ? lStep100(lNow, bForward, po->lGetLowLevelMin(), po->lGetLowLevelMax())
                                   : lStep100(lNow, bForward, po->lGetHighLevelMin(), po->lGetHighLevelMax());
            if (l != lNow)
                vApplyDOSetting(po, bLow ? kDOLowLevel : kDOHighLevel, l);
            break;
        }
        case kColOutputType: {
            if (!po->bIsDiffAvailable())
                break;
            // A selected pair switches once, from its later output.
            const auto itPair = std::find(vpo.begin(), vpo.end(), po->poGetPairedChannel());
            // With a pair at places 2 and 3, the loop meets 3 first and switches both. At 2 the
            // partner's place 3 is larger, so it is skipped; otherwise the second call would
            // switch both back.
            if (po->poGetPairedChannel() && itPair != vpo.end() && itPair - vpo.begin() > i)
                break;
            // There are just two types, so the direction of the wheel makes no difference here.
            vApplyDOSetting(po, (po->dwGetOutputFlags() & kDODiff) ? kDOSingleEnded : kDODifferential, 0);
            break;
        }
        case kColStopLevel:
            // dwStop was fixed before the loop because vApplyDOSetting changes whole groups: a
            // level worked out per output could step the same group several times. Lines already
            // brought to the level by a neighbour are skipped by the comparison.
            if (po->bIsStopLevelAvailable() && po->dwGetStopLevel() != dwStop)
                vApplyDOSetting(po, kDOStopLevel, static_cast<int32_t>(dwStop));
            break;
        default:
            return false;
        }
    }
    return true;
}

// Decides whether a turn over this cell changes a setting or scrolls the tree. Columns and
// conditions mirror those in bWheelAO and bWheelDO, so a column added there needs an entry here
// too, or the wheel will not reach it.
bool QVX_DlgChannelListOutput::bWheelCell(const QVX_TreeChannelItem *poRow, int lColumn)
{
    if (!poRow || !poRow->isSelected() || !poRow->poChannel)
        return false;
    if (poRow->lType == TREEITEM_AO_CHANNEL) {
        const QVX_DevAOChannel *po = poRow->poChannel->poToDevAOChannel();
        if (!po)
            return false;
        switch (lColumn) {
        case kColChannels:
        case kColAmplitude: return true;
        case kColOffset: return po->bIsOffsetAvailable();
        // The same condition as in bWheelAO: an output that reports a filter but offers no choices
        // lets the wheel scroll.
        case kColFilter: return po->bIsFilterAvailable() && po->dwGetFilterCount() > 0;
        case kColOutputType: return po->bIsDiffAvailable() || po->bIsDoubleOutAvailable();
        case kColStopLevel: return po->bIsStopLevelAvailable();
        case kColOutputEnable: return po->bIsEnableOutAvailable();
        default: return false;
        }
    }
    if (poRow->lType == TREEITEM_DO_CHANNEL) {
        const QVX_DevDOChannel *po = poRow->poChannel->poToDevDOChannel();
        if (!po)
            return false;
        switch (lColumn) {
        case kColChannels: return true;
        case kColOutputLow:
        case kColOutputHigh: return po->bIsOutputFeature4();
        case kColOutputType: return po->bIsDiffAvailable();
        case kColStopLevel: return po->bIsStopLevelAvailable();
        default: return false;
        }
    }
    return false;
}

void QVX_DlgChannelListOutput::wheelEvent(QWheelEvent *poEvent)
{
    // The cell under the pointer decides, not the current column: a turn
    // over a card or root row, an output that is not selected, a column the
    // wheel does not step, or empty space is meant to scroll.
    const QPoint oAt = poEvent->position().toPoint();
    // Gives -1 to the right of the last column; bWheelCell has no case for that, so the tree
    // scrolls.
    const int lColumn = columnAt(oAt.x());
    if (!bWheelCell(poRowAt(oAt), lColumn)) {
        QTreeWidget::wheelEvent(poEvent);
        return;
    }
    // The wheel methods work on the lists filled here, so both are collected before front() is
    // used below.
    const uint32_t dwAO = dwCollectSelectedAOChannels();
    const uint32_t dwDO = dwCollectSelectedDOChannels();
    if (dwAO == 0 && dwDO == 0) {
        QTreeWidget::wheelEvent(poEvent);
        return;
    }
    const bool bForward = poEvent->angleDelta().y() > 0;
    // The first selected output, analog before digital, sets the direction for the whole
    // selection: if it is on, all selected outputs go off, whatever their own state and whichever
    // way the wheel turns.
    const bool bNewState = dwAO > 0 ? !vpoSelAOChannels.front()->bIsEnabled() : !vpoSelDOChannels.front()->bIsEnabled();
    std::vector<uint32_t> vdwCards;
    bool bStepped = false;
    for (const bool bAnalog : {true, false}) {
        if ((bAnalog ? dwAO : dwDO) == 0)
            continue;
        // A column of the other kind only (a selection of analog and
        // digital outputs) leaves that kind alone.
        bStepped |= bAnalog ? bWheelAO(bForward, lColumn, bNewState) : bWheelDO(bForward, lColumn, bNewState, vdwCards);
    }
    // Accepted even if no value moved, so that a turn at the end of a range does not scroll the
    // tree instead.
    poEvent->accept();
    if (!bStepped)
        return;
    if (lColumn == kColChannels) {
        // Sent only after the digital outputs have been switched on, as a list of its own that
        // stays valid while the receivers run.
        if (bNewState && dwDO > 0) {
            std::vector<QVX_DevDOChannel *> vpoOn = vpoSelDOChannels;
            Q_EMIT sigDisableCorrespondDICh(&vpoOn);
        }
        Q_EMIT sigChEnableStatesChanged();
    }
    // The list is filled only when the channel column switched digital outputs on; otherwise the
    // loop has nothing to do.
    for (const uint32_t dwCard : vdwCards)
        Q_EMIT sigMultiPurposeChanged(dwCard, poSettings ? poSettings->poGetChMaskSetting(0) : nullptr);
    vUpdate();
}
