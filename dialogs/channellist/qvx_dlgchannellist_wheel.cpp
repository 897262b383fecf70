// SPDX-License-Identifier: GPL-3.0-or-later
// Quick settings by the mouse wheel over a column of the input channel tree:
// with the pointer over a selected card channel's cell that the wheel can
// step (enable, path, termination, input type, coupling, filter, range,
// offset, digital bits, threshold), one step changes that setting of the
// selected card channels, at most one step every 100 ms. Anywhere else
// (other rows, other columns, empty space), the steps in between and every
// step during a FIFO run scroll the view: a wheel turn meant to scroll never
// changes the setup.
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "dialogs/channellist/qvx_treechannelitem.h"

#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <set>

#include "settings/qvx_devaichannel.h"
#include "settings/qvx_devdichannel.h"
#include "settings/qvx_device.h"
#include "settings/qvx_settingmode.h"
#include "settings/qvx_settingchmask.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_settingtrigger.h"

namespace {

// Modes recording the companion channels beside their inputs.
constexpr uint32_t kModesWithCompanions = 0x8 | 0x80 | 0x2000000;
// These masks are tested against the flags of the first selected input. One set bit is enough for
// the setting to count as on, so the masks made of several bits need no further distinction.
constexpr uint32_t kTermOn = 0x1;
constexpr uint32_t kDifferential = 0x4 | 0x400;
constexpr uint32_t kACCoupling = 0x80;
constexpr uint32_t kFilterOn = 0x100 | 0x800 | 0x20000;

// Rounds down to a multiple of 10, also below zero.
int32_t lFloor10(int32_t l) { return (l >= 0 ? l / 10 : -((-l + 9) / 10)) * 10; }

// The input whose companion the channel is (itself when it is none).
QVX_DevAIChannel *poPrimary(QVX_DevAIChannel *poChannel)
{
    // Without a card there is no list of inputs to search, so a companion without one stands for
    // itself.
    if (!poChannel->bIsLinkedCopy() || !poChannel->poGetDevice())
        return poChannel;
    // The link is stored on the input, not on the companion, so finding the way back takes a
    // search through the card's inputs. The last test keeps a channel linked to itself from being
    // taken for its own input.
    for (QVX_DevAIChannel *poInput : poChannel->poGetDevice()->m_voAIChannels)
        if (poInput && poInput->poGetLinkedCopy() == poChannel && poInput != poChannel)
            return poInput;
    return poChannel;
}

// Whether the wheel can step column lColumn of the card channel on poRow.
bool bWheelCell(const QVX_TreeChannelItem *poRow, int lColumn)
{
    // A step changes the whole selection, so the wheel counts only over a row that belongs to it.
    // A null row comes from empty space or from an item of another class.
    if (!poRow || !poRow->isSelected() || !poRow->poChannel)
        return false;
    if (poRow->lType == TREEITEM_AI_CHANNEL) {
        const QVX_DevAIChannel *po = poRow->poChannel->poToDevAIChannel();
        if (!po)
            return false;
        // What an input offers depends on the path it uses now, so the same column can be
        // steppable on one path and scroll on another.
        const uint32_t dwPath = po->dwGetPath();
        switch (lColumn) {
        case 0: return true;
        case 3: return po->dwGetPathCount() >= 2;
        case 4: return po->bIsTermAvailable(dwPath);
        case 5: return po->bIsDiffAvailable(dwPath);
        case 6: return po->bIsACAvailable(dwPath);
        case 7: return po->bIsFilterAvailable(dwPath);
        case 8: return po->dwGetRangeCount(dwPath) >= 2;
        case 9: return po->bIsOffsetAvailable(dwPath);
        case 10: return po->bIsDigitalBitsAvailable(dwPath);
        default: return false;
        }
    }
    // Column 4 exists for inputs and lines alike, so with both selected one turn steps both kinds.
    // Column 11 belongs to the lines alone.
    if (poRow->lType == TREEITEM_DI_CHANNEL) {
        const QVX_DevDIChannel *po = poRow->poChannel->poToDevDIChannel();
        if (!po)
            return false;
        switch (lColumn) {
        case 0: return true;
        case 4: return po->bIsTermAvailable();
        case 11: return po->bIsThresholdAvailable();
        default: return false;
        }
    }
    return false;
}

}  // namespace

// Raises the flag that bWheelStep() clears at the start of a step. While it is down, turns over a
// steppable cell fall through to scrolling.
void QVX_DlgChannelList::slTimeoutWheelEvent() { bWheelReady = true; }

