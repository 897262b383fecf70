// SPDX-License-Identifier: GPL-3.0-or-later
// The hardware setup sequence: every card's records written in setup order
// (master-clock card first), single channels, pulse generators, loaded
// setups and direct driver register accesses.
#include "interface/qvx_interfacecontrol.h"

#include "settings/directdriveraccessentry.h"
#include "settings/directdriveraccesslist.h"
#include "settings/qvx_devaichannel.h"
#include "settings/qvx_devaochannel.h"
#include "settings/qvx_devdichannel.h"
#include "settings/qvx_devdochannel.h"
#include "settings/qvx_device.h"
#include "interface/qvx_interfaceread.h"
#include "interface/qvx_interfacewrite.h"
#include "settings/qvx_settingchmask.h"
#include "settings/qvx_settingclk.h"
#include "settings/qvx_settingmem.h"
#include "settings/qvx_settingmode.h"
#include "settings/qvx_settingpulsegenerator.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_settingtimestamp.h"
#include "settings/qvx_settingtrigger.h"
#include "settings/setupfile/setupdeviceentry.h"
#include "settings/setupfile/setuprecord.h"

namespace {
constexpr uint32_t kPulseGenerators = 4;
constexpr uint32_t kWriteAccess = 1;

// A channel's card number, its index among the card's channels of its kind
// and the card's record (null when the settings have no such card).
struct ChannelPlace
{
    uint32_t dwDevice;
    uint32_t dwIndex;
    const QVX_Device* poDevice;
};
ChannelPlace oPlaceOf(const QVX_DeviceChannel& oChannel, const QVX_Settings& oSettings)
{
    const uint32_t dwDevice = static_cast<uint32_t>(oChannel.lGetCardNumber());
    return {dwDevice, static_cast<uint32_t>(oChannel.lGetChannelIndex()), oSettings.poGetDevice(dwDevice)};
}
}  // namespace

QVector<uint32_t> QVX_InterfaceControl::deviceSetupOrder() const
{
    QVector<uint32_t> vdwOrder;
    for (uint32_t i = 0; i < poSettings->dwGetDeviceCount(); ++i)
    {
        const QVX_SettingClk* poClk = poSettings->poGetClkSetting(i);
        if (!poClk)
            return {};
        if (poClk->bMaster)
            vdwOrder.prepend(i);
        else
            vdwOrder.append(i);
    }
    return vdwOrder;
}

bool QVX_InterfaceControl::bTimestampsInUse(const QVX_Device& oDevice) const
{
    if ((oDevice.m_dwFlags & QVXE_HWFLAG_TIMESTAMP) == 0)
        return false;
    if (poSettings->dwGetDeviceCount() == 1)
        return true;
    const QVX_SettingMode* poMode = poSettings->poGetSettingMode();
    // The read-back trigger-master mask numbers the cards by their in-use
    // position.
    return poMode && oDevice.m_wIndex < 32 && ((poMode->dwGetSetupTrigMasterMask(0) >> oDevice.m_wIndex) & 1u) != 0;
}

void QVX_InterfaceControl::vCountAttachedDigitalLines(QVX_Device& roDevice)
{
    // A path with the digital-bits feature carries four digital lines per
    // analog input; count the enabled ones.
    for (uint32_t j = 0; j < roDevice.m_wAIChannels; ++j)
    {
        QVX_DevAIChannel* poAI = roDevice.poGetAIChannel(j);
        if (!poAI || !poAI->bIsDigitalBitsAvailable(0))
            continue;
        uint32_t m = 0;
        for (uint32_t l = 4 * j; l < 4 * j + 4; ++l)
        {
            const QVX_DevDIChannel* poDI = roDevice.poGetDIChannel(l);
            if (poDI && poDI->bIsEnabled())
                ++m;
        }
        for (QVX_DevAIChannel* poLink = poAI; poLink; poLink = poLink->poGetLinkedCopy())
            poLink->vSetDigitalBits(m);
    }
}

uint32_t QVX_InterfaceControl::setupInputHardware()
{
    return dwSetupHardware(true);
}

uint32_t QVX_InterfaceControl::setupOutputHardware()
{
    return dwSetupHardware(false);
}

