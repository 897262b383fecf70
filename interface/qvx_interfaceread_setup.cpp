// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/qvx_interfaceread.h"

#include <QVariant>
#include <QtDebug>

#include <algorithm>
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
#include "settings/setupfile/qvx_storedsetupacceptance.h"
#include "settings/devices/channelunitscaling.h"
#include "settings/setupfile/setuprecord.h"
#include "settings/cardsettings/qvx_settingtimestamp.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "settings/internal/qvx_internalsettingbool.h"
#include "settings/internal/qvx_internalsettingdouble.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "settings/internal/qvx_internalsettingstring.h"
#include "settings/qvx_settings.h"

// ---- engine settings ----

namespace {

// The key and description texts of a setting description are the
// caller's to release; the value texts stay the engine's.
struct SetupTexts
{
    explicit SetupTexts(ST_QVXE_SETUPINFO& roInfo) : m_roInfo(roInfo) {}
    ~SetupTexts()
    {
        delete[] m_roInfo.pszKey;
        delete[] m_roInfo.pszDescription;
        m_roInfo.pszKey = nullptr;
        m_roInfo.pszDescription = nullptr;
    }
    SetupTexts(const SetupTexts&) = delete;
    SetupTexts& operator=(const SetupTexts&) = delete;
    ST_QVXE_SETUPINFO& m_roInfo;
};

QString sFromEight(const char* pszText)
{
    return pszText ? QString::fromLatin1(pszText) : QString();
}

// Limits the engine's value to the range, then cuts it to a multiple of
// the step (truncation toward zero); step 0 leaves the limited value.
int32_t lClampToStep(int32_t lValue, int32_t lMin, int32_t lMax, int32_t lStep)
{
    int64_t llValue = lValue;
    if (llValue > lMax)
        llValue = lMax;
    if (llValue < lMin)
        llValue = lMin;
    if (lStep != 0)
        llValue = llValue / lStep * lStep;
    return static_cast<int32_t>(llValue);
}

}  // namespace

uint32_t QVX_InterfaceRead::dwReadEngineSetting(QVX_InternalSettingBase* poEntry)
{
    if (!poEntry)
        return kErrNoSettingObject;
    const uint32_t dwId = dwEngineSettingId(static_cast<uint32_t>(poEntry->lGetId()));
    ST_QVXE_SETUPINFO stInfo;
    std::memset(&stInfo, 0, sizeof(stInfo));
    const uint32_t dwResult = QVXSet_dwGetSetup(m_poEngine, dwId, &stInfo);
    if (dwResult != 0)
        return dwResult;
    SetupTexts oTexts(stInfo);

    switch (stInfo.dwFlags & 0xFF) {
    case QVXE_SETUP_TYPE_BOOL: {
        auto* poBool = dynamic_cast<QVX_InternalSettingBool*>(poEntry);
        if (!poBool)
            return kErrSettingClass;
        poBool->vSetDefault(stInfo.u.stBool.bDefault != 0);
        poBool->vSetValue(stInfo.u.stBool.bValue != 0);
        break;
    }
    case QVXE_SETUP_TYPE_INT: {
        auto* poInt = dynamic_cast<QVX_InternalSettingInt*>(poEntry);
        if (!poInt)
            return kErrSettingClass;
        const auto& st = stInfo.u.stInt;
        poInt->vSetDefault(st.lDefault);
        poInt->vSetMin(st.lMin);
        poInt->vSetMax(st.lMax);
        poInt->vSetStep(st.lStep);
        poInt->vSetValue(lClampToStep(st.lValue, st.lMin, st.lMax, st.lStep));
        break;
    }
    case QVXE_SETUP_TYPE_DOUBLE: {
        auto* poDouble = dynamic_cast<QVX_InternalSettingDouble*>(poEntry);
        if (!poDouble)
            return kErrSettingClass;
        const auto& st = stInfo.u.stDouble;
        poDouble->vSetDefault(st.dDefault);
        poDouble->vSetMin(st.dMin);
        poDouble->vSetMax(st.dMax);
        poDouble->vSetFlags(static_cast<uint32_t>(st.lDecimals));
        double dValue = st.dValue;
        if (dValue < st.dMin)
            dValue = st.dMin;
        if (dValue > st.dMax)
            dValue = st.dMax;
        poDouble->vSetValue(dValue);
        break;
    }
    case QVXE_SETUP_TYPE_STRING: {
        auto* poString = dynamic_cast<QVX_InternalSettingString*>(poEntry);
        if (!poString)
            return kErrSettingClass;
        poString->vSetValue(sFromEight(stInfo.u.stString.pszValue));
        poString->vSetDefault(sFromEight(stInfo.u.stString.pszDefault));
        break;
    }
    default:
        // The engine's description has no list part: nothing to take.
        break;
    }

    poEntry->vSetName(sFromEight(stInfo.pszKey));
    poEntry->vSetDescription(sFromEight(stInfo.pszDescription));
    poEntry->vSetHidden((stInfo.dwFlags & QVXE_SETUP_FLAG_HIDDEN) != 0);

    if (stInfo.dwFlags & (QVXE_SETUP_FLAG_DEP_TRUE | QVXE_SETUP_FLAG_DEP_FALSE)) {
        const uint32_t dwParent = dwInternalSettingId(static_cast<uint32_t>(stInfo.lDependsOnId));
        QVX_InternalSettingBase* poParent =
            m_poSettings ? m_poSettings->poGetInternalSetting(static_cast<int32_t>(dwParent)) : nullptr;
        if (poParent && poParent != poEntry) {
            poParent->vAddDependent(poEntry, (stInfo.dwFlags & QVXE_SETUP_FLAG_DEP_TRUE) != 0);
            poEntry->vSetParent(poParent);
        }
    }
    return 0;
}