// Switching on and switching off follow two separate settings, so channels may be added to the
// displays automatically without being removed again, or the other way round.
bool QVX_DlgChannelList::bListsForDisplays(bool bNewState) const
{
    return bNewState ? poSettings->m_bAddEnabledChToDisp : poSettings->m_bRemoveDisabledChFromDisp;
}

void QVX_DlgChannelList::wheelEvent(QWheelEvent *poEvent)
{
    // The cell under the pointer decides, not the current column: a turn
    // over a card, group, file or calculation row, a column the wheel does
    // not step, or empty space is meant to scroll.
    const QPoint oAt = poEvent->position().toPoint();
    // Right of the last column this is -1, which bWheelCell() refuses like any other column it
    // does not know.
    const int lColumn = columnAt(oAt.x());
    // The order of the two tests matters: bWheelStep() changes channels and starts the pause, so
    // it may run only after the cell has been accepted. When it returns false nothing was changed
    // and the turn scrolls.
    if (!bWheelCell(dynamic_cast<QVX_TreeChannelItem *>(itemAt(oAt)), lColumn) || !bWheelStep(poEvent, lColumn))
        QTreeWidget::wheelEvent(poEvent);
}

// Carries out one step for the selection: inputs first, then lines, then the signals for what
// changed. It returns true once a step was started, even if no channel could move, for example at
// the end of the ranges, so that the view does not scroll as well.
bool QVX_DlgChannelList::bWheelStep(QWheelEvent *poEvent, int lColumn)
{
    if (!bWheelReady || !poSettings || poSettings->m_bFifoMode)
        return false;
    const bool bAnalog = dwGatherSelAIChannels() > 0;
    if (!bAnalog && dwGatherSelDIChannels() == 0)
        return false;
    // The pause begins only after the selection proved not empty, so a turn without a selected
    // channel does not use up the interval.
    bWheelReady = false;
    poWheelTimer->start(100);
    // A turn without a vertical part, such as a purely horizontal one, has a delta of 0 and counts
    // as down here.
    const bool bDown = poEvent->angleDelta().y() <= 0;
    // The first selected channel decides for all: with the first on and the second off, both end
    // up off. An input takes precedence over a line when both are selected.
    bool bNewState = bAnalog ? !vpoSelAIChannels.front()->bIsEnabled() : !vpoSelDIChannels.front()->bIsEnabled();
    std::vector<QVX_Channel *> vpoDisplay;
    bool bChanged = false;
    std::vector<uint32_t> vdwCards;

    // bNewState goes in by reference: the differential and digital bits columns replace it with
    // the direction of their own change. The call for the lines and the signals below work with
    // the result, so the inputs have to come first.
    vWheelAIChannels(poEvent, lColumn, bDown, bNewState, bChanged, vpoDisplay);
    vWheelDIChannels(lColumn, bDown, bNewState, bChanged, vpoDisplay, vdwCards);

    if (bChanged) {
        // Runs before the signals, so that their receivers find the trigger masks already without
        // the selected inputs that were switched off.
        vDropDisabledFromTrigger();
        if (bNewState && !vpoSelDIChannels.empty())
            Q_EMIT sigDisableCorrespondDOCh(&vpoSelDIChannels);
        Q_EMIT sigChEnableStatesChanged();
        if (bNewState && poSettings->m_bAddEnabledChToDisp) {
            // Both step methods walk the selection from back to front, so the list is turned round
            // before displays are added. Inputs A and B with companions were collected as B', B,
            // A', A and arrive as A, A', B, B'.
            std::reverse(vpoDisplay.begin(), vpoDisplay.end());
            Q_EMIT sigAddChToDisplays(&vpoDisplay);
        } else if (!bNewState && poSettings->m_bRemoveDisabledChFromDisp) {
            Q_EMIT sigRemoveChFromDisplays(&vpoDisplay);
        }
    }
    for (uint32_t dwCard : vdwCards)
        Q_EMIT sigMultiPurposeChanged(dwCard, poSettings->poGetChMaskSetting(0));
    vUpdate();
    return true;
}

