// SPDX-License-Identifier: GPL-3.0-or-later
// CODLXHardware: construction, information updates, status and the small
// overrides. Information words follow the engine structures' layouts.
#include "qvxe_odlx_hw.h"

#include <algorithm>
#include <ctime>

#include "qvxe_errortext.h"
#include "qvxe_hwthread_odlx.h"
#include "qvxe_krvm_regs.h"
#include "qvxe_odlx_dataport.h"
#include "qvxe_odlx_lib.h"

namespace {

uint64_t qwDiv(uint64_t qwA, uint64_t qwB)
{
    return qwB != 0 ? qwA / qwB : 0;
}

// A count the driver reports for a list of dwRoom entries: negative gives
// none, a larger one is cut to the list.
uint32_t dwClampCount(int32_t lCount, uint32_t dwRoom)
{
    return lCount > 0 ? std::min<uint32_t>(static_cast<uint32_t>(lCount), dwRoom) : 0;
}

bool bIsGateMode(uint32_t dwMode)
{
    return dwMode == KRV_REC_STD_GATE || dwMode == KRV_REC_FIFO_GATE;
}

bool bIsFifoCardMode(uint32_t dwMode)
{
    switch (dwMode) {
    case 16: case 32: case 64: case 128: case 2048: case 4096: case 8192:
        return true;
    default:
        return false;
    }
}

// Week number ("%W": Monday first, days before the first Monday are week
// 0) of the first day of a month in the local calendar.
uint32_t dwWeekOfMonthStart(int32_t lYear, int32_t lMonth)
{
    std::tm stDay{};
    stDay.tm_year = lYear - 1900;
    stDay.tm_mon = lMonth - 1;
    stDay.tm_mday = 1;
    stDay.tm_hour = 12;  // away from any daylight-saving change at midnight
    stDay.tm_isdst = -1;
    if (std::mktime(&stDay) == static_cast<std::time_t>(-1))
        return 0;
    char szWeek[8] = {};
    std::strftime(szWeek, sizeof(szWeek), "%W", &stDay);
    return static_cast<uint32_t>(std::atoi(szWeek));
}

}  // namespace

// ---- construction ----

CODLXHardware::CODLXHardware(int32_t lDeviceIndex, int hDevice, QVXESettings* poSettings,
                             QVXEHwDataSink* poData)
    : CHWBase(lDeviceIndex, poSettings, poData), m_hDevice(hDevice)
{
    if (poData != nullptr) {
        m_poEnginePort = std::make_unique<QVXEOdlxEnginePort>(poData);
        m_poDataPort = m_poEnginePort.get();
    }
    vReadIdentity();
    vApplyFamily();
    vFillTriggerBasics();
    vFillClockBasics();

    const uint32_t dwGroup = m_stHwInfo.wDigSyncGroup;
    vCreateChannelArrays(m_stHwInfo.wAISync, m_stHwInfo.wAOSync,
                         dwGroup != 0 ? m_stHwInfo.wDISync / dwGroup : 0,
                         dwGroup != 0 ? m_stHwInfo.wDOSync / dwGroup : 0);

    // A card without channels of a kind answers 0x10007 here; that is fine.
    dwUpdateAIInfo();
    dwUpdateAOInfo();
    dwUpdateDIInfo();
    dwUpdateDOInfo();
    vSetDefaultSetup();
    dwUpdateClkInfo();
    dwUpdateMemInfo();
    dwUpdateTimestampInfo();

    m_poOdlxThread = new QVXEHwThreadODLX(this);
    if (!bStartThread(m_poOdlxThread))
        m_poOdlxThread = nullptr;
}

CODLXHardware::~CODLXHardware()
{
    // The thread uses the handle: it must have ended before the handle goes
    // (the base joins the system thread afterwards).
    if (QVXEHwThreadBase* poThread = poGetThread())
        poThread->vRequestExit();
    odlx_vCloseHandle(m_hDevice);
    m_hDevice = -1;
}

int16_t CODLXHardware::wSet(uint32_t dwRegister, int32_t lValue)
{
    return odlx_wSetParam(m_hDevice, dwRegister, lValue);
}

int16_t CODLXHardware::wGet(uint32_t dwRegister, int32_t* plValue)
{
    return odlx_wGetParam(m_hDevice, dwRegister, plValue);
}

int32_t CODLXHardware::lRead(uint32_t dwRegister)
{
    int32_t lValue = 0;
    if (wGet(dwRegister, &lValue) != 0)
        return 0;
    return lValue;
}

uint32_t CODLXHardware::dwDriverError()
{
    odlx_wGetErrorInfo(m_hDevice, nullptr, nullptr, m_szErrorText, sizeof(m_szErrorText));
    return QVXE_ERR_DRIVER;
}

