// SPDX-License-Identifier: GPL-3.0-or-later
// The setup dialogs the input channel tree opens for the gathered analog,
// digital and file channels, and the card-wide rules that follow an
// accepted analog or digital setup.
#include "dialogs/channellist/qvx_dlgchannellist.h"

#include <QSet>
#include <QVector>

#include <algorithm>
#include <memory>

#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_device.h"
#include "dialogs/channels/qvx_dlgsetupaichannel.h"
#include "dialogs/channels/qvx_dlgsetupcalcchannel.h"
#include "dialogs/channels/qvx_dlgsetupdichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/cardsettings/qvx_settingobject.h"
#include "settings/qvx_settings.h"
#include "qvxe_source/qvxe_krvm_regs.h"

namespace {

// Accepts a null channel and a channel without data, and gives null in both cases, so callers need
// a single test.
QVX_File *poDataRecord(QVX_Channel *poChannel)
{
    QVX_FileChannel *poData = poChannel ? poChannel->poGetFileChannel() : nullptr;
    return poData ? poData->poGetFile() : nullptr;
}

}  // namespace

// Opens the modal analog dialog and, once accepted, applies what the new settings demand of the
// rest of the card: odd inputs for multiplexed pairs, digital lines for digital bits, and a shared
// filter. After that it refreshes the selected rows and sends the signals.
void QVX_DlgChannelList::slSetupAIChannel()
{
    // The dialog receives the address of this copy, which therefore has to live until exec has
    // returned.
    QVector<QVX_DevAIChannel *> voChannels(vpoSelAIChannels.begin(), vpoSelAIChannels.end());
    // The dialog has both a parent and a unique_ptr. That works because a QObject removes itself
    // from its parent when deleted, so it is not destroyed twice.
    std::unique_ptr<QVX_DlgSetupAIChannel> poDialog(new QVX_DlgSetupAIChannel(poSettings, &voChannels, this));
    // Signals are passed straight on while the dialog is open, so name, colour and enable changes
    // it announces reach the receivers even if it is cancelled afterwards.
    connect(poDialog.get(), &QVX_DlgSetupAIChannel::sigChNameChanged, this, &QVX_DlgChannelList::sigChNameChanged);
    connect(poDialog.get(), &QVX_DlgSetupAIChannel::sigChColorChanged, this, &QVX_DlgChannelList::sigChColorChanged);
    connect(poDialog.get(), &QVX_DlgSetupAIChannel::sigChEnableStatesChanged, this,
            &QVX_DlgChannelList::sigChEnableStatesChanged);
    // The dialog announces a changed custom unit with this signal.
    bool bCustomUnitChanged = false;
    // The flag is captured by reference. This is valid because exec blocks inside this function,
    // so the flag still exists while the dialog is in use.
    connect(poDialog.get(), &QVX_DlgSetupAIChannel::sigSetCustomUnit, this,
            [this, &bCustomUnitChanged](QVX_Channel *poChannel) {
                bCustomUnitChanged = true;
                Q_EMIT sigSetCustomUnit(poChannel);
            });
    if (poDialog->exec() != QDialog::Accepted)
        return;

    const bool bAdd = poSettings->m_bAddEnabledChToDisp;
    const bool bRemove = poSettings->m_bRemoveDisabledChFromDisp;
    bool bStatesChanged = false;
    bool bLinesTouched = false;
    for (QVX_DevAIChannel *poChannel : vpoSelAIChannels) {
        QVX_Device *poCard = poChannel->poGetDevice();
        const uint32_t dwPath = poChannel->dwGetPath();
        const uint32_t dwFlags = poChannel->dwGetInputFlags();
        // Either flag is enough, provided the current path offers the multiplexed pairs.
        if ((dwFlags & (KRVM_AI_DIFF | KRVM_AI_DIFFMUX)) && poChannel->bIsDiffMuxAvailable(dwPath)) {
            // The odd inputs carry the other half of the pairs: off, and
            // the rest of the selection gets no card-wide treatment.
            std::vector<QVX_Channel *> vpoOdd;
            if (poCard)
                for (QVX_DevAIChannel *poInput : poCard->m_voAIChannels)
                    if (poInput && !poInput->bIsLinkedCopy() && (poInput->lGetChannelIndex() & 1)) {
                        poInput->vSetEnabled(false);
                        vUpdateAIChannelRow(poInput);
                        vpoOdd.push_back(poInput);
                    }
            // Sent without consulting the remove option, since these inputs cannot deliver data of
            // their own while the pairs are in use.
            Q_EMIT sigRemoveChFromDisplays(&vpoOdd);
            Q_EMIT sigChEnableStatesChanged();
            // Runs the differential command once more through the common path, which also raises
            // the settings signal for this channel.
            bApplyAICommand(poChannel, 3, 0);
            break;
        }
        if (poChannel->bIsDigitalBitsAvailable(dwPath)) {
            bLinesTouched = true;
            std::vector<QVX_Channel *> vpoEnabled, vpoDisabled;
            const uint32_t dwFirst = 4 * static_cast<uint32_t>(std::max(0, poChannel->lGetChannelIndex()));
            for (uint32_t k = 0; k < 4; ++k) {
                QVX_DevDIChannel *poLine = poCard ? poCard->poGetDIChannel(dwFirst + k) : nullptr;
                if (!poLine)
                    continue;
                // Has to be read before the command below, or the old and new state would always
                // be equal and no change would be noticed.
                const bool bWas = poLine->bIsEnabled();
                const bool bEnable = k < poChannel->dwGetDigitalBits();
                bApplyDICommand(poLine, bEnable ? 0 : 1, 0);
                // Lines that keep their state are in neither list, so accepting the dialog without
                // changing the bits does not add lines to displays again or remove them.
                if (bEnable && !bWas)
                    vpoEnabled.push_back(poLine);
                else if (!bEnable && bWas)
                    vpoDisabled.push_back(poLine);
                // Collects over the selected channels, so that one enable state signal after the
                // loop covers the line changes.
                bStatesChanged = bStatesChanged || bEnable != bWas;
            }
            if (bAdd)
                Q_EMIT sigAddChToDisplays(&vpoEnabled);
            if (bRemove)
                Q_EMIT sigRemoveChFromDisplays(&vpoDisabled);
        }
        if (poChannel->bIsGlobalFilter(dwPath) && poCard) {
            // Any one of the three bits counts as filter on: flags of 0x900 give true, flags of
            // 0x200 give false.
            const bool bOn = (dwFlags & (0x100 | 0x800 | 0x20000)) != 0;
            for (QVX_DevAIChannel *poInput : poCard->m_voAIChannels) {
                // Written directly, without a settings signal for each input. The selected
                // channels are announced in the loop further down.
                poInput->vSetFilter(bOn);
                vUpdateAIChannelRow(poInput);
            }
        }
    }
    if (bStatesChanged)
        Q_EMIT sigChEnableStatesChanged();
    // Channels recorded together share a data record; the set makes sure it is announced once
    // however many of them are selected.
    QSet<QVX_File *> oAnnounced;
    for (QVX_DevAIChannel *poChannel : vpoSelAIChannels) {
        vUpdateAIChannelRow(poChannel);
        QVX_File *poRecord = poDataRecord(poChannel);
        // While the interface is busy the record is neither announced nor remembered, but the
        // settings signal below still goes out.
        if (!poSettings->bGUIBusy() && poRecord && !oAnnounced.contains(poRecord)) {
            oAnnounced.insert(poRecord);
            Q_EMIT sigUpdateChannelInfos(poRecord);
        }
        Q_EMIT sigDevAIChSettingsChanged(poChannel);
    }
    // A changed unit affects calculations based on these channels. Only channels that already have
    // data are listed, because the jobs work on data channels, not on the inputs.
    if (bCustomUnitChanged) {
        std::vector<QVX_Channel *> vpoData;
        for (QVX_DevAIChannel *poChannel : vpoSelAIChannels)
            if (QVX_FileAIChannel *poData = poChannel->poGetFileAIChannel())
                vpoData.push_back(poData);
        Q_EMIT sigRestartJobsWithChannels(&vpoData);
    }
    vSortCalcAndImportRows();
    // Destroys the dialog here instead of at the end of the function, so the tree update below
    // runs without it.
    poDialog.reset();
    // The analog rows are already up to date; the full update is needed only when digital lines
    // may have been switched along with them.
    if (bLinesTouched)
        vUpdate();
}

