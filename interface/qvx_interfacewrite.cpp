// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/qvx_interfacewrite.h"

#include <QVector>

#include <algorithm>

#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/internal/qvx_internalsettingbool.h"
#include "settings/internal/qvx_internalsettingdouble.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "settings/internal/qvx_internalsettingstring.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/cardsettings/qvx_settingpulsegenerator.h"
#include "settings/cardsettings/qvx_settingtimestamp.h"
#include "settings/cardsettings/qvx_settingtrigger.h"

namespace {

// Clock flag the engine sets when the card runs on a special clock.
constexpr uint32_t kClkFlagSpecial = 0x1000;
// Trigger style in which only the selected single source may keep its mode.
constexpr uint32_t kStyleSingle = QVX_SettingTrigger::STYLE_SINGLE;
// First OR-mask bits of the external and multi-purpose lines.
constexpr uint32_t kFirstExtBit = 0x2;
constexpr uint32_t kFirstXioBit = 0x100;

// Reads a settings vector that may be shorter than the engine's array: an entry past the end
// counts as 0 instead of being read out of bounds. With two words stored, index 2 gives 0. The
// index must not be negative, since just the upper end is checked.
uint32_t dwWord(const QVector<uint32_t>& adw, int i)
{
    return i < adw.size() ? adw.at(i) : 0;
}

// Bit 'dwFirst' shifted by n, 0 once it leaves the 32-bit word.
uint32_t dwShifted(uint32_t dwFirst, uint32_t n)
{
    // Shifting a 32-bit value by 32 or more is undefined in C++, hence the test on n. For smaller
    // n the bit simply drops out at the top: 0x100 shifted by 2 gives 0x400, shifted by 24 gives
    // 0.
    return n < 32 ? (dwFirst << n) : 0;
}

}  // namespace

QVX_InterfaceWrite::QVX_InterfaceWrite(QVX_Settings* poSettings, QVXE_HANDLE poEngine)
    : QVX_InterfaceIO(poSettings, poEngine)
{
}

// Common exit of the typed writers. The engine gets just the low 16 bits of the device index, so
// 0x10002 addresses device 2. The size must be that of the record named by dwStructId, which is
// why the callers pass sizeof of the very buffer they hand over.
uint32_t QVX_InterfaceWrite::dwSetup(uint32_t dwDevice, uint32_t dwStructId, uint32_t dwIndex,
                                     void* pBuffer, uint32_t dwSize)
{
    return QVXHW_Setup(m_poEngine, dwDevice & 0xFFFF, dwStructId, dwIndex, pBuffer, dwSize);
}

uint32_t QVX_InterfaceWrite::dwWriteModeSet(uint32_t dwDevice, const QVX_SettingMode& oSetting)
{
    m_stModeSet.dwMode = oSetting.dwMode;
    m_stModeSet.dwABADivider = oSetting.dwABADivider;
    m_stModeSet.dwClkMaster = oSetting.dwClkMaster;
    m_stModeSet.dwFlags = oSetting.dwSetupFlags;
    // The smaller of both lengths bounds the copy, so neither the setting's vector nor the fixed
    // array in the record is overrun. QVector sizes are int here, hence the cast that lets
    // std::min accept both arguments.
    const int iWords = std::min(oSetting.adwSetTrigMasterMask.size(),
                                static_cast<int>(QVXE_DEVMASK_WORDS));
    for (int i = 0; i < iWords; ++i)
        m_stModeSet.adwTrigMasterMask[i] = oSetting.adwSetTrigMasterMask.at(i);
    return dwSetup(dwDevice, QVXE_SID_MODESET, 0, &m_stModeSet, sizeof(m_stModeSet));
}

