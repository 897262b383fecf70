// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/qvx_interfaceread.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "settings/devices/qvx_devicechannel.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/cardsettings/qvx_settingpulsegenerator.h"
#include "settings/devices/linkarinstrument.h"
#include "qvxe_krvm_regs.h"
#include "settings/cardsettings/qvx_settingtimestamp.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "settings/qvx_settings.h"

// ---- card information ----

namespace {

// Places of the version words in the hardware record.
enum VersionWord {
    kVerBase = 0,
    kVerModuleA = 1,
    kVerModuleB = 2,
    kVerKelSync = 3,
    kVerConfigFw = 5,
    kVerClockFw = 6,
    kVerPowerFw = 7,
    kVerGoldenFw = 8,
    kVerCurrentFw = 9,
};

uint16_t wHigh(uint32_t dw)
{
    return static_cast<uint16_t>(dw >> 16);
}
uint16_t wLow(uint32_t dw)
{
    return static_cast<uint16_t>(dw & 0xFFFF);
}

// Reads one information record of card dwDevice (its low word is the
// card's number) into rstInfo; the engine's result.
template <class Engine, class Info>
uint32_t dwGetInfo(Engine poEngine, uint32_t dwDevice, uint32_t dwSid, uint32_t dwIndex, Info& rstInfo)
{
    return QVXHW_GetInfo(poEngine, dwDevice & 0xFFFF, dwSid, dwIndex, &rstInfo, sizeof(rstInfo));
}

// Where a channel stands: its card's number and its index on the card.
template <class Channel> void vSetPlace(Channel& roChannel, uint32_t dwDevice, uint32_t dwIndex)
{
    roChannel.vSetCardNumber(static_cast<int32_t>(dwDevice & 0xFFFF));
    roChannel.vSetChannelIndex(static_cast<int32_t>(dwIndex));
}

// Reads the information record of a card's channel into rstInfo (the
// reader's copy, kept as the card gave it), hands it to the channel as
// fnAdjust leaves it and places the channel; the engine's result.
template <class Engine, class Info, class Channel, class Adjust>
uint32_t dwReadPlacedInfo(Engine poEngine, uint32_t dwDevice, uint32_t dwSid, uint32_t dwIndex, Info& rstInfo,
                          Channel& roChannel, Adjust fnAdjust)
{
    if (const uint32_t dwResult = dwGetInfo(poEngine, dwDevice, dwSid, dwIndex, rstInfo))
        return dwResult;
    Info stInfo = rstInfo;
    fnAdjust(stInfo);
    roChannel.vSetInfo(stInfo);
    vSetPlace(roChannel, dwDevice, dwIndex);
    return 0;
}

}  // namespace

uint32_t QVX_InterfaceRead::dwReadHwInfo(uint32_t dwSlot, QVX_Device*& rpoDevice)
{
    if (const uint32_t dwResult = dwGetInfo(m_poEngine, dwSlot, QVXE_SID_HWINFO, 0, m_stHwInfo))
        return dwResult;
    const ST_QVXE_HWINFO& st = m_stHwInfo;
    auto* poDevice = new QVX_Device();
    poDevice->vSetType(st.dwType);
    poDevice->vSetSerialNumber(st.dwSerialNumber);
    poDevice->m_dwFlags = st.dwFlags;
    poDevice->m_dwSyncGroup = st.dwSyncGroup;
    poDevice->m_dwSyncSystem = st.dwSyncSystem;
    poDevice->m_dwFeatures = st.dwFeatures;
    poDevice->m_dwExtFeatures = st.dwExtFeatures;
    poDevice->m_dwMemory = st.dwMemoryMB;
    poDevice->m_wAIChannels = static_cast<uint16_t>(st.wAISync);
    poDevice->m_wAOChannels = static_cast<uint16_t>(st.wAOSync);
    poDevice->m_wDigSyncGroups = static_cast<uint16_t>(st.wDigSyncGroup);
    poDevice->m_wDIChannels = static_cast<uint16_t>(st.wDISync);
    poDevice->m_wDOChannels = static_cast<uint16_t>(st.wDOSync);
    poDevice->m_wAIAsyncChannels = static_cast<uint16_t>(st.wAIAsync);
    poDevice->m_wDigAsyncGroups = static_cast<uint16_t>(st.wDigAsyncGroup);
    poDevice->m_wDIAsyncChannels = static_cast<uint16_t>(st.wDIAsync);
    // The device model has no field for asynchronous analog outputs.
    poDevice->m_wDOAsyncChannels = static_cast<uint16_t>(st.wDOAsync);

    const struct
    {
        int32_t lPart;
        int iWord;
    } astModules[] = {{2, kVerBase}, {0, kVerModuleA}, {1, kVerModuleB}, {3, kVerKelSync}};
    for (const auto& stModule : astModules) {
        const uint32_t dw = st.adwVersion[stModule.iWord];
        poDevice->vSetHwVersion(stModule.lPart, wHigh(dw));
        poDevice->vSetFwVersion(stModule.lPart, wLow(dw));
    }
    poDevice->vSetFwVersion(4, wLow(st.adwVersion[kVerClockFw]));
    poDevice->vSetFwVersion(5, wLow(st.adwVersion[kVerConfigFw]));
    poDevice->vSetFwVersion(6, wLow(st.adwVersion[kVerPowerFw]));
    poDevice->vSetFwVersion(7, wLow(st.adwVersion[kVerGoldenFw]));
    poDevice->vSetFwVersion(8, wLow(st.adwVersion[kVerCurrentFw]));
    poDevice->m_sHwText = QString::fromLatin1(
        st.szErrorText, static_cast<int>(qstrnlen(st.szErrorText, sizeof(st.szErrorText))));
    rpoDevice = poDevice;
    return 0;
}