// Steps the selected inputs in one column. The new value is derived from the first selected input
// and given to the others, so a mixed selection becomes uniform, while availability and limits are
// checked for each input on its own.
void QVX_DlgChannelList::vWheelAIChannels(QWheelEvent *poEvent, int lColumn, bool bDown, bool &rbNewState,
                                          bool &rbChanged, std::vector<QVX_Channel *> &rvpoDisplay)
{
    dwGatherSelAIChannels();
    // A companion stands for its input.
    std::vector<QVX_DevAIChannel *> vpoChannels;
    for (QVX_DevAIChannel *poChannel : vpoSelAIChannels) {
        QVX_DevAIChannel *poInput = poPrimary(poChannel);
        // An input selected together with its companion is kept once, at the position of whichever
        // came first, so it is not stepped or listed for the displays twice.
        if (std::find(vpoChannels.begin(), vpoChannels.end(), poInput) == vpoChannels.end())
            vpoChannels.push_back(poInput);
    }
    // The member list is replaced too, because vDropDisabledFromTrigger() walks it later and has
    // to meet the inputs, not their companions.
    vpoSelAIChannels = vpoChannels;
    if (vpoChannels.empty())
        return;
    const QVX_DevAIChannel *poFirst = vpoChannels.front();
    const uint32_t dwFirstFlags = poFirst->dwGetInputFlags();
    const QVX_SettingMode *poMode = poSettings->poGetSettingMode();
    const bool bCompanions = poMode && (poMode->dwMode & kModesWithCompanions) != 0;
    std::set<QVX_Device *> setFilterCards;
    // Path and range step down only for a negative delta; the columns that
    // count (digital bits, offset) also for a zero one.
    const bool bDownStrict = poEvent->angleDelta().y() < 0;

    // Going backwards handles poFirst last, so its path, range and offset can be read inside the
    // loop before its own step. With two inputs on path 0 of 2, both go to 1; forwards, the second
    // would read 1 and go back to 0.
    for (auto it = vpoChannels.rbegin(); it != vpoChannels.rend(); ++it) {
        QVX_DevAIChannel *poChannel = *it;
        QVX_Device *poCard = poChannel->poGetDevice();
        const uint32_t dwPath = poChannel->dwGetPath();
        switch (lColumn) {
        case 0: {
            poChannel->vSetEnabled(rbNewState);
            if (bListsForDisplays(rbNewState)) {
                if (bCompanions && poChannel->poGetLinkedCopy())
                    rvpoDisplay.push_back(poChannel->poGetLinkedCopy());
                rvpoDisplay.push_back(poChannel);
            }
            // An odd input cannot be on while the pairs are differential.
            if ((poChannel->lGetChannelIndex() & 1) && poCard && !poCard->m_voAIChannels.empty() &&
                poCard->m_voAIChannels.front() && poCard->m_voAIChannels.front()->bIsDiffMuxAvailable(dwPath)) {
                // The change reaches inputs outside the selection, so each row is refreshed here.
                for (QVX_DevAIChannel *poInput : poCard->m_voAIChannels)
                    if (poInput) {
                        poInput->vSetDiff(false);
                        vUpdateAIChannelRow(poInput);
                    }
            }
            rbChanged = true;
            break;
        }
        case 3: {
            const uint32_t dwCount = poChannel->dwGetPathCount();
            if (dwCount < 2)
                break;
            const uint32_t dwFrom = poFirst->dwGetPath();
            // The path wraps at both ends: with 3 paths, down from 2 gives 0 and up from 0 gives
            // 2.
            const uint32_t dwTo = bDownStrict ? (dwFrom + 1 >= dwCount ? 0 : dwFrom + 1) : (dwFrom == 0 ? dwCount - 1 : dwFrom - 1);
            bApplyAICommand(poChannel, 7, int32_t(dwTo));
            break;
        }
        case 4:
            if (poChannel->bIsTermAvailable(dwPath))
                bApplyAICommand(poChannel, (dwFirstFlags & kTermOn) ? 6 : 5, 0);
            break;
        case 5:
            if (!poChannel->bIsDiffAvailable(dwPath))
                break;
            if (dwFirstFlags & kDifferential) {
                bApplyAICommand(poChannel, 4, 0);
                break;
            }
            if (poChannel->bIsDiffMuxAvailable(dwPath) && poCard) {
                // On a card with inputs 0 to 3 this switches off 1 and 3, before the command for
                // the differential type is given.
                for (QVX_DevAIChannel *poInput : poCard->m_voAIChannels)
                    if (poInput && !poInput->bIsLinkedCopy() && (poInput->lGetChannelIndex() & 1)) {
                        poInput->vSetEnabled(false);
                        vUpdateAIChannelRow(poInput);
                        rvpoDisplay.push_back(poInput);
                    }
                // Forces the removal branch in bWheelStep(), whatever the first channel's state
                // had suggested. That branch checks the display setting itself, so the inputs
                // above are collected without asking it.
                rbNewState = false;
                rbChanged = true;
            }
            bApplyAICommand(poChannel, 3, 0);
            break;
        case 6:
            if (poChannel->bIsACAvailable(dwPath))
                bApplyAICommand(poChannel, (dwFirstFlags & kACCoupling) ? 9 : 8, 0);
            break;
        case 7: {
            if (!poChannel->bIsFilterAvailable(dwPath))
                break;
            const int32_t lCommand = (dwFirstFlags & kFilterOn) ? 11 : 10;
            if (!poChannel->bIsGlobalFilter(dwPath)) {
                bApplyAICommand(poChannel, lCommand, 0);
                break;
            }
            // A card-wide filter: every input of every selected card, once.
            for (QVX_DevAIChannel *poSelected : vpoChannels)
                if (QVX_Device *poSelCard = poSelected->poGetDevice())
                    if (setFilterCards.insert(poSelCard).second)
                        for (QVX_DevAIChannel *poInput : poSelCard->m_voAIChannels)
                            if (poInput)
                                bApplyAICommand(poInput, lCommand, 0);
            // The pass above already covered the cards of the whole selection, so the remaining
            // inputs need no turn of their own.
            return;
        }
        case 8: {
            const int32_t lCount = int32_t(poChannel->dwGetRangeCount(dwPath));
            if (lCount < 2)
                break;
            const int32_t lFrom = poFirst->lGetRangeIndex();
            // Unlike the path, the range does not wrap: up from index 0 gives -1 and the input
            // stays as it is. The index comes from the first input, but the range value is looked
            // up in this input's own list.
            const int32_t lTo = bDownStrict ? lFrom + 1 : lFrom - 1;
            if (lTo < 0 || lTo >= lCount)
                break;
            bApplyAICommand(poChannel, 12, poChannel->lGetRangeMax(dwPath, lTo));
            break;
        }
        case 9: {
            if (!poChannel->bIsOffsetAvailable(dwPath))
                break;
            const int32_t p = poFirst->lGetOffsetPercent();
            if (bDown) {
                if (poChannel->lGetOffset() <= poChannel->lGetOffsetMin())
                    break;
                // Down goes to the next lower multiple of 10: 25 gives 20, -5 gives -10, and 30,
                // already a multiple, gives 20. The lower end is -100, or 0 for an input without
                // negative offsets.
                int32_t q = lFloor10(p);
                if (q == p)
                    q -= 10;
                q = std::max(q, poChannel->lGetOffsetMin() != 0 ? -100 : 0);
                bApplyAICommand(poChannel, 14, q);
            } else {
                if (poChannel->lGetOffset() >= poChannel->lGetOffsetMax())
                    break;
                // Up goes to the next higher multiple of 10: 25 gives 30, 30 gives 40 and -15
                // gives -10. An input whose maximum is 0 stops at 0.
                const int32_t q = std::min(lFloor10(p + 10), poChannel->lGetOffsetMax() != 0 ? 100 : 0);
                bApplyAICommand(poChannel, 14, q);
            }
            break;
        }
        case 10: {
            if (!poChannel->bIsDigitalBitsAvailable(dwPath))
                break;
            const uint32_t n = poFirst->dwGetDigitalBits();
            // The bits cycle through 0, 2 and 4: down runs 0, 4, 2, 0 and up runs 0, 2, 4, 0.
            // Other counts lead to 0.
            uint32_t dwNew = 0;
            if (bDown)
                dwNew = n == 0 ? 4 : n == 4 ? 2 : 0;
            else
                dwNew = n == 0 ? 2 : n == 2 ? 4 : 0;
            // Has to be read before the command, since the old count decides below which lines are
            // newly on or off.
            const uint32_t dwOld = poChannel->dwGetDigitalBits();
            bApplyAICommand(poChannel, 15, int32_t(dwNew));
            // The channel's own lines only: a card with fewer lines gets
            // the ones it has.
            if (poCard) {
                const size_t uFirst = 4 * size_t(std::max(0, poChannel->lGetChannelIndex()));
                for (size_t k = 0; k < 4 && uFirst + k < size_t(poCard->m_voDIChannels.size()); ++k) {
                    QVX_DevDIChannel *poLine = poCard->m_voDIChannels[uFirst + k];
                    if (!poLine)
                        continue;
                    const bool bOn = k < dwNew;
                    bApplyDICommand(poLine, bOn ? 0 : 1, 0);
                    // Only lines whose state really changes go to the displays: from 2 to 4 bits
                    // these are the third and fourth, from 4 to 0 all four.
                    const bool bNewlyOn = dwNew > dwOld && k >= dwOld && k < dwNew;
                    const bool bNewlyOff = dwNew < dwOld && k >= dwNew && k < dwOld;
                    if ((bNewlyOn && poSettings->m_bAddEnabledChToDisp) ||
                        (bNewlyOff && poSettings->m_bRemoveDisabledChFromDisp))
                        rvpoDisplay.push_back(poLine);
                }
            }
            // The counts decide, not the wheel's direction, because the cycle wraps: up from 4
            // gives 0, which is a removal.
            rbNewState = dwNew > n;
            rbChanged = true;
            break;
        }
        default:
            // A column of the lines only (a selection of inputs and lines).
            return;
        }
    }
}

