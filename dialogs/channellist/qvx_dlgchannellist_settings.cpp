// SPDX-License-Identifier: GPL-3.0-or-later
// Commands of the input channel tree that change channel and card
// settings: the quick settings of the analog and digital menus, colours,
// the card name, the demo waveform, the card LED and the output hand-over.
// They act on the lists the last gathering built.
#include "dialogs/channellist/qvx_dlgchannellist.h"

#include <QAction>
#include <QActionGroup>
#include <QColorDialog>

#include <algorithm>
#include <set>

#include "dialogs/channellist/qvx_channeltreecommands.h"
#include "settings/qvx_devaichannel.h"
#include "settings/qvx_devdichannel.h"
#include "settings/qvx_device.h"
#include "settings/qvx_digitalbus.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_filechannel.h"
#include "settings/qvx_settingchmask.h"
#include "settings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_settingtrigger.h"
#include "dialogs/channellist/qvx_treechannelitem.h"

namespace {

// Modes whose companion channels are recorded beside their channel.
constexpr uint32_t kModesWithCompanions = 0x8 | 0x80 | 0x2000000;

// The card's analog inputs whose hardware index is odd.
std::vector<QVX_DevAIChannel *> vpoOddInputs(const QVX_Device *poCard)
{
    // A null card gives an empty list, so callers can loop over the result without a check of
    // their own. The low bit picks the odd indices: 1, 3 and 5 pass, 0, 2 and 4 do not. Linked
    // copies are left out whatever their index.
    std::vector<QVX_DevAIChannel *> vpo;
    if (poCard)
        for (QVX_DevAIChannel *poInput : poCard->m_voAIChannels)
            if (poInput && !poInput->bIsLinkedCopy() && (poInput->lGetChannelIndex() & 1))
                vpo.push_back(poInput);
    return vpo;
}

}  // namespace

// Runs one numbered quick setting on one analog channel; true means the number was known, not that
// a value changed. Commands 1 and 2 enable and disable, 3 to 15 change a setting. The context menu
// slot does its own enabling and disabling, so that it can collect the selection into one display
// signal instead of one per channel.
bool QVX_DlgChannelList::bApplyAICommand(QVX_DevAIChannel *poChannel, int32_t lCommand, int32_t lValue)
{
    // A null channel or a number outside 1 to 15 is refused before anything is changed or emitted.
    if (!poChannel || lCommand < 1 || lCommand > 15)
        return false;
    switch (lCommand) {
    case 1:
    case 2: {
        const bool bEnable = lCommand == 1;
        poChannel->vSetEnabled(bEnable);
        // Enabling consults the add option and disabling the remove option, so a user can have new
        // channels shown automatically and still keep disabled ones on the displays.
        const bool bOption = bEnable ? poSettings->m_bAddEnabledChToDisp : poSettings->m_bRemoveDisabledChFromDisp;
        if (bOption) {
            // The list is a local of this block and the signal carries its address, so a receiver
            // has to use it during the emit and must not keep the pointer.
            std::vector<QVX_Channel *> vpo{poChannel};
            if (bEnable)
                Q_EMIT sigAddChToDisplays(&vpo);
            else
                Q_EMIT sigRemoveChFromDisplays(&vpo);
        }
        // Leaves before the settings signal at the end: an enable or disable is not reported as a
        // settings change, and the caller has to announce the new enable state.
        return true;
    }
    case 3: poChannel->vSetDiff(true); break;
    case 4: poChannel->vSetDiff(false); break;
    case 5: poChannel->vSetTerm(true); break;
    case 6: poChannel->vSetTerm(false); break;
    case 7: poChannel->vSetPath(static_cast<uint32_t>(lValue)); break;
    case 8: poChannel->vSetACCoupling(true); break;
    case 9: poChannel->vSetACCoupling(false); break;
    case 10: poChannel->vSetFilter(true); break;
    case 11: poChannel->vSetFilter(false); break;
    case 12: poChannel->vSetRangeByMax(lValue); break;
    case 13:
        // The offset goes to the channel and its linked copies. The walk stops at a null link or
        // when the next copy is the start, so it covers both an open chain and a ring: with A
        // linked to B and B back to A, each is set once. Without the inner test a ring would loop
        // forever.
        for (QVX_DevAIChannel *po = poChannel; po; po = po->poGetLinkedCopy()) {
            po->vSetOffset(lValue);
            if (po->poGetLinkedCopy() == poChannel)
                break;
        }
        break;
    case 14: poChannel->vSetOffsetPercent(lValue); break;
    case 15:
        // Same walk as for the offset, so that linked copies agree on the number of digital bits.
        for (QVX_DevAIChannel *po = poChannel; po; po = po->poGetLinkedCopy()) {
            po->vSetDigitalBits(static_cast<uint32_t>(lValue));
            if (po->poGetLinkedCopy() == poChannel)
                break;
        }
        break;
    }
    // Sent once with the channel the caller named, even when the offset or digital bits were also
    // written to its linked copies.
    Q_EMIT sigDevAIChSettingsChanged(poChannel);
    return true;
}