uint32_t QVX_InterfaceRead::dwReadDriverVersions()
{
    uint32_t dwSlot = 0;
    if (m_poSettings) {
        for (uint32_t i = 0; i < m_poSettings->dwGetDetectedDeviceCount(); ++i) {
            const QVX_Device* poDevice = m_poSettings->poGetDetectedDevice(i);
            if (poDevice && poDevice->m_bSelected) {
                dwSlot = i;
                break;
            }
        }
    }
    return dwReadDriverVersions(dwSlot);
}

uint32_t QVX_InterfaceRead::dwReadDriverVersions(uint32_t dwSlot)
{
    if (const uint32_t dwResult = dwGetInfo(m_poEngine, dwSlot, QVXE_SID_HWINFO, 0, m_stHwInfo))
        return dwResult;
    if (!m_poSettings)
        return kErrNoSettingObject;
    m_poSettings->vSetDriverLibVersion(sVersionText(m_stHwInfo.dwLibVersion));
    const bool bDemo = m_stHwInfo.dwKernelVersion == 0 && (m_stHwInfo.dwFlags & QVXE_HWFLAG_DEMOCARD);
    m_poSettings->vSetDriverKernelVersion(bDemo ? QStringLiteral("Demo Card")
                                                : sVersionText(m_stHwInfo.dwKernelVersion));
    return 0;
}

namespace {

// Bit n of a nine-word card mask (bit n mod 32 of word n / 32); false
// beyond the mask.
bool bMaskBit(const uint32_t* pdwMask, uint32_t n)
{
    return n < 32 * QVXE_DEVMASK_WORDS && (pdwMask[n / 32] >> (n % 32)) & 1u;
}

// A card whose serial number a LAN instrument may list: a remote card, or a
// demo card that pretends to sit in one.
constexpr uint32_t kDemoLinkarFeature = 0x8000;

}  // namespace

uint32_t QVX_InterfaceRead::dwReadLinkarInfo(uint32_t dwSlot)
{
    if (const uint32_t dwResult = dwGetInfo(m_poEngine, dwSlot, QVXE_SID_LINKARINFO, 0, m_stLinkarInfo))
        return dwResult;
    const ST_QVXE_LINKARINFO& st = m_stLinkarInfo;
    if (st.dwLinkarType == 0)
        return 0;
    if (!m_poSettings)
        return kErrNoSettingObject;
    LinkarInstrument* poInstrument = nullptr;
    for (uint32_t i = 0; i < m_poSettings->dwGetLinkarInstrumentCount() && !poInstrument; ++i) {
        LinkarInstrument* po = m_poSettings->poGetLinkarInstrument(i);
        if (po && po->m_dwSerialNumber == st.dwLinkarSerialNo)
            poInstrument = po;
    }
    if (!poInstrument) {
        poInstrument = new LinkarInstrument();
        poInstrument->m_dwTypeCode = st.dwLinkarType;
        poInstrument->m_dwSerialNumber = st.dwLinkarSerialNo;
        // The whole record keeps reserved word, versions, customisation
        // and the production date (upper and lower halves read from it).
        poInstrument->m_oInfo = st;
        m_poSettings->vAddLinkarInstrument(poInstrument);
    }
    for (uint32_t dwSerial : st.adwCardSerialNo) {
        if (dwSerial == 0)
            break;
        for (uint32_t i = 0; i < m_poSettings->dwGetDetectedDeviceCount(); ++i) {
            QVX_Device* poDevice = m_poSettings->poGetDetectedDevice(i);
            if (!poDevice || poDevice->m_dwSerialNumber != dwSerial)
                continue;
            const bool bDemoInInstrument =
                poDevice->bIsDemo() && (poDevice->m_dwFeatures & kDemoLinkarFeature);
            if (!poDevice->bIsRemote() && !bDemoInInstrument)
                continue;
            if (poDevice->m_poLinkar != poInstrument)
                poInstrument->vAddDevice(poDevice);
            break;
        }
    }
    return 0;
}