uint32_t QVX_InterfaceControl::dwWriteModeSetting()
{
    poModeSetting = poSettings->poGetSettingMode();
    if (!poModeSetting)
        return kErrNoSetting;
    return oLocked([this]() { return poWriter->dwWriteModeSet(0, *poModeSetting); });
}

uint32_t QVX_InterfaceControl::dwSetupHardware(bool bInput)
{
    bAutoTrigger = false;
    bTrigSourceSelected = false;
    uint32_t dwResult = dwWriteModeSetting();
    if (dwResult != 0)
        return dwResult;
    poMemLimits = poSettings->poGetSettingMem();

    const QVector<uint32_t> vdwOrder = deviceSetupOrder();
    for (int k = 0; k < vdwOrder.size(); ++k)
    {
        const uint32_t n = vdwOrder[k];
        QVX_Device* poDevice = poSettings->poGetDevice(n);
        if (!poDevice)
            return kErrNoDevice;

        if (bInput && bTimestampsInUse(*poDevice))
        {
            poTimestampSetting = poSettings->poGetTimestampSetting(n);
            if (!poTimestampSetting)
                return kErrNoSetting;
            dwResult = oLocked([&]() { return poWriter->dwWriteTimestampSet(n, *poTimestampSetting); });
            if (dwResult != 0)
                return dwResult;
        }

        poChMaskSetting = poSettings->poGetChMaskSetting(n);
        if (!poChMaskSetting)
            return kErrNoSetting;
        dwResult = oLocked([&]() { return poWriter->dwWriteChMaskSet(n, *poChMaskSetting); });
        if (dwResult != 0)
            return dwResult;
        if (!poChMaskSetting->bTakeRequestedMasks())
        {
            bool bMultiPurpose = false;
            poSettings->vApplyChannelMask(n, bInput ? nullptr : &bMultiPurpose);
            if (bMultiPurpose)
                Q_EMIT sigMultiPurposeChanged(n, poChMaskSetting);
        }

        if (bInput)
        {
            vCountAttachedDigitalLines(*poDevice);
            poSettings->vAnnounceChannels(false);
        }

        poClkSetting = poSettings->poGetClkSetting(n);
        if (!poClkSetting)
            return kErrNoSetting;
        dwResult = oLocked([&]() { return poWriter->dwWriteClkSet(n, *poClkSetting); });
        if (dwResult == 0)
            dwResult = oLocked([&]() { return poReader->dwReadClkInfo(n, 0, *poClkSetting); });
        if (dwResult != 0)
            return dwResult;

        poTrigSetting = poSettings->poGetTriggerSetting(n);
        if (!poTrigSetting)
            return kErrNoSetting;
        if (n == 0 && poTrigSetting->bAutoTrigEnabled)
        {
            bAutoTrigger = true;
            dwAutoTrigTimeoutMs = static_cast<int32_t>(poTrigSetting->dwAutoTrigTimeout);
        }
        dwResult = oLocked([&]() { return poWriter->dwWriteTrigSet(n, *poTrigSetting); });
        if (dwResult != 0)
            return dwResult;
        if (poWriter->bIsTrigSourceSelected())
            bTrigSourceSelected = true;
        dwResult = oLocked([&]() { return poReader->dwReadTrigInfo(n, 0, *poTrigSetting); });
        if (dwResult != 0)
            return dwResult;

        poMemSetting = poSettings->poGetMemSetting(n);
        if (!poMemSetting)
            return kErrNoSetting;
        dwResult = oLocked([&]() { return poWriter->dwWriteMemSet(n, *poMemSetting); });
        if (dwResult == 0)
            dwResult = oLocked([&]() { return poReader->dwReadMemInfo(n, 0, *poMemSetting); });
        if (dwResult != 0)
            return dwResult;
        if (poMemLimits)
            mergeMemoryLimits(*poMemLimits, *poMemSetting, k == 0);

        QVX_SettingTrigger& roTrigger = *poTrigSetting;
        if (bInput)
        {
            dwResult = dwEachChannel(
                poDevice->m_wAIChannels, [&](uint32_t j) { return poDevice->poGetAIChannel(j); },
                [&](uint32_t j, QVX_DevAIChannel& o) {
                    return oLocked([&]() { return poWriter->dwWriteAISet(n, j, o); });
                });
            if (dwResult != 0)
                return dwResult;
            dwResult = dwEachChannel(
                poDevice->m_wDIChannels, [&](uint32_t j) { return poDevice->poGetDIChannel(j); },
                [&](uint32_t j, QVX_DevDIChannel& o) {
                    return oLocked([&]() { return poWriter->dwWriteDISet(n, j, *poDevice, o, roTrigger); });
                });
            if (dwResult != 0)
                return dwResult;
        }
        else
        {
            dwResult = dwEachChannel(
                poDevice->m_wAOChannels, [&](uint32_t j) { return poDevice->poGetAOChannel(j); },
                [&](uint32_t j, QVX_DevAOChannel& o) {
                    return oLocked([&]() { return poWriter->dwWriteAOSet(n, j, o); });
                });
            if (dwResult != 0)
                return dwResult;
            dwResult = dwEachChannel(
                poDevice->m_wDOChannels, [&](uint32_t j) { return poDevice->poGetDOChannel(j); },
                [&](uint32_t j, QVX_DevDOChannel& o) {
                    return oLocked([&]() { return poWriter->dwWriteDOSet(n, j, *poDevice, o); });
                });
            if (dwResult != 0)
                return dwResult;
        }
    }
    return 0;
}