// Returns the lines that must share termination and threshold with the given one, found by
// rounding its index down to a multiple of the card's group size. A null line comes back as a
// single null entry, so callers check for null first, as bApplyDICommand does.
std::vector<QVX_DevDIChannel *> QVX_DlgChannelList::vpoGetDIGroup(QVX_DevDIChannel *poLine) const
{
    QVX_Device *poCard = poLine ? poLine->poGetDevice() : nullptr;
    const uint32_t g = poCard ? poCard->m_wDigSyncGroups : 0;
    const int32_t i = poLine ? poLine->lGetChannelIndex() : -1;
    // Without a group size each line is a group of its own.
    if (!poCard || g == 0 || i < 0)
        return {poLine};
    std::vector<QVX_DevDIChannel *> vpo;
    const uint32_t dwFirst = g * (static_cast<uint32_t>(i) / g);
    // Indices for which the card returns no line are skipped, so a last group that is only partly
    // filled gives a shorter list.
    for (uint32_t k = dwFirst; k < dwFirst + g; ++k)
        if (QVX_DevDIChannel *po = poCard->poGetDIChannel(k))
            vpo.push_back(po);
    // Guarantees that the requested line is in its own group even if the card's lookup did not
    // return it; otherwise a command could miss the very line it was meant for.
    if (std::find(vpo.begin(), vpo.end(), poLine) == vpo.end())
        vpo.push_back(poLine);
    return vpo;
}

// Numbering differs from the analog commands and starts at 0: 0 enables, 1 disables, 2 and 3
// switch termination on and off, 4 sets the threshold. lValue matters for command 4 alone.
bool QVX_DlgChannelList::bApplyDICommand(QVX_DevDIChannel *poChannel, int32_t lCommand, int32_t lValue)
{
    if (!poChannel || lCommand < 0 || lCommand > 4)
        return false;
    if (lCommand <= 1) {
        // Enabling concerns this single line, not its group, and emits nothing. Callers that
        // switch several lines send the enable state signal themselves once they are done.
        poChannel->vSetEnabled(lCommand == 0);
        return true;
    }
    // Termination and threshold are written to the whole group, so lines of one group cannot end
    // up with different values through this path.
    for (QVX_DevDIChannel *poLine : vpoGetDIGroup(poChannel)) {
        if (lCommand == 4)
            poLine->vSetThreshold(lValue);
        else
            poLine->vSetTerm(lCommand == 2);
    }
    // One signal for the requested line; the other lines of the group are changed without a signal
    // of their own.
    Q_EMIT sigDevDIChSettingsChanged(poChannel);
    return true;
}