uint32_t QVX_InterfaceRead::dwReadModeInfo(uint32_t, uint32_t, QVX_SettingMode& roSetting)
{
    // The engine combines every card it holds into one record.
    if (const uint32_t dwResult = dwGetInfo(m_poEngine, 0, QVXE_SID_MODEINFO, 0, m_stModeInfo))
        return dwResult;
    const ST_QVXE_MODEINFO& st = m_stModeInfo;
    roSetting.dwAvailModes = st.dwAvailModes;
    roSetting.dwMinABADivider = st.dwModeInfo1;
    roSetting.dwMaxABADivider = st.dwMaxABADivider;
    roSetting.dwABADividerStep = st.dwModeInfo2;
    roSetting.dwFlags = st.dwFlags;
    roSetting.dwAvailCommands = st.dwAvailCommands;
    roSetting.dwModeInfo3 = st.dwModeInfo3;
    for (uint32_t i = 0; i < QVXE_DEVMASK_WORDS; ++i) {
        roSetting.vSetInfoClkMasterMask(i, st.adwClkMasterMask[i]);
        roSetting.vSetInfoTrigMasterMask(i, st.adwTrigMasterMask[i]);
    }
    if (m_poSettings) {
        for (uint32_t i = 0; i < m_poSettings->dwGetDeviceCount(); ++i) {
            QVX_Device* poDevice = m_poSettings->poGetDevice(i);
            if (!poDevice)
                continue;
            poDevice->m_bSyncMaskBit = bMaskBit(st.adwClkMasterMask, poDevice->m_dwGroupPos);
            poDevice->m_bSyncSystemMaskBit = bMaskBit(st.adwTrigMasterMask, poDevice->m_dwSystemPos);
        }
    }
    return 0;
}

uint32_t QVX_InterfaceRead::dwReadClkInfo(uint32_t dwDevice, uint32_t dwIndex, QVX_SettingClk& roSetting)
{
    if (const uint32_t dwResult = dwGetInfo(m_poEngine, dwDevice, QVXE_SID_CLKINFO, dwIndex, m_stClkInfo))
        return dwResult;
    const ST_QVXE_CLKINFO& st = m_stClkInfo;
    roSetting.dwAvailClockModes = st.dwAvailClockModes;
    roSetting.adwClkFlags = {st.dwFlags, st.dwFlags2};
    roSetting.dwMinIntClock = st.dwMinIntClock;
    roSetting.qwMaxIntClock = st.qwMaxIntClock;
    roSetting.dwMinExtClock = st.dwMinExtClock;
    roSetting.dwMinExtClock2 = st.dwMinExtClock2;
    roSetting.qwMaxExtClock = st.qwMaxExtClock;
    roSetting.qwMaxExtClockCopy = st.qwMaxExtClock;
    roSetting.qwAbsMaxClock = st.qwAbsMaxClock;
    roSetting.dwMinRefClock = st.dwMinRefClock;
    roSetting.dwMaxRefClock = st.dwMaxRefClock;
    roSetting.Quartz1 = st.dwQuartz1;
    roSetting.Quartz2 = st.dwQuartz2;
    roSetting.lMinThreshold = st.alThresholdRange[0];
    roSetting.lMaxThreshold = st.alThresholdRange[1];
    roSetting.lThresholdStep = st.alThresholdRange[2];
    roSetting.lMinDelay = st.alDelayRange[0];
    roSetting.lMaxDelay = st.alDelayRange[1];
    roSetting.lDelayStep = st.alDelayRange[2];
    roSetting.dwAvailEdges = st.dwClockFlags2Mask;
    // The record's two card words carry the terminations of the inputs.
    roSetting.adwTermination = {st.adwCardWord[0], st.adwCardWord[1]};
    roSetting.vClearLists();
    for (uint32_t dwRange : st.adwExtRanges) {
        if (dwRange == 0)
            break;
        roSetting.vAddExtRange(dwRange);
    }
    for (uint32_t dwDivider : st.adwClockDividers) {
        if (dwDivider == 0)
            break;
        roSetting.vAddDivider(dwDivider);
    }
    return 0;
}