// ---- current and stored setups ----

namespace {

// The three roads of a setup reader. Without a stored record the engine's
// current record is read into the buffer; with one and without the check it
// is copied into the buffer as it is; with the check the current record and
// the card's information are read and every stored field the information
// allows replaces the engine's value. A failed read is returned at once.
// The information comes from card dwInfoCard.
template <typename TSet, typename TInfo, typename TMerge>
uint32_t dwResolveSetup(QVXE_HANDLE hEngine, uint32_t dwCard, uint32_t dwSetId, uint32_t dwSetIndex,
                        TSet& rstBuffer, uint32_t dwInfoId, uint32_t dwInfoIndex, TInfo& rstInfo,
                        const TSet* pStored, bool bCheckLimits, TMerge fnMerge, uint32_t dwInfoCard)
{
    if (pStored && !bCheckLimits) {
        rstBuffer = *pStored;
        return 0;
    }
    uint32_t dwResult =
        QVXHW_GetCurrentSetup(hEngine, dwCard, dwSetId, dwSetIndex, &rstBuffer, sizeof(rstBuffer));
    if (dwResult != 0 || !pStored)
        return dwResult;
    dwResult = QVXHW_GetInfo(hEngine, dwInfoCard, dwInfoId, dwInfoIndex, &rstInfo, sizeof(rstInfo));
    if (dwResult != 0)
        return dwResult;
    fnMerge(*pStored, rstInfo, rstBuffer);
    return 0;
}

uint32_t dwLineGroup(uint32_t dwLine, uint32_t dwGroupSize)
{
    return dwGroupSize == 0 ? 0 : dwLine / dwGroupSize;
}

// The head every stored channel record starts with.
template <typename TStored>
void vApplyHead(QVX_DeviceChannel& roChannel, const TStored& oStored)
{
    roChannel.vSetEnabled(oStored.bEnabled);
    roChannel.vSetName(oStored.sName);
    roChannel.vSetComment(oStored.sComment);
}

}  // namespace

uint16_t QVX_InterfaceRead::wFileDevice(uint32_t dwDevice, int32_t lFileDevice)
{
    return static_cast<uint16_t>(lFileDevice < 0 ? dwDevice : static_cast<uint32_t>(lFileDevice));
}