// Turns the chosen menu action into a command number and a value, then runs it on each selected
// analog channel. Display changes for enable, disable and differential are gathered in the loop
// and sent once afterwards; the enable state signal comes last.
void QVX_DlgChannelList::slSetAIContextSelection(QAction *poAction)
{
    // Analog commands start at 1, so 0 can stand for an action that was not found.
    int32_t lCommand = 0;
    int32_t lValue = 0;
    // In these submenus the map key is the value itself: the action stored under key 2 in
    // oDigiBitsActions becomes command 15 with value 2.
    const std::pair<const QMap<int, QAction *> *, int32_t> aoMaps[] = {
        {&oPathActions, 7}, {&oRangeActions, 12}, {&oOffsetActions, 13}, {&oDigiBitsActions, 15}};
    for (const auto &ro : aoMaps) {
        // The explicit default is needed because QMap::key would otherwise return 0 for an unknown
        // action, which could not be told from a real key 0 such as a zero offset.
        const int lKey = ro.first->key(poAction, INT32_MIN);
        if (poAction && lKey != INT32_MIN) {
            lCommand = ro.second;
            lValue = lKey;
            break;
        }
    }
    // Reached when no value map holds the action. These commands carry no value, so lValue stays
    // 0.
    if (lCommand == 0) {
        const std::pair<QAction *, int32_t> aoActions[] = {
            {poActAIEnable, 1}, {poActAIDisable, 2}, {poActAIDifferential, 3}, {poActAISingleEnded, 4},
            {poActAITerm50, 5}, {poActAITerm1M, 6},  {poActAIAC, 8},           {poActAIDC, 9},
            {poActAIBWLimit, 10}, {poActAIBWFull, 11}};
        for (const auto &ro : aoActions)
            if (poAction && ro.first == poAction)
                lCommand = ro.second;
    }
    if (lCommand == 0)
        return;

    const bool bAdd = poSettings->m_bAddEnabledChToDisp;
    const bool bRemove = poSettings->m_bRemoveDisabledChFromDisp;
    // Companions are kept apart from the channels because the current mode decides after the loop
    // whether they are shown.
    std::vector<QVX_Channel *> vpoChanged, vpoCompanions;
    bool bStatesChanged = false;
    for (QVX_DevAIChannel *poChannel : vpoSelAIChannels) {
        QVX_Device *poCard = poChannel->poGetDevice();
        const uint32_t dwPath = poChannel->dwGetPath();
        switch (lCommand) {
        case 1: {
            poChannel->vSetEnabled(true);
            if (bAdd) {
                vpoChanged.push_back(poChannel);
                if (poChannel->poGetLinkedCopy())
                    vpoCompanions.push_back(poChannel->poGetLinkedCopy());
            }
            // An odd input shares its pin with channel 0's multiplexed
            // differential pair: the whole card goes single-ended.
            QVX_DevAIChannel *poFirst = poCard ? poCard->poGetAIChannel(0) : nullptr;
            // The pair is looked up on channel 0 but with the path of the channel being enabled.
            // Enabling input 3 can therefore switch the card to single-ended, while enabling input
            // 2 never does, since its low bit is 0.
            if ((poChannel->lGetChannelIndex() & 1) && poFirst && poFirst->bIsDiffMuxAvailable(dwPath))
                for (QVX_DevAIChannel *poInput : poCard->m_voAIChannels) {
                    poInput->vSetDiff(false);
                    vUpdateAIChannelRow(poInput);
                }
            vUpdateAIChannelRow(poChannel);
            bStatesChanged = true;
            break;
        }
        case 2:
            poChannel->vSetEnabled(false);
            if (bRemove) {
                vpoChanged.push_back(poChannel);
                if (poChannel->poGetLinkedCopy())
                    vpoCompanions.push_back(poChannel->poGetLinkedCopy());
            }
            vUpdateAIChannelRow(poChannel);
            bStatesChanged = true;
            break;
        case 3:
            bApplyAICommand(poChannel, 3, lValue);
            vUpdateAIChannelRow(poChannel);
            // Where the differential pairs are multiplexed, an odd input cannot be used on its
            // own, so choosing differential also turns the odd inputs off. They go into vpoChanged
            // and leave the displays after the loop if the remove option is set.
            if (poChannel->bIsDiffMuxAvailable(dwPath)) {
                for (QVX_DevAIChannel *poOdd : vpoOddInputs(poCard)) {
                    poOdd->vSetEnabled(false);
                    vUpdateAIChannelRow(poOdd);
                    vpoChanged.push_back(poOdd);
                }
                bStatesChanged = true;
            }
            break;
        case 10:
        case 11:
            bApplyAICommand(poChannel, lCommand, lValue);
            vUpdateAIChannelRow(poChannel);
            // With a filter shared by the card, the other inputs must follow or their rows would
            // show a setting the hardware does not have. The selected channel is skipped because
            // it was handled just above.
            if (poChannel->bIsGlobalFilter(dwPath) && poCard)
                for (QVX_DevAIChannel *poInput : poCard->m_voAIChannels)
                    if (poInput != poChannel) {
                        bApplyAICommand(poInput, lCommand, lValue);
                        vUpdateAIChannelRow(poInput);
                    }
            break;
        case 15: {
            bApplyAICommand(poChannel, 15, lValue);
            vUpdateAIChannelRow(poChannel);
            const uint32_t dwFirstLine = 4 * static_cast<uint32_t>(std::max(0, poChannel->lGetChannelIndex()));
            bool bLastEnabled = false;
            for (uint32_t k = 0; k < 4; ++k) {
                // A line the card does not have is no line of this input.
                QVX_DevDIChannel *poLine = poCard ? poCard->poGetDIChannel(dwFirstLine + k) : nullptr;
                // Clamping at 0 before the cast matters: a negative value turned unsigned would
                // become huge and enable the four lines.
                const bool bEnable = k < static_cast<uint32_t>(std::max(0, lValue));
                if (k == 3)
                    bLastEnabled = bEnable;
                if (!poLine)
                    continue;
                bApplyDICommand(poLine, bEnable ? 0 : 1, 0);
                vUpdateDIChannelRow(poLine);
                vpoChanged.push_back(poLine);
            }
            if (bLastEnabled && bAdd)
                Q_EMIT sigAddChToDisplays(&vpoChanged);
            else if (!bLastEnabled && bRemove)
                Q_EMIT sigRemoveChFromDisplays(&vpoChanged);
            bStatesChanged = true;
            break;
        }
        default:
            bApplyAICommand(poChannel, lCommand, lValue);
            vUpdateAIChannelRow(poChannel);
            break;
        }
    }
    if (lCommand == 1 && !vpoChanged.empty() && bAdd)
        Q_EMIT sigAddChToDisplays(&vpoChanged);
    if ((lCommand == 2 || lCommand == 3) && !vpoChanged.empty() && bRemove)
        Q_EMIT sigRemoveChFromDisplays(&vpoChanged);
    // Filled by enable and disable alone, and then only when the matching display option is set.
    if (!vpoCompanions.empty()) {
        const QVX_SettingMode *poMode = poSettings->poGetSettingMode();
        // Companions are added only if they are being enabled and the mode has one of the listed
        // bits. Mode 0x80 passes the mask, mode 0x1 does not, and then even an enable takes them
        // off the displays. A missing mode setting counts as not recorded.
        const bool bRecorded = poMode && (poMode->dwMode & kModesWithCompanions) != 0;
        if (bRecorded && lCommand == 1)
            Q_EMIT sigAddChToDisplays(&vpoCompanions);
        else
            Q_EMIT sigRemoveChFromDisplays(&vpoCompanions);
    }
    if (bStatesChanged) {
        // Must come before the signal, so that receivers reacting to the new enable states find
        // the trigger already adjusted.
        vDropDisabledFromTrigger();
        Q_EMIT sigChEnableStatesChanged();
    }
}