uint32_t QVX_InterfaceRead::dwReadMemInfo(uint32_t dwDevice, uint32_t dwIndex, QVX_SettingMem& roSetting)
{
    if (const uint32_t dwResult = dwGetInfo(m_poEngine, dwDevice, QVXE_SID_MEMINFO, dwIndex, m_stMemInfo))
        return dwResult;
    const ST_QVXE_MEMINFO& st = m_stMemInfo;
    roSetting.dwMinMem = st.dwMinMem;
    roSetting.vSetMaxMem(st.dwMaxMemH, st.dwMaxMemL);
    roSetting.dwMemStepsize = st.dwMemStepsize;
    roSetting.dwMinPost = st.dwMinPost;
    roSetting.vSetMaxPost(st.dwMaxPostH, st.dwMaxPostL);
    roSetting.dwPostStepsize = st.dwPostStepsize;
    roSetting.dwMinLoop = st.dwMinLoop;
    roSetting.vSetMaxLoops(st.dwMaxLoopH, st.dwMaxLoopL);
    roSetting.dwLoopStepsize = st.dwLoopStepsize;
    roSetting.dwMinSegment = st.dwMinSegment;
    roSetting.vSetMaxSegment(st.dwMaxSegmentH, st.dwMaxSegmentL);
    roSetting.dwSegmentStepsize = st.dwSegmentStepsize;
    roSetting.dwMinSegPre = st.dwMinSegPre;
    roSetting.vSetMaxPretrigger(st.dwMaxSegPreH, st.dwMaxSegPreL);
    roSetting.dwSegPreStepsize = st.dwSegPreStepsize;
    // The record's four card words are the output buffer's minimum,
    // maximum (high, low) and step.
    roSetting.dwMinOutputBuf = st.adwCardWord[0];
    roSetting.vSetMaxSixth(st.adwCardWord[1], st.adwCardWord[2]);
    roSetting.dwOutputBufStepsize = st.adwCardWord[3];
    roSetting.dwMemFlags = st.dwMemFlags;
    roSetting.dwMinAverage = st.dwMinAverage;
    roSetting.llMaxAverage = st.dwMaxAverage;
    roSetting.dwAverageSettable = st.dwAverageStep;
    // Both derived limits stop at 0: a card whose smallest post-trigger
    // exceeds its memory must not wrap them into huge numbers.
    roSetting.vUpdateDerivedPreLimits();
    roSetting.llMaxDerivedPre = std::max<int64_t>(0, roSetting.llMaxDerivedPre);
    roSetting.vApplyLimits();
    return 0;
}