uint32_t QVX_InterfaceRead::dwReadModeSet(uint32_t dwDevice, uint32_t dwIndex, QVX_SettingMode& roSetting,
                                          const SetupRecord* poRecord, bool bCheckLimits)
{
    const uint32_t dwResult = dwResolveSetup(
        m_poEngine, dwDevice & 0xFFFF, QVXE_SID_MODESET, dwIndex, m_stModeSet, QVXE_SID_MODEINFO, 0,
        m_stModeInfo, poRecord ? &poRecord->oModeSetup : nullptr, bCheckLimits, vApplyStoredModeSet, 0);
    if (dwResult != 0)
        return dwResult;
    roSetting.dwMode = m_stModeSet.dwMode;
    roSetting.dwABADivider = m_stModeSet.dwABADivider;
    roSetting.dwClkMaster = m_stModeSet.dwClkMaster;
    roSetting.dwSetupFlags = m_stModeSet.dwFlags;
    for (uint32_t i = 0; i < QVXE_DEVMASK_WORDS; ++i)
        roSetting.vSetTrigMasterMask(i, m_stModeSet.adwTrigMasterMask[i]);
    return 0;
}

uint32_t QVX_InterfaceRead::dwReadClkSet(uint32_t dwDevice, uint32_t dwIndex, QVX_SettingClk& roSetting,
                                         const SetupRecord* poRecord, bool bCheckLimits, int32_t lFileDevice)
{
    ST_QVXE_CLKSET stStored{};
    if (poRecord)
        stStored = poRecord->oGetClkSetup(wFileDevice(dwDevice, lFileDevice));
    const uint32_t dwResult = dwResolveSetup(
        m_poEngine, dwDevice & 0xFFFF, QVXE_SID_CLKSET, dwIndex, m_stClkSet, QVXE_SID_CLKINFO, dwIndex,
        m_stClkInfo, poRecord ? &stStored : nullptr, bCheckLimits, vApplyStoredClkSet, dwDevice & 0xFFFF);
    if (dwResult != 0)
        return dwResult;
    const ST_QVXE_CLKSET& st = m_stClkSet;
    roSetting.dwClockMode = st.dwClockMode;
    roSetting.dwClkSetupFlags = st.dwFlags;
    roSetting.qwSampleRate = st.qwSampleRate;
    roSetting.qwSetSampleRate = st.qwSetSampleRate;
    roSetting.qwExternalClock = st.qwExternalClock;
    roSetting.dwExtRefClock = st.dwRefClock;
    roSetting.dwDivider = st.dwDivider;
    roSetting.dwReadBack = st.dwReadBack;
    roSetting.lThreshold = st.lThreshold;
    roSetting.lDelay = st.lDelay;
    roSetting.dwEdge = st.dwClockFlags2;
    roSetting.dEffSampleRate = st.dwDivider == 0 ? 0.0 : static_cast<double>(st.qwSampleRate / st.dwDivider);
    return 0;
}