void QVX_DlgChannelList::slSetDIContextSelection(QAction *poAction)
{
    // Here 0 is a real command, enable, so -1 marks an action that was not found.
    int32_t lCommand = -1;
    int32_t lValue = 0;
    if (!poAction)
        return;
    if (poAction == poActDIEnable)
        lCommand = 0;
    else if (poAction == poActDIDisable)
        lCommand = 1;
    else if (poAction == poActDITerm110)
        lCommand = 2;
    else if (poAction == poActDITermHiZ)
        lCommand = 3;
    else if (poGrpDIThreshold && poGrpDIThreshold->actions().contains(poAction)) {
        lCommand = 4;
        // The threshold travels in the action's data, so membership in the group is enough to
        // recognise the command.
        lValue = poAction->data().toInt();
    }
    if (lCommand < 0)
        return;
    // A set, so that several selected lines of one card lead to a single multi purpose signal for
    // it.
    std::set<uint32_t> setCards;
    for (QVX_DevDIChannel *poLine : vpoSelDIChannels) {
        // Two selected lines of the same group write the group twice with the same value, which
        // changes nothing.
        bApplyDICommand(poLine, lCommand, lValue);
        if (const QVX_Device *poCard = poLine->poGetDevice())
            setCards.insert(poCard->m_wIndex);
    }
    // The display signals take a list of base class pointers, and a vector of derived pointers
    // does not convert to one, so the entries are copied.
    std::vector<QVX_Channel *> vpoLines(vpoSelDIChannels.begin(), vpoSelDIChannels.end());
    if (lCommand == 1 && poSettings->m_bRemoveDisabledChFromDisp)
        Q_EMIT sigRemoveChFromDisplays(&vpoLines);
    else if (lCommand == 0 && poSettings->m_bAddEnabledChToDisp)
        Q_EMIT sigAddChToDisplays(&vpoLines);
    vUpdate();
    if (lCommand <= 1) {
        // The matching outputs are dealt with first and only on enable; the general enable state
        // signal and the signals for the affected cards follow.
        if (lCommand == 0)
            Q_EMIT sigDisableCorrespondDOCh(&vpoSelDIChannels);
        Q_EMIT sigChEnableStatesChanged();
        for (uint32_t dwCard : setCards)
            Q_EMIT sigMultiPurposeChanged(dwCard, poSettings->poGetChMaskSetting(0));
    }
}