uint32_t QVX_InterfaceControl::setupAIChannel(QVX_DevAIChannel* poChannel)
{
    if (!poChannel)
        return kErrNoChannel;
    const ChannelPlace oAt = oPlaceOf(*poChannel, *poSettings);
    return oLocked([&]() { return poWriter->dwWriteAISet(oAt.dwDevice, oAt.dwIndex, *poChannel); });
}

uint32_t QVX_InterfaceControl::setupDIChannel(QVX_DevDIChannel* poChannel)
{
    if (!poChannel)
        return kErrNoChannel;
    const ChannelPlace oAt = oPlaceOf(*poChannel, *poSettings);
    if (!oAt.poDevice)
        return kErrNoDevice;
    const QVX_SettingTrigger* poTrigger = poSettings->poGetTriggerSetting(oAt.dwDevice);
    if (!poTrigger)
        return kErrNoSetting;
    return oLocked(
        [&]() { return poWriter->dwWriteDISet(oAt.dwDevice, oAt.dwIndex, *oAt.poDevice, *poChannel, *poTrigger); });
}

uint32_t QVX_InterfaceControl::setupAOChannel(QVX_DevAOChannel* poChannel)
{
    if (!poChannel)
        return kErrNoChannel;
    const ChannelPlace oAt = oPlaceOf(*poChannel, *poSettings);
    return oLocked([&]() { return poWriter->dwWriteAOSet(oAt.dwDevice, oAt.dwIndex, *poChannel); });
}

uint32_t QVX_InterfaceControl::setupDOChannel(QVX_DevDOChannel* poChannel)
{
    if (!poChannel)
        return kErrNoChannel;
    const ChannelPlace oAt = oPlaceOf(*poChannel, *poSettings);
    if (!oAt.poDevice)
        return kErrNoDevice;
    return oLocked([&]() { return poWriter->dwWriteDOSet(oAt.dwDevice, oAt.dwIndex, *oAt.poDevice, *poChannel); });
}

uint32_t QVX_InterfaceControl::dwSendCommand(uint32_t dwDevice, uint32_t dwCommand)
{
    stCmd.dwCmd = dwCommand;
    return oLocked([&]() { return poWriter->dwWriteSetup(dwDevice, QVXE_SID_CMDSET, 0, &stCmd, sizeof(stCmd)); });
}

uint32_t QVX_InterfaceControl::setupPulseGenerators()
{
    for (uint32_t i = 0; i < poSettings->dwGetDeviceCount(); ++i)
    {
        if (!poSettings->poGetDevice(i))
            return kErrNoDevice;
        poPulseGenSetting = poSettings->poGetPulseGenSetting(i);
        if (!poPulseGenSetting)
            return kErrNoSetting;
        for (uint32_t g = 0; g < kPulseGenerators; ++g)
        {
            const uint32_t dwResult =
                oLocked([&]() { return poWriter->dwWritePulseGenSet(i, g, *poPulseGenSetting); });
            if (dwResult != 0)
                return dwResult;
        }
    }
    return 0;
}