uint32_t QVX_InterfaceWrite::dwWriteChMaskSet(uint32_t dwDevice, QVX_SettingChMask& oSetting)
{
    ST_QVXE_CHMASKSET& st = m_stChMaskSet;
    // The request masks are cleared first because the buffer survives between calls and the
    // setting's vectors may be short or empty. If a setting has one DI word, the second word goes
    // out as 0 and not as the lines of an earlier write.
    st.adwAIMask[0] = 0;
    st.adwAOMask[0] = 0;
    st.adwDIMask[0] = st.adwDIMask[1] = 0;
    st.adwDOMask[0] = st.adwDOMask[1] = 0;
    if (!oSetting.adwAIMask.isEmpty())
        st.adwAIMask[0] = oSetting.adwAIMask.at(0);
    if (!oSetting.adwAOMask.isEmpty())
        st.adwAOMask[0] = oSetting.adwAOMask.at(0);
    for (int i = 0; i < 2 && i < oSetting.adwDIMask.size(); ++i)
        st.adwDIMask[i] = oSetting.adwDIMask.at(i);
    for (int i = 0; i < 2 && i < oSetting.adwDOMask.size(); ++i)
        st.adwDOMask[i] = oSetting.adwDOMask.at(i);

    // The same record carries the request out and the accepted masks back, so the set masks must
    // be read after this call. The requested masks in the setting stay as they are, which lets a
    // caller compare wanted and set channels.
    const uint32_t dwResult = dwSetup(dwDevice, QVXE_SID_CHMASKSET, 0, &st, sizeof(st));

    oSetting.vSetSetAIMask(0, st.adwSetAIMask[0]);
    oSetting.vSetSetDIMask(0, st.adwSetDIMask[0]);
    oSetting.vSetSetDIMask(1, st.adwSetDIMask[1]);
    oSetting.vSetSetAOMask(0, st.adwSetAOMask[0]);
    oSetting.vSetSetDOMask(0, st.adwSetDOMask[0]);
    oSetting.vSetSetDOMask(1, st.adwSetDOMask[1]);
    return dwResult;
}

uint32_t QVX_InterfaceWrite::dwWriteClkSet(uint32_t dwDevice, QVX_SettingClk& oSetting)
{
    ST_QVXE_CLKSET& st = m_stClkSet;
    st.dwClockMode = oSetting.dwClockMode;
    st.dwFlags = oSetting.dwClkSetupFlags;
    // A selected set rate goes out as the whole-number rate of the setting. Otherwise the
    // effective rate is used with its fraction cut off, so 1000.9 becomes 1000. Zero, negative and
    // NaN rates fail the comparison and go out as 0, which also avoids an undefined conversion to
    // an unsigned type.
    if (oSetting.bSetRateSelected)
        st.qwSampleRate = oSetting.qwSampleRate;
    else
        st.qwSampleRate = oSetting.dEffSampleRate > 0.0
                              ? static_cast<uint64_t>(oSetting.dEffSampleRate)
                              : 0;
    st.qwExternalClock = oSetting.qwExternalClock;
    st.dwRefClock = oSetting.dwExtRefClock;
    st.dwDivider = oSetting.dwDivider;
    st.lThreshold = oSetting.lThreshold;
    st.lDelay = oSetting.lDelay;
    st.dwClockFlags2 = oSetting.dwEdge;

    const uint32_t dwResult = dwSetup(dwDevice, QVXE_SID_CLKSET, 0, &st, sizeof(st));
    // The card writes the clock at once; the rate it really runs at (and the
    // words it writes back) come from its current setup.
    if (dwResult == 0) {
        // The read-back uses its own zeroed record, and its fields are taken over just when the
        // query succeeds. If the query fails, the kept record still holds what the setup call left
        // in it, and the function's result remains that of the setup call.
        ST_QVXE_CLKSET stBack{};
        if (QVXHW_GetCurrentSetup(m_poEngine, dwDevice & 0xFFFF, QVXE_SID_CLKSET, 0, &stBack, sizeof(stBack)) == 0) {
            st.qwSetSampleRate = stBack.qwSetSampleRate;
            st.dwReadBack = stBack.dwReadBack;
            // This replaces the flags that were requested above, so the special-clock test below
            // looks at the card's current flags. The next clock write fills the field from the
            // setting again, so the flags read back here are not sent out as a request.
            st.dwFlags = stBack.dwFlags;
        }
    }

    oSetting.qwSetSampleRate = st.qwSetSampleRate;
    oSetting.dwReadBack = st.dwReadBack;
    oSetting.bSpecialClock = (st.dwFlags & kClkFlagSpecial) != 0;
    return dwResult;
}