uint32_t QVX_InterfaceRead::dwReadTrigSet(uint32_t dwDevice, uint32_t dwIndex, QVX_SettingTrigger& roSetting,
                                          const SetupRecord* poRecord, bool bCheckLimits, int32_t lFileDevice)
{
    TrigSetup oStored;
    if (poRecord)
        oStored = poRecord->oGetTrigSetup(wFileDevice(dwDevice, lFileDevice));
    const uint32_t dwResult =
        dwResolveSetup(m_poEngine, dwDevice & 0xFFFF, QVXE_SID_TRIGSET, dwIndex, m_stTrigSet,
                       QVXE_SID_TRIGINFO, dwIndex, m_stTrigInfo, poRecord ? &oStored.oSetup : nullptr,
                       bCheckLimits, vApplyStoredTrigSet, dwDevice & 0xFFFF);
    if (dwResult != 0)
        return dwResult;
    if (poRecord) {
        // The trigger page's part first: the style switch keeps the masks of
        // the style being left, then the stored kept masks replace them.
        // A style the trigger page does not know (0 of a missing block, a
        // damaged file) would leave the page without a valid style: the
        // card keeps its own, and the rest of the block still applies.
        if (oStored.dwTrigStyle >= QVX_SettingTrigger::STYLE_SOFTWARE &&
            oStored.dwTrigStyle <= QVX_SettingTrigger::STYLE_SELECT)
            roSetting.vSetTrigStyle(oStored.dwTrigStyle);
        else
            qWarning().noquote() << "Setup: trigger style" << oStored.dwTrigStyle << "of card" << (dwDevice & 0xFFFF)
                                 << "is unknown; the card keeps style" << roSetting.dwTrigStyle;
        roSetting.dwSelectTrigOR = oStored.dwSelectTrigOR;
        roSetting.dwSelectTrigAND = oStored.dwSelectTrigAND;
        roSetting.dwSingleTrigOR = oStored.dwSingleTrigOR;
        roSetting.dwSingleTrigAND = oStored.dwSingleTrigAND;
        roSetting.dwAutoTrigTimeout = oStored.dwAutoTrigTimeout;
        roSetting.bAutoTrigEnabled = oStored.bAutoTrigEnabled;
        roSetting.adwSelectChTrigOR = {oStored.adwSelectChTrigOR[0], oStored.adwSelectChTrigOR[1]};
        roSetting.adwSelectChTrigAND = {oStored.adwSelectChTrigAND[0], oStored.adwSelectChTrigAND[1]};
        roSetting.adwSingleChTrigOR = {oStored.adwSingleChTrigOR[0], oStored.adwSingleChTrigOR[1]};
        roSetting.adwSingleChTrigAND = {oStored.adwSingleChTrigAND[0], oStored.adwSingleChTrigAND[1]};
    }
    const ST_QVXE_TRIGSET& st = m_stTrigSet;
    roSetting.dwTrigOR = st.dwTrigOR;
    roSetting.dwTrigAND = st.dwTrigAND;
    roSetting.qwPulseWidth = st.qwPulseWidth;
    roSetting.qwTrigDelay = st.qwTrigDelay;
    roSetting.qwTrigHoldoff = st.qwTrigHoldoff;
    for (uint32_t w = 0; w < 2; ++w) {
        roSetting.vSetChOrMask(w, st.adwChTrigOR[w]);
        roSetting.vSetChAndMask(w, st.adwChTrigAND[w]);
    }
    for (uint32_t i = 0; i < QVXE_TRIG_INPUTS; ++i) {
        if (static_cast<int>(i) < roSetting.adwSrcOutModes.size())
            roSetting.adwSrcOutModes[static_cast<int>(i)] = st.adwFlags[i];
        roSetting.vSetExtMode(i, st.adwExtTrigger[i]);
        roSetting.vSetExtLevel0(i, st.alExtLevel[i][0]);
        roSetting.vSetExtLevel1(i, st.alExtLevel[i][1]);
        roSetting.vSetExtValue(i, static_cast<uint32_t>(st.alThreshold[i]));
    }
    for (uint32_t j = 0; j < QVXE_TRIG_PXIWORDS; ++j)
        roSetting.vSetRouting(j, st.adwPXIFlags[j]);
    return 0;
}

uint32_t QVX_InterfaceRead::dwReadMemSet(uint32_t dwDevice, uint32_t dwIndex, QVX_SettingMem& roSetting,
                                         const SetupRecord* poRecord, bool bCheckLimits, int32_t lFileDevice)
{
    ST_QVXE_MEMSET stStored{};
    if (poRecord)
        stStored = poRecord->oGetMemSetup(wFileDevice(dwDevice, lFileDevice));
    const uint32_t dwResult = dwResolveSetup(
        m_poEngine, dwDevice & 0xFFFF, QVXE_SID_MEMSET, dwIndex, m_stMemSet, QVXE_SID_MEMINFO, dwIndex,
        m_stMemInfo, poRecord ? &stStored : nullptr, bCheckLimits, vApplyStoredMemSet, dwDevice & 0xFFFF);
    if (dwResult != 0)
        return dwResult;
    const ST_QVXE_MEMSET& st = m_stMemSet;
    roSetting.vSetMemSize(static_cast<int64_t>(qwFromHL(st.dwMemH, st.dwMemL)));
    roSetting.vSetPostTrigger(static_cast<int64_t>(qwFromHL(st.dwPostH, st.dwPostL)));
    roSetting.vSetLoops(static_cast<int64_t>(qwFromHL(st.dwLoopH, st.dwLoopL)));
    roSetting.vSetSegmentSize(static_cast<int64_t>(qwFromHL(st.dwSegmentH, st.dwSegmentL)));
    roSetting.vSetPretrigger(st.dwPretrigger);
    roSetting.llOutputBuf = static_cast<int64_t>(qwFromHL(st.dwOutputBufH, st.dwOutputBufL));
    roSetting.llDerivedPre = roSetting.llMemSize - roSetting.llPostTrigger;
    roSetting.dwAverage = st.dwAverage;
    return 0;
}

