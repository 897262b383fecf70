// SPDX-License-Identifier: GPL-3.0-or-later
// A demo card's registers: what it reports about itself, which setups it
// accepts and which it refuses with a driver error.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include "krvm_sim.h"
#include "krvm_sim_internal.h"

namespace krvmsim {

namespace {

constexpr int64_t kMinRate = 1000;
constexpr int64_t kMemMin = 32;
constexpr int64_t kMemStep = 16;
const int32_t g_alRanges[] = {200, 500, 1000, 2000, 5000, 10000};  // input ranges, +-mV
constexpr int kRangeCount = sizeof(g_alRanges) / sizeof(g_alRanges[0]);
constexpr int64_t kAoAmpMin = 80, kAoAmpMax = 2500;                 // mV
constexpr int64_t kAoOffsMin = -2500, kAoOffsMax = 2500;            // mV
constexpr int64_t kExtLevelMin = -10000, kExtLevelMax = 10000;      // mV
// The calibration registers (offset, gain and correction DACs, trigger
// comparators, sample-rate corrections) that the EEPROM keeps.
constexpr uint32_t kCalFirst = 51000, kCalEnd = 59000;
constexpr uint32_t kExtModesOr = KRV_TM_POS | KRV_TM_NEG | KRV_TM_BOTH | KRV_TM_HIGH | KRV_TM_LOW |
                                 KRV_TM_REARM;
constexpr uint32_t kExtModesAnd = KRV_TM_HIGH | KRV_TM_LOW;
constexpr uint32_t kChModesOr = KRV_TM_POS | KRV_TM_NEG | KRV_TM_BOTH | KRV_TM_HIGH | KRV_TM_LOW |
                                KRV_TM_WINENTER | KRV_TM_WINLEAVE | KRV_TM_INWIN | KRV_TM_OUTSIDE |
                                KRV_TM_REARM;
constexpr uint32_t kChModesAnd = KRV_TM_HIGH | KRV_TM_LOW | KRV_TM_INWIN | KRV_TM_OUTSIDE;

bool bSingleBit(int64_t ll)
{
    return ll > 0 && (ll & (ll - 1)) == 0;
}

bool bIn(const std::vector<int>& vi, int i)
{
    return std::find(vi.begin(), vi.end(), i) != vi.end();
}

uint32_t dwPackedDate(const std::tm& ro)
{
    return static_cast<uint32_t>((ro.tm_year + 1900) << 16 | (ro.tm_mon + 1) << 8 | ro.tm_mday);
}

uint32_t dwPackedTime(const std::tm& ro)
{
    return static_cast<uint32_t>(ro.tm_hour << 16 | ro.tm_min << 8 | ro.tm_sec);
}

}  // namespace

void vSetError(ErrorInfo& ro, uint32_t dwCode, uint32_t dwRegister, int64_t llValue,
               const std::string& sDetail)
{
    static const struct {
        uint32_t dwCode;
        const char* pszText;
    } aoTexts[] = {
        {KRVERR_NOTSUPPORTED, "called function not supported"},
        {KRVERR_HANDLE, "handle not valid"},
        {KRVERR_CARDNOTFOUND, "card with that device name wasn't found"},
        {KRVERR_CARDINUSE, "card is already in use by another application"},
        {KRVERR_LASTERROR, "driver locked with last error"},
        {KRVERR_ABORT, "run aborted"},
        {KRVERR_CARDLOCKED, "card is locked"},
        {KRVERR_PARAMETER, "invalid parameter for function"},
        {KRVERR_REGISTER, "unknown register"},
        {KRVERR_VALUE, "value not allowed"},
        {KRVERR_FEATURE, "feature not installed"},
        {KRVERR_SEQUENCE, "programming sequence error"},
        {KRVERR_ACCESS, "access to register denied"},
        {KRVERR_EXCEEDSINT32, "value exceeds 32 bit integer limit"},
        {KRVERR_READONLY, "register is read only"},
        {KRVERR_SETUP, "the setup isn't valid"},
        {KRVERR_NOTIFYSIZE, "notify block size isn't valid"},
        {KRVERR_RUNNING, "card is still running, access not possible"},
        {KRVERR_POSTEXCEEDSEGMENT, "posttrigger exceeds segment size"},
        {KRVERR_SEGMENTINMEM, "memsize isn't multiple of segmentsize"},
        {KRVERR_DIRMISMATCH, "direction of data transfer and card mode mismatch"},
        {KRVERR_FIFOHWOVERRUN, "hardware buffer overrun (acquisition) or underrun (replay)"},
    };
    const char* pszText = "internal hardware error detected, please check for update";
    for (const auto& r : aoTexts)
        if (r.dwCode == dwCode)
            pszText = r.pszText;
    ro.dwCode = dwCode;
    ro.dwRegister = dwRegister;
    ro.lValue = static_cast<int32_t>(llValue);
    ro.sText = pszText;
    if (!sDetail.empty())
        ro.sText += " (" + sDetail + ")";
    // The caller's buffer holds KRVM_ERRORTEXT_LEN bytes with the zero.
    if (ro.sText.size() >= KRVM_ERRORTEXT_LEN)
        ro.sText.resize(KRVM_ERRORTEXT_LEN - 1);
}

void Ring::vReset()
{
    bDma = false;
    qwUserPos = 0;
    qwUserAvail = dwDirection == KRVM_DIR_PCTOCARD ? qwLen : 0;
}

Card::Card(const CardSpec& roSpec, const Knobs& roKnobs) : m_oSpec(roSpec), m_oKnobs(roKnobs)
{
    vReset();
    auto it = m_oKnobs.oWaitErrors.find(roSpec.iIndex);
    if (it != m_oKnobs.oWaitErrors.end())
        m_llWaitErrorIn = it->second.dwAfter;
}

// Setup registers back to their start values; nothing runs.
void Card::vReset()
{
    m_oRegs.clear();
    uint32_t dwModes = m_oSpec.dwAvailModes();
    m_oRegs[KRV_CARDMODE] = dwModes & (~dwModes + 1);
    m_oRegs[KRV_CHENABLE] = m_oSpec.bDigital() ? 0xFF : 1;
    m_oRegs[KRV_MEMSIZE] = 16384;
    m_oRegs[KRV_POSTTRIGGER] = 8192;
    m_oRegs[KRV_SEGMENTSIZE] = 16384;
    m_oRegs[KRV_SAMPLERATE] = std::min<int64_t>(1000000, m_oSpec.llMaxRate);
    m_oRegs[KRV_CLOCKMODE] = KRV_CM_INTPLL;
    m_oRegs[KRV_DEMOWAVEFORM] = KRVM_DEMOWAVEFORM_SINE;
    m_oRegs[KRV_ABADIVIDER] = 16;
    m_oRegs[KRV_TRIG_ORMASK] = KRV_TMASK_SOFTWARE;
    for (uint32_t i = 0; i < m_oSpec.dwXioLines(); ++i)
        m_oRegs[KRVM_X0_MODE + i] = KRVM_XMODE_ASYNCIN;
    m_eState = RunState::Idle;
    m_bStopped = m_bOverrun = m_bOverrunTold = m_bTsOverrun = false;
    m_oData.vReset();
    m_oTs.vReset();
    m_oAba.vReset();
    m_tpTsReset = std::chrono::system_clock::now();
    m_qwTsBase = 0;
}

int64_t Card::llReg(uint32_t dwRegister) const
{
    auto it = m_oRegs.find(dwRegister);
    return it == m_oRegs.end() ? 0 : it->second;
}

bool Card::bRecordingMode(uint32_t dwMode) const
{
    const uint32_t dwReplay = 0xFF00 | KRV_REP_STD_SEQUENCE | KRV_REP_STD_DDS | KRV_REP_STD_SEQUENCERESTART;
    return (dwMode & dwReplay) == 0;
}

bool Card::bFifoMode(uint32_t dwMode) const
{
    return (dwMode & (KRV_REC_FIFO_SINGLE | KRV_REC_FIFO_MULTI | KRV_REC_FIFO_GATE | KRV_REC_FIFO_ABA |
                      KRV_REC_FIFO_SEGSTATS | KRV_REC_FIFO_AVERAGE | KRV_REC_FIFO_AVERAGE_16BIT |
                      KRV_REC_FIFO_BOXCAR | KRV_REC_FIFO_SINGLE_MONITOR | KRV_REP_FIFO_SINGLE |
                      KRV_REP_FIFO_MULTI | KRV_REP_FIFO_GATE)) != 0;
}

// A channel mask the card can run: analog cards 1, 2, 4, ... channels per
// module and the same count on both modules; digital cards whole bytes (the
// small models 0x7005, 0x7210, 0x7211, 0x7220, 0x7221 also lines 0, 0-1, 0-3).
bool Card::bValidMask(uint64_t qwMask) const
{
    const uint32_t dwCh = m_oSpec.dwChannels();
    if (qwMask == 0 || (dwCh < 64 && (qwMask >> dwCh) != 0))
        return false;
    if (m_oSpec.bDigital()) {
        // The small digital models also run their first 1, 2 or 4 lines.
        const uint32_t dwModel = m_oSpec.dwType & 0xFFFF;
        const bool bSmallGroups = dwModel == 0x7005 || dwModel == 0x7210 || dwModel == 0x7211 ||
                                  dwModel == 0x7220 || dwModel == 0x7221;
        if (bSmallGroups && (qwMask == 0x1 || qwMask == 0x3 || qwMask == 0xF))
            return true;
        for (uint32_t b = 0; b < 8; ++b) {
            uint64_t qwByte = (qwMask >> (8 * b)) & 0xFF;
            if (qwByte != 0 && qwByte != 0xFF)
                return false;
        }
        return true;
    }
    const uint32_t dwPer = m_oSpec.dwChPerModule;
    const uint64_t qwModMask = (1ull << dwPer) - 1;
    int iCount = -1;
    for (uint32_t m = 0; m < m_oSpec.dwModules; ++m) {
        int n = __builtin_popcountll((qwMask >> (m * dwPer)) & qwModMask);
        if (n == 0)
            continue;
        if ((n & (n - 1)) != 0 || (iCount >= 0 && n != iCount))
            return false;
        iCount = n;
    }
    return true;
}

uint32_t Card::dwRefuse(uint32_t dwCode, uint32_t dwRegister, int64_t llValue, const std::string& s)
{
    char szDetail[120];
    std::snprintf(szDetail, sizeof(szDetail), "register %u, value %lld%s%s", dwRegister,
                  static_cast<long long>(llValue), s.empty() ? "" : ": ", s.c_str());
    vSetError(m_oError, dwCode, dwRegister, llValue, szDetail);
    return dwCode;
}

// Fixed values of the card: identity, capabilities, limits. False for a
// register that is not one of them.
bool Card::bReadIdentity(uint32_t dwRegister, int64_t& rll) const
{
    const CardSpec& s = m_oSpec;
    const bool bAI = s.eKind == Kind::AnalogIn;
    const bool bAO = s.eKind == Kind::AnalogOut;
    const bool bDI = s.eKind == Kind::DigitalIO;
    const bool bDO = s.eKind == Kind::DigitalIO || s.eKind == Kind::DigitalOut;
    const uint32_t dwLines = s.dwXioLines();

    if (dwRegister >= KRV_READRANGEMIN0 && dwRegister < KRV_READRANGEMIN0 + kRangeCount && bAI) {
        rll = -g_alRanges[dwRegister - KRV_READRANGEMIN0];
        return true;
    }
    if (dwRegister >= KRV_READRANGEMAX0 && dwRegister < KRV_READRANGEMAX0 + kRangeCount && bAI) {
        rll = g_alRanges[dwRegister - KRV_READRANGEMAX0];
        return true;
    }
    if (dwRegister >= KRV_READOFFSMIN0 && dwRegister < KRV_READOFFSMIN0 + kRangeCount && bAI) {
        rll = -100;
        return true;
    }
    if (dwRegister >= KRV_READOFFSMAX0 && dwRegister < KRV_READOFFSMAX0 + kRangeCount && bAI) {
        rll = 100;
        return true;
    }
    if (dwRegister >= KRVM_X0_AVAILMODES && dwRegister < KRVM_X0_AVAILMODES + dwLines) {
        uint32_t dw = KRVM_XMODE_ASYNCIN | KRVM_XMODE_ASYNCOUT | KRVM_XMODE_TRIGIN | KRVM_XMODE_TRIGOUT |
                      KRVM_XMODE_RUNSTATE | KRVM_XMODE_ARMSTATE | KRVM_XMODE_REFCLKOUT |
                      KRVM_XMODE_CONTOUTMARK | KRVM_XMODE_SYSCLKOUT;
        if (s.dwExtFeatures & 0x8)
            dw |= KRVM_XMODE_PULSEGEN;
        if (s.bDigitalLines && s.eKind == Kind::AnalogIn)
            dw |= KRVM_XMODE_DIGIN | KRVM_XMODE_DIGIN2BIT;
        if (s.bDigitalLines && s.eKind == Kind::AnalogOut)
            dw |= KRVM_XMODE_DIGOUT;
        rll = dw;
        return true;
    }
    if (dwRegister >= KRV_TRIG_EXT0_AVAILMODESOR && dwRegister <= KRV_TRIG_EXT4_AVAILMODESAND) {
        switch (dwRegister) {
        case KRV_TRIG_EXT0_AVAILMODESOR: case KRV_TRIG_EXT1_AVAILMODESOR:
        case KRV_TRIG_EXT2_AVAILMODESOR: case KRV_TRIG_EXT3_AVAILMODESOR:
        case KRV_TRIG_EXT4_AVAILMODESOR:
            rll = kExtModesOr;
            return true;
        case KRV_TRIG_EXT0_AVAILMODESAND: case KRV_TRIG_EXT1_AVAILMODESAND:
        case KRV_TRIG_EXT2_AVAILMODESAND: case KRV_TRIG_EXT3_AVAILMODESAND:
        case KRV_TRIG_EXT4_AVAILMODESAND:
            rll = kExtModesAnd;
            return true;
        default:
            break;
        }
    }

    if (s.dwExtFeatures & 0x8) {
        switch (dwRegister) {
        case KRV_XIO_PULSEGEN_CLOCK: rll = KRVSIM_PULSEGEN_CLOCK; return true;
        case KRV_XIO_PULSEGEN_AVAILLEN_MIN: rll = KRVSIM_PULSEGEN_LEN_MIN; return true;
        case KRV_XIO_PULSEGEN_AVAILHIGH_MIN: rll = KRVSIM_PULSEGEN_HIGH_MIN; return true;
        case KRV_XIO_PULSEGEN_AVAILDELAY_MIN: rll = KRVSIM_PULSEGEN_DELAY_MIN; return true;
        case KRV_XIO_PULSEGEN_AVAILLOOPS_MIN: rll = KRVSIM_PULSEGEN_LOOPS_MIN; return true;
        case KRV_XIO_PULSEGEN_AVAILLEN_MAX: case KRV_XIO_PULSEGEN_AVAILHIGH_MAX:
        case KRV_XIO_PULSEGEN_AVAILDELAY_MAX: case KRV_XIO_PULSEGEN_AVAILLOOPS_MAX:
            rll = KRVSIM_PULSEGEN_MAX;
            return true;
        case KRV_XIO_PULSEGEN_AVAILLEN_STEP: case KRV_XIO_PULSEGEN_AVAILHIGH_STEP:
        case KRV_XIO_PULSEGEN_AVAILDELAY_STEP: case KRV_XIO_PULSEGEN_AVAILLOOPS_STEP:
            rll = KRVSIM_PULSEGEN_STEP;
            return true;
        case KRV_XIO_NUM_PULSEGEN: rll = KRVSIM_PULSEGEN_COUNT; return true;
        default: break;
        }
    }

    switch (dwRegister) {
    case KRV_PCITYP: rll = s.dwType; return true;
    case KRV_PCISERIALNO: rll = s.dwSerial; return true;
    case KRV_PCIFEATURES: rll = s.dwFeatures; return true;
    case KRV_PCIEXTFEATURES: rll = s.dwExtFeatures; return true;
    case KRV_FNCTYPE: rll = s.dwFunction(); return true;
    case KRV_ZELMAINST_MODULES: rll = s.dwModules; return true;
    case KRV_ZELMAINST_CHPERMODULE: rll = s.dwChPerModule; return true;
    case KRV_ZELMAINST_BITSPERSAMPLE: rll = s.dwBits; return true;
    case KRV_ZELMAINST_BYTESPERSAMPLE: rll = s.dwBytes; return true;
    case KRV_ZELMAINST_MAXADCVALUE: rll = s.bDigital() ? 1 : (1 << (s.dwBits - 1)) - 1; return true;
    case KRV_ZELMAINST_MINADCLOCK: rll = kMinRate; return true;
    case KRV_ZELMAINST_MAXADCLOCK: rll = s.llMaxRate; return true;
    case KRV_CHANNELMUXINFO: rll = s.dwChannelMux; return true;
    case KRV_ZELMAINST_MINEXTCLOCK: rll = 1000000; return true;
    case KRV_ZELMAINST_MAXEXTCLOCK: rll = s.llMaxRate; return true;
    case KRV_ZELMAINST_MINSYNCCLOCK: rll = kMinRate; return true;
    case KRV_ZELMAINST_MINEXTREFCLOCK: rll = 10000000; return true;
    case KRV_ZELMAINST_MAXEXTREFCLOCK: rll = 1000000000; return true;
    case KRV_ZELMAINST_FIFOSUPPORT: rll = 1; return true;
    case KRV_ZELMAINST_ISDEMOCARD: rll = 1; return true;
    case KRV_PCIMEMSIZE: rll = static_cast<int64_t>(s.qwMemBytes); return true;
    case KRV_GETDRVVERSION: rll = (7 << 24) | (2 << 16) | m_oKnobs.dwDriverBuild; return true;
    case KRV_PCIVERSION: rll = 0x00010012; return true;
    case KRV_PCIMODULEVERSION: rll = 0x00010005; return true;
    case KRV_PCIMODULEBVERSION: rll = s.dwModules > 1 ? 0x00010005 : 0; return true;
    case KRV_PCIDATE: rll = (2024 << 16) | 3; return true;
    case KRV_CALIBDATE: rll = (2024 << 16) | 3; return true;
    case KRVM_FW_POWER: rll = 3; return true;
    case KRVM_FW_CTRL_GOLDEN: rll = 10; return true;
    case KRVM_FW_CTRL_ACTIVE: case KRVM_FW_CTRL: rll = 21; return true;
    case KRVM_FW_CLOCK: rll = 5; return true;
    case KRVM_FW_CONFIG: rll = 7; return true;
    case KRV_AVAILCARDMODES: rll = s.dwAvailModes(); return true;
    case KRV_AVAILABADIVIDER_MIN: rll = 16; return true;
    case KRV_AVAILABADIVIDER_MAX: rll = 65536; return true;
    case KRV_AVAILABADIVIDER_STEP: rll = 16; return true;
    case KRV_READAIPATHCOUNT: rll = bAI ? 1 : 0; return true;
    case KRV_READAIFEATURES:
        rll = bAI ? (KRVM_AI_TERM | KRVM_AI_SE | KRVM_AI_OFFSPERCENT | KRVM_AI_OVERRANGEDETECT |
                     KRVM_AI_DCCOUPLING | KRVM_AI_HIGHIMP | KRVM_AI_AUTOCALOFFS | KRVM_AI_AUTOCALGAIN |
                     (bIn(m_oKnobs.viCalNoInput, s.iIndex) ? KRVM_AI_AUTOCALOFFSNOIN : 0))
                  : 0;
        return true;
    case KRV_READIRCOUNT: rll = bAI ? kRangeCount : 0; return true;
    case KRV_READTRGLVLCOUNT: rll = bAI ? (int64_t(1) << (s.dwBits - 1)) - 1 : 0; return true;
    case KRV_TRIG_CH_AVAILMODESOR: rll = bAI ? kChModesOr : 0; return true;
    case KRV_TRIG_CH_AVAILMODESAND: rll = bAI ? kChModesAnd : 0; return true;
    case KRV_TRIG_CH_AVAILMODES: rll = bDI ? (KRV_TM_HIGH | KRV_TM_LOW | KRV_TM_POS | KRV_TM_NEG) : 0; return true;
    case KRV_TRIG_CH_AVAILPULSEWIDTH: rll = 65535; return true;
    case KRV_READAOFEATURES:
        rll = bAO ? (KRVM_AO_SE | KRVM_AO_PROGOFFSET | KRVM_AO_PROGGAIN | KRVM_AO_PROGSTOPLEVEL |
                     KRVM_AO_AUTOCALOFFS)
                  : 0;
        return true;
    case KRV_READAOGAINMIN: rll = bAO ? kAoAmpMin : 0; return true;
    case KRV_READAOGAINMAX: rll = bAO ? kAoAmpMax : 0; return true;
    case KRV_READAOOFFSETMIN: rll = bAO ? kAoOffsMin : 0; return true;
    case KRV_READAOOFFSETMAX: rll = bAO ? kAoOffsMax : 0; return true;
    case KRV_AVAILSTOPLEVEL:
        rll = bAO ? 0x1F : (bDO ? (KRVM_STOPLVL_TRISTATE | KRVM_STOPLVL_LOW | KRVM_STOPLVL_HIGH |
                                   KRVM_STOPLVL_HOLDLAST)
                                : 0);
        return true;
    case KRV_READDIFEATURES: rll = bDI ? (KRVM_DI_SE | KRVM_DI_PROGTHRESHOLD) : 0; return true;
    case KRV_READDOFEATURES: rll = bDO ? (KRVM_DO_SE | KRVM_DO_PROGSTOPLEVEL) : 0; return true;
    case KRV_AVAILTHRESHOLD_MIN: rll = 200; return true;
    case KRV_AVAILTHRESHOLD_MAX: rll = 2500; return true;
    case KRV_AVAILTHRESHOLD_STEP: rll = 10; return true;
    case KRV_READCHGROUPING: rll = s.bDigital() ? 16 : 0; return true;
    case KRV_TRIG_AVAILORMASK: rll = KRV_TMASK_SOFTWARE | KRV_TMASK_EXT0 | KRV_TMASK_EXT1; return true;
    case KRV_TRIG_AVAILANDMASK: rll = KRV_TMASK_EXT0 | KRV_TMASK_EXT1; return true;
    case KRV_TRIG_EXT0_READFEATURES: case KRV_TRIG_EXT1_READFEATURES:
        rll = KRVM_TRFEAT_TERM | KRVM_TRFEAT_HIGHIMP | KRVM_TRFEAT_DCCOUPLING | KRVM_TRFEAT_LEVELPROG;
        return true;
    case KRV_TRIG_EXT_AVAIL0_MIN: case KRV_TRIG_EXT_AVAIL1_MIN: rll = kExtLevelMin; return true;
    case KRV_TRIG_EXT_AVAIL0_MAX: case KRV_TRIG_EXT_AVAIL1_MAX: rll = kExtLevelMax; return true;
    case KRV_TRIG_EXT_AVAIL0_STEP: case KRV_TRIG_EXT_AVAIL1_STEP: rll = 1; return true;
    case KRV_TRIG_EXT_AVAILPULSEWIDTH: rll = 65535; return true;
    case KRV_TRIG_AVAILDELAY: rll = 8589934560LL; return true;
    case KRV_TRIG_AVAILDELAY_STEP: rll = 32; return true;
    case KRV_CLOCK_READFEATURES: rll = KRVM_CKFEAT_TERM | KRVM_CKFEAT_HIGHIMP; return true;
    case KRV_AVAILCLOCKMODES: rll = KRV_CM_INTPLL | KRV_CM_EXTERNAL | KRV_CM_EXTREFCLOCK; return true;
    case KRV_OVERSAMPLINGFACTOR: rll = 1; return true;
    case KRV_PLL_ISLOCKED: rll = bIn(m_oKnobs.viPllUnlocked, s.iIndex) ? 0 : 1; return true;
    case KRV_AVAILMEMSIZE_MIN: rll = kMemMin; return true;
    case KRV_AVAILMEMSIZE_MAX: rll = static_cast<int64_t>(s.qwMemBytes / s.dwBytes); return true;
    case KRV_AVAILMEMSIZE_STEP: rll = kMemStep; return true;
    case KRV_AVAILPOSTTRIGGER_MIN: rll = kMemStep; return true;
    case KRV_AVAILPOSTTRIGGER_MAX: rll = static_cast<int64_t>(s.qwMemBytes / s.dwBytes); return true;
    case KRV_AVAILPOSTTRIGGER_STEP: rll = kMemStep; return true;
    case KRV_AVAILLOOPS_MIN: rll = 0; return true;
    case KRV_AVAILLOOPS_MAX: rll = 0xFFFFFFFFLL; return true;
    case KRV_AVAILLOOPS_STEP: rll = 1; return true;
    case KRV_TIMESTAMP_AVAILMODES:
        // Cards with multi-purpose lines store their states with each stamp.
        rll = (s.dwFeatures & 0x8) ? (KRV_TS_RESET | KRV_TSMODE_STANDARD | KRV_TSMODE_STARTRESET |
                                      KRV_TS_RESET_WAITREFCLK | KRV_TSCNT_INTERNAL |
                                      KRV_TSCNT_REFCLOCKPOS | KRV_TSCNT_REFCLOCKNEG |
                                      (s.dwXioLines() ? KRV_TSXIOACQ_ENABLE : 0))
                                   : 0;
        return true;
    case KRV_ISMAPPEDCARD: rll = bIn(m_oKnobs.viMapped, s.iIndex) ? KRVM_REMOTE_MAPPED : KRVM_NOT_MAPPED; return true;
    case KRV_GATE_LEN_ALIGNMENT: rll = 1; return true;
    case KRV_AVAILMONITORS:
        rll = s.bWideTimestamps() ? static_cast<int64_t>(KRVM_MON_T_BASE_CTRL | KRVM_MON_T_MODULE_0 |
                                                         KRVM_MON_T_MODULE_1 | KRVM_MON_V_PCIE_BUS |
                                                         KRVM_MON_V_3V3 | KRVM_MON_V_CORE)
                                  : 0;
        return true;
    case KRV_MON_TC_BASE_CTRL: rll = 52; return true;
    case KRV_MON_TC_MODULE_0: rll = 45; return true;
    case KRV_MON_TC_MODULE_1: rll = 43; return true;
    case KRV_MON_TK_BASE_CTRL: rll = 52 + 273; return true;
    case KRV_MON_TF_BASE_CTRL: rll = 52 * 9 / 5 + 32; return true;
    case KRV_MON_V_PCIE_BUS: rll = 12040; return true;
    case KRV_MON_V_3V3: rll = 3301; return true;
    case KRV_MON_V_CORE: rll = 1000; return true;
    default:
        break;
    }

    if (s.dwFeatures & 0x8000) {
        switch (dwRegister) {
        case KRV_LINKAR_TYPE: rll = s.dwLinkarType; return true;
        case KRV_LINKAR_SERIALNO: rll = 40000 + s.dwSerial % 10000; return true;
        case KRV_LINKAR_HWVERSION: rll = 3; return true;
        case KRV_LINKAR_SWVERSION: rll = 70; return true;
        case KRV_LINKAR_PRODUCTIONDATE: rll = (2024 << 16) | 3; return true;
        case KRV_LINKAR_TEMPERATURE_C: rll = 38; return true;
        case KRV_LINKAR_FANSPEED0: rll = 2100; return true;
        case KRV_LINKAR_FANSPEED1: rll = 2200; return true;
        default: break;
        }
    }
    return false;
}

// Refusals of a write; 0 accepts it.
uint32_t Card::dwCheckWrite(uint32_t dwRegister, int64_t llValue)
{
    const CardSpec& s = m_oSpec;
    const bool bRunning = m_eState == RunState::Armed || m_eState == RunState::Running;
    switch (dwRegister) {
    case KRV_CARDMODE: case KRV_CHENABLE: case KRV_SAMPLERATE: case KRV_CLOCKMODE: case KRV_MEMSIZE:
    case KRV_SEGMENTSIZE: case KRV_POSTTRIGGER: case KRV_PRETRIGGER: case KRV_LOOPS:
        if (bRunning)
            return dwRefuse(KRVERR_RUNNING, dwRegister, llValue, "");
        break;
    case KRV_PCITYP: case KRV_PCISERIALNO: case KRV_PCIFEATURES: case KRV_PCIEXTFEATURES:
    case KRV_FNCTYPE: case KRV_PCIMEMSIZE: case KRV_GETDRVVERSION: case KRV_AVAILCARDMODES:
        return dwRefuse(KRVERR_READONLY, dwRegister, llValue, "");
    default:
        break;
    }

    switch (dwRegister) {
    case KRV_CARDMODE:
        if (!bSingleBit(llValue) || (llValue & ~static_cast<int64_t>(s.dwAvailModes())) != 0)
            return dwRefuse(KRVERR_VALUE, dwRegister, llValue, "mode not available");
        return 0;
    case KRV_CHENABLE:
        if (!bValidMask(static_cast<uint64_t>(llValue)))
            return dwRefuse(KRVERR_VALUE, dwRegister, llValue, "channel mask not possible");
        return 0;
    case KRV_SAMPLERATE:
        if (llValue < kMinRate || llValue > s.llMaxRate)
            return dwRefuse(KRVERR_VALUE, dwRegister, llValue, "sample rate out of range");
        return 0;
    case KRV_CLOCKMODE: {
        int64_t llAvail = KRV_CM_INTPLL | KRV_CM_EXTERNAL | KRV_CM_EXTREFCLOCK;
        if (!bSingleBit(llValue) || (llValue & ~llAvail) != 0)
            return dwRefuse(KRVERR_VALUE, dwRegister, llValue, "clock mode not available");
        return 0;
    }
    case KRV_MEMSIZE:
        if (llValue < kMemMin || llValue % kMemStep != 0 ||
            llValue > static_cast<int64_t>(s.qwMemBytes / s.dwBytes))
            return dwRefuse(KRVERR_VALUE, dwRegister, llValue, "memory size out of range");
        return 0;
    case KRV_SEGMENTSIZE: case KRV_POSTTRIGGER:
        // The card classes align these by series (down to 4 samples).
        if (llValue < 0 || llValue % 4 != 0 ||
            llValue > static_cast<int64_t>(s.qwMemBytes / s.dwBytes))
            return dwRefuse(KRVERR_VALUE, dwRegister, llValue, "size out of range");
        return 0;
    case KRV_LOOPS: case KRV_TIMEOUT: case KRV_PRETRIGGER:
        if (llValue < 0)
            return dwRefuse(KRVERR_VALUE, dwRegister, llValue, "");
        return 0;
    case KRV_DEMOWAVEFORM:
        if (llValue != KRVM_DEMOWAVEFORM_SINE && llValue != KRVM_DEMOWAVEFORM_RECT &&
            llValue != KRVM_DEMOWAVEFORM_TRIANGLE)
            return dwRefuse(KRVERR_VALUE, dwRegister, llValue, "unknown waveform");
        return 0;
    case KRV_DATACONVERSION:
        if (llValue != KRVM_DC_NONE)
            return dwRefuse(KRVERR_VALUE, dwRegister, llValue, "no data conversion available");
        return 0;
    case KRV_TRIG_ORMASK:
        if (llValue & ~static_cast<int64_t>(KRV_TMASK_SOFTWARE | KRV_TMASK_EXT0 | KRV_TMASK_EXT1))
            return dwRefuse(KRVERR_VALUE, dwRegister, llValue, "trigger source not available");
        return 0;
    case KRV_TRIG_ANDMASK:
        if (llValue & ~static_cast<int64_t>(KRV_TMASK_EXT0 | KRV_TMASK_EXT1))
            return dwRefuse(KRVERR_VALUE, dwRegister, llValue, "trigger source not available");
        return 0;
    case KRV_TRIG_CH_ORMASK0: case KRV_TRIG_CH_ANDMASK0: {
        bool bChannelTrigger = s.eKind == Kind::AnalogIn || s.eKind == Kind::DigitalIO;
        uint32_t dwCh = std::min<uint32_t>(32, s.dwChannels());
        uint64_t qwAllowed = bChannelTrigger ? ((1ull << dwCh) - 1) : 0;
        if (static_cast<uint64_t>(static_cast<uint32_t>(llValue)) & ~qwAllowed)
            return dwRefuse(KRVERR_VALUE, dwRegister, llValue, "no such channel");
        return 0;
    }
    case KRV_TRIG_EXT0_LEVEL0: case KRV_TRIG_EXT0_LEVEL1: case KRV_TRIG_EXT1_LEVEL0:
    case KRV_TRIG_EXT1_LEVEL1:
        if (llValue < kExtLevelMin || llValue > kExtLevelMax)
            return dwRefuse(KRVERR_VALUE, dwRegister, llValue, "trigger level out of range");
        return 0;
    case KRV_TIMESTAMP_CMD:
        if (llValue != 0 && !(s.dwFeatures & 0x8))
            return dwRefuse(KRVERR_FEATURE, dwRegister, llValue, "no timestamps");
        if (llValue & ~static_cast<int64_t>(0x70F | (s.dwXioLines() ? KRV_TSXIOACQ_ENABLE : 0)))
            return dwRefuse(KRVERR_VALUE, dwRegister, llValue, "timestamp mode not available");
        return 0;
    default:
        break;
    }

    const uint32_t dwLines = s.dwXioLines();
    if (dwRegister >= KRVM_X0_MODE && dwRegister < KRVM_X0_MODE + dwLines) {
        int64_t llAvail = 0;
        bReadIdentity(KRVM_X0_AVAILMODES + (dwRegister - KRVM_X0_MODE), llAvail);
        // A digital output names its source channel and sample bit in the top bits.
        const uint32_t dwMode = static_cast<uint32_t>(llValue);
        uint32_t dwAllowed = static_cast<uint32_t>(llAvail);
        if ((dwMode & KRVM_XMODE_DIGOUT) && (dwAllowed & KRVM_XMODE_DIGOUT))
            dwAllowed |= 0xFFF00000u;
        if (dwMode & ~dwAllowed)
            return dwRefuse(KRVERR_VALUE, dwRegister, llValue, "line mode not available");
        return 0;
    }
    // Front-end registers of channel c sit at 100 * c from those of channel 0.
    if (dwRegister >= KRV_OFFS0 && dwRegister < KRV_OFFS0 + 100 * s.dwChannels()) {
        const uint32_t dwBase = KRV_OFFS0 + (dwRegister - KRV_OFFS0) % 100;
        if (s.eKind == Kind::AnalogIn && dwBase == KRV_AMP0) {
            bool bFound = false;
            for (int32_t l : g_alRanges)
                bFound |= llValue == l;
            if (!bFound)
                return dwRefuse(KRVERR_VALUE, dwRegister, llValue, "no such input range");
        }
        if (s.eKind == Kind::AnalogIn && dwBase == KRV_OFFS0 && (llValue < -100 || llValue > 100))
            return dwRefuse(KRVERR_VALUE, dwRegister, llValue, "offset out of range");
        if (s.eKind == Kind::AnalogOut && dwBase == KRV_AMP0 && (llValue < kAoAmpMin || llValue > kAoAmpMax))
            return dwRefuse(KRVERR_VALUE, dwRegister, llValue, "amplitude out of range");
        if (s.eKind == Kind::AnalogOut && dwBase == KRV_OFFS0 &&
            (llValue < kAoOffsMin || llValue > kAoOffsMax))
            return dwRefuse(KRVERR_VALUE, dwRegister, llValue, "offset out of range");
    }
    return 0;
}

uint32_t Card::dwSet(uint32_t dwRegister, int64_t llValue, uint32_t dwBits)
{
    std::unique_lock<std::mutex> oLock(m_oMutex);
    if (dwRegister == KRVSIM_WRITELOG) {
        m_bLogWrites = llValue != 0;
        if (m_bLogWrites)
            m_voWriteLog.clear();
        return 0;
    }
    const int64_t llAsked = llValue;
    auto fnLogged = [&](uint32_t dwResult) {
        if (m_bLogWrites && m_voWriteLog.size() < KRVSIM_WRITELOG_CAPACITY)
            m_voWriteLog.push_back(KrvmSimWrite{dwRegister, dwBits, dwResult, 0, llAsked});
        return dwResult;
    };
    const Clock::time_point tpNow = Clock::now();
    vAdvance(tpNow);
    switch (dwRegister) {
    case KRV_DRVCMD: {
        uint32_t dwCmd = static_cast<uint32_t>(llValue);
        // Logged with the result of the command itself, before any wait.
        uint32_t dwResult = fnLogged(dwCommandNoWait(dwCmd, tpNow));
        if (dwResult != 0)
            return dwResult;
        oLock.unlock();
        return dwCommandWaits(dwCmd);
    }
    case KRV_DATA_AVAIL_CARD_LEN:
        return fnLogged(dwRelease(m_oData, static_cast<uint64_t>(llValue), dwRegister));
    case KRV_TS_AVAIL_CARD_LEN:
        return fnLogged(dwRelease(m_oTs, static_cast<uint64_t>(llValue), dwRegister));
    case KRV_ABA_AVAIL_CARD_LEN:
        return fnLogged(dwRelease(m_oAba, static_cast<uint64_t>(llValue), dwRegister));
    default:
        break;
    }

    uint32_t dwResult = fnLogged(dwCheckWrite(dwRegister, llValue));
    if (dwResult != 0)
        return dwResult;
    if (dwRegister == KRV_TIMESTAMP_CMD) {
        // The reset bits act once and are not kept in the mode.
        if (llValue & (KRV_TS_RESET | KRV_TS_RESET_WAITREFCLK)) {
            m_qwTsBase = 0;
            m_tpTsReset = std::chrono::system_clock::now();
        }
        llValue &= ~static_cast<int64_t>(KRV_TS_RESET | KRV_TS_RESET_WAITREFCLK);
    }
    m_oRegs[dwRegister] = llValue;
    if (dwRegister == KRV_ADJ_SAVE || dwRegister == KRV_ADJ_LOAD) {
        auto itFirst = m_oRegs.lower_bound(kCalFirst);
        auto itEnd = m_oRegs.lower_bound(kCalEnd);
        if (dwRegister == KRV_ADJ_SAVE) {
            m_oEeprom.clear();
            m_oEeprom.insert(itFirst, itEnd);
        } else {
            m_oRegs.erase(itFirst, itEnd);
            m_oRegs.insert(m_oEeprom.begin(), m_oEeprom.end());
        }
    }
    return 0;
}

void Card::vCopyWriteLog(void* pvBuffer, uint64_t qwLen)
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    const size_t nFit = static_cast<size_t>(qwLen / sizeof(KrvmSimWrite));
    const size_t n = std::min(nFit, m_voWriteLog.size());
    if (n != 0)
        std::memcpy(pvBuffer, m_voWriteLog.data(), n * sizeof(KrvmSimWrite));
}