uint32_t QVX_InterfaceControl::dwWritePulseGenMasks(bool bStart)
{
    for (uint32_t i = 0; i < poSettings->dwGetDeviceCount(); ++i)
    {
        if (!poSettings->poGetDevice(i))
            return kErrNoDevice;
        ST_QVXE_PULSEGENMASK stMask{};
        if (bStart)
        {
            poPulseGenSetting = poSettings->poGetPulseGenSetting(i);
            if (!poPulseGenSetting)
                return kErrNoSetting;
            poPulseGenSetting->dwGetEnableMask(stMask);
        }
        uint32_t dwResult = oLocked(
            [&]() { return poWriter->dwWriteSetup(i, QVXE_SID_PULSEGENMASK, 0, &stMask, sizeof(stMask)); });
        if (dwResult == 0)
            dwResult = dwSendCommand(i, kCmdWriteSetup);
        if (dwResult != 0)
            return dwResult;
    }
    return 0;
}

uint32_t QVX_InterfaceControl::startPulseGenerators()
{
    return dwWritePulseGenMasks(true);
}

uint32_t QVX_InterfaceControl::stopPulseGenerators()
{
    return dwWritePulseGenMasks(false);
}

uint32_t QVX_InterfaceControl::triggerPulseGenerators()
{
    for (uint32_t i = 0; i < poSettings->dwGetDeviceCount(); ++i)
    {
        stCmd.dwTimeout_ms = 0;
        const uint32_t dwResult = dwSendCommand(i, kCmdPulseGenTrigger);
        if (dwResult != 0)
            return dwResult;
    }
    return 0;
}