uint32_t QVX_InterfaceRead::dwReadChMaskSet(uint32_t dwDevice, uint32_t dwIndex, QVX_SettingChMask& roSetting,
                                            const ST_QVXE_CHMASKSET* pStored)
{
    if (pStored) {
        m_stChMaskSet = *pStored;
    } else {
        const uint32_t dwResult = QVXHW_GetCurrentSetup(m_poEngine, dwDevice & 0xFFFF, QVXE_SID_CHMASKSET,
                                                        dwIndex, &m_stChMaskSet, sizeof(m_stChMaskSet));
        if (dwResult != 0)
            return dwResult;
    }
    const ST_QVXE_CHMASKSET& st = m_stChMaskSet;
    roSetting.vSetAIMask(0, st.adwAIMask[0]);
    roSetting.vSetAOMask(0, st.adwAOMask[0]);
    roSetting.vSetDIMask(0, st.adwDIMask[0]);
    roSetting.vSetDIMask(1, st.adwDIMask[1]);
    roSetting.vSetDOMask(0, st.adwDOMask[0]);
    roSetting.vSetDOMask(1, st.adwDOMask[1]);
    roSetting.vSetSetAIMask(0, st.adwSetAIMask[0]);
    roSetting.vSetSetAOMask(0, st.adwSetAOMask[0]);
    roSetting.vSetSetDIMask(0, st.adwSetDIMask[0]);
    roSetting.vSetSetDIMask(1, st.adwSetDIMask[1]);
    roSetting.vSetSetDOMask(0, st.adwSetDOMask[0]);
    roSetting.vSetSetDOMask(1, st.adwSetDOMask[1]);
    return 0;
}

uint32_t QVX_InterfaceRead::dwReadTimestampSet(uint32_t dwDevice, uint32_t dwIndex,
                                               QVX_SettingTimestamp& roSetting,
                                               const ST_QVXE_TIMESTAMPSET* pStored, bool bCheckLimits)
{
    const uint32_t dwCard = dwDevice & 0xFFFF;
    if (!pStored || bCheckLimits) {
        const uint32_t dwResult = QVXHW_GetCurrentSetup(m_poEngine, dwCard, QVXE_SID_TIMESTAMPSET, dwIndex,
                                                        &m_stTimestampSet, sizeof(m_stTimestampSet));
        if (dwResult != 0)
            return dwResult;
    }
    if (pStored && bCheckLimits) {
        const uint32_t dwResult = QVXHW_GetInfo(m_poEngine, dwCard, QVXE_SID_TIMESTAMPINFO, dwIndex,
                                                &m_stTimestampInfo, sizeof(m_stTimestampInfo));
        if (dwResult != 0)
            return dwResult;
        if (pStored->dwMode & m_stTimestampInfo.dwAvailModes)
            m_stTimestampSet.dwMode = pStored->dwMode;
        m_stTimestampSet.dwRefClock = pStored->dwRefClock;
        m_stTimestampSet.dwCounter = pStored->dwCounter;
    } else if (pStored) {
        m_stTimestampSet = *pStored;
    }
    roSetting.dwTSMode = m_stTimestampSet.dwMode;
    roSetting.dwTSRefClk = m_stTimestampSet.dwRefClock;
    roSetting.dwTSRefClkTimeout = m_stTimestampSet.dwCounter;
    return 0;
}

uint32_t QVX_InterfaceRead::dwReadChMaskSet(uint32_t dwDevice, uint32_t dwIndex, QVX_SettingChMask& roSetting,
                                            const SetupRecord& oRecord, int32_t lFileDevice)
{
    const ST_QVXE_CHMASKSET stStored = oRecord.oGetDeviceSetupBlock(wFileDevice(dwDevice, lFileDevice));
    return dwReadChMaskSet(dwDevice, dwIndex, roSetting, &stStored);
}

uint32_t QVX_InterfaceRead::dwReadTimestampSet(uint32_t dwDevice, uint32_t dwIndex,
                                               QVX_SettingTimestamp& roSetting, const SetupRecord& oRecord,
                                               bool bCheckLimits, int32_t lFileDevice)
{
    const ST_QVXE_TIMESTAMPSET stStored = oRecord.oGetTimestampSetup(wFileDevice(dwDevice, lFileDevice));
    return dwReadTimestampSet(dwDevice, dwIndex, roSetting, &stStored, bCheckLimits);
}