uint32_t Card::dwGet(uint32_t dwRegister, int64_t& rllValue)
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    vAdvance(Clock::now());
    if (bReadIdentity(dwRegister, rllValue))
        return 0;
    switch (dwRegister) {
    case KRV_DRVSTATUS: rllValue = dwStatus(); return 0;
    case KRV_FILLSIZEPROMILLE: rllValue = dwFillPromille(); return 0;
    case KRV_STATUS:
        rllValue = (m_eState == RunState::Armed || m_eState == RunState::Running) ? KRV_RUN : KRV_READY;
        return 0;
    case KRV_DATA_AVAIL_USER_LEN: rllValue = static_cast<int64_t>(m_oData.qwUserAvail); return 0;
    case KRV_DATA_AVAIL_USER_POS: rllValue = static_cast<int64_t>(m_oData.qwUserPos); return 0;
    case KRV_DATA_AVAIL_CARD_LEN: rllValue = static_cast<int64_t>(m_oData.qwCardLen()); return 0;
    case KRV_TS_AVAIL_USER_LEN: rllValue = static_cast<int64_t>(m_oTs.qwUserAvail); return 0;
    case KRV_TS_AVAIL_USER_POS: rllValue = static_cast<int64_t>(m_oTs.qwUserPos); return 0;
    case KRV_TS_AVAIL_CARD_LEN: rllValue = static_cast<int64_t>(m_oTs.qwCardLen()); return 0;
    case KRV_ABA_AVAIL_USER_LEN: rllValue = static_cast<int64_t>(m_oAba.qwUserAvail); return 0;
    case KRV_ABA_AVAIL_USER_POS: rllValue = static_cast<int64_t>(m_oAba.qwUserPos); return 0;
    case KRV_ABA_AVAIL_CARD_LEN: rllValue = static_cast<int64_t>(m_oAba.qwCardLen()); return 0;
    case KRV_CLOCKOUTFREQUENCY: rllValue = llReg(KRV_SAMPLERATE); return 0;
    case KRV_TIMESTAMP_COUNT: rllValue = static_cast<int64_t>(m_qwTsGenerated); return 0;
    case KRV_TIMESTAMP_STARTDATE: case KRV_TIMESTAMP_STARTTIME: {
        std::time_t t = std::chrono::system_clock::to_time_t(m_tpTsReset);
        std::tm oTm{};
        localtime_r(&t, &oTm);
        rllValue = dwRegister == KRV_TIMESTAMP_STARTDATE ? dwPackedDate(oTm) : dwPackedTime(oTm);
        return 0;
    }
    case KRVSIM_REPLAY_BYTES: rllValue = m_bRecording ? 0 : static_cast<int64_t>(m_qwDataMoved); return 0;
    case KRVSIM_REPLAY_HASH: rllValue = static_cast<int64_t>(m_qwReplayHash); return 0;
    case KRVSIM_OUTPUT_FRAMES: rllValue = static_cast<int64_t>(m_qwOutputFrames); return 0;
    case KRVSIM_RECORDED_FRAMES: rllValue = static_cast<int64_t>(m_qwRecordedFrames); return 0;
    case KRVSIM_WAITERS: rllValue = m_iWaiters; return 0;
    case KRVSIM_WRITELOG: rllValue = static_cast<int64_t>(m_voWriteLog.size()); return 0;
    default:
        rllValue = llReg(dwRegister);
        return 0;
    }
}