// Ticks the menu entry whose data equals the waveform; an unknown waveform leaves the ticks as
// they are. The data is the same number slSetDemoWaveformSelection sends back. In Qt, setChecked
// raises toggled but not triggered.
void QVX_DlgChannelList::vCheckDemoWaveformAction(int32_t lWaveform)
{
    for (QAction *poAction : {poActDemoSine, poActDemoRectangle, poActDemoTriangle})
        if (poAction && poAction->data().toInt() == lWaveform)
            poAction->setChecked(true);
}

void QVX_DlgChannelList::slSetDemoWaveformSelection(QAction *poAction)
{
    if (poAction && poCurrentItem && poCurrentItem->poDevice)
        Q_EMIT sigDemoWaveformChanged(poCurrentItem->poDevice, poAction->data().toInt());
}

void QVX_DlgChannelList::slEnableCardIDIndicator()
{
    if (!poCurrentItem || !poCurrentItem->bIsCard || !poCurrentItem->poDevice)
        return;
    // The callback captures this pointer rather than reading the current item, so switching on and
    // off both reach the same card even if the current item changes in between.
    QVX_Device *poCard = poCurrentItem->poDevice;
    QVX_ChannelTreeCommands::vRunIdentifyBox(
        this, poCard, [this, poCard](bool bOn) { Q_EMIT sigEnableCardIDIndicator(poCard, bOn); });
}