uint32_t QVX_InterfaceRead::dwReadPulseGenSet(uint32_t dwDevice, uint32_t dwGenerator,
                                              QVX_SettingPulseGenerator& roSetting,
                                              const SetupRecord* poRecord, bool bCheckLimits,
                                              int32_t lFileDevice)
{
    if (dwGenerator >= QVXE_PULSEGENS)
        return kErrNoSettingObject;
    const uint32_t dwCard = dwDevice & 0xFFFF;
    PulseGenSetup oStored;
    if (poRecord)
        oStored = poRecord->oGetPulseGenSetup(wFileDevice(dwDevice, lFileDevice));
    uint32_t dwResult = dwResolveSetup(m_poEngine, dwCard, QVXE_SID_PULSEGENSET, dwGenerator, m_stPulseGenSet,
                                       QVXE_SID_PULSEGENINFO, 0, m_stPulseGenInfo,
                                       poRecord ? &oStored.aoSetup[dwGenerator] : nullptr, bCheckLimits,
                                       vApplyStoredPulseGenSet, dwCard);
    if (dwResult != 0)
        return dwResult;
    if (poRecord) {
        m_stPulseGenMask.dwMask = oStored.dwEnableMask;
    } else {
        dwResult = QVXHW_GetCurrentSetup(m_poEngine, dwCard, QVXE_SID_PULSEGENMASK, 0, &m_stPulseGenMask,
                                         sizeof(m_stPulseGenMask));
        if (dwResult != 0)
            return dwResult;
    }
    const ST_QVXE_PULSEGENSET& st = m_stPulseGenSet;
    QVX_SettingPulseGenerator::Generator& roGen = roSetting.aoGenerator[static_cast<int>(dwGenerator)];
    roGen.qwLen = st.qwLen;
    roGen.qwHigh = st.qwHigh;
    roGen.qwDelay = st.qwDelay;
    roGen.qwLoops = st.qwLoops;
    roGen.dwMux1 = st.dwMux1;
    roGen.dwMux2 = st.dwMux2;
    // The engine record carries the configuration word in dwTrigger.
    roGen.dwConfig = st.dwTrigger;
    roGen.dwMode = st.dwPulseMode;
    roGen.bEnabled = (m_stPulseGenMask.dwMask >> dwGenerator) & 1u;
    return 0;
}

// ---- channel setups ----