// Opens the modal digital dialog and, once accepted, spreads each line's termination and threshold
// over its group by running its own values through the group commands.
void QVX_DlgChannelList::slSetupDIChannel()
{
    // The dialog works on the member list itself, not on a copy, so the list must stay in place
    // while the dialog is open.
    std::unique_ptr<QVX_DlgSetupDIChannel> poDialog(new QVX_DlgSetupDIChannel(poSettings, &vpoSelDIChannels, this));
    connect(poDialog.get(), &QVX_DlgSetupDIChannel::sigChNameChanged, this, &QVX_DlgChannelList::sigChNameChanged);
    connect(poDialog.get(), &QVX_DlgSetupDIChannel::sigChColorChanged, this, &QVX_DlgChannelList::sigChColorChanged);
    connect(poDialog.get(), &QVX_DlgSetupDIChannel::sigChEnableStatesChanged, this,
            &QVX_DlgChannelList::sigChEnableStatesChanged);
    connect(poDialog.get(), &QVX_DlgSetupDIChannel::sigMultiPurposeChanged, this,
            &QVX_DlgChannelList::sigMultiPurposeChanged);
    connect(poDialog.get(), &QVX_DlgSetupDIChannel::sigDisableCorrespondDOCh, this,
            &QVX_DlgChannelList::sigDisableCorrespondDOCh);
    if (poDialog->exec() != QDialog::Accepted)
        return;
    // A copy: the group commands below must not walk a list they could
    // change through a receiver.
    const std::vector<QVX_DevDIChannel *> vpoLines = vpoSelDIChannels;
    for (QVX_DevDIChannel *poLine : vpoLines) {
        vUpdateDIChannelRow(poLine);
        if (!poSettings->bGUIBusy())
            if (QVX_File *poRecord = poDataRecord(poLine))
                Q_EMIT sigUpdateChannelInfos(poRecord);
        if (poLine->bIsTermAvailable())
            bApplyDICommand(poLine, poLine->bIsTerm() ? 2 : 3, 0);
        // The same applies to the threshold, with its own availability test because a line may
        // offer one setting without the other.
        if (poLine->bIsThresholdAvailable())
            bApplyDICommand(poLine, 4, poLine->lGetThreshold());
    }
    vSortCalcAndImportRows();
    vUpdate();
}