uint32_t QVX_InterfaceRead::dwReadTrigInfo(uint32_t dwDevice, uint32_t dwIndex, QVX_SettingTrigger& roSetting)
{
    if (const uint32_t dwResult = dwGetInfo(m_poEngine, dwDevice, QVXE_SID_TRIGINFO, dwIndex, m_stTrigInfo))
        return dwResult;
    const ST_QVXE_TRIGINFO& st = m_stTrigInfo;
    roSetting.dwAvailOrMask = st.dwAvailTrigOR;
    roSetting.dwAvailAndMask = st.dwAvailTrigAND;
    roSetting.dwPulseWidthMin = st.dwPulseWidthMin;
    roSetting.qwPulseWidthMax = st.qwPulseWidthMax;
    roSetting.qwTrigDelayMax = st.qwTrigDelayMax;
    roSetting.dwTrigDelayStep = st.dwTrigDelayStep;
    roSetting.qwTrigHoldoffMax = st.qwTrigHoldoffMax;
    roSetting.qwTrigHoldoffStep = st.dwTrigHoldoffStep;
    const auto vPut = [](auto& rVector, int i, auto value) {
        if (i < rVector.size())
            rVector[i] = value;
    };
    for (uint32_t u = 0; u < QVXE_TRIG_INPUTS; ++u) {
        const int i = static_cast<int>(u);
        vPut(roSetting.adwSrcInfo, i, st.adwInputFlags[u]);
        vPut(roSetting.adwSrcModes, i, st.adwAvailExtModesOR[u] | st.adwAvailExtModesAND[u]);
        vPut(roSetting.adwSrcModesOr, i, st.adwAvailExtModesOR[u]);
        vPut(roSetting.adwSrcModesAnd, i, st.adwAvailExtModesAND[u]);
        vPut(roSetting.alLevelMin, i, st.alMinLevel[u]);
        vPut(roSetting.alLevelMax, i, st.alMaxLevel[u]);
        vPut(roSetting.alLevelStep, i, st.alLevelStep[u]);
        vPut(roSetting.alThresholdMin, i, st.alMinThreshold[u]);
        vPut(roSetting.alThresholdMax, i, st.alMaxThreshold[u]);
        vPut(roSetting.alThresholdStep, i, st.alThresholdStep[u]);
        // The slot's card word is its termination.
        vPut(roSetting.adwSrcTermination, i, st.adwCardWord[u]);
    }
    for (uint32_t k = 0; k < 2; ++k) {
        roSetting.vSetChAvailOrMask(k, st.adwAvailChTrigOR[k]);
        roSetting.vSetChAvailAndMask(k, st.adwAvailChTrigAND[k]);
    }
    for (uint32_t r = 0; r < QVXE_TRIG_PXIWORDS; ++r)
        vPut(roSetting.adwRoutingInfo, static_cast<int>(r), st.adwAvailPXIFlags[r]);
    return 0;
}

uint32_t QVX_InterfaceRead::dwReadTimestampInfo(uint32_t dwDevice, uint32_t dwIndex,
                                                QVX_SettingTimestamp& roSetting)
{
    if (const uint32_t dwResult = dwGetInfo(m_poEngine, dwDevice, QVXE_SID_TIMESTAMPINFO, dwIndex, m_stTimestampInfo))
        return dwResult;
    roSetting.dwAvailTSModes = m_stTimestampInfo.dwAvailModes;
    roSetting.dwMaxStamps = m_stTimestampInfo.dwMaxStamps;
    return 0;
}

uint32_t QVX_InterfaceRead::dwReadPulseGenInfo(uint32_t dwDevice, uint32_t dwIndex,
                                               QVX_SettingPulseGenerator& roSetting)
{
    if (const uint32_t dwResult = dwGetInfo(m_poEngine, dwDevice, QVXE_SID_PULSEGENINFO, dwIndex, m_stPulseGenInfo))
        return dwResult;
    const ST_QVXE_PULSEGENINFO& st = m_stPulseGenInfo;
    const auto qwLow = [](uint64_t qw) { return static_cast<uint64_t>(static_cast<uint32_t>(qw)); };
    roSetting.qwClock = st.qwClock;
    roSetting.qwLenMin = qwLow(st.qwLenMin);
    roSetting.qwLenMax = st.qwLenMax;
    roSetting.dwLenStep = st.dwLenStep;
    roSetting.qwHighMin = qwLow(st.qwHighMin);
    roSetting.qwHighMax = st.qwHighMax;
    roSetting.dwHighStep = st.dwHighStep;
    roSetting.qwDelayMin = qwLow(st.qwDelayMin);
    roSetting.qwDelayMax = st.qwDelayMax;
    roSetting.dwDelayStep = st.dwDelayStep;
    roSetting.qwLoopsMin = qwLow(st.qwLoopsMin);
    roSetting.qwLoopsMax = st.qwLoopsMax;
    roSetting.dwLoopsStep = st.dwLoopsStep;
    return 0;
}

// ---- channel information ----