uint32_t QVX_InterfaceRead::dwReadAISet(uint32_t dwDevice, uint32_t dwChannel, QVX_DevAIChannel& roChannel,
                                        const SetupRecord* poRecord, bool bCheckLimits, int32_t lFileDevice)
{
    AIChannelSetup oStored;
    if (poRecord) {
        bool bFound = false;
        oStored = poRecord->oGetAIChannelSetup(wFileDevice(dwDevice, lFileDevice), dwChannel, bFound);
        if (!bFound) {
            roChannel.vSetEnabled(false);
            return 0;
        }
    }
    const uint32_t dwVersion =
        (m_poSettings ? m_poSettings : QVX_Settings::poGetInstance())->dwGetSetupFileVersion();
    const auto fnMerge = [&oStored, dwVersion](const ST_QVXE_AISET&, const ST_QVXE_AIINFO& stInfo,
                                               ST_QVXE_AISET& rstCurrent) {
        vApplyStoredAISet(oStored, stInfo, rstCurrent, dwVersion);
    };
    const uint32_t dwResult = dwResolveSetup(
        m_poEngine, dwDevice & 0xFFFF, QVXE_SID_AISET, dwChannel, m_stAISet, QVXE_SID_AIINFO, dwChannel,
        m_stAIInfo, poRecord ? &oStored.oSetup : nullptr, bCheckLimits, fnMerge, dwDevice & 0xFFFF);
    if (dwResult != 0)
        return dwResult;
    if (poRecord) {
        vApplyHead(roChannel, oStored);
        roChannel.vSetColor(oStored.oColor);
        QVX_DevAIChannel* poCopy = roChannel.poGetLinkedCopy();
        if (oStored.bABASetAvailable && poCopy)
            poCopy->vSetColor(oStored.oColorABA);
        if (ChannelUnitScaling* poScaling = roChannel.poGetUnitScaling()) {
            poScaling->bUnitValid = oStored.bCustomUnitValid;
            poScaling->bAutoUnitPrefix = oStored.bAutoUnitPrefix;
            poScaling->dAmplMaxBase = oStored.dCustAmplMaxBase_mV;
            poScaling->dAmplMinBase = oStored.dCustAmplMinBase_mV;
            poScaling->dAmplMaxCustom = oStored.dCustAmplMaxCustom;
            poScaling->dAmplMinCustom = oStored.dCustAmplMinCustom;
            poScaling->sUnit = oStored.sCustAmplUnit;
            poScaling->bTimeUnitValid = oStored.bTimeCustomUnitValid;
            poScaling->dTimeMaxBase = oStored.dCustTimeMaxBase_us;
            poScaling->dTimeMinBase = oStored.dCustTimeMinBase_us;
            poScaling->dTimeMaxCustom = oStored.dCustTimeMaxCustom;
            poScaling->dTimeMinCustom = oStored.dCustTimeMinCustom;
            poScaling->sTimeUnit = oStored.sCustTimeUnit;
            if (oStored.bCustomUnitValid || oStored.bTimeCustomUnitValid)
                poScaling->bUserDefined = true;
        }
    }
    const ST_QVXE_AISET& st = m_stAISet;
    roChannel.vSetPath(st.dwInputPath);
    roChannel.vSetRange(static_cast<int32_t>(st.dwIRange));
    for (QVX_DevAIChannel* po = &roChannel; po; po = po->poGetLinkedCopy()) {
        po->vSetOffset(st.lOffset);
        po->vSetInputFlags(st.dwFlags);
        po->vSetPulseWidth(st.qwPulseWidth);
        po->vSetTrigMode(st.dwChTrigger);
        po->vSetRawTrigLevel0(st.alTrigLevel[0]);
        po->vSetRawTrigLevel1(st.alTrigLevel[1]);
        if (po->poGetLinkedCopy() == &roChannel)
            break;
    }
    roChannel.vSetTDAThreshold(st.wTDAThreshold);
    roChannel.vSetTDAReplace(st.wTDAReplace);
    return 0;
}

uint32_t QVX_InterfaceRead::dwReadAOSet(uint32_t dwDevice, uint32_t dwChannel, QVX_DevAOChannel& roChannel,
                                        const SetupRecord* poRecord, bool bCheckLimits, int32_t lFileDevice)
{
    AOChannelSetup oStored;
    if (poRecord) {
        bool bFound = false;
        oStored = poRecord->oGetAOChannelSetup(wFileDevice(dwDevice, lFileDevice), dwChannel, bFound);
        if (!bFound) {
            roChannel.vSetEnabled(false);
            return 0;
        }
    }
    const uint32_t dwResult = dwResolveSetup(
        m_poEngine, dwDevice & 0xFFFF, QVXE_SID_AOSET, dwChannel, m_stAOSet, QVXE_SID_AOINFO, dwChannel,
        m_stAOInfo, poRecord ? &oStored.oSetup : nullptr, bCheckLimits, vApplyStoredAOSet, dwDevice & 0xFFFF);
    if (dwResult != 0)
        return dwResult;
    if (poRecord) {
        vApplyHead(roChannel, oStored);
        roChannel.vSetAssignedChName(oStored.sAssignedChName);
    }
    roChannel.vSetFilterIndex(m_stAOSet.dwFilter);
    roChannel.vSetOutputRange(m_stAOSet.lOutput);
    roChannel.vSetOffset(m_stAOSet.lOffset);
    roChannel.vSetOutputFlags(m_stAOSet.dwFlags);
    roChannel.vSetStopLevel(m_stAOSet.dwStopLevel);
    roChannel.vSetEnableMode(m_stAOSet.dwEnableMode);
    return 0;
}