uint32_t QVX_InterfaceWrite::dwWriteTrigSet(uint32_t dwDevice, const QVX_SettingTrigger& oSetting)
{
    ST_QVXE_TRIGSET& st = m_stTrigSet;
    st.dwTrigOR = oSetting.dwTrigOR;
    st.dwTrigAND = oSetting.dwTrigAND;
    st.qwPulseWidth = oSetting.qwPulseWidth;
    st.qwTrigDelay = oSetting.qwTrigDelay;
    st.qwTrigHoldoff = oSetting.qwTrigHoldoff;
    // The main masks decide first and the channel mask words in the loop can only turn the result
    // on. A trigger on one analog channel alone therefore still counts as a selected source, even
    // with both main masks at 0.
    bTrigSourceSelected = st.dwTrigOR != 0 || st.dwTrigAND != 0;
    for (uint32_t w = 0; w < 2; ++w) {
        st.adwChTrigOR[w] = oSetting.dwGetChOrMask(w);
        st.adwChTrigAND[w] = oSetting.dwGetChAndMask(w);
        if (st.adwChTrigOR[w] != 0 || st.adwChTrigAND[w] != 0)
            bTrigSourceSelected = true;
    }

    // In the single style, external and multi-purpose inputs that are not the selected source are
    // sent with mode 0. The setting is const and keeps their modes, so they go out again once the
    // style changes.
    const bool bSingle = oSetting.dwTrigStyle == kStyleSingle;
    // These count the multi-purpose and external lines met so far, because the OR-mask bits follow
    // the position within each kind and not the input index i. If inputs 0 and 1 are external and
    // input 2 is multi-purpose, they are tested with 0x2, 0x4 and 0x100.
    uint32_t dwXio = 0;
    uint32_t dwExt = 0;
    for (uint32_t i = 0; i < QVXE_TRIG_INPUTS; ++i) {
        const int k = static_cast<int>(i);
        st.adwFlags[i] = dwWord(oSetting.adwSrcOutModes, k);
        const uint32_t dwMode = oSetting.dwGetExtMode(i);
        // The multi-purpose test comes first, so an input is counted as one kind at most. An input
        // that is of neither kind keeps its mode in every style and advances no counter.
        if (oSetting.bSrcIsXio(i)) {
            const bool bOff = bSingle && !oSetting.bIsSourceSelected(dwShifted(kFirstXioBit, dwXio));
            st.adwExtTrigger[i] = bOff ? 0 : dwMode;
            // The counter advances for switched-off lines too. If it skipped them, the lines after
            // them would be tested against the wrong mask bit.
            ++dwXio;
        } else {
            const bool bExtLine = oSetting.bSrcIsExtLine(i);
            const bool bOff =
                bSingle && bExtLine && !oSetting.bIsSourceSelected(dwShifted(kFirstExtBit, dwExt));
            st.adwExtTrigger[i] = bOff ? 0 : dwMode;
            if (bExtLine)
                ++dwExt;
        }
        // Levels and thresholds are written for every input, including those whose mode was just
        // set to 0. The kept buffer thus holds no levels from an earlier trigger setting.
        st.alExtLevel[i][0] = oSetting.lGetExtLevel0(i);
        st.alExtLevel[i][1] = oSetting.lGetExtLevel1(i);
        st.alThreshold[i] = static_cast<int32_t>(oSetting.dwGetExtValue(i));
    }
    for (uint32_t j = 0; j < QVXE_TRIG_PXIWORDS; ++j)
        st.adwPXIFlags[j] = dwWord(oSetting.adwRouting, static_cast<int>(j));
    return dwSetup(dwDevice, QVXE_SID_TRIGSET, 0, &st, sizeof(st));
}