void CODLXHardware::vReadIdentity()
{
    ST_QVXE_HWINFO& st = m_stHwInfo;
    st.dwType = static_cast<uint32_t>(lRead(KRV_PCITYP));
    st.dwSerialNumber = static_cast<uint32_t>(lRead(KRV_PCISERIALNO));
    m_dwFeatures = static_cast<uint32_t>(lRead(KRV_PCIFEATURES));
    m_qwMemSize = static_cast<uint32_t>(lRead(KRV_PCIMEMSIZE));
    st.dwModules = static_cast<uint32_t>(lRead(KRV_ZELMAINST_MODULES));
    st.dwChPerModule = static_cast<uint32_t>(lRead(KRV_ZELMAINST_CHPERMODULE));
    m_dwBitsPerSample = static_cast<uint32_t>(lRead(KRV_ZELMAINST_BITSPERSAMPLE));
    m_dwMinADClock = static_cast<uint32_t>(lRead(KRV_ZELMAINST_MINADCLOCK));
    m_dwMaxADClock = static_cast<uint32_t>(lRead(KRV_ZELMAINST_MAXADCLOCK));
    m_dwBytesPerSample = static_cast<uint32_t>(lRead(KRV_ZELMAINST_BYTESPERSAMPLE));

    m_dwAnalogResolution = m_dwBitsPerSample;
    m_wBytesPerTimestamp = 8;
    st.dwFlags |= (m_dwFeatures >> 8) & 0xCu;
    st.dwFeatures = m_dwFeatures;
    st.dwExtFeatures = 0;
    st.dwMemoryMB = static_cast<uint32_t>(m_qwMemSize / 1048576u);

    const uint32_t dwVersion = static_cast<uint32_t>(lRead(KRV_PCIVERSION));
    st.adwVersion[1] = (dwVersion & 0xFFu) << 16;
    if (st.dwModules >= 2)
        st.adwVersion[2] = st.adwVersion[1];
    st.adwVersion[0] = (dwVersion & 0xFF00u) << 8;
    st.adwVersion[3] = static_cast<uint32_t>(lRead(KRV_PCIEXTVERSION));
    st.dwLibVersion = static_cast<uint32_t>(lRead(KRV_GETDRVVERSION));
    st.dwKernelVersion = static_cast<uint32_t>(lRead(KRV_GETKERNELVERSION));

    // Production date: year in the high half, month in the low byte; kept
    // as the year with the week (+1) of the month's first day above it.
    const uint32_t dwDate = static_cast<uint32_t>(lRead(KRV_PCIDATE));
    const int32_t lYear = static_cast<int32_t>(dwDate >> 16);
    const int32_t lMonth = static_cast<int32_t>(dwDate & 0xFFu);
    st.adwVersion[4] = static_cast<uint32_t>(lYear) | ((dwWeekOfMonthStart(lYear, lMonth) + 1) << 16);

    // Clock kind: later tests override earlier ones.
    const uint32_t dwFlags = static_cast<uint32_t>(lRead(KRV_ZELMAINST_FLAGS));
    if (dwFlags & 0x1)
        m_dwClockKind = 1;
    else if (dwFlags & 0x4)
        m_dwClockKind = 5;
    if ((dwFlags & 0x2) && (dwFlags & 0x10))
        m_dwClockKind = 3;
    else if (dwFlags & 0x2)
        m_dwClockKind = 2;
    if (dwFlags & 0x80)
        m_dwClockKind = 4;

    // The driver under-reports the overclocked limits of family 0x30.
    if (dwFamily() == 0x30) {
        if (m_dwMaxADClock == 200000000)
            m_dwMaxADClock = 210000000;
        else if (m_dwMaxADClock == 100000000)
            m_dwMaxADClock = 105000000;
    }
    switch (dwModel()) {
    case 12309: case 12310: m_dwMaxSampleRate = 160000000; break;
    case 12325: case 12326: m_dwMaxSampleRate = 200000000; break;
    default: m_dwMaxSampleRate = m_dwMaxADClock; break;
    }
}

void CODLXHardware::vApplyFamily()
{
    ST_QVXE_HWINFO& st = m_stHwInfo;
    m_dwKind = QVXE_CARDGEN_LEGACY;
    m_stModeInfo.dwAvailCommands = (m_dwFeatures & 0x400) ? 0x101BF : 0x1BF;

    const uint32_t m = st.dwModules;
    const uint32_t c = st.dwChPerModule;
    const uint32_t b = m_dwBitsPerSample;
    const uint32_t dwDigitalBits = b < 16 ? 16 - b : 0;
    const bool bDigitalOption = (m_dwFeatures & 0x2) != 0;
    switch (dwFamily()) {
    case 0x70:
        m_dwKind = 0x30001;
        m_dwChannelLayout = LAYOUT_DIO;
        st.wDigSyncGroup = 16;
        st.wDISync = st.wDOSync = m * c * 8;
        st.dwChPerModule = c * 8;
        m_stModeInfo.dwAvailModes = 1;
        break;
    case 0x72:
        m_dwKind = 0x40001;
        m_dwChannelLayout = LAYOUT_DO;
        st.wDigSyncGroup = 4;
        st.wDISync = 0;
        st.wDOSync = m * c * 8;
        st.dwChPerModule = c * 8;
        m_stModeInfo.dwAvailModes = 256;
        break;
    case 0x90:
        m_dwKind = 0x60001;
        break;
    case 0x20: case 0x30: case 0x31: case 0x40: case 0x45: case 0x46: case 0x47: case 0x49:
        m_dwKind = 0x10001;
        m_dwChannelLayout = LAYOUT_AI;
        st.wAISync = m * c;
        st.wDigSyncGroup = 0;
        st.wDISync = 0;
        m_stModeInfo.dwAvailModes = 1;
        if (bDigitalOption && dwFamily() == 0x49) {
            m_stAIInfo.astPath[0].dwFlags |= 0x10000000;
            st.wDigSyncGroup = st.wDISync = st.wAISync * 4;
            m_dwBitsPerGroup = 4;
        } else if (bDigitalOption) {
            st.wDigSyncGroup = st.wDISync = m * c * dwDigitalBits;
            m_dwBitsPerGroup = dwDigitalBits;
        }
        break;
    case 0x60: case 0x61:
        m_dwKind = 0x20001;
        m_dwChannelLayout = LAYOUT_AO;
        st.wAOSync = m * c;
        st.wDigSyncGroup = 0;
        st.wDOSync = 0;
        m_stModeInfo.dwAvailModes = 256;
        if (bDigitalOption) {
            m_dwBitsPerGroup = dwDigitalBits;
            st.wDigSyncGroup = st.wDOSync = m * c * dwDigitalBits;
        }
        break;
    default:
        // A family this engine does not know: a card without channels that
        // nothing can be set up on.
        break;
    }

    if (m_dwFeatures & 0x2000) {
        st.wAOAsync = 4;
        st.wDigAsyncGroup = 8;
        st.wDIAsync = 24;
        st.wDOAsync = 24;
    }
    if (bIsPXI())
        m_dwKind += 0x200;
    else if (m_dwFeatures & 0x200)
        m_dwKind += 0x100;
}