uint32_t QVX_InterfaceControl::applySetupRecord(const SetupRecord& oRecord)
{
    int32_t lRemaining = static_cast<int32_t>(poSettings->dwGetDeviceCount());
    QVector<uint32_t> vdwUsed;
    uint32_t dwResult = 0;
    for (int r = 0; r < oRecord.voDeviceSetups.size(); ++r)
    {
        QVector<uint32_t> vdwCandidates;
        uint32_t dwGrade = 5;
        poSettings->dwMatchSetupDevice(oRecord.voDeviceSetups[r].oToEntry(), vdwUsed, vdwCandidates, dwGrade);
        int iPick = -1;
        for (int c = 0; c < vdwCandidates.size() && dwGrade < 5; ++c)
        {
            if (dwGrade == 0 || !vdwUsed.contains(vdwCandidates[c]))
            {
                iPick = c;
                break;
            }
        }
        if (iPick < 0)
            continue;
        // The stored blocks are the entry's (file device r); the engine's
        // current setup and limits are the matched card's (n).
        const uint32_t n = vdwCandidates[iPick];
        const int32_t lFile = r;
        QVX_Device* poDevice = poSettings->poGetDevice(n);
        if (!poDevice)
            return kErrNoDevice;

        if (dwGrade != 4)
        {
            poChMaskSetting = poSettings->poGetChMaskSetting(n);
            if (!poChMaskSetting)
                return kErrNoSetting;
            dwResult = oLocked([&]() { return poReader->dwReadChMaskSet(n, 0, *poChMaskSetting, oRecord, lFile); });
            if (dwResult != 0)
                return dwResult;
            if (oLocked([&]() { return poWriter->dwWriteChMaskSet(n, *poChMaskSetting); }) != 0)
                poChMaskSetting->bTakeRequestedMasks();
        }

        poClkSetting = poSettings->poGetClkSetting(n);
        poTrigSetting = poSettings->poGetTriggerSetting(n);
        poMemSetting = poSettings->poGetMemSetting(n);
        poTimestampSetting = poSettings->poGetTimestampSetting(n);
        poPulseGenSetting = poSettings->poGetPulseGenSetting(n);
        if (!poClkSetting)
            return kErrNoSetting;
        dwResult = oLocked([&]() { return poReader->dwReadClkSet(n, 0, *poClkSetting, &oRecord, true, lFile); });
        if (dwResult != 0)
            return dwResult;
        if (!poTrigSetting)
            return kErrNoSetting;
        dwResult = oLocked([&]() { return poReader->dwReadTrigSet(n, 0, *poTrigSetting, &oRecord, true, lFile); });
        if (dwResult != 0)
            return dwResult;
        dwResult = dwReadBack(
            poMemSetting, [&](auto& o) { return poReader->dwReadMemInfo(n, 0, o); },
            [&](auto& o) { return poReader->dwReadMemSet(n, 0, o, &oRecord, true, lFile); });
        if (dwResult != 0)
            return dwResult;
        if (!poTimestampSetting)
            return kErrNoSetting;
        dwResult = oLocked(
            [&]() { return poReader->dwReadTimestampSet(n, 0, *poTimestampSetting, oRecord, true, lFile); });
        if (dwResult != 0)
            return dwResult;
        if (!poPulseGenSetting)
            return kErrNoSetting;
        for (uint32_t g = 0; g < kPulseGenerators && dwResult == 0; ++g)
            dwResult = oLocked(
                [&]() { return poReader->dwReadPulseGenSet(n, g, *poPulseGenSetting, &oRecord, true, lFile); });
        if (dwResult != 0)
            return dwResult;

        // The digital lines below bring back the card's pattern trigger:
        // nothing of the masks before the load may stay in it.
        QVX_SettingTrigger& roTrigger = *poTrigSetting;
        roTrigger.qwPatternEnableMask = 0;
        roTrigger.qwPatternLevelMask = 0;
        roTrigger.qwEdgeEnableMask = 0;
        dwResult = dwEachChannel(
            poDevice->m_wAIChannels, [&](uint32_t j) { return poDevice->poGetAIChannel(j); },
            [&](uint32_t j, QVX_DevAIChannel& o) {
                return oLocked([&]() { return poReader->dwReadAISet(n, j, o, &oRecord, true, lFile); });
            });
        if (dwResult != 0)
            return dwResult;
        dwResult = dwEachChannel(
            poDevice->m_wDIChannels, [&](uint32_t j) { return poDevice->poGetDIChannel(j); },
            [&](uint32_t j, QVX_DevDIChannel& o) {
                return oLocked(
                    [&]() { return poReader->dwReadDISet(n, j, *poDevice, o, roTrigger, &oRecord, true, lFile); });
            });
        if (dwResult != 0)
            return dwResult;
        dwResult = dwEachChannel(
            poDevice->m_wAOChannels, [&](uint32_t j) { return poDevice->poGetAOChannel(j); },
            [&](uint32_t j, QVX_DevAOChannel& o) {
                return oLocked([&]() { return poReader->dwReadAOSet(n, j, o, &oRecord, true, lFile); });
            });
        if (dwResult != 0)
            return dwResult;
        dwResult = dwEachChannel(
            poDevice->m_wDOChannels, [&](uint32_t j) { return poDevice->poGetDOChannel(j); },
            [&](uint32_t j, QVX_DevDOChannel& o) {
                return oLocked([&]() { return poReader->dwReadDOSet(n, j, *poDevice, o, &oRecord, true, lFile); });
            });
        if (dwResult != 0)
            return dwResult;
        vdwUsed.append(n);
        --lRemaining;
    }

    if (poSettings->dwGetDeviceCount() > 0 && lRemaining < 1)
    {
        poModeSetting = poSettings->poGetSettingMode();
        if (!poModeSetting)
            return kErrNoSetting;
        dwResult = oLocked([&]() { return poReader->dwReadModeSet(0, 0, *poModeSetting, &oRecord, true); });
        if (dwResult != 0)
            return dwResult;
        // A stored pretrigger that leaves no post trigger in the segment is
        // fitted here, before the cards are given it, so that the cards, the
        // settings and the Input Mode page hold one value.
        if (poModeSetting->bSharesSegmentPrePost()) {
            for (uint32_t n = 0; QVX_SettingMem* poMem = poSettings->poGetMemSetting(n); ++n)
                poMem->vFitPretriggerIntoSegment();
            if (QVX_SettingMem* poShared = poSettings->poGetSettingMem())
                poShared->vFitPretriggerIntoSegment();
        }
    }
    return setupMode();
}