Ring* Card::poRing(uint32_t dwBufType)
{
    return dwBufType == KRVM_BUF_DATA ? &m_oData
         : dwBufType == KRVM_BUF_TIMESTAMP ? &m_oTs
         : dwBufType == KRVM_BUF_ABA ? &m_oAba : nullptr;
}

uint32_t Card::dwDefTransfer(uint32_t dwBufType, uint32_t dwDirection, uint32_t dwNotify, void* pvBuf,
                             uint64_t qwLen)
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    Ring* po = poRing(dwBufType);
    if (!po)
        return dwRefuse(KRVERR_PARAMETER, 0, dwBufType, "unknown buffer type");
    // A transfer ends with its run: only a running card refuses.
    if (po->bDma && bActive())
        return dwRefuse(KRVERR_RUNNING, 0, dwBufType, "transfer of that buffer still running");
    if (!pvBuf || qwLen == 0 || dwDirection > KRVM_DIR_CARDTOPC)
        return dwRefuse(KRVERR_PARAMETER, 0, static_cast<int64_t>(qwLen), "buffer, length or direction");
    if (dwNotify > qwLen)
        return dwRefuse(KRVERR_NOTIFYSIZE, 0, dwNotify, "larger than the buffer");
    if (dwBufType != KRVM_BUF_DATA && dwDirection != KRVM_DIR_CARDTOPC)
        return dwRefuse(KRVERR_DIRMISMATCH, 0, dwBufType, "timestamps and ABA data only go to the host");
    po->pbyBuf = static_cast<uint8_t*>(pvBuf);
    po->qwLen = qwLen;
    po->dwNotify = dwNotify;
    po->dwDirection = dwDirection;
    po->bDefined = true;
    po->vReset();
    if (po == &m_oData && dwDirection == KRVM_DIR_PCTOCARD) {
        m_qwDataMoved = 0;
        m_qwOnboard = 0;
        m_qwReplayHash = 0xCBF29CE484222325ull;
    } else if (po == &m_oData && !bActive()) {
        // Data an earlier (aborted) run left on the card never reaches the
        // buffer of the next one.
        m_qwDataMoved = m_qwRecordedFrames * m_dwFrameBytes;
    }
    m_oWake.notify_all();
    return 0;
}