void CODLXHardware::vSetChannelTriggers(ST_QVXE_TRIGINFO& st, bool bAnalog) const
{
    if (bAnalog) {
        st.adwAvailChTrigOR[0] = static_cast<uint32_t>(qwLowBits(std::min(m_stHwInfo.wAISync, 32u)));
        return;
    }
    const uint64_t qwInputs = qwLowBits(m_stHwInfo.wDISync);
    st.adwAvailChTrigOR[0] = st.adwAvailChTrigAND[0] = static_cast<uint32_t>(qwInputs);
    st.adwAvailChTrigOR[1] = st.adwAvailChTrigAND[1] = static_cast<uint32_t>(qwInputs >> 32);
}

void CODLXHardware::vFillTriggerBasics()
{
    ST_QVXE_TRIGINFO& st = m_stTrigInfo;
    const uint32_t dwKind = dwKindFunction();
    st.adwInputFlags[0] = dwKind == kKindPXITrigger ? 0x1000A003 : 0x10008003;
    st.dwAvailTrigOR = 3;
    st.dwAvailTrigAND = 0;
    st.adwAvailExtModesOR[0] = 0x600001F;
    if (dwKind == 1 || dwKind == 3 || dwKind == 5) {
        st.qwPulseWidthMax = static_cast<uint32_t>(lRead(KRV_TRIG_EXT_AVAILPULSEWIDTH));
        st.dwPulseWidthMin = 2;
    }
    st.qwTrigDelayMax = 0;
    st.dwTrigDelayStep = 0;
    st.dwAlignPad2 = 0;
    st.qwTrigHoldoffMax = 0;
    st.dwTrigHoldoffStep = 0;
    st.alMinThreshold[0] = 0;
    if (m_dwChannelLayout == LAYOUT_AI) {
        vSetChannelTriggers(st, true);
    } else if (bIsDigitalLayout()) {
        vSetChannelTriggers(st, false);
        m_stDIInfo.dwAvailTrigModes |= 0x600001F;
    }
}

void CODLXHardware::vFillClockBasics()
{
    ST_QVXE_CLKINFO& st = m_stClkInfo;
    st.dwAvailClockModes = dwKindFunction() == kKindPXITrigger ? 72 : 59;
    st.dwMinIntClock = static_cast<uint32_t>(lRead(KRV_ZELMAINST_MINADCLOCK));
    st.qwAbsMaxClock = static_cast<uint32_t>(lRead(KRV_ZELMAINST_MAXADCLOCK));
    m_dwMinExtClock = static_cast<uint32_t>(lRead(KRV_ZELMAINST_MINEXTCLOCK));
    st.dwMinExtClock = m_dwMinExtClock;
    m_dwMaxExtClock = static_cast<uint32_t>(lRead(KRV_ZELMAINST_MAXEXTCLOCK));
    st.dwQuartz1 = static_cast<uint32_t>(lRead(KRV_ZELMAINST_QUARZ));
    st.dwQuartz2 = 0;
    st.dwMinRefClock = 1000000;
    st.dwMaxRefClock = 125000000;
    // The divider count comes from the driver; the list holds 20 entries.
    const uint32_t dwDividers = dwClampCount(lRead(KRV_READCLOCKDIVCOUNT), 20);
    for (uint32_t i = 0; i < dwDividers; ++i)
        st.adwClockDividers[i] = static_cast<uint32_t>(lRead(KRV_CLOCKDIV0 + i));
    if (dwFamily() == 0x70 || dwFamily() == 0x72) {
        st.adwCardWord[0] = 110;
        st.adwCardWord[1] = 110;
    } else {
        st.adwCardWord[0] = 50;
    }
}

// ---- small overrides ----

uint32_t CODLXHardware::dwSetup(uint32_t dwStructId, uint32_t dwIndex, void* pvRecord)
{
    // Setups change what the thread works with: it must not be running.
    if (dwStructId != QVXE_SID_CALIBRATIONCMDSET && poGetThread() != nullptr)
        poGetThread()->bStopAndWait(0);
    return CHWBase::dwSetup(dwStructId, dwIndex, pvRecord);
}

uint32_t CODLXHardware::dwLockCard(uint32_t)
{
    m_bCardOpen = true;
    m_bLockedHere = true;
    if (dwUpdateModeInfo() == QVXE_ERR_NONE)
        m_abInfoValid[QVXE_INFO_MODE] = true;
    switch (dwKindFunction()) {
    case 1:
        m_abInfoValid[QVXE_INFO_AI] = dwUpdateAIInfo() == QVXE_ERR_NONE;
        break;
    case 2:
        m_abInfoValid[QVXE_INFO_AO] = dwUpdateAOInfo() == QVXE_ERR_NONE;
        break;
    case 3:
        m_abInfoValid[QVXE_INFO_DI] = dwUpdateDIInfo() == QVXE_ERR_NONE;
        m_abInfoValid[QVXE_INFO_DO] = dwUpdateDOInfo() == QVXE_ERR_NONE;
        break;
    case 4:
        m_abInfoValid[QVXE_INFO_DO] = dwUpdateDOInfo() == QVXE_ERR_NONE;
        break;
    case 5:
        m_abInfoValid[QVXE_INFO_DI] = dwUpdateDIInfo() == QVXE_ERR_NONE;
        break;
    default:
        break;
    }
    return QVXE_ERR_NONE;
}

uint32_t CODLXHardware::dwUnlockCard()
{
    m_bCardOpen = false;
    m_bLockedHere = false;
    return QVXE_ERR_NONE;
}

bool CODLXHardware::bInitSync(uint32_t)
{
    return true;
}

bool CODLXHardware::bReinitSync()
{
    return true;
}