uint32_t QVX_InterfaceWrite::dwWriteMemSet(uint32_t dwDevice, const QVX_SettingMem& oSetting)
{
    ST_QVXE_MEMSET& st = m_stMemSet;
    // Each 64-bit length travels as a high and a low word. The signed settings are cast to
    // unsigned first, which keeps the bit pattern, so a negative value would go out as a very
    // large number. Nothing is range-checked here; the engine's result code tells whether it took
    // the values.
    vToHL(static_cast<uint64_t>(oSetting.llMemSize), st.dwMemH, st.dwMemL);
    vToHL(static_cast<uint64_t>(oSetting.llPostTrigger), st.dwPostH, st.dwPostL);
    vToHL(static_cast<uint64_t>(oSetting.llSegmentSize), st.dwSegmentH, st.dwSegmentL);
    vToHL(static_cast<uint64_t>(oSetting.llLoops), st.dwLoopH, st.dwLoopL);
    vToHL(static_cast<uint64_t>(oSetting.llOutputBuf), st.dwOutputBufH, st.dwOutputBufL);
    st.dwPretrigger = oSetting.dwPretrigger;
    st.dwAverage = oSetting.dwAverage;
    return dwSetup(dwDevice, QVXE_SID_MEMSET, 0, &st, sizeof(st));
}

uint32_t QVX_InterfaceWrite::dwWriteTimestampSet(uint32_t dwDevice,
                                                 const QVX_SettingTimestamp& oSetting)
{
    ST_QVXE_TIMESTAMPSET& st = m_stTimestampSet;
    st.dwMode = oSetting.dwTSMode;
    st.dwRefClock = oSetting.dwTSRefClk;
    st.dwCounter = oSetting.dwTSRefClkTimeout;
    return dwSetup(dwDevice, QVXE_SID_TIMESTAMPSET, 0, &st, sizeof(st));
}

uint32_t QVX_InterfaceWrite::dwWritePulseGenSet(uint32_t dwDevice, uint32_t dwGenerator,
                                                const QVX_SettingPulseGenerator& oSetting)
{
    // A local zeroed record is used here instead of a kept one, so nothing from one generator can
    // reach another. The generator number both picks the settings to copy and serves as the record
    // index.
    ST_QVXE_PULSEGENSET st{};
    oSetting.vGetSettings(dwGenerator, st);
    return dwSetup(dwDevice, QVXE_SID_PULSEGENSET, dwGenerator, &st, sizeof(st));
}

uint32_t QVX_InterfaceWrite::dwWriteAISet(uint32_t dwDevice, uint32_t dwChannel,
                                          const QVX_DevAIChannel& oChannel)
{
    // The channel fills the record first and the offset is set afterwards, so the value from
    // lGetOffset is the one that is sent. Swapping the two steps could let vGetSettings overwrite
    // it.
    oChannel.vGetSettings(m_stAISet);
    // A differential input carries no offset.
    m_stAISet.lOffset = oChannel.lGetOffset();
    return dwSetup(dwDevice, QVXE_SID_AISET, dwChannel, &m_stAISet, sizeof(m_stAISet));
}

uint32_t QVX_InterfaceWrite::dwWriteAOSet(uint32_t dwDevice, uint32_t dwChannel,
                                          const QVX_DevAOChannel& oChannel)
{
    oChannel.vGetSettings(m_stAOSet);
    return dwSetup(dwDevice, QVXE_SID_AOSET, dwChannel, &m_stAOSet, sizeof(m_stAOSet));
}

uint32_t QVX_InterfaceWrite::dwGroupIndex(uint32_t dwLine, uint32_t dwGroupSize)
{
    return dwGroupSize == 0 ? 0 : dwLine / dwGroupSize;
}

uint32_t QVX_InterfaceWrite::dwGroupWord(uint64_t qwMask, uint32_t dwLine, uint32_t dwGroupSize)
{
    if (dwGroupSize == 0)
        return 0;
    // 64-bit arithmetic: groups of 32 or more lines must neither shift by
    // the full width nor build their mask from an overflowing shift.
    const uint64_t qwShift = static_cast<uint64_t>(dwGroupSize) * (dwLine / dwGroupSize);
    const uint64_t qwGroupMask = dwGroupSize >= 64 ? ~0ull : ((1ull << dwGroupSize) - 1);
    const uint64_t qwShifted = qwShift >= 64 ? 0 : (qwMask >> qwShift);
    // The result has 32 bits, so for groups larger than that just the lowest 32 lines of the group
    // are returned.
    return static_cast<uint32_t>(qwShifted & qwGroupMask);
}