uint32_t QVX_InterfaceRead::dwReadDISet(uint32_t dwDevice, uint32_t dwLine, const QVX_Device& oDevice,
                                        QVX_DevDIChannel& roChannel, QVX_SettingTrigger& roTrigger,
                                        const SetupRecord* poRecord, bool bCheckLimits, int32_t lFileDevice)
{
    DIChannelSetup oStored;
    if (poRecord) {
        bool bFound = false;
        oStored = poRecord->oGetDIChannelSetup(wFileDevice(dwDevice, lFileDevice), dwLine, bFound);
        if (!bFound) {
            roChannel.vSetEnabled(false);
            return 0;
        }
    }
    const uint32_t dwResult = dwResolveSetup(
        m_poEngine, dwDevice & 0xFFFF, QVXE_SID_DISET, dwLineGroup(dwLine, oDevice.m_wDigSyncGroups),
        m_stDISet, QVXE_SID_DIINFO, dwLine, m_stDIInfo, poRecord ? &oStored.oSetup : nullptr, bCheckLimits,
        vApplyStoredDISet, dwDevice & 0xFFFF);
    if (dwResult != 0)
        return dwResult;
    // The trigger masks hold lines 0 to 63 in slices of 16; later lines
    // have no place there (a wrapped shift would mark another line).
    const uint32_t dwShift = dwLine / 16 * 16;
    const bool bInMasks = dwLine < 64;
    if (poRecord) {
        vApplyHead(roChannel, oStored);
        roChannel.vSetColor(oStored.oColor);
        roChannel.vSetPatternState(static_cast<uint32_t>(oStored.lPatternState));
        // A loaded line brings back its own place in the pattern (its state
        // says whether it takes part) and its group's stored level and edge
        // slices, into masks the setup apply emptied before the walk. The
        // levels are no edge lines, and the card's own words of the time
        // before the load are not added.
        if (bInMasks) {
            if (roChannel.dwGetPatternState() < 2)
                roTrigger.qwPatternEnableMask |= 1ull << dwLine;
            roTrigger.qwPatternLevelMask |= static_cast<uint64_t>(oStored.oSetup.dwTrigPattern) << dwShift;
            roTrigger.qwEdgeEnableMask |= static_cast<uint64_t>(oStored.oSetup.dwTrigEnEdge) << dwShift;
        }
    }
    const ST_QVXE_DISET& st = m_stDISet;
    if (st.dwIRange < roChannel.dwGetRangeCount())
        roChannel.vSetRangeIndex(static_cast<int32_t>(st.dwIRange));
    roChannel.vSetInputFlags(st.dwFlags);
    roChannel.vSetPulseWidth(st.qwPulseWidth);
    roChannel.vSetTrigMode(st.dwChTrigger);
    roChannel.vSetThreshold(st.lThreshold);
    if (!poRecord && dwLine % 16 == 0 && bInMasks) {
        roTrigger.qwPatternEnableMask |= static_cast<uint64_t>(st.dwTrigPattern) << dwShift;
        roTrigger.qwPatternLevelMask |= static_cast<uint64_t>(st.dwTrigPattern) << dwShift;
        roTrigger.qwEdgeEnableMask |= static_cast<uint64_t>(st.dwTrigEnEdge) << dwShift;
    }
    return 0;
}

uint32_t QVX_InterfaceRead::dwReadDOSet(uint32_t dwDevice, uint32_t dwLine, const QVX_Device& oDevice,
                                        QVX_DevDOChannel& roChannel, const SetupRecord* poRecord,
                                        bool bCheckLimits, int32_t lFileDevice)
{
    DOChannelSetup oStored;
    if (poRecord) {
        bool bFound = false;
        oStored = poRecord->oGetChannelSetupBlock(wFileDevice(dwDevice, lFileDevice), dwLine, bFound);
        if (!bFound) {
            roChannel.vSetEnabled(false);
            return 0;
        }
    }
    const uint32_t dwResult = dwResolveSetup(
        m_poEngine, dwDevice & 0xFFFF, QVXE_SID_DOSET, dwLineGroup(dwLine, oDevice.m_wDigSyncGroups),
        m_stDOSet, QVXE_SID_DOINFO, dwLine, m_stDOInfo, poRecord ? &oStored.oSetup : nullptr, bCheckLimits,
        vApplyStoredDOSet, dwDevice & 0xFFFF);
    if (dwResult != 0)
        return dwResult;
    if (poRecord) {
        vApplyHead(roChannel, oStored);
        roChannel.vSetAssignedChName(oStored.sAssignedChName);
    }
    roChannel.vSetLowLevel(m_stDOSet.lOutputLow);
    roChannel.vSetHighLevel(m_stDOSet.lOutputHigh);
    roChannel.vSetOutputFlags(m_stDOSet.dwFlags);
    roChannel.vSetStopLevel(m_stDOSet.dwStopLevel);
    return 0;
}