uint32_t CODLXHardware::dwCalibrate(uint32_t dwMode, uint64_t qwFirst, uint64_t qwSecond)
{
    if (dwMode != 1)
        return dwSetupValueError(QVXE_SETUPSTRUCT_MODE, 1, QVXE_SETUPKIND_NOT_ALLOWED);
    const uint32_t dwResult = CHWBase::dwCalibrate(dwMode, qwFirst, qwSecond);
    if (dwResult != QVXE_ERR_NONE || m_poOdlxThread == nullptr)
        return dwResult;
    m_poOdlxThread->vSetWorkParams(dwMode, qwFirst, qwSecond);
    m_poOdlxThread->vRequestRun();
    return QVXE_ERR_NONE;
}

uint32_t CODLXHardware::dwDefTransfer(uint32_t, uint32_t, uint32_t, void*, uint64_t, uint64_t)
{
    return QVXE_ERR_NOT_IMPLEMENTED;
}

uint32_t CODLXHardware::dwReadConfig(uint32_t, uint32_t, void*, uint32_t)
{
    return QVXE_ERR_NOT_IMPLEMENTED;
}

uint32_t CODLXHardware::dwWriteConfig(uint32_t, uint32_t, void*, uint32_t)
{
    return QVXE_ERR_NOT_IMPLEMENTED;
}

uint64_t CODLXHardware::qwGetDataRate()
{
    const uint64_t qwRate = m_stClkSet.qwSetSampleRate * m_dwBytesPerSample * m_dwTotalCh;
    // Digital channels are bits.
    return bIsDigitalLayout() ? qwRate / 8 : qwRate;
}

uint64_t CODLXHardware::qwGetEffectiveSampleRate()
{
    const uint64_t qwRate = m_stClkSet.qwSetSampleRate;
    const uint64_t qwMax = m_stClkInfo.qwAbsMaxClock;
    uint64_t qwDivisor = 1;
    if ((m_dwClockKind == 1 || m_dwClockKind == 5) && qwMax / 2 < qwRate)
        qwDivisor = 2;
    else if ((m_dwClockKind == 2 || m_dwClockKind == 3) && qwRate == qwMax)
        qwDivisor = 2;
    return m_stClkSet.dwReserved * qwRate / qwDivisor;
}

uint32_t CODLXHardware::dwSetParam_i32(uint32_t dwRegister, int32_t lValue, uint32_t* pdwRawResult)
{
    const int16_t wResult = wSet(dwRegister, lValue);
    if (pdwRawResult != nullptr)
        *pdwRawResult = static_cast<uint32_t>(static_cast<int32_t>(wResult));
    return wResult != 0 ? dwDriverError() : QVXE_ERR_NONE;
}

uint32_t CODLXHardware::dwGetParam_i32(uint32_t dwRegister, int32_t* plValue, uint32_t* pdwRawResult)
{
    const int16_t wResult = wGet(dwRegister, plValue);
    if (pdwRawResult != nullptr)
        *pdwRawResult = static_cast<uint32_t>(static_cast<int32_t>(wResult));
    return wResult != 0 ? dwDriverError() : QVXE_ERR_NONE;
}

uint32_t CODLXHardware::dwSetParam_i64(uint32_t, int64_t, uint32_t*)
{
    return QVXE_ERR_NOT_IMPLEMENTED;
}

uint32_t CODLXHardware::dwSetParam_d64(uint32_t, double, uint32_t*)
{
    return QVXE_ERR_NOT_IMPLEMENTED;
}

uint32_t CODLXHardware::dwGetParam_i64(uint32_t, int64_t*, uint32_t*)
{
    return QVXE_ERR_NOT_IMPLEMENTED;
}

uint32_t CODLXHardware::dwGetParam_d64(uint32_t, double*, uint32_t*)
{
    return QVXE_ERR_NOT_IMPLEMENTED;
}

uint32_t CODLXHardware::dwGetParam_ptr(uint32_t, void*, uint64_t, uint32_t*)
{
    return QVXE_ERR_NOT_IMPLEMENTED;
}

uint32_t CODLXHardware::dwMapDIIndex(uint32_t dwIndex)
{
    const uint32_t dwType = m_stHwInfo.dwType;
    if ((dwType & 0xFFFDu) == 0x3025 || dwModel() == 12309)
        return dwIndex > 3 ? dwIndex + 4 : dwIndex;
    if (dwModel() == 24625)
        return dwIndex > 1 ? dwIndex + 2 : dwIndex;
    if (dwModel() == 18784 || dwModel() == 18785)
        return dwIndex + (dwIndex & ~3u);
    return dwIndex;
}

uint32_t CODLXHardware::dwSyncTimestampStart()
{
    const uint32_t dwModeField = m_stTimestampSet.dwMode & 0xF00u;
    if (dwModeField < 0x200 || dwModeField > 0x500 || m_stTimestampSet.dwCounter < 10)
        return QVXE_ERR_NONE;
    int32_t lStart = 0;
    // Without the start time the file would carry a wrong date: report it.
    if (wGet(KRV_TIMESTAMP_STARTTIME, &lStart) != 0)
        return dwDriverError();
    const std::time_t tStart = static_cast<std::time_t>(static_cast<uint32_t>(lStart));
    std::tm stLocal{};
    if (localtime_r(&tStart, &stLocal) == nullptr)
        return QVXE_ERR_NONE;
    const uint32_t dwDate = (static_cast<uint32_t>(stLocal.tm_year + 1900) << 16) |
                            (static_cast<uint32_t>(stLocal.tm_mon + 1) << 8) |
                            static_cast<uint32_t>(stLocal.tm_mday);
    const uint32_t dwTime = (static_cast<uint32_t>(stLocal.tm_hour) << 16) |
                            (static_cast<uint32_t>(stLocal.tm_min) << 8) |
                            static_cast<uint32_t>(stLocal.tm_sec);
    if (m_poDataPort != nullptr)
        m_poDataPort->vSetHwFileStartTime(dwDate, dwTime);
    return QVXE_ERR_NONE;
}

// ---- status ----