// Steps the selected lines in one column, using the state bWheelStep() holds after the inputs had
// their turn. Cards whose grouped lines were touched are collected once each in rvdwCards for the
// signal at the end of the step.
void QVX_DlgChannelList::vWheelDIChannels(int lColumn, bool bDown, bool bNewState, bool &rbChanged,
                                          std::vector<QVX_Channel *> &rvpoDisplay, std::vector<uint32_t> &rvdwCards)
{
    if (dwGatherSelDIChannels() == 0)
        return;
    const QVX_DevDIChannel *poFirst = vpoSelDIChannels.front();
    // State and threshold of the first line are read before the loop, so commands given in it
    // cannot shift the starting point for the other lines.
    const bool bFirstTerm = poFirst->bIsTerm();
    const int32_t lFirstThreshold = poFirst->lGetThreshold();
    const QVX_SettingMode *poMode = poSettings->poGetSettingMode();
    const bool b8Bit = poMode && (poMode->dwFlags & 0x10);
    auto vRemember = [&rvdwCards](uint32_t dwCard) {
        if (dwCard != QVX_DevDIChannel::NONE &&
            std::find(rvdwCards.begin(), rvdwCards.end(), dwCard) == rvdwCards.end())
            rvdwCards.push_back(dwCard);
    };
    // The loop runs over a copy, so its iterators stay valid even if the member list is rebuilt
    // meanwhile.
    const std::vector<QVX_DevDIChannel *> vpoLines = vpoSelDIChannels;
    for (auto it = vpoLines.rbegin(); it != vpoLines.rend(); ++it) {
        QVX_DevDIChannel *poLine = *it;
        switch (lColumn) {
        case 0:
            if (poLine->bHasGroupedLines()) {
                // Grouped lines keep their state in this mode. Leaving here also skips the display
                // list and rbChanged, so such a line alone causes no enable signals.
                if (b8Bit)
                    break;
                vRemember(poLine->dwSetEnabledGroup(bNewState));
            } else {
                poLine->vSetEnabled(bNewState);
            }
            if (bListsForDisplays(bNewState))
                rvpoDisplay.push_back(poLine);
            rbChanged = true;
            break;
        case 4:
            if (!poLine->bIsTermAvailable())
                break;
            bApplyDICommand(poLine, bFirstTerm ? 3 : 2, 0);
            if (poLine->bHasGroupedLines() && poLine->poGetDevice())
                vRemember(poLine->poGetDevice()->m_wIndex);
            break;
        case 11: {
            if (!poLine->bIsThresholdAvailable())
                break;
            // One turn moves ten threshold steps: with a step of 5 and a first threshold of 100,
            // down gives 50, then limited to this line's own minimum. The 64-bit sum cannot
            // overflow before it is limited.
            const int64_t s = int64_t(poLine->lGetThresholdStep()) * 10;
            const int64_t t = bDown ? std::max<int64_t>(lFirstThreshold - s, poLine->lGetThresholdMin())
                                    : std::min<int64_t>(lFirstThreshold + s, poLine->lGetThresholdMax());
            bApplyDICommand(poLine, 4, int32_t(t));
            break;
        }
        default:
            // A column of the inputs only (a selection of inputs and lines).
            return;
        }
    }
}

// Takes the selected inputs that are off after the step out of both trigger masks of their card.
// It relies on vpoSelAIChannels holding the inputs of the current step.
void QVX_DlgChannelList::vDropDisabledFromTrigger()
{
    for (QVX_DevAIChannel *poChannel : vpoSelAIChannels) {
        QVX_Device *poCard = poChannel->poGetDevice();
        if (poChannel->bIsEnabled() || poChannel->bIsPathFeature29(poChannel->dwGetPath()) || !poCard)
            continue;
        if (QVX_SettingTrigger *poTrigger = poSettings->poGetTriggerSetting(poCard->m_wIndex)) {
            const auto dwIndex = static_cast<uint32_t>(std::max(0, poChannel->lGetChannelIndex()));
            poTrigger->vRemoveChFromOrMask(dwIndex);
            poTrigger->vRemoveChFromAndMask(dwIndex);
        }
    }
}