uint32_t QVX_InterfaceWrite::dwWriteDISet(uint32_t dwDevice, uint32_t dwLine, const QVX_Device& oDevice,
                                          const QVX_DevDIChannel& oChannel,
                                          const QVX_SettingTrigger& oTrigger)
{
    const uint32_t dwGroupSize = oDevice.m_wDigSyncGroups;
    // The two trigger words are set after the channel's own fields, so they hold the group's
    // values whatever vGetSettings leaves there. Channels of one group write the same record, and
    // the engine gets the whole record on each call.
    oChannel.vGetSettings(m_stDISet);
    // The card takes a pattern line from the channel AND mask and its level
    // from this word: the levels, not the lines taking part.
    m_stDISet.dwTrigPattern = dwGroupWord(oTrigger.qwPatternLevelMask, dwLine, dwGroupSize);
    m_stDISet.dwTrigEnEdge = dwGroupWord(oTrigger.qwEdgeEnableMask, dwLine, dwGroupSize);
    return dwSetup(dwDevice, QVXE_SID_DISET, dwGroupIndex(dwLine, dwGroupSize), &m_stDISet,
                   sizeof(m_stDISet));
}

uint32_t QVX_InterfaceWrite::dwWriteDOSet(uint32_t dwDevice, uint32_t dwLine, const QVX_Device& oDevice,
                                          const QVX_DevDOChannel& oChannel)
{
    oChannel.vGetSettings(m_stDOSet);
    return dwSetup(dwDevice, QVXE_SID_DOSET, dwGroupIndex(dwLine, oDevice.m_wDigSyncGroups),
                   &m_stDOSet, sizeof(m_stDOSet));
}

uint32_t QVX_InterfaceWrite::dwWriteSetup(uint32_t dwDevice, uint32_t dwStructId, uint32_t dwIndex,
                                          void* pBuffer, uint32_t dwSize)
{
    return QVXHW_Setup(m_poEngine, dwDevice, dwStructId, dwIndex, pBuffer, dwSize);
}

QByteArray QVX_InterfaceWrite::oToLatin1(const QString& sText)
{
    QByteArray oBytes;
    // Going through UCS-4 makes each code point one element, so a character stored as a surrogate
    // pair in the QString yields one "?" and not two. A code such as 0xE9 is kept as that single
    // byte.
    for (const uint dwChar : sText.toUcs4())
        oBytes.append(dwChar <= 0xFF ? static_cast<char>(dwChar) : '?');
    return oBytes;
}

uint32_t QVX_InterfaceWrite::dwWriteEngineSetting(const QVX_InternalSettingBase& oEntry)
{
    const uint32_t dwId = dwEngineSettingId(static_cast<uint32_t>(oEntry.lGetId()));
    // The concrete class of the entry picks the getter, and the type of the returned value picks
    // the form of QVXSet_dwSetValue. A new entry class needs its own branch here, or its value is
    // silently not sent and the result is 0.
    if (auto* poBool = dynamic_cast<const QVX_InternalSettingBool*>(&oEntry))
        return QVXSet_dwSetValue(m_poEngine, dwId, poBool->bGetValue());
    if (auto* poInt = dynamic_cast<const QVX_InternalSettingInt*>(&oEntry))
        return QVXSet_dwSetValue(m_poEngine, dwId, poInt->lGetValue());
    if (auto* poDouble = dynamic_cast<const QVX_InternalSettingDouble*>(&oEntry))
        return QVXSet_dwSetValue(m_poEngine, dwId, poDouble->dGetValue());
    if (auto* poString = dynamic_cast<const QVX_InternalSettingString*>(&oEntry)) {
        // The engine receives a bare pointer without a length. The named QByteArray owns the bytes
        // until the call has returned and keeps a terminating zero behind them.
        const QByteArray oText = oToLatin1(poString->sGetValue());
        return QVXSet_dwSetValue(m_poEngine, dwId, oText.constData());
    }
    return 0;
}