uint32_t CODLXHardware::dwStatusWord()
{
    QVXEHwThreadBase* poThread = poGetThread();
    const int32_t lThread = poThread != nullptr ? poThread->lGetState() : QVXEHwThreadBase::IDLE;
    const int32_t lRun = lGetRunState();
    const bool bStopped = lThread == QVXEHwThreadBase::STOPPED;
    if (lThread == QVXEHwThreadBase::ERROR) {
        const uint32_t dwError = poThread->dwGetLastResult();
        if (dwError == QVXE_ERR_DRIVER)
            return QVXE_STATUS_DRIVERERROR;
        // A push refused because the file failed behind it carries the
        // file's error; a file that may not grow is as full as a full disk.
        if (dwError == QVXE_ERR_DISK_FULL || (m_dwRecording && dwError == QVXE_ERR_END_OF_FILE))
            return QVXE_STATUS_DISKFULL;
        return QVXE_STATUS_OVERRUNNODATA;
    }
    if (lRun == ODLX_STATUS_RUN) {
        if (bStopped)
            return QVXE_STATUS_ABORTED;
        return m_dwRecording ? QVXE_STATUS_ACQUIRING : QVXE_STATUS_REPLAYING;
    }
    if (lRun != ODLX_STATUS_READY)
        return bStopped ? QVXE_STATUS_ABORTED : QVXE_STATUS_PRETRIGGER;
    // A recording whose file failed behind the card did not get everything
    // the card delivered: the run ended on that failure, however the card
    // itself ended.
    if (m_dwRecording && m_poDataPort != nullptr &&
        (lThread == QVXEHwThreadBase::FINISHED || bStopped)) {
        switch (m_poDataPort->dwHwFileFailure()) {
        case QVXE_ERR_NONE: break;
        // A file that may not grow is as full as a full disk.
        case QVXE_ERR_DISK_FULL:
        case QVXE_ERR_END_OF_FILE: return QVXE_STATUS_DISKFULL;
        case QVXE_ERR_CACHE_FULL: return QVXE_STATUS_OVERRUN;
        case QVXE_ERR_DRIVER: return QVXE_STATUS_DRIVERERROR;
        default: return QVXE_STATUS_ENGINEERROR;
        }
    }
    if (lThread == QVXEHwThreadBase::FINISHED &&
        (!m_dwRecording || m_poDataPort == nullptr || m_poDataPort->bHwFileComplete()))
        return QVXE_STATUS_FINISHED;
    if (bStopped)
        return QVXE_STATUS_ABORTED;
    if (lThread >= QVXEHwThreadBase::PREPARE && lThread <= QVXEHwThreadBase::RUN)
        return QVXE_STATUS_PRETRIGGER;
    if (lThread == QVXEHwThreadBase::TRANSFER)
        return QVXE_STATUS_TRANSFERRING;
    return QVXE_STATUS_READY;
}

void CODLXHardware::vUpdateStatus()
{
    m_stStatus.dwStatus = dwStatusWord();
    if (m_poOdlxThread == nullptr)
        return;
    const uint64_t qwPosition = m_poOdlxThread->qwGetSamplesTransferred();
    m_stStatus.dwBytesH = static_cast<uint32_t>(qwPosition >> 32);
    m_stStatus.dwBytesL = static_cast<uint32_t>(qwPosition);
    m_stStatus.dwFill1 = m_poOdlxThread->dwGetFilledBuffers();
    m_stStatus.dwFill2 = m_poOdlxThread->dwGetBufferFill();
}

void CODLXHardware::vUpdateCalibrationInfo()
{
    if (m_poOdlxThread == nullptr) {
        m_stCalInfo.dwCalState = 1;
        return;
    }
    // States 2 and 3 are set after the driver's last progress report, so
    // nothing else writes the progress then.
    if (m_poOdlxThread->bIsWorkStatus(QVXEHwThreadBase::WORK_RUNNING)) {
        m_stCalInfo.dwCalState = 2;
    } else if (m_poOdlxThread->bIsWorkStatus(QVXEHwThreadBase::WORK_FAILED)) {
        m_stCalInfo.dwCalState = 4;
        m_stCalInfo.dCalProgress = 100.0;
    } else if (m_poOdlxThread->bIsWorkStatus(QVXEHwThreadBase::WORK_SUCCEEDED)) {
        m_stCalInfo.dwCalState = 3;
        m_stCalInfo.dCalProgress = 100.0;
    } else {
        m_stCalInfo.dwCalState = 1;
    }
}

// ---- information updates ----

uint32_t CODLXHardware::dwUpdateModeInfo()
{
    ST_QVXE_MODEINFO& st = m_stModeInfo;
    const uint32_t dwKind = dwKindFunction();
    st.dwAvailModes = 0;
    if (((m_dwFeatures & 0x800) && m_stHwInfo.adwVersion[3] > 3) || (m_dwKind & 0x200))
        st.dwFlags |= 0x1;
    if (m_dwFeatures & 0x4000)
        st.dwFlags |= 0x4;
    if ((m_dwKind & 0x300) && m_dwGroupBit < 32) {
        st.adwClkMasterMask[0] = 1u << m_dwGroupBit;
        st.adwTrigMasterMask[0] = 1u << m_dwGroupBit;
    }
    uint32_t dwRecording = KRV_REC_STD_SINGLE | KRV_REC_FIFO_SINGLE;
    if (m_dwFeatures & 0x1)
        dwRecording += 0x22;
    if (m_dwFeatures & 0x20)
        dwRecording += 0x44;
    if (dwKind == kKindPXITrigger || dwKind == 1 || dwKind == 3 || dwKind == 5)
        st.dwAvailModes = dwRecording;
    if (dwKind == 2 || dwKind == 3 || dwKind == 4) {
        st.dwAvailModes += 0x4900;
        if (m_dwFeatures & 0x1)
            st.dwAvailModes += 0x1200;
        if (m_dwFeatures & 0x20)
            st.dwAvailModes += 0x2400;
    }
    return QVXE_ERR_NONE;
}