void QVX_DlgChannelList::slSetupFileChannel()
{
    // Used by the dialog and again after it, for the row updates and the job restart, so it is
    // declared first and outlives the dialog.
    std::vector<QVX_Channel *> vpoChannels(vpoSelFileChannels.begin(), vpoSelFileChannels.end());
    std::unique_ptr<QVX_DlgSetupCalcChannel> poDialog(new QVX_DlgSetupCalcChannel(poSettings, &vpoChannels, this));
    connect(poDialog.get(), &QVX_DlgSetupCalcChannel::sigChNameChanged, this, &QVX_DlgChannelList::sigChNameChanged);
    connect(poDialog.get(), &QVX_DlgSetupCalcChannel::sigChColorChanged, this,
            &QVX_DlgChannelList::sigChColorChanged);
    connect(poDialog.get(), &QVX_DlgSetupCalcChannel::sigSetCustomUnit, this, &QVX_DlgChannelList::sigSetCustomUnit);
    // A second connection on the same signal: the name goes out first, then the general notice,
    // since Qt calls direct connections in the order they were made. The channel argument is
    // dropped, which Qt allows when the receiver takes fewer arguments.
    connect(poDialog.get(), &QVX_DlgSetupCalcChannel::sigChNameChanged, this,
            &QVX_DlgChannelList::sigNotifySettingsChanged);
    connect(poDialog.get(), &QVX_DlgSetupCalcChannel::sigChColorChanged, this,
            &QVX_DlgChannelList::sigNotifySettingsChanged);
    if (poDialog->exec() != QDialog::Accepted)
        return;
    for (QVX_Channel *poChannel : vpoChannels) {
        vUpdateFileChannelRow(poChannel);
        if (QVX_File *poRecord = poDataRecord(poChannel))
            Q_EMIT sigUpdateChannelInfos(poRecord);
    }
    // The flag is a member of the dialog, so it has to be read before the dialog is destroyed.
    if (poDialog->bCustomUnitChanged)
        Q_EMIT sigRestartJobsWithChannels(&vpoChannels);
    vSortCalcAndImportRows();
}