uint32_t QVX_InterfaceControl::applyDirectDriverAccess()
{
    DirectDriverAccessList* poList = poSettings->poGetDirectDriverAccessList();
    if (!poList || poList->dwFirstWord != 0 || poList->iGetCount() == 0)
        return 0;
    // Registers are reached only on the cards this instance locked: an
    // entry naming any other card stops the list before its first access.
    for (int i = 0; i < poList->iGetCount(); ++i)
    {
        const DirectDriverAccessEntry* poEntry = poList->poGetEntry(i);
        if (poEntry && poEntry->bActive && !poSettings->poGetDevice(poEntry->dwDevice))
            return kErrDeviceNotLocked;
    }
    bool bRead = false;
    uint32_t dwResult = 0;
    for (int i = 0; i < poList->iGetCount() && dwResult == 0; ++i)
    {
        DirectDriverAccessEntry* poEntry = poList->poGetEntry(i);
        if (!poEntry || !poEntry->bActive)
            continue;
        uint32_t adwMask[QVXE_DEVICE_MASK_WORDS];
        vGetDeviceMask(poSettings->poGetDevice(poEntry->dwDevice), adwMask);
        const uint32_t dwRegister = poEntry->dwRegister;
        dwResult = oLocked([&]() -> uint32_t {
            if (poEntry->dwWrite == kWriteAccess)
            {
                switch (poEntry->dwType)
                {
                case DirectDriverAccessEntry::TYPE_INT32:
                    return QVXHW_dwSetParam_i32(poEngine, adwMask, dwRegister,
                                                static_cast<uint32_t>(poEntry->dwValue), nullptr);
                case DirectDriverAccessEntry::TYPE_INT64:
                    return QVXHW_dwSetParam_i64(poEngine, adwMask, dwRegister, poEntry->qwValue, nullptr);
                default:
                    return QVXHW_dwSetParam_d64(poEngine, adwMask, dwRegister, poEntry->dValue, nullptr);
                }
            }
            bRead = true;
            switch (poEntry->dwType)
            {
            case DirectDriverAccessEntry::TYPE_INT32:
                return QVXHW_dwGetParam_i32(poEngine, adwMask, dwRegister, &poEntry->dwValue, nullptr);
            case DirectDriverAccessEntry::TYPE_INT64:
                return QVXHW_dwGetParam_i64(poEngine, adwMask, dwRegister, &poEntry->qwValue, nullptr);
            default:
                return QVXHW_dwGetParam_d64(poEngine, adwMask, dwRegister, &poEntry->dValue, nullptr);
            }
        });
    }
    if (dwResult != 0)
        return dwResult;
    if (bRead)
        Q_EMIT sigAdvQVXControlSettingsChanged();
    return 0;
}

uint32_t QVX_InterfaceControl::setDemoWaveform(QVX_Device* poDevice, int32_t lWaveform)
{
    if (!poDevice || !poDevice->bIsDemo())
        return 0;
    poDevice->m_dwDemoWaveform = static_cast<uint32_t>(lWaveform);
    uint32_t adwMask[QVXE_DEVICE_MASK_WORDS];
    vGetDeviceMask(poDevice, adwMask);
    return oLocked([&]() {
        return QVXHW_dwSetParam_i32(poEngine, adwMask, kRegDemoWaveform, static_cast<uint32_t>(lWaveform), nullptr);
    });
}

uint32_t QVX_InterfaceControl::setCardIdIndicator(QVX_Device* poDevice, bool bOn)
{
    if (!poDevice)
        return 0;
    uint32_t adwMask[QVXE_DEVICE_MASK_WORDS];
    vGetDeviceMask(poDevice, adwMask);
    return oLocked(
        [&]() { return QVXHW_dwSetParam_i32(poEngine, adwMask, kRegCardIdentification, bOn ? 1u : 0u, nullptr); });
}