uint32_t QVX_InterfaceRead::dwReadAIInfo(uint32_t dwDevice, uint32_t dwChannel, QVX_DevAIChannel& roChannel)
{
    if (const uint32_t dwResult = dwGetInfo(m_poEngine, dwDevice, QVXE_SID_AIINFO, dwChannel, m_stAIInfo))
        return dwResult;
    // Only the paths the card reports count, whatever the blocks behind
    // them hold.
    ST_QVXE_AIINFO stInfo = m_stAIInfo;
    for (uint32_t p = std::min(stInfo.dwInputPaths, QVXE_AI_PATHS); p < QVXE_AI_PATHS; ++p)
        stInfo.astPath[p] = ST_QVXE_AIPATHINFO{};
    // Only even inputs can pair into a multiplexed differential input.
    if (dwChannel % 2 == 1) {
        for (ST_QVXE_AIPATHINFO& stPath : stInfo.astPath)
            stPath.dwFlags &= ~static_cast<uint32_t>(KRVM_AI_DIFFMUX);
    }
    roChannel.vSetInfo(stInfo);  // the channel and its linked copy
    // Raw samples run from -max to max - 1; the trigger levels likewise.
    const int32_t lMaxADC = static_cast<int32_t>(std::min<uint32_t>(stInfo.dwMaxADCValue, INT32_MAX));
    roChannel.vSetRawTrigLevelLimits(0, -lMaxADC, lMaxADC - 1);
    roChannel.vSetRawTrigLevelLimits(1, -lMaxADC, lMaxADC - 1);
    roChannel.vSetCustomised(
        (stInfo.astPath[0].dwFlags & (KRVM_FEAT_CUSTOMMOD_0100 | KRVM_FEAT_CUSTOMMOD_1000)) != 0);
    for (QVX_DevAIChannel* po = &roChannel; po; po = po->poGetLinkedCopy()) {
        vSetPlace(*po, dwDevice, dwChannel);
        if (po->poGetLinkedCopy() == &roChannel)
            break;
    }
    return 0;
}

uint32_t QVX_InterfaceRead::dwReadAOInfo(uint32_t dwDevice, uint32_t dwChannel, QVX_DevAOChannel& roChannel)
{
    return dwReadPlacedInfo(m_poEngine, dwDevice, QVXE_SID_AOINFO, dwChannel, m_stAOInfo, roChannel,
                            [](ST_QVXE_AOINFO& st) { st.dwFilterCount = std::min(st.dwFilterCount, 5u); });
}

uint32_t QVX_InterfaceRead::dwReadDIInfo(uint32_t dwDevice, uint32_t dwLine, QVX_DevDIChannel& roChannel)
{
    // The range count must not promise more ranges than the list holds.
    return dwReadPlacedInfo(m_poEngine, dwDevice, QVXE_SID_DIINFO, dwLine, m_stDIInfo, roChannel,
                            [](ST_QVXE_DIINFO& st) { st.dwIRangeCount = std::min(st.dwIRangeCount, 5u); });
}

uint32_t QVX_InterfaceRead::dwReadDOInfo(uint32_t dwDevice, uint32_t dwLine, QVX_DevDOChannel& roChannel)
{
    return dwReadPlacedInfo(m_poEngine, dwDevice, QVXE_SID_DOINFO, dwLine, m_stDOInfo, roChannel,
                            [](ST_QVXE_DOINFO&) {});
}

uint32_t QVX_InterfaceRead::dwCreateAIChannel(uint32_t dwDevice, uint32_t dwChannel,
                                              QVX_DevAIChannel*& rpoChannel)
{
    rpoChannel = new QVX_DevAIChannel(0);
    const uint32_t dwResult = dwReadAIInfo(dwDevice, dwChannel, *rpoChannel);
    if (dwResult != 0)
        return dwResult;
    auto* poCopy = new QVX_DevAIChannel(*rpoChannel);
    poCopy->vSetIsLinkedCopy(true);
    rpoChannel->vSetLinkedCopy(poCopy);
    return 0;
}

uint32_t QVX_InterfaceRead::dwCreateAOChannel(uint32_t dwDevice, uint32_t dwChannel,
                                              QVX_DevAOChannel*& rpoChannel)
{
    rpoChannel = new QVX_DevAOChannel(0);
    return dwReadAOInfo(dwDevice, dwChannel, *rpoChannel);
}

uint32_t QVX_InterfaceRead::dwCreateDIChannel(uint32_t dwDevice, uint32_t dwLine,
                                              QVX_DevDIChannel*& rpoChannel)
{
    rpoChannel = new QVX_DevDIChannel(0);
    return dwReadDIInfo(dwDevice, dwLine, *rpoChannel);
}

uint32_t QVX_InterfaceRead::dwCreateDOChannel(uint32_t dwDevice, uint32_t dwLine,
                                              QVX_DevDOChannel*& rpoChannel)
{
    rpoChannel = new QVX_DevDOChannel(0);
    return dwReadDOInfo(dwDevice, dwLine, *rpoChannel);
}