uint32_t CODLXHardware::dwUpdateAIInfo()
{
    if (dwKindFunction() != 1)
        return QVXE_ERR_STRUCT_NOT_AVAILABLE;
    ST_QVXE_AIINFO& st = m_stAIInfo;
    ST_QVXE_AIPATHINFO& stPath = st.astPath[0];
    st.dwInputPaths = 1;
    stPath.dwIRangeCount = dwClampCount(lRead(KRV_READIRCOUNT), QVXE_AI_RANGES);
    st.dwIResolution = static_cast<uint32_t>(lRead(KRV_ZELMAINST_BITSPERSAMPLE));
    st.dwTrLevelCount = static_cast<uint32_t>(lRead(KRV_READTRGLVLCOUNT));
    st.dwMaxADCValue = static_cast<uint32_t>(lRead(KRV_ZELMAINST_MAXADCVALUE));
    switch (dwFamily()) {
    case 0x46: stPath.dwFlags |= 0x3016; break;
    case 0x45: stPath.dwFlags |= 0x400F; break;
    case 0x20: case 0x30: case 0x31: case 0x40: stPath.dwFlags |= 0x400B; break;
    case 0x47: stPath.dwFlags |= 0x3002; break;
    case 0x49:
        stPath.dwFlags |= 0x640B;
        // Digital lines in the sample take its low bits: the resolution is
        // the card's own only while no line is mixed in.
        if (lRead(KRV_DIGITALMODE0) < 3 && m_dwAnalogResolution > 0) {
            st.dwIResolution = m_dwAnalogResolution;
            st.dwMaxADCValue = 1u << (m_dwAnalogResolution - 1);
        }
        break;
    default: break;
    }
    const int32_t lOffset = lRead(KRV_READMAXOFFSET);
    for (uint32_t i = 0; i < stPath.dwIRangeCount; ++i) {
        const int32_t lMin = lRead(KRV_READRANGEMIN0 + i);
        const int32_t lMax = lRead(KRV_READRANGEMAX0 + i);
        stPath.alIRangeMin[i] = lMin;
        stPath.alIRangeMax[i] = lMax;
        if (stPath.dwFlags & 0x8) {
            stPath.alOffsetMin[i] = lOffset * lMin / 100 * 1000;
            stPath.alOffsetMax[i] = lOffset * lMax / 100 * 1000;
            stPath.alOffsetStep[i] = 10 * lMax;
        } else if (stPath.dwFlags & 0x10) {
            stPath.alOffsetMin[i] = -1000 * lOffset;
            stPath.alOffsetMax[i] = 1000 * lOffset;
            stPath.alOffsetStep[i] = 1000;
        } else {
            stPath.alOffsetStep[i] = 1;
        }
    }
    const bool bGate = bIsGateMode(m_stModeSet.dwMode);
    switch (dwFamily()) {
    case 0x45: case 0x46: case 0x47: case 0x49:
        st.dwAvailTrigModesOR |= bGate ? 0x4000063 : 0x6000067;
        break;
    case 0x20: case 0x30: case 0x31: case 0x40:
        st.dwAvailTrigModesOR |= bGate ? 0x4000063 : 0x6001867;
        break;
    default: break;
    }
    st.dwMinIndivPulseWidth = 0;
    st.qwMaxIndivPulseWidth = 0;
    st.adwCardWord[0] = 0;
    return QVXE_ERR_NONE;
}

uint32_t CODLXHardware::dwUpdateAOInfo()
{
    if (dwKindFunction() != 2)
        return QVXE_ERR_STRUCT_NOT_AVAILABLE;
    ST_QVXE_AOINFO& st = m_stAOInfo;
    if (dwFamily() == 0x60 || dwFamily() == 0x61) {
        st.dwFilterCount = 4;
        if (m_stModeSet.dwFlags & 0x4) {
            st.lMinOutput = 333;
            st.lMaxOutput = 10000;
            st.dwOutputStep = 1;
            st.lMinOffset = -10000;
            st.lMaxOffset = 10000;
            st.dwOffsetStep = 1;
        } else {
            st.lMinOutput = 100;
            st.lMaxOutput = 3000;
            st.dwOutputStep = 1;
            st.lMinOffset = -3000;
            st.lMaxOffset = 3000;
            st.dwOffsetStep = 1;
        }
        st.dwAOFlags |= 0x3A;
    }
    if (dwModel() != 24592 && dwModel() != 24624 && dwModel() != 24625)
        st.dwAOFlags |= 0x84;
    if (dwFamily() == 0x60)
        st.dwCardWord2 = 14;
    else if (dwFamily() == 0x61)
        st.dwCardWord2 = 8;
    // Five filter frequencies fit before the output limits.
    const uint32_t dwFilters = dwClampCount(lRead(KRV_READNUMFILTERS), 5);
    for (uint32_t i = 0; i < dwFilters; ++i)
        st.adwCardWord1[i] = static_cast<uint32_t>(lRead(KRV_FILTERFREQUENCY0 + i));
    return QVXE_ERR_NONE;
}

uint32_t CODLXHardware::dwUpdateDIInfo()
{
    const uint32_t dwKind = dwKindFunction();
    if (dwKind != 1 && dwKind != 3)
        return QVXE_ERR_STRUCT_NOT_AVAILABLE;
    ST_QVXE_DIINFO& st = m_stDIInfo;
    const uint32_t dwFam = dwFamily();
    if (dwFam != 0x49 && dwFam != 0x40 && dwFam != 0x30 && dwFam != 0x31 && dwFam != 0x70)
        return QVXE_ERR_NONE;
    st.dwIRangeCount = 1;
    st.alIRangeMin[0] = 0;
    st.alIRangeMax[0] = 3000;
    st.lStepsize = 0;
    st.dwMinIndivPulseWidth = 0;
    st.qwMaxIndivPulseWidth = 0;
    if (dwFam == 0x70) {
        st.adwCardWord[0] = 110;
        st.dwFlags |= 0x200003;
        st.dwAvailTrigModes |= 0x400;
    } else {
        st.dwFlags |= 0x2;
        st.dwAvailTrigModes = 0;
    }
    return QVXE_ERR_NONE;
}

