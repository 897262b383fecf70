// SPDX-License-Identifier: GPL-3.0-or-later
// Assignment of replay signals to the outputs of the output channel tree: a
// list handed over by the input list or the easy generator, removal of
// signals that go away or that the user takes off, and the replay memory
// size that follows the shortest assigned signal.
#include "dialogs/channellist/qvx_dlgchannellistoutput.h"

#include <QMessageBox>

#include <cmath>
#include <limits>

#include "settings/qvx_unitvalue.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_digitalbus.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"

namespace {

using Item = QVX_TreeChannelItem;

// Gives null for a null row and for a row without a channel, so callers test the result once
// instead of checking the row first.
QVX_DevAOChannel *poAOOf(const Item *poRow)
{
    return poRow && poRow->poChannel ? poRow->poChannel->poToDevAOChannel() : nullptr;
}

QVX_DevDOChannel *poDOOf(const Item *poRow)
{
    return poRow && poRow->poChannel ? poRow->poChannel->poToDevDOChannel() : nullptr;
}

// The output's source is this digital data channel or this card input.
bool bDOHolds(QVX_DevDOChannel *poOutput, const QVX_Channel *poData, const QVX_Channel *poInput)
{
    if (!poOutput->poGetAssignedChannel())
        return false;
    const QVX_Channel *poSourceData = poOutput->poGetAssignedFileDIChannel();
    const QVX_Channel *poSourceInput = poOutput->poGetAssignedDevDIChannel();
    // The null checks on the arguments matter: without them a null poData would equal a null
    // poSourceData and release an output that has nothing to do with the removed signal.
    return (poData && poSourceData == poData) || (poInput && poSourceInput == poInput);
}

}  // namespace

// Walks the list with two independent cursors, a for analog and d for digital rows, so the two
// kinds may be mixed. A null entry uses up an analog row and empties it. Example: {A1, null, D1,
// A2} puts A1 on analog row 0, clears analog row 1, puts D1 on digital row 0 and A2 on analog row
// 2. Entries that resolve to neither kind take no row, and rows the list does not reach keep what
// they have.
void QVX_DlgChannelListOutput::vAssignToOutput(std::vector<QVX_Channel *> *pvpoSignals)
{
    if (!pvpoSignals)
        return;
    size_t a = 0;
    size_t d = 0;
    for (QVX_Channel *poSignal : *pvpoSignals) {
        if (!poSignal) {
            if (a >= vpoAOChannelItems.size())
                break;
            Item *poRow = vpoAOChannelItems[a++];
            poRow->vClearAssignedChannel();
            if (QVX_DevAOChannel *poOutput = poAOOf(poRow))
                poOutput->vSetAssignedChannel(nullptr);
        } else if (QVX_FileAIChannel *poData = poSignal->poGetFileAIChannel()) {
            if (a >= vpoAOChannelItems.size())
                break;
            Item *poRow = vpoAOChannelItems[a++];
            // Row and output are set separately: the row holds what the tree shows, the output
            // what is replayed. A row without an output still takes the signal for display.
            poRow->vSetAssignedChannel(poData);
            poRow->vSetValid(true);
            if (QVX_DevAOChannel *poOutput = poAOOf(poRow)) {
                poOutput->vSetAssignedChannel(poData);
                vNoteReplayRate(poOutput, poData);
            }
        } else if (QVX_FileDIChannel *poData = poSignal->poGetFileDIChannel()) {
            if (d >= vpoDOChannelItems.size())
                break;
            Item *poRow = vpoDOChannelItems[d++];
            poRow->vSetAssignedChannel(poData);
            poRow->vSetValid(true);
            if (QVX_DevDOChannel *poOutput = poDOOf(poRow)) {
                poOutput->vSetAssignedChannel(poData);
                vNoteReplayRate(poOutput, poData);
            }
        }
    }
    // Comes after the loop because vAdjustReplayMemSize looks at the signals of the outputs, which
    // are complete only now.
    if (poSettings && poSettings->m_bUpdateReplayMemsizeToAssignedChannelLength)
        vAdjustReplayMemSize();
}

// Compares the rates and reports a difference through sigRateNotice; neither rate is changed. A
// null signal is accepted and ends the method quietly, which bTakeDrop relies on when a card input
// has no file data.
void QVX_DlgChannelListOutput::vNoteReplayRate(QVX_DeviceChannel *poOutput, QVX_Channel *poSignal)
{
    QVX_FileChannel *poData = poSignal ? poSignal->poGetFileChannel() : nullptr;
    const QVX_Device *poCard = poOutput ? poOutput->poGetDevice() : nullptr;
    const QVX_SettingClk *poClock = poSettings && poCard ? poSettings->poGetClkSetting(poCard->m_wIndex) : nullptr;
    if (!poData || !poClock)
        return;
    const double dSignal = poData->dGetSampleRate(false);
    const double dCard = poClock->dGetSampleRate();
    // Rates of zero or below count as unknown and give no notice. The tolerance is relative to the
    // card's rate: at 1 MHz, differences up to 0.001 Hz pass as equal, which absorbs rounding in
    // the floating-point values.
    if (dSignal <= 0.0 || dCard <= 0.0 || std::fabs(dSignal - dCard) <= 1e-9 * dCard)
        return;
    // The card's clock stays as it is: the signal plays faster or slower.
    Q_EMIT sigRateNotice(tr("\"%1\" has a sample rate of %2; %3 plays it at the card's sample rate of %4.")
                             .arg(poSignal->sGetName(), QVX_UnitValue(QVX_UnitValue::UNIT_HZ, -1, dSignal).sScaledText,
                                  poOutput->sGetName(), poClock->sGetSampleRateText()));
}