void QVX_DlgChannelList::slChangeChColor()
{
    static const int32_t alKinds[] = {TREEITEM_AI_CHANNEL,      TREEITEM_DI_CHANNEL,       TREEITEM_FILE_AI_CHANNEL,
                                      TREEITEM_FILE_DI_CHANNEL, TREEITEM_FFT_CHANNEL,      TREEITEM_HISTOGRAM_CHANNEL,
                                      TREEITEM_DIGITAL_BUS};
    // Group, node and card rows have no colour to change and are turned away here.
    if (!poCurrentItem || !poCurrentItem->poChannel ||
        std::find(std::begin(alKinds), std::end(alKinds), poCurrentItem->lType) == std::end(alKinds))
        return;
    QVX_Channel *poChannel = poCurrentItem->poChannel;
    const QColor oColor = QColorDialog::getColor(poChannel->oGetColor(), nullptr, QString());
    // A cancelled colour dialog returns an invalid colour, so channel and row keep the old one.
    if (!oColor.isValid())
        return;
    poChannel->vSetColor(oColor);
    poCurrentItem->vSetColor(oColor);
    Q_EMIT sigChColorChanged(poChannel);
    Q_EMIT sigNotifySettingsChanged();
}

void QVX_DlgChannelList::slChangeChColors()
{
    const QColor oColor = QColorDialog::getColor(Qt::white, nullptr, QString());
    if (!oColor.isValid())
        return;
    // The four selections have different element types; inserting them into one base class list
    // lets a single loop colour them.
    std::vector<QVX_Channel *> vpoAll;
    vpoAll.insert(vpoAll.end(), vpoSelAIChannels.begin(), vpoSelAIChannels.end());
    vpoAll.insert(vpoAll.end(), vpoSelDIChannels.begin(), vpoSelDIChannels.end());
    vpoAll.insert(vpoAll.end(), vpoSelFileChannels.begin(), vpoSelFileChannels.end());
    vpoAll.insert(vpoAll.end(), vpoSelBuses.begin(), vpoSelBuses.end());
    for (QVX_Channel *poChannel : vpoAll) {
        poChannel->vSetColor(oColor);
        // One channel can have several rows in the tree, so the lookup fetches every row stored
        // for it and recolours them together.
        const auto loRows = m_oRowsByChannel.values(poChannel);
        for (QVX_TreeChannelItem *poRow : loRows)
            poRow->vSetColor(oColor);
        Q_EMIT sigChColorChanged(poChannel);
    }
    // Sent once after the loop, while the colour signal goes out for each channel.
    Q_EMIT sigNotifySettingsChanged();
}

void QVX_DlgChannelList::slChangeDeviceName()
{
    if (!poCurrentItem || !poCurrentItem->poDevice ||
        (poCurrentItem->lType != TREEITEM_AI_CARD && poCurrentItem->lType != TREEITEM_DI_CARD))
        return;
    // False means no name was accepted, and then neither the tree nor the other windows are
    // refreshed.
    if (!QVX_ChannelTreeCommands::bAskDeviceName(this, poCurrentItem->poDevice))
        return;
    vUpdate();
    Q_EMIT sigUpdateGuiElements(true);
}

void QVX_DlgChannelList::slSetShowInPreviewDisplay(bool bShow)
{
    // The preview flag lives on the data channel behind an input. Inputs that have none yet are
    // passed over.
    for (QVX_DevAIChannel *poChannel : vpoSelAIChannels)
        if (QVX_FileAIChannel *poData = poChannel->poGetFileAIChannel())
            poData->vSetShowInPreview(bShow);
    for (QVX_FileChannel *poChannel : vpoSelFileChannels)
        if (poChannel->dwGetType() == QVX_Channel::kTypeFileAI)
            if (QVX_FileAIChannel *poData = poChannel->poGetFileAIChannel())
                poData->vSetShowInPreview(bShow);
    Q_EMIT sigUpdatePreview();
}

void QVX_DlgChannelList::slAssignToOutput()
{
    // Copied for the base class list the signal expects. Receivers get the address of this local,
    // so they must finish with it during the emit.
    std::vector<QVX_Channel *> vpoChannels(vpoSelFileChannels.begin(), vpoSelFileChannels.end());
    Q_EMIT sigAssignToOutput(&vpoChannels);
}