uint32_t Card::dwInvalidate(uint32_t dwBufType)
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    Ring* po = poRing(dwBufType);
    if (!po)
        return dwRefuse(KRVERR_PARAMETER, 0, dwBufType, "unknown buffer type");
    *po = Ring();
    m_oWake.notify_all();
    return 0;
}

uint32_t Card::dwCalibrate(uint32_t dwAccess, uint32_t dwMode, bool (*pfnProgress)(const char*, double))
{
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        if (dwAccess != KRVM_CALIB_ACCESS)
            return dwRefuse(KRVERR_ACCESS, 0, dwAccess, "calibration access word");
        if (m_eState == RunState::Armed || m_eState == RunState::Running)
            return dwRefuse(KRVERR_RUNNING, 0, dwMode, "");
        if (m_oSpec.bDigital())
            return dwRefuse(KRVERR_NOTSUPPORTED, 0, dwMode, "digital cards have no calibration");
    }
    // The callback runs without the card mutex: it may call into the library.
    const bool bPaced = m_oKnobs.bPacing;
    for (int iStep = 0; iStep <= 10; ++iStep) {
        if (pfnProgress && pfnProgress(iStep == 10 ? "Calibration done" : "Calibrating demo card",
                                       10.0 * iStep)) {
            std::lock_guard<std::mutex> oLock(m_oMutex);
            vSetError(m_oError, KRVERR_ABORT, 0, dwMode, "calibration stopped");
            return KRVERR_ABORT;
        }
        if (bPaced && iStep < 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

uint32_t Card::dwCommandAt(uint32_t dwCmd, Clock::time_point tpNow)
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    vAdvance(tpNow);
    return dwCommandNoWait(dwCmd, tpNow);
}

uint32_t Card::dwFail(uint32_t dwCode, uint32_t dwRegister, int64_t llValue, const std::string& sDetail)
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    return dwRefuse(dwCode, dwRegister, llValue, sDetail);
}

ErrorInfo Card::oTakeError(bool bClear)
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    ErrorInfo o = m_oError;
    if (bClear)
        m_oError = ErrorInfo();
    return o;
}

void Card::vShutdown()
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    m_bShutdown = true;
    m_oWake.notify_all();
}

}  // namespace krvmsim