void QVX_DlgChannelListOutput::vRemoveChFromOutput(std::vector<QVX_Channel *> *pvpoChannels)
{
    if (!pvpoChannels)
        return;
    // Goes through the whole list without stopping at the first hit, since one signal can feed
    // several outputs, for instance after vFillUpDO repeated it.
    auto vFreeDigital = [this](const QVX_Channel *poData, const QVX_Channel *poInput) {
        for (Item *poRow : vpoDOChannelItems)
            if (QVX_DevDOChannel *poOutput = poDOOf(poRow))
                if (bDOHolds(poOutput, poData, poInput))
                    poOutput->vSetAssignedChannel(nullptr);
    };
    for (QVX_Channel *poChannel : *pvpoChannels) {
        if (!poChannel)
            continue;
        if (QVX_FileAIChannel *poData = poChannel->poGetFileAIChannel()) {
            // Compares with the file channel and with the list entry itself, so the output is
            // released whichever of the two pointers it holds.
            for (Item *poRow : vpoAOChannelItems)
                if (QVX_DevAOChannel *poOutput = poAOOf(poRow))
                    if (poOutput->poGetAssignedChannel() == poData || poOutput->poGetAssignedChannel() == poChannel)
                        poOutput->vSetAssignedChannel(nullptr);
        } else if (QVX_FileDIChannel *poData = poChannel->poGetFileDIChannel()) {
            vFreeDigital(poData, poChannel);
        } else if (QVX_DigitalBus *poBus = poChannel->poToDigitalBus()) {
            // Decides once for the whole bus where its lines come from. Card lines are matched by
            // the input and by the input's file channel, file lines by the file channel alone.
            const bool bCardLines = !poBus->m_voDevDIChannels.isEmpty();
            for (uint32_t i = 0; i < poBus->dwGetNumLines(); ++i) {
                if (bCardLines) {
                    if (QVX_DevDIChannel *poInput = poBus->poGetDevDIChannel(i))
                        vFreeDigital(poInput->poGetFileDIChannel(), poInput);
                } else if (QVX_FileDIChannel *poLine = poBus->poGetFileDIChannel(i)) {
                    vFreeDigital(poLine, nullptr);
                }
            }
        }
    }
    vUpdate();
}

void QVX_DlgChannelListOutput::slRemoveAssignedChannel()
{
    // The loops below read vpoSelAOChannels and vpoSelDOChannels, so both selections are collected
    // first.
    dwCollectSelectedAOChannels();
    dwCollectSelectedDOChannels();
    for (QVX_DevAOChannel *poOutput : vpoSelAOChannels)
        poOutput->vSetAssignedChannel(nullptr);
    for (QVX_DevDOChannel *poOutput : vpoSelDOChannels)
        poOutput->vSetAssignedChannel(nullptr);
    Q_EMIT sigNotifySettingsChanged();
    vUpdate();
}

// Leaves the size alone without settings or cards, in FIFO mode and when there is no memory
// setting. It is called after signals have been assigned, so when it refuses a length the
// assignments stay and just the memory size keeps its old value.
void QVX_DlgChannelListOutput::vAdjustReplayMemSize()
{
    if (!poSettings || poSettings->dwGetDeviceCount() == 0)
        return;
    const QVX_SettingMode *poMode = poSettings->poGetSettingMode();
    if (poMode && poMode->bIsFifoMode())
        return;
    // Several cards share the common memory setting; a single card uses its own.
    QVX_SettingMem *poMem =
        poSettings->dwGetDeviceCount() > 1 ? poSettings->poGetSettingMem() : poSettings->poGetMemSetting(0);
    if (!poMem)
        return;

    // The shortest assigned signal of every output, enabled or not.
    int64_t llShortest = std::numeric_limits<int64_t>::max();
    // Skips a null signal and one without a file channel, since a length can be read from a file
    // channel only.
    auto vTake = [&llShortest](QVX_Channel *poSignal) {
        QVX_FileChannel *poData = poSignal ? poSignal->poGetFileChannel() : nullptr;
        if (poData)
            llShortest = std::min(llShortest, poData->qwGetLen(true));
    };
    for (uint32_t c = 0; c < poSettings->dwGetDeviceCount(); ++c) {
        const QVX_Device *poCard = poSettings->poGetDevice(c);
        if (!poCard)
            continue;
        for (QVX_DevAOChannel *poOutput : poCard->m_voAOChannels)
            if (poOutput)
                vTake(poOutput->poGetAssignedChannel());
        for (QVX_DevDOChannel *poOutput : poCard->m_voDOChannels)
            if (poOutput)
                vTake(poOutput->poGetAssignedFileDIChannel());
    }

    if (llShortest > poMem->llMaxMem) {
        QMessageBox::critical(this, tr("Not enough memory"),
                              tr("The assigned channels do not meet the maximum memsize requirement."),
                              QMessageBox::Ok);
        return;
    }
    // The minimum is widened to signed 64 bits so that both sides of the comparison have the same
    // type.
    if (llShortest < static_cast<int64_t>(poMem->dwMinMem)) {
        QMessageBox::critical(this, tr("Not enough data"),
                              tr("The assigned channels do not meet the minimum memsize requirement."),
                              QMessageBox::Ok);
        return;
    }
    // The limits work on the size stored in the setting, so the length has to be set before
    // vApplyLimits runs, and the result is read back afterwards.
    poMem->vSetMemSize(llShortest);
    poMem->vApplyLimits();
    const int64_t llSize = poMem->llMemSize;
    // The limits raised the size above the signal: back down onto a step.
    // Without a step the size stays where the limits put it.
    if (llSize > llShortest && poMem->dwMemStepsize != 0)
        poMem->vSetMemSize(llSize - llSize % poMem->dwMemStepsize);
    Q_EMIT sigUpdateGuiElements(false);
}