uint32_t CODLXHardware::dwUpdateDOInfo()
{
    const uint32_t dwKind = dwKindFunction();
    if (dwKind != 2 && dwKind != 3 && dwKind != 4)
        return QVXE_ERR_STRUCT_NOT_AVAILABLE;
    ST_QVXE_DOINFO& st = m_stDOInfo;
    switch (dwFamily()) {
    case 0x70:
        vSetFixedDOLevels(st);
        st.dwDOFlags |= 0x20000A;
        st.dwAvailStopLevels |= 0xA;
        return QVXE_ERR_NONE;
    case 0x60:
        vSetFixedDOLevels(st);
        st.dwDOFlags |= 0x2;
        return QVXE_ERR_NONE;
    case 0x72:
        vSetAdjustableDOLevels(st);
        st.dwDOFlags |= 0x1A;
        st.dwAvailStopLevels |= 0xF;
        return QVXE_ERR_NONE;
    default:
        vLog(false, "CODLXHardware::dwUpdateDOInfo - function not available for that card type\n");
        return QVXE_ERR_STRUCT_NOT_AVAILABLE;
    }
}

uint32_t CODLXHardware::dwUpdateTrigInfo()
{
    ST_QVXE_TRIGINFO& st = m_stTrigInfo;
    st = ST_QVXE_TRIGINFO{};
    const uint32_t dwMode = m_stModeSet.dwMode;
    const uint32_t dwKind = dwKindFunction();
    const bool bGate = bIsGateMode(dwMode);
    st.dwAvailTrigOR = (dwMode == 2 || dwMode == 4 || dwMode == 32 || dwMode == 64) ? 2 : 3;
    st.adwAvailExtModesOR[0] = bGate ? 3 : 7;
    st.adwInputFlags[0] = dwKind == kKindPXITrigger ? 0x1000A003 : 0x10008003;
    if (dwKind == kKindPXITrigger && !bIsPXI())
        return QVXE_ERR_NONE;
    if (bIsPXI()) {
        if (dwModel() == 36880) {
            lRead(KRV_PXISTARTRG_OUT_AVAILABLE);
        } else {
            const uint32_t dwIn = static_cast<uint32_t>(lRead(KRV_PXITRGIN_AVAILABLE));
            for (uint32_t i = 0; i < 8; ++i)
                if (dwIn & (1u << i))
                    st.dwAvailTrigOR |= 0x100000u << i;
            if (dwIn & 0x100)
                st.dwAvailTrigOR |= 0x10000000;
            const uint32_t dwOut = static_cast<uint32_t>(lRead(KRV_PXITRGOUT_AVAILABLE));
            for (uint32_t i = 0; i < 8; ++i)
                if (dwOut & (1u << i))
                    st.adwAvailPXIFlags[i] = 16;
            if (dwOut & 0x100)
                st.adwAvailPXIFlags[8] = 16;
        }
    }
    if (dwKind == 1 || dwKind == 3 || dwKind == 5) {
        st.adwAvailExtModesOR[0] |= bGate ? 0x4000000 : 0x6000000;
        st.dwPulseWidthMin = 2;
        st.qwPulseWidthMax = static_cast<uint32_t>(lRead(KRV_TRIG_EXT_AVAILPULSEWIDTH));
        vSetChannelTriggers(st, dwKind == 1);
    }
    if (dwFamily() == 0x70 || dwFamily() == 0x72) {
        st.adwCardWord[0] = 110;
        st.adwCardWord[1] = 110;
    } else {
        st.adwCardWord[0] = 50;
    }
    return QVXE_ERR_NONE;
}

uint32_t CODLXHardware::dwUpdateClkInfo()
{
    ST_QVXE_CLKINFO& st = m_stClkInfo;
    const uint64_t qwMax = m_dwMaxADClock;
    if (dwKindFunction() == kKindPXITrigger) {
        st.dwAvailClockModes = 72;
        st.dwFlags = 19;
        st.dwMinIntClock = m_dwMinADClock;
        st.qwMaxIntClock = qwMax;
        st.dwMinExtClock = 10000000;
        st.qwMaxExtClock = 10000000;
        return QVXE_ERR_NONE;
    }
    const uint32_t c = m_dwMaxModuleCh;
    const uint32_t dwWords = m_bWordPacking16 ? c / 16 : c;
    const uint32_t n = dwWords != 0 ? dwWords : 1;
    const uint32_t e = m_dwTotalCh;
    const uint32_t k = m_dwModulesInUse;
    const uint32_t dwFam = dwFamily();

    st.dwAvailClockModes = 59;
    if (dwFam == 0x49)
        st.dwAvailClockModes -= 24;
    if (bIsPXI())
        st.dwAvailClockModes += 64;
    st.dwFlags = 6;
    if (m_stClkSet.dwClockMode != KRV_CM_PXIREFCLOCK)
        st.dwFlags += 1;
    if (dwFam == 0x70 || dwFam == 0x72)
        st.dwFlags += 16;
    st.dwFlags2 = 0;
    st.dwMinIntClock = m_dwMinADClock;
    st.qwMaxIntClock = qwMax;
    st.dwMinExtClock = m_dwMinExtClock;
    st.dwMinExtClock2 = 0;
    st.qwMaxExtClock = qwMax;
    st.qwAbsMaxClock = qwMax;
    if (dwFam == 0x20 || dwFam == 0x61) {
        if (e == 1)
            st.dwMinIntClock = 2000000;
        else
            st.dwMinIntClock = m_stHwInfo.dwLibVersion > 67334999 ? m_dwMinADClock : 1000;
        if (m_stClkSet.dwClockMode == KRV_CM_QUARTZ1)
            st.dwMinIntClock = 1000;
    }
    const uint64_t qwMaxExt = m_dwMaxExtClock;
    const uint64_t qwMaxRate = m_dwMaxSampleRate;
    switch (m_dwClockKind) {
    case 1:
        st.qwMaxIntClock = qwDiv(qwMax, c);
        st.qwMaxExtClock = dwFam == 0x70 ? qwDiv(qwMaxExt, c / 16) : qwDiv(qwMaxExt, c);
        break;
    case 2:
        st.qwMaxExtClock = qwMaxExt;
        st.qwAbsMaxClock = qwMaxRate;
        st.qwMaxIntClock = k == 1 ? qwMaxRate : qwMax / 2;
        break;
    case 3:
        st.qwAbsMaxClock = qwMaxRate;
        if (e == 2) {
            st.qwMaxIntClock = qwMax / 4;
            st.qwMaxExtClock = qwMax / 4;
        } else {
            st.qwMaxIntClock = k == 1 ? qwMaxRate : qwMax / 2;
        }
        break;
    case 4:
        if (e == 4) {
            st.qwMaxIntClock = qwMax / 2;
            st.qwMaxExtClock = qwMaxExt / 2;
        }
        break;
    case 5:
        st.qwMaxExtClock = qwMaxExt;
        st.qwMaxIntClock = qwDiv(qwMax, c);
        break;
    default:
        break;
    }

    // Upper limits of the external clock ranges; 0 ends the list.
    uint32_t* padwRange = st.adwExtRanges;
    std::fill(padwRange, padwRange + 5, 0u);
    const bool bFifo = bIsFifoCardMode(m_stModeSet.dwMode);
    auto fnDiv = [](uint64_t qwA, uint64_t qwB) { return static_cast<uint32_t>(qwDiv(qwA, qwB)); };
    if (dwFam == 0x70 && dwModel() == 28677) {
        padwRange[0] = fnDiv(80000000, e);
        padwRange[1] = e == 16 ? 2 * padwRange[0] : padwRange[0];
        padwRange[2] = m_dwMaxExtClock;
    } else if (dwFam == 0x70) {
        const uint64_t qwN = bFifo ? static_cast<uint64_t>(n) * k : n;
        padwRange[0] = fnDiv(5000000, qwN) * (e == 8 ? 2 : 1);
        padwRange[1] = fnDiv(10000000, qwN);
        padwRange[2] = 0xFFFFFFFFu;
    } else if (dwFam == 0x72) {
        const uint32_t u = c / 8;
        if (!bFifo) {
            // One byte of channels clocks like two.
            const uint32_t uEff = u == 1 ? 2 : u;
            padwRange[0] = fnDiv(10000000, uEff);
            padwRange[1] = fnDiv(20000000, uEff);
            padwRange[2] = 0xFFFFFFFFu;
        } else {
            const uint64_t qwU = u == 1 ? 2ull * k : static_cast<uint64_t>(u) * k;
            padwRange[0] = fnDiv(20000000, qwU);
            padwRange[2] = 0xFFFFFFFFu;
        }
    } else {
        const uint64_t f = m_dwBytesPerSample == 1 ? 2 : 1;
        padwRange[0] = fnDiv(f * 5000000, n);
        padwRange[1] = fnDiv(f * 15000000, n);
        padwRange[2] = fnDiv(f * 35000000, n);
        padwRange[3] = fnDiv(f * 72000000, n);
        padwRange[4] = 0xFFFFFFFFu;
    }
    return QVXE_ERR_NONE;
}

uint32_t CODLXHardware::dwUpdateMemInfo()
{
    ST_QVXE_MEMINFO& st = m_stMemInfo;
    st.dwMinMem = static_cast<uint32_t>(lRead(KRV_AVAILMEMSIZE_MIN));
    st.dwMaxMemH = 0;
    st.dwMaxMemL = static_cast<uint32_t>(lRead(KRV_AVAILMEMSIZE_MAX));
    st.dwMemStepsize = static_cast<uint32_t>(lRead(KRV_AVAILMEMSIZE_STEP));
    st.dwMinPost = static_cast<uint32_t>(lRead(KRV_AVAILPOSTTRIGGER_MIN));
    st.dwMaxPostH = 0;
    st.dwMaxPostL = static_cast<uint32_t>(lRead(KRV_AVAILPOSTTRIGGER_MAX));
    st.dwPostStepsize = static_cast<uint32_t>(lRead(KRV_AVAILPOSTTRIGGER_STEP));
    st.dwMinLoop = 0;
    st.dwMaxLoopH = 0;
    st.dwMaxLoopL = 0xFFFFFFFFu;
    st.dwLoopStepsize = 1;
    st.dwMinSegment = st.dwMinPost;
    st.dwMaxSegmentH = 0;
    st.dwMaxSegmentL = st.dwMaxPostL;
    st.dwSegmentStepsize = st.dwPostStepsize;
    st.dwMinSegPre = 0;
    st.dwMaxSegPreH = 0;
    st.dwMaxSegPreL = 0;
    st.dwSegPreStepsize = 1;
    switch (m_stModeSet.dwMode) {
    case 1: st.dwMemFlags = 3; break;
    case 2: st.dwMemFlags = 5; break;
    case 4: st.dwMemFlags = 1; break;
    case 8: st.dwMemFlags = 0; break;
    case 16: st.dwMemFlags = 12; break;
    case 32: st.dwMemFlags = 4; break;
    case 64: case 128: st.dwMemFlags = 0; break;
    case 256: st.dwMemFlags = 1; break;
    case 512: st.dwMemFlags = 13; break;
    case 1024: st.dwMemFlags = 9; break;
    case 2048: case 4096: st.dwMemFlags = 12; break;
    case 8192: st.dwMemFlags = 8; break;
    case 16384: case 32768: st.dwMemFlags = 9; break;
    default: break;
    }
    return QVXE_ERR_NONE;
}

uint32_t CODLXHardware::dwUpdateTimestampInfo()
{
    m_stTimestampInfo.dwAvailModes = (m_dwFeatures & 0x400) ? 1799 : 0;
    m_stTimestampInfo.dwMaxStamps = 0;
    return QVXE_ERR_NONE;
}
